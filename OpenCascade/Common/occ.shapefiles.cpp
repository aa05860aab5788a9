// Shape files through the kernel's exchange wrappers.
#include "occ.shapefiles.h"

#include "RtlStrings.h"
#include "SysKernel.h"
#include "ocd.IgesControl.h"
#include "ocd.StepControl.h"
#include "ocd.StlAPI.h"

namespace {
// Moves shapes between files and the kernel through its STEP, IGES and STL wrappers. TryRead picks
// the reader by extension and answers null for a missing file, an unlisted extension or a failed
// read. STEP and IGES share one path of read, transfer and merge, while STL fills a shape made
// beforehand.
constexpr TIFSelect_ReturnStatus kDone = TIFSelect_ReturnStatus::IFSelect_RetDone;

std::unique_ptr<TTopoDS_Shape> ReadThrough(TXSControl_Reader& Reader, const std::string& FileName) {
    // The transfer works on what ReadFile loaded, so the order is fixed. A file that reads well
    // but yields no root counts as failed.
    if (Reader.ReadFile(FileName) != kDone || Reader.TransferRoots() <= 0) {
        return nullptr;
    }
    auto shape = Reader.Create_OneShape();
    return shape && !shape->IsNull() ? std::move(shape) : nullptr;
}
} // namespace

std::unique_ptr<TTopoDS_Shape> OccShapeFiles::TryRead(const std::string& FileName) {
    if (!FileExists(FileName)) {
        return nullptr;
    }
    const std::string ext = ExtractFileExt(FileName);
    try {
        if (SameText(ext, ".stp") || SameText(ext, ".step")) {
            return ReadThrough(*TSTEPControl_Reader::Create(), FileName);
        }
        if (SameText(ext, ".igs") || SameText(ext, ".iges")) {
            return ReadThrough(*TIGESControl_Reader::Create(), FileName);
        }
        if (SameText(ext, ".stl")) {
            auto shape = TTopoDS_Shape::Create();
            // A read that reports success but leaves the shape null is refused as well.
            if (TStlAPI_Reader::Create()->Read_(*shape, FileName) && !shape->IsNull()) {
                return shape;
            }
        }
    } catch (const Exception&) {
        // A file the kernel cannot parse counts as unreadable.
    }
    return nullptr;
}

bool OccShapeFiles::WriteStep(const TTopoDS_Shape& Shape, const std::string& FileName) {
    auto writer = TSTEPControl_Writer::Create();
    // Write_ puts out what Transfer has handed to the writer, so it must come second.
    if (writer->Transfer(Shape, TSTEPControl_StepModelType::STEPControl_AsIs, true) != kDone) {
        return false;
    }
    return writer->Write_(FileName) == kDone;
}

bool OccShapeFiles::WriteStl(const TTopoDS_Shape& Shape, const std::string& FileName) {
    return TStlAPI_Writer::Create()->Write_(Shape, FileName);
}

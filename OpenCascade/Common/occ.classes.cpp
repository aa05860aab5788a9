// The kernel part object: identity, shape assignment and STEP files.
#include "occ.classes.h"

#include <atomic>

#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysWin.h"
#include "ocd.StepControl.h"

QV_RTTI_CLASS(occ.classes, TOccObject) {}

namespace {
std::atomic<int32_t> GIdCounter{0};
} // namespace

TOccObject::TOccObject(const std::string& _Name, bool _OwnsVisuSettings)
    : FId(++GIdCounter), FName(_Name), FOwnsVisuSettings(_OwnsVisuSettings),
      FShape(TTopoDS_Shape::Create()) {}

TOccObject::~TOccObject() = default;

std::string TOccObject::GetName() const {
    if (!FName.empty()) {
        return FName;
    }
    return SafeFormat("Id=%d Filename=%s", {FId, ExtractFileName(FFileName)});
}

void TOccObject::AssignShape(const TTopoDS_Shape* _Shape) {
    if (_Shape == FShape.get()) {
        return;
    }
    if (!_Shape || _Shape->IsNull()) {
        FShape = TTopoDS_Shape::Create();
        return;
    }
    if (!FShape->IsNull() && _Shape->IsEqual(*FShape)) {
        return;
    }
    FShape = _Shape->Create_Copy();
}

bool TOccObject::LoadFromFile(const std::string& _FileName) {
    GlobalLogger().Info("%s.%s \"%s\"", {GetClassName(), "LoadFromFile", _FileName});
    const std::string ext = ExtractFileExt(_FileName);
    if (!SameText(ext, ".stp") && !SameText(ext, ".step")) {
        return false;
    }
    auto reader = TSTEPControl_Reader::Create();
    if (reader->ReadFile(_FileName) != IFSelect_RetDone || reader->TransferRoots() <= 0) {
        return false;
    }
    auto shape = reader->Create_OneShape();
    if (FName.empty()) {
        FName = ChangeFileExt(ExtractFileName(_FileName), "");
    }
    AssignShape(shape.get());
    return true;
}

bool TOccObject::SaveToFile(const std::string& _FileName) {
    GlobalLogger().Info("%s.%s \"%s\"", {GetClassName(), "SaveToFile", _FileName});
    const std::string ext = ExtractFileExt(_FileName);
    QV_ASSERT_MSG(SameText(ext, ".stp") || SameText(ext, ".step"),
                  "TOccObject.SaveToFile: unknown extension " + ext);
    auto writer = TSTEPControl_Writer::Create();
    bool ok = writer->Transfer(*FShape, STEPControl_AsIs, true) == IFSelect_RetDone &&
              writer->Write_(_FileName) == IFSelect_RetDone;
    if (ok) {
        SetFileName(_FileName);
    }
    return ok;
}

void TOccObject::SetFileName(const std::string& _FileName) {
    if (!SameText(_FileName, FFileName)) {
        FFileName = _FileName;
    }
}

// Writers of kernel shapes into part files.
#include "occ.writer.h"

#include "SysWin.h"
#include "occ.helper.h"
#include "ocd.BRepBuilderAPI.h"

void TCustomWriter::CheckFileName(const std::string& FN) {
    // The kernel's writers take the UTF-8 bytes of any name as the system does; only a zero
    // byte would end the name early and so write another file.
    if (FN.find('\0') != std::string::npos) {
        throw eSevere(SafeFormat("filename \"%s\" contains invalid characters for occ-files",
                                 {FN.substr(0, FN.find('\0'))}));
    }
}

// ---- TStepWriter ----

TStepWriter::TStepWriter(const TTopoDS_Shape& Shape)
    : TCustomWriter(Shape), FWriter(TSTEPControl_Writer::Create()) {}

TStepWriter::~TStepWriter() {
    // The kernel writer may fail while it is freed; nothing is lost then.
    try {
        FWriter.reset();
    } catch (...) {
    }
}

bool TStepWriter::SaveToFile(const std::string& FN) {
    FState = IFSelect_RetVoid;
    CheckFileName(FN);
    FState = FWriter->Transfer(Shape(), STEPControl_AsIs, true);
    if (FState == IFSelect_RetDone) {
        FState = FWriter->Write_(FN);
    }
    return FState == IFSelect_RetDone;
}

TIFSelect_ReturnStatus TStepWriter::Execute(const std::string& FN, const TTopoDS_Shape& Source) {
    TStepWriter writer(Source);
    writer.SaveToFile(FN);
    return writer.State();
}

TIFSelect_ReturnStatus TStepWriter::Execute(const std::string& FN,
                                            const THandle_Geom_Curve& Source) {
    auto maker = TBRepBuilderAPI_MakeEdge::Create(Source);
    return Execute(FN, maker->Edge());
}

TIFSelect_ReturnStatus TStepWriter::Execute(const std::string& FN,
                                            const THandle_Geom_Surface& Source) {
    auto maker = MakeFaceBuilderOn(Source);
    return Execute(FN, maker->Face());
}

TIFSelect_ReturnStatus TStepWriter::Execute(const std::string& FN,
                                            const TGeomAdaptor_Curve& Source) {
    return Execute(FN, Source.Curve());
}

TIFSelect_ReturnStatus TStepWriter::Execute(const std::string& FN,
                                            const TGeomAdaptor_Surface& Source) {
    return Execute(FN, Source.Surface());
}

TIFSelect_ReturnStatus TStepWriter::Execute(const std::string& FN, TGeom_Surface& Source) {
    auto handle = THandle_Geom_Surface::Create(Source);
    return Execute(FN, *handle);
}

// ---- TStlWriter ----

TStlWriter::TStlWriter(const TTopoDS_Shape& Shape)
    : TCustomWriter(Shape), FWriter(TStlAPI_Writer::Create()) {}

bool TStlWriter::SaveToFile(const std::string& FN) {
    FState = IFSelect_RetVoid;
    try {
        CheckFileName(FN);
        // The kernel writer reports a failed write as false, which is no success either.
        FState = FWriter->Write_(Shape(), FN) ? IFSelect_RetDone : IFSelect_RetError;
    } catch (const std::exception&) {
        FState = IFSelect_RetError;
    }
    return FState == IFSelect_RetDone;
}

TIFSelect_ReturnStatus TStlWriter::Execute(const std::string& FN, const TTopoDS_Shape& Source) {
    TStlWriter writer(Source);
    writer.SaveToFile(FN);
    return writer.State();
}

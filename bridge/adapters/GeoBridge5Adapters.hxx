// Stand-ins for kernel members that the installed kernel declares differently from what the
// GeoBridge5 exports promise; the table names them in its adapter column.
#pragma once

#include <Standard_NotImplemented.hxx>

#include <Adaptor3d_Curve.hxx>
#include <CDM_MetaData.hxx>
#include <CDM_MetaDataLookUpTable.hxx>
#include <Interface_Static.hxx>
#include <Resource_FormatType.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <TDocStd_Document.hxx>

// Members that newer kernels removed without a replacement.
template <class... A> [[noreturn]] void QvRemoved(const char* theMember, A&&...) {
    throw Standard_NotImplemented(theMember);
}
inline Standard_ExtString QvNoPresentation(CDM_Document&) {
    QvRemoved("CDM_Document::Presentation");
}
inline Handle(CDM_Document) QvNoFindFromPresentation(const TCollection_ExtendedString&) {
    QvRemoved("CDM_Document::FindFromPresentation");
}
inline Standard_Boolean QvNoFindPresentation(const TCollection_ExtendedString&) {
    QvRemoved("CDM_Document::FindPresentation");
}
inline Standard_Boolean QvNoComputeDeviation(const Adaptor3d_Curve&, const Adaptor3d_Curve&,
                                             Standard_Boolean, Standard_Real&, Standard_Integer) {
    QvRemoved("ShapeAnalysis_Edge::ComputeDeviation");
}

// Newer kernels keep the storage format version on the document framework's document.
inline const TDocStd_Document& QvFrameworkDocument(const CDM_Document& theDoc,
                                                   const char* theMember) {
    const TDocStd_Document* doc = dynamic_cast<const TDocStd_Document*>(&theDoc);
    if (doc == nullptr) {
        throw Standard_NotImplemented(theMember);
    }
    return *doc;
}
inline Standard_Integer QvStorageFormatVersion(const CDM_Document& theDoc) {
    return QvFrameworkDocument(theDoc, "CDM_Document::StorageFormatVersion")
        .StorageFormatVersion();
}
inline void QvChangeStorageFormatVersion(CDM_Document& theDoc, Standard_Integer theVersion) {
    const_cast<TDocStd_Document&>(
        QvFrameworkDocument(theDoc, "CDM_Document::ChangeStorageFormatVersion"))
        .ChangeStorageFormatVersion(static_cast<TDocStd_FormatVersion>(theVersion));
}

// Older kernels looked meta-data up in one table of the process; newer ones take the table.
inline CDM_MetaDataLookUpTable& QvMetaDataTable() {
    static CDM_MetaDataLookUpTable table;
    return table;
}
template <class... A> Handle(CDM_MetaData) QvLookUpMetaData(A&&... theArgs) {
    return CDM_MetaData::LookUp(QvMetaDataTable(), std::forward<A>(theArgs)...);
}

// Newer kernels keep the code page of a STEP file's names on its loaded model, which takes it
// from the setting "read.step.codepage" when it is made.
inline Handle(StepData_StepModel) QvLoadedStepModel(const STEPCAFControl_Reader& theReader) {
    return const_cast<STEPCAFControl_Reader&>(theReader).ChangeReader().StepModel();
}
inline Resource_FormatType QvSourceCodePage(const STEPCAFControl_Reader& theReader) {
    Handle(StepData_StepModel) model = QvLoadedStepModel(theReader);
    if (!model.IsNull()) {
        return model->SourceCodePage();
    }
    return static_cast<Resource_FormatType>(Interface_Static::IVal("read.step.codepage"));
}
inline void QvSetSourceCodePage(STEPCAFControl_Reader& theReader, Resource_FormatType theCode) {
    Handle(StepData_StepModel) model = QvLoadedStepModel(theReader);
    if (!model.IsNull()) {
        model->SetSourceCodePage(theCode);
    } else {
        Interface_Static::SetIVal("read.step.codepage", theCode);
    }
}

// For _Create variants of members that work on the object in their handle parameter: with no
// object to work on, the kernel is not called, the result is false and the cell stays empty.
template <class... A> Standard_Boolean QvNothingToWorkOn(A&&...) {
    return Standard_False;
}

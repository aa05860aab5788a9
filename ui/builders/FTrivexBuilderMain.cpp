/*
 * Switches between the registered builders and keeps the standard builder on the main window's
 * project. Each show method first brings the project up to date, then makes its builder current
 * through SetCurrForm, which stops the old one, and then runs it. FBuilders holds plain pointers
 * whose slots may be empty, so each use tests for null. The project events must arrive in pairs
 * around a load: BeforeLoadProject lets go of the old design, AfterLoadProject reads the new
 * settings.
 */
#include "FTrivexBuilderMain.h"

#include "DrawKernelDummy.h"
#include "FMeasure.h"
#include "FQvComment.h"
#include "FQvViewer.h"
#include "GlobalQv.h"
#include "ModelQv.h"
#include "QvComment.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysWin.Messages.h"

TQvBuilderMF::TQvBuilderMF() {
    TGlobalQv::ClassInitialize();
    LoadDrawKernelType();
    FMeasure = std::make_unique<TMeasureForm>();
    MeasureForm() = FMeasure.get();
    SetupMeasureForm(*FMeasure);
}

TQvBuilderMF::~TQvBuilderMF() {
    // Only the host's own window is taken out of the shared pointer; one set by ReplaceMeasureForm
    // stays. The windows and the pending comment go before ClassFinalize ends the global model.
    if (MeasureForm() == FMeasure.get())
        MeasureForm() = nullptr;
    FMeasure.reset();
    FNewComment.reset();
    FCommentFormRef = nullptr;
    FCommentForm.reset();
    SaveDrawKernelType();
    TGlobalQv::ClassFinalize();
}

std::string TQvBuilderMF::FileName() const {
    if (ProjectFileName)
        return ProjectFileName();
    TSysProjectManager::TItem* Item = MainProjectItem();
    return Item ? Item->FileName() : std::string();
}

std::string TQvBuilderMF::WorkName() const {
    if (ProjectWorkName)
        return ProjectWorkName();
    TSysProjectManager::TItem* Item = MainProjectItem();
    return Item ? Item->WorkName() : std::string();
}

void TQvBuilderMF::SetCurrForm(TMainForms Value) {
    if (Value == FCurrForm)
        return;
    GlobalLogger().Info("%s.%s (%s)", {std::string("TQvBuilderMF"), std::string("SetCurrForm"),
                                       TEnum<TMainForms>::Name(Value)});
    // FCurrForm still holds the old value here, so Current() is the builder being left.
    if (TQvBuilder* B = Current())
        B->StopExecute();
    FCurrForm = Value;
    if (Value != mfFSMain) {
        if (TQvBuilder* B = Current())
            B->SetDoLoadViewParams();
    }
}

void TQvBuilderMF::UpdateBuilderProject() {
    const std::string FN = FileName();
    if (FCurrBuilderProject == FN)
        return;
    if (TQvBuilder* QB = FBuilders[mfQBMain])
        QB->LoadProject();
    // Stored only after LoadProject has returned, so an exception there leaves the old name and
    // the next call tries again.
    FCurrBuilderProject = FN;
}

void TQvBuilderMF::ShowQvBuilder(TQvBuilderCommand Cmd, TObject* OpenGLControl,
                                 TBaseModel* BaseModel) {
    UpdateBuilderProject();
    switch (Cmd) {
    case qvbBuildQuick:
    case qvbBuildNormal:
    case qvbLoad:
    case qvbShow: {
        // The switch happens even when no standard builder is registered; the previous one is
        // stopped all the same.
        SetCurrForm(mfQBMain);
        TQvBuilder* QB = FBuilders[mfQBMain];
        if (!QB)
            return;
        QB->SetCommentForm(&CommentForm());
        QB->Execute(Cmd, OpenGLControl, BaseModel);
        // Only the two build commands go on to the foot plate warning; with N = 1 it uses the
        // singular text, with N = 3 the plural with the number.
        if (Cmd != qvbBuildQuick && Cmd != qvbBuildNormal)
            return;
        const int N = QB->NewFootPlateCount();
        if (N <= 0)
            return;
        const std::string First =
            N == 1 ? TranslateText("Es ist eine neue Fußplatte hinzugefügt worden.")
                   : TranslateFormat("Es sind %d neue Fußplatten hinzugefügt worden.", {N});
        ShowWarning(First + "\r" +
                    TranslateText("Bitte Lage überprüfen und erneut \"Start\" auslösen"));
        break;
    }
    case qvbFrame:
        SetCurrForm(mfMFMain);
        if (TQvBuilder* MF = FBuilders[mfMFMain])
            MF->Execute(Cmd, OpenGLControl, BaseModel);
        break;
    default:
        break;
    }
}

void TQvBuilderMF::ShowFSBuilder(TObject* DockPanel) {
    UpdateBuilderProject();
    SetCurrForm(mfFSMain);
    if (TQvBuilder* B = Current()) {
        B->SetCommentForm(&CommentForm());
        B->StartExecute(DockPanel);
    }
}

void TQvBuilderMF::ShowICBuilder(TObject* DockPanel) {
    UpdateBuilderProject();
    SetCurrForm(mfICMain);
    if (TQvBuilder* B = Current())
        B->StartExecute(DockPanel);
}

void TQvBuilderMF::BeforeLoadProject() {
    // All registered builders let go of their pointers, not just the current one, before the model
    // is emptied below.
    for (TQvBuilder* B : FBuilders)
        if (B)
            B->ForgetDesign();
    if (TModelQv* M = TGlobalQv::Model())
        M->Initialize(nullptr, nullptr, nullptr);
}

void TQvBuilderMF::AfterLoadProject() {
    // Without this, loading a file of the same name again would count as unchanged and skip
    // LoadProject. An empty project name equals the cleared one, so nothing is loaded then.
    FCurrBuilderProject.clear();
    UpdateBuilderProject();
}

void TQvBuilderMF::AfterSaveProjectAs() {
    AfterLoadProject();
    if (TQvBuilder* QB = FBuilders[mfQBMain])
        QB->ProjectRenamed();
}

void TQvBuilderMF::BeforeSaveProject() {
    if (TQvBuilder* QB = FBuilders[mfQBMain])
        QB->ModellSaveParams();
    // The view parameters are saved for the current builder only, while the standard builder's
    // settings above are saved whether it is shown or not.
    if (TQvBuilder* B = Current())
        B->SaveBuilderViewParams(WorkName());
}

void TQvBuilderMF::BuilderFacesLoad() {
    if (OnStatus)
        OnStatus(TranslateText("Laden Flächendaten"));
    UpdateBuilderProject();
    if (TQvBuilder* QB = FBuilders[mfQBMain])
        QB->LoadTFD();
    if (OnStatus)
        OnStatus("");
}

void TQvBuilderMF::SelectBuilder(const std::string& SubName) {
    for (TMainForms F : {mfQBMain, mfMFMain}) {
        if (TQvBuilder* B = FBuilders[F])
            B->Select(SubName);
    }
}

bool TQvBuilderMF::ExportData(const std::string& Format, const std::string& Mode, bool AskFN) {
    // The cast gives null both for an empty slot and for a builder that is no viewer form.
    auto* View = dynamic_cast<TQvViewerForm*>(FBuilders[mfQBMain]);
    if (!View)
        return false;
    View->ExportData(Format, Mode, AskFN);
    return true;
}

bool TQvBuilderMF::PrepareExport(const std::string& FN, bool CalcVB) {
    // Only the freestyle builder prepares its own export; with any other form current, or none,
    // the standard builder does it.
    TQvBuilder* B = FBuilders[FCurrForm == mfFSMain ? mfFSMain : mfQBMain];
    return B && B->PrepareExport(FN, CalcVB);
}

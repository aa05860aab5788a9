// The individual-console builder: the load and its steps, the main window's commands on the
// console tree, the change status with its result ticket, the per-adaptation settings and the
// drawing of the console beside its context.
#include "FICMain.h"

#include <algorithm>
#include <cmath>

#include "DrawKernel.h"
#include "FPVMain.h"
#include "GlobalQv.h"
#include "ModelQv.h"
#include "OpenObject.h"
#include "PSCreator.h"
#include "QvPassStueck.h"
#include "QvAdaptation.h"
#include "QvKolbrin.ZVerstell.h"
#include "QvOccElement.h"
#include "FLanguageManager.h"
#include "QvQuader.h"
#include "QvStrings.h"
#include "SysGeom3D.h"
#include "RtlStrings.h"
#include "SpannDruckCreator.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysJobScheduler.h"
#include "SysKernel.h"
#include "SysWinDirs.h"

namespace {
// The one live window, held as a reference so that the constructor can set it and the destructor
// clear it; Instance() returns null outside that span.
TICMF*& SingleIC() {
    static TICMF* S = nullptr;
    return S;
}

const char* const ClassText = "TICMF";

// The show-mode menu's "Show".
constexpr int ShowModeShow = 1;
} // namespace

// ---- The port over the solver, the creators and the program-wide model ----

void TICBuildQvPort::PrepareTree(TQvTreeContainer& Tree, const std::string& Folder,
                                 double CutRadius) {
    // An empty folder is not created, but the parts still get their file names and cut lines.
    if (!Folder.empty())
        ForceFolderPath(Folder);
    TQvOccElement::AssignFileNames(Tree, IncludeTrailingPathDelimiter(Folder), true);
    TQvList<TQvRefPunkt> Points;
    Points.AddFrom(Tree, true);
    for (TQvRefPunkt* P : Points)
        P->CreateCutLines(CutRadius);
    Tree.StackRebuild();
    TPSCreator::SetDraftVisu(Tree);
}

void TICBuildQvPort::InitAndMoveFrameDest(TQvFrameDestinator& FD, TBaseModel::TAdaptation& Ada,
                                          TQvFrameConnector& FC) {
    // Without a model there is no raster to look at, and the destinator stays where it was.
    if (TModelQv* M = TGlobalQv::Model())
        M->InitAndMoveFrameDestToNearestRaster(FD, &Ada, FC);
}

bool TICBuildQvPort::PreAdjust(TQvTreeContainer& Tree, TQvFrameConnector& FC, TQvVariatorList& V,
                               const TIterationCallBack& CallBack, int& Count, int MaxIter) {
    return CalcIndiconsPreAdjustment(&Tree, &FC, V, CallBack, true, Count, MaxIter);
}

void TICBuildQvPort::PlaceOnRaster(TQvTreeContainer& Tree, TQvFrameConnector& FC,
                                   TQvFrameDestinator& FD) {
    PlaceIndiconsOnRaster(&Tree, &FC, &FD);
}

bool TICBuildQvPort::PostAdjust(TQvFrameConnector& FC, TQvFrameDestinator& FD,
                                const TIterationCallBack& CallBack, int& Count, int MaxIter) {
    return CalcIndiconsPostAdjustment(&FC, &FD, nullptr, CallBack, Count, MaxIter);
}

// The shift count is a program-wide value. LoadAdaptation reads it straight after PostAdjust and
// again after PlaceOnRaster to decide on a second solver run.
int TICBuildQvPort::RasterCorrections() {
    return PostAdjustRasterShifts;
}

void TICBuildQvPort::SpannDruck(TQvTreeContainer& Tree, TQvVariatorList& V, TxBool Mode) {
    TSpannDruckCreator::Execute(Tree, V, Mode);
}

// Runs the fitting piece creator over the tree. With a StopItem the build is partial: a failure
// does not hide the fitting piece, and a success leaves the stored solid alone. Status is written
// on success only, so the caller must set it beforehand if it reads it after a failure.
TInitState TICBuildQvPort::BuildFittingPiece(TBaseModel::TAdaptation* Ada, TQvTreeContainer& Tree,
                                             int Mode, TPassBoolItem* StopItem,
                                             TFaceCutStatus& Status) {
    TPSCreator C(static_cast<TPSCreator::TMode>(Mode));
    C.Initialize(Ada, &Tree);
    if (C.State() != sInitialized)
        return C.State();
    C.SetStopBeforeItem(StopItem);
    if (!C.Execute()) {
        if (!StopItem)
            TPSCreator::HideFittingPiece(Tree);
        return C.State();
    }
    Status = C.FaceCutStatus();
    // The creator ends with this method, so what FittingPieceSolid hands out later has to be taken
    // from it here.
    if (!StopItem) {
        FSolid = C.PS()->Solid();
        FSolidFaceCutDone = C.SolidFaceCutDone();
    }
    TInitState S = C.State();
    SetInitStateFinalized(S);
    return S;
}

// Hands the solid out once: the stored pointer is cleared, so a second call without a full build
// in between returns null, while FaceCutDone still tells of the last full build.
TQvOccElement* TICBuildQvPort::FittingPieceSolid(bool& FaceCutDone) {
    FaceCutDone = FSolidFaceCutDone;
    TQvOccElement* S = FSolid;
    FSolid = nullptr;
    return S;
}

// Runs a single build item in debug mode and wraps its result in an element of its own, which the
// caller owns. Null when the creator does not initialize, has no fitting piece or the item yields
// no valid object.
std::unique_ptr<TQvOccStep> TICBuildQvPort::BuildStepView(TBaseModel::TAdaptation* Ada,
                                                          TQvTreeContainer& Tree,
                                                          TPassBoolItem& Item) {
    TPSCreator C(TPSCreator::mDebug);
    C.Initialize(Ada, &Tree);
    if (C.State() != sInitialized || !C.PS())
        return nullptr;
    C.ExecuteSingleCmd(Item);
    if (!C.ResObjValid())
        return nullptr;
    auto S = std::make_unique<TQvOccStep>();
    S->SetName("SolidBuilderVisu");
    S->Transform(C.PS()->TM());
    S->TrySetViewModeFromObject(TQvOccElement::vmTempSolid, C.ResObj());
    return S;
}

TModelQv* TICBuildQvPort::Model() {
    return TGlobalQv::Model();
}

// ---- Options ----

void TICOptions::Load(const TSysRegistry& Reg, const std::string& Section) {
    // A missing switch reads as off and a missing solid mode as 0. The three context settings fall
    // back to the value they already hold, so a first start keeps the defaults of the struct.
    AutoAlign = Reg.ReadBool(Section, "cbAutoAlign", false);
    AutoPlace = Reg.ReadBool(Section, "cbAutoPlace", false);
    AutoSolid = Reg.ReadBool(Section, "cbAutoSolid", false);
    AutoSpannerFix = Reg.ReadBool(Section, "cbAutoSpannerFix", false);
    AutoSolidMode = Reg.ReadInteger(Section, "cbAutoSolidMode", 0);
    RahmenIC = Reg.ReadInteger(Section, "cbRahmenIC", RahmenIC);
    KonsolenIC = Reg.ReadInteger(Section, "cbKonsolenIC", KonsolenIC);
    AdaptionenIC = Reg.ReadInteger(Section, "cbAdaptionenIC", AdaptionenIC);
}

void TICOptions::Save(TSysRegistry& Reg, const std::string& Section) const {
    Reg.WriteBool(Section, "cbAutoAlign", AutoAlign);
    Reg.WriteBool(Section, "cbAutoPlace", AutoPlace);
    Reg.WriteBool(Section, "cbAutoSolid", AutoSolid);
    Reg.WriteBool(Section, "cbAutoSpannerFix", AutoSpannerFix);
    Reg.WriteInteger(Section, "cbAutoSolidMode", AutoSolidMode);
    Reg.WriteInteger(Section, "cbRahmenIC", RahmenIC);
    Reg.WriteInteger(Section, "cbKonsolenIC", KonsolenIC);
    Reg.WriteInteger(Section, "cbAdaptionenIC", AdaptionenIC);
}

// ---- The context ----

TICMF::TModelView::TModelView()
    : FFrame(std::make_unique<TQvListe>("", apNone)),
      FKonsBeforeCurrAda(std::make_unique<TQvListe>("", apNone)),
      FKonsAfterCurrAda(std::make_unique<TQvListe>("", apNone)),
      FAdaBeforeCurrAda(std::make_unique<TQvListe>("", apNone)),
      FAdaAfterCurrAda(std::make_unique<TQvListe>("", apNone)) {}

TICMF::TModelView::~TModelView() = default;

// State 2 marks the lists as stale and 1 as filled. The lists are refilled at the next draw, so
// whoever changes the adaptation has to call this, or the old context stays on screen.
void TICMF::TModelView::Clear() {
    for (TQvListe* L : {FFrame.get(), FKonsBeforeCurrAda.get(), FKonsAfterCurrAda.get(),
                        FAdaBeforeCurrAda.get(), FAdaAfterCurrAda.get()})
        L->Clear();
    FState = 2;
}

// Gathers the frame parts of five container kinds, then sorts consoles and adaptations around the
// current one in FillFromParts. The collected pointers are used after each L has gone out of
// scope, so the elements must belong to the model and not to the list.
void TICMF::TModelView::FillFrom(TModelQv& Model, const TBaseModel::TAdaptation& CurrAda) {
    std::vector<TQvElement*> Frame;
    for (TGetQvContainer G : {gacRahmen, gacFussplatten, gacFuesse, gacAddOns, gacExtern}) {
        auto L = Model.CreateContainerList(G);
        for (int I = 0; I < L->Count(); ++I)
            Frame.push_back(L->GetElement(I));
    }
    FillFromParts(Frame, &Model.Konsolen(), &Model.Adaptionen(), CurrAda.SectionName());
}

void TICMF::TModelView::FillFromParts(const std::vector<TQvElement*>& FrameParts,
                                      TQvContainer* Konsolen, TQvContainer* Adaptionen,
                                      const std::string& SectionName) {
    Clear();
    for (TQvElement* E : FrameParts)
        FFrame->Add(E);
    // An element belongs to the current adaptation when its name starts with the section name,
    // without regard to case.
    const auto IsCurrent = [&](const TQvElement& E) { return StartsText(SectionName, E.Name()); };
    bool After = false;
    TQvList<TQvAdaReferenceGroup> Groups;
    if (Konsolen)
        Groups.AddFrom(*Konsolen, true);
    for (TQvAdaReferenceGroup* G : Groups) {
        // The adaptation's own group is drawn with those before it.
        if (After)
            FKonsAfterCurrAda->Add(G);
        else
            FKonsBeforeCurrAda->Add(G);
        // The switch comes after the Add, so the matching group itself still lands in the first
        // list. With groups G1, G2, G3 and G2 current, G1 and G2 go before and G3 after.
        if (IsCurrent(*G))
            After = true;
    }
    After = false;
    TQvList<TQvAdaptation> Adas;
    if (Adaptionen)
        Adas.AddFrom(*Adaptionen, true);
    // Unlike the groups above, the current adaptation goes into neither list, since its console is
    // drawn from the edited tree. With A1, A2, A3 and A2 current, A1 goes before and A3 after.
    for (TQvAdaptation* A : Adas) {
        if (IsCurrent(*A)) {
            After = true;
            continue;
        }
        (After ? *FAdaAfterCurrAda : *FAdaBeforeCurrAda).Add(A);
        // The cuboids inside an adaptation are added to the console lists as well, so they also
        // appear when the consoles are shown and the adaptations are not.
        TQvList<TQvQuader> Cuboids;
        Cuboids.AddFrom(*A, true);
        for (TQvQuader* Q : Cuboids)
            (After ? *FKonsAfterCurrAda : *FKonsBeforeCurrAda).Add(Q);
    }
    FState = 1;
}

// ---- The window ----

TICMF::TICMF(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount, TJobScheduler& Scheduler,
             std::unique_ptr<TICBuildPort> Port)
    : TQvViewerForm(std::move(Kernel), std::move(TickCount), Scheduler), FPort(std::move(Port)),
      FScheduler(Scheduler), FModelView(std::make_unique<TModelView>()) {
    // Instance() can name one window only; a second one would take its place and then clear the
    // pointer when destroyed.
    QV_ASSERT_MSG(!SingleIC(), "TICMF: a second individual-console builder");
    SingleIC() = this;
    SetSectionViewName("View-IC");
}

// The callbacks go first because dropping the selection runs BeforeElementDeselected, which calls
// OnRowsChanged. The tree goes after the selection, the rows and the variators, which refer to its
// elements.
TICMF::~TICMF() {
    // The shell may be gone already.
    OnRowsChanged = nullptr;
    OnPanelsVisible = nullptr;
    OnStatusBar = nullptr;
    ReleaseStep();
    SelectElement(nullptr, true);
    FreeVariatorPanels();
    FCurrVariators.reset();
    FCurrIndicons.reset();
    FSolidBuilderVisu.reset();
    SingleIC() = nullptr;
}

TICMF* TICMF::Instance() {
    return SingleIC();
}

// The shell's callback has precedence over the main project item. The result is empty when neither
// gives a name, so callers test FileExists before using it.
std::string TICMF::WorkName() const {
    if (WorkFileName)
        return WorkFileName();
    TSysProjectManager::TItem* Item = MainProjectItem();
    return Item ? Item->WorkName() : std::string();
}

void TICMF::StartExecute(TObject* DockPanel) {
    if (FDocked)
        return;
    // Set before the callback, so a call that comes back in while docking returns at once.
    FDocked = true;
    if (OnDock)
        OnDock(DockPanel);
}

void TICMF::StopExecute() {
    if (!FDocked)
        return;
    // The view is saved while the window is still docked; OnDock with null then tells the shell to
    // undock it.
    const std::string FN = WorkName();
    if (FileExists(FN))
        SaveViewParams(FN);
    FDocked = false;
    if (OnDock)
        OnDock(nullptr);
}

void TICMF::BuilderFormShow() {
    // The stored view is read at the first show after the flag was set. The flag falls even when
    // there is no file, so a later show does not overwrite the view the user has turned since.
    if (DoLoadViewParams) {
        const std::string FN = WorkName();
        if (FileExists(FN))
            LoadViewParams(FN);
        DoLoadViewParams = false;
    }
    FICOptions.Load(AppSettings(), SectionViewName());
    TQvViewerForm::BuilderFormShow();
    ICFormActivate();
}

// Mirrors BuilderFormShow: the tripod mode is given back first, and the options go to the same
// registry section they were read from.
void TICMF::BuilderFormHide() {
    ICFormDeactivate();
    TQvViewerForm::BuilderFormHide();
    const std::string FN = WorkName();
    if (FileExists(FN))
        SaveViewParams(FN);
    FICOptions.Save(AppSettings(), SectionViewName());
}

// Switches the tripod to stack mode for as long as the window is active. ICFormDeactivate is the
// counterpart, and the two have to stay paired.
void TICMF::ICFormActivate() {
    FOldSK.Activate(skkStack);
}

void TICMF::ICFormDeactivate() {
    FOldSK.Deactivate();
}

void TICMF::SaveBuilderViewParams(const std::string& FN) {
    if (FDocked && FileExists(FN))
        SaveViewParams(FN);
}

// Reads the mode from the ticket's text and the adaptation from its data. Data of another type
// becomes null, which LoadAdaptation rejects for a normal or edit load; a refresh or an unload
// does not look at it. Ignored while not docked.
void TICMF::ExecuteLoadTicket(TSysTicket& Ticket) {
    if (!FDocked)
        return;
    TICLoadMode Mode = iclNone;
    TScan::TryScanEnum(Ticket.Params(), "Mode=", Mode);
    QV_ASSERT_MSG(Mode != iclNone, "TICMF.Execute: no load mode in \"" + Ticket.Params() + "\"");
    LoadAdaptation(Mode, dynamic_cast<TBaseModel::TAdaptation*>(Ticket.Data()));
}

// The index of the direct child of the console that is E or holds it, so a part picked deep inside
// a component leads to the component. -1 for null, without a tree or for an element outside it.
int TICMF::TreeIndexOf(const TQvElement* E) const {
    if (!E || !FCurrIndicons)
        return -1;
    return FCurrIndicons->AncestorIndexOf(E);
}

void TICMF::ShowPanels(bool Visible) {
    if (OnPanelsVisible)
        OnPanelsVisible(Visible);
}

// Releases what points into the tree and has to run while the tree still stands. It also drops the
// selection, so commands that need the selected element call Remember() first.
void TICMF::ClearForRebuild() {
    SelectElement(nullptr, false);
    ReleaseStep();
    FreeVariatorPanels();
    FCurrVariators.reset();
}

void TICMF::ForgetDesign() {
    ClearForRebuild();
    FCurrIndicons.reset();
    FModelView->Clear();
    // The connector is an element of the tree just released. The destinator is this window's own
    // and is kept for the next load.
    FCurrFC = nullptr;
    FCurrAdaptation = nullptr;
    FCurrAdaId = 0;
    FIsReadOnly = true;
    ShowPanels(false);
}

// Loads, refreshes or unloads an adaptation. A load builds the tree, prepares it, collects the
// variators, runs the optional align, place and solid steps, saves the settings and selects the
// first element. A refresh goes the same way with the adaptation, its id and the read-only state
// kept, and leaves the view where it is.
void TICMF::LoadAdaptation(TICLoadMode Mode, TBaseModel::TAdaptation* Ada) {
    ChangeBusy(true);
    // Takes the busy state back on each way out: the early returns for unload and unknown modes, a
    // failed assertion and the normal end.
    struct TBusy {
        TICMF& F;
        ~TBusy() { F.ChangeBusy(false); }
    } Busy{*this};
    bool FirstLoad = false;
    switch (Mode) {
    case iclNormal:
    case iclEdit:
        ShowModeClick(ShowModeShow);
        ClearForRebuild();
        FCurrIndicons.reset();
        FModelView->Clear();
        FCurrFC = nullptr;
        QV_ASSERT_MSG(Ada, "TICMF.LoadAdaptation: no adaptation");
        FCurrAdaptation = Ada;
        FCurrAdaId = Ada->RefId();
        // Editing needs both the edit mode and an adaptation with IsRovedid set. An edit load of
        // one without it is shown read-only, and its variator panels stay hidden.
        FIsReadOnly = !(Ada->IsRovedid && Mode == iclEdit);
        ShowPanels(!FIsReadOnly);
        FirstLoad = true;
        break;
    case iclRefreshEdit:
        QV_ASSERT_MSG(FCurrAdaptation, "TICMF.LoadAdaptation: no adaptation loaded");
        // The old tree goes: nothing may still point into it.
        ClearForRebuild();
        break;
    case iclUnload:
        FCurrAdaptation = nullptr;
        FCurrAdaId = 0;
        FIsReadOnly = true;
        ShowPanels(false);
        return;
    default:
        return;
    }
    BuildIndiconsTree();
    // A console shown only is not the built one: its parts' files, written under the built
    // parts' names in the adaptation's folder, would be read by the next build and saved with
    // the design.
    FPort->PrepareTree(*FCurrIndicons,
                       FIsReadOnly ? JoinPath(AppTempDir(), "Adaptions-Vorschau")
                                   : FCurrAdaptation->LocalDir(),
                       FaceCutRadius);
    FCurrVariators = TQvVariatorList::CreateFrom(*FCurrIndicons, true);
    FPort->SpannDruck(*FCurrIndicons, *FCurrVariators, FICOptions.SpannerFix() ? xBoth : xLeft);

    // Aligning needs a connector in the tree; placing and the solid need the destinator too. A
    // console without a connector skips all three, whatever the options say.
    const bool DoAlign = FCurrFC && FICOptions.Align();
    const bool DoPlace = FCurrFC && FCurrFD && FICOptions.Place();
    const bool DoSolid = FCurrFC && FCurrFD && FICOptions.Solid();
    // A step that is not wanted counts as passed, so it does not hold up the next one. With
    // aligning off, AlignOk starts true and the console still goes onto the raster. With aligning
    // and placing both on and the aligning failed, PlaceOk stays false and no solid is built.
    bool AlignOk = !DoAlign, PlaceOk = !DoPlace, SolidError = false;
    int Count = 20;
    if (DoAlign)
        AlignOk = FPort->PreAdjust(*FCurrIndicons, *FCurrFC, *FCurrVariators, nullptr, Count, 20);
    // This does not depend on the place option: a console that is aligned, or need not be, goes
    // onto the raster in any case.
    if (AlignOk && FCurrFC && FCurrFD)
        FPort->PlaceOnRaster(*FCurrIndicons, *FCurrFC, *FCurrFD);
    if (AlignOk && DoPlace) {
        // Count goes in and comes out by reference, so it is set anew before each solver run.
        Count = 100;
        PlaceOk = FPort->PostAdjust(*FCurrFC, *FCurrFD, nullptr, Count, 100);
        // The solver may have shifted the raster position. The stack is then rebuilt and the
        // console placed again, and if shifts are still reported a second run decides the result.
        // There is no third, so the loading time stays bounded.
        if (FPort->RasterCorrections() > 0) {
            FCurrIndicons->StackRebuild();
            FPort->PlaceOnRaster(*FCurrIndicons, *FCurrFC, *FCurrFD);
            if (FPort->RasterCorrections() > 0) {
                Count = 100;
                PlaceOk = FPort->PostAdjust(*FCurrFC, *FCurrFD, nullptr, Count, 100);
            }
        }
    }
    // A state still at sInitialized after the build means that no solid came out; it is reported
    // as an error and does not stop the load.
    if (PlaceOk && DoSolid)
        SolidError = BuildSolidNow(nullptr) == sInitialized;
    // The build starts from these settings: a console the designer could not change leaves
    // them as the last edit wrote them.
    if (!FIsReadOnly)
        SaveDynamicSettings();
    TQvList<TQvKTRX_ZVerstell1247> Adjusters;
    Adjusters.AddFrom(*FCurrIndicons, true);
    for (TQvKTRX_ZVerstell1247* Z : Adjusters)
        Z->SetActiveHeight(6);
    CreateVariatorPanels();
    if (FCurrIndicons->Count() > 0) {
        if (FirstLoad)
            FitViewToModel();
        ReportStatus(AlignOk, PlaceOk, SolidError);
    } else if (OnStatusBar) {
        OnStatusBar(false, TranslateText("keine Adaption geladen"), "");
    }
    // These defaults must be set before the selection below, because AfterElementSelected replaces
    // the move and size steps with those of the element's raster.
    FSxyzInc = 25;
    FTxyzInc = 12.5;
    FRxyzInc = 90;
    if (FCurrIndicons->Count() > 0)
        SelectElement(FCurrIndicons->First(), false);
    // An adaptation without a result, or with an error, counts as changed once it has been loaded.
    // Any other status is left as it is.
    const TAdaStatus S = FCurrAdaptation->Status();
    if (S == astNone || S == astErrorInternal || S == astErrorExternal)
        FCurrAdaptation->SetStatus(astChanged);
}

// Parses the adaptation's own lines when IsRovedid is set and its standard lines otherwise, then
// looks for the frame connector and moves the destinator to it.
void TICMF::BuildIndiconsTree() {
    const TStringList& SL =
        FCurrAdaptation->IsRovedid ? FCurrAdaptation->IndiSL : FCurrAdaptation->StndSL;
    TOpenObject::RestartCreationIds();
    FCurrIndicons = StringsToTreeContainer(SL, icStandard);
    // After a refresh this still points into the replaced tree. It stays null when the new one is
    // empty or has no connector, which switches off the solver steps in LoadAdaptation.
    FCurrFC = nullptr;
    if (FCurrIndicons->Count() > 0 && TryFindFirst(FCurrIndicons.get(), FCurrFC, false)) {
        // Created once and reused by later loads, so its mere existence does not mean that the
        // current console has a connector.
        if (!FCurrFD)
            FCurrFD = std::make_unique<TQvFrameDestinator>("", apQv25D, TQvAlign::alNone);
        FPort->InitAndMoveFrameDest(*FCurrFD, *FCurrAdaptation, *FCurrFC);
    }
}

void TICMF::ReportStatus(bool AlignOk, bool PlaceOk, bool SolidError) {
    if (!OnStatusBar)
        return;
    const auto Error = [&](const char* Text, const char* Detail) {
        OnStatusBar(true, TranslateText(Text), TranslateFormat(Detail, {std::string("False")}));
    };
    // Left stands for a failed alignment and right for a failed placement. When both failed the
    // alignment is named, since the placement depends on it; a solid error shows only when both
    // passed.
    switch (MakeXBool(!AlignOk, !PlaceOk)) {
    case xLeft:
    case xBoth:
        Error("Ausrichtungsfehler", "PreAdjustResult=%s");
        break;
    case xRight:
        Error("Platzierungsfehler", "PostAdjustResult=%s");
        break;
    default:
        if (SolidError)
            Error("Solidbuilder-Fehler", "SolidbuilderResult=%s");
        else
            OnStatusBar(false, TranslateText("Adaption bereit"), "");
        break;
    }
}

// Writes the state the build starts from into the adaptation's configuration file: the destinator,
// the variator settings and one section for each element of the console.
void TICMF::SaveDynamicSettings() {
    if (!FCurrAdaptation || !FCurrIndicons)
        return;
    const std::string Settings = TQvCustomAdaptation::GetVariatorSettings(*FCurrIndicons);
    // A destinator kept from an earlier adaptation says nothing about this console.
    TQvFrameDestinator* FD = FCurrFC ? FCurrFD.get() : nullptr;
    TSysIniFile::Write(FCurrAdaptation->ConfigFileName(), [&](TSysIniFile& Ini) {
        Ini.EraseSection("Main");
        Ini.WriteBool("Main", "HasFrameDest", FD != nullptr);
        if (FD) {
            Ini.WriteString("Main", "FrameDestTMS", FD->TransformSeq());
            Ini.WriteVector3D("Main", "FrameDestCenter", FD->Center());
        }
        Ini.WriteString("Main", "VariatorSettings", Settings);
        // The old element sections are removed as a family. Otherwise a console shortened from
        // five elements to three would leave the last two sections of the earlier save behind.
        Ini.EraseSectionFamily("Indicons");
        Ini.WriteInteger("Indicons", "Count", FCurrIndicons->Count());
        for (int I = 0; I < FCurrIndicons->Count(); ++I) {
            TQvElement* E = FCurrIndicons->GetElement(I);
            // The index is padded to two digits: element 7 goes to Indicons-07 and element 12 to
            // Indicons-12.
            const std::string S = SafeFormat("%s-%.2d", {std::string("Indicons"), I});
            Ini.WriteString(S, "Class", E->ClassName());
            Ini.WriteString(S, "Name", E->Name());
            Ini.WriteBool(S, TagToStr(tgUnsichtbar), E->Tagged(tgUnsichtbar));
            Ini.WriteString(S, "StackOffsSeq", E->StackOffsSeq());
            // Only elements with this tag get a base article number and their present lengths
            // along X, Y and Z.
            if (E->Tagged(tgFlexArtNr)) {
                Ini.WriteString(S, "BaseArtNr", E->BaseArtNr());
                Ini.WriteString(
                    S, "Dims",
                    SafeFormat("LL=%s BB=%s HH=%s Left=False",
                               {FloatToStrDec3(E->Length(alX)), FloatToStrDec3(E->Length(alY)),
                                FloatToStrDec3(E->Length(alZ))}));
            }
        }
    });
}

// ---- Commands of the main window ----

bool TICMF::SelectChild(int I) {
    // An index outside the console, or no console at all, clears the selection and returns false.
    const bool Valid = FCurrIndicons && I >= 0 && I < FCurrIndicons->Count();
    SelectElement(Valid ? FCurrIndicons->GetElement(I) : nullptr, false);
    return Valid;
}

TICMF::TRemembered TICMF::Remember() const {
    TRemembered R;
    R.S = CurrSelectedQvE();
    R.I = TreeIndexOf(R.S);
    return R;
}

// Removes the remembered child and hangs its direct dependents elsewhere first: the first takes
// over the child's own reference, the others are hung on that first one. With B on A, and C and D
// on B, deleting B leaves C on A and D on C. Nothing happens without a remembered element.
void TICMF::DeleteRemembered(TRemembered& R) {
    if (!R.S)
        return;
    QV_ASSERT_MSG(R.I >= 0, "TICMF.ExecuteCommand: the element lies outside the console");
    TQvElement* Child = FCurrIndicons->GetElement(R.I);
    TQvElement* First = nullptr;
    for (int K = 0; K < FCurrIndicons->Count(); ++K) {
        TQvElement* C = FCurrIndicons->GetElement(K);
        if (C == Child || C->StackRef() != Child)
            continue;
        if (!First) {
            First = C;
            C->SetStackRef(Child->StackRef());
        } else {
            C->SetStackRef(First);
        }
    }
    // The references must be moved before this, or the dependents would point to a deleted
    // element. R.S is cleared because it was the child or lay in it; R.I stays as the position of
    // the gap.
    FCurrIndicons->Delete(R.I);
    R.S = nullptr;
}

// Puts the new elements in front of the remembered child and into its stack chain: the first takes
// over the child's reference and the child is hung on the last. New must not be empty; it is
// emptied here. R.I is not adjusted, although the child has moved on.
void TICMF::InsertAsParent(TRemembered& R, TQvTreeContainer& New) {
    QV_ASSERT(R.I >= 0);
    TQvElement* First = New.First();
    TQvElement* Last = New.Last();
    int At = R.I;
    while (New.Count() > 0)
        FCurrIndicons->Insert(At++, New.Extract(0));
    if (R.S) {
        // The counter now stands on the child. With R.I = 2 and three new elements these are at 2,
        // 3 and 4, and the child is at 5.
        TQvElement* Child = FCurrIndicons->GetElement(At);
        First->SetStackRef(Child->StackRef());
        Child->SetStackRef(Last);
    }
}

// Hangs the first new element on the remembered child and leaves the references of the existing
// elements alone. Without a selection the new elements go to the front, the first without a
// reference. New must not be empty.
void TICMF::InsertAsSibbling(TRemembered& R, TQvTreeContainer& New) {
    TQvElement* First = New.First();
    int At = 0;
    if (R.S) {
        TQvElement* Child = FCurrIndicons->GetElement(R.I);
        First->SetStackRef(Child);
        At = R.I + 1;
        // Skips the elements that directly follow and are stacked on the child, straight or
        // through others, so its branch stays together. For A, B on A, C on B and an independent
        // D, with A selected, the new elements go in at index 3, before D.
        while (At < FCurrIndicons->Count() &&
               FCurrIndicons->GetElement(At)->IsStackDescendantOf(Child))
            ++At;
    } else {
        First->SetStackRef(nullptr);
    }
    while (New.Count() > 0)
        FCurrIndicons->Insert(At++, New.Extract(0));
}

// Tested before a command changes anything. Replacing and inserting as parent need a selection in
// the console; inserting as sibling and deleting also accept none, but not one outside. The tree
// must exist, which ExecuteCommand has checked.
bool TICMF::IsCommandApplicable(TICBuilderCommand Cmd, int Idx) const {
    TQvElement* S = CurrSelectedQvE();
    const bool InTree = TreeIndexOf(S) >= 0;
    switch (Cmd) {
    case icbReplace:
    case icbInsertAsParent:
        return InTree;
    case icbInsertAsSibbling:
    case icbDelete:
        return !S || InTree;
    case icbDragDrop: {
        // The source is in the low 16 bits and the target in the high: 0x00020001 moves element 1
        // to target 2. With four elements the source may be 0 to 3 and the target 0 to 2; a
        // console of one element has no target.
        const int Source = Idx & 0xFFFF, Target = (Idx >> 16) & 0xFFFF;
        const int N = FCurrIndicons->Count();
        // The target is counted in the tree after the source has left it.
        return Source != Target && Source < N && Target < N - 1;
    }
    default:
        return true;
    }
}

void TICMF::ExecuteCommand(TICBuilderCommand Cmd, int Idx, const TStringList* Lines) {
    // Remembered even when the command is refused later. SendResult reports nothing as long as no
    // command has arrived.
    FLastCommand = Cmd;
    const std::string Name = TEnum<TICBuilderCommand>::Name(Cmd);
    GlobalLogger().Info("%s.%s.begin cmd=%s idx=%d, HasLines=%s",
                        {std::string(ClassText), std::string("ExecuteCommand"), Name, Idx,
                         std::string(Lines ? "True" : "False")});
    struct TEnd {
        ~TEnd() {
            GlobalLogger().Info("%s.%s.end",
                                {std::string(ClassText), std::string("ExecuteCommand")});
        }
    } End;
    if (!FCurrIndicons)
        return;
    if (!IsCommandApplicable(Cmd, Idx)) {
        GlobalLogger().Warn("%s.%s: %s idx=%d refused (selection or index outside the console)",
                            {std::string(ClassText), std::string("ExecuteCommand"), Name, Idx});
        return;
    }
    switch (Cmd) {
    case icbRefresh:
    case icbSelect:
        SelectChild(Idx);
        RefreshView();
        break;
    case icbReplace:
    case icbInsertAsParent:
    case icbInsertAsSibbling: {
        TRemembered R = Remember();
        QV_ASSERT_MSG(Lines, "TICMF.ExecuteCommand: no lines");
        // Parsed before anything is released, so lines without elements leave the console, the
        // selection and the variators as they were.
        auto New = StringsToTreeContainer(*Lines, icStandard);
        if (New->Count() == 0)
            break;
        ClearForRebuild();
        if (Cmd == icbReplace) {
            // Replacing is inserting before the old child and then deleting it. With the old one
            // at 2 and three new ones, these take 2 to 4 and the old one moves to 5, so its index
            // is looked up again. The first dependent of the old one ends up on the last new
            // element, and the element now at 2 is selected.
            const int Old = R.I;
            InsertAsParent(R, *New);
            R.I = TreeIndexOf(R.S);
            DeleteRemembered(R);
            R.S = FCurrIndicons->GetElement(Old);
        } else if (Cmd == icbInsertAsParent) {
            InsertAsParent(R, *New);
        } else {
            InsertAsSibbling(R, *New);
        }
        RebuildVariators(R.S, icsChanged);
        break;
    }
    case icbDelete: {
        TRemembered R = Remember();
        ClearForRebuild();
        DeleteRemembered(R);
        // The element that moved into the gap is selected, or the last one when the end was
        // deleted: removing index 3 of four gives min(3, 2) = 2. The result is -1 when nothing was
        // selected or the console is now empty.
        R.I = std::min(R.I, FCurrIndicons->Count() - 1);
        R.S = R.I >= 0 ? FCurrIndicons->GetElement(R.I) : nullptr;
        RebuildVariators(R.S, icsChanged);
        break;
    }
    case icbDragDrop: {
        const int Source = Idx & 0xFFFF, Target = (Idx >> 16) & 0xFFFF;
        SelectChild(Target);
        SelectChild(Source);
        TRemembered R = Remember();
        ClearForRebuild();
        // The element travels as text: it is copied and written out before the original is
        // deleted, then parsed again and inserted before the target. With A, B, C, D, source 0 and
        // target 2, deleting A leaves B, C, D; index 2 is now D, and the result is B, C, A, D.
        auto Copy = TQvIndiconsElementData::ValidateAndCreateCopy(*R.S);
        Copy->SetParentIndex("-1");
        TStringList One;
        One.Add(Copy->GestalterText());
        DeleteRemembered(R);
        QV_ASSERT_MSG(SelectChild(Target), "TICMF.ExecuteCommand: drop target outside the tree");
        R = Remember();
        auto New = StringsToTreeContainer(One, icStandard);
        if (New->Count() > 0)
            InsertAsParent(R, *New);
        RebuildVariators(R.S, icsChanged);
        break;
    }
    default:
        break;
    }
}

// Completes each command that changes the tree. The rows are created before the selection, because
// selecting an element highlights its rows.
void TICMF::RebuildVariators(TQvElement* S, TICGestalterCommand Status) {
    FCurrVariators = TQvVariatorList::CreateFrom(*FCurrIndicons, true);
    CreateVariatorPanels();
    SelectElement(S, false);
    AfterEdit(Status);
    RefreshView();
}

// The stack is rebuilt before the result goes out, so the view and the main window get the console
// with its new references applied.
void TICMF::AfterEdit(TICGestalterCommand Status) {
    if (FCurrIndicons)
        FCurrIndicons->StackRebuild();
    RefreshView();
    SetChangedStatus(Status);
    SendResult();
}

// The status only rises until it is sent: a smaller value does not lower a pending larger one, so
// a selection that follows a change cannot hide the change. icsReset is the way back to icsNone.
void TICMF::SetChangedStatus(TICGestalterCommand Value) {
    if (Value == icsReset)
        FChangedStatus = icsNone;
    else if (Value > FChangedStatus)
        FChangedStatus = Value;
}

// Reports the pending status to the main window with the adaptation's id and the index of the
// selected child, -1 for none. The console's text goes along when it was changed; otherwise the
// ticket carries no lines.
void TICMF::SendResult() {
    QV_ASSERT_MSG(FChangedStatus != icsReset, "TICMF.SendResult: status icsReset");
    if (FChangedStatus == icsNone)
        return;
    std::unique_ptr<TStringList> Lines;
    // Clears the status on each way out from here, also when the ticket throws or when no command
    // has arrived yet and the report is dropped.
    struct TFinally {
        TICMF& F;
        ~TFinally() { F.FChangedStatus = icsNone; }
    } Finally{*this};
    const int SelIndex = TreeIndexOf(CurrSelectedQvE());
    if (FChangedStatus == icsChanged && FCurrIndicons)
        Lines = ContainerToStrings(*FCurrIndicons, 0, false);
    if (FLastCommand == icbNone)
        return;
    // The ticket gets a bare pointer to the lines, which are freed when this method ends; a
    // receiver that needs them longer has to copy them.
    TSysStringTicket T(this, "cmd.IndiconsToGestalter", "ChangedStatus=%s CurrAdaId=%d SelIndex=%d",
                       {TEnum<TICGestalterCommand>::Name(FChangedStatus), FCurrAdaId, SelIndex},
                       Lines.get());
    T.Send();
}

// ---- Tickets, selection, drawing ----

void TICMF::HandleTicket(TSysTicket& Ticket) {
    // The load ticket is dealt with before the base class and not passed on to it. The other
    // tickets go to the base class first.
    if (SameText(Ticket.Command(), "cmd.ExecICLoadAda")) {
        ExecuteLoadTicket(Ticket);
        return;
    }
    TQvViewerForm::HandleTicket(Ticket);
    if (auto* B = dynamic_cast<TICBuilderTicket*>(&Ticket)) {
        QV_ASSERT_MSG(FDocked, "TICMF: a command while not docked");
        // A missing index reads as 0. Data that is not a string list becomes null, which the
        // replace and insert commands reject.
        ExecuteCommand(B->Cmd(), static_cast<int>(ScanCardinal("Idx=", B->Params(), 0)),
                       dynamic_cast<TStringList*>(B->Data()));
    } else if (auto* M = dynamic_cast<TGlobalMeasureTicket*>(&Ticket)) {
        if (M->Cmd() == gmGetReferenceList) {
            if (auto* SL = dynamic_cast<TStringList*>(M->Data())) {
                AddReferenceList(*SL);
                M->Done(this);
            }
        }
    } else if (auto* F = dynamic_cast<TFaceCutTicket*>(&Ticket)) {
        HandleFaceCutTicket(*F);
    } else if (SameText(Ticket.Command(), "cmd.UpdateSolidBuilder")) {
        // Rebuild passes on the ticket's sender and RebuildPartial its data. Any other text shows
        // the step of the item in the data, or null when the data is no such item.
        if (SameText(Ticket.Params(), "Rebuild"))
            BuildSolidNow(Ticket.Sender());
        else if (SameText(Ticket.Params(), "RebuildPartial"))
            BuildSolidNow(Ticket.Data());
        else
            ShowSolidBuilderVisu(dynamic_cast<TPassBoolItem*>(Ticket.Data()));
    } else if (SameText(Ticket.Command(), "cmd.GetFaceVertex")) {
        if (auto* V = dynamic_cast<TCalcVertex*>(Ticket.Data()); V && GetFaceVertex(*V))
            Ticket.Done(this);
    } else if (SameText(Ticket.Command(), "cmd.CoordsToClipBoard")) {
        if (TModelQv* M = FPort->Model(); M && OnClipboard)
            OnClipboard(M->GetCoordsToClipBoardString(Ticket.Params()));
    }
}

void TICMF::AfterElementSelected() {
    TQvElement* E = CurrSelectedQvE();
    if (!E)
        return;
    SetCenterWithoutMove(E->Center());
    // A raster of 50 gives a move step of 25 and a size step of 50. An element without a raster
    // keeps the steps in force.
    if (E->RasterMass() != 0) {
        FTxyzInc = E->RasterMass() / 2;
        FSxyzInc = E->RasterMass();
    }
    if (!E->Tagged(tgFixedDimensions)) {
        auto* D = dynamic_cast<TQvElementData*>(E->DataObj());
        FCurrDimensions.SetText(D ? D->Dimensionen() : std::string());
    }
    HighlightRows();
    // This only marks the selection; the report goes out with the next SendResult, from a click or
    // an edit.
    SetChangedStatus(icsSelect);
}

void TICMF::BeforeElementDeselected(TQvElement* NewElement, bool Quiet) {
    FCurrDimensions.SetText("");
    for (auto& R : FRows)
        R->Highlighted = false;
    if (OnRowsChanged)
        OnRowsChanged();
}

void TICMF::ElementPicked(TQvElement* Element, std::unique_ptr<TPickObjectResult>& PickData,
                          bool Click) {
    // The base class comes first because the selection tested below has to be the one after the
    // pick. A move without a click, or a click outside the console, sends nothing.
    TQvViewerForm::ElementPicked(Element, PickData, Click);
    // A click in the console reports the selection.
    if (Click && TreeIndexOf(CurrSelectedQvE()) >= 0)
        SendResult();
}

void TICMF::OnDraw() {
    TQvViewerForm::OnDraw();
    DrawConsoleAndContext();
    // The chamfer and fillet dialog draws its edges into this view.
    if (DrawStatus() != dsPicking && DrawStatus() != dsColorPicking) {
        TFaceCutTicket T(this, fcDrawChamfillEdges, nullptr, 0);
        T.Send();
    }
}

void TICMF::DrawConsoleAndContext() {
    if (FSolidBuilderVisu && DrawStatus() != dsPicking && DrawStatus() != dsColorPicking)
        FSolidBuilderVisu->Draw();
    if (!FCurrIndicons)
        return;
    if (FCurrFD) {
        // The destinator is drawn even when it is tagged invisible: the tag is lifted for the draw
        // and then put back as it was.
        const bool Hidden = FCurrFD->Tagged(tgUnsichtbar);
        FCurrFD->ClrTag(tgUnsichtbar);
        FCurrFD->Draw();
        FCurrFD->SetTag(tgUnsichtbar, Hidden);
    }
    FCurrIndicons->Draw();
    TModelQv* Model = FPort->Model();
    // The context is collected at the first draw after a load or a Clear, not at the load itself.
    // Without a model or an adaptation it is left out.
    if (Model && FCurrAdaptation && FModelView->State() != 1)
        FModelView->FillFrom(*Model, *FCurrAdaptation);
    if (FModelView->State() != 1)
        return;
    TDrawKernel* K = CurrentDrawKernel();
    // The context is drawn in grey. The former setting is put back on the normal way and when a
    // draw throws, or whatever is drawn next would turn grey too.
    const bool Grey = K && K->GrayColor();
    if (K)
        K->SetGrayColor(true);
    try {
        if (FICOptions.RahmenIC == 1)
            FModelView->Frame().Draw();
        // 0 hides the consoles, 1 shows them all and another value shows those up to and including
        // the current group. The adaptations follow the same scheme, and the frame is shown for 1
        // only.
        if (FICOptions.KonsolenIC != 0)
            FModelView->KonsBeforeCurrAda().Draw();
        if (FICOptions.KonsolenIC == 1)
            FModelView->KonsAfterCurrAda().Draw();
        if (FICOptions.AdaptionenIC != 0)
            FModelView->AdaBeforeCurrAda().Draw();
        if (FICOptions.AdaptionenIC == 1)
            FModelView->AdaAfterCurrAda().Draw();
    } catch (...) {
        if (K)
            K->SetGrayColor(Grey);
        throw;
    }
    if (K)
        K->SetGrayColor(Grey);
}

void TICMF::FitViewToModel() {
    if (!FCurrIndicons || FCurrIndicons->Count() == 0)
        return;
    // The view is sized by the distance from the centre to the maximum corner: a centre of (30,
    // 40, 0) and a maximum of (60, 80, 0) give a radius of 50.
    const TVector3D C = FCurrIndicons->Center();
    AutoSize(C, VectorLength3D(SubtractVector3D(FCurrIndicons->MaxVector(), C)));
}

void TICMF::RefreshView() {
    TQvViewerForm::RefreshView();
}

void TICMF::IterationEnd(bool Ok, const std::string& Msg) {
    TQvViewerForm::IterationEnd(Ok, Msg);
    // The solver moves the variators without going through the rows, so their values are read
    // again once it ends.
    for (auto& R : FRows)
        R->RefreshValue();
    if (OnRowsChanged)
        OnRowsChanged();
}

// Writes the current transformation as the stack offset of the selected element. The stack is not
// rebuilt here, and without a selection nothing happens.
void TICMF::ApplyCurrTransformSeq() {
    if (TQvElement* E = CurrSelectedQvE())
        E->SetStackOffsSeq(CurrTransformSeq().Text());
}

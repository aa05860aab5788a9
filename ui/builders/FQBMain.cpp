/*
 * Runs the standard builder's commands on the builder model: Execute docks the view and picks a
 * mode, ModellRebuild wraps the run with progress, log window and cleanup, ModellRebuildKernel
 * prepares the model, and RunKernelMode does the reload or build. Work on the model goes through
 * the port, whose program-wide version mostly forwards to TModelQv. A run has to reset the
 * counters, initialize, read the ini and transfer the options before the build, because the
 * creators read the transferred switches. The build-break state is shared: the kernel arms it for
 * the two build modes, and the progress handler and CancelRebuild request the break through it.
 * Free functions lay the grid over the model box and write the reference list, and tickets reach
 * these tools through HandleTicket.
 */
#include "FQBMain.h"

#include <algorithm>
#include <cmath>

#include "Aufbau.h"
#include "AdaMeasureObjects.h"
#include "FBuilderLog.h"
#include "GestalterUtils.h"
#include "GlobalQv.h"
#include "AnlagenTraeger.h"
#include "KonsolenPruefung.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "ModelQv.h"
#include "OpenGrid.h"
#include "OpenObject.h"
#include "QvAddOn.h"
#include "QvStruts.h"
#include "QvUtils.h"
#include "QvVolume.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

namespace {
// Hands out the pointer itself by reference, so the constructor and destructor of TQBMF can set
// and clear what Instance returns.
TQBMF*& SingleQB() {
    static TQBMF* S = nullptr;
    return S;
}

// The axis after A in the cyclic order X, Y, Z.
int NextAxis(int A) {
    // The modulo closes the cycle: 0 gives 1, 1 gives 2, and 2 gives 0 again.
    return (A + 1) % 3;
}

// Rounds down to a multiple of S, also below zero: -130 with S 100 gives -200. S must not be zero;
// ChangeGitterOver turns away spacings of zero or less before calling.
double Floor(double V, double S) {
    return std::floor(V / S) * S;
}
// Rounds up to a multiple of S: 130 with S 100 gives 200, while an exact 200 stays 200.
double Ceil(double V, double S) {
    return std::ceil(V / S) * S;
}

// What the progress window names a run: the commands' own words, not the enumeration's name.
std::string RebuildCaption(TModellRebuildMode Mode) {
    // The default branch gives mrRebuildNormal its caption, and also any mode without a case of
    // its own.
    switch (Mode) {
    case mrReload:
        return TranslateText("Ergebnisse laden");
    case mrRecalcFrame:
        return TranslateText("Rahmen neu berechnen");
    case mrRebuildQuick:
        return TranslateText("schnelle Neuberechnung");
    default:
        return TranslateText("vollständige Neuberechnung");
    }
}
} // namespace

// ---- The port over the program-wide model ----

void TQBModelQvPort::ResetCounters() {
    // The logs have to be open before the ini is read, since ModellRebuildKernel takes its error
    // texts from BuilderMessages when that load fails.
    BuilderMessages().Open();
    BuilderMessages2().Open();
    BuilderMessages3().Open();
    TOpenObject::RestartCreationIds();
    TQvVolumeItem::ResetCurrVolId();
}

void TQBModelQvPort::Initialize(TBaseModel* BaseModel) {
    FModel.Initialize(MainProjectItem(), BaseModel, nullptr);
}

bool TQBModelQvPort::LoadFromQvxMainIni() {
    return FModel.xxLoadFromQvxMainIni();
}

void TQBModelQvPort::Reload() {
    FModel.Reload(TModelQv::rmAll);
}

void TQBModelQvPort::ActivateAdaptationsForRebuild(bool ChangedOnly) {
    FModel.ActivateAdaptationsForRebuild(ChangedOnly);
}

void TQBModelQvPort::MkAufbau(bool FrameOnly, const TQBBuildSwitches&) {
    // TransferBuilderOptions has put the switches where the creators read them.
    ::MkAufbau(FModel, FrameOnly);
}

std::vector<std::string> TQBModelQvPort::CheckConsoles() {
    std::vector<std::string> res;
    std::vector<TKonsolenMangel> notes;
    // One pass yields two results: the faults go back to the caller, which raises them as error
    // signals, while the notes are put straight into the information list below.
    for (const TKonsolenMangel& m : TKonsolenPruefung::Execute(FModel, &notes)) {
        res.push_back(m.Text);
    }
    // what the build made of the design's parts, beside what it left short
    for (const TKonsolenMangel& n : notes) {
        TGestalterUtils::AddToInfo(StatusCaptions().BerechnungBuilder, n.Text);
    }
    return res;
}

std::vector<std::string> TQBModelQvPort::ConsoleNotes() {
    std::vector<std::string> res;
    for (TModelQv* m : FModel.CreateModelList()) {
        TQvList<TQvAdaptation> adas;
        adas.AddFrom(m->Adaptionen(), true);
        for (TQvAdaptation* a : adas) {
            // An adaptation with an empty note adds no line, so the result can be shorter than the
            // list of adaptations.
            if (std::string note = TAnlagenTraeger::Note(*a); !note.empty()) {
                res.push_back(std::move(note));
            }
        }
    }
    return res;
}

void TQBModelQvPort::SaveForReload() {
    FModel.SaveForReload();
}

void TQBModelQvPort::ReleaseTempFixedAdaptations() {
    FModel.ReleaseTempFixedAdaptations();
}

void TQBModelQvPort::PrepareDraw() {
    FModel.PrepareDraw();
}

void TQBModelQvPort::MakeFlaechenschnitte(double Radius) {
    FModel.MakeFlaechenschnitte(Radius);
}

int TQBModelQvPort::FootPlateCount() {
    return FModel.Fussplatten().Count();
}

bool TQBModelQvPort::ModelExtent(TVector3D& Min, TVector3D& Max) {
    auto List = FModel.CreateContainerList(TGetQvContainerSet::All());
    bool Any = false;
    for (int I = 0; I < List->Count(); ++I) {
        TQvElement* E = List->GetElement(I);
        // A container without children has no box of its own to offer, and merging its corner
        // values could stretch the extent.
        if (!E || E->ChildCount() == 0)
            continue;
        const TVector3D A = E->MinVector(), B = E->MaxVector();
        for (int K = 0; K < 3; ++K) {
            // The first filled container overwrites whatever the caller passed in, and later ones
            // widen the box. Without a filled container Min and Max stay untouched and the result
            // is false.
            Min[K] = Any ? std::min(Min[K], A[K]) : A[K];
            Max[K] = Any ? std::max(Max[K], B[K]) : B[K];
        }
        Any = true;
    }
    return Any;
}

// ---- Grid and reference list ----

void ChangeGitterOver(TGrid& Gitter, char Axis, double Spacing, bool HasModel, const TVector3D& Min,
                      const TVector3D& Max, const std::function<double(const TVector3D&)>& Depth) {
    // Only the capital letters X, Y and Z name an axis; any other character gives -1 and switches
    // the grid off.
    const int A = Axis == 'X' ? 0 : Axis == 'Y' ? 1 : Axis == 'Z' ? 2 : -1;
    if (A < 0 || Spacing <= 0) {
        Gitter.Visible = false;
        // The counts are cleared along with the visibility, so no steps of an earlier grid remain.
        Gitter.NX = Gitter.NY = 0;
        return;
    }
    Gitter.Visible = true;
    // U and V span the plane perpendicular to A. For 'Y', A is 1, U is 2 (Z) and V is 0 (X).
    const int U = NextAxis(A), V = NextAxis(U);
    TVector3D VX{{0, 0, 0}}, VY{{0, 0, 0}};
    VX[U] = Spacing;
    VY[V] = Spacing;
    Gitter.VX = VX;
    Gitter.VY = VY;
    TVector3D Lo{{0, 0, 0}}, Hi{{0, 0, 0}};
    // The box is widened to whole cells plus one cell of margin on both sides: Min 130 and Max 870
    // with spacing 100 give Lo 0 and Hi 1000, hence 10 steps. Without a model both corners stay at
    // the origin and the step counts become 0.
    for (int K = 0; K < 3 && HasModel; ++K) {
        Lo[K] = Floor(Min[K], Spacing) - Spacing;
        Hi[K] = Ceil(Max[K], Spacing) + Spacing;
    }
    const auto Steps = [&](int K) {
        // Rounding absorbs the floating-point remainder of the division. The limit of 100 is
        // applied before the cast, so a huge box with a tiny spacing cannot overflow the integer;
        // such a grid covers 100 cells from its origin.
        return static_cast<std::int32_t>(std::min(100.0, std::round((Hi[K] - Lo[K]) / Spacing)));
    };
    Gitter.NX = Steps(U);
    Gitter.NY = Steps(V);
    // Upper differs from Lo only along the grid's axis, so the two are the same corner on the two
    // opposite sides of the box.
    TVector3D Upper = Lo;
    Upper[A] = Hi[A];
    // The grid lies on the side whose corner has the greater view depth. With equal depths, or
    // without a Depth function, it is the upper side.
    Gitter.P = Depth && Depth(Lo) > Depth(Upper) ? Lo : Upper;
}

namespace {
template <class TList> void AddItems(TQvElement& E, const TList& L, TStringList& Out) {
    for (const auto& Item : L) {
        // Each line reads as the element's reference name, a hyphen, the pick group's name, an
        // equals sign and the item's text.
        Out.Add(E.RefName() + "-" + TPickObjectResult::GetGroupName(Item->Kind(), Item->Idx()) +
                "=" + Item->AsString());
    }
}

// Walks the tree depth first: an element's corners, points, edges and faces come before those of
// its children, so the order of lines follows the model's structure.
void AddElement(TQvElement& E, TStringList& Out) {
    AddItems(E, *E.CreateCorners(), Out);
    AddItems(E, *E.CreatePoints(true), Out);
    AddItems(E, *E.CreateEdges(), Out);
    AddItems(E, *E.CreateFaces(), Out);
    for (int I = 0; I < E.ChildCount(); ++I) {
        if (TQvElement* C = E.Child(I))
            AddElement(*C, Out);
    }
}
} // namespace

void AddReferenceList(TModelQv& Model, TStringList& List) {
    for (TModelQv* M : Model.CreateModelList()) {
        // The order of the groups sets the order of the lines within each model. The containers
        // themselves get no lines, only their children and what lies below them.
        for (TQvContainer* G :
             {&M->Rahmen(), &M->Fussplatten(), &M->Fuesse(), &M->AddOns(), &M->Konsolen()}) {
            for (int I = 0; I < G->ChildCount(); ++I) {
                if (TQvElement* E = G->Child(I))
                    AddElement(*E, List);
            }
        }
    }
}

// ---- The window ----

TQBMF::TQBMF(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount, TJobScheduler& Scheduler,
             std::unique_ptr<TQBModelPort> Port)
    : TQvViewerForm(std::move(Kernel), TickCount, Scheduler), FPort(std::move(Port)),
      FClock(std::move(TickCount)), FAddOnVisu(std::make_unique<TQvAddOnVisu>(true)),
      FStrutFactory(std::make_unique<TQvStrutFactory>()) {
    // The check precedes the registration, because a second instance would overwrite the pointer
    // to the first. The base is constructed before the members, so TickCount is still filled when
    // the base receives it and is moved into FClock afterwards.
    QV_ASSERT_MSG(!SingleQB(), "TQBMF: a second standard builder");
    SingleQB() = this;
    SetSectionViewName("View-QB");
}

TQBMF::~TQBMF() {
    QV_ASSERT(SingleQB() == this);
    SingleQB() = nullptr;
}

TQBMF* TQBMF::Instance() {
    return SingleQB();
}

// The shell's callback takes precedence over the main project item. With neither, the name is
// empty, so callers test for the file before reading or saving view parameters.
std::string TQBMF::WorkName() const {
    if (WorkFileName)
        return WorkFileName();
    TSysProjectManager::TItem* Item = MainProjectItem();
    return Item ? Item->WorkName() : std::string();
}

void TQBMF::BuilderLog(const std::string& Text) {
    TBuilderLogTicket::CreateAndSend(lcInfo, TranslateText(Text));
}

void TQBMF::Execute(TQvBuilderCommand Cmd, TObject* OpenGLControl, TBaseModel* BaseModel) {
    // Cleared first, so a rebuild that throws leaves 0 here and not the count of an earlier
    // command.
    FNewFootPlateCount = 0;
    if (!FDocked) {
        // Set before the callback, so a command arriving while the view is being docked does not
        // dock it again.
        FDocked = true;
        if (OnDock)
            OnDock(OpenGLControl);
    }
    // The count is taken before the command and subtracted afterwards. Going from 4 to 6 foot
    // plates gives 2; a build that ends with fewer gives a negative number.
    const int Before = FPort->FootPlateCount();
    switch (Cmd) {
    case qvbBuildQuick:
        ModellRebuild(mrRebuildQuick, BaseModel);
        RefreshView();
        break;
    case qvbBuildNormal:
        ModellRebuild(mrRebuildNormal, BaseModel);
        RefreshView();
        break;
    case qvbLoad:
        ModellRebuild(mrReload, BaseModel);
        RefreshView();
        break;
    case qvbLoadSilent:
        ModellRebuild(mrReload, BaseModel);
        break;
    case qvbFrame:
        QV_ASSERT_MSG(false, "TQBMF.Execute: qvbFrame belongs to the multi-frame builder");
        break;
    default:
        break;
    }
    FNewFootPlateCount = FPort->FootPlateCount() - Before;
}

void TQBMF::BuilderFormShow() {
    if (DoLoadViewParams) {
        const std::string FN = WorkName();
        if (FileExists(FN))
            LoadViewParams(FN);
        // Cleared even when the file does not exist, so a request is used up by the next show.
        // SetDoLoadViewParams arms it again.
        DoLoadViewParams = false;
    }
    TQvViewerForm::BuilderFormShow();
}

void TQBMF::StopExecute() {
    if (!FDocked)
        return;
    // View and options are saved while the view is still docked, before the callback takes it out
    // of its panel.
    const std::string FN = WorkName();
    if (FileExists(FN))
        SaveViewParams(FN);
    ModellSaveParams();
    FDocked = false;
    if (OnDock)
        OnDock(nullptr);
}

void TQBMF::LoadProject() {
    LoadFromFile(WorkName());
}

// The tree's root names the design's file.
void TQBMF::ProjectRenamed() {
    if (!FTree.empty())
        RefreshTreeView();
}

void TQBMF::LoadFromFile(const std::string& FN) {
    if (FileExists(FN))
        LoadViewParams(FN);
    ReadBuilderOptions(FN, "BuilderOptions", FOptions);
    // After reading another file no run counts as the last one, until ModellRebuild sets its mode
    // again.
    FLastModellRebuildMode = mrNone;
    if (OnBuilderOptionsRead)
        OnBuilderOptionsRead();
}

void TQBMF::ModellSaveParams() {
    WriteBuilderOptions(WorkName(), "BuilderOptions", FOptions);
}

void TQBMF::ModellRebuild(TModellRebuildMode Mode, TBaseModel* BaseModel) {
    const std::string ModeName = TEnum<TModellRebuildMode>::Name(Mode);
    GlobalLogger().Info("%s.%s.begin: Mode=%s",
                        {std::string("TQBMF"), std::string("ModellRebuild"), ModeName});
    const std::uint32_t Start = FClock ? FClock() : 0;
    ChangeBusy(true);
    if (OnHourglass)
        OnHourglass(true);
    const bool Shown = Mode == mrRebuildQuick || Mode == mrRebuildNormal;
    TBuilderLogForm& Log = TBuilderLogForm::Instance();
    Log.Reset();
    if (Shown)
        Log.Show();
    // The steps are the builder log's messages, whose number only the last run of the same
    // kind tells; before one has run the window counts without a total.
    const auto Known = FRebuildSteps.find(Mode);
    // A total of 0 stands for an unknown number of steps; the caption then carries the counter
    // placeholder.
    const int Total = Known == FRebuildSteps.end() ? 0 : Known->second;
    FProgress = std::make_unique<TProgress>(TranslateText("Modell aufbauen"),
                                            RebuildCaption(Mode) + (Total > 0 ? "" : " $i"), Total,
                                            250, false, RebuildProgressView);
    // The window shows the builder log's current step.
    FProgress->SetText("$s2");
    // The handler captures this and lives in the shared log form, so it has to be removed before
    // the run ends; Final does that.
    Log.OnMessage = [this](const std::string& Msg) {
        // Only a build polls the break.
        const std::string Step = ScanString("Message", Msg, Msg);
        if (FProgress && !FProgress->Step(Step) && BuildBreakState() != 0)
            RequestBuildBreak();
    };
    FLastModellRebuildMode = Mode;
    // Shared ending of the normal and the failing path. It undoes the busy state, the hourglass
    // and the log handler, which would otherwise stay on after an exception.
    const auto Final = [&] {
        BuilderLog("Ansicht erneuern");
        // Detached before FProgress is released. The message above is still sent with the handler
        // in place, so it can count as a step.
        Log.OnMessage = nullptr;
        // Has to be read before the reset below. The value becomes the total of the next run of
        // the same mode: a run ending at 42 makes the next one count towards 42.
        FRebuildSteps[Mode] = FProgress->Value();
        FProgress.reset();
        // Setting the unchanged spacing again lets the grid be fitted to the rebuilt model's
        // extent.
        SetGitterAbstand(GitterAbstand());
        RefreshView();
        if (OnHourglass)
            OnHourglass(false);
        ChangeBusy(false);
        GlobalLogger().Info("%s.%s.end: Elapsed=%d msec",
                            {std::string("TQBMF"), std::string("ModellRebuild"),
                             static_cast<int>((FClock ? FClock() : 0) - Start)});
        // The log window stays open when the build logged something other than information, so
        // that warnings can be read.
        if (Shown && Log.NonInfoCount() == 0)
            Log.Hide(3000);
    };
    try {
        GlobalLogger().Info("ModellRebuild: Mode=" + ModeName);
        // The collision pair and the tree refer to elements of the old model, so both are dropped
        // before the kernel changes it.
        FCE1 = FCE2 = nullptr;
        BuilderLog("einlesen");
        ClearStructureTree();
        ModellRebuildKernel(Mode, BaseModel);
        BuilderLog("Flächenschnitte erzeugen");
        FPort->MakeFlaechenschnitte(FaceCutRadius);
        BuilderLog("Baumansicht erzeugen");
        RefreshTreeView();
        if (!FTree.empty())
            SelectTreeNode(FTree.front().get());
    } catch (...) {
        // The cleanup runs before the exception is passed on, so the caller finds the window
        // usable again.
        Final();
        throw;
    }
    Final();
    // Sent after Final has removed the handler, so it is not counted among the run's steps.
    if (Mode == mrReload)
        BuilderLog("geladen");
}

// Serves both a rebuild and a multi-page run, whichever has a progress object. The pipeline is
// asked to break only while the state is armed, so cancelling a reload leaves no break request
// behind.
void TQBMF::CancelRebuild() {
    if (FProgress)
        FProgress->Cancel();
    if (FPageProgress)
        FPageProgress->Cancel();
    if (BuildBreakState() != 0)
        RequestBuildBreak();
}

void TQBMF::RunKernelMode(TModellRebuildMode Mode) {
    // Read here because ModellRebuildKernel has transferred the options just before calling this
    // method.
    const TQBBuildSwitches Switches = QBBuildSwitches();
    // A cancelled build keeps the last complete results for the next reload.
    const auto SaveUnlessBroken = [this] {
        if (BuildBreakRequested()) {
            TBuilderLogTicket::CreateAndSend(lcWarn, TranslateText(BreakText));
            return;
        }
        FPort->SaveForReload();
    };
    switch (Mode) {
    case mrReload:
        FPort->Reload();
        break;
    case mrRecalcFrame:
        // The frame is computed on top of the reloaded results, so the reload has to come first.
        // This mode does not save for the next reload.
        FPort->Reload();
        FPort->MkAufbau(true, Switches);
        break;
    case mrRebuildQuick:
    case mrRebuildNormal:
        // Has to precede the build, as it selects the adaptations to work on; the quick mode
        // passes true for changed ones only.
        FPort->ActivateAdaptationsForRebuild(Mode == mrRebuildQuick);
        FPort->MkAufbau(false, Switches);
        // A cancelled build is incomplete, and checking it would report parts as missing that were
        // merely not reached.
        if (!BuildBreakRequested()) {
            // The main window's status and information list name every adaptation left short.
            for (const std::string& Fault : FPort->CheckConsoles())
                TGestalterUtils::SetSignal(statBuilderError, StatusCaptions().BerechnungBuilder,
                                           Fault);
            for (const std::string& Note : FPort->ConsoleNotes())
                TGestalterUtils::AddToInfo(StatusCaptions().BerechnungBuilder, Note);
        }
        SaveUnlessBroken();
        break;
    default:
        break;
    }
}

// Returns false only when the ini cannot be loaded; the break is then never armed and nothing is
// prepared for drawing. Exceptions from the run are passed on after the cleanup.
bool TQBMF::ModellRebuildKernel(TModellRebuildMode Mode, TBaseModel* BaseModel) {
    GlobalLogger().Info("ModellRebuildKernel " + TEnum<TModellRebuildMode>::Name(Mode));
    FPort->ResetCounters();
    FPort->Initialize(BaseModel);
    if (!FPort->LoadFromQvxMainIni()) {
        // The load's messages are why nothing is built; no window shows that log otherwise.
        const TStringList& Messages = BuilderMessages().List();
        for (int I = 0; I < Messages.Count(); ++I)
            TGestalterUtils::SetSignal(statBuilderError, StatusCaptions().BerechnungBuilder,
                                       Messages[I]);
        return false;
    }
    LoadTFD();
    // The program's parameter overrides the value read from the design file, and has to be set
    // before the transfer to take effect in this build.
    FOptions.Multithreading = Params().Multithreading;
    TransferBuilderOptions(FOptions);
    // Developer switches change what a build produces, so their names go to both the builder log
    // and the global log, joined as in "A, B".
    const auto Dev = FOptions.SetDeveloperSwitches();
    if (!Dev.empty()) {
        std::string Names;
        for (const std::string& N : Dev)
            Names += (Names.empty() ? "" : ", ") + N;
        TBuilderLogTicket::CreateAndSend(lcWarn, "Entwicklungsparameter gesetzt: " + Names);
        GlobalLogger().Warn("Entwicklungsparameter gesetzt: " + Names);
    }
    const bool Rebuild = Mode == mrRebuildQuick || Mode == mrRebuildNormal;
    // Armed for the two build modes only. Both ways out below set it back to 0, so a later cancel
    // does not hit a build that is over.
    if (Rebuild)
        SetBuildBreakState(1);
    try {
        RunKernelMode(Mode);
    } catch (...) {
        // The temporary fixing lasts for one run, so it is released here as well as after a normal
        // end.
        FPort->ReleaseTempFixedAdaptations();
        if (Rebuild)
            SetBuildBreakState(0);
        throw;
    }
    FPort->ReleaseTempFixedAdaptations();
    if (Rebuild)
        SetBuildBreakState(0);
    // Comes after the release, so the drawing is prepared from the adaptations in their final
    // state.
    FPort->PrepareDraw();
    return true;
}

void TQBMF::ChangeGitter(TGrid& Gitter, char Axis, double Spacing) {
    TVector3D Min{{0, 0, 0}}, Max{{0, 0, 0}};
    // For an empty model the corners keep their zeros and Has tells ChangeGitterOver to ignore
    // them.
    const bool Has = FPort->ModelExtent(Min, Max);
    ChangeGitterOver(Gitter, Axis, Spacing, Has, Min, Max,
                     [this](const TVector3D& P) { return GetViewDepth(P); });
}

bool TQBMF::HandleToolTicket(TSysTicket& Ticket) {
    const std::string& Cmd = Ticket.Command();
    if (SameText(Cmd, "cmd.ExecCollisionCheck"))
        ExecFaceCollisionCheck();
    else if (SameText(Cmd, "cmd.ExportItems"))
        ExportItems();
    else if (SameText(Cmd, "cmd.ImportItems"))
        ImportItems();
    else if (SameText(Cmd, "cmd.cmdFrameOnly"))
        FrameOnly();
    else
        return false;
    // Marked done only after the tool has returned; an unknown command leaves the ticket untouched
    // for the next handler.
    Ticket.Done(this);
    return true;
}

void TQBMF::HandleTicket(TSysTicket& Ticket) {
    if (auto* Measure = dynamic_cast<TGlobalMeasureTicket*>(&Ticket)) {
        // A measure ticket for another command, without a model or without a string list as its
        // data falls through to the base class; the tree and tool handlers are not tried for it.
        if (Measure->Cmd() == gmGetReferenceList && TGlobalQv::Model()) {
            if (auto* SL = dynamic_cast<TStringList*>(Measure->Data())) {
                AddReferenceList(*TGlobalQv::Model(), *SL);
                Measure->Done(this);
                return;
            }
        }
    } else if (HandleTreeTicket(Ticket)) {
        return;
    } else if (SameText(Ticket.Command(), "cmd.StrutDialog")) {
        // Its own request is no news to it.
        if (Ticket.Sender() == this)
            return;
        TViewerEditMode Mode = vemSelect;
        // An unknown mode name is not consumed here but passed on to the base class.
        if (TryStrutModeOf(ScanString("Mode", Ticket.Params()), Mode)) {
            // A kept proposal leaves the ticket undone.
            if (SetStrutMode(Mode))
                Ticket.Done(this);
            return;
        }
    } else if (HandleToolTicket(Ticket)) {
        return;
    }
    TQvViewerForm::HandleTicket(Ticket);
}

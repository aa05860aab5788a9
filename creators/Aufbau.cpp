// The build pipeline: the entry, the per-model driver and its four steps.
#include "Aufbau.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "AnlagenTraeger.h"
#include "BVCreator.h"
#include "Decollision.h"
#include "IAComm.h"
#include "KSCreator.h"
#include "KonsolenPruefung.h"
#include "KonsolenVarianten.h"
#include "Merging.h"
#include "QvFreeStyleUtils.h"
#include "QvIndicons.h"
#include "QvOccElement.h"
#include "Rahmen.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "VBCreator.h"

namespace {
using Aufbau::RebuildAdaptationUnlessFixed;

Aufbau::TConsoleCreator& ConsoleCreator() {
    static Aufbau::TConsoleCreator creator = Aufbau::StandardConsoleCreator();
    return creator;
}

const void* Address(const TModelQv& M) {
    return static_cast<const void*>(&M);
}

void SetSections(TModelQv& M) {
    for (TBuilderMessages* b : {&BuilderMessages(), &BuilderMessages2(), &BuilderMessages3()}) {
        b->Section(M.OrigFileName());
    }
}

void SendCaption(const std::string& Caption) {
    const std::string text = TranslateText(Caption);
    GlobalLogger().Add(text);
    TBuilderLogTicket::CreateAndSend(lcInfo, text);
}

void SendAfter(const std::string& Caption) {
    TSysTicket::SendAndFree(std::make_unique<TDebugTicket>(
        dbgMsg, SafeFormat(TranslateText("Nach %s"), {TranslateText(Caption)})));
}

// A mode that fails has logged its error; the builder sees it in the first message log too.
void RunVB(TVBCreator::TMode Mode, TModelQv& M, const std::string& Options = "") {
    std::string error;
    if (!TVBCreator::Execute(Mode, M, Options, &error) && !error.empty()) {
        BuilderMessages().Add(error);
    }
}

// Moves the lines of From with their objects to the end of To.
void MoveEntries(TStringList& From, TStringList& To) {
    for (int i = 0; i < From.Count(); ++i) {
        To.AddObject(From[i], From.ExtractObject(i));
    }
    From.Clear();
}

// A console pass whose consoles go again: the builder logs record nothing of it, no builder
// log line is sent, and afterwards no console is left and every adaptation stands as before.
class TProbePass {
public:
    explicit TProbePass(TModelQv& M) : FModel(M) {
        for (TBuilderMessages* b : Logs()) {
            b->Suspend();
        }
        FMuted.emplace();
        ++Depth();
        if (TBaseModel* bm = M.BaseModel()) {
            for (int i = 0; i < bm->Adaptations().Count(); ++i) {
                TBaseModel::TAdaptation& a = bm->Adaptations().Items(i);
                FStatus.emplace_back(&a, a.Status());
            }
        }
    }
    ~TProbePass() { EndQuiet(); }
    TProbePass(const TProbePass&) = delete;
    TProbePass& operator=(const TProbePass&) = delete;
    // What follows the pass is reported again.
    void EndQuiet() {
        if (!FMuted) {
            return;
        }
        FMuted.reset();
        --Depth();
        for (TBuilderMessages* b : Logs()) {
            b->Continue();
        }
    }
    // Called once the pass has shown what it was run for.
    void Undo() {
        FModel.Konsolen().Clear();
        for (auto& [a, status] : FStatus) {
            a->SetStatus(status);
        }
        TQvList<TQvAdaptation> adas;
        adas.AddFrom(FModel.Adaptionen(), true);
        for (TQvAdaptation* a : adas) {
            RebuildAdaptationUnlessFixed(*a);
        }
    }

    static int& Depth() {
        static int depth = 0;
        return depth;
    }

private:
    static std::vector<TBuilderMessages*> Logs() {
        return {&BuilderMessages(), &BuilderMessages2(), &BuilderMessages3()};
    }
    TModelQv& FModel;
    std::optional<TBuilderLogTicket::TMuted> FMuted;
    std::vector<std::pair<TBaseModel::TAdaptation*, TAdaStatus>> FStatus;
};

// Before any console is searched, so that the consoles see the clamps as they will stand.
void TurnClampsOffWorkpiece(TModelQv& M) {
    TWorkpieceFaces workpiece(M);
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(M.Adaptionen(), true);
    for (TQvAdaptation* a : adas) {
        if (a->AdaObj() && a->AdaObj()->Aktiv()) {
            TKonsolenPruefung::TurnClampOffWorkpiece(*a, workpiece);
        }
    }
}

// The docking list of the frame correction: every adaptation with a frame connector among
// its direct children, in container order.
void AddDockingBlocks(TModelQv& M, TStringList& Blocks) {
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(M.Adaptionen(), true);
    for (TQvAdaptation* a : adas) {
        // A switched-off adaptation gets no console: a slide or column placed under it would
        // take the place of one that another adaptation needs.
        if (a->AdaObj() && !a->AdaObj()->Aktiv()) {
            continue;
        }
        TQvFrameConnector* fc = nullptr;
        for (int i = 0; i < a->Count() && !fc; ++i) {
            fc = dynamic_cast<TQvFrameConnector*>(a->GetElement(i));
        }
        if (fc) {
            auto b = std::make_unique<TFreeStyleAdaptationBlock>(a->Name(), 0);
            b->InitFromAdaptation(a, fc);
            Blocks.AddObject(a->Name(), b.release());
        }
    }
}

// Rests too close for a console each stand on one; the builder log names each pair once.
void CarryRests(TModelQv& M, bool Report) {
    for (const TAnlagenTraeger::TPair& p : TAnlagenTraeger::Execute(M)) {
        if (Report) {
            TBuilderLogTicket::CreateAndSend(lcInfo, TAnlagenTraeger::Note(p.Carried, p.Carrier));
        }
    }
}
} // namespace

TAufbauSwitches& AufbauSwitches() {
    static TAufbauSwitches switches;
    return switches;
}

bool ConsolesProbed() {
    return TProbePass::Depth() > 0;
}

bool CuboidsCutApartAfterConsoles(const TModelCustom& Model) {
    // a stepped multi-frame's master builds no block connectors for its sub-models
    return !Model.MasterGestuft() && !AufbauSwitches().NoDecollision2;
}

void MkAufbau(TModelQv& Model, bool FrameOnly) {
    AufbauSwitches().FrameOnly = FrameOnly;
    Aufbau::MkAufbauIntern(Model, TModelQv::rmFixed);
    // A kept console that the new parts meet is searched again with them, as a full build would.
    while (!FrameOnly && Model.ActivateTouchedByRebuilt()) {
        GlobalLogger().Add("MkAufbau: kept consoles met by the new parts, built again");
        Aufbau::MkAufbauIntern(Model, TModelQv::rmFixed);
    }
}

namespace Aufbau {

TConsoleCreator StandardConsoleCreator() {
    return [](TModelQv& Model) { TKSCreator::Execute(Model); };
}

void SetConsoleCreator(TConsoleCreator Creator) {
    ConsoleCreator() = std::move(Creator);
}

void MkAufbauIntern(TModelQv& Model, TModelQv::TReloadMode Mode) {
    GlobalLogger().Add("%s.begin M=$%p", {std::string("MkAufbauIntern"), Address(Model)});
    // Free-style models have their own builder.
    QV_ASSERT(!Model.FreeStyleMode());
    // The model's reset empties the sub-model list, which would leave a multi-frame design
    // with nothing to build and its sub-models' stored results unread.
    TModelQv::TSubModelItem::TObjectList subs = std::move(Model.MehrfachListe());
    // Likewise the CNC entries, which only the load reads: without them a CNC table is built
    // without its sliders, and no console finds a place.
    TStringList cnc(true);
    MoveEntries(Model.CncListe(), cnc);
    Model.Reset(true);
    Model.MehrfachListe() = std::move(subs);
    MoveEntries(cnc, Model.CncListe());
    Model.Reload(Mode);
    TBaseModel* b = Model.BaseModel();
    if (!b || b->System != sysMultiFr) {
        TSteps(Model).DoAll();
        return;
    }
    for (const auto& item : Model.MehrfachListe()) {
        MkAufbauIntern(*item->Model, TModelQv::rmFixed);
    }
    if (b->MultiFrType == mfGestuft) {
        TSteps master(Model);
        master.DoIt3(false);
        for (const auto& item : Model.MehrfachListe()) {
            TSteps::DoIt2(*item->Model);
        }
        master.DoIt3(true);
        master.DoIt4();
    }
}

void TSteps::DoAll() {
    const TAufbauSwitches& sw = AufbauSwitches();
    GlobalLogger().Add("%s.begin", {std::string("DoAll")});
    ArtNrColorId() = FModel.BaseModel() && FModel.BaseModel()->Black ? "1" : "";
    DoIt1();
    if (!FModel.MasterGestuft()) {
        SendCaption("Kolbrin-Verbindungen");
        RunVB(TVBCreator::mKBConnections, FModel);
        FModel.ApplyProperties();
        if (!sw.NoDecollision1) {
            PlaceBlockConnectors(false);
        }
        DoIt2(FModel);
        DoIt3(true);
        FModel.ResolveAdaReferences(FModel.Konsolen());
        if (!sw.FrameOnly) {
            DoIt4();
            FModel.ResolveAdaReferences(FModel.Verbinder());
        }
        if (!sw.NoDecollision2) {
            PlaceBlockConnectors(true);
        }
        if (!sw.NoBVCreator) {
            SendCaption("Blockverbinder bestimmen und ausrichten");
            TBVCreator::Execute(FModel);
        }
    }
    GlobalLogger().Add("%s.end", {std::string("DoAll")});
    GlobalLogger().Flush();
}

void TSteps::DoIt1() {
    const bool frameOnly = AufbauSwitches().FrameOnly;
    GlobalLogger().Add("%s.begin", {std::string("DoIt1")});
    SetSections(FModel);
    if (!frameOnly) {
        SendCaption("Adaptionen konstruieren");
        ConstructAdaptations(FModel);
        SendAfter("Adaptionen konstruieren");
    }
    SendCaption("Rahmen bauen");
    BuildFrame(FModel);
    FModel.ApplyProperties();
    SendAfter("Rahmen bauen");
    if (frameOnly) {
        FModel.Rahmen().Move(FModel.Trans());
        FModel.Fuesse().Move(FModel.Trans());
    } else {
        SendCaption("Rahmen und Adaptionen plazieren");
        FModel.MakeFrameAndGroupPlacement();
        SendAfter("Rahmen und Adaptionen plazieren");
    }
    FModel.ChangedDimPosToGestalter();
    FModel.BuildAddOns();
    GlobalLogger().Add("%s.end", {std::string("DoIt1")});
}

void TSteps::DoIt2(TModelQv& Model) {
    const TAufbauSwitches& sw = AufbauSwitches();
    GlobalLogger().Add("%s.begin M=$%p", {std::string("DoIt2"), Address(Model)});
    SetSections(Model);
    if (sw.FrameOnly || sw.KeineKonsolen) {
        return;
    }
    Model.ResetFootplateErrors();
    Model.AlignFootplates();
    TurnClampsOffWorkpiece(Model);
    SendCaption("Adaptionen mit Rahmen verbinden");
    // Before the machine bases count their slides and columns: a carried rest needs none.
    CarryRests(Model, true);
    // The machine-base builders leave their corrections in the hooks; without these calls
    // their columns, bases, adapters and robots would never reach the frame.
    if (Model.xRahmenKorrekturVorKonsolen) {
        TStringList blocks(true);
        AddDockingBlocks(Model, blocks);
        // the base stands its slides and columns under the connectors as they will stand
        for (int i = 0; i < blocks.Count(); ++i) {
            if (auto* b = dynamic_cast<TFreeStyleAdaptationBlock*>(blocks.Objects(i))) {
                TKResList search;
                search.Bind(&Model, b);
                search.AlignOnMachineBase();
            }
        }
        Model.xRahmenKorrekturVorKonsolen(Model, blocks);
    }
    if (Model.xAdapterGenerierung) {
        // The adapter generation lays its plates where the consoles stand, into their feet:
        // a first pass only shows where, and the consoles are then built on the plates' docks.
        TProbePass probe(Model);
        if (ConsoleCreator()) {
            ConsoleCreator()(Model);
        }
        probe.EndQuiet();
        Model.xAdapterGenerierung(Model);
        probe.Undo();
        CarryRests(Model, false);
    }
    if (ConsoleCreator()) {
        ConsoleCreator()(Model);
    }
    if (Model.xRahmenKorrekturNachKonsolen) {
        std::vector<TQvElement*> frame;
        for (int i = 0; i < Model.Rahmen().Count(); ++i) {
            frame.push_back(Model.Rahmen()[i]);
        }
        for (TQvElement* e : frame) {
            Model.xRahmenKorrekturNachKonsolen(Model, e);
        }
    }
    Model.KeepSearchedResults();
    GlobalLogger().Add("%s.end M=$%p", {std::string("DoIt2"), Address(Model)});
}

void TSteps::DoIt3(bool All) {
    const TAufbauSwitches& sw = AufbauSwitches();
    GlobalLogger().Add("%s.begin", {std::string("DoIt3")});
    SetSections(FModel);
    if (!sw.NoMerging && !sw.FrameOnly) {
        SendCaption("Quader verschmelzen");
        if (All) {
            MergeCuboids(FModel, TGetQvContainerSet::All());
        } else {
            MergeCuboids(FModel, {gacRahmen}, &FModel.Rahmen());
            MergeCuboids(FModel, {gacFuesse}, &FModel.Fuesse());
        }
        FModel.ApplyProperties();
    }
    GlobalLogger().Add("%s.end", {std::string("DoIt3")});
}

void TSteps::DoIt4() {
    GlobalLogger().Add("%s.begin", {std::string("DoIt4")});
    GlobalLogger().Flush();
    auto finish = [] {
        SendCaption("Aufbau fertig");
        GlobalLogger().Add("%s.end", {std::string("DoIt4")});
        GlobalLogger().Flush();
    };
    try {
        const TAufbauSwitches& sw = AufbauSwitches();
        SetSections(FModel);
        if (!sw.FrameOnly) {
            SendCaption("Abstreben");
            TQvStrutManager& sm = FModel.StrutManager();
            if (sm.StdState() == sInitialized) {
                sm.SetStdState(sFinalized);
            }
            RunVB(TVBCreator::mMultiStruts, FModel);
            FModel.RecreateStrutUni();
            FModel.ApplyProperties();
        }
        if (!sw.KBVerbinderDisable) {
            SendCaption("Schnellwechselkupplungen");
            RunVB(TVBCreator::mDrombel, FModel);
            SendCaption("Kolbrin-Auflagersubstitution");
            RunVB(TVBCreator::mSubstAuflager, FModel);
            SendCaption("Kolbrin-Abdeckplatten");
            RunVB(TVBCreator::mKBCoverPlates, FModel);
            FModel.ApplyProperties();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TSteps::PlaceBlockConnectors(bool SecondPass) {
    const bool block = FModel.BaseModel() && FModel.BaseModel()->ConnType == vbBlock;
    const std::string options = block && !SecondPass ? "ForceAll" : "";
    SendCaption("Blockverbinder plazieren");
    RunVB(TVBCreator::mBlockverbinder, FModel, options);
    const TGetQvContainerSet set{gacRahmen, gacFuesse, gacKonsolen};
    MkDecollision(FModel, alY, set);
    MkDecollision(FModel, alX, set);
    MkDecollision(FModel, alZ, set);
    FModel.ApplyProperties();
}

void ConstructAdaptations(TModelQv& Model) {
    Model.FillAdaGroups();
    TQvContainer& adas = Model.Adaptionen();
    for (int g = 0; g < adas.Count(); ++g) {
        auto* group = dynamic_cast<TQvAdaptationGroup*>(adas[g]);
        QV_ASSERT(group != nullptr);
        const TVector3D move = group->FrameMove();
        QV_ASSERT(VectorLength3D(move) <= 0);
        group->Move(NegateVector3D(move));
        for (int i = 0; i < group->Count(); ++i) {
            auto* a = dynamic_cast<TQvAdaptation*>(group->GetElement(i));
            QV_ASSERT(a != nullptr);
            RebuildAdaptationUnlessFixed(*a);
        }
        GlobalLogger().Add(group->Name() + " moved " + VectorToText3D(move, "", false, 0, 0));
    }
}

void RebuildAdaptationUnlessFixed(TQvAdaptation& A) {
    std::string status = "rebuilt";
    if (const TQvAdaptation::TAdaObj* ada = A.AdaObj(); ada && ada->Fixed()) {
        status = ada->TempFixed ? "tempfixed" : "fixed";
    } else {
        // The part files of a searched console belong to the last search's parts, which need
        // not be this one's; an individual console keeps what its editor machined.
        if (ada && !ada->IsRovedid && !ada->LocalDir().empty()) {
            TQvOccElement::DeleteSubFiles(ada->LocalDir());
        }
        A.LoadFromStrings(A.Indicons());
    }
    GlobalLogger().Add("%s %s", {A.Name(), status});
}

} // namespace Aufbau

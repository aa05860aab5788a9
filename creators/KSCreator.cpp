#include "KSCreator.h"

#include <algorithm>
#include <cmath>

#include "AnlagenTraeger.h"
#include "Aufbau.h"
#include "CollisionChecker.h"
#include "FPCreator.h"
#include "IAComm.h"
#include "KBCreator.h"
#include "KonsolenPruefung.h"
#include "PSCreator.h"
#include "QvOccElement.h"
#include "QvParts2.h"
#include "QvPassStueck.h"
#include "QvFootplate.h"
#include "QvKolbrin.Footplate.h"
#include "QvProperties.h"
#include "QvQuader.h"
#include "RahmenSysteme.h"
#include "SysLogger.h"
#include "SysGeom3D.h"
#include "SysKernel.h"
#include "SysTicket.h"
#include "SysVarRec.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

QV_RTTI_CLASS(KSCreator, TKSCreator) {}

std::string KonsolenTraceFilter;

namespace {
void SendLog(TLogCategory Cat, const std::string& Msg) {
    TBuilderLogTicket::CreateAndSend(Cat, Msg);
}

void SendDebug(TDebugTicketCmd Cmd) {
    TSysTicket::SendAndFree(std::make_unique<TDebugTicket>(Cmd, std::string()));
}

// Tags the direct children only; what lies deeper in the tree keeps its tag. DoBlock switches the
// tag on before a search and off in its clean-up, and a block without an original adaptation
// passes null, which does nothing.
void SetTempNoCollision(TQvContainer* C, bool On) {
    if (!C) {
        return;
    }
    for (int i = 0; i < C->Count(); ++i) {
        if (TQvElement* e = C->GetElement(i)) {
            e->SetTag(tgTempNoCollision, On);
        }
    }
}
} // namespace

TKSCreator::TKSCreator() : FKResList(std::make_unique<TKResList>()) {}

// The two completing creators go first, since BuildConsole handed them the adaptations of blocks,
// and the blocks are released after them.
TKSCreator::~TKSCreator() {
    FKBCreator.reset();
    FFPCreator.reset();
    FFSBList.clear();
}

// Works on a fresh creator for each pass: the member Execute does not clear the block list or the
// records of built consoles, so a second run on the same object would add to those of the first.
void TKSCreator::Execute(TModelQv& Model) {
    TKSCreator c;
    c.Init(Model);
    c.Execute();
}

// Stable, so blocks the comparer calls equal keep the order in which they were collected and the
// pass gives the same result each time.
void TKSCreator::SortBlocks() {
    std::stable_sort(FFSBList.begin(), FFSBList.end(), [](const auto& L, const auto& R) {
        return TFreeStyleAdaptationBlock::TComparerMain::Compare(*L, *R) < 0;
    });
}

void TKSCreator::Execute() {
    KonsoleIdCounter = 0;
    CollectBlocks();
    SortBlocks();
    DetachElements();
    bool stop = false;
    for (const auto& b : FFSBList) {
        try {
            DoBlock(*b, stop);
        } catch (const std::exception& e) {
            PutBackSetAside();
            if (GlobalLoggerExists()) {
                GlobalLogger().Error(
                    SafeFormat("%s.DoIt (\"%s\"): %s",
                               {ClassName(), b->Name(), ExceptionClassName(e) + ": " + e.what()}));
            }
            throw;
        }
        if (stop) {
            break;
        }
    }
    if (!stop) {
        SearchAgainThroughParts();
        // once no search makes room for a carrier any more; a rest left to stand on its own
        // joins the list. Not in a pass whose results are thrown away: the lever plate's first
        // pass shows where the consoles stand with the rests carried, and a carrier refused
        // there may well stand in the build.
        const std::size_t searched = FFSBList.size();
        for (std::size_t i = 0; i < searched && !ConsolesProbed(); ++i) {
            StandAloneWhatItCarried(*FFSBList[i]);
        }
    }
    PutBackSetAside();
    FModel->Adaptionen().FreeTaggedElements(tgFreigeben);
}

// A console that does not reach its adaptation stays in the part list, but the next consoles
// are searched as if it were not there: standing in their way it would make them fail too.
void TKSCreator::SetAsideUnconnected(TFreeStyleAdaptationBlock& Block) {
    // Does nothing unless the search just done built a group with elements and the adaptation did
    // not end as astOk.
    auto* qa = dynamic_cast<TQvAdaptation*>(Block.Adaptation());
    if (!FBuiltGroup || !qa || qa->Status() == astOk || FBuiltGroup->Count() == 0) {
        return;
    }
    // Only the contents move out. The empty group keeps its place in the model, and the pointer
    // stored beside the held elements tells PutBackSetAside where they belong.
    auto held = std::make_unique<TQvContainer>();
    FBuiltGroup->ExtractItemsTo(*held);
    FSetAside.emplace_back(FBuiltGroup, std::move(held));
}

// A console is searched before the adaptations after it have their parts in place, and may run
// through them; searched again now, it keeps clear of them or says why it cannot.
void TKSCreator::SearchAgainThroughParts() {
    // A copy, because SearchAgain erases entries from FBuilt and DoBlock appends new ones while
    // this loop runs.
    const auto built = FBuilt;
    for (const auto& [block, group] : built) {
        auto* qa = dynamic_cast<TQvAdaptation*>(block->Adaptation());
        if (!qa || qa->Status() != astOk || !MeetsOtherAdaptation(*group, *qa)) {
            continue;
        }
        if (GlobalLoggerExists()) {
            GlobalLogger().Info("%s: Konsole läuft durch eine andere Adaption, neu gesucht",
                                {block->Name()});
        }
        SearchAgain(*block, group);
    }
    // Goes over all blocks and not over FBuilt, since a search without any result has no entry
    // there. Fixed adaptations are left out: CheckFixed gives them astErrorExternal too, but their
    // console is kept and not searched.
    for (const auto& block : FFSBList) {
        auto* qa = dynamic_cast<TQvAdaptation*>(block->Adaptation());
        if (qa && qa->Status() == astErrorExternal && !block->AdaObj()->Fixed()) {
            SearchShortAgain(*block);
        }
    }
}

// A carried rest has no console of its own: refused with its carrier, it would keep no point
// although its own console may well stand. Its plate stays on the refused carrier, whose parts
// no search counts.
void TKSCreator::StandAloneWhatItCarried(const TFreeStyleAdaptationBlock& Block) {
    auto* carrier = dynamic_cast<TQvAdaptation*>(Block.Adaptation());
    if (!carrier || !carrier->Failed()) {
        return;
    }
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(FModel->Adaptionen(), true);
    for (TQvAdaptation* a : adas) {
        if (a->Carrier() != carrier->Name()) {
            continue;
        }
        a->LoadFromStrings(a->Indicons());
        a->SetStatus(astReady);
        TQvFrameConnector* fc = a->GetFirstFrameConnector();
        if (!fc) {
            continue;
        }
        // A machine base stood no slide or column under the carried rest: the block laid for
        // the refused carrier stands beside it and is free now.
        for (TQvElement* e : TBaseCarrier::LaidFor(*FModel, carrier->Name())) {
            std::string name = e->Name();
            name.replace(name.rfind(carrier->Name()), carrier->Name().size(), a->Name());
            e->SetName(name);
        }
        if (GlobalLoggerExists()) {
            GlobalLogger().Info("%s: Träger ohne Konsole, steht auf einer eigenen", {a->Name()});
        }
        AddBlock(*a, fc);
        // its parts stayed in the model: out of its own search's way as a detached block's are
        SetTempNoCollision(a, true);
        TFreeStyleAdaptationBlock& own = *FFSBList.back();
        bool stop = false;
        DoBlock(own, stop);
        SetTempNoCollision(a, false);
        // refused, it may make room as any other
        if (a->Status() == astErrorExternal) {
            SearchShortAgain(own);
        }
    }
}

// Takes back what an earlier search of the block left, then runs DoBlock on it again. Group may be
// null when that search built nothing; the connector, the block's link and the fitting piece are
// reset all the same.
void TKSCreator::SearchAgain(TFreeStyleAdaptationBlock& Block, TQvContainer* Group) {
    // The entry goes before the group is deleted, or FBuilt would keep a pointer to a console that
    // no longer exists. The same holds for the FSetAside entry below, through which
    // PutBackSetAside would move elements into a deleted group.
    std::erase_if(FBuilt, [&](const auto& B) { return B.first == &Block && B.second == Group; });
    if (TQvFrameConnector* fc = Block.FC()) {
        fc->SetDest(nullptr);
    }
    Block.SetFD(nullptr);
    // a console left short is out of the model with what it held
    if (Group) {
        std::erase_if(FSetAside, [&](const auto& S) { return S.first == Group; });
        FModel->Konsolen().Delete(Group);
    }
    auto* qa = dynamic_cast<TQvAdaptation*>(Block.Adaptation());
    // The fitting piece this pass made stood on the old console; made again on the new one.
    TQvCustomPassstueck* ps = nullptr;
    if (qa && TryFindFirst(qa, ps, false) && ps && ps->Solid()) {
        const std::string file = ps->Solid()->GetFN(TQvOccElement::fnSolid);
        // Only a file written in this pass is deleted. BuildFittingPieceSolid leaves an existing
        // file alone, so the old one has to go for a new solid to be made, while a solid that was
        // there before the pass stays.
        if (std::find(FMadeSolids.begin(), FMadeSolids.end(), file) != FMadeSolids.end()) {
            DeleteFileQuiet(file);
            // as in the first search: the solid is made after the console
            ps->ForgetSolidSize();
        }
    }
    bool stop = false;
    DoBlock(Block, stop);
}

// An adaptation left short was searched after consoles that did not see its rest and tuning
// block, which were not in place yet; one of them may stand where they keep every console of
// this one off. Searched again with them in place, it makes room, and this one is searched once
// more, its first search's lines taken back.
void TKSCreator::SearchShortAgain(TFreeStyleAdaptationBlock& Block) {
    auto* qa = dynamic_cast<TQvAdaptation*>(Block.Adaptation());
    if (!qa) {
        return;
    }
    // a search that found no console at all left no group
    const auto own = std::find_if(FBuilt.begin(), FBuilt.end(),
                                  [&](const auto& B) { return B.first == &Block; });
    TQvContainer* group = own == FBuilt.end() ? nullptr : own->second;
    // its parts are in the others' way as any adaptation's
    qa->SetStatus(astReady);
    std::vector<TFreeStyleAdaptationBlock*> moved;
    // Copied for the same reason as in SearchAgainThroughParts: each repeated search changes
    // FBuilt.
    const auto built = FBuilt;
    for (const auto& [block, g] : built) {
        auto* other = dynamic_cast<TQvAdaptation*>(block->Adaptation());
        // Takes only neighbours that have their console and whose console, or parts moved with it,
        // meets this very adaptation.
        if (block != &Block && other && other->Status() == astOk &&
            MeetsOtherAdaptation(*g, *other, qa)) {
            if (GlobalLoggerExists()) {
                GlobalLogger().Info("%s: Konsole steht, wo %s keine Konsole findet, neu gesucht",
                                    {block->Name(), Block.Name()});
            }
            SearchAgain(*block, g);
            moved.push_back(block);
        }
    }
    // No neighbour stands in the way, so another search would end as the first did. The status
    // goes back to the error and the first search's messages stay.
    if (moved.empty()) {
        qa->SetStatus(astErrorExternal);
        return;
    }
    // A neighbour that finds no console with this one's parts in its way made no room: it gets
    // back the one it had, and this one stays short with its first refusal, no obstacle then.
    bool lost = false;
    for (TFreeStyleAdaptationBlock* block : moved) {
        auto* other = dynamic_cast<TQvAdaptation*>(block->Adaptation());
        if (!other || other->Status() == astOk) {
            continue;
        }
        // The status is turned back once, at the first neighbour that lost its console. From then
        // on this adaptation counts as short for the neighbours still to be searched again.
        if (!lost) {
            qa->SetStatus(astErrorExternal);
            lost = true;
        }
        const auto it = std::find_if(FBuilt.begin(), FBuilt.end(),
                                     [&](const auto& B) { return B.first == block; });
        if (GlobalLoggerExists()) {
            GlobalLogger().Info("%s: fand keine Konsole neben %s, wieder gesucht",
                                {block->Name(), Block.Name()});
        }
        // Takes out the lines of the neighbour's failed second search; they would otherwise report
        // a missing console that the third search may find.
        WithdrawMessages(*block);
        other->SetStatus(astReady);
        // Lives to the end of the loop body and so covers the whole of the neighbour's search.
        const TLeftShortAside aside(*FModel, {qa});
        SearchAgain(*block, it == FBuilt.end() ? nullptr : it->second);
    }
    if (!lost) {
        // Has to come before SearchAgain: DoBlock clears the block's recorded lines and fills in
        // the new ones, after which the old lines could no longer be found.
        WithdrawMessages(Block);
        SearchAgain(Block, group);
    }
}

// Removes one message for each recorded line, so a text recorded twice is taken out twice. A line
// no longer in the list is passed over there but still withdrawn from the log. The record itself
// stays until the next DoBlock of the block clears it.
void TKSCreator::WithdrawMessages(const TFreeStyleAdaptationBlock& Block) {
    const auto it = FMessagesOf.find(&Block);
    if (it == FMessagesOf.end()) {
        return;
    }
    TBuilderMessages& m = BuilderMessages();
    for (const std::string& line : it->second) {
        if (const int i = m.List().IndexOf(line); i >= 0) {
            m.Delete(i);
        }
        TBuilderLogTicket::Withdraw(line);
    }
}

// Compares two sets of parts with each other active adaptation that has not failed: the solids of
// the console group, and the own fitting piece and tuning blocks. For a paired adaptation only the
// first set counts. The first hit ends the search.
bool TKSCreator::MeetsOtherAdaptation(TQvContainer& Group, TQvAdaptation& Own,
                                      const TQvAdaptation* Only) const {
    auto solids = [](TQvElement& Root) {
        TQvList<TQvElement> all;
        all.AddFrom(Root, true);
        all.push_back(&Root);
        std::vector<TQvElement*> res;
        for (TQvElement* e : all) {
            if (TKonsolenPruefung::TakesPart(*e)) {
                // The distances and collisions below are read from these elements, so they are
                // brought up to date first.
                e->MakeValid();
                res.push_back(e);
            }
        }
        return res;
    };
    const std::vector<TQvElement*> mine = solids(Group);
    // The fitting piece and the tuning blocks the take-up moved were tested where the parts of
    // the adaptations after this one were not in place yet.
    std::vector<TQvElement*> moved;
    TQvList<TQvElement> own;
    own.AddFrom(Own, true);
    for (TQvElement* e : own) {
        if (dynamic_cast<TQvCustomPassstueck*>(e) || dynamic_cast<TQvCustomAbstimmblock*>(e)) {
            const std::vector<TQvElement*> parts = solids(*e);
            moved.insert(moved.end(), parts.begin(), parts.end());
        }
    }
    const auto meets = [](const std::vector<TQvElement*>& Parts, TQvElement& O) {
        return std::any_of(Parts.begin(), Parts.end(), [&](TQvElement* M) {
            // The overlap volume is asked first, and the collision test runs only for pairs whose
            // volume is above 0.
            return M->InnerDistanceVolume(O) > 0 && M->Collision(&O);
        });
    };
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(FModel->Adaptionen(), true);
    // Holds for every distance and collision test up to the return.
    const TEpsOrientationScope eps(TCollisionChecker::CheckEps);
    for (TQvAdaptation* a : adas) {
        if (a == &Own || (Only && a != Only) || !TBaseModel::TAdaptation::AktivOf(a->AdaObj()) ||
            a->Failed()) {
            continue;
        }
        // a rest carried on the other's plate touches it by design
        const bool paired = TAnlagenTraeger::Paired(*a, Own);
        for (TQvElement* o : solids(*a)) {
            if (meets(mine, *o) || (!paired && meets(moved, *o))) {
                return true;
            }
        }
    }
    return false;
}

// Clearing the list at the end makes a further call do nothing, so the error path and the normal
// end can both call it.
void TKSCreator::PutBackSetAside() {
    for (auto& [group, held] : FSetAside) {
        held->ExtractItemsTo(*group);
    }
    FSetAside.clear();
}

// Handles one block and is used for the first search as well as for repeated ones. A fixed
// adaptation takes precedence over direct placing, and only a block that is neither gets a search.
// Stop is set when a break was requested, and the caller then ends its loop.
void TKSCreator::DoBlock(TFreeStyleAdaptationBlock& Block, bool& Stop) {
    KonsoleTrace = IsTracedAdaptation(KonsolenTraceFilter, Block.Name());
    KonsolenDebug = KonsoleTrace;
    if (KonsoleTrace) {
        SendDebug(dbgBegin);
    }
    KonsoleWatchId = 0;
    // Runs at the normal end and before an exception is passed on, so the collision tags and the
    // two creators do not leak into the next block.
    auto cleanUp = [&] {
        SetTempNoCollision(Block.AdaOrg(), false);
        if (KonsoleTrace) {
            SendDebug(dbgEnd);
        }
        FKBCreator.reset();
        FFPCreator.reset();
    };
    try {
        if (Block.AdaOrg()) {
            // The adaptation gets its own parts back before its console is searched, and they are
            // tagged so as not to count as obstacles to it. In a repeated search the temporary
            // container is already empty and nothing moves.
            Block.AdaTmp().ExtractItemsTo(*Block.AdaOrg());
            SetTempNoCollision(Block.AdaOrg(), true);
        }
        if (BuildBreakRequested()) {
            Stop = true;
        } else if (TBaseModel::TAdaptation::FixedOf(Block.AdaObj())) {
            CheckFixed(Block);
        } else if (Block.FixBuild() && Block.FixBuild()->Mode() == TFixBuild::fixDirect) {
            PlaceDirect(Block);
        } else {
            SendLog(lcInfo, TranslateFormat("Konsole für Adapation %s", {Block.Name()}));
            FKBCreator = std::make_unique<TKBCreator>(*FModel);
            FFPCreator = std::make_unique<TFPCreator>(*FModel);
            // BuildConsole returns early when the search gives no result; without this reset the
            // group of the previous block would be recorded for this one.
            FBuiltGroup = nullptr;
            const int before = BuilderMessages().Count();
            BuildConsole(Block);
            if (FKBCreator->Execute()) {
                FModel->ApplyProperties();
            }
            if (FFPCreator->Execute()) {
                FModel->ApplyProperties();
            }
            std::vector<std::string>& lines = FMessagesOf[&Block];
            lines.clear();
            for (int i = before; i < BuilderMessages().Count(); ++i) {
                lines.push_back(BuilderMessages().List()[i]);
            }
            if (FBuiltGroup) {
                // Recorded even if the console falls short. SetAsideUnconnected below only empties
                // the group, so the pointer stays valid for a later search.
                FBuilt.emplace_back(&Block, FBuiltGroup);
            }
            SetAsideUnconnected(Block);
        }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

// Turns the result of CheckFixedConsole into messages, tags and a status. An unconnected console
// on the raster makes the adaptation astChanged, one off the raster astErrorExternal; the other
// results leave the status alone.
void TKSCreator::CheckFixed(TFreeStyleAdaptationBlock& Block) {
    const TFixedConsoleCheck r = CheckFixedConsole(Block);
    if (r.Console) {
        r.Console->ClrTag(tgHasError);
    }
    const std::string subject = TranslateFormat("Konsole für Adaption %s", {Block.Name()});
    const std::string cn = r.Console ? r.Console->Name() : std::string();
    const std::string pn = r.Partner ? r.Partner->Name() : std::string();
    switch (r.Result) {
    case 1:
        SendLog(lcInfo, SafeFormat("%s: ok - QAda=\"%s\" QFrame=\"%s\"", {subject, cn, pn}));
        break;
    case 2:
        SendLog(lcInfo, TranslateFormat("%s: nicht definiert", {subject}));
        break;
    case 3:
        SendLog(lcInfo,
                TranslateFormat("%s: nicht über Quader verbunden (%s)", {subject, Block.Name()}));
        break;
    case 4:
        SendLog(lcWarn, TranslateFormat("%s: %s nicht verbunden, aber im Rasterabstand zu %s",
                                        {subject, cn, pn}));
        // No null test is needed here: result 4 is given only after the console was found to be a
        // cuboid. Result 5 is treated more cautiously below.
        r.Console->SetTag(tgHasError);
        if (Block.AdaObj()) {
            Block.AdaObj()->SetStatus(astChanged);
        }
        break;
    case 5:
        SendLog(lcWarn, TranslateFormat("%s: %s nicht mehr im Raster", {subject, cn}));
        if (r.Console) {
            r.Console->SetTag(tgHasError);
        }
        if (Block.AdaObj()) {
            Block.AdaObj()->SetStatus(astErrorExternal);
        }
        break;
    default:
        break;
    }
    // The kept console goes back into the model only now, because the check reads it from the
    // temporary container.
    if (Block.KonsoleOrg()) {
        Block.KonsoleTmp().ExtractItemsTo(*Block.KonsoleOrg());
    }
}

void TKSCreator::CollectBlocks() {
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(FModel->Adaptionen(), true);
    for (TQvAdaptation* a : adas) {
        CollectAdaptation(*a);
    }
}

// Decides whether an adaptation takes part in the pass. An inactive one is emptied, a fixed one
// gives one block without a connector whatever its status, and a ready one gives a block for each
// frame connector among its direct children.
void TKSCreator::CollectAdaptation(TQvAdaptation& Ada) {
    TBaseModel::TAdaptation* rec = Ada.AdaObj();
    if (!TBaseModel::TAdaptation::AktivOf(rec)) {
        Ada.Clear();
        return;
    }
    if (rec->Fixed()) {
        AddBlock(Ada, nullptr);
        return;
    }
    switch (Ada.Status()) {
    case astReady: {
        bool any = false;
        for (int i = 0; i < Ada.Count(); ++i) {
            if (auto* fc = dynamic_cast<TQvFrameConnector*>(Ada.GetElement(i))) {
                AddBlock(Ada, fc);
                any = true;
            }
        }
        // a carried rest stands on its carrier's console
        if (!any && (Ada.OnlyAda() || !Ada.Carrier().empty())) {
            Ada.SetStatus(astOk);
        }
        break;
    }
    case astErrorInternal:
    case astErrorExternal:
        // Without a block, DetachElements does not touch the adaptation, so its parts and an
        // earlier console stay as they are.
        SendLog(lcWarn,
                TranslateFormat("keine Konsole für Adaption %s, muss zunächst bearbeitet werden",
                                {Ada.Name()}));
        break;
    default:
        SendLog(lcHint, TranslateFormat("Adaption %s: Status=%s)",
                                        {Ada.Name(), TEnum<TAdaStatus>::Name(Ada.Status())}));
        break;
    }
}

void TKSCreator::AddBlock(TQvAdaptation& Ada, TQvFrameConnector* FC) {
    TBaseModel* bm = FModel->BaseModel();
    const int idx = bm ? bm->Adaptations().IndexOf(Ada.AdaObj()) : -1;
    QV_ASSERT_MSG(idx >= 0, "TKSCreator.AddBlock: adaptation not in the base model");
    // The running number keeps the keys of one adaptation apart when it has several connectors.
    // The second block of the list, for adaptation 3, begins with "     3      1 ".
    const std::string key =
        SafeFormat("%6d %6d %s", {idx, static_cast<int>(FFSBList.size()), Ada.TreeInfo()});
    auto b = std::make_unique<TFreeStyleAdaptationBlock>(key, idx);
    b->InitFromAdaptation(&Ada, FC);
    FFSBList.push_back(std::move(b));
}

// Finds the adaptation and the console group of a block by name, and the first match wins. Where
// two blocks share a name, the earlier one takes the elements and the later one finds the
// containers already empty.
void TKSCreator::DetachElements() {
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(FModel->Adaptionen(), true);
    TQvContainer& kons = FModel->Konsolen();
    for (const auto& b : FFSBList) {
        for (TQvAdaptation* a : adas) {
            if (a->Name() == b->Name()) {
                b->SetAdaOrg(a);
                a->ExtractItemsTo(b->AdaTmp());
                break;
            }
        }
        for (int i = 0; i < kons.Count(); ++i) {
            auto* g = dynamic_cast<TQvContainer*>(kons.GetElement(i));
            if (g && g->Name() == b->Name()) {
                b->SetKonsoleOrg(g);
                g->ExtractItemsTo(b->KonsoleTmp());
                break;
            }
        }
    }
}

// The filter "7" looks for "Ada-07", padded to two digits. It is a search within the name, so "12"
// finds "Ada-12" and also "Ada-120". An empty or non-numeric filter traces nothing.
bool TKSCreator::IsTracedAdaptation(const std::string& Filter, const std::string& BlockName) {
    if (Filter.empty()) {
        return false;
    }
    int n = 0;
    if (!TryStrToInt(Filter, n)) {
        return false;
    }
    return BlockName.find(SafeFormat("Ada-%.2d", {n})) != std::string::npos;
}

// Compares the first element of the kept console with the frames, feet, foot plates and other
// consoles. The first connected candidate decides: on its raster gives 1, off it 5. Without a
// connection the nearest candidate on whose raster the console lies gives 4, and none at all 5. An
// empty console gives 2, and a first element that is no cuboid 3.
TKSCreator::TFixedConsoleCheck TKSCreator::CheckFixedConsole(TFreeStyleAdaptationBlock& Block) {
    TFixedConsoleCheck res;
    TQvContainer& tmp = Block.KonsoleTmp();
    if (tmp.Count() == 0) {
        res.Result = 2;
        return res;
    }
    res.Console = tmp.First();
    std::vector<TQvElement*> cands;
    TQvList<TQvQRElement> qr;
    for (TQvContainer* c : {&FModel->Rahmen(), &FModel->Fuesse(), &FModel->Konsolen()}) {
        qr.AddFrom(*c, true);
    }
    cands.insert(cands.end(), qr.begin(), qr.end());
    TQvList<TQvKTRX_Footplate> kfp;
    kfp.AddFrom(FModel->Fussplatten(), true);
    cands.insert(cands.end(), kfp.begin(), kfp.end());
    TQvList<TQvFootplateClassic> cfp;
    cfp.AddFrom(FModel->Fussplatten(), true);
    cands.insert(cands.end(), cfp.begin(), cfp.end());
    auto* q = dynamic_cast<TQvQuader*>(res.Console);
    if (!q) {
        res.Result = 3;
        return res;
    }
    const double w = q->Profilweite();
    TQvElement* remembered = nullptr;
    double best = 0;
    for (TQvElement* c : cands) {
        const bool connected = q->ConnectionSide(*c) != alNone;
        // The cuboid's origin is taken to world coordinates and then into the candidate's own, so
        // the raster test also holds for a turned candidate.
        const TVector3D world = TransformPoint3D(ZeroVector3D, q->TM());
        const TVector3D local = TransformPoint3D(world, c->TMI());
        const double r = c->RasterMass();
        bool onRaster = true;
        for (int k = 0; k < 3 && r > 0; ++k) {
            const double v = local[k];
            // With a raster of 50, the coordinate 100 leaves 0 and is on it, while 75 rounds to
            // 100, leaves -25 and is off. A candidate without a raster skips the loop and counts
            // as on it.
            if (std::fabs(v - std::round(v / r) * r) > 1e-6) {
                onRaster = false;
            }
        }
        const double dx = q->InnerDistance(*c, alX), dy = q->InnerDistance(*c, alY),
                     dz = q->InnerDistance(*c, alZ);
        // Volume added by the three distances, 0 when all are 0. Adding the profile width keeps
        // one zero distance from hiding the others: with a width of 50 and distances 10, 0 and 0
        // it is (60*50*50 - 125000) * 1e-6 = 0.025.
        const double metric =
            ((w + std::fabs(dx)) * (w + std::fabs(dy)) * (w + std::fabs(dz)) - w * w * w) * 1e-6;
        if (connected && onRaster) {
            res.Result = 1;
            res.Partner = c;
            res.Metric = metric;
            return res;
        }
        if (connected) {
            res.Result = 5;
            res.Partner = c;
            res.Metric = metric;
            return res;
        }
        if (onRaster && (!remembered || metric < best)) {
            remembered = c;
            best = metric;
        }
    }
    if (remembered) {
        res.Result = 4;
        res.Partner = remembered;
        res.Metric = best;
    } else {
        res.Result = 5;
    }
    return res;
}

void TKSCreator::BuildConsole(TFreeStyleAdaptationBlock& Block) {
    std::unique_ptr<TQvElement::TObjectListX> l = FKResList->CreateKonsole(*FModel, Block);
    if (!l) {
        return;
    }
    ApplyLengthProperties(*l);
    auto g = std::make_unique<TQvAdaReferenceGroup>();
    g->SetName(Block.Name());
    auto* qa = dynamic_cast<TQvAdaptation*>(Block.Adaptation());
    if (qa) {
        g->Init(qa);
    }
    TQvContainer& kons = FModel->Konsolen();
    int idx = kons.Count();
    if (qa && qa->AdaObj()) {
        idx = std::min(idx, std::max(0, qa->AdaObj()->OwnerActiveIdx()));
    }
    TQvAdaReferenceGroup* raw = g.get();
    kons.Insert(idx, g.release());
    FBuiltGroup = raw;
    for (TQvElement* e : *l) {
        raw->Add(e);
    }
    l->clear();
    if (qa && qa->Status() == astOk) {
        if (!FWorkpiece || &FWorkpiece->Model() != FModel) {
            FWorkpiece = std::make_unique<TWorkpieceFaces>(*FModel);
        }
        TKonsolenPruefung::CentreRestsOnCarriers(*qa);
        // the adaptations searched later hold their parts aside until then
        TAnlagenTraeger::TAside aside;
        for (const auto& b : FFSBList) {
            if (b->AdaTmp().Count() > 0 && b->AdaOrg()) {
                aside.emplace_back(&b->AdaTmp(), b->AdaOrg()->Name());
            }
        }
        TAnlagenTraeger::CentrePlate(*FModel, *qa, *FWorkpiece, aside);
        TKonsolenPruefung::MovePressurePiecesOffWorkpiece(*qa, *FWorkpiece);
        TKonsolenPruefung::MachineRestsToWorkpiece(*qa, *FWorkpiece);
        BuildFittingPieceSolid(*qa);
    }
    if (Block.Adaptation()) {
        if (FKBCreator) {
            FKBCreator->CheckAndAdd(*Block.Adaptation(), *raw);
        }
        if (FFPCreator) {
            FFPCreator->CheckAndAdd(*Block.Adaptation(), *raw);
        }
    }
}

bool TKSCreator::BuildFittingPieceSolid(TQvAdaptation& Ada) {
    TQvCustomPassstueck* ps = nullptr;
    if (!TryFindFirst(&Ada, ps, false)) {
        return false;
    }
    TQvOccElement* solid = ps ? ps->Solid() : nullptr;
    const std::string file = solid ? solid->GetFN(TQvOccElement::fnSolid) : std::string();
    // A piece machined in the individual-console builder keeps its solid.
    if (file.empty() || FileExists(file)) {
        return false;
    }
    // The blank only: its tool cuts are the individual-console builder's, with their templates.
    TPSCreator c(TPSCreator::mPlain);
    c.Initialize(Ada.AdaObj(), &Ada);
    if (c.State() != sInitialized || !c.Execute() || !c.GetResObjValid()) {
        return false;
    }
    // The file holds the solid where it stands, as the export and the collision checks read it.
    TOccObject placed("solid");
    placed.Assign(&solid->TempSolid());
    // Moves a copy to the piece's position; the piece's own solid keeps its local coordinates.
    placed.Move(solid->TM());
    placed.SaveToFile(file);
    // Lets SearchAgain tell the files of this pass from those that were there before.
    FMadeSolids.push_back(file);
    solid->TrySetViewMode(TQvOccElement::vmSolid);
    ps->ValidateDims();
    return true;
}

// Replaces each cuboid whose properties ask for extra length: a height of 200 with 30 to add
// becomes 230. The new one takes over position and tags before the old one is deleted, and it goes
// into the same slot, so the order of the list is kept.
void TKSCreator::ApplyLengthProperties(TQvElement::TObjectListX& L) {
    for (std::size_t i = 0; i < L.size(); ++i) {
        auto* q = dynamic_cast<TQvQuader*>(L[i]);
        if (!q) {
            continue;
        }
        TQvProperties* p = nullptr;
        TQvProperties::TLenParams lp;
        if (!FModel->TryFindProperties(q->PropertyName(), p) || !p || !p->TryGetLenParams(lp) ||
            !(lp.Add > 0)) {
            continue;
        }
        std::unique_ptr<TQvQuader> n = TQvQuader::CreateQuaderFromProfile(
            q->Name(), q->Profil(), q->Hei() + lp.Add, alNone, qcmVarLength);
        n->Reset(q->TM());
        n->AssignTags(q->Tags());
        delete q;
        L[i] = n.release();
    }
}

// No search takes place and no group is recorded, so neither the second look nor the setting aside
// concerns such a block.
void TKSCreator::PlaceDirect(TFreeStyleAdaptationBlock& Block) {
    if (auto* qa = dynamic_cast<TQvAdaptation*>(Block.Adaptation())) {
        qa->RelativeMove(&FModel->QvListe());
        qa->SetStatus(astOk);
    }
}

/*
 * Runs the collision check window's logic without touching a widget. A cmdCheckAll ticket resets
 * the checker, hands it the model and turns the collected elements into entries; the user's ticks
 * are then passed to those elements as tgTemp tags. A check run takes the old pair entries out,
 * lets the checker work and appends the pairs it now holds, so pairs stand behind elements.
 * Entries hold bare pointers and own nothing. When the list is refilled, OnEntriesChanged is
 * called before the view is told to refresh.
 */
#include "FCollisionCheck.h"

#include "FaceData.h"
#include "IAComm.h"
#include "ModelQv.h"
#include "SysTicket.h"

QV_RTTI_CLASS(FCollisionCheck, TCollisionCheckForm) {}

TCollisionCheckForm::TCollisionCheckForm()
    : FCollisionChecker(std::make_unique<TCollisionChecker>()) {
    TicketController().RegisterTicketHandler(this, &TCollisionCheckForm::TicketReceived);
}

TCollisionCheckForm::~TCollisionCheckForm() {
    TicketController().UnregisterTicketHandler(this, &TCollisionCheckForm::TicketReceived);
}

void TCollisionCheckForm::SendString(const std::string& Cmd, TObject* Data) {
    TSysStringTicket ticket(this, Cmd, "", Data);
    ticket.Send();
}

void TCollisionCheckForm::Changed() {
    if (OnEntriesChanged) {
        OnEntriesChanged();
    }
}

void TCollisionCheckForm::TicketReceived(TSysTicket* T) {
    if (T && dynamic_cast<TCollisionCheckTicket*>(T)) {
        HandleCollisionCheckTicket(*T);
    }
}

// The cast below is unchecked, so a caller must pass a TCollisionCheckTicket; TicketReceived tests
// the type first. Tickets sent by this form or already done are left alone.
void TCollisionCheckForm::HandleCollisionCheckTicket(TSysTicket& T) {
    if (T.Sender() == this || T.IsDone()) {
        return;
    }
    // Marks the ticket done on every way out of the switch, including a thrown EInvalidCast and a
    // command that has no case.
    struct TDoneAtEnd {
        TSysTicket& T;
        TCollisionCheckForm* Self;
        ~TDoneAtEnd() { T.Done(Self); }
    } done{T, this};
    auto& ticket = static_cast<TCollisionCheckTicket&>(T);
    switch (ticket.Cmd()) {
    case cmdCheckAll: {
        if (OnShowRequest) {
            OnShowRequest();
        }
        ResetChecker();
        // Must follow ResetChecker, which sets the flag to false. FillElementList reads it to
        // leave out the elements tagged tgNoCollision.
        FHideNoCollision = true;
        auto* model = dynamic_cast<TModelCustom*>(T.Data());
        if (!model) {
            throw EInvalidCast("TCollisionCheckForm: cmdCheckAll needs a model");
        }
        FCollisionChecker->Init(*model);
        FillElementList();
        break;
    }
    case cmdSetEdgeList: {
        auto* list = dynamic_cast<TCollisionChecker::TEdgeList*>(T.Data());
        // Null data is accepted and passed on as a null edge list; only an object of another type
        // is refused.
        if (T.Data() && !list) {
            throw EInvalidCast("TCollisionCheckForm: cmdSetEdgeList needs an edge list");
        }
        FCollisionChecker->SetEdgeList(list);
        break;
    }
    default:
        break;
    }
}

void TCollisionCheckForm::ResetChecker() {
    FCollisionChecker->Clear();
    FHideNoCollision = false;
    FIgnoreSibblings = false;
    FCollisionChecker->SetIgnoreSibblings(false);
}

void TCollisionCheckForm::FillElementList() {
    FEntries.clear();
    try {
        for (TQvElement* e : FCollisionChecker->QvList()) {
            const bool noColl = e->Tagged(tgNoCollision);
            if (FHideNoCollision && noColl) {
                // A filtered element vanishes from the view as well as from the list. With the
                // filter off it is shown again and gets a grayed entry.
                e->SetShowMode(TQvElement::smaNoShow);
                continue;
            }
            FEntries.push_back(
                {TCollisionChecker::TPair::GetQvInfo(*e), e, noColl ? cbGrayed : cbChecked});
            e->SetShowMode(TQvElement::smaShow);
        }
    } catch (...) {
        // By now some entries and show modes may have changed, so list and view are refreshed
        // before the error goes on.
        Changed();
        SendString("cmd.RefreshView", nullptr);
        throw;
    }
    Changed();
    SendString("cmd.RefreshView", nullptr);
}

void TCollisionCheckForm::RemovePairItems() {
    // Runs backwards so that an erase does not shift entries still to be visited: with pairs at 1
    // and 2 it erases 2, then 1, and keeps the element at 0.
    for (int i = static_cast<int>(FEntries.size()) - 1; i >= 0; --i) {
        if (dynamic_cast<TCollisionChecker::TPair*>(FEntries[static_cast<std::size_t>(i)].Obj)) {
            FEntries.erase(FEntries.begin() + i);
        }
    }
    Changed();
    SendString("cmd.RefreshView", nullptr);
}

void TCollisionCheckForm::AddPairItems() {
    for (const auto& p : FCollisionChecker->PairList()) {
        FEntries.push_back({p->Info(), p.get(), cbUnchecked});
    }
    Changed();
    SendString("cmd.RefreshView", nullptr);
}

void TCollisionCheckForm::CheckPairsClick() {
    RemovePairItems();
    FCollisionChecker->ExecutePairs();
    AddPairItems();
}

void TCollisionCheckForm::CheckFaceDataClick() {
    RemovePairItems();
    // Without a face data list no check runs, and AddPairItems lists the pairs the checker already
    // holds.
    if (FFaceDataList) {
        for (TFaceData* fd : *FFaceDataList) {
            if (fd->InUse()) {
                FCollisionChecker->ExecuteFaceData(*fd);
            }
        }
    }
    AddPairItems();
}

void TCollisionCheckForm::MarkAllClick() {
    for (TEntry& en : FEntries) {
        auto* e = dynamic_cast<TQvElement*>(en.Obj);
        // Pairs fail the cast and grayed entries fail the state test, so both stay as they are.
        if (e && en.State == cbUnchecked) {
            en.State = cbChecked;
            e->ClrTag(tgTemp);
        }
    }
    Changed();
}

void TCollisionCheckForm::UnmarkAllClick() {
    for (TEntry& en : FEntries) {
        auto* e = dynamic_cast<TQvElement*>(en.Obj);
        if (e && en.State == cbChecked) {
            en.State = cbUnchecked;
            e->SetTag(tgTemp);
        }
    }
    Changed();
}

void TCollisionCheckForm::ItemClickCheck(int Index, TCheckState State) {
    // An index out of range throws here, whereas ItemClick ignores it. A grayed state is stored
    // without changing the tag.
    TEntry& en = FEntries.at(static_cast<std::size_t>(Index));
    en.State = State;
    if (auto* e = dynamic_cast<TQvElement*>(en.Obj)) {
        if (State == cbUnchecked) {
            e->SetTag(tgTemp);
        } else if (State == cbChecked) {
            e->ClrTag(tgTemp);
        }
    }
}

void TCollisionCheckForm::ItemClick(int Index) {
    if (Index < 0 || Index >= static_cast<int>(FEntries.size())) {
        return;
    }
    TObject* obj = FEntries[static_cast<std::size_t>(Index)].Obj;
    FCollisionChecker->Select(obj);
    SendString("cmd.Select", obj);
}

void TCollisionCheckForm::HideNoCollisionClick(bool Checked) {
    FHideNoCollision = Checked;
    FillElementList();
}

void TCollisionCheckForm::IgnoreSibblingsClick(bool Checked) {
    FIgnoreSibblings = Checked;
    FCollisionChecker->SetIgnoreSibblings(Checked);
}

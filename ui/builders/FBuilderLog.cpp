// The builder log's core.
#include "FBuilderLog.h"

#include <unistd.h>

#include "IAComm.h"
#include "RtlDateTime.h"
#include "RtlStrings.h"
#include "SysJobScheduler.h"
#include "SysTicket.h"
#include "SysWin.Scan.h"

namespace {

// Freed by FreeInstance while the ticket controller and the widgets still exist, never by the
// program's exit.
TBuilderLogForm*& Single() {
    static TBuilderLogForm* single = nullptr;
    return single;
}

} // namespace

// The view may be null; the log then keeps its list, counts and marker without a window, which is
// why the calls to FView are guarded.
TBuilderLogForm::TBuilderLogForm(TJobScheduler& Scheduler, std::unique_ptr<TBuilderLogView> View)
    : FScheduler(Scheduler), FView(std::move(View)) {
    if (FView) {
        FView->Form = this;
    }
    TicketController().RegisterTicketHandler(this, &TBuilderLogForm::TicketHandler);
}

TBuilderLogForm::~TBuilderLogForm() {
    TicketController().UnregisterTicketHandler(this, &TBuilderLogForm::TicketHandler);
    // The pending job's callback captures this form, so it must not run after the form is gone.
    TJobItem::SaveRemove(FHideJob);
}

// Built on first use and again after FreeInstance, so references from before FreeInstance must not
// be kept. Use HasInstance to ask without creating the log.
TBuilderLogForm& TBuilderLogForm::Instance() {
    if (!Single()) {
        auto& factory = ViewFactory();
        Single() = new TBuilderLogForm(JobScheduler(), factory ? factory() : nullptr);
    }
    return *Single();
}

bool TBuilderLogForm::HasInstance() {
    return Single() != nullptr;
}

void TBuilderLogForm::FreeInstance() {
    delete Single();
    Single() = nullptr;
}

// Returns the stored factory by reference so it can be assigned. It has to be set before the first
// Instance call, since an existing form keeps the view it was built with.
std::function<std::unique_ptr<TBuilderLogView>()>& TBuilderLogForm::ViewFactory() {
    static std::function<std::unique_ptr<TBuilderLogView>()> factory;
    return factory;
}

TBuilderLogForm& TBuilderLogForm::ResetAndOpen(bool Visible) {
    TBuilderLogForm& form = Instance();
    form.Reset();
    // False does not hide a window that is already open.
    if (Visible) {
        form.Show();
    }
    return form;
}

void TBuilderLogForm::Reset() {
    // Numbering starts again, so the next message gets 1.
    FCurrId = 0;
    FCount.fill(0);
    FList.clear();
    if (FView) {
        FView->ClearLines();
    }
    SetMarker(clBtnFace);
}

void TBuilderLogForm::Show() {
    FVisible = true;
    if (FView) {
        FView->ShowForm();
    }
}

void TBuilderLogForm::Hide(int DelayMilliSecs) {
    // A hide already waiting is restarted instead of adding a second job; the new delay is not
    // used then.
    if (FHideJob) {
        FHideJob->Restart();
        return;
    }
    FHideJob = FScheduler.AddJob([this](TJobItem*) {
        // Cleared first because the job has run; the next Hide must add a new one instead of
        // restarting it.
        FHideJob = nullptr;
        FVisible = false;
        if (FView) {
            FView->HideForm();
        }
    });
    FHideJob->ExecuteOnce(DelayMilliSecs);
}

void TBuilderLogForm::ListTouched() {
    TJobItem::SaveRemove(FHideJob);
}

void TBuilderLogForm::AddMessage(TLogCategory Category, const std::string& Msg) {
    ++FCurrId;
    auto item = std::make_shared<const TLogItem>(FCurrId, Category, Now(),
                                                 static_cast<std::int32_t>(gettid()), Msg);
    FList.push_back(item);
    ++FCount[Category];
    if (FView) {
        FView->AddLine(item->AsString(), LineColor(Category));
    }
    SetMarker(MarkerColorOf(FCount));
    // Called last, so a listener already finds the message in the list and the marker updated.
    if (OnMessage) {
        OnMessage(Msg);
    }
}

// Takes back the newest error with exactly this text and leaves older equal ones. Without a match
// nothing changes.
void TBuilderLogForm::Withdraw(const std::string& Msg) {
    const auto it = std::find_if(FList.rbegin(), FList.rend(), [&](const auto& Item) {
        return Item->Cat() == lcError && Item->Msg() == Msg;
    });
    if (it == FList.rend()) {
        return;
    }
    // Turns the reverse iterator into a forward one for the same entry: for index 1, it.base()
    // points to 2 and std::next(it).base() to 1.
    FList.erase(std::next(it).base());
    --FCount[lcError];
    if (FView) {
        // The lines are rebuilt from FList, with the remaining messages keeping their numbers.
        FView->ClearLines();
        for (const auto& item : FList) {
            FView->AddLine(item->AsString(), LineColor(item->Cat()));
        }
    }
    SetMarker(MarkerColorOf(FCount));
}

int TBuilderLogForm::NonInfoCount() const {
    return FCount[lcHint] + FCount[lcWarn] + FCount[lcError];
}

TColor TBuilderLogForm::LineColor(TLogCategory Category) {
    switch (Category) {
    case lcHint:
        return HintColor;
    case lcWarn:
        return WarnColor;
    case lcError:
        return ErrorColor;
    default:
        return InfoColor;
    }
}

// The most frequent category wins, and ties go to the more serious one: 2 hints, 2 warnings and 1
// error give the warning colour, 3 hints and 3 errors the error colour. With all three at 0 the
// neutral colour stays.
TColor TBuilderLogForm::MarkerColorOf(const TCount& Count) {
    const int hint = Count[lcHint], warn = Count[lcWarn], error = Count[lcError];
    TLogCategory winner = lcError;
    if (hint > warn && hint > error) {
        winner = lcHint;
    } else if (warn > error) {
        winner = lcWarn;
    }
    return Count[winner] >= 1 ? LineColor(winner) : clBtnFace;
}

void TBuilderLogForm::SetMarker(TColor Color) {
    FMarker = Color;
    if (FView) {
        FView->SetMarker(Color);
    }
}

void TBuilderLogForm::TicketHandler(TSysTicket* Ticket) {
    if (auto* log = dynamic_cast<TBuilderLogTicket*>(Ticket)) {
        AddMessage(log->Cmd(), log->Params());
    } else if (SameText(Ticket->Command(), "cmd.ShowLog")) {
        Show();
        // Text sent along with the command is logged without a category; an empty one just opens
        // the window.
        if (!Ticket->Params().empty()) {
            AddMessage(lcNone, Ticket->Params());
        }
    } else if (SameText(Ticket->Command(), "cmd.WithdrawLog")) {
        Withdraw(Ticket->Params());
    } else if (SameText(Ticket->Command(), "cmd.HideLog")) {
        int delay = 0;
        // Without a readable "Delay" the value is 0.
        TryScanIntDef("Delay", Ticket->Params(), delay, 0);
        Hide(delay);
    }
}

// The in-process command bus: tickets offered synchronously to every registered handler.
#include "SysTicket.h"

#include "SysLogger.h"
#include "SysRtti.h"
#include "SysWin.h"

QV_RTTI_CLASS(SysTicket, TSysTicket) {}
QV_RTTI_CLASS(SysTicket, TSysStringTicket) {}
QV_RTTI_CLASS(SysTicket, TSysTicketController) {}
QV_RTTI_CLASS(SysTicket, TDebugTicket) {}

namespace {
std::unique_ptr<TSysTicketController> GController;

std::string PointerText(std::uintptr_t value) {
    // Asks for two hex digits per pointer byte, so 16 on a 64-bit build.
    return "$" + IntToHex(value, 2 * sizeof(void*));
}
} // namespace

// ---- TSysTicket -----------------------------------------------------------------------------

void TSysTicket::Done(TObject* responder) {
    // Counts even without a responder, so the count can exceed the list's size: Done() followed by
    // Done(a) gives a count of 2 and a list of one.
    ++FDoneCount;
    if (responder) {
        if (!FResponderList) {
            FResponderList = std::make_unique<std::vector<TObject*>>();
        }
        FResponderList->push_back(responder);
    }
}

bool TSysTicket::Send() {
    return TicketController().Send(this);
}

bool TSysTicket::SendAndFree(std::unique_ptr<TSysTicket> ticket) {
    // The result is computed before the parameter is destroyed. The ticket is gone once this
    // returns, so a handler must not keep a pointer to it.
    return ticket->Send();
}

std::string TSysTicket::FormatParams(const std::string& params, const TVarRecs& args) {
    return SafeFormat(params, args);
}

// ---- TSysTicketController -------------------------------------------------------------------

bool TSysTicketController::THandler::SameAs(const THandler& other) const {
    // The type is compared first because the raw bytes mean the same only for the same kind of
    // pointer. FRoutine starts zeroed, so its unused tail compares equal. A default-constructed
    // handler has no type and equals nothing, not even itself.
    return FType && other.FType && *FType == *other.FType && FObject == other.FObject &&
           std::memcmp(FRoutine, other.FRoutine, sizeof(FRoutine)) == 0;
}

std::uintptr_t TSysTicketController::THandler::RoutineAddress() const {
    std::uintptr_t address = 0;
    // Takes only the first pointer-sized part of FRoutine, which is enough for a log line but not
    // to tell two handlers apart; SameAs does that.
    std::memcpy(&address, FRoutine, sizeof(address));
    return address;
}

int TSysTicketController::IndexOf(TObject* sender, const THandler& handler) const {
    for (size_t i = 0; i < FList.size(); ++i) {
        // Sender and handler must both match, so one handler registered under two senders has two
        // entries and gets each ticket twice.
        if (FList[i]->Sender == sender && FList[i]->Handler.SameAs(handler)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TSysTicketController::LogCall(const char* operation, TObject* sender,
                                   const THandler& handler) const {
    // Dereferences the sender, so both callers assert it before logging.
    GlobalLogger().Add(lcInfo, ClassName() + "." + operation + ": " + sender->ClassName() + "." +
                                   PointerText(reinterpret_cast<std::uintptr_t>(sender)) + " " +
                                   PointerText(handler.RoutineAddress()));
}

void TSysTicketController::RegisterTicketHandler(TObject* sender, const THandler& handler) {
    QV_ASSERT(sender != nullptr);
    QV_ASSERT(handler.Assigned());
    LogCall("Register", sender, handler);
    int idx = IndexOf(sender, handler);
    // A second entry would deliver each ticket twice and survive one Unregister, so a duplicate is
    // logged and dropped.
    if (idx >= 0) {
        GlobalLogger().Add(lcWarn, ClassName() + ".Register: handler schon vorhanden auf idx=" +
                                       std::to_string(idx));
        return;
    }
    FList.push_back(std::make_shared<TItem>(TItem{sender, handler}));
    GlobalLogger().Add(lcInfo, ClassName() + ".Register: handler zugefügt auf idx=" +
                                   std::to_string(FList.size() - 1));
}

bool TSysTicketController::UnregisterTicketHandler(TObject* sender, const THandler& handler) {
    QV_ASSERT(sender != nullptr);
    LogCall("Unregister", sender, handler);
    int idx = IndexOf(sender, handler);
    if (idx < 0) {
        GlobalLogger().Add(lcInfo, ClassName() + ".Unregister: handler nicht vorhanden");
        return false;
    }
    FList.erase(FList.begin() + idx);
    // The handler after the removed one moves into its place and must still get the ticket.
    for (int* pos : FWalks) {
        // With a walk at 2, removing index 2 or 0 sets it to 1, and the loop's increment then
        // reaches the old entry 3. Removing index 3 leaves the walk alone. Removing 0 during a
        // walk at 0 gives -1 for a moment, so positions must be signed.
        if (idx <= *pos) {
            --*pos;
        }
    }
    GlobalLogger().Add(lcInfo, ClassName() + ".Unregister: handler auf idx=" + std::to_string(idx) +
                                   " gelöscht");
    return true;
}

bool TSysTicketController::Send(TSysTicket* ticket) {
    int pos = 0;
    // Publishes this walk's position so that Unregister can correct it. Nested sends finish before
    // the outer one, so the guard's pop_back removes this entry, also when a handler throws.
    FWalks.push_back(&pos);
    struct TWalkGuard {
        std::vector<int*>& Walks;
        ~TWalkGuard() { Walks.pop_back(); }
    } guard{FWalks};
    // The size is read again on each round, so a handler registered during the walk still gets
    // this ticket.
    for (pos = 0; pos < static_cast<int>(FList.size()); ++pos) {
        // Held while it runs: the handler may unregister itself.
        std::shared_ptr<TItem> item = FList[pos];
        item->Handler(ticket);
    }
    // Done does not stop the walk. The count is not reset here either, so a ticket already done
    // before this call returns true even if no handler responds now.
    return ticket->IsDone();
}

TSysTicketController& TicketController() {
    QV_ASSERT_MSG(GController != nullptr, "TicketController");
    return *GController;
}

// ---- TDebugTicket ---------------------------------------------------------------------------

std::unique_ptr<TDebugTicket> TDebugTicket::CreateList(const std::string& msg) {
    auto ticket = std::make_unique<TDebugTicket>(dbgList, msg);
    // Gives the ticket its list, which Add requires; ObjList is then empty but not null.
    ticket->FObjList = std::make_unique<std::vector<TObject*>>();
    return ticket;
}

void TDebugTicket::Add(TObject* obj) {
    QV_ASSERT_MSG(FObjList != nullptr, "TDebugTicket.Add: no list ticket");
    FObjList->push_back(obj);
}

void SysTicketInitialize() {
    GController = std::make_unique<TSysTicketController>();
}

void SysTicketFinalize() {
    // Drops all registrations; references obtained from TicketController are invalid from here on.
    GController.reset();
}

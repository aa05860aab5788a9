// Tests of the ticket bus: delivery order, Done, registration identity, changes during delivery.
#include <gtest/gtest.h>

#include "SysLogger.h"
#include "SysRtti.h"
#include "SysTicket.h"

namespace {
// Records the log lines of the ticket controller while it lives.
class TLogCapture {
public:
    // Collects only lines that start with the controller's prefix, each with its category in
    // front. The logger is shared and holds this object's pointer in the callback, so one capture
    // should live at a time.
    TLogCapture() {
        GlobalLogger().SetOnAddItem([this](const TLogItem& item) {
            if (item.Msg().rfind("TSysTicketController.", 0) == 0) {
                Lines.push_back(TEnum<TLogCategory>::Name(item.Cat()) + " " + item.Msg());
            }
        });
    }
    // Removes the callback before Lines is destroyed; a later log entry would otherwise write into
    // a dead vector. It sets null and does not restore an earlier callback.
    ~TLogCapture() { GlobalLogger().SetOnAddItem(nullptr); }
    std::vector<std::string> Lines;
};

class TReceiver : public TObject {
    QV_CLASS(TReceiver, TObject)
public:
    explicit TReceiver(std::string name, std::vector<std::string>* trace = nullptr)
        : Name(std::move(name)), Trace(trace) {}
    // The trace entry is written before OnTicket runs, so a handler that throws or unregisters
    // itself is still recorded.
    void Handle(TSysTicket* ticket) {
        if (Trace) {
            Trace->push_back(Name + ":" + ticket->Command());
        }
        if (OnTicket) {
            OnTicket(ticket);
        }
    }
    void Register() { TicketController().RegisterTicketHandler(this, &TReceiver::Handle); }
    bool Unregister() {
        return TicketController().UnregisterTicketHandler(this, &TReceiver::Handle);
    }

    std::string Name;
    std::vector<std::string>* Trace;
    std::function<void(TSysTicket*)> OnTicket;
};
QV_RTTI_CLASS(SysTicketTest, TReceiver) {}

// Unregisters what a test left registered.
class Tickets : public ::testing::Test {
protected:
    // The controller outlives the test, but the receivers do not, so their handlers must not stay
    // behind. Unregistering one that is not registered just returns false.
    void TearDown() override {
        for (TReceiver* r : {&A, &B, &C}) {
            r->Unregister();
        }
    }
    std::vector<std::string> Trace;
    // The three receivers write to one trace, so its order is the order of delivery between them.
    TReceiver A{"A", &Trace}, B{"B", &Trace}, C{"C", &Trace};
};
} // namespace

TEST_F(Tickets, NoHandlerMeansNotDone) {
    TSysStringTicket ticket("cmd.RefreshView", nullptr);
    EXPECT_FALSE(ticket.Send());
    EXPECT_EQ(ticket.DoneCount(), 0);
    EXPECT_FALSE(TSysTicket::SendAndFree(new TSysStringTicket("cmd.Close", nullptr)));
}

TEST_F(Tickets, EveryHandlerGetsTheTicketInRegistrationOrder) {
    // Done does not stop delivery: B still gets the ticket and sees it as done. Both calls count,
    // which gives 2, but only A passes itself as responder, so the list holds A alone.
    A.OnTicket = [&](TSysTicket* t) { t->Done(&A); };
    B.OnTicket = [&](TSysTicket* t) {
        EXPECT_TRUE(t->IsDone());
        t->Done();
    };
    A.Register();
    B.Register();
    TSysStringTicket ticket(&C, "cmd.ExportData", "File=%s\rMode=%d", {"a b.txt", 2}, nullptr);
    EXPECT_EQ(ticket.Params(), "File=a b.txt\rMode=2");
    EXPECT_TRUE(ticket.Send());
    EXPECT_EQ(Trace, (std::vector<std::string>{"A:cmd.ExportData", "B:cmd.ExportData"}));
    EXPECT_EQ(ticket.DoneCount(), 2);
    ASSERT_NE(ticket.ResponderList(), nullptr);
    EXPECT_EQ(*ticket.ResponderList(), std::vector<TObject*>{&A});
    EXPECT_EQ(ticket.Sender(), &C);
}

TEST_F(Tickets, RegistrationIdentityAndItsLogLines) {
    TLogCapture log;
    A.Register();
    A.Register();
    // the same method bound to another object is another handler
    TicketController().RegisterTicketHandler(
        &A, TSysTicketController::THandler(&B, &TReceiver::Handle));
    // Each registration logs two lines, the handler and then the result, hence six for three
    // calls. The second call finds the same object and method and only warns; the third is entered
    // for A but bound to B, so it gets index 1 and its tickets show up as B in the trace.
    ASSERT_EQ(log.Lines.size(), 6u);
    EXPECT_EQ(log.Lines[1], "lcInfo TSysTicketController.Register: handler zugefügt auf idx=0");
    EXPECT_EQ(log.Lines[3],
              "lcWarn TSysTicketController.Register: handler schon vorhanden auf idx=0");
    EXPECT_EQ(log.Lines[5], "lcInfo TSysTicketController.Register: handler zugefügt auf idx=1");
    EXPECT_EQ(log.Lines[0].rfind("lcInfo TSysTicketController.Register: TReceiver.$", 0), 0u);
    TSysStringTicket("cmd.X", nullptr).Send();
    EXPECT_EQ(Trace, (std::vector<std::string>{"A:cmd.X", "B:cmd.X"}));
    EXPECT_TRUE(TicketController().UnregisterTicketHandler(
        &A, TSysTicketController::THandler(&B, &TReceiver::Handle)));
    EXPECT_TRUE(A.Unregister());
    EXPECT_FALSE(A.Unregister());
    EXPECT_EQ(log.Lines.back(), "lcInfo TSysTicketController.Unregister: handler nicht vorhanden");
}

TEST_F(Tickets, ChangesDuringDeliveryMissNobody) {
    A.OnTicket = [&](TSysTicket*) { A.Unregister(); };
    B.OnTicket = [&](TSysTicket*) {
        static bool once = false;
        if (!once) {
            once = true;
            C.Register(); // registered during delivery: still offered this ticket
        }
    };
    // The list starts as A, B. During the first ticket A removes itself, which must not make the
    // loop skip B, and B adds C at the end, which is still reached. The second ticket finds B, C.
    A.Register();
    B.Register();
    TSysStringTicket("cmd.First", nullptr).Send();
    TSysStringTicket("cmd.Second", nullptr).Send();
    EXPECT_EQ(Trace, (std::vector<std::string>{"A:cmd.First", "B:cmd.First", "C:cmd.First",
                                               "B:cmd.Second", "C:cmd.Second"}));
    // a handler removing the next one: that one is not called, the one after still is
    Trace.clear();
    A.OnTicket = nullptr;
    A.Register();
    B.OnTicket = [&](TSysTicket*) { C.Unregister(); };
    // Registering A again put it at the end, so the list is B, C, A. B removes C before its turn,
    // and delivery must go on with A rather than step over it.
    TSysStringTicket("cmd.Third", nullptr).Send();
    EXPECT_EQ(Trace, (std::vector<std::string>{"B:cmd.Third", "A:cmd.Third"}));
}

TEST_F(Tickets, RaisingHandlerEndsDeliveryAndStillFreesTheTicket) {
    A.OnTicket = [](TSysTicket*) { throw Exception("nein"); };
    A.Register();
    B.Register();
    // The exception passes through SendAndFree to the caller, and B never sees this ticket.
    EXPECT_THROW(TSysTicket::SendAndFree(new TSysStringTicket("cmd.Y", nullptr)), Exception);
    EXPECT_EQ(Trace, std::vector<std::string>{"A:cmd.Y"});
    A.OnTicket = nullptr;
    TSysStringTicket("cmd.Z", nullptr).Send();
    EXPECT_EQ(Trace.back(), "B:cmd.Z") << "the controller is usable after the error";
}

TEST_F(Tickets, EnumerationTickets) {
    TDebugTicket ticket(dbgMsg, "hallo");
    EXPECT_EQ(ticket.Command(), "dbgMsg");
    EXPECT_EQ(ticket.Cmd(), dbgMsg);
    // a ticket of another module seen as a debug ticket reads as the first value
    TSysStringTicket foreign("cmd.RefreshView", nullptr);
    // A name that is no debug command gives the first value instead of an error, so dbgIsActive
    // can also mean unknown. Upper and lower case make no difference, as DBGLIST shows.
    EXPECT_EQ(TDebugTicket::StringToCmd(foreign.Command()), dbgIsActive);
    EXPECT_EQ(TDebugTicket::StringToCmd("DBGLIST"), dbgList);
    auto list = TDebugTicket::CreateList("objs");
    list->Add(&A);
    EXPECT_EQ(list->Cmd(), dbgList);
    EXPECT_EQ(list->ObjList()->size(), 1u);
    // Objects can be added to the list ticket above, but a dbgMsg ticket refuses them.
    EXPECT_THROW(ticket.Add(&A), EAssertionFailed);
    EXPECT_EQ(ticket.ResponderList(), nullptr);
    // Without a responder the ticket counts as done, and no list is created for it.
    ticket.Done(nullptr);
    EXPECT_EQ(ticket.ResponderList(), nullptr);
    EXPECT_TRUE(ticket.IsDone());
}

// Tests of the thread table, per-slot object lists, per-thread objects and registered threads.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "SysThread.h"

namespace {

// A thread that runs the calls handed to it, one at a time, and waits for each.
class TWorker {
public:
    // FThread is declared last, so the lock, the queue and the flags exist before Loop starts to
    // use them.
    TWorker() : FThread([this] { Loop(); }) {}
    // An empty call tells Loop to end. Loop stores a null error for it, so this Run has nothing to
    // rethrow, and the join then returns.
    ~TWorker() {
        Run(nullptr);
        FThread.join();
    }
    std::thread::id Id() const { return FThread.get_id(); }
    // Queues the call and blocks until the worker is idle again, then rethrows in the caller what
    // the call threw; that is how EXPECT_THROW works across threads here. A call must not use Run
    // on its own worker: FBusy would stay true and the wait would never end.
    void Run(std::function<void()> Call) {
        std::unique_lock<std::mutex> lock(FLock);
        FCalls.push_back(std::move(Call));
        FWake.notify_all();
        // An empty queue alone is not enough: Loop takes the call out before running it, and
        // without FBusy Run would return while the call is still at work.
        FWake.wait(lock, [this] { return FCalls.empty() && !FBusy; });
        if (FError) {
            std::rethrow_exception(std::exchange(FError, nullptr));
        }
    }

private:
    void Loop() {
        for (;;) {
            std::function<void()> call;
            {
                // This block gives up the lock before the call runs. FBusy is set under the same
                // lock that removes the call, so a waiting Run sees no idle moment in between.
                std::unique_lock<std::mutex> lock(FLock);
                FWake.wait(lock, [this] { return !FCalls.empty(); });
                call = std::move(FCalls.front());
                FCalls.pop_front();
                FBusy = true;
            }
            std::exception_ptr error;
            try {
                if (call) {
                    call();
                }
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(FLock);
            FError = error;
            FBusy = false;
            FWake.notify_all();
            if (!call) {
                return;
            }
        }
    }

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FCalls;
    bool FBusy = false;
    std::exception_ptr FError;
    std::thread FThread;
};

struct TCounted : TObject {
    explicit TCounted(std::atomic<int>& Alive) : FAlive(Alive) { ++FAlive; }
    ~TCounted() override { --FAlive; }
    std::atomic<int>& FAlive;
};

// Slot 0 is the main thread, and a, b and c get 1 to 3. When b leaves, d takes over slot 2
// together with the object b left there, so the count stays at 4 and the object is not freed.
TEST(TSysThreadTable, SlotsAreReusedWithTheirObjects) {
    TSysThreadTable table;
    EXPECT_EQ(table.IndexOf(MainThreadId()), 0);
    EXPECT_EQ(table.SlotCount(), 1);
    TWorker a, b, c, d;
    for (TWorker* w : {&a, &b, &c}) {
        table.Register(w->Id());
    }
    EXPECT_EQ(table.IndexOf(a.Id()), 1);
    EXPECT_EQ(table.IndexOf(b.Id()), 2);
    EXPECT_EQ(table.IndexOf(c.Id()), 3);
    std::atomic<int> alive{0};
    TObject* left = nullptr;
    b.Run([&] { left = table.ThreadObjects().Add(std::make_unique<TCounted>(alive)); });
    table.Unregister(b.Id());
    EXPECT_EQ(table.IndexOf(b.Id()), -1);
    table.Register(d.Id());
    EXPECT_EQ(table.IndexOf(d.Id()), 2);
    EXPECT_EQ(table.SlotCount(), 4);
    // ThreadObjects picks the list by the calling thread, so d itself has to ask to reach slot 2.
    d.Run([&] {
        ASSERT_EQ(table.ThreadObjects().Count(), 1);
        EXPECT_EQ(table.ThreadObjects().Items(0), left);
    });
    EXPECT_EQ(alive, 1);
    EXPECT_THROW(table.Register(d.Id()), EAssertionFailed);
    EXPECT_THROW(table.Unregister(b.Id()), EAssertionFailed);
    EXPECT_THROW(b.Run([&] { table.ThreadObjects(); }), EAssertionFailed);
}

TEST(TSysThread, RegisterIfThisThreadIsUnknown) {
    EXPECT_FALSE(TSysThread::RegisterIfThisThreadIsUnknown());
    TWorker w;
    // The start values are the opposite of what is expected, so each result must come from the
    // call. The worker also unregisters itself below, because this table is shared by the whole
    // process and would otherwise keep its slot.
    bool first = false, second = true;
    w.Run([&] {
        first = TSysThread::RegisterIfThisThreadIsUnknown();
        second = TSysThread::RegisterIfThisThreadIsUnknown();
        ThreadOwnedObjects(); // the registered worker has a list of its own
    });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_GT(SysThreadTable().IndexOf(w.Id()), 0);
    w.Run([] { TSysThread::UnregisterThisThread(); });
    EXPECT_EQ(SysThreadTable().IndexOf(w.Id()), -1);
    EXPECT_THROW(w.Run([] { TSysThread::UnregisterThisThread(); }), EAssertionFailed);
}

TEST(TObjectOwnedThreadVarManager, OneObjectPerThreadFreedWhenItsThreadLeaves) {
    TSysThreadTable table;
    std::atomic<int> alive{0};
    std::atomic<int> created{0};
    // Takes the factory, a callback run for each new object, and the table that supplies the
    // slots. Three calls of Item by two threads therefore create two objects.
    TObjectOwnedThreadVarManager manager([&] { return std::make_unique<TCounted>(alive); },
                                         [&](TObject&) { ++created; }, table);
    TWorker a, b;
    table.Register(a.Id());
    table.Register(b.Id());
    TObject *objA = nullptr, *objB = nullptr, *again = nullptr;
    a.Run([&] {
        objA = manager.Item();
        again = manager.Item();
    });
    b.Run([&] { objB = manager.Item(); });
    EXPECT_NE(objA, nullptr);
    EXPECT_NE(objA, objB);
    EXPECT_EQ(objA, again);
    EXPECT_EQ(created, 2);
    table.Unregister(a.Id());
    EXPECT_EQ(alive, 1);
    b.Run([&] { EXPECT_EQ(manager.Item(), objB); });
    // a worker that is not registered has no object
    EXPECT_THROW(a.Run([&] { manager.Item(); }), EAssertionFailed);
    // a worker may not unregister itself while a manager is told about slot changes
    EXPECT_THROW(b.Run([&] { table.Unregister(b.Id()); }), EAssertionFailed);
    // The refused call must leave the table as it was: b keeps its slot.
    EXPECT_EQ(table.IndexOf(b.Id()), 2);
}

TEST(TObjectOwnedThreadVarManager, AManagerOfAWorkerIsNotToldAboutSlots) {
    TSysThreadTable table;
    std::atomic<int> alive{0};
    TWorker owner, user;
    table.Register(user.Id());
    std::unique_ptr<TObjectOwnedThreadVarManager> manager;
    // Built inside a worker, the manager does not enter itself in the table's lists. Unregistering
    // user then frees nothing, and its object lives until the manager is destroyed, again in the
    // thread that made it.
    owner.Run([&] {
        manager = std::make_unique<TObjectOwnedThreadVarManager>(
            [&] { return std::make_unique<TCounted>(alive); }, nullptr, table);
    });
    EXPECT_EQ(table.LocalObjectLists().Count(), 0);
    user.Run([&] { manager->Item(); });
    table.Unregister(user.Id());
    EXPECT_EQ(alive, 1);
    owner.Run([&] { manager.reset(); });
    EXPECT_EQ(alive, 0);
}

class TProbeThread : public TSysThread {
public:
    // Has to wait here, not just in a base destructor: by then SlotSeen would be gone while
    // Execute might still write to it.
    ~TProbeThread() override { WaitFor(); }
    std::atomic<int> SlotSeen{-1};

protected:
    void Execute() override { SlotSeen = SysThreadTable().IndexOf(CurrentThreadId()); }
};

TEST(TSysThread, RegisteredBeforeItsBodyAndReleasedAfter) {
    TProbeThread t;
    t.Start();
    t.WaitFor();
    EXPECT_GT(t.SlotSeen, 0);
    EXPECT_EQ(SysThreadTable().IndexOf(t.ThreadId()), -1);
    TWorker w;
    // Even constructing such a thread inside an unregistered worker raises; Run carries the error
    // back to the test.
    EXPECT_THROW(w.Run([] { TProbeThread other; }), EAssertionFailed);
}

} // namespace

// The thread table: a slot per registered thread, per-slot object lists and per-thread objects.
#include "SysThread.h"

#include <algorithm>
#include <future>

namespace {

// Gives each registered thread a numbered slot and ties objects to that slot. TSysThread::Start
// registers a new thread before its Execute runs, and WaitFor joins it and frees the slot. The
// table passes both events on to the listed managers, which drop the object they hold for that
// slot. The table's monitor guards slots and lists, while a cache per thread spares repeated
// lookups until GEpoch changes. SysThreadInitialize must come before any use of the table and
// SysThreadFinalize after the last.
TSysThreadTable* GTable = nullptr;

// Changes whenever a slot is released or a table is made or freed, so that the per-thread
// caches below notice a new registration.
std::atomic<std::uint64_t> GEpoch{1};

struct TSlotCache {
    const TSysThreadTable* Table = nullptr;
    // Needed beside the pointer, since a new table may lie at the address of a freed one. GEpoch
    // starts at 1, so a fresh cache never matches.
    std::uint64_t Epoch = 0;
    int Slot = -1;
    // Stays null until ThreadOwnedObjects first asks for it.
    TSysThreadOwnedThreadVarList* List = nullptr;
};
thread_local TSlotCache TCache;

TSlotCache& CacheFor(const TSysThreadTable& Table) {
    // Read before the lookup: if a slot is released meanwhile, the entry carries the old number
    // and the next call looks again.
    const std::uint64_t epoch = GEpoch.load();
    if (TCache.Table != &Table || TCache.Epoch != epoch) {
        TCache = TSlotCache{&Table, epoch, Table.IndexOf(CurrentThreadId()), nullptr};
    }
    return TCache;
}

} // namespace

// The pointer stays valid when the vector grows, as only the owning pointers move.
TObject* TSysThreadOwnedThreadVarList::Add(std::unique_ptr<TObject> Obj) {
    FItems.push_back(std::move(Obj));
    return FItems.back().get();
}

bool TObjectOwnedThreadVarList::Remove(TObjectOwnedThreadVarManager* Manager) {
    auto it = std::find(FItems.begin(), FItems.end(), Manager);
    if (it == FItems.end()) {
        return false;
    }
    FItems.erase(it);
    return true;
}

// Register calls this with the monitor held, and each manager then takes its own section. Code
// that needs both locks must keep that order, monitor first, or it can deadlock.
void TObjectOwnedThreadVarList::SlotRegistered(int Slot) {
    for (auto* manager : FItems) {
        manager->SlotRegistered(Slot);
    }
}

void TObjectOwnedThreadVarList::SlotReleased(int Slot) {
    for (auto* manager : FItems) {
        manager->SlotReleased(Slot);
    }
}

TSysThreadTable::TSysThreadTable() {
    ++GEpoch;
    // The list is still empty, so this takes slot 0, which CurrentSlot returns for the GUI thread
    // without a lookup.
    Register(MainThreadId());
}

TSysThreadTable::~TSysThreadTable() {
    ++GEpoch;
}

void TSysThreadTable::Register(std::thread::id ThreadId) {
    std::lock_guard<std::recursive_mutex> lock(FMonitor);
    // The empty id marks a free slot, so it can never be registered itself.
    QV_ASSERT_MSG(ThreadId != std::thread::id() && IndexOf(ThreadId) < 0,
                  "TSysThreadTable.Register");
    // With the GUI thread, A and B in slots 0 to 2, releasing A lets the next thread take slot 1
    // instead of 3.
    auto it = std::find(FThreadList.begin(), FThreadList.end(), std::thread::id());
    int slot;
    if (it != FThreadList.end()) {
        slot = static_cast<int>(it - FThreadList.begin());
        *it = ThreadId;
    } else {
        slot = static_cast<int>(FThreadList.size());
        FThreadList.push_back(ThreadId);
        // Grows together with FThreadList, so one index serves both.
        FGlobalObjectLists.push_back(std::make_unique<TSysThreadOwnedThreadVarList>());
    }
    FLocalObjectLists.SlotRegistered(slot);
}

int TSysThreadTable::IndexOf(std::thread::id ThreadId) const {
    // The monitor is recursive because Register and Unregister call this while holding it.
    std::lock_guard<std::recursive_mutex> lock(FMonitor);
    auto it = std::find(FThreadList.begin(), FThreadList.end(), ThreadId);
    // Searching for the empty id would find a free slot, so it is answered with -1.
    return it == FThreadList.end() || ThreadId == std::thread::id()
               ? -1
               : static_cast<int>(it - FThreadList.begin());
}

void TSysThreadTable::Unregister(std::thread::id ThreadId) {
    std::lock_guard<std::recursive_mutex> lock(FMonitor);
    const int slot = IndexOf(ThreadId);
    QV_ASSERT_MSG(slot >= 0, "TSysThreadTable.Unregister");
    // The managers drop their objects while the slot is still taken, so the next occupant cannot
    // meet them.
    FLocalObjectLists.SlotReleased(slot);
    FThreadList[static_cast<std::size_t>(slot)] = std::thread::id();
    ++GEpoch;
}

TSysThreadOwnedThreadVarList& TSysThreadTable::ThreadObjects() {
    const int slot = IndexOf(CurrentThreadId());
    QV_ASSERT_MSG(slot >= 0, "TSysThreadTable.ThreadObjects");
    return SlotObjects(slot);
}

TSysThreadOwnedThreadVarList& TSysThreadTable::SlotObjects(int Slot) {
    std::lock_guard<std::recursive_mutex> lock(FMonitor);
    // The list is held by pointer, so the reference survives growth of the table; the per-thread
    // cache relies on that.
    return *FGlobalObjectLists.at(static_cast<std::size_t>(Slot));
}

int TSysThreadTable::SlotCount() const {
    std::lock_guard<std::recursive_mutex> lock(FMonitor);
    return static_cast<int>(FThreadList.size());
}

int TSysThreadTable::CurrentSlot() const {
    if (IsMainThread()) {
        return 0;
    }
    const int slot = CacheFor(*this).Slot;
    // 0 belongs to the GUI thread and -1 means not registered; neither is valid for a worker.
    QV_ASSERT_MSG(slot > 0, "TSysThreadTable.CurrentSlot");
    return slot;
}

TSysThreadTable& SysThreadTable() {
    QV_ASSERT_MSG(GTable, "SysThreadTable");
    return *GTable;
}

TSysThreadOwnedThreadVarList& ThreadOwnedObjects() {
    TSlotCache& cache = CacheFor(SysThreadTable());
    if (!cache.List) {
        cache.List = &SysThreadTable().ThreadObjects();
    }
    return *cache.List;
}

TObjectOwnedThreadVarManager::TObjectOwnedThreadVarManager(TItemClass ItemClass,
                                                           TNotifyEvent AfterCreateItem,
                                                           TSysThreadTable& Table)
    : FTable(Table), FItemClass(std::move(ItemClass)), FOwnerThreadId(CurrentThreadId()),
      FAfterCreateItem(std::move(AfterCreateItem)) {
    // Only managers made on the GUI thread are listed and hear of slot changes. The destructor
    // tests the stored owner, not the current thread, so removal matches this wherever it runs.
    if (IsMainThread()) {
        std::lock_guard<std::recursive_mutex> lock(FTable.Monitor());
        FTable.LocalObjectLists().Add(this);
    }
}

TObjectOwnedThreadVarManager::~TObjectOwnedThreadVarManager() {
    if (FOwnerThreadId == MainThreadId()) {
        std::lock_guard<std::recursive_mutex> lock(FTable.Monitor());
        const bool removed = FTable.LocalObjectLists().Remove(this);
        QV_ASSERT_MSG(removed, "TObjectOwnedThreadVarManager.Destroy");
    }
}

std::unique_ptr<TObject> TObjectOwnedThreadVarManager::CreateItem(int) {
    return FItemClass ? FItemClass() : nullptr;
}

TObject* TObjectOwnedThreadVarManager::Item() {
    const int slot = FTable.CurrentSlot();
    {
        std::lock_guard<TCriticalSection> lock(FCSection);
        if (static_cast<int>(FThreadObjects.size()) <= slot) {
            FThreadObjects.resize(static_cast<std::size_t>(slot) + 1);
        }
        if (TObject* obj = FThreadObjects[static_cast<std::size_t>(slot)].get()) {
            return obj;
        }
    }
    // Made outside the lock, so a slow constructor or callback does not block other threads. No
    // other thread fills this entry meanwhile, because the slot is the caller's own.
    std::unique_ptr<TObject> created = CreateItem(slot);
    if (created && FAfterCreateItem) {
        FAfterCreateItem(*created);
    }
    std::lock_guard<TCriticalSection> lock(FCSection);
    // Indexed afresh, since another thread may have resized the vector. A null result is stored as
    // well, and the next call then tries again.
    FThreadObjects[static_cast<std::size_t>(slot)] = std::move(created);
    return FThreadObjects[static_cast<std::size_t>(slot)].get();
}

void TObjectOwnedThreadVarManager::SetItem(std::unique_ptr<TObject> Value) {
    const int slot = FTable.CurrentSlot();
    std::lock_guard<TCriticalSection> lock(FCSection);
    // Throws when the vector has no entry for the slot yet; SlotRegistered or an earlier Item call
    // provides it.
    FThreadObjects.at(static_cast<std::size_t>(slot)) = std::move(Value);
}

void TObjectOwnedThreadVarManager::SlotRegistered(int Slot) {
    std::lock_guard<TCriticalSection> lock(FCSection);
    if (static_cast<int>(FThreadObjects.size()) <= Slot) {
        FThreadObjects.resize(static_cast<std::size_t>(Slot) + 1);
    } else {
        FThreadObjects[static_cast<std::size_t>(Slot)].reset();
    }
}

void TObjectOwnedThreadVarManager::SlotReleased(int Slot) {
    QV_ASSERT_MSG(IsMainThread(), "TObjectOwnedThreadVarManager.SlotReleased");
    std::lock_guard<TCriticalSection> lock(FCSection);
    // The vector may be shorter when the manager is younger than the slot and its thread never
    // asked for an object.
    if (Slot < static_cast<int>(FThreadObjects.size())) {
        FThreadObjects[static_cast<std::size_t>(Slot)].reset();
    }
}

TSysThread::TSysThread() {
    QV_ASSERT_MSG(IsMainThread(), "TSysThread.Create");
}

TSysThread::~TSysThread() {
    try {
        WaitFor();
    } catch (...) {
        // a failed unregistration must not end the program here
    }
}

void TSysThread::Start() {
    QV_ASSERT_MSG(!FThread.joinable(), "TSysThread.Start");
    // The new thread waits at this gate until it is registered; otherwise Execute could ask for
    // its slot before it has one. False lets it end without running Execute.
    std::promise<bool> gate;
    std::shared_future<bool> go = gate.get_future().share();
    FThread = std::thread([this, go] {
        if (go.get()) {
            try {
                Execute();
            } catch (...) {
                // Execute handles its own failures; nothing may end the process from here
            }
        }
    });
    // Kept because a joined std::thread no longer knows its id, and WaitFor needs it to
    // unregister.
    FThreadId = FThread.get_id();
    try {
        SysThreadTable().Register(FThreadId);
        FRegistered = true;
    } catch (...) {
        gate.set_value(false);
        // The thread must be joined before the exception leaves, as destroying a joinable
        // std::thread terminates the program.
        FThread.join();
        throw;
    }
    gate.set_value(true);
}

void TSysThread::WaitFor() {
    // Joined first, so the slot is not freed while Execute may still use it.
    if (FThread.joinable()) {
        FThread.join();
    }
    if (FRegistered) {
        // Cleared before the call, so a failed unregistration is not repeated by the destructor. A
        // second WaitFor does nothing.
        FRegistered = false;
        SysThreadTable().Unregister(FThreadId);
    }
}

bool TSysThread::RegisterIfThisThreadIsUnknown() {
    // Held over both steps, so the answer of IndexOf still holds when Register runs. A caller that
    // gets true has to unregister the thread later.
    std::lock_guard<std::recursive_mutex> lock(SysThreadTable().Monitor());
    if (SysThreadTable().IndexOf(CurrentThreadId()) >= 0) {
        return false;
    }
    SysThreadTable().Register(CurrentThreadId());
    return true;
}

void TSysThread::UnregisterThisThread() {
    SysThreadTable().Unregister(CurrentThreadId());
}

void SysThreadInitialize() {
    if (!GTable) {
        GTable = new TSysThreadTable();
    }
}

void SysThreadFinalize() {
    delete GTable;
    // Lets SysThreadTable assert on later use and SysThreadInitialize make a new table.
    GTable = nullptr;
}

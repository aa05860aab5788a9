// The thread table: a slot per registered thread, per-slot object lists and per-thread objects.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysKernel.h"

// The objects of one slot; they live until the table is freed.
class TSysThreadOwnedThreadVarList {
public:
    // Takes ownership; returns the object.
    TObject* Add(std::unique_ptr<TObject> Obj);
    int Count() const { return static_cast<int>(FItems.size()); }
    TObject* Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)).get(); }

private:
    std::vector<std::unique_ptr<TObject>> FItems;
};

class TObjectOwnedThreadVarManager;

// The managers told about slot changes (not owned).
class TObjectOwnedThreadVarList {
public:
    void Add(TObjectOwnedThreadVarManager* Manager) { FItems.push_back(Manager); }
    bool Remove(TObjectOwnedThreadVarManager* Manager);
    int Count() const { return static_cast<int>(FItems.size()); }
    TObjectOwnedThreadVarManager* Managers(int I) const {
        return FItems.at(static_cast<std::size_t>(I));
    }
    void SlotRegistered(int Slot);
    void SlotReleased(int Slot);

private:
    std::vector<TObjectOwnedThreadVarManager*> FItems;
};

class TSysThreadTable {
public:
    // Registers the GUI thread in slot 0.
    TSysThreadTable();
    ~TSysThreadTable();
    TSysThreadTable(const TSysThreadTable&) = delete;
    TSysThreadTable& operator=(const TSysThreadTable&) = delete;

    // Takes the lowest free slot (or a new one) for ThreadId.
    void Register(std::thread::id ThreadId);
    // The slot of ThreadId, or -1.
    int IndexOf(std::thread::id ThreadId) const;
    // Frees the slot; its object list stays for the next occupant.
    void Unregister(std::thread::id ThreadId);
    // The calling thread's object list (the thread must be registered).
    TSysThreadOwnedThreadVarList& ThreadObjects();
    TSysThreadOwnedThreadVarList& SlotObjects(int Slot);
    int SlotCount() const;
    // The calling thread's slot for the managers: 0 on the GUI thread, else looked up once
    // per registration.
    int CurrentSlot() const;

    TObjectOwnedThreadVarList& LocalObjectLists() { return FLocalObjectLists; }
    std::recursive_mutex& Monitor() const { return FMonitor; }

private:
    mutable std::recursive_mutex FMonitor;
    std::vector<std::thread::id> FThreadList;
    TObjectOwnedThreadVarList FLocalObjectLists;
    std::vector<std::unique_ptr<TSysThreadOwnedThreadVarList>> FGlobalObjectLists;
};

// The one table, created and freed by the module sequence.
TSysThreadTable& SysThreadTable();
// The calling thread's object list in the one table.
TSysThreadOwnedThreadVarList& ThreadOwnedObjects();

// Gives each registered thread its own object, created on first use.
class TObjectOwnedThreadVarManager {
public:
    using TItemClass = std::function<std::unique_ptr<TObject>()>;
    using TNotifyEvent = std::function<void(TObject& Sender)>;

    TObjectOwnedThreadVarManager(TItemClass ItemClass, TNotifyEvent AfterCreateItem,
                                 TSysThreadTable& Table = SysThreadTable());
    virtual ~TObjectOwnedThreadVarManager();
    TObjectOwnedThreadVarManager(const TObjectOwnedThreadVarManager&) = delete;
    TObjectOwnedThreadVarManager& operator=(const TObjectOwnedThreadVarManager&) = delete;

    const TItemClass& ItemClass() const { return FItemClass; }
    void SetItemClass(TItemClass Value) { FItemClass = std::move(Value); }
    // The calling thread's object, created on first use.
    TObject* Item();
    // Replaces the calling thread's object (its entry must exist).
    void SetItem(std::unique_ptr<TObject> Value);

    void SlotRegistered(int Slot);
    void SlotReleased(int Slot);

protected:
    virtual std::unique_ptr<TObject> CreateItem(int Slot);

private:
    TSysThreadTable& FTable;
    TItemClass FItemClass;
    std::thread::id FOwnerThreadId;
    std::vector<std::unique_ptr<TObject>> FThreadObjects;
    TNotifyEvent FAfterCreateItem;
    TCriticalSection FCSection;
};

// A worker thread that is registered in the thread table while it exists. Created on the
// GUI thread; Start runs Execute on the new thread after its registration.
class TSysThread {
public:
    TSysThread();
    virtual ~TSysThread();
    TSysThread(const TSysThread&) = delete;
    TSysThread& operator=(const TSysThread&) = delete;

    void Start();
    // Asks Execute to end; it checks Terminated.
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    // Waits for Execute to end and unregisters the thread; derived classes call it in their
    // destructor, before their own fields go away.
    void WaitFor();
    std::thread::id ThreadId() const { return FThreadId; }

    // Registers the calling thread when it is not registered; true when it did.
    static bool RegisterIfThisThreadIsUnknown();
    static void UnregisterThisThread();

protected:
    virtual void Execute() = 0;

private:
    std::thread FThread;
    std::thread::id FThreadId;
    std::atomic<bool> FTerminated{false};
    bool FRegistered = false;
};

void SysThreadInitialize();
void SysThreadFinalize();

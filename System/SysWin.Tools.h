// Small classes and module state of the framework: the stop watch with nested levels, integer
// sequences with their compact text ("1-5,8"), the object list, and the developer switches.
#pragma once

#include <string>
#include <vector>

#include "SysJobScheduler.Base.h"
#include "SysKernel.h"
#include "SysRtti.Base.h"

// Timing levels, innermost last. Reading a lap time (Elapsed...) starts a new lap.
class TSysStopWatch : public TObject {
    QV_CLASS(TSysStopWatch, TObject)
public:
    struct TItem {
        TDateTime T1; // start of the level
        TDateTime T2; // start of the current lap
    };
    TSysStopWatch() { Push(); }
    void Push();
    void Pop();
    void Restart();
    TDateTime Elapsed();
    double ElapsedSec();
    int64_t ElapsedMSec();
    std::string ElapsedAsString();
    TDateTime Total();
    double TotalSec();
    int64_t TotalMSec();
    std::string TotalAsString();

private:
    std::vector<TItem> FArr;
};

TSysStopWatch& GlobalStopWatch();

class TIntegerSequence : public std::vector<int> {
public:
    QV_EXCEPTIONS(TIntegerSequence);
    // Numbers after the first of one range; the rest of a longer range is dropped.
    static constexpr int64_t MaxRange = 1000000;
    // Numbers one text may add.
    static constexpr int64_t MaxTotal = 4000000;
    // The numbers joined by ",".
    std::string AsString() const;
    // Appends the numbers of a text like "1-3,7,10-8" (ranges run either way); a text of
    // more than MaxTotal numbers raises eMinor and adds none.
    void SetAsString(std::string_view text);
    static TIntegerSequence* CreateFrom(std::string_view value);
};

// A list of objects that frees them when it owns them. Items may be nil.
class TObjectList : public TObject {
    QV_CLASS(TObjectList, TObject)
public:
    explicit TObjectList(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}
    ~TObjectList() override;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TObject* Items(int index) const;
    TObject* operator[](int index) const { return Items(index); }
    // Replaces an item; an owning list frees the old one.
    void SetItem(int index, TObject* obj);
    int Add(TObject* obj);
    void Insert(int index, TObject* obj);
    void Delete(int index);
    int Remove(TObject* obj);
    int IndexOf(const TObject* obj) const;
    // Takes the object out of the list without freeing it.
    TObject* Extract(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }

    void AddList(const TObjectList& list);
    // Removes the nil items.
    void Pack();
    // Sets the item to nil (an owning list frees it).
    void Release(int index);
    // Sets the item to nil without freeing, for an object that no longer exists.
    void ReleaseInvalidObject(int index);
    // 2 * Count random exchanges.
    void Shake();
    // Reverses the order.
    void Swap();
    // For 0 < N < Count the first N items move to the end in their order.
    void Rotate(int n);

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

protected:
    void CheckIndex(int index) const;
    std::vector<TObject*> FItems;
    bool FOwnsObjects;
};

// Developer-only code is not part of the program: both switches are off in every run.
constexpr bool IsDeveloperMode() {
    return false;
}
constexpr bool IsDevelopTN() {
    return false;
}
inline bool IsRunningInDebugger() {
    return DebuggerAttached();
}
// A place for a breakpoint.
void DebugNop();

// Waits about MSec milliseconds while pending messages are handled.
void DelayWithMessages(int msec);

// Calls Proc once, about WaitMSec from now, from the program's job scheduler; Proc gets the job,
// whose Data() is the given data.
TJobItem* ExecuteDelayed(TJobNotifyEvent proc, int waitMSec, void* data = nullptr);

void SysWinToolsInitialize();
void SysWinToolsFinalize();

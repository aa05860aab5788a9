// Small classes and module state of the framework: the stop watch with nested levels, integer
// sequences with their compact text ("1-5,8"), the object list, and the developer switches.
#include "SysWin.Tools.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "SysJobScheduler.h"
#include "SysRtti.h"
#include "SysUiHook.h"
#include "SysWin.h"

namespace {
// Measures time in nested levels, reads and writes integer lists as text, keeps a list of object
// pointers with optional ownership, and waits or runs a call later. A stop watch is a stack: Push
// and Pop change the innermost level, a lap reading moves that level's lap mark, and Total leaves
// both marks alone. Sequence text is parsed into ranges first and appended afterwards. The shared
// watch held here is made by SysWinToolsInitialize, or by GlobalStopWatch on demand, and freed by
// SysWinToolsFinalize.
std::unique_ptr<TSysStopWatch> GStopWatch;

// Durations come from the steady clock, so a clock change does not spoil a timing; they are
// kept as days like date-time values.
TDateTime SteadyNow() {
    // The clock's zero point is arbitrary, so a value means something only as a difference from
    // another reading.
    auto ns = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(ns).count() / 86400.0;
}

std::string LapText(TDateTime span) {
    // The pattern has no hour field: a span of 1 hour and 2 minutes reads as 02:00.000.
    return FormatDateTime("nn:ss.zzz", span);
}
} // namespace

QV_RTTI_CLASS(SysWin, TSysStopWatch) {}
QV_RTTI_CLASS(SysWin, TObjectList) {}

// ---- stop watch ------------------------------------------------------------------------------

void TSysStopWatch::Push() {
    // One reading serves both marks, so the first lap and the total begin at the same instant.
    TDateTime now = SteadyNow();
    FArr.push_back(TItem{now, now});
}

// The constructor pushes the first level, so a Pop without its own Push empties the watch; Elapsed
// and Total then report an assertion and return 0.
void TSysStopWatch::Pop() {
    if (FArr.empty()) {
        AssertionHandlerMayReturn("TSysStopWatch.Pop: no level", __FILE__, __LINE__);
        return;
    }
    FArr.pop_back();
}

// Replaces the innermost level while outer levels keep running.
void TSysStopWatch::Restart() {
    Pop();
    Push();
}

TDateTime TSysStopWatch::Elapsed() {
    if (FArr.empty()) {
        AssertionHandlerMayReturn("TSysStopWatch.Elapsed: no level", __FILE__, __LINE__);
        return 0;
    }
    TDateTime now = SteadyNow();
    TDateTime lap = now - FArr.back().T2;
    // Moves the lap mark but not T1. Readings 2 s and 5 s after Push give laps of 2 s and 3 s,
    // while Total still counts 5 s.
    FArr.back().T2 = now;
    return lap;
}

double TSysStopWatch::ElapsedSec() {
    return Elapsed() * 86400.0;
}

int64_t TSysStopWatch::ElapsedMSec() {
    // Reads through Elapsed and so starts a new lap; to get one lap in two units, read it once and
    // convert.
    return RoundHalfAway(ElapsedSec() * 1000.0);
}

std::string TSysStopWatch::ElapsedAsString() {
    return LapText(Elapsed());
}

TDateTime TSysStopWatch::Total() {
    if (FArr.empty()) {
        AssertionHandlerMayReturn("TSysStopWatch.Total: no level", __FILE__, __LINE__);
        return 0;
    }
    return SteadyNow() - FArr.back().T1;
}

double TSysStopWatch::TotalSec() {
    return Total() * 86400.0;
}

int64_t TSysStopWatch::TotalMSec() {
    return RoundHalfAway(TotalSec() * 1000.0);
}

std::string TSysStopWatch::TotalAsString() {
    return LapText(Total());
}

TSysStopWatch& GlobalStopWatch() {
    if (!GStopWatch) {
        GStopWatch = std::make_unique<TSysStopWatch>();
    }
    return *GStopWatch;
}

// ---- integer sequence ------------------------------------------------------------------------

std::string TIntegerSequence::AsString() const {
    // Ranges are not folded back: "1-3" comes out as "1,2,3".
    std::string out;
    for (size_t i = 0; i < size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += IntToStr((*this)[i]);
    }
    return out;
}

void TIntegerSequence::SetAsString(std::string_view text) {
    // The items are collected first and counted: a text that would add more than MaxTotal
    // numbers is refused before anything is allocated, and the list stays as it was.
    struct TRange {
        int64_t A, B;
    };
    std::vector<TRange> ranges;
    // States: 0 between items, 1 in the first number, 2 just after a hyphen, 3 in the second
    // number. "10-8" passes 1, 2 and 3 with a = 10 and b = 8 and yields 10, 9, 8.
    int state = 0;
    int64_t a = 0, b = 0, total = 0;
    auto emit = [&] {
        // A range is capped so that a typing slip cannot fill the memory.
        const int64_t step = b >= a ? 1 : -1;
        // n counts the numbers after the first, so "1-5000000" ends at 1000001 and adds n + 1 to
        // the total.
        const int64_t n = std::min<int64_t>((b - a) * step, MaxRange);
        ranges.push_back({a, a + n * step});
        total += n + 1;
        if (total > MaxTotal) {
            throw eMinor(SafeFormat("TIntegerSequence: mehr als %d Zahlen", {MaxTotal}));
        }
        a = b = 0;
        state = 0;
    };
    // Saturating at INT32_MAX keeps the later cast to int in range however many digits are typed.
    auto addDigit = [](int64_t v, int d) { return std::min<int64_t>(v * 10 + d, INT32_MAX); };
    std::string s(text);
    // The added comma closes a last item that ends with the text.
    s += ',';
    for (char c : s) {
        bool digit = c >= '0' && c <= '9';
        int d = c - '0';
        switch (state) {
        case 0:
            if (digit) {
                a = d;
                state = 1;
            } else if (c == '-') {
                // A leading hyphen is no minus sign: a stays 0, so "-5" is the range 0 to 5.
                state = 3;
            }
            break;
        case 1:
            if (digit) {
                a = addDigit(a, d);
            } else if (c == '-') {
                state = 2;
            } else {
                b = a;
                emit();
            }
            break;
        case 2:
            if (digit) {
                b = d;
                state = 3;
            } else if (c != '-') {
                // A hyphen without a second number is ignored: "7-" gives 7.
                b = a;
                emit();
            }
            break;
        case 3:
            if (digit) {
                b = addDigit(b, d);
            } else if (c == '-') {
                // The next digit replaces b, so "1-3-5" becomes 1 to 5.
                state = 2;
            } else {
                emit();
            }
            break;
        }
    }
    for (const TRange& r : ranges) {
        const int64_t step = r.B >= r.A ? 1 : -1;
        for (int64_t v = r.A;; v += step) {
            push_back(static_cast<int>(v));
            // Testing after the push includes the end and lets a single number, where A equals B,
            // pass once.
            if (v == r.B) {
                break;
            }
        }
    }
}

// The caller owns the result; until release the smart pointer frees it if the text is refused.
TIntegerSequence* TIntegerSequence::CreateFrom(std::string_view value) {
    auto seq = std::make_unique<TIntegerSequence>();
    seq->SetAsString(value);
    return seq.release();
}

// ---- object list -----------------------------------------------------------------------------

TObjectList::~TObjectList() {
    Clear();
}

void TObjectList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    }
}

TObject* TObjectList::Items(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)];
}

void TObjectList::SetItem(int index, TObject* obj) {
    CheckIndex(index);
    TObject*& slot = FItems[static_cast<size_t>(index)];
    // Setting the same object again must not free it, because the slot goes on holding it.
    if (slot != obj && FOwnsObjects) {
        delete slot;
    }
    slot = obj;
}

int TObjectList::Add(TObject* obj) {
    FItems.push_back(obj);
    return Count() - 1;
}

void TObjectList::Insert(int index, TObject* obj) {
    // An index equal to Count is allowed and appends.
    if (index < 0 || index > Count()) {
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    }
    FItems.insert(FItems.begin() + index, obj);
}

void TObjectList::Delete(int index) {
    // The object leaves the list before it is freed, so its destructor no longer finds it there.
    TObject* obj = Extract(index);
    if (FOwnsObjects) {
        delete obj;
    }
}

int TObjectList::Remove(TObject* obj) {
    int index = IndexOf(obj);
    if (index >= 0) {
        Delete(index);
    }
    return index;
}

int TObjectList::IndexOf(const TObject* obj) const {
    auto it = std::find(FItems.begin(), FItems.end(), obj);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TObject* TObjectList::Extract(int index) {
    CheckIndex(index);
    TObject* obj = FItems[static_cast<size_t>(index)];
    FItems.erase(FItems.begin() + index);
    return obj;
}

void TObjectList::Clear() {
    std::vector<TObject*> items;
    // The list is already empty while the destructors run, so code they call sees no half-freed
    // items.
    items.swap(FItems);
    if (FOwnsObjects) {
        for (TObject* obj : items) {
            delete obj;
        }
    }
}

void TObjectList::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
}

// The target is the final index: Move(0, 2) turns A B C into B C A.
void TObjectList::Move(int from, int to) {
    CheckIndex(from);
    CheckIndex(to);
    TObject* obj = FItems[static_cast<size_t>(from)];
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, obj);
}

// Copies the pointers, so both lists hold the same objects; at most one of the two may own them.
void TObjectList::AddList(const TObjectList& list) {
    FItems.insert(FItems.end(), list.FItems.begin(), list.FItems.end());
}

void TObjectList::Pack() {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
    FItems.shrink_to_fit();
}

// The slot stays as nil and Count is unchanged; Pack removes it.
void TObjectList::Release(int index) {
    SetItem(index, nullptr);
}

void TObjectList::ReleaseInvalidObject(int index) {
    CheckIndex(index);
    // Written directly, since SetItem in an owning list would delete the dead pointer.
    FItems[static_cast<size_t>(index)] = nullptr;
}

void TObjectList::Shake() {
    static std::minstd_rand random(std::random_device{}());
    int n = Count();
    // The test of n keeps an empty list away from the modulo by zero.
    for (int k = 0; n > 0 && k < 2 * n; ++k) {
        std::swap(FItems[random() % static_cast<unsigned>(n)],
                  FItems[random() % static_cast<unsigned>(n)]);
    }
}

void TObjectList::Swap() {
    std::reverse(FItems.begin(), FItems.end());
}

void TObjectList::Rotate(int n) {
    // Nil items keep their places in the order; nothing is lost by rotating.
    if (n > 0 && n < Count()) {
        std::rotate(FItems.begin(), FItems.begin() + n, FItems.end());
    }
}

// ---- module ----------------------------------------------------------------------------------

void DebugNop() {}

void DelayWithMessages(int msec) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msec);
    // Rounds sleep at least 10 ms, so 50 ms makes at most 5; even 0 ms handles messages once. Slow
    // message handling ends the loop earlier through the deadline.
    int rounds = std::max(1, msec / 10);
    for (int k = 0; k < rounds; ++k) {
        UiHook().ProcessMessages();
        auto now = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (now > deadline) {
            break;
        }
    }
}

TJobItem* ExecuteDelayed(TJobNotifyEvent proc, int waitMSec, void* data) {
    QV_ASSERT_MSG(static_cast<bool>(proc), "ExecuteDelayed without a method");
    TJobItem* job =
        JobScheduler().AddJob(data, [proc = std::move(proc)](TJobItem* item) { proc(item); });
    job->ExecuteOnce(waitMSec);
    return job;
}

void SysWinToolsInitialize() {
    // Replaces a watch that GlobalStopWatch made earlier, so references taken before this call
    // become invalid.
    GStopWatch = std::make_unique<TSysStopWatch>();
    DebugNop();
}

void SysWinToolsFinalize() {
    GStopWatch.reset();
}

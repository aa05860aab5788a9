// Tests of the wrapper ownership model and the list view of borrowed items, over a wrapper
// class whose release only records what it frees.
#include <gtest/gtest.h>

#include <cctype>

#include "OcdTestSupport.h"
#include "SysLogger.h"
#include "SysRtti.h"

namespace {
// Checks when a wrapper frees its kernel object, and how a list hands out wrappers that only
// borrow. The addresses are made up and never read: the counting class's release just records them
// in a shared vector, which each test that looks at it clears first. A table drives one wrapper
// from a start state through one event and compares state, freed addresses and initialisation
// calls. Further tests cover releases that fail, creation by class reference, and list items that
// are cached yet pointed anew on each read.
std::vector<uintptr_t> GFreed;
// Counts the OnInitialize calls; the table shows them for new owning bindings only, never for
// borrowing ones.
int GInitialized = 0;

class TCounted : public TOpenCascadeObject {
    QV_CLASS(TCounted, TOpenCascadeObject)
public:
    TCounted() = default;
    static void Free(uintptr_t p) { GFreed.push_back(p); }

protected:
    void OnInitialize() override { ++GInitialized; }
    // The base class asks for the release through this virtual method; a class that owns objects
    // has to supply one, as the tests on plain TOpenCascadeObject show.
    TOcdReleaseProc ReleaseProc() const override { return &Free; }
};

// A release that fails, as a kernel entry raising would.
class TFailing : public TOpenCascadeObject {
    QV_CLASS(TFailing, TOpenCascadeObject)
public:
    TFailing() = default;
    static void Free(uintptr_t) { throw eOpenCascadeSevere("kaputt"); }

protected:
    TOcdReleaseProc ReleaseProc() const override { return &Free; }
};
} // namespace

QV_RTTI_CLASS(test_ocd, TCounted) {}
QV_RTTI_CLASS(test_ocd, TFailing) {}

namespace {
using TState = TOpenCascadeReference::TState;
// Two distinct addresses are enough to tell a repeated binding from a new one.
constexpr uintptr_t A = 0x1000, B = 0x2000;

// The binding before the event: none, or address A either owned or borrowed.
enum class TStart { None, Owned, Assigned };
// What is done to the wrapper. Own and Borrow bind the address named by the last letter, and
// MoveAsSource makes the wrapper under test give its ownership to a new one.
enum class TEvent { OwnA, OwnB, BorrowA, BorrowB, Release, MoveAsSource, Finalize, Destroy };

// One row of the state table. Freed holds what was released by the event itself, not what goes
// later when the test ends.
struct TTransition {
    const char* Why;
    TStart Start;
    TEvent Event;
    TState State; // of the wrapper afterwards (hNil after destruction)
    std::vector<uintptr_t> Freed;
    int Initialized; // OnInitialize calls caused by the event
};

// GoogleTest finds this function by argument type and prints the row's description instead of its
// raw bytes.
void PrintTo(const TTransition& t, std::ostream* os) {
    *os << t.Why;
}

class OcdOwnership : public testing::TestWithParam<TTransition> {
protected:
    void SetUp() override {
        // Both records are global and would otherwise carry over from the row before.
        GFreed.clear();
        GInitialized = 0;
    }
};

TEST_P(OcdOwnership, TransitionFreesExactlyWhatTheStateTableSays) {
    const TTransition& t = GetParam();
    auto w = std::make_unique<TCounted>();
    if (t.Start == TStart::Owned) {
        w->CreateInstance(A, true);
    } else if (t.Start == TStart::Assigned) {
        w->CreateInstance(A, false);
    }
    // An owned start has already caused one OnInitialize call, which must not be counted for the
    // event.
    GInitialized = 0;
    std::unique_ptr<TOpenCascadeCustomObject> moved;
    switch (t.Event) {
    case TEvent::OwnA:
        w->CreateInstance(A, true);
        break;
    case TEvent::OwnB:
        w->CreateInstance(B, true);
        break;
    case TEvent::BorrowA:
        w->CreateInstance(A, false);
        break;
    case TEvent::BorrowB:
        w->CreateInstance(B, false);
        break;
    case TEvent::Release:
        w->ReleaseRefOwnerShip();
        break;
    case TEvent::MoveAsSource:
        // The new wrapper takes over A as owner while w keeps the address as a borrower. The one
        // initialisation expected in the table belongs to the new wrapper.
        moved = TOpenCascadeCustomObject::CreateAndMoveReference(TCounted::StaticClass(), *w);
        break;
    case TEvent::Finalize:
        w->Finalize();
        break;
    case TEvent::Destroy:
        w.reset();
        break;
    }
    // After Destroy there is no wrapper left to ask, so hNil stands in for its state.
    EXPECT_EQ(w ? w->State() : TOpenCascadeReference::hNil, t.State);
    EXPECT_EQ(GFreed, t.Freed);
    EXPECT_EQ(GInitialized, t.Initialized);
    if (moved) {
        EXPECT_EQ(moved->State(), TOpenCascadeReference::hOwned);
        EXPECT_EQ(moved->CppPtr(), A);
        EXPECT_EQ(w->CppPtr(), A);
        // The order matters: the former owner goes first and must free nothing, then the new owner
        // frees A exactly once.
        w.reset();
        EXPECT_TRUE(GFreed.empty()) << "the source no longer owns";
        moved.reset();
        EXPECT_EQ(GFreed, std::vector<uintptr_t>{A});
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(StateTable, OcdOwnership, testing::Values(
    TTransition{"new owning binding", TStart::None, TEvent::OwnA, TState::hOwned, {}, 1},
    TTransition{"new borrowing binding", TStart::None, TEvent::BorrowA, TState::hAssigned, {}, 0},
    TTransition{"same address and state: nothing", TStart::Owned, TEvent::OwnA, TState::hOwned, {}, 0},
    TTransition{"rebinding frees the old object", TStart::Owned, TEvent::OwnB, TState::hOwned, {A}, 1},
    TTransition{"owned to borrowed frees first", TStart::Owned, TEvent::BorrowA, TState::hAssigned, {A}, 0},
    TTransition{"borrowed old object stays", TStart::Assigned, TEvent::OwnB, TState::hOwned, {}, 1},
    TTransition{"borrowed to owned", TStart::Assigned, TEvent::OwnA, TState::hOwned, {}, 1},
    TTransition{"borrowed rebinding", TStart::Assigned, TEvent::BorrowB, TState::hAssigned, {}, 0},
    TTransition{"giving up ownership", TStart::Owned, TEvent::Release, TState::hAssigned, {}, 0},
    TTransition{"moving ownership away", TStart::Owned, TEvent::MoveAsSource, TState::hAssigned, {}, 1},
    TTransition{"finalize frees", TStart::Owned, TEvent::Finalize, TState::hNil, {A}, 0},
    TTransition{"finalize of borrowed", TStart::Assigned, TEvent::Finalize, TState::hNil, {}, 0},
    TTransition{"destruction frees", TStart::Owned, TEvent::Destroy, TState::hNil, {A}, 0},
    TTransition{"destruction of borrowed", TStart::Assigned, TEvent::Destroy, TState::hNil, {}, 0},
    TTransition{"nil wrapper: nothing to release", TStart::None, TEvent::Release, TState::hNil, {}, 0}),
    [](const testing::TestParamInfo<TTransition>& info) {
        std::string name;
        for (const char* c = info.param.Why; *c; ++c) {
            // Test names may hold only letters, digits and underscores, so "finalize frees"
            // becomes "finalize_frees". Rows need descriptions that stay distinct after this. The
            // cast is needed because isalnum is undefined for negative char values.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });
// clang-format on

TEST(OcdWrapper, UnboundWrappersAndReleasedOwnershipKeepTheirAddress) {
    GFreed.clear();
    TCounted unbound;
    EXPECT_EQ(unbound.CppPtr(), 0u);
    EXPECT_EQ(unbound.Ref(), nullptr);
    {
        // The inner block ends the wrapper's life before the check, so that its destructor is
        // covered too.
        TCounted w;
        w.CreateInstance(A, true);
        w.ReleaseRefOwnerShip();
        EXPECT_EQ(w.CppPtr(), A);
    }
    EXPECT_TRUE(GFreed.empty());
    {
        TCounted null;
        // An owning binding to address 0 still counts as owned, but its end must not call the
        // release.
        null.CreateInstance(uintptr_t(0), true);
        EXPECT_EQ(null.State(), TOpenCascadeReference::hOwned);
    }
    EXPECT_TRUE(GFreed.empty()) << "nothing was made at address 0";
}

TEST(OcdWrapper, AnOwningBaseClassRaisesWhenItsBindingEnds) {
    // This class has no release of its own. Binding as owner works; the error comes only when the
    // binding ends.
    TOpenCascadeObject base;
    base.CreateInstance(A, true);
    try {
        base.Finalize();
        FAIL() << "no exception";
    } catch (const eOpenCascadeSevere& e) {
        EXPECT_STREQ(e.what(), "TOpenCascadeObject.OnFinalize darf nicht inherited aufrufen");
    }
    // Since the binding is gone despite the exception, the destructor of base finds nothing more
    // to release.
    EXPECT_EQ(base.State(), TOpenCascadeReference::hNil) << "reset all the same";
    EXPECT_EQ(base.CppPtr(), 0u);
}

TEST(OcdWrapper, AReleaseErrorDuringDestructionIsLoggedNotThrown) {
    std::vector<std::string> errors;
    // The callback refers to the local vector, so it has to be taken out again before the test
    // returns.
    GlobalLogger().SetOnAddItem([&](const TLogItem& item) {
        if (item.Cat() == lcError) {
            errors.push_back(item.Msg());
        }
    });
    // The wrapper is destroyed at the closing brace, still inside the macro. An exception leaving
    // a destructor would normally end the process, so the error may only reach the log.
    EXPECT_NO_THROW({
        TFailing w;
        w.CreateInstance(A, true);
    });
    EXPECT_NO_THROW({
        // A base without a release of its own (the generic handle object has one).
        auto base = std::make_unique<TOpenCascadeObject>();
        base->CreateInstance(B, true);
    });
    GlobalLogger().SetOnAddItem(nullptr);
    // Stops here if a message is missing, because the lines below index both.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("TFailing"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("kaputt"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("TOpenCascadeObject.OnFinalize"), std::string::npos) << errors[1];
}

TEST(OcdWrapper, WrappersAreReflectedAndNameTheirExports) {
    const TRttiClass* cls = TCounted::StaticClass();
    EXPECT_TRUE(cls->InheritsFrom(TOpenCascadeCustomObject::StaticClass()));
    EXPECT_EQ(TOpenCascadeCustomObject::BindingClassName(cls), "TCounted");
    // Creation through the class reference returns a base pointer; the cast proves that the object
    // really is a TCounted.
    auto made = cls->Create();
    ASSERT_NE(dynamic_cast<TCounted*>(made.get()), nullptr);
}

// A list of four elements inside an owner; element I lives at Base + 8 * I, and Shift moves
// all of them (as the kernel's list changing between two reads).
struct TListFixture {
    TCounted Owner;
    uintptr_t Shift = 0;
    // The count is 4 for owner address A and 0 for any other. The address function captures this,
    // so the fixture must not be copied or moved.
    TOpenCascadeRefListCustom List{&Owner, TCounted::StaticClass(),
                                   [](uintptr_t owner) { return owner == A ? 4 : 0; },
                                   [this](uintptr_t owner, int32_t i) {
                                       return owner + Shift + 8 * static_cast<uintptr_t>(i);
                                   }};
    TListFixture() { Owner.CreateInstance(A, false); }
};

TEST(OcdRefList, IndexesOutsideTheOwnersCountFail) {
    TListFixture f;
    TOpenCascadeCustomObject* item = nullptr;
    EXPECT_EQ(f.List.Count(), 4);
    // Positions run from 1 to 4. Both neighbours, 0 and 5, are refused without an exception, and
    // item stays null.
    EXPECT_FALSE(f.List.TryGetItem(5, item));
    EXPECT_FALSE(f.List.TryGetItem(0, item));
    EXPECT_EQ(item, nullptr);
    try {
        f.List.GetItems(5);
        FAIL() << "no exception";
    } catch (const eOpenCascadeIndex& e) {
        EXPECT_STREQ(e.what(), "TOpenCascadeRefListCustom: no item at index 5 (1..4)");
    }
    // The last element is number 4, at A + 8 * 4.
    EXPECT_EQ(f.List.Last()->CppPtr(), A + 32);
    // Binding the owner to B makes the count 0 at once, since the list asks the owner again
    // instead of keeping its first answer.
    f.Owner.CreateInstance(B, false);
    EXPECT_TRUE(f.List.Empty());
    EXPECT_THROW(f.List.First(), eOpenCascadeIndex);
}

TEST(OcdRefList, ItemsAreMadeOnceAndRepointedOnEveryRead) {
    GFreed.clear();
    {
        TListFixture f;
        // Reading position 3 first widens the cache to three places but makes only the one
        // wrapper.
        TOpenCascadeCustomObject* third = f.List.GetItems(3);
        EXPECT_EQ(f.List.CachedCount(), 3u) << "positions 1 and 2 stay empty";
        EXPECT_EQ(third->CppPtr(), A + 24);
        EXPECT_EQ(third->State(), TOpenCascadeReference::hAssigned);
        f.Shift = 0x100;
        // The wrapper is the same object as before, now pointed at 0x1000 + 0x100 + 24 = 0x1118. A
        // kept item pointer is therefore moved by a later read of its position.
        EXPECT_EQ(f.List[3], third);
        EXPECT_EQ(third->CppPtr(), A + 0x100 + 24);
        EXPECT_NE(f.List.First(), third);
        EXPECT_EQ(f.List.CachedCapacity(), 16u);
    }
    EXPECT_TRUE(GFreed.empty()) << "items only borrow";
}
} // namespace

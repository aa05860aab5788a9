// Tree containers: the stack rule on a worked example, sub-stacks, the group rule, disabled
// rebuilds, colours of equal neighbours, the order check, clones, sub-selection and the order
// of the adjustment hooks.
#include <gtest/gtest.h>

#include "QvBase.h"
#include "QvBaseTestSupport.h"
#include "SysTMS.h"

namespace {
// A box of height H that hangs by its top and carries the next one at its bottom.
class TQvStackBox : public TQvElement {
    QV_CLASS(TQvStackBox, TQvElement)
public:
    TQvStackBox() : TQvStackBox("B", 10) {}
    TQvStackBox(const std::string& Name, double H) {
        InitLWH(Name, apNone, 10, 10, H);
        // The third component is the height. Under the stack rule a box ends H below the frame it
        // hangs on, and the next box starts from there: A with H 10 fills z -10..0 and hands on
        // the frame at z -10.
        SetStackPlus({0, 0, H});
    }
    using TQvElement::SetGroupType;
};

// Same geometry as its base, but a class of its own, so that the colour test can hang a box of
// another class under an equally coloured one.
class TQvOtherBox : public TQvStackBox {
    QV_CLASS(TQvOtherBox, TQvStackBox)
public:
    using TQvStackBox::TQvStackBox;
    TQvOtherBox() = default;
};

// Writes its hooks into a shared log.
class TQvHookedTree : public TQvStackContainer {
    QV_CLASS(TQvHookedTree, TQvStackContainer)
public:
    TQvHookedTree() = default;
    TQvHookedTree(const std::string& Name, std::string* Log) : TQvStackContainer(Name, apNone) {
        // The string is borrowed. The tests declare it before the tree, so it is destroyed after
        // the tree and its hooks never write into a dead log.
        FLog = Log;
    }
    void BeforeStackRebuild() override { Note("before"); }
    void AfterStackRebuild() override { Note("after"); }

protected:
    void OnBeforePreAdjustment() override { Note("BPre"); }
    void OnAfterPreAdjustment() override { Note("APre"); }
    void OnBeforePostAdjustment() override { Note("BPost"); }
    void OnAfterPostAdjustment() override { Note("APost"); }

private:
    // Each entry is name, colon, hook and a trailing blank, so one string comparison such as
    // "T:before T:after " checks which hooks ran, on which container and in what order. A tree
    // built without a log stays silent.
    void Note(const char* What) {
        if (FLog) {
            *FLog += Name() + ":" + What + " ";
        }
    }
    std::string* FLog = nullptr;
};
} // namespace

QV_RTTI_CLASS(QvBaseTreeTest, TQvStackBox) {}
QV_RTTI_CLASS(QvBaseTreeTest, TQvOtherBox) {}
QV_RTTI_CLASS(QvBaseTreeTest, TQvHookedTree) {}

namespace {
class TQvTree : public testing::Test {
protected:
    // Runs before each test of the fixture, so the same three types are registered many times in
    // one process, and the registration has to accept that.
    void SetUp() override { RegisterRttiTypes<TQvStackBox, TQvOtherBox, TQvHookedTree>(); }
    // Appended, hanging on child Ref (none for -1).
    template <class T = TQvStackBox>
    static TQvElement* Hang(TQvContainer& C, const std::string& Name, double H, int Ref) {
        // The new element is handed to the container through Add and no test deletes it. The
        // returned pointer is for further set-up while the container lives.
        auto* e = new T(Name, H);
        if (Ref >= 0) {
            // Ref is looked up before the new element is added, so it must name a child that is
            // already there; Hang(t, "C", 30, 1) needs two children first.
            e->AssignStackRef(C[Ref], Ref);
        }
        C.Add(e);
        return e;
    }
};

TEST_F(TQvTree, TheChainGrowsDownwards) {
    TQvTreeContainer t("T", apNone);
    Hang(t, "A", 10, -1);
    // The heights differ so that a wrong reference shows in the numbers: the tops lie at z 0, -10
    // and -30, and the last bottom at -(10 + 20 + 30) = -60.
    Hang(t, "B", 20, 0);
    Hang(t, "C", 30, 1);
    t.Move(100, 0, 0);
    t.StackRebuild();
    EXPECT_TRUE(HasBox(*t[0], {100, 0, -10}, {110, 10, 0})) << "A's top at the origin";
    EXPECT_TRUE(HasBox(*t[1], {100, 0, -30}, {110, 10, -10})) << "B's top at A's bottom";
    EXPECT_TRUE(HasBox(*t[2], {100, 0, -60}, {110, 10, -30}));
    EXPECT_EQ(MatrixToTMSText(t.StackTMValue()), "Z-60") << "the lowest frame, own coordinates";
    EXPECT_EQ(t.TMS(), "X100") << "the container stays where it was";

    // C's attachment point is (100, 0, -30). Turned by 90 degrees about z there, its x range
    // 100..110 becomes 90..100 while y stays 0..10, and X5 then gives 95..105. That z is still
    // -60..-30 also shows that a second rebuild starts afresh instead of adding to the first.
    t[2]->SetStackRotate({0, 0, 90});
    t[2]->SetStackOffsSeq("X5");
    t.StackRebuild();
    EXPECT_TRUE(HasBox(*t[2], {95, 0, -60}, {105, 10, -30}))
        << "turned about the attachment point, then moved by the offset";

    // With no children the lowest frame is the identity, whose text form is empty.
    TQvTreeContainer empty("E", apNone);
    empty.StackRebuild();
    EXPECT_EQ(MatrixToTMSText(empty.StackTMValue()), "");
}

TEST_F(TQvTree, SubStacksAreFrozenAndPlacedAsOne) {
    TQvTreeContainer t("T", apNone);
    Hang(t, "A", 10, -1);
    auto* sub = new TQvStackContainer("S", apNone);
    Hang(*sub, "S1", 5, -1);
    Hang(*sub, "S2", 5, 0);
    // The sub-stack hangs on A like a simple box. Its children first stack among themselves at z
    // -5..0 and -10..-5, then both shift by A's frame at -10.
    sub->AssignStackRef(t[0], 0);
    t.Add(sub);
    // Child 1 is the sub-stack itself, so C refers to S and not to S2, yet it starts at S2's
    // bottom, z -20.
    Hang(t, "C", 10, 1);
    t.StackRebuild();
    EXPECT_TRUE(HasBox(*(*sub)[0], {0, 0, -15}, {10, 10, -10}));
    EXPECT_TRUE(HasBox(*(*sub)[1], {0, 0, -20}, {10, 10, -15}));
    EXPECT_TRUE(HasBox(*t[2], {0, 0, -30}, {10, 10, -20}))
        << "an element on a sub-stack hangs on its lowest frame";

    // From here S leaves its children where the first pass put them, so the next pass adds to old
    // positions. S2 stood at z -20..-15 and goes down by 10 twice, to -40..-35, keeping its
    // sideways move of 50.
    sub->SetStackRebuildDisabled(true);
    (*sub)[1]->Move(0, 50, 0);
    t.StackRebuild();
    // Neither reset nor rebuilt: its stack top (z -10) and A's frame (z -10) apply once more
    // on top of where it stood.
    EXPECT_TRUE(HasBox(*(*sub)[1], {0, 50, -40}, {10, 60, -35}));
}

TEST_F(TQvTree, DisabledRebuildsKeepEverything) {
    std::string log;
    TQvHookedTree t("T", &log);
    Hang(t, "A", 10, -1);
    // A height that no rebuild would produce: a working stack pass would bring A to z -10..0, so
    // finding it at 77..87 proves that neither call touched it.
    t[0]->Move(0, 0, 77);
    t.SetStackRebuildDisabled(true);
    t.StackRebuild();
    t.GroupRebuild();
    EXPECT_EQ(log, "") << "no hooks";
    EXPECT_TRUE(HasBox(*t[0], {0, 0, 77}, {10, 10, 87}));
    // Switching the flag back is enough to bring the pass and its two hooks back.
    t.SetStackRebuildDisabled(false);
    t.StackRebuild();
    EXPECT_EQ(log, "T:before T:after ");
}

TEST_F(TQvTree, GroupCodesSwitchToTheGroupRule) {
    TQvTreeContainer t("T", apNone);
    Hang(t, "A", 10, -1);
    // Hang returns the base type, and SetGroupType is made public by the using-declaration in
    // TQvStackBox, hence the cast.
    auto* g = static_cast<TQvStackBox*>(Hang(t, "G", 10, 0));
    g->SetGroupType(983);
    // B has no group type of its own. By the stack rule it would hang under A at z -20..-10; it
    // lands at 0..10 because G, an earlier sibling, has switched the mode.
    auto* b = Hang(t, "B", 10, 0);
    t.StackRebuild();
    // Group rule: offsets, then back from Ref's attachment into Ref's frame.
    EXPECT_TRUE(HasBox(*g, {0, 0, 0}, {10, 10, 10})) << "G: StackPlus of A (0, 0, 10) minus "
                                                        "A's bottom, in A's frame at z -10";
    EXPECT_TRUE(HasBox(*b, {0, 0, 0}, {10, 10, 10})) << "every later child in group mode";

    TQvTreeContainer n("N", apNone);
    Hang(n, "A", 10, -1);
    auto* open = static_cast<TQvStackBox*>(Hang(n, "O", 10, 0));
    open->SetGroupType(991);
    // The count covers the next two children, N1 and N2. They go through a nested stack pass under
    // O, while "After", the third, is placed by the group rule against A again.
    open->SetGroupCount(2);
    Hang(n, "N1", 10, 1);
    Hang(n, "N2", 10, 2);
    Hang(n, "After", 10, 0);
    n.StackRebuild();
    EXPECT_TRUE(HasBox(*n[2], {0, 0, -10}, {10, 10, 0})) << "stacked under O at z 0..10";
    EXPECT_TRUE(HasBox(*n[3], {0, 0, -20}, {10, 10, -10}));
    EXPECT_TRUE(HasBox(*n[4], {0, 0, 0}, {10, 10, 10})) << "group mode after the nested pass";
    EXPECT_EQ(MatrixToTMSText(n.StackTMValue()), "") << "the nested result is discarded";
}

TEST_F(TQvTree, EqualNeighboursTakeTheDarkerContainerColour) {
    TQvTreeContainer t("T", apNone);
    t.SetColorValue(QvColorOlive);
    // B hangs on A with the same class and colour, which would make the two hard to tell apart, so
    // B takes the container's colour index with a variator lower by 10. A has no reference and
    // keeps red.
    Hang(t, "A", 10, -1)->SetColorValue(QvColorRed);
    Hang(t, "B", 10, 0)->SetColorValue(QvColorRed);
    Hang<TQvOtherBox>(t, "C", 10, 1)->SetColorValue(QvColorRed);
    t.StackRebuild();
    EXPECT_EQ(t[0]->Color().FIndex, QvColorRed.FIndex) << "the first hangs on nothing";
    EXPECT_EQ(t[1]->Color().FIndex, QvColorOlive.FIndex);
    EXPECT_EQ(t[1]->Color().FVariator, QvColorOlive.FVariator - 10);
    EXPECT_EQ(t[2]->Color().FIndex, QvColorRed.FIndex) << "another class keeps its colour";
}

TEST_F(TQvTree, AReferenceToALaterSiblingFailsTheOrderCheck) {
    TQvTreeContainer t("T", apNone);
    Hang(t, "A", 10, -1);
    Hang(t, "B", 10, -1);
    // Children are placed in index order, so A would need the frame of B before B has been placed.
    t[0]->AssignStackRef(t[1], 1);
    try {
        t.StackRebuild();
        // FAIL records the failure and returns from the test. It throws nothing here, so the catch
        // below cannot take it for the expected exception.
        FAIL() << "no assertion";
    } catch (const Exception& e) {
        // The message only has to contain this text, and the id is filled in at run time because
        // it differs from run to run.
        EXPECT_NE(std::string(e.what()).find(
                      SafeFormat("Falsche Reihenfolge im Stack-Container "
                                 "\"TQvTreeContainer.T\" (Id=%d):\rElement \"A\" [0] "
                                 "benutzt \"B\" [1]",
                                 {t.IdCreate()})),
                  std::string::npos)
            << e.what();
    }
    // The same check can be asked directly and then answers false instead of throwing.
    EXPECT_FALSE(t.StackRefIndexOk());
}

TEST_F(TQvTree, ClonesRelinkByPosition) {
    TQvTreeContainer t("T", apNone);
    Hang(t, "A", 10, -1);
    Hang(t, "B", 20, 0);
    // B and C both hang on A, so a relink that simply took the previous neighbour would fail for
    // C.
    Hang(t, "C", 30, 0);
    t.SetStackPlus({1, 2, 3});
    t.Move(5, 0, 0);
    auto c = TQvElement::Clone(t);
    auto& ct = static_cast<TQvTreeContainer&>(*c);
    ASSERT_EQ(ct.Count(), 3);
    EXPECT_NE(ct[1], t[1]);
    // The reference must point into the clone. A pointer left on t[0] would tie the copy to the
    // lifetime of the original tree.
    EXPECT_EQ(ct[1]->StackRef(), ct[0]);
    EXPECT_EQ(ct[2]->StackRef(), ct[0]);
    EXPECT_EQ(ct[0]->StackRef(), nullptr);
    EXPECT_EQ(ct.TMS(), "") << "a container clone keeps no TM of its own";
    EXPECT_EQ(ct.StackPlus()[2], 3);
    EXPECT_EQ(ct[1]->TMS(), t[1]->TMS()) << "children keep their world placements";
    EXPECT_NE(ct.IdCreate(), t.IdCreate());
}

TEST_F(TQvTree, SubSelection) {
    TQvTreeContainer t("T", apNone);
    Hang(t, "A", 10, -1);
    Hang(t, "B", 10, 0);
    Hang(t, "C", 10, 1);
    Hang(t, "D", 10, -1);
    // E hangs on A as B does, but it stands after D, which hangs on nothing. It shows that the
    // selection follows the run of children behind A and does not search for all dependants.
    Hang(t, "E", 10, 0);
    t.SetSubSelected(t[0]);
    // One digit per child in index order, so the whole result is compared at once: A itself stays
    // 0, B and C get level 2, D and E stay 0.
    std::string sel;
    for (int i = 0; i < t.Count(); ++i) {
        sel += std::to_string(t[i]->SelectedLevel());
    }
    EXPECT_EQ(sel, "02200") << "B and C only: the walk stops at D";
    t.ClrSubSelected(t[0]);
    EXPECT_FALSE(t[1]->Selected());
    EXPECT_FALSE(t[2]->Selected());
    TQvStackBox outside;
    // The box is no child of the tree. Nothing is asserted afterwards; the call just has to
    // return.
    t.SetSubSelected(&outside);
}

TEST_F(TQvTree, AdjustmentHooksChildrenFirst) {
    std::string log;
    TQvHookedTree root("R", &log);
    auto* inner = new TQvHookedTree("I", &log);
    Hang(*inner, "A", 10, -1);
    root.Add(inner);
    // B is a plain box without logging hooks. It stands between the two sub-trees so that the walk
    // has to pass over an ordinary child.
    Hang(root, "B", 10, -1);
    root.Add(new TQvHookedTree("J", &log));
    root.BeforePreAdjustment();
    root.AfterPreAdjustment();
    root.BeforePostAdjustment();
    root.AfterPostAdjustment();
    EXPECT_EQ(log, "I:BPre J:BPre R:BPre I:APre J:APre R:APre I:BPost J:BPost R:BPost I:APost "
                   "J:APost R:APost ");
    log.clear();
    root.StackRebuild();
    EXPECT_EQ(log, "R:before I:before I:after J:before J:after R:after ")
        << "sub-stacks rebuild inside the pass";
}

TEST_F(TQvTree, ResetBringsEveryChildHome) {
    TQvTreeContainer t("T", apNone);
    Hang(t, "A", 10, -1)->Move(0, 0, 30);
    auto* sub = new TQvTreeContainer("S", apNone);
    // S1 lies two levels down and is moved on its own, so the reset has to pass through S to bring
    // it back.
    Hang(*sub, "S1", 10, -1)->Move(7, 0, 0);
    t.Add(sub);
    t.Move(1, 0, 0);
    t.Reset();
    EXPECT_EQ(t.TMS(), "");
    EXPECT_EQ(t[0]->TMS(), "");
    EXPECT_EQ((*sub)[0]->TMS(), "") << "a tree container resets its children too";
}
} // namespace

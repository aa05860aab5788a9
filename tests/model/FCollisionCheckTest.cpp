// The collision check window's core: its tickets (own and done ones ignored, done also after
// wrong data), the entry states with hiding, marking and toggles, pair entries renewed before
// every check, and selection with its tickets.
#include <gtest/gtest.h>

#include <stdexcept>

#include "FCollisionCheck.h"
#include "IAComm.h"
#include "ModelKernelTestSupport.h"

namespace {
using TCheckForm = TCollisionCheckForm;

// The offset is the target corner minus the current minimum corner, so the box ends with its
// minimum at (X, 0, 0) wherever it was created. With edges of 10, X = 0 covers 0 to 10 and X = 5
// covers 5 to 15, so those two overlap, while X = 100 is clear of both.
std::unique_ptr<TQvElement> Box(double X, const std::string& Name) {
    auto e = TQvElement::CreateLWH(TQvElement::StaticClass(), Name, apNone, 10, 10, 10);
    e->Move(SubtractVector3D({X, 0, 0}, e->MinVector()));
    return e;
}

// Gives one letter per entry in list order: x for checked, g for greyed, - for the remaining
// state. Pair entries would add letters too, so it is called before a check has found a pair.
std::string States(const TCheckForm& f) {
    std::string s;
    for (const TCheckForm::TEntry& e : f.Entries()) {
        s += e.State == TCheckForm::cbChecked ? "x" : e.State == TCheckForm::cbGrayed ? "g" : "-";
    }
    return s;
}

class CollisionCheckWindow : public testing::Test {
protected:
    void SetUp() override {
        A = Root.Add(Box(0, "A"));
        B = Root.Add(Box(5, "B"));
        N = Root.Add(Box(100, "N"));
        // This tag is what makes the third entry show up as "g" and vanish when such elements are
        // hidden.
        N->SetTag(tgNoCollision);
        Form.CollisionChecker().CollectElements(Root);
    }
    TQvContainer Root{"root", apNone, false};
    TQvElement* A = nullptr;
    TQvElement* B = nullptr;
    TQvElement* N = nullptr;
    // Declared after Root, so it is destroyed before the elements whose pointers it collected.
    TCheckForm Form;
    TTicketRecorder Tickets;
};
} // namespace

TEST_F(CollisionCheckWindow, TicketsIgnoredWhenOwnOrDoneAndDoneAfterWrongData) {
    // The sender is the form itself. Root is wrong data for this command and would throw, as it
    // does further down, so the quiet return shows that the sender is checked before the data.
    TCollisionCheckTicket own(&Form, cmdSetEdgeList, &Root);
    Form.HandleCollisionCheckTicket(own);
    EXPECT_FALSE(own.IsDone());

    TCollisionChecker::TEdgeList edges;
    TCollisionCheckTicket set(nullptr, cmdSetEdgeList, &edges);
    // Send reaches the form without a direct call, which also covers its registration as a ticket
    // receiver.
    set.Send();
    EXPECT_TRUE(set.IsDone());
    EXPECT_EQ(Form.CollisionChecker().GlobalEdgeList(), &edges);

    TCollisionCheckTicket wrong(nullptr, cmdSetEdgeList, &Root);
    EXPECT_THROW(Form.HandleCollisionCheckTicket(wrong), EInvalidCast);
    // The ticket is done although the handler threw.
    EXPECT_TRUE(wrong.IsDone());
    TCollisionCheckTicket noModel(nullptr, cmdCheckAll, &Root);
    EXPECT_THROW(Form.HandleCollisionCheckTicket(noModel), EInvalidCast);
    EXPECT_TRUE(noModel.IsDone());
    EXPECT_TRUE(Form.HideNoCollision());

    // A null pointer is valid data here and clears the edge list, unlike data of the wrong type.
    TCollisionCheckTicket off(nullptr, cmdSetEdgeList, nullptr);
    Form.HandleCollisionCheckTicket(off);
    EXPECT_EQ(Form.CollisionChecker().GlobalEdgeList(), nullptr);
    TCollisionCheckTicket again(nullptr, cmdSetEdgeList, &edges);
    again.Done();
    Form.HandleCollisionCheckTicket(again);
    EXPECT_EQ(Form.CollisionChecker().GlobalEdgeList(), nullptr) << "a done ticket is ignored";
}

TEST_F(CollisionCheckWindow, EntriesHideMarkAndToggle) {
    Form.FillElementList();
    EXPECT_EQ(States(Form), "xxg");
    EXPECT_EQ(Tickets.Count("cmd.RefreshView"), 1);
    Form.HideNoCollisionClick(true);
    EXPECT_EQ(States(Form), "xx");
    EXPECT_EQ(N->ShowMode(), TQvElement::smaNoShow);
    Form.HideNoCollisionClick(false);
    EXPECT_EQ(N->ShowMode(), TQvElement::smaShow);

    Form.UnmarkAllClick();
    EXPECT_EQ(States(Form), "--g");
    // tgTemp marks an element as left out of the check. Unmarking sets it and marking removes it.
    EXPECT_TRUE(A->Tagged(tgTemp));
    EXPECT_FALSE(N->Tagged(tgTemp)) << "greyed entries stay";
    Form.MarkAllClick();
    EXPECT_EQ(States(Form), "xxg");
    EXPECT_FALSE(A->Tagged(tgTemp));

    Form.ItemClickCheck(1, TCheckForm::cbUnchecked);
    EXPECT_TRUE(B->Tagged(tgTemp));
    Form.ItemClickCheck(2, TCheckForm::cbChecked);
    EXPECT_FALSE(N->Tagged(tgTemp));
    // A refill shows the entry checked while its element stays left out.
    Form.HideNoCollisionClick(false);
    EXPECT_EQ(States(Form), "xxg");
    EXPECT_TRUE(B->Tagged(tgTemp));
    // B still carries tgTemp from the click above, so A has no partner left and the pair list
    // stays empty.
    Form.CheckPairsClick();
    EXPECT_EQ(Form.CollisionChecker().PairList().size(), 0u);
    Form.ItemClickCheck(1, TCheckForm::cbChecked);
}

TEST_F(CollisionCheckWindow, PairEntriesAreRenewedAndSelect) {
    Form.FillElementList();
    Form.CheckPairsClick();
    // Three elements and one pair, A with B. Pair entries follow the elements, so the pair has
    // index 3.
    ASSERT_EQ(Form.Entries().size(), 4u);
    auto* pair = dynamic_cast<TCollisionChecker::TPair*>(Form.Entries()[3].Obj);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(Form.Entries()[3].Text, pair->Info());
    EXPECT_TRUE(A->Tagged(tgHasCollision));
    Form.CheckPairsClick();
    EXPECT_EQ(Form.Entries().size(), 4u) << "old pair entries removed first";
    Form.CheckFaceDataClick();
    EXPECT_EQ(Form.Entries().size(), 4u) << "the pairs of the last pair check again";

    // A and B are both children of Root, so ignoring siblings drops their pair and leaves the
    // three element entries.
    Form.IgnoreSibblingsClick(true);
    Form.CheckPairsClick();
    EXPECT_EQ(Form.Entries().size(), 3u);
    // The pair must be back before ItemClick(3), as index 3 would not exist otherwise.
    Form.IgnoreSibblingsClick(false);
    Form.CheckPairsClick();

    // Earlier tickets are dropped so that the command list holds just what the click sends.
    Tickets.Seen.clear();
    Form.ItemClick(3);
    EXPECT_TRUE(A->Selected());
    EXPECT_TRUE(B->Selected());
    ASSERT_EQ(Tickets.Commands(), "cmd.Select");
    EXPECT_EQ(Tickets.Seen[0].Data, Form.Entries()[3].Obj);
    EXPECT_EQ(Tickets.Seen[0].Sender, &Form);
}

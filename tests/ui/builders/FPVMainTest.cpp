// Tests of the preview's core: docking, the console pipeline from lines to a fitted tree, the
// selection of top elements by picks, the show-mode mapping and drawing the tree after the
// viewer's own drawing.
#include <gtest/gtest.h>

#include "BuildersTestSupport.h"
#include "FPVMain.h"
#include "FQvViewer.h"
#include "GlxTestSupport.h"
#include "OpenObject.h"
#include "OpenUtils.h"
#include "QvBase.h"
#include "QvUtils.h"
#include "SysJobScheduler.h"
#include "DrawingKernel.h"

namespace {

using BuildersTest::TDrawingKernel;

// A preview whose docking is answered by the test: OnDock records the host and OnUndock counts,
// and no window is involved. A host is therefore just an address, and the tests pass those of
// plain integers.
class TTestPreview : public TPVMF {
public:
    explicit TTestPreview(TJobScheduler& S)
        : TPVMF(
              std::make_unique<TDrawingKernel>(&Panel), [] { return 0u; }, S) {
        OnDock = [this](void* Host) {
            Docks.push_back(Host);
            return static_cast<void*>(this);
        };
        OnUndock = [this] { ++Undocks; };
    }
    using TPVMF::OnPickResult;
    // The cast holds because the constructor always passes a TDrawingKernel.
    TDrawingKernel& K() { return static_cast<TDrawingKernel&>(DrawKernel()); }
    std::vector<void*> Docks;
    int Undocks = 0;
    inline static TTestPanel Panel{400, 300};
};

// Two console lines parted by a line break, one element each, hence the two children expected
// below.
const char* const TwoBoxes = "1;apQv25D;Box;;;;;-1\n2;apQv25D;Box;;X200;;;-1";

class Preview : public testing::Test {
protected:
    void SetUp() override {
        GlxResetState();
        OpenUtilsInitialize();
        TJobScheduler::SetClock(&Clock);
    }
    // The view goes first because it was built on the scheduler. The clock is set for the
    // scheduler class as a whole and points into this fixture, so it must be taken back before the
    // fixture ends.
    void TearDown() override {
        View.reset();
        TJobScheduler::SetClock(nullptr);
        GlxResetState();
    }
    // Hands the view a finished pick result with selection switched on, so no drawing or mouse
    // position is needed.
    void Click(TQvElement* E) {
        TPickResult r = EmptyPickResult();
        r.MainGroup = ngAppl;
        r.Addr = E;
        View->OnPickResult(r, true);
    }
    int Host1 = 0, Host2 = 0;
    BuildersTest::TStepClock Clock;
    // Declared before View, whose initialiser dereferences it, and so also destroyed after it.
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    std::unique_ptr<TTestPreview> View = std::make_unique<TTestPreview>(*Sched);
};

} // namespace

TEST_F(Preview, DockingKeepsTheFirstHostAndExecuteWaitsForIt) {
    EXPECT_EQ(TPVMF::Instance(), View.get());
    View->Execute(TwoBoxes);
    EXPECT_EQ(View->CurrIndicons(), nullptr) << "before StartExecute nothing is shown";
    EXPECT_EQ(View->StartExecute(&Host1), View.get());
    EXPECT_EQ(View->StartExecute(&Host2), View.get());
    EXPECT_EQ(View->Docks, std::vector<void*>{&Host1}) << "the first host stays while docked";
    View->Execute(TwoBoxes);
    TQvTreeContainer* shown = View->CurrIndicons();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ChildCount(), 2);
    View->StopExecute();
    // The second stop finds nothing docked and must not undock again, so the count stays at 1.
    View->StopExecute();
    EXPECT_EQ(View->Undocks, 1);
    // A console of one line would give a tree with one child. The unchanged pointer shows that the
    // text is not turned into a new tree while undocked.
    View->Execute("3;apQv25D;Box;;;;;-1");
    EXPECT_EQ(View->CurrIndicons(), shown) << "undocked: the old tree stays";

    View->StartModalExecute(&Host2);
    EXPECT_EQ(View->Docks.back(), &Host2);
    int jobs = 0;
    // The job is only counted. The test runs no scheduler pass, so it stays queued until the view
    // is destroyed.
    Sched->ForAllItemsDo([&](TJobItem*) { ++jobs; });
    EXPECT_EQ(jobs, 1) << "the modal host's job 100 ms later";
    View.reset();
    EXPECT_EQ(TPVMF::Instance(), nullptr);
}

TEST_F(Preview, ConsolesOfNoneOneAndTwoElements) {
    View->StartExecute(&Host1);
    // An empty console still gives a tree, one without children, not a null pointer.
    View->Execute("");
    ASSERT_NE(View->CurrIndicons(), nullptr);
    EXPECT_EQ(View->CurrIndicons()->ChildCount(), 0);
    EXPECT_EQ(View->CurrSelectedQvE(), nullptr);

    View->Execute("1;apQv25D;Box;;;;;-1");
    ASSERT_EQ(View->CurrIndicons()->ChildCount(), 1);
    EXPECT_EQ(View->CurrSelectedQvE(), nullptr) << "a single element stays unselected";
    EXPECT_EQ(QvCurrentElement(), nullptr);
    EXPECT_EQ(View->ShowMode(), smShow) << "the \"Show\" item clicked";
    EXPECT_EQ(QvDrawState().GlobalShowMode, 0);

    View->Execute(TwoBoxes);
    TQvElement* first = View->CurrIndicons()->Child(0);
    EXPECT_EQ(View->CurrSelectedQvE(), first);
    EXPECT_EQ(QvCurrentElement(), first);
    EXPECT_FALSE(first->Selected()) << "the selected top element is not marked";
    EXPECT_FALSE(View->IsBusy());
}

TEST_F(Preview, AClickOnAPartSelectsItsTopElement) {
    auto tree = std::make_unique<TQvTreeContainer>("T", apNone);
    auto* one = tree->Add(std::make_unique<TQvMolecule>("Eins", apNone));
    one->Add(std::make_unique<TQvElement>("E1", apNone));
    auto* two = tree->Add(std::make_unique<TQvMolecule>("Zwei", apNone));
    auto* part = two->Add(std::make_unique<TQvElement>("Teil", apNone));
    View->ShowTree(std::move(tree));
    EXPECT_EQ(View->CurrSelectedQvE(), one);
    // The index is that of the top element holding the given one, counted from 0: "Teil" lies in
    // "Zwei", the second, so both give 1.
    EXPECT_EQ(View->TopIndexOf(part), 1);
    EXPECT_EQ(View->TopIndexOf(two), 1) << "a child counts as its own descendant";

    Click(part);
    EXPECT_EQ(View->CurrSelectedQvE(), two);
    // Lives on the stack and belongs to no tree, so it has no top element and the earlier
    // selection has to stay.
    TQvElement stranger("Fremd", apNone);
    Click(&stranger);
    EXPECT_EQ(View->CurrSelectedQvE(), two) << "an element outside the tree picks nothing";

    // In this mode a click switches the top element's show mode, so two clicks on the same part
    // lead to smaNoShow and back to smaShow.
    View->SetViewerEditMode(vemShowNoShow);
    Click(part);
    EXPECT_EQ(two->ShowMode(), TQvElement::smaNoShow) << "the top element's show mode toggles";
    Click(part);
    EXPECT_EQ(two->ShowMode(), TQvElement::smaShow);
}

TEST_F(Preview, ShowModesMapOntoTheElementFilter) {
    // The index is the menu tag and the value the filter: tag 0 gives 2, tag 1 gives 0, tag 2
    // gives 1. The two numberings differ, so a tag must not be used as the filter directly.
    const int expected[] = {2, 0, 1}; // "Alle", "Show", "NoShow"
    for (int tag = 0; tag < 3; ++tag) {
        View->ShowModeClick(tag);
        EXPECT_EQ(QvDrawState().GlobalShowMode, expected[tag]) << tag;
    }
    // The filter is shared state; left at 1 it would carry over into later tests.
    QvDrawState().GlobalShowMode = 0;
}

TEST_F(Preview, TheTreeDrawsAfterTheViewAndTheActivationHidesTripods) {
    View->StartExecute(&Host1);
    View->Execute(TwoBoxes);
    View->K().Clear();
    View->RefreshView();
    View->Tick();
    View->Tick();
    // An element carries the number of the pass that last drew it, so it equals the counter only
    // if the latest pass reached the second box too.
    EXPECT_EQ(View->CurrIndicons()->Child(1)->DrawSeqId(), TOpenObject::DrawSeqCounter())
        << "drawn in this pass";

    // Starts from a mode other than the default, so that the deactivation can be seen to restore
    // the earlier mode and not just a fixed one.
    QvDrawState().SelectionMarkMode = skkStack;
    View->PVFormActivate();
    EXPECT_EQ(QvDrawState().SelectionMarkMode, skkNone);
    EXPECT_EQ(View->GetEdgeMode(), ecOn);
    View->PVFormDeactivate();
    EXPECT_EQ(QvDrawState().SelectionMarkMode, skkStack);
    EXPECT_EQ(View->CurrSelectedQvE(), nullptr);
    QvDrawState().SelectionMarkMode = skkNormal;
    View->PVFormHide();
    EXPECT_EQ(View->CurrIndicons(), nullptr) << "hiding frees the tree";
}

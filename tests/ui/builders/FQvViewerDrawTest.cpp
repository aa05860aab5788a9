// Tests of the builder view's drawing through the trace kernel: the pick markers of the selected
// and pre-selected features in their colours and sizes, and the collision edges.
#include <gtest/gtest.h>

#include "BuildersTestSupport.h"
#include "DrawingKernel.h"
#include "FQvViewer.h"
#include "GlxTestSupport.h"
#include "OpenUtils.h"
#include "QvUtils.h"
#include "TraceDrawKernel.h"

#include <algorithm>
#include <cmath>

namespace {

using BuildersTest::TDrawingKernel;

// The viewer under test, drawing into a trace instead of a window. Panel is static because its
// address goes to the base constructor, which runs before a member of this class would exist.
class TDrawViewer : public TQvViewerForm {
public:
    explicit TDrawViewer(TJobScheduler& S)
        : TQvViewerForm(
              std::make_unique<TDrawingKernel>(&Panel), [] { return 0u; }, S) {}
    // The cast holds because the constructor above installs a TDrawingKernel and nothing here
    // replaces it.
    TDrawingKernel& K() { return static_cast<TDrawingKernel&>(DrawKernel()); }
    inline static TTestPanel Panel{400, 300};

protected:
    void ApplyCurrTransformSeq() override {}
};

class BuilderDraw : public testing::Test {
protected:
    void SetUp() override {
        GlxResetState();
        OpenUtilsInitialize();
    }
    void TearDown() override { GlxResetState(); }
    // Returns the trace of one fresh drawing. The lines are cleared first, so counts are not mixed
    // with what an earlier refresh left behind.
    std::vector<std::string> Draw() {
        View.K().Clear();
        View.RefreshView();
        View.Tick();
        View.Tick();
        return View.K().Lines;
    }
    // A feature without an element, at (1,2,3) looking along z. Its two fan points lie 10 apart on
    // the x axis, which gives the tube length expected of an edge marker.
    static std::unique_ptr<TPickObjectResult> Feature(TPickObjectResultGroup G) {
        auto r = std::make_unique<TPickObjectResult>(nullptr, 0, "F", "");
        r->Init(G, 1, TVector3D{1, 2, 3}, TVector3D{0, 0, 1});
        r->AddFan(TVector3D{0, 0, 0});
        r->AddFan(TVector3D{10, 0, 0});
        r->SetGlobalDirs(IdentityMatrix);
        return r;
    }
    // Declared before View, whose constructor takes the scheduler by reference; it is also
    // destroyed after View.
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TDrawViewer View{*Sched};
};

} // namespace

namespace {
// The lines from the first one that starts with From on, before the first that starts with To.
std::vector<std::string> Between(const std::vector<std::string>& L, const std::string& From,
                                 const std::string& To) {
    // Stays empty if From does not occur, and runs to the end of the trace if To does not. The
    // starting line is kept and is not itself tested against To.
    std::vector<std::string> r;
    bool in = false;
    for (const auto& l : L) {
        if (!in && l.starts_with(From)) {
            in = true;
        } else if (in && l.starts_with(To)) {
            break;
        }
        if (in) {
            r.push_back(l);
        }
    }
    return r;
}
// Compares whole lines, so expected numbers must be written as the trace prints them, such as
// 6.66667 for 20 / 3.
int CountOf(const std::vector<std::string>& L, const std::string& Line) {
    return static_cast<int>(std::count(L.begin(), L.end(), Line));
}
const std::string SelColor = "glxSetColor4(0,0.54297,0.54297,0)";
const std::string PreColor = "glxSetColor4(0.59766,0.19531,0.79688,0)";
} // namespace

TEST_F(BuilderDraw, MarkersInSelectionColoursAndCollisionEdges) {
    View.SetCurrSelectedData(Feature(prPoint));
    View.SetPreSelectedData(Feature(prCorner));
    View.CollEdgeList().push_back({TVector3D{0, 0, 0}, TVector3D{0, 0, 5}, 0xFF});
    // An edge whose ends coincide: it adds one sphere to the two of the first edge, hence 3 below,
    // and no tube of length 5.
    View.CollEdgeList().push_back({TVector3D{1, 1, 1}, TVector3D{1, 1, 1}, 0xFF});
    const auto lines = Draw();
    const auto sel = Between(lines, SelColor, PreColor);
    EXPECT_EQ(CountOf(sel, "glxTube(20,0,0,16)"), 1) << "a disc of 16 segments for a point";
    EXPECT_EQ(CountOf(sel, "glVertex3f(0,0,150)"), 3) << "and its tripod";
    const auto pre = Between(lines, PreColor, "glxSetColor4(1,0,0,0)");
    EXPECT_EQ(CountOf(pre, "glxSphere(6.66667,32)"), 1) << "a sphere of a third for a corner";
    EXPECT_EQ(CountOf(lines, "glxSphere(1,32)"), 3) << "both ends, and one for a point edge";
    EXPECT_EQ(CountOf(lines, "glxTube(1,1,5,32)"), 1);
    // Three such vertices belong to one tripod, so 6 in the whole trace are two tripods; the
    // section cut out above holds just the first.
    EXPECT_EQ(CountOf(lines, "glVertex3f(0,0,150)"), 6) << "the selected feature's own tripod";
}

TEST_F(BuilderDraw, FanAndEdgeMarkersFollowTheViewScale) {
    View.IncViewScale(2);
    ASSERT_DOUBLE_EQ(View.GetViewScale(), 2);
    View.SetCurrSelectedData(Feature(prFan));
    View.SetPreSelectedData(Feature(prEdge));
    const auto lines = Draw();
    EXPECT_EQ(CountOf(lines, "glxTube(10,0,0,4)"), 1) << "a square of 20 / 2";
    // Scale 2 gives 20 / 2 / 6 = 1.66667 for the radius, while the length stays 10, the true
    // distance of the fan points.
    EXPECT_EQ(CountOf(lines, "glxTube(1.66667,1.66667,10,32)"), 1)
        << "a tube of a sixth between the fan's first points";
    EXPECT_EQ(CountOf(lines, "glVertex3f(0,0,75)"), 9) << "tripods of 150 / 2";
}

TEST_F(BuilderDraw, NoMarkersWithoutTriads) {
    View.SetCurrSelectedData(Feature(prPoint));
    // The selection itself stays set; switching the triads off is enough to keep its colour out of
    // the trace.
    View.SetDrawTriads(false);
    const auto lines = Draw();
    EXPECT_EQ(CountOf(lines, SelColor), 0);
}

TEST_F(BuilderDraw, PartialViewLimitsTheDrawingToACubeAroundTheCentre) {
    View.IncViewScale(2);
    View.PartialViewPosition = 4;
    // The position is a plain field, so the limits follow at the next refresh.
    View.RefreshView();
    ASSERT_TRUE(PartialViewActive);
    // At scale 2 this is 1000 * 0.632456 / 2, about 316.23, measured from the view centre to each
    // side.
    const double half = 1000 * std::sqrt(0.4) / View.GetViewScale();
    EXPECT_NEAR(PartialViewMax[0] - View.GetViewCenter()[0], half, 1e-9);
    EXPECT_NEAR(View.GetViewCenter()[2] - PartialViewMin[2], half, 1e-9);
    // View.PartialViewMax is the highest position, not the corner of the box that the bare name
    // means above. At that position the limit is lifted.
    View.PartialViewPosition = View.PartialViewMax;
    View.RefreshView();
    EXPECT_FALSE(PartialViewActive);
}

// Tests of the grid planes against the trace kernel: lines and colours of the two families,
// the labels of the inner lines and their move to the nearer end, and the empty grids.
#include <gtest/gtest.h>

#include "OpenBinGL.h"
#include "OpenGrid.h"
#include "OpenUtils.h"
#include "TraceDrawKernel.h"

namespace {

class TGridTest : public testing::Test {
protected:
    void SetUp() override {
        GlxResetState();
        OpenUtilsInitialize();
        TDrawKernel::ActivateKernel(&K);
        SetViewScale(K, 1.0);
        K.Clear();
    }
    void TearDown() override {
        TDrawKernel::DeactivateKernel();
        GlxResetState();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> res;
        for (const std::string& l : K.Lines) {
            if (l.starts_with("glxDrawText2D")) {
                res.push_back(l);
            }
        }
        return res;
    }
    TTraceDrawKernel K;
};

TEST_F(TGridTest, DrawsBothFamiliesAndLabelsTheInnerLines) {
    TGrid g;
    g.Visible = true;
    g.VX = {{100, 0, 0}};
    g.VY = {{0, 50, 0}};
    g.NX = 2;
    g.NY = 3;
    g.P = {{10, 20, 0}};
    g.Draw();
    EXPECT_EQ(K.Count("glxLineBegin"), 2);
    // NY + 1 lines along VX, NX + 1 along VY, two vertices each.
    EXPECT_EQ(K.Count("glVertex3f"), 2 * (4 + 3)) << K.Text();
    EXPECT_EQ(K.Count("glPushMatrix"), 1);
    EXPECT_EQ(K.Count("glPopMatrix"), 1);
    // First family: coordinates along VY of the two inner lines (20 + 50, 20 + 100); the second:
    // along VX of the one inner line (10 + 100). Positions are relative to P.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"glxDrawText2D(0,50,0,\"70\")",
                                                 "glxDrawText2D(0,100,0,\"120\")",
                                                 "glxDrawText2D(100,0,0,\"110\")"}))
        << K.Text();
}

TEST_F(TGridTest, LabelsMoveToTheOtherEndWhenTheViewTurns) {
    TGrid g;
    g.Visible = true;
    g.VX = {{10, 0, 0}};
    g.VY = {{0, 10, 0}};
    g.NX = 2;
    g.NY = 2;
    // Depth grows along x: the far end of the first family is x = 20.
    K.R3ToScreenHook = [](const TVector3D& V) { return TVector3D{{V[1], V[2], V[0]}}; };
    g.Draw();
    EXPECT_EQ(Texts()[0], "glxDrawText2D(0,10,0,\"10\")");
    K.Clear();
    K.R3ToScreenHook = [](const TVector3D& V) { return TVector3D{{V[1], V[2], -V[0]}}; };
    g.Draw();
    EXPECT_EQ(Texts()[0], "glxDrawText2D(20,10,0,\"10\")");
}

TEST_F(TGridTest, BlackAndWhiteDrawsBlackLines) {
    TGrid g;
    g.Visible = true;
    g.NX = 1;
    g.NY = 1;
    g.Draw();
    const std::string coloured = K.Text();
    K.Clear();
    K.SetDrawEdges(ecBlackWhite);
    g.Draw();
    EXPECT_NE(K.Text(), coloured);
    EXPECT_EQ(K.Count("glxSetColor4(0,0,0"), 2) << K.Text();
    EXPECT_TRUE(Texts().empty()); // one step each way: no inner lines
}

TEST_F(TGridTest, EmptyAndNegativeGrids) {
    TGrid g;
    g.Visible = true;
    g.NX = 0;
    g.NY = 3;
    g.Draw();
    EXPECT_TRUE(K.Lines.empty()) << K.Text();
    g.NX = 5;
    g.NY = 0;
    g.Visible = true;
    g.Draw();
    EXPECT_TRUE(K.Lines.empty()) << K.Text();
    g.NY = 3;
    g.Visible = false;
    g.Draw();
    EXPECT_TRUE(K.Lines.empty()) << K.Text();

    // Negative NX: the first family runs along -VX, the second has neither lines nor labels.
    g.Visible = true;
    g.NX = -2;
    g.NY = 2;
    g.Draw();
    EXPECT_EQ(K.Count("glVertex3f"), 6) << K.Text();
    EXPECT_EQ(K.Count("glVertex3f(-2,"), 3) << K.Text();
    EXPECT_EQ(Texts().size(), 1u);
}

} // namespace

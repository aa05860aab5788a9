// Approximation parameters and curves and surfaces approximated from points in the toolbox.
#include <gtest/gtest.h>

#include <cmath>

#include "OccWireTestSupport.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "SysXML.Fast.h"
#include "occ.tools.kernel.h"

namespace {
using TParams = TOccTools::TApproxParams;

// Checks the approximation parameters on their own and then the curve and surface builders that
// use them. The parameter tests cover the lower limit on the tolerance, the weights, and the XML
// form, which keeps values as they were stored. The builder tests cover input with too few points,
// small input that is approximated plainly although smoothing is asked for, and the Try variants,
// where LastErrorText tells a failure from input that is merely too small.
TEST(OccApproxParams, InitKeepsAMinimumToleranceAndTheWeights) {
    struct TCase {
        double Tol, Expected;
    };
    // Init lifts anything below 0.001 to that value, so 0.0005 becomes 0.001 while 0.5 stays as it
    // is.
    for (auto c : {TCase{0, 0.001}, TCase{-1, 0.001}, TCase{0.0005, 0.001}, TCase{0.5, 0.5}}) {
        TParams p;
        p.Init(c.Tol);
        EXPECT_EQ(c.Expected, p.Tolerance()) << c.Tol;
        EXPECT_FALSE(p.HasWeight());
    }
    TParams fresh;
    // The minimum belongs to Init; an object that was never initialised has the tolerance 0.
    EXPECT_EQ(0, fresh.Tolerance());
    TParams weighted;
    // The weights follow the tolerance in the order length, curvature, torsion. One of them above
    // 0 is enough for HasWeight.
    weighted.Init(0.2, 0, 0, 0.3);
    EXPECT_TRUE(weighted.HasWeight());
    EXPECT_EQ(0.3, weighted.WeightTorsion());
}

TEST(OccApproxParams, XmlRoundTripTakesTheValuesAsStored) {
    TParams stored; // all 0: loading does not lift the tolerance
    std::string text;
    {
        TSysXMLDocFast doc(TSysXMLDocument::mWriteIndent);
        doc.CreateGroup("Root");
        stored.SaveToXML(doc);
        TParams second;
        second.Init(0.25, 1, 2, 3);
        second.SaveToXML(doc);
        doc.CloseGroup();
        doc.SaveToString(text);
    }
    TSysXMLDocFast doc(TSysXMLDocument::mReadOnly);
    doc.LoadFromString(text);
    doc.OpenGroup("Root");
    TParams a, b;
    // A value other than 0 beforehand, so that the 0 below proves that loading overwrites it and
    // does not apply Init's minimum.
    a.Init(0.7);
    a.LoadFromXML(doc);
    EXPECT_EQ(0, a.Tolerance());
    // Each load takes the next group in the document, so the second object gets the second record
    // written.
    b.LoadFromXML(doc);
    EXPECT_EQ(0.25, b.Tolerance());
    EXPECT_EQ(1, b.WeightLen());
    EXPECT_EQ(2, b.WeightCurvature());
    EXPECT_EQ(3, b.WeightTorsion());
    TParams none;
    EXPECT_THROW(none.LoadFromXML(doc), TSysXMLDocument::eMinor); // no third group
}

class OccToolsApprox : public OcdShapeTest {};

TEST_F(OccToolsApprox, CurvesNeedTwoPoints) {
    // Too few points give an empty result, not an exception.
    EXPECT_FALSE(TOccTools::CreateCurveFromPoints(std::vector<TVector3D>{}));
    EXPECT_FALSE(TOccTools::CreateCurveFromPoints(std::vector<TVector3D>{{1, 2, 3}}));
    auto line = TOccTools::CreateCurveFromPoints(TVector3D{0, 0, 0}, TVector3D{10, 5, 0});
    ASSERT_TRUE(line);
    const TGeom_Curve& c = line->Curve();
    auto a = c.Create_Value(c.FirstParameter());
    auto b = c.Create_Value(c.LastParameter());
    // The middle of the parameter range must also be the middle of the line, (5, 2.5, 0), so the
    // curve runs evenly and does not merely hit its ends.
    auto m = c.Create_Value((c.FirstParameter() + c.LastParameter()) / 2);
    EXPECT_NEAR(0, a->Distance(*Tgp_Pnt::Create(0, 0, 0)), 1e-9);
    EXPECT_NEAR(0, b->Distance(*Tgp_Pnt::Create(10, 5, 0)), 1e-9);
    EXPECT_NEAR(0, m->Distance(*Tgp_Pnt::Create(5, 2.5, 0)), 1e-6);
    // Two points are approximated plainly even when smoothing is asked for.
    EXPECT_TRUE(TOccTools::CreateSmoothCurveFromPoints({{0, 0, 0}, {10, 0, 0}}));
    EXPECT_TRUE(TOccTools::CreateSmoothCurveFromPoints({{0, 0, 0}, {5, 1, 0}, {10, 0, 0}}));
}

TEST_F(OccToolsApprox, GridsNeedTwoRowsAndTwoColumns) {
    auto grid = [](int rows, int cols) {
        std::vector<std::vector<TVector3D>> g(rows);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < cols; ++j) {
                // Row i and column j give (10j, 10i, 0.1ij); the product term twists the grid
                // slightly, for instance to z = 0.4 at row 1, column 4.
                g[i].push_back({10.0 * j, 10.0 * i, 0.1 * i * j});
            }
        }
        return g;
    };
    TParams p;
    p.Init(0.1, 1, 1, 1); // two rows are approximated plainly despite the weights
    // The name of the file that the plain approximation leaves behind, made of its degrees,
    // continuity and tolerance. It shows which way the surface was built, which the result itself
    // does not tell.
    const std::string dump =
        AppTempFileFmt("ApproxDirect DegMinMax=(%d,%d) %s Tol=%s.stp", {2, 3, "GeomAbs_C1", "0.1"});
    // A file already there would make the check after the call worthless.
    EXPECT_FALSE(FileExists(dump));
    auto surface = TOccTools::CreateSurfaceFromPointsEx(grid(2, 5), p);
    ASSERT_TRUE(surface);
    EXPECT_FALSE(surface->IsNull());
    EXPECT_TRUE(FileExists(dump)) << dump;
    // One row or one column is too few, however long the other direction is.
    EXPECT_FALSE(TOccTools::CreateSurfaceFromPointsEx(grid(1, 5), p));
    EXPECT_FALSE(TOccTools::CreateSurfaceFromPointsEx(grid(5, 1), p));
    std::unique_ptr<THandle_Geom_Surface> out;
    EXPECT_TRUE(TOccTools::TryCreateSurfaceFromPointsEx(grid(4, 4), p, out));
    EXPECT_TRUE(out);
    EXPECT_TRUE(TOccTools::LastErrorText().empty());
}

TEST_F(OccToolsApprox, TryReportsAFailureUntilTheNextCall) {
    TParams p;
    p.Init(0.1);
    // Rows of different length raise in the plain operation.
    const std::vector<std::vector<TVector3D>> ragged{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
                                                     {{0, 1, 0}, {1, 1, 0}}};
    std::unique_ptr<THandle_Geom_Surface> out;
    EXPECT_FALSE(TOccTools::TryCreateSurfaceFromPointsEx(ragged, p, out));
    EXPECT_FALSE(out);
    EXPECT_NE(std::string::npos, TOccTools::LastErrorText().find("EAssertionFailed"))
        << TOccTools::LastErrorText();
    std::unique_ptr<THandle_Geom_Curve> curve;
    // A call that succeeds also clears the error text left by the failed one.
    EXPECT_TRUE(TOccTools::TryCreateCurveFromPointsEx({{0, 0, 0}, {1, 0, 0}}, p, curve));
    EXPECT_TRUE(curve);
    EXPECT_TRUE(TOccTools::LastErrorText().empty());
    // Too few points are no error.
    EXPECT_FALSE(TOccTools::TryCreateCurveFromPointsEx({{0, 0, 0}}, p, curve));
    // The curve from the successful call must be gone, so a caller never takes an old result for
    // the new one.
    EXPECT_FALSE(curve);
    EXPECT_TRUE(TOccTools::LastErrorText().empty());
}
} // namespace

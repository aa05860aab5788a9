// The geometry utilities: face checks with their messages, split and lengthened edges, points
// spread over wires.
#include <gtest/gtest.h>

#include <cmath>

#include "OccWireTestSupport.h"
#include "SysUiHook.h"
#include "ocd.gp.h"
#include "ocd.BRepAdaptor.h"
#include "occ.tools.profiles.h"
#include "occ.utils.maker.h"
#include "occ.utils.rk.h"

namespace {
// Tests the utilities that build faces, cut and lengthen edges, spread points over wires and lay
// curves onto a face. The inputs are mostly straight lines along an axis, so lengths and end
// points follow from simple sums. Where a function has a tolerance, the tests go just inside and
// just outside it, and they check what the caller gets on refusal. Messages meant for the user are
// caught by a recording hook and compared word for word.
class OccUtilsRK : public OcdShapeTest {
protected:
    static std::unique_ptr<TTopoDS_Edge> Line(const TVector3D& A, const TVector3D& B) {
        auto maker = TBRepBuilderAPI_MakeEdge::Create(*Tgp_Pnt::Create(A[0], A[1], A[2]),
                                                      *Tgp_Pnt::Create(B[0], B[1], B[2]));
        return maker->Edge().Create_Copy();
    }
};

TEST_F(OccUtilsRK, FaceOkNamesTheReasonOfAFailedFace) {
    struct TCase {
        TBRepBuilderAPI_FaceError Error;
        const char* Reason;
    };
    // Two errors have a reason of their own. The others listed share the general text, and that
    // includes a wire that is not planar.
    const TCase cases[] = {
        {BRepBuilderAPI_CurveProjectionFailed,
         "die Projektion des Kantenzuges auf die Fläche fehlgeschlagen ist!"},
        {BRepBuilderAPI_ParametersOutOfRange,
         "der Kantenzug teilweise außerhalb derBasisfläche verläuft!"},
        {BRepBuilderAPI_NotPlanar, "ein unbekannter Fehler aufgetreten ist!"},
        {BRepBuilderAPI_NoFace, "ein unbekannter Fehler aufgetreten ist!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Reason, TOccUtilsRK::FaceErrorReason(c.Error)) << c.Error;
    }

    TRecordingUiHook hook;
    // Installed before the first check, so that messages land in hook.Shown, where the test can
    // count and read them.
    TUiHookScope scope(hook);
    auto good = TBRepBuilderAPI_MakeFace::Create(*RectangleProfile(10, 5), true);
    EXPECT_TRUE(TOccUtilsRK::FaceOk(*good));
    EXPECT_TRUE(hook.Shown.empty());
    // A closed outline of four corners that leaves its plane.
    auto bent = TBRepBuilderAPI_MakeWire::Create();
    // Three corners lie on z = 0 and (1, 1, 1) does not, so no plane holds the outline.
    const TVector3D corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        // The remainder joins the last corner to the first, which closes the wire.
        bent->Add(*Line(corners[i], corners[(i + 1) % 4]));
    }
    auto bad = TBRepBuilderAPI_MakeFace::Create(bent->Wire(), true);
    EXPECT_FALSE(TOccUtilsRK::FaceOk(*bad));
    ASSERT_EQ(1u, hook.Shown.size());
    // The message is a fixed opening followed by the reason, here the general one. A good face
    // must not show any message, as checked above.
    EXPECT_EQ("Es konnte keine Face erzeugt werden, weil ein unbekannter Fehler aufgetreten ist!",
              hook.Shown[0].Text);
}

TEST_F(OccUtilsRK, SplitEdgeNeedsBothPointsWithinOneHundredth) {
    auto edge = Line({0, 0, 0}, {10, 0, 0});
    // The points come in reverse order and slightly off the edge, by 0.01 and 0.005. Both are
    // accepted, and the piece ends on the edge itself at x = 2 and x = 7.
    auto piece = TOccUtilsRK::CreateSplitEdge(*edge, TVector3D{7, 0.01, 0}, TVector3D{2, 0, 0.005});
    ASSERT_TRUE(piece);
    EXPECT_TRUE(HasVertex(*piece, 2, 0, 0));
    EXPECT_TRUE(HasVertex(*piece, 7, 0, 0));
    // One point too far away is enough for an empty result: 0.02 beside the edge here, 2 past its
    // end in the next call.
    EXPECT_FALSE(TOccUtilsRK::CreateSplitEdge(*edge, TVector3D{7, 0.02, 0}, TVector3D{2, 0, 0}));
    EXPECT_FALSE(TOccUtilsRK::CreateSplitEdge(*edge, TVector3D{2, 0, 0}, TVector3D{12, 0, 0}));
}

TEST_F(OccUtilsRK, SplitCurveKeepsOneSideOrNothing) {
    auto curve = TOccUtilsRK::CreateCurveFromEdgeTopoDS(*Line({0, 0, 0}, {10, 0, 0}));
    auto head = TOccUtilsRK::SplitCurve(*curve, TOccTools::sMinU, 4);
    ASSERT_TRUE(head);
    // The length is checked instead of the bounds: keeping the lower side up to 4 leaves 4 of the
    // 10 units.
    EXPECT_NEAR(4, head->Curve().LastParameter() - head->Curve().FirstParameter(), 1e-9);
    // A v side gives a wrapper with a null handle, while a parameter off the curve gives no
    // wrapper at all.
    auto none = TOccUtilsRK::SplitCurve(*curve, TOccTools::sMinV, 4);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->IsNull());
    EXPECT_FALSE(TOccUtilsRK::SplitCurve(*curve, TOccTools::sMaxU, 11));
    // Here a bound off the curve is clipped and not refused: -3..6 becomes 0..6, with length 6.
    auto clipped = TOccUtilsRK::CreateSplitCurve(*curve, -3, 6);
    EXPECT_NEAR(6, clipped->Curve().LastParameter() - clipped->Curve().FirstParameter(), 1e-9);
}

TEST_F(OccUtilsRK, ExtendedEdgesReachBeyondBothEnds) {
    std::unique_ptr<TOccObject> wire;
    // The two lengths belong to the start and the end in that order: 0 - 2 = -2 and 10 + 3 = 13.
    TOccUtilsRK::ExtendEdge(*Line({0, 0, 0}, {10, 0, 0}), 2, 3, wire);
    ASSERT_TRUE(wire);
    EXPECT_TRUE(HasVertex(*wire->Shape(), -2, 0, 0));
    EXPECT_TRUE(HasVertex(*wire->Shape(), 13, 0, 0));

    std::unique_ptr<TOccObject> face;
    ASSERT_TRUE(TOccMaker::MakeRect({0, 0, 0}, {0, 0, 1}, 0, 10, 0, 10, face));
    std::unique_ptr<TOccObject> trimmed;
    ASSERT_TRUE(
        TOccUtilsRK::TrimToFaceAndExtendEdge(*Line({-5, 5, 0}, {15, 5, 0}), *face, 1, 1, trimmed));
    EXPECT_TRUE(HasVertex(*trimmed->Shape(), -1, 5, 0));
    EXPECT_TRUE(HasVertex(*trimmed->Shape(), 11, 5, 0));
    // At y = 20 the line misses the face. The call returns false and also empties trimmed, which
    // still held the previous result.
    EXPECT_FALSE(TOccUtilsRK::TrimToFaceAndExtendEdge(*Line({-5, 20, 0}, {15, 20, 0}), *face, 1, 1,
                                                      trimmed));
    EXPECT_FALSE(trimmed);
}

TEST_F(OccUtilsRK, CurveVerticesSpreadByLengthAndShareJoints) {
    auto tiny = TBRepBuilderAPI_MakeWire::Create();
    AddLine(*tiny, 0, 0, 0.05, 0, 0);
    // A wire only 0.05 long yields no points, so callers must be ready for an empty list.
    EXPECT_TRUE(TOccUtilsRK::CurveVertices(tiny->Wire(), 4).empty());

    auto two = TBRepBuilderAPI_MakeWire::Create();
    AddLine(*two, 0, 0, 10, 0, 0);
    AddLine(*two, 10, 0, 10, 30, 0);
    const auto points = TOccUtilsRK::CurveVertices(two->Wire(), 4);
    ASSERT_EQ(4u, points.size());
    // Four points make three intervals, shared out by length: the edge of 10 gets one and the edge
    // of 30 gets two, hence the point at y = 15. The joint (10, 0, 0) appears once, not once per
    // edge.
    const TVector3D expected[] = {{0, 0, 0}, {10, 0, 0}, {10, 15, 0}, {10, 30, 0}};
    for (size_t i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(expected[i][k], points[i].P[k], 1e-6) << "point " << i;
        }
    }
    EXPECT_GT(points[2].N[1], 0); // the derivative runs along the second edge
    EXPECT_THROW(TOccUtilsRK::CurveVertices(*OcdShapeKernel::Box(0, 0, 0, 1, 1, 1), 4),
                 EAssertionFailed);
}
} // namespace

namespace {
TEST_F(OccUtilsRK, CurvesLaidOntoAFaceFollowTheirSource) {
    std::unique_ptr<TOccObject> rect;
    ASSERT_TRUE(TOccMaker::MakeRect({0, 0, 0}, {0, 0, 1}, -20, 20, -20, 20, rect));
    // This refers to the cast's shared wrapper, which the later TTopoDS::Face call in this test
    // points at another shape, so face must not be used after that.
    const TTopoDS_Face& face = TTopoDS::Face(*rect->Shape());
    auto above = Line({0, 0, 3}, {10, 5, 3});
    // The source runs at z = 3, and its image keeps x and y but lies on the face at z = 0.
    auto laid = TOccUtilsRK::CreateEdgeOnSurface(*above, face);
    EXPECT_TRUE(HasVertex(*laid, 0, 0, 0));
    EXPECT_TRUE(HasVertex(*laid, 10, 5, 0));

    auto curve = TBRepAdaptor_Curve::Create(*above);
    auto surface = TBRepAdaptor_Surface::Create(face, true);
    const double first = curve->FirstParameter(), last = curve->LastParameter();
    // The range may exceed the curve by 1e-7. With 1e-5 at either end the result is an empty
    // pointer.
    EXPECT_TRUE(TOccTools::CreateCurveOnSurface(*surface, *curve, first, last + 1e-7));
    EXPECT_FALSE(TOccTools::CreateCurveOnSurface(*surface, *curve, first, last + 1e-5));
    EXPECT_FALSE(TOccTools::CreateCurveOnSurface(*surface, *curve, first - 1e-5, last));

    auto trsf = Tgp_Trsf::Create();
    trsf->SetTranslation(*Tgp_Vec::Create(0, 0, 1));
    auto moved = face.Create_Moved(*TTopLoc_Location::Create(*trsf));
    auto placed = TBRepAdaptor_Surface::Create(TTopoDS::Face(*moved), true);
    // The range is valid here, so the assertion comes from the location on the face and not from
    // the parameters.
    EXPECT_THROW(TOccTools::CreateCurveOnSurface(*placed, *curve, first, last), EAssertionFailed);
}
} // namespace

// Tests of planes, plane frames, triangle areas and coordinate systems.
#include <gtest/gtest.h>

#include "GeomTestSupport.h"

#include <cmath>

#include "SysCoordSystem3D.h"
#include "SysHNF3D.h"
#include "SysLogger.h"

namespace {

// Collects what the conversions log during one test.
class TLogCapture {
public:
    // The callback holds this object's address, so a capture must stay where it was built until
    // its destructor has run.
    TLogCapture() {
        GlobalLogger().SetOnAddItem(
            [this](const TLogItem& Item) { Entries.push_back(Item.Msg()); });
    }
    // Sets the callback to nullptr and does not put back an earlier one. Of two captures alive
    // together, the first to end would stop the logging for both.
    ~TLogCapture() { GlobalLogger().SetOnAddItem(nullptr); }
    std::vector<std::string> Entries;
};

} // namespace

// A plane is held as a unit normal and an offset, with points on it giving n*p + d = 0. The normal
// (0, 0, 2) becomes (0, 0, 1), and the point at z = 5 gives d = -5. The point (1, 1, 7) then has
// the distance 7 - 5 = 2.
TEST(Planes, PointNormalDistanceFoot) {
    TVector4D h = PlaneFromPointNormal({0, 0, 5}, {0, 0, 2});
    EXPECT_EQ(h, Vector4D(0, 0, 1, -5));
    EXPECT_EQ(PlaneDistance(h, {1, 1, 7}), 2);
    EXPECT_EQ(ProjectPointOnPlane(h, {1, 1, 7}), Vector3D(1, 1, 5));
    // The point lies 1e-6 above the plane. The snapped distance must be exactly 0, which is why
    // EXPECT_EQ is used.
    EXPECT_EQ(PlaneDistanceSnapped(h, {1, 1, 5.000001}), 0);
    EXPECT_EQ(PlaneOrigin(h), Vector3D(0, 0, 5));
    // Collinear points span no plane; the answer is the zero vector, which callers can test for.
    EXPECT_EQ(PlaneFrom3Points({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), ZeroVector4D);
    TVector4D none;
    // A normal of length 1e-9 counts as no direction. The Try form reports this by its result, and
    // the plane comes out zero.
    EXPECT_FALSE(TryPlaneFromPointNormal({1, 2, 3}, {0, 0, 1e-9}, none));
    EXPECT_EQ(none, ZeroVector4D);
    ExpectNearVector(PlaneNormal3P({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), UnitZ3D, 0);
    // A shift along x slides the plane within itself, so even the offset must stay exactly equal.
    TVector4D moved = TransformPlane(h, TCreateMatrix::TX(3));
    EXPECT_EQ(moved, h);
    // The quarter turn takes the normal from +z to -y and the plane's point (0, 0, 5) to (0, -5,
    // 0). The offset is therefore -((-1) * (-5)) = -5, unchanged by a turn about the origin.
    TVector4D turned = TransformPlane(h, TCreateMatrix::RX90());
    EXPECT_NEAR(turned[1], -1, 1e-15);
    EXPECT_NEAR(turned[3], -5, 1e-15);
    ExpectNearVector(TransformPoint3D(ZeroVector3D, PlaneToMatrix(h)), {0, 0, 5});
    // The bisector passes through the midpoint (1, 0, 0) with its normal along the line from the
    // first to the second point, hence d = -1.
    EXPECT_EQ(BisectorPlane({0, 0, 0}, {2, 0, 0}), Vector4D(1, 0, 0, -1));
}

TEST(Planes, ThreePlanesAndCircumcentre) {
    // Starts with values that no case below expects, so a routine that leaves q untouched is
    // noticed.
    TVector3D q{9, 9, 9};
    EXPECT_TRUE(IntersectThreePlanes({1, 0, 0, -1}, {0, 1, 0, -2}, {0, 0, 1, -3}, q));
    ExpectNearVector(q, {1, 2, 3});
    // The exact solution has x = 3e-4. Such a small component is returned as exactly 0, not as a
    // rounded value.
    EXPECT_TRUE(IntersectThreePlanes({1, 0, 0, -3e-4}, {0, 1, 0, -2}, {0, 0, 1, -3}, q));
    EXPECT_EQ(q[0], 0);
    // The first two planes are parallel. On failure q is set back to zero, so the point from the
    // call before does not survive.
    EXPECT_FALSE(IntersectThreePlanes({1, 0, 0, -1}, {1, 0, 0, -2}, {0, 0, 1, -3}, q));
    EXPECT_EQ(q, ZeroVector3D);
    // These planes do meet, at x = 200000, but a solution that far out is refused like a missing
    // one.
    EXPECT_FALSE(IntersectThreePlanes({1, 0, 0, -200000}, {0, 1, 0, 0}, {0, 0, 1, 0}, q));
    TVector3D centre, normal;
    // The right angle is at the origin, so the centre is the middle of the longest side, from (2,
    // 0, 0) to (0, 2, 0).
    EXPECT_TRUE(TriangleCircumcenter3D({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, centre, normal));
    ExpectNearVector(centre, {1, 1, 0});
    EXPECT_EQ(normal, UnitZ3D);
    EXPECT_FALSE(TriangleCircumcenter3D({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, centre, normal));
}

TEST(Planes, FrameLambdaCutLineAreas) {
    // U and V keep their lengths 2 and 3 in the frame, while N is their cross product (0, 0, 6)
    // brought to length 1.
    THNFSystem3D s = THNFSystem3D::CreatePUV({1, 1, 1}, {2, 0, 0}, {0, 3, 0});
    EXPECT_EQ(s.N(), UnitZ3D);
    EXPECT_EQ(s.Distance({0, 0, 4}), 3);
    // Lambda counts in multiples of the axes. Measured from P the point is (1, 3, 2), which gives
    // 1/2, 3/3 and 2/1. ApplyLambda is the way back.
    TVector3D l = s.Lambda({2, 4, 3});
    ExpectNearVector(l, {0.5, 1, 2});
    ExpectNearVector(s.ApplyLambda(l), {2, 4, 3});
    EXPECT_TRUE(s.CheckLambda());
    TVector3D cut;
    // The line runs from z = -4 to z = 6 and meets the plane z = 1 halfway.
    EXPECT_TRUE(s.CutLine({5, 5, -4}, {5, 5, 6}, cut));
    ExpectNearVector(cut, {5, 5, 1});
    // Three points on one line leave the frame without a plane. CheckLambda lets a caller find out
    // first, since Lambda itself asserts.
    THNFSystem3D flat = THNFSystem3D::Create3P({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    EXPECT_EQ(flat.H(), ZeroVector4D);
    EXPECT_FALSE(flat.CheckLambda());
    EXPECT_THROW(flat.Lambda({1, 1, 1}), EAssertionFailed);
    // Half the perimeter is 6, and the root of 6 * 3 * 2 * 1 is 6.
    EXPECT_EQ(TriangleAreaFromSides(3, 4, 5), 6);
    EXPECT_NEAR(TriangleArea3P({0, 0, 0}, {3, 0, 0}, {0, 4, 0}), 6, 1e-12);
    // The points are collinear, and 0.1 and 0.3 have no exact binary form. Rounding can push a
    // value under a square root just below zero; the area must still be a number.
    EXPECT_FALSE(std::isnan(TriangleArea3P({0, 0, 0}, {0.1, 0, 0}, {0.3, 0, 0})));
}

TEST(CoordSystem, ToMatrixRotationScaleReflection) {
    TCoordSystem3D cs = TCoordSystem3D::Create({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    // U on +y and V on -x are a quarter turn about z. The turn comes first in the product and the
    // shift second; swapped, the origin (1, 2, 3) would be turned as well.
    EXPECT_EQ(TCoordSystem3D::ToMatrix(cs, false),
              MultiplyMatrix(TCreateMatrix::RZ90(), TCreateMatrix::TXYZ(1, 2, 3)));
    // Axes that are perpendicular but not of length 1 are accepted, and their lengths become the
    // scale.
    TCoordSystem3D scaled = TCoordSystem3D::Create({1, 2, 3}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4});
    ExpectNearMatrix(TCoordSystem3D::ToMatrix(scaled, false),
                     MultiplyMatrix(ScaleMatrixXYZ(2, 3, 4), TCreateMatrix::TXYZ(1, 2, 3)));
    // With W on -z the system is left-handed. The second argument permits such a reflection;
    // without it the conversion asserts.
    TCoordSystem3D left = TCoordSystem3D::Create(ZeroVector3D, UnitX3D, UnitY3D, UnitNegZ3D);
    EXPECT_EQ(TCoordSystem3D::ToMatrix(left, true), ScaleMatrixXYZ(1, 1, -1));
    EXPECT_THROW(TCoordSystem3D::ToMatrix(left, false), EAssertionFailed);
    for (const TCoordSystem3D& c :
         {TCoordSystem3D::Create({5, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}),
          TCoordSystem3D::Create3PNorm({1, 1, 1}, {2, 2, 1}, {0, 2, 1})}) {
        // Converts there and back, so an error in either direction shows, for one system given by
        // its axes and one built from three points.
        TMatrix m = TCoordSystem3D::ToMatrix(c, false);
        EXPECT_TRUE(TCoordSystem3D::IsEqual(CoordSystemFromMatrix(m), c, 1e-9));
    }
}

TEST(CoordSystem, ToMatrixRetriesAndFinalFailure) {
    // Has to exist before the first conversion, as it sees just what is logged during its life.
    TLogCapture log;
    TCoordSystem3D zxy = TCoordSystem3D::Create(ZeroVector3D, UnitZ3D, UnitX3D, UnitY3D);
    // Failed attempts are logged and followed by another, so two entries together with a right
    // matrix show that a later attempt succeeded.
    TMatrix m = TCoordSystem3D::ToMatrix(zxy, false);
    // The rows are U, V, W and the origin: first z, then x, then y.
    ExpectNearMatrix(m, {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1});
    ASSERT_EQ(log.Entries.size(), 2u);
    EXPECT_EQ(log.Entries[0], "TCoordSystem3D.eMinor=\"**3**\"");
    EXPECT_EQ(log.Entries[1], "TCoordSystem3D.eMinor=\"**3**\"");
    // The capture keeps collecting across calls, so it is emptied before the next conversion is
    // counted.
    log.Entries.clear();
    // W = (0, 1, 1) is not perpendicular to V. Permitting a reflection does not help, and the
    // conversion ends with eSevere after two logged attempts and a final entry.
    TCoordSystem3D skew = TCoordSystem3D::Create(ZeroVector3D, UnitX3D, UnitY3D, {0, 1, 1});
    EXPECT_THROW(TCoordSystem3D::ToMatrix(skew, true), TCoordSystem3D::eSevere);
    ASSERT_EQ(log.Entries.size(), 3u);
    EXPECT_EQ(log.Entries[0], "TCoordSystem3D.eMinor=\"**8**\"");
    EXPECT_EQ(log.Entries[1], "TCoordSystem3D.eMinor=\"**8**\"");
    // Searching backwards from position 0 makes this a test of the beginning; the details that
    // follow in the entry are left open.
    EXPECT_EQ(log.Entries[2].rfind("DoCoordSystemToMatrix finaly failed ", 0), 0u);
    log.Entries.clear();
    TCoordSystem3D none = TCoordSystem3D::Create(ZeroVector3D, UnitX3D, ZeroVector3D, UnitZ3D);
    // Catches by hand because the message and the class name are checked, which EXPECT_THROW
    // cannot do. The message lacks the details that the log entry carries.
    try {
        TCoordSystem3D::ToMatrix(none, true);
        FAIL();
    } catch (const TCoordSystem3D::eSevere& e) {
        EXPECT_EQ(e.Message(), "DoCoordSystemToMatrix finaly failed");
        EXPECT_EQ(e.ClassName(), "TCoordSystem3D.eSevere");
    }
    EXPECT_EQ(log.Entries[0], "TCoordSystem3D.eMinor=\"**1**\"");
}

TEST(CoordSystem, RecordOperationsAndLocalCoords) {
    TCoordSystem3D cs = WorldCoordSystem3D;
    // Exchanging U and V alone would change the handedness. W is negated with them, since Y x X =
    // -Z.
    cs.Swap();
    EXPECT_EQ(cs, TCoordSystem3D::Create(ZeroVector3D, UnitY3D, UnitX3D, UnitNegZ3D));
    cs = WorldCoordSystem3D;
    // Negates the three axes. (-X) x (-Y) is still +Z while W is now -Z, so Turn makes a
    // right-handed system left-handed.
    cs.Turn();
    EXPECT_EQ(cs, TCoordSystem3D::Create(ZeroVector3D, UnitNegX3D, UnitNegY3D, UnitNegZ3D));
    TCoordSystem3D scaled = TCoordSystem3D::Create({1, 1, 1}, {2, 0, 0}, {0, 0, 0}, {0, 0, 3});
    // Normalize returns the lengths the axes had before. The zero axis cannot be scaled to 1 and
    // stays zero, so the axes are not valid afterwards.
    EXPECT_EQ(scaled.Normalize(), Vector3D(2, 0, 3));
    EXPECT_FALSE(scaled.AxesValid());
    // W has length 2 here, and GetVertex demands better axes than Create does.
    EXPECT_THROW(TCoordSystem3D::Create(ZeroVector3D, UnitX3D, UnitY3D, {0, 0, 2}).GetVertex(),
                 EAssertionFailed);
    TVector3D l;
    EXPECT_TRUE(LocalCoordsInCS({1, 2, 3}, WorldCoordSystem3D, l));
    ExpectNearVector(l, {1, 2, 3});
    // With U equal to V the axes span a plane instead of space, so there are no unique
    // coordinates. The result is cleared along with the false answer.
    TCoordSystem3D twoEqual = TCoordSystem3D::Create(ZeroVector3D, UnitX3D, UnitX3D, UnitZ3D);
    EXPECT_FALSE(LocalCoordsInCS({1, 2, 3}, twoEqual, l));
    EXPECT_EQ(l, ZeroVector3D);
    // U has length 2, so the round trip also shows that both directions treat axis lengths alike.
    TCoordSystem3D moved = TCoordSystem3D::Create({1, 0, 0}, {0, 2, 0}, {-1, 0, 0}, UnitZ3D);
    ExpectNearVector(LocalCoordsVector(moved, LocalToGlobalCS(moved, 1, 2, 3)), {1, 2, 3});
    TCoordSystem3D rect = TCoordSystem3D::Create3PRectangular({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
    EXPECT_EQ(rect.FW, UnitZ3D);
    // FW is +Z while FU x FV is -Z: this way of building a system gives a left-handed one.
    ExpectNearVector(CrossProduct3D(rect.FU, rect.FV), UnitNegZ3D);
    // The normal becomes W and the direction gives U, so V = Z x X = Y, with the lengths 2 and 3
    // removed.
    TCoordSystem3D v = CoordSystemFromVertexDir({{1, 2, 3}, {0, 0, 2}}, {3, 0, 0});
    EXPECT_EQ(v.FV, UnitY3D);
    TCoordSystem3D t = WorldCoordSystem3D.CreateTransformed(TVertex3D{{1, 1, 1}, UnitX3D});
    ExpectNearVector(t.FU, UnitNegZ3D);
    EXPECT_EQ(t.FP, Vector3D(1, 1, 1));
    TCoordSystem3D sum = WorldCoordSystem3D;
    // Adds component by component. Doubling and then scaling by 0.5 gives the mean of two equal
    // systems, which must be the system itself.
    TCoordSystem3D::IncCS(sum, WorldCoordSystem3D);
    TCoordSystem3D::ScaleCS(sum, 0.5);
    EXPECT_EQ(sum, WorldCoordSystem3D);
    EXPECT_TRUE(NullCoordSystem3D.IsEqual(TCoordSystem3D()));
}

TEST(CoordSystem, XmlRoundTrip) {
    // The values have exact binary forms, so the copy read back can be compared with EXPECT_EQ.
    TCoordSystem3D cs = TCoordSystem3D::Create({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0.5});
    TCoordSystem3D back;
    std::string text = XmlRoundTrip(
        "CS", [&](TSysXMLDocument& d) { cs.SaveToXML(d); },
        [&](TSysXMLDocument& d) { back.LoadFromXML(d); });
    EXPECT_EQ(back, cs);
    for (const char* item : {"PX=\"1\"", "UY=\"1\"", "VX=\"-1\"", "WZ=\"0.5\""}) {
        EXPECT_NE(text.find(item), std::string::npos) << text;
    }
    // Writes the origin but no axes. Loading must refuse this instead of filling in the missing
    // items.
    EXPECT_THROW(XmlRoundTrip(
                     "CS", [&](TSysXMLDocument& d) { d.SetItem("P", cs.FP); },
                     [&](TSysXMLDocument& d) { back.LoadFromXML(d); }),
                 TSysXMLDocument::eMinor);
}

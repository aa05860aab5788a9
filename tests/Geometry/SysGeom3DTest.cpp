// Tests of the 3D vector and matrix arithmetic and the matrix stack.
#include <gtest/gtest.h>

#include "GeomTestSupport.h"

#include <cmath>
#include <limits>

#include "SysGeom3D.h"
#include "SysMathConst.h"

namespace {} // namespace

// Products are compared exactly here, as multiplying cleans up the rounding errors that the matrix
// builders leave in.
TEST(Matrix, ProductsSnapRotationsAndSmallTranslations) {
    TMatrix q = TCreateMatrix::RZRad(Pi / 2);
    EXPECT_NE(q[0], 0.0); // cos(pi/2) is about 6e-17 before snapping
    // Only the product is snapped; the factor q itself keeps its tiny cosine.
    EXPECT_EQ(MultiplyMatrix(q, q), TCreateMatrix::RZ180());
    // 5e-7 is under the limit for translations and becomes 0, while 2e-6 stays. Element 12 is the
    // x translation: points are row vectors and the fourth row moves them.
    EXPECT_EQ(MultiplyMatrix(TCreateMatrix::TX(5e-7), IdentityMatrix), IdentityMatrix);
    EXPECT_EQ(MultiplyMatrix(TCreateMatrix::TX(2e-6), IdentityMatrix)[12], 2e-6);
    // A product may be assigned to one of its factors.
    TMatrix a = TCreateMatrix::RX90();
    a = MultiplyMatrix(a, a);
    EXPECT_EQ(a, TCreateMatrix::RX180());
    // First A, then B: rotate, then move along the world X axis.
    TMatrix m = MultiplyMatrix(TCreateMatrix::RZ90(), TCreateMatrix::TX(10));
    // X turns to (0, 1, 0) and then moves to (10, 1, 0). In the other order it would be (11, 0, 0)
    // turned to (0, 11, 0).
    ExpectNearVector(TransformPoint3D(UnitX3D, m), {10, 1, 0});
}

TEST(Matrix, RotationsAboutAxes) {
    TMatrix r = RotationMatrixRad(UnitZ3D, Pi / 2);
    // With row vectors the sine stands at row 0, column 1 and its negative at row 1, column 0, the
    // transpose of the form for column vectors.
    EXPECT_NEAR(MEntry(r, 0, 1), 1, 1e-15);
    EXPECT_NEAR(MEntry(r, 1, 0), -1, 1e-15);
    ExpectNearVector(TransformPoint3D(UnitX3D, r), UnitY3D);
    const std::pair<TMatrix, TVector3D> quarterTurns[] = {{TCreateMatrix::RX90(), UnitX3D},
                                                          {TCreateMatrix::RY90(), UnitY3D},
                                                          {TCreateMatrix::RZ90(), UnitZ3D}};
    for (const auto& [m, axis] : quarterTurns) {
        ExpectNearMatrix(m, RotationMatrixRad(axis, Pi / 2), 1e-15);
    }
    ExpectNearVector(TransformPoint3D(UnitY3D, TCreateMatrix::RX90()), UnitZ3D);
    ExpectNearVector(TransformPoint3D(UnitZ3D, TCreateMatrix::RY90()), UnitX3D);
    // Too small an angle gives the identity, and so does an axis number other than 0, 1 or 2 in
    // the next line.
    EXPECT_EQ(AxisRotationMatrix(0, 1e-7), IdentityMatrix);
    EXPECT_EQ(AxisRotationMatrix(5, 1), IdentityMatrix);
    ExpectNearMatrix(AxisRotationMatrix(1, 0.3), TCreateMatrix::RYRad(0.3), 0);
    // The axis has length 2, which must not scale the result.
    ExpectNearVector(RotateAroundAxis3D({1, 1, 0}, {0, 0, 2}, Pi), {-1, -1, 0});
    // Measured from the line through (1, 0, 0), the point is (1, 0, 0). It turns to (0, 1, 0), and
    // adding the line point gives (1, 1, 0).
    ExpectNearVector(TransformPoint3D({2, 0, 0}, RotationAboutLine({1, 0, 0}, UnitZ3D, Pi / 2)),
                     {1, 1, 0});
    // The angle is the one between the axes after the shear, so Pi / 2 leaves y upright.
    TMatrix shear = ShearMatrixXYAngle(Pi / 2);
    EXPECT_EQ(MEntry(shear, 1, 1), 1);
    EXPECT_NEAR(MEntry(shear, 1, 0), 0, 1e-15);
}

TEST(Matrix, InverseDeterminantAndValidity) {
    TMatrix m =
        MultiplyMatrix(MultiplyMatrix(TCreateMatrix::RXDeg(30), TCreateMatrix::SXYZ(2, 3, 4)),
                       TCreateMatrix::TXYZ(1, 2, 3));
    // Only the scaling changes volume: 2 * 3 * 4 = 24.
    EXPECT_NEAR(DeterminantMatrix(m), 24, 1e-12);
    ExpectNearMatrix(MultiplyMatrix(m, InvertMatrix(m)), IdentityMatrix, 1e-12);
    // The determinant is 1e-120, which counts as singular. The inverse is then the identity, with
    // no error raised, so a caller who must know has to test the determinant.
    TMatrix tiny = ScaleMatrixXYZ(1e-40, 1e-40, 1e-40);
    EXPECT_LT(std::fabs(DeterminantMatrix(tiny)), 1e-100);
    EXPECT_EQ(InvertMatrix(tiny), IdentityMatrix);
    TMatrix small = ScaleMatrixXYZ(1e-30, 1e-30, 1e-30); // determinant 1e-90 still inverts
    // The tolerance 1e16 is a relative error of 1e-14 for a value of 1e30.
    EXPECT_NEAR(InvertMatrix(small)[0], 1e30, 1e16);
    ExpectNearMatrix(MultiplyByInverse(m, m), IdentityMatrix, 1e-12);
    TMatrix t = TCreateMatrix::TXYZ(1, 2, 3);
    TransposeMatrixInPlace(t);
    // Transposing moves the translation from the fourth row to the fourth column.
    EXPECT_EQ(MEntry(t, 0, 3), 1);
    EXPECT_TRUE(IsIdentityMatrix(TCreateMatrix::TX(1e-7)));
    EXPECT_FALSE(IsIdentityMatrix(TCreateMatrix::TX(1e-5)));
    EXPECT_TRUE(IsValidMatrix(m));
    TMatrix bad = IdentityMatrix;
    // A zero on the diagonal flattens the y axis. The cases below break the fourth column, which
    // has to stay 0, 0, 0, 1, and put a not-a-number in the translation.
    bad[5] = 0;
    EXPECT_FALSE(IsValidMatrix(bad));
    bad = IdentityMatrix;
    bad[3] = 0.1;
    EXPECT_FALSE(IsValidMatrix(bad));
    bad = IdentityMatrix;
    bad[12] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(IsValidMatrix(bad));
}

// The limit for elements near 0 is e = 1.745e-8, the sine of a millionth of a degree. Near 1 and
// -1 it is e * e = 3.05e-16, since a cosine leaves 1 only with the square of the angle. So 2.2e-16
// is snapped and 4.4e-16 stays. Translations have their own limit of 1e-6.
TEST(Matrix, SnapThresholds) {
    TMatrix m = IdentityMatrix;
    m[1] = 1.7e-8;        // below 1e-6 * pi/180
    m[2] = 1.8e-8;        // above it
    m[0] = 1 - 2.2e-16;   // within its square of 1
    m[5] = 1 + 4.4e-16;   // just outside
    m[10] = -1 - 2.2e-16; // within its square of -1
    m[13] = -9e-7;
    SnapMatrix(m);
    EXPECT_EQ(m[1], 0);
    EXPECT_EQ(m[2], 1.8e-8);
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[5], 1 + 4.4e-16);
    EXPECT_EQ(m[10], -1);
    EXPECT_EQ(m[13], 0);
}

TEST(Vectors, ProductsAnglesDistances) {
    ExpectNearVector(CrossProduct3D(UnitX3D, UnitY3D), UnitZ3D, 0);
    EXPECT_NEAR(AngleDeg3D({1, 0, 0}, {1, 1, 0}), 45, 1e-12);
    EXPECT_EQ(CosAngle3D({1, 0, 0}, {1, 1e-9, 0}), 1);
    // A zero vector gives not-a-number for the cosine but a zero vector when normalized, so
    // callers have to handle the two differently.
    EXPECT_TRUE(std::isnan(CosAngle3D(ZeroVector3D, UnitX3D)));
    EXPECT_EQ(Normalized3D(ZeroVector3D), ZeroVector3D);
    TVector3D dir;
    double dist;
    // The points are 5e-7 apart, too close for a direction.
    EXPECT_FALSE(TryDirection3D({1, 1, 1}, {1, 1, 1.0000005}, dir, dist));
    EXPECT_TRUE(TryDirection3D({1, 1, 1}, {1, 1, 3}, dir, dist));
    EXPECT_EQ(dir, UnitZ3D);
    EXPECT_EQ(dist, 2);
    double t, d;
    TVector3D foot;
    // t is the position of the foot as a share of the segment, 1 / 4, and d the distance from the
    // line.
    FootPointOnLine3D({1, 5, 0}, {0, 0, 0}, {4, 0, 0}, t, d, foot);
    EXPECT_EQ(t, 0.25);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(foot, Vector3D(1, 0, 0));
    DistancePointLine3D({1, 5, 0}, {2, 2, 2}, {2, 2, 2}, t, d);
    // Equal line points leave t undefined, and it comes back as not-a-number.
    EXPECT_TRUE(std::isnan(t));
    // The second argument is a direction, not a second point. t counts in its lengths: 4 / 2 = 2.
    ExpectNearVector(ProjectPointOnLine3D({0, 0, 1}, {0, 2, 0}, {3, 4, 5}, t), {0, 4, 1}, 0);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(PerpendicularPart3D({1, 2, 3}, UnitZ3D), Vector3D(1, 2, 0));
    EXPECT_EQ(DistanceXY({0, 0, 7}, {3, 4, -7}), 5);
    EXPECT_EQ(Distance4D({0, 0, 0, 0}, {1, 1, 1, 1}), 2);
    EXPECT_EQ(PointPlus2Vectors3D({1, 1, 1}, 2, UnitX3D, -1, UnitZ3D), Vector3D(3, 1, 0));
    // Negating 0 gives -0. It compares equal to 0, but its sign bit is set.
    EXPECT_TRUE(std::signbit(NegateVector3D(ZeroVector3D)[1]));
}

TEST(Vectors, PerpendicularDirsFixedPairsAndGeneral) {
    struct TCase {
        TVector3D Dir, U, V;
    };
    // Directions along an axis get fixed pairs, with u, v and the direction right-handed. {1, 0,
    // 0.0005} still counts as the x axis, so its pair is slightly off the true perpendicular,
    // which the tolerance of 1e-3 below allows.
    const TCase fixed[] = {
        {{0, 0, -1}, UnitNegY3D, UnitNegX3D}, {{1, 0, 0.0005}, UnitY3D, UnitZ3D},
        {{-3, 0, 0}, UnitNegZ3D, UnitNegY3D}, {{0, 2, 0}, UnitZ3D, UnitX3D},
        {{0, -1, 0}, UnitNegX3D, UnitNegZ3D}, {{0, 0, 5}, UnitX3D, UnitY3D},
    };
    for (const auto& c : fixed) {
        TVector3D u, v;
        EXPECT_TRUE(PerpendicularDirs3D(c.Dir, u, v));
        EXPECT_EQ(u, c.U);
        EXPECT_EQ(v, c.V);
        ExpectNearVector(CrossProduct3D(u, v), Normalized3D(c.Dir), 1e-3);
    }
    TVector3D u, v, d{1, 2, 3};
    EXPECT_TRUE(PerpendicularDirs3D(d, u, v));
    EXPECT_NEAR(DotProduct3D(u, d), 0, 1e-12);
    ExpectNearVector(CrossProduct3D(u, v), Normalized3D(d));
    // A zero direction fails and clears the results instead of leaving the pair from the call
    // before.
    EXPECT_FALSE(PerpendicularDirs3D(ZeroVector3D, u, v));
    EXPECT_EQ(u, ZeroVector3D);
}

TEST(Vectors, AngleGroupsAndAxes) {
    // A slope of 1e-4 is already too much for the same direction. Lengths don't matter to the
    // group, as the pairs with 2 show.
    EXPECT_EQ(TVectorAngle::Group({1, 0, 0}, {1, 1e-4, 0}), TVectorAngle::agAny);
    EXPECT_EQ(TVectorAngle::Group({1, 0, 0}, {0, 1, 0}), TVectorAngle::agRectangular);
    EXPECT_EQ(TVectorAngle::Group({1, 0, 0}, {2, 0, 0}), TVectorAngle::agSameDir);
    EXPECT_EQ(TVectorAngle::Group({1, 0, 0}, {-2, 0, 0}), TVectorAngle::agReversedDir);
    // The result is 1, 2 or 3 for the axis with the largest part, negative if it points backwards,
    // and 0 for no direction. On a tie the later axis wins.
    const std::pair<TVector3D, int> axes[] = {
        {{1, 0.5, 0}, 1}, {{0, -2, 1}, -2}, {{1, 1, 1}, 3}, {{1, 1, 0}, 2}, {{0, 0, 0}, 0}};
    for (const auto& [v, k] : axes) {
        EXPECT_EQ(DominantAxis3D(v), k);
    }
    TVertex3D snapped;
    // The normal is along z, so only x and y move to the grid and 3.3 stays.
    EXPECT_TRUE(SnapVertexToGrid({{1.4, 2.6, 3.3}, {0, 0, 1}}, 1, snapped));
    EXPECT_EQ(snapped.P, Vector3D(1, 3, 3.3));
    // x is within tolerance of the grid already and y lies on it. False means nothing had to move;
    // a vertex without a normal, as below, gives false too.
    EXPECT_FALSE(SnapVertexToGrid({{1.00001, 2, 3.3}, {0, 0, 1}}, 1, snapped));
    EXPECT_FALSE(SnapVertexToGrid({{1.4, 2.6, 3.3}, {0, 0, 0}}, 1, snapped));
}

TEST(Placements, AnglesAndMatrices) {
    double az, tilt;
    EXPECT_TRUE(DirToAnglesDeg({0, 0, 1}, az, tilt));
    EXPECT_EQ(az, 0);
    EXPECT_EQ(tilt, 0);
    DirToAnglesDeg({1, 0, 0}, az, tilt);
    // The tilt is measured from the z axis and is negative here, while the elevation below is
    // measured from the xy plane and is 0 for the same direction.
    EXPECT_EQ(tilt, -90);
    DirToAzimuthElevationDeg({1, 0, 0}, az, tilt);
    EXPECT_EQ(tilt, 0);
    EXPECT_FALSE(DirToAnglesRad(ZeroVector3D, az, tilt));
    TVector3D p{1, 2, 3};
    EXPECT_EQ(MatrixFromPosDir(p, {0, 0, 1}), TranslationMatrixV(p));
    TMatrix m = MatrixFromPosDir(p, {1, 0, 0});
    TVector3D pos, zAxis;
    MatrixPosAndDir(m, pos, zAxis);
    EXPECT_EQ(pos, p);
    EXPECT_EQ(zAxis, UnitX3D);
    for (const TVector3D& dir : {TVector3D{1, 2, 3}, TVector3D{0, -1, 0}, TVector3D{-1, 0, -1}}) {
        DirToAnglesRad(dir, az, tilt);
        // The third angle turns about the direction itself, so 0.7 must not change the result.
        ExpectNearVector(AnglesToDirRad(az, tilt, 0.7), Normalized3D(dir), 1e-12);
    }
    // Here the direction becomes the local x axis and the reference fixes y, unlike
    // MatrixFromPosDir above, where it becomes the z axis.
    TMatrix ref = MatrixFromPosDirRef({0, 0, 0}, UnitX3D, UnitY3D);
    ExpectNearVector(TransformDirection3D(UnitZ3D, ref), UnitZ3D);
    ExpectNearVector(TransformDirection3D(UnitX3D, ref), UnitX3D);
    EXPECT_NEAR(ArcTan2Positive(-1, 0), 1.5 * Pi, 1e-15);
}

TEST(Placements, RotationAxisAngles) {
    TVector3D axis;
    double angle;
    EXPECT_TRUE(RotationAxisAngleRad({1, 0, 0}, {2, 0, 0}, axis, angle));
    // Parallel and opposite vectors leave the axis open, as their cross product is zero. A
    // perpendicular of the first vector stands in for it, with the angle 0 or Pi.
    EXPECT_EQ(axis, PerpendicularDir3D({1, 0, 0}));
    EXPECT_EQ(angle, 0);
    EXPECT_TRUE(RotationAxisAngleRad({1, 0, 0}, {-2, 0, 0}, axis, angle));
    EXPECT_EQ(axis, PerpendicularDir3D({1, 0, 0}));
    EXPECT_NEAR(angle, Pi, 1e-15);
    EXPECT_FALSE(RotationAxisAngleRad(ZeroVector3D, UnitX3D, axis, angle));
    // The angle is set even though the call fails, so the return value has to be checked.
    EXPECT_NEAR(angle, Pi / 2, 1e-15);
    EXPECT_TRUE(RotationAxisAngleFullRad(UnitX3D, UnitY3D, UnitNegZ3D, axis, angle));
    EXPECT_EQ(axis, UnitNegZ3D);
    // From x to y is a quarter turn about +z. About the wanted axis -z the same turn is 270
    // degrees when counted positively, or -90 in the signed form below.
    EXPECT_NEAR(angle, 1.5 * Pi, 1e-12);
    EXPECT_TRUE(RotationAxisAngleSignedDeg(UnitX3D, UnitY3D, UnitNegZ3D, axis, angle));
    EXPECT_NEAR(angle, -90, 1e-12);
}

TEST(VectorText, GridSignWidth) {
    EXPECT_EQ(VectorToText3D({1.23456, 0, -2}, "", false, 0, 0), "X1.235 Y0 Z-2");
    // The grid 0.5 takes 1.23456 to 1. With signs on, zero is written as ±0, and the prefix goes
    // before each axis letter.
    EXPECT_EQ(VectorToText3D({1.23456, 0, -2}, "P", true, 0, 0.5), "PX+1 PY±0 PZ-2");
    // Width 3 right-aligns the part before the point and fills missing decimals with blanks, so
    // that the columns line up.
    EXPECT_EQ(VectorToText3D({1.5, 10, 0}, "", false, 3, 0), "X  1.5   Y 10     Z  0    ");
}

TEST(VectorText, ReadFromOptionText) {
    // The missing PY reads as 0, and QY is passed over as it has another prefix.
    EXPECT_EQ(ReadVector3D("PX=1.5 PZ=-2 QY=7", "P"), Vector3D(1.5, 0, -2));
    EXPECT_EQ(ReadVector3D("", "P"), ZeroVector3D);
}

TEST(MatrixStack, PushSetPop) {
    TMatrixStack s;
    EXPECT_FALSE(s.Valid());
    s.Pop(); // nothing happens on an empty stack
    EXPECT_EQ(s.Count(), 0);
    EXPECT_FALSE(s.Valid());
    // Reading the value of an empty stack supplies the identity and makes the stack valid.
    EXPECT_EQ(s.Value(), IdentityMatrix);
    EXPECT_TRUE(s.Valid());
    s.SetValue(TCreateMatrix::TX(1));
    s.Push();
    s.SetValue(TCreateMatrix::RX90());
    s.Push();
    EXPECT_EQ(s.Count(), 2);
    s.SetValue(TCreateMatrix::TY(3));
    s.Pop();
    // Pop makes the stack invalid, yet Value still finds the matrix saved by the matching Push.
    EXPECT_FALSE(s.Valid());
    EXPECT_EQ(s.Value(), TCreateMatrix::RX90());
    s.Pop();
    EXPECT_EQ(s.Value(), TCreateMatrix::TX(1));
    // The stack is empty again, and a further Pop keeps the last value. Only Clear goes back to
    // the identity.
    s.Pop();
    EXPECT_EQ(s.Value(), TCreateMatrix::TX(1));
    s.Clear();
    EXPECT_EQ(s.Value(), IdentityMatrix);
    EXPECT_EQ(s.ClassName(), "TMatrixStack");
}

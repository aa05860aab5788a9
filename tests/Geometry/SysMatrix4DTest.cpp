// Tests of the matrix record.
#include <gtest/gtest.h>

#include "GeomTestSupport.h"
#include "SysMatrix4D.h"

TEST(Matrix4D, PartsProductsAndLocal) {
    // The parts act from left to right. The turn comes first, so the shift stays at (10, 0, 0);
    // the other order would turn it to (0, 10, 0).
    TMatrix4D m("RZ90 X10");
    ExpectNearVector(m.GetPosition(), {10, 0, 0});
    ExpectNearVector(m.GetXDir(), {0, 1, 0});
    EXPECT_EQ(m.GetTMSeq(), "RZ90 X10");
    TMatrix4D a = TMatrix4D::Create("X10");
    TMatrix4D b = TMatrix4D::Create("RZ90 X10");
    // The local matrix L satisfies L * a = b, as the product further down confirms. Both share the
    // shift, so the turn remains.
    EXPECT_EQ(a.LocalTM(b), TMatrix4D(TCreateMatrix::RZ90()));
    EXPECT_EQ(TMatrix4D::CreateLocalTM(a, b), TMatrix4D(TCreateMatrix::RZ90()));
    EXPECT_EQ(a.LocalTM(b) * a, b);
    EXPECT_TRUE((a * a.Inverse()).IsIdentity());
    TMatrix4D inv = b;
    inv.Invert();
    EXPECT_EQ(inv.FTM, b.GetInverseTM());
    TMatrix4D formatted;
    formatted.Assign("X%d RZ%d", {10, 90});
    EXPECT_EQ(formatted, TMatrix4D("X10 RZ90"));
    EXPECT_EQ(b.ExtractDirTM(), TMatrix4D(TCreateMatrix::RZ90()));
    // (1, 0, 0) turns to (0, 1, 0) and is then shifted by 10. DirTransform leaves out the shift.
    ExpectNearVector(b.Transform(1, 0, 0), {10, 1, 0});
    ExpectNearVector(b.DirTransform(UnitX3D), UnitY3D);
    TVector3D p, n;
    // The second result is the z direction after the turn, from +z to -y.
    TMatrix4D("RX90 Z5").Decompose(p, n);
    ExpectNearVector(p, {0, 0, 5});
    ExpectNearVector(n, {0, -1, 0});
}

TEST(Matrix4D, EulerAngles) {
    // At 90 or -90 degrees about y, the turns about x and z act round the same axis and cannot be
    // told apart. The x angle is then 0 and z takes the whole turn.
    const std::pair<const char*, TVector3D> cases[] = {
        {"RX30 RY40 RZ50", {30, 40, 50}},
        {"RY90 RZ30", {0, 90, 30}},
        {"RX10", {10, 0, 0}},
        {"RY-90 RZ20", {0, -90, 20}},
        {"", {0, 0, 0}},
    };
    for (const auto& [text, angles] : cases) {
        ExpectNearVector(TMatrix4D(text).GetEulerXYZDeg(), angles, 1e-9);
    }
}

TEST(Matrix4D, CoordSystemsFreecadAndMoves) {
    TMatrix4D m = TCoordSystem3D::Create({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    EXPECT_EQ(m, TMatrix4D("RZ90 X1 Y2 Z3"));
    TCoordSystem3D cs = m.GetCoordSystem();
    EXPECT_TRUE(cs.IsEqual(TCoordSystem3D::Create({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, UnitZ3D)));
    TMatrix4D v;
    v.Assign(TVertex3D{{1, 1, 1}, {0, 0, 1}}, {0, 1, 0});
    ExpectNearVector(v.GetXDir(), UnitY3D);
    ExpectNearVector(v.GetPosition(), {1, 1, 1});
    // Freecad matrices hold the shift in the last column, while here it is in elements 12 to 14.
    TMatrix freecad = IdentityMatrix;
    MEntry(freecad, 0, 3) = 7;
    MEntry(freecad, 1, 3) = 8;
    TMatrix4D f;
    f.AssignFromFreecad(freecad);
    EXPECT_EQ(f.GetPosition(), Vector3D(7, 8, 0));
    TMatrix4D flat;
    flat.Clear();
    // Move leaves element 15 at 0 after Clear, whereas MoveTo sets it to 1.
    flat.Move({1, 1, 1});
    EXPECT_EQ(flat.FTM[15], 0);
    flat.MoveTo({2, 2, 2});
    EXPECT_EQ(flat.FTM[15], 1);
    EXPECT_EQ(flat.GetPosition(), Vector3D(2, 2, 2));
    // The weights mix the origins to 0.5 * 10 = 5, and the equal turns stay as they are.
    TMatrix4D mid = TMatrix4D::Combine(0.5, TMatrix4D("RZ30"), 0.5, TMatrix4D("RZ30 X10"));
    ExpectNearVector(mid.GetPosition(), {5, 0, 0}, 1e-9);
    ExpectNearVector(mid.GetXDir(), TMatrix4D("RZ30").GetXDir(), 1e-9);
    // The x axes of the two point in opposite directions, so the halves cancel and no valid system
    // is left.
    EXPECT_THROW(TMatrix4D::Combine(0.5, TMatrix4D("X1"), 0.5, TMatrix4D("RZ180")),
                 TCoordSystem3D::eSevere);
}

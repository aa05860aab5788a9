// Tests of the shared numeric routines.
#include <gtest/gtest.h>

#include "GeomTestSupport.h"

#include <cmath>
#include <thread>

#include "SysMath.h"
#include "SysMathConst.h"

namespace {} // namespace

// A table for 4 steps has 5 entries. The last repeats the first, so a loop over the edges of a
// circle needs no wrap-around.
TEST(SinCos, TablesAreSharedAndClosed) {
    const TSinCos::TSinCosItem& t = TSinCos::GetItem(4);
    const double cosines[] = {1, 0, -1, 0, 1};
    const double sines[] = {0, 1, 0, -1, 0};
    // Stops the test if the size is wrong, because the loop below reads up to index 4.
    ASSERT_EQ(t.Cos().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(t.Cos()[i], cosines[i], 1e-15);
        EXPECT_NEAR(t.Sin()[i], sines[i], 1e-15);
    }
    // The same address means that the table is kept and not built again; the thread below must get
    // this very table too.
    EXPECT_EQ(&TSinCos::GetItem(4), &t);
    const TSinCos::TSinCosItem* other = nullptr;
    std::thread([&] { other = &TSinCos::GetItem(4); }).join();
    EXPECT_EQ(other, &t);
    float x, y;
    // Entry 1 is at 90 degrees, so the radius 2 gives (0, 2). The wider tolerance is for the float
    // results.
    t.Coords(1, 2, x, y);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_EQ(y, 2);
    EXPECT_THROW(TSinCos::GetItem(0), EAssertionFailed);
}

TEST(Statistics, OneTwoThree) {
    TStatistics s;
    for (double v : {1.0, 2.0, 3.0}) {
        s.Add(v);
    }
    EXPECT_EQ(s.N(), 3);
    EXPECT_EQ(s.Min(), 1);
    EXPECT_EQ(s.Max(), 3);
    EXPECT_EQ(s.Mean(), 2);
    // The variance divides by n: 14/3 - 2 * 2 = 2/3. Dividing by n - 1 would give 1.
    EXPECT_NEAR(s.SDev2(), 2.0 / 3.0, 1e-15);
    // The radius is half the span from 1 to 3, and Len is the whole of it.
    EXPECT_EQ(s.Radius(), 1);
    EXPECT_EQ(s.Len(), 2);
    EXPECT_EQ(s.AbsMax(), 3);
    EXPECT_EQ(s.Badness(), 1.5);
    EXPECT_NEAR(s.MidSum2(), 14.0 / 3.0, 1e-15);
    EXPECT_EQ(s.Stat().InfoMilli(), "n=3 r=[+1.0..+3.0]mm ø=2.0±0.8mm");
    EXPECT_EQ(s.Stat().InfoMinMax(), "n=3 r=[1..3]");
    EXPECT_EQ(s.InfoFloat(),
              "3 [1.00000000000000E+000..3.00000000000000E+000] ø=2.00000000000000E+000"
              "±8.16496580927726E-001");
    // The mean is 2 and the deviation about 0.816. With the factor 1, 2.8 lies within the
    // deviation and 2.9 outside.
    EXPECT_TRUE(s.Stat().InRange(2.8, 1));
    EXPECT_FALSE(s.Stat().InRange(2.9, 1));
    TStatistics copy;
    // An empty record must change nothing; its unset limits must not enter the minimum and
    // maximum.
    copy.Add(TStatRec());
    EXPECT_EQ(copy.N(), 0);
    copy.Add(s);
    EXPECT_EQ(copy.Stat().InfoMilli(), s.Stat().InfoMilli());
    // Adding the same data again doubles the count and leaves the limits alone.
    copy.Add(s.Stat());
    EXPECT_EQ(copy.N(), 6);
    EXPECT_EQ(copy.Max(), 3);
    TStatRec wide;
    for (double v : {-12.34, 0.0, 15.0}) {
        wide.Add(v);
    }
    // The first number sets the decimals of the range and the deviation, the second those of the
    // mean: 2.66 / 3 = 0.887 gives 0.89.
    EXPECT_EQ(wide.Info(1, 2, "mm"), "n=3 r=[-12.3..+15.0]mm ø=0.89±11.2mm");
    // The three values are equal, so the mean of the squares less the square of the mean is 0
    // apart from rounding. A result just below 0 must not turn into NaN at the root.
    TStatRec same;
    for (int i = 0; i < 3; ++i) {
        same.Add(0.1);
    }
    EXPECT_FALSE(std::isnan(same.SDev1()));
    TStatRec empty;
    // An empty record answers 0 instead of dividing by its count.
    EXPECT_EQ(empty.Mean(), 0);
    EXPECT_EQ(empty.SDev1(), 0);
}

TEST(Statistics, XmlRoundTrip) {
    TStatistics s;
    // The sums are exact in binary, 0.25 and 1 + 6.25 + 10.5625 = 17.8125, so the whole text can
    // be compared.
    for (double v : {1.0, 2.5, -3.25}) {
        s.Add(v);
    }
    TStatistics back;
    std::string text = XmlRoundTrip(
        "Stat", [&](TSysXMLDocument& d) { s.SaveToXML(d); },
        [&](TSysXMLDocument& d) { back.LoadFromXML(d); });
    EXPECT_EQ(text, "<Stat N=\"3\" Min=\"-3.25\" Max=\"2.5\" Sum1=\"0.25\" Sum2=\"17.8125\" />");
    EXPECT_EQ(back.Stat().InfoFloat(), s.Stat().InfoFloat());
    TSysPointStatRec box, boxBack;
    box.Add(1, 2, 3);
    box.Add(-1, 0.5, 7);
    text = XmlRoundTrip(
        "Box", [&](TSysXMLDocument& d) { box.SaveToXML(d); },
        [&](TSysXMLDocument& d) { boxBack.LoadFromXML(d); });
    EXPECT_NE(text.find("<XStat N=\"2\""), std::string::npos) << text;
    EXPECT_NE(text.find("<ZStat "), std::string::npos) << text;
    EXPECT_EQ(boxBack.MinVector(), box.MinVector());
    EXPECT_EQ(boxBack.MeanVector(), box.MeanVector());
    // An element that has the count but lacks the other items is refused.
    EXPECT_THROW(XmlRoundTrip(
                     "Stat", [&](TSysXMLDocument& d) { d.SetItem("N", 1); },
                     [&](TSysXMLDocument& d) { back.LoadFromXML(d); }),
                 TSysXMLDocument::eMinor);
}

TEST(Statistics, PointBoxDistanceAndVolume) {
    TSysPointStatRec box;
    box.Add(0, 0, 0);
    box.Add(Vector3D(2, 3, 4));
    EXPECT_EQ(box.Count(), 2);
    EXPECT_EQ(box.MeanVector(), Vector3D(1, 1.5, 2));
    // Distances are measured from the box, and are 0 inside and on its surface. For (5, 1, 8) the
    // point is 3 beyond in x and 4 in z, which gives 5; for (-1, -2, -2) the root of 1 + 4 + 4 is
    // 3.
    const std::pair<TVector3D, double> dist[] = {
        {{1, 1, 1}, 0}, {{5, 1, 1}, 3}, {{5, 1, 8}, 5}, {{-1, -2, -2}, 3}, {{2, 3, 4}, 0}};
    for (const auto& [p, d] : dist) {
        EXPECT_NEAR(box.Distance(p), d, 1e-15);
    }
    // No side is flat, so this is the plain product 2 * 3 * 4.
    EXPECT_EQ(box.NonFlatVolume(0.1), 24);
    TSysPointStatRec flat;
    flat.Add(0, 0, 0);
    flat.Add(10, 20, 0);
    // The box has no height. It is given the thickness 3, which is 0.1 * (10 + 20), so a flat box
    // does not end up with the volume 0.
    EXPECT_NEAR(flat.NonFlatVolume(0.1), 3 * 10 * 20, 1e-12);
    TSysPointStatRec both = box;
    // The limits merge per axis: x and y come from the flat box, z from the other one.
    both.Add(flat);
    EXPECT_EQ(both.MaxVector(), Vector3D(10, 20, 4));
}

TEST(Scalars, IntervalsAnglesModulo) {
    TIntervalMap m;
    // Maps 0..10 onto 100..200, so 5 becomes 100 + 5 * 10 = 150.
    m.Init(0, 10, 100, 200);
    EXPECT_EQ(m.Map(5), 150);
    EXPECT_EQ(m.MapBack(150), 5);
    // A source interval of length 0 would mean a division by zero, so mapping asserts. Setting it
    // is allowed.
    m.SetSource(3, 3);
    EXPECT_THROW(m.Map(1), EAssertionFailed);
    // Rounding can carry a cosine slightly past 1, where the plain function returns NaN. Arguments
    // outside -1..1 are treated as the nearest limit.
    EXPECT_EQ(SafeArcCos(1.0000001), 0);
    EXPECT_EQ(SafeArcCos(-2), Pi);
    EXPECT_EQ(SafeArcSin(1.5), Pi / 2);
    // An expected value of -1 means that just the range 0 <= r < 360 is checked, as for 1e300,
    // whose exact remainder is of no interest.
    const std::pair<double, double> degs[] = {{-30, 330}, {720, 0}, {359.5, 359.5}, {1e300, -1}};
    for (auto [in, out] : degs) {
        double r = NormalizeAngleDeg(in);
        if (out >= 0) {
            EXPECT_EQ(r, out) << in;
        }
        EXPECT_TRUE(r >= 0 && r < 360) << in;
    }
    // Unlike the version for degrees, this one is centred on 0: 270 degrees become -90.
    EXPECT_NEAR(NormalizeAngleRad(1.5 * Pi), -Pi / 2, 1e-15);
    // An infinite angle has no normal form. It comes back as it is, and the call must return.
    EXPECT_TRUE(std::isinf(NormalizeAngleRad(INFINITY)));
    // The % operator of C++ would give -1; this remainder has no negative values for a positive
    // divisor.
    EXPECT_EQ(PositiveMod(-1, 10), 9);
    EXPECT_EQ(PositiveMod(23, 10), 3);
    EXPECT_THROW(PositiveMod(5, 0), EAssertionFailed);
    int q, r;
    // Rounds the quotient down, so -1 = -1 * 10 + 9. Integer division in C++ would give 0 and the
    // remainder -1.
    FloorDivMod(-1, 10, q, r);
    EXPECT_EQ(q, -1);
    EXPECT_EQ(r, 9);
    FloorDivMod(25, 10, q, r);
    EXPECT_EQ(q * 10 + r, 25);
    EXPECT_THROW(FloorDivMod(1, 0, q, r), EAssertionFailed);
    EXPECT_EQ(Determinant3D(UnitX3D, UnitY3D, UnitZ3D), 1);
}

TEST(LinePairs, RelationsAndClosestPoints) {
    TVector3D v, q1, q2;
    // A line is a point and a direction. One runs along x at z = 0 and the other along y at z = 1,
    // so the shortest link between them is (0, 0, 1).
    EXPECT_EQ(LineLineRelation({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, v), llSkew);
    EXPECT_EQ(v, Vector3D(0, 0, 1));
    EXPECT_EQ(LineLineClosestPoints({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, q1, q2), llSkew);
    ExpectNearVector(q1, {0, 0, 0});
    ExpectNearVector(q2, {0, 0, 1});
    double t1, t2;
    // The lines meet at (3, 0, 0): -2 + 5 * 1 = 3 and 3 - 1.5 * 2 = 0. The parameters count in
    // multiples of the given directions, which need not have length 1.
    EXPECT_EQ(LineLineClosestParams({-2, 0, 0}, {1, 0, 0}, {3, 3, 0}, {0, 2, 0}, t1, t2),
              llIntersecting);
    EXPECT_NEAR(t1, 5, 1e-12);
    EXPECT_NEAR(t2, -1.5, 1e-12);
    EXPECT_EQ(LineLineRelation({0, 1, 0}, {2, 0, 0}, {5, 0, 0}, {1, 0, 0}, v), llParallel);
    EXPECT_EQ(v, Vector3D(0, 1, 0));
    EXPECT_EQ(LineLineClosestPoints({0, 1, 0}, {2, 0, 0}, {5, 0, 0}, {1, 0, 0}, q1, q2),
              llParallel);
    ExpectNearVector(SubtractVector3D(q2, q1), v);
}

TEST(VectorSystems, SolveAndFail) {
    TVector3D x;
    EXPECT_TRUE(SolveOffsetSystem3D({1, 2, 3}, {0, 0, 0}, UnitX3D, UnitY3D, UnitZ3D, x));
    EXPECT_EQ(x, Vector3D(1, 2, 3));
    // Two equal axes leave no unique solution, and the earlier result in x is cleared.
    EXPECT_FALSE(SolveVectorSystem3D(UnitX3D, UnitX3D, UnitZ3D, {1, 1, 1}, x, 0, 0));
    EXPECT_EQ(x, ZeroVector3D);
    // The axes are those solved above. What differs are the last two arguments, and this pair is
    // refused.
    EXPECT_THROW(SolveOffsetSystem3D({1, 2, 3}, {0, 0, 0}, UnitX3D, UnitY3D, UnitZ3D, x, 1e-3, 0),
                 EAssertionFailed);
}

TEST(PickResults, FramesNamesAndInfo) {
    EXPECT_EQ(TPickObjectResult::GetGroupName(prCorner, 3), "prCorner-03");
    TPickObjectResult r(nullptr, 7, "Leiste", "ignored");
    // Before any directions are set the matrix is zero, which differs from the identity that Clear
    // leaves behind.
    EXPECT_EQ(r.TMDir(), ZeroMatrix);
    EXPECT_EQ(r.Info(), "Name=Leiste Source.ClassName=nil Idx=7");
    // The index 3 belongs to the picked group and is separate from the object index 7 given at
    // construction.
    r.Init(prEdge, 3, {1, 2, 3}, {1, 0, 0});
    r.SetGlobalDirs(IdentityMatrix);
    ExpectNearVector(r.ZDir(), UnitX3D);
    // Elements 12 to 14 hold the picked point.
    EXPECT_EQ(r.TMDir()[12], 1);
    EXPECT_EQ(r.TMDir()[14], 3);
    EXPECT_EQ(r.TMDir()[15], 1);
    EXPECT_EQ(r.Info(), "Leiste.prEdge-03 X+1 Y+2 Z+3");
    r.AddFan(UnitY3D);
    r.SetUVParams({0.25, 0.5});
    // Clear drops the group, the fan and the matrix, but keeps the object index and the UV
    // parameters.
    r.Clear();
    EXPECT_EQ(r.Group(), prNone);
    EXPECT_TRUE(r.Fan().empty());
    EXPECT_EQ(r.TMDir(), IdentityMatrix);
    EXPECT_EQ(r.Idx(), 7);
    EXPECT_EQ(r.UParam(), 0.25);
    // The static forms accept a null result, so callers need no test of their own.
    EXPECT_EQ(TPickObjectResult::InfoOf(nullptr), "nil");
    EXPECT_EQ(TPickObjectResult::GroupOf(nullptr), prNone);
    TPickPointResult p;
    p.SetObj(&r, "obj", 4);
    EXPECT_EQ(p.FId2, -1);
    // The x form leaves the stored name as it was, even with a null object; Clear is what empties
    // it.
    p.xSetObj(nullptr, 1, 2);
    EXPECT_EQ(p.FObjName, "obj");
    p.Clear();
    EXPECT_EQ(p.FObjName, "");
}

// Tests of the point statistics of displayable objects: the light faces under the placement, at
// the light detail level only, from convex faces and from replayed byte code.
#include <gtest/gtest.h>

#include "GlxTestSupport.h"
#include "OpenLibrary.h"
#include "OpenObject.h"
#include "OpenPointStat.h"
#include "SysGeom3D.h"

namespace {

// One unit quad in the plane z = 0 with its normal along z. Its bounds are (0,0,0) to (1,1,0)
// before any placement, and the expected bounds in the tests below are these numbers plus a shift.
void DrawSquare() {
    glxBegin(GLPrim::Quads);
    glxNormal3f(0, 0, 1);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        glxVertex3f(float(x), float(y), 0);
    }
    glxEnd();
}

class TSquare : public TOpenObject {
public:
    TSquare() : TOpenObject("square", false) {}

protected:
    void MakeFacesNormal() override { DrawSquare(); }
};

class TPointStatTest : public testing::Test {
protected:
    void SetUp() override {
        TDrawKernel::ActivateKernel(&K);
        // Tests start at the light level, the one whose faces are counted. A test that switches
        // the level has to switch it back before it expects faces again.
        K.SetDetails(dcLight);
    }
    // The kernel was activated by the address of the member K, so it is withdrawn here, before the
    // fixture and K with it are destroyed.
    void TearDown() override { TDrawKernel::DeactivateKernel(); }
    TTraceDrawKernel K;
    TOpenPointStatHandler PS;
};

TEST_F(TPointStatTest, LightFacesEnterUnderTheObjectsPlacement) {
    TSquare s;
    s.Move(10, 0, 0);
    s.CompileToLibrary();
    s.SaveToPointStat(PS);
    ASSERT_GT(PS.Stat().Count(), 0);
    // The move by 10 along x turns the square's x range 0..1 into 10..11, while y and z keep their
    // values.
    EXPECT_EQ(PS.Stat().MinVector(), (TVector3D{10, 0, 0}));
    EXPECT_EQ(PS.Stat().MaxVector(), (TVector3D{11, 1, 0}));
    EXPECT_EQ(PS.TM(), s.TM());
}

// PS is never cleared between the steps, so a count of 0 at the end covers all of them together.
TEST_F(TPointStatTest, OtherLevelsAndMissingEntriesAddNothing) {
    TSquare s;
    s.CompileToLibrary();
    for (TDrawClass d : {dcNormal, dcDetailed}) {
        K.SetDetails(d);
        s.SaveToPointStat(PS);
        EXPECT_EQ(PS.Stat().Count(), 0) << d;
    }
    K.SetDetails(dcLight);
    // This object has the same drawing code but is never compiled to the library, so there is
    // nothing to take faces from, even at the right level.
    TSquare bare;
    bare.SaveToPointStat(PS);
    // A null entry has to be accepted as well and add nothing.
    PS.CallItem("none", nullptr);
    EXPECT_EQ(PS.Stat().Count(), 0);
}

TEST_F(TPointStatTest, ByteCodeIsReplayedForItsFacesOnly) {
    struct TCase {
        const char* Why;
        std::function<void()> Draw;
        bool Faces;
    } cases[] = {
        {"square, lines and points",
         [] {
             DrawSquare();
             glxBegin(GLPrim::LineStrip);
             glxVertex3f(5, 5, 5);
             glxVertex3f(6, 5, 5);
             glxEnd();
             glxBegin(GLPrim::Points);
             // A point at 7 lies far outside the square. If lines or points were counted, the
             // maximum would rise above (1,1,3).
             glxVertex3f(7, 7, 7);
             glxEnd();
         },
         true},
        {"lines and points only",
         [] {
             glxBegin(GLPrim::Lines);
             glxVertex3f(5, 5, 5);
             glxVertex3f(6, 5, 5);
             glxEnd();
         },
         false},
    };
    for (const TCase& c : cases) {
        TOpenBinaryLibEntry e("E");
        e.SetClasses(oblFacesLight, RecordCalls(c.Draw));
        TOpenPointStatHandler ps;
        // A shift by 3 along z shows that the handler's matrix is applied to replayed faces: z = 0
        // becomes z = 3.
        ps.SetTM(TCreateMatrix::TXYZ(0, 0, 3));
        ps.CallItem("E", &e);
        if (c.Faces) {
            // Only a lower bound is checked, because a quad has four corners but may be counted
            // with more points, for example when split into triangles.
            EXPECT_GE(ps.Stat().Count(), 4) << c.Why;
            EXPECT_EQ(ps.Stat().MinVector(), (TVector3D{0, 0, 3})) << c.Why;
            EXPECT_EQ(ps.Stat().MaxVector(), (TVector3D{1, 1, 3})) << c.Why << ": no line point";
        } else {
            EXPECT_EQ(ps.Stat().Count(), 0) << c.Why;
        }
        // The replay has to end its interpreting state itself, with or without faces.
        EXPECT_FALSE(IsGlxInterpreting());
    }
}

TEST(TPointStatFacesTest, LastFaceNeedsNoClosingIndex) {
    TSysIndexedVectors v;
    for (TVector3D p : {TVector3D{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) {
        v.AddIndex(p);
    }
    // The group is closed only after the first triangle, so the second one ends with the list.
    // Losing it would give 3 points instead of 6 and a largest z of 0 instead of 2.
    v.AddGroup();
    for (TVector3D p : {TVector3D{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}) {
        v.AddIndex(p);
    }
    TSysPointStatRec stat;
    stat.Clear();
    AddIndexedFacesToPointStat(v, IdentityMatrix, stat);
    EXPECT_EQ(stat.Count(), 6);
    EXPECT_EQ(stat.MaxVector()[2], 2);
}

} // namespace

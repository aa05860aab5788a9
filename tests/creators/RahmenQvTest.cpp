// The standard base frame and the base-plate frames.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "CreatorTestSupport.h"
#include "QvGrundplatte.h"
#include "RahmenQv.h"
#include "SysBase.h"
#include "SysWin.h"

namespace {
// Folds values smaller than 1e-9 in size to a plain 0 before formatting. Layout compares whole
// strings, so rounding noise around zero, or a negative zero, would otherwise make an equal layout
// look different.
std::string N(double V) {
    return FloatToStrDec3(std::abs(V) < 1e-9 ? 0 : V);
}

// "Name axis length @x,y,z" per member, the lower corner relative to X1's (or to the origin
// without X1), members of Rahmen, then "|", then Fuesse.
std::string Layout(TModelQv& M) {
    // The corners are printed relative to X1 so that the expected strings do not depend on where
    // the builder finally puts the frame. A negative coordinate therefore only means below or
    // before X1, such as a foot at z = -50 under an X member at 0.
    TQvElement* x1 = Named(M.Rahmen(), "X1");
    const TVector3D o = x1 ? x1->MinVector() : ZeroVector3D;
    std::string res;
    // The order is fixed, Rahmen first and Fuesse second, and the separator is written even when
    // both are empty. A build that produces nothing therefore reads "|".
    for (TQvContainer* g : {&M.Rahmen(), &M.Fuesse()}) {
        if (g == &M.Fuesse()) {
            res += " |";
        }
        for (int i = 0; i < g->Count(); ++i) {
            TQvElement& e = *g->GetElement(i);
            const TVector3D lo = e.MinVector();
            // Hei is printed as the member's length along its own axis, so "Y525" is a member
            // lying along Y that is 525 long. The name comes first, which means the strings also
            // pin the order of the members in the container.
            res += " " + e.Name() + " " + QvAxisChar(e.Align()) + N(e.Hei()) + " @" +
                   N(lo[0] - o[0]) + "," + N(lo[1] - o[1]) + "," + N(lo[2] - o[2]);
        }
    }
    // Each entry was written with a blank in front, and the first of these is dropped here.
    return res.empty() ? res : res.substr(1);
}

// Fixture for the frame tests: a test sets the options in Base through Frame and Sides or
// directly, calls Build, and then looks at the string it returns or at the members in M.
class RahmenQv : public CreatorTest {
protected:
    // Gives each test a 50 wide profile on a raster of 25, the numbers the expected lengths and
    // positions are worked out from. Tests that need another profile call SetFrameValues again
    // before they build.
    void SetUp() override {
        CreatorTest::SetUp();
        M.SetFrameValues(apQv25D, 50, 25);
        Base.LengthMode = lgSonder;
    }
    // Dbl is written on each call, so leaving it out switches off a double frame that an earlier
    // case had switched on.
    void Frame(TBauart F, TVerbindung V, bool Dbl = false) {
        Base.SetFrame(F);
        Base.ConnType = V;
        Base.DblFrame = Dbl;
    }
    // Sets all four sides at once, so no side from the previous case stays on by accident.
    void Sides(bool Top, bool Bottom, bool Front, bool Back) {
        Base.BasisTop = Top;
        Base.BasisBottom = Bottom;
        Base.BasisFront = Front;
        Base.BasisBack = Back;
    }
    // Empties both containers before building, because MkRahmenQv adds to what is already there.
    // Without this Named could find a member of the previous build. Tests that want an older
    // element to survive call MkRahmenQv themselves.
    std::string Build(double X = 1000, double Y = 500, double Z = 400) {
        M.Rahmen().Clear();
        M.Fuesse().Clear();
        MkRahmenQv(X, Y, Z, M);
        return Layout(M);
    }
};

// Every kind of frame with all four sides, single and double, from 1000 x 500 x 400 with a
// profile width of 50 and a raster of 25: the O frame butted has X members of lenX, Y members
// of lenY - 2w and Z members of lenZ - 2w; a single butt I has X1, X3, Z1, Z2; C has no Z3, Z4;
// U no Y1, Y2; the L frames put their feet into Fuesse.
TEST_F(RahmenQv, KindsConnectionsAndDoubleFrames) {
    struct TCase {
        TBauart Frame;
        TVerbindung Conn;
        bool Dbl;
        const char* Layout;
    };
    // Worked example, O frame butted: Y1 is 500 - 2 * 50 = 400 long and starts at 50, Z1 is 400 -
    // 2 * 50 = 300 long and starts at 50, and X2 lies at 500 - 50 = 450. Resting, the members pass
    // each other and keep 500 and 400, so Y1 and Z1 start at -50 below X1. A butted LL foot is
    // centred on the frame: 525 long from -237.5 has its middle at 25, half the width of X1. For
    // U, O and C the double flag changes nothing.
    const TCase cases[] = {
        {frI, vbStumpf, false,
         "X1 X1000 @0,0,0 X3 X1000 @0,0,350 Z1 Z300 @0,0,50 Z2 Z300 @950,0,50 |"},
        {frI, vbStumpf, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,0,350 X4 X1000 @0,50,350 Z1 Z300 @0,0,50 Z2 "
         "Z300 @950,0,50 Z3 Z300 @0,50,50 Z4 Z300 @950,50,50 |"},
        {frI, vbAuflager, false,
         "X1 X1000 @0,0,0 X3 X1000 @0,0,350 Z1 Z400 @0,-50,0 Z2 Z400 @950,-50,0 |"},
        {frI, vbAuflager, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,0,350 X4 X1000 @0,150,350 Z1 Z400 @0,50,0 "
         "Z2 Z400 @950,50,0 Z3 Z400 @0,100,0 Z4 Z400 @950,100,0 |"},
        {frL, vbStumpf, false,
         "X1 X1000 @0,0,0 X3 X1000 @0,0,350 Z1 Z300 @0,0,50 Z2 Z300 @950,0,50 | F1 Y500 @0,0,-50 "
         "F2 Y500 @950,0,-50"},
        {frL, vbStumpf, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,-50,300 X4 X1000 @0,100,300 Z1 Z300 @0,0,50 "
         "Z2 Z300 @950,0,50 Z3 Z300 @0,50,50 Z4 Z300 @950,50,50 | F1 Y500 @0,-50,-50 F2 Y500 "
         "@950,-50,-50"},
        {frL, vbAuflager, false,
         "X1 X1000 @0,0,0 X2 X1000 @0,100,0 X3 X1000 @0,0,300 X4 X1000 @0,100,300 Z1 Z400 "
         "@0,50,-50 Z2 Z400 @950,50,-50 | F1 Y500 @50,0,-50 F2 Y500 @900,0,-50"},
        {frL, vbAuflager, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,0,300 X4 X1000 @0,150,300 Z1 Z400 "
         "@0,50,-50 Z2 Z400 @950,50,-50 Z3 Z400 @0,100,-50 Z4 Z400 @950,100,-50 | F1 Y500 "
         "@50,0,-50 F2 Y500 @900,0,-50"},
        {frLL, vbStumpf, false,
         "X1 X1000 @0,0,0 X3 X1000 @0,0,350 Z1 Z300 @0,0,50 Z2 Z300 @950,0,50 | F1 Y525 "
         "@0,-237.5,-50 F2 Y525 @950,-237.5,-50"},
        {frLL, vbStumpf, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,-50,300 X4 X1000 @0,100,300 Z1 Z300 @0,0,50 "
         "Z2 Z300 @950,0,50 Z3 Z300 @0,50,50 Z4 Z300 @950,50,50 | F1 Y525 @0,-212.5,-50 F2 Y525 "
         "@950,-212.5,-50"},
        {frLL, vbAuflager, false,
         "X1 X1000 @0,0,0 X2 X1000 @0,100,0 X3 X1000 @0,0,300 X4 X1000 @0,100,300 Z1 Z400 "
         "@0,50,-50 Z2 Z400 @950,50,-50 | F1 Y525 @50,-200,-50 F2 Y525 @900,-200,-50"},
        {frLL, vbAuflager, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,0,300 X4 X1000 @0,150,300 Z1 Z400 "
         "@0,50,-50 Z2 Z400 @950,50,-50 Z3 Z400 @0,100,-50 Z4 Z400 @950,100,-50 | F1 Y525 "
         "@50,-175,-50 F2 Y525 @900,-175,-50"},
        {frU, vbStumpf, false,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z300 @0,0,50 "
         "Z2 Z300 @950,0,50 Z3 Z300 @0,450,50 Z4 Z300 @950,450,50 Y3 Y400 @0,50,350 Y4 Y400 "
         "@950,50,350 |"},
        {frU, vbStumpf, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z300 @0,0,50 "
         "Z2 Z300 @950,0,50 Z3 Z300 @0,450,50 Z4 Z300 @950,450,50 Y3 Y400 @0,50,350 Y4 Y400 "
         "@950,50,350 |"},
        {frU, vbAuflager, false,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z400 @0,50,0 "
         "Z2 Z400 @950,50,0 Z3 Z400 @0,400,0 Z4 Z400 @950,400,0 Y3 Y500 @50,0,300 Y4 Y500 "
         "@900,0,300 |"},
        {frU, vbAuflager, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z400 @0,50,0 "
         "Z2 Z400 @950,50,0 Z3 Z400 @0,400,0 Z4 Z400 @950,400,0 Y3 Y500 @50,0,300 Y4 Y500 "
         "@900,0,300 |"},
        {frO, vbStumpf, false,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z300 @0,0,50 "
         "Z2 Z300 @950,0,50 Z3 Z300 @0,450,50 Z4 Z300 @950,450,50 Y1 Y400 @0,50,0 Y2 Y400 "
         "@950,50,0 Y3 Y400 @0,50,350 Y4 Y400 @950,50,350 |"},
        {frO, vbStumpf, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z300 @0,0,50 "
         "Z2 Z300 @950,0,50 Z3 Z300 @0,450,50 Z4 Z300 @950,450,50 Y1 Y400 @0,50,0 Y2 Y400 "
         "@950,50,0 Y3 Y400 @0,50,350 Y4 Y400 @950,50,350 |"},
        {frO, vbAuflager, false,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,300 X4 X1000 @0,450,300 Z1 Z400 "
         "@0,50,-50 Z2 Z400 @950,50,-50 Z3 Z400 @0,400,-50 Z4 Z400 @950,400,-50 Y1 Y500 @50,0,-50 "
         "Y2 Y500 @900,0,-50 Y3 Y500 @50,0,250 Y4 Y500 @900,0,250 |"},
        {frO, vbAuflager, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,300 X4 X1000 @0,450,300 Z1 Z400 "
         "@0,50,-50 Z2 Z400 @950,50,-50 Z3 Z400 @0,400,-50 Z4 Z400 @950,400,-50 Y1 Y500 @50,0,-50 "
         "Y2 Y500 @900,0,-50 Y3 Y500 @50,0,250 Y4 Y500 @900,0,250 |"},
        {frC, vbStumpf, false,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z300 @0,0,50 "
         "Z2 Z300 @950,0,50 Y1 Y400 @0,50,0 Y2 Y400 @950,50,0 Y3 Y400 @0,50,350 Y4 Y400 "
         "@950,50,350 |"},
        {frC, vbStumpf, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z300 @0,0,50 "
         "Z2 Z300 @950,0,50 Y1 Y400 @0,50,0 Y2 Y400 @950,50,0 Y3 Y400 @0,50,350 Y4 Y400 "
         "@950,50,350 |"},
        {frC, vbAuflager, false,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,300 X4 X1000 @0,450,300 Z1 Z400 "
         "@0,50,-50 Z2 Z400 @950,50,-50 Y1 Y500 @50,0,-50 Y2 Y500 @900,0,-50 Y3 Y500 @50,0,250 Y4 "
         "Y500 @900,0,250 |"},
        {frC, vbAuflager, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,450,0 X3 X1000 @0,0,300 X4 X1000 @0,450,300 Z1 Z400 "
         "@0,50,-50 Z2 Z400 @950,50,-50 Y1 Y500 @50,0,-50 Y2 Y500 @900,0,-50 Y3 Y500 @50,0,250 Y4 "
         "Y500 @900,0,250 |"},
        {frF, vbStumpf, false,
         "X1 X1000 @0,0,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z300 @0,0,50 Z2 Z300 @950,0,50 "
         "Y3 Y400 @0,50,350 Y4 Y400 @950,50,350 |"},
        {frF, vbStumpf, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z300 @0,0,50 "
         "Z2 Z300 @950,0,50 Z3 Z300 @0,50,50 Z4 Z300 @950,50,50 Y3 Y400 @0,50,350 Y4 Y400 "
         "@950,50,350 |"},
        {frF, vbAuflager, false,
         "X1 X1000 @0,0,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z400 @0,50,0 Z2 Z400 @950,50,0 "
         "Y3 Y500 @50,0,300 Y4 Y500 @900,0,300 |"},
        {frF, vbAuflager, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,0,350 X4 X1000 @0,450,350 Z1 Z400 @0,50,0 "
         "Z2 Z400 @950,50,0 Z3 Z400 @0,100,0 Z4 Z400 @950,100,0 Y3 Y500 @50,0,300 Y4 Y500 "
         "@900,0,300 |"},
        {frT, vbStumpf, false,
         "X1 X1000 @0,0,0 X3 X1000 @0,-225,350 X4 X1000 @0,225,350 Z1 Z300 @0,0,50 Z2 Z300 "
         "@950,0,50 Y3 Y400 @0,-175,350 Y4 Y400 @950,-175,350 |"},
        {frT, vbStumpf, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,-200,350 X4 X1000 @0,250,350 Z1 Z300 "
         "@0,0,50 Z2 Z300 @950,0,50 Z3 Z300 @0,50,50 Z4 Z300 @950,50,50 Y3 Y400 @0,-150,350 Y4 "
         "Y400 @950,-150,350 |"},
        {frT, vbAuflager, false,
         "X1 X1000 @0,0,0 X3 X1000 @0,-275,350 X4 X1000 @0,175,350 Z1 Z350 @0,-50,0 Z2 Z350 "
         "@950,-50,0 Y3 Y500 @50,-275,300 Y4 Y500 @900,-275,300 |"},
        {frT, vbAuflager, true,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,-150,350 X4 X1000 @0,300,350 Z1 Z350 "
         "@0,50,0 Z2 Z350 @950,50,0 Z3 Z350 @0,100,0 Z4 Z350 @950,100,0 Y3 Y500 @50,-150,300 Y4 "
         "Y500 @900,-150,300 |"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TBauart>::Name(c.Frame) + " " + TEnum<TVerbindung>::Name(c.Conn) +
                     (c.Dbl ? " double" : ""));
        // All three settings are written for each case, so the cases do not depend on their order.
        Frame(c.Frame, c.Conn, c.Dbl);
        EXPECT_EQ(Build(), c.Layout);
    }
    // Only the connection differs from the row it is compared with, because Frame resets the
    // double flag to false.
    Frame(frO, vbBlock);
    // Index 16 is the single butted O frame, after four rows each for I, L, LL and U. A row
    // inserted above it shifts the index, and the comparison would then use another frame.
    EXPECT_EQ(Build(), cases[16].Layout) << "block connections are laid out butted";
}

// The double-frame distance of the L frames: butted, 0 keeps lenY, 1 and 3 give Y members of
// 3w (5w before the layout), 2 sets lenY to 6w and lifts lenZ by w, 5 gives 5w; the LL frames'
// feet grow by a raster and stand centred on the second frame.
TEST_F(RahmenQv, DoubleFrameDistanceOfLFrames) {
    struct TCase {
        TBauart Frame;
        TVerbindung Conn;
        int Distance;
        const char* Layout;
    };
    // In these rows the distance is the clear gap between X3 and X4 in profile widths. Butted with
    // distance 3, X3 ends at -75 + 50 = -25 and X4 starts at 125, a gap of 150 = 3 * 50. Distances
    // 0 and 2 have no Y3 and Y4, and only distance 2 has the Z members 50 longer. The butted LL
    // feet stay at -212.5 for all distances, since their middle, -212.5 + 262.5 = 50, is the
    // middle of the pair X1 and X2.
    const TCase cases[] = {
        {frL, vbStumpf, 0,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,0,300 X4 X1000 @0,50,300 Z1 Z250 @0,0,50 Z2 "
         "Z250 @950,0,50 Z3 Z250 @0,50,50 Z4 Z250 @950,50,50 | F1 Y500 @0,0,-50 F2 Y500 "
         "@950,0,-50"},
        {frL, vbStumpf, 1,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,-25,300 X4 X1000 @0,75,300 Z1 Z250 @0,0,50 "
         "Z2 Z250 @950,0,50 Z3 Z250 @0,50,50 Z4 Z250 @950,50,50 Y3 Y150 @50,-25,250 Y4 Y150 "
         "@900,-25,250 | F1 Y500 @0,-25,-50 F2 Y500 @950,-25,-50"},
        {frL, vbStumpf, 2,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,-50,300 X4 X1000 @0,100,300 Z1 Z300 @0,0,50 "
         "Z2 Z300 @950,0,50 Z3 Z300 @0,50,50 Z4 Z300 @950,50,50 | F1 Y500 @0,-50,-50 F2 Y500 "
         "@950,-50,-50"},
        {frL, vbStumpf, 3,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,-75,300 X4 X1000 @0,125,300 Z1 Z250 @0,0,50 "
         "Z2 Z250 @950,0,50 Z3 Z250 @0,50,50 Z4 Z250 @950,50,50 Y3 Y150 @0,-25,300 Y4 Y150 "
         "@950,-25,300 | F1 Y500 @0,-75,-50 F2 Y500 @950,-75,-50"},
        {frL, vbStumpf, 5,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,-125,300 X4 X1000 @0,175,300 Z1 Z250 "
         "@0,0,50 Z2 Z250 @950,0,50 Z3 Z250 @0,50,50 Z4 Z250 @950,50,50 Y3 Y250 @0,-75,300 Y4 Y250 "
         "@950,-75,300 | F1 Y500 @0,-125,-50 F2 Y500 @950,-125,-50"},
        {frLL, vbStumpf, 0,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,0,300 X4 X1000 @0,50,300 Z1 Z250 @0,0,50 Z2 "
         "Z250 @950,0,50 Z3 Z250 @0,50,50 Z4 Z250 @950,50,50 | F1 Y525 @0,-212.5,-50 F2 Y525 "
         "@950,-212.5,-50"},
        {frLL, vbStumpf, 1,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,-25,300 X4 X1000 @0,75,300 Z1 Z250 @0,0,50 "
         "Z2 Z250 @950,0,50 Z3 Z250 @0,50,50 Z4 Z250 @950,50,50 Y3 Y150 @50,-25,250 Y4 Y150 "
         "@900,-25,250 | F1 Y525 @0,-212.5,-50 F2 Y525 @950,-212.5,-50"},
        {frLL, vbStumpf, 2,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,-50,300 X4 X1000 @0,100,300 Z1 Z300 @0,0,50 "
         "Z2 Z300 @950,0,50 Z3 Z300 @0,50,50 Z4 Z300 @950,50,50 | F1 Y525 @0,-212.5,-50 F2 Y525 "
         "@950,-212.5,-50"},
        {frLL, vbStumpf, 3,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,-75,300 X4 X1000 @0,125,300 Z1 Z250 @0,0,50 "
         "Z2 Z250 @950,0,50 Z3 Z250 @0,50,50 Z4 Z250 @950,50,50 Y3 Y150 @0,-25,300 Y4 Y150 "
         "@950,-25,300 | F1 Y525 @0,-212.5,-50 F2 Y525 @950,-212.5,-50"},
        {frLL, vbStumpf, 5,
         "X1 X1000 @0,0,0 X2 X1000 @0,50,0 X3 X1000 @0,-125,300 X4 X1000 @0,175,300 Z1 Z250 "
         "@0,0,50 Z2 Z250 @950,0,50 Z3 Z250 @0,50,50 Z4 Z250 @950,50,50 Y3 Y250 @0,-75,300 Y4 Y250 "
         "@950,-75,300 | F1 Y525 @0,-212.5,-50 F2 Y525 @950,-212.5,-50"},
        {frL, vbAuflager, 0,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,50,300 X4 X1000 @0,100,300 Z1 Z350 "
         "@0,50,-50 Z2 Z350 @950,50,-50 Z3 Z350 @0,100,-50 Z4 Z350 @950,100,-50 | F1 Y500 "
         "@50,0,-50 F2 Y500 @900,0,-50"},
        {frL, vbAuflager, 1,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,25,300 X4 X1000 @0,125,300 Z1 Z350 "
         "@0,50,-50 Z2 Z350 @950,50,-50 Z3 Z350 @0,100,-50 Z4 Z350 @950,100,-50 Y3 Y150 @50,25,250 "
         "Y4 Y150 @900,25,250 | F1 Y500 @50,0,-50 F2 Y500 @900,0,-50"},
        {frL, vbAuflager, 2,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,0,300 X4 X1000 @0,150,300 Z1 Z400 "
         "@0,50,-50 Z2 Z400 @950,50,-50 Z3 Z400 @0,100,-50 Z4 Z400 @950,100,-50 | F1 Y500 "
         "@50,0,-50 F2 Y500 @900,0,-50"},
        {frL, vbAuflager, 3,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,-25,300 X4 X1000 @0,175,300 Z1 Z350 "
         "@0,50,-50 Z2 Z350 @950,50,-50 Z3 Z350 @0,100,-50 Z4 Z350 @950,100,-50 Y3 Y250 "
         "@50,-25,250 Y4 Y250 @900,-25,250 | F1 Y500 @50,-25,-50 F2 Y500 @900,-25,-50"},
        {frL, vbAuflager, 5,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,-75,300 X4 X1000 @0,225,300 Z1 Z350 "
         "@0,50,-50 Z2 Z350 @950,50,-50 Z3 Z350 @0,100,-50 Z4 Z350 @950,100,-50 Y3 Y350 "
         "@50,-75,250 Y4 Y350 @900,-75,250 | F1 Y500 @50,-75,-50 F2 Y500 @900,-75,-50"},
        {frLL, vbAuflager, 0,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,50,300 X4 X1000 @0,100,300 Z1 Z350 "
         "@0,50,-50 Z2 Z350 @950,50,-50 Z3 Z350 @0,100,-50 Z4 Z350 @950,100,-50 | F1 Y525 "
         "@50,-175,-50 F2 Y525 @900,-175,-50"},
        {frLL, vbAuflager, 2,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,0,300 X4 X1000 @0,150,300 Z1 Z400 "
         "@0,50,-50 Z2 Z400 @950,50,-50 Z3 Z400 @0,100,-50 Z4 Z400 @950,100,-50 | F1 Y525 "
         "@50,-175,-50 F2 Y525 @900,-175,-50"},
        {frLL, vbAuflager, 3,
         "X1 X1000 @0,0,0 X2 X1000 @0,150,0 X3 X1000 @0,-25,300 X4 X1000 @0,175,300 Z1 Z350 "
         "@0,50,-50 Z2 Z350 @950,50,-50 Z3 Z350 @0,100,-50 Z4 Z350 @950,100,-50 Y3 Y250 "
         "@50,-25,250 Y4 Y250 @900,-25,250 | F1 Y525 @50,-175,-50 F2 Y525 @900,-175,-50"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TBauart>::Name(c.Frame) + " " + TEnum<TVerbindung>::Name(c.Conn) +
                     " distance " + std::to_string(c.Distance));
        // The double flag is fixed to true here, as these rows describe two frames side by side.
        // The distance 2 rows equal the double L and LL rows of the test above.
        Frame(c.Frame, c.Conn, true);
        // Frame does not touch the distance, so it is set separately and has to be in place before
        // Build.
        Base.Defs.DoppelrahmenAbstand = c.Distance;
        EXPECT_EQ(Build(), c.Layout);
    }
}

// With an O frame, a member stays as soon as one of the sides it belongs to is switched on. X
// members belong to the top or the bottom, Z members to the front or the back, and each Y member
// to one of both pairs.
TEST_F(RahmenQv, SidesDecideWhichMembersStay) {
    struct TCase {
        bool Top, Bottom, Front, Back;
        const char* Names;
    };
    // In the first row the bottom keeps X1, X2, Y1 and Y2 and the front keeps Z1, Z3, Y1 and Y3;
    // together that gives the seven names, with Y1 listed once. Front is the end at low X, where
    // Z1 and Z3 stand.
    const TCase cases[] = {
        {false, true, true, false, "X1 X2 Z1 Z3 Y1 Y2 Y3"},
        {true, false, false, false, "X3 X4 Y3 Y4"},
        {false, false, false, true, "Z2 Z4 Y2 Y4"},
        {false, false, false, false, ""},
    };
    // Set once before the loop, since the cases vary only the sides.
    Frame(frO, vbStumpf);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Names);
        Sides(c.Top, c.Bottom, c.Front, c.Back);
        Build();
        EXPECT_EQ(Names(M.Rahmen()), c.Names);
        EXPECT_EQ(M.Fuesse().Count(), 0);
    }
    // Builds the first case again to look at lengths and positions, which the list of names does
    // not show.
    Sides(false, true, true, false);
    Build();
    EXPECT_EQ(M.Rahmen().GetElement(0)->Hei(), 1000);
    // Only the bottom member's width is taken off: 400 - 50 = 350, where a frame with all sides
    // has 300.
    EXPECT_EQ(Named(M.Rahmen(), "Z1")->Hei(), 350) << "without a top only the bottom shortens Z";
    // Z1 starts at 50 and is 350 long, so it ends at 400; Y3 with its height of 50 fills 350 to
    // 400. It stays without a top because it also belongs to the front.
    EXPECT_TRUE(Spans(*Named(M.Rahmen(), "Y3"), alZ, 350, 400))
        << "without a top Y3 lies flush with the top of Z1";
}

TEST_F(RahmenQv, FeetGoToFuesseAndMoveWithTheFrame) {
    // A frame part of an earlier step (tagged tgRahmen) does not take part in the shifts.
    auto& old = Block(M.Rahmen(), "alt", {0, 0, 0}, {10, 10, 10});
    // The tag has to be set before the build, as it is what marks the element as one to leave in
    // place.
    old.SetTag(tgRahmen);
    Frame(frL, vbAuflager);
    // Called directly, because Build would clear the old element away first.
    MkRahmenQv(1000, 500, 400, M);
    // The old element keeps its place at the front and the new members are appended behind it. A
    // single resting L frame has no Z3 and Z4.
    EXPECT_EQ(Names(M.Rahmen()), "alt X1 X2 X3 X4 Z1 Z2");
    EXPECT_EQ(Names(M.Fuesse()), "F1 F2");
    // Still at its starting position, although the new members around it were shifted.
    EXPECT_TRUE(Spans(old, alY, 0, 10));
    EXPECT_TRUE(Spans(*Named(M.Fuesse(), "F1"), alY, 0, 500)) << "moved back by Y1's position";

    M.Rahmen().Clear();
    M.Fuesse().Clear();
    Frame(frLL, vbStumpf);
    // Zero gives the reference position that the next build is compared with.
    Base.Defs.LLRahmenMittigkeit = 0;
    Build();
    const double y0 = Named(M.Fuesse(), "F1")->NMinus(alY);
    Base.Defs.LLRahmenMittigkeit = 2;
    Build();
    // Two rasters of 25 move the feet by 50 towards lower Y. Both feet must move alike, or they
    // would no longer stand level with each other.
    EXPECT_EQ(Named(M.Fuesse(), "F1")->NMinus(alY), y0 - 50) << "by LL-Rahmen-Mittigkeit rasters";
    EXPECT_EQ(Named(M.Fuesse(), "F2")->NMinus(alY), y0 - 50);
}

// The foot length of an LL frame depends on whether the frame's own raster count is odd or even.
// The possible results here are one raster apart: 125 is 5 rasters and 150 is 6.
TEST_F(RahmenQv, LLParity) {
    struct TCase {
        const char* Why;
        TVerbindung Conn;
        int NRaster;
        bool Dbl;
        double Foot;
    };
    // lenY = 5r counts 6 rasters (an exact multiple counts one more).
    const TCase cases[] = {
        {"odd frame raster count, single frame: an even count grows", vbAuflager, 3, false, 150},
        {"even frame raster count: an even count stays", vbAuflager, 4, false, 125},
        {"odd frame raster count, double frame: an even count stays", vbAuflager, 3, true, 125},
        {"the butted LL grows its foot the same way", vbStumpf, 3, false, 150},
        {"the butted LL keeps it the same way", vbStumpf, 4, false, 125},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The fourth argument is the frame's raster count. The width stays at 50 in all cases, so
        // only the count can cause the different foot lengths.
        M.SetFrameValues(apQv25D, 50, 25, c.NRaster);
        Frame(frLL, c.Conn, c.Dbl);
        // lenY is 125 = 5 * 25, an exact multiple of the raster, which is the edge case the
        // counting rule is about.
        Build(1000, 125, 400);
        EXPECT_EQ(Named(M.Fuesse(), "F1")->Hei(), c.Foot);
    }
    // The same count, connection and lenY as in the first case, where the LL foot grows to 150.
    // Only the kind of frame is different.
    M.SetFrameValues(apQv25D, 50, 25, 3);
    Frame(frL, vbAuflager);
    Build(1000, 125, 400);
    EXPECT_EQ(Named(M.Fuesse(), "F1")->Hei(), 125) << "the L frame keeps its length";
}

// With the option on, a resting frame keeps the triple profile for its Z members and uses the
// double one for the X and Y members. Butted frames ignore the option.
TEST_F(RahmenQv, TripleProfileOnlyVertical) {
    M.SetFrameValues(apQv25T, 75, 25);
    Base.TrplOnlyVert = true;
    Frame(frO, vbAuflager);
    Build();
    // Samples from the lower and the upper level, since the members at both heights have to
    // change.
    for (const char* n : {"X1", "X4", "Y1", "Y3"}) {
        EXPECT_EQ(Named(M.Rahmen(), n)->Profil(), apQv25D) << n;
    }
    for (const char* n : {"Z1", "Z4"}) {
        EXPECT_EQ(Named(M.Rahmen(), n)->Profil(), apQv25T) << n;
    }
    // The counter-check: without the option the horizontal members get the triple profile too, so
    // the change above does come from the option.
    Base.TrplOnlyVert = false;
    Build();
    EXPECT_EQ(Named(M.Rahmen(), "X1")->Profil(), apQv25T);
    Frame(frO, vbStumpf);
    Base.TrplOnlyVert = true;
    Build();
    EXPECT_EQ(Named(M.Rahmen(), "X1")->Profil(), apQv25T) << "butted frames use one profile";
}

// The element's own X axis as a direction in the model. It is transformed as a direction, not as a
// point, so moving the element does not change the result and only a turn does.
TVector3D LocalX(TQvElement& E) {
    return TransformDirection3D(UnitX3D, E.TM());
}
// For two unit vectors this is the cosine of the angle between them: 1 for the same direction, 0
// for a quarter turn and -1 for a half turn.
double Dot(const TVector3D& A, const TVector3D& B) {
    return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
}

// A single profile has no lower variant, so the rectangle options only turn and move.
TEST_F(RahmenQv, RectangleOptions) {
    M.SetFrameValues(apQv25S, 25, 25);
    // Dot is the expected product of the member's X axis before and after the option. A 1 marks a
    // member whose X axis must keep its direction.
    struct TTurn {
        const char* Name;
        double Dot;
    };
    struct TCase {
        TVerbindung Conn;
        const char* Options;
        std::vector<TTurn> Turns;
    };
    // The rows list members that turn together with some that must not, so an option applied to
    // too many members is noticed as well.
    const TCase cases[] = {
        {vbStumpf, "FR1", {{"X1", 0}, {"Z3", 0}, {"X3", 0}, {"Z4", 0}, {"Y3", -1}, {"Y1", 1}}},
        {vbStumpf, "FR2", {{"X1", -1}, {"Y2", -1}, {"Z2", -1}, {"X2", 1}, {"Z3", 1}}},
        {vbAuflager, "FR1", {{"X2", -1}, {"Y1", -1}, {"Z3", -1}, {"X1", 1}, {"Z1", 1}}},
        {vbAuflager, "FR2", {{"X2", -1}, {"X4", -1}, {"Z1", -1}, {"Z2", -1}, {"Y1", 1}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TVerbindung>::Name(c.Conn) + " " + c.Options);
        Frame(frO, c.Conn);
        // The first build, without options, supplies the axes to compare with.
        Base.Options = "";
        Build();
        // Holds copies of the axes by name. Pointers to the elements would not do, because the
        // next Build clears the container.
        std::map<std::string, TVector3D> before;
        for (int i = 0; i < M.Rahmen().Count(); ++i) {
            before[M.Rahmen().GetElement(i)->Name()] = LocalX(*M.Rahmen().GetElement(i));
        }
        Base.Options = c.Options;
        Build();
        for (const TTurn& t : c.Turns) {
            // Members are matched by name, not by index, so the comparison does not rely on both
            // builds adding them in the same order.
            EXPECT_NEAR(Dot(before[t.Name], LocalX(*Named(M.Rahmen(), t.Name))), t.Dot, 1e-9)
                << t.Name;
        }
    }
    // Resting with option 1: X1, X2 down by the raster, Z1, Z2 back by it, Z3, Z4 forward.
    Frame(frO, vbAuflager);
    Base.Options = "";
    Build();
    // Lower corners without the option, again copied before the container is cleared by the next
    // build.
    std::map<std::string, TVector3D> at;
    for (int i = 0; i < M.Rahmen().Count(); ++i) {
        at[M.Rahmen().GetElement(i)->Name()] = M.Rahmen().GetElement(i)->MinVector();
    }
    Base.Options = "FR1";
    Build();
    // Axis is the index into the corner vector, 1 for Y and 2 for Z, and D the expected shift
    // along it; 25 is the raster. X3 and Y1 with a shift of 0 check that the others do not take
    // them along.
    const struct {
        const char* Name;
        int Axis;
        double D;
    } moves[] = {{"X1", 2, -25}, {"X2", 2, -25}, {"Z1", 1, -25}, {"Z2", 1, -25},
                 {"Z3", 1, 25},  {"Z4", 1, 25},  {"X3", 2, 0},   {"Y1", 1, 0}};
    for (const auto& m : moves) {
        EXPECT_NEAR(Named(M.Rahmen(), m.Name)->MinVector()[m.Axis] - at[m.Name][m.Axis], m.D, 1e-9)
            << m.Name;
    }
}

// The lower profile replaces every frame cuboid with its name, length, tags and placement;
// with option 1 the feet then rise by their raster. The first element of Rahmen decides: a
// single profile first has no lower variant and keeps the placements to compare with.
TEST_F(RahmenQv, ProfileSubstitution) {
    Frame(frL, vbAuflager);
    // Both options substitute the profile, but only the first one lifts the feet, so the same
    // comparison runs with two different expectations.
    for (const char* opt : {"FR1", "FR2"}) {
        SCOPED_TRACE(opt);
        Base.Options = opt;
        M.Rahmen().Clear();
        M.Fuesse().Clear();
        // The single profile at the front of Rahmen switches the substitution off. The tag keeps
        // this element out of the frame's own shifts.
        Cuboid(M.Rahmen(), "alt", 100, alX, {0, 0, -500}, apQv25S).SetTag(tgRahmen);
        // Build would remove the element just added, so the frame is built directly, with the same
        // dimensions that Build uses by default.
        MkRahmenQv(1000, 500, 400, M);
        EXPECT_EQ(Named(M.Rahmen(), "X1")->Profil(), apQv25D) << "not substituted";
        // Placement and colour of each member by name, taken from the unsubstituted frame. They
        // are stored by value, since the members are gone after the next Build.
        std::map<std::string, TMatrix> tm;
        std::map<std::string, std::int32_t> color;
        for (TQvContainer* g : {&M.Rahmen(), &M.Fuesse()}) {
            for (int i = 0; i < g->Count(); ++i) {
                tm[g->GetElement(i)->Name()] = g->GetElement(i)->TM();
                color[g->GetElement(i)->Name()] = g->GetElement(i)->Color().ToInt();
            }
        }
        // Cuts off "alt " with its four characters, leaving the names of the frame members only.
        const std::string names = Names(M.Rahmen()).substr(4);
        // Now Rahmen starts out empty, so X1 with its double profile is the first element and the
        // substitution takes place.
        Build();
        EXPECT_EQ(Names(M.Rahmen()), names);
        EXPECT_EQ(Names(M.Fuesse()), "F1 F2");
        for (TQvContainer* g : {&M.Rahmen(), &M.Fuesse()}) {
            for (int i = 0; i < g->Count(); ++i) {
                TQvElement& e = *g->GetElement(i);
                EXPECT_EQ(e.Profil(), apQv25F) << e.Name();
                EXPECT_TRUE(e.InheritsFrom(TQvQuaderQv::StaticClass()));
                // Only the feet and only the first option get the raise of 25; the members in
                // Rahmen must keep their height under both options.
                const double raise = g == &M.Fuesse() && std::string(opt) == "FR1" ? 25 : 0;
                // Entries 13 and 14 of the matrix are the translation in Y and Z. The expected
                // height is the unsubstituted one plus the raise.
                EXPECT_NEAR(e.TM()[14], tm[e.Name()][14] + raise, 1e-9) << e.Name();
                EXPECT_NEAR(e.TM()[13], tm[e.Name()][13], 1e-9) << e.Name();
                EXPECT_EQ(e.Color().ToInt(), color[e.Name()]) << e.Name();
            }
        }
        EXPECT_EQ(Named(M.Rahmen(), "X1")->Hei(), 1000);
        EXPECT_EQ(Named(M.Fuesse(), "F1")->Hei(), 500);
    }
    M.Rahmen().Clear();
    M.Fuesse().Clear();
    Frame(frO, vbStumpf);
    Base.Options = "FR1";
    M.Rahmen().Clear();
    Cuboid(M.Rahmen(), "alt", 100, alX, {0, 0, -500}).SetTag(tgRahmen);
    // An element that is not a cuboid, placed behind one that lets the substitution start. Its tag
    // spares it the shifts but not the conversion, which covers the whole container, so the build
    // throws.
    Block(M.Rahmen(), "Block", {0, 0, -500}, {10, 10, -490}).SetTag(tgRahmen);
    EXPECT_THROW(MkRahmenQv(1000, 500, 400, M), EInvalidCast) << "every element a cuboid";
}

TEST_F(RahmenQv, PositioningKitDimensions) {
    // A copy, as auto drops the reference. The table is shared beyond this test, so the entry
    // added next has to be taken out again at the end.
    auto saved = KitCuboidPrefixes();
    KitCuboidPrefixes()[apKB25D] = "32";
    M.SetFrameValues(apKB25D, 50, 25);
    Frame(frO, vbAuflager);
    struct TCase {
        TKolbrinVerbindung Kind;
        double X, Y, Z;
    };
    // From 1010 x 510 x 410 the first kind of connection lengthens the members by 40, 15 and 15,
    // the second by 15, 10 and 10. The input is off the raster on purpose, so that the adjustment
    // shows.
    for (const TCase& c :
         {TCase{kbvbZuganker, 1050, 525, 425}, TCase{kbvbPlatte, 1025, 520, 420}}) {
        SCOPED_TRACE(TEnum<TKolbrinVerbindung>::Name(c.Kind));
        Base.KolbrinConnType = c.Kind;
        Build(1010, 510, 410);
        // The kit's own cuboid class must be used, not only its dimensions.
        EXPECT_TRUE(Named(M.Rahmen(), "X1")->InheritsFrom(TQvQuaderKTRX::StaticClass()));
        EXPECT_EQ(Named(M.Rahmen(), "X1")->Hei(), c.X);
        EXPECT_EQ(Named(M.Rahmen(), "Y1")->Hei(), c.Y);
        EXPECT_EQ(Named(M.Rahmen(), "Z1")->Hei(), c.Z);
    }
    // A number that is neither of the two kinds above. The build is expected to stop with an
    // assertion instead of carrying on with unadjusted dimensions.
    Base.KolbrinConnType = static_cast<TKolbrinVerbindung>(7);
    EXPECT_THROW(Build(), EAssertionFailed);
    // Put back before the last check, which no longer needs the kit's entry.
    KitCuboidPrefixes() = saved;
    M.SetFrameValues(apQv25D, 50, 25);
    // The connection kind is still the 7 that made the kit's build throw. It has no effect here,
    // because it is not used for this profile.
    Build(1010, 510, 410);
    EXPECT_EQ(Named(M.Rahmen(), "Y1")->Hei(), 525) << "the main line keeps the dimensions "
                                                      "(its cuboids end on their raster)";
}

TEST_F(RahmenQv, WhatBuildsNothing) {
    struct TCase {
        TBauart Frame;
        TVerbindung Conn;
    };
    // Either the connection or the kind of frame gives nothing to lay out. These cases must leave
    // both containers empty without throwing; frGP gets its plate from MkGrundplatteQv instead.
    for (const TCase& c : {TCase{frO, vbUndefined}, TCase{frNone, vbStumpf}, TCase{frGP, vbStumpf},
                           TCase{frUndefined, vbAuflager}}) {
        SCOPED_TRACE(TEnum<TBauart>::Name(c.Frame) + " " + TEnum<TVerbindung>::Name(c.Conn));
        Frame(c.Frame, c.Conn);
        EXPECT_EQ(Build(), "|");
    }
    Frame(frO, vbStumpf);
    // The frame and the connection are valid here, so the profile alone is what makes the build
    // throw. Unlike the cases above, it is not passed over quietly.
    M.SetFrameValues(apSW25Qv25, 50, 25);
    EXPECT_THROW(Build(), EAssertionFailed) << "a profile outside the supported families";
}

TEST_F(RahmenQv, LengthsBelowZeroBecomeZero) {
    Frame(frO, vbStumpf);
    // Butted members lose two widths: 60 - 100 = -40 for Y and 80 - 100 = -20 for Z. Both are held
    // at 0, and the members are still created.
    Build(1000, 60, 80);
    EXPECT_EQ(Named(M.Rahmen(), "Y1")->Hei(), 0);
    EXPECT_EQ(Named(M.Rahmen(), "Z1")->Hei(), 0);
    Frame(frT, vbAuflager);
    // The Z members of a resting T frame are one width shorter than lenZ, so 30 - 50 = -20 is held
    // at 0 as well.
    Build(1000, 500, 30);
    EXPECT_EQ(Named(M.Rahmen(), "Z1")->Hei(), 0);
}

// ---- Base plates ----

class Grundplatte : public RahmenQv {
protected:
    // The inherited SetUp has to run first, since it prepares the model that the plate profile is
    // then set on.
    void SetUp() override {
        RahmenQv::SetUp();
        M.SetPlattenprofil(apSW25Qv25);
        Base.SetFrame(frGP);
    }
};

TEST_F(Grundplatte, SystemsClassesAndNames) {
    struct TCase {
        TGPSystem System;
        TQvElement::TClass Class;
        const char* Name;
    };
    const TCase cases[] = {
        {gpsQvBase, TQvGrundplatteGP::StaticClass(), "P-Qv"},
        {gpsQvGrid, TQvGrundplatteRP::StaticClass(), "P-Raster"},
        {gpsSWGrid, TQvGrundplatteSW::StaticClass(), "P-Sandwich"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Needed between the cases, because a plate left in Rahmen would make the next call a
        // rebuild of that plate instead of a first build.
        M.Rahmen().Clear();
        Base.GPSystem = c.System;
        MkGrundplatteQv(1000, 500, 50, M);
        ASSERT_EQ(M.Rahmen().Count(), 1);
        // Compares the exact class, so a class derived from the expected one would not pass.
        EXPECT_EQ(M.Rahmen().First()->ClassType(), c.Class);
        EXPECT_EQ(M.Rahmen().First()->Name(), c.Name);
        // The plate takes the plate profile, not the frame profile that is set in the same model.
        EXPECT_EQ(M.Rahmen().First()->Profil(), apSW25Qv25);
        EXPECT_TRUE(Spans(*M.Rahmen().First(), alX, 0, 1000));
        EXPECT_TRUE(Spans(*M.Rahmen().First(), alY, 0, 500));
    }
    M.Rahmen().Clear();
    // Without a system there is no plate at all, and the call returns without an error.
    Base.GPSystem = gpsUndefined;
    MkGrundplatteQv(1000, 500, 50, M);
    EXPECT_EQ(M.Rahmen().Count(), 0);
}

TEST_F(Grundplatte, HeightsAndBores) {
    struct TCase {
        TGPSystem System;
        double Z, Height;
    };
    // A height of 0 asks for the system's own height, 25 for the raster plate and 75 for the
    // sandwich plate. A height above 0, such as 40, is used as given.
    for (const TCase& c : {TCase{gpsQvGrid, 0, 25}, TCase{gpsSWGrid, 0, 75},
                           TCase{gpsQvGrid, 40, 40}, TCase{gpsSWGrid, 40, 40}}) {
        SCOPED_TRACE(TEnum<TGPSystem>::Name(c.System) + " " + N(c.Z));
        M.Rahmen().Clear();
        Base.GPSystem = c.System;
        MkGrundplatteQv(1000, 500, c.Z, M);
        EXPECT_EQ(M.Rahmen().First()->Hei(), c.Height);
    }
    struct TBore {
        TFootPlateType Type;
        double Raster, Diameter;
    };
    // The bore diameter follows from the type of foot plate. One type is tested with a raster of
    // 40, the others with 25.
    const TBore bores[] = {
        {fplKBD12, 25, 12}, {fplKBOQZ, 25, 12},     {fplKBGruBo25, 25, 12.5}, {fplKBD16, 25, 16},
        {fplKBWQJ, 25, 20}, {fplVariante3, 40, 20}, {fplStd, 25, 12.5},
    };
    // The loop above ended with the sandwich system, so the raster system has to be chosen again.
    Base.GPSystem = gpsQvGrid;
    for (const TBore& b : bores) {
        SCOPED_TRACE(TEnum<TFootPlateType>::Name(b.Type));
        M.Rahmen().Clear();
        Base.FootPlateType = b.Type;
        // Type and raster are both set before the plate is built, as the bore is worked out during
        // the build.
        M.SetFrameValues(apQv25D, 50, b.Raster);
        MkGrundplatteQv(1000, 500, 25, M);
        // Only the raster plate class can be asked for its bore. The assertion after the cast ends
        // the test if another class was built, instead of using a null pointer.
        auto* p = dynamic_cast<TQvGrundplatteRasterCustom*>(M.Rahmen().First());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->BDurchmesser(), b.Diameter);
    }
}

TEST_F(Grundplatte, RebuildReplacesTheRasterPlateAndKeepsItsGroups) {
    Base.GPSystem = gpsQvGrid;
    MkGrundplatteQv(1000, 500, 25, M);
    auto* first = dynamic_cast<TQvGrundplatte*>(M.Rahmen().First());
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->HasAdaptors()) << "no groups on it";

    // The plate was placed at 100 in X; a group stands on it, another element beside it.
    first->Move(100, 0, 0);
    // A plate and a group side by side in Rahmen make the next call a rebuild with something
    // standing on the plate.
    auto* g = M.Rahmen().Add(std::make_unique<TQvGroup>("Adapter", apNone));
    Block(*g, "A", {300, 0, 25}, {350, 50, 75});
    // Moves the old plate from index 0 to 1. Otherwise a new plate put at the front could not be
    // told from one put at the old plate's index.
    M.Rahmen().Insert(0, new TQvGroup("vorn", apNone));
    MkGrundplatteQv(800, 400, 25, M);
    EXPECT_EQ(Names(M.Rahmen()), "vorn P-Raster Adapter") << "at the old plate's index";
    auto* plate = dynamic_cast<TQvGrundplatte*>(M.Rahmen().GetElement(1));
    ASSERT_TRUE(plate);
    EXPECT_NE(plate, first);
    // The first plate was built without groups and reported none; now that groups are present the
    // new one must report them.
    EXPECT_TRUE(plate->HasAdaptors());
    // The new plate starts at 0 again and does not take over the old plate's offset of 100.
    EXPECT_TRUE(Spans(*plate, alX, 0, 800));
    // The block stood at 300 to 350 while the old plate was at 100. Undoing that offset gives 200
    // to 250, so the block keeps its place relative to the plate.
    EXPECT_TRUE(Spans(*g->First(), alX, 200, 250)) << "moved by the old plate's inverse";

    M.Rahmen().Clear();
    // A group without any plate: there is no old placement to undo and no index to take over.
    M.Rahmen().Add(std::make_unique<TQvGroup>("Adapter", apNone));
    MkGrundplatteQv(800, 400, 25, M);
    EXPECT_EQ(Names(M.Rahmen()), "P-Raster Adapter") << "a first build puts the plate first";
    EXPECT_TRUE(dynamic_cast<TQvGrundplatte*>(M.Rahmen().First())->HasAdaptors());
}
} // namespace

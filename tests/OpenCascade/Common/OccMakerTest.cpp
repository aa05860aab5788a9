// The primitive makers, prisms, thick solids, half-spaces and dummies, with the per-thread
// maker name.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numbers>
#include <thread>

#include "OccWireTestSupport.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "occ.tools.topobuilder.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"

namespace {
// Each test calls a TOccMaker function and checks three things: the bool it returns, the object it
// leaves in the caller's unique_ptr and, where it sets one, the text in MakerName(). Sizes are
// confirmed by volume, by corner vertices or by face counts. Failing calls are often handed an
// object called "stale", so that an empty pointer afterwards proves the maker dropped the old
// result. The maker name outlives the call that wrote it, so the dummy tests depend on which maker
// ran last on the same thread.
class OccMaker : public OcdShapeTest {
protected:
    // Horizontal rectangles (corner x, height z, width, depth) in one compound.
    static std::unique_ptr<TTopoDS_Shape> Rects(std::initializer_list<std::array<double, 4>> Rs) {
        // The y range starts at 0 for each rectangle. {20, 0, 2, 2} becomes x 20 to 22 and y 0 to
        // 2 at z = 0.
        TOccCompoundBuilder builder;
        for (const auto& r : Rs) {
            std::unique_ptr<TOccObject> rect;
            // EXPECT_TRUE is used because gtest's ASSERT macros return without a value and do not
            // compile in a function that has a result.
            EXPECT_TRUE(
                TOccMaker::MakeRect({0, 0, r[1]}, {0, 0, 1}, r[0], r[0] + r[2], 0, r[3], rect));
            builder.AddFaces(*rect->Shape());
        }
        // The builder is a local and ends with this function, so the caller gets a copy it owns.
        return builder.Shape().Create_Copy();
    }
};

TEST_F(OccMaker, NamesWriteUpToThreeDecimals) {
    // Trailing zeros are dropped, so 10 prints without decimals and 12.5 with one. 0.001 is the
    // smallest step that three decimals can show.
    EXPECT_EQ("box dx10 dy12.5 dz0.001",
              TOccMaker::NameFmt("box dx%s dy%s dz%s", {10, 12.5, 0.0005 + 0.0005}));
    EXPECT_EQ("sph r3.333", TOccMaker::NameFmt("sph r%s", {10.0 / 3}));
    EXPECT_EQ("cyl r-2 h0", TOccMaker::NameFmt("cyl r%s h%s", {-2, 0}));
}

TEST_F(OccMaker, RectIsAFaceOverTheRanges) {
    std::unique_ptr<TOccObject> res;
    // The ranges are measured from the given origin within the plane. With the normal along +z at
    // z = 2, the opposite corners are (-5, 0, 2) and (5, 12.5, 2).
    ASSERT_TRUE(TOccMaker::MakeRect({0, 0, 2}, {0, 0, 1}, -5, 5, 0, 12.5, res));
    EXPECT_EQ("rect xmin-5 xmax5 ymin0 ymax12.5", res->GetName());
    EXPECT_EQ(1, Occurrences(*res->Shape(), TopAbs_FACE));
    EXPECT_TRUE(HasVertex(*res->Shape(), -5, 0, 2));
    EXPECT_TRUE(HasVertex(*res->Shape(), 5, 12.5, 2));
}

TEST_F(OccMaker, DegenerateRectBuildsNothingButNamesTheMaker) {
    struct TCase {
        const char* Why;
        TVector3D D3;
        double XMax, YMax;
    };
    // Each row breaks one condition and keeps the others valid, so a refusal can be put down to
    // that condition.
    const TCase cases[] = {
        {"width within 1e-6", {0, 0, 1}, 0.0000005, 1},
        {"height zero", {0, 0, 1}, 1, 0},
        {"no normal", {0, 0, 0}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        auto res = std::make_unique<TOccObject>("stale");
        EXPECT_FALSE(TOccMaker::MakeRect({0, 0, 0}, c.D3, 0, c.XMax, 0, c.YMax, res));
        EXPECT_FALSE(res);
        // The name is set even though the build is refused. The expected text goes through the
        // same formatter, because a width of 0.0000005 shows as "xmax0" at three decimals.
        EXPECT_EQ(TOccMaker::NameFmt("rect xmin%s xmax%s ymin%s ymax%s", {0, c.XMax, 0, c.YMax}),
                  TOccMaker::MakerName());
    }
}

TEST_F(OccMaker, DummyIsAnEmptyCompoundNamedAfterThisThreadsMaker) {
    std::unique_ptr<TOccObject> rect, dummy;
    TOccMaker::MakeRect({0, 0, 0}, {0, 0, 1}, 0, 1, 0, 2, rect);
    ASSERT_TRUE(TOccMaker::MakeDummy(dummy));
    EXPECT_EQ("dummy for rect xmin0 xmax1 ymin0 ymax2", dummy->GetName());
    EXPECT_EQ(TopAbs_COMPOUND, dummy->Shape()->ShapeType());
    EXPECT_EQ(0, Occurrences(*dummy->Shape(), TopAbs_SHAPE));
    std::string other;
    // A new thread has run no maker yet, so its dummy has nothing after "dummy for ". A name
    // shared between threads would show the rectangle's here.
    std::thread t([&] {
        std::unique_ptr<TOccObject> own;
        TOccMaker::MakeDummy(own);
        other = own->GetName();
    });
    // The join makes the other thread's write to the string complete and visible before it is
    // compared.
    t.join();
    EXPECT_EQ("dummy for ", other);
}

TEST_F(OccMaker, PrimitivesNeedDimensionsTheKernelAccepts) {
    using TMake = std::function<bool(std::unique_ptr<TOccObject>&)>;
    const TVector3D o = ZeroVector3D, z = {0, 0, 1};
    const double pi = std::numbers::pi;
    struct TCase {
        const char* Why;
        TMake Make;
        std::string Name;
        // Besides being the expected size, this decides whether a row expects success.
        double Volume; // 0: nothing built
    };
    // Cone names run label and value together: "con r12 r21 h3" is r1 = 2, r2 = 1, h = 3. The
    // volumes follow pi * h / 3 * (r1² + r1 * r2 + r2²), so that frustum has pi * (4 + 2 + 1). A
    // radius of exactly 0 is accepted as a tip, while 1e-8 is refused, although both print as
    // "r10".
    const TCase cases[] = {
        {"box extent within 1e-6",
         [&](auto& r) {
             return TOccMaker::MakeBox(o, {10, 10, 0.0000005}, r);
         },
         "box dx10 dy10 dz0", 0},
        {"box",
         [&](auto& r) {
             return TOccMaker::MakeBox({1, 2, 3}, {10, 20, 30}, r);
         },
         "box dx10 dy20 dz30", 6000},
        {"cylinder without height", [&](auto& r) { return TOccMaker::MakeCylinder(o, z, 5, 0, r); },
         "cyl r5 h0", 0},
        {"cylinder without radius",
         [&](auto& r) { return TOccMaker::MakeCylinder(o, z, 0, 10, r); }, "cyl r0 h10", 0},
        {"cylinder", [&](auto& r) { return TOccMaker::MakeCylinder(o, z, 5, 10, r); }, "cyl r5 h10",
         250 * pi},
        {"cone without height", [&](auto& r) { return TOccMaker::MakeCone(o, z, 2, 1, 0, r); },
         "con r12 r21 h0", 0},
        {"cone without radii", [&](auto& r) { return TOccMaker::MakeCone(o, z, 0, 0, 3, r); },
         "con r10 r20 h3", 0},
        {"cone with a negative radius",
         [&](auto& r) { return TOccMaker::MakeCone(o, z, -1, 2, 3, r); }, "con r1-1 r22 h3", 0},
        {"cone with a radius below 1e-6",
         [&](auto& r) { return TOccMaker::MakeCone(o, z, 1e-8, 2, 3, r); }, "con r10 r22 h3", 0},
        {"cone frustum", [&](auto& r) { return TOccMaker::MakeCone(o, z, 2, 1, 3, r); },
         "con r12 r21 h3", pi * (4 + 2 + 1)},
        {"cone with its tip at the base",
         [&](auto& r) { return TOccMaker::MakeCone(o, z, 0, 2, 3, r); }, "con r10 r22 h3", 4 * pi},
        {"sphere without radius", [&](auto& r) { return TOccMaker::MakeSphere(o, z, 0, r); },
         "sph r0", 0},
        {"sphere",
         [&](auto& r) {
             return TOccMaker::MakeSphere({1, 1, 1}, z, 3, r);
         },
         "sph r3", 36 * pi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        auto res = std::make_unique<TOccObject>("stale");
        bool made = false;
        // A dimension the maker refuses has to come back as false; an exception escaping from the
        // kernel would fail the row.
        ASSERT_NO_THROW(made = c.Make(res));
        EXPECT_EQ(c.Name, TOccMaker::MakerName());
        EXPECT_EQ(c.Volume > 0, made);
        // Refused rows carry the literal 0, so the exact comparison of doubles is reliable here.
        if (c.Volume == 0) {
            EXPECT_FALSE(res);
            continue;
        }
        ASSERT_TRUE(res);
        EXPECT_EQ(c.Name, res->GetName());
        EXPECT_NEAR(c.Volume, OcdShapeKernel::Volume(*res->Shape()), 1e-6);
    }
}

TEST_F(OccMaker, BlanksStandOnTheOriginAroundTheZAxis) {
    std::unique_ptr<TOccObject> res;
    // The first argument is the side of the square, centred on the axis: 10 gives x and y from -5
    // to 5, with z from 0 to 20.
    ASSERT_TRUE(TOccMaker::MakeCylinderQuad(10, 20, res));
    EXPECT_EQ("box dx10 dy10 dz20", res->GetName());
    EXPECT_TRUE(HasVertex(*res->Shape(), -5, -5, 0));
    EXPECT_TRUE(HasVertex(*res->Shape(), 5, 5, 20));

    ASSERT_TRUE(TOccMaker::MakeCylinderRect(4, 6, 2.5, res));
    EXPECT_EQ("box dx4 dy6 dz2.5", res->GetName());
    EXPECT_TRUE(HasVertex(*res->Shape(), -2, -3, 0));
    EXPECT_TRUE(HasVertex(*res->Shape(), 2, 3, 2.5));

    // The diameter is halved into the radius.
    ASSERT_TRUE(TOccMaker::MakeCylinderCirc(10, 20, res));
    EXPECT_EQ("cyl r5 h20", res->GetName());
    // Radius 5 and height 20 give pi * 25 * 20 = 500 pi. Taking the diameter as the radius would
    // give four times that.
    EXPECT_NEAR(500 * std::numbers::pi, OcdShapeKernel::Volume(*res->Shape()), 1e-6);
    // A full cylinder has vertices only where its seam meets the two rims. The seam lies on the +x
    // side, so the top one is at (5, 0, 20).
    EXPECT_TRUE(HasVertex(*res->Shape(), 5, 0, 20));
}

TEST_F(OccMaker, DummyAfterASphereIsNamedAfterIt) {
    std::unique_ptr<TOccObject> sphere, dummy;
    ASSERT_TRUE(TOccMaker::MakeSphere(ZeroVector3D, {0, 0, 1}, 3, sphere));
    ASSERT_TRUE(TOccMaker::MakeDummy(dummy));
    EXPECT_EQ("dummy for sph r3", dummy->GetName());
    // A refused maker names the dummy too, as it stands in for the missing result.
    EXPECT_FALSE(TOccMaker::MakeSphere(ZeroVector3D, {0, 0, 1}, -1, sphere));
    ASSERT_TRUE(TOccMaker::MakeDummy(dummy));
    EXPECT_EQ("dummy for sph r-1", dummy->GetName());
}

TEST_F(OccMaker, PrismSweepsTheWholeShapeIntoAnUnnamedObject) {
    std::unique_ptr<TOccObject> rect, prism;
    ASSERT_TRUE(TOccMaker::MakeRect({0, 0, 0}, {0, 0, 1}, 0, 10, 0, 20, rect));
    ASSERT_TRUE(TOccMaker::MakePrism(*rect, {0, 0, 5}, prism));
    // The face of 10 by 20 swept by 5 gives 1000.
    EXPECT_NEAR(1000, OcdShapeKernel::Volume(*prism->Shape()), 1e-6);
    // rfind with start 0 can match only at the beginning, so this tests the prefix and leaves the
    // rest of the name open.
    EXPECT_EQ(0u, prism->GetName().rfind("Id=", 0)) << prism->GetName();
    // The source keeps its face.
    EXPECT_EQ(TopAbs_FACE, rect->Shape()->ShapeType());
    // The maker name belongs to the primitives only.
    EXPECT_EQ(rect->GetName(), TOccMaker::MakerName());

    // No shape is ever assigned to this object, so there is nothing to sweep; the call has to
    // return false and clear the old result.
    TOccObject empty("empty");
    auto stale = std::make_unique<TOccObject>("stale");
    EXPECT_FALSE(TOccMaker::MakePrism(empty, {0, 0, 5}, stale));
    EXPECT_FALSE(stale);
}

TEST_F(OccMaker, ExtrudeDumpsEveryFacesPrismAndKeepsTheFirst) {
    TOccObject faces("faces");
    faces.AssignShape(*Rects({{0, 0, 10, 10}, {20, 0, 2, 2}}));

    std::unique_ptr<TOccObject> res;
    ASSERT_TRUE(TOccMaker::Extrude(faces, {0, 0, 3}, res));
    EXPECT_EQ("prism dx0 dy0 dz3", res->GetName());
    // The first face gives 10 * 10 * 3 = 300 and the second would give 2 * 2 * 3 = 12, so 300
    // shows that the result holds the first prism alone.
    EXPECT_NEAR(300, OcdShapeKernel::Volume(*res->Shape()), 1e-6);
    EXPECT_TRUE(FileExists(AppTempFile("prism-01.stp")));
    EXPECT_TRUE(FileExists(AppTempFile("prism-02.stp")));
    EXPECT_FALSE(FileExists(AppTempFile("prism-03.stp")));

    // Nothing to sweep, nothing made.
    TOccObject none("none");
    // This object does have a shape, an empty compound, which is a different case from the object
    // without any shape in the prism test.
    none.AssignShape(*TOccCompoundBuilder::CreateEmpty());
    EXPECT_FALSE(TOccMaker::Extrude(none, {0, 0, 3}, res));
    EXPECT_FALSE(res);
}

TEST_F(OccMaker, ThickSolidIsNamedAfterItsSourceAndDumped) {
    std::unique_ptr<TOccObject> rect, thick;
    ASSERT_TRUE(TOccMaker::MakeRect({0, 0, 0}, {0, 0, 1}, 0, 10, 0, 20, rect));
    ASSERT_TRUE(TOccMaker::MakeThickSolid(*rect, 1, thick));
    const std::string name = "thicksolid from rect xmin0 xmax10 ymin0 ymax20";
    EXPECT_EQ(name, thick->GetName());
    // Unlike MakePrism, this maker replaces the thread's maker name, so a later dummy would be
    // named after the thick solid.
    EXPECT_EQ(name, TOccMaker::MakerName());
    EXPECT_EQ(TopAbs_SOLID, thick->Shape()->ShapeType());
    // The area of 200 times thickness 1 gives 200. The sign of a volume depends on which way the
    // solid's faces point, which this test leaves open.
    EXPECT_NEAR(200, std::abs(OcdShapeKernel::Volume(*thick->Shape())), 1e-6);
    EXPECT_TRUE(FileExists(AppTempFile(name + ".stp")));

    // A name the STEP writer refuses costs the dump only, not the result.
    rect->SetName("Fläche");
    ASSERT_TRUE(TOccMaker::MakeThickSolid(*rect, 1, thick));
    EXPECT_EQ("thicksolid from Fläche", thick->GetName());
}

TEST_F(OccMaker, HalfSpaceIsBoundedByTheOnlyShellOrFace) {
    TOccCompoundBuilder twoShells;
    twoShells.AddShape(*OcdShapeKernel::BoxShell(1, 1, 1));
    twoShells.AddShape(*OcdShapeKernel::BoxShell(2, 2, 2));
    struct TCase {
        const char* Why;
        std::unique_ptr<TTopoDS_Shape> Shape;
        bool Made;
    };
    // The closed shell and the box solid have six faces each and still pass, so the number of
    // faces does not matter where there is exactly one shell. Two shells, or two faces without a
    // shell, leave the boundary ambiguous and are refused.
    TCase cases[] = {
        {"a face", Rects({{0, 0, 10, 10}}), true},
        {"a closed shell", OcdShapeKernel::BoxShell(10, 10, 10), true},
        {"a solid with its one shell", OcdShapeKernel::Box(0, 0, 0, 10, 10, 10), true},
        {"two faces without a shell", Rects({{0, 0, 10, 10}, {0, 5, 10, 10}}), false},
        {"two shells", twoShells.Shape().Create_Copy(), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TOccObject source("source");
        source.AssignShape(*c.Shape);
        auto res = std::make_unique<TOccObject>("stale");
        EXPECT_EQ(c.Made, TOccMaker::MakeHalfSpace(source, {5, 5, 2.5}, res));
        // This stops the test on a mismatch, as the accepted rows dereference the result below.
        ASSERT_EQ(c.Made, bool(res));
        if (c.Made) {
            EXPECT_EQ("halfspace x5 y5 z2.5", res->GetName());
            EXPECT_EQ(TopAbs_SOLID, res->Shape()->ShapeType());
        }
    }
}

TEST_F(OccMaker, HalfSpaceLiesOnTheSideOfItsPoint) {
    // A block from z = -5 to 15 holds 500 below the plane z = 0 and 1500 above it.
    std::unique_ptr<TOccObject> block;
    ASSERT_TRUE(TOccMaker::MakeBox({0, 0, -5}, {10, 10, 20}, block));
    TOccObject plane("plane");
    plane.AssignShape(*Rects({{0, 0, 10, 10}}));
    // The sign of z picks the side: 2.5 keeps the 15 above the plane, 10 * 10 * 15 = 1500, and
    // -2.5 keeps the 5 below it, 10 * 10 * 5 = 500.
    for (const auto& [z, volume] : {std::pair{2.5, 1500.0}, std::pair{-2.5, 500.0}}) {
        SCOPED_TRACE(z);
        std::unique_ptr<TOccObject> half, common;
        ASSERT_TRUE(TOccMaker::MakeHalfSpace(plane, {5, 5, z}, half));
        ASSERT_TRUE(TOccBoolOps::Common(*block, *half, common));
        EXPECT_NEAR(volume, OcdShapeKernel::Volume(*common->Shape()), 1e-6);
    }
}
} // namespace

// Rectangular faces and dummies of the maker, with the per-thread maker name.
#include <gtest/gtest.h>

#include <thread>

#include "OccWireTestSupport.h"
#include "occ.utils.maker.h"

namespace {
class OccMaker : public OcdShapeTest {};

TEST_F(OccMaker, NamesWriteUpToThreeDecimals) {
    EXPECT_EQ("box dx10 dy12.5 dz0.001",
              TOccMaker::NameFmt("box dx%s dy%s dz%s", {10, 12.5, 0.0005 + 0.0005}));
    EXPECT_EQ("sph r3.333", TOccMaker::NameFmt("sph r%s", {10.0 / 3}));
    EXPECT_EQ("cyl r-2 h0", TOccMaker::NameFmt("cyl r%s h%s", {-2, 0}));
}

TEST_F(OccMaker, RectIsAFaceOverTheRanges) {
    std::unique_ptr<TOccObject> res;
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
    std::thread t([&] {
        std::unique_ptr<TOccObject> own;
        TOccMaker::MakeDummy(own);
        other = own->GetName();
    });
    t.join();
    EXPECT_EQ("dummy for ", other);
}
} // namespace

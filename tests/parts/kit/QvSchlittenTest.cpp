// Slides, the stroke element, the screw jack and the raster blocks: studs and bores read back
// from the bodies, the cross slide's stages, the screw jack's extension pieces and groups, the
// stroke corrections after a post-adjustment and the creation errors of bad parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "QvIndiconsUtils.h"
#include "QvParts7.h"
#include "QvPartsLocal.h"
#include "QvSchlitten.h"
#include "QvZylinder.h"
#include "SysBase.h"
#include "TestAppFolders.h"

namespace {
class QvSchlitten : public testing::Test {
protected:
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
};

// Bad parameters raise TQvElement::eMinor instead of giving null, so callers use the result
// without a check.
template <class T> std::unique_ptr<T> MakeSlide(const std::string& Params) {
    return TQvElement::CreateByParamOf<T>(Params);
}

// Null when the container holds no such element; callers assert on it before they dereference.
template <class T> T* First(const TQvContainer& C) {
    T* e = nullptr;
    TryFindFirst(&C, e, true);
    return e;
}

// The centres of the contours of one kind on a plate, in the plate's own coordinates, sorted.
std::vector<std::array<double, 2>> Centres(TQvFlaeche& F, TFaceObjectClass Mode) {
    std::vector<std::array<double, 2>> r;
    for (int i = 0; i < F.Face().Count(); ++i) {
        TFaceContour& c = F.Face().Contour(i);
        // Contours without a polygon have no extents to take a centre from and are skipped.
        if (c.Mode() == Mode && c.Poly()) {
            const double x = c.Poly()->DimX().Mean(), y = c.Poly()->DimY().Mean();
            // Rounding to three decimals lets the tests compare whole lists with EXPECT_EQ, free
            // of floating point noise from the geometry.
            r.push_back({std::round(x * 1000) / 1000, std::round(y * 1000) / 1000});
        }
    }
    // The order of the contours on the face does not matter, but duplicates stay in the list, so
    // two studs on one spot would fail the comparison.
    std::sort(r.begin(), r.end());
    return r;
}

// Pairs every X with every Y and sorts like Centres, so the two lists compare directly: {27, 52}
// with {25, 50} gives four points.
std::vector<std::array<double, 2>> Grid(std::initializer_list<double> Xs,
                                        std::initializer_list<double> Ys) {
    std::vector<std::array<double, 2>> r;
    for (double x : Xs) {
        for (double y : Ys) {
            r.push_back({x, y});
        }
    }
    std::sort(r.begin(), r.end());
    return r;
}

// Smallest extent first, so a check need not know which axis the body's length, width or height
// lies on.
std::array<double, 3> SortedExtents(TQvElement& E) {
    std::array<double, 3> r{E.Length(alX), E.Length(alY), E.Length(alZ)};
    std::sort(r.begin(), r.end());
    return r;
}
} // namespace

TEST_F(QvSchlitten, StudsAndBoresOnTheRaster) {
    const struct {
        int Typ;
        std::vector<std::array<double, 2>> Grid;
    } cases[] = {
        // Three rasters along the length beyond the first, two across: 3 x 2, half a raster in.
        {0, Grid({12.5, 37.5, 62.5}, {25, 50})},
        // Typ 1: always 2 x 2, from the end offset 2 of the 25 raster.
        {1, Grid({27, 52}, {25, 50})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typ);
        auto s = MakeSlide<TQvSchlittenE>("N61234 Profil=apQv25D L100 B50 H50 TYP=" +
                                          std::to_string(c.Typ));
        auto* lower = First<TQvSchlittenUnten>(*s);
        auto* upper = First<TQvSchlittenOben>(*s);
        ASSERT_TRUE(lower && upper);
        // Studs and bores are held against the same grid, each in its own plate's coordinates. A
        // change that moves one pattern without the other breaks the match between the plates.
        EXPECT_EQ(Centres(*lower->GetFlaeche(1), focClosedNap), c.Grid);
        EXPECT_EQ(Centres(*upper->GetFlaeche(1), focClosedBoring), c.Grid);
        EXPECT_EQ(lower->BaseArtNr(), "61234__P1");
        EXPECT_EQ(upper->BaseArtNr(), "61234__P2");
        auto* versatz = dynamic_cast<TQvVariator*>(s->GetElement(1));
        ASSERT_TRUE(versatz);
        // 1.08 rasters of 25 are 27 in all; the maximum is half of that, 13.5.
        EXPECT_NEAR(versatz->MaxValue(), 13.5, 1e-9) << "1.08 rasters in all";
    }
}

TEST_F(QvSchlitten, CrossSlideStages) {
    auto k = MakeSlide<TQvSchlittenK>("N5 Profil=apQv25D L100 B75 H100 TYP=0");
    // Fatal on purpose: the fixed indices below rely on these six children, with the stages at 1,
    // 3 and 5 and the locked lift at 0.
    ASSERT_EQ(k->Count(), 6);
    auto* oben = dynamic_cast<TQvSchlittenKOben*>(k->GetElement(1));
    auto* mitte = dynamic_cast<TQvSchlittenKMitte*>(k->GetElement(3));
    auto* unten = dynamic_cast<TQvSchlittenKUnten*>(k->GetElement(5));
    ASSERT_TRUE(oben && mitte && unten);
    EXPECT_EQ(mitte->Count(), 2);
    // Height and width nearly tie here, 100 / 2 = 50 against 75 * 0.6666667 = 50.0000025, so index
    // 0 and 1 can be told apart by their expected values no better than by the rounding; the
    // length of 100 is clearly last.
    const std::array<double, 3> half = SortedExtents(*oben->GetElement(0));
    EXPECT_NEAR(half[0], 50, 1e-9) << "half the height";
    // Boxes keep three decimals: 50.0000025 shows as 50.
    EXPECT_NEAR(half[1], 75 * 0.6666667, 1e-3) << "two thirds of the width";
    EXPECT_NEAR(half[2], 100, 1e-9);
    EXPECT_EQ(unten->BaseArtNr(), "5__P1");
    EXPECT_EQ(oben->BaseArtNr(), "5__P3");
    EXPECT_EQ(k->StackPlus()[2], 50);
    auto* lift = dynamic_cast<TQvVariator*>(k->GetElement(0));
    // The lift holds the same 50 as the stack offset, half of H100, and is locked so that it is
    // not a free movement.
    EXPECT_TRUE(lift && lift->Tagged(tgLocked) && lift->Value() == 50);
    // Typ 1 shortens the length by the end offset at both ends.
    auto k1 = MakeSlide<TQvSchlittenK>("N5 Profil=apQv25D L100 B75 H100 TYP=1");
    // The length is the largest extent, hence index 2: 100 - 2 * 2 = 96.
    EXPECT_NEAR(SortedExtents(*dynamic_cast<TQvContainer*>(k1->GetElement(1))->GetElement(0))[2],
                96, 1e-9);
}

// The jack's own travel is the span of H, 62 - 50 = 12. A height offset beyond it is filled with
// extension pieces of 12 and 6 under the lower part, and TransZ may go up to 55 for that reason.
TEST_F(QvSchlitten, ScrewJackExtensionsFollowTheHeightOffset) {
    auto j = MakeSlide<TQvKinSchraubbock>("N89424 D32 B24 H=50-62");
    EXPECT_EQ(j->HMax(), 12);
    EXPECT_EQ(j->TransZ()->MaxValue(), 55);
    // Taken while no piece is fitted, as the reference for the lifts below.
    const double bottom = j->BaseItem()->NMinus(alZ);
    // The offset less 12 is covered by whole pieces, rounded up to the next 6: 30 leaves 18, so 12
    // and 6; 31 leaves 19, so 12 and 12; 17 leaves 5, so one 6. Up to 12 no piece is needed. The
    // steps also go down, which shows that pieces of the step before are removed.
    const struct {
        double TransZ;
        std::vector<double> Pieces;
    } steps[] = {
        {30, {12, 6}}, {31, {12, 12}}, {17, {6}}, {12, {}}, {5, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.TransZ);
        // Setting the value is enough to rebuild the group; no further call is needed.
        j->TransZ()->SetValue(s.TransZ);
        TQvContainer& g = *j->BaseGroup();
        // The pieces come first and the lower part stays the last child, hence the extra one in
        // the count.
        ASSERT_EQ(g.Count(), static_cast<int>(s.Pieces.size()) + 1);
        EXPECT_EQ(g.Last(), j->BaseItem());
        double lift = 0;
        for (std::size_t i = 0; i < s.Pieces.size(); ++i) {
            auto* a = dynamic_cast<TQvSBAdapter*>(g.GetElement(static_cast<int>(i)));
            ASSERT_TRUE(a);
            EXPECT_EQ(a->Name(), "Verlängerung");
            // The piece's length decides its article number: 54925 for 6, 57936 for 12.
            EXPECT_EQ(a->BaseArtNr(), s.Pieces[i] == 6 ? "54925" : "57936");
            EXPECT_EQ(a->StackPlus()[2], s.Pieces[i]);
            auto* e1 = dynamic_cast<TQvZylinderLocal*>(a->GetElement(0));
            auto* e2 = dynamic_cast<TQvZylinderLocal*>(a->GetElement(1));
            ASSERT_TRUE(e1 && e2);
            EXPECT_EQ(e1->DA1, 32);
            EXPECT_EQ(e2->DA1, 24);
            // Each piece begins where the one before it ended. For offset 30 they start at 0 and
            // 12, and the lower part ends up at 18.
            EXPECT_NEAR(a->NMinus(alZ) - bottom, lift, 1e-6);
            lift += s.Pieces[i];
        }
        EXPECT_NEAR(j->BaseItem()->NMinus(alZ) - bottom, lift, 1e-6) << "the lower part lifted";
    }
}

TEST_F(QvSchlitten, ScrewJackGroups) {
    // The article number picks the group, which decides the part numbers and the body heights. The
    // two N89310 rows differ just in the blanks inside H= and must give the same jack. For the
    // known groups the travel is the span of H, such as 150 - 100 = 50; the unknown group gets 10
    // although its H spans 60.
    const struct {
        const char* Params;
        const char* Lower;
        double Hu;
        const char* Upper;
        double Ho;
        double HMax, TransMax;
        const char* Nut;
    } cases[] = {
        // The unknown group numbers its lower part "-SBO", its upper part "-SBU".
        {"N90000 D32 B20 H=60-120", "90000-SBO", 70, "90000-SBU", 50, 10, 10, "90000__3"},
        {"N89310 D40 B24 H=100-150", "75856", 49.5, "75857", 60.5, 50, 50, "76074"},
        {"N89310 D40 B24 H= 100- 150", "75856", 49.5, "75857", 60.5, 50, 50, "76074"},
        {"N89362 D40 B32 H=100-180", "76237", 78, "76238", 98.5, 80, 80, "76239"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Params);
        auto j = MakeSlide<TQvKinSchraubbock>(c.Params);
        auto* basis = dynamic_cast<TQvZylinderGlobal*>(
            dynamic_cast<TQvContainer*>(j->BaseItem())->GetElement(0));
        auto* nut = dynamic_cast<TQvContainer*>(j->BaseItem())->GetElement(1);
        auto* bock = dynamic_cast<TQvContainer*>(j->Top())->GetElement(0);
        ASSERT_TRUE(basis && nut && bock);
        EXPECT_EQ(basis->BaseArtNr(), c.Lower);
        EXPECT_NEAR(basis->Length(alZ), c.Hu, 1e-9);
        EXPECT_EQ(bock->BaseArtNr(), c.Upper);
        EXPECT_NEAR(bock->Length(alZ), c.Ho, 1e-9);
        EXPECT_EQ(j->HMax(), c.HMax);
        EXPECT_EQ(j->TransZ()->MaxValue(), c.TransMax);
        EXPECT_EQ(nut->BaseArtNr(), c.Nut);
        // The lower part has an article number of its own, yet its root number must lead back to
        // the jack.
        EXPECT_EQ(basis->RootArtNr(), j->BaseArtNr());
    }
}

// The stroke counts from the lower height, so H=50-80 gives the range 0 to 30.
TEST_F(QvSchlitten, StrokeElementRangeAndStart) {
    auto h = MakeSlide<TQvHubelement>("N1 Profil=apQv25D L50 B50 H=50-80");
    EXPECT_EQ(h->Name(), "Hubelement");
    EXPECT_EQ(h->Hub()->MinValue(), 0);
    EXPECT_EQ(h->Hub()->MaxValue(), 30);
    // A value other than the start value, so that the reset to 25 / 2 = 12.5 shows.
    h->Hub()->SetValue(7);
    h->BeforePreAdjustment();
    EXPECT_EQ(h->Hub()->Value(), 12.5) << "half the raster";
    EXPECT_EQ(h->StackPlus()[2], 0);
    EXPECT_EQ(h->GetElement(2)->StackPlus()[2], 50);

    // VH10 locks the stroke at 10, and the preparation for the solver must not move it to half the
    // raster.
    auto locked = MakeSlide<TQvHubelement>("N1 Profil=apQv25D L50 B50 H=50-80 VH10");
    locked->BeforePreAdjustment();
    EXPECT_EQ(locked->Hub()->Value(), 10);
}

// After a post-adjustment, a stroke the solver left below its range is moved up by one raster of
// PostAdjustProfile and limited to its maximum. The profile and the shift counter are shared by
// the elements, so the test sets both first.
TEST_F(QvSchlitten, StrokeCorrectionsAfterAPostAdjustment) {
    auto h = MakeSlide<TQvHubelement>("N1 Profil=apQv25D L50 B50 H=50-80");
    auto j = MakeSlide<TQvKinSchraubbock>("N89424 D32 B24 H=50-62");
    auto hv = MakeSlide<TQvHubelement>("N1 Profil=apQv25D L50 B50 H=50-80 VH10");
    // SetValueLinear can place a value outside the range, here below 0, as the solver may do.
    hv->Hub()->SetValueLinear(-3);
    PostAdjustProfile = apQv40D;
    PostAdjustRasterShifts = 0;
    h->Hub()->SetValueLinear(-5);
    h->AfterPostAdjustment();
    // BeforePostAdjustment suspends the rebuild that a change of TransZ otherwise triggers, and
    // AfterPostAdjustment catches up on it. Without this pair the children would change while the
    // solver works on them.
    j->BeforePostAdjustment();
    j->TransZ()->SetValueLinear(-15);
    EXPECT_EQ(j->BaseGroup()->Count(), 1) << "no rebuild while the solver moves it";
    j->AfterPostAdjustment();
    hv->AfterPostAdjustment();
    // Reset before the remaining checks, so that the shared profile does not carry over into other
    // tests.
    PostAdjustProfile = apNone;
    EXPECT_EQ(h->Hub()->Value(), 30) << "-5 + 40, within the range";
    // -15 + 40 = 25, which is 13 above the travel of 12 and so takes a 12 and a 6; with the lower
    // part the group counts three.
    EXPECT_EQ(j->TransZ()->Value(), 25);
    EXPECT_EQ(j->BaseGroup()->Count(), 3) << "13 above its own travel: two pieces";
    // One shift for the stroke element and one for the jack; the locked stroke keeps its -3 below.
    EXPECT_EQ(PostAdjustRasterShifts, 2) << "the locked stroke is not counted";
    EXPECT_EQ(hv->Hub()->Value(), -3);
    // The handler is back: a change rebuilds again.
    j->TransZ()->SetValue(0);
    EXPECT_EQ(j->BaseGroup()->Count(), 1);
}

// Each row names a piece of the message that must tell the user what is wrong. B5 is below 12.5,
// half of raster 25, and a missing H is caught by the same rule. For the jack, a zero lower
// height, a reversed range, text and a missing H are refused.
TEST_F(QvSchlitten, BadCreationParametersRaise) {
    const struct {
        const TRttiClass* Cls;
        const char* Params;
        const char* Text;
    } cases[] = {
        {TQvSchlittenE::StaticClass(), "N1 Profil=apNone L100 B50 H50", "TQvSchlittenE: Profil"},
        {TQvSchlittenK::StaticClass(), "N1 Profil=apNone L100 B50 H50", "TQvSchlittenK: Profil"},
        {TQvHubelement::StaticClass(), "N1 Profil=apNone L50 B50 H=50-80", "TQvHubelement"},
        {TQvQ1D::StaticClass(), "N1 Profil=apNone L75 B50 H25", "TQvQ1D: Profil \"apNone\""},
        {TQvQ1DV::StaticClass(), "N1 Profil=apKBMin L75 B50 H25", "TQvQ1DV"},
        {TQvGP2D::StaticClass(), "N1 Profil=apNone L75 B50 H25", "TQvGP2D"},
        {TQvGP2DV::StaticClass(), "N1 Profil=apNone L75 B50 H25", "TQvGP2DV"},
        {TQvSchlittenE::StaticClass(), "N1 Profil=apQv25D L99999999 B50 H50", "zu viele Raster"},
        {TQvQ1D::StaticClass(), "N1 Profil=apQv25D L75 B5 H25", "unter einem halben Raster"},
        {TQvGP2DV::StaticClass(), "N1 Profil=apQv25D L75 B50", "unter einem halben Raster"},
        {TQvKinSchraubbock::StaticClass(), "N1 D32 B24 H=0-10", "H=0-10"},
        {TQvKinSchraubbock::StaticClass(), "N1 D32 B24 H=30-20", "H=30-20"},
        {TQvKinSchraubbock::StaticClass(), "N1 D32 B24 H=abc", "H=abc"},
        {TQvKinSchraubbock::StaticClass(), "N1 D32 B24", "H="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Params);
        // Caught by hand because EXPECT_THROW would check the type but not the text. An exception
        // of another type still fails the test.
        try {
            TQvElement::CreateByParam(c.Cls, c.Params);
            ADD_FAILURE() << "created";
        } catch (const TQvElement::eMinor& e) {
            EXPECT_NE(std::string(e.what()).find(c.Text), std::string::npos) << e.what();
        }
    }
    TQvKinSchraubbock direct;
    // The same range 0-10 as in the table, but passed straight to Init: there it is a broken
    // precondition and asserts, whereas the parameter route reports eMinor.
    EXPECT_THROW(direct.Init("1", 0, 10, 32, 24), EAssertionFailed);
}

// Offsets and travel follow from the raster: half of it to the centre of the first cell, 12.5 for
// raster 25 and 20 for raster 40, with the block's height on Z.
TEST_F(QvSchlitten, RasterBlocks) {
    auto q = MakeSlide<TQvQ1D>("N3 Profil=apQv25D L75 B50 H25");
    ASSERT_EQ(q->Count(), 5);
    EXPECT_EQ(q->GetElement(0)->StackPlus(), (TVector3D{12.5, 12.5, 25}));
    EXPECT_EQ(q->GetElement(0)->StackMinus(), (TVector3D{0, 25, 0}));
    auto* y = dynamic_cast<TQvVariator*>(q->GetElement(1));
    ASSERT_TRUE(y);
    // The travel is the width less one raster, 50 - 25 = 25, and runs to the negative side here;
    // the V type below runs to the positive side.
    EXPECT_EQ(y->MinValue(), -25);
    EXPECT_EQ(y->MaxValue(), 0);
    auto qv = MakeSlide<TQvQ1DV>("N3 Profil=apQv25D L75 B50 H25");
    EXPECT_EQ(dynamic_cast<TQvVariator*>(qv->GetElement(0))->MaxValue(), 25);
    // The V type has its variator at index 0 and the block after it, and starts from the other
    // edge: 50 - 12.5 = 37.5.
    EXPECT_EQ(qv->GetElement(1)->StackPlus(), (TVector3D{12.5, 37.5, 25}));
    auto g = MakeSlide<TQvGP2D>("N3 Profil=apQv40D L80 B80 H40");
    EXPECT_EQ(g->GetElement(1)->Name(), "GP2D");
    EXPECT_EQ(g->GetElement(1)->StackPlus(), (TVector3D{40, 20, 40}));
    auto gv = MakeSlide<TQvGP2DV>("N3 Profil=apQv25D L75 B50 H25");
    EXPECT_EQ(gv->StackMinus()[1], 25);
    auto* ll = dynamic_cast<TQvVariator*>(gv->GetElement(2));
    ASSERT_TRUE(ll);
    ll->SetValue(50);
    EXPECT_EQ(ll->Value(), 90) << "fixed steps of 90 degrees";
}

// The jack and the stroke element hold pointers to some of their own children. After cloning,
// these must point into the copy, or moving the clone would change the original.
TEST_F(QvSchlitten, ClonesKeepTheirOwnStrokeAndExtensions) {
    auto j = MakeSlide<TQvKinSchraubbock>("N89424 D32 B24 H=50-62");
    auto h = MakeSlide<TQvHubelement>("N1 Profil=apQv25D L50 B50 H=50-80");
    auto cj = TQvElement::Clone(*j);
    auto ch = TQvElement::Clone(*h);
    auto* jc = dynamic_cast<TQvKinSchraubbock*>(cj.get());
    auto* hc = dynamic_cast<TQvHubelement*>(ch.get());
    ASSERT_TRUE(jc && hc);
    ASSERT_TRUE(jc->TransZ() && jc->BaseGroup() && jc->BaseItem() && hc->Hub());
    EXPECT_NE(jc->TransZ(), j->TransZ());
    EXPECT_EQ(jc->BaseItem()->Parent(), jc->BaseGroup());
    // 30 is 18 above the travel, so the clone gets two pieces while the original keeps its lower
    // part alone.
    jc->TransZ()->SetValue(30);
    EXPECT_EQ(jc->BaseGroup()->Count(), 3) << "the clone rebuilds its own pieces";
    EXPECT_EQ(j->BaseGroup()->Count(), 1);
    hc->Hub()->SetValueLinear(-5);
    PostAdjustProfile = apQv25D;
    PostAdjustRasterShifts = 0;
    hc->AfterPostAdjustment();
    jc->BeforePostAdjustment();
    jc->AfterPostAdjustment();
    PostAdjustProfile = apNone;
    // -5 + 25 = 20, reached through the clone's own stroke; the original was never moved and stays
    // at 0.
    EXPECT_EQ(hc->Hub()->Value(), 20);
    EXPECT_EQ(h->Hub()->Value(), 0);
}

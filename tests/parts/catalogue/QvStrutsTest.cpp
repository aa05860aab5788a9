// The standard strut and the angle bracket: box, tube and article over size and raster, the
// captions on the four faces, the creation from an element line and clones.
#include <gtest/gtest.h>

#include <cmath>

#include "CatalogueTestSupport.h"
#include "QvStruts.h"
#include "QvZylinder.h"
#include "SysCoordSystem3D.h"
#include "SysTMS.h"

namespace {
// Rows the size and raster guards must ignore: size 9 and the 16 raster, size 3 of a bracket.
const char* const StrutTables = "[StrebeStd]\n"
                                "25-3=202103\n"
                                "25-9=202109\n"
                                "16-1=201101\n"
                                "40-8=204108\n"
                                "50-1=205101\n"
                                "[Strebenwinkel]\n"
                                "25-2=202202\n"
                                "25-3=202203\n"
                                "16-1=201201\n"
                                "50-1=205201\n"
                                "[StrebeUni]\n"
                                "Rohr250=200101\nRohr500=200102\nRohr750=200103\n"
                                "Rohr1000=200104\nRohr1250=200105\nRohr1500=200106\n"
                                "Rohr1750=200107\nRohr2000=200108\nRohr2250=200109\n"
                                "Rohr2500=200110\nKopfL25=200221\nKopfR25=200222\n"
                                "Quer25=200321\nSchraube25=200322\nMuffeL=200401\n"
                                "MuffeR=200402\nKonterL=200501\nKonterR=200502\n";

// Adds the strut articles to the shared kit tables and offers helpers to build a strut and to read
// its captions.
class QvStruts : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        // The tables are installed after the base SetUp and contain the common ones too, so parts
        // other than struts still find their articles.
        UseKitTables(std::string(TestKitTables) + StrutTables);
    }
    // Init gets the fixed name "S"; raster and size alone decide the box, the parts and the
    // article compared in the tests.
    template <class T> std::unique_ptr<T> Make(TQvProfile P, int Size) {
        auto s = std::make_unique<T>();
        s->Init("S", P, Size);
        return s;
    }
    // The text lines the caption draws.
    template <class T> std::vector<std::string> CaptionTexts(T& S) {
        std::vector<std::string> res;
        // Calls returns the drawing calls made inside the lambda as lines of text, in the order
        // they were made.
        for (const std::string& c : Calls([&] { S.MakeCaption(); })) {
            // rfind with position 0 can match at the start only, so this is a prefix test.
            if (c.rfind("text", 0) == 0) {
                res.push_back(c);
            }
        }
        return res;
    }
};

// Takes a local point of an element through its matrix. Used with (0, 0, 0) and (0, 0, height) it
// gives the two ends of a tube.
TVector3D At(const TQvElement& E, const TVector3D& P) {
    return TransformPoint3D(P, E.TM());
}

// Centre line and both legs form a 3-4-5 triangle: without the one raster of thickness the legs
// are 4 and 3 times Size * R and the tube is 5 times that.
TEST_F(QvStruts, StandardStrutOverSizeAndRaster) {
    // The first three rows have an article. The others have none: no table row for 25-1, a raster
    // or size that is ignored although a row exists, and the sizes 0 and 10 just outside the
    // range.
    struct TCase {
        TQvProfile P;
        int Size;
        double R;
        const char* Art;
    } cases[] = {{apQv25S, 3, 25, "202103"}, {apQv40S, 8, 40, "204108"}, {apQv50S, 1, 50, "205101"},
                 {apQv25S, 1, 25, ""},       {apQv16S, 1, 16, ""},       {apQv25S, 9, 25, ""},
                 {apQv25S, 0, 25, ""},       {apQv25S, 10, 25, ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(SafeFormat("%s size %d", {TQvProfileHelper::ToString(c.P), c.Size}));
        auto s = Make<TQvStrutStd>(c.P, c.Size);
        // Size 3 on raster 25 gives a length of 13 * 25 = 325 and a height of 10 * 25 = 250.
        const double l = (4 * c.Size + 1) * c.R;
        const double h = (3 * c.Size + 1) * c.R;
        EXPECT_NEAR(s->Len(), l, 1e-9);
        EXPECT_NEAR(s->Wid(), c.R, 1e-9);
        EXPECT_NEAR(s->Hei(), h, 1e-9);
        EXPECT_EQ(s->BaseArtNr(), c.Art);
        // The suffix is added to a found article only; a missing one stays empty instead of
        // becoming "#".
        EXPECT_EQ(TQvStrutStd::GetBaseArtNr(c.Size, c.P, "#"),
                  *c.Art ? std::string(c.Art) + "#" : "");
        EXPECT_TRUE(s->Tagged(tgMolecule) && s->Tagged(tgNoQem) && s->Tagged(tgExpandPropertyName));
        // Later lines index the three children, so a wrong count has to stop the test here.
        ASSERT_EQ(s->Count(), 3);
        EXPECT_EQ(s->GetElement(0)->Name(), "Vol-Bot");
        // The lower block begins 0.68 R before the end, for size 3 on 25 at 325 - 17 = 308.
        EXPECT_TRUE(NearVec(s->GetElement(0)->FirstVolumeItem().LocalBox().Corner(),
                            {l - 0.68 * c.R, 0, 0}));
        const auto* tube = dynamic_cast<TQvCylindricBase*>(s->GetElement(1));
        ASSERT_TRUE(tube);
        EXPECT_EQ(tube->Name(), "Vol-Mid");
        // For size 3 on 25 this is 375, the distance between the end points checked below: 300
        // along X and 225 along Z.
        EXPECT_NEAR(tube->Hei(), 5 * c.Size * c.R, 1e-9);
        // From the head down to the foot.
        EXPECT_TRUE(NearVec(At(*tube, {0, 0, 0}), {c.R / 2, c.R / 2, h - c.R / 2}));
        EXPECT_TRUE(NearVec(At(*tube, {0, 0, 5 * c.Size * c.R}), {l - c.R / 2, c.R / 2, c.R / 2}));
        EXPECT_EQ(s->GetElement(2)->Name(), "Vol-Top");
        // The upper block begins 0.76 R below the top, for size 3 on 25 at 250 - 19 = 231.
        EXPECT_TRUE(NearVec(s->GetElement(2)->FirstVolumeItem().LocalBox().Corner(),
                            {0, 0, h - 0.76 * c.R}));
        EXPECT_EQ(s->Color().ToInt(), QvColorLightGray.ToInt());
    }
}

TEST_F(QvStruts, TurnedPartProfileText) {
    // The numbers after the name are the lower and upper diameter and then the lower and upper
    // height. The outline starts at H3, keeps D20 there, runs to D12.5 at H40.25 and closes at D0.
    auto t = CreateTurnedPart("T", 20, 12.5, 3, 40.25);
    EXPECT_EQ(t->Def(), "M20H3;D20;H40.25D12.5;D0");
    // A cylinder is the same outline with equal diameters and the start height 0.
    EXPECT_EQ(CreateCylinderPart("C", 25, 375)->Def(), "M25H0;D25;H375D25;D0");
}

// Length and height depend on Size alone, while the raster gives the width. Size 2 is 150 long and
// 121.5 high on both 25 and 50.
TEST_F(QvStruts, AngleBracketBoxIndependentOfTheRaster) {
    // Raster 50 size 2 has no table row; raster 25 size 3 and raster 16 size 1 have one and must
    // still give no article.
    struct TCase {
        TQvProfile P;
        int Size;
        double R;
        const char* Art;
    } cases[] = {{apQv25S, 2, 25, "202202"},
                 {apQv50S, 2, 50, ""},
                 {apQv50S, 1, 50, "205201"},
                 {apQv25S, 3, 25, ""},
                 {apQv16S, 1, 16, ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(SafeFormat("%s size %d", {TQvProfileHelper::ToString(c.P), c.Size}));
        auto b = Make<TQvAngleBracket>(c.P, c.Size);
        EXPECT_NEAR(b->Len(), 50 * c.Size + 50, 1e-9);
        EXPECT_NEAR(b->Wid(), c.R, 1e-9);
        EXPECT_NEAR(b->Hei(), 40 * c.Size + 41.5, 1e-9);
        EXPECT_EQ(b->BaseArtNr(), c.Art);
        ASSERT_EQ(b->Count(), 3);
        const TQvElement* mid = b->GetElement(1);
        // The middle part is a tenth longer than the box, 165 for size 2, as it runs at a slant.
        EXPECT_NEAR(mid->Len(), 1.1 * b->Len(), 1e-9);
        // The slanted part starts 10 in from the corner and 9 below the top, for size 2 at a
        // height of 112.5, whatever the raster.
        EXPECT_TRUE(NearVec(At(*mid, {0, 0, 0}), {10, 0, b->Hei() - 9}));
        EXPECT_NEAR(b->GetElement(2)->Hei(), b->Hei(), 1e-9);
    }
}

TEST_F(QvStruts, CaptionsOnTheFourFaces) {
    // Size 3 on 25: a = 3.75, c = 1.5, y = 250 - a - c; -Y left, +Y right, -X and +X centred.
    auto s = Make<TQvStrutStd>(apQv25S, 3);
    const std::vector<std::string> texts = CaptionTexts(*s);
    // The height is 250 - 3.75 - 1.5 = 244.75. The first two texts stand 2.5 from the ends of the
    // length 325, the other two at 12.5, the middle of the width, and the last one at the bottom.
    const char* const expected[] = {"text 2.5 244.75 ", "text 322.5 244.75 ", "text 12.5 244.75 ",
                                    "text 12.5 1.5 "};
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i].rfind(expected[i], 0), 0u) << texts[i];
        // The last word of a text line is its height, here 0.15 * 25 = 3.75.
        EXPECT_EQ(texts[i].substr(texts[i].rfind(' ') + 1), "3.75") << texts[i];
    }
    // Without an article the class name is drawn: the same calls as that name as article.
    auto none = Make<TQvStrutStd>(apQv16S, 3);
    // Raster 16 yields no article, so the unnamed strut falls back to its class name and can be
    // compared with one given that name.
    auto named = Make<TQvStrutStd>(apQv16S, 3);
    named->SetBaseArtNr("TQvStrutStd");
    EXPECT_EQ(CaptionTexts(*none), CaptionTexts(*named));
    // The counter check: another article must change the lines, otherwise the equality above would
    // hold for captions that ignore the article.
    named->SetBaseArtNr("202103");
    EXPECT_NE(CaptionTexts(*none), CaptionTexts(*named));

    // The bracket: height 0.2 R on all four sides, centred on each.
    auto b = Make<TQvAngleBracket>(apQv25S, 2);
    const std::vector<std::string> bt = CaptionTexts(*b);
    ASSERT_EQ(bt.size(), 4u);
    // 12.5 is half the width of 25 and 75 below is half the length of 150 for size 2; the text
    // height is 0.2 * 25 = 5.
    EXPECT_EQ(bt[0].rfind("text 12.5 2.5 ", 0), 0u) << bt[0];
    EXPECT_EQ(bt[3].rfind("text 75 2.5 ", 0), 0u) << bt[3];
    EXPECT_EQ(bt[3].substr(bt[3].rfind(' ') + 1), "5");
}

TEST_F(QvStruts, ElementLineAndClone) {
    auto e = CreatePart("TQvStrutStd", "Profil=apQv25S Size=4");
    ASSERT_TRUE(e);
    // CreatePart takes the values from the text; the checks on size and length follow only after
    // this call, which completes the element.
    e->AfterCreateByParam();
    auto* s = dynamic_cast<TQvStrutStd*>(e.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Size(), 4);
    EXPECT_NEAR(s->Len(), 17 * 25, 1e-9);
    // The size must come back in the form in which the line gave it, so that a written element can
    // be created again.
    EXPECT_EQ(s->GetAdditionalQvParams(), "Size=4");

    // Without a Size the bracket takes size 1, hence the length 50 * 1 + 50 = 100.
    auto d = CreatePart("TQvAngleBracket", "Profil=apQv40S");
    ASSERT_TRUE(d);
    d->AfterCreateByParam();
    EXPECT_EQ(static_cast<TQvStrutBase&>(*d).Size(), 1);
    EXPECT_NEAR(d->Len(), 100, 1e-9);

    auto c = TQvElement::Clone(*s);
    auto* cs = dynamic_cast<TQvStrutStd*>(c.get());
    ASSERT_TRUE(cs);
    EXPECT_EQ(cs->Size(), 4);
    // The copy has its own three parts and not six, which would be the result if the parts were
    // both copied and built again.
    ASSERT_EQ(cs->Count(), 3);
    // The tube of size 4 on 25 is 5 * 4 * 25 = 500 high.
    EXPECT_NEAR(cs->GetElement(1)->Hei(), 500, 1e-9);
    EXPECT_EQ(cs->BaseArtNr(), s->BaseArtNr());
}

using TUni = TQvStrutUniBase;

// A picked end at P whose element direction is N, on the 25 raster.
TMatrix MatrixAt(const TVector3D& P, const TVector3D& N) {
    TMatrix m = IdentityMatrix;
    // A direction along Z needs no turn, and the cross product with Z would give no axis for it.
    if (!IsSameDirection({0, 0, 1}, N)) {
        // The turn about Z x N that brings Z onto N, of whichever sense does.
        const TVector3D axis = NormalizedCross3D({0, 0, 1}, N);
        // Which sign turns Z towards N depends on the sense of rotation of the matrix functions.
        // Both are tried, and the one whose Z axis lands within 1e-9 of N is kept.
        for (double sign : {1.0, -1.0}) {
            const TMatrix r = TCreateMatrix::RotAxisDeg(axis, sign * AngleDeg3D({0, 0, 1}, N));
            if (Distance3D(TMatrix4D(r).GetZDir(), N) < 1e-9) {
                m = r;
            }
        }
    }
    // The move comes after the turn, so the turn cannot displace the origin from P.
    MoveMatrix(m, P);
    return m;
}

// Builds a picked end as a parameter set stores it: the position and direction become matrix text,
// and the local matrix stays empty.
TUni::TPoint PointAt(const char* Name, const TVector3D& P, const TVector3D& N,
                     TQvProfile Profil = apQv25S) {
    TUni::TPoint res;
    res.Init(Name, Profil, "", MatrixToTMSText(MatrixAt(P, N)));
    return res;
}
const TVector3D Up{0, 0, 1};

TEST_F(QvStruts, FlexibleTubeClasses) {
    // The distances lie on both sides of the limits. At 409.9 there is no tube to order, from 410
    // on the 250 tube fits, and 620 gives the next one. From the 1250 tube on, at 1370, the
    // diameter is 50 instead of 36.
    struct TCase {
        double Dist, Len, Diam;
        bool Short, Long;
        const char* Art;
    } cases[] = {
        {409.9, 50, 36, true, false, ""},         {410, 250, 36, false, false, "200101"},
        {619.9, 250, 36, false, false, "200101"}, {620, 500, 36, false, false, "200102"},
        {1000, 750, 36, false, false, "200103"},  {1369.9, 1000, 36, false, false, "200104"},
        {1370, 1250, 50, false, false, "200105"}, {2619.9, 2250, 50, false, false, "200109"},
        {2620, 2500, 50, false, false, "200110"}, {2869.9, 2500, 50, false, false, "200110"},
        {2870, 2500, 50, false, true, "200110"},  {2900, 2500, 50, false, true, "200110"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dist);
        // Both ends are shifted by 10 along X, so a result taken from coordinates instead of from
        // their difference would be wrong.
        const TUni::TTubeParams t = TUni::TubeParamsFlex({10, 0, 0}, {10, c.Dist, 0});
        EXPECT_NEAR(t.Dist, c.Dist, 1e-9);
        EXPECT_EQ(t.Len, c.Len);
        EXPECT_EQ(t.Diam, c.Diam);
        // The tube sits in the middle of the gap: 1000 with a tube of 750 leaves 125 at either
        // end.
        EXPECT_NEAR(t.MoveZ, (c.Dist - c.Len) / 2, 1e-9);
        EXPECT_EQ(t.ErrToShort, c.Short);
        // Beyond the last class the 2500 tube and its article are kept and merely flagged, so
        // there is still something to show.
        EXPECT_EQ(t.ErrToLong, c.Long);
        // The raster error and the size belong to the fixed tube and stay at their zero values
        // here.
        EXPECT_FALSE(t.ErrRaster);
        EXPECT_EQ(t.Size, 0);
        EXPECT_EQ(t.ArtNr, c.Art);
    }
}

TEST_F(QvStruts, FixedTubeOnTheRaster) {
    // On raster 25 one size is 5 * 25 = 125 long and the distance is rounded down: 380 gives size
    // 3 with a raster error, and 100, which is 0.8 of a step, gives 0. Size 9 is on the raster but
    // too long and has no article.
    struct TCase {
        double Dist, Len;
        int Size;
        bool Short, Long, Raster;
        const char* Art;
    } cases[] = {{375, 375, 3, false, false, false, "202103#"},
                 {380, 375, 3, false, false, true, "202103#"},
                 {1125, 1125, 9, false, true, false, ""},
                 {100, 0, 0, true, false, true, ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dist);
        const TUni::TTubeParams t = TUni::TubeParamsFixed({0, 0, 0}, {0, 0, c.Dist}, apQv25S);
        EXPECT_EQ(t.Diam, 25);
        EXPECT_NEAR(t.Len, c.Len, 1e-9);
        EXPECT_EQ(t.Size, c.Size);
        // The rest is shared between the ends: 380 - 375 = 5 moves the tube by 2.5.
        EXPECT_NEAR(t.MoveZ, (c.Dist - c.Len) / 2, 1e-9);
        EXPECT_EQ(t.ErrToShort, c.Short);
        EXPECT_EQ(t.ErrToLong, c.Long);
        EXPECT_EQ(t.ErrRaster, c.Raster);
        // The "#" is part of the article for the fixed tube and is missing where no article was
        // found.
        EXPECT_EQ(t.ArtNr, c.Art);
    }
}

TEST_F(QvStruts, EndOffsetsPerRaster) {
    // The fixed offset is half the raster. The flexible one has its own value per raster and is a
    // little less than a quarter of it, or exactly a quarter on 16.
    struct TCase {
        TQvProfile P;
        double Flex, Fixed;
    } cases[] = {{apQv16S, 4, 8}, {apQv25S, 6.22, 12.5}, {apQv40S, 9.86, 20}, {apQv50S, 12.46, 25}};
    for (const TCase& c : cases) {
        EXPECT_NEAR(TUni::FlexOffset(c.P), c.Flex, 1e-9);
        EXPECT_NEAR(TUni::FixedOffset(c.P), c.Fixed, 1e-9);
    }
    TUni::TParams p;
    const TUni::TPoint a = PointAt("A", {0, 0, 0}, Up, apQv40S);
    // A set without a kind has no offset, whatever the raster of the point.
    EXPECT_EQ(p.GetOffset(a), 0);
    p.FKind = TUni::sukFlex;
    EXPECT_NEAR(p.GetOffset(a), 9.86, 1e-9);
    p.FKind = TUni::sukFixed;
    EXPECT_NEAR(p.GetOffset(a), 20, 1e-9);
}

TEST_F(QvStruts, EndsDirectionsAndElevations) {
    TUni::TParams p("P");
    // The ends are 300 and 400 apart, a 3-4-5 triangle, so the unit direction is exactly (0.6, 0,
    // 0.8). Both ends are lifted by 6.22 along Up, which leaves the direction as it is.
    p.Init(TUni::sukFlex, PointAt("A", {0, 0, 0}, Up), PointAt("B", {300, 0, 400}, Up));
    TVertex3D ra, rb;
    TVector3D da, db;
    double ga = 0, gb = 0;
    ASSERT_TRUE(p.TryGetPointDirs(ra, rb, da, db, ga, gb));
    EXPECT_TRUE(NearVec(ra.P, {0, 0, 6.22}));
    EXPECT_TRUE(NearVec(rb.P, {300, 0, 406.22}));
    // The normals point from each end towards the other one and are therefore opposite.
    EXPECT_TRUE(NearVec(ra.N, {0.6, 0, 0.8}));
    EXPECT_TRUE(NearVec(rb.N, {-0.6, 0, -0.8}));
    // The element directions are returned unchanged beside the strut's own direction.
    EXPECT_TRUE(NearVec(da, Up));
    EXPECT_TRUE(NearVec(db, Up));
    // The elevation is 90 minus the angle between strut and element direction: acos 0.8 is 36.87
    // degrees, which leaves 53.13. Seen from B the strut falls by the same angle.
    EXPECT_NEAR(ga, 90 - std::acos(0.8) * 180 / M_PI, 1e-9);
    EXPECT_NEAR(gb, -ga, 1e-9);

    TUni::TParams copy("Q");
    // The name identifies the set and is not a value, so the copy keeps "Q" and takes over the
    // kind and the ends.
    copy.AssignValues(p);
    EXPECT_EQ(copy.FName, "Q");
    EXPECT_EQ(copy.FPointB.FName, "B");
    // An empty set: both ends at the origin.
    EXPECT_FALSE(TUni::TParams().TryGetPointDirs(ra, rb, da, db, ga, gb));
}

TEST_F(QvStruts, TipRotationSearch) {
    // No bend: every sample points along the strut.
    EXPECT_EQ(TUni::CalcLocalTipRot(Up, IdentityMatrix, IdentityMatrix), 0);
    // A right-angled bend makes the direction depend on the turn about Z, and the tilted matrix
    // rules out a search that works in an untilted frame only.
    const TMatrix bend = TCreateMatrix::RotAxisDeg({0, 1, 0}, 90);
    const TMatrix m = TCreateMatrix::RotAxisDeg({1, 0, 0}, 30);
    // Targets next to the sample 0 (bracket -45 .. 45) and to 315 (270 .. 360).
    for (double target : {10.0, -20.0, 300.0}) {
        SCOPED_TRACE(target);
        // The direction is computed forwards from a known turn, in the order bend, turn, frame;
        // the search then has to find that turn again. Another order of the factors would describe
        // another tip.
        const TVector3D dir =
            TMatrix4D(MultiplyMatrix(
                          MultiplyMatrix(bend, TCreateMatrix::RotAxisDeg({0, 0, 1}, target)), m))
                .GetZDir();
        // The result is the angle inside the bracket that was searched: -20 comes back as -20 and
        // not as 340, while 300 stays 300.
        EXPECT_NEAR(TUni::CalcLocalTipRot(dir, m, bend), target, 1e-3);
    }
}

TEST_F(QvStruts, TipFrameAndVolumes) {
    // The vertex gives the place of the tip and the direction its Z axis has to take, here X.
    auto tip = TUni::CreateTip("TipL", 25, TVertex3D{{10, 20, 30}, {1, 0, 0}}, {1, 0, 0}, 0);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->Name(), "TipL");
    EXPECT_EQ(tip->VolumeList().Count(), 2);
    EXPECT_TRUE(NearVec(TransformPoint3D({0, 0, 0}, tip->TM()), {10, 20, 30}));
    EXPECT_TRUE(NearVec(TransformDirection3D({0, 0, 1}, tip->TM()), {1, 0, 0}));
    // A vertex without a normal has no direction to align with, so no tip is made and the caller
    // gets null.
    EXPECT_FALSE(TUni::CreateTip("T", 25, TVertex3D{{0, 0, 0}, {0, 0, 0}}, Up, 0));
}

TEST_F(QvStruts, FlexibleStrutParts) {
    TUni::TParams p("A1-B1-U1");
    // The ends are 1000 apart, so the tube class is 750 and the tube starts at (1000 - 750) / 2 =
    // 125. Both ends lie 6.22 above the picked points.
    p.Init(TUni::sukFlex, PointAt("A1", {0, 0, 0}, Up), PointAt("B1", {1000, 0, 0}, Up));
    TQvStrutUniFlex s;
    // The strut is given the address of the set, and Init builds the parts from it, so the set
    // must be there first and live on.
    s.SetParams(&p);
    s.Init();
    EXPECT_EQ(s.Name(), "A1-B1-U1");
    ASSERT_EQ(s.Count(), 4);
    struct TPart {
        const char* Name;
        const char* Art;
        TVector3D Origin;
    };
    const TPart top[] = {{"TipL", "200221", {0, 0, 6.22}},
                         {"Tube", "200103", {125, 0, 6.22}},
                         {"TipR", "200222", {1000, 0, 6.22}}};
    for (int i = 0; i < 3; ++i) {
        const TQvElement* e = s.GetElement(i);
        EXPECT_EQ(e->Name(), top[i].Name);
        EXPECT_EQ(e->BaseArtNr(), top[i].Art) << top[i].Name;
        EXPECT_TRUE(NearVec(TransformPoint3D({0, 0, 0}, e->TM()), top[i].Origin)) << top[i].Name;
    }
    const TQvElement* tube = s.GetElement(1);
    EXPECT_NEAR(tube->Hei(), 750, 1e-9);
    EXPECT_NEAR(tube->Len(), 36, 1e-9);
    // The far end of the tube is at 125 + 750 = 875.
    EXPECT_TRUE(NearVec(TransformPoint3D({0, 0, 750}, tube->TM()), {875, 0, 6.22}));
    EXPECT_EQ(tube->Color().ToInt(), QvColorDarkGray.ToInt());
    // The right tip has its own article 200222 but shares the model name of the left one.
    EXPECT_EQ(s.GetElement(2)->WrlName(), "200221");

    auto* group = dynamic_cast<TQvGroup*>(s.GetElement(3));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Name(), "Verbindungselemente");
    // The sockets sit on the tube ends at 125 and 875 and the check nuts 4 further out. Cross
    // pieces and screws sit at the two tips. The order is that of the children and is compared by
    // index.
    const TPart parts[] = {
        {"CrossPieceL", "200321", {0, 0, 6.22}}, {"ScrewL", "200322", {0, 0, 6.22}},
        {"CheckNutL", "200501", {121, 0, 6.22}}, {"SocketL", "200401", {125, 0, 6.22}},
        {"SocketR", "200402", {875, 0, 6.22}},   {"CheckNutR", "200502", {879, 0, 6.22}},
        {"ScrewR", "200322", {1000, 0, 6.22}},   {"CrossPieceR", "200321", {1000, 0, 6.22}}};
    ASSERT_EQ(group->Count(), 8);
    for (int i = 0; i < 8; ++i) {
        const TQvElement* e = group->GetElement(i);
        EXPECT_EQ(e->Name(), parts[i].Name);
        EXPECT_EQ(e->BaseArtNr(), parts[i].Art) << parts[i].Name;
        EXPECT_TRUE(NearVec(TransformPoint3D({0, 0, 0}, e->TM()), parts[i].Origin))
            << parts[i].Name;
    }
    // As with the tips, right socket and right nut take the model name of the left part while
    // their articles differ.
    EXPECT_EQ(group->GetElement(4)->WrlName(), "200401");
    EXPECT_EQ(group->GetElement(5)->WrlName(), "200501");
    // Cloning a universal strut is refused by an assertion instead of giving a strut without its
    // set.
    EXPECT_THROW(TQvElement::Clone(s), EAssertionFailed);

    // Too long: the same 2500 tube, red.
    p.FPointB = PointAt("B1", {2900, 0, 0}, Up);
    // A second strut is built from the changed set; the first one is not rebuilt by the change.
    TQvStrutUniFlex l;
    l.SetParams(&p);
    l.Init();
    EXPECT_EQ(l.GetElement(1)->Color().ToInt(), QvColorRed.ToInt());
    EXPECT_EQ(l.GetElement(1)->BaseArtNr(), "200110");
}

TEST_F(QvStruts, FixedStrutTubeAndTurns) {
    // The steep row makes up for the offsets of 12.5: A becomes (0, 0, 12.5) and B, moved along
    // its direction -X, (225, 0, 312.5). The difference 225, 300 is 375 long and thus size 3.
    struct TCase {
        const char* Why;
        TVector3D B, DirB;
        double Turn;
        const char* Art;
        bool Red;
    } cases[] = {
        {"level, same directions: the Same turn", {375, 0, 0}, Up, 90, "202103#", false},
        {"steep, other direction: the Steep turn",
         {237.5, 0, 312.5},
         {-1, 0, 0},
         180,
         "202103#",
         false},
        {"off the raster alone keeps its colour", {380, 0, 0}, {0, 1, 0}, 0, "202103#", false},
        {"too long is red", {1125, 0, 0}, {0, 1, 0}, 0, "", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TUni::TParams p("F");
        p.Init(TUni::sukFixed, PointAt("A", {0, 0, 0}, Up), PointAt("B", c.B, c.DirB));
        TQvStrutUniFixed s;
        s.SetParams(&p);
        s.Init();
        ASSERT_EQ(s.Count(), 1);
        const TQvElement* tube = s.GetElement(0);
        EXPECT_EQ(tube->Name(), "Tube");
        EXPECT_EQ(tube->BaseArtNr(), c.Art);
        // Being too long turns the tube red, while a raster error alone does not.
        EXPECT_EQ(tube->Color().ToInt(), (c.Red ? QvColorRed : QvColorLightGray).ToInt());
        TVertex3D ra, rb;
        TVector3D da, db;
        double ga = 0, gb = 0;
        ASSERT_TRUE(p.TryGetPointDirs(ra, rb, da, db, ga, gb));
        // A tip created with the strut's own values at A supplies the frame in which the tube must
        // lie.
        auto dummy = TUni::CreateTip("Dummy", 25, ra, da, 90 - ga);
        // ra and rb already contain the end offsets; the picked points would give another
        // distance.
        const TUni::TTubeParams t = TUni::TubeParamsFixed(ra.P, rb.P, apQv25S);
        // Seen from the tube, first the turn about its own axis, then the shift that centres it
        // between the ends, then the frame at A. The turn keeps the axis, so it shows in the
        // matrix entries but not in the position.
        const TMatrix expected =
            MultiplyMatrix(MultiplyMatrix(TCreateMatrix::RotAxisDeg({0, 0, 1}, c.Turn),
                                          TranslationMatrixXYZ(0, 0, t.MoveZ)),
                           dummy->TM());
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(tube->TM()[i], expected[i], 1e-6) << i;
        }
    }
}

TEST_F(QvStruts, StrutWithoutEndsIsMarkedAndKeptEmpty) {
    // Only the name is set, so kind and ends are missing and no direction can be computed.
    TUni::TParams empty("A1-B1-U1");
    TQvStrutUniFlex s;
    s.SetParams(&empty);
    EXPECT_NO_THROW(s.Init());
    EXPECT_EQ(s.Count(), 0);
    // The failure is reported as a tag on the strut and not as an exception, so Init can be called
    // for incomplete sets.
    EXPECT_TRUE(s.Tagged(tgHasError));
    EXPECT_EQ(s.Name(), "A1-B1-U1");
}

TEST_F(QvStruts, TubeElementAndSteepness) {
    // The outline climbs the outside to 750, steps in to D32 for the last 42, which is down to
    // 708, runs along the bore D28 to 42 and leaves through D32 again. The blanks belong to the
    // compared text.
    EXPECT_EQ(CreateTubeElement("Tube", 36, 28, 750)->Def(),
              "M36  D36; H750;  D32; H708;  D28; H42; D32; H0; D36");
    const TUni::TPoint p25 = PointAt("A", {0, 0, 0}, Up);
    // The parts are made from the raster of the end alone, so one point is enough to ask for them.
    EXPECT_EQ(p25.GetCrossPiece("C")->Def(), "M10.7H-7;D10.7;H7D10.7;D0");
    EXPECT_EQ(p25.GetScrew("S")->Def(), "M6H-25;D6;H-7.5;D4;H0;D8;H4.2;D4;H1.2;D0");
    EXPECT_EQ(p25.GetScrew("S")->BaseArtNr(), "200322");
    // Off the kit's rasters: sizes from the raster, no articles.
    const TUni::TPoint p16 = PointAt("A", {0, 0, 0}, Up, apQv16S);
    // On 16 the diameter is 0.4 * 16 = 6.4 and the half length 16 / 4 = 4.
    EXPECT_EQ(p16.GetCrossPiece("C")->Def(), "M6.4H-4;D6.4;H4D6.4;D0");
    EXPECT_EQ(p16.GetCrossPiece("C")->BaseArtNr(), "");
    EXPECT_EQ(p16.GetBaseArtNr(true), "");
    // 4 up on 3 across is 53.13 degrees above the plane and steep, 4 across on 3 up is 36.87 and
    // flat, so the limit lies between the two.
    EXPECT_TRUE(IsSteepToPlane({0, 0, 0}, Up, {3, 0, 4}));
    EXPECT_FALSE(IsSteepToPlane({0, 0, 0}, Up, {4, 0, 3}));
    // The length of a vector does not matter for its direction, but a tilt of 0.01 already counts
    // as another one.
    EXPECT_TRUE(IsSameDirection(Up, {0, 0, 2}));
    EXPECT_FALSE(IsSameDirection(Up, {0, 0.01, 1}));
}
using TCtl = TQvStrutControl;

// The global extent of the children's volume boxes.
void ChildSpan(const TQvContainer& C, TVector3D& Min, TVector3D& Max) {
    // The range starts inside out, so the first corner sets both limits. A container without
    // children returns it that way.
    Min = {1e30, 1e30, 1e30};
    Max = {-1e30, -1e30, -1e30};
    for (int i = 0; i < C.Count(); ++i) {
        const TQvElement& e = *C.GetElement(i);
        const auto& b = e.FirstVolumeItem().LocalBox();
        // The three bits of k pick the low or high side per axis, so 0 to 7 are the eight corners:
        // k = 5 takes high X, low Y and high Z. A turned box needs them all, as its extreme corner
        // depends on the turn.
        for (int k = 0; k < 8; ++k) {
            const TVector3D p = TransformPoint3D(
                {k & 1 ? b.HDX : b.HCX, k & 2 ? b.HDY : b.HCY, k & 4 ? b.HDZ : b.HCZ}, e.TM());
            for (int a = 0; a < 3; ++a) {
                Min[a] = std::min(Min[a], p[a]);
                Max[a] = std::max(Max[a], p[a]);
            }
        }
    }
}

TEST_F(QvStruts, ControlSpanFlipsAndPickPlane) {
    TCtl c;
    // Raster 40 is used throughout, so the extent 100 by 40 by 80 is 2.5 R, R and 2 R.
    c.Init(apQv40S, TCtl::stcUL);
    EXPECT_EQ(c.Name(), "UL");
    EXPECT_TRUE(c.Tagged(tgMolecule) && c.Tagged(tgExpandPropertyName) && c.Tagged(tgNoCollision) &&
                c.Tagged(tgUnsichtbar));
    ASSERT_EQ(c.Count(), 3);
    EXPECT_EQ(c.GetElement(1)->Name(), "Vol-Mid");
    EXPECT_EQ(c.Color().ToInt(), QvColorSalmon.ToInt());
    TVector3D lo, hi;
    ChildSpan(c, lo, hi);
    // The bar's lower corner reaches R / 40 below the foot.
    EXPECT_TRUE(NearVec(lo, {0, 0, -1}, 1e-3));
    EXPECT_TRUE(NearVec(hi, {100, 40, 80}, 1e-3));

    // Foot at y 0, far end of the diagonal at y 1, on the plane (z 0).
    const auto local = [&](const TVector3D& P) {
        TVector3D l;
        // The plane has to be invertible; otherwise l would say nothing and the check stops at
        // this place.
        EXPECT_TRUE(LocalCoordsInCS(P, c.PickPlane(), l));
        return l;
    };
    // Local X is 0 at the edge and 1 in the middle of the width, at 20 of 40. Local Y runs along
    // the diagonal and is what a click is judged by.
    EXPECT_TRUE(NearVec(local({100, 0, 15}), {0, 0, 0}));
    EXPECT_TRUE(NearVec(local({20, 20, 75}), {1, 1, 0}));

    const TMatrix before = c.TM();
    // Flipping exchanges length and height: 100 by 80 becomes 80 by 100, and the overhang of 1
    // moves from Z to X.
    c.FlipSteepFlat();
    ChildSpan(c, lo, hi);
    EXPECT_TRUE(NearVec(lo, {-1, 0, 0}, 1e-3));
    EXPECT_TRUE(NearVec(hi, {80, 40, 100}, 1e-3));
    // Steep: the foot at the upper left, the far end lower right.
    EXPECT_GT(c.PickPlane().FP[2], 50);
    EXPECT_LT(c.PickPlane().FP[0], 40);
    // A second flip must bring back the exact placement, or repeated flipping would let the
    // control wander.
    c.FlipSteepFlat();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(c.TM()[i], before[i], 1e-9) << i;
    }
}

TEST_F(QvStruts, StrutFromTheControlsSet) {
    TCtl c;
    // The control has the raster apQv25D, yet the strut made from it is expected on apQv25S.
    c.Init(apQv25D, TCtl::stcUM);
    // The move shows that the strut takes over the place of the control and does not start at the
    // origin.
    c.Move(10, 20, 30);
    TCtl::TParams p("G-UM");
    // The control keeps a pointer to p, so the changes made in the loop reach it without another
    // SetParams.
    c.SetParams(&p);
    // A disabled set and the kind stkNone both give no strut; the kind then chooses between the
    // two classes.
    struct TCase {
        bool Enabled;
        TCtl::TKind Kind;
        int Size;
        const TRttiClass* Cls;
    } cases[] = {{false, TCtl::stkStd, 3, nullptr},
                 {true, TCtl::stkNone, 3, nullptr},
                 {true, TCtl::stkStd, 3, TQvStrutStd::StaticClass()},
                 {true, TCtl::stkAngleBracket, 1, TQvAngleBracket::StaticClass()}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(TEnum<TCtl::TKind>::Name(k.Kind));
        p.FEnabled = k.Enabled;
        p.FKind = k.Kind;
        p.FSize = k.Size;
        std::unique_ptr<TQvStrutBase> s = c.CreateStrutFromParams();
        // Both sides are reduced to "is there one", since a null class in the table stands for no
        // strut.
        ASSERT_EQ(s != nullptr, k.Cls != nullptr);
        if (s) {
            EXPECT_EQ(s->ClassType(), k.Cls);
            EXPECT_EQ(s->Name(), "UM");
            EXPECT_EQ(s->Size(), k.Size);
            EXPECT_EQ(s->Profil(), apQv25S);
            EXPECT_TRUE(NearVec(TransformPoint3D(ZeroVector3D, s->TM()), {10, 20, 30}));
        }
    }
    // A universal strut needs two ends, which a control does not have, so this kind is refused by
    // an assertion.
    p.FKind = TCtl::stkUni;
    EXPECT_THROW(c.CreateStrutFromParams(), EAssertionFailed);

    TCtl::TParams q("other");
    q.AssignValues(p);
    // The name stays while the kind and the enabling are taken over, as with the universal sets.
    EXPECT_EQ(q.FName, "other");
    EXPECT_EQ(q.FKind, TCtl::stkUni);
    EXPECT_TRUE(q.FEnabled);
}

// A group of five controls, 100 apart along X, each tied to its own set. The controls are the
// children 0 to 4, so struts made later start at index 5.
class QvStrutGroup : public QvStruts {
protected:
    void SetUp() override {
        QvStruts::SetUp();
        for (int i = 0; i < 5; ++i) {
            Sets[i] = TCtl::TParams("G-" + std::to_string(i));
            auto c = std::make_unique<TCtl>();
            // The placings follow one another from stcLL, and index 2 is stcUM, the one the
            // activation test relies on.
            c->Init(apQv25S, TCtl::TPlacing(TCtl::stcLL + i));
            // The control stores the address of the array entry, so tests may overwrite Sets[i] in
            // place and the control sees the new values.
            c->SetParams(&Sets[i]);
            c->Move(100 * i, 0, 0);
            Group.Add(c.release());
        }
    }
    // The cast is unchecked and holds for the indices 0 to 4 only; behind them are struts.
    TCtl& Control(int I) { return static_cast<TCtl&>(*Group.GetElement(I)); }
    // Declared before Group and therefore destroyed after it, so the controls do not outlive the
    // sets they point to.
    TCtl::TParams Sets[5];
    TQvStrutGroup Group{"G"};
};

TEST_F(QvStrutGroup, ActivationOfFiveControls) {
    // With false the group builds just what the sets ask for. Here no set is enabled, so nothing
    // is added and the group stays invisible.
    Group.CheckAndActivateStruts(false);
    EXPECT_EQ(Group.Count(), 5);
    EXPECT_TRUE(Group.Tagged(tgUnsichtbar));

    // With true and no enabled set, the control UM is switched on with a standard strut of size 2,
    // and the group becomes visible.
    Group.CheckAndActivateStruts(true);
    ASSERT_EQ(Group.Count(), 6);
    EXPECT_FALSE(Group.Tagged(tgUnsichtbar));
    EXPECT_TRUE(Sets[2].FEnabled);
    EXPECT_EQ(Sets[2].FKind, TCtl::stkStd);
    EXPECT_EQ(Sets[2].FSize, 2);
    auto* s = dynamic_cast<TQvStrutStd*>(Group.GetElement(5));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Name(), "UM");
    // The property name joins the names of group and placing and is the key under which the
    // manager finds the set.
    EXPECT_EQ(s->PropertyName(), "G-UM");

    const auto dict = Group.CreateDict();
    // There is an entry per control, with null for those without a strut, so at() does not throw
    // for a control of the group.
    ASSERT_EQ(dict.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dict.at(&Control(i)), i == 2 ? s : nullptr) << i;
    }
    // Within 1e-6 of the control's origin it still belongs to it; further off to none.
    s->Move(5e-7, 0, 0);
    EXPECT_EQ(Group.CreateDict().at(&Control(2)), s);
    // The moves add up to 1.05e-5, past the tolerance. A strut that matches no control is an
    // assertion failure and is not passed over.
    s->Move(1e-5, 0, 0);
    EXPECT_THROW(Group.CreateDict(), EAssertionFailed);
}

TEST_F(QvStrutGroup, ReplaceAndDeleteAStrut) {
    // A new value in the same array entry; the pointer held by the control stays good.
    Sets[1] = TCtl::TParams("G-1");
    Sets[1].FEnabled = true;
    Sets[1].FKind = TCtl::stkStd;
    Sets[1].FSize = 1;
    Group.CheckAndActivateStruts(false);
    ASSERT_EQ(Group.Count(), 6);
    Sets[1].FKind = TCtl::stkAngleBracket;
    // The control's set decides: it is changed first, and the call then exchanges the strut passed
    // in for one built from it. The pointer passed is not to be used afterwards.
    TQvStrutGroup::ReplaceOrDeleteExistingStrut(Control(1),
                                                static_cast<TQvStrutBase*>(Group.GetElement(5)));
    ASSERT_EQ(Group.Count(), 6);
    EXPECT_TRUE(dynamic_cast<TQvAngleBracket*>(Group.GetElement(5)));
    Sets[1].FEnabled = false;
    // The set is now disabled, so nothing is built and the old strut just goes.
    TQvStrutGroup::ReplaceOrDeleteExistingStrut(Control(1),
                                                static_cast<TQvStrutBase*>(Group.GetElement(5)));
    EXPECT_EQ(Group.Count(), 5);
    // A new strut where there was none.
    Sets[3].FEnabled = true;
    Sets[3].FKind = TCtl::stkStd;
    Sets[3].FSize = 2;
    TQvStrutGroup::ReplaceOrDeleteExistingStrut(Control(3), nullptr);
    ASSERT_EQ(Group.Count(), 6);
    EXPECT_EQ(Group.CreateDict().at(&Control(3)), Group.GetElement(5));

    // This control is in no group, so there is no place to put a strut.
    TCtl loose;
    loose.Init(apQv25S, TCtl::stcLL);
    EXPECT_THROW(TQvStrutGroup::ReplaceOrDeleteExistingStrut(loose, nullptr), EAssertionFailed);
    // A child without a set.
    auto bare = std::make_unique<TCtl>();
    bare->Init(apQv25S, TCtl::stcDP);
    Group.Add(bare.release());
    // The check is made for the control without a set even though the other five are in order.
    EXPECT_THROW(Group.CheckAndActivateStruts(false), EAssertionFailed);
}

TEST_F(QvStruts, ControlFromAnElementLine) {
    auto e = CreatePart("TQvStrutControl", "Profil=apQv25S Placing=stcUR");
    ASSERT_TRUE(e);
    e->AfterCreateByParam();
    auto& c = static_cast<TCtl&>(*e);
    EXPECT_EQ(c.Name(), "UR");
    EXPECT_EQ(c.Placing(), TCtl::stcUR);
    // The line gives raster and placing; the set is tied on later by SetParams and is null until
    // then.
    EXPECT_EQ(c.Params(), nullptr);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.GetAdditionalQvParams(), "Placing=stcUR");
    auto n = CreatePart("TQvStrutControl", "Profil=apQv25S");
    ASSERT_TRUE(n);
    n->AfterCreateByParam();
    // A missing placing is allowed and becomes stcNone.
    EXPECT_EQ(static_cast<TCtl&>(*n).Placing(), TCtl::stcNone);
}
// A box with its own pick points (local point, normal).
struct TPickable : TQvElement {
    std::vector<std::pair<TVector3D, TVector3D>> Points;
    // Turns the points set by a test into pick points, so a test decides exactly which places and
    // directions can be picked.
    void MakePoints(TLocalPickPoint::TList& SL) override {
        for (const auto& [p, n] : Points) {
            SL.CreatePickPoint(p, n);
        }
    }
};

// A strut factory with elements to pick on. The picks are passed in as matrices, so no view or
// mouse is involved.
class QvStrutFactory : public QvStruts {
protected:
    // The mode must be the one given to F.Init. By default there is one point on the upper side
    // looking up.
    TQvElement& Element(const std::string& Name, TQvElement::TSelectedFromDialog Mode,
                        std::vector<std::pair<TVector3D, TVector3D>> Points = {{{0, 0, 25}, Up}},
                        const TVector3D& At = ZeroVector3D) {
        auto e = std::make_unique<TPickable>();
        e->InitLWH(Name, apQv25S, 100, 25, 25);
        e->Points = std::move(Points);
        e->Move(At);
        e->SetSelectedFromDialog(Mode);
        // The vector owns the elements through pointers, so the references returned earlier stay
        // good when it grows.
        Elements.push_back(std::move(e));
        return *Elements.back();
    }
    // Declared before the factory, so the factory goes first and the elements it refers to are
    // still alive then.
    std::vector<std::unique_ptr<TQvElement>> Elements;
    TQvStrutFactory F;
};

TEST_F(QvStrutFactory, PickSequencesFlexible) {
    F.Init(TQvElement::sdStrutUni1);
    TQvElement& e1 = Element("E1", TQvElement::sdStrutUni1);
    TQvElement& e2 = Element("E2", TQvElement::sdStrutUni1);
    // Two picks on the same element: the second one corrects end A and does not become end B.
    F.SetPoint(&e1, MatrixAt({0, 0, 0}, Up), false);
    F.SetPoint(&e1, MatrixAt({10, 0, 0}, Up), false);
    EXPECT_EQ(F.CurrPoint(), TQvStrutFactory::ptA);
    // One end makes the factory active, while Initialized needs both.
    EXPECT_FALSE(F.Initialized());
    EXPECT_TRUE(F.Active());
    EXPECT_TRUE(e1.Selected());
    ASSERT_EQ(F.Count(), 1);
    const auto* mark = dynamic_cast<TQvCylindricBase*>(F.GetElement(0));
    ASSERT_TRUE(mark);
    // The marker is a short cylinder up to R / 2 = 12.5 with a cone ending in a point at 1.5 R =
    // 37.5.
    EXPECT_EQ(mark->Def(), "M25H0;D25H12.5;D0H37.5");
    EXPECT_EQ(mark->Color().ToInt(), QvColorGreen.ToInt());

    // One row picks both ends anew. Between the rows the factory is not reset, so the display of
    // the row before must be replaced as well.
    struct TCase {
        const char* Why;
        TVector3D PA, NA, PB;
        bool Ready;
        const TBaseColor* Cylinder;
        bool RedA;
    } cases[] = {
        {"400 apart: too short", {0, 0, 0}, Up, {400, 0, 0}, false, &QvColorMaroon, false},
        {"450 apart: the strut", {0, 0, 0}, Up, {450, 0, 0}, true, nullptr, false},
        {"A along the strut", {0, 0, 0}, {1, 0, 0}, {450, 0, 0}, false, &QvColorDarkGreen, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // E1 already holds end A, so this pick moves A even though B is set; the pick on E2 then
        // sets B.
        F.SetPoint(&e1, MatrixAt(c.PA, c.NA), false);
        F.SetPoint(&e2, MatrixAt(c.PB, Up), false);
        EXPECT_EQ(F.CurrPoint(), TQvStrutFactory::ptB);
        EXPECT_TRUE(F.Initialized());
        EXPECT_EQ(F.Ready(), c.Ready);
        if (c.Ready) {
            // A finished strut takes the place of the markers, so it is the single child.
            ASSERT_EQ(F.Count(), 1);
            auto* s = dynamic_cast<TQvStrutUniFlex*>(F.GetElement(0));
            ASSERT_TRUE(s);
            EXPECT_TRUE(s->Selected());
            // The name of the end comes from the picked element and later becomes part of the
            // set's name.
            EXPECT_EQ(s->Params()->FPointB.FName, "E2");
            continue;
        }
        // While the strut is not possible the children are marker A, the connecting cylinder and
        // marker B.
        ASSERT_EQ(F.Count(), 3);
        EXPECT_EQ(F.GetElement(1)->Name(), "C");
        // The colour gives the reason: 400 is below the limit of 410 for the shortest tube, while
        // in the last row the length fits and the direction at A does not.
        EXPECT_EQ(F.GetElement(1)->Color().ToInt(), c.Cylinder->ToInt());
        EXPECT_EQ(F.GetElement(0)->Color().ToInt(), (c.RedA ? QvColorRed : QvColorGreen).ToInt());
        // Marker B differs from A by a step from 11.25 to 13.75, 1.25 to either side of the 12.5
        // of A.
        EXPECT_EQ(static_cast<TQvCylindricBase*>(F.GetElement(2))->Def(),
                  "M25H0;D25H11.25;H13.75;D0H37.5");
    }
    // A forced pick sets A even on another element.
    F.SetPoint(&e2, MatrixAt({0, 0, 0}, Up), true);
    EXPECT_EQ(F.ItemA()->QvE(), &e2);
    // The element that gave up end A has to lose its selection too, or two elements would look
    // picked for one end.
    EXPECT_FALSE(e1.Selected());

    // Resetting also undoes what the factory did to the elements: the selection is gone and the
    // points are blue again.
    F.ResetParams();
    EXPECT_EQ(F.ItemA(), nullptr);
    EXPECT_FALSE(F.Initialized());
    EXPECT_FALSE(e2.Selected());
    EXPECT_EQ(F.Count(), 0);
    for (TQvElement* e : {&e1, &e2}) {
        for (const auto& p : *e->SelectedPickPointList()) {
            EXPECT_EQ(p->ColorGroup(), TLocalPickItem::cgBlue);
        }
    }
}

TEST_F(QvStrutFactory, PickPointColoursFlexible) {
    F.Init(TQvElement::sdStrutUni1);
    TQvElement& e1 =
        Element("E1", TQvElement::sdStrutUni1, {{{0, 0, 25}, Up}, {{50, 0, 25}, {1, 0, 0}}});
    TQvElement& e2 =
        Element("E2", TQvElement::sdStrutUni1,
                {{{0, 0, 25}, Up}, {{0, 0, 0}, {-1, 0, 0}}, {{0, 0, -100}, Up}}, {450, 0, 0});
    // Collects the colours in the order of the points, which is the order given when the element
    // was made.
    const auto colours = [](TQvElement& E) {
        std::vector<TLocalPickItem::TColorGroup> res;
        for (const auto& p : *E.SelectedPickPointList()) {
            res.push_back(p->ColorGroup());
        }
        return res;
    };
    using C = TLocalPickItem::TColorGroup;
    F.SetPoint(&e1, MatrixAt({0, 0, 25}, Up), false);
    // With one end picked there is nothing to judge the points by, so those of its element are
    // gray.
    EXPECT_EQ(colours(e1), (std::vector<C>{TLocalPickItem::cgGray, TLocalPickItem::cgGray}));
    // The second pick brings the strut direction, along X over 450, and the points of both
    // elements are judged again.
    F.SetPoint(&e2, MatrixAt({450, 0, 25}, Up), false);
    // A's top point reaches E2; the side point looks along the strut.
    EXPECT_EQ(colours(e1), (std::vector<C>{TLocalPickItem::cgGreen, TLocalPickItem::cgGray}));
    // Both angles fit; neither; only from B's side.
    EXPECT_EQ(colours(e2), (std::vector<C>{TLocalPickItem::cgGreen, TLocalPickItem::cgRed,
                                           TLocalPickItem::cgYellow}));
    EXPECT_TRUE(F.Ready());
    F.ResetParams();
    for (TQvElement* e : {&e1, &e2}) {
        for (C c : colours(*e)) {
            EXPECT_EQ(c, TLocalPickItem::cgBlue);
        }
    }
}

// The same sequence in the mode for fixed struts, where the distance must also meet the raster.
TEST_F(QvStrutFactory, PickSequencesFixed) {
    F.Init(TQvElement::sdStrutUni2);
    TQvElement& e1 = Element("E1", TQvElement::sdStrutUni2);
    TQvElement& e2 = Element("E2", TQvElement::sdStrutUni2);
    struct TCase {
        double Dist;
        bool Ready;
        const TBaseColor* Cylinder;
    } cases[] = {
        {375, true, nullptr}, {380, false, &QvColorMaroon}, {1125, false, &QvColorRoyalBlue}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dist);
        F.SetPoint(&e1, MatrixAt({0, 0, 0}, Up), false);
        // Both ends are lifted alike by 12.5, so the distance between them stays the Dist of the
        // row.
        F.SetPoint(&e2, MatrixAt({c.Dist, 0, 0}, Up), false);
        EXPECT_EQ(F.Ready(), c.Ready);
        if (c.Ready) {
            ASSERT_EQ(F.Count(), 1);
            EXPECT_TRUE(dynamic_cast<TQvStrutUniFixed*>(F.GetElement(0)));
            continue;
        }
        ASSERT_EQ(F.Count(), 3);
        // The marker for fixed struts has its own outline; its step at 8.333 is a third of the
        // raster 25.
        EXPECT_EQ(static_cast<TQvCylindricBase*>(F.GetElement(0))->Def(),
                  "M-1H0;D25;H8.333;H25;D0");
        // Off the raster is maroon; 1125 is on the raster as size 9 but too long and is royal
        // blue.
        EXPECT_EQ(F.GetElement(1)->Color().ToInt(), c.Cylinder->ToInt());
    }
}

TEST_F(QvStrutFactory, EditingHidesAndShowsTheStrut) {
    TUni::TParams p("E1-E2-U1");
    p.Init(TUni::sukFixed, PointAt("E1", {0, 0, 0}, Up), PointAt("E2", {375, 0, 0}, Up));
    // The kind in the set chooses the class that is created.
    std::unique_ptr<TUni> s = TQvStrutFactory::CreateStrut(p);
    ASSERT_TRUE(dynamic_cast<TQvStrutUniFixed*>(s.get()));
    F.Init(TQvElement::sdStrutUni2);
    // The strut being edited is hidden so that it does not cover the one under construction. The
    // factory keeps its address.
    F.SetEditBase(s.get());
    EXPECT_TRUE(s->Tagged(tgUnsichtbar));
    // Clear shows the strut again and lets go of the pointer, here before s is destroyed at the
    // end of the test.
    F.Clear();
    EXPECT_EQ(F.EditBase(), nullptr);
    EXPECT_FALSE(s->Tagged(tgUnsichtbar));
    p.FKind = TUni::sukNone;
    // A set without a kind names no class to create and is refused by an assertion.
    EXPECT_THROW(TQvStrutFactory::CreateStrut(p), EAssertionFailed);
}

TEST_F(QvStrutFactory, AngleClassesAndFixedPairs) {
    // Two ends in one place have no direction, so neither condition can hold.
    EXPECT_EQ(TQvStrutFactory::FlexAngleClass({0, 0, 0}, {0, 0, 0}, Up), xNone);
    EXPECT_EQ(TQvStrutFactory::FlexAngleClass({0, 0, 0}, {450, 0, 0}, Up), xBoth);
    EXPECT_EQ(TQvStrutFactory::FlexAngleClass({0, 0, 0}, {300, 0, 0}, Up), xLeft);
    EXPECT_EQ(TQvStrutFactory::FlexAngleClass({0, 0, 0}, {0, 0, 450}, Up), xRight);
    const TVector3D down{0, 0, -1};
    // A pair needs a length on the raster and a suitable position of the two faces. 300 with 225
    // and 225 with 300 are both 375 long, size 3, so among these rows the faces decide; 380 fails
    // by its length.
    struct TCase {
        const char* Why;
        TVertex3D A, B;
        bool Valid;
    } cases[] = {{"3-4-5 diagonal", {{0, 0, 0}, Up}, {{300, 0, 225}, down}, true},
                 {"diagonal onto a face turned away", {{0, 0, 0}, Up}, {{300, 0, 225}, Up}, false},
                 {"along both faces on one axis", {{0, 0, 0}, Up}, {{375, 0, 0}, Up}, false},
                 {"along both faces in the plane", {{0, 0, 0}, Up}, {{225, 300, 0}, Up}, true},
                 {"off the raster", {{0, 0, 0}, Up}, {{380, 0, 0}, Up}, false}};
    for (const TCase& c : cases) {
        EXPECT_EQ(TQvStrutFactory::IsFixedPairValid(c.A, c.B, apQv25S), c.Valid) << c.Why;
    }
}
// Adds the manager to the five controls. The sets clicked on are those of the fixture and are not
// held by M.
class QvStrutManager : public QvStrutGroup {
protected:
    void TearDown() override {
        // The shift state is a static hook, so a lambda left in it would act on the tests that
        // follow.
        TQvStrutManager::SetShiftState(nullptr);
        QvStrutGroup::TearDown();
    }
    // A click at height Y (0 foot, 1 far end) on the control's face.
    void Click(int I, double Y) {
        // Local X 1 is the middle of the width, so the click is well on the face and Y alone
        // decides the zone.
        M.HandleSelection(Control(I), LocalToGlobalCS(Control(I).PickPlane(), 1, Y, 0));
    }
    // Goes through the dictionary each time, since a click may have replaced the strut and left an
    // older pointer dangling.
    TQvStrutBase* StrutOf(int I) { return Group.CreateDict().at(&Control(I)); }
    testing::AssertionResult Is(int I, bool Strut, bool Enabled, TCtl::TKind Kind, int Size) {
        TQvStrutBase* s = StrutOf(I);
        const TCtl::TParams& p = Sets[I];
        // Checks set and strut together, because a click has to change both: a strut whose size
        // differs from its set fails here.
        if ((s != nullptr) != Strut || p.FEnabled != Enabled || p.FKind != Kind ||
            p.FSize != Size || (s && s->Size() != Size)) {
            return testing::AssertionFailure()
                   << "control " << I << ": strut " << (s != nullptr) << " enabled " << p.FEnabled
                   << " kind " << TEnum<TCtl::TKind>::Name(p.FKind) << " size " << p.FSize;
        }
        return testing::AssertionSuccess();
    }
    TQvStrutManager M;
};

TEST_F(QvStrutManager, ClicksOnControls) {
    // The three zones on the diagonal: the upper one steps up, the lower one steps down and the
    // middle one switches on and off.
    const double upper = 0.85, middle = 0.55, lower = 0.25;
    // In a group without a strut the first click just makes one of size 1; the next one raises the
    // size.
    Click(0, upper);
    EXPECT_TRUE(Is(0, true, true, TCtl::stkStd, 1));
    Click(0, upper);
    EXPECT_TRUE(Is(0, true, true, TCtl::stkStd, 2));
    // The order of steps is bracket 1, bracket 2, standard 1, standard 2 and so on. Two steps down
    // from standard 2 pass standard 1 and end at bracket 2.
    Click(0, lower);
    Click(0, lower);
    EXPECT_TRUE(Is(0, true, true, TCtl::stkAngleBracket, 2));
    EXPECT_TRUE(dynamic_cast<TQvAngleBracket*>(StrutOf(0)));
    Click(0, 0.4); // between the zones
    EXPECT_TRUE(Is(0, true, true, TCtl::stkAngleBracket, 2));
    // Switching off removes the strut but leaves kind and size in the set, so that switching on
    // again brings the same one back.
    Click(0, middle);
    EXPECT_TRUE(Is(0, false, false, TCtl::stkAngleBracket, 2));
    Click(0, middle);
    EXPECT_TRUE(Is(0, true, true, TCtl::stkAngleBracket, 2));
    // The only strut moves to the clicked control.
    Click(1, upper);
    EXPECT_TRUE(Is(1, true, true, TCtl::stkAngleBracket, 2));
    // The control left behind keeps its kind and size too and is merely disabled.
    EXPECT_TRUE(Is(0, false, false, TCtl::stkAngleBracket, 2));
    // A middle click adds a second one of the same kind.
    Click(2, middle);
    EXPECT_TRUE(Is(2, true, true, TCtl::stkAngleBracket, 2));
    EXPECT_TRUE(Is(1, true, true, TCtl::stkAngleBracket, 2));
    // Five controls and two struts: unlike the upper click, the middle one left the existing strut
    // where it was.
    EXPECT_EQ(Group.Count(), 7);

    // With the shift key held the middle click turns the whole group from flat to steep; control 1
    // stays enabled, as the last check shows.
    TQvStrutManager::SetShiftState([] { return true; });
    Click(1, middle);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Sets[i].FSteep) << i;
        if (TQvStrutBase* s = StrutOf(i)) {
            for (int k = 0; k < 16; ++k) {
                // The struts have to turn together with their controls, otherwise CreateDict could
                // no longer pair them.
                EXPECT_NEAR(s->TM()[k], Control(i).TM()[k], 1e-9);
            }
        }
    }
    EXPECT_TRUE(Is(1, true, true, TCtl::stkAngleBracket, 2));
}

TEST_F(QvStrutManager, StepsThroughTheKinds) {
    Sets[0].FKind = TCtl::stkStd;
    // Size 10 is the upper end of the steps, so a further step up changes nothing.
    Sets[0].FSize = 10;
    Sets[0].FEnabled = true;
    Group.CheckAndActivateStruts(false);
    Click(0, 0.85);
    EXPECT_TRUE(Is(0, true, true, TCtl::stkStd, 10));
    // The set is changed behind the strut's back. The click starts from the set and not from the
    // strut in the group.
    Sets[0].FKind = TCtl::stkAngleBracket;
    Sets[0].FSize = 1;
    Click(0, 0.25);
    EXPECT_EQ(Sets[0].FKind, TCtl::stkAngleBracket);
    EXPECT_EQ(Sets[0].FSize, 1);
    // Two steps up from the lowest one: bracket 2, then the change to standard 1.
    Click(0, 0.85);
    Click(0, 0.85);
    EXPECT_TRUE(Is(0, true, true, TCtl::stkStd, 1));
}

TEST_F(QvStrutManager, UniversalSetsAndDeactivations) {
    const TUni::TPoint a = PointAt("A1", {0, 0, 0}, Up);
    const TUni::TPoint b = PointAt("B1", {1000, 0, 0}, Up);
    EXPECT_EQ(M.CreateNewStrutUniParam(TUni::sukFlex, a, b).FName, "A1-B1-U1");
    // The same two ends may carry several struts; the number at the end keeps their names apart.
    TUni::TParams& second = M.CreateNewStrutUniParam(TUni::sukFlex, a, b);
    EXPECT_EQ(second.FName, "A1-B1-U2");
    EXPECT_EQ(second.FPointB.FName, "B1");
    M.UniParams().erase("A1-B1-U1");
    // The first free number is taken, so the gap left by U1 is filled and U3 is not used. The kind
    // plays no part in the name.
    EXPECT_EQ(M.CreateNewStrutUniParam(TUni::sukFixed, a, b).FName, "A1-B1-U1");

    std::unique_ptr<TUni> strut = TQvStrutFactory::CreateStrut(second);
    TQvElement* tip = strut->GetElement(0);
    TQvElement* res = nullptr;
    // The picked element is a part of the strut; the search goes up through the parents and
    // returns the strut itself.
    EXPECT_TRUE(TQvStrutManager::IsStrut(tip, res));
    EXPECT_EQ(res, strut.get());
    // For a universal strut the set leaves the manager, found here by way of a mere part. The
    // reference second must not be used from here on.
    M.DeactivateStrut(*tip);
    EXPECT_EQ(M.UniParams().count("A1-B1-U2"), 0u);
    // The fixed set that took over the name A1-B1-U1 is still there.
    EXPECT_EQ(M.UniParams().size(), 1u);
    M.DeactivateUniStrutGroup();
    EXPECT_TRUE(M.UniParams().empty());

    // A standard strut's set is only disabled, under the group's name and its own.
    auto set = std::make_unique<TCtl::TParams>("G-UM");
    set->FEnabled = true;
    set->FKind = TCtl::stkStd;
    set->FSize = 2;
    TCtl::TParams& um = *(M.StdParams()["G-UM"] = std::move(set));
    // The group builds from the fixture's set, which gets the values but keeps its own name; the
    // manager's set is found by the strut's property name G-UM.
    Sets[2].AssignValues(um);
    Group.CheckAndActivateStruts(false);
    TQvStrutBase* s = StrutOf(2);
    ASSERT_TRUE(s);
    EXPECT_TRUE(TQvStrutManager::IsStrut(s, res));
    EXPECT_EQ(res, s);
    M.DeactivateStrut(*s);
    EXPECT_FALSE(um.FEnabled);
    // Kind and size are kept, so the user gets the same strut back on enabling it again.
    EXPECT_EQ(um.FKind, TCtl::stkStd);
    // Enabled by hand once more, so that the call for the whole group has something to switch off.
    um.FEnabled = true;
    M.DeactivateStdStrutGroup();
    EXPECT_FALSE(um.FEnabled);
    EXPECT_FALSE(TQvStrutManager::IsStrut(&Control(0), res));
    // A control is not a strut, and the result is set to null so that the strut found before does
    // not linger in it.
    EXPECT_EQ(res, nullptr);
}
} // namespace

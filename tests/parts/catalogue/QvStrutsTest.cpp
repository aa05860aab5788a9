// The standard strut and the angle bracket: box, tube and article over size and raster, the
// captions on the four faces, the creation from an element line and clones.
#include <gtest/gtest.h>

#include <cmath>

#include "CatalogueTestSupport.h"
#include "QvStruts.h"
#include "QvZylinder.h"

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
                                "50-1=205201\n";

class QvStruts : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        UseKitTables(std::string(TestKitTables) + StrutTables);
    }
    template <class T> std::unique_ptr<T> Make(TQvProfile P, int Size) {
        auto s = std::make_unique<T>();
        s->Init("S", P, Size);
        return s;
    }
    // The text lines the caption draws.
    template <class T> std::vector<std::string> CaptionTexts(T& S) {
        std::vector<std::string> res;
        for (const std::string& c : Calls([&] { S.MakeCaption(); })) {
            if (c.rfind("text", 0) == 0) {
                res.push_back(c);
            }
        }
        return res;
    }
};

TVector3D At(const TQvElement& E, const TVector3D& P) {
    return TransformPoint3D(P, E.TM());
}

TEST_F(QvStruts, StandardStrutOverSizeAndRaster) {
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
        const double l = (4 * c.Size + 1) * c.R;
        const double h = (3 * c.Size + 1) * c.R;
        EXPECT_NEAR(s->Len(), l, 1e-9);
        EXPECT_NEAR(s->Wid(), c.R, 1e-9);
        EXPECT_NEAR(s->Hei(), h, 1e-9);
        EXPECT_EQ(s->BaseArtNr(), c.Art);
        EXPECT_EQ(TQvStrutStd::GetBaseArtNr(c.Size, c.P, "#"),
                  *c.Art ? std::string(c.Art) + "#" : "");
        EXPECT_TRUE(s->Tagged(tgMolecule) && s->Tagged(tgNoQem) && s->Tagged(tgExpandPropertyName));
        ASSERT_EQ(s->Count(), 3);
        EXPECT_EQ(s->GetElement(0)->Name(), "Vol-Bot");
        EXPECT_TRUE(NearVec(s->GetElement(0)->FirstVolumeItem().LocalBox().Corner(),
                            {l - 0.68 * c.R, 0, 0}));
        const auto* tube = dynamic_cast<TQvCylindricBase*>(s->GetElement(1));
        ASSERT_TRUE(tube);
        EXPECT_EQ(tube->Name(), "Vol-Mid");
        EXPECT_NEAR(tube->Hei(), 5 * c.Size * c.R, 1e-9);
        // From the head down to the foot.
        EXPECT_TRUE(NearVec(At(*tube, {0, 0, 0}), {c.R / 2, c.R / 2, h - c.R / 2}));
        EXPECT_TRUE(NearVec(At(*tube, {0, 0, 5 * c.Size * c.R}), {l - c.R / 2, c.R / 2, c.R / 2}));
        EXPECT_EQ(s->GetElement(2)->Name(), "Vol-Top");
        EXPECT_TRUE(NearVec(s->GetElement(2)->FirstVolumeItem().LocalBox().Corner(),
                            {0, 0, h - 0.76 * c.R}));
        EXPECT_EQ(s->Color().ToInt(), QvColorLightGray.ToInt());
    }
}

TEST_F(QvStruts, TurnedPartProfileText) {
    auto t = CreateTurnedPart("T", 20, 12.5, 3, 40.25);
    EXPECT_EQ(t->Def(), "M20H3;D20;H40.25D12.5;D0");
    EXPECT_EQ(CreateCylinderPart("C", 25, 375)->Def(), "M25H0;D25;H375D25;D0");
}

TEST_F(QvStruts, AngleBracketBoxIndependentOfTheRaster) {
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
        EXPECT_NEAR(mid->Len(), 1.1 * b->Len(), 1e-9);
        EXPECT_TRUE(NearVec(At(*mid, {0, 0, 0}), {10, 0, b->Hei() - 9}));
        EXPECT_NEAR(b->GetElement(2)->Hei(), b->Hei(), 1e-9);
    }
}

TEST_F(QvStruts, CaptionsOnTheFourFaces) {
    // Size 3 on 25: a = 3.75, c = 1.5, y = 250 - a - c; -Y left, +Y right, -X and +X centred.
    auto s = Make<TQvStrutStd>(apQv25S, 3);
    const std::vector<std::string> texts = CaptionTexts(*s);
    const char* const expected[] = {"text 2.5 244.75 ", "text 322.5 244.75 ", "text 12.5 244.75 ",
                                    "text 12.5 1.5 "};
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i].rfind(expected[i], 0), 0u) << texts[i];
        EXPECT_EQ(texts[i].substr(texts[i].rfind(' ') + 1), "3.75") << texts[i];
    }
    // Without an article the class name is drawn: the same calls as that name as article.
    auto none = Make<TQvStrutStd>(apQv16S, 3);
    auto named = Make<TQvStrutStd>(apQv16S, 3);
    named->SetBaseArtNr("TQvStrutStd");
    EXPECT_EQ(CaptionTexts(*none), CaptionTexts(*named));
    named->SetBaseArtNr("202103");
    EXPECT_NE(CaptionTexts(*none), CaptionTexts(*named));

    // The bracket: height 0.2 R on all four sides, centred on each.
    auto b = Make<TQvAngleBracket>(apQv25S, 2);
    const std::vector<std::string> bt = CaptionTexts(*b);
    ASSERT_EQ(bt.size(), 4u);
    EXPECT_EQ(bt[0].rfind("text 12.5 2.5 ", 0), 0u) << bt[0];
    EXPECT_EQ(bt[3].rfind("text 75 2.5 ", 0), 0u) << bt[3];
    EXPECT_EQ(bt[3].substr(bt[3].rfind(' ') + 1), "5");
}

TEST_F(QvStruts, ElementLineAndClone) {
    auto e = CreatePart("TQvStrutStd", "Profil=apQv25S Size=4");
    ASSERT_TRUE(e);
    e->AfterCreateByParam();
    auto* s = dynamic_cast<TQvStrutStd*>(e.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Size(), 4);
    EXPECT_NEAR(s->Len(), 17 * 25, 1e-9);
    EXPECT_EQ(s->GetAdditionalQvParams(), "Size=4");

    auto d = CreatePart("TQvAngleBracket", "Profil=apQv40S");
    ASSERT_TRUE(d);
    d->AfterCreateByParam();
    EXPECT_EQ(static_cast<TQvStrutBase&>(*d).Size(), 1);
    EXPECT_NEAR(d->Len(), 100, 1e-9);

    auto c = TQvElement::Clone(*s);
    auto* cs = dynamic_cast<TQvStrutStd*>(c.get());
    ASSERT_TRUE(cs);
    EXPECT_EQ(cs->Size(), 4);
    ASSERT_EQ(cs->Count(), 3);
    EXPECT_NEAR(cs->GetElement(1)->Hei(), 500, 1e-9);
    EXPECT_EQ(cs->BaseArtNr(), s->BaseArtNr());
}
} // namespace

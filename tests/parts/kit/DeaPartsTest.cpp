// The measuring-machine parts: the adapter bodies by type and profile, the column base's
// stroke range and rastered stroke, the plate's margin and destinations, the dimension text
// that rebuilds a base, and the model-file keys.
#include <gtest/gtest.h>

#include "DeaParts.h"
#include "KitTestSupport.h"
#include "OpenStrucFace.h"
#include "QvUtils.h"
#include "SysIniFile.h"
#include "TestAppFolders.h"

namespace {
class DeaParts : public testing::Test {
protected:
    void SetUp() override {
        // Two lists are in use: the choice of an adapter reports to the first, a stroke out of
        // reach to the second.
        BuilderMessages2().Open();
        BuilderMessages3().Open();
    }
    void TearDown() override {
        BuilderMessages2().Close();
        BuilderMessages3().Close();
    }
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
};

// The defaults are a base height of 320 and a wanted stroke of 100. The column is 160 in diameter
// and the minimum distance 50.
std::unique_ptr<TDeaBasis> Base(TQvProfile P, TDeaAdapterTyp T, double GH = 320, double Hub = 100) {
    auto b = std::make_unique<TDeaBasis>();
    b->Init("S1-1", P, T, GH, Hub, 160, 50);
    return b;
}
} // namespace

TEST_F(DeaParts, AdapterBodiesByTypeAndProfile) {
    // The type asked for is not always the one built. An undefined type counts as old, a new
    // adapter for profile 16 falls back to the old one, and profile 50 falls back twice, to old
    // and then to size 25. Each fallback leaves one message.
    struct TCase {
        const char* Why;
        TDeaAdapterTyp Typ;
        TQvProfile Profil;
        std::string Name, ArtNr;
        int Messages;
        int Faces;
        size_t Dests;
    } cases[] = {
        {"old 16", deaAlt, apQv16D, "DEA-Five-16-alt", "90644", 0, 8, 10},
        {"old 25", deaUndefined, apQv25D, "DEA-Five-25-alt", "90653", 0, 8, 3},
        {"old 40", deaAlt, apQv40D, "DEA-Five-40-alt", "90668", 0, 8, 2},
        {"new 25", deaNeu, apQv25D, "DEA-Five-25-neu", "90682", 0, 16, 1},
        {"new 40, named like the 25", deaNeu, apQv40D, "DEA-Five-25-neu", "91511", 0, 16, 1},
        {"tolerance 25", deaTol, apQv25D, "DEA-Five-25-neu", "98529", 0, 16, 1},
        {"tolerance 40 keeps its placeholder", deaTol, apQv40D, "DEA-Five-25-neu", "xxxxx", 0, 16,
         1},
        {"new on 16: the old body", deaNeu, apQv16D, "DEA-Five-16-alt", "90644", 1, 8, 10},
        {"new on 50: two messages, old 25", deaNeu, apQv50D, "DEA-Five-25-alt", "90653", 2, 8, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Opening the list again sets its count back to zero. Otherwise the last case would also
        // count the message of the case before it.
        BuilderMessages2().Open();
        auto b = Base(c.Profil, c.Typ);
        TDeaAdapterKoerper* a = b->Adapter();
        ASSERT_TRUE(a);
        EXPECT_EQ(c.Name, a->Name());
        EXPECT_EQ(c.ArtNr, a->BaseArtNr());
        EXPECT_EQ(c.Messages, BuilderMessages2().Count());
        EXPECT_EQ(c.Faces, a->Count());
        // Face 2 is the top in all bodies, whatever their number of faces, so code may rely on
        // this index.
        EXPECT_EQ(a->GetFlaeche(2), a->FTop);
        EXPECT_EQ(a->ZMitte, b->Zwischenmass());
        TQvDockList sl;
        b->MakeFrameDests(sl, c.Profil);
        EXPECT_EQ(c.Dests, sl.size());
        TQvDockList other;
        // Asking with another profile gives no place, as with the plates.
        b->MakeFrameDests(other, apQv25T);
        EXPECT_EQ(0u, other.size());
    }
    BuilderMessages2().Open();
    // The tolerance type takes the same two steps as the new one, and the first message names the
    // type that was asked for.
    Base(apQv50D, deaTol);
    ASSERT_EQ(2, BuilderMessages2().Count());
    EXPECT_EQ("DEA-Adapter (Tol) für apQv50D nicht definiert - DEA-Adapter (Alt) verwendet",
              BuilderMessages2().List()[0]);
    EXPECT_EQ("DEA-Adapter (Alt) für apQv50D nicht zulässig - DEA-Adapter-25 (Alt) verwendet",
              BuilderMessages2().List()[1]);
}

TEST_F(DeaParts, StrokeRangeAndRasteredStroke) {
    auto b = Base(apQv25D, deaAlt, 320, 100);
    // 100 was asked for, but 90 can be reached. The variator keeps the wider range, so MaxHub is
    // the value to check against.
    EXPECT_EQ(90, b->MaxHub());
    EXPECT_EQ(210, b->Stange()->Hei());
    EXPECT_EQ(100, b->VarHub()->MaxValue());
    // stroke 0 lands on the raster counted from the axis minimum
    EXPECT_GE(b->Hub(), 0);
    EXPECT_LT(b->Hub(), 25);

    // With the raster on, a stroke that is too large is quietly lowered to the highest raster
    // position within 90. If the first position were 10, the steps 35, 60 and 85 would follow and
    // 85 would be taken.
    b->SetHub(100);
    const double v = b->Hub();
    EXPECT_LE(v, 90);
    EXPECT_GE(v, 0);
    EXPECT_GT(v + 25, 90) << "one raster less would not be needed";
    EXPECT_EQ(0, BuilderMessages3().Count());
    // The rod carries the stroke in its name, so the name has to follow each change.
    EXPECT_EQ(FloatToStrDec3(v), b->Stange()->Name());

    const double top = b->Adapter()->NPlus(alZ);
    // Turning the raster off does not move the base; it just lets the next SetHub take its value
    // as given, here 3 above the old position.
    b->SetGerastert(false);
    EXPECT_EQ(v, b->Hub()) << "a rastered value stays";
    b->SetHub(v + 3);
    EXPECT_NEAR(top + 3, b->Adapter()->NPlus(alZ), 1e-6);
    b->SetHub(100);
    EXPECT_EQ(100, b->Hub()) << "beyond MaxHub: reported and applied";
    // The same 100 left no message while the raster was on, since it was lowered then. Now it
    // exceeds the 90 and is reported once.
    ASSERT_EQ(1, BuilderMessages3().Count());
    EXPECT_EQ("S1-1: Hub zu groß, Rasterposition kann nicht erreicht werden",
              BuilderMessages3().List()[0]);

    b->SetRotationZ(90);
    EXPECT_EQ(90, b->RotationZ());
}

TEST_F(DeaParts, PlateMarginAndDestinations) {
    TDeaGrundplatte p25("GPDEA", apDea25, 1000, 600);
    // The given size is the usable area; a margin of 100 is added on both sides: 1000 + 200 and
    // 600 + 200.
    EXPECT_EQ(1200, p25.Len());
    EXPECT_EQ(800, p25.Wid());
    EXPECT_EQ(25, p25.Hei());
    TQvDockList sl;
    p25.MakeFrameDests(sl, apDea25);
    // The places cover the area without the margin, both ends included: 1000 / 25 + 1 = 41 and 600
    // / 25 + 1 = 25.
    EXPECT_EQ(41u * 25u, sl.size());
    TQvDockList none;
    p25.MakeFrameDests(none, apQv25D);
    EXPECT_EQ(0u, none.size());

    TDeaGrundplatte p16("GPDEA", apDea16, 1000, 600);
    EXPECT_EQ(112, p16.Rand());
    // The length is first raised to a multiple of 16, 63 * 16 = 1008, and then gets the margin of
    // 112 on both sides.
    EXPECT_EQ(1008 + 224, p16.Len());
}

TEST_F(DeaParts, DimensionTextRebuildsTheBase) {
    auto b = Base(apQv25D, deaNeu, 320, 100);
    b->SetRotationZ(90);
    // Has to come before SetHub: with the raster on, 33.3 would move to a raster position.
    b->SetGerastert(false);
    b->SetHub(33.3);
    const std::string text = b->DBDimensionen();
    EXPECT_EQ("P=\"apQv25D\" GH=320 MH=100 DM=160 MA=50 Rot=90 Hub=33.3 Typ=2", text);
    auto r = TQvElement::CreateByParamOf<TDeaBasis>(text);
    // The name is not in the text, so the rebuilt base gets a fixed one instead of S1-1.
    EXPECT_EQ("DIZUrir", r->Name());
    EXPECT_EQ(33.3, r->Hub()) << "not rounded to the raster";
    EXPECT_EQ(90, r->RotationZ());
    EXPECT_EQ(deaNeu, r->AdapterTyp());
    // The text holds the wanted stroke, MH=100; the reachable 90 is worked out again.
    EXPECT_EQ(90, r->MaxHub());
    // A number outside the known adapter types is refused with an exception.
    EXPECT_THROW(TQvElement::CreateByParamOf<TDeaBasis>("P=\"apQv25D\" GH=320 MH=100 Typ=9"),
                 TQvElement::eMinor);
}

TEST_F(DeaParts, ModelFileKeysAndStatus) {
    auto b = Base(apQv25D, deaNeu, 320, 100);
    TSysIniFile ini;
    int n = 0;
    b->WriteQVX(ini, n);
    const std::string s = QvWriteSection(*b);
    EXPECT_EQ("DEA5+Adapter", ini.ReadString(s, "Typ"));
    // The base has no article number of its own here; the file gets that of the adapter.
    EXPECT_EQ("90682", ini.ReadString(s, "ArtNr"));
    EXPECT_EQ(100, ini.ReadValue(s, "Hoehe"));
    EXPECT_EQ(160, ini.ReadValue(s, "Durchm")) << "the column's diameter, which the bill weighs";
    EXPECT_NE("", ini.ReadString(s, "CTraA"));
    EXPECT_NE(std::string::npos,
              b->StatusInfo().find("TDeaBasis.S1-1 Raster=25 Grundhöhe=320 Hub=" +
                                   FloatToStrComma(b->Hub(), 3, false, false) +
                                   " BasisDM=160 MinAbstand=50 AdapterZM=12,500 Gesamthöhe="))
        << b->StatusInfo();

    TDeaGrundplatte p("GPDEA", apDea25, 1000, 600);
    int m = 0;
    p.WriteQVX(ini, m);
    EXPECT_EQ("DEAGP", ini.ReadString(QvWriteSection(p), "Typ"));
}

TEST_F(DeaParts, AdapterFacesCarryBoresAndLabels) {
    struct TCase {
        const char* Why;
        TDeaAdapterTyp Typ;
        TQvProfile Profil;
        // A LabelFace of -1 means that no label is checked for this body.
        int BoreFace, Bores, PlainFace, LabelFace;
        std::string Label;
    } cases[] = {
        {"old 16: 5 x 3 on the side, no labels", deaAlt, apQv16D, 1, 15, 3, -1, ""},
        {"old 25: 3 x 2 on the side", deaAlt, apQv25D, 1, 6, 3, 7, "90653"},
        {"old 40: three and one on the bottom", deaAlt, apQv40D, 0, 4, 4, 3, "90668"},
        {"new 25: four on the top", deaNeu, apQv25D, 2, 4, 4, 15, "90682"},
        {"new 40: four on the top", deaTol, apQv40D, 2, 4, 4, 9, "xxxxx"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto b = Base(c.Profil, c.Typ);
        TDeaAdapterKoerper* a = b->Adapter();
        // The bore-free face serves as the measure: what the bored face holds beyond its count
        // must be the bores.
        const int plain = a->GetFlaeche(c.PlainFace)->Face().Count();
        EXPECT_EQ(c.Bores, a->GetFlaeche(c.BoreFace)->Face().Count() - plain);
        if (c.LabelFace >= 0) {
            const TStrucFace& f = a->GetFlaeche(c.LabelFace)->Face();
            // Stops before Text(0) is read from a face without a text. The label repeats the
            // article number, placeholder included.
            ASSERT_EQ(1, f.TextCount());
            EXPECT_EQ(c.Label, f.Text(0).Text());
        }
    }
}

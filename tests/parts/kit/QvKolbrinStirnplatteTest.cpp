// Face plates: body, top point, screws and their height for every kind on both rasters, and the
// shim-value captions with and without a shim before the plate.
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"
#include "SolidsTestSupport.h"
#include "TestAppFolders.h"

namespace {
using TSPV = TQvKTRX_Stirnplattenverschraubung;

// Creates face plates by class name and compares body, top point, screws and article number with a
// table, then records what their bodies draw as captions. The drawing tests put a shim and plates
// into one container, because a plate looks for its shim among the parts before it. A caption
// therefore depends on the order of the Add calls and on the shim's values at the moment of
// drawing. A last test covers the connecting plate of the reference ball, with its screws, nuts
// and centre offset.
TEST(QvKolbrinStirnplatte, KindsOnBothRasters) {
    struct TCase {
        const char* Cls;
        const char* Body;
        // L is the edge length in X and in Y, as the plates are square; H is the thickness and in
        // each row also the Z of the top point.
        double L, H;
        TVector3D Top;
        TSPV::TKind Kind;
        // Expected OffsetZ of the plate, below the thickness H in each row, for example 9.5 in a
        // plate of 15.
        double Z;
        // Key of the first screw only; the others are checked just for a "PS." key among them.
        const char* Screw;
        const char* Art;
    };
    // The last suffix sets the edge: 80 for _40D and 50 for _25D, so "Trivex_25D_40D" is 80 wide.
    // The two eccentric plates are the only rows with kAussen3. An article number does not single
    // out a class: 427308 stands for both the simple and the bolt plate.
    const TCase cases[] = {
        {"TQvKTRX_StirnplatteEinfach_40D",
         "KTRX Stirnplatte einfach",
         80,
         15,
         {40, 40, 15},
         TSPV::kAussen,
         9.5,
         "FK.M8x25",
         "427308"},
        {"TQvKTRX_StirnplatteEinfach_25D",
         "KTRX Stirnplatte einfach",
         50,
         15,
         {25, 25, 15},
         TSPV::kAussen,
         9.5,
         "FK.M5x16",
         "0"},
        {"TQvKTRX_StirnplatteShimZentrisch_40D",
         "KTRX Stirnplatte mit Shimblock zentrisch",
         80,
         15,
         {40, 40, 15},
         TSPV::kAussen,
         9.5,
         "FK.M8x25",
         "427307"},
        {"TQvKTRX_StirnplatteShimZentrisch_25D",
         "KTRX Stirnplatte mit Shimblock zentrisch",
         50,
         10,
         {25, 25, 10},
         TSPV::kAussen,
         5,
         "FK.M5x16",
         "427487"},
        {"TQvKTRX_StirnplatteShimExzentrisch_25D",
         "KTRX Stirnplatte mit Shimblock exzentrisch",
         50,
         10,
         {33, 33, 10},
         TSPV::kAussen3,
         5,
         "FK.M5x16",
         "427486"},
        {"TQvKTRX_StirnplatteShimExzentrisch_40D",
         "KTRX Stirnplatte mit Shimblock exzentrisch",
         80,
         15,
         {63, 63, 15},
         TSPV::kAussen3,
         9.5,
         "FK.M8x25",
         "427306"},
        {"TQvKTRX_StirnplatteShimKroepf_40D",
         "KTRX Stirnplatte mit gekröpftem Shimblock",
         80,
         15,
         {39, 103, 15},
         TSPV::kAussen,
         9.5,
         "FK.M8x25",
         "427349"},
        {"TQvKTRX_StirnplatteShimKroepf_25D",
         "KTRX Stirnplatte mit gekröpftem Shimblock",
         50,
         10,
         {26, 73, 10},
         TSPV::kAussen,
         5,
         "FK.M5x16",
         "427488"},
        {"TQvKTRX_StirnplatteShimwinkel20_40D",
         "KTRX Stirnplatte für Shimwinkel",
         80,
         15,
         {10, 10, 15},
         TSPV::kAussen,
         8,
         "FK.M8x25",
         "427428"},
        {"TQvKTRX_StirnplatteShimwinkel25_40D",
         "KTRX Stirnplatte für Shimwinkel",
         80,
         15,
         {9, 9, 15},
         TSPV::kAussen,
         8,
         "FK.M8x25",
         "427569"},
        {"TQvKTRX_StirnplatteShimwinkelKroepf_40D",
         "KTRX Stirnplatte für Shimwinkel gekröpft",
         80,
         15,
         {40, 1, 15},
         TSPV::kAussen,
         9.5,
         "FK.M8x25",
         "427428"},
        {"TQvKTRX_StirnplatteHakenspanner_40D",
         "KTRX Stirnplatte für Hakenspanner",
         80,
         15,
         {40, 40, 15},
         TSPV::kAussen,
         9.5,
         "FK.M8x25",
         "427345"},
        {"TQvKTRX_StirnplatteKniehebelspanner_25D",
         "KTRX Stirnplatte für Kniehebel",
         50,
         15,
         {25, 25, 15},
         TSPV::kAussen,
         9.5,
         "FK.M5x16",
         "0"},
        {"TQvKTRX_StirnplatteTrivex_40D",
         "KTRX Stirnplatte für Trivex",
         80,
         20,
         {0, 0, 20},
         TSPV::kAussen,
         11,
         "FK.M8x25",
         "427310"},
        {"TQvKTRX_StirnplatteTrivex_25D",
         "KTRX Stirnplatte für Trivex",
         50,
         15,
         {0, 0, 15},
         TSPV::kAussen,
         6,
         "FK.M5x16",
         "427490"},
        {"TQvKTRX_StirnplatteTrivex_25D_40D",
         "KTRX Stirnplatte für Trivex",
         80,
         15,
         {0, 0, 15},
         TSPV::kAussen,
         8,
         "FK.M8x20",
         "427311"},
        {"TQvKTRX_StirnplatteBolzen_40D",
         "KTRX Stirnplatte für Bolzen",
         80,
         15,
         {40, 40, 15},
         TSPV::kAussen,
         9.5,
         "FK.M8x25",
         "427308"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Cls);
        // The default parameter text says "Profil=apNone", so the sizes found below come from the
        // class and not from the line.
        std::unique_ptr<TQvElement> e = CreateByName(c.Cls);
        // Throws if the class does not belong to the face-plate family, which ends the test at
        // once.
        auto& p = dynamic_cast<TQvKTRXStirnplatteCustom&>(*e);
        EXPECT_EQ(p.Name(), c.Cls);
        // Fixes the order of body and screw connection; Child(0) and Child(1) below rely on it.
        ASSERT_EQ(ChildClasses(p),
                  "TQvKTRXStirnplatteCustom.TBase TQvKTRX_Stirnplattenverschraubung");
        const TQvElement& b = *p.Base();
        // Base() must be the very first child, not merely an equal element.
        EXPECT_EQ(&b, p.Child(0));
        EXPECT_EQ(b.Name(), c.Body);
        EXPECT_TRUE(HasBox(b, {0, 0, 0}, {c.L, c.L, c.H}));
        EXPECT_TRUE(HasTop(b, c.Top));
        EXPECT_EQ(b.BaseArtNr(), c.Art);
        EXPECT_EQ(p.Kind(), c.Kind);
        EXPECT_EQ(p.OffsetZ(), c.Z);
        const std::string keys = ScrewKeys(*p.Child(1));
        // Cuts the joined keys at the first blank, so "FK.M8x25 PS..." gives "FK.M8x25". With a
        // single key find returns npos and substr keeps the whole text.
        EXPECT_EQ(keys.substr(0, keys.find(' ')), c.Screw);
        EXPECT_NE(keys.find("PS."), std::string::npos) << keys;
    }
    // The family class has no profile: no body.
    TQvKTRX_StirnplatteEinfach bare;
    EXPECT_EQ(bare.ChildCount(), 0);
}

// The base class supplies the recording of draw calls; the folders are set up as in the other kit
// tests.
class QvKolbrinStirnplatteDraw : public TSolidsDrawTest {
protected:
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
};

// Returns the number of caption lines in Rec and appends them to All. All is not cleared here, so
// a caller that uses the same string again has to empty it first.
int SetTexts(const std::vector<std::string>& Rec, std::string& All) {
    int n = 0;
    for (const std::string& l : Rec) {
        if (l.rfind("obglxSetText", 0) == 0) {
            ++n;
            All += l + "; ";
        }
    }
    return n;
}

// Three captions are expected, one for each axis of the shim. VY is never set and still appears,
// as '0 mm'.
TEST_F(QvKolbrinStirnplatteDraw, ShimValuesOnlyWithAShimBefore) {
    TQvTreeContainer console("Konsole", apNone);
    std::unique_ptr<TQvElement> s =
        CreateByName("TQvKTRX_ShimXYZ", "Profil=apNone Par=\"TXY11 DSW7\"");
    // release() gives up the smart pointer, since the container is handed a raw one. The pointer
    // is kept to set values and to compare with TryFindShim later.
    auto* shim = static_cast<TQvKTRX_ShimXYZ*>(s.release());
    console.Add(shim);
    auto* plate = new TQvKTRX_StirnplatteShimExzentrisch_40D();
    // The plate has to come after the shim, because the search for a shim looks at what stands
    // before the plate.
    console.Add(plate);
    // Set after both parts are in the container: the caption takes the values when it is drawn,
    // not when the plate is added.
    shim->VX()->SetValue(1.5);
    shim->VZ()->SetValue(2);
    std::string all;
    const int n = SetTexts(Recorded([&] { plate->Base()->DrawFlexCaption(); }), all);
    // The recorded texts are appended to the message, so a wrong count shows what was drawn
    // instead.
    EXPECT_EQ(n, 3) << all;
    EXPECT_NE(all.find("'1.5 mm'"), std::string::npos) << all;
    EXPECT_NE(all.find("'0 mm'"), std::string::npos) << all;
    EXPECT_NE(all.find("'2 mm'"), std::string::npos) << all;
    // The search must return the shim itself, which also shows that the captions above came from
    // this element.
    EXPECT_EQ(plate->TryFindShim(), shim);

    // A container of its own, so that no shim stands before this plate although its kind can show
    // captions.
    TQvTreeContainer alone("Konsole", apNone);
    auto* other = new TQvKTRX_StirnplatteShimZentrisch_40D();
    alone.Add(other);
    // SetTexts appends, and the texts of the first plate would otherwise stay in the failure
    // message.
    all.clear();
    EXPECT_EQ(SetTexts(Recorded([&] { other->Base()->DrawFlexCaption(); }), all), 0) << all;
    // A plate without shim captions draws none even with a shim before it.
    auto* plain = new TQvKTRX_StirnplatteEinfach_40D();
    // Goes into the first container, behind the shim, so a missing caption is due to the kind of
    // plate and not to a missing shim.
    console.Add(plain);
    all.clear();
    EXPECT_EQ(SetTexts(Recorded([&] { plain->Base()->DrawFlexCaption(); }), all), 0) << all;
}
} // namespace

namespace {
// The plate lies centred on the origin, from -30 to 30, while the dummy behind it has its top
// point at (40, 40, 0). A part stacked on the dummy is therefore shifted sideways but not raised.
TEST(QvKolbrinRefBallPlate, PlateScrewsNutsAndCentreOffset) {
    TQvKTRX_RefBallPlate_40D r;
    EXPECT_EQ(r.Name(), "Verbindungsplatte für Referenzkugel");
    // Ends the test if a child is missing, as the three children are read by index below.
    ASSERT_EQ(ChildClasses(r), "TQvKTRX_RefBallPlateBase_40D TQvGroup TQvDummy");
    const TQvElement& plate = *r.Child(0);
    EXPECT_TRUE(HasBox(plate, {-30, -30, 0}, {30, 30, 20}));
    EXPECT_EQ(plate.BaseArtNr(), "427372");
    const TQvElement& g = *r.Child(1);
    EXPECT_EQ(ChildClasses(g),
              "TQvSchraube TQvSchraube TQvKTRX_TSlotNutShort_40D TQvKTRX_TSlotNutShort_40D");
    // ScrewKeys passes over parts that are not screws, so the group's four children give two keys.
    EXPECT_EQ(ScrewKeys(g), "FK.M8x20 FK.M8x20");
    const TQvElement& d = *r.Child(2);
    EXPECT_EQ(d.Name(), "Versatz in die Mitte");
    EXPECT_TRUE(HasTop(d, {40, 40, 0}));
    TQvKTRX_RefBallPlate bare;
    // Without a profile the family class builds no children.
    EXPECT_EQ(bare.ChildCount(), 0);
}
} // namespace

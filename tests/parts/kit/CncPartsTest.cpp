// The CNC parts: the base's children with and without stroke module, its stroke and cable
// direction, docking on the plate, the plate's destinations, the dimension texts that rebuild
// plate, base and bushing, re-linking by name, texts and the cable's strands.
#include <gtest/gtest.h>

#include "CncParts.h"
#include "GeomTestSupport.h"
#include "KitTestSupport.h"
#include "QvUtils.h"
#include "RtlClasses.h"
#include "SolidsTestSupport.h"
#include "SysMatrix4D.h"
#include "SysIniFile.h"
#include "TestAppFolders.h"

namespace {
class CncParts : public testing::Test {
protected:
    // The parts report problems to a shared message list. It is opened for each test, so the
    // counts below start at zero.
    void SetUp() override { BuilderMessages2().Open(); }
    void TearDown() override { BuilderMessages2().Close(); }
    // As a member it is built before SetUp and destroyed after TearDown, so the folders exist for
    // the whole test.
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
};

// Builds a base that stands at X 100, Y 200 with number 1. K is the direction of the cable; alNone
// leaves that choice to the base once it knows its plate.
std::unique_ptr<TCncBasis> Base(double BasisL, double MaxHub, TQvAlign K = alX) {
    auto b = std::make_unique<TCncBasis>();
    b->Init("CNC1", apCnc25, BasisL, MaxHub, K, 100, 200, 1);
    return b;
}

// Lists the direct children in their stored order, so a comparison also notices parts that have
// changed places.
std::vector<std::string> ClassNames(const TQvContainer& C) {
    std::vector<std::string> r;
    for (int i = 0; i < C.Count(); ++i) {
        r.push_back(C.GetElement(i)->ClassName());
    }
    return r;
}
} // namespace

TEST_F(CncParts, BaseChildrenWithAndWithoutStrokeModule) {
    const std::vector<std::string> full = {
        "TCncAdapter",        "TCncHubStator", "TQvVariatorTranslateZ", "TCncHubModul",
        "TQvVariatorRotateZ", "TCncBuchse",    "TCncPlanarSchlitten"};
    // Without a stroke the stator, the Z variator and the stroke module are missing; the other
    // four keep their order.
    const std::vector<std::string> bare = {"TCncAdapter", "TQvVariatorRotateZ", "TCncBuchse",
                                           "TCncPlanarSchlitten"};
    // The article number uses the rounded length, so 149.6 still gives CNC-150.
    struct TCase {
        const char* Why;
        double BasisL, MaxHub;
        std::vector<std::string> Children;
        std::string ArtNr;
    } cases[] = {
        {"a stroke module", 150, 100, full, "CNC-150"},
        {"no stroke", 149.6, 0, bare, "CNC-150"},
        {"a negative stroke is none", 150, -5, bare, "CNC-150"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto b = Base(c.BasisL, c.MaxHub);
        EXPECT_EQ(c.Children, ClassNames(*b));
        EXPECT_EQ(c.ArtNr, b->BaseArtNr());
        EXPECT_EQ(150, b->Adapter()->Len()) << "the CNC profiles' adapter width";
        EXPECT_EQ(0, b->Hub());
        // The difference, 300 - 63 = 237, is what the stroke module adds to the height of the
        // stack.
        EXPECT_NEAR(c.MaxHub > 0 ? 300 : 63, b->ZMove(), 1e-6) << "adapter, module, slide";
        EXPECT_NEAR(0, b->Schlitten()->NMinus(alZ), 1e-6) << "moved up onto z = 0";
        b->SetHub(20); // without stroke module only the stack is rebuilt
        EXPECT_EQ(c.MaxHub > 0 ? 20 : 0, b->Hub());
    }
}

TEST_F(CncParts, StrokeMovesTheBaseAlongTheStator) {
    auto b = Base(150, 100);
    // Both heights are taken at stroke 0, so the checks below measure the change and do not depend
    // on the sizes of the parts.
    const double top = b->Adapter()->NPlus(alZ), slide = b->Schlitten()->NMinus(alZ);
    b->SetHub(30);
    EXPECT_NEAR(top + 30, b->Adapter()->NPlus(alZ), 1e-6);
    EXPECT_NEAR(slide, b->Schlitten()->NMinus(alZ), 1e-6) << "the slide stays on the plate";
}

// The stroke module and the adapter stand on the slide, centred over it, whichever way the cable
// leaves it: no part of the base hangs beside the slide over the plate.
TEST_F(CncParts, TheSlideCarriesTheModuleAndTheAdapter) {
    for (TQvAlign k : {alX, alXMinus, alY, alYMinus}) {
        SCOPED_TRACE(QvAlignToStr(k));
        auto b = Base(150, 100, k);
        TQvElement& slide = *b->Schlitten();
        // The three parts have different classes; the casts give the braced list the one element
        // type the loop needs.
        for (TQvElement* e :
             {static_cast<TQvElement*>(b->Adapter()), static_cast<TQvElement*>(b->HubModul()),
              static_cast<TQvElement*>(b->HubStator())}) {
            for (TQvAlign a : {alX, alY}) {
                EXPECT_GE(e->NMinus(a), slide.NMinus(a) - 1e-6) << e->ClassName();
                EXPECT_LE(e->NPlus(a), slide.NPlus(a) + 1e-6) << e->ClassName();
                // Lying inside the slide would still allow a part to sit off to one side, so the
                // middles are compared too.
                EXPECT_NEAR(slide.NMitte(a), e->NMitte(a), 1e-6) << e->ClassName();
            }
        }
        EXPECT_NEAR(150, b->Length(alX), 1e-6) << "the base no wider than its slide";
    }
}

TEST_F(CncParts, AutomaticCableDirectionAndDocking) {
    // The plate measures 600 along X and 1000 along Y; the distances to its edges below follow
    // from that.
    TCncGrundplatte gp("GP-CNC", apCnc25, 600, 1000, 0);
    auto b = Base(150, 0, alNone);
    EXPECT_EQ(0, b->VarKabel()->Value()) << "no direction before the plate";
    EXPECT_EQ(0, b->Side());
    b->SetGrundplatte(&gp);
    // the variator centred between the X edges: X+ and X- tie, X+ wins
    b->Move(300 - b->VarKabel()->NValue(alX), 500 - b->VarKabel()->NValue(alY), 0);
    EXPECT_EQ(alX, b->KAlign());
    EXPECT_EQ(2, b->Side());
    EXPECT_EQ(0, b->VarKabel()->Value());

    auto y = Base(150, 0, alNone);
    y->SetGrundplatte(&gp);
    // At (280, 980) the edges are 280 and 320 away in X, 980 and 20 in Y, so Y+ is chosen.
    y->Move(280 - y->VarKabel()->NValue(alX), 980 - y->VarKabel()->NValue(alY), 0);
    EXPECT_EQ(alY, y->KAlign()) << "nearest to the Y+ edge";
    EXPECT_EQ(-90, y->VarKabel()->Value()) << "the variator follows the choice (270)";
    EXPECT_EQ(3, y->Side());

    auto in = Base(150, 0, alX);
    in->CNCBasisAusrichtung(gp);
    EXPECT_FALSE(in->Tagged(tgHasError));
    EXPECT_EQ(0, BuilderMessages2().Count());
    auto out = std::make_unique<TCncBasis>();
    // Y = 1900 lies beyond the plate's 1000, while the base before it, at (100, 200), stands
    // inside. The error is both tagged on the part and reported as a message.
    out->Init("CNC2", apCnc25, 150, 0, alX, 100, 1900, 2);
    out->CNCBasisAusrichtung(gp);
    EXPECT_TRUE(out->Tagged(tgHasError));
    // Stops the test if the message is missing, since the next line reads the first entry.
    ASSERT_EQ(1, BuilderMessages2().Count());
    EXPECT_EQ("CNC2 ist ausserhalb der Grundplatte plaziert", BuilderMessages2().List()[0]);
}

TEST_F(CncParts, PlateAndAdapterDestinations) {
    TCncGrundplatte gp("GP", apCnc25, 1000, 100, 0);
    TQvDockList none;
    // A plate offers places to its own profile alone; for another one the list stays as it was.
    gp.MakeFrameDests(none, apQv25D);
    EXPECT_EQ(0u, none.size());
    TQvDockList sl;
    gp.MakeFrameDests(sl, apCnc25);
    // The places run from 0 to 850 in steps of 25: 850 / 25 + 1 = 35. The last one leaves 150 up
    // to the plate's end at 1000.
    ASSERT_EQ(35u, sl.size()) << "35 along X, one across the narrow width";
    EXPECT_NEAR(0, sl[0]->NMinus(alX), 1e-6);
    EXPECT_NEAR(50, sl[0]->NMinus(alY), 1e-6) << "half the plate shorter than the width";
    EXPECT_NEAR(850, sl[34]->NMinus(alX), 1e-6);

    auto b = Base(150, 0);
    TQvDockList a;
    b->Adapter()->MakeFrameDests(a, apCnc16);
    EXPECT_EQ(0u, a.size());
    b->Adapter()->MakeFrameDests(a, apCnc25);
    ASSERT_EQ(1u, a.size());
    EXPECT_EQ(b->Adapter(), a[0]->MasterQv());
    EXPECT_EQ(alZ, a[0]->Wohin()) << "on the adapter's top face";
    // wherever the base stands: its console stands on the adapter, not twice as far out
    b->Move(TVector3D{300, 200, 50});
    TQvDockList moved;
    b->Adapter()->MakeFrameDests(moved, apCnc25);
    ASSERT_EQ(1u, moved.size());
    EXPECT_NEAR(b->Adapter()->NMinus(alX), moved[0]->NMinus(alX), 1e-6);
    EXPECT_NEAR(b->Adapter()->NMinus(alY), moved[0]->NMinus(alY), 1e-6);
    EXPECT_NEAR(b->Adapter()->NPlus(alZ), moved[0]->NMinus(alZ), 1e-6);
}

TEST_F(CncParts, DimensionTextsRebuildThePart) {
    TCncGrundplatte gp("GP", apCnc25, 1000, 600, 30);
    EXPECT_EQ("P=\"apCnc25\" L=1000 B=600 A=30", gp.DBDimensionen());
    auto gp2 = TQvElement::CreateByParamOf<TCncGrundplatte>(gp.DBDimensionen());
    EXPECT_EQ(1000, gp2->Len());
    // The height is not part of the text, so the rebuilt plate has to find it again without help
    // from there.
    EXPECT_EQ(25, gp2->Hei());
    EXPECT_EQ(30, gp2->MinAbstand());

    auto b = Base(150, 100);
    b->SetHub(12.5);
    const std::string text = b->DBDimensionen();
    EXPECT_EQ(
        "P=\"apCnc25\" L=150 M=100 K=\"X+\" XH=100 YH=200 XL=" + FloatToStrDec3(b->Line()[0]) +
            " YL=" + FloatToStrDec3(b->Line()[1]) + " Z=300 N=1 Hub=12.5",
        text);
    auto r = TQvElement::CreateByParamOf<TCncBasis>(text);
    // Writing the rebuilt base again must give the same text, which covers every key in it at
    // once.
    EXPECT_EQ(text, r->DBDimensionen());
    EXPECT_EQ(12.5, r->Hub());
    EXPECT_EQ(alX, r->KAlign());

    TCncBuchse bu("B", 10, 38);
    auto bu2 = TQvElement::CreateByParamOf<TCncBuchse>(bu.DBDimensionen());
    EXPECT_EQ("D=10 H=38", bu2->DBDimensionen());

    // An unknown profile name is refused with an exception instead of falling back to some other
    // profile.
    EXPECT_THROW(TQvElement::CreateByParamOf<TCncBasis>("P=\"apNoSuch\" L=150"),
                 TQvElement::eMinor);
}

TEST_F(CncParts, RelinkingByNameAfterAReload) {
    TQvGroup g("G", apNone);
    auto* gp = new TCncGrundplatte("GP-CNC", apCnc25, 1000, 600, 0);
    g.Add(gp);
    // release() ends the ownership of the smart pointer, so b stays usable after the part has
    // joined the group.
    auto* b = Base(150, 0).release();
    g.Add(b);
    auto* home = new TCncBuchse("CNC1-Home", 10, 38);
    g.Add(home);
    auto* k = TQvElement::CreateByParamOf<TCncKabel>("").release();
    k->SetName("CNC1-Kabel");
    g.Add(k);
    // The cable finds its ends through its name: the part before the dash, CNC1, leads to the
    // bushing CNC1-Home and to the base CNC1 with its own bushing. All of them must be in the
    // group before this call.
    k->SetBuchsen();
    EXPECT_EQ(home, k->BGrundplatte());
    EXPECT_EQ(b->Buchse(), k->BSchlitten());
    // The way back works by name too: the base CNC1 finds the cable CNC1-Kabel.
    b->SetKabel();
    EXPECT_EQ(k, b->Kabel());
    b->SetGrundplatte(gp);
    EXPECT_EQ(gp, b->Grundplatte());
    EXPECT_EQ("CNC1 Hub=0", b->PartListInfo());
    TStringList sl;
    b->MakeMesspunktCsvInfo(sl, IdentityMatrix);
    ASSERT_EQ(1, sl.Count());
    EXPECT_EQ("CNC1 Hub=0", sl[0]);
    // The third component is the stroke, 0 here; the model file shows it as 12.5 for a raised
    // base.
    ExpectNearVector(TVector3D{100, 200, 0}, b->Dest(), 1e-9);

    TCncKabel bad("x", nullptr, nullptr);
    // Without a dash there is no base name to search for, so the call asserts.
    bad.SetName("NoDash");
    EXPECT_THROW(bad.SetBuchsen(), EAssertionFailed);
}

TEST_F(CncParts, ModelFileKeysAndStatus) {
    auto b = Base(150, 100);
    b->SetHub(12.5);
    // The status text is for display and writes a decimal comma with three digits, while the
    // dimension text writes 12.5.
    EXPECT_NE(std::string::npos, b->StatusInfo().find("Raster=25 Hub=12,500 Gesamthöhe="))
        << b->StatusInfo();
    // the console's reference point above the adapter, plus the stroke
    b->SetAufbauRefP(TVector3D{0, 0, b->Adapter()->NPlus(alZ) + 80});
    EXPECT_NEAR(92.5, b->AufbauHoehe(), 1e-9);
    TSysIniFile ini;
    int n = 0;
    b->WriteQVX(ini, n);
    const std::string s = QvWriteSection(*b);
    EXPECT_NEAR(92.5, ini.ReadValue(s, "Corr"), 1e-9);
    // 2 is the side that belongs to a cable direction of X+.
    EXPECT_EQ(2, ini.ReadInteger(s, "Side"));
    EXPECT_EQ(12.5, ini.ReadVector3DDef(s, "Dest", ZeroVector3D)[2]);
    EXPECT_EQ("", ini.ReadString(s, "Typ"));

    TCncGrundplatte gp("GP", apCnc25, 1000, 600, 0);
    int m = 0;
    gp.WriteQVX(ini, m);
    EXPECT_EQ("DEAGP", ini.ReadString(QvWriteSection(gp), "Typ"));
    TStringList csv;
    gp.Move(100, 50, 0);
    gp.MakeMesspunktCsvInfo(csv, gp.TM());
    ASSERT_EQ(1, csv.Count());
    // A result of 0 means that the line begins with this text: the part's info, then its position
    // 100, 50, 0 and no turn.
    EXPECT_EQ(0u, csv[0].find(gp.PartListInfo() + ",100,50,0,0,0,0,0")) << csv[0];
}

namespace {
// Google Test allows one fixture class per suite, so the drawing tests need a name of their own
// beside CncParts.
class CncPartsDraw : public TSolidsDrawTest {};

// The drawing steps of one element, in the order a draw pass runs them.
struct TKabelProbe : TCncKabel {
    using TCncKabel::TCncKabel;
    void DrawSteps() {
        BeginDraw();
        DoDraw();
        EndDraw();
    }
};

TEST_F(CncPartsDraw, CableDrawsTenStrandsBetweenItsBushings) {
    TCncBuchse plate("CNC1-Home", 10, 38), slide("Buchse", 10, 38);
    slide.Move(200, 0, 0);
    TKabelProbe k("CNC1", &plate, &slide);
    // The constructor adds the ending -Kabel, the same name under which a base looks for its
    // cable.
    EXPECT_EQ("CNC1-Kabel", k.Name());
    K.Clear();
    k.DrawSteps();
    const int lines = K.Count("glBegin(1)");
    EXPECT_GT(lines, 0) << K.Text();
    // The ten strands must each draw the same number of line batches, so the total has to be a
    // multiple of ten.
    EXPECT_EQ(0, lines % 10) << K.Text();
    TKabelProbe loose("CNC2", &plate, nullptr);
    // Without this the batches of the first cable would still be counted for the loose one.
    K.Clear();
    loose.DrawSteps();
    EXPECT_EQ(0, K.Count("glBegin(1)"));
}
} // namespace

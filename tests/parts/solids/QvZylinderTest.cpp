// Cylinders and screws: volumes, profiles, pick points and sections of the cylinders; kinds,
// names, keys, profiles and boxes of the screws, their dictionary, construction, creation
// parameters and the designations that cannot be read.
#include <gtest/gtest.h>

#include <cmath>

#include "OpenBinary.h"
#include "QvAttributes.h"
#include "QvTestSupport.h"
#include "QvZylinder.h"
#include "RtlClasses.h"
#include "SolidModules.h"
#include "SolidsTestSupport.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysTMS.h"
#include "SysTubeSeq.h"
#include "TestAppFolders.h"

namespace QvZylinderTest {
// A screw class whose attribute names a plain article number.
class TQvKitScrew : public TQvSchraube {
    QV_CLASS(TQvKitScrew, TQvSchraube)
public:
    // The class is handed to the base constructor explicitly. While that constructor runs, the
    // object is still a TQvSchraube, so a virtual call could not find the derived class whose
    // attribute is to be read.
    TQvKitScrew() : TQvSchraube(StaticClass()) {}
};
// One whose attribute is a designation.
class TQvDesignatedScrew : public TQvSchraube {
    QV_CLASS(TQvDesignatedScrew, TQvSchraube)
public:
    TQvDesignatedScrew() : TQvSchraube(StaticClass()) {}
};
// Pick points made outside a library entry.
class TQvPointsCylinder : public TQvZylinder {
public:
    // Fills a new list on each call and gives it to the caller, so a cylinder can be initialised
    // again and asked again without old points remaining.
    std::unique_ptr<TOpenBinaryPoints> Points() {
        auto p = std::make_unique<TOpenBinaryPoints>();
        MakePointsStandard(*p);
        return p;
    }
};
// Ties the attribute to the class, not to an instance. The number has no ".M" in it, which is what
// keeps the constructor from reading it as a designation; "FK.M5x12" in the second class has it
// and is parsed.
QV_RTTI_CLASS(QvZylinderTest, TQvKitScrew) {
    QV_CLASS_ATTRIBUTE(KTRXAttribute("4711", apNone));
}
QV_RTTI_CLASS(QvZylinderTest, TQvDesignatedScrew) {
    QV_CLASS_ATTRIBUTE(KTRXAttribute("FK.M5x12", apNone));
}
} // namespace QvZylinderTest

using namespace QvZylinderTest;

namespace {
// The warnings logged while it lives.
class TWarnings {
public:
    // Collects warnings only. The destructor clears the hook instead of restoring an earlier one,
    // so these objects are used one after the other and not nested.
    TWarnings() {
        GlobalLogger().SetOnAddItem([this](const TLogItem& I) {
            if (I.Cat() == lcWarn) {
                Msgs.push_back(I.Msg());
            }
        });
    }
    ~TWarnings() { GlobalLogger().SetOnAddItem(nullptr); }
    std::vector<std::string> Msgs;
};

// Returns a result instead of checking by itself, so a failure is reported at the line of the
// calling test together with both boxes. The tolerance of 1e-9 absorbs rounding from the geometry.
// E is not const because it is asked for its box through non-const access.
testing::AssertionResult HasBox(TQvElement& E, double X0, double Y0, double Z0, double X1,
                                double Y1, double Z1) {
    const TVector3D a = E.MinVector(), b = E.MaxVector();
    const double want[6] = {X0, Y0, Z0, X1, Y1, Z1};
    const double got[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    for (int i = 0; i < 6; ++i) {
        if (std::abs(want[i] - got[i]) > 1e-9) {
            return testing::AssertionFailure()
                   << "box (" << got[0] << " " << got[1] << " " << got[2] << ")..(" << got[3] << " "
                   << got[4] << " " << got[5] << "), expected (" << X0 << " " << Y0 << " " << Z0
                   << ")..(" << X1 << " " << Y1 << " " << Z1 << ")";
        }
    }
    return testing::AssertionSuccess();
}

std::string Key(const std::vector<std::string>& Section, const std::string& K) {
    for (const std::string& l : Section) {
        if (l.rfind(K + "=", 0) == 0) {
            return l.substr(K.size() + 1);
        }
    }
    return "<none>";
}

class QvZylinder : public testing::Test {
protected:
    // Runs once before the first test of the suite. The two screw classes of this test are
    // registered as types first, then their unit is announced to the class manager.
    static void SetUpTestSuite() {
        RegisterRttiTypes<TQvKitScrew, TQvDesignatedScrew>();
        TSysClassMgr<>::RegisterUnit("QvZylinderTest");
    }
    // Each test starts and ends with an empty dictionary.
    void SetUp() override { ScrewDict().clear(); }
    void TearDown() override { ScrewDict().clear(); }
};

TEST_F(QvZylinder, InitTurnsTheBoxIntoAConeOrACylinder) {
    TQvZylinder flat, cone, cyl;
    // The numbers are the lower and upper diameter followed by the lower and upper height.
    // Different diameters give a cone and equal ones a cylinder, but only if the heights differ.
    // The box uses the larger diameter in either case: 30 / 2 = 15 for the flat one, 20 / 2 = 10
    // for the cone.
    flat.Init("f", "", 20, 30, 5, 5);
    cone.Init("c", "", 20, 10, 0, 30);
    cyl.Init("z", "", 20, 20, 0, 30);
    EXPECT_NE(flat.FirstVolumeItem().Kind(), TQvVolumeItem::kConeWithCylApprox)
        << "equal heights keep the box";
    EXPECT_NE(flat.FirstVolumeItem().Kind(), TQvVolumeItem::kCylFit);
    EXPECT_EQ(cone.FirstVolumeItem().Kind(), TQvVolumeItem::kConeWithCylApprox);
    EXPECT_EQ(cyl.FirstVolumeItem().Kind(), TQvVolumeItem::kCylFit);
    EXPECT_TRUE(HasBox(flat, -15, -15, 5, 15, 15, 5)) << "the larger diameter";
    EXPECT_TRUE(HasBox(cone, -10, -10, 0, 10, 10, 30));
}

TEST_F(QvZylinder, GlobalCylindersConesAndTubes) {
    TQvZylinderGlobal solid, tube, cone;
    // The order is outer and inner diameter at the bottom, the same two at the top, then the
    // height. A solid body starts and ends on the axis, so four points enclose it; a tube has to
    // return to its starting point.
    solid.Init(20, 0, 20, 0, 50);
    tube.Init(20, 10, 20, 10, 50);
    cone.Init(30, 0, 10, 0, 40);
    EXPECT_EQ(solid.Def(), "M20D0;D20;H50D20;D0");
    EXPECT_EQ(tube.Def(), "M20D10;D20;H50D20;D10;H0D10") << "a fifth point closes the tube";
    TSysTubeSeqParams p;
    // Parses the written profile back to show what it means. D gives a diameter and H a height,
    // each point being (D/2, H), and a value left out keeps its last state: D10 is (5 0), D20 is
    // (10 0), H50D20 is (10 50).
    p.Init(tube.Def());
    std::string points;
    for (const TVector2D& v : p.Points()) {
        points += "(" + Num(v[0]) + " " + Num(v[1]) + ")";
    }
    EXPECT_EQ(points, "(5 0)(10 0)(10 50)(5 50)(5 0)");
    EXPECT_EQ(tube.GetTubeSequence(), "5 0 10 0 10 50 5 50 5 0");
    EXPECT_TRUE(HasBox(cone, -15, -15, 0, 15, 15, 40)) << "the cone's box is +-15";
    EXPECT_EQ(cone.FirstVolumeItem().Kind(), TQvVolumeItem::kCylFit)
        << "one diameter for both ends: a cylinder of radius D/2";
    EXPECT_EQ(Key(WrittenSection(cone), "Typ"), "DIV");
}

TEST_F(QvZylinder, TubeSequenceAndPickPoints) {
    TQvPointsCylinder c;
    c.Init("c", "M20D22;D20H1", 22, 1);
    EXPECT_EQ(c.GetTubeSequence(), "11 0 10 1");
    auto pts = c.Points();
    ASSERT_EQ(pts->Count(), 16) << "eight points around each profile point";
    TVector3D p, n;
    // The points run around the axis in steps of 45 degrees, so index 2 lies at 90 degrees: x is 0
    // and y is the radius 22 / 2 = 11. The profile point is at height 0, and these points carry no
    // direction.
    pts->GetPoint(2, p, n);
    EXPECT_NEAR(p[0], 0, 1e-9);
    EXPECT_NEAR(p[1], 11, 1e-9);
    EXPECT_NEAR(p[2], 0, 1e-9);
    EXPECT_EQ(n, ZeroVector3D);
    // Both profile points have radius 0, so the eight positions around each coincide. Duplicates
    // are not added, which leaves one point for each height.
    c.Init("axis", "H0;H5", 10, 5);
    EXPECT_EQ(c.Points()->Count(), 2) << "points on the axis are doubles of each other";
    c.Init("empty", "", 10, 5);
    EXPECT_EQ(c.GetTubeSequence(), "0 0") << "an empty profile is the single point (0, 0)";
}

TEST_F(QvZylinder, TheCylindersSectionAndCadPlacement) {
    TQvZylinder c;
    c.Init("Bolzen", "M20D22;D20H1", 22, 30);
    const auto s = WrittenSection(c);
    EXPECT_EQ(Key(s, "Typ"), "RB");
    EXPECT_EQ(Key(s, "RevBody"), "11 0 10 1");
    EXPECT_EQ(Key(s, "ArtNr"), "Bolzen") << "the name";
    EXPECT_EQ(Key(s, "DA1"), "22");
    EXPECT_EQ(Key(s, "DA2"), "22") << "always the same as DA1";
    EXPECT_EQ(Key(s, "Hoehe"), "30");
    // Compares the images of a vector instead of the matrices, with a tolerance, since a turn by
    // 270 degrees through sine and cosine does not give exact zeros. The check after the loop uses
    // the absolute value and so holds for either direction along Z.
    const TVector3D x = TransformPoint3D(TVector3D{1, 0, 0}, c.QvxToCatiaTM());
    const TVector3D r = TransformPoint3D(TVector3D{1, 0, 0}, TMSTextToMatrix("RY270"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(x[i], r[i], 1e-12);
    }
    EXPECT_NEAR(std::abs(x[2]), 1, 1e-12) << "X turned onto the Z axis";
}

// Dims is the text given in; the other columns are what the screw must make of it. Key is the
// normalised designation used for the dictionary, and Profile is the outline with the shank below
// height 0 where the screw has a head.
struct TScrewCase {
    const char* Dims;
    const char* Name;
    const char* Key;
    const char* Profile;
    double D, L; // box +-D/2 and 0..L
};

TEST_F(QvZylinder, EveryKindOfScrew) {
    const TScrewCase cases[] = {
        {"ZS.M8x20", "Zylinderschraube DIN 912 M8x20", "ZS.M8x20",
         "M8H-20;D8;H0;D13.6;H8;D6.4;H4;D0", 8, 20},
        {"FK.M5x12", "Flachkopf-Zylinderschraube DIN 7984 M5x12", "FK.M5x12",
         "M5H-12;D5;H0;D8.5;H3.5;D3.75;H1;D0", 5, 12},
        {"PS.M8x20", "Pass-Zylinderschraube entspr. DIN 7984 M8x20", "PS.M8x20",
         "M8H-20;D8;H0;D13.6;H5.6;D12.6;D11.6H5.1;D10.6H5.6;D6;H1.6;D0", 8, 20},
        {"SK7991.M6x16", "Senkkopfschraube DIN 7991 M6x16", "SK7991.M6x16",
         "M6H-22;D6;H-6;D12H0;D4.71;H-2.25;D0", 6, 16},
        {"GS913.M8x8", "Gewindestift DIN 913 M8x8", "GS913.M8x8", "M8H-8;D8;H0;D4;H-4;D0", 8, 8},
        {"GS914.M5x5", "Gewindestift DIN 914 M5x5", "GS914.M5x5",
         "M5H-5;D1.5;D5H-3.5;H0;D2.5;H-2.5;D0", 5, 5},
        {"GS915.M4x6", "Gewindestift DIN 915 M4x6", "GS915.M4x6",
         "M4H-6;D2.8;H-4;D4;H0;D2;H-3.2;D0", 4, 6},
        {"SK933.M4x12", "Sechskantschraube DIN 933 M4x12", "SK933.M4x12", "M4H-12;D4;H0;D7;H2.8;D0",
         4, 12},
        {"SK933.M5x12", "Sechskantschraube DIN 933 M5x12", "SK933.M5x12", "M5H-12;D5;H0;D8;H3.5;D0",
         5, 12},
        {"DistB.M4x30", "Distanzbolzen - M4x30", "DistB.M4x30", "M4H-8;H0;D7;H30;D4;H22;D0", 4, 30},
        {"US.M6x1.5", "Unterlegscheibe DIN 125 M6x1.5", "US.M6x1.5", "M6D6.4;D12;H1.5;D6.4;H0", 6,
         1.5},
        {"ABMB.Qv40", "Absteckbuchse mit Bund Qv40", "ABMB.Qv40",
         "M20D22;D20H1;H9;D14;H-9;D20;H-1;H0D22", 40, 40},
        {"ABOB.Qv25", "Absteckbuchse ohne Bund Qv25", "ABOB.Qv25",
         "M20D20;D20H1;H9;D14;H-9;D20;H-1;H0D20", 25, 25},
        {"M5x12", "  M5x12", "NN.M5x12", "M5H-12;D5;H0;D0", 5, 12},
        {" ZS . M 1 0 x\t25 ", "Zylinderschraube DIN 912 M10x25", "ZS.M10x25",
         "M10H-25;D10;H0;D17;H10;D8;H5;D0", 10, 25},
    };
    // The head sizes follow from the diameter: for ZS the head is 1.7 D wide and D high, with a
    // socket 0.8 D wide down to D/2, so M8 gives 13.6, 8, 6.4 and 4, and M10 gives 17, 10, 8 and
    // 5. Blanks and tabs inside the text are removed before it is read. Without a kind the key
    // starts with NN.
    for (const TScrewCase& c : cases) {
        SCOPED_TRACE(c.Dims);
        auto s = TQvSchraube::CreateInit(c.Dims);
        EXPECT_EQ(s->Name(), c.Name);
        EXPECT_EQ(s->Key(), c.Key);
        EXPECT_EQ(s->Def(), c.Profile);
        EXPECT_TRUE(HasBox(*s, -c.D / 2, -c.D / 2, 0, c.D / 2, c.D / 2, c.L))
            << "the box spans the shank above the head's seat, the drawn thread below";
        EXPECT_TRUE(s->Tagged(tgNoCollision));
        EXPECT_EQ(s->StackPlus(), ZeroVector3D);
        EXPECT_EQ(s->Color().FIndex, QvColorYellow.FIndex);
    }
    auto us = TQvSchraube::CreateInit("US.M10x3");
    EXPECT_EQ(us->Def(), "M6D6.4;D12;H1.5;D6.4;H0") << "the washer's profile is fixed";
    // A Qv size is turned into a thread-like dimension with the same number for diameter and
    // length.
    EXPECT_EQ(TQvSchraube::CreateInit("ABOB.Qv25")->DBDimensionen(), "ABOB.M25x25");
    EXPECT_EQ(TQvSchraube::CreateInit("ZS.M2.5x6")->DBDimensionen(), "ZS.M2.5x6");
}

TEST_F(QvZylinder, TheDictionaryComesFromTheKitTables) {
    TTempFolder tmp;
    WriteTextFile(tmp / "kit-tables.ini", "[ScrewArticles]\n"
                                          "ZS.M8x20=90001\n"
                                          "CS.M5x30=90002\n"
                                          "ABMB.Qv40=90003b\n"
                                          "XX.M1x1=90004\n"
                                          "[DefaultArticles]\n"
                                          "ZS.M6x10=90005\n");
    // Of the four keys in the screw section XX.M1x1 is dropped as unknown, and the key in the
    // other section is not read at all. CS.M5x30 is accepted into the dictionary, but the
    // designation parser does not know that kind. Numbers are kept as text, so a suffix as in
    // 90003b survives.
    ScrewDict().LoadFromKitTables(tmp / "kit-tables.ini");
    EXPECT_EQ(ScrewDict().size(), 3u) << "only the screw keys of the screw section";
    EXPECT_EQ(TQvSchraube::CreateInit("ZS.M8x20")->BaseArtNr(), "90001");
    EXPECT_EQ(TQvSchraube::CreateInit("ABMB.Qv40")->BaseArtNr(), "90003b");
    EXPECT_EQ(TQvSchraube::CreateInit("ZS.M6x10")->BaseArtNr(), "") << "a missing entry";
    auto cs = TQvSchraube::CreateInit("CS.M5x30");
    EXPECT_EQ(cs->Key(), "NN.M5x30") << "no kind is called CS: that key is never found";
    EXPECT_EQ(cs->BaseArtNr(), "");
    // Loading replaces the contents rather than adding to them, so a file that does not exist
    // leaves the dictionary empty and the three earlier entries are gone.
    ScrewDict().LoadFromKitTables(tmp / "missing.ini");
    EXPECT_TRUE(ScrewDict().empty());
    EXPECT_EQ(TQvSchraube::TDict::Keys().size(), 50u);
}

// The cylinder test above finds an outline, a diameter and a height in the section. A screw
// inherits from the cylinder but leaves these out, and a reader has only the name to go by.
TEST_F(QvZylinder, AScrewWritesItsNameAsTypeOnly) {
    auto s = TQvSchraube::CreateInit("ZS.M8x20");
    const auto sec = WrittenSection(*s);
    EXPECT_EQ(Key(sec, "Typ"), "Zylinderschraube DIN 912 M8x20");
    for (const char* k : {"RevBody", "DA1", "Hoehe"}) {
        EXPECT_EQ(Key(sec, k), "<none>") << k;
    }
}

TEST_F(QvZylinder, ConstructionTakesTheClassAttribute) {
    TQvKitScrew kit;
    EXPECT_EQ(kit.BaseArtNr(), "4711");
    EXPECT_EQ(kit.Kind(), TQvSchraube::kNone) << "an article number without .M is no designation";
    EXPECT_EQ(kit.Name(), "TQvKitScrew") << "no name: the class name";
    EXPECT_TRUE(kit.Tagged(tgNoCollision));
    EXPECT_TRUE(kit.Tagged(tgNoVerbinder));
    EXPECT_EQ(kit.Color().FIndex, QvColorYellow.FIndex);

    // The entry must be there before the object is built, because the constructor looks the number
    // up. A screw made earlier would keep its designation as the article number.
    ScrewDict()["FK.M5x12"] = "14030";
    TQvDesignatedScrew d;
    EXPECT_EQ(d.Kind(), TQvSchraube::kFlachkopf7984) << "an article number with .M";
    EXPECT_EQ(d.ThreadDiam(), 5);
    EXPECT_EQ(d.ThreadLen(), 12);
    EXPECT_EQ(d.Name(), "Flachkopf-Zylinderschraube DIN 7984 M5x12");
    EXPECT_EQ(d.BaseArtNr(), "14030") << "the dictionary's number replaces the designation";

    // The base class has no attribute, so there is neither a number nor a designation, and the
    // class name serves as the name.
    TQvSchraube plain;
    EXPECT_EQ(plain.Name(), "TQvSchraube");
    EXPECT_EQ(plain.BaseArtNr(), "");
}

TEST_F(QvZylinder, CreationParameters) {
    // Typ and Par are joined with a dot to form the designation, so ZS and M6x10 become ZS.M6x10.
    // When Typ is missing, Par may carry the kind itself. Both ways end in the same parser as
    // CreateInit.
    auto s = TQvElement::CreateByParamOf<TQvSchraube>("Typ=ZS Par=M6x10 Profil=apNone");
    EXPECT_EQ(s->Key(), "ZS.M6x10");
    s = TQvElement::CreateByParamOf<TQvSchraube>("Par=SK7991.M8x20 Profil=apNone");
    EXPECT_EQ(s->Kind(), TQvSchraube::kSenkkopf7991);
    s = TQvElement::CreateByParamOf<TQvSchraube>("Typ=ABOB Par=Qv40 Profil=apNone");
    EXPECT_EQ(s->Name(), "Absteckbuchse ohne Bund Qv40");
    auto created = TQvElement::CreateByClassName("TQvSchraube", "Typ=US Par=M6x1.5 Profil=apNone");
    ASSERT_NE(created, nullptr) << "screws are created by class name";
    EXPECT_EQ(static_cast<TQvSchraube&>(*created).Kind(), TQvSchraube::kUnterlegscheibe);
}

struct TMendCase {
    const char* Why;
    const char* Text; // a designation, or creation parameters behind "CP:"
    TQvSchraube::TKind Kind;
    double D, L;
    const char* Profile;
};

// Designations come from files and parameters: what would trip an assertion takes the stated
// value and leaves a warning instead.
TEST_F(QvZylinder, UnreadableDesignationsAreMendedAndLogged) {
    // The M6 rows show which parts of a profile depend on the missing size. The hexagon falls back
    // to 8 across while its height is still 0.7 x 6 = 4.2; the standoff gets width 0, but its
    // inner thread still ends 8 below the top, at 20 - 8 = 12.
    const TMendCase cases[] = {
        {"no x: length 20", "ZS.M8", TQvSchraube::kZylinder912, 8, 20, nullptr},
        {"neither M nor Qv: diameter 8, length 0", "ZS.8x20", TQvSchraube::kZylinder912, 8, 0,
         nullptr},
        {"hexagon of M6: size 8", "SK933.M6x20", TQvSchraube::kSechskant933, 6, 20,
         "M6H-20;D6;H0;D8;H4.2;D0"},
        {"standoff of M6: size 0", "DistB.M6x20", TQvSchraube::kDistanzbolzen, 6, 20,
         "M6H-8;H0;D0;H20;D6;H12;D0"},
        {"the old V parameter", "CP:V=1 D=8 H=20 Profil=apNone", TQvSchraube::kZylinder912, 8, 20,
         nullptr},
        {"V out of range", "CP:V=99 D=4 H=10 Profil=apNone", TQvSchraube::kNone, 4, 10, nullptr},
    };
    for (const TMendCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // A new collector for each case, so the count of exactly one belongs to this text alone.
        // The old V parameter is covered by that rule too: it is understood and gives the right
        // kind, yet it still warns.
        TWarnings w;
        const std::string text = c.Text;
        std::unique_ptr<TQvSchraube> s =
            text.rfind("CP:", 0) == 0 ? TQvElement::CreateByParamOf<TQvSchraube>(text.substr(3))
                                      : TQvSchraube::CreateInit(text);
        EXPECT_EQ(s->Kind(), c.Kind);
        EXPECT_EQ(s->ThreadDiam(), c.D);
        EXPECT_EQ(s->ThreadLen(), c.L);
        // A null profile means that the case makes no statement about the outline, only about
        // kind, diameter, length and the warning.
        if (c.Profile) {
            EXPECT_EQ(s->Def(), c.Profile);
        }
        EXPECT_EQ(w.Msgs.size(), 1u);
    }
    TWarnings w;
    TQvSchraube::CreateInit("ZS.M8x20");
    EXPECT_TRUE(w.Msgs.empty()) << "a readable designation warns of nothing";
}
} // namespace

namespace {
TEST_F(QvZylinder, TheModuleStartReadsTheDictionaryFromTheResources) {
    {
        TTestAppFolders folders("QvSolidsTest");
        WriteTextFile(TTestAppFolders::Res("kit-tables.ini"), "[ScrewArticles]\nZS.M4x12=13020\n");
        EXPECT_EQ(KitTablesFileName(), TTestAppFolders::Res("kit-tables.ini"));
        // The modules are shut down first so that the start runs again and reads the table from
        // the folder just made. The file has to be written before that, since the dictionary is
        // filled during the start.
        FinalizeSolidModules();
        InitializeSolidModules();
        EXPECT_EQ(TQvSchraube::CreateInit("ZS.M4x12")->BaseArtNr(), "13020");
    }
    // The block above has ended and its resource folder with it. Starting again must therefore
    // clear the entry for ZS.M4x12 instead of carrying it over, and it leaves the normal state for
    // the tests that follow.
    FinalizeSolidModules();
    InitializeSolidModules();
    EXPECT_TRUE(ScrewDict().empty()) << "without resources no article numbers";
    // The restart must also leave the classes findable by name, because creation by class name
    // depends on that registration.
    for (const char* name : {"TQvSchraube", "TQvZylinder", "TQvZylinderLocal", "TQvKugelLocal"}) {
        const TRttiClass* cls = nullptr;
        EXPECT_TRUE(TSysClassMgr<TQvElement>::TryGetClass(name, cls)) << name;
    }
}
} // namespace

// The robots: robot files written, read and refused, the chain built from a parameter list,
// segment marker colours, the robot list, the base plate's destinations and the flange adapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GeomTestSupport.h"
#include "KitTestSupport.h"
#include "QvKinRobot.h"
#include "QvPartsLocal.h"
#include "SolidsTestSupport.h"
#include "SysGeom3D.h"
#include "SysKernel.h"
#include "SysMatrix4D.h"
#include "TestAppFolders.h"

namespace {
// Binary mode keeps the line ends as they are on disk, since the texts are compared byte for byte
// and searched for exact pieces. A file that cannot be opened gives an empty string, so callers
// first assert that it exists or compare it with known content.
std::string ReadText(const std::string& FileName) {
    std::ifstream in(FileName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// The stream is a temporary that closes at the end of the statement, so the whole text is on disk
// before a robot reads it. Existing content is replaced.
void WriteText(const std::string& FileName, const std::string& Text) {
    std::ofstream(FileName, std::ios::binary) << Text;
}

class QvKinRobot : public testing::Test {
protected:
    void SetUp() override {
        // The folder must stand before a robot is made: Init puts the built-in list there when the
        // robot's file is missing.
        ForceFolderPath(RobotDir);
        // The resolver holds this fixture's pointer and outlives the call, so TearDown has to drop
        // it before the fixture is destroyed. Tests may set another one in between; TearDown
        // clears that as well.
        SetRobotFileResolver([this](const std::string& Name) { return RobotDir + "/" + Name; });
    }
    void TearDown() override { SetRobotFileResolver(nullptr); }
    // Init resolves the name to a file, reads it or writes the built-in list, and builds the
    // chain. When it throws, the unique_ptr frees the half-built robot and the error reaches the
    // test.
    std::unique_ptr<TQvKinRobotFlex> Flex(const std::string& Name) {
        auto r = std::make_unique<TQvKinRobotFlex>();
        r->Init(Name, 25);
        return r;
    }
    // A robot file of the flexible kind holding the given items.
    std::string File(int Count, const std::string& Items) {
        // Count is written as given and not taken from Items, so a test can state a number that
        // the items don't match.
        return "<TQvKinRobotFlex Count=\"" + std::to_string(Count) + "\">" + Items +
               "</TQvKinRobotFlex>";
    }
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
    // Must stay declared after Folders, because members are initialised in declaration order and
    // this path is made from Folders.Tmp.
    std::string RobotDir = Folders.Tmp / "Robot";
};

// A joint with limits -10 to 10 and no base rotation. On its own it is a well-formed item that
// still doesn't make a complete robot; Fix supplies the base rotation.
const std::string RotZ = "<Item Class=\"QvKinRobot.TQvKinRobotBase.TVariatorParams\" "
                         "FVClass=\"QvIndicons.TQvVariatorRotateZ\" FMinValue=\"-10\" "
                         "FMaxValue=\"10\" FDefValue=\"0\" FName=\"R\" />";
const std::string Fix = "<Item Class=\"QvKinRobot.TQvKinRobotBase.TRotateBaseParams\" "
                        "FName=\"R-Fix\" />";

// The largest entry difference of two placements.
double MatrixDiff(const TMatrix& A, const TMatrix& B) {
    // Runs over all 16 entries, so a turn and a shift both show up. Equal placements give 0.
    double d = 0;
    for (int i = 0; i < 16; ++i) {
        d = std::max(d, std::fabs(A[i] - B[i]));
    }
    return d;
}

// Looks at the direct children and returns the first match, or null for an unknown name. The
// pointer still belongs to the container.
TQvElement* NamedKid(const TQvContainer& C, const std::string& Name) {
    for (int i = 0; i < C.Count(); ++i) {
        if (C.GetElement(i)->Name() == Name) {
            return C.GetElement(i);
        }
    }
    return nullptr;
}
} // namespace

TEST_F(QvKinRobot, MissingFileWritesTheSixAxisListAndBuildsFromIt) {
    auto r = Flex("Fanuc-LRMate200iD");
    const std::string file = RobotDir + "/Fanuc-LRMate200iD.xml";
    ASSERT_TRUE(FileExists(file));
    // The written file has to match the stored sample byte for byte, so a change to the built-in
    // list or to the writer's format needs a new sample.
    EXPECT_EQ(ReadText(TestDataDir() + "/kit/Fanuc-LRMate200iD.xml"), ReadText(file));
    // Each parameter item yields one element of the chain, hence 14 on both sides. The base
    // rotation sits at index 12, the last but one.
    EXPECT_EQ(14u, r->ParamsList().size());
    EXPECT_EQ(14, r->Count());
    EXPECT_EQ("Fanuc-LRMate200iD", r->XmlName());
    ASSERT_TRUE(r->RZBase());
    EXPECT_TRUE(r->RZBase()->FixedManu());
    EXPECT_EQ(r->RZBase(), r->GetElement(12));
}

TEST_F(QvKinRobot, ASecondRobotReadsTheFileWithItsEdits) {
    // Called for its side effect alone: the missing file gets written. The returned robot is
    // destroyed at once, so the second one can take the edit from nowhere but the file.
    Flex("Arm");
    const std::string file = RobotDir + "/Arm.xml";
    std::string text = ReadText(file);
    const std::string from = "FMinValue=\"-360\"";
    // Without this guard a missing text would pass npos to replace, which throws std::out_of_range
    // instead of giving a readable failure.
    ASSERT_NE(std::string::npos, text.find(from));
    // Changes the first occurrence alone, which belongs to the first item. That is why the check
    // below looks at First(): its lower limit becomes -90 while the upper one stays 360.
    text.replace(text.find(from), from.size(), "FMinValue=\"-90\"");
    WriteText(file, text);
    auto second = Flex("Arm");
    auto* hand = dynamic_cast<TQvVariatorRotateZ*>(second->First());
    ASSERT_TRUE(hand);
    EXPECT_EQ(-90, hand->MinValue());
    EXPECT_EQ(360, hand->MaxValue());
}

TEST_F(QvKinRobot, BadFilesRaiseTheRobotsMinorError) {
    const std::string seg = "<Item Class=\"QvKinRobot.TQvKinRobotBase.TSegmentParams\" "
                            "FDiam1=\"10\" FDiam2=\"10\" FOffsBottom=\"0\" FHeight=\"20\" "
                            "FOffsTop=\"0\" FShowSwivel=\"False\" FDNap=\"0\" FVisuTM=\"\" "
                            "FStackTM=\"\" FName=\"S\" />";
    // The count agrees with the items except in the two cases about the count itself, so each of
    // the other files gets past the counting and fails for the reason named in Why.
    struct TCase {
        const char* Why;
        std::string Text;
        std::string Message;
    } cases[] = {
        {"a class the registry does not know",
         File(1, "<Item Class=\"QvKinRobot.TQvKinRobotBase.TNoSuch\" FName=\"x\" />"),
         "no class \"QvKinRobot.TQvKinRobotBase.TNoSuch\""},
        {"a class that is no parameter item",
         File(1, "<Item Class=\"QvIndicons.TQvVariatorRotateZ\" />"),
         "no class \"QvIndicons.TQvVariatorRotateZ\""},
        {"fewer items than counted", File(2, RotZ), "LoadFromXML failed"},
        {"no base rotation", File(2, RotZ + seg), "missing RotateBaseParam"},
        {"two base rotations", File(3, Fix + seg + Fix), "double RotateBaseParam"},
        {"the bare item base class",
         File(2, "<Item Class=\"QvKinRobot.TQvKinRobotBase.TItemParams\" FName=\"B\" />" + Fix),
         "keine Roboter-Parameterklasse \"QvKinRobot.TQvKinRobotBase.TItemParams\""},
        {"a variator class naming a segment item",
         File(2, "<Item Class=\"QvKinRobot.TQvKinRobotBase.TVariatorParams\" "
                 "FVClass=\"QvKinRobot.TQvKinRobotBase.TSegmentParams\" FMinValue=\"0\" "
                 "FMaxValue=\"0\" FDefValue=\"0\" FName=\"V\" />" +
                     Fix),
         "\"QvKinRobot.TQvKinRobotBase.TSegmentParams\" ist keine Variatorklasse"},
        {"a count no robot has", File(100000, Fix), "Count=100000"},
        {"no XML at all", "Roboter", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        WriteText(RobotDir + "/Bad.xml", c.Text);
        // ADD_FAILURE is reached when Init accepts the file. An exception of another type is not
        // caught here and fails the test too, so the error class is checked along with the text.
        try {
            Flex("Bad");
            ADD_FAILURE() << "no error";
        } catch (const TQvElement::eMinor& e) {
            // Looks for a part of the message. The empty text of the last case is found in any
            // message, so there the type of the error alone counts.
            EXPECT_NE(std::string::npos, e.Message().find(c.Message)) << e.Message();
        }
    }
}

TEST_F(QvKinRobot, NamesThatLeaveTheRobotFolderAreRefused) {
    // Backslash and drive colon are refused along with the slash, whatever the platform, as is the
    // empty name.
    for (const char* name : {"../evil", "sub/arm", "sub\\arm", "c:arm", "", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(Flex(name), TQvElement::eMinor);
    }
    // The refusal has to come before anything is written. "../evil" would land beside the robot
    // folder, so that place is checked separately.
    EXPECT_TRUE(std::filesystem::is_empty(RobotDir));
    EXPECT_FALSE(FileExists(Folders.Tmp / "evil.xml"));
}

TEST_F(QvKinRobot, UnwritableFolderBuildsFromTheBuiltInList) {
    // the robot folder's place is taken by a file, so nothing can be written there
    WriteText(Folders.Tmp / "Blocked", "x");
    // The path now leads through a plain file, so the robot's file can be neither read nor
    // created. Init must not throw here, unlike with a file that is there but broken.
    SetRobotFileResolver(
        [this](const std::string& Name) { return Folders.Tmp / "Blocked/" + Name; });
    auto r = Flex("Arm");
    EXPECT_EQ(14, r->Count());
    EXPECT_TRUE(r->RZBase());
}

TEST_F(QvKinRobot, FixedKindsFromParameters) {
    auto dummy = TQvElement::CreateByParamOf<TQvKinRobotDummy>("N999001");
    // The chain is inspected after this call, which follows creation from parameters; the six-axis
    // robot below takes the same two steps.
    dummy->AfterCreateByParam();
    ASSERT_EQ(8, dummy->Count());
    EXPECT_EQ("R-Hand", dummy->First()->Name());
    EXPECT_TRUE(dynamic_cast<TQvVariatorRotateY*>(NamedKid(*dummy, "G-Oben")));
    EXPECT_EQ(-45, static_cast<TQvVariator*>(NamedKid(*dummy, "G-Oben"))->Value());
    EXPECT_TRUE(NamedKid(*dummy, "S-Fix"));

    // the six-axis kind brings its own list as well
    auto six = TQvElement::CreateByParamOf<TQvKinRobotFanuc6Axis>("N999002 Profil=apQv25D");
    six->AfterCreateByParam();
    EXPECT_EQ(14, six->Count());
}

TEST_F(QvKinRobot, EachVariatorTurnsTheSegmentAfterIt) {
    TQvKinRobotFanuc6Axis r;
    r.Init("R", 25);
    auto* basis = dynamic_cast<TQvVariatorRotateZ*>(NamedKid(r, "R-Basis"));
    auto* sBasis = dynamic_cast<TQvKinRobotBase::TQvSegment*>(NamedKid(r, "S-Basis"));
    auto* sUnten = dynamic_cast<TQvKinRobotBase::TQvSegment*>(NamedKid(r, "S-Unten"));
    ASSERT_TRUE(basis && sBasis && sUnten);
    EXPECT_EQ(basis, sBasis->Variator());
    EXPECT_EQ(NamedKid(r, "G-Unten"), sUnten->Variator());
    // A segment with a swivel has a marker element of its own. S-Basis, without one, uses its
    // first child, the body, as its marker.
    EXPECT_TRUE(sUnten->Marker() && sUnten->Marker() != sUnten->First()) << "the swivel marks";
    EXPECT_EQ(sBasis->First(), sBasis->Marker());
    EXPECT_EQ(5, sBasis->Count()) << "body and four studs";

    // the hand is where the chain starts: a joint moves what follows it in the list
    r.StackRebuild();
    // Copies taken before any joint moves. The placements in the elements change with each
    // StackRebuild, so the comparisons need these values.
    const TMatrix baseBefore = sBasis->TM(), untenBefore = sUnten->TM();
    const TMatrix handBefore = r.First()->TM();
    // R-Basis stands after S-Unten and before S-Basis in the list. Turning it by 90 therefore
    // moves S-Basis and leaves S-Unten and the hand where they were.
    basis->SetValue(90);
    r.StackRebuild();
    EXPECT_GT(MatrixDiff(baseBefore, sBasis->TM()), 1e-3) << "the base segment turns";
    EXPECT_LT(MatrixDiff(untenBefore, sUnten->TM()), 1e-9) << "the segment above stays";
    EXPECT_LT(MatrixDiff(handBefore, r.First()->TM()), 1e-9);
    // S-Unten has not moved so far, so untenBefore still serves as its starting placement and the
    // change below comes from this joint alone.
    static_cast<TQvVariator*>(NamedKid(r, "G-Unten"))->SetValue(30);
    r.StackRebuild();
    EXPECT_GT(MatrixDiff(untenBefore, sUnten->TM()), 1e-3);

    TQvElement* ref = nullptr;
    TMatrix diff;
    // The reference is the base rotation, and the difference is the hand's placement relative to
    // it. Multiplied in the order diff, then reference, it must give the hand's placement again;
    // the swapped order is in general another matrix.
    r.GetRefAndDiffTM(ref, diff);
    EXPECT_EQ(r.RZBase(), ref);
    ExpectNearMatrix(r.First()->TM(), MultiplyMatrix(diff, ref->TM()));
}

TEST_F(QvKinRobot, MarkerColours) {
    // The colour follows the share of the way from the middle to the limit, in both directions:
    // with -100 to 100 the value -97 counts as 97 percent. Equal limits have no such share and
    // stay white, and 150 gets the colour of the end.
    struct TCase {
        const char* Why;
        double Min, Max, Value;
        TColor Colour;
    } cases[] = {
        {"middle", -100, 100, 0, 0xFFFFFF},
        {"85 percent", -100, 100, 85, 0xDCF5F5},
        {"97 percent, below", -100, 100, -97, 0x00A5FF},
        {"the end", -100, 100, 100, 0x0000FF},
        {"no range", 0, 0, 0, 0xFFFFFF},
        {"beyond the range", -100, 100, 150, 0x0000FF},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TQvVariatorTranslateZ v("V", c.Min, c.Max, 0, 0);
        v.SetValue(c.Value);
        EXPECT_EQ(c.Colour, TQvKinRobotBase::GetVariatorColor(v));
    }
}

TEST_F(QvKinRobot, FindAndRemoveById) {
    TQvKinRobotDummy a, b;
    TQvKinRobotBase::TList list;
    // Ids count from 1, so id 2 is the second entry, &b; 0 and 3 find nothing. The list holds
    // plain pointers to robots on the stack.
    list.assign({&a, &b});
    EXPECT_EQ(nullptr, list.FindAndRemoveById(0));
    EXPECT_EQ(nullptr, list.FindAndRemoveById(3));
    EXPECT_EQ(&b, list.FindAndRemoveById(2));
    EXPECT_EQ(nullptr, list.FindAndRemoveById(2));
    // Removing empties the slot and doesn't erase it. The size stays 2 and the ids of the other
    // robots don't shift, while asking for id 2 again gives null.
    EXPECT_EQ(2u, list.size());
}

TEST_F(QvKinRobot, BasePlateOffersPositionThreeOnly) {
    TQvKinRobotGrundplatte gp("GP", apQv25D, 1000, 600);
    EXPECT_EQ(25, gp.Hei());
    TQvFrameDestinator d1("D1", apQv25D, alZ), d3("D3", apQv25D, alZ);
    d3.Move(100, 200, 25);
    TQvKinRobotDummy r1, r3;
    // Position 1 gets a destination and a robot as complete as those of position 3, so its absence
    // below comes from the position number and not from missing data.
    gp.ItemList().push_back(std::make_unique<TQvKinRobotGrundplatte::TItem>(1, &d1, &r1));
    gp.ItemList().push_back(std::make_unique<TQvKinRobotGrundplatte::TItem>(3, &d3, &r3));

    TQvDockList none;
    // A profile of another raster gets no destination, and then the robot must not be tagged
    // either: the tag goes with an offered destination.
    gp.MakeFrameDests(none, apQv40D);
    EXPECT_EQ(0u, none.size());
    EXPECT_FALSE(r3.Tagged(tgUnsichtbar));

    TQvDockList sl;
    gp.MakeFrameDests(sl, apQv25T);
    ASSERT_EQ(1u, sl.size());
    EXPECT_EQ(&d3, sl[0]->MasterQv());
    // The entry carries the placement of the destination itself, including the move made above.
    ExpectNearVector(TVector3D{100, 200, 25}, TMatrix4D(sl[0]->TM()).GetPosition(), 1e-9);
    EXPECT_TRUE(r3.Tagged(tgUnsichtbar));
    EXPECT_FALSE(r1.Tagged(tgUnsichtbar));
}

TEST_F(QvKinRobot, AdapterFromParameters) {
    auto a = TQvElement::CreateByParamOf<TQvKinRobotAdapter>("Par=\"ADA D63/40\" Profil=apQv25D");
    ASSERT_EQ(2, a->Count());
    auto* z1 = dynamic_cast<TQvZylinderLocal*>(a->GetElement(0));
    auto* z2 = dynamic_cast<TQvZylinderLocal*>(a->GetElement(1));
    ASSERT_TRUE(z1 && z2);
    // "D63/40" means diameter 63 and height 40. The cylinders are 10 and 30 long, together the 40
    // by which the adapter stacks the next part. The name is what stands before the sizes.
    EXPECT_EQ(58, z1->DA1);
    EXPECT_EQ(10, z1->LL);
    EXPECT_EQ(63, z2->DA1);
    EXPECT_EQ(30, z2->LL);
    EXPECT_EQ(40, a->StackPlus()[2]);
    EXPECT_EQ("ADA", a->Name());
    EXPECT_THROW(TQvElement::CreateByParamOf<TQvKinRobotAdapter>("Par=\"ADA D5/3\" Profil=apQv25D"),
                 TQvElement::eMinor)
        << "sizes too small for the two cylinders";
    auto bare = TQvElement::CreateByParamOf<TQvKinRobotAdapter>("Par=\"KB\" Profil=apQv25D");
    EXPECT_EQ(45, bare->StackPlus()[2]) << "no sizes: the default robot's hand";
}

namespace {
// A segment's drawing start, which refreshes its marker; the segment is a real one, reached
// through the member only.
struct TSegmentProbe : TQvKinRobotBase::TQvSegment {
    // BeginDraw is not accessible from outside. Naming it through the derived struct satisfies the
    // access rule, and the member pointer then works on any TQvSegment, so S needn't be a
    // TSegmentProbe and no cast is needed.
    static void BeginDrawOf(TQvKinRobotBase::TQvSegment& S) { (S.*&TSegmentProbe::BeginDraw)(); }
};

// Compares whole lines, so "Laenge=63" is not satisfied by "Laenge=630".
bool Contains(const std::vector<std::string>& Lines, const std::string& Line) {
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}
} // namespace

TEST_F(QvKinRobot, SegmentMarkerShowsItsVariator) {
    TQvKinRobotFanuc6Axis r;
    r.Init("R", 25);
    auto* seg = dynamic_cast<TQvKinRobotBase::TQvSegment*>(NamedKid(r, "S-Oben"));
    ASSERT_TRUE(seg);
    auto* v = seg->Variator();
    ASSERT_TRUE(v);
    EXPECT_EQ("G-Oben", v->Name());
    v->SetValue(120); // 96 percent of -125..125
    // SetValue alone doesn't bring the marker up to date; its text and colour are refreshed when
    // drawing starts. Each new value therefore needs this call before the checks.
    TSegmentProbe::BeginDrawOf(*seg);
    EXPECT_EQ("G-Oben 120.0 Grad", seg->Marker()->LabelText());
    EXPECT_TRUE(seg->Marker()->Color().IsWinColor());
    EXPECT_EQ(0x00A5FF, seg->Marker()->Color().FWinColor);
    // Back in the middle the marker has to turn white again, so the warning colour must not stick.
    v->SetValue(0);
    TSegmentProbe::BeginDrawOf(*seg);
    EXPECT_EQ("G-Oben 0.0 Grad", seg->Marker()->LabelText());
    EXPECT_EQ(0xFFFFFF, seg->Marker()->Color().FWinColor);
}

TEST_F(QvKinRobot, AdapterAndPlateSections) {
    // The adapter is round, so its diameter 63 appears as both length and width.
    TQvKinRobotAdapter a("ADA", apQv25D, 63, 40);
    const std::vector<std::string> ada = WrittenSection(a);
    EXPECT_TRUE(Contains(ada, "Typ=RobotAda")) << JoinCalls(ada);
    // its body's sizes, by which the bill of materials lists and weighs it
    for (const char* size : {"Laenge=63", "Breite=63", "Hoehe=40"}) {
        EXPECT_TRUE(Contains(ada, size)) << size << ": " << JoinCalls(ada);
    }
    // Without sizes in the parameters the section still has to carry some: 80 by 80, and 45, the
    // same height by which this adapter stacks.
    auto bare = TQvElement::CreateByParamOf<TQvKinRobotAdapter>("Par=\"KB\" Profil=apQv25D");
    const std::vector<std::string> hand = WrittenSection(*bare);
    for (const char* size : {"Laenge=80", "Breite=80", "Hoehe=45"}) {
        EXPECT_TRUE(Contains(hand, size)) << size << ": " << JoinCalls(hand);
    }
    TQvKinRobotGrundplatte gp("GP", apQv25D, 1000, 600);
    const std::vector<std::string> plate = WrittenSection(gp);
    EXPECT_TRUE(Contains(plate, "Typ=RobotGP")) << JoinCalls(plate);
    for (const char* size : {"Laenge=1000", "Breite=600", "Hoehe=25", "Raster=25"}) {
        EXPECT_TRUE(Contains(plate, size)) << size << ": " << JoinCalls(plate);
    }
}

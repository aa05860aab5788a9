// The robot base: the robot set file written with defaults or read, the plate with its
// robots and frame destinations, and the folder the defaults may be written to.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>

#include "CreatorTestSupport.h"
#include "QvAdaptation.h"
#include "QvFreeStyleUtils.h"
#include "QvIndicons.h"
#include "QvKinRobot.h"
#include "QvTestSupport.h"
#include "Rahmen.h"
#include "RahmenRobot.h"
#include "RahmenSysteme.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysTMS.h"
#include "SysWin.Files.h"
#include "SysGeom3D.h"

namespace {
class RobotBase : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        Project = Folders.ProjectFolder();
        Base.System = sysRobot;
        Base.ExternalDataMode = TBaseModel::edPreferModel;
        M.SetPlattenprofil(apQv25D);
        SetRobotFileResolver([this](const std::string& Name) {
            return Base.ExpandExternalDataFileName(Name, false);
        });
        std::filesystem::create_directories(Work(""));
        std::filesystem::copy_file(JoinPath(TestDataDir(), "kit/Fanuc-LRMate200iD.xml"),
                                   Work("Fanuc-LRMate200iD.xml"));
    }
    void TearDown() override { SetRobotFileResolver(nullptr); }
    // The design's work folder, which the project keeps apart from the design file.
    static std::string Work(const std::string& Name) {
        return JoinPath3(GlobalProjectManager()->CurrItem()->WorkDir(), "Robot", Name);
    }
    static std::string SetFile() { return Work("Fixture-Standard.xml"); }
    void WriteSet(const std::string& Text) { std::ofstream(SetFile()) << Text; }
    void Build() { Rahmen::BuildFrameForSystem(M, tgRahmen, 0, 0, 0); }
    std::string Project;
};

const char* const kSet =
    R"(<Root><TRahmenRobot XLen="800" YLen="600" Profil="%s"><PosList count="1">
<PosItem idx="0" Class="TRahmenRobot.TItem" Id="1" Name="Fanuc-LRMate200iD" PositionTM="X100 Y50" RZBase="30"/>
</PosList></TRahmenRobot></Root>)";

// Without a set file the defaults are written into the design's robot folder, byte for byte
// as the golden file, and built: a 1500 plate with four robots at the corners.
TEST_F(RobotBase, DefaultsAreWrittenAndBuilt) {
    Build();
    EXPECT_EQ(ReadTextFile(SetFile()),
              ReadTextFile(JoinPath(TestDataDir(), "creators/Fixture-Standard.xml")));
    TQvElement* plate = Named(M.Rahmen(), "Robot");
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(Spans(*plate, alX, 0, 1500));
    EXPECT_TRUE(Spans(*plate, alY, 0, 1500));
    const double top = plate->NPlus(alZ);
    int robots = 0;
    for (int i = 0; i < M.Fuesse().Count(); ++i) {
        if (auto* k = dynamic_cast<TQvKinRobotBase*>(M.Fuesse()[i])) {
            ++robots;
            EXPECT_EQ(k->Name(), "Fanuc-LRMate200iD");
            ASSERT_NE(k->FD(), nullptr);
        }
    }
    EXPECT_EQ(robots, 4);
    // Each place stands at its own corner, (±750, ±750) from the plate's centre and turned
    // there: fd-n, r to the minus side in X and Y before the turn, is centred on it.
    const double corners[][2] = {{1500, 1500}, {0, 1500}, {0, 0}, {1500, 0}};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        auto* fd = dynamic_cast<TQvFrameDestinator*>(Named(M.Fuesse(), "fd-" + std::to_string(n)));
        ASSERT_NE(fd, nullptr);
        const TVector3D expected{corners[n - 1][0], corners[n - 1][1], top};
        EXPECT_TRUE(Near(fd->Center(), expected))
            << fd->Center()[0] << " " << fd->Center()[1] << " " << fd->Center()[2];
    }
}

// A set file is read: its size and places; a profile it does not name falls back to the 25
// raster. A set lacking a needed item stops the build with the reader's error.
TEST_F(RobotBase, ASetFileIsRead) {
    WriteSet(SafeFormat(kSet, {std::string("apQv40D")}));
    Build();
    TQvElement* plate = Named(M.Rahmen(), "Robot");
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(Spans(*plate, alX, 0, 800));
    EXPECT_TRUE(Spans(*plate, alY, 0, 600));
    auto* fd = dynamic_cast<TQvFrameDestinator*>(Named(M.Fuesse(), "fd-1"));
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->Profil(), apQv40D);
    auto* robot = dynamic_cast<TQvKinRobotBase*>(Named(M.Fuesse(), "Fanuc-LRMate200iD"));
    ASSERT_NE(robot, nullptr);
    ASSERT_NE(robot->RZBase(), nullptr);
    EXPECT_EQ(robot->RZBase()->GetValue(), 30);

    M.Rahmen().Clear();
    M.Fuesse().Clear();
    WriteSet(SafeFormat(kSet, {std::string("kein Profil")}));
    Build();
    fd = dynamic_cast<TQvFrameDestinator*>(Named(M.Fuesse(), "fd-1"));
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->Profil(), apQv25D);

    for (const std::string& broken :
         {std::string(R"(<Root><TRahmenRobot YLen="600"/></Root>)"),
          std::string(R"(<Root><TRahmenRobot XLen="8" YLen="6"><PosList><PosItem Id="1"/>)"
                      R"(</PosList></TRahmenRobot></Root>)"),
          std::string(R"(<Root/>)")}) {
        SCOPED_TRACE(broken);
        WriteSet(broken);
        EXPECT_THROW(Build(), Exception);
    }
}

// A design reading its robot data only from the shared resources gets the defaults without a
// file written into its own folder.
TEST_F(RobotBase, AResourceOnlyDesignWritesNoDefaults) {
    Base.ExternalDataMode = TBaseModel::edResourceOnly;
    std::filesystem::create_directories(TTestAppFolders::Res("System/Robot"));
    std::filesystem::copy_file(JoinPath(TestDataDir(), "kit/Fanuc-LRMate200iD.xml"),
                               TTestAppFolders::Res("System/Robot/Fanuc-LRMate200iD.xml"));
    Build();
    EXPECT_FALSE(FileExists(SetFile()));
    EXPECT_FALSE(FileExists(TTestAppFolders::Res("System/Robot/Fixture-Standard.xml")));
    TQvElement* plate = Named(M.Rahmen(), "Robot");
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(Spans(*plate, alX, 0, 1500));
}

// The correction hands each adaptation, by ascending console priority, the frame robot of that
// place: its connector docks on the robot's destination, the frame robot is hidden.
class RobotCorrection : public RobotBase {
protected:
    void SetUp() override {
        RobotBase::SetUp();
        GlobalLogger().SetOnAddItem([this](const TLogItem& I) { Log.push_back(I.Msg()); });
        Build();
    }
    void TearDown() override {
        GlobalLogger().SetOnAddItem(nullptr);
        RobotBase::TearDown();
    }
    // An adaptation of console priority Prio with a robot stand-in and, unless told, a frame
    // connector; its block goes into the list.
    TQvAdaptation& Ada(const std::string& Name, int Prio) {
        const bool Connector = true;
        auto obj = std::make_unique<TBaseModel::TAdaptation>(Prio, nullptr, &Base);
        obj->ParentAda = Prio;
        auto a = std::make_unique<TQvAdaptation>();
        a->TQvElement::Init(Name, apNone, true);
        a->InitAdaObj(obj.get(), false, sm_Undefined);
        Objs.push_back(std::move(obj));
        // The children carry console lines, as those of a loaded adaptation do.
        auto d = std::make_unique<TQvKinRobotDummy>("Dummy", apNone, true);
        d->SetDataObj(new TQvIndiconsElementData(";apNone;TQvKinRobotDummy"));
        a->Add(std::move(d));
        if (Connector) {
            auto fc = std::make_unique<TQvFrameConnector>();
            fc->Init("FC", apQv25D);
            fc->SetDataObj(new TQvIndiconsElementData(";apQv25D;TQvFrameConnector"));
            a->Add(std::move(fc));
        }
        TQvAdaptation& res = *M.AdaOrig().Add(std::move(a));
        auto b = std::make_unique<TFreeStyleAdaptationBlock>(Name, 0);
        if (Connector) {
            b->InitFromAdaptation(&res, FirstConnector(res));
        }
        Blocks.AddObject(Name, b.release());
        return res;
    }
    static TQvFrameConnector* FirstConnector(TQvContainer& A) {
        for (int i = 0; i < A.Count(); ++i) {
            if (auto* fc = dynamic_cast<TQvFrameConnector*>(A[i])) {
                return fc;
            }
        }
        return nullptr;
    }
    void Correct() { M.xRahmenKorrekturVorKonsolen(M, Blocks); }
    bool Logged(const std::string& Text) const {
        return std::find(Log.begin(), Log.end(), Text) != Log.end();
    }
    std::vector<std::unique_ptr<TBaseModel::TAdaptation>> Objs;
    TStringList Blocks{true};
    std::vector<std::string> Log;
};

TEST_F(RobotCorrection, EachAdaptationTakesTheRobotOfItsPriority) {
    ASSERT_TRUE(M.xRahmenKorrekturVorKonsolen);
    TQvAdaptation& late = Ada("A3", 3);
    TQvAdaptation& early = Ada("A1", 1);
    Correct();
    for (auto [a, place] : {std::pair{&early, 1}, std::pair{&late, 3}}) {
        SCOPED_TRACE(a->Name());
        TQvFrameConnector* fc = FirstConnector(*a);
        ASSERT_NE(fc, nullptr);
        ASSERT_NE(fc->MasterQv(), nullptr);
        EXPECT_EQ(fc->MasterQv()->Name(), "fd-" + std::to_string(place));
        // the stand-in gave way to the frame robot, built from its robot file with its arm
        TQvKinRobotFlex* robot = nullptr;
        for (int i = 0; i < a->Count(); ++i) {
            EXPECT_EQ(dynamic_cast<TQvKinRobotDummy*>((*a)[i]), nullptr);
            robot = robot ? robot : dynamic_cast<TQvKinRobotFlex*>((*a)[i]);
        }
        ASSERT_NE(robot, nullptr);
        EXPECT_EQ(robot->XmlName(), "Fanuc-LRMate200iD");
        EXPECT_EQ(robot->Count(), 14);
    }
    int hidden = 0;
    for (int i = 0; i < M.Fuesse().Count(); ++i) {
        if (dynamic_cast<TQvKinRobotBase*>(M.Fuesse()[i]) && M.Fuesse()[i]->Tagged(tgUnsichtbar)) {
            ++hidden;
        }
    }
    EXPECT_EQ(hidden, 2);
    EXPECT_TRUE(Logged("TRahmenRobot.RahmenKorrekturVK: frameRobot=Fanuc-LRMate200iD ada=A1"));
}

TEST_F(RobotCorrection, PrioritiesWithoutAFreeRobot) {
    struct TCase {
        const char* Why;
        std::vector<int> Prios;
    };
    for (const TCase& c : {TCase{"twice the same priority", {2, 2}},
                           TCase{"a priority past the places", {5}}, TCase{"no priority", {0}}}) {
        SCOPED_TRACE(c.Why);
        Blocks.Clear();
        std::string name;
        for (int p : c.Prios) {
            name = "P" + std::to_string(Blocks.Count());
            Ada(name, p);
        }
        try {
            Correct();
            ADD_FAILURE() << "no error";
        } catch (const TRahmenRobotSet::eMinor& e) {
            EXPECT_EQ(std::string(e.what()),
                      SafeFormat("ad=\"%s\" prio=%d Robot nicht vorhanden oder doppelt verwendet",
                                 {name, c.Prios.back()}));
        }
    }
}

// An adaptation without frame connector is a broken invariant; without frame robots the
// correction ends with a log line.
TEST_F(RobotCorrection, NoConnectorAndNoRobots) {
    TQvAdaptation& a = Ada("A1", 1);
    a.Delete(1);
    EXPECT_THROW(Correct(), EAssertionFailed);
    Blocks.Clear();
    Ada("A2", 2);
    M.Fuesse().Clear();
    Correct();
    EXPECT_TRUE(Logged("TRahmenRobot.RahmenKorrekturVK: no more robots"));
}
} // namespace

// The robot base: the robot set file written with defaults or read, the plate with its
// robots and frame destinations, and the folder the defaults may be written to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CreatorTestSupport.h"
#include "QvIndicons.h"
#include "QvKinRobot.h"
#include "QvTestSupport.h"
#include "Rahmen.h"
#include "RahmenRobot.h"
#include "RahmenSysteme.h"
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
    const double r = QvProfileRastermass(apQv25D);
    const char* const places[] = {"X750 Y750 RZ45", "X-750 Y750 RZ135", "X-750 Y-750 RZ225",
                                  "X750 Y-750 RZ315"};
    int robots = 0;
    for (int i = 0; i < M.Fuesse().Count(); ++i) {
        if (auto* k = dynamic_cast<TQvKinRobotBase*>(M.Fuesse()[i])) {
            ++robots;
            EXPECT_EQ(k->Name(), "Fanuc-LRMate200iD");
            ASSERT_NE(k->FD(), nullptr);
        }
    }
    EXPECT_EQ(robots, 4);
    // fd-n lies r to the minus side in X and Y before the place's transform, on the plate.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        auto* fd = dynamic_cast<TQvFrameDestinator*>(Named(M.Fuesse(), "fd-" + std::to_string(n)));
        ASSERT_NE(fd, nullptr);
        const TMatrix m = TMSTextToMatrix(places[n - 1]);
        auto at = [&](int C) {
            return -r * MEntry(m, 0, C) - r * MEntry(m, 1, C) + MEntry(m, 3, C);
        };
        const TVector3D expected{750 + at(0), 750 + at(1), top + at(2)};
        EXPECT_TRUE(Near(fd->Position(), expected))
            << fd->Position()[0] << " " << fd->Position()[1] << " " << fd->Position()[2];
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
} // namespace

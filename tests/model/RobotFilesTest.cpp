// The kit's robots find their files in the current design's "Robot" folder, and nowhere without
// a design.
#include <gtest/gtest.h>

#include <filesystem>

#include "BaseModelTestSupport.h"
#include "QvKinRobot.h"
#include "SysWinDirs.h"

TEST_F(TBaseModelTest, RobotFilesLieInTheDesignsRobotFolder) {
    EXPECT_THROW(ResolveRobotFile("Arm.xml"), TQvKinRobotBase::eMinor) << "no design";
    auto* item = NewProject("Robo");
    ASSERT_NE(item, nullptr);
    GlobalProjectManager()->Select(item);
    setenv("XDG_DATA_DIRS", (Tmp / "share").c_str(), 1);
    std::filesystem::create_directories(Tmp / "share/Halvor/Qv-Tessaro-Model/System/Robot");
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Model", "", 0);
    TBaseModel m;
    SetCurrentBaseModel(&m);
    EXPECT_EQ(item->WorkDir() + "/Robot/Arm.xml", ResolveRobotFile("Arm.xml"));
    EXPECT_THROW(ResolveRobotFile("../Arm.xml"), TQvKinRobotBase::eMinor);
    SetCurrentBaseModel(nullptr);
}

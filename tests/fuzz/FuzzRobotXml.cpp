// Fuzz harness of the robot files: the input is a robot's XML file; loading it and building the
// robot from its items ends in a robot or in the element's minor error, never in an assertion.
// A robot made so clones with all its children.
#include "FuzzKitStart.h"
#include "QvKinRobot.h"
#include "SysKernel.h"

namespace {
bool Start() {
    if (FuzzStartKit()) {
        const std::string root = FuzzScratchFolder();
        SetRobotFileResolver([root](const std::string& Name) { return JoinPath(root, Name); });
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const bool started = Start();
    (void)started;
    FuzzWriteScratch("Robot.xml", FuzzBytes(Data, Size));
    try {
        TQvKinRobotFlex robot;
        robot.Init("Robot", 25);
        robot.StackRebuild();
        auto c = TQvElement::Clone(robot);
        if (c->ChildCount() != robot.ChildCount()) {
            __builtin_trap();
        }
    } catch (const TQvElement::eMinor&) {
    } catch (const std::exception& x) {
        FuzzFail("not the element's minor error", x);
    }
    return 0;
}

// Test helpers of the wrapper units.
#include "OcdWrapperTestSupport.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

#include "OcdModules.h"
#include "SysWinDirs.h"
#include "QvTestSupport.h"
#include "ocd.kernel.h"

namespace {
// Stays false until SetUp has run, so a caller asking earlier gets "not ready".
bool Ready = false;

class TOcdWrapperEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // Lock files of its own, so that parallel runs never share instance numbers.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const std::string own =
            std::string(runtime ? runtime : "/tmp") + "/ocd-" + std::to_string(getpid());
        // The folder must exist and the variable must point to it before TSysWinDirs::Init and the
        // module start below. The last argument of setenv replaces a value that is already there.
        ForceFolderPath(own);
        setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
        TSysWinDirs::SetBinDir(QV_BIN_DIR);
        TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2);
        InitializeOcdModules();
        InitializeOcdWrapperModules();
        // The wrapper units need libraries 1, 4 and 6 only.
        Ready = !TOpenCascadeDLL::AnyItemMissing();
        for (int i : {1, 4, 6}) {
            // Once Ready is false the && skips the lookup, so one missing library settles the
            // answer for the rest of the loop.
            Ready = Ready && TOpenCascadeDLL::GetInstance(i)->Loaded();
        }
    }
    void TearDown() override {
        // Shut down in the reverse order of SetUp.
        FinalizeOcdWrapperModules();
        FinalizeOcdModules();
    }
};

// The initialiser registers the environment before main runs. GoogleTest takes ownership of the
// object, so nothing here deletes it, and the variable exists only to make the call happen.
[[maybe_unused]] testing::Environment* const Env =
    testing::AddGlobalTestEnvironment(new TOcdWrapperEnvironment);
} // namespace

bool OcdWrappersReady() {
    return Ready;
}

long long HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return -1;
#else
    const struct mallinfo2 m = mallinfo2();
    // Blocks that malloc maps separately are not part of uordblks, so hblkhd is added to count
    // large allocations as well.
    return static_cast<long long>(m.uordblks + m.hblkhd);
#endif
}

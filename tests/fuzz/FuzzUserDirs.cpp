// Fuzz harness of the desktop's user-dirs.dirs: the documents folder it names is absolute, or
// there is none.
#include "FuzzSupport.h"
#include "SysWinDirs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    FuzzRun([&] {
        const std::string folder = UserDirsDocumentsFolder(FuzzBytes(data, size), "/home/u");
        if (!folder.empty() && folder.front() != '/') {
            std::abort();
        }
    });
    return 0;
}

// Helpers shared by the tests: temporary folders and small file utilities.
#include "QvTestSupport.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Gives the tests temporary folders, whole-file reading and writing, and settings taken from
// environment variables. A temporary folder lives as long as its TTempFolder object. Files are
// handled in binary mode, so line ends and single-byte encodings survive unchanged.
TTempFolder::TTempFolder() {
    const char* base = std::getenv("XDG_CACHE_HOME");
    fs::path root = base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
    std::string templ = (root / "qvtest-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer,
    // and templ then holds the real name.
    if (!mkdtemp(templ.data())) {
        throw std::runtime_error("mkdtemp failed: " + templ);
    }
    FPath = templ;
}

TTempFolder::~TTempFolder() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(FPath, ec);
}

void WriteTextFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // A file that cannot be opened reads as an empty string.
    ss << in.rdbuf();
    return ss.str();
}

std::string TestDataDir() {
    const char* d = std::getenv("QV_TEST_DATA");
    return d ? d : "tests/data";
}

bool IsTestListing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Must see the arguments before InitGoogleTest, which removes the flags it knows.
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            return true;
        }
    }
    return false;
}

bool SetTestLocale() {
    const char* loc = std::getenv("QV_TEST_LOCALE");
    if (!loc || !*loc) {
        return true;
    }
    if (!std::setlocale(LC_ALL, loc)) {
        std::fprintf(stderr,
                     "FAILED: the test locale %s is not installed; install it with "
                     "\"sudo bash tools/install-deps.sh\"\n",
                     loc);
        return false;
    }
    return true;
}

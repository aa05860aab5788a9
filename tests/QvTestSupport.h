// Helpers shared by the tests: temporary folders and small file utilities.
#pragma once

#include <string>

// A fresh folder below the test's own XDG cache folder, removed with all contents at the end.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    const std::string& Path() const { return FPath; }
    // Path of a name inside the folder.
    std::string operator/(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

void WriteTextFile(const std::string& path, const std::string& content);
std::string ReadTextFile(const std::string& path);
// Folder of the test data files (tests/data).
std::string TestDataDir();

// True when the test program was started only to list its tests (test discovery).
bool IsTestListing(int argc, char** argv);
// Sets the locale QV_TEST_LOCALE names (if any). A run meant to prove that no number text
// depends on the locale must not pass without it: false, with a message, when it is missing.
bool SetTestLocale();

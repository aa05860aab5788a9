// Packing a folder into a zip archive on libzip. Failed operations are results with an error
// text "%s: %s", not exceptions.
#pragma once

#include "SysZipReader.h"

class eSysZipWriter : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eSysZipWriter"; }
};

class TSysZipWriter {
public:
    TSysZipWriter() = default;
    ~TSysZipWriter();
    TSysZipWriter(const TSysZipWriter&) = delete;
    TSysZipWriter& operator=(const TSysZipWriter&) = delete;

    bool Error() const { return !FErrorText.empty(); }
    const std::string& LastError() const { return FErrorText; }

    bool Open(const std::string& fileName);
    // Adds every file below RootDir with its path relative to RootDir; folders too.
    void AddAllFiles(const std::string& rootDir);
    bool AddFile(const std::string& sourceFn, const std::string& rootDir);
    void Close();
    // Packs WorkDir into FileName. The archive is written beside it under a temporary name and
    // replaces FileName only when complete; a failure raises eSysZipWriter and leaves
    // FileName untouched.
    static void SaveToFile(const std::string& fileName, const std::string& workDir);
    // Removes what saves of FileName left that were killed on the way: temporary archives of
    // processes that no longer run.
    static void RemoveStaleTemporaries(const std::string& fileName);

private:
    void AddTree(const std::string& rootDir, const std::string& dir);
    void SetError(const std::exception& e);

    std::string FErrorText;
    zip* FZip = nullptr;
    std::string FFileName;
    int FCount = 0;
};

// Zip archives on libzip: reading, listing and safe extraction, and packing a whole folder.
// Failed operations are results with an error text "%s: %s", not exceptions.
#pragma once

#include <memory>
#include <string>

#include "SysKernel.h"

class eSysZipReader : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eSysZipReader"; }
};

class eSysZipWriter : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eSysZipWriter"; }
};

struct zip;

// An entry name made safe for extraction: "\" becomes "/"; false for names that are absolute,
// carry a drive letter or a ".." step (they would leave the target folder).
bool TrySafeZipEntryName(std::string_view stored, std::string& name);

class TSysZipReader {
public:
    TSysZipReader() = default;
    ~TSysZipReader();
    TSysZipReader(const TSysZipReader&) = delete;
    TSysZipReader& operator=(const TSysZipReader&) = delete;

    bool Error() const { return !FErrorText.empty(); }
    const std::string& LastError() const { return FErrorText; }

    bool Open(const std::string& fileName);
    void Close();
    // Extracts every entry below RootDir. Nothing is extracted when an entry would leave the
    // folder (see TrySafeZipEntryName) or is a link: eSysZipReader is raised instead.
    void ExtractAllFiles(const std::string& rootDir);
    bool ExtractDateTime(const std::string& sourceFn, TDateTime& res);
    bool ExtractToFile(const std::string& sourceFn, const std::string& destFn);
    bool ExtractToStream(const std::string& sourceFn, TStream& dest);
    // Stored names (with "/" for "\") in archive order; owned by the caller.
    TStringList* CreateFileList() const;
    TStringList* CreateDirList() const;
    TStringList* CreateFileAndDirList() const;
    static bool IsZipFile(const std::string& fileName);

private:
    int64_t FindEntry(const std::string& name) const;
    void CheckOpen() const;
    std::string ReadEntry(int64_t index) const;
    TStringList* CreateList(bool files, bool dirs) const;
    void SetError(const std::exception& e);

    std::string FErrorText;
    zip* FZip = nullptr;
};

// Stream of a file, or of the entry of the same name in the archive "<folder>.zip" that stands
// for its folder: 1 for the file, 2 for the entry, 0 when neither exists.
int TryOpenFileOrZipEntry(const std::string& path, std::unique_ptr<TStream>& stream);
int TryGetFileOrZipEntryDate(const std::string& path, TDateTime& dateTime);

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

private:
    void AddTree(const std::string& rootDir, const std::string& dir);
    void SetError(const std::exception& e);

    std::string FErrorText;
    zip* FZip = nullptr;
    std::string FFileName;
    int FCount = 0;
};

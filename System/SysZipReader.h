// Reading zip archives on libzip: listing, safe extraction, single entries and dates.
// Failed operations are results with an error text "%s: %s", not exceptions.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "SysKernel.h"

class eSysZipReader : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eSysZipReader"; }
};

struct zip;

// libzip's text for an error code.
std::string ZipErrorText(int code);
// The empty archive: the end-of-central-directory record alone, 22 bytes (libzip itself writes
// no file for an archive without entries).
extern const std::string_view EmptyZipArchive;
// The stored names ("/" for a backslash) of the file items, the folder items or both, in archive
// order; owned by the caller.
TStringList* CreateZipEntryList(zip* archive, bool files, bool dirs);

// An entry name made safe for extraction: "\" becomes "/"; false for names that are absolute,
// carry a drive letter or a ".." step (they would leave the target folder).
bool TrySafeZipEntryName(std::string_view stored, std::string& name);

// One item of an open archive.
struct TZipItem {
    int64_t Index = -1;
    std::string FileName; // stored name, "/" for "\"
    bool IsDirectory = false;
    int64_t UncompressedSize = 0;
    int64_t CompressedSize = 0;
    TDateTime LastModified = 0;
};

class TSysZipReader {
public:
    // Walks the items in archive order; valid while the reader stays open.
    class TEnum : public TMoveNextRange<TEnum> {
    public:
        explicit TEnum(const TSysZipReader& list) : FList(&list) {}
        bool MoveNext();
        TZipItem Current() const;

    private:
        const TSysZipReader* FList;
        int64_t FCurr = -1;
    };

    TSysZipReader() = default;
    ~TSysZipReader();
    TSysZipReader(const TSysZipReader&) = delete;
    TSysZipReader& operator=(const TSysZipReader&) = delete;

    bool Error() const { return !FErrorText.empty(); }
    const std::string& LastError() const { return FErrorText; }

    bool Open(const std::string& fileName);
    void Close();
    // Extracts every entry below RootDir. Nothing is extracted when an entry would leave the
    // folder (see TrySafeZipEntryName), is a link, or expands beyond the limits below:
    // eSysZipReader is raised instead.
    void ExtractAllFiles(const std::string& rootDir);
    // What an entry, and all of them together, may expand to; an entry of more than a MiB
    // may expand to at most MaxRatio times its packed size.
    int64_t MaxExpandedSize = int64_t(512) << 20;
    static constexpr double MaxRatio = 1000;
    bool ExtractDateTime(const std::string& sourceFn, TDateTime& res);
    bool ExtractToFile(const std::string& sourceFn, const std::string& destFn);
    bool ExtractToStream(const std::string& sourceFn, TStream& dest);
    // Stored names (with "/" for "\") in archive order; owned by the caller.
    TStringList* CreateFileList() const;
    TStringList* CreateDirList() const;
    TStringList* CreateFileAndDirList() const;
    TEnum GetEnumerator() const { return TEnum(*this); }
    int64_t ItemCount() const;
    static bool IsZipFile(const std::string& fileName);

private:
    int64_t FindEntry(const std::string& name) const;
    void CheckOpen() const;
    // Hands the entry's bytes to Sink as they expand, counting them into Total; raises at the
    // limits, before the bytes beyond them reach Sink.
    void CopyEntry(int64_t index, int64_t& total,
                   const std::function<void(const char*, size_t)>& Sink) const;
    void ExtractEntryToFile(int64_t index, const std::string& target, int64_t& total) const;
    // Raises for an entry that would expand beyond the limits.
    void CheckExpandedSize(int64_t index, int64_t& total) const;
    TStringList* CreateList(bool files, bool dirs) const;
    void SetError(const std::exception& e);

    std::string FErrorText;
    zip* FZip = nullptr;
};

// Stream of a file, or of the entry of the same name in the archive "<folder>.zip" that stands
// for its folder: 1 for the file, 2 for the entry, 0 when neither exists.
int TryOpenFileOrZipEntry(const std::string& path, std::unique_ptr<TStream>& stream);
int TryGetFileOrZipEntryDate(const std::string& path, TDateTime& dateTime);

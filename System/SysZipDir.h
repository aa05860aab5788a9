// A zip archive used like a folder: files added, extracted, tested, deleted and listed by their
// inner names, the archive switched between reading and writing on demand.
#pragma once

#include <string>

#include "SysKernel.h"

struct zip;
struct zip_source;

class eSysZipDir : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eSysZipDir"; }
};

class eSysZipDirMinor : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eSysZipDirMinor"; }
};

class TSysZipDir {
public:
    QV_NESTED_ENUM(TSysZipDir, TMode, mReadOnly, mReadWrite, mReadWriteDeleteEmpty)
    QV_NESTED_ENUM(TSysZipDir, TState, sClosed, sRead, sWrite, sError)
    QV_NESTED_ENUM(TSysZipDir, TKind, kNone, kFile, kDir)
    // cFast deflates at the lowest level: for large entries written on the user's time.
    QV_NESTED_ENUM(TSysZipDir, TCompression, cDefault, cFast)

    explicit TSysZipDir(TMode mode) : FMode(mode) {}
    // Closes; with mReadWriteDeleteEmpty an archive without entries is deleted.
    ~TSysZipDir();
    TSysZipDir(const TSysZipDir&) = delete;
    TSysZipDir& operator=(const TSysZipDir&) = delete;

    // Binds the object to the archive; a missing one is created empty (22 bytes).
    void Open(const std::string& fileName, const std::string& shadowName = "");
    bool TryOpen(const std::string& fileName, const std::string& shadowName = "");
    void Close() { SwitchTo(sClosed); }
    void Flush() { SwitchTo(sClosed); }

    TKind Exists(const std::string& innerFn);
    bool FileExists(const std::string& innerFn) { return Exists(innerFn) == kFile; }
    bool DirExists(const std::string& innerFn);
    void ExtractToFile(const std::string& innerFn, const std::string& outerFn);
    void ExtractToStream(const std::string& innerFn, TStream& dest);
    // Replaces an item of the same name.
    void AddFromStream(const std::string& innerFn, TStream& stream,
                       TCompression compression = cDefault);
    // The file is read only when the archive is written (Flush, Close), so it is never held in
    // memory; it must be complete when added and stay unchanged until then.
    void AddFromFileAtFlush(const std::string& innerFn, const std::string& outerFn,
                            TCompression compression = cDefault);
    void AddFromFile(const std::string& innerFn, const std::string& outerFn);
    bool Delete(const std::string& innerFn);
    bool TryExtractToFile(const std::string& innerFn, const std::string& outerFn);
    bool TryExtractToStream(const std::string& innerFn, TStream& dest);
    bool TryAddFromFile(const std::string& innerFn, const std::string& outerFn);
    bool TryAddFromStream(const std::string& innerFn, TStream& stream);
    TStringList* CreateFileList();
    TStringList* CreateDirList();
    TStringList* CreateFileAndDirList();
    // True for an archive start: a local header, the empty archive's end record, or the
    // spanning marker.
    static bool IsZipFile(const std::string& fileName);

    TMode Mode() const { return FMode; }
    TState State() const { return FState; }
    bool IsOpen() const { return FState == sRead || FState == sWrite; }
    const std::string& FileName() const { return FFileName; }
    const std::string& ShadowName() const { return FShadowName; }
    bool Error() const { return !FErrorText.empty(); }
    const std::string& LastError() const { return FErrorText; }

private:
    void SwitchTo(TState state);
    int64_t IndexOf(const std::string& innerFn);
    // Takes the source over, also when it fails.
    void AddSource(const std::string& name, zip_source* src, TCompression compression);
    std::string ReadItem(int64_t index, const std::string& innerFn);
    TStringList* CreateList(bool files, bool dirs);
    template <typename F> bool Trying(F op);

    TMode FMode;
    TState FState = sClosed;
    std::string FFileName;
    std::string FShadowName;
    std::string FErrorText;
    zip* FZip = nullptr;
};

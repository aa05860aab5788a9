// A zip archive used like a folder: files added, extracted, tested, deleted and listed by their
// inner names, the archive switched between reading and writing on demand.
#include "SysZipDir.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <zip.h>

#include "SysWin.Files.h"
#include "SysWin.h"
#include "SysZipReader.h"

// Keeps one archive file bound by Open and works on it through a libzip handle that is opened only
// when an operation needs it. The operations ask SwitchTo for reading or writing first. Additions
// and deletions stay pending in libzip until the state leaves sWrite, so a read after a write
// first commits the changes to disk. IndexOf is the shared name lookup, AddSource the shared way
// in for new data. The plain methods throw, while their Try counterparts run them through Trying
// and keep the text for LastError. Open must come first, as SwitchTo refuses to work without a
// file name.
TSysZipDir::~TSysZipDir() {
    try {
        SwitchTo(sClosed);
    } catch (const std::exception&) {
        // the archive stays as the last successful close left it
    }
    if (FMode == mReadWriteDeleteEmpty && !FFileName.empty()) {
        // The size is meaningful only after the switch above has written pending entries. 22 bytes
        // is an archive holding nothing but its end record.
        int64_t size = FileSizeOrMinus(FFileName);
        if (size == 0 || size == 22) {
            ::unlink(FFileName.c_str());
        }
    }
}

// The old text is cleared first, so after a Try call Error() speaks of that call alone. A missing
// entry "a.txt" gives the text: eSysZipDirMinor: no file "a.txt". Throwing methods called directly
// leave the text as it was.
template <typename F> bool TSysZipDir::Trying(F op) {
    FErrorText.clear();
    try {
        op();
        return true;
    } catch (const Exception& e) {
        FErrorText = SafeFormat("%s: %s", {e.ClassName(), std::string(e.what())});
        return false;
    }
}

void TSysZipDir::Open(const std::string& fileName, const std::string& shadowName) {
    FFileName = fileName;
    FShadowName = shadowName.empty() ? ChangeFileExt(fileName, ".shadow.zip") : shadowName;
    // The file has to exist from here on, because the read mode opens it without creating it. No
    // libzip handle is opened yet; the first operation does that.
    if (!::FileExists(fileName)) {
        SaveFileBytesAtomic(fileName, EmptyZipArchive);
    }
}

bool TSysZipDir::TryOpen(const std::string& fileName, const std::string& shadowName) {
    return Trying([&] { Open(fileName, shadowName); });
}

// Leaves the old state completely, then enters the new one; asking for the current state costs
// nothing. Going from sWrite to sRead therefore writes the archive and opens it again, so
// alternating adds and extracts rewrites it each time.
void TSysZipDir::SwitchTo(TState state) {
    if (state == FState) {
        return;
    }
    TState old = FState;
    zip_t* z = FZip;
    FZip = nullptr;
    FState = state;
    if (z) {
        if (old == sWrite) {
            // All pending changes are written here, and files given to AddFromFileAtFlush are read
            // here. After a failure the handle still exists, so its error text is copied before
            // the discard frees it.
            if (zip_close(z) != 0) {
                std::string err = zip_strerror(z);
                zip_discard(z);
                throw eSysZipDir(FFileName + ": " + err);
            }
            // libzip removes an archive that lost its last entry; it stays an empty one here.
            if (!::FileExists(FFileName)) {
                SaveFileBytesAtomic(FFileName, EmptyZipArchive);
            }
        } else {
            // A handle opened for reading has nothing to write, so it is dropped without a close.
            zip_discard(z);
        }
    }
    if (state == sRead || state == sWrite) {
        // A failed open leaves the archive closed, so that the next call tries again rather
        // than work on no archive.
        FState = sClosed;
        if (FFileName.empty()) {
            throw eSysZipDir("no archive open");
        }
        if (state == sWrite && !::FileExists(FFileName)) {
            SaveFileBytesAtomic(FFileName, EmptyZipArchive);
        }
        int code = 0;
        FZip = zip_open(FFileName.c_str(), state == sRead ? ZIP_RDONLY : ZIP_CREATE, &code);
        if (!FZip) {
            throw eSysZipDir(FFileName + ": " + ZipErrorText(code));
        }
        FState = state;
    }
}

// A write handle is searched as it is, so entries added since the last flush are found too. The
// search is linear and ignores case and the kind of slash: "Data\A.txt" finds "data/a.txt". The
// index holds only until the next state switch.
int64_t TSysZipDir::IndexOf(const std::string& innerFn) {
    if (FState != sWrite) {
        SwitchTo(sRead);
    }
    std::string name = NormalizePathDelimiters(innerFn);
    zip_int64_t n = zip_get_num_entries(FZip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* stored = zip_get_name(FZip, static_cast<zip_uint64_t>(i), 0);
        // An entry deleted but not yet flushed still counts in the number of entries but has no
        // name, so the null test skips it.
        if (stored && SameText(NormalizePathDelimiters(stored), name)) {
            return i;
        }
    }
    return -1;
}

TSysZipDir::TKind TSysZipDir::Exists(const std::string& innerFn) {
    int64_t i = IndexOf(innerFn);
    if (i < 0) {
        return kNone;
    }
    const char* stored = zip_get_name(FZip, static_cast<zip_uint64_t>(i), 0);
    return stored && *stored && stored[std::strlen(stored) - 1] == '/' ? kDir : kFile;
}

// Only a folder with an entry of its own is found: an archive holding just "docs/a.txt" has no
// "docs/" and gives false.
bool TSysZipDir::DirExists(const std::string& innerFn) {
    return Exists(IncludeTrailingPathDelimiter(NormalizePathDelimiters(innerFn))) == kDir;
}

std::string TSysZipDir::ReadItem(int64_t index, const std::string& innerFn) {
    zip_file_t* f = zip_fopen_index(FZip, static_cast<zip_uint64_t>(index), 0);
    if (!f) {
        throw eSysZipDir(innerFn + ": " + zip_strerror(FZip));
    }
    std::string data;
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) {
        data.append(buf, static_cast<size_t>(n));
    }
    // The error text belongs to the entry's handle and must be copied before zip_fclose frees it.
    std::string err = n < 0 ? zip_file_strerror(f) : "";
    zip_fclose(f);
    if (n < 0) {
        throw eSysZipDir(innerFn + ": " + err);
    }
    return data;
}

// Switching to sRead first matters, since libzip does not read back the data of entries that are
// added but not yet written. A missing entry raises eSysZipDirMinor, which does not derive from
// eSysZipDir, so a caller must catch it separately.
void TSysZipDir::ExtractToFile(const std::string& innerFn, const std::string& outerFn) {
    SwitchTo(sRead);
    TKind kind = Exists(innerFn);
    if (kind == kNone) {
        throw eSysZipDirMinor("no file \"" + innerFn + "\"");
    }
    if (kind == kDir) {
        // The folder is created at the outer name even though the call then fails.
        ForceFolders(outerFn);
        throw eSysZipDir("cannot extract dir \"" + innerFn + "\" to file");
    }
    // The entry is unpacked completely before the file is touched, so a read error leaves an
    // existing outer file alone.
    SaveFileBytesAtomic(outerFn, ReadItem(IndexOf(innerFn), innerFn));
}

// Dest is neither emptied nor rewound; the data goes to its current position, and only after the
// whole entry was read.
void TSysZipDir::ExtractToStream(const std::string& innerFn, TStream& dest) {
    SwitchTo(sRead);
    TKind kind = Exists(innerFn);
    if (kind == kNone) {
        throw eSysZipDirMinor("no file \"" + innerFn + "\"");
    }
    if (kind == kDir) {
        throw eSysZipDir("cannot extract dir \"" + innerFn + "\" to stream");
    }
    dest.WriteString(ReadItem(IndexOf(innerFn), innerFn));
}

// Needs the state sWrite with Src created on the current handle: in another state IndexOf would
// switch and drop that handle. A null source is accepted and raised as an error, so callers can
// pass on the result of its creation unchecked.
void TSysZipDir::AddSource(const std::string& name, zip_source_t* src, TCompression compression) {
    if (!src) {
        throw eSysZipDir(name + ": " + zip_strerror(FZip));
    }
    // An entry of the same name is replaced at its index, since adding it again would fail or
    // leave two. Replacing reports 0 for success while adding returns the new index, so both are
    // brought to one form: the index, or -1.
    int64_t existing = IndexOf(name);
    zip_int64_t added =
        existing >= 0
            ? (zip_file_replace(FZip, static_cast<zip_uint64_t>(existing), src, 0) == 0 ? existing
                                                                                        : -1)
            : zip_file_add(FZip, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    // libzip owns the source only after success; on failure it must be freed here.
    if (added < 0) {
        zip_source_free(src);
        throw eSysZipDir(name + ": " + zip_strerror(FZip));
    }
    // Any deflate level inflates alike, so archives written either way read the same.
    if (compression == cFast &&
        zip_set_file_compression(FZip, static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE, 1) != 0) {
        throw eSysZipDir(name + ": " + zip_strerror(FZip));
    }
}

void TSysZipDir::AddFromStream(const std::string& innerFn, TStream& stream,
                               TCompression compression) {
    SwitchTo(sWrite);
    std::string name = NormalizePathDelimiters(innerFn);
    // The whole stream is stored, wherever its position was, and it is left at its end.
    stream.SetPosition(0);
    std::string data = stream.ReadRest();
    // libzip keeps the buffer until the archive is written, so it gets its own copy. An empty
    // entry gets no buffer: libzip would not free one of length 0.
    void* copy = nullptr;
    if (!data.empty()) {
        copy = std::malloc(data.size());
        if (!copy) {
            throw eSysZipDir(name + ": out of memory");
        }
        std::memcpy(copy, data.data(), data.size());
    }
    // The last argument hands the buffer to libzip, which releases it with free; that is why it
    // comes from malloc and not from new.
    zip_source_t* src = zip_source_buffer(FZip, copy, data.size(), copy ? 1 : 0);
    // Without a source nobody took the buffer over. AddSource then raises the error.
    if (!src) {
        std::free(copy);
    }
    AddSource(name, src, compression);
}

void TSysZipDir::AddFromFileAtFlush(const std::string& innerFn, const std::string& outerFn,
                                    TCompression compression) {
    SwitchTo(sWrite);
    // Checked now, because otherwise a missing file would show up only when the archive is
    // written.
    if (!::FileExists(outerFn)) {
        throw eSysZipDir("no file \"" + outerFn + "\"");
    }
    std::string name = NormalizePathDelimiters(innerFn);
    AddSource(name, zip_source_file(FZip, outerFn.c_str(), 0, -1), compression);
}

// The contents are copied during the call, so unlike AddFromFileAtFlush the outer file may change
// or vanish afterwards.
void TSysZipDir::AddFromFile(const std::string& innerFn, const std::string& outerFn) {
    TFileStream fs(outerFn, fmOpenRead | fmShareDenyNone);
    AddFromStream(innerFn, fs);
}

// A missing entry is a plain false, not an error. The entry leaves the file on disk only at the
// next switch out of sWrite.
bool TSysZipDir::Delete(const std::string& innerFn) {
    SwitchTo(sWrite);
    int64_t i = IndexOf(innerFn);
    if (i < 0) {
        return false;
    }
    if (zip_delete(FZip, static_cast<zip_uint64_t>(i)) != 0) {
        throw eSysZipDir(innerFn + ": " + zip_strerror(FZip));
    }
    return true;
}

bool TSysZipDir::TryExtractToFile(const std::string& innerFn, const std::string& outerFn) {
    return Trying([&] { ExtractToFile(innerFn, outerFn); });
}

bool TSysZipDir::TryExtractToStream(const std::string& innerFn, TStream& dest) {
    return Trying([&] { ExtractToStream(innerFn, dest); });
}

bool TSysZipDir::TryAddFromFile(const std::string& innerFn, const std::string& outerFn) {
    return Trying([&] { AddFromFile(innerFn, outerFn); });
}

bool TSysZipDir::TryAddFromStream(const std::string& innerFn, TStream& stream) {
    return Trying([&] { AddFromStream(innerFn, stream); });
}

// Pending changes are committed by the switch, so the list matches the file on disk. The caller
// owns the list.
TStringList* TSysZipDir::CreateList(bool files, bool dirs) {
    SwitchTo(sRead);
    return CreateZipEntryList(FZip, files, dirs);
}

TStringList* TSysZipDir::CreateFileList() {
    return CreateList(true, false);
}

TStringList* TSysZipDir::CreateDirList() {
    return CreateList(false, true);
}

TStringList* TSysZipDir::CreateFileAndDirList() {
    return CreateList(true, true);
}

// A file that cannot be opened or has fewer than four bytes gives false, never an exception.
bool TSysZipDir::IsZipFile(const std::string& fileName) {
    char head[4];
    try {
        TFileStream fs(fileName, fmOpenRead | fmShareDenyNone);
        if (fs.Read(head, 4) != 4) {
            return false;
        }
    } catch (const Exception&) {
        return false;
    }
    if (head[0] != 'P' || head[1] != 'K') {
        return false;
    }
    return (head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6) ||
           (head[2] == 7 && head[3] == 8);
}

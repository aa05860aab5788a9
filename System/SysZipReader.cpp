// Reading zip archives on libzip: listing, safe extraction, single entries and dates.
// Failed operations are results with an error text "%s: %s", not exceptions.
#include "SysZipReader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "SysFindFiles.h"
#include "SysWin.Files.h"
#include "SysWin.h"

// Reads archives through a read-only libzip handle and unpacks entries under limits on names,
// links and sizes. Unpacking runs through CopyEntry, which counts the bytes that really come out
// and hands them in pieces to a sink: a stream, or a TEntryFile that appears under its final name
// only when complete. ExtractAllFiles checks the whole archive before it writes and raises its
// errors, whereas Open, ExtractToFile and ExtractToStream return false and leave a text in
// LastError. The functions at the end look for a file first and then for an entry in the zip named
// after its folder. The constant needs its explicit length, as the text would otherwise end at the
// first zero byte.
const std::string_view EmptyZipArchive("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// A failed zip_open leaves only a code and no archive to ask, so a temporary error object supplies
// the text. It is copied before zip_error_fini releases it.
std::string ZipErrorText(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string text = zip_error_strerror(&err);
    zip_error_fini(&err);
    return text;
}

namespace {
// A link stored by a Unix packer: its mode sits in the high half of the external attributes.
bool IsLinkEntry(zip_t* z, zip_uint64_t index) {
    zip_uint8_t opsys;
    zip_uint32_t attributes;
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0) {
        return false;
    }
    // The high half is a Unix mode only when the entry says it comes from Unix. A link of mode
    // 0120777 has the attributes 0xA1FF0000; shifted, that is 0xA1FF, which S_ISLNK accepts.
    return opsys == ZIP_OPSYS_UNIX && S_ISLNK((attributes >> 16) & 0xFFFF);
}

// True when a folder on the way from Root to Path is a link (extraction would follow it).
bool PassesLink(const std::string& root, const std::string& relative) {
    std::string path = ExcludeTrailingPathDelimiter(root);
    size_t start = 0;
    for (;;) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) {
            break;
        }
        // For "a/b/c.txt" the loop tests Root/a and Root/a/b, and the last lines test the full
        // path. lstat looks at the link itself where stat would follow it; a part that does not
        // exist yet is no link. Root itself is not tested.
        path += "/" + relative.substr(start, slash - start);
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            return true;
        }
        start = slash + 1;
    }
    struct stat st;
    return ::lstat(JoinPath(root, relative).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

bool TrySafeZipEntryName(std::string_view stored, std::string& name) {
    // Name is filled in even when the result is false. Delimiters are unified first so that "..\x"
    // is split and refused just like "../x".
    name = NormalizePathDelimiters(stored);
    if (name.empty() || name[0] == '/') {
        return false;
    }
    // Refuses both "C:/x" and the drive-relative "c:x".
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part = std::string_view(name).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        // Only a whole part counts: "a/../b" is refused, "a..b/c" passes.
        if (part == "..") {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

// ---- reader ----------------------------------------------------------------------------------

TSysZipReader::~TSysZipReader() {
    Close();
}

void TSysZipReader::SetError(const std::exception& e) {
    FErrorText = SafeFormat("%s: %s", {ExceptionClassName(e), std::string(e.what())});
}

void TSysZipReader::CheckOpen() const {
    if (!FZip) {
        throw eSysZipReader("no archive open");
    }
}

// The previous archive is closed first, so after a failed Open no archive is open.
bool TSysZipReader::Open(const std::string& fileName) {
    FErrorText.clear();
    Close();
    try {
        int code = 0;
        FZip = zip_open(fileName.c_str(), ZIP_RDONLY, &code);
        if (!FZip) {
            throw eSysZipReader(fileName + ": " + ZipErrorText(code));
        }
        return true;
    } catch (const Exception& e) {
        SetError(e);
        return false;
    }
}

// Also clears the error text, so LastError must be read before closing. The handle was opened
// read-only, so it is discarded with nothing to write.
void TSysZipReader::Close() {
    FErrorText.clear();
    if (FZip) {
        zip_discard(FZip);
        FZip = nullptr;
    }
}

// Without an open archive the answer is -1, so lookups end as "not found" before libzip gets a
// null handle. Case is ignored, and of several matching names the lowest index wins.
int64_t TSysZipReader::FindEntry(const std::string& name) const {
    if (!FZip) {
        return -1;
    }
    zip_int64_t n = zip_get_num_entries(FZip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* stored = zip_get_name(FZip, static_cast<zip_uint64_t>(i), 0);
        if (stored && SameText(NormalizePathDelimiters(stored), NormalizePathDelimiters(name))) {
            return i;
        }
    }
    return -1;
}

// Judges an entry by its declared sizes, before anything is unpacked, and adds its size to Total,
// which the caller carries across all entries.
void TSysZipReader::CheckExpandedSize(int64_t index, int64_t& total) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(FZip, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
        throw eSysZipReader(zip_strerror(FZip));
    }
    const std::string name = st.name ? st.name : "?";
    // Without a declared size there is nothing to judge here; CopyEntry counts the real bytes
    // later.
    if (!(st.valid & ZIP_STAT_SIZE)) {
        return;
    }
    // Compared as floating point, because a declared size above the signed 64-bit range would turn
    // negative in a cast and slip under the limit.
    const auto size = static_cast<double>(st.size);
    const bool tooLarge = size > static_cast<double>(MaxExpandedSize - total);
    // packed data that expands by more than deflate ever gives is no design's
    const bool bomb =
        (st.valid & ZIP_STAT_COMP_SIZE) && st.size > (1u << 20) &&
        size > MaxRatio * static_cast<double>(std::max<zip_uint64_t>(st.comp_size, 1));
    if (tooLarge || bomb) {
        throw eSysZipReader(
            SafeFormat("%s: Datei zu groß (%s Bytes)", {name, std::to_string(st.size)}));
    }
    total += static_cast<int64_t>(st.size);
}

// Total is the caller's running count over several entries. Sink receives data before the end of
// the entry is known to be good, so a caller must be able to throw away a partial result.
void TSysZipReader::CopyEntry(int64_t index, int64_t& total,
                              const std::function<void(const char*, size_t)>& Sink) const {
    auto i = static_cast<zip_uint64_t>(index);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(FZip, i, 0, &st) != 0) {
        throw eSysZipReader(zip_strerror(FZip));
    }
    const std::string name = st.name ? st.name : "?";
    // 0 stands for an unknown packed size and turns the ratio test below off; a known one is at
    // least 1.
    const double packed = (st.valid & ZIP_STAT_COMP_SIZE)
                              ? static_cast<double>(std::max<zip_uint64_t>(st.comp_size, 1))
                              : 0;
    // A method libzip cannot unpack fails here, as an error of this entry.
    zip_file_t* f = zip_fopen_index(FZip, i, 0);
    if (!f) {
        throw eSysZipReader(name + ": " + zip_strerror(FZip));
    }
    // the headers' sizes are a claim: what counts is what comes out
    int64_t expanded = 0;
    std::vector<char> buf(65536);
    try {
        for (;;) {
            zip_int64_t n = zip_fread(f, buf.data(), buf.size());
            // Damaged data can show up as late as the final read, when libzip compares the
            // checksum, after earlier pieces have reached Sink.
            if (n < 0) {
                throw eSysZipReader(name + ": " + zip_file_strerror(f));
            }
            if (n == 0) {
                break;
            }
            // Counted and tested before Sink is called, so the piece that breaks a limit is never
            // delivered. The message therefore names the count without it.
            expanded += n;
            total += n;
            const bool bomb = packed > 0 && expanded > (int64_t(1) << 20) &&
                              static_cast<double>(expanded) > MaxRatio * packed;
            if (expanded > MaxExpandedSize || total > MaxExpandedSize || bomb) {
                throw eSysZipReader(SafeFormat("%s: Datei zu groß (mehr als %s Bytes)",
                                               {name, std::to_string(expanded - n)}));
            }
            Sink(buf.data(), static_cast<size_t>(n));
        }
    } catch (...) {
        zip_fclose(f);
        throw;
    }
    zip_fclose(f);
}

namespace {
// An entry's file written under a name of its own and put in place when complete.
class TEntryFile {
public:
    explicit TEntryFile(std::string Target) : FTarget(std::move(Target)) {
        static std::atomic<unsigned> counter{0};
        // The process id separates processes and the counter separates objects within one: "a.txt"
        // becomes for instance "a.txt.~1234-1.tmp". It lies beside the target so that the rename
        // stays within one folder.
        FTemp = FTarget + ".~" + IntToStr(getpid()) + "-" + IntToStr(++counter) + ".tmp";
        // O_EXCL makes the open fail when the name is already taken, even by a link, so nothing
        // existing is written through.
        FFd = ::open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FFd < 0) {
            throw eSysZipReader(FTarget + ": " + SystemErrorText(errno));
        }
    }
    // Without a successful Commit the temporary file is removed; after one, both fields are reset
    // and nothing is left to do.
    ~TEntryFile() {
        if (FFd >= 0) {
            ::close(FFd);
        }
        if (!FTemp.empty()) {
            ::unlink(FTemp.c_str());
        }
    }
    TEntryFile(const TEntryFile&) = delete;
    TEntryFile& operator=(const TEntryFile&) = delete;
    // write may take only part of the data, so the loop goes on with the rest: of 65536 bytes with
    // 40000 taken, 25536 remain. An interrupted call is repeated, and a result of 0 is reported as
    // a full disk rather than tried forever.
    void Write(const char* P, size_t N) {
        while (N > 0) {
            const ssize_t w = ::write(FFd, P, N);
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                throw eSysZipReader(FTarget + ": " + SystemErrorText(w < 0 ? errno : ENOSPC));
            }
            P += w;
            N -= static_cast<size_t>(w);
        }
    }
    // FFd is given up before close, so the destructor cannot close the same number twice. close
    // comes before rename because a late write error may be reported only there, and the target
    // must not be replaced then.
    void Commit() {
        const int fd = FFd;
        FFd = -1;
        if (::close(fd) != 0 || ::rename(FTemp.c_str(), FTarget.c_str()) != 0) {
            throw eSysZipReader(FTarget + ": " + SystemErrorText(errno));
        }
        // Only now is the temporary name forgotten; after a failure above the destructor still
        // deletes the file.
        FTemp.clear();
    }

private:
    std::string FTarget, FTemp;
    int FFd = -1;
};
} // namespace

// When CopyEntry throws, File is destroyed without Commit, so an existing target keeps its old
// contents.
void TSysZipReader::ExtractEntryToFile(int64_t index, const std::string& target,
                                       int64_t& total) const {
    TEntryFile file(target);
    CopyEntry(index, total, [&file](const char* P, size_t N) { file.Write(P, N); });
    file.Commit();
}

// Raises its errors and leaves LastError alone, unlike the extraction of single entries.
void TSysZipReader::ExtractAllFiles(const std::string& rootDir) {
    CheckOpen();
    zip_int64_t n = zip_get_num_entries(FZip, 0);
    std::vector<std::string> names(static_cast<size_t>(n));
    int64_t expanded = 0;
    // Every name is checked before anything is written, so a crafted archive leaves nothing.
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* stored = zip_get_name(FZip, static_cast<zip_uint64_t>(i), 0);
        std::string name;
        if (!stored || !TrySafeZipEntryName(stored, name) ||
            IsLinkEntry(FZip, static_cast<zip_uint64_t>(i))) {
            throw eSysZipReader("unsafe entry (" + std::string(stored ? stored : "?") + ")");
        }
        names[static_cast<size_t>(i)] = name;
        CheckExpandedSize(i, expanded);
    }
    // a name twice would give the later entry's bytes in place of the first one's, unsaid
    std::set<std::string> seen;
    for (const std::string& name : names) {
        // Names are compared without case, so "A.txt" and "a.TXT" count as one. Folders may
        // repeat, as creating them twice does no harm. back() is valid because empty names were
        // refused above.
        if (name.back() != '/' && !seen.insert(UpperCase(name)).second) {
            throw eSysZipReader("entry twice (" + name + ")");
        }
    }
    ForceFolders(rootDir);
    // what an entry that expands beyond its claim left is taken back, so a refused archive
    // leaves only folders
    std::vector<std::string> written;
    // Counts the bytes really unpacked, apart from the declared sizes summed up in the first pass.
    int64_t total = 0;
    try {
        for (zip_int64_t i = 0; i < n; ++i) {
            const std::string& name = names[static_cast<size_t>(i)];
            // Link entries were refused above; this finds links already lying in the target
            // folder. With a link Root/a, the entry "a/b.txt" would be written wherever it points.
            if (PassesLink(rootDir, name)) {
                throw eSysZipReader("unsafe entry (" + name + ")");
            }
            std::string target = JoinPath(rootDir, name);
            if (name.back() == '/') {
                ForceFolders(target);
                continue;
            }
            // An archive need not list a folder before its files, or at all.
            ForceFileFolder(target);
            ExtractEntryToFile(i, target, total);
            // Noted only once complete; the temporary file of an entry that fails is removed by
            // TEntryFile itself.
            written.push_back(target);
            zip_stat_t st;
            if (zip_stat_index(FZip, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
                (st.valid & ZIP_STAT_MTIME)) {
                // The entry's time becomes both access and modification time, in whole seconds. A
                // failure here is ignored, as the contents are already in place.
                struct timespec times[2] = {{st.mtime, 0}, {st.mtime, 0}};
                ::utimensat(AT_FDCWD, target.c_str(), times, 0);
            }
        }
    } catch (...) {
        for (const std::string& f : written) {
            ::unlink(f.c_str());
        }
        throw;
    }
}

// A missing entry or closed archive gives false without an error text, and Res keeps its value.
bool TSysZipReader::ExtractDateTime(const std::string& sourceFn, TDateTime& res) {
    FErrorText.clear();
    int64_t i = FindEntry(sourceFn);
    zip_stat_t st;
    if (i < 0 || zip_stat_index(FZip, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
        return false;
    }
    res = UnixToDateTime(st.mtime, true);
    return true;
}

bool TSysZipReader::ExtractToFile(const std::string& sourceFn, const std::string& destFn) {
    FErrorText.clear();
    try {
        int64_t i = FindEntry(sourceFn);
        // A missing entry also removes DestFn, so that an older file cannot be mistaken for the
        // extracted one. When unpacking fails instead, the older file stays.
        if (i < 0) {
            ::unlink(destFn.c_str());
            throw eSysZipReader("file not found (" + sourceFn + ")");
        }
        int64_t total = 0;
        ExtractEntryToFile(i, destFn, total);
        return true;
    } catch (const Exception& e) {
        SetError(e);
        return false;
    }
}

bool TSysZipReader::ExtractToStream(const std::string& sourceFn, TStream& dest) {
    FErrorText.clear();
    // Dest is emptied before the lookup, so it loses its contents even when the entry is missing.
    // After an error in the middle it holds the pieces delivered so far; after success its
    // position is behind the data.
    dest.SetSize(0);
    try {
        int64_t i = FindEntry(sourceFn);
        if (i < 0) {
            FErrorText = "file not found (" + sourceFn + ")";
            return false;
        }
        int64_t total = 0;
        CopyEntry(i, total, [&dest](const char* P, size_t N) {
            dest.WriteBuffer(P, static_cast<int64_t>(N));
        });
        return true;
    } catch (const Exception& e) {
        SetError(e);
        return false;
    }
}

// Used by TSysZipDir as well, whose handle may hold deleted entries without a name; those are
// skipped. A null archive gives an empty list, and the caller owns the result.
TStringList* CreateZipEntryList(zip* archive, bool files, bool dirs) {
    auto* list = new TStringList();
    zip_int64_t n = archive ? zip_get_num_entries(archive, 0) : 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* stored = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!stored) {
            continue;
        }
        std::string name = NormalizePathDelimiters(stored);
        bool dir = !name.empty() && name.back() == '/';
        if ((dir && dirs) || (!dir && files)) {
            list->Add(name);
        }
    }
    return list;
}

int64_t TSysZipReader::ItemCount() const {
    return FZip ? zip_get_num_entries(FZip, 0) : 0;
}

// With two entries the walk goes from index 0 to 1 with true, then to 2 with false, and further
// calls stay at 2.
bool TSysZipReader::TEnum::MoveNext() {
    // Stays past the end, so that a closed or shrunk archive ends the walk for good.
    if (FCurr < FList->ItemCount()) {
        ++FCurr;
    }
    return FCurr < FList->ItemCount();
}

TZipItem TSysZipReader::TEnum::Current() const {
    // Valid only after MoveNext returned true, and only while the archive stays open.
    QV_ASSERT_MSG(FCurr >= 0 && FCurr < FList->ItemCount(), "zip enumerator has no current item");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(FList->FZip, static_cast<zip_uint64_t>(FCurr), 0, &st) != 0) {
        throw eSysZipReader(ZipErrorText(zip_error_code_zip(zip_get_error(FList->FZip))));
    }
    TZipItem item;
    item.Index = FCurr;
    // libzip marks which values it knows; for the others the item keeps its initial values.
    if (st.valid & ZIP_STAT_NAME) {
        item.FileName = NormalizePathDelimiters(st.name);
    }
    item.IsDirectory = !item.FileName.empty() && item.FileName.back() == '/';
    if (st.valid & ZIP_STAT_SIZE) {
        item.UncompressedSize = static_cast<int64_t>(st.size);
    }
    if (st.valid & ZIP_STAT_COMP_SIZE) {
        item.CompressedSize = static_cast<int64_t>(st.comp_size);
    }
    if (st.valid & ZIP_STAT_MTIME) {
        item.LastModified = UnixToDateTime(st.mtime, true);
    }
    return item;
}

TStringList* TSysZipReader::CreateList(bool files, bool dirs) const {
    return CreateZipEntryList(FZip, files, dirs);
}

TStringList* TSysZipReader::CreateFileList() const {
    return CreateList(true, false);
}

TStringList* TSysZipReader::CreateDirList() const {
    return CreateList(false, true);
}

TStringList* TSysZipReader::CreateFileAndDirList() const {
    return CreateList(true, true);
}

// Needs at least eight bytes and accepts a local header at the start or right after "PK00". An
// empty archive begins with its end record and gives false here, though TSysZipDir::IsZipFile
// accepts it.
bool TSysZipReader::IsZipFile(const std::string& fileName) {
    std::string bytes;
    try {
        TFileStream fs(fileName, fmOpenRead | fmShareDenyNone);
        bytes.resize(8);
        if (fs.Read(bytes.data(), 8) != 8) {
            return false;
        }
    } catch (const Exception&) {
        return false;
    }
    const std::string local("PK\x03\x04", 4);
    return bytes.compare(0, 4, local) == 0 ||
           (bytes.compare(0, 4, "PK00") == 0 && bytes.compare(4, 4, local) == 0);
}

// A real file takes precedence over an entry. For "data/cfg/a.xml" the second try is the entry
// "a.xml" in "data/cfg.zip". The stream is null whenever the result is 0, and errors on either way
// give 0 as well.
int TryOpenFileOrZipEntry(const std::string& path, std::unique_ptr<TStream>& stream) {
    stream.reset();
    try {
        if (FileExists(path)) {
            stream = std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyNone);
            return 1;
        }
        TSysZipReader zip;
        // The entry is unpacked into memory, so the stream outlives the reader, which closes on
        // return.
        auto mem = std::make_unique<TMemoryStream>();
        if (zip.Open(ExtractFileDir(path) + ".zip") &&
            zip.ExtractToStream(ExtractFileName(path), *mem) && !zip.Error()) {
            // Extraction leaves the position at the end, and the caller expects to read from the
            // start, as with a file.
            mem->SetPosition(0);
            stream = std::move(mem);
            return 2;
        }
    } catch (const std::exception&) {
    }
    return 0;
}

// Looks in the same order as TryOpenFileOrZipEntry but unpacks nothing. DateTime is 0 when neither
// is found.
int TryGetFileOrZipEntryDate(const std::string& path, TDateTime& dateTime) {
    dateTime = 0;
    if (FileExists(path)) {
        dateTime = FileDateTime(path);
        return 1;
    }
    TSysZipReader zip;
    if (zip.Open(ExtractFileDir(path) + ".zip") &&
        zip.ExtractDateTime(ExtractFileName(path), dateTime)) {
        return 2;
    }
    return 0;
}

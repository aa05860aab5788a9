// Packing a folder into a zip archive on libzip. Failed operations are results with an error
// text "%s: %s", not exceptions.
#include "SysZipWriter.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <vector>
#include <unistd.h>
#include <zip.h>

#include "SysFindFiles.h"
#include "SysWin.Files.h"
#include "SysWin.h"

// ---- writer ----------------------------------------------------------------------------------

TSysZipWriter::~TSysZipWriter() {
    // An archive still open here was never closed, so its pending entries are dropped and nothing
    // is written; only Close puts an archive on disk.
    if (FZip) {
        zip_discard(FZip);
    }
}

void TSysZipWriter::SetError(const std::exception& e) {
    FErrorText = SafeFormat("%s: %s", {ExceptionClassName(e), std::string(e.what())});
}

bool TSysZipWriter::Open(const std::string& fileName) {
    FErrorText.clear();
    try {
        // Opening again without Close throws away what was added to the previous archive.
        if (FZip) {
            zip_discard(FZip);
            FZip = nullptr;
        }
        int code = 0;
        FZip = zip_open(fileName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!FZip) {
            throw eSysZipWriter(fileName + ": " + ZipErrorText(code));
        }
        FFileName = fileName;
        FCount = 0;
        return true;
    } catch (const Exception& e) {
        SetError(e);
        return false;
    }
}

// Recurses into subfolders with rootDir unchanged, so entry names stay relative to the top: with
// root /w the file /w/a/b.txt is stored as a/b.txt. Failures leave as exceptions and end the whole
// walk.
void TSysZipWriter::AddTree(const std::string& rootDir, const std::string& dir) {
    for (const auto& item : TSysFindFiles::GetEnumerator(
             std::make_unique<TSysFindFiles>(IncludeTrailingPathDelimiter(dir) + "*"))) {
        std::string relative =
            ExtractRelativePathTo(item.FileName, IncludeTrailingPathDelimiter(rootDir));
        if (item.IsDirectory()) {
            if (item.SearchRec->Link) {
                continue; // a linked folder is not packed, so nothing outside the tree goes in
            }
            // The folder gets an entry of its own before its contents, so an empty folder is kept
            // too.
            if (zip_dir_add(FZip, relative.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
                throw eSysZipWriter(relative + ": " + zip_strerror(FZip));
            }
            ++FCount;
            AddTree(rootDir, item.FileName);
            continue;
        }
        AddFile(item.FileName, rootDir);
        // AddFile reports failure as a result; it is turned into an exception here so that one
        // unreadable file can't yield an archive that looks complete.
        if (Error()) {
            throw eSysZipWriter(FErrorText);
        }
    }
}

void TSysZipWriter::AddAllFiles(const std::string& rootDir) {
    if (!FZip) {
        throw eSysZipWriter("no archive open");
    }
    AddTree(rootDir, rootDir);
}

// Needs a successful Open. libzip reads the file's data only in zip_close, so the source must stay
// in place until Close, and a read error may show up only there.
bool TSysZipWriter::AddFile(const std::string& sourceFn, const std::string& rootDir) {
    FErrorText.clear();
    try {
        if (!FZip) {
            throw eSysZipWriter("no archive open");
        }
        std::string relative =
            ExtractRelativePathTo(sourceFn, IncludeTrailingPathDelimiter(rootDir));
        // Start 0 and length -1 take the file from its beginning to its end.
        zip_source_t* src = zip_source_file(FZip, sourceFn.c_str(), 0, -1);
        if (!src) {
            throw eSysZipWriter(sourceFn + ": " + zip_strerror(FZip));
        }
        // An entry of the same name is replaced instead of failing. On success the archive owns
        // src; only after a failure must it be freed here.
        if (zip_file_add(FZip, relative.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            throw eSysZipWriter(sourceFn + ": " + zip_strerror(FZip));
        }
        ++FCount;
        return true;
    } catch (const Exception& e) {
        SetError(e);
        return false;
    }
}

void TSysZipWriter::Close() {
    FErrorText.clear();
    if (!FZip) {
        return;
    }
    try {
        // Without entries libzip would leave no file, so the archive is discarded and the fixed
        // empty one is written under the name given to Open.
        if (FCount == 0) {
            zip_discard(FZip);
            FZip = nullptr;
            SaveFileBytesAtomic(FFileName, EmptyZipArchive);
            return;
        }
        if (zip_close(FZip) != 0) {
            // A failed zip_close leaves the archive open, so it still has to be discarded; the
            // text is copied first because discarding frees the archive it comes from.
            std::string err = zip_strerror(FZip);
            zip_discard(FZip);
            FZip = nullptr;
            throw eSysZipWriter(FFileName + ": " + err);
        }
        FZip = nullptr;
    } catch (const Exception& e) {
        SetError(e);
    }
}

void TSysZipWriter::RemoveStaleTemporaries(const std::string& fileName) {
    const std::string folder = ExtractFileDir(fileName);
    const std::string prefix = ExtractFileName(fileName) + ".~";
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // "<name>.~<pid>-<n>.zip.tmp", and libzip's own "<that>.XXXXXX" while it closes
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // For a.zip the prefix is "a.zip.~"; in "a.zip.~123-4.zip.tmp" the dash is at 10 and the
        // suffix at 12, so characters 7 to 9 give pid 123. Names that don't fit this pattern are
        // left alone.
        const size_t dash = name.find('-', prefix.size());
        const size_t tmp = name.find(".zip.tmp", prefix.size());
        int pid = 0;
        if (dash == std::string::npos || tmp == std::string::npos || dash > tmp ||
            !TryStrToInt(name.substr(prefix.size(), dash - prefix.size()), pid) || pid <= 0) {
            continue;
        }
        // a save of a process still running is its own; one of ours is never left over
        // while the next one starts
        if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM)) {
            continue;
        }
        stale.push_back(JoinPath(folder, name));
    }
    ::closedir(dir);
    // Deletion waits until the listing is closed, so the folder isn't changed while it is being
    // read.
    for (const std::string& f : stale) {
        ::unlink(f.c_str());
    }
}

void TSysZipWriter::SaveToFile(const std::string& fileName, const std::string& workDir) {
    if (!FolderExists(workDir) || workDir.empty()) {
        throw eSysZipWriter("no dir \"" + workDir + "\"");
    }
    RemoveStaleTemporaries(fileName);
    static std::atomic<unsigned> counter{0};
    // A name of our own beside the target, never one of the user's files.
    std::string temp =
        fileName + ".~" + IntToStr(getpid()) + "-" + IntToStr(++counter) + ".zip.tmp";
    // Collects the first failure of packing, closing or renaming, so that all three reach the one
    // cleanup at the end.
    std::string error;
    {
        // The inner block destroys the writer before the rename or unlink; after a failed
        // AddAllFiles its destructor discards the archive unwritten.
        TSysZipWriter writer;
        if (!writer.Open(temp)) {
            throw eSysZipWriter(writer.LastError());
        }
        try {
            writer.AddAllFiles(workDir);
        } catch (const std::exception& e) {
            error = SafeFormat("%s: %s", {ExceptionClassName(e), std::string(e.what())});
        }
        if (error.empty()) {
            writer.Close();
            error = writer.LastError();
        }
    }
    // Both names are in the same folder, so rename swaps the finished archive in as one step and
    // readers see either the old file or the new one.
    if (error.empty() && ::rename(temp.c_str(), fileName.c_str()) != 0) {
        error = "cannot rename \"" + temp + "\" to \"" + fileName + "\"";
    }
    if (!error.empty()) {
        ::unlink(temp.c_str());
        throw eSysZipWriter(error);
    }
}

// The project manager: project containers (.qvx zip archives) unpacked into work folders
// "Root/%.2d_%s", saved back, and the legacy plain-ini .qvx and .esm forms converted.
#include "SysProject.h"

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

#include "SysFindFiles.h"
#include "SysLogger.h"
#include "SysRegistry.h"
#include "SysRunMarks.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.h"
#include "SysZipWriter.h"

namespace {
// One counter for the whole run: numbers are never given twice, not even after Clear.
std::atomic<int> GWorkDirCounter{0};
std::unique_ptr<TSysProjectManager> GProjectManager;

bool IsEmptyZipFile(const std::string& fileName) {
    std::string bytes;
    // The size is tested first, so a file of another length is never read. An archive without
    // entries is nothing but the 22-byte end record, whose signature the first four bytes must
    // match.
    return FileSizeOrMinus(fileName) == 22 && TryLoadFileBytes(fileName, bytes) &&
           bytes.compare(0, 4, EmptyZipArchive.substr(0, 4)) == 0;
}

// What a project container may expand to: setting "MaxEntryMB" of section "DesignFile".
int64_t MaxDesignExpansion() {
    // without a settings store (tools, tests) the default
    const bool store = RegistryMode() == rkRegistry || RegistryMode() == rkIniFile;
    const int mb = store ? AppSettings().ReadInteger("DesignFile", "MaxEntryMB", 512) : 512;
    // Megabytes to bytes, one megabyte at least: 512 gives 536870912, and 0 or a negative setting
    // gives 1048576. The cast comes before the shift because 2048 MB would already overflow a
    // 32-bit int.
    return static_cast<int64_t>(std::max(mb, 1)) << 20;
}

int CountFiles(const std::string& dir) {
    TStringList files;
    TSysFindFiles::TryFindAll(dir, "*", true, files);
    return files.Count();
}
} // namespace

// ---- items -----------------------------------------------------------------------------------

TSysProjectManager::TItem::TItem(TSysProjectManager* owner) : FOwner(owner) {}

std::string TSysProjectManager::TItem::FileDir() const {
    return ExcludeTrailingPathDelimiter(ExtractFileDir(FFileName));
}

std::string TSysProjectManager::TItem::FilePath() const {
    std::string dir = FileDir();
    return dir.empty() ? dir : IncludeTrailingPathDelimiter(dir);
}

// The project's root file inside the work folder, named alike for every item of the manager; empty
// until Load has chosen the folder.
std::string TSysProjectManager::TItem::WorkName() const {
    return FWorkDir.empty() ? std::string() : CombinePath(FWorkDir, FOwner->FRootName);
}

// Picks a new work folder, sorts the file into a kind and fills the folder accordingly. A
// std::exception on the way is logged and shown to the user, and the result is false; FFileName,
// FName and FWorkDir keep their new values then.
bool TSysProjectManager::TItem::Load(const std::string& fileName) {
    Rename(fileName);
    FWorkDir = FOwner->NextWorkDir(FName);
    try {
        ForceFolders(FWorkDir);
        if (!FileExists(FFileName)) {
            // Content is asked before the extension: a .qvx that is a zip archive becomes kZip,
            // and only one that is not reaches the plain-ini case below.
            FKind = kNew;
        } else if (TSysZipReader::IsZipFile(FFileName)) {
            FKind = kZip;
        } else if (IsEmptyZipFile(FFileName)) {
            FKind = kUnknown; // a container without entries is no plain-ini project either
        } else if (SameText(ExtractFileExt(FFileName), ".qvx")) {
            FKind = kQvx;
        } else if (SameText(ExtractFileExt(FFileName), ".esm")) {
            FKind = kEsm;
        } else {
            FKind = kUnknown;
        }
        switch (FKind) {
        case kNew:
            if (!TryCreateFile(WorkName())) {
                throw eMinor("cannot create \"" + WorkName() + "\"");
            }
            break;
        case kZip: {
            TSysZipReader reader;
            reader.MaxExpandedSize = MaxDesignExpansion();
            // A failed open or extraction is tried once more from the start; the second failure
            // goes on to the handler of Load.
            for (int attempt = 1;; ++attempt) {
                try {
                    if (!reader.Open(FFileName)) {
                        throw eMinor(reader.LastError());
                    }
                    reader.ExtractAllFiles(FWorkDir);
                    break;
                } catch (const std::exception&) {
                    if (attempt >= 2) {
                        throw;
                    }
                }
            }
            break;
        }
        case kQvx:
            if (!CopyFileTo(FFileName, WorkName())) {
                throw eMinor("cannot copy \"" + FFileName + "\"");
            }
            break;
        case kEsm: {
            // The companion is the folder named like the file without its extension: "a.esm" goes
            // with "a".
            std::string companion = ChangeFileExt(FFileName, "");
            if (!CopyFileTo(FFileName, WorkName())) {
                throw eMinor("cannot copy \"" + FFileName + "\"");
            }
            // The companion folder is carried over whole and removed only when every one of
            // its files arrived in the container.
            int expected = FolderExists(companion) ? CountFiles(companion) : 0;
            int copied = expected > 0 ? CopyFolderFiles(companion, FWorkDir, 2) : 0;
            // Writes the container over the .esm itself, from the work folder just filled. It has
            // to come before the deletion: when it raises, the companion folder is still there.
            // With 5 files expected and 4 copied the folder stays as well.
            Save();
            if (expected > 0 && copied == expected) {
                DeleteFolderTree(companion, true);
            }
            break;
        }
        case kUnknown:
            // Kept under its own name instead of the root name, since nothing is known about its
            // content.
            if (!CopyFileTo(FFileName, CombinePath(FWorkDir, ExtractFileName(FFileName)))) {
                throw eMinor("cannot copy \"" + FFileName + "\"");
            }
            break;
        case kNone:
            break;
        }
        return true;
    } catch (const std::exception& e) {
        GlobalLogger().Add("TSysProjectManager.TItem.Load", e);
        ShowErrorFmt("Projektdatei \"%s\" konnte nicht geladen werden:\r%s",
                     {FFileName, std::string(e.what())});
        return false;
    }
}

void TSysProjectManager::TItem::Save() {
    // The container is written under a temporary name beside the file and replaces it only
    // when complete; a failure raises and leaves the file as it was. A save that the process's
    // end breaks off leaves its mark for the next start to tell.
    const auto mark = SysRunMarks::MarkSave(FFileName);
    TSysZipWriter::SaveToFile(FFileName, FWorkDir);
}

void TSysProjectManager::TItem::SaveWithBackup() {
    std::string backup = ChangeFileExt(FFileName, ".bak");
    if (FileExists(FFileName)) {
        ::unlink(backup.c_str());
        // The hard link gives the present content a second name without copying it. As Save puts a
        // new file in place of the old one, the backup keeps the former content. The old backup is
        // unlinked first because link fails on an existing name; where linking is impossible, a
        // copy is made.
        if (::link(FFileName.c_str(), backup.c_str()) != 0 && !CopyFileTo(FFileName, backup)) {
            throw eMinor("cannot keep \"" + backup + "\"");
        }
    }
    Save();
}

// Changes the item's names only; neither the file on disk nor the work folder moves with them.
void TSysProjectManager::TItem::Rename(const std::string& fileName) {
    FFileName = fileName;
    FName = ExtractFileBaseName(fileName);
}

void TSysProjectManager::TItem::SaveAs(const std::string& fileName) {
    Rename(fileName);
    Save();
}

// ---- manager ---------------------------------------------------------------------------------

TSysProjectManager::TSysProjectManager(const std::string& rootDir, const std::string& rootName)
    : FRootDir(ExcludeTrailingPathDelimiter(rootDir)), FRootName(rootName) {
    QV_ASSERT(!rootDir.empty());
    ForceFolders(FRootDir);
}

// Proposes a folder without creating it. Number 3 and name "Bridge" give "03_Bridge", number 100
// gives "100_Bridge"; numbers whose folder exists already, say from an earlier run, are skipped.
std::string TSysProjectManager::NextWorkDir(const std::string& name) {
    for (;;) {
        int n = ++GWorkDirCounter;
        std::string dir = CombinePath(FRootDir, Format("%.2d_%s", {n, name}));
        if (!IsExistingFolder(dir)) {
            return dir;
        }
    }
}

// False has three meanings, told apart by res: nil for an empty name, the item already held for a
// file loaded before, and the new item when its loading failed. That failed item stays in the
// list.
bool TSysProjectManager::Load(const std::string& fileName, TItem*& res) {
    res = nullptr;
    if (fileName.empty()) {
        return false;
    }
    if (TryFind(fileName, res)) {
        return false;
    }
    FItemList.push_back(std::make_unique<TItem>(this));
    res = FItemList.back().get();
    bool ok = res->Load(fileName);
    // Done even after a failed load, as the item has its work folder by then.
    if (res == MainItem()) {
        RegisterPathMacro("WorkDir", res->WorkDir());
    }
    return ok;
}

bool TSysProjectManager::Load(const std::string& fileName) {
    TItem* res;
    return Load(fileName, res);
}

void TSysProjectManager::Save(const std::string& fileName) {
    TItem* item;
    if (!TryFind(fileName, item)) {
        std::string msg =
            TranslateFormat("unbekannter Dateiname \"%s\" im Projektmanager", {fileName});
        try {
            TrySaveTextToFile(AppTempFile("ProjectManagerError.txt"),
                              msg + "\n" + std::string(64, '-'));
        } catch (const std::exception&) {
            // the note is a help only
        }
        // Raised after the note was attempted, so trouble with the note never hides the real
        // error.
        throw Exception(msg);
    }
    item->Save();
}

void TSysProjectManager::SaveAll() {
    // Saves in list order; the first item that raises ends the loop, and those after it are not
    // saved.
    for (const auto& item : FItemList) {
        item->Save();
    }
}

void TSysProjectManager::Clear() {
    // Dropped before the items it may point to are freed. Item pointers handed out earlier are
    // invalid from here on.
    FCurrItem = nullptr;
    FItemList.clear();
    QV_ASSERT(!FRootDir.empty());
    // Both assertions guard the deletion below, which must not start from an empty or missing
    // root.
    QV_ASSERT(FolderExists(FRootDir));
    DeleteFolderTree(FRootDir, false);
}

bool TSysProjectManager::TryFind(const std::string& fileName, TItem*& res) const {
    for (const auto& item : FItemList) {
        if (SameText(item->FileName(), fileName)) {
            res = item.get();
            return true;
        }
    }
    // Res is set on failure too, so callers may rely on nil.
    res = nullptr;
    return false;
}

TSysProjectManager::TItem* TSysProjectManager::Find(const std::string& fileName) const {
    TItem* res;
    if (!TryFind(fileName, res)) {
        throw eMinor("Find: Projektitem \"" + fileName + "\" not found");
    }
    return res;
}

void TSysProjectManager::Select(TItem* item) {
    // FCurrItem does not own its item, so only nil, which clears the selection, or an item of this
    // manager's list is accepted.
    QV_ASSERT(!item || std::any_of(FItemList.begin(), FItemList.end(),
                                   [item](const auto& p) { return p.get() == item; }));
    FCurrItem = item;
}

bool TSysProjectManager::IsCurrItem(const std::string& fileName) const {
    return FCurrItem && FCurrItem->FileName() == fileName;
}

// ---- global ----------------------------------------------------------------------------------

TSysProjectManager* GlobalProjectManager() {
    // Nil before CreateProjectManager and after SysProjectFinalize.
    return GProjectManager.get();
}

void CreateProjectManager(const std::string& rootName) {
    QV_ASSERT(!GProjectManager);
    std::string root = AppTempFile("Root"); // raises while the temporary folder is not known
    GProjectManager = std::make_unique<TSysProjectManager>(root, rootName);
}

std::string GetMainProjectFileName() {
    // Gives an empty name both without a manager and without a main item, so it can be called at
    // any time.
    auto* main = GProjectManager ? GProjectManager->MainItem() : nullptr;
    return main ? main->FileName() : std::string();
}

void SysProjectInitialize() {}

void SysProjectFinalize() {
    GProjectManager.reset();
}

// Installation and update of the article database's working copy: made from the shipped file
// or the shipped article list, replaced after a program update with quantities and prices
// carried over.
#include "DbConnect.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SysKernel.h"
#include "SysLogger.h"
#include "SysRegistry.h"
#include "SysRtti.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.h"
#include "SysWinDirs.h"

QV_RTTI_CLASS(DbConnect, TDbConnect) {}

namespace {
TDbConnect::TFolders ApplicationFolders() {
    TDbConnect::TFolders f;
    f.DataDir = AppDataDir();
    // a build tree may have no resources folder: then nothing is shipped there
    TryGetAppResDir(f.ResDir);
    f.RootDir = AppRootDir();
    return f;
}

std::string Lines(std::initializer_list<std::string> Parts) {
    std::string r;
    for (const std::string& p : Parts) {
        r += (r.empty() ? "" : "\r") + p;
    }
    return r;
}

// Why a data copy cannot be worked with, empty when it can. A copy another program holds
// locked is no damage: it raises, naming the file and the cause.
std::string DamageOf(const std::string& File, int BusyMs) {
    struct stat st {};
    if (::stat(File.c_str(), &st) != 0) {
        return SystemErrorText(errno);
    }
    if (st.st_size == 0) {
        return "leere Datei";
    }
    char head[16] = {};
    const int fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
    const bool read = fd >= 0 && ::read(fd, head, sizeof head) == sizeof head;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!read || std::memcmp(head, "SQLite format 3", 16) != 0) {
        return "keine SQLite-Datenbank";
    }
    sqlite3* db = nullptr;
    // read-write, so that a journal a crash left is rolled back as at any open
    int rc = sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string damage;
    // The first row's first column of a query; false with rc set when it fails.
    const auto firstValue = [&](const std::string& Sql, std::string& Value) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, Sql.c_str(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
                const unsigned char* text =
                    rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
                Value = text ? reinterpret_cast<const char*>(text) : "";
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_OK;
    };
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, BusyMs);
        // every page read once: damage in a page the count does not touch shows only in
        // later queries; so does a column that is gone
        std::string columns, value;
        for (const auto& column : ArtikelColumns()) {
            columns += (columns.empty() ? "" : ", ") + std::string(column.first);
        }
        if (firstValue("pragma quick_check(1)", value) && value != "ok") {
            damage = value;
        } else if (rc == SQLITE_OK && firstValue("select count(*) from Artikel", value) &&
                   value == "0") {
            damage = "keine Artikel";
        } else if (rc == SQLITE_OK) {
            firstValue("select " + columns + " from Artikel limit 1", value);
        }
    }
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
        throw TDbConnect::eLocked(SafeFormat(
            "Datenbank \"%s\" ist von einem anderen Programm gesperrt: %s", {File, message}));
    }
    if (rc != SQLITE_OK) {
        return message;
    }
    return damage;
}

// A name beside File, free, that says the copy is broken.
std::string BrokenName(const std::string& File) {
    std::string name = File + ".defekt";
    for (int i = 2; FileExists(name) || FolderExists(name); ++i) {
        name = File + ".defekt-" + IntToStr(i);
    }
    return name;
}
} // namespace

TDbConnect::TDbConnect(std::string DbName)
    : TDbConnect(std::move(DbName),
                 TInstallUpdate(AppSettings(), GetAppVersionInfo(), ApplicationFolders().ResDir,
                                AppDataDir()),
                 GetAppVersionInfo(), ApplicationFolders()) {}

TDbConnect::TDbConnect(std::string DbName, const TInstallUpdate& Install,
                       const TFileVersionInfo& Version, TFolders Folders)
    : FDbName(NormalizePathDelimiters(DbName)), FInstall(Install), FVersion(Version),
      FFolders(std::move(Folders)) {}

std::string TDbConnect::DataFile() const {
    return JoinPath(FFolders.DataDir, FDbName);
}
std::string TDbConnect::InstalledFile() const {
    return FFolders.ResDir.empty() ? std::string() : JoinPath(FFolders.ResDir, FDbName);
}
std::string TDbConnect::BackupFile() const {
    return JoinPath(FFolders.DataDir, SafeFormat("%s.%s.bak", {FDbName, FVersion.FileVersion(3)}));
}
std::string TDbConnect::ListFile() const {
    return JoinPath(FFolders.RootDir, "Resources-Intern/ArtTabDE.csv");
}

std::string TDbConnect::FailureText(const std::exception& E) {
    const std::string text = TranslateText("Datenbankfehler");
    return dynamic_cast<const eLocked*>(&E)
               ? text
               : text + "\r" + TranslateText("Neuinstallierung erforderlich !");
}

bool TDbConnect::UpdateAndConnect() {
    // a second start waits, so that it never opens a half-made copy nor creates the tables
    // beside the first one
    std::unique_ptr<TExclusiveFileLock> lock;
    try {
        lock = std::make_unique<TExclusiveFileLock>(DataFile() + ".lock", LockWaitMs);
    } catch (const Exception& e) {
        throw eSevere(e.what());
    }
    const std::string data = DataFile();
    const std::string installed = InstalledFile();
    if (FileExists(data)) {
        SetBrokenCopyAside();
    }
    const bool hasData = FileExists(data);
    const bool hasInstalled = !installed.empty() && FileExists(installed);
    const bool hasList = FileExists(ListFile());
    bool current = true;
    if (!hasData && !hasInstalled) {
        if (!hasList) {
            throw eSevere(SafeFormat(
                Lines({TranslateText("keine Datenbank %s in"), TranslateText("\"%s\" oder"),
                       "\"%s\"", TranslateText("gefunden")}),
                {FDbName, FFolders.DataDir, FFolders.ResDir}));
        }
        FirstStartFromList();
    } else if (!hasData) {
        ForceFileFolderPath(data);
        // put in place whole, as the copy made from the list
        const std::string temp = data + ".~" + IntToStr(::getpid()) + ".tmp";
        if (!CopyFileToTarget(installed, temp, true) || !MoveFileTo(temp, data)) {
            DeleteFileQuiet(temp);
            throw eSevere(SafeFormat(
                Lines({TranslateText("neue Datenbank \"%s\""),
                       TranslateText("konnte nicht nach\"%s\""), TranslateText("kopiert werden")}),
                {installed, FFolders.DataDir}));
        }
        ConnectAndCreateTables(data);
    } else if (FInstall.IsUpdatePaused() && hasInstalled) {
        current = UpdateDataCopy(&TDbConnect::ReplaceFromInstalled);
    } else if (FInstall.IsUpdatePaused() && hasList) {
        current = UpdateDataCopy(&TDbConnect::ReplaceFromList);
    } else {
        ConnectAndCreateTables(data);
    }
    // a failed update stays pending, so that the next start tries it again
    if (current) {
        FInstall.FinishUpdate();
    }
    return current;
}

void TDbConnect::SetBrokenCopyAside() {
    const std::string data = DataFile();
    const std::string damage = DamageOf(data, GetSysDatabase().BusyTimeout());
    if (damage.empty()) {
        return;
    }
    const std::string broken = BrokenName(data);
    if (!MoveFileTo(data, broken)) {
        throw eSevere(SafeFormat("Datenbank \"%s\" ist unbrauchbar (%s) und konnte nicht nach "
                                 "\"%s\" gesichert werden",
                                 {data, damage, broken}));
    }
    if (FileExists(data + "-journal")) {
        MoveFileTo(data + "-journal", broken + "-journal");
    }
    const std::string text =
        SafeFormat("Datenbank \"%s\" ist unbrauchbar (%s): neu angelegt, die alte liegt in \"%s\"",
                   {data, damage, broken});
    GlobalLogger().Add(lcWarn, "%s", {text});
}

void TDbConnect::ConnectAndCreateTables(const std::string& File) {
    TSysDatabase& db = GetSysDatabase();
    db.Open("", File, "");
    if (!db.TableExists("Artikel")) {
        CreateArtikelTable();
    }
    if (!db.TableExists("Katalog")) {
        CreateKatalogTable();
    }
    CreatePreiseTable();
    CreateMengenTable();
}

int TDbConnect::SaveQuantitiesAndPrices() {
    return SaveArticleStock(FDict);
}

void TDbConnect::RestoreQuantitiesAndPrices() {
    RestoreArticleStock(FDict);
}

void TDbConnect::Disconnect() {
    GetSysDatabase().Close();
}

void TDbConnect::ImportList() {
    const TArticleImport r = ImportArticleList(ListFile());
    if (r.Committed && r.Articles == 0) {
        throw eSevere(SafeFormat("Artikelliste \"%s\" enthält keine Artikel", {ListFile()}));
    }
    if (!r.Committed) {
        throw eSevere(TranslateFormat("%s\r%d doppelte oder fehlerhafte Artikel:\r%s",
                                      {r.CountMessage, r.FailedLines, r.FailedList}));
    }
    GlobalLogger().Add(lcInfo, "%s: %s", {ListFile(), r.CountMessage});
}

void TDbConnect::FirstStartFromList() {
    const std::string data = DataFile();
    // made under a name of its own and put in place whole: a start killed on the way leaves
    // nothing that the next one takes for a working copy
    const std::string temp = data + ".~" + IntToStr(::getpid()) + ".tmp";
    ForceFileFolderPath(data);
    DeleteFileQuiet(temp);
    try {
        ConnectAndCreateTables(temp);
        ImportList();
        Disconnect();
        if (!MoveFileTo(temp, data)) {
            throw eSevere(SafeFormat("Datenbank \"%s\" konnte nicht nach \"%s\" umbenannt werden",
                                     {temp, data}));
        }
    } catch (...) {
        CloseSysDatabase(&GetSysDatabase());
        DeleteFileQuiet(temp);
        DeleteFileQuiet(temp + "-journal");
        throw;
    }
    ConnectAndCreateTables(data);
}

void TDbConnect::ReplaceFromInstalled() {
    const std::string installed = InstalledFile();
    if (!CopyFileToTarget(installed, DataFile(), true)) {
        throw eSevere(SafeFormat(
            Lines({TranslateText("neue Datenbank \"%s\""), TranslateText("konnte nicht nach\"%s\""),
                   TranslateText("kopiert werden")}),
            {installed, FFolders.DataDir}));
    }
    ConnectAndCreateTables(DataFile());
    TList found;
    const int n = SaveArticleStock(found);
    if (n > 0) {
        throw eSevere(SafeFormat(Lines({TranslateText("neue Datenbank \"%s\""),
                                        TranslateText("enthält bereits %d Mengen- oder "
                                                      "Preisangaben")}),
                                 {installed, n}));
    }
}

void TDbConnect::ReplaceFromList() {
    ConnectAndCreateTables(DataFile());
    ImportList();
}

bool TDbConnect::UpdateDataCopy(void (TDbConnect::*Replace)()) {
    const std::string data = DataFile();
    const std::string backup = BackupFile();
    ConnectAndCreateTables(data);
    SaveQuantitiesAndPrices();
    Disconnect();
    if (!MoveFileTo(data, backup)) {
        throw eSevere(SafeFormat(Lines({TranslateText("Datenbank \"%s\" konnte nicht nach"),
                                        TranslateText("\"%s\"gesichert werden")}),
                                 {data, backup}));
    }
    try {
        (this->*Replace)();
        RestoreQuantitiesAndPrices();
        return true;
    } catch (const Exception& e) {
        // the old copy comes back and the program goes on with it
        std::exception_ptr error = std::current_exception();
        try {
            CloseSysDatabase(&GetSysDatabase());
            DeleteFileQuiet(data);
            if (!MoveFileTo(backup, data)) {
                std::rethrow_exception(error);
            }
            ConnectAndCreateTables(data);
        } catch (const Exception&) {
            std::rethrow_exception(error);
        }
        GlobalLogger().Error("TDbConnect.UpdateAndConnect", e);
        ShowExceptionMessage(e);
        return false;
    }
}

void DbConnectInitialize() {
    RegisterRttiTypes<TDbConnect>();
}

void DbConnectFinalize() {}

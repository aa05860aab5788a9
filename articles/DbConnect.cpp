// Installation and update of the article database's working copy: made from the shipped file
// or the shipped article list, replaced after a program update with quantities and prices
// carried over.
#include "DbConnect.h"

#include <exception>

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

bool TDbConnect::UpdateAndConnect() {
    const std::string data = DataFile();
    const std::string installed = InstalledFile();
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
        if (!CopyFileToTarget(installed, data, true)) {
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
    if (!r.Committed) {
        throw eSevere(TranslateFormat("%s\r%d doppelte oder fehlerhafte Artikel:\r%s",
                                      {r.CountMessage, r.FailedLines, r.FailedList}));
    }
    GlobalLogger().Add(lcInfo, "%s: %s", {ListFile(), r.CountMessage});
}

void TDbConnect::FirstStartFromList() {
    const std::string data = DataFile();
    ForceFileFolderPath(data);
    try {
        ConnectAndCreateTables(data);
        ImportList();
    } catch (...) {
        // an empty copy left behind would be taken for a working one at the next start
        CloseSysDatabase(&GetSysDatabase());
        DeleteFileQuiet(data);
        throw;
    }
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

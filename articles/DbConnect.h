// Installation and update of the article database's working copy: made from the shipped file
// or the shipped article list, replaced after a program update with quantities and prices
// carried over.
#pragma once

#include <string>

#include "DbUtils.h"
#include "SysBase.h"
#include "SysRtti.Base.h"
#include "SysVersion.h"

class TDbConnect : public TObject {
    QV_CLASS(TDbConnect, TObject)
public:
    QV_EXCEPTIONS(TDbConnect);
    // A database that another program holds locked: no reinstallation mends it.
    class eLocked : public eSevere {
    public:
        using eSevere::eSevere;
    };
    // The box's first lines for a failed connection: the advice to reinstall only where it
    // helps.
    static std::string FailureText(const std::exception& E);
    using TData = TArticleStock;
    using TList = TArticleStockList;

    // The folders it works in: the data copy's, the shipped database's and the installation
    // root with the article list.
    struct TFolders {
        std::string DataDir, ResDir, RootDir;
    };

    // Over the running program's settings, version and folders.
    explicit TDbConnect(std::string DbName);
    TDbConnect(std::string DbName, const TInstallUpdate& Install, const TFileVersionInfo& Version,
               TFolders Folders);

    // Makes sure the data copy exists and is current and connects it. True when it is; false
    // when an update failed, the old copy was put back and connected, and the error was shown.
    // Raises eSevere (or the database's error) when no database can be connected.
    bool UpdateAndConnect();

    std::string DataFile() const;
    std::string InstalledFile() const;
    std::string BackupFile() const;
    std::string ListFile() const;
    const TList& Dict() const { return FDict; }
    // How long a start waits for another one that makes or updates the data copy.
    int LockWaitMs = 120000;

private:
    // An empty or unreadable data copy is moved to a name that says so, to be made again.
    void SetBrokenCopyAside();
    void ConnectAndCreateTables(const std::string& File);
    int SaveQuantitiesAndPrices();
    void RestoreQuantitiesAndPrices();
    void Disconnect();
    void FirstStartFromList();
    // Keeps the data copy as the backup, makes the new one by Replace and carries the stock
    // over; a failure puts the old copy back.
    bool UpdateDataCopy(void (TDbConnect::*Replace)());
    void ReplaceFromInstalled();
    void ReplaceFromList();
    void ImportList();

    std::string FDbName;
    TList FDict;
    TInstallUpdate FInstall;
    const TFileVersionInfo& FVersion;
    TFolders FFolders;
};

void DbConnectInitialize();
void DbConnectFinalize();

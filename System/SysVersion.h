// Version information of program files and the bookkeeping of data-file updates.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SysBase.h"

// The version strings of a program file ("ProductName", "FileVersion", ...). Only the running
// program carries them (from the version header of the build); any other file has none, and
// then every text is empty and every number 0.
class TFileVersionInfo {
public:
    explicit TFileVersionInfo(std::string fileName);
    // A file with the given version strings (for files described elsewhere, and tests).
    TFileVersionInfo(std::string fileName, std::map<std::string, std::string> values);

    const std::string& FileName() const { return FFileName; }
    bool HasVersionInfo() const { return !FValues.empty(); }
    // The value trimmed of white space; empty when the file has no such value.
    std::string Value(std::string_view name) const;
    // "FileVersion" cut before its N-th point; 0 gives an empty text, a negative N the whole.
    std::string FileVersion(int n) const;
    // The first three numbers, a one-digit last number written with two digits (2.1.05).
    std::string FileVersion3() const;
    // The number after the last point of "FileVersion"; 0 when it is no number.
    int BuildNumber() const;
    // BuildNumber / 1000 with three decimals.
    std::string BuildNumberAsString() const;
    // The value of the run of decimal digits that ends S; 0 when S ends in another character.
    static int StringToRevisionId(std::string_view s);

private:
    std::string FFileName;
    std::map<std::string, std::string> FValues;
};

class TSysRegistry;

// The bookkeeping of data-file updates in the settings section "Install": a start of another
// build than the last one copies the installed data files into the data folder again.
class TInstallUpdate {
public:
    TInstallUpdate(TSysRegistry& settings, const TFileVersionInfo& version, std::string resDir,
                   std::string dataDir);
    // Over AppSettings, the running program and the application folders.
    static TInstallUpdate ForApplication();

    bool IsUpdateNeeded() const;
    bool IsUpdatePaused() const;
    void BeginUpdate();
    void PauseUpdate();
    void FinishUpdate();
    void StoreRevision();
    // Copies the files of resources folder + Mask into the data folder. A data file that
    // differs from the one it is replaced by is kept in the "History" folder beside it first.
    // These three give false when a file could not be copied or deleted and add a line for
    // it to Failures.
    bool InstallFile(const std::string& mask);
    bool InstallFolder(const std::string& folder);
    bool UninstallFiles(const std::string& mask);
    // The start-up step: when the build changed, the dictionary and the system folders are
    // installed anew and the update is left paused for the article database. The build number
    // is stored only when nothing failed, so that an incomplete refresh runs again at the next
    // start. True when files were installed.
    bool Run(const std::string& dictionaryFile);
    // What could not be copied or deleted, one line each.
    const std::vector<std::string>& Failures() const { return FFailures; }

private:
    TSysRegistry& FSettings;
    const TFileVersionInfo& FVersion;
    std::string FResDir;
    std::string FDataDir;
    std::vector<std::string> FFailures;
};

// The bookkeeping for the running program (TInstallUpdate::ForApplication).
bool IsUpdateNeeded();
bool IsUpdatePaused();
void BeginUpdate();
void PauseUpdate();
void FinishUpdate();
void StoreRevision();
bool InstallFile(const std::string& mask);
bool InstallFolder(const std::string& folder);
bool UninstallFiles(const std::string& mask);

// The running program's version information.
TFileVersionInfo& GetAppVersionInfo();
// "2.1.05 rev.3215"
std::string VersionWithRevision();

void SysVersionInitialize();
void SysVersionFinalize();

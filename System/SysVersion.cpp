// Version information of program files and the bookkeeping of data-file updates.
#include "SysVersion.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include <fnmatch.h>

#include "QvVersion.h"
#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysRegistry.h"
#include "SysWin.h"
#include "SysWinDirs.h"

namespace {

// Holds the version data of the running program and uses its build number to decide when shipped
// files must be copied from the resource folder to the data folder. SysVersionInitialize has to
// run first, since GetAppVersionInfo and the free functions for updates read the object it
// creates. TInstallUpdate records its progress in the "Install" section of the settings; Run works
// through one update and stores the revision once each step has succeeded.
std::unique_ptr<TFileVersionInfo> GAppVersion;

// Follows the Linux link to the running executable; the result is empty when the link cannot be
// read.
std::string RunningProgramFile() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::map<std::string, std::string> BuildVersionValues() {
    return {
        {"ProductName", "Qv-Tessaro"},    {"FileDescription", "Qv-Tessaro"},
        {"FileVersion", QV_FILE_VERSION}, {"ProductVersion", QV_VERSION_TEXT},
        {"InternalName", "QvTessaro"},    {"CompanyName", "Halvor"},
    };
}

} // namespace

TFileVersionInfo::TFileVersionInfo(std::string fileName) : FFileName(std::move(fileName)) {
    std::string self = RunningProgramFile();
    std::error_code ec;
    // Compares the files themselves, not their spelling, so a relative path or a link to the
    // program matches too. For another or a missing file FValues stays empty, and the queries then
    // give empty texts or 0.
    if (!self.empty() && !FFileName.empty() && std::filesystem::equivalent(FFileName, self, ec) &&
        !ec) {
        FValues = BuildVersionValues();
    }
}

TFileVersionInfo::TFileVersionInfo(std::string fileName, std::map<std::string, std::string> values)
    : FFileName(std::move(fileName)), FValues(std::move(values)) {}

std::string TFileVersionInfo::Value(std::string_view name) const {
    auto it = FValues.find(std::string(name));
    return it == FValues.end() ? std::string() : Trim(it->second);
}

std::string TFileVersionInfo::FileVersion(int n) const {
    std::string full = Value("FileVersion");
    if (n < 0) {
        return full;
    }
    std::string result;
    int points = 0;
    for (char c : full) {
        if (n == 0 || (c == '.' && ++points == n)) {
            break;
        }
        result += c;
    }
    return result;
}

std::string TFileVersionInfo::FileVersion3() const {
    std::string s = FileVersion(3);
    // A last part of one digit gets a leading zero: "2.5.1" becomes "2.5.01", while "2.5.12"
    // stays.
    if (s.size() >= 2 && s[s.size() - 2] == '.') {
        s.insert(s.size() - 1, "0");
    }
    return s;
}

int TFileVersionInfo::BuildNumber() const {
    std::string full = Value("FileVersion");
    auto dot = full.rfind('.');
    std::string last = dot == std::string::npos ? full : full.substr(dot + 1);
    int value = 0;
    return TryStrToInt(last, value) ? value : 0;
}

std::string TFileVersionInfo::BuildNumberAsString() const {
    // Build 340 reads "0.340".
    return SafeFormat("%0.3f", {BuildNumber() / 1000.0});
}

// Reads the digits at the end of the text, so "2.5.01 rev.340" gives 340; without digits there the
// result is 0.
int TFileVersionInfo::StringToRevisionId(std::string_view s) {
    size_t start = s.size();
    while (start > 0 && s[start - 1] >= '0' && s[start - 1] <= '9') {
        --start;
    }
    long long value = 0;
    for (size_t i = start; i < s.size(); ++i) {
        value = value * 10 + (s[i] - '0');
        // Tested at each digit, which also keeps the long long from overflowing.
        if (value > INT_MAX) {
            return 0; // no revision has that many digits
        }
    }
    return static_cast<int>(value);
}

// The reference is valid between SysVersionInitialize and SysVersionFinalize only.
TFileVersionInfo& GetAppVersionInfo() {
    QV_ASSERT_MSG(GAppVersion != nullptr, "SysVersion is not initialised");
    return *GAppVersion;
}

std::string VersionWithRevision() {
    auto& v = GetAppVersionInfo();
    return SafeFormat("%s rev.%d", {v.FileVersion3(), v.BuildNumber()});
}

// ---- update bookkeeping ----------------------------------------------------------------------

namespace {

const char* const InstallSection = "Install";

// The files directly in Folder whose names match Pattern ("*" and "?").
std::vector<std::filesystem::path> MatchingFiles(const std::string& folder,
                                                 const std::string& pattern) {
    std::vector<std::filesystem::path> result;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        // is_regular_file follows links, so links need the test of their own. FNM_PERIOD keeps "*"
        // from matching names that begin with a point.
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec) &&
            fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0) {
            result.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting fixes which files are done before InstallFile gives
    // up.
    std::sort(result.begin(), result.end());
    return result;
}

// "System/Freestyle0.*" splits into "System" and "Freestyle0.*"; a mask without a slash leaves the
// folder empty.
void SplitMask(const std::string& mask, std::string& folder, std::string& pattern) {
    std::string m = NormalizePathDelimiters(mask);
    auto slash = m.rfind('/');
    folder = slash == std::string::npos ? std::string() : m.substr(0, slash);
    pattern = slash == std::string::npos ? m : m.substr(slash + 1);
}

// If either load reports failure the files count as different, so InstallFile backs up the
// existing one first.
bool SameContent(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::string x, y;
    return TryLoadFileBytes(a.string(), x) && TryLoadFileBytes(b.string(), y) && x == y;
}

} // namespace

// Settings and version are kept as references and must outlive this object.
TInstallUpdate::TInstallUpdate(TSysRegistry& settings, const TFileVersionInfo& version,
                               std::string resDir, std::string dataDir)
    : FSettings(settings), FVersion(version), FResDir(std::move(resDir)),
      FDataDir(std::move(dataDir)) {}

TInstallUpdate TInstallUpdate::ForApplication() {
    return TInstallUpdate(AppSettings(), GetAppVersionInfo(), AppResDir(), AppDataDir());
}

bool TInstallUpdate::IsUpdateNeeded() const {
    // Any difference counts, so an older build also triggers an update. A revision that was never
    // stored reads as 0.
    return FSettings.ReadInteger(InstallSection, "Revision", 0) != FVersion.BuildNumber();
}
bool TInstallUpdate::IsUpdatePaused() const {
    return !FSettings.ReadString(InstallSection, "UpdatePaused", "").empty();
}
void TInstallUpdate::BeginUpdate() {
    FSettings.WriteString(InstallSection, "Version", FVersion.FileVersion(3));
    FSettings.WriteString(InstallSection, "UpdateStarted", DateTimeToStr(Now()));
    // Clears the marks of an earlier run, so that UpdateStarted stands alone until PauseUpdate or
    // FinishUpdate adds its own.
    FSettings.DeleteKey(InstallSection, "UpdatePaused");
    FSettings.DeleteKey(InstallSection, "UpdateFinished");
}
void TInstallUpdate::PauseUpdate() {
    FSettings.WriteString(InstallSection, "UpdatePaused", DateTimeToStr(Now()));
}
void TInstallUpdate::FinishUpdate() {
    FSettings.DeleteKey(InstallSection, "UpdatePaused");
    FSettings.WriteString(InstallSection, "UpdateFinished", DateTimeToStr(Now()));
}
void TInstallUpdate::StoreRevision() {
    FSettings.WriteInteger(InstallSection, "Revision", FVersion.BuildNumber());
}

// Copies the matching files and stops at the first failure, leaving those already copied in place.
// A mask that matches nothing counts as success.
bool TInstallUpdate::InstallFile(const std::string& mask) {
    std::string folder, pattern;
    SplitMask(mask, folder, pattern);
    std::string target = JoinPath(FDataDir, folder);
    for (auto& source : MatchingFiles(JoinPath(FResDir, folder), pattern)) {
        std::filesystem::path dest = std::filesystem::path(target) / source.filename();
        std::error_code ec;
        if (std::filesystem::exists(dest, ec) && !SameContent(source, dest)) {
            // the user's own version of the file (a dictionary the editor saved) is kept
            std::string history =
                JoinPath(JoinPath(target, "History"), source.stem().string() + "-" +
                                                          FormatDateTime("yyyymmdd-hhnnss", Now()) +
                                                          source.extension().string());
            if (!CopyFileToTarget(dest.string(), history, true)) {
                // never overwrite what could not be kept
                FFailures.push_back(SafeFormat("nicht gesichert: %s", {dest.string()}));
                return false;
            }
        }
        // put in place whole: a start beside this one reads the old file or the new one
        std::string bytes;
        // The source is read completely before the target is touched.
        bool copied = TryLoadFileBytes(source.string(), bytes);
        try {
            if (copied) {
                ForceFolderPath(target);
                SaveFileBytesReplacing(dest.string(), bytes);
            }
        } catch (const Exception&) {
            // An exception from the folder or file helpers becomes an entry in FFailures, like a
            // failed read.
            copied = false;
        }
        if (!copied) {
            FFailures.push_back(SafeFormat("nicht kopiert: %s", {dest.string()}));
            return false; // gives up at the first file that cannot be copied
        }
    }
    return true;
}

// Creates the folder even if there is nothing to copy into it. Subfolders are not entered, which
// is why Run names "System/MF" separately.
bool TInstallUpdate::InstallFolder(const std::string& folder) {
    std::string sub = NormalizePathDelimiters(folder);
    try {
        ForceFolderPath(JoinPath(FDataDir, sub));
    } catch (const Exception& e) {
        FFailures.push_back(SafeFormat("nicht angelegt: %s", {std::string(e.what())}));
        return false;
    }
    return InstallFile(JoinPath(sub, "*"));
}

// Goes on after a failure, unlike InstallFile, and reports at the end whether every matching file
// was removed.
bool TInstallUpdate::UninstallFiles(const std::string& mask) {
    std::string folder, pattern;
    SplitMask(mask, folder, pattern);
    bool complete = true;
    for (auto& file : MatchingFiles(JoinPath(FDataDir, folder), pattern)) {
        std::error_code ec;
        // The permission is tested explicitly, because on Linux deleting depends on the rights of
        // the folder and not on those of the file.
        auto perms = std::filesystem::status(file, ec).permissions();
        // read-only files stay, as everywhere in the program
        if ((perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none ||
            !std::filesystem::remove(file, ec)) {
            FFailures.push_back(SafeFormat("nicht gelöscht: %s", {file.string()}));
            complete = false;
        }
    }
    return complete;
}

bool TInstallUpdate::Run(const std::string& dictionaryFile) {
    FFailures.clear();
    bool needed = IsUpdateNeeded();
    bool complete = true;
    if (needed) {
        BeginUpdate();
        // The &= operator does not short-circuit, so the later steps run even after one has
        // failed.
        complete &= InstallFile(dictionaryFile);
        complete &= InstallFolder("System");
        complete &= InstallFolder("System/MF");
        complete &= UninstallFiles("System/Freestyle0.*");
        complete &= UninstallFiles("System/Freestyle1.*");
        PauseUpdate();
    }
    // After a failed step the old revision stays stored, so the next Run finds the update still
    // needed and repeats it.
    if (complete) {
        StoreRevision();
    }
    // Tells whether an update was due, not whether it succeeded; failures are listed in FFailures.
    return needed;
}

// This and the functions below each build a fresh TInstallUpdate. State passes between them only
// through the settings, and the failure texts end with the temporary object.
bool IsUpdateNeeded() {
    return TInstallUpdate::ForApplication().IsUpdateNeeded();
}
bool IsUpdatePaused() {
    return TInstallUpdate::ForApplication().IsUpdatePaused();
}
void BeginUpdate() {
    TInstallUpdate::ForApplication().BeginUpdate();
}
void PauseUpdate() {
    TInstallUpdate::ForApplication().PauseUpdate();
}
void FinishUpdate() {
    TInstallUpdate::ForApplication().FinishUpdate();
}
void StoreRevision() {
    TInstallUpdate::ForApplication().StoreRevision();
}
bool InstallFile(const std::string& mask) {
    return TInstallUpdate::ForApplication().InstallFile(mask);
}
bool InstallFolder(const std::string& folder) {
    return TInstallUpdate::ForApplication().InstallFolder(folder);
}
bool UninstallFiles(const std::string& mask) {
    return TInstallUpdate::ForApplication().UninstallFiles(mask);
}

void SysVersionInitialize() {
    GAppVersion = std::make_unique<TFileVersionInfo>(RunningProgramFile());
}
void SysVersionFinalize() {
    GAppVersion.reset();
}

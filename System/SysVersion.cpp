// Version information of program files and the bookkeeping of data-file updates.
#include "SysVersion.h"

#include <climits>
#include <filesystem>

#include "QvVersion.h"
#include "RtlStrings.h"
#include "SysWin.h"

namespace {

std::unique_ptr<TFileVersionInfo> GAppVersion;

std::string RunningProgramFile() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::map<std::string, std::string> BuildVersionValues() {
    return {
        {"ProductName", "Qv-Tessaro"},    {"FileDescription", "Qv-Tessaro"},
        {"FileVersion", QV_FILE_VERSION}, {"ProductVersion", QV_VERSION_TEXT},
        {"InternalName", "QvTessaro"},
    };
}

} // namespace

TFileVersionInfo::TFileVersionInfo(std::string fileName) : FFileName(std::move(fileName)) {
    std::string self = RunningProgramFile();
    std::error_code ec;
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
    return SafeFormat("%0.3f", {BuildNumber() / 1000.0});
}

int TFileVersionInfo::StringToRevisionId(std::string_view s) {
    size_t start = s.size();
    while (start > 0 && s[start - 1] >= '0' && s[start - 1] <= '9') {
        --start;
    }
    long long value = 0;
    for (size_t i = start; i < s.size(); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > INT_MAX) {
            return 0; // no revision has that many digits
        }
    }
    return static_cast<int>(value);
}

TFileVersionInfo& GetAppVersionInfo() {
    QV_ASSERT_MSG(GAppVersion != nullptr, "SysVersion is not initialised");
    return *GAppVersion;
}

std::string VersionWithRevision() {
    auto& v = GetAppVersionInfo();
    return SafeFormat("%s rev.%d", {v.FileVersion3(), v.BuildNumber()});
}

void SysVersionInitialize() {
    GAppVersion = std::make_unique<TFileVersionInfo>(RunningProgramFile());
}
void SysVersionFinalize() {
    GAppVersion.reset();
}

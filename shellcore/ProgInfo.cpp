// Program information lines.
#include "ProgInfo.h"

#include "SysDatabase.h"
#include "SysKernel.h"
#include "SysVersion.h"
#include "SysVarRec.h"
#include "SysWin.Files.h"
#include "SysWin.h"

// Puts together the text lines of the information window from three sources: the caller's title
// and system data, the database connection and the application's version information. The first
// lines stand at fixed positions, while the closing block varies in length with the version
// entries that are filled.
std::vector<std::string> ProgramInfoLines(const std::string& Title, const TProgInfoSystem& Sys) {
    const TSysDatabase& db = GetSysDatabase();
    const TFileVersionInfo& v = GetAppVersionInfo();
    // An empty server name is shown as "embedded", so the line never ends in a bare "Server=".
    const std::string server = db.Server().empty() ? std::string("embedded") : db.Server();
    std::vector<std::string> lines{
        SafeFormat("Version:  %s", {Title}),
        "",
        "Uses Open CASCADE Technology, a Trademark of OPEN CASCADE Company",
        SafeFormat("For details see \"OCD_Public_Licence.pdf\" in the Qv-Tessaro subdir %s",
                   {ExcludeTrailingPathDelimiter(AppResFile(""))}),
        "",
        SafeFormat("Platform: %s on %s", {Sys.Platform, Sys.Architecture}),
        SafeFormat("OS:       %s", {Sys.OsVersion}),
        "",
        SafeFormat("Database: Server=%s", {server}),
        SafeFormat("          Database=\"%s\"", {db.Database()}),
        SafeFormat("          User=%s", {db.User()}),
    };
    // The closing block names product and maker; the version stands in the first line only.
    lines.push_back("");
    // The order of the keys is the order of the lines; an empty entry is skipped and leaves no
    // blank line.
    for (const char* key : {"ProductName", "CompanyName", "CompanyAddress", "CompanyWeb"}) {
        if (!v.Value(key).empty()) {
            lines.push_back(v.Value(key));
        }
    }
    return lines;
}

std::string DefaultProgramTitle() {
    const TFileVersionInfo& v = GetAppVersionInfo();
    return SafeFormat("%s %s", {v.Value("ProductName"), v.FileVersion(-1)});
}

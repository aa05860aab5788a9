// Program information lines.
#include "ProgInfo.h"

#include "SysDatabase.h"
#include "SysVersion.h"
#include "SysVarRec.h"
#include "SysWin.Files.h"
#include "SysWin.h"

std::vector<std::string> ProgramInfoLines(const std::string& Title, const TProgInfoSystem& Sys) {
    const TSysDatabase& db = GetSysDatabase();
    const TFileVersionInfo& v = GetAppVersionInfo();
    const std::string server = db.Server().empty() ? std::string("embedded") : db.Server();
    return {
        SafeFormat("Version:  %s", {Title}),
        "",
        "Uses Open CASCADE Technology, a Trademark of OPEN CASCADE Company",
        "For details see \"OCD_Public_Licence.pdf\" in the Qv-Tessaro subdir "
        "INSTALLATION-PATH\\resources\\",
        "",
        SafeFormat("Platform: %s on %s", {Sys.Platform, Sys.Architecture}),
        SafeFormat("OS:       %s", {Sys.OsVersion}),
        "",
        SafeFormat("Database: Server=%s", {server}),
        SafeFormat("          Database=\"%s\"", {FolderToMacroPath(db.Database())}),
        SafeFormat("          User=%s", {db.User()}),
        "",
        SafeFormat("%s %s", {v.Value("ProductName"), v.Value("ProductVersion")}),
        v.Value("CompanyName"),
        v.Value("CompanyAddress"),
        v.Value("CompanyWeb"),
    };
}

std::string DefaultProgramTitle() {
    const TFileVersionInfo& v = GetAppVersionInfo();
    return SafeFormat("%s %s", {v.Value("ProductName"), v.FileVersion(-1)});
}

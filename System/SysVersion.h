// Version information of program files and the bookkeeping of data-file updates.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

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

// The running program's version information.
TFileVersionInfo& GetAppVersionInfo();
// "2.1.05 rev.3215"
std::string VersionWithRevision();

void SysVersionInitialize();
void SysVersionFinalize();

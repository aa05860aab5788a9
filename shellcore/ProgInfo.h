// The lines of the program information window.
#pragma once

#include <string>
#include <vector>

struct TProgInfoSystem {
    std::string Platform, Architecture, OsVersion;
};

// The program title is the main window's; the database line reads the article database's
// connection; the closing block comes from the version information.
std::vector<std::string> ProgramInfoLines(const std::string& Title, const TProgInfoSystem& Sys);
// The title until the main window sets its own.
std::string DefaultProgramTitle();

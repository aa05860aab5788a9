// Start and end of the window side of the framework: its module table and the Qt helpers
// every GUI unit shares (text conversion between the program's UTF-8 and Qt).
#pragma once

#include <string>

#include <QString>

// Runs the GUI modules' initialisation steps (after the core's); needs a Qt application.
void InitializeSysGuiModules();
void FinalizeSysGuiModules();

inline QString QStr(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string StdStr(const QString& s) {
    return s.toStdString();
}

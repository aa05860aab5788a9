// Start and end of the window side of the framework: its module table and the Qt helpers
// every GUI unit shares (text conversion between the program's UTF-8 and Qt).
#pragma once

#include <memory>
#include <string>

#include <QString>
#include <QStringList>

class QApplication;

// Runs the GUI modules' initialisation steps (after the core's); needs a Qt application.
void InitializeSysGuiModules();
void FinalizeSysGuiModules();

// Whether windows can be shown: a Qt platform named in QT_QPA_PLATFORM, or an X11 or Wayland
// session (DISPLAY, WAYLAND_DISPLAY).
bool DisplayAvailable();
// The program's Qt application; nullptr when there is no display or no platform of the choice
// starts (said in one line on stderr), so that the program runs headless. Keeps argc and argv
// (Qt's rule).
std::unique_ptr<QApplication> CreateGuiApplication(int& argc, char** argv);

inline QString QStr(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string StdStr(const QString& s) {
    return s.toStdString();
}
// Qt's file dialog filter from the program's "Caption|*.a;*.b|Caption|*.c".
inline QString QtFileFilter(const std::string& Filter) {
    const QStringList parts = QStr(Filter).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    }
    return out.join(";;");
}

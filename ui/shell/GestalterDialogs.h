// File names and the shell's opener, as the main window's core asks the window for them.
#pragma once

#include <string>

class TGestalterDialogs {
public:
    virtual ~TGestalterDialogs() = default;
    // Projects.
    // The open dialog ("Trivex-Tessar-Datei|*.qvx") at the remembered main-window position.
    virtual bool OpenProjectFile(const std::string& StartFolder, const std::string& FileName,
                                 std::string& Chosen) = 0;
    // The save dialog ("TrivexTessaro-Datei|*.qvx", asking before it overwrites).
    virtual bool SaveProjectFile(const std::string& StartFolder, const std::string& Title,
                                 std::string& Chosen) = 0;

    // Construction, commands and settings.
    // Both project dialogs start in this folder.
    virtual void SetProjectFolder(const std::string& Folder) = 0;
    // Opens a file with the desktop's program; false when it could not.
    virtual bool ShellOpen(const std::string& FileName) = 0;
};

// The window "CAD-Ausgabe" without its widgets: captions, enabled states, the lamp, the runs
// it starts, the search over the written lines and the start of the CAD side.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CADOutput.h"

// What the window takes from the program around it.
struct TCadOutEnvironment {
    std::string Extension = ".ct5"; // ".ct5" for CATIA V5, ".ugs" for NX
    std::string ProjectFile;        // the project file shown in the main window
    std::string CadOutPath, CVarmelPath, UVarmelPath, SystemPath;
    std::string Catia5RunPath, UGRunPath, FTPRunPath, FTPProg;
    std::string PoolFile;
    bool InHouseMode = false;
    bool SettingWin = true, SettingUnix = false; // settings "rbCATIA5Win", "rbCATIA5Unix"
    // Fills the rest of a run's inputs (folders, version, design, kit articles).
    std::function<void(TCadOutSetup&)> PrepareSetup;
    // Asks the active builder for the element list.
    // False when the part list could not be written.
    std::function<bool()> PrepareExport;
    // Waits while the window keeps processing messages.
    std::function<void(int Ms)> Wait;
    // The CAD side runs on its own; tests wait for their recording script.
    bool WaitForLink = false;
};

// The environment of the running program: path settings, the shown project, the design.
TCadOutEnvironment CadOutEnvironmentOfProgram(const std::string& Extension);

// Settings values written for the original platform: "\" becomes "/", a drive letter the root.
std::string CadLocalPath(const std::string& Value);

QV_ENUM(TCadLamp, lampOff, lampGreen, lampRed)

class TCADOutFormParams {
public:
    explicit TCADOutFormParams(TCadOutEnvironment Env);

    TCadOutEnvironment& Env() { return FEnv; }
    TCADOutForm& Run() { return FRun; }

    void FormShow();
    void StartClick(bool VB);
    void LinkClick();
    void SearchClick();
    void WeitersuchenClick();
    void SearchTextChanged(const std::string& Text);
    // Ctrl+F searches.
    bool KeyPress(char Key, bool Ctrl);
    void CheckBoxClick();
    void PlatformClick(bool Unix);

    // The state the Qt window shows.
    std::string Caption, LinkCaption, LibraryText, CadOutText, StatusText;
    bool StartEnabled = false, LinkEnabled = false, WeitersuchenEnabled = false;
    // Whether the last show got its part list written.
    bool ListWritten = true;
    bool CatiaPanelEnabled = false, CatiaPanelVisible = true, SearchPanelVisible = false;
    bool CatiaTreeVisible = true;
    bool StatusPage = false;
    TCadLamp Green = lampOff, Red = lampOff;
    bool Unix = false;
    bool Komma = true;
    bool FinalNumbers = false, MirrorCheck = false;
    std::string SearchText;
    int FindT = 0;
    int Selected = -1; // the node found last
    std::string PrjPath, PrjFile;
    TCadSys CadSys = csCatiaV5;

    static TCadSys CadSysFromExtension(const std::string& Ext);

private:
    void SetLinkCaption();
    void SearchFrom(int Start);
    void RunMirrorCheck();
    void FillSetup();

    TCadOutEnvironment FEnv;
    TCADOutForm FRun;
};

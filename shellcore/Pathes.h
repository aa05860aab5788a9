// The program's folder and program settings (section "Path" of the settings store), held as
// program-wide texts while the program runs, and the core of the directories window.
#pragma once

#include <string>
#include <vector>

#include "SysKernel.h"

// The eleven settings, empty until ReadPathes has run.
struct TPathSettings {
    std::string DataPath, SystemPath, CadOutPath, CVarmelPath, Catia5RunPath, UVarmelPath,
        UGRunPath, FTPRunPath, FTPProg, StepData, StepProg;
};
TPathSettings& PathSettings();

// One setting: its key, its edit field and label in the window, and its default.
struct TPathField {
    const char* Key;
    const char* Panel;
    const char* EditName;
    const char* Label;
    std::string TPathSettings::*Value;
    std::string (*Default)();
};
// In the window's order.
const std::vector<TPathField>& PathFields();
const TPathField& PathFieldOf(const std::string& EditName);

// The window "Verzeichnisse" without its widgets: the edit texts, the double click, OK and
// the reset. The Qt window builds its fields from PathFields and forwards to it.
class TPathFormParams : public TObject {
    QV_CLASS(TPathFormParams, TObject)
public:
    static constexpr const char* Section = "Path";

    // Loads the settings with their defaults and registers "Data", "CADOut" and "System" as
    // path macros.
    static void ReadPathes();
    static void ClearPathes();

    // Fills every edit from its setting (when the window is shown).
    void FillEdits();
    const std::string& EditText(const std::string& EditName) const;
    void SetEditText(const std::string& EditName, const std::string& Text);
    // A double click on an edit with Folder selected in the tree (empty: none); false when
    // nothing changed.
    bool EditDoubleClick(const std::string& EditName, const std::string& Folder);
    // Takes the edits over, writes all of them and sends "cmd.DataChanged".
    void Ok();
    // Asks; on yes erases the section, reads the defaults and fills the edits again.
    bool ResetToDefaults();

private:
    std::vector<std::string> FEdits = std::vector<std::string>(PathFields().size());
};

void PathesInitialize();
void PathesFinalize();

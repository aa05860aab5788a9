// Directory settings and the core of the directories window.
#include "Pathes.h"

#include <memory>

#include "SysRegistry.h"
#include "SysRtti.h"
#include "SysTicket.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

// Keeps the path settings in one program-wide TPathSettings and moves them between the settings
// store, that object and the window's edit texts. GFields drives all of it: each entry ties a key
// and an edit name to a member of TPathSettings and a default. ReadPathes goes from store to
// settings, FillEdits from settings to edits, and Ok takes the edits back through the settings
// into the store. FillEdits has to run before Ok, or empty edits overwrite the settings.
QV_RTTI_CLASS(Pathes, TPathFormParams) {}

namespace {
TPathSettings GPathes;

std::string UserDirPlus(const char* Name) {
    return JoinPath(AppUserDir(), Name);
}
std::string ProgramFilesPlus(const char* Name) {
    return JoinPath(ProgramFilesFolder(), Name);
}

// A Linux user's defaults: the CAD libraries and the STEP data below the documents folder.
const std::vector<TPathField> GFields = {
    {"DataPath", "pnSystem", "eData", "QVX-Dateien", &TPathSettings::DataPath,
     [] { return UserDirPlus("Data"); }},
    {"SystemPath", "pnSystem", "eSystem", "  System-Dateien", &TPathSettings::SystemPath,
     [] { return JoinPath(AppDataDir(), "System"); }},
    {"CadOutPath", "pnSystem", "eCadOut", "CAD-Ausgabe", &TPathSettings::CadOutPath,
     [] { return UserDirPlus("CADOut"); }},
    {"CVarmelPath", "pnCatia", "eCATIAV5", "Varmel CATIA V5", &TPathSettings::CVarmelPath,
     [] { return UserDirPlus("Varmel/CatiaV5"); }},
    {"Catia5RunPath", "pnCatia", "eCATIA5Run", "Verzeichnis CATIA V5",
     &TPathSettings::Catia5RunPath,
     [] { return ProgramFilesPlus("Dassault Systemes/B12/Intel_a/Code/Bin"); }},
    {"UVarmelPath", "pnUG", "eUG", "Varmel UG", &TPathSettings::UVarmelPath,
     [] { return UserDirPlus("Varmel/UG"); }},
    {"UGRunPath", "pnUG", "eUGRun", "Verzeichnis UG", &TPathSettings::UGRunPath,
     [] { return ProgramFilesPlus("EDS/Unigraphics NX 2.0/UGII"); }},
    {"FTPRunPath", "pnFTP", "eFTPRun", "Verzeichnis FTP", &TPathSettings::FTPRunPath,
     [] { return ProgramFilesPlus("FTP"); }},
    {"FTPProg", "pnFTP", "eFTP", "Programm FTP", &TPathSettings::FTPProg,
     [] { return std::string("FTP"); }},
    {"StepData", "pnStep", "eStepData", "Verzeichnis Step", &TPathSettings::StepData,
     [] { return UserDirPlus("Step_V5"); }},
    // The command-line FreeCAD of the Debian package.
    {"StepProg", "pnStep", "eStepProg", "FreeCad Version 0.19", &TPathSettings::StepProg,
     [] { return std::string("/usr/bin/freecadcmd"); }},
};

// Each key here must also stand in GFields, since FieldOfKey asserts on an unknown one. A new
// setting needs a line in GFields, in this list and in WriteOrder to be both loaded and saved.
const char* const ReadOrder[] = {"SystemPath",  "DataPath",      "CadOutPath", "UVarmelPath",
                                 "CVarmelPath", "Catia5RunPath", "UGRunPath",  "FTPRunPath",
                                 "FTPProg",     "StepData",      "StepProg"};
const char* const WriteOrder[] = {"DataPath",      "CadOutPath", "UVarmelPath", "CVarmelPath",
                                  "Catia5RunPath", "UGRunPath",  "SystemPath",  "FTPRunPath",
                                  "FTPProg",       "StepData",   "StepProg"};

const TPathField& FieldOfKey(const std::string& Key) {
    for (const TPathField& f : GFields) {
        if (Key == f.Key) {
            return f;
        }
    }
    AssertionHandler("unknown path key " + Key, __FILE__, __LINE__);
}

// The index serves both GFields and FEdits, which run in parallel: entry i of one belongs to entry
// i of the other.
size_t IndexOfEdit(const std::string& EditName) {
    for (size_t i = 0; i < GFields.size(); ++i) {
        if (EditName == GFields[i].EditName) {
            return i;
        }
    }
    AssertionHandler("unknown path edit " + EditName, __FILE__, __LINE__);
}
} // namespace

TPathSettings& PathSettings() {
    return GPathes;
}

const std::vector<TPathField>& PathFields() {
    return GFields;
}

const TPathField& PathFieldOf(const std::string& EditName) {
    return GFields[IndexOfEdit(EditName)];
}

void TPathFormParams::ReadPathes() {
    const TSysRegistry& reg = AppSettings();
    for (const char* key : ReadOrder) {
        const TPathField& f = FieldOfKey(key);
        // The member pointer picks the target, so the order of the keys does not matter to where a
        // value lands. The default is worked out on each read, whether or not the store holds a
        // value.
        GPathes.*f.Value = reg.ReadString(Section, f.Key, f.Default());
    }
    // Registered after the loop, because the macros take the values just read.
    RegisterPathMacro("Data", GPathes.DataPath);
    RegisterPathMacro("CADOut", GPathes.CadOutPath);
    RegisterPathMacro("System", GPathes.SystemPath);
}

void TPathFormParams::ClearPathes() {
    GPathes = TPathSettings();
}

void TPathFormParams::FillEdits() {
    for (size_t i = 0; i < GFields.size(); ++i) {
        FEdits[i] = GPathes.*GFields[i].Value;
    }
}

const std::string& TPathFormParams::EditText(const std::string& EditName) const {
    return FEdits[IndexOfEdit(EditName)];
}

void TPathFormParams::SetEditText(const std::string& EditName, const std::string& Text) {
    FEdits[IndexOfEdit(EditName)] = Text;
}

bool TPathFormParams::EditDoubleClick(const std::string& EditName, const std::string& Folder) {
    // "eFTP" holds a program name, not a folder, so a selected folder cannot fill it.
    if (Folder.empty() || EditName == "eFTP") {
        return false;
    }
    // With the folder "/opt/fc", "eStepProg" becomes "/opt/fc/bin/freecadcmd", while the folder
    // edits get "/opt/fc/".
    SetEditText(EditName, EditName == "eStepProg" ? JoinPath(Folder, "bin/freecadcmd")
                                                  : IncludeTrailingPathDelimiter(Folder));
    return true;
}

void TPathFormParams::Ok() {
    // All settings are taken over first, because the write loop below reads them and not the
    // edits.
    for (size_t i = 0; i < GFields.size(); ++i) {
        GPathes.*GFields[i].Value = FEdits[i];
    }
    TSysRegistry& reg = AppSettings();
    for (const char* key : WriteOrder) {
        const TPathField& f = FieldOfKey(key);
        reg.WriteString(Section, f.Key, GPathes.*f.Value);
    }
    // Sent last, so that a receiver finds the new values in both the settings and the store.
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(this, "cmd.DataChanged", nullptr));
}

bool TPathFormParams::ResetToDefaults() {
    if (AskYesNo(TranslateText(
            "Es werden alle Eingaben auf die Standardwerte zurückgesetzt\rSind Sie sicher ?")) !=
        IDYES) {
        return false;
    }
    // With the section gone, ReadPathes finds no stored values and falls back to the defaults. It
    // must come before the read; nothing is written back until Ok.
    AppSettings().EraseSection(Section);
    ReadPathes();
    FillEdits();
    return true;
}

void PathesInitialize() {}

void PathesFinalize() {
    TPathFormParams::ClearPathes();
}

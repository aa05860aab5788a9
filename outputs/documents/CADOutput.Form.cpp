// The CAD output window's core: what FormShow sets, the runs with their lamp and buttons, the
// search and the start of the CAD side.
#include "CADOutput.Form.h"

#include <cstdlib>

#include "BaseModelObjects.h"
#include "GestalterUtils.h"
#include "IAComm.h"
#include "Pathes.h"
#include "QvZylinder.h"
#include "RtlDateTime.h"
#include "SysExecute.h"
#include "SysProject.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "SysVersion.h"
#include "SysLanguageMgr.h"
#include "SysWin.Files.h"
#include "SysWin.h"

namespace {
std::string Tr(const std::string& S) {
    return LanguageManagerKernel().Translate(S);
}
} // namespace

// Turns a Windows path into a local one by dropping the drive: "K:\Data\x.csv" becomes
// "/Data/x.csv", "K:Data" becomes "/Data" and "K:" becomes "/". A relative path only gets its
// slashes turned. An empty value stays empty, which FormShow relies on to tell that no output
// folder is set.
std::string CadLocalPath(const std::string& Value) {
    std::string v = StringReplace(Value, "\\", "/");
    if (v.size() >= 2 && v[1] == ':' &&
        ((v[0] >= 'A' && v[0] <= 'Z') || (v[0] >= 'a' && v[0] <= 'z'))) {
        v.erase(0, 2);
        if (v.empty() || v[0] != '/') {
            v.insert(0, "/");
        }
    }
    return v;
}

TCadOutEnvironment CadOutEnvironmentOfProgram(const std::string& Extension) {
    const TPathSettings& p = PathSettings();
    TCadOutEnvironment e;
    e.Extension = Extension;
    e.ProjectFile = GetMainProjectFileName();
    e.CadOutPath = p.CadOutPath;
    e.CVarmelPath = p.CVarmelPath;
    e.UVarmelPath = p.UVarmelPath;
    e.SystemPath = p.SystemPath;
    e.Catia5RunPath = p.Catia5RunPath;
    e.UGRunPath = p.UGRunPath;
    e.FTPRunPath = p.FTPRunPath;
    e.FTPProg = p.FTPProg;
    e.PoolFile = AppSettings().ReadString("Path", "PoolFile",
                                          "K:\\Artikelnummerliste\\ArtikelnummernTessaro.csv");
    e.InHouseMode = InternalMode;
    // On this platform the CAD side is a UNIX one unless the settings say otherwise.
    e.SettingWin = AppSettings().ReadBool("Path", "rbCATIA5Win", false);
    e.SettingUnix = AppSettings().ReadBool("Path", "rbCATIA5Unix", true);
    e.PrepareExport = [] { return TGestalterUtils::PrepareExport(false); };
    // Keeps handling window messages while it waits, so the lamps are repainted. Clicks get
    // through as well, so a caller must first disable whatever may not be started twice.
    e.Wait = [](int Ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
        while (std::chrono::steady_clock::now() < end) {
            UiHook().ProcessMessages();
        }
    };
    // Called from FillSetup and not once at creation, so the article table, the date and the
    // current model are those of the moment of the run.
    e.PrepareSetup = [](TCadOutSetup& s) {
        s.TempDir = AppTempDir();
        s.ResDir = AppResDir();
        s.Version = GetAppVersionInfo().FileVersion(-1);
        s.Articles = TCadArticleTable::Load(KitTablesFileName());
        // getenv gives null for an unset variable, which a std::string must not be built from.
        const char* user = std::getenv("USER");
        s.UserName = user ? user : "";
        s.Today = [] { return FormatDateTime("dd.mm.yyyy", Now()); };
        // The main window shows a missing pool as a warning in its status bar.
        s.OnPoolMissing = [](const std::string& Text) {
            TGestalterUtils::SetSignal(statWarning, "CadOutput", Text);
        };
        if (HasCurrentBaseModel()) {
            s.Black = CurrentBaseModel()->Black;
            s.Adaptations = CadAdaptationsOf(*CurrentBaseModel());
        }
    };
    return e;
}

TCADOutFormParams::TCADOutFormParams(TCadOutEnvironment Env) : FEnv(std::move(Env)) {}

// Only the exact, lower-case ".ugs" selects Unigraphics; any other extension, an empty one
// included, means Catia.
TCadSys TCADOutFormParams::CadSysFromExtension(const std::string& Ext) {
    return Ext == ".ugs" ? csUGNX2 : csCatiaV5;
}

void TCADOutFormParams::FormShow() {
    StatusPage = false;
    // The Windows setting wins: with both set Unix is false, with the defaults of false and true
    // it is true.
    Unix = FEnv.SettingUnix && !FEnv.SettingWin;
    FRun.ClearStatus();
    // Without a PrepareExport function the list counts as written.
    StatusText.clear();
    // A part list that could not be written would leave the last design's list to be output.
    ListWritten = !FEnv.PrepareExport || FEnv.PrepareExport();
    SearchPanelVisible = false;
    LinkEnabled = false;
    WeitersuchenEnabled = false;
    const std::string cadOut = CadLocalPath(FEnv.CadOutPath);
    // The fallback is set first and replaced only after ForceFolderPath has succeeded, so an
    // exception leaves the project's folder in place.
    PrjPath = ExtractFileDir(FEnv.ProjectFile);
    if (!cadOut.empty()) {
        try {
            ForceFolderPath(cadOut);
            PrjPath = cadOut;
        } catch (const Exception&) {
            // The project's folder stands in for an output folder that cannot be made.
        }
    }
    PrjFile = FileBaseName(FEnv.ProjectFile);
    // An empty PrjFile stands for no project; StartClick checks both conditions again.
    StartEnabled = !PrjFile.empty() && ListWritten;
    CatiaPanelEnabled = StartEnabled;
    if (PrjFile.empty()) {
        StatusText = Tr("Kein Projekt geladen");
    } else if (!ListWritten) {
        StatusText = Tr("Die Bauteilliste konnte nicht geschrieben werden");
    }
    CadOutText = FEnv.CadOutPath;
    CadSys = CadSysFromExtension(FEnv.Extension);
    // The file as the user finds it: a folder macro means nothing outside the settings.
    const std::string file = " " + JoinPath(PrjPath, PrjFile + FEnv.Extension);
    if (CadSys == csCatiaV5) {
        LibraryText = FEnv.CVarmelPath;
        SetLinkCaption();
        Caption = LanguageManagerKernel().Translate("CAD-Ausgabe %s", {"Catia V5"}) + file;
        CatiaTreeVisible = true;
        CatiaPanelVisible = true;
    } else {
        LibraryText = FEnv.UVarmelPath;
        Caption = LanguageManagerKernel().Translate("CAD-Ausgabe %s", {"Unigraphics V18.0"}) + file;
        CatiaTreeVisible = false;
        CatiaPanelVisible = false;
        LinkCaption = LanguageManagerKernel().Translate("%s starten", {"Unigraphics V18.0"});
    }
    // Has to come after the paths, CadSys and Unix are set, because RunMirrorCheck copies them
    // into the run's setup.
    if (FinalNumbers) {
        RunMirrorCheck();
    }
    SearchPanelVisible = true;
    Green = lampOff;
    Red = lampOff;
}

void TCADOutFormParams::SetLinkCaption() {
    LinkCaption = Tr(Unix ? "Datei an AIX senden" : "CATIA V5 starten");
}

void TCADOutFormParams::PlatformClick(bool AUnix) {
    Unix = AUnix;
    SetLinkCaption();
}

// Brings the run's setup up to date before each check, run or link start. The environment's part
// goes first, so the window's own values win where both set a field.
void TCADOutFormParams::FillSetup() {
    TCadOutSetup& s = FRun.Setup();
    if (FEnv.PrepareSetup) {
        FEnv.PrepareSetup(s);
    }
    s.CadSys = CadSys;
    s.Unix = Unix;
    s.Komma = Komma;
    s.CatiaLib = CadLocalPath(FEnv.CVarmelPath);
    s.NXLib = CadLocalPath(FEnv.UVarmelPath);
    s.SystemDir = CadLocalPath(FEnv.SystemPath);
    // Already a local path from FormShow, so it is not converted again.
    s.BaseDir = PrjPath;
    s.PrjFile = PrjFile;
    // Final numbers reach the run only in in-house mode, whatever the check box says.
    s.FinalNumbers = FEnv.InHouseMode && FinalNumbers;
    s.PoolFile = CadLocalPath(FEnv.PoolFile);
}

void TCADOutFormParams::RunMirrorCheck() {
    FillSetup();
    FRun.MirrorCheck(MirrorCheck);
}

void TCADOutFormParams::CheckBoxClick() {
    if (FinalNumbers) {
        RunMirrorCheck();
    }
}

void TCADOutFormParams::StartClick(bool VB) {
    if (PrjFile.empty()) {
        StatusText = Tr("Kein Projekt geladen");
        return;
    }
    if (!ListWritten) {
        StatusText = Tr("Die Bauteilliste konnte nicht geschrieben werden");
        return;
    }
    // Off before the first wait: the wait handles messages, and a second click would otherwise
    // start a run inside this one.
    StartEnabled = false;
    Green = lampOff;
    Red = lampRed;
    // Gives the window time to show the red lamp before the run blocks it.
    if (FEnv.Wait) {
        FEnv.Wait(500);
    }
    LinkEnabled = false;
    FRun.ClearStatus();
    StatusPage = false;
    StatusText.clear();
    // Stays false when anything in the run throws, so the lamps and the link below show a failure.
    bool written = false;
    try {
        FillSetup();
        if (FinalNumbers) {
            FRun.MirrorCheck(MirrorCheck);
        }
        FRun.ReleasePool();
        FRun.ReadAndWrite(VB);
        written = FRun.Written();
    } catch (const std::exception& e) {
        // A failed run still gives the window back.
        StatusText = e.what();
        // The message goes in as an argument, since a percent sign in it would be read as a format
        // if it were the format text itself.
        FRun.ReportStatus("%s", {std::string(e.what())});
    }
    StatusPage = !FRun.Status().empty();
    // The text of an exception takes precedence over the line count.
    if (StatusPage && StatusText.empty()) {
        StatusText = LanguageManagerKernel().Translate("Status-/Fehlerbericht: %d Zeile(n)",
                                                       {static_cast<int>(FRun.Status().size())});
    }
    if (FEnv.Wait) {
        FEnv.Wait(1000);
    }
    // Without a written file there is nothing to start the CAD system with: the link stays
    // off and the lamp red; the start buttons come back for another try.
    StartEnabled = true;
    LinkEnabled = written;
    Red = written ? lampOff : lampRed;
    Green = written ? lampGreen : lampOff;
}

void TCADOutFormParams::LinkClick() {
    FillSetup();
    std::string program;
    // Unigraphics is started locally whatever Unix says; for Catia, Unix chooses the transfer
    // program instead of the local start script.
    if (CadSys == csUGNX2) {
        program = JoinPath(CadLocalPath(FEnv.UGRunPath), "ugstart.sh");
    } else if (!Unix) {
        program = JoinPath(CadLocalPath(FEnv.Catia5RunPath), "catstart.sh");
    } else {
        program = JoinPath(CadLocalPath(FEnv.FTPRunPath), CadLocalPath(FEnv.FTPProg));
    }
    TSysExecute exec;
    exec.SetWaitUntilTerminated(FEnv.WaitForLink);
    exec.SetWorkDir(ExtractFileDir(program));
    // The file test comes first, so a missing program is never executed; a missing program and a
    // failed start end in the same message. The run's output file is the program's only argument.
    if (!FileExists(program) || !exec.Execute({program, FRun.OutputFile()})) {
        StatusText =
            LanguageManagerKernel().Translate("\"%s\" kann nicht gestartet werden", {program});
        FRun.ReportStatus("\"%s\" kann nicht gestartet werden", {program});
    }
}

void TCADOutFormParams::SearchFrom(int Start) {
    // Refuses an empty text and one of up to 30 blanks, which compare as not greater than 30
    // blanks; "abc" compares greater and is searched.
    if (CompareStr(SearchText, std::string(30, ' ')) <= 0) {
        return;
    }
    const std::vector<std::string>& lines = FRun.Lines();
    // Both sides are put in upper case, so the search ignores case.
    const std::string want = UpperCase(SearchText);
    for (int i = Start; i < static_cast<int>(lines.size()); ++i) {
        if (UpperCase(lines[static_cast<size_t>(i)]).find(want) != std::string::npos) {
            Selected = i;
            FindT = i + 1;
            break;
        }
    }
    WeitersuchenEnabled = true;
}

void TCADOutFormParams::SearchClick() {
    SearchFrom(0);
}

void TCADOutFormParams::WeitersuchenClick() {
    // A hit leaves at least 1 in FindT, so 0 means there is nothing to continue from.
    if (FindT > 0) {
        SearchFrom(FindT);
    }
}

void TCADOutFormParams::SearchTextChanged(const std::string& Text) {
    SearchText = Text;
    // Continuing becomes possible again only after a search with the new text.
    WeitersuchenEnabled = false;
}

// True tells the caller that the key is used up; a plain f returns false and can still be typed.
bool TCADOutFormParams::KeyPress(char Key, bool Ctrl) {
    if (Ctrl && (Key == 'f' || Key == 'F')) {
        SearchClick();
        return true;
    }
    return false;
}

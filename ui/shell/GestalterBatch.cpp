// The batch build: open, check, rebuild, write; each step that fails decides the exit code.
#include "GestalterBatch.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "FBuilderLog.h"
#include "FFaceData.h"
#include "FaceData.h"
#include "FQvViewer.Export.h"
#include "FQBMain.h"
#include "FTrivexBuilderMain.h"
#include "GestalterMain.h"
#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

namespace fs = std::filesystem;

namespace GestalterBatch {

const std::vector<std::string>& OwnOptionNames() {
    static const std::vector<std::string> names = {"Batch",       "Build",       "Out",  "AdaTpl",
                                                   "RemoteV5",    "Screenshot",  "Quit", "Export",
                                                   "WindowShots", "openglshader"};
    return names;
}

namespace {
// The options that say nothing without their value.
bool TakesValue(const std::string& Name) {
    for (const char* name : {"Build", "Out", "Screenshot", "Export", "WindowShots"}) {
        if (SameText(Name, name)) {
            return true;
        }
    }
    return false;
}

// A line break shown as the two characters that stand for it.
std::string Escaped(const std::string& Text) {
    std::string res;
    for (char c : Text) {
        res += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    }
    return res;
}
} // namespace

namespace {
bool IsOwnOption(const std::string& Param) {
    if (Param.size() < 2 || Param[0] != '/') {
        return false;
    }
    const std::string name = Param.substr(1, Param.find_first_of("=:", 1) - 1);
    for (const std::string& own : OwnOptionNames()) {
        if (SameText(name, own)) {
            return true;
        }
    }
    return false;
}

// An option's value with blanks or quotes keeps them inside one quoted value.
std::string QuotedIfNeeded(const std::string& Param) {
    const size_t eq = Param.find_first_of("=:");
    if (Param.find_first_of(" \"") == std::string::npos || eq == std::string::npos) {
        return Param;
    }
    std::string value = Param.substr(eq + 1);
    std::string quoted = "\"";
    for (char c : value) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return Param.substr(0, eq + 1) + quoted + "\"";
}
} // namespace

std::string HeaderOf(const std::vector<std::string>& Params) {
    return Params.empty() || IsOwnOption(Params[0]) ? std::string() : Params[0];
}

TInfoRequest InfoRequestOf(const std::vector<std::string>& Params) {
    for (const std::string& p : Params) {
        if (p == "--help" || p == "-h" || p == "/?") {
            return TInfoRequest::Help;
        }
    }
    for (const std::string& p : Params) {
        if (p == "--version") {
            return TInfoRequest::Version;
        }
    }
    return TInfoRequest::None;
}

std::string UsageText() {
    return "Aufruf:\n"
           "  QvTessaro [<Entwurf.qvx>|*] [/Quit] [/Screenshot=<Datei.png>] "
           "[/WindowShots=<Ordner>]\n"
           "  QvTessaro [<Entwurf.qvx>] /Batch [/Build=quick|normal] [/Out=<Ordner>]\n"
           "            [/Export=step,stl,wrl,igs]\n"
           "  QvTessaro /AdaTpl | /RemoteV5\n"
           "  QvTessaro --help | -h | /? | --version\n"
           "\n"
           "  <Entwurf.qvx>   der Entwurf, das erste Argument, wie es steht; ohne ihn beim "
           "ersten Start\n"
           "                  das Beispiel, \"*\" die zuletzt geöffnete Datei\n"
           "  /Batch          baut den Entwurf ohne Fenster (ohne Entwurf das Beispiel)\n"
           "  /Build=         quick baut nur Geändertes neu, normal (Vorgabe) alles\n"
           "  /Out=           Ordner der Ergebnisse (Vorgabe: <Name>-batch neben dem "
           "Entwurf)\n"
           "  /Export=        schreibt den gebauten Aufbau als STEP, STL, VRML, IGES\n"
           "  /Screenshot=    Bild des Hauptfensters, sobald es bereit ist\n"
           "  /WindowShots=   Bilder aller Fenster in diesen Ordner\n"
           "  /Quit           beendet das Programm, sobald das Hauptfenster bereit ist\n"
           "  /AdaTpl         schreibt die Konsolenvorlagen der Vorlagenartikel und endet\n"
           "  /RemoteV5       Fernsteuerung: wartet auf die Konsolendatei\n"
           "  --version       die Versionszeile\n"
           "\n"
           "Rückgabewerte:\n"
           "  0  normal beendet\n"
           "  1  ein Fehler hat den Start beendet (unbekannte Option, fehlende Ressource)\n"
           "  2  Start abgelehnt: schon 2 weitere Fenster offen\n"
           "  3  kein Bildschirm für das Hauptfenster\n"
           "  4  Batch: der Entwurf fehlt oder ist nicht lesbar\n"
           "  5  Batch: der Bau ist gescheitert\n"
           "  6  Batch: die Ergebnisse konnten nicht geschrieben werden\n"
           "  128+N  durch Signal N beendet\n";
}

bool CheckCommandLine(const std::vector<std::string>& Params, const std::string& InternalSwitch,
                      std::string& Error) {
    const auto internal = [&](const std::string& P) {
        return !InternalSwitch.empty() && P.find(InternalSwitch) != std::string::npos;
    };
    const bool header = !Params.empty() && !IsOwnOption(Params[0]);
    if (header && Params[0].find_first_of("\r\n") != std::string::npos) {
        Error = "Entwurf \"" + Escaped(Params[0]) + "\": ein Name mit Zeilenumbruch";
        return false;
    }
    for (size_t i = header ? 1 : 0; i < Params.size(); ++i) {
        const std::string& p = Params[i];
        if (internal(p)) {
            continue;
        }
        // an absolute path is no option, however it begins
        const size_t eq = p.find_first_of("=:", 1);
        const bool path = p.find('/', 1) < eq || SameText(ExtractFileExt(p), ".qvx");
        if (p.empty() || p[0] != '/' || (path && !IsOwnOption(p))) {
            Error = "\"" + Escaped(p) + "\": nur ein Entwurf, als erstes Argument";
            return false;
        }
        const std::string name = p.substr(1, eq == std::string::npos ? eq : eq - 1);
        if (!IsOwnOption(p)) {
            Error = "unbekannte Option \"" + Escaped(p) + "\" (--help nennt sie)";
            return false;
        }
        if (TakesValue(name) && (eq == std::string::npos || eq + 1 == p.size())) {
            Error = "\"" + Escaped(p) + "\": /" + name + "=<Wert>";
            return false;
        }
    }
    return true;
}

namespace {
std::string OptionsOnly(const std::vector<std::string>& Params) {
    std::string text;
    for (size_t i = HeaderOf(Params).empty() ? 0 : 1; i < Params.size(); ++i) {
        // a word that is no option never becomes part of one
        if (Params[i].empty() || Params[i][0] != '/') {
            continue;
        }
        text += (text.empty() ? "" : " ") + QuotedIfNeeded(Params[i]);
    }
    return text;
}
} // namespace

std::string OptionsText(const std::vector<std::string>& Params) {
    const std::string header = HeaderOf(Params);
    const std::string options = OptionsOnly(Params);
    if (header.empty()) {
        return options;
    }
    return QuoteIfNeeded(header, '"', 0) + (options.empty() ? "" : " ") + options;
}

TOptions ParseOptions(const std::vector<std::string>& Params) {
    // an empty quoted header first, so that a stray word among the options is no header
    return TOptions("\"\" " + OptionsOnly(Params));
}

std::string TBatchOptions::Name() const {
    return fs::path(Design).stem().string();
}

std::string TBatchOptions::OutFolder() const {
    if (!OutDir.empty()) {
        return fs::absolute(OutDir).lexically_normal().string();
    }
    return (fs::absolute(Design).parent_path() / (Name() + "-batch")).lexically_normal().string();
}

bool IsBatch(const TOptions& Options) {
    return Options.AsBoolean("Batch", false);
}

namespace {
// Whether the argument is the option "/<Key>=...".
bool IsOptionArgument(const std::string& P, const std::string& Key) {
    const std::string prefix = "/" + Key + "=";
    return P.size() >= prefix.size() && SameText(P.substr(0, prefix.size()), prefix);
}

// The value of the last "/<Key>=" argument as it stands: the option text would start a new
// option at every "/" of a path.
std::string PathOption(const std::vector<std::string>& Params, const std::string& Key) {
    std::string value;
    for (size_t i = HeaderOf(Params).empty() ? 0 : 1; i < Params.size(); ++i) {
        if (IsOptionArgument(Params[i], Key)) {
            value = Params[i].substr(Key.size() + 2);
        }
    }
    return value;
}

std::vector<std::string> WithoutOption(std::vector<std::string> Params, const std::string& Key) {
    const size_t first = HeaderOf(Params).empty() ? 0 : 1;
    Params.erase(std::remove_if(Params.begin() + static_cast<std::ptrdiff_t>(first), Params.end(),
                                [&](const std::string& P) { return IsOptionArgument(P, Key); }),
                 Params.end());
    return Params;
}
} // namespace

bool ReadBatchOptions(const std::vector<std::string>& Params, TBatchOptions& Batch,
                      std::string& Error) {
    const TOptions Options = ParseOptions(WithoutOption(Params, "Out"));
    Batch = {};
    Batch.Design = HeaderOf(Params);
    Batch.DesignGiven = !Params.empty() && !IsOwnOption(Params[0]);
    const std::string build = Options.AsString("Build", "normal");
    if (SameText(build, "quick")) {
        Batch.Quick = true;
    } else if (!SameText(build, "normal")) {
        Error = "/Build=" + build + ": erlaubt sind quick und normal";
        return false;
    }
    Batch.OutDir = PathOption(Params, "Out");
    return ReadExportOption(Options, Batch.Export, Error);
}

// ---- questions, dialogs and the information list ------------------------------------------------

int TBatchUiHook::ShowMessage(const std::string& Text, const std::string& Caption, unsigned Flags) {
    std::string line = Text;
    for (char& c : line) {
        if (c == '\r') {
            c = '\n';
        }
    }
    const std::string shown = Caption.empty() ? line : Caption + ": " + line;
    // a load tried again says the same once more: one line tells it
    if (std::find(Shown.begin(), Shown.end(), shown) != Shown.end()) {
        GlobalLogger().Add(lcInfo, "Batch: again: " + shown);
        return DefaultButtonOf(Flags);
    }
    Shown.push_back(shown);
    GlobalLogger().Add((Flags & 0xF0) == MB_ICONERROR ? lcError : lcWarn, "Batch: " + shown);
    if (Output) {
        Output(shown);
    } else {
        std::cerr << shown << std::endl;
    }
    return DefaultButtonOf(Flags);
}

bool TBatchDialogs::SaveProjectFile(const std::string&, const std::string&, std::string& Chosen) {
    if (SaveName.empty()) {
        return false;
    }
    Chosen = SaveName;
    return true;
}

// ---- the run ------------------------------------------------------------------------------------

namespace {
// The builder log keeps a ticket's parameters; the report and standard error give its text.
template <class TItem> std::string MessageOf(const TItem& Item) {
    return ScanString("Message", Item.Msg(), Item.Msg());
}
} // namespace

TGestalterBatch::TGestalterBatch(TGestalterMF& Main, TQvBuilderMF& Host, TBatchDialogs& Dialogs,
                                 TBatchInfoList& Info)
    : FMain(Main), FHost(Host), FDialogs(Dialogs), FInfo(Info) {
    FInfo.SetMain(&Main);
}

void TGestalterBatch::PrintError(const std::string& Text) const {
    if (Hook && Hook->Output) {
        Hook->Output(Text);
    } else {
        std::cerr << Text << std::endl;
    }
}

void TGestalterBatch::Fail(const std::string& Text) {
    FErrors.push_back(Text);
    GlobalLogger().Error("Batch: " + Text);
    if (Hook) {
        Hook->ShowMessage(Text, TranslateText("Fehler"), MB_ICONERROR);
    } else {
        std::cerr << Text << std::endl;
    }
}

int TGestalterBatch::Run(const TBatchOptions& Options) {
    GlobalLogger().Info(
        "Batch: Design=%s Build=%s Out=%s",
        {Options.Design, std::string(Options.Quick ? "quick" : "normal"), Options.OutFolder()});
    if (!FileExists(Options.Design)) {
        Fail(SafeFormat("Projektdatei \"%s\" nicht vorhanden", {Options.Design}));
        return ExitDesignMissing;
    }
    // known before the build: the built project would go over the design
    if (std::error_code ec; fs::equivalent(
            fs::path(Options.OutFolder()) / (Options.Name() + ".qvx"), Options.Design, ec)) {
        Fail("Die Projektdatei \"" + Options.Design + "\" wird nicht überschrieben");
        return ExitNotWritten;
    }
    // a design's face files are its own: a reference elsewhere would have markers and caches
    // written beside somebody else's file
    struct TTreeRootScope {
        explicit TTreeRootScope(const std::string& Root) { TFaceDataList::SetTreeRoot(Root); }
        ~TTreeRootScope() { TFaceDataList::SetTreeRoot(""); }
    } treeRoot(fs::absolute(Options.Design).parent_path().string());
    bool loaded = false;
    // the design itself is never written: other runs on it are no concern of this one
    FMain.SavesDesign = false;
    try {
        loaded = FMain.LadenProjektIntern(Options.Design);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    if (!loaded) {
        // the cause went to standard error as the load's message
        Fail(SafeFormat("Projektdatei \"%s\" nicht geladen", {Options.Design}));
        return ExitDesignMissing;
    }
    const int built = Build(Options);
    // From here the folder changes: the old report goes first, the new one comes last, so a
    // folder with a report holds one whole result and a run stopped on the way leaves none.
    const fs::path report = fs::path(Options.OutFolder()) / (Options.Name() + ".report.txt");
    std::error_code ec;
    fs::remove(report, ec);
    if (built != 0) {
        // what the build left is worth reading, the results are not
        fs::create_directories(Options.OutFolder(), ec);
        WriteReport(report.string(), built);
        return built;
    }
    TStage stage(Options);
    // before the results: saving the built project moves its face files' names to the
    // results' folder
    if (!stage.Make() || !WriteExports(Options, stage)) {
        if (!stage.Made()) {
            Fail("Ausgabeordner \"" + Options.OutFolder() +
                 "\" nicht anlegbar oder nicht beschreibbar: \"" +
                 (fs::path(Options.OutFolder()) / "Qv.txt").string() + "\" nicht geschrieben");
        }
        WriteReport(report.string(), ExitNotWritten);
        return ExitNotWritten;
    }
    if (!WriteResults(Options, stage)) {
        WriteReport(report.string(), ExitNotWritten);
        return ExitNotWritten;
    }
    if (!WriteReport(report.string(), 0)) {
        Fail("Bericht \"" + report.string() + "\" nicht geschrieben");
        return ExitNotWritten;
    }
    return 0;
}

TGestalterBatch::TStage::TStage(const TBatchOptions& Options)
    : FOut(Options.OutFolder()),
      FDir((fs::path(FOut) / (".~" + Options.Name() + "-" + std::to_string(::getpid()) + ".tmp"))
               .string()) {
    // what runs killed before left behind is theirs no more
    std::error_code ec;
    const std::string prefix = ".~" + Options.Name() + "-";
    for (const auto& e : fs::directory_iterator(FOut, ec)) {
        const std::string n = e.path().filename().string();
        int pid = 0;
        if (n.rfind(prefix, 0) == 0 && n.size() > prefix.size() + 4 && n.ends_with(".tmp") &&
            TryStrToInt(n.substr(prefix.size(), n.size() - prefix.size() - 4), pid) && pid > 0 &&
            pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
            fs::remove_all(e.path(), ec);
        }
    }
}

TGestalterBatch::TStage::~TStage() {
    std::error_code ec;
    fs::remove_all(FDir, ec);
}

bool TGestalterBatch::TStage::Make() {
    std::error_code ec;
    fs::create_directories(FOut, ec);
    fs::create_directories(FDir, ec);
    FMade = !ec && fs::is_directory(FDir);
    return FMade;
}

std::string TGestalterBatch::TStage::File(const std::string& Name) const {
    return (fs::path(FDir) / Name).string();
}

bool TGestalterBatch::TStage::PutInPlace(const std::string& Name, std::string& Error) const {
    std::error_code ec;
    fs::rename(File(Name), fs::path(FOut) / Name, ec);
    if (ec) {
        Error = "\"" + (fs::path(FOut) / Name).string() + "\" nicht geschrieben: " + ec.message();
        return false;
    }
    return true;
}

bool TGestalterBatch::TStage::PutAllInPlace(std::string& Error) const {
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(FDir, ec)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        if (!PutInPlace(n, Error)) {
            return false;
        }
    }
    return true;
}

int TGestalterBatch::Build(const TBatchOptions& Options) {
    // An individual base is built in the interactive individual-console builder only; the
    // standard build would stop at its frame and name a face that it never got to load.
    if (const TBaseModel* model = HasCurrentBaseModel() ? CurrentBaseModel() : nullptr;
        model && model->System == sysIndiBase) {
        const auto refuse = [this](const std::string& Text) {
            FMain.SetSignal(statBuilderError, "BERECHNUNG BUILDER", Text);
            Fail(Text);
        };
        refuse(TranslateText(
            "Individual-Basis: nur im Individual-Aufbau baubar, nicht im Stapellauf"));
        for (int i = 0; i < model->Adaptations().Count(); ++i) {
            const TBaseModel::TAdaptation& a = model->Adaptations().Items(i);
            if (a.Aktiv()) {
                refuse(SafeFormat(TranslateText("Adaption %s: nicht gebaut (Individual-Basis)"),
                                  {a.SectionName()}));
            }
        }
        return ExitBuildFailed;
    }
    try {
        // the checks the loading queued run now, as after a pause of the user
        FMain.OnUserIdle();
        if (!FMain.ExecuteStart(Options.Quick ? qvbBuildQuick : qvbBuildNormal)) {
            FErrors.push_back("Neuberechnung durch die Startprüfungen abgelehnt");
            return ExitBuildFailed;
        }
    } catch (const std::exception& e) {
        Fail(e.what());
        return ExitBuildFailed;
    }
    bool named = false;
    std::vector<std::string> warnings;
    if (TBuilderLogForm::HasInstance()) {
        for (const auto& item : TBuilderLogForm::Instance().List()) {
            if (item->Cat() == lcError) {
                // an adaptation the build left short is named where the caller looks
                FErrors.push_back(MessageOf(*item));
                PrintError(FErrors.back());
                named = true;
            } else if (item->Cat() == lcWarn && item->Msg() == TranslateText(TQBMF::BreakText)) {
                FErrors.push_back(item->Msg());
            } else if (item->Cat() == lcWarn) {
                warnings.push_back(MessageOf(*item));
            }
        }
    }
    CheckFaces();
    if (FMain.StartStatus() >= statStopR) {
        // A build that failed without an error of its own says why in its warnings (an
        // adaptation stored as failed is left until it is edited).
        if (!named) {
            for (const std::string& w : warnings) {
                PrintError(w);
            }
        }
        FErrors.push_back("Status " + StatusName(FMain.StartStatus()));
    }
    return FErrors.empty() ? 0 : ExitBuildFailed;
}

// An enabled face that did not load leaves the collision checks without their workpiece.
void TGestalterBatch::CheckFaces() {
    const TBaseModel* model = CurrentBaseModel();
    if (!Faces || !model) {
        return;
    }
    for (int i = 0; i < model->FacePropList.Count(); ++i) {
        const TFaceProp& face = model->FacePropList.Items(i);
        const auto& loaded = Faces->FaceDataList();
        if (face.Enabled() && std::none_of(loaded.begin(), loaded.end(), [&](TFaceData* D) {
                return SameText(D->Props()->SourceName(), face.SourceName());
            })) {
            Fail(SafeFormat("Bauteilfläche \"%s\" nicht geladen", {face.FileName()}));
        }
    }
}

bool TGestalterBatch::WriteResults(const TBatchOptions& Options, const TStage& Stage) {
    const fs::path out = Options.OutFolder();
    const std::string partList = Stage.File("Qv.txt");
    if (!WritePartList(partList)) {
        Fail("Stückliste \"" + (out / "Qv.txt").string() + "\" nicht geschrieben");
        return false;
    }
    const std::string bomName = Options.Name() + ".stkl.csv";
    try {
        if (BillOfMaterials && !BillOfMaterials(partList, Stage.File(bomName))) {
            Fail("Stückliste \"" + (out / bomName).string() + "\" nicht geschrieben");
            return false;
        }
    } catch (const std::exception& e) {
        Fail(e.what());
        return false;
    }
    std::string error;
    if (!Stage.PutAllInPlace(error)) {
        Fail(error);
        return false;
    }
    // the project's own save goes through a temporary file beside it
    const fs::path target = out / (Options.Name() + ".qvx");
    FDialogs.SaveName = target.string();
    if (!FMain.SpeichernProjektUnter(false) || !FileExists(target.string())) {
        Fail("Projekt \"" + target.string() + "\" nicht gespeichert");
        return false;
    }
    return true;
}

bool TGestalterBatch::WriteExports(const TBatchOptions& Options, const TStage& Stage) {
    if (Options.Export.empty()) {
        return true;
    }
    TQvViewExporter* exporter = TQvViewExporter::Program();
    std::string error = exporter ? WriteExportFiles(*exporter, Options.Export, Stage.Dir(),
                                                    Options.Name(), Options.OutFolder())
                                 : std::string("Export: kein Exporter geladen");
    if (error.empty() && Stage.PutAllInPlace(error)) {
        return true;
    }
    Fail(error);
    return false;
}

namespace {
// The project's work folder lives as long as this run: the results name a sub-file by its place
// in the project, which the saved project keeps.
void NameSubFilesInProject(const std::string& PartList) {
    const TBaseModel* model = CurrentBaseModel();
    const TSysProjectManager::TItem* item = model ? model->ProjectItem() : nullptr;
    if (!item || item->WorkDir().empty()) {
        return;
    }
    // A frame design of a multi-frame design has a work folder of its own, numbered as the
    // run opened it: its files are named by the frame design's file and their place in it.
    std::vector<std::pair<std::string, std::string>> roots{
        {IncludeTrailingPathDelimiter(NormalizePathDelimiters(item->WorkDir())), ""}};
    if (const TSysProjectManager* pm = GlobalProjectManager()) {
        for (const auto& other : pm->ItemList()) {
            if (other.get() != item && !other->WorkDir().empty()) {
                roots.emplace_back(
                    IncludeTrailingPathDelimiter(NormalizePathDelimiters(other->WorkDir())),
                    ExtractFileName(other->FileName()) + "/");
            }
        }
    }
    TSysIniFile ini(PartList, TSysIniFile::iReadWrite);
    const int n = ini.ReadIntegerDef("Qv", "N", 0);
    for (int i = 1; i <= n; ++i) {
        const std::string s = SafeFormat("Qv-%0.4d", {i});
        const std::string f = NormalizePathDelimiters(ini.ReadString(s, "FileName"));
        for (const auto& [root, name] : roots) {
            if (f.size() > root.size() && f.starts_with(root)) {
                ini.WriteString(s, "FileName", name + f.substr(root.size()));
                break;
            }
        }
    }
}
} // namespace

bool TGestalterBatch::WritePartList(const std::string& FileName) {
    std::error_code ec;
    fs::remove(FileName, ec);
    try {
        if (!FHost.PrepareExport(FileName, true) && PartListFallback &&
            !PartListFallback(FileName)) {
            return false;
        }
        if (FileExists(FileName)) {
            NameSubFilesInProject(FileName);
        }
    } catch (const std::exception& e) {
        Fail(e.what());
        return false;
    }
    return FileExists(FileName);
}

std::vector<std::string> TGestalterBatch::BuildLogLines() const {
    std::vector<std::string> lines;
    if (!TBuilderLogForm::HasInstance()) {
        return lines;
    }
    for (const auto& item : TBuilderLogForm::Instance().List()) {
        if (item->Cat() == lcWarn || item->Cat() == lcError) {
            lines.push_back(TEnum<TLogCategory>::Name(item->Cat()) + " " + MessageOf(*item));
        }
    }
    return lines;
}

bool TGestalterBatch::WriteReport(const std::string& FileName, int Code) const {
    std::ostringstream f;
    const auto section = [&f](const std::string& Title, const std::vector<std::string>& L) {
        f << "[" << Title << "]\n";
        for (const std::string& line : L) {
            f << line << "\n";
        }
        f << "\n";
    };
    f << "Qv-Tessaro Batch\n";
    // a build that failed on its adaptations or faces is no go, whatever the lamp says
    TStatus status = FMain.StartStatus();
    if (Code == ExitBuildFailed && status < statStopR) {
        status = statBuilderError;
    }
    f << "Status=" << StatusName(status) << "\n";
    f << "ExitCode=" << Code << "\n\n";
    section("Information", FInfo.Lines());
    section("Builder", BuildLogLines());
    section("Meldungen", Hook ? Hook->Shown : std::vector<std::string>());
    section("Fehler", FErrors);
    // whole or not at all, also on a full disk
    try {
        SaveFileBytesAtomic(FileName, f.str());
    } catch (const std::exception& e) {
        GlobalLogger().Error("Batch: %s", {std::string(e.what())});
        return false;
    }
    return true;
}

} // namespace GestalterBatch

// The checks and preparations of the start before the first window.
#include "GestalterStartup.h"

#include <algorithm>
#include <cfenv>
#include <dlfcn.h>
#include <fstream>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "FLanguageManager.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysRegistry.h"
#include "SysVersion.h"
#include "SysWin.Messages.h"
#include "ocd.kernel.h"
#include "ocd.sys.h"
#include "SysOcc.h"
#include "occ.kernel.h"

namespace {

// Turns a failed check into one path: Stop shows the text, logs it and throws, so control does not
// come back and later steps do not run. The library and bridge checks judge what they are given, a
// probe function or a bridge state, while CurrentBridgeState gathers that state from the kernel
// bridge's globals. Softer problems, such as a temporary folder in the wrong place or an
// incomplete refresh, are logged and told by the return value. TStartupForms keeps callbacks by
// name, makes the forms along FormCreationOrder and records what was made, so that freeing can run
// backwards.
const char* const StartupSection = "Gestalter";

// Shows the message as an error box and stops the start with the text shown.
[[noreturn]] void Stop(const std::string& Fmt, TVarRecs Args) {
    // Translated once, so that the box, the log and the exception carry the same text. Box and log
    // come before the throw because nothing after it runs.
    const std::string text = TranslateFormat(Fmt, Args);
    ShowError(text);
    GlobalLogger().Add(lcError, text);
    throw TGestalterStartup::eStopped(text);
}

// The separator goes in only once text has been gathered: "a", "b" with "," gives "a,b". Empty
// lines at the front therefore leave no separator, while one in the middle does.
std::string JoinLines(const std::vector<std::string>& Lines, const std::string& Separator) {
    std::string text;
    for (const std::string& line : Lines) {
        text += (text.empty() ? "" : Separator) + line;
    }
    return text;
}

// Replaces the log of an earlier start. The stream does not throw when opening or writing fails,
// so the caller still reaches its Stop message.
void SaveBridgeLog(const std::vector<std::string>& Log, const std::string& FileName) {
    ForceFileFolderPath(FileName);
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    for (const std::string& line : Log) {
        out << line << "\n";
    }
}

std::vector<std::string> Lines(const TStringList& List) {
    std::vector<std::string> lines;
    for (int i = 0; i < List.Count(); ++i) {
        lines.push_back(List[i]);
    }
    return lines;
}

// The added slash lets a segment at the very end be found too: "/tmp/a/.." is searched as
// "/tmp/a/../". A name that merely begins with dots, such as "/tmp/..a", does not match.
bool HasDotSegment(const std::string& Path) {
    for (const std::string& part : {std::string("/./"), std::string("/../")}) {
        if ((Path + "/").find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

// ---- kernel libraries ------------------------------------------------------------------------

bool TGestalterStartup::ProbeLibrary(const std::string& FileName) {
    // Kept mapped when freed: the bridges load the same kernel libraries right after.
    void* handle = ::dlopen(FileName.c_str(),
                            RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE | TOcdDLL::OwnSymbolsFirst());
    if (!handle) {
        return false;
    }
    ::dlclose(handle);
    return true;
}

std::vector<std::string> TGestalterStartup::RuntimeLibraries() {
    return {"libTKernel.so.7", "libTKMath.so.7"};
}

std::string TGestalterStartup::RuntimePackageName() {
    // The version is one number with the major part in the hundreds and the minor part in the
    // tens: 790 gives 790 / 100 = 7 and 79 % 10 = 9, so "libocct-foundation-7.9". Without a
    // positive version the bare name is used.
    const int v = TOccKernel::Version;
    return v > 0 ? SafeFormat("libocct-foundation-%d.%d", {v / 100, (v / 10) % 10})
                 : std::string("libocct-foundation");
}

std::string TGestalterStartup::RuntimeDownloadAddress(TSysRegistry& Settings) {
    return Settings.ReadString(StartupSection, "RuntimeDownload", "");
}

void TGestalterStartup::CheckRuntimeDll(const std::string& FileName, const TLibraryProbe& Probe,
                                        const std::string& DownloadAddress) {
    if (Probe(FileName)) {
        return;
    }
    Stop("Die Datei \"%s\" konnte nicht geladen werden.\rBitte lassen Sie sich von Ihrer "
         "IT-Abteilung eine aktuelle Version des\r%s\rz.B. aus \"%s\" installieren!",
         {FileName, RuntimePackageName(), DownloadAddress});
}

void TGestalterStartup::CheckRuntimeDlls(const TLibraryProbe& Probe,
                                         const std::string& DownloadAddress) {
    // Stop throws at the first library that fails the probe, so one message appears and the rest
    // are not probed.
    for (const std::string& library : RuntimeLibraries()) {
        CheckRuntimeDll(library, Probe, DownloadAddress);
    }
}

// ---- kernel bridges --------------------------------------------------------------------------

TGestalterStartup::TBridgeState TGestalterStartup::CurrentBridgeState() {
    TBridgeState s;
    s.FolderErrors = Lines(TSysOCC::Errors());
    s.FailedLibraries = Lines(TOpenCascadeDLL::FailedDllList());
    s.EntryCount = TOpenCascadeDLL::TotalItemCount();
    s.MissingCount = TOpenCascadeDLL::TotalFailedCount();
    // Without a log list Log stays empty, and CheckBridge then writes an empty file if it stops.
    if (TSys::LogListExists()) {
        s.Log = Lines(TSys::LogList());
    }
    return s;
}

std::string TGestalterStartup::BridgeLogFileName(const std::string& TempDir) {
    return JoinPath(TempDir, "ocd.sys.log.txt");
}

// Works on the state passed in, not on the globals, and goes from coarse to fine: folder, whole
// libraries, single entries. The log is saved before each Stop, since Stop does not return.
void TGestalterStartup::CheckBridge(const TBridgeState& State, const std::string& LogFileName) {
    TSysOCC::RegisterUnit();
    if (!State.FolderErrors.empty()) {
        SaveBridgeLog(State.Log, LogFileName);
        Stop("OpenCascade-Bibliothek fehlt oder ist unvollständig\rNeuinstallierung erforderlich "
             "!\r\r%s",
             {JoinLines(State.FolderErrors, "\r")});
    }
    if (!State.FailedLibraries.empty()) {
        SaveBridgeLog(State.Log, LogFileName);
        Stop("GeoBridge-API ist unvollständig\r%s konnte(n) nicht geladen werden,\reventuell "
             "fehlt eine implizit erforderliche DLL.\rNeuinstallierung erforderlich !",
             {JoinLines(State.FailedLibraries, ",")});
    }
    // Reached only when no library failed as a whole, so the count speaks of entries missing from
    // libraries that did load.
    if (State.MissingCount > 0) {
        SaveBridgeLog(State.Log, LogFileName);
        Stop("GeoBridge-API ist unvollständig\r%d dll-Einträge insgesamt, davon fehlen "
             "%d\rNeuinstallierung erforderlich !",
             {State.EntryCount, State.MissingCount});
    }
}

// ---- floating point --------------------------------------------------------------------------

void TGestalterStartup::MaskFloatingPointExceptions() {
    // Acts on the calling thread; threads already running keep their own floating-point settings.
    fedisableexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
    // the denormal-operand mask, which the standard flags leave out
    _mm_setcsr(_mm_getcsr() | 0x1F80);
#endif
    QV_ASSERT_MSG(AllFloatingPointExceptionsMasked(), "floating-point exceptions not masked");
}

bool TGestalterStartup::AllFloatingPointExceptionsMasked() {
    // fegetexcept returns the exceptions that still trap, so 0 means none. Its error value -1
    // counts as not masked.
    bool masked = fegetexcept() == 0;
#if defined(__x86_64__) || defined(__i386__)
    // Compared with the whole pattern, because a nonzero result would already come from a single
    // mask bit.
    masked = masked && (_mm_getcsr() & 0x1F80) == 0x1F80;
#endif
    return masked;
}

// ---- temporary folder ------------------------------------------------------------------------

bool TGestalterStartup::EmptyTempFolder(const std::string& TempDir, const std::string& TempRoot) {
    const std::string dir = ExcludeTrailingPathDelimiter(TempDir);
    const std::string root = ExcludeTrailingPathDelimiter(TempRoot);
    // A matching prefix alone is not enough. With root "/tmp", "/tmp/app" passes because the
    // character at index 4 is a slash, while "/tmpfoo" has an "f" there and is refused. Dot
    // segments are refused because "/tmp/../home" also begins with "/tmp/" yet leads out of it.
    const bool below = IsAbsolutePath(dir) && IsAbsolutePath(root) && !root.empty() &&
                       !HasDotSegment(dir) && !HasDotSegment(root) &&
                       dir.size() > root.size() + 1 && dir.compare(0, root.size(), root) == 0 &&
                       (root == "/" || dir[root.size()] == '/');
    if (!below) {
        GlobalLogger().Add(lcWarn, "AppTempDir=\"%s\" not below \"%s\": not emptied", {dir, root});
        return false;
    }
    // A folder that does not exist counts as emptied, so the result is still true.
    if (FolderExists(dir)) {
        DeleteFolderContents(dir, false);
    }
    return true;
}

// ---- parameters ------------------------------------------------------------------------------

std::string TGestalterStartup::InternalModeSwitch(TSysRegistry& Settings) {
    return Settings.ReadString(StartupSection, "InternalModeSwitch", "ZofkaWerkmodusGruenq");
}

bool TGestalterStartup::HasInternalModeSwitch(const std::string& Params,
                                              const std::string& Switch) {
    // The empty switch is excluded first because find reports an empty text at position 0 of any
    // string, which would turn the mode on for everyone. The match is a plain, case-sensitive
    // substring search.
    return !Switch.empty() && Params.find(Switch) != std::string::npos;
}

std::string TGestalterStartup::MaskedParams(const std::string& Params, const std::string& Switch) {
    // An empty switch would match at every position, and the loop below would insert stars without
    // end.
    if (Switch.empty()) {
        return Params;
    }
    std::string text = Params;
    // The search resumes behind the three stars, so inserted text is not matched again. With the
    // switch "abc", "x abc y abc" is replaced at 2, searched on from 5, replaced at 8 and becomes
    // "x *** y ***".
    for (size_t at = text.find(Switch); at != std::string::npos; at = text.find(Switch, at + 3)) {
        text.replace(at, Switch.size(), "***");
    }
    return text;
}

// ---- installed data --------------------------------------------------------------------------

std::string TGestalterStartup::DictionaryName(const std::string& AppName) {
    return AppName + ".csv";
}

namespace {
[[noreturn]] void StopDamaged(const std::string& FileName, const std::string& Cause) {
    Stop("damaged file \"%s\" (%s)\rreinstallation required", {FileName, Cause});
}

// A dictionary begins with its column titles, the first of them "State".
void CheckDictionary(const std::string& FileName) {
    std::string bytes;
    if (!TryLoadFileBytes(FileName, bytes)) {
        StopDamaged(FileName, "nicht lesbar");
    }
    // Skips a UTF-8 byte order mark if the file starts with one. The view points into bytes, which
    // must stay unchanged while text is used.
    const std::string_view text =
        std::string_view(bytes).substr(bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0);
    // The title may be quoted or not, but the semicolon must follow. The line break is required so
    // that a file cut off within its title line is refused.
    if (!(text.starts_with("\"State\";") || text.starts_with("State;")) ||
        text.find('\n') == std::string_view::npos) {
        StopDamaged(FileName, text.empty() ? "leer" : "keine Spaltentitel");
    }
}
} // namespace

bool TGestalterStartup::UpdateInstallFiles(TInstallUpdate& Update, const std::string& AppName,
                                           const std::string& DataDir) {
    const std::string dictionary = DictionaryName(AppName);
    const bool refreshed = Update.Run(dictionary);
    const auto& failures = Update.Failures();
    for (const std::string& failure : failures) {
        GlobalLogger().Add(lcWarn, "UpdateInstallFiles: %s", {failure});
    }
    if (!failures.empty()) {
        ShowWarningFmt("Die installierten Daten konnten nicht vollständig erneuert "
                       "werden:\r%s\rBeim nächsten Start wird es erneut versucht.",
                       {JoinLines(failures, "\r")});
    }
    // Checked whether or not a refresh took place, and after its warning. The language manager
    // gets the name only once the file exists and its titles are right.
    const std::string installed = JoinPath(DataDir, dictionary);
    CheckInstalledFile(installed);
    CheckDictionary(installed);
    SetDictionaryFileName(installed);
    // False is no failed start: the checks above throw when they fail.
    return refreshed && failures.empty();
}

bool TGestalterStartup::CheckInstalledFile(const std::string& FileName) {
    if (!FileExists(FileName)) {
        Stop("missing file \"%s\"\rreinstallation required", {FileName});
    }
    return true;
}

const std::vector<std::string>& TGestalterStartup::KitTableSections() {
    // Each name here is a demand on the installed file: adding one stops the start wherever
    // "kit-tables.ini" has no entries for it.
    static const std::vector<std::string> sections = {
        "ScrewArticles",
        "KitCuboidPrefixes",
        "DefaultArticles",
        "ThreadedInserts",
        "BlockConnectors",
        "Fuss",
        "Abstimmblock",
        "QAdapter",
        "HakenFlacharm",
        "RingDruck",
        "GabelKlein",
        "GabelVersetzt",
        "KnieVerl",
        "MRFlansch",
        "MRFuss",
        "MRAdaQv",
        "VJK",
        "RP",
        "StrebeStd",
        "Strebenwinkel",
        "StrebeUni",
        "LeverPlateExpansion",
        "ArticleGroups",
        "KeywordArticles",
        "AdaTemplateArticles",
        "EditorArticles",
        "CadOutput",
        "StklArticleTable",
        "RasterExchange",
        "ProfileExchange",
    };
    return sections;
}

void TGestalterStartup::CheckResources(const std::string& ResDir) {
    const std::string kit = JoinPath(ResDir, "kit-tables.ini");
    CheckInstalledFile(kit);
    // The bytes are not used further; the read only proves the file readable before the ini reader
    // opens it.
    std::string bytes;
    if (!TryLoadFileBytes(kit, bytes)) {
        StopDamaged(kit, "nicht lesbar");
    }
    TSysIniFile ini(kit, TSysIniFile::iReadOnly);
    // Gathered over all sections, so that one message names every gap, for example "ohne [VJK],
    // [RP]".
    std::vector<std::string> missing;
    for (const std::string& section : KitTableSections()) {
        TStringList values;
        ini.ReadSectionValues(section, values);
        if (values.Count() == 0) {
            missing.push_back("[" + section + "]");
        }
    }
    if (!missing.empty()) {
        StopDamaged(kit, "ohne " + JoinLines(missing, ", "));
    }
}

// ---- forms -----------------------------------------------------------------------------------

const std::vector<std::string>& TGestalterStartup::FormCreationOrder() {
    // A form must be listed here before TStartupForms::Add accepts it, and its place decides when
    // it is made and, in reverse, freed.
    static const std::vector<std::string> order = {
        "TGestalterMF",
        "TProfilAssiForm",
        "TGestalterParamsForm",
        "TStklForm",
        "TPathForm",
        "TCADOutForm",
        "TDBOrgForm",
        "TPreiseForm",
        "TImportCSVForm",
        "THintForm",
        "TPflichtForm",
        "TRibForm",
        "TPInfoForm",
        "TStartForm",
        "TRibInputForm",
        "TFaceVisuSettingsForm",
        "TFaceCutForm",
        "TAdaMeasureForm",
        "TCollisionCheckForm",
        "TChamFillForm",
        "TQvBuilderMF",
        "TFaceDataForm",
        "TQBMF",
        "TFSMF",
        "TMFMF",
        "TICMF",
        "TPVMF",
        "TPVLF",
        "TPropForm",
        "TFLibViewForm",
        "TCNCOutForm",
    };
    return order;
}

TStartupForms::~TStartupForms() {
    // An exception leaving a destructor would terminate the program, so one from a Free callback
    // ends here.
    try {
        FreeAll();
    } catch (...) {
        // the end goes on for the other forms' owners
    }
}

void TStartupForms::Add(const std::string& Name, TForm Form) {
    const auto& order = TGestalterStartup::FormCreationOrder();
    if (std::find(order.begin(), order.end(), Name) == order.end()) {
        throw eSevere(SafeFormat("TStartupForms.Add: \"%s\" is no start-up form", {Name}));
    }
    // emplace leaves an existing entry untouched, so the first registration survives a refused
    // duplicate.
    if (!FForms.emplace(Name, std::move(Form)).second) {
        throw eSevere(SafeFormat("TStartupForms.Add: \"%s\" given twice", {Name}));
    }
}

// May be called again: forms already made are skipped and ones added since are made. Those go to
// the end of the list, so the result shows the real order of making.
std::vector<std::string> TStartupForms::CreateAll() {
    for (const std::string& name : TGestalterStartup::FormCreationOrder()) {
        auto it = FForms.find(name);
        if (it != FForms.end() &&
            std::find(FCreated.begin(), FCreated.end(), name) == FCreated.end()) {
            if (it->second.Create) {
                it->second.Create();
            }
            // Recorded only after Create has returned, so a form whose Create throws is not freed
            // later. A form without a Create callback is recorded too and still gets its Free.
            FCreated.push_back(name);
        }
    }
    return FCreated;
}

void TStartupForms::FreeAll() {
    while (!FCreated.empty()) {
        // The reference points into the map, not into FCreated, so it stays valid after pop_back.
        // Removing the name before Free runs keeps a form from being freed twice, even if Free
        // throws or calls back into FreeAll.
        const TForm& form = FForms.at(FCreated.back());
        FCreated.pop_back();
        if (form.Free) {
            form.Free();
        }
    }
}

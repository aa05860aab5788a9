// The FreeCAD bridge: a FreeCAD process bound to a job folder, the jobs handed to it, and the
// Python text the program writes for FreeCAD.
#include "QvGlobalUtils.FreeCad.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <unistd.h>

#include "RtlStrings.h"
#include "SysExecute.h"
#include "SysMatrix4D.h"
#include "SysRegistry.h"
#include "SysRtti.h"
#include "SysTMS.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "SysWin.Tools.h"
#include "SysWin.h"
#include "SysWinDirs.h"

// Runs Python jobs in a separate FreeCAD process and builds the names, literals and placements
// such jobs are made of. Both sides talk through files in a job folder: a script is put there as a
// .py file, and the wait ends when a .done marker of the same name appears. An .alive file that is
// recent enough lets a process already serving the folder be reused instead of starting another.
// Instances live in one list for the whole program, keyed by installation and job folder, and
// share one clock and one job counter.
extern char** environ;

namespace fs = std::filesystem;

QV_RTTI_CLASS(QvGlobalUtils, TFreeCadInstance) {}
QV_RTTI_CLASS(QvGlobalUtils, TFreeCadScript) {}
QV_RTTI_CLASS(QvGlobalUtils, TFreeCadNode) {}

namespace {
constexpr std::chrono::milliseconds kWaitStep{100};
constexpr std::chrono::seconds kDefaultTimeout = TFreeCadInstance::kDefaultJobTimeout;
// osp.dirname(__file__) ties the scheduler to the folder startup.py lies in, so the file has to be
// written into the instance's root folder.
const char* const kStartupLines[] = {
    "import os.path as osp",
    "import jobscheduler as js",
    "FreeCAD.js=js.JobScheduler(osp.dirname(__file__))",
    "FreeCAD.js.processForEver ()",
};

// Empty until SetStepProg is called. An override that is an empty string still counts as set and
// keeps StepProg from reading the settings.
std::optional<std::string>& StepProgValue() {
    static std::optional<std::string> value;
    return value;
}

// The list owns the instances. It holds pointers, so an instance handed out by FindOrCreate stays
// where it is when the list grows, and is valid until FreeInstances.
std::vector<std::unique_ptr<TFreeCadInstance>>& Instances() {
    static std::vector<std::unique_ptr<TFreeCadInstance>> list;
    return list;
}

TFreeCadClock& DefaultClock() {
    static TFreeCadClock clock;
    return clock;
}
TFreeCadClock* GClock = nullptr;
TFreeCadClock& Clock() {
    return GClock ? *GClock : DefaultClock();
}

int GJobCounter = 0;

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Writes the lines as UTF-8 with CR LF beside the target and renames, so that the FreeCAD side
// never reads a half-written job.
void SaveLinesAtomically(const TStringList& lines, const std::string& fileName) {
    const std::string tmp = fileName + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < lines.Count(); ++i) {
            out << lines[i] << "\r\n";
        }
        // The flush brings write errors to light before the check; without it, buffered text could
        // still fail on closing, and a truncated job would be renamed into place.
        out.flush();
        if (!out) {
            throw TFreeCadInstance::eMinor(SafeFormat("%s kann nicht geschrieben werden", {tmp}));
        }
    }
    std::error_code ec;
    fs::rename(tmp, fileName, ec);
    if (ec) {
        throw TFreeCadInstance::eMinor(SafeFormat("%s kann nicht geschrieben werden", {fileName}));
    }
}

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return r + "'";
}

// The caller's environment with the module folder in front of PYTHONPATH, NUL-separated.
std::string ChildEnvironment(const std::string& moduleDir) {
    std::string block;
    std::string pythonPath = moduleDir;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("PYTHONPATH=", 0) == 0) {
            // 11 is the length of "PYTHONPATH=". With module folder /m, an inherited value /a
            // gives /m:/a. An empty inherited value is dropped, so that no trailing colon adds an
            // empty search entry. The old entry is skipped in either case, which leaves just the
            // one appended at the end.
            if (entry.size() > 11) {
                pythonPath += ":" + entry.substr(11);
            }
            continue;
        }
        block += entry;
        block += '\0';
    }
    return block + "PYTHONPATH=" + pythonPath + '\0';
}

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) {
        return std::string();
    }
    std::string list = path;
    size_t start = 0;
    // The comparison includes list.size() so that the last entry is handled like the others; after
    // it, start is size + 1 and the loop ends.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        // An empty entry would mean the working folder, which names no installation.
        const std::string dir = list.substr(start, end - start);
        const std::string candidate = JoinPath(dir, program);
        if (!dir.empty() && IsFile(candidate) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

std::string JobFolder(const std::string& name) {
    return JoinPath(AppTempDir(), name);
}

std::string Dec3(double v) {
    return FloatToStrDec3(v);
}

// The angle between two directions in degrees, exact near 0 (unlike acos).
double AngleBetweenDeg(const TVector3D& a, const TVector3D& b) {
    // The cross product gives the sine part and the dot product the cosine part, so neither vector
    // needs unit length. A zero vector yields 0 degrees and therefore passes as parallel.
    const TVector3D c = CrossProduct3D(a, b);
    return (std::atan2(VectorLength3D(c), DotProduct3D(a, b))) * RadToDegFactor;
}

TMatrix RotationTurningZInto(const TVector3D& dir, TVector3D& axis, double& angleDeg) {
    // When no axis can be determined, the result is the identity, written as 0 degrees about Z, so
    // callers always get a usable axis.
    if (!RotationAxisAngleDeg(TVector3D{0, 0, 1}, dir, axis, angleDeg)) {
        axis = TVector3D{0, 0, 1};
        angleDeg = 0;
    }
    return TCreateMatrix::RotAxisDeg(axis, angleDeg);
}

const std::set<std::string>& PythonKeywords() {
    static const std::set<std::string> words = {
        "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
        "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
        "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
        "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield"};
    return words;
}
} // namespace

// ---- settings ----

bool IsWindowsPath(const std::string& s) {
    return s.find('\\') != std::string::npos ||
           (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0])));
}

// The override from SetStepProg wins over the setting, and the setting is read again on each call
// as long as there is no override.
std::string StepProg() {
    return Trim(StepProgValue() ? *StepProgValue()
                                : AppSettings().ReadString("Path", "StepProg", kStepProgDefault));
}

void SetStepProg(const std::string& value) {
    StepProgValue() = value;
}

// ---- clock ----

std::chrono::steady_clock::time_point TFreeCadClock::Now() {
    // A steady clock keeps job deadlines unaffected when the system time is changed.
    return std::chrono::steady_clock::now();
}

void TFreeCadClock::Pause(std::chrono::milliseconds step) {
    std::this_thread::sleep_for(step);
}

// ---- TFreeCadInstance ----

TFreeCadInstance::~TFreeCadInstance() {
    try {
        Finalize();
    } catch (...) {
        // Leaving the marker is a courtesy to the FreeCAD side; freeing must go on.
    }
}

// The clock applies to all instances and is not owned, so it must outlive its use; nullptr brings
// back the default clock.
void TFreeCadInstance::SetClock(TFreeCadClock* clock) {
    GClock = clock;
}

void TFreeCadInstance::FreeInstances() {
    Instances().clear();
}

// Accepts either the program file or the installation folder. For a file such as
// /opt/fc/bin/FreeCADCmd the folder becomes /opt/fc, one level above the program's own. For a
// folder, trailing slashes are removed so that FindOrCreate's text comparison matches both
// spellings. ExeName may name a file that does not exist; Start checks that.
void TFreeCadInstance::ResolveInstallation(const std::string& _AppDirOrExe, std::string& AppDir,
                                           std::string& ExeName) {
    if (IsFile(_AppDirOrExe)) {
        ExeName = ExpandFileName(_AppDirOrExe);
        AppDir = ExpandFileName(JoinPath(ExtractFilePath(ExeName), ".."));
        return;
    }
    AppDir = _AppDirOrExe.empty() ? std::string() : ExpandFileName(_AppDirOrExe);
    while (AppDir.size() > 1 && AppDir.back() == '/') {
        AppDir.pop_back();
    }
    // Debian's layout first, then the name of the upstream packages.
    ExeName = JoinPath(AppDir, "bin/freecadcmd-python3");
    if (!IsFile(ExeName)) {
        ExeName = JoinPath(AppDir, "bin/FreeCADCmd");
    }
}

// The installation is resolved before the search because the stored instances hold resolved paths.
// The root folder is compared exactly as given. A new instance is started here, so this call can
// throw when FreeCAD is not installed or cannot be launched.
TFreeCadInstance* TFreeCadInstance::FindOrCreate(const std::string& _AppDirOrExe,
                                                 const std::string& _RootDir) {
    std::string appDir, exeName;
    ResolveInstallation(_AppDirOrExe, appDir, exeName);
    for (const auto& inst : Instances()) {
        if (inst->AppDir() == appDir && inst->RootDir() == _RootDir) {
            return inst.get();
        }
    }
    Instances().push_back(std::make_unique<TFreeCadInstance>());
    TFreeCadInstance* inst = Instances().back().get();
    inst->Initialize(_AppDirOrExe, _RootDir);
    return inst;
}

void TFreeCadInstance::Initialize(const std::string& _AppDirOrExe, const std::string& _RootDir) {
    ResolveInstallation(_AppDirOrExe, FAppDir, FExeName);
    FRootDir = _RootDir;
    Start();
}

// Relies on the modification time of .alive, which has to be renewed within kAliveAge. A missing
// or unreadable file sets ec and counts as not running.
bool TFreeCadInstance::IsRunning() const {
    std::error_code ec;
    const auto time = fs::last_write_time(JoinPath(FRootDir, ".alive"), ec);
    return !ec && time > fs::file_time_type::clock::now() - kAliveAge;
}

void TFreeCadInstance::Start() {
    if (!IsFile(FExeName)) {
        throw eMinor(SafeFormat("%s not installed", {FExeName}));
    }
    if (FolderExists(FRootDir)) {
        // A live process is adopted without launching. FRunning then stays unset, so ProcessEnded
        // cannot notice its end and a waiting job stops only at its marker or its timeout.
        if (IsRunning()) {
            FState = sInitialized;
            return;
        }
        // Leftovers such as .finalize, .alive or old markers must go before the new process
        // starts, or it would meet the files of the previous session.
        CleanRootDir();
    } else {
        ForceFolderPath(FRootDir);
    }
    const std::string moduleDir = CopyScripts();
    WriteStartFiles(moduleDir);
    Launch(moduleDir);
    FState = sInitialized;
}

void TFreeCadInstance::CleanRootDir() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(FRootDir, ec)) {
        std::error_code fileEc;
        // is_regular_file follows links, hence the second test: links and subfolders stay. Files
        // that cannot be removed are passed over.
        if (entry.is_regular_file(fileEc) && !entry.is_symlink(fileEc)) {
            fs::remove(entry.path(), fileEc);
        }
    }
}

// The scripts are refreshed from the resource folder when there is one; otherwise a copy already
// in the data folder serves. The returned path is the same in both cases and is not checked for
// existence.
std::string TFreeCadInstance::CopyScripts() const {
    const std::string target = JoinPath(AppDataDir(), "freecad");
    std::string resDir;
    if (TryGetAppResDir(resDir) && FolderExists(JoinPath(resDir, "freecad"))) {
        ForceFolderPath(target);
        CopyFolderFiles(JoinPath(resDir, "freecad"), target, 2);
    }
    return JoinPath(target, "scripts");
}

// Writes a shell script that gives the same start command by hand, and the startup.py that Launch
// passes to FreeCAD. As the launch depends on startup.py, writing it is tried a second time before
// an exception is raised.
void TFreeCadInstance::WriteStartFiles(const std::string& moduleDir) const {
    const std::string startup = JoinPath(FRootDir, "startup.py");
    // Line feeds only: a carriage return would end up in the last argument.
    const std::string sh =
        "#!/bin/sh\n" +
        SafeFormat("PYTHONPATH=%s exec %s %s\n",
                   {ShellQuoted(moduleDir), ShellQuoted(FExeName), ShellQuoted(startup)});
    TStringList py;
    for (const char* line : kStartupLines) {
        py.Add(line);
    }
    const std::string shName = JoinPath(FRootDir, "startup.sh");
    std::ofstream(shName, std::ios::binary) << sh;
    std::error_code ec;
    fs::permissions(shName, fs::perms::owner_exec, fs::perm_options::add, ec);
    for (int attempt = 0;; ++attempt) {
        std::ofstream out(startup, std::ios::binary | std::ios::trunc);
        out << py.Text();
        out.flush();
        if (out) {
            break;
        }
        if (attempt > 0) {
            throw eMinor(SafeFormat("%s kann nicht geschrieben werden", {startup}));
        }
    }
}

// The root folder becomes the working folder, and the environment carries the module folder, which
// lets startup.py import jobscheduler. Running() is kept so that Execute can tell when the process
// has ended.
void TFreeCadInstance::Launch(const std::string& moduleDir) {
    TSysExecute exec;
    exec.SetWorkDir(FRootDir);
    exec.SetEnvironment(ChildEnvironment(moduleDir));
    if (!exec.Execute({FExeName, JoinPath(FRootDir, "startup.py")})) {
        throw eMinor(SafeFormat("%s kann nicht gestartet werden (Fehler %d)",
                                {FExeName, static_cast<int>(exec.ExitCode())}));
    }
    FRunning = exec.Running();
}

bool TFreeCadInstance::ProcessEnded() const {
    return FRunning && !*FRunning;
}

// Hands over one job and blocks until its marker appears, the process ends or the job timeout
// passes; the last two raise eMinor. File names come from the script's name, so two jobs of one
// name must not overlap in the same folder.
void TFreeCadInstance::Execute(const TFreeCadScript& _Script) {
    QV_ASSERT(FState == sInitialized);
    const std::string file = JoinPath(FRootDir, _Script.Name() + ".py");
    const std::string marker = JoinPath(FRootDir, _Script.Name() + ".done");
    // A marker left from an earlier job must not end this wait.
    std::error_code ec;
    fs::remove(marker, ec);
    SaveLinesAtomically(_Script.Lines(), file);
    const auto due = Clock().Now() + FJobTimeout;
    for (;;) {
        // The marker is tested before process end and deadline, so a job that finished just before
        // either of them still counts as done.
        if (FileExists(marker)) {
            fs::remove(marker, ec);
            return;
        }
        if (ProcessEnded()) {
            throw eMinor(SafeFormat("FreeCAD beendet, Job \"%s\" in %s nicht ausgeführt",
                                    {_Script.Name(), FRootDir}));
        }
        if (Clock().Now() >= due) {
            throw eMinor(SafeFormat("Zeitüberschreitung: Job \"%s\" in %s nicht beendet",
                                    {_Script.Name(), FRootDir}));
        }
        // Messages are processed between the polls so that the user interface keeps responding
        // during a long job.
        UiHook().ProcessMessages();
        Clock().Pause(kWaitStep);
    }
}

// Acts only on an initialized instance, so the destructor may call it again after an explicit
// call. In development mode no marker is written, and a FreeCAD that keeps .alive fresh can be
// adopted by the next Start.
void TFreeCadInstance::Finalize() {
    if (FState != sInitialized) {
        return;
    }
    if (!IsDevelopTN()) {
        std::ofstream(JoinPath(FRootDir, ".finalize"), std::ios::binary);
    }
    FState = sFinalized;
}

// ---- TGlobalPathUtils ----

std::string TGlobalPathUtils::FreeCadInstallation(const std::string& _Setting) {
    const std::string setting = Trim(_Setting);
    if (setting.find('/') != std::string::npos && !IsWindowsPath(setting)) {
        return setting;
    }
    // a bare program name is looked up on the search path, as the shell would
    const bool bare = !setting.empty() && !IsWindowsPath(setting);
    const std::string onPath = FindOnPath(bare ? setting : std::string("freecadcmd"));
    if (onPath.empty()) {
        return setting;
    }
    std::error_code ec;
    // Links are followed to the real program because ResolveInstallation derives the installation
    // folder from the program's location.
    const fs::path real = fs::canonical(onPath, ec);
    return ec ? onPath : real.string();
}

TFreeCadInstance* TGlobalPathUtils::GetFreeCadInstance(TFreeCadVersion _Version) {
    QV_ASSERT(_Version != fcNone);
    std::string installation;
    if (_Version == fc19) {
        installation = StepProg();
    } else {
        // Versions other than fc19 prefer a FreeCAD folder beside the application's root. If it
        // holds no program, the cleared value makes FreeCadInstallation search PATH.
        installation = ExpandFileName(JoinPath(AppRootDir(), "../FreeCAD"));
        std::string appDir, exe;
        TFreeCadInstance::ResolveInstallation(installation, appDir, exe);
        if (!IsFile(exe)) {
            installation.clear();
        }
    }
    installation = FreeCadInstallation(installation);
    TFreeCadInstance* inst =
        TFreeCadInstance::FindOrCreate(installation, JobFolder(_Version == fc19 ? "fc19" : "fc20"));
    const int seconds = AppSettings().ReadInteger(kJobTimeoutSection, kJobTimeoutKey,
                                                  static_cast<int>(kDefaultTimeout.count()));
    // Set on every call, so an instance created earlier follows a changed setting too; zero and
    // negative values are raised to one second.
    inst->SetJobTimeout(std::chrono::seconds(std::max(1, seconds)));
    return inst;
}

void TGlobalPathUtils::ResetJobCounter() {
    GJobCounter = 0;
}

std::string TGlobalPathUtils::ExecFreeCadInstance(TFreeCadVersion _Version,
                                                  const TStringList& _Lines) {
    TFreeCadInstance* inst = GetFreeCadInstance(_Version);
    QV_ASSERT(inst->State() == TFreeCadInstance::sInitialized);
    int n = 0;
    // The counter skips numbers whose job.py.NN file is already in the folder: with job.py.01 and
    // job.py.02 present, the first job after a reset gets 03.
    do {
        n = ++GJobCounter;
    } while (FileExists(JoinPath(inst->RootDir(), SafeFormat("job.py.%0.2d", {n}))));
    TFreeCadScript script("job");
    script.Add();
    script.Add("def job ():");
    script.Add("  print (\"job-%0.2d-begin\")", {n});
    for (int i = 0; i < _Lines.Count(); ++i) {
        // Two spaces put each line into the body of job(); the caller's own deeper indentation is
        // kept on top of them.
        script.Add("  " + _Lines[i]);
    }
    script.Add("  print (\"job-%0.2d-end\")", {n});
    script.Add("#enddef");
    inst->Execute(script);
    return inst->RootDir();
}

// ---- TFreeCadScript ----

int TFreeCadScript::Add() {
    return FLines.Add(std::string());
}

int TFreeCadScript::Add(const std::string& S) {
    static const std::pair<std::string_view, std::string_view> letters[] = {
        {"Ä", "Ae"}, {"Ö", "Oe"}, {"Ü", "Ue"}, {"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"ß", "ss"},
    };
    std::string r;
    r.reserve(S.size());
    for (size_t i = 0; i < S.size();) {
        bool replaced = false;
        for (const auto& [from, to] : letters) {
            // Compares UTF-8 byte sequences, so a two-byte umlaut is consumed as a whole: "Stütze"
            // becomes "Stuetze". Bytes that match no entry are copied unchanged.
            if (S.compare(i, from.size(), from) == 0) {
                r += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            r += S[i++];
        }
    }
    return FLines.Add(r);
}

int TFreeCadScript::Add(std::string_view S, TVarRecs Args) {
    // Formatting comes first, so umlauts in the arguments are replaced as well. The plain overload
    // does no formatting and leaves percent signs alone.
    return Add(SafeFormat(S, Args));
}

// ---- TFreeCadNode ----

TFreeCadNode::TFreeCadNode(const std::string& _Caption, TFreeCadNode* _Parent)
    : FCaption(_Caption), FParent(_Parent) {
    if (IsDevelopTN()) {
        QV_ASSERT(!_Caption.empty());
    }
    const std::string base = MakePythonIdentifier(_Caption);
    // The set at the root covers the whole tree, since all nodes become names in one script. Three
    // nodes captioned "Tip" are named Tip, Tip_2 and Tip_3, wherever they hang.
    std::set<std::string>& taken = Root()->FTakenNames;
    FName = base;
    for (int i = 2; taken.count(FName) != 0; ++i) {
        FName = base + "_" + IntToStr(i);
    }
    taken.insert(FName);
}

TFreeCadNode* TFreeCadNode::Root() {
    TFreeCadNode* n = this;
    while (n->FParent) {
        n = n->FParent;
    }
    return n;
}

// ---- FreeCadPlacement ----

FreeCadPlacement FreeCadPlacement::FromMatrix(const TMatrix& M, TStringList* Comments) {
    FreeCadPlacement P;
    const TMatrix4D tm(M);
    P.Base = tm.Transform(TVector3D{0, 0, 0});
    const TMatrix4D rot = tm.ExtractDirTM();
    const TMatrix4D turn =
        RotationTurningZInto(rot.DirTransform(TVector3D{0, 0, 1}), P.Axis, P.Angle);
    // rot = Diff1, then turn: Diff1 keeps Z, so it can only turn about Z.
    const TMatrix4D diff1 = rot * turn.Inverse();
    // Should come out as the identity, since diff1 and turn together rebuild rot; it is used only
    // in the comment lines.
    const TMatrix4D diff2 = rot * (diff1 * turn).Inverse();
    TTransformations t{};
    const bool decomposed = DecomposeMatrix(diff1.FTM, t);
    QV_ASSERT(decomposed);
    const double rx = (t[ttRotateX]) * RadToDegFactor;
    const double ry = (t[ttRotateY]) * RadToDegFactor;
    QV_ASSERT(std::abs(rx) <= 1e-4);
    QV_ASSERT(std::abs(ry) <= 1e-4);
    P.RZ = (t[ttRotateZ]) * RadToDegFactor;
    if (Comments) {
        const auto angles = MatrixToAnglesAndOffset(M);
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            n += std::abs(angles[i]) > 1e-6 ? 1 : 0;
        }
        Comments->Add(SafeFormat("# Diff1=%s", {diff1.GetTMSeq()}));
        Comments->Add(SafeFormat("# Diff2=%s", {diff2.GetTMSeq()}));
        Comments->Add(SafeFormat("# n=%d RX=%s RY=%s RZ=%s", {n, Dec3(rx), Dec3(ry), Dec3(P.RZ)}));
    }
    if (std::abs(P.Angle) <= 1e-6) {
        P.Axis = TVector3D{0, 0, 1};
    }
    // Both turns share the Z axis here and merge into one. For a plain 30 degree turn about Z,
    // Angle starts at 0 and RZ at 30; afterwards Angle is 30 and RZ 0.
    if (AngleBetweenDeg(P.Axis, TVector3D{0, 0, 1}) <= 1e-6 && std::abs(P.RZ) > 1e-6) {
        P.Angle += P.RZ;
        P.RZ = 0;
    }
    return P;
}

FreeCadPlacement FreeCadPlacement::FromPosDir(const TMatrix& M, const TVector3D& Pos,
                                              const TVector3D& Dir, double AngleDeg,
                                              TStringList* Comments) {
    TVector3D axis;
    double angle = 0;
    const TMatrix4D toDir = RotationTurningZInto(Dir, axis, angle);
    // Factors apply from left to right: M first, then the turn about Z, then the tilt of Z into
    // Dir, and the shift to Pos last, so that Pos is not rotated.
    const TMatrix4D all = TMatrix4D(M) * TMatrix4D(TCreateMatrix::RZDeg(AngleDeg)) * toDir *
                          TMatrix4D(TranslationMatrixV(Pos));
    return FromMatrix(all.FTM, Comments);
}

bool FreeCadPlacement::IsSet() const {
    // RZ need not be looked at: FromMatrix folds it into Angle when the axis is Z, so a result
    // with no angle has no RZ left above the tolerance.
    return !(VectorLength3D(Base) <= 1e-6 && std::abs(Angle) <= 1e-6);
}

// ---- script functions ----

std::string PythonStringLiteral(std::string_view Text) {
    static const char hex[] = "0123456789abcdef";
    std::string r = "\"";
    for (char ch : Text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            r += "\\\"";
            break;
        case '\\':
            r += "\\\\";
            break;
        case '\n':
            r += "\\n";
            break;
        case '\r':
            r += "\\r";
            break;
        case '\t':
            r += "\\t";
            break;
        default:
            // Other control characters become two-digit escapes, 0x1b for instance \x1b. Bytes
            // above 0x7f pass through, which keeps UTF-8 text intact.
            if (c < 0x20 || c == 0x7f) {
                r += "\\x";
                r += hex[c >> 4];
                r += hex[c & 15];
            } else {
                r += ch;
            }
        }
    }
    return r + "\"";
}

// Each character that is not allowed turns into one underscore, however many bytes it has: "Größe
// 2" gives Gr__e_2. A leading digit is replaced too, an empty text gives "_", and a keyword such
// as for gets an underscore appended. Different texts can share a result; TFreeCadNode numbers
// those.
std::string MakePythonIdentifier(std::string_view Text) {
    std::string r;
    for (size_t i = 0; i < Text.size(); ++i) {
        const auto c = static_cast<unsigned char>(Text[i]);
        if ((c & 0xC0) == 0x80) {
            continue; // the rest of a character already replaced
        }
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9' && !r.empty();
        r += letter || digit ? static_cast<char>(c) : '_';
    }
    if (r.empty() || PythonKeywords().count(r) != 0) {
        r += "_";
    }
    return r;
}

std::string ToForwardSlashes(std::string_view Path) {
    return NormalizePathDelimiters(Path);
}

std::string PlacementLine(const std::string& ObjName, const FreeCadPlacement& P) {
    // With no angle the axis has no effect, so Z is written in place of whatever P.Axis holds.
    // P.RZ is not part of this line.
    const TVector3D axis = std::abs(P.Angle) <= 1e-6 ? TVector3D{0, 0, 1} : P.Axis;
    return SafeFormat("%s.Placement = App.Placement(App.Vector(%s,%s,%s),App.Rotation(App.Vector("
                      "%s,%s,%s),%s))",
                      {ObjName, Dec3(P.Base[0]), Dec3(P.Base[1]), Dec3(P.Base[2]), Dec3(axis[0]),
                       Dec3(axis[1]), Dec3(axis[2]), Dec3(P.Angle)});
}

std::string RotateZLine(const std::string& ObjName, const TVector3D& Axis, double AngleDeg) {
    // The axis serves only this check; the written call turns about Z alone.
    QV_ASSERT(AngleBetweenDeg(Axis, TVector3D{0, 0, 1}) <= 1e-6);
    return SafeFormat("fcu.rotatez (%s.Placement, %s)", {ObjName, Dec3(AngleDeg)});
}

std::string ColorTuple(TColor Color) {
    // A full channel must give exactly 1.000, where 255 / 256 would give 0.996; 128 gives 0.500.
    // The lowest byte of a TColor is red, so the tuple comes out in red, green, blue order.
    auto part = [](unsigned v) { return v == 255 ? 1.0 : v / 256.0; };
    return SafeFormat("(%0.3f, %0.3f, %0.3f)",
                      {part(Color & 0xFF), part((Color >> 8) & 0xFF), part((Color >> 16) & 0xFF)});
}

void QvGlobalUtilsFreeCadInitialize() {}

void QvGlobalUtilsFreeCadFinalize() {
    // Destroying the instances finalizes them, which leaves the .finalize markers while the job
    // folders are still known.
    TFreeCadInstance::FreeInstances();
    GJobCounter = 0;
    StepProgValue().reset();
}

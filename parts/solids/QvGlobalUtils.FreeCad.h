// The FreeCAD bridge: a FreeCAD process bound to a job folder, the jobs handed to it, and the
// Python text the program writes for FreeCAD.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysColors.h"
#include "SysGeom3D.h"
#include "SysKernel.h"

// The FreeCAD program of the path settings (section "Path", key "StepProg"), blanks trimmed;
// a value set here stands in for the setting until the unit ends.
std::string StepProg();
void SetStepProg(const std::string& value);
// The default is the command-line FreeCAD found on the search path.
inline constexpr const char* kStepProgDefault = "freecadcmd";
// A Windows path (drive letter or backslash), as an older installation stored it, names
// nothing here.
bool IsWindowsPath(const std::string& s);
// The wait for a job in seconds (section "FreeCAD", key "JobTimeout"), 101 unless set.
inline constexpr const char* kJobTimeoutSection = "FreeCAD";
inline constexpr const char* kJobTimeoutKey = "JobTimeout";

// The steady clock of the job waits; tests put in one that moves only when the wait pauses.
class TFreeCadClock {
public:
    virtual ~TFreeCadClock() = default;
    virtual std::chrono::steady_clock::time_point Now();
    // One step of the wait, after the pending messages were handled.
    virtual void Pause(std::chrono::milliseconds step);
};

class TFreeCadInstance : public TObject {
    QV_CLASS(TFreeCadInstance, TObject)
public:
    QV_EXCEPTIONS(TFreeCadInstance);
    QV_NESTED_ENUM(TFreeCadInstance, TInitState, sCreated, sInitialized, sFinalized)

    static constexpr std::chrono::seconds kAliveAge{10};
    static constexpr std::chrono::seconds kDefaultJobTimeout{101};

    TFreeCadInstance() = default;
    ~TFreeCadInstance() override;
    TFreeCadInstance(const TFreeCadInstance&) = delete;
    TFreeCadInstance& operator=(const TFreeCadInstance&) = delete;

    // The listed instance of the installation and job folder, else a new one, listed and then
    // initialised (a failed start raises eMinor and leaves it listed, uninitialised).
    static TFreeCadInstance* FindOrCreate(const std::string& _AppDirOrExe,
                                          const std::string& _RootDir);
    // The installation folder and the program that a folder or an executable names.
    static void ResolveInstallation(const std::string& _AppDirOrExe, std::string& AppDir,
                                    std::string& ExeName);

    void Initialize(const std::string& _AppDirOrExe, const std::string& _RootDir);
    // Hands the script over as "<name>.py" and waits for "<name>.done"; raises eMinor when it
    // does not come within the job time-out or the started process has ended.
    void Execute(const class TFreeCadScript& _Script);
    // Tells the FreeCAD side to end; nothing for an instance that never started.
    void Finalize();
    // ".alive" younger than 10 seconds by the wall clock.
    bool IsRunning() const;
    // True once the process this instance started has ended; false for a reused one.
    bool ProcessEnded() const;

    TInitState State() const { return FState; }
    const std::string& ExeName() const { return FExeName; }
    const std::string& AppDir() const { return FAppDir; }
    const std::string& RootDir() const { return FRootDir; }
    std::chrono::milliseconds JobTimeout() const { return FJobTimeout; }
    void SetJobTimeout(std::chrono::milliseconds value) { FJobTimeout = value; }

    // The clock of every wait; nullptr puts the steady clock back. The caller keeps ownership.
    static void SetClock(TFreeCadClock* clock);
    // Finalises and frees every listed instance (at the end of the unit).
    static void FreeInstances();

private:
    void Start();
    void CleanRootDir();
    std::string CopyScripts() const;
    void WriteStartFiles(const std::string& moduleDir) const;
    void Launch(const std::string& moduleDir);

    TInitState FState = sCreated;
    std::string FExeName;
    std::string FAppDir;
    std::string FRootDir;
    std::chrono::milliseconds FJobTimeout = kDefaultJobTimeout;
    // Cleared by the reaper when the process this instance started ends; none when reused.
    std::shared_ptr<const std::atomic<bool>> FRunning;
};

// A named list of Python lines, the file name of a job without extension.
class TFreeCadScript : public TObject {
    QV_CLASS(TFreeCadScript, TObject)
public:
    explicit TFreeCadScript(const std::string& _Name = std::string()) : FName(_Name) {}

    int Add();
    // German letters become their two-letter forms (ä "ae", ß "ss", ...).
    int Add(const std::string& S);
    int Add(std::string_view S, TVarRecs Args);

    const std::string& Name() const { return FName; }
    TStringList& Lines() { return FLines; }
    const TStringList& Lines() const { return FLines; }

private:
    std::string FName;
    TStringList FLines;
};

// A node of the object tree of a FreeCAD script; names are unique under one root.
class TFreeCadNode : public TObject {
    QV_CLASS(TFreeCadNode, TObject)
public:
    TFreeCadNode() : TFreeCadNode(std::string(), nullptr) {}
    TFreeCadNode(const std::string& _Caption, TFreeCadNode* _Parent);

    const std::string& Name() const { return FName; }
    const std::string& Caption() const { return FCaption; }
    TFreeCadNode* Parent() const { return FParent; }
    bool IsRoot() const { return FParent == nullptr; }

private:
    TFreeCadNode* Root();

    std::string FName;
    std::string FCaption;
    TFreeCadNode* FParent = nullptr;
    std::set<std::string> FTakenNames; // the root's
};

struct FreeCadPlacement {
    TVector3D Base{0, 0, 0};
    TVector3D Axis{0, 0, 1};
    double Angle = 0; // degrees
    double RZ = 0;    // degrees about the object's own Z, not part of the placement line

    static FreeCadPlacement FromMatrix(const TMatrix& M, TStringList* Comments = nullptr);
    static FreeCadPlacement FromPosDir(const TMatrix& M, const TVector3D& Pos, const TVector3D& Dir,
                                       double AngleDeg, TStringList* Comments = nullptr);
    bool IsSet() const;
};

class TGlobalPathUtils {
public:
    TGlobalPathUtils() = delete;
    QV_NESTED_ENUM(TGlobalPathUtils, TFreeCadVersion, fcNone, fc19, fc20)

    // The instance of the version: the installation of "StepProg" (fc19) or "../FreeCAD" beside
    // the application root (fc20), else the freecadcmd on the PATH; the job folder in the
    // program's temporary folder.
    static TFreeCadInstance* GetFreeCadInstance(TFreeCadVersion _Version);
    // Runs the lines as one numbered job; returns the job folder.
    static std::string ExecFreeCadInstance(TFreeCadVersion _Version, const TStringList& _Lines);
    // The installation a setting names, or the freecadcmd of the PATH followed to its folder.
    static std::string FreeCadInstallation(const std::string& _Setting);
    // Starts the job numbers of a run again at 1 (tests).
    static void ResetJobCounter();
};

// A Python string literal of the text: quotes, backslashes, line breaks and other control
// characters escaped; other characters as they are (job files are UTF-8).
std::string PythonStringLiteral(std::string_view Text);
// Letters A-Z, a-z, "_" and, after the first position, digits stay; every other character
// (one "_" per character, umlauts included). Empty text gives "_", a Python keyword gets "_".
std::string MakePythonIdentifier(std::string_view Text);
std::string ToForwardSlashes(std::string_view Path);
std::string PlacementLine(const std::string& ObjName, const FreeCadPlacement& P);
std::string RotateZLine(const std::string& ObjName, const TVector3D& Axis, double AngleDeg);
std::string ColorTuple(TColor Color);

void QvGlobalUtilsFreeCadInitialize();
void QvGlobalUtilsFreeCadFinalize();

// STEP export through FreeCAD: a Python script that rebuilds the fixture as FreeCAD groups and
// parts (library STEP files, generated cuboids, turned bodies, volume boxes), run by the
// FreeCAD program, which writes the STEP file; the program checks that it did.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QvBase.h"
#include "QvGlobalUtils.FreeCad.h"
#include "SysLogger.h"

class TQvVolumeItem;

class TExportStep : public TObject {
    QV_CLASS(TExportStep, TObject)
public:
    QV_EXCEPTIONS(TExportStep);
    QV_NESTED_ENUM(TExportStep, TBuildMode, bmNone, bmVolume, bmStacker, bmPartsOcc, bmPartsCyl,
                   bmLib)

    // One built model: the design file it was built from, its build-up container and the
    // adaptation container with the adaptations found in it.
    struct TModel {
        std::string DesignFileName;
        TQvElement* BuildUp = nullptr;
        TQvElement* AdaptationContainer = nullptr;
        std::vector<TQvElement*> Adaptations;
    };

    class TLibItem : public TObject {
        QV_CLASS(TLibItem, TObject)
    public:
        std::string Name;
        int RefId = 0;
        int UseCount = 0;
        // Keyed by the lower-case file name without folder and extension.
        class TDict {
        public:
            // True (and one more use) when the file is known; else a new item numbered in the
            // order of first use.
            bool FindOrCreate(const std::string& FileName, TLibItem*& Item);
            int Count() const { return static_cast<int>(FItems.size()); }

        private:
            std::map<std::string, std::unique_ptr<TLibItem>> FItems;
        };
    };

    class TStackerItem : public TObject {
        QV_CLASS(TStackerItem, TObject)
    public:
        std::string Name, VarBot, VarMid, VarTop;
        // The three import lines of the stacker's bottom, middle and top pieces.
        void InitScript(TFreeCadScript& Script);
        class TDict {
        public:
            bool FindOrCreate(const std::string& Name, TStackerItem*& Item);

        private:
            std::map<std::string, std::unique_ptr<TStackerItem>> FItems;
        };
    };

    // The log of the export (the builder log); the program log unless set.
    using TLogProc = std::function<void(TLogCategory Cat, const std::string& Text)>;

    static constexpr const char* kTimeoutSection = "FreeCAD";
    static constexpr const char* kTimeoutKey = "StepExportTimeout";
    static constexpr int kDefaultTimeoutSeconds = 600;
    static constexpr const char* kExceptionLine = "Exception while processing file";

    TExportStep();
    ~TExportStep() override;

    // Keeps the models and prepares the folders below the data folder.
    void Init(std::vector<TModel> Models, const std::string& ProjectFileName);
    // An empty LibDir takes the setting "StepData" of "Path"; a folder that does not exist
    // raises eMinor.
    void InitLibrary(const std::string& LibDir);
    // Header, all models, footer.
    void Execute();
    // Writes the script and the start file, runs FreeCAD and waits for the STEP file. True when
    // it was written; every failure has been shown.
    bool SaveToFile(const std::string& FileName);

    TFreeCadScript& Script() { return *FScript; }
    const std::string& LibDir() const { return FLibDir; }
    const std::string& PythonModuleDir1() const { return FPythonModuleDir1; }
    const std::string& PythonModuleDir2() const { return FPythonModuleDir2; }
    const std::string& LocalLibDir() const { return FLocalLibDir; }
    void SetOnLog(TLogProc Value) { FOnLog = std::move(Value); }
    // The clock of the wait; the steady clock unless set (the caller keeps ownership).
    void SetClock(TFreeCadClock* Value) { FClock = Value; }
    // The argument list FreeCAD is started with (program, module folders, script).
    std::vector<std::string> StartArguments(const std::string& Program,
                                            const std::string& ScriptName) const;

    // What a STEP export makes of an element; the kernel's assembly export walks the model
    // the same way.
    enum class TExportKind { ekSkip, ekItem, ekMolecule, ekContainer };
    static TExportKind ElementExportKind(TQvElement& E);
    static bool HasExportableElement(TQvElement& C);
    // "id-0012-<name>", the class name for an element without one.
    static std::string ElementIdName(TQvElement& E);
    static bool HasVolume(TQvElement& E);
    // The element's volume items placed at it; a molecule's are those of its parts.
    static std::vector<TQvVolumeItem*> CollectVolumeItems(TQvElement& E);

private:
    std::unique_ptr<TFreeCadNode> AddGroup(const std::string& Caption, TFreeCadNode& Parent);
    void AddHeader();
    void AddFooter();
    void AddScriptFile(const std::string& FileName);
    void AddListDump(const std::string& L);
    void AddIndexedListDump(const std::string& L);
    void AddRevolutionBody(const std::string& Def);
    void ExportModel(TFreeCadNode& Node, const TModel& Model);
    void ExportContainer(TFreeCadNode& Node, TQvElement& C);
    void ExportItemIntern(TFreeCadNode& Node, TQvElement& E);
    TBuildMode ChooseBuildMode(TQvElement& E, std::string& F, std::string& CuboidName) const;
    void AddModeLines(TBuildMode Mode, TQvElement& E, const std::string& F,
                      const std::string& CuboidName);
    void AddVolumeLines(TQvElement& E);
    bool ExportVolumeItem(const TQvVolumeItem& V, const std::string& Label, const TMatrix& Frame);
    void AddPlacement(const std::string& Obj, const FreeCadPlacement& P);
    void AddTail(TFreeCadNode& Node, TQvElement& E, const FreeCadPlacement& P);
    void Log(TLogCategory Cat, const std::string& Text);

    // The FreeCAD program of the setting, found; empty after a message when there is none.
    std::string FindProgram();
    // Runs FreeCAD; the reason of a failure, empty on success.
    std::string RunFreeCad(const std::vector<std::string>& Args, const std::string& StepName,
                           const std::string& OutputName);

    std::vector<TModel> FModels;
    std::string FProjectName;
    std::string FLibDir;
    std::string FPythonModuleDir1;
    std::string FPythonModuleDir2;
    std::string FSourceDir;
    std::string FItemDir;
    std::string FLocalLibDir;
    std::unique_ptr<TFreeCadScript> FScript;
    std::unique_ptr<TFreeCadNode> FRoot;
    TLibItem::TDict FLibDict;
    TStackerItem::TDict FStackerDict;
    TLogProc FOnLog;
    TFreeCadClock* FClock = nullptr;
};

// The program that the STEP export starts when the setting names none of this platform.
inline constexpr const char* kFreeCadCmd = "freecadcmd";

void ExportStepInitialize();
void ExportStepFinalize();
int ExportStepInitCount();

// The lathe project of a turned contact part: its files beside the project, the part outline
// as a chain of edges, the stock and the jobs; the job scripts FreeCAD turns into G-code, the
// G-code read back as a program, and the drawing of stock, outline and tool path.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FaceDataObjects.h"
#include "RtlClasses.h"
#include "RtlDateTime.h"
#include "SysColors.h"
#include "SysMath.h"
#include "SysWin.h"
#include "SysWin.Tools.h"

class TSysIniFile;

// The display of a STEP shape (the tool, the part outline). The display side makes it; without
// a maker (headless runs) no shape is loaded.
class TLatheShape {
public:
    virtual ~TLatheShape() = default;
    virtual void Draw() = 0;
    // A transformation text such as "RX-90 RZ180 X1 Y0 Z2".
    virtual void SetTransformText(const std::string& Text) = 0;
    virtual const std::string& TransformText() const = 0;
    // Adds the tessellation box; false when the shape has none.
    virtual bool AddTessBox(TSysPointStatRec& Stat) const = 0;
};
// Returns nullptr when the file cannot be loaded (the maker has reported why).
using TLatheShapeMaker = std::function<std::unique_ptr<TLatheShape>(const TFaceProp& Props)>;

class TFreeCadLatheModel : public TObject {
    QV_CLASS(TFreeCadLatheModel, TObject)
public:
    QV_EXCEPTIONS(TFreeCadLatheModel);

    class TEdge;
    class TJob;
    class TProg;

    class TProjectFiles : public TObject {
        QV_CLASS(TProjectFiles, TObject)
    public:
        struct TFileInfo {
            std::string FName;
            bool FExists = false;
            TDateTime FTimeStamp = 0;
            bool FEditChanged = false;

            void Init(const std::string& Name);
            bool Refresh();
            void LoadTo(TStringList& Lines);
            void SaveFrom(const TStringList& Lines);
            void MarkEditChanged() { FEditChanged = true; }
            bool IsChangedOnDisk() const;
            std::string Info() const;
        };

        void Init(const std::string& Definition);
        // The library entry name of a definition ("N00123 L5" gives "123"); empty for
        // dimensions and other texts.
        static std::string LibEntryNameOf(const std::string& Definition);

        TInitState State() const { return FState; }
        const std::string& LibEntryName() const { return FLibEntryName; }
        TFileInfo& StepFile() { return FStepFile; }
        TFileInfo& WrlFile() { return FWrlFile; }
        TFileInfo& WireFile() { return FWireFile; }
        TFileInfo& WireIni() { return FWireIni; }
        TFileInfo& ConfigIni() { return FConfigIni; }

        // The folder the STEP files are looked for in: the current project file's unless set
        // (tests; an empty text puts the project folder back).
        static void SetProjectFolder(const std::string& Folder);
        static std::string ProjectFolder();

    private:
        TInitState FState = sCreated;
        std::string FLibEntryName;
        TFileInfo FStepFile, FWrlFile, FWireFile, FWireIni, FConfigIni;
    };

    class TEdge : public TObject {
        QV_CLASS(TEdge, TObject)
    public:
        QV_NESTED_ENUM(TEdge, TGroup, grDefault, grCyan, grBlue, grYellow, grOrange)
        QV_NESTED_ENUM(TEdge, TShapeType, stNone, stEdge, stCirclularArc)

        // Raises eMinor naming the section when its shape type is not "Edge".
        void ReadFrom(TSysIniFile& Ini, const std::string& Section);
        void DrawLine() const;
        void DrawCaptions() const;

        int FRefId = 0;
        int FFreeCadWireIndex = 0;
        TGroup FGroup = grDefault;
        TColor FColor = 0;
        TShapeType FShapeType = stNone;
        std::string FFreeCadCurveInfo;
        double FParameterLow = 0, FParameterHigh = 0, FLength = 0;
        bool FOrientationReversed = false;
        TVertex3D FA3{}, FB3{}, FC3{};
    };

    struct TSeqItem {
        TEdge* FEdge = nullptr;
        TVector3D FP3{};
        double FBulge = 0;
        static TSeqItem CreateFrom(TEdge& Edge, bool Reversed);
    };
    using TSequence = std::vector<TSeqItem>;

    class TStock : public TObject {
        QV_CLASS(TStock, TObject)
    public:
        double FDiam = 0, FZMin = 0, FZMax = 0, FHomeX = 0, FHomeZ = 0;
        bool Valid() const { return FDiam > 0 && FZMax - FZMin > 0; }
        void Initialize(double ZMin, double ZMax, double Diam);
        bool ReadFrom(TSysIniFile& Ini);
        void WriteTo(TSysIniFile& Ini) const;
        void DrawLines() const;
        // The start of every tool path: (-HomeX, 0, HomeZ).
        TVector3D HomePoint() const { return TVector3D{-FHomeX, 0, FHomeZ}; }
    };

    class TCmdLine : public TObject {
        QV_CLASS(TCmdLine, TObject)
    public:
        QV_NESTED_ENUM(TCmdLine, TCmd, cmdNone, cmdG0, cmdG1, cmdG2, cmdG3, cmdOther, cmdComment)

        void Init(int Id, const std::string& Text);
        bool IsMoveCmd() const { return FCmd >= cmdG0 && FCmd <= cmdG3; }
        // True for the four moves, which the caller continues from.
        bool DrawLine(const TVector3D& From) const;

        int FId = 0;
        std::string FText;
        TCmd FCmd = cmdNone;
        TVector3D FCoord{};
        double FRadius = 0;
        TVector3D FDir{};
        double FFeed = 0;
    };

    class TProg : public TObject {
        QV_CLASS(TProg, TObject)
    public:
        void LoadFromFile(const std::string& FileName);
        void LoadFromLines(const TStringList& Lines);
        void SaveToFile(const std::string& FileName) const;
        const std::vector<std::unique_ptr<TCmdLine>>& CmdList() const { return FCmdList; }
        const std::vector<TVector3D>& LinPointList() const { return FLinPointList; }

    private:
        friend class TJob;
        std::vector<std::unique_ptr<TCmdLine>> FCmdList;
        std::vector<TVector3D> FLinPointList;
    };

    class TJob : public TObject {
        QV_CLASS(TJob, TObject)
    public:
        QV_NESTED_ENUM(TJob, TKind, kNone, kRough, kProfile, kFace, kPartOff)
        QV_NESTED_ENUM(TJob, TActiveState, asOff, asOnButHidden, asOnAndVisible)
        static constexpr const char* kDefaultToolDef = "DCMT070204R";

        class TObjectList {
        public:
            TJob& CreateAndAdd(int Id, TFreeCadLatheModel& Model);
            TJob* GetFirstActiveJob() const;
            int GetFirstActiveJobIndex() const;
            int Count() const { return static_cast<int>(FItems.size()); }
            TJob& Items(int I) const { return *FItems.at(static_cast<size_t>(I)); }
            void Clear() { FItems.clear(); }
            int IndexOf(const TJob* Job) const;

        private:
            std::vector<std::unique_ptr<TJob>> FItems;
        };

        TJob(int RefId, TObjectList* Owner, TFreeCadLatheModel* Model);

        void Initialize(const std::string& Name, TKind Kind, TActiveState State);
        std::string GetSectionName() const;
        // Raises eMinor when the section's "RefId" is not the job's.
        void ReadFrom(TSysIniFile& Ini);
        void WriteTo(TSysIniFile& Ini) const;
        void LoadSecondaries();

        TSequence CreateSequence() const;
        TSequence CreateSequence(const TEdge& StartEdge, bool Reversed) const;
        std::string GetLocalFileName(const std::string& FileName, bool ForceFolders) const;
        TProjectFiles::TFileInfo GetPythonFileInfo() const;
        // The insert's shape letter: the first character of the designation when it is A-Z.
        bool TryGetToolShapeLetter(char& Letter) const;
        // Shows the warning of a designation that is not 11 characters or does not start with
        // a letter A-Z; true when it was shown.
        bool WarnOnToolDef() const;
        const std::vector<TVector3D>& CheckAndGetLinPointList();
        void Draw();

        int OwnerIdx() const;
        int OwnerActiveIdx() const;
        std::string Caption() const;
        bool Active() const { return FActiveState != asOff; }
        bool Visible() const { return FActiveState == asOnAndVisible; }

        int FRefId = 0;
        TObjectList* FOwner = nullptr;
        TFreeCadLatheModel* FModel = nullptr;
        std::string FName;
        TKind FKind = kNone;
        TActiveState FActiveState = asOff;
        TIntegerSequence FEdgeSeq;
        std::string FToolDef = kDefaultToolDef;
        double FToolRot = 0;
        TFaceProp FToolProps;
        std::unique_ptr<TLatheShape> FToolShape;
        TProg FProg;
    };

    TFreeCadLatheModel();
    ~TFreeCadLatheModel() override;

    static TxBool GetHasStepOrWire(const std::string& Definition);
    void Initialize(const std::string& Definition);
    void ReloadConfig();
    void SaveConfig();
    void EdgeListTessBox(TSysPointStatRec& Stat) const;
    bool IsEdgeChainClosed() const;
    TEdge* FindEdge(int RefId) const;

    // ---- job scripts ----
    static bool TryFindRange(const std::string& Name, const TStringList& Lines, int& From, int& To);
    static int ResetRange(TStringList& Lines, int From, int To);
    // Fills the ranges; raises eMinor (the lines unchanged) when the job's edges make no
    // sequence.
    void PrepareJob(TJob& Job, TStringList& Lines) const;
    static void PrepareTool(const TJob& Job, TStringList& Lines);
    static void SubstVars(TStringList& Source, const TStringList& Vars);

    TProjectFiles& ProjectFiles() { return *FProjectFiles; }
    const std::map<int, std::unique_ptr<TEdge>>& EdgeDict() const { return FEdgeDict; }
    const std::vector<TEdge*>& EdgeList() const { return FEdgeList; }
    TJob::TObjectList& JobList() { return FJobList; }
    TStock& Stock() { return FStock; }
    const TStock& Stock() const { return FStock; }

    // The maker of tool and outline shapes; none unless the display side sets one.
    static void SetShapeMaker(TLatheShapeMaker Maker);
    static const TLatheShapeMaker& ShapeMaker();

private:
    void LoadEdges();
    void LoadConfig();
    void CreateDefaults();
    void ComputeStock();
    // Shows a fault of a file the program read; the model goes on without the bad entry.
    static void ReportFileError(const std::string& FileName, const std::string& Text);

    std::unique_ptr<TProjectFiles> FProjectFiles;
    std::map<int, std::unique_ptr<TEdge>> FEdgeDict;
    std::vector<TEdge*> FEdgeList;
    TJob::TObjectList FJobList;
    TStock FStock;
};

void FreeCadLatheModelInitialize();
void FreeCadLatheModelFinalize();
int FreeCadLatheModelInitCount();

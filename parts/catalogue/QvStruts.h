// The struts that brace one frame member against another: the standard strut (a 4 : 3 : 5
// diagonal tube) and the angle bracket, both sized by one integer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "QvBase.h"
#include "SysMatrix4D.h"

class TQvCylindricBase;
class TQvSchraube;
class TSysXMLDocument;

class TQvStrutBase : public TQvMolecule {
    QV_CLASS(TQvStrutBase, TQvMolecule)
public:
    TQvStrutBase();
    void Init(const std::string& AName, TQvProfile Profil, int ASize);
    using TQvElement::Init;
    int Size() const { return FSize; }

protected:
    // The parts, the box and the article of the kind; runs once per build.
    virtual void CreateParts() = 0;
    void Build();
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnAfterCreateByParam() override;
    std::string OnGetAdditionalQvParams() override;

    int FSize = 1;
};

class TQvStrutStd : public TQvStrutBase {
    QV_CLASS(TQvStrutStd, TQvStrutBase)
public:
    TQvStrutStd() = default;
    // The standard strut's article for Size 1 to 8 on the raster of Profil, followed by Ext;
    // empty where the kit has none.
    static std::string GetBaseArtNr(int ASize, TQvProfile Profil, const std::string& Ext);
    void MakeCaption() override;

protected:
    void CreateParts() override;
};

class TQvAngleBracket : public TQvStrutBase {
    QV_CLASS(TQvAngleBracket, TQvStrutBase)
public:
    TQvAngleBracket() = default;
    void MakeCaption() override;

protected:
    void CreateParts() override;
};

// An invisible, clickable marker at one possible strut placing of a connection; its set says
// which strut stands there.
class TQvStrutControl : public TQvMolecule {
    QV_CLASS(TQvStrutControl, TQvMolecule)
public:
    QV_NESTED_ENUM(TQvStrutControl, TPlacing, stcNone, stcLL, stcUL, stcUM, stcUR, stcLR, stcDP)
    QV_NESTED_ENUM(TQvStrutControl, TKind, stkNone, stkStd, stkAngleBracket, stkUni)

    // Written to the strut file field by field: the field names and their order are the file's.
    class TParams : public TObject {
        QV_CLASS(TParams, TObject)
    public:
        explicit TParams(const std::string& AName = "") : FName(AName) {}
        // All but the name.
        void AssignValues(const TParams& Source);

        std::string FName;
        bool FEnabled = false;
        TKind FKind = stkNone;
        bool FSteep = false;
        int FSize = 0;
    };

    TQvStrutControl();
    // apNone keeps the current profile.
    void Init(TQvProfile Profil, TPlacing APlacing);
    using TQvElement::Init;
    TPlacing Placing() const { return FPlacing; }
    // The set is the strut manager's; a control read from an element line has none yet.
    void SetParams(TParams* AParams) { FParams = AParams; }
    TParams* Params() const { return FParams; }
    // Clicks are judged here: y runs from 0 at the foot to 1 at the far end of the diagonal.
    TCoordSystem3D PickPlane() const;
    // Between flat (4 across for 3 up) and steep; twice restores the control.
    void FlipSteepFlat();
    // Null when the set gives none.
    std::unique_ptr<TQvStrutBase> CreateStrutFromParams() const;

protected:
    void OnAfterCreateByParam() override;
    std::string OnGetAdditionalQvParams() override;

private:
    void CreateParts();
    TPlacing FPlacing = stcNone;
    TParams* FParams = nullptr;
};

// The controls of one connection, followed by the struts made from their sets.
class TQvStrutGroup : public TQvGroup {
    QV_CLASS(TQvStrutGroup, TQvGroup)
public:
    TQvStrutGroup();
    explicit TQvStrutGroup(const std::string& AName);
    // Rebuilds the struts behind the controls; ForceActive gives a group without any strut a
    // standard strut of size 2 at its middle control.
    void CheckAndActivateStruts(bool ForceActive);
    // Each control with the strut at its origin, or null.
    std::map<TQvStrutControl*, TQvStrutBase*> CreateDict() const;
    // ST (the control's current strut or null) gives way to the strut of the control's set.
    static void ReplaceOrDeleteExistingStrut(TQvStrutControl& STC, TQvStrutBase* ST);
};

// A strut between two freely picked points, built entirely from its parameter set.
class TQvStrutUniBase : public TQvAssembly {
    QV_CLASS(TQvStrutUniBase, TQvAssembly)
public:
    QV_NESTED_ENUM(TQvStrutUniBase, TKind, sukNone, sukFlex, sukFixed)

    // One picked end: the element it lies on and the picked transform, local and global. The
    // global transform's Z axis is the element direction at the point.
    struct TPoint {
        std::string FName;
        TQvProfile FProfil = apNone;
        std::string FLocalTM;
        std::string FGlobalTM;

        void Init(const std::string& AName, TQvProfile AProfil, const std::string& ALocalTM,
                  const std::string& AGlobalTM);
        double GetFlexOffset() const { return FlexOffset(FProfil); }
        double GetFixedOffset() const { return FixedOffset(FProfil); }
        // The tip's article, empty off the 25, 40 and 50 rasters.
        std::string GetBaseArtNr(bool Left) const;
        std::unique_ptr<TQvCylindricBase> GetCrossPiece(const std::string& AName) const;
        std::unique_ptr<TQvSchraube> GetScrew(const std::string& AName) const;
    };

    // Written to the strut file like the control's set, the points as records.
    class TParams : public TObject {
        QV_CLASS(TParams, TObject)
    public:
        explicit TParams(const std::string& AName = "") : FName(AName) {}
        void Init(TKind AKind, const TPoint& A, const TPoint& B);
        // Kind and points; the name stays.
        void AssignValues(const TParams& Source);
        double GetOffset(const TPoint& P) const;
        // The two strut ends (with the strut direction as normal, towards the other end), the
        // element directions and the elevations over the elements' faces; false when the ends
        // coincide.
        bool TryGetPointDirs(TVertex3D& ResA, TVertex3D& ResB, TVector3D& DirA, TVector3D& DirB,
                             double& DegA, double& DegB) const;

        std::string FName;
        TKind FKind = sukNone;
        TPoint FPointA;
        TPoint FPointB;
    };

    struct TTubeParams {
        double Dist = 0;
        double Len = 0;
        double Diam = 0;
        double MoveZ = 0;
        int Size = 0;
        bool ErrToShort = false;
        bool ErrToLong = false;
        bool ErrRaster = false;
        std::string ArtNr;
    };

    TQvStrutUniBase() = default;
    // The set is the caller's and must outlive the strut.
    void SetParams(TParams* AParams) { FParams = AParams; }
    TParams* Params() const { return FParams; }
    // Builds the strut from its set; a set without two distinct ends leaves it without parts,
    // marked as faulty.
    void Init();
    using TQvElement::Init;

    static double FlexOffset(TQvProfile Profil);
    static double FixedOffset(TQvProfile Profil);
    static TTubeParams TubeParamsFlex(const TVector3D& A, const TVector3D& B);
    static TTubeParams TubeParamsFixed(const TVector3D& A, const TVector3D& B, TQvProfile Profil);
    // The turn about the strut axis (Z of M) that brings the bent foot (T) closest to ElemDir.
    static double CalcLocalTipRot(const TVector3D& ElemDir, const TMatrix& M, const TMatrix& T);
    // Null for a vertex without direction.
    static std::unique_ptr<TQvMultiVolume> CreateTip(const std::string& AName, double RM,
                                                     const TVertex3D& Vertex,
                                                     const TVector3D& ElemDir, double AngleDeg);

protected:
    virtual void CreateParts() = 0;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;

    TParams* FParams = nullptr;
};

class TQvStrutUniFlex : public TQvStrutUniBase {
    QV_CLASS(TQvStrutUniFlex, TQvStrutUniBase)
public:
    TQvStrutUniFlex() = default;

protected:
    void CreateParts() override;
};

class TQvStrutUniFixed : public TQvStrutUniBase {
    QV_CLASS(TQvStrutUniFixed, TQvStrutUniBase)
public:
    TQvStrutUniFixed() = default;

protected:
    void CreateParts() override;
};

// The interactive tool that places a universal strut between two picked points: it keeps the
// picked elements, shows end marks, a check cylinder and, when the pair fits, the proposal.
class TQvStrutFactory : public TQvGroup {
    QV_CLASS(TQvStrutFactory, TQvGroup)
public:
    QV_NESTED_ENUM(TQvStrutFactory, TPoint, ptNone, ptA, ptB)

    class TItem : public TObject {
        QV_CLASS(TItem, TObject)
    public:
        explicit TItem(TQvElement* AQvE);
        void Init(const TMatrix4D& ATM) { FTM = ATM; }
        TQvElement* QvE() const { return FQvE; }
        TQvProfile Profil() const { return FProfil; }
        bool IsFlex() const { return FIsFlex; }
        const TMatrix4D& TM() const { return FTM; }
        double Offset() const;
        // The strut end of the last pick.
        TVertex3D GetOwnTipVertex() const;
        // The strut end a pick of that point of the element would give.
        TVertex3D GetQveTipVertex(const TLocalPickPoint& PickPoint) const;
        TQvStrutUniBase::TPoint GetPoint() const;

    private:
        TQvElement* FQvE;
        TQvProfile FProfil = apNone;
        bool FIsFlex = false;
        TMatrix4D FTM;
    };

    TQvStrutFactory();
    ~TQvStrutFactory() override;
    void Init(TSelectedFromDialog ASelectedFromDialog);
    using TQvElement::Init;
    void Clear() override;
    void ResetParams();
    void SetPoint(TQvElement* QvE, const TMatrix4D& ATM, bool ForceMaster);

    bool Active() const { return !FDict.empty(); }
    bool Initialized() const { return FItemA && FItemB; }
    bool Ready() const { return FReady; }
    TPoint CurrPoint() const { return FCurrPoint; }
    TItem* ItemA() const { return FItemA; }
    TItem* ItemB() const { return FItemB; }
    void SetItemA(TItem* Value);
    void SetItemB(TItem* Value) { FItemB = Value; }
    TSelectedFromDialog Mode() const { return FSelectedFromDialog; }
    TQvStrutUniBase* EditBase() const { return FEditBase; }
    // The edited strut is hidden while it is edited.
    void SetEditBase(TQvStrutUniBase* Value);

    // The strut of the set's kind, built from it; the set must outlive it.
    static std::unique_ptr<TQvStrutUniBase> CreateStrut(TQvStrutUniBase::TParams& Params);
    // Left: the angle between N and P->Q in [24.25, 90]; Right: at least 410 apart.
    static TxBool FlexAngleClass(const TVector3D& P, const TVector3D& Q, const TVector3D& N);
    static int FixedAngleClass(double C, double Sign);
    static bool IsFixedPairValid(const TVertex3D& VA, const TVertex3D& VB, TQvProfile Profil);

private:
    void DeleteProposal();
    void UpdateProposal();
    // "A" or "B", green, placed by the item's pick.
    void AddEndMark(const std::string& AName, const TItem& Item, bool Flex);
    bool CheckFlexProposal();
    bool CheckFixedProposal();
    // The check cylinder between the two strut ends, inserted between the marks.
    bool AddCheckCylinder(double Diam, const TVector3D& A, const TVector3D& B,
                          const TBaseColor& Color);
    std::vector<TItem*> OtherItems() const;
    void MarkStartPoints(bool Flex);
    void MarkEndPointsFlex();
    void MarkEndPointsFixed();
    void ResetPickPointColors();

    std::vector<std::pair<TQvElement*, std::unique_ptr<TItem>>> FDict;
    TPoint FCurrPoint = ptNone;
    bool FReady = false;
    TItem* FItemA = nullptr;
    TItem* FItemB = nullptr;
    TSelectedFromDialog FSelectedFromDialog = sdNone;
    TQvStrutUniBase* FEditBase = nullptr;
    std::unique_ptr<TQvStrutUniBase::TParams> FTmpParams;
};

// The lasting record of one builder model's strut decisions: the standard set of every strut
// control and the universal set of every universal strut, by name.
class TQvStrutManager : public TObject {
    QV_CLASS(TQvStrutManager, TObject)
public:
    QV_EXCEPTIONS(TQvStrutManager);
    using TStdParams = std::map<std::string, std::unique_ptr<TQvStrutControl::TParams>>;
    using TUniParams = std::map<std::string, std::unique_ptr<TQvStrutUniBase::TParams>>;

    TInitState ParamsState() const { return FParamsState; }
    TInitState StdState() const { return FStdState; }
    void SetStdState(TInitState Value) { FStdState = Value; }
    TStdParams& StdParams() { return FStdParamsDict; }
    TUniParams& UniParams() { return FUniParamsDict; }
    // Only a loaded manager is emptied (and then finalized).
    void Clear();

    // The strut file; loaded afterwards whatever the outcome. A file that fails to load is
    // logged and kept: the next save first moves it to "<file>.bak".
    void LoadFromFile(const std::string& FileName);
    // False (and logged) when the file could not be written.
    bool SaveToFile(const std::string& FileName);
    void LoadFromXml(TSysXMLDocument& Doc);
    void SaveToXml(TSysXMLDocument& Doc) const;

    // Named "<A>-<B>-U<n>" with the first free n.
    TQvStrutUniBase::TParams& CreateNewStrutUniParam(TQvStrutUniBase::TKind Kind,
                                                     const TQvStrutUniBase::TPoint& PointA,
                                                     const TQvStrutUniBase::TPoint& PointB);
    // A deleted strut: its universal set goes, a standard set is only disabled.
    void DeactivateStrut(TQvElement& QvE);
    void DeactivateStdStrutGroup();
    void DeactivateUniStrutGroup() { FUniParamsDict.clear(); }
    // The standard strut itself, else the universal strut among QvE and its ancestors.
    static bool IsStrut(TQvElement* QvE, TQvElement*& Res);
    // A click at Pos (model coordinates) on a control in the standard-strut edit mode.
    void HandleSelection(TQvStrutControl& STC, const TVector3D& Pos);
    // The Shift key's state; the GUI sets it, without it Shift is never down.
    static void SetShiftState(std::function<bool()> Value);

private:
    using TDict = std::map<TQvStrutControl*, TQvStrutBase*>;
    static void ActivateControl(TQvStrutControl& STC);
    static bool StepControlParams(TQvStrutControl& STC, int Zone);
    static void FlipGroup(const TDict& Dict);
    static void CountGroupStruts(const TDict& Dict, TQvStrutControl& STC, int& N, TQvStrutBase*& S,
                                 TQvStrutControl*& O, TQvStrutBase*& OS);

    // Moves the file that failed to load out of the way of the first save.
    bool KeepUnreadableFile();

    TInitState FParamsState = sCreated;
    TStdParams FStdParamsDict;
    TUniParams FUniParamsDict;
    TInitState FStdState = sCreated;
    std::string FUnreadableFile;
};

QV_RTTI_RECORD_DECLARE(TQvStrutUniBase::TPoint)

// A turned part from Height1 (diameter Diam1) to Height2 (diameter Diam2) along Z.
std::unique_ptr<TQvCylindricBase> CreateTurnedPart(const std::string& Name, double Diam1,
                                                   double Diam2, double Height1, double Height2);
std::unique_ptr<TQvCylindricBase> CreateCylinderPart(const std::string& Name, double Diam,
                                                     double Height);

// A tube of outer diameter D and bore A with 42 mm end zones of the middle diameter.
std::unique_ptr<TQvCylindricBase> CreateTubeElement(const std::string& AName, double D, double A,
                                                    double H);
// B lies higher above the plane through A with normal N than its foot there is away from A.
bool IsSteepToPlane(const TVector3D& A, const TVector3D& N, const TVector3D& B);
bool IsSameDirection(const TVector3D& A, const TVector3D& B);

void QvStrutsInitialize();
void QvStrutsFinalize();

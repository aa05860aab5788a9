// Elements whose geometry is a kernel solid: a box, a round part, a part read from the
// article's STEP resource, and the parametric primitives. An element shows one version of its
// shape at a time (its own shape, the height-cut solid, the layers, the chamfer/fillet result
// or a temporary one); each stored version is a sub-file of the project's work folder.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AdaptationObjects.h"
#include "QvBase.h"
#include "occ.solidcutter.h"
#include "occ.types.h"

class TOpenBinaryConvexFaces;
class TOpenBinaryEdges;
class TOpenBinaryPoints;

class TQvOccElement : public TQvElement {
    QV_CLASS(TQvOccElement, TQvElement)
public:
    QV_EXCEPTIONS(TQvOccElement);
    QV_NESTED_ENUM(TQvOccElement, TViewMode, vmNone, vmWorkPiece, vmSolid, vmLayer, vmChamFill,
                   vmTempSolid, vmTempChamFill)
    QV_NESTED_ENUM(TQvOccElement, TSubFileName, fnSource, fnWorkpiece, fnSolid, fnCommon, fnLayer,
                   fnChamFill)

    TQvOccElement();
    ~TQvOccElement() override;
    void Init(const std::string& Name, const std::string& BaseArtNr, bool NoWrite);
    using TQvElement::Init;

    // ---- File names ----
    // Folder Prefix, "TQvOccElement-<two-digit id>-%s.stp".
    static std::string GetFileNameMask(const std::string& Prefix, int LocalId);
    void SetFileNameMask(const std::string& Prefix, int LocalId, bool DeleteFiles);
    // Every kernel-shape element below Container, numbered from 1.
    static void AssignFileNames(const TQvElement& Container, const std::string& Prefix,
                                bool Delete);
    // The sub-files that SetFileNameMask deletes, of every id in Folder.
    static void DeleteSubFiles(const std::string& Folder);
    const std::string& FileNameMask() const { return FFileNameMask; }
    std::string GetFN(TSubFileName Kind) const;
    std::string GetFileNameLayerList() const;
    static std::string SubFileText(TSubFileName Kind);

    // ---- View modes ----
    TViewMode ViewMode() const { return FViewMode; }
    void SetViewMode(TViewMode Mode) { TrySetViewMode(Mode); }
    bool TrySetViewMode(TViewMode Mode);
    bool TrySetViewModeFromFile(TViewMode Mode);
    bool TrySetViewModeFromObject(TViewMode Mode, TOccObject& Obj);
    TOccObject& TempSolid();
    TOccObject& TempChamFill();
    bool WorkPieceAsFile() const { return FWorkPieceAsFile; }
    const std::string& LabelText() const { return FLabelText; }
    void SetLabelText(const std::string& V) { FLabelText = V; }
    double LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(double V) { FLabelPosition = V; }
    int VisibleFaceCount() const { return FVisibleFaceCount; }
    // Shows a solid cut from its blank (the face cut, the height cut, a rest machined to the
    // workpiece's face), not the blank itself.
    bool Machined() const { return FViewMode == vmSolid || FViewMode == vmTempSolid; }
    // Shows Local, in its own coordinates, as its machined solid, kept in its solid sub-file
    // where it has one; false when it cannot.
    bool TakeMachinedSolid(const TOccObject& Local);
    // Back to its blank; the solid sub-file goes.
    void DropMachinedSolid();
    // Notes that the solid it shows is its blank with the workpiece Workpiece (a signature of
    // the workpiece's files) cut out of it where the element stands now; any other solid it
    // takes, and a move, end the note.
    void NoteCutByWorkpiece(const std::string& Workpiece);
    // Whether the solid it shows was cut so, by that workpiece, where it stands now: it shares
    // nothing with the workpiece then.
    bool CutByWorkpieceHere(const std::string& Workpiece) const;
    // What the solid it shows weighs, machined from a blank of EN-AW5083, in g; 0 without one.
    double SolidWeight();

    // ---- Cuts and layers ----
    TOccSolidCutter::TItemList& LayerList() { return *FLayerList; }
    bool BuildHeightCut(const TOccSolidCutter::TItemList& CutList);
    bool BuildLayerShape(double CutDistance);
    void LoadLayerList();
    bool TryValidateDims();

    // Builds the element's own shape into Obj.
    virtual void CreateWorkpieceShape(TOccObject& Obj) = 0;

protected:
    void MakeFacesLight(TOpenBinaryConvexFaces& OB) override;
    void MakeEdgesLight(TOpenBinaryEdges& OB) override;
    void MakePointsStandard(TOpenBinaryPoints& OB) override;
    // Into the shared kernel draw context, moved by the element's placement.
    void MakeFacesNormal() override;
    void MakeEdgesNormal() override;
    void MakeLinesNormal() override {}
    void MakeFacesDetailed() override { MakeFacesNormal(); }
    void MakeLinesDetailed() override { MakeLinesNormal(); }
    void MakeEdgesDetailed() override { MakeEdgesNormal(); }
    void DoWrite(TSysIniFile& File) override;
    void SetWorkPieceAsFile(bool V) { FWorkPieceAsFile = V; }
    // Obj takes Shape, or the empty placeholder when there is none.
    static void AssignOrDummy(TOccObject& Obj, std::unique_ptr<TOccObject> Shape);

private:
    void TakeShape(TViewMode Mode, const TOccObject& Obj);
    bool LoadSolidFor(TViewMode Current, TSubFileName Kind, TOccObject& Obj) const;

    TViewMode FViewMode = vmNone;
    std::string FFileNameMask;
    bool FWorkPieceAsFile = false;
    std::string FLabelText;
    double FLabelPosition = 0;
    int FVisibleFaceCount = -1;
    std::unique_ptr<TOccSolidCutter::TItemList> FLayerList;
    std::unique_ptr<TOccObject> FTempSolid;
    std::unique_ptr<TOccObject> FTempChamFill;
    struct TWorkpieceCut {
        std::string Workpiece;
        TMatrix TM{};
    };
    std::optional<TWorkpieceCut> FCutByWorkpiece;
};

class TQvOccCylinderRect : public TQvOccElement {
    QV_CLASS(TQvOccCylinderRect, TQvOccElement)
public:
    void Initialize(double L, double W, double H);
    void CreateWorkpieceShape(TOccObject& Obj) override;
    TMatrix QvxToCatiaTM() override;

protected:
    void OnCreateByParam() override;
};

class TQvOccCylinderCirc : public TQvOccElement {
    QV_CLASS(TQvOccCylinderCirc, TQvOccElement)
public:
    // A round part's box is the larger diameter square.
    void Initialize(double DiameterA, double DiameterB, double Height);
    void CreateWorkpieceShape(TOccObject& Obj) override;
    double DiameterA() const { return FDiameterA; }
    double DiameterB() const { return FDiameterB; }
    double Height() const { return FHeight; }

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;

private:
    double FDiameterA = 0, FDiameterB = 0, FHeight = 0;
};

// A line rest made from its dimensions: the block with its roof across its width that the delta
// block draws, as a kernel solid, so that the build can machine it to a curved face.
class TQvOccDeltablock : public TQvOccElement {
    QV_CLASS(TQvOccDeltablock, TQvOccElement)
public:
    // The box (0, 0, 0)-(L, W, H) with the ridge along its length at H, Delta above the box's
    // top; it bears on the workpiece at the ridge's middle.
    void Initialize(double L, double W, double H, double Delta);
    double Delta() const { return FDelta; }
    void CreateWorkpieceShape(TOccObject& Obj) override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;

private:
    double FDelta = 0;
};

class TQvOccStep : public TQvOccElement {
    QV_CLASS(TQvOccStep, TQvOccElement)
public:
    void Initialize(const std::string& Name, double L, double W, double H);
    void CreateWorkpieceShape(TOccObject& Obj) override;
    TMatrix QvxToCatiaTM() override;
    // "stp/<article number>.stp" in the resources; empty for a number that is no plain name.
    static std::string GetResFileName(const std::string& ArtNr);
    static bool ExistsResFile(const std::string& ArtNr, std::string& FileName);
};

class TQvOccParametric : public TQvOccElement {
    QV_CLASS(TQvOccParametric, TQvOccElement)
public:
    void Initialize(const std::string& Params);
    const std::string& Params() const { return FParams; }

private:
    std::string FParams;
};

class TQvOccPrimitive : public TQvOccParametric {
    QV_CLASS(TQvOccPrimitive, TQvOccParametric)
public:
    void Initialize(TPassStdBoolObj BoolObj, const std::string& Params);
    using TQvOccParametric::Initialize;
    TPassStdBoolObj BoolObj() const { return FBoolObj; }
    void CreateWorkpieceShape(TOccObject& Obj) override;
    static std::unique_ptr<TOccObject> CreatePrimitive(TPassStdBoolObj BoolObj,
                                                       const std::string& Params);

protected:
    void OnCreateByParam() override;

private:
    TPassStdBoolObj FBoolObj = psbNone;
};

// Draw contexts that turn a kernel tessellation into the display lists, moved by a matrix.
class TOccDrawContextStandard : public TOccSimpleDrawContext {
    QV_CLASS(TOccDrawContextStandard, TOccSimpleDrawContext)
public:
    explicit TOccDrawContextStandard(const TMatrix& TM) : FTM(TM) {}

protected:
    TMatrix FTM;
};

// Every vertex once, with a zero normal.
class TOccDrawContextPointsStandard : public TOccDrawContextStandard {
    QV_CLASS(TOccDrawContextPointsStandard, TOccDrawContextStandard)
public:
    TOccDrawContextPointsStandard(TOpenBinaryPoints& OB, const TMatrix& TM)
        : TOccDrawContextStandard(TM), FOB(OB) {}

protected:
    void DoVertex(const TVertex3D& V, TObject* Props) override;

private:
    TOpenBinaryPoints& FOB;
};

// Each edge's polyline as segments, each segment once.
class TOccDrawContextEdgesStandard : public TOccDrawContextStandard {
    QV_CLASS(TOccDrawContextEdgesStandard, TOccDrawContextStandard)
public:
    TOccDrawContextEdgesStandard(TOpenBinaryEdges& OB, const TMatrix& TM)
        : TOccDrawContextStandard(TM), FOB(OB) {}

protected:
    void DoEdgeBegin() override { FOpen = false; }
    void DoVertex(const TVertex3D& V, TObject* Props) override;

private:
    TOpenBinaryEdges& FOB;
    bool FOpen = false;
    TVector3D FCurr{0, 0, 0};
};

// Each edge drawn straight into the current kernel as a chain of tubes and spheres, thick
// enough to be seen over the solid (the chamfer and fillet edge display).
class TOccDrawContextEdgesChamFill : public TOccDrawContextStandard {
    QV_CLASS(TOccDrawContextEdgesChamFill, TOccDrawContextStandard)
public:
    using TOccDrawContextStandard::TOccDrawContextStandard;
    double TubeRad() const { return FTubeRad; }

protected:
    void DoEdgeBegin() override;
    void DoVertex(const TVertex3D& V, TObject* Props) override;
    void DoEnd() override;

private:
    double FTubeRad = 0;
    bool FOpen = false;
    TVector3D FCurr{0, 0, 0};
};

// Each face's vertex sequence as a triangle fan around its first vertex.
class TOccDrawContextFacesStandard : public TOccDrawContextStandard {
    QV_CLASS(TOccDrawContextFacesStandard, TOccDrawContextStandard)
public:
    TOccDrawContextFacesStandard(TOpenBinaryConvexFaces& OB, const TMatrix& TM)
        : TOccDrawContextStandard(TM), FOB(OB) {}

protected:
    void DoFaceBegin() override { FCount = 0; }
    void DoVertex(const TVertex3D& V, TObject* Props) override;

private:
    TOpenBinaryConvexFaces& FOB;
    int FCount = 0;
    TVertex3D FArr[3]{};
};

// The settings every installed shape gets.
TSysVisuSettings* QvOccVisuSettings();

void QvOccElementInitialize();
void QvOccElementFinalize();

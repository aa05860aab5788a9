// Cuboids: the kit's straight profile bars, drawn from raster cells of their profile, with
// the raster element base they share with the base plates, the pattern table of the bored
// cuboid lines and the frame destination grid those cuboids take from it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "QvBase.h"
#include "QvFrameDestGrid.h"
#include "SysWin.h"

class TQvDockList;

QV_ENUM(TQvQCreateMode, qcmFixedLength, qcmVarLength, qcmMassiv, qcmLight, qcmVarMassiv,
        qcmVarLight)

// The element whose raster lies on its faces: docks, pick points and face centres.
class TQvQRElement : public TQvQElement {
    QV_CLASS(TQvQRElement, TQvQElement)
public:
    TQvQRElement() = default;
    TQvQRElement(const std::string& Name, TQvProfile Profil) { Init(Name, Profil); }
    void Init(const std::string& Name, TQvProfile Profil);
    using TQvElement::Init;

    double RNMinus(TQvAlign A) override;
    double RNPlus(TQvAlign A) override;
    // The raster position nearest the middle on the own axis, the lower one for odd counts.
    double NMitte(TQvAlign A);
    virtual double RRastermass(TQvAlign A);
    void Connect(TQvElement& E, TQvAlign A, TConnect Mode) override;
    // Every concrete raster element has its own.
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvElement::MakeFrameDests;
    void MakeStrebdocks(TObjectListX& List) override;
    void MakeECPoints(TStringList& SL) override;

protected:
    bool OnOwnAxis(TQvAlign A);
    double Extent(TQvAlign A) const;
    // The strut docks of one side onto the raster of its face.
    void MakeStrebdocksOf(TObjectListX& List, TQvAlign S);
    void DoMakeValid() override;
};

class TQvQuader : public TQvQRElement {
    QV_CLASS(TQvQuader, TQvQRElement)
public:
    QV_EXCEPTIONS(TQvQuader);
    using TClass = const TRttiClass*;

    static TClass GetQuaderClassFromProfile(TQvProfile Profil);
    // A cuboid of class Cls: InitQuader, then the alignment with colouring.
    static std::unique_ptr<TQvQuader> CreateQuader(TClass Cls, const std::string& Name,
                                                   TQvProfile Profil, double Length, TQvAlign A,
                                                   TQvQCreateMode Mode);
    static std::unique_ptr<TQvQuader> CreateQuaderFromProfile(const std::string& Name,
                                                              TQvProfile Profil, double Length,
                                                              TQvAlign A, TQvQCreateMode Mode);
    virtual void InitQuader(const std::string& Name, TQvProfile Profil, double Length,
                            TQvQCreateMode Mode) = 0;
    // A cuboid like Source with another length.
    virtual std::unique_ptr<TQvQuader> LMutant(double NewLength) const = 0;
    // Drops the article number and keeps the placement.
    void SetLength(double NewLength);
    std::string DBDimensionen() const override;
};

class TQvQuaderQv : public TQvQuader {
    QV_CLASS(TQvQuaderQv, TQvQuader)
public:
    QV_NESTED_ENUM(TQvQuaderQv, TSubType, stLight, stLightFlat, stMassiv, stPlatte, stSingle)
    class TUkPattern;
    class TZukFrameDestGrid;

    TQvQuaderQv();
    ~TQvQuaderQv() override;
    TSubType SubType() const { return FSubType; }
    bool IsMassiv() const { return FSubType == stMassiv; }
    bool IsPlatte() const { return FSubType == stPlatte; }
    bool IsMassivDrawing() const { return IsMassiv() || IsPlatte(); }

    void InitQuader(const std::string& Name, TQvProfile Profil, double Length,
                    TQvQCreateMode Mode) override;
    void InitLWH(const std::string& Name, TQvProfile Profil, double L, double B, double H) override;
    using TQvElement::InitLWH;
    std::unique_ptr<TQvQuader> LMutant(double NewLength) const override;
    void ResetLibEntry() override;
    TMatrix QvxToCatiaTM() override;
    void ChangeDimension(TValueItems& Dim, int I, double Value) override;
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvQRElement::MakeFrameDests;
    void MakeStrebdocks(TObjectListX& List) override;
    void MakePoints(TLocalPickPoint::TList& SL) override;
    void MakePointsRaster(TLocalPickPoint::TList& SL) override;
    // The grid of a bored cuboid, looked for once per InitQuader; null when it has none.
    TZukFrameDestGrid* ZukFrameDestGrid();
    TInitState ZukFrameDestGridState() const { return FZukFrameDestGridState; }
    struct TFlexParams {
        std::string Key;
        std::string BaseParams;
        std::string IndiParams;
    };
    // The texts of the shared flex part; false for the sub types without one. PatternFound is
    // false when a bored line's table has no pattern.
    bool GetFlexParams(TFlexParams& P, bool& PatternFound) const;
    // The create mode of parameter texts.
    virtual TQvQCreateMode ParamCreateMode() const { return qcmVarLength; }

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    std::string GetCaption() const override;
    void DoWrite(TSysIniFile& File) override;
    void OnCreateByParam() override;
    void OnGetKolbrinSetStripParams(TStringList& ResSL, const TCoordSystem3D& CS) override;
    void MakeFacesNormal() override;
    void MakeFacesDetailed() override;
    void MakeEdgesNormal() override;
    void MakeEdgesDetailed() override;
    void MakeCaption() override;

private:
    void InitFlexData();
    void DoInitFlexData();
    void DrawCells(void (*Massiv)(std::int32_t, std::int32_t, std::int32_t),
                   void (*Light)(std::int32_t, std::int32_t, std::int32_t));
    bool CellCounts(int& NX, int& NY, int& NZ) const;
    TSubType FSubType = stLight;
    TInitState FZukFrameDestGridState = sCreated;
    std::unique_ptr<TZukFrameDestGrid> FZukFrameDestGrid;
};

// The bores along a bored cuboid's length, by profile and length, read once from
// "flex/QL-ZU.csv" in the resource folder.
class TQvQuaderQv::TUkPattern : public TObject {
    QV_CLASS(TUkPattern, TObject)
public:
    QV_EXCEPTIONS_NAMED("TQvQuaderQv.TUkPattern");
    // The default pattern when the table has no row (False then).
    bool TryGetPattern(TQvProfile Profil, double Length, std::string& Pattern);
    void InitializeDictFromCsv();
    // The rows of a table text; raises eMinor for a fourth block or a doubled key.
    void ReadCsvText(const std::string& Text);
    static std::string DefaultPattern(TQvProfile Profil, int Count);
    TInitState State() const { return FState; }
    const std::map<std::string, std::string>& Dict() const { return FDict; }
    // Back to unread, for a new resource folder.
    void Reset();

private:
    void SetCurrent(TQvProfile Profil, double Length);
    void AddRow(const std::vector<std::string>& Cols);
    TInitState FState = sCreated;
    std::map<std::string, std::string> FDict;
    TQvProfile FCurrProfil = apNone;
    double FCurrLen = 0;
    int FCurrCount = 0;
    std::string FCurrKey;
};

// The frame destinations of a bored cuboid's long faces: columns along its length.
class TQvQuaderQv::TZukFrameDestGrid : public TFrameDestGrid {
    QV_CLASS(TZukFrameDestGrid, TFrameDestGrid)
public:
    TZukFrameDestGrid(TQvProfile Profil, const std::string& Pattern)
        : FProfil(Profil), FPattern(Pattern) {}
    void Initialize();
    void MkFrameDests(TQvElement& Q, TQvDockList& SL, TQvProfile T, TQvAlign A);
    TQvProfile Profil() const { return FProfil; }
    const std::string& Pattern() const { return FPattern; }

private:
    TQvProfile FProfil;
    std::string FPattern;
};

class TQvQuaderMassiv : public TQvQuaderQv {
    QV_CLASS(TQvQuaderMassiv, TQvQuaderQv)
public:
    void ChangeDimension(TValueItems& Dim, int I, double Value) override;
    std::string DBBezeichnung() const override { return "Quader"; }
    TQvQCreateMode ParamCreateMode() const override { return qcmMassiv; }
};

class TQvQuaderLight : public TQvQuaderQv {
    QV_CLASS(TQvQuaderLight, TQvQuaderQv)
public:
    void ChangeDimension(TValueItems& Dim, int I, double Value) override;
    std::string DBBezeichnung() const override { return "Quader Light"; }
    TQvQCreateMode ParamCreateMode() const override { return qcmVarLight; }
};

// A cuboid of the positioning kit whose look is a shared flex part built from profile and length.
class TQvQuaderFlex : public TQvQuader {
    QV_CLASS(TQvQuaderFlex, TQvQuader)
public:
    // The length rounded up to whole millimetres, the profile width across; the mode has no
    // effect.
    void InitQuader(const std::string& Name, TQvProfile Profil, double Length,
                    TQvQCreateMode Mode) override;
    // Raises eSevere for a kit profile without article prefix, with the provisional number
    // already stored.
    void InitIntern(const std::string& Name, TQvProfile Profil, double L, double H);
    std::unique_ptr<TQvQuader> LMutant(double NewLength) const override;
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvQRElement::MakeFrameDests;
    void DrawFlexCaption() override;

protected:
    void MakeCaption() override {}

private:
    void InitFlexData(double Bottom, double Top);
};

class TQvQuaderKTRX : public TQvQuaderFlex {
    QV_CLASS(TQvQuaderKTRX, TQvQuaderFlex)
public:
    TQvQuaderKTRX() { SetTag(tgNoVerbinder); }
    TMatrix QvxToCatiaTM() override;
    void MakePointsRaster(TLocalPickPoint::TList& SL) override;
    // The line pass draws circles on the long faces while the flex part is not ready.
    void MakeLinesNormal() override { DrawLines(0); }
    void MakeLinesDetailed() override { DrawLines(-0.5); }

protected:
    void DoWrite(TSysIniFile& File) override;
    void OnCreateByParam() override;
    void OnGetKolbrinSetStripParams(TStringList& ResSL, const TCoordSystem3D& CS) override;

private:
    void DrawLines(double Z);
};

// The universal cuboid of the sandwich profiles: a square bar of the profile width along X, Y
// or Z, drawn as a box with the hole raster on its faces.
class TQvQuaderUniversal : public TQvQuader {
    QV_CLASS(TQvQuaderUniversal, TQvQuader)
public:
    TQvQuaderUniversal() = default;
    TQvQuaderUniversal(const std::string& Name, TQvProfile Profil, double Length, TQvAlign A,
                       bool VarLength) {
        Init(Name, Profil, Length, A, VarLength);
    }
    // Only the alignments X, Y and Z; VarLength is not read.
    void Init(const std::string& Name, TQvProfile Profil, double Length, TQvAlign A,
              bool VarLength);
    using TQvQRElement::Init;
    void InitLWH(const std::string& Name, TQvProfile Profil, double L, double B, double H) override;
    using TQvElement::InitLWH;
    // Fixed by its constructor: a new length changes nothing.
    void InitQuader(const std::string&, TQvProfile, double, TQvQCreateMode) override {}
    std::unique_ptr<TQvQuader> LMutant(double NewLength) const override;
    void DoDraw() override;
};

// The article prefixes of the kit cuboids by profile, from section "KitCuboidPrefixes" of
// the kit's role table; a profile the file lacks has none.
std::map<TQvProfile, std::string>& KitCuboidPrefixes();
void LoadKitCuboidPrefixes(const std::string& FileName);
// The colour kit cuboids take when they have none.
const TBaseColor& KitCuboidColor();

// The caption of a cuboid: a frame's or strut's first name word before the article number or
// dimension text.
std::string QuaderCaptionText(const TQvElement& E);
// "X", "Y", "Z", or "@" without alignment: the direction key of the project sections.
std::string QuaderAxisLetter(TQvAlign A);

// One raster-cell primitive of the cell counts of L, W and H under the scale R; nothing when
// a count is 0.
using TRasterCellPrimitive = void (*)(std::int32_t, std::int32_t, std::int32_t);
void DrawRasterCells(double R, double L, double W, double H, TRasterCellPrimitive Primitive);

// The strip placements on a side face for a pin at Pin: the two heights Start, Start + Step,
// ... up to Last nearest to Pin from (X, W, z), each with RZ 0 and 180, after ClassLine.
void AddSideStripParams(TQvElement& E, TStringList& ResSL, const std::string& ClassLine,
                        double Start, double Step, double Last, double X, double W,
                        const TVector3D& Pin);

// Attaches a flex part through Init; an error is logged naming the element, which then goes
// on without its part and is drawn from its own primitives.
void GuardedInitFlexData(const TQvElement& E, const std::function<void()>& Init);

// The program-wide pattern table; exists between the unit's start and end.
TQvQuaderQv::TUkPattern& UkPattern();

void QvQuaderInitialize();
void QvQuaderFinalize();

// The lever-plate system: base plates divided into 100 mm cells whose holes take levers, the
// levers of the two types, the adapter plates that stand on three lever holes and offer a
// profile raster on top, and the position array through which a builder addresses the cells.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "QvDocks.h"
#include "QvKoerper.h"
#include "QvQuader.h"

class TStringList;

// ---- Levers ----------------------------------------------------------------------------------

class TQvVjkHebel : public TQvElement {
    QV_CLASS(TQvVjkHebel, TQvElement)
public:
    using TClass = const TRttiClass*;
    // Element construction, then the class's Init with the name.
    static std::unique_ptr<TQvVjkHebel> Create(TClass Cls, const std::string& Name);
    virtual void Init(const std::string& Name) = 0;
    using TQvElement::Init;
    void DoDraw() override;

protected:
    void OnCreateByParam() override { Init(""); }
    void DoWrite(TSysIniFile& File) override { WriteTyp(File, "LIB"); }
};

class TQvVjqHebel : public TQvVjkHebel {
    QV_CLASS(TQvVjqHebel, TQvVjkHebel)
public:
    void Init(const std::string& Name) override;
    using TQvElement::Init;
};

class TQvXqjHebel : public TQvVjkHebel {
    QV_CLASS(TQvXqjHebel, TQvVjkHebel)
public:
    void Init(const std::string& Name) override;
    using TQvElement::Init;
};

// ---- The position array ----------------------------------------------------------------------

// The cells of a base plate, cell (I, J) at entry I·MCount + J; it never owns its elements.
class TQvVjkAdaArray : public TQvElement::TListX {
public:
    TQvVjkAdaArray(int NCount, int MCount) : FNCount(NCount), FMCount(MCount) {}
    int NCount() const { return FNCount; }
    int MCount() const { return FMCount; }
    // Nil outside the counts and for an empty cell.
    TQvElement* GetItems(int I, int J) const;
    // Outside the counts nothing is stored; the previous entry is not freed.
    void SetItems(int I, int J, TQvElement* Value);
    TQvElement* operator()(int I, int J) const { return GetItems(I, J); }
    // Empties the cells of released elements (tgFreigeben); the other cells keep their place.
    void CleanUp();
    // The element nearest to P; empty cells are passed over.
    TQvElement* FindNearest(const TVector3D& P) const;
    static std::unique_ptr<TQvElement::TListX> CreateCollisionList(TQvElement& Source,
                                                                   TQvElement& Root) {
        return TQvElement::TListX::CreateCollisionList(Source, Root);
    }
    static std::unique_ptr<TQvElement::TListX> PrepareCollisionList(TQvElement& Root) {
        return TQvElement::TListX::PrepareCollisionList(Root);
    }

private:
    bool Inside(int I, int J) const { return I >= 0 && I < FNCount && J >= 0 && J < FMCount; }
    int FNCount, FMCount;
};

// ---- Base plates -----------------------------------------------------------------------------

class TQvGrundplatteVjk : public TQvQRElement {
    QV_CLASS(TQvGrundplatteVjk, TQvQRElement)
public:
    using TClass = const TRttiClass*;
    TQvGrundplatteVjk() = default;
    TQvGrundplatteVjk(const std::string& Name, TQvProfile PlattenProfil, double Length,
                      double Width, double Height) {
        Init(Name, PlattenProfil, Length, Width, Height);
    }
    void Init(const std::string& Name, TQvProfile PlattenProfil, double Length, double Width,
              double Height);
    using TQvQRElement::Init;

    double BDurchmesser = 0;
    double BAbstand = 0;
    double BXOffs = 0, BYOffs = 0;
    int NBX = 0, NBY = 0;
    bool HasAdaptors() const { return FHasAdaptors; }
    void SetHasAdaptors(bool Value) { FHasAdaptors = Value; }
    // The lever class of the plate's type.
    virtual TClass HebelTyp() const = 0;

    // The first raster line of a horizontal axis is the first cell corner, not the edge.
    double RNMinus(TQvAlign A) override;
    double RNPlus(TQvAlign A) override;
    // The bottom docks, then the top docks, as long as no adapters stand on the plate.
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvQRElement::MakeFrameDests;
    void MakePoints(TLocalPickPoint::TList& SL) override;
    // The cell docks of one side in an array of NBX x NBY cells; the caller owns the array and
    // the docks in it.
    std::unique_ptr<TQvVjkAdaArray> CreatePosFields(bool Oben);
    // The cell docks of one side into SL, a plain list or a position array.
    virtual void FrameDestsAdd(TQvElement::TListX& SL, TQvProfile SollProfil, bool Oben) = 0;
    std::string DBDimensionen() const override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
    // Lever base plates offer no strut docks.
    void MakeStrebdocks(TObjectListX& List) override {}
    // The template of a side's docks: named after the plate and the side, at its face.
    std::unique_ptr<TQvDock> DockTemplate(TQvProfile SollProfil, bool Oben);
    // A clone of the template at a point of the plate, placed with the plate.
    TQvDock* CellDock(const TQvDock& T, const std::string& Name, double X, double Y);
    double CellX(int I) const { return BXOffs + I * BAbstand; }
    double CellY(int J) const { return BYOffs + J * BAbstand; }

private:
    bool FHasAdaptors = false;
};

class TQvGrundplatteVjq : public TQvGrundplatteVjk {
    QV_CLASS(TQvGrundplatteVjq, TQvGrundplatteVjk)
public:
    using TQvGrundplatteVjk::TQvGrundplatteVjk;
    TClass HebelTyp() const override;
    // A checkerboard that always holds the cell (0, NBY - 1).
    bool IsLeverCell(int I, int J) const { return (I + J + NBY) % 2 != 0; }
    void FrameDestsAdd(TQvElement::TListX& SL, TQvProfile SollProfil, bool Oben) override;
    void DoDraw() override;
};

class TQvGrundplatteXqj : public TQvGrundplatteVjk {
    QV_CLASS(TQvGrundplatteXqj, TQvGrundplatteVjk)
public:
    using TQvGrundplatteVjk::TQvGrundplatteVjk;
    TClass HebelTyp() const override;
    void FrameDestsAdd(TQvElement::TListX& SL, TQvProfile SollProfil, bool Oben) override;
    void DoDraw() override;
};

// ---- Adapter plates --------------------------------------------------------------------------

// Its origin is the centre of the middle cell of its first cell row; its lever holes lie at
// (-100, 0), (100, 0) and (0, 100) from there.
class TQvVjkAdapterPlatte : public TQvKoerper {
    QV_CLASS(TQvVjkAdapterPlatte, TQvKoerper)
public:
    using TClass = const TRttiClass*;
    static std::unique_ptr<TQvVjkAdapterPlatte> CreateHT(TClass Cls, const std::string& Name,
                                                         TClass HebelTyp);
    virtual void InitHT(const std::string& Name, TClass HebelTyp) = 0;
    bool HebelschutzCreated() const { return FHebelschutzCreated; }
    TClass HebelTyp() const { return FHebelTyp; }
    // The three levers that can stand on the lever holes; the caller owns list and levers.
    std::unique_ptr<TStringList> CreateHebelschutz();
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override = 0;
    std::string DBDimensionen() const override;

    struct TBore {
        double X, Y, R, T;
    };
    struct TBlock {
        int K0, M0, NK, NM;
    };

protected:
    // Face, bores, translation to the plate's origin: the part every size shares.
    void BuildPlate(const std::string& Name, const std::string& ArtNr, TQvProfile Profil, double L,
                    double W, double H, TClass Hebel, const std::vector<TBore>& Bores, double X0,
                    double Y0);
    // The docks of one raster line (First its single profile): blocks (k0, m0, nk, nm) at
    // At(k, m, raster), skipping Skip(k, m, raster units).
    void AddBlockDocks(TQvDockList& SL, TQvProfile SollProfil, TQvProfile First,
                       std::initializer_list<TBlock> Blocks,
                       const std::function<TVector3D(int, int, double)>& At,
                       const std::function<bool(int, int, int)>& Skip = {});
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
    void MakeStrebdocks(TObjectListX& List) override {}
    bool FHebelschutzCreated = false;
    TClass FHebelTyp = nullptr;
};

class TQvVjkAdapterPlatte25 : public TQvVjkAdapterPlatte {
    QV_CLASS(TQvVjkAdapterPlatte25, TQvVjkAdapterPlatte)
public:
    void InitHT(const std::string& Name, TClass HebelTyp) override;
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;

protected:
    void MakeStrebdocks(TObjectListX& List) override;
};

class TQvVjkAdapterPlatte40 : public TQvVjkAdapterPlatte {
    QV_CLASS(TQvVjkAdapterPlatte40, TQvVjkAdapterPlatte)
public:
    void InitHT(const std::string& Name, TClass HebelTyp) override;
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
};

class TQvVjkAdapterPlatte50 : public TQvVjkAdapterPlatte {
    QV_CLASS(TQvVjkAdapterPlatte50, TQvVjkAdapterPlatte)
public:
    void InitHT(const std::string& Name, TClass HebelTyp) override;
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
};

void QvVJKInitialize();
void QvVJKFinalize();

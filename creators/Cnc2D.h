// The CNC positioning table in the plane: the table with the length taken along each side, the
// bases with home, destination and next target, their moves and the cables whose crossings the
// optimiser counts. Each object draws itself on a 2D surface and has an info text.
#pragma once

#include <string>

#include "SysDraw2D.h"

enum TCncSide2D { sideNone, sideYMinus, sideXPlus, sideYPlus, sideXMinus };
enum TNextStatus { nstHome, nstOnTheWay, nstDest };

class TCnc : public TDraw2D {
    QV_CLASS(TCnc, TDraw2D)
public:
    TCnc() = default;
    virtual void Draw(TDrawStructure& DS) { TDraw2D::Draw(DS); }
    std::string Info() const { return GetInfo(); }

protected:
    virtual std::string GetInfo() const { return GetClassName(); }
};

class TCncTable2D : public TCnc {
    QV_CLASS(TCncTable2D, TCnc)
public:
    TCncTable2D() : TCncTable2D(0, 0) {}
    TCncTable2D(double Laenge, double Breite);
    double Len() const { return FLen; }
    double Wid() const { return FWid; }
    double TileLength(TCncSide2D Side) const { return FTileLength[Side]; }
    // V is given along the side (x) and into the table (y); sideNone is not a side.
    TVector2D Transform(const TVector2D& V, TCncSide2D Side) const;
    // The start of the next stretch of Len along the side.
    TVector2D TileUp(TCncSide2D Side, double Len);
    void Draw(TDrawStructure& DS) override;

private:
    double FLen = 0;
    double FWid = 0;
    double FTileLength[5] = {};
};

class TCncBase2D : public TCnc {
    QV_CLASS(TCncBase2D, TCnc)
public:
    TCncBase2D() = default;
    TCncBase2D(const std::string& Name, const TVector2D& HomeV, const TVector2D& SizeV,
               const TVector2D& LineV, const TVector2D& DestV, double Correction, double Hub,
               int Seite);

    const std::string& Name() const { return FName; }
    int Id() const { return FId; }
    // 0 draws normally, 1 highlights; any other value is an assertion.
    void SetCncDrawMode(int Value);
    int CncDrawMode() const { return FCncDrawMode; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    const TVector2D& PosV() const { return FP; }
    void SetPosV(const TVector2D& V);
    const TVector2D& RefV() const { return FRefV; }
    // T is the reference place of the base's side; the corner P follows from the side.
    void SetRefV(const TVector2D& T);
    const TVector2D& HomeV() const { return FHomeV; }
    const TVector2D& DestV() const { return FDestV; }
    const TVector2D& LineV() const { return FLineV; }
    const TVector2D& NextV() const { return FNextV; }
    // Snaps V to the destination, the home or the grid of 5.
    void SetNextV(const TVector2D& V);
    TNextStatus NextStatus() const { return FNextStatus; }
    const TVector2D& Line1PosV() const { return FLine1PosV; }
    const TVector2D& Line2PosV() const { return FLine2PosV; }
    const TVector2D& Line1NextV() const { return FLine1NextV; }
    const TVector2D& Line2NextV() const { return FLine2NextV; }
    double Correction() const { return FCorrection; }
    double Hub() const { return FHub; }
    TCncSide2D Side() const { return FSide; }
    // The rectangle at the next target and at the destination.
    TVector2D AA() const { return FNextV; }
    TVector2D BB() const;
    TVector2D CC() const;
    TVector2D DD() const;
    TVector2D AAA() const { return FDestV; }
    TVector2D BBB() const;
    TVector2D CCC() const;
    TVector2D DDD() const;

    std::string RefCommand() const;
    std::string MoveCommand(const TVector2D& V, double Z, const std::string& Remark) const;
    std::string CorrectionOn(bool UseThisZ, double ThisZ) const;
    std::string CorrectionOff() const;

    void Draw(TDrawStructure& DS) override;

private:
    std::string LinePrefix() const;
    void DrawNormal(TDrawStructure& DS) const;
    void DrawHighlight(TDrawStructure& DS) const;

    std::string FName;
    int FId = 0;
    TVector2D FRefV{0, 0};
    TVector2D FHomeV{0, 0};
    TVector2D FDestV{0, 0};
    TVector2D FLineV{0, 0};
    TVector2D FNextV{0, 0};
    TNextStatus FNextStatus = nstHome;
    double FCorrection = 0;
    double FHub = 0;
    TCncSide2D FSide = sideNone;
    TVector2D FLine1PosV{0, 0};
    TVector2D FLine2PosV{0, 0};
    TVector2D FLine1NextV{0, 0};
    TVector2D FLine2NextV{0, 0};
    int FCncDrawMode = 0;
    TDrawStructure* FLastDS = nullptr;
    TColor FColor = clBlack;
};

class TCncMove2D : public TCnc {
    QV_CLASS(TCncMove2D, TCnc)
public:
    TCncMove2D() = default;
    TCncMove2D(TCncBase2D* B, const TVector2D& FromV, const TVector2D& ToV);
    TCncBase2D* Base() const { return FBase; }
    void SetBase(TCncBase2D* B) { FBase = B; }
    const TVector2D& HomeV() const { return FP; }
    // The end point stays.
    void SetHomeV(const TVector2D& V);
    TVector2D DestV() const { return C(); }
    void Draw(TDrawStructure& DS) override;

protected:
    std::string GetInfo() const override;

private:
    TCncBase2D* FBase = nullptr;
};

class TCncOptCable2D : public TCnc {
    QV_CLASS(TCncOptCable2D, TCnc)
public:
    TCncOptCable2D() = default;
    TCncOptCable2D(int _HomeId, int _DestId, int _FixedId, const TVector2D& _HomeV,
                   const TVector2D& _DestV);
    int HomeId() const { return FHomeId; }
    int DestId() const { return FDestId; }
    int FixId() const { return FFixId; }
    const TVector2D& HomeV() const { return FP; }
    TVector2D DestV() const { return C(); }
    // A new home; destination and fixed id stay.
    void SetHome(int Id, const TVector2D& V);

private:
    int FHomeId = 0;
    int FDestId = 0;
    int FFixId = 0;
};

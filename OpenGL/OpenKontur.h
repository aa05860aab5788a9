// Offset of a 2D path of straight and circular segments: a contour at a signed distance beside
// the path, corners joined at the intersection of the offset segments or chamfered.
#pragma once

#include <string>

#include "SysPoly2D.h"

class TKonturKonstruktion : public TObject {
    QV_CLASS(TKonturKonstruktion, TObject)
public:
    TKonturKonstruktion();

    // Starts a path at Position; Radius > 0 offsets to the left of the path direction.
    void Open(TPolyPoint2D* Position, double _Radius);
    // The segment from the current position to Position: an arc when both points store a
    // common circle.
    void Add(TPolyPoint2D* Position);
    // A cyclic path is closed back to its start point.
    void Close(bool Cyclic);
    const TPolygon2D& Kontur() const;
    const TPolygon2D& GetKontur() const { return Kontur(); }
    void WriteDXF(const std::string& FN) const;

    double Genauigkeit() const { return FGenauigkeit; }
    double Radius() const { return FRadius; }

private:
    void AddOffsetSegment(const TVector2D& A, const TVector2D& DirA, const TVector2D& B,
                          const TVector2D& DirB);

    int FOpen = 0;
    double FGenauigkeit = 1e-6;
    double FRadius = 0;
    TPolygon2D FKontur;
    TPolyPoint2D* FCurrPosition = nullptr;
    TPolyPoint2D* FStartPosition = nullptr;
    TVector2D FStartRichtung{0, 0};
    TVector2D T1{0, 0};
    TVector2D T2{0, 0};
    TVector2D T3{0, 0};
    TVector2D T4{0, 0};
};

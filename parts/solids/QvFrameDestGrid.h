// A rectangular grid of raster cells on a part face, each free, bored or locked, and the rule
// that decides whether a square dock may sit on a block of cells.
#pragma once

#include <vector>

#include "SysObj.h"

class TOpenBinaryPoints;

class TFrameDestGrid : public TObject {
    QV_CLASS(TFrameDestGrid, TObject)
public:
    QV_EXCEPTIONS(TFrameDestGrid);
    enum TKind { kFree, kBore, kLock };
    using TGrid = std::vector<std::vector<TKind>>;

    // A fresh grid of that size, every cell free.
    void Initialize(double Raster, double OffsetX, double OffsetY, double OffsetZ, int RowCount,
                    int ColCount);
    // Grids are filled from data files: an index outside raises eMinor.
    void SetField(int RowIndex, int ColIndex, TKind Kind);
    TKind Field(int RowIndex, int ColIndex) const;
    // Col selects the first row of the block and Row its first column. At least three bores
    // and no lock; a block leaving the grid is refused.
    bool CheckPos(int Row, int Col, int Size) const;
    // One point per bored cell, and one per locked cell.
    void MakePointsStandard(TOpenBinaryPoints& OB) const;
    void MakePointsAdditional(TOpenBinaryPoints& OB, double, double) const;

    double Raster() const { return FRaster; }
    double OffsetX() const { return FOffsetX; }
    double OffsetY() const { return FOffsetY; }
    double OffsetZ() const { return FOffsetZ; }
    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }
    const TGrid& Grid() const { return FGrid; }

private:
    void MakePointsOf(TOpenBinaryPoints& OB, TKind Kind) const;
    double FRaster = 0;
    double FOffsetX = 0;
    double FOffsetY = 0;
    double FOffsetZ = 0;
    int FRowCount = 0;
    int FColCount = 0;
    TGrid FGrid;
};

void QvFrameDestGridInitialize();
void QvFrameDestGridFinalize();

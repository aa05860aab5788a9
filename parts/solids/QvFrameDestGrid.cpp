// The frame destination grid of a part face.
#include "QvFrameDestGrid.h"

#include "OpenBinary.h"
#include "SysWin.h"

// Keeps a table of cell kinds for a part face, answers whether a square block of cells can take a
// dock, and turns cells into points. Initialize must come first, since it sizes the table that the
// other methods index. Positions are not stored: they are worked out from the offsets and the
// raster when points are made.
QV_RTTI_CLASS(QvFrameDestGrid, TFrameDestGrid) {}

void TFrameDestGrid::Initialize(double Raster, double OffsetX, double OffsetY, double OffsetZ,
                                int RowCount, int ColCount) {
    if (RowCount < 0 || ColCount < 0) {
        throw eMinor(SafeFormat("Initialize: Raster %dx%d", {RowCount, ColCount}));
    }
    FRaster = Raster;
    FOffsetX = OffsetX;
    FOffsetY = OffsetY;
    FOffsetZ = OffsetZ;
    FRowCount = RowCount;
    FColCount = ColCount;
    FGrid.assign(RowCount, std::vector<TKind>(ColCount, kFree));
}

void TFrameDestGrid::SetField(int RowIndex, int ColIndex, TKind Kind) {
    if (RowIndex < 0 || RowIndex >= FRowCount || ColIndex < 0 || ColIndex >= FColCount) {
        throw eMinor(SafeFormat("SetField: Feld %d/%d außerhalb des Rasters %dx%d",
                                {RowIndex, ColIndex, FRowCount, FColCount}));
    }
    FGrid[RowIndex][ColIndex] = Kind;
}

TFrameDestGrid::TKind TFrameDestGrid::Field(int RowIndex, int ColIndex) const {
    return FGrid.at(RowIndex).at(ColIndex);
}

// Size 2 covers four cells, of which three must be bored and the fourth may be free; Size 1 never
// passes, as one cell gives at most one bore. The bounds test must precede the loops, which index
// the table unchecked.
bool TFrameDestGrid::CheckPos(int Row, int Col, int Size) const {
    if (Size <= 0 || Row < 0 || Col < 0 || Col + Size > FRowCount || Row + Size > FColCount) {
        return false;
    }
    int bores = 0;
    for (int i = Col; i < Col + Size; ++i) {
        for (int j = Row; j < Row + Size; ++j) {
            if (FGrid[i][j] == kLock) {
                return false;
            }
            bores += FGrid[i][j] == kBore ? 1 : 0;
        }
    }
    return bores >= 3;
}

void TFrameDestGrid::MakePointsOf(TOpenBinaryPoints& OB, TKind Kind) const {
    for (int i = 0; i < FRowCount; ++i) {
        for (int j = 0; j < FColCount; ++j) {
            if (FGrid[i][j] == Kind) {
                // Columns step along X and rows along Y: with raster 50 and zero offsets, row 1,
                // column 2 lies at (100, 50).
                OB.AddPoint(TVector3D{FOffsetX + j * FRaster, FOffsetY + i * FRaster, FOffsetZ},
                            TVector3D{0, 0, 1}, false);
            }
        }
    }
}

void TFrameDestGrid::MakePointsStandard(TOpenBinaryPoints& OB) const {
    MakePointsOf(OB, kBore);
}

void TFrameDestGrid::MakePointsAdditional(TOpenBinaryPoints& OB, double, double) const {
    MakePointsOf(OB, kLock);
}

void QvFrameDestGridInitialize() {
    RegisterRttiTypes<TFrameDestGrid>();
}
void QvFrameDestGridFinalize() {}

// Fitting pieces: the adapted block between a console and its frame. So far the class the design
// windows recognise a fitting-piece solid by, with the frame-destination offset the raster
// placement of the solver reads.
#pragma once

#include "QvIndicons.h"

class TQvCustomPassstueck : public TQvDynMolecule {
    QV_CLASS(TQvCustomPassstueck, TQvDynMolecule)
public:
    using TQvDynMolecule::TQvDynMolecule;
    // The offset of the frame destination from the connector, in raster units of the piece's
    // own axes.
    double FrameDestDX() const { return FFrameDestDX; }
    double FrameDestDY() const { return FFrameDestDY; }
    double FrameDestDZ() const { return FFrameDestDZ; }
    void SetFrameDestOffset(double DX, double DY, double DZ) {
        FFrameDestDX = DX;
        FFrameDestDY = DY;
        FFrameDestDZ = DZ;
    }

protected:
    double FFrameDestDX = 0;
    double FFrameDestDY = 0;
    double FFrameDestDZ = 0;
};

void QvPassStueckInitialize();
void QvPassStueckFinalize();

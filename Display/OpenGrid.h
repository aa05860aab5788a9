// A grid plane of the 3D viewer: two families of parallel lines spanned by two step vectors,
// each inner line labelled with its coordinate.
#pragma once

#include "SysColors.h"
#include "SysObj.h"
#include "SysWin.h"

class TGrid : public TObject {
public:
    bool Visible = false;
    TVector3D VX{{1, 0, 0}};
    TVector3D VY{{0, 1, 0}};
    std::int32_t NX = 0;
    std::int32_t NY = 0;
    TColor ColorX = 0x408000;
    TColor ColorY = 0x008040;
    TVector3D P{{0, 0, 0}};

    // Into the current draw kernel.
    void Draw() const;
};

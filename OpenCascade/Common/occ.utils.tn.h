// The solid of a part that an axis from the view point meets first.
#pragma once

#include <memory>

#include "SysWin.h"
#include "occ.classes.h"

class TOccUtilsTN {
public:
    // Res is a new unnamed object with a copy of the solid whose first meeting with the view
    // axis lies nearest to its point (the first visited of equal ones); false when the source
    // has no solid or the axis misses them all. Every hit solid and the result are dumped as
    // STEP into the temporary folder.
    static bool CreateNearestSolid(const TOccObject& Source, const TVertex3D& ViewVertex,
                                   std::unique_ptr<TOccObject>& Res);
};

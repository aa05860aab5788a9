// The placement of a workpiece: a part object owned by one is shown, picked and measured moved
// by it. The workpiece face file implements it; other owners place nothing.
#pragma once

#include "SysMath.h"

class TOccPlacementOwner {
public:
    virtual ~TOccPlacementOwner() = default;
    // Applied before the part object's own location.
    virtual TMatrix TM() const = 0;
};

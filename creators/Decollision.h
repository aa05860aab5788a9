// Cuts the cuboids lying along one axis back to the raster where other parts stand in them:
// each cuboid becomes the pieces between those parts, flush against them.
#pragma once

#include "ModelQv.h"

// The cuboids of the selected containers whose axis is Axis (alX, alY or alZ) are replaced by
// their pieces; the pieces are neither cut nor cutters in the same call.
void MkDecollision(TModelCustom& Model, TQvAlign Axis, TGetQvContainerSet Set);

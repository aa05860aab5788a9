// Joins the cuboids of the main profile system that continue one another on one axis into
// one cuboid each, closing short raster gaps with fillers that collide with nothing.
#pragma once

#include "ModelQv.h"

// Without a target each merged cuboid goes into the parent of the first cuboid of its run.
// The replaced cuboids are freed at the end; cuboids tagged tgNoMerge and everything inside
// molecules stay as they are.
void MergeCuboids(TModelQv& Model, TGetQvContainerSet Set, TQvContainer* Target = nullptr);

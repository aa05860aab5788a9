// The frames of the standard base system: the cuboid frame of the design's frame kind and
// connection kind, and the base plates that stand in for a frame.
#pragma once

#include "ModelQv.h"

// Lays out the frame for the outer dimensions X, Y, Z: frame members go to the build group
// Rahmen, feet (names beginning "F" or "G") to Fuesse.
void MkRahmenQv(double X, double Y, double Z, TModelQv& Model);
// Puts the plate of the design's base-plate system into Rahmen; a raster plate already there
// is replaced at its index and the adapter groups on it keep their place on the new one.
void MkGrundplatteQv(double X, double Y, double Z, TModelQv& Model);

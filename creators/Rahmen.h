// The frame step of a build: the frame size from the adaptations, the builder of the design's
// base system, frame tags, intermediate rungs of a standard frame, de-collision, and frame and
// feet placed by the model's transformation sequence with their lower corner in the origin.
#pragma once

#include "ModelQv.h"

void BuildFrame(TModelQv& Model);

namespace Rahmen {
// The frame size the side groups' auxiliary points and frame connectors span, never below
// MinSize and rounded up to the console raster.
TVector3D CalcFrameSize(TModelQv& Model);
void BuildFrameForSystem(TModelQv& Model, TQvTag Tag, double X, double Y, double Z);
// Elements of Rahmen and Fuesse that carry no frame, rung or console tag get Tag.
void TagFrameElements(TModelQv& Model, TQvTag Tag);
void AddRungsX(TModelQv& Model);
void AddRungsY(TModelQv& Model);
void AddRungsZX(TModelQv& Model);
void AddRungsZY(TModelQv& Model);
void NormalizeFramePlacement(TModelQv& Model);
} // namespace Rahmen

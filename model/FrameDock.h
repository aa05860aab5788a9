// The places where a console may stand: the docks that frame, foot plates, external parts or
// other consoles offer near one adaptation, free and without collision, or the one dock of an
// adaptation placed at fixed coordinates.
#pragma once

#include <memory>

#include "ModelQv.h"
#include "QvAdaptation.h"
#include "QvDocks.h"

// Base, when given, is the only element asked for docks. The caller owns the result.
std::unique_ptr<TQvDockList> CreateFrameDocks(TModelCustom& Model, TQvElement* Base,
                                              const TKonsolenProfile& KProfile,
                                              TKonsolenModusSet Modes,
                                              TQvCustomAdaptation& Adaptation);

// Off, every element makes its docks anew for each search, as the kept docks must equal.
extern bool FrameDocksCached;

void FrameDockInitialize();
void FrameDockFinalize();

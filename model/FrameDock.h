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

// A number of the order a console search walks its docks in: whole millimetres, so that docks
// at nearly the same distance order by the next number; NaN before every number.
long long DockSortNumber(double V);

// The Limit docks a console search walks first, in its order: distance from Connector (none:
// 0), then the dock's lower X, then its lower Z, each by DockSortNumber, then the order the docks
// were offered in. The docks CreateFrameDocks gives, sorted so and cut after Limit; the docks
// that cannot come among the first are neither copied nor tested for collisions.
std::unique_ptr<TQvDockList> CreateNearestFrameDocks(TModelCustom& Model, TQvElement* Base,
                                                     const TKonsolenProfile& KProfile,
                                                     TKonsolenModusSet Modes,
                                                     TQvCustomAdaptation& Adaptation,
                                                     TQvElement* Connector, int Limit);

// Off, every element makes its docks anew for each search, as the kept docks must equal.
extern bool FrameDocksCached;

void FrameDockInitialize();
void FrameDockFinalize();

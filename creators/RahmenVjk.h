// The lever-plate base: one base plate whose top and bottom positions under standing console
// parts get adapter plates, each with up to two lever guards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ModelQv.h"

class TQvVjkAdapterPlatte;

// Set by the builder window; nothing reads them yet.
bool& VjkPlatesExclusive();
bool& VjkPlatesRotated();

// One adapter-plate candidate: orientation letter, window of cells, plate and its cost.
class TCheckResult : public TObject {
    QV_CLASS(TCheckResult, TObject)
public:
    TCheckResult();
    ~TCheckResult() override;
    char Sol = 'A';
    int I1 = 0, I2 = 0, J1 = 0, J2 = 0;
    std::unique_ptr<TQvVjkAdapterPlatte> AP;
    double Overlap = 0;
    // The consoles' connectors that one of the plate's docks lies under, within what a
    // fitting piece shifts them by, and the sum of how far each is from its dock.
    std::vector<TQvElement*> Serves;
    double Shift = 0;
};

// How far across a connector may stand from an adapter plate's dock and still be brought onto
// it: a raster, well within the two rasters a fitting piece shifts by, whose adjustment does
// not settle near the end of its travel.
double AdapterPlateReach(TQvProfile P);

void VjkAdapterGenerierung(TObject& Modell);
void VjkRahmenKorrekturNK(TObject& Modell, TQvElement* E);

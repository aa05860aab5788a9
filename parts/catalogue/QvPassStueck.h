// Fitting pieces: the individually machined top of a console, a chain of variators and
// kernel-shaped blocks. Only the class that the design windows recognise a fitting-piece
// solid by is here so far.
#pragma once

#include "QvIndicons.h"

class TQvCustomPassstueck : public TQvDynMolecule {
    QV_CLASS(TQvCustomPassstueck, TQvDynMolecule)
public:
    using TQvDynMolecule::TQvDynMolecule;
};

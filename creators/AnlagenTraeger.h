// Rests too close for a console each: the kit's 50 mm blocks under two rests 25 to 40 mm apart
// overlap by themselves. A fixture builder stands both on one support: a plate laid under the one
// rest's contact part carries the other's ball, whose console is not built.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ModelQv.h"

class TQvAdaptation;
class TQvElement;
class TWorkpieceFaces;

class TAnlagenTraeger {
public:
    struct TPair {
        std::string Carried, Carrier;
    };
    // Stands every such pair of the model's adaptations, as they were loaded, on one support;
    // the pairs in adaptation order. A pair whose plate or ball would meet the workpiece or
    // another part stays as it was.
    static std::vector<TPair> Execute(TModelQv& Model);
    // What the information list says of a carried adaptation, or of one whose console stands
    // on another's; empty for any other.
    static std::string Note(const TQvAdaptation& A);
    static std::string Note(const std::string& Carried, const std::string& Carrier);
    // Once the carrier's console stands: its plate, laid around both rests before the console
    // was searched, stands on what the console put under it with its whole foot, or reaches
    // out beyond it evenly on both sides. Along an axis where the rests reach beyond that top
    // the plate is laid over its middle, unless the plate would meet the workpiece or another
    // part there, a console built or the parts held aside (of the adaptations not searched
    // yet, each with its adaptation's name); true when it was laid anew.
    using TAside = std::vector<std::pair<TQvContainer*, std::string>>;
    static bool CentrePlate(TModelQv& Model, TQvAdaptation& Carrier, TWorkpieceFaces& Workpiece,
                            const TAside& Aside = {});
    // E lies in what a rest the carrier carries stands on: the carrier's contact, its plate and
    // the console under them; not in its clamp.
    static bool Carries(TQvElement& E, TQvAdaptation& Carrier);
    // E is a carrier plate laid under a rest's contact.
    static bool IsPlate(const TQvElement& E);
    // One of A and B stands on the other's plate: their parts touch by design.
    static bool Paired(const TQvAdaptation& A, const TQvAdaptation& B);
    // The plate's thickness, by which the carrier's console ends lower.
    static constexpr double PlateThickness = 15;
};

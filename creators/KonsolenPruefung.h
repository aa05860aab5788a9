// The check that closes a build: every active adaptation that stands on a console has one,
// and none of its console's solids runs into the workpiece or into a part that is not its own.
// A build that falls short says so instead of passing for complete.
#pragma once

#include <string>
#include <vector>

#include "ModelQv.h"

struct TKonsolenMangel {
    std::string Adaptation;
    // Translated, naming the adaptation and what is wrong.
    std::string Text;
};

class TKonsolenPruefung {
public:
    // Each fault goes to the builder log as an error and to the builder messages, and gives
    // its adaptation the status astErrorExternal; the faults in adaptation order.
    static std::vector<TKonsolenMangel> Execute(TModelQv& Model);
};

// Extremal distances between curves.
#include "ocd.Extrema.h"

#include "ocd.Extrema.gen.inc"

void OcdExtremaInitialize() {
    OcdExtremaBindClasses();
}
void OcdExtremaFinalize() {
    OcdExtremaUnbindClasses();
}

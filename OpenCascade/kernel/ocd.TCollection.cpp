// The kernel's strings.
#include "ocd.TCollection.h"

#include "ocd.TCollection.gen.inc"

// Binds the string wrappers' entries at start and unbinds them.
void OcdTCollectionInitialize() {
    OcdTCollectionBindClasses();
}

void OcdTCollectionFinalize() {
    OcdTCollectionUnbindClasses();
}

// The STL reader and writer.
#include "ocd.StlAPI.h"

#include "ocd.StlAPI.gen.inc"

void OcdStlAPIInitialize() {
    OcdStlAPIBindClasses();
}
void OcdStlAPIFinalize() {
    OcdStlAPIUnbindClasses();
}

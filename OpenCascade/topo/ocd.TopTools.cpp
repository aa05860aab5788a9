// Shape lists and maps.
#include "ocd.TopTools.h"

#include "RtlStrings.h"

// Gives a shape map its fixed binding name if the class text contains TopoDS_Shape, and ties the
// generated collection bindings to start and end.
std::string OcdShapeMapBindingName(const std::string& classText, const std::string& fixedName) {
    if (ContainsText(classText, "TopoDS_Shape")) {
        return fixedName;
    }
    QV_ASSERT_MSG(false, "no kernel map for " + classText);
    return classText;
}

#include "ocd.TopTools.gen.inc"

void OcdTopToolsInitialize() {
    OcdTopToolsBindClasses();
}
void OcdTopToolsFinalize() {
    OcdTopToolsUnbindClasses();
}

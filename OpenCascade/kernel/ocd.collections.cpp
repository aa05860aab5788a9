// The collection wrappers' binding names and the number arrays.
#include "ocd.collections.h"

#include "RtlStrings.h"

// Registers and binds the collection classes at start-up and derives the name their exports are
// looked up under. OcdCollectionClassText joins template and element into one text, and
// CollectionBindingName takes such a text apart again, so both must keep to the same angle
// brackets. An element it cannot map yields an error text in place of a name, not an exception.
QV_RTTI_CLASS(ocd.collections, TNCollection_Array) {}

#include "ocd.collections.gen.inc"

void OcdCollectionsInitialize() {
    RegisterRttiTypes<TNCollection_Array>();
    OcdCollectionsBindClasses();
}

void OcdCollectionsFinalize() {
    OcdCollectionsUnbindClasses();
}

std::string OcdCollectionClassText(const std::string& templateName,
                                   const std::string& elementText) {
    return templateName + "<" + elementText + ">";
}

std::string TNCollection_Array::CollectionBindingName(const std::string& classText) {
    const size_t open = classText.find('<');
    // Without '<' there is no dot either, so the text skips both branches and ends in the group
    // error. In "TNCollection_Array1_Std<System.Integer>" open is 23, and templ becomes
    // "NCollection_Array1_Std", without the T.
    const size_t dot = open == std::string::npos ? open : classText.find('.', open + 1);
    const std::string templ =
        open == std::string::npos || open == 0 ? std::string() : classText.substr(1, open - 1);
    const std::string group = dot == std::string::npos
                                  ? (open == std::string::npos ? "" : classText.substr(open + 1))
                                  : classText.substr(open + 1, dot - open - 1);
    std::string element;
    if (dot != std::string::npos && SameText(group, "System")) {
        const size_t close = classText.find('>', dot + 1);
        element = classText.substr(dot + 1, close == std::string::npos ? close : close - dot - 1);
        if (SameText(element, "Double")) {
            element = "Standard_Real";
        } else if (SameText(element, "Single")) {
            element = "Standard_ShortReal";
        } else if (SameText(element, "Integer")) {
            element = "Standard_Integer";
        } else {
            // "System.Boolean" ends here, as only the three number types above are mapped.
            return SafeFormat("%s - unknown collection subtype \"%s.%s\" - ",
                              {classText, group, element});
        }
    } else if (dot != std::string::npos && SameText(group, "ocd")) {
        // "ocd.<package>.T<kernel class>": the class after the package, without its T.
        const size_t next = classText.find('.', dot + 1);
        const size_t close = classText.find('>', dot + 1);
        // substr throws when its start lies past the end, so a text that stops at the second dot
        // must leave here.
        if (next == std::string::npos || next + 2 > classText.size()) {
            return SafeFormat("%s - unknown collection type group \"%s\" - ", {classText, group});
        }
        // "ocd.gp.Tgp_Pnt>" gives "gp_Pnt": next + 2 skips the dot and the T, and a missing '>'
        // takes the rest of the text.
        element = classText.substr(next + 2, close == std::string::npos ? close : close - next - 2);
    } else {
        return SafeFormat("%s - unknown collection type group \"%s\" - ", {classText, group});
    }
    return SafeFormat("_%s_%s", {templ, element});
}

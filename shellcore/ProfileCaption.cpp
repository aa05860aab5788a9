// A console profile as the designer reads it.
#include "ProfileCaption.h"

#include "SysWin.Messages.h"

// Builds the caption from the enum name: the two-letter prefix goes and the last letter becomes a
// translated word.
std::string ProfileCaption(TProfil P) {
    if (P == pfUndefined) {
        return TranslateText("- auto -");
    }
    const std::string name = TEnum<TProfil>::Name(P);
    if (name.size() < 3) {
        return name;
    }
    const char last = name.back();
    const char* kind = last == 'S'   ? "einfach"
                       : last == 'D' ? "zweifach"
                       : last == 'T' ? "dreifach"
                                     : nullptr;
    // From "pfQv40D", 7 characters long, 4 are kept from index 2: "Qv40", then " zweifach".
    return name.substr(2, name.size() - 3) + " " + (kind ? TranslateText(kind) : std::string());
}

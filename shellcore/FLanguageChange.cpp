// The language choice's list and the language change.
#include "FLanguageChange.h"

#include "FLanguageManager.h"
#include "SysKernel.h"

std::vector<TLanguageChoice> TLanguageChangeParams::Languages() {
    std::vector<TLanguageChoice> list;
    TLanguageManager* lm = GetLanguageManager();
    if (!lm) {
        return list;
    }
    // The number is both dictionary column and choice number, so list index 0 holds language 1.
    for (int i = 1; i <= 3; ++i) {
        list.push_back({lm->Dictionary().GetLanguageNames(i), i});
    }
    return list;
}

int TLanguageChangeParams::CurrentIndex() {
    TLanguageManager* lm = GetLanguageManager();
    // Language 2 gives index 1; without a manager -1 matches no entry of the empty list.
    return lm ? TEnum<TLanguage>::Ord(lm->Language()) - 1 : -1;
}

void TLanguageChangeParams::Choose(int Number) {
    TLanguageManager* lm = GetLanguageManager();
    // Checked before the cast; other numbers leave the language unchanged.
    if (lm && Number >= 1 && Number <= 3) {
        lm->SetLanguage(TEnum<TLanguage>::Cast(Number));
    }
}

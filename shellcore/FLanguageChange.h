// The language choice without its window: the languages of the dictionary and the choice.
#pragma once

#include <string>
#include <vector>

struct TLanguageChoice {
    std::string Name;
    int Number; // 1 to 3, the language's column in the dictionary
};

class TLanguageChangeParams {
public:
    // Languages 1 to 3 of the language manager's dictionary (none without a manager).
    static std::vector<TLanguageChoice> Languages();
    // The list index of the current language (its number - 1).
    static int CurrentIndex();
    // Sets the language manager's language.
    static void Choose(int Number);
};

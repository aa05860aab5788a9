// Switching between the visual styles the toolkit offers.
#pragma once

#include <string>
#include <vector>

class TSysStyle {
public:
    // Switches to the named style (an error box when that fails); the style index stays.
    static void SelectStyle(const std::string& name);
    // The next style of the list, after the last one the first.
    static void SelectNextStyle();
    // The registered styles: the first registered one first, the others sorted.
    static const std::vector<std::string>& StyleList();
    static int StyleIndex();
    static std::string CurrentStyleName();
};

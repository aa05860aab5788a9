// The key state that core units ask for, taken from the GUI. Two units of their own: the GUI's
// key names clash with those of the element model, so no unit sees both.
#pragma once

#include <functional>

// True while Shift is down (QvTessaro.Keys.cpp, GUI side).
std::function<bool()> ShiftKeyState();
// The strut manager's clicks read Shift from the GUI, or never see it (QvTessaro.Struts.cpp).
void InstallStrutShiftKey(bool Install);

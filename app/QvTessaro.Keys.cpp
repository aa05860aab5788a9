// The key state that core units ask for, taken from the GUI.
#include "QvTessaro.Keys.h"

#include "SysWin.Gui.h"

std::function<bool()> ShiftKeyState() {
    return [] { return IsKeyDown(VK_SHIFT); };
}

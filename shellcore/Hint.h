// The hint window's resting place: right of the screen's right edge, out of sight until the
// adaptation table places it.
#pragma once

inline int HintFormHiddenLeft(int ScreenWidth) {
    return ScreenWidth + 1;
}

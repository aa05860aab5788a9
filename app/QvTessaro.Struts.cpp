// The strut manager's key state from the GUI.
#include "QvStruts.h"
#include "QvTessaro.Keys.h"

void InstallStrutShiftKey(bool Install) {
    TQvStrutManager::SetShiftState(Install ? ShiftKeyState() : nullptr);
}

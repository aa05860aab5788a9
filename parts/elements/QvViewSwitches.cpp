// Switches of the element model's drawing (see QvViewSwitches.h).
#include "QvViewSwitches.h"

bool QvAdaRefMarkerSwitch = true;
int QvLabelLineWidth = 2;

// Switches of the element model's drawing that the builder views set before each refresh.
#pragma once

// The adaptations' reference markers; the builder views draw without them.
extern bool QvAdaRefMarkerSwitch;
// Line width of labels and leader lines, 1 to 5.
extern int QvLabelLineWidth;

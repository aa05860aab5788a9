// The log window as "Logging" of the viewer's toolbar asks for it. A unit of its own: the log
// window's header brings the window layer's mouse buttons, which the render kernel's clash with.
#include <QCheckBox>

#include "SysLogForm.h"

void ViewerLogFormFollows(Qt::CheckState State, bool Clear) {
    GlobalLogForm().Init(State, Clear);
}

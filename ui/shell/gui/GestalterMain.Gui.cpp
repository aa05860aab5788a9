#include "GestalterMain.Gui.h"

#include "GestalterMain.h"

TGestalterMFWindow::TGestalterMFWindow(TGestalterMF& Core, QWidget* Parent)
    : QMainWindow(Parent), FCore(Core) {}

TGestalterMFWindow::~TGestalterMFWindow() = default;

// The preview's window: the viewer window around the core TPVMF (FPVMain.h), docked by its
// hosts into one of their panels, with the two items of its own in the context menu.
#pragma once

#include "FPVMain.h"
#include "FViewer.Gui.h"

class QAction;
class QMenu;

class TPVMFGui : public TViewerFormGui {
public:
    // Scheduler: the one of the modal hosts' job (the program's by default).
    explicit TPVMFGui(TJobScheduler& Scheduler, QWidget* Parent = nullptr);
    TPVMF& PV() { return static_cast<TPVMF&>(Core()); }

    QMenu* BuilderPopupMenu;
    QAction* miAnsichtszentrum;
    QAction* miObjektAufVolleGroesse;

protected:
    void changeEvent(QEvent* Event) override;

private:
    void FormCreate();
};

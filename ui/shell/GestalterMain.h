// The main window's core: every rule of the main window without a widget in it. The Qt window
// (GestalterMain.Gui.h) builds the widgets and forwards its events here; questions and messages
// go through the UI hook, file names through the dialogs port, and the companion windows are
// reached through their interfaces (GestalterCompanions.h).
#pragma once

#include "GestalterCompanions.h"
#include "SysKernel.h"

class TGestalterMF : public TObject {
public:
    TGestalterMF(TGestalterView& View, TGestalterDialogs& Dialogs,
                 const TGestalterCompanions& Companions);
    ~TGestalterMF() override;

    TGestalterView& View() const { return FView; }
    TGestalterDialogs& Dialogs() const { return FDialogs; }
    const TGestalterCompanions& Companions() const { return FCompanions; }

    // Projects: new, open, load, fill, change question, save, recent files, caption.

    // Tickets and builder docking, start checks, results of the builders.

    // Construction, delayed calls, tool bar, menus, settings, system switch, language, help,
    // outputs and closing.

    // Check jobs, status messages, lamp and adaptation timer.

private:
    TGestalterView& FView;
    TGestalterDialogs& FDialogs;
    TGestalterCompanions FCompanions;

    // Projects.

    // Tickets and builder docking.

    // Construction, commands and settings.

    // Check jobs and lamp.
};

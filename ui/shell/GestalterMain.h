// The main window's core: every rule of the main window without a widget in it. The Qt window
// (GestalterMain.Gui.h) builds the widgets and forwards its events here; questions and messages
// go through the UI hook, file names through the dialogs port, and the companion windows are
// reached through their interfaces (GestalterCompanions.h).
#pragma once

#include <functional>

#include "GestalterCompanions.h"
#include "SysKernel.h"
#include "SysMessageBus.h"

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

    // Start-up and form registration: the window on the message bus (copy-data blocks to the
    // communicator, the help tool's component shot), the closing note to the catalogue program
    // and the ready line once the delayed show has ended.
    static constexpr std::uint32_t WM_CatalogueClosing = 1567;
    TWindowHandle OpenMessageWindow();
    void CloseMessageWindow();
    TWindowHandle MessageWindow() const { return FMessageWindow; }
    void HandleWindowMessage(TMessage& Msg);
    void TellCatalogueClosing();
    // Says once that the main window is ready (OnMainWindowReady).
    void MainWindowReady();
    std::function<void()> OnComponentShot;
    std::function<void()> OnMainWindowReady;

private:
    TGestalterView& FView;
    TGestalterDialogs& FDialogs;
    TGestalterCompanions FCompanions;

    // Projects.

    // Tickets and builder docking.

    // Construction, commands and settings.

    // Check jobs and lamp.

    // Start-up and form registration.
    TWindowHandle FMessageWindow = 0;
    bool FReadyReported = false;
};

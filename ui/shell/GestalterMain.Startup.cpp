// The main window on the message bus and its ready line.
#include "GestalterMain.h"

#include "SysHelpTools.h"
#include "SysIAComm.h"

TWindowHandle TGestalterMF::OpenMessageWindow() {
    if (FMessageWindow == 0) {
        FMessageWindow =
            MessageBus().CreateWindow([this](TMessage& Msg) { HandleWindowMessage(Msg); });
        MessageBus().SetMainWindow(FMessageWindow);
    }
    return FMessageWindow;
}

void TGestalterMF::CloseMessageWindow() {
    if (FMessageWindow != 0) {
        if (MessageBus().MainWindow() == FMessageWindow) {
            MessageBus().SetMainWindow(0);
        }
        MessageBus().DestroyWindow(FMessageWindow);
        FMessageWindow = 0;
    }
}

void TGestalterMF::HandleWindowMessage(TMessage& Msg) {
    if (Msg.message == WM_COPYDATA) {
        if (TIAExternalCommunicator* comm = ExternalCommunicator()) {
            comm->ReceiveBuffer(Msg);
        }
    } else if (Msg.message == WM_HelpComponentShot) {
        if (OnComponentShot) {
            OnComponentShot();
        }
    }
}

void TGestalterMF::TellCatalogueClosing() {
    // posted, so that a catalogue program that hangs cannot hold up the end; nothing is sent
    // when it does not run
    if (IAActive(applCatalogue)) {
        IAPostCommand(applCatalogue, WM_CatalogueClosing, 0, 0);
    }
}

void TGestalterMF::MainWindowReady() {
    if (!FReadyReported) {
        FReadyReported = true;
        if (OnMainWindowReady) {
            OnMainWindowReady();
        }
    }
}

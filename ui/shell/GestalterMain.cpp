// The main window's life; each concern lives in a GestalterMain.<Concern>.cpp of its own.
#include "GestalterMain.h"

TGestalterMF::TGestalterMF(TGestalterView& View, TGestalterDialogs& Dialogs,
                           const TGestalterCompanions& Companions)
    : FView(View), FDialogs(Dialogs), FCompanions(Companions) {
    // Construction.
}

TGestalterMF::~TGestalterMF() {
    // Closing.
    BeforeDestruction();
    CloseMessageWindow();
}

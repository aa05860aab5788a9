// The editor's view options on the individual-console builder.
#include <QCheckBox>

#include "FICMain.Gui.h"
#include "FICMain.h"
#include "GestalterStartup.Gui.h"
#include "QvTessaro.Editor.h"

namespace {
QCheckBox* ShowBox(TMainWindowParts& Main, int Which) {
    TICMFGui& ic = Main.IndividualBuilder();
    return Which == 0 ? ic.cbRahmenIC : Which == 1 ? ic.cbKonsolenIC : ic.cbAdaptionenIC;
}
} // namespace

bool IndividualBuilderShows(TMainWindowParts& Main, int Which) {
    return ShowBox(Main, Which)->checkState() == Qt::Checked;
}

// The box's change hands its state to the builder and refreshes the view.
void SetIndividualBuilderShows(TMainWindowParts& Main, int Which, bool Value) {
    ShowBox(Main, Which)->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
}

void RefreshIndividualBuilder(TMainWindowParts& Main) {
    Main.IndividualBuilder().IC().RefreshView();
}

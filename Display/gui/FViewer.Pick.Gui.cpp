// The viewer's edit-mode buttons and show-mode menu, and the windows of the modes.
#include "FViewer.Pick.Gui.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>

#include "FViewer.Gui.h"

// One slot shared by all viewers. It is returned by reference so that the window's owner can set
// it, and the QPointer turns null by itself when the window is deleted.
QPointer<QWidget>& MeasureWindowGui() {
    static QPointer<QWidget> window;
    return window;
}

// Form's core must exist already, because its callbacks are set here. Toolbar must already belong
// to a widget, which becomes the parent of the buttons.
TViewerPickControls::TViewerPickControls(TViewerFormGui& Form, QBoxLayout* Toolbar)
    : QObject(&Form), FForm(Form) {
    TViewerForm& core = Form.Core();
    struct TButton {
        TViewerEditMode Mode;
        const char* Name;
        const char* Caption;
        const char* Hint;
    };
    static const TButton buttons[] = {
        {vemMeasure, "btnMeasure", "M", "Aktiviert die Mess-Funktion"},
        {vemComment, "btnComment", "A", "Einfügen einer Anmerkung"},
        {vemShowNoShow, "btnShowNoShow", "NSh", "mit Shift: wechselt die Show/NoShow-Ansicht"},
        {vemManipulate, "btnEdit", "Edit", ""},
    };
    for (const TButton& b : buttons) {
        auto* w = new QToolButton(Toolbar->parentWidget());
        w->setObjectName(b.Name);
        w->setText(QString::fromUtf8(b.Caption));
        w->setToolTip(QString::fromUtf8(b.Hint));
        w->setCheckable(true);
        const TViewerEditMode mode = b.Mode;
        connect(w, &QToolButton::clicked, this, [this, w, mode] {
            // The core decides the state: a click alone must not leave the button down.
            w->setChecked(FForm.Core().EditButtonDown(mode));
            const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
            // Whether the button ends up down is reported back through OnEditButtonDown below.
            FForm.Core().btnEditModeClick(mode, shift);
        });
        Toolbar->addWidget(w);
        FButtons[mode] = w;
    }
    // Enabled by the owners of the measuring and comment windows; manipulating only in
    // module viewers.
    FButtons[vemMeasure]->setEnabled(false);
    FButtons[vemComment]->setEnabled(false);
    FButtons[vemManipulate]->setVisible(false);
    core.OnEditButtonDown = [this](TViewerEditMode Mode, bool Down) {
        // Modes without a button give null and are ignored.
        if (QToolButton* b = ModeButton(Mode)) {
            b->setChecked(Down);
        }
    };
    core.OnShowModeWindow = [this](TViewerEditMode Mode, bool Show) { ShowModeWindow(Mode, Show); };

    FShowModeMenu = new QMenu("ShowMode", &Form);
    FShowModeGroup = new QActionGroup(FShowModeMenu);
    FShowModeGroup->setExclusive(true);
    FShowModeMenu->menuAction()->setObjectName("miShowMode");
    // The tag is both the show mode and the position in the group, so the captions must stay in
    // the order of TViewerShowMode. "NoShow" has tag 2 and is found again by at(2) in
    // OnShowModeChecked.
    int tag = 0;
    for (const char* caption : {"Alle", "Show", "NoShow"}) {
        QAction* a = FShowModeMenu->addAction(caption);
        a->setObjectName(QString("mi") + (tag == smAll ? "ShowAll" : caption));
        a->setCheckable(true);
        a->setData(tag);
        a->setChecked(tag == core.ShowMode());
        FShowModeGroup->addAction(a);
        // Connected to triggered, which only a user's choice emits. The setChecked call in
        // OnShowModeChecked therefore does not come back as another ShowModeClick.
        connect(a, &QAction::triggered, this, [this, tag] { FForm.Core().ShowModeClick(tag); });
        ++tag;
    }
    core.OnShowModeChecked = [this](TViewerShowMode Mode) {
        FShowModeGroup->actions().at(Mode)->setChecked(true);
    };
}

// Undoes the disabling or hiding done in the constructor; a mode without a button is ignored.
void TViewerPickControls::OfferMode(TViewerEditMode Mode) {
    if (QToolButton* b = ModeButton(Mode)) {
        b->show();
        b->setEnabled(true);
    }
}

QToolButton* TViewerPickControls::ModeButton(TViewerEditMode Mode) const {
    // The upper bound keeps a mode beyond the last button from indexing past FButtons.
    return Mode <= vemManipulate ? FButtons[Mode] : nullptr;
}

void TViewerPickControls::ShowModeWindow(TViewerEditMode Mode, bool Show) {
    // Every mode other than vemMeasure is served by this viewer's CommentWindow, while the
    // measuring window is the shared one. Either may be absent, and then nothing happens.
    QWidget* w = Mode == vemMeasure ? MeasureWindowGui().data() : CommentWindow.data();
    if (!w) {
        return;
    }
    // A y of 0 is taken as the sign of a window not yet placed. With the drawing panel's corner at
    // (300, 200) on the screen, the window moves there before it becomes visible; at any other y
    // it keeps its place.
    if (Mode == vemMeasure && Show && w->y() == 0) {
        // Never placed: beside the drawing panel's top left corner.
        w->move(FForm.GLPanel()->mapToGlobal(QPoint(0, 0)));
    }
    w->setVisible(Show);
}

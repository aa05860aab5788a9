// The viewer's edit-mode buttons and show-mode menu, wired to the picking core, and the
// measuring and comment windows those modes show.
#pragma once

#include <QObject>
#include <QPointer>

#include "FViewer.h"

class QActionGroup;
class QBoxLayout;
class QMenu;
class QToolButton;
class QWidget;
class TViewerFormGui;

class TViewerPickControls : public QObject {
public:
    // Adds the four mode buttons to Toolbar; owned by Form.
    TViewerPickControls(TViewerFormGui& Form, QBoxLayout* Toolbar);

    // btnMeasure, btnComment, btnShowNoShow, btnEdit; null for the other modes.
    QToolButton* ModeButton(TViewerEditMode Mode) const;
    // Shows and enables the button of a mode the view's owner serves (a view whose points go
    // into the measuring window offers vemMeasure).
    void OfferMode(TViewerEditMode Mode);
    // "ShowMode" with "Alle", "Show" and "NoShow", for the viewer's context menu.
    QMenu* ShowModeMenu() const { return FShowModeMenu; }
    // A module viewer's comment window, shown in the comment mode.
    QPointer<QWidget> CommentWindow;

private:
    void ShowModeWindow(TViewerEditMode Mode, bool Show);

    TViewerFormGui& FForm;
    QToolButton* FButtons[vemManipulate + 1] = {};
    QMenu* FShowModeMenu;
    QActionGroup* FShowModeGroup;
};

// The application's measuring window; its shell registers it here.
QPointer<QWidget>& MeasureWindowGui();

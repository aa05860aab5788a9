// The undo manager on real widgets: each watched widget is wrapped as a control of the core,
// its focus and mouse events reach the panel through an event filter and its changes through
// signal connections, so that the widgets' own handlers stay as they are.
#pragma once

#include <map>
#include <memory>

#include <QObject>

#include "SysUndo.h"

class QAbstractButton;
class QWidget;

class TUndoManagerGui : public QObject {
public:
    // The form receives Alt+Backspace and Alt+Shift+Backspace through its event filter.
    explicit TUndoManagerGui(QWidget* Form);
    ~TUndoManagerGui() override;
    TUndoManager& Core() { return FCore; }
    TUndoPanel& Add(QWidget* Panel);
    void Delete(QWidget* Panel);
    void SetUndoButton(QAbstractButton* Button);
    void SetRedoButton(QAbstractButton* Button);
    // The control of a widget (made on first use).
    TUndoControl& ControlOf(QWidget* Widget);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    class TWidgetControl;
    class TButton;
    void Watch(TUndoPanel& Panel, TUndoControl& Control);
    TUndoPanel* PanelOf(QWidget* Widget) const;

    QWidget* FForm;
    TUndoManager FCore;
    std::map<QWidget*, std::unique_ptr<TWidgetControl>> FControls;
    std::map<QWidget*, TUndoPanel*> FWatched;
    std::map<QWidget*, TUndoPanel*> FPanels;
    std::unique_ptr<TButton> FUndo, FRedo;
};

// The individual console editor's main panel pnMain: the console tree with its inline edit and
// context menu, the preview page, "Back" and "Reset", all forwarding to the form model.
#pragma once

#include <QWidget>

#include "BuilderDragTree.Gui.h"
#include "Rerovazo.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

// The console tree; the console builder moves the dragged part.
class TKonsoleTree : public TBuilderDragTree {
    Q_OBJECT
public:
    TKonsoleTree(TRerovazoForm& Model, QWidget* Parent);

protected:
    int BeginDrag() override;
    void EndDrag() override;
    Qt::DropActions DragActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    // The cursor -12 with Ctrl, -16 without, the no-drop -13 when refused.
    bool MoveOver(int To, QDragMoveEvent* Event, int& Cursor) override;
    void Dropped() override;

private:
    TRerovazoForm& FModel;
};

class TRerovazoPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRerovazoPanel(TRerovazoForm& Model, QWidget* Parent = nullptr);

    // Shows the model's tree, selection, inline edit and buttons.
    void Sync();
    // Registers the panel with the language manager: after each translation the selection
    // tree is built anew and the console tree shown again.
    void PrepareLM();
    TKonsoleTree* Tree() const { return FTree; }
    QLineEdit* InlineEdit() const { return FEdit; }
    QMenu* Popup() const { return FPopup; }
    QTabWidget* Pages() const { return FPages; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildPopup();
    void BuildButtons();

    TRerovazoForm& FModel;
    QTabWidget* FPages = nullptr;
    TKonsoleTree* FTree = nullptr;
    QLineEdit* FEdit = nullptr;
    QMenu* FPopup = nullptr;
    QPushButton* FDimArt = nullptr;
};

// The individual console editor's main panel pnMain: the console tree with its inline edit and
// context menu, the preview page, "Back" and "Reset", all forwarding to the form model.
#pragma once

#include <QWidget>

#include "Rerovazo.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TRerovazoPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRerovazoPanel(TRerovazoForm& Model, QWidget* Parent = nullptr);

    // Shows the model's tree, selection, inline edit and buttons.
    void Sync();
    QTreeWidget* Tree() const { return FTree; }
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
    QTreeWidget* FTree = nullptr;
    QLineEdit* FEdit = nullptr;
    QMenu* FPopup = nullptr;
    QPushButton* FDimArt = nullptr;
};

// The information window below the main window: a tree and a text search over it. The main
// window borrows its tree and search panel for the toolbox's report page.
#pragma once

#include <vector>

#include <QPointer>
#include <QWidget>

#include "Info.h"
#include "RtlClasses.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TInfoForm : public QWidget {
    Q_OBJECT
public:
    explicit TInfoForm(QWidget* Parent = nullptr);
    // Takes lent panels home first, so that they go with this window.
    ~TInfoForm() override;
    QTreeWidget* TVInfo() const { return FTree; }
    QWidget* DialogPanel() const { return FPanel; }
    QLineEdit* Search() const { return FSearch; }
    QPushButton* FindButton() const { return FFind; }
    QPushButton* FindNextButton() const { return FFindNext; }
    // Left edge and width of the main window, top at its bottom edge.
    void Move(const QWidget* MainForm);
    void SetMainForm(QWidget* MainForm) { FMainForm = MainForm; }
    void FindClick();
    void FindNextClick();
    // The nodes in tree order, collapsed ones included.
    std::vector<QTreeWidgetItem*> Nodes() const;
    // The lines as the tree, read-only; a line's leading tabs and blanks give its depth.
    void LoadTreeLines(const TStringList& Lines);
    // Lends the tree and the search panel to another window's page: the tree fills the page,
    // the panel lies 20 pixels left of the tree's right edge, without its save button and
    // with "Weitersuchen" disabled.
    void LendPanels(QWidget* Page);
    // Puts the tree and the search panel back onto this window; nothing when they are here.
    void RestorePanels();
    bool PanelsLent() const { return !FBorrower.isNull(); }

protected:
    void showEvent(QShowEvent* Event) override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Select(int Index);
    void PlaceOnBorrower();

    QTreeWidget* FTree;
    QWidget* FPanel;
    QLineEdit* FSearch;
    QPushButton* FSave;
    QPushButton* FFind;
    QPushButton* FFindNext;
    QWidget* FMainForm = nullptr;
    QPointer<QWidget> FBorrower;
    TInfoSearch FSearcher;
};

// The information window below the main window: a tree and a text search over it. The main
// window borrows its tree and search panel for the toolbox's report page.
#pragma once

#include <vector>

#include <QWidget>

#include "Info.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TInfoForm : public QWidget {
    Q_OBJECT
public:
    explicit TInfoForm(QWidget* Parent = nullptr);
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

protected:
    void showEvent(QShowEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    void Select(int Index);

    QTreeWidget* FTree;
    QWidget* FPanel;
    QLineEdit* FSearch;
    QPushButton* FSave;
    QPushButton* FFind;
    QPushButton* FFindNext;
    QWidget* FMainForm = nullptr;
    TInfoSearch FSearcher;
};

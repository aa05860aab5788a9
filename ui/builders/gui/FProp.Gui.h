// The property window's dialog and the library view's window over their cores (FProp.h).
#pragma once

#include <QDialog>
#include <QWidget>

#include "FProp.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTreeWidget;

class TPropFormGui : public QDialog {
public:
    explicit TPropFormGui(TJobScheduler& Scheduler, QWidget* Parent = nullptr);
    TPropForm& Core() { return FCore; }
    // The core's values into the controls, the controls' values back.
    void ShowValues();
    void TakeValues();

    QLineEdit *edName, *edOptions, *edX, *edY, *edZ;
    QCheckBox* cbAktiv;
    QSpinBox* edEbene;
    QButtonGroup *rgProfil, *rgQuerschnitt;

private:
    TPropForm FCore;
    bool FShowing = false;
};

// "OpenBinary Library-Entries": the tree of "Lib.txt" in the temporary folder.
class TFLibViewFormGui : public QWidget {
public:
    explicit TFLibViewFormGui(QWidget* Parent = nullptr);
    // The file shown; "Lib.txt" in the temporary folder when empty.
    std::string FileName;
    QTreeWidget* TreeView1;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
};

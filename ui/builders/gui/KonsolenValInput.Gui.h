// The console value input's dialog: the picture, the grid of letters and values, the status
// line and the preview docked into it, around the core TKonsolenValInputForm.
#pragma once

#include <QDialog>

#include "KonsolenValInput.h"

class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;
class TPVMF;

class TKonsolenValInputDialog : public QDialog {
public:
    TKonsolenValInputDialog(TKonsolenValInputForm& Core, TPVMF* Preview, QWidget* Parent = nullptr);
    // The grid from the core's rows after its activation.
    void Activate();
    TKonsolenValInputForm& Core() { return FCore; }

    QWidget* PVPanel;
    QStatusBar* StatusBar;
    QTableWidget* sg;
    QPushButton *bOk, *bAbbr;
    QLabel* Image;

private:
    void CellChanged(int Row, int Column);
    void UpdatePreview();
    TKonsolenValInputForm& FCore;
    TPVMF* FPreview;
    bool FFilling = false;
};

// Makes the value input show this dialog, with the preview window docked when one exists.
void InstallKonsolenValInputDialog();

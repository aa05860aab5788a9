// The CNC simulation window: the pages "Info", "Programm" and "CNC-Programm", the table picture
// with its drags, and the menu "&Datei", bound to the program model TCncSimulationForm.
#pragma once

#include <memory>

#include <QDialog>

#include "FCncSimulation.h"

class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class TDrawPaintBoxQt;

class TCncSimulationFormGui : public QDialog {
public:
    explicit TCncSimulationFormGui(TCncSimulationForm& Core, QWidget* Parent = nullptr);
    ~TCncSimulationFormGui() override;
    TCncSimulationForm& Core() { return FCore; }

    QTabWidget* Pages;
    QPlainTextEdit* Info;
    QTableWidget* Prog;
    QPlainTextEdit* CncProg;
    TDrawPaintBoxQt* PaintBox;
    // The picture's surface: world points of the paint box.
    TDrawStructure& DS() { return *FDS; }
    // The core's rows, info and program into the controls.
    void ShowStructure();
    void ShowProgram();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildMenu();
    void WirePicture();
    void WireGrid();
    TCncSimulationForm& FCore;
    std::unique_ptr<TDrawStructure> FDS;
    bool FCanDrag = false;
    bool FDragging = false;
    int FPressX = 0, FPressY = 0;
    bool FMuted = false;
};

// Wires the core's dialog hooks to this window and the open dialog.
void InstallCncSimulationGui(TCncSimulationForm& Core, QWidget* Parent);

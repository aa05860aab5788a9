// The face-cut window "Adaptions-Flächenschnitt" over its core (FFaceCut.h): the page control
// with the face cut, the layers, the step editor and the page that hosts the chamfer/fillet
// dialog's panel, the help button and the status bar.
#pragma once

#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <string>

#include <QWidget>

#include "FFaceCut.h"
#include "SysFormPositions.Gui.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTabWidget;
class TChamFillForm;
class TChamFillFormGui;

class TFaceCutFormGui : public TFormPositions<QWidget> {
public:
    explicit TFaceCutFormGui(TFaceCutForm& Core, TChamFillForm& ChamFill,
                             QWidget* Parent = nullptr);
    ~TFaceCutFormGui() override;

    TFaceCutForm& Core() { return FCore; }
    // A control by its name ("clbBoolCmds", "btnPSBoolApply", "tsChamFill", ...).
    QWidget* Control(const std::string& Name) const;
    QMenu* StepMenu() const { return FMenu; }
    QTabWidget* Pages() const { return FPages; }
    TChamFillFormGui& ChamFill() { return *FChamFill; }
    void UpdateControls();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    QWidget* BuildMainPage();
    QWidget* BuildLayerPage();
    QWidget* BuildStepPage();
    void AddButton(QWidget* Page, QLayout* Layout, const char* Name, const char* Caption,
                   const char* Hint, std::function<void()> Click);
    static void FillChecked(QListWidget* List, const std::vector<TFaceCutForm::TEntry>& Entries);

    TFaceCutForm& FCore;
    std::unique_ptr<TChamFillFormGui> FChamFill;
    std::map<std::string, QWidget*> FControls;
    QTabWidget* FPages = nullptr;
    QListWidget* FSteps = nullptr;
    QListWidget* FCmdTypes = nullptr;
    QListWidget* FBoolObjs = nullptr;
    QLineEdit* FParams = nullptr;
    QListWidget* FCutFiles = nullptr;
    QListWidget* FLayers = nullptr;
    QLabel* FOccFileName = nullptr;
    QLabel* FStatus = nullptr;
    QMenu* FMenu = nullptr;
    bool FUpdating = false;
};

// The builder view's window: the viewer window with the builders' option pages
// ("Ansicht", "Druckerauswahl" and, for developers, "FrameDests") bound to the core.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <functional>
#include <memory>

#include "FProgress.h"

#include "FQvViewer.Options.h"
#include "FViewer.Gui.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TFaceDataFormGui;

// The progress window of a solver run, a rebuild or a multi-page run: caption, bar and a cancel
// button. Its steps let events run, so that the button can be clicked during a run on the GUI
// thread; the iteration guard keeps them to its own rate.
class TIterationProgressGui : public QDialog, public TProgressView {
public:
    explicit TIterationProgressGui(QWidget* Parent = nullptr);
    void Show() override;
    void Hide() override;
    bool Visible() const override { return isVisible(); }
    void SetCaption(const std::string& Text) override;
    void SetBar(int Position, int Max) override;
    void ProcessMessages() override;
    std::function<void()> OnCancel;
    QLabel* lbCaption;
    QProgressBar* ProgressBar;
    QPushButton* btnCancel;

protected:
    void closeEvent(QCloseEvent* Event) override;
};

// The workpiece-face window's pages into Viewer (Dock), or back into their own window unless
// another view holds them by then; nothing without a window.
void DockFaceWindow(TFaceDataFormGui* Window, TViewerFormGui* Viewer, bool Dock);
// For a window's change event: an activation change passed on to the core's handlers.
template <class TCore>
void PassActivation(const QWidget& Window, const QEvent& Event, TCore& Core,
                    void (TCore::*Activate)(), void (TCore::*Deactivate)()) {
    if (Event.type() == QEvent::ActivationChange) {
        (Core.*(Window.isActiveWindow() ? Activate : Deactivate))();
    }
}

class TQvViewerFormGui : public TViewerFormGui {
public:
    // Factory: the builder's view, a TQvViewerForm.
    TQvViewerFormGui(const std::string& SectionViewName, const TCoreFactory& Factory,
                     QWidget* Parent = nullptr);
    // Undocks while the whole window is there: the core's hide handlers call back into it.
    ~TQvViewerFormGui() override;

    // The view's options.
    TQvViewerOptions& Options() { return *FOptions; }
    // The core's option values into the controls.
    void ShowOptions();
    // The three export buttons: shown (STL only beside the converter), enabled and wired to
    // the core's export; Shift asks for the file name.
    void SetupExportButtons();

    QTabWidget* pcCommonOptions;
    QPushButton* btnShowFrameDests;
    QPushButton* btnHideFrameDests;
    QSlider* tbPartialView;
    QSpinBox* edLineWidthForLabels;
    QCheckBox* cbAusgewaehltesObjektEinzeln;
    QCheckBox* cbShowObjectData;
    QSpinBox* edFaceCutRadius;
    QSpinBox* edSizeForMeasurePoints;
    QCheckBox* cbShowQuaderUniColored;
    TIterationProgressGui* IterationProgress;
    // The workpiece-face window that docks its pages here while the view shows; set by the
    // shell.
    TFaceDataFormGui* FaceDataWindow = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TQvViewerOptions* FOptions;
    bool FExportWired = false;
    void SetupMenuImages();
    QWidget* MakeAnsichtPage();
    QWidget* MakeDruckerPage();
};

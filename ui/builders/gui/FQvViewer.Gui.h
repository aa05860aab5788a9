// The builder view's window: the viewer window with the builders' option pages
// ("Ansicht", "Druckerauswahl" and, for developers, "FrameDests") bound to the core.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "FQvViewer.Options.h"
#include "FViewer.Gui.h"

class QCheckBox;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;

class TQvViewerFormGui : public TViewerFormGui {
public:
    // Factory: the builder's view, a TQvViewerForm.
    TQvViewerFormGui(const std::string& SectionViewName, const TCoreFactory& Factory,
                     QWidget* Parent = nullptr);

    // The view's options.
    TQvViewerOptions& Options() { return *FOptions; }
    // The core's option values into the controls.
    void ShowOptions();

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

private:
    TQvViewerOptions* FOptions;
    QWidget* MakeAnsichtPage();
    QWidget* MakeDruckerPage();
};

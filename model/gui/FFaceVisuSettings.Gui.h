// The face display settings' controls over their core (FFaceVisuSettings.h). The form is
// never shown: its button panel goes into a viewer's top row, its display-mode and lighting
// boxes into the face data page, and all come home on Disconnect.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <QWidget>

#include "FFaceVisuSettings.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QSlider;
class QToolButton;
class TSpeedButtonGroup;

class TFaceVisuSettingsFormGui : public QWidget {
public:
    explicit TFaceVisuSettingsFormGui(TFaceVisuSettingsForm& Core, QWidget* Parent = nullptr);
    ~TFaceVisuSettingsFormGui() override;

    TFaceVisuSettingsForm& Core() { return FCore; }
    // A control by its name ("pnViewMode", "bTranspa4", "tbTFTransparency", ...).
    QWidget* Control(const std::string& Name) const;
    TSpeedButtonGroup& DrawButtons() { return *FDrawButtons; }
    TSpeedButtonGroup& TranspaButtons() { return *FTranspaButtons; }
    TSpeedButtonGroup& ColShadeButtons() { return *FColShadeButtons; }

    // The button panel at (Top, Left) of Parent, the two hidden panels 10 pixels right of it.
    void AssignButtonPanel(QWidget* Parent, int Top, int Left);
    // The display-mode box, respectively the lighting box, at (Top, Left) of Parent.
    void AssignParamsPanel1(QWidget* Parent, int Top, int Left);
    void AssignParamsPanel2(QWidget* Parent, int Top, int Left);
    void Connect(const std::string& Section);
    // Saves the values and takes the panels back.
    void Disconnect();
    // The core's state into the controls, firing no change.
    void UpdateControls();

private:
    QWidget* BuildViewModePanel();
    QWidget* BuildTopoPanel();
    QWidget* BuildBasicsPanel();
    QGroupBox* BuildDisplayBox();
    QGroupBox* BuildLightingBox();
    QToolButton* SpeedButton(QWidget* Panel, const char* Name, const char* Text, const char* Hint);
    QSlider* TrackBar(QWidget* Box, const char* Name, void (TFaceVisuSettingsForm::*Change)(int));
    void Place(QWidget* Panel, QWidget* Parent, int Top, int Left);

    TFaceVisuSettingsForm& FCore;
    std::map<std::string, QWidget*> FControls;
    std::unique_ptr<TSpeedButtonGroup> FDrawButtons, FTranspaButtons, FColShadeButtons,
        FTopoButtons;
    QWidget *FViewMode, *FTopo, *FBasics;
    QGroupBox *FDisplay, *FLighting;
    QCheckBox* FMirror = nullptr;
    QRadioButton *FAuto = nullptr, *FPlus = nullptr, *FMinus = nullptr;
    QSlider *FShades = nullptr, *FTransparency = nullptr;
    QToolButton* FBasicsOnOff = nullptr;
    bool FUpdating = false;
};

// The 3D mouse's settings page "SpaceMouse" over its core, with a socket notifier that hands
// the device's events to the driver.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QSocketNotifier>
#include <QWidget>
#include <memory>

#include "FSpaceMouseControlCenter.h"

class TSpaceMouseControlCenterFrameGui : public QWidget {
public:
    explicit TSpaceMouseControlCenterFrameGui(
        std::string LibraryName = TSpaceMouseDriver::DefaultLibrary, QWidget* Parent = nullptr);
    ~TSpaceMouseControlCenterFrameGui() override;
    TSpaceMouseControlCenterFrame& Core() { return FCore; }
    // The one page there is (its core is the one control centre), else null.
    static TSpaceMouseControlCenterFrameGui* Instance();
    QCheckBox* Active() const { return FActive; }
    QLineEdit* StatusField(TSpaceMouseDriver::TControl C) const { return FFields[C]; }

private:
    void ShowParams();
    void WatchSocket();

    TSpaceMouseControlCenterFrame FCore;
    QCheckBox* FActive;
    QSlider* FThreshold;
    QSlider* FSensitivity;
    QLineEdit* FFields[4];
    std::unique_ptr<QSocketNotifier> FNotifier;
};

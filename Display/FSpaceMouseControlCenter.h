// The 3D mouse's settings page, shared by all viewers: "aktiv", threshold and sensitivity,
// their storage, and the one driver it owns. The window shell puts the controls on top.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "SysSpaceMouseDriver.h"

class TSysRegistry;

class TSpaceMouseControlCenterFrame {
public:
    static constexpr int TrackMin = -8, TrackMax = 8;

    // Only one may exist.
    explicit TSpaceMouseControlCenterFrame(
        std::string LibraryName = TSpaceMouseDriver::DefaultLibrary);
    ~TSpaceMouseControlCenterFrame();
    TSpaceMouseControlCenterFrame(const TSpaceMouseControlCenterFrame&) = delete;
    TSpaceMouseControlCenterFrame& operator=(const TSpaceMouseControlCenterFrame&) = delete;

    // Raw device units 0 … 200 (100 in the middle) and percent 0 … 20 (10 in the middle).
    int Threshold() const { return ThresholdPos * 100 / TrackMax + 100; }
    int Sensitivity() const { return SensitivityPos * 10 / TrackMax + 10; }

    void LoadParams();
    void SaveParams();
    void SetEventHandler(TSiappNotifyEvent Handler);
    void ClearEventHandler();
    // Loads and activates the driver; on failure "aktiv" is unchecked and saved.
    void ActivateDriver();
    // A click on "aktiv" that left it Checked.
    void ActiveClick(bool Checked);
    TSpaceMouseDriver& Driver() { return *FSpaceMouseDriver; }

    bool Active = false;
    int ThresholdPos = 0;
    int SensitivityPos = 0;
    // The store in use; the program's settings store when null.
    TSysRegistry* Settings = nullptr;
    // The shell shows changed values (without firing the controls' events).
    std::function<void()> OnParamsChanged;

private:
    TSysRegistry& Store() const;
    std::unique_ptr<TSpaceMouseDriver> FSpaceMouseDriver;
};

// The one frame while it lives, else null.
TSpaceMouseControlCenterFrame* SpaceMouseControlCenter();

// The 3D mouse's settings and the activation of its driver.
#include "FSpaceMouseControlCenter.h"

#include <algorithm>

#include "SysRegistry.h"

namespace {
// Keeps the one live settings frame of the 3D mouse, moves its settings between fields and store,
// and holds the driver in step with the active flag. The constructor publishes the frame through
// this pointer and the destructor withdraws it, so callers must expect null. LoadParams only fills
// the fields; the driver starts when SetEventHandler or a click follows. If it cannot be loaded,
// the flag is cleared and saved.
TSpaceMouseControlCenterFrame* GFrame = nullptr;
const char* const MouseSection = "SpaceMouse";
} // namespace

TSpaceMouseControlCenterFrame* SpaceMouseControlCenter() {
    return GFrame;
}

TSpaceMouseControlCenterFrame::TSpaceMouseControlCenterFrame(std::string LibraryName) {
    QV_ASSERT_MSG(GFrame == nullptr, "{AE23F12E-7A52-440D-9629-E4389647F9E9}");
    FSpaceMouseDriver = std::make_unique<TSpaceMouseDriver>(std::move(LibraryName));
    GFrame = this;
}

TSpaceMouseControlCenterFrame::~TSpaceMouseControlCenterFrame() {
    GFrame = nullptr;
}

TSysRegistry& TSpaceMouseControlCenterFrame::Store() const {
    return Settings ? *Settings : AppSettings();
}

void TSpaceMouseControlCenterFrame::LoadParams() {
    const TSysRegistry& r = Store();
    Active = r.ReadBool(MouseSection, "Active", false);
    // Stored values are forced into the track's range: 12 becomes 8, for which Threshold gives
    // 200, the top of its range.
    ThresholdPos = std::clamp(r.ReadInteger(MouseSection, "Threshold", 0), TrackMin, TrackMax);
    SensitivityPos = std::clamp(r.ReadInteger(MouseSection, "Sensitivity", 0), TrackMin, TrackMax);
    if (OnParamsChanged) {
        OnParamsChanged();
    }
}

void TSpaceMouseControlCenterFrame::SaveParams() {
    TSysRegistry& r = Store();
    r.WriteBool(MouseSection, "Active", Active);
    r.WriteInteger(MouseSection, "Threshold", ThresholdPos);
    r.WriteInteger(MouseSection, "Sensitivity", SensitivityPos);
}

void TSpaceMouseControlCenterFrame::SetEventHandler(TSiappNotifyEvent Handler) {
    // Set before activation, so that the driver has its receiver when it starts.
    FSpaceMouseDriver->EventHandler = std::move(Handler);
    if (Active) {
        ActivateDriver();
    }
}

void TSpaceMouseControlCenterFrame::ClearEventHandler() {
    FSpaceMouseDriver->EventHandler = nullptr;
}

void TSpaceMouseControlCenterFrame::ActivateDriver() {
    if (FSpaceMouseDriver->LoadDriver()) {
        FSpaceMouseDriver->Activate();
        return;
    }
    Active = false;
    if (OnParamsChanged) {
        OnParamsChanged();
    }
    SaveParams();
}

void TSpaceMouseControlCenterFrame::ActiveClick(bool Checked) {
    Active = Checked;
    if (Checked) {
        ActivateDriver();
    } else {
        FSpaceMouseDriver->Deactivate();
    }
    // After a failed activation this stores the cleared flag, not Checked.
    SaveParams();
}

// The 3D mouse: its driver library loaded at run time, one connection kept open, and the
// device's motion and button events handed to one handler as records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "SysBase.h"
#include "SysKernel.h"

QV_ENUM(TSiappStatus, siappDown, siappLoading, siappInitializing, siappIdle, siappReady,
        siappMissingDLL, siappMissingFunction, siappNoDevice, siappNoHandle)

QV_ENUM(TSiappEvent, si_UNKNOWN_EVENT, si_BUTTON_EVENT, si_MOTION_EVENT, si_COMBO_EVENT,
        si_ZERO_EVENT, si_EXCEPTION_EVENT, si_OUT_OF_BAND, si_ORIENTATION_EVENT, si_KEYBOARD_EVENT,
        si_LPFK_EVENT, si_APP_EVENT, si_SYNC_EVENT, si_BUTTON_PRESS_EVENT, si_BUTTON_RELEASE_EVENT)

struct TSiappEventData {
    TSiappEvent Event = si_UNKNOWN_EVENT;
    std::int32_t TX = 0, TY = 0, TZ = 0;
    std::int32_t RX = 0, RY = 0, RZ = 0;
    std::uint32_t btnDown = 0, btnPressed = 0, btnReleased = 0;
};

// True: handled (the event is shown on the settings page).
using TSiappNotifyEvent = std::function<bool(TSiappEventData& Data)>;

class TSpaceMouseDriver {
public:
    QV_EXCEPTIONS(TSpaceMouseDriver);
    // The display fields of the settings page.
    enum TControl { DriverStatus, ButtonStatus, MotionStatus, ErrorStatus };
    static constexpr const char* DefaultLibrary = "libspnav.so.0";

    explicit TSpaceMouseDriver(std::string LibraryName = DefaultLibrary);
    ~TSpaceMouseDriver();
    TSpaceMouseDriver(const TSpaceMouseDriver&) = delete;
    TSpaceMouseDriver& operator=(const TSpaceMouseDriver&) = delete;

    // Loads the library and opens the connection; an open connection is kept, so later
    // calls only answer. False, with the reason in the error field, when it cannot be had.
    bool LoadDriver();
    void Activate();
    void Deactivate();
    TSiappStatus Status() const { return FStatus; }
    int Error() const { return FError; }
    // The connection's socket (for a notifier), -1 without one.
    int Fd() const;
    // Reads the pending device events and hands them on while the driver is ready; drops
    // them otherwise.
    void Poll();

    TSiappNotifyEvent EventHandler;
    // Text for one of the display fields.
    std::function<void(TControl Control, const std::string& Text)> OnShowText;

private:
    struct TApi;
    void SetStatus(TSiappStatus Value);
    void ShowText(TControl Control, const std::string& Text) const;
    void Open();
    void Close();
    bool HandleEvent(TSiappEventData& Data);
    void ShowEvent(const TSiappEventData& Data) const;

    std::string FLibraryName;
    std::string FLibraryPath;
    TSiappStatus FStatus = siappDown;
    int FError = 0;
    void* DLLHandle = nullptr;
    std::unique_ptr<TApi> FApi;
    std::uint32_t FButtons = 0;
};

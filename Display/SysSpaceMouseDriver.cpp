// The 3D-mouse driver over the spacenav library, bound by name at run time.
#include "SysSpaceMouseDriver.h"

#include <dlfcn.h>
#include <link.h>

#include "SysVarRec.h"
#include "SysWin.h"
#include "SysWin.Messages.h"

namespace {

// The library's event record: a type word, then the motion's six values or the button's
// state and number; room kept for the larger kinds of newer library versions.
constexpr int SpnavEventMotion = 1;
constexpr int SpnavEventButton = 2;
// Each kind starts with the type word, so Type can be read first to decide which struct applies.
union TSpnavEvent {
    int Type;
    struct {
        int Type;
        int X, Y, Z;
        int RX, RY, RZ;
        unsigned Period;
        int* Data;
    } Motion;
    struct {
        int Type;
        int Press;
        int BNum;
    } Button;
    char Room[256];
};

} // namespace

// Filled by Open through dlsym, null before that. Apart from the Open call itself, the pointers
// are used only in the states siappIdle and siappReady, which are reached only when all four were
// found.
struct TSpaceMouseDriver::TApi {
    int (*Open)() = nullptr;
    int (*Close)() = nullptr;
    int (*Fd)() = nullptr;
    int (*PollEvent)(TSpnavEvent*) = nullptr;
};

TSpaceMouseDriver::TSpaceMouseDriver(std::string LibraryName)
    : FLibraryName(std::move(LibraryName)), FApi(std::make_unique<TApi>()) {}

TSpaceMouseDriver::~TSpaceMouseDriver() {
    // Cleared first so that the status change in Close no longer calls out to a display. Close
    // must come before dlclose, because it may still call into the library.
    OnShowText = nullptr;
    if (FStatus != siappDown) {
        Close();
    }
    if (DLLHandle != nullptr) {
        ::dlclose(DLLHandle);
    }
}

// All status changes go through here, so the display follows each of them.
void TSpaceMouseDriver::SetStatus(TSiappStatus Value) {
    FStatus = Value;
    ShowText(DriverStatus, SafeFormat("%s", {TEnum<TSiappStatus>::Name(Value)}));
}

void TSpaceMouseDriver::ShowText(TControl Control, const std::string& Text) const {
    if (OnShowText) {
        OnShowText(Control, Text);
    }
}

// Any state other than idle or ready leads to a new attempt, so a call after siappNoDevice can
// succeed once the daemon is running.
bool TSpaceMouseDriver::LoadDriver() {
    if (FStatus == siappIdle || FStatus == siappReady) {
        return true;
    }
    Open();
    if (FStatus == siappMissingDLL) {
        ShowText(ErrorStatus,
                 SafeFormat(TranslateText("SpaceMouse Driver %s not installed"), {FLibraryName}));
        return false;
    }
    if (FStatus == siappIdle) {
        ShowText(ErrorStatus,
                 SafeFormat(TranslateText("SpaceMouse Driver %s initialized"), {FLibraryPath}));
        return true;
    }
    ShowText(ErrorStatus,
             SafeFormat(TranslateText("SpaceMouse Driver %s initializing fails: Error=%s"),
                        {FLibraryPath, TEnum<TSiappStatus>::Name(FStatus)}));
    return false;
}

void TSpaceMouseDriver::Open() {
    SetStatus(siappLoading);
    // A handle from an earlier failed attempt is kept and used again instead of loading the
    // library once more.
    if (DLLHandle == nullptr) {
        // The "dll" search list first, then the system's.
        DLLHandle = TSysEnvironment::LoadLibrary(FLibraryName);
        if (DLLHandle == nullptr && FLibraryName.find('/') == std::string::npos) {
            // dlopen searches the system's directories only for a name without a slash. RTLD_NOW
            // resolves the symbols at once, so an unresolved one fails here and not at a later
            // call.
            DLLHandle = ::dlopen(FLibraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
    }
    if (DLLHandle == nullptr) {
        SetStatus(siappMissingDLL);
        return;
    }
    link_map* map = nullptr;
    FLibraryPath = ::dlinfo(DLLHandle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name
                       ? map->l_name
                       : FLibraryName;
    // Binding goes on after a missing function; since nothing here resets the status, one miss is
    // enough to end Open at the check below.
    auto bind = [&](auto& Fn, const char* Name) {
        Fn = reinterpret_cast<std::remove_reference_t<decltype(Fn)>>(::dlsym(DLLHandle, Name));
        if (Fn == nullptr) {
            SetStatus(siappMissingFunction);
        }
    };
    bind(FApi->Open, "spnav_open");
    bind(FApi->Close, "spnav_close");
    bind(FApi->Fd, "spnav_fd");
    bind(FApi->PollEvent, "spnav_poll_event");
    if (FStatus != siappLoading) {
        return;
    }
    SetStatus(siappInitializing);
    FError = FApi->Open();
    // No daemon to talk to: the library answers -1.
    SetStatus(FError < 0 ? siappNoDevice : siappIdle);
}

// The library's close is called only for an open connection; the status becomes siappDown in any
// case. The library itself stays loaded until the destructor.
void TSpaceMouseDriver::Close() {
    if (FStatus == siappIdle || FStatus == siappReady) {
        FApi->Close();
    }
    SetStatus(siappDown);
}

void TSpaceMouseDriver::Activate() {
    if (FStatus == siappIdle) {
        SetStatus(siappReady);
    }
}

// The connection stays open; Poll goes on draining events but no longer hands them over.
void TSpaceMouseDriver::Deactivate() {
    if (FStatus == siappReady) {
        SetStatus(siappIdle);
    }
}

int TSpaceMouseDriver::Fd() const {
    return (FStatus == siappIdle || FStatus == siappReady) ? FApi->Fd() : -1;
}

// Runs until no event is pending. While idle, events are still read, so stale motion does not
// arrive after Activate and FButtons keeps following the buttons. The status is tested per event,
// so a handler that deactivates the driver gets no more of them.
void TSpaceMouseDriver::Poll() {
    if (FStatus != siappIdle && FStatus != siappReady) {
        return;
    }
    TSpnavEvent ev{};
    while (FApi->PollEvent(&ev) > 0) {
        TSiappEventData data;
        if (ev.Type == SpnavEventMotion) {
            data.Event = si_MOTION_EVENT;
            data.TX = ev.Motion.X;
            data.TY = ev.Motion.Y;
            data.TZ = ev.Motion.Z;
            data.RX = ev.Motion.RX;
            data.RY = ev.Motion.RY;
            data.RZ = ev.Motion.RZ;
        } else if (ev.Type == SpnavEventButton) {
            // Button n is bit n: pressing 2 while 0 is held gives btnPressed 4 and btnDown 5.
            // Numbers outside 0 to 31 give no bit, since such a shift is undefined; their event is
            // still passed on.
            const std::uint32_t bit =
                ev.Button.BNum >= 0 && ev.Button.BNum < 32 ? 1u << ev.Button.BNum : 0;
            data.Event = si_BUTTON_EVENT;
            if (ev.Button.Press) {
                FButtons |= bit;
                data.btnPressed = bit;
            } else {
                FButtons &= ~bit;
                data.btnReleased = bit;
            }
            data.btnDown = FButtons;
        } else {
            continue;
        }
        if (FStatus == siappReady) {
            HandleEvent(data);
        }
        ev = TSpnavEvent{};
    }
}

// The handler gets the record by reference, so the display shows it as the handler left it. An
// event it declines leaves the display unchanged.
bool TSpaceMouseDriver::HandleEvent(TSiappEventData& Data) {
    if (FStatus != siappReady || !EventHandler) {
        return false;
    }
    const bool handled = EventHandler(Data);
    if (handled) {
        ShowEvent(Data);
    }
    return handled;
}

void TSpaceMouseDriver::ShowEvent(const TSiappEventData& Data) const {
    const std::string name = TEnum<TSiappEvent>::Name(Data.Event);
    // The masks are printed in hexadecimal: buttons 0 and 2 held show as 5. Widening to 64 bits
    // keeps the bit of button 31 from turning negative.
    if (Data.Event == si_BUTTON_EVENT) {
        ShowText(ButtonStatus, SafeFormat("%s Btn=%4x pressed=%4x released=%4x",
                                          {name, static_cast<int64_t>(Data.btnDown),
                                           static_cast<int64_t>(Data.btnPressed),
                                           static_cast<int64_t>(Data.btnReleased)}));
    } else if (Data.Event == si_MOTION_EVENT) {
        ShowText(MotionStatus,
                 SafeFormat("%s TX=%d TY=%d TZ=%d RX=%d RY=%d RZ=%d",
                            {name, Data.TX, Data.TY, Data.TZ, Data.RX, Data.RY, Data.RZ}));
    } else {
        ShowText(MotionStatus, SafeFormat("%s (not handled)", {name}));
    }
}

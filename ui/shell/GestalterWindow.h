// A window that one command of the main window opens, and where it opens on the screen.
#pragma once

#include <string>

#include "SysKernel.h"

// Where a window opens on the screen: its top-left corner, or its top-right corner when
// RightAligned; a place not Given leaves the window where it places itself.
struct TGestalterPlace {
    bool Given = false;
    int X = 0, Y = 0;
    bool RightAligned = false;
    bool operator==(const TGestalterPlace&) const = default;
};

// A window opened by one command; Available says whether it has landed.
class TGestalterWindow : public TObject {
public:
    virtual ~TGestalterWindow() = default;
    virtual bool Available() const = 0;
    // Modal; Mode is the window's own argument (CAD extension, "start", ...).
    virtual void Show(const std::string& Mode, const TGestalterPlace& Place) = 0;
};

// What a command finds where the program made no window: it is not available, so its menu
// entry stays disabled and showing it does nothing.
class TNoWindow final : public TGestalterWindow {
public:
    bool Available() const override { return false; }
    void Show(const std::string&, const TGestalterPlace&) override {}
};

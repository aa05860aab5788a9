// What the main window's core works with but does not own. The companions are the windows of
// other units: one interface per companion, set at construction; until a companion lands the
// main window runs with an empty one (its commands disabled), tests set recording ones. The
// view is what the core asks of the Qt window, the dialogs port gives file names and the
// printer set-up; the window implements both, tests script them.
#pragma once

// What the core asks of the Qt window (captions, status panels, lamp, menu and tool states).
class TGestalterView {
public:
    virtual ~TGestalterView() = default;
    // Projects.

    // Tickets and builder docking.

    // Construction, commands and settings.

    // Check jobs and lamp.
};

// File names and the printer set-up.
class TGestalterDialogs {
public:
    virtual ~TGestalterDialogs() = default;
    // Projects.

    // Construction, commands and settings.
};

// The companion windows, each null until it is set.
struct TGestalterCompanions {
    // Projects.

    // Tickets and builder docking.

    // Construction, commands and settings.

    // Start-up and form registration.
};

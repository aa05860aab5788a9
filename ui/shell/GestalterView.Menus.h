// The states of the window's menu entries and tool buttons, and the entries it lists.
#pragma once

#include <string>
#include <vector>

#include "BaseModelObjects.h"
#include "GestalterMain.Controls.h"
#include "GestalterMain.Projects.h"

class TViewMenus {
public:
    virtual ~TViewMenus() = default;
    virtual void SetEnabled(TGestalterControl Control, bool Enabled) = 0;
    virtual void SetVisible(TGestalterControl Control, bool Visible) = 0;
    virtual void SetChecked(TGestalterControl Control, bool Checked) = 0;
    virtual void SetCncMenuEnabled(bool Enabled) = 0;
    // The system's picture on the system button (the menu's ticks are the core's).
    virtual void ShowSystem(TSystem System) = 0;
    // The recent-file entries behind the fixed commands of the file menu, in menu order.
    virtual void ShowRecentFiles(const std::vector<TRecentFileItem>& Items) = 0;
    // The help menu's manuals (captions), after "Allgemein" and a separator; none: no separator.
    virtual void SetHelpEntries(const std::vector<std::string>& Names) = 0;
};

// Without a window there is no menu to set.
template <class Base> class THeadlessViewMenus : public Base {
public:
    void SetEnabled(TGestalterControl Control, bool Enabled) override {}
    void SetVisible(TGestalterControl Control, bool Visible) override {}
    void SetChecked(TGestalterControl Control, bool Checked) override {}
    void SetCncMenuEnabled(bool Enabled) override {}
    void ShowSystem(TSystem System) override {}
    void ShowRecentFiles(const std::vector<TRecentFileItem>& Items) override {}
    void SetHelpEntries(const std::vector<std::string>& Names) override {}
};

// The window's place and state on the screen, its panels, and its closing.
#pragma once

#include "GestalterMain.Controls.h"
#include "SysRegistry.h"

class TObject;

class TViewPlace {
public:
    virtual ~TViewPlace() = default;
    // On the screen: the client area, and a tool button.
    virtual TFormRect ClientRect() const = 0;
    virtual TFormRect ControlRect(TGestalterControl Control) const = 0;
    virtual TFormRect WindowRect() const = 0;
    virtual bool Maximized() const = 0;
    virtual void SetWindowRect(const TFormRect& Rect, bool Maximized) = 0;
    // The right panel that takes the docked toolbox.
    virtual void SetToolboxPanelWidth(int Width) = 0;
    // The panel builders dock into.
    virtual TObject* LeftPanel() = 0;
    virtual void EnableWindow() = 0;
    virtual void Close() = 0;
};

// Without a window there is no screen: every place is empty.
template <class Base> class THeadlessViewPlace : public Base {
public:
    TFormRect ClientRect() const override { return {}; }
    TFormRect ControlRect(TGestalterControl Control) const override { return {}; }
    TFormRect WindowRect() const override { return {}; }
    bool Maximized() const override { return false; }
    void SetWindowRect(const TFormRect& Rect, bool Maximized) override {}
    void SetToolboxPanelWidth(int Width) override {}
    TObject* LeftPanel() override { return nullptr; }
    void EnableWindow() override {}
    void Close() override {}
};

// The toolbox window's place: docked into the main window or on its own, its widths.
#pragma once

class TToolboxDocking {
public:
    virtual ~TToolboxDocking() = default;
    // Docking: the page control into the main window's right panel (and the toolbox window
    // hidden), or back into the toolbox window (shown).
    virtual void SetDocked(bool Docked) = 0;
    virtual void SetTranslucent(bool On) = 0;
    virtual int MinimumWidth() const = 0;
    virtual int ClientWidth() const = 0;
};

// Without the toolbox window there is nothing to dock; its widths are 0.
template <class Base> class THeadlessToolboxDocking : public Base {
public:
    void SetDocked(bool Docked) override {}
    void SetTranslucent(bool On) override {}
    int MinimumWidth() const override { return 0; }
    int ClientWidth() const override { return 0; }
};

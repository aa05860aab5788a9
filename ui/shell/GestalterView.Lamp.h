// The status lamp of the checks.
#pragma once

#include "GestalterMain.Projects.h"

class TViewLamp {
public:
    virtual ~TViewLamp() = default;
    virtual void ShowLamp(TLamp Lamp, bool Lit) = 0;
    // The tick of "Ampel blinkend anzeigen".
    virtual bool LampBlinking() const = 0;
};

// Without a window there is no lamp to light.
template <class Base> class THeadlessViewLamp : public Base {
public:
    void ShowLamp(TLamp Lamp, bool Lit) override {}
    bool LampBlinking() const override { return false; }
};

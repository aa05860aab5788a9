// The toolbox's controls of the design: taken into the base model and filled from it, the
// frame's checks, the system and the standard mode.
#pragma once

#include <string>

#include "BaseModelObjects.h"

class TToolboxDesign {
public:
    virtual ~TToolboxDesign() = default;
    // The general page's controls into the base model.
    virtual void TakeOverGeneralPage() = 0;
    // The active page's controls into the base model.
    virtual void CtrlsToBaseModel() = 0;
    virtual void BaseModelToCtrls() = 0;
    virtual void SetDimPosEnabled(bool Enabled) = 0;
    // The frame parameters of "cmd.DimPosChanged".
    virtual void TakeDimPos(const std::string& Params) = 0;
    virtual void RestoreMultiFrameControls() = 0;
    // The checks of the frame.
    virtual void CheckFrameDimensions() = 0;
    virtual void CheckFrameCuboids() = 0;
    virtual void SwitchSystem(TSystem System) = 0;
    virtual void SwitchSystem(TSystem System, bool Initial) = 0;
    virtual void SetStandardMode(bool Standard) = 0;
};

// Without the toolbox window the design's values stay as the file has them.
template <class Base> class THeadlessToolboxDesign : public Base {
public:
    void TakeOverGeneralPage() override {}
    void CtrlsToBaseModel() override {}
    void BaseModelToCtrls() override {}
    void SetDimPosEnabled(bool Enabled) override {}
    void TakeDimPos(const std::string& Params) override {}
    void RestoreMultiFrameControls() override {}
    void CheckFrameDimensions() override {}
    void CheckFrameCuboids() override {}
    void SwitchSystem(TSystem System) override {}
    void SwitchSystem(TSystem System, bool Initial) override {}
    void SetStandardMode(bool Standard) override {}
};

// The main window's projects as the tickets and commands use them; unset, the window's own.
#pragma once

#include <string>

#include "BaseModelObjects.h"
#include "GestalterUtils.h"

// Abstract interface through which callers load, save, switch and check projects and set the start
// status without knowing the class that does the work. It holds no state, so any required order of
// calls is up to the implementation. Some operations report back with a bool, others return
// nothing.
class TGestalterProjects {
public:
    // Virtual, so deleting an implementation through this base runs its own destructor.
    virtual ~TGestalterProjects() = default;
    virtual void SpeichernDatei() = 0;
    virtual bool LadenDatei(const std::string& FileName) = 0;
    virtual void Oeffnen(const std::string& FileName) = 0;
    virtual void WechselnDatei(const std::string& FileName) = 0;
    virtual void NeuProjekt() = 0;
    virtual void OeffnenDialog() = 0;
    virtual bool SpeichernProjekt() = 0;
    virtual bool SpeichernProjektUnter() = 0;
    virtual void ShowDesignText() = 0;
    virtual void DeleteInvalidNames() = 0;
    virtual bool AskSaveChanges() = 0;
    virtual void UpdateCaption() = 0;
    virtual void UpdateHistory() = 0;
    virtual void Clear() = 0;
    // Checks and lamp.
    virtual TStatus StartStatus() const = 0;
    virtual void SetStartStatus(TStatus Status) = 0;
    virtual void SetSignal(TStatus Status, const std::string& Section,
                           const std::string& Message) = 0;
    virtual void ActivateAdaptation(TBaseModel::TAdaptation* Ada, bool Delayed) = 0;
};

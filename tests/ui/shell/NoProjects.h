// The main window's projects for tests of other concerns: every call does nothing and a save
// reports that nothing was saved.
#pragma once

#include "GestalterProjects.h"

class TNoProjects : public TGestalterProjects {
public:
    void SpeichernDatei() override {}
    bool LadenDatei(const std::string&) override { return false; }
    void Oeffnen(const std::string&) override {}
    void WechselnDatei(const std::string&) override {}
    void NeuProjekt() override {}
    void OeffnenDialog() override {}
    bool SpeichernProjekt() override { return false; }
    bool SpeichernProjektUnter() override { return false; }
    void ShowDesignText() override {}
    void DeleteInvalidNames() override {}
    bool AskSaveChanges() override { return true; }
    void UpdateCaption() override {}
    void UpdateHistory() override {}
    void Clear() override {}
    TStatus StartStatus() const override { return statGo; }
    void SetStartStatus(TStatus) override {}
    void SetSignal(TStatus, const std::string&, const std::string&) override {}
    void ActivateAdaptation(TBaseModel::TAdaptation*, bool) override {}
};

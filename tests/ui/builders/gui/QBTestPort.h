// The standard builder's port over a model the test has built: nothing is loaded or rebuilt.
#pragma once

#include "FQBMain.h"

// The design is built already: the port only shows it.
class TShownModelPort : public TQBModelPort {
public:
    explicit TShownModelPort(TModelQv& M) : FModel(M) {}
    void ResetCounters() override {}
    void Initialize(TBaseModel*) override {}
    bool LoadFromQvxMainIni() override { return true; }
    void LoadTFD() override {}
    void Reload() override {}
    void ActivateAdaptationsForRebuild(bool) override {}
    void MkAufbau(bool, const TQBBuildSwitches&) override {}
    void SaveForReload() override {}
    void ReleaseTempFixedAdaptations() override {}
    void PrepareDraw() override {}
    void MakeFlaechenschnitte(double) override {}
    int FootPlateCount() override { return 0; }
    bool ModelExtent(TVector3D&, TVector3D&) override { return false; }
    TModelQv* Model() override { return &FModel; }

private:
    TModelQv& FModel;
};

// The toolbox's host in the program: the main window's core and the ticket senders of the
// windows beside it. The Qt window adds the dialogs and the printer.
#pragma once

#include "Toolbox.h"

class TGestalterMF;

class TToolboxMainHost : public Toolbox::TToolboxHost {
public:
    // Set once the main window exists; until then the calls do nothing.
    TGestalterMF* Main = nullptr;

    void SetButtonStates() override;
    void CheckPlausi(int DelayMs) override;
    void Check(TCheckJob Job) override;
    void ExecQvBuilder(TQvBuilderCommand Cmd) override;
    void ExecMFBuilder() override;
    void ExecFSBuilder(TFSBuilderCommand Cmd, const TStringList* Text, int Param) override;
    void FreestyleToGestalter(TFSBuilderCommand Cmd, int Param, const std::string& V) override;
    void PseudoModalStart(TObject* Button) override;
    void PseudoModalStop() override;
    void SetRebuildEnabled(bool Enabled) override;
    void SetCncMenuEnabled(bool Enabled) override;
    void ApplyVisReadOnly(bool Visible) override;
    void OpenICBuilder(int RefId) override;
    void SpeichernDatei() override;
    void LadenDatei(const std::string& FileName, int SubIndex) override;
    bool OnlyStandardParts() const override;
    void OpenCnc() override;
    void SetStatusPanel(int Panel, const std::string& Text) override;
    void ActivateCurrentAdaptation() override;
    void HideConsoleEditor() override;
    void ShowIndibase() override;
    void RebuildAdaptationTable() override;
};

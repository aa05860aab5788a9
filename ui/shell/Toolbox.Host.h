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
    void SetIndibaseActive(bool Active) override;
    void IndibaseTakeOver() override;
    void RebuildAdaptationTable() override;
};

// The host of a run without windows (the batch's information list, tests of the core): no
// dialog, printer or console editor to reach.
class THeadlessToolboxHost final : public TToolboxMainHost {
public:
    const TObject* IndividualConsoleForm() const override { return nullptr; }
    const TObject* ConsoleEditorAdaptation() const override { return nullptr; }
    void ConsoleBasePanelBack() override {}
    void ConsoleEditorBack() override {}
    bool OpenFile(const std::string&, const std::string&, const std::string&, const std::string&,
                  std::string&) override {
        return false;
    }
    bool ChooseColor(TColor&) override { return false; }
    bool PrinterSetup() override { return false; }
    void PrintLines(const std::vector<std::vector<std::string>>&) override {}
    void PrintAdaptationTable() override {}
    std::string PrintDate() const override { return {}; }
};

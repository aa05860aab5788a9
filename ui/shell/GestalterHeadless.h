// The view of a run without a window (the batch, tests of other concerns): the modified marks
// are kept, as the change question and the saves read them; everything else has no screen to
// show on.
#pragma once

#include "GestalterCompanions.h"

class THeadlessView : public TGestalterView {
public:
    void SetCaption(const std::string& Caption) override {}
    void ShowRecentFiles(const std::vector<TRecentFileItem>& Items) override {}
    void SetStatusPanel(int Panel, const std::string& Text) override {}
    void SetStatusBarColor(TColor Color) override {}
    bool DataModified() const override { return FDataModified; }
    bool ProjectModified() const override { return FProjectModified; }
    void ResetModified(bool All) override {
        FDataModified = false;
        FProjectModified = FProjectModified && !All;
    }
    void SetModified() { FDataModified = FProjectModified = true; }
    void SetCncMenuEnabled(bool Enabled) override {}
    void ShowSystem(TSystem System) override {}
    void SetPreviewText(const std::string& Text) override {}
    void SetToolboxPanelWidth(int Width) override {}
    TObject* LeftPanel() override { return nullptr; }
    void SetEnabled(TGestalterControl Control, bool Enabled) override {}
    void SetVisible(TGestalterControl Control, bool Visible) override {}
    void SetChecked(TGestalterControl Control, bool Checked) override {}
    void SetCaption(TGestalterControl Control, const std::string& Caption) override {}
    void SetHint(TGestalterControl Control, const std::string& Hint) override {}
    void SetProgramTitle(const std::string& Caption) override {}
    TFormRect ClientRect() const override { return {}; }
    TFormRect ControlRect(TGestalterControl Control) const override { return {}; }
    void SetHelpEntries(const std::vector<std::string>& Names) override {}
    TFormRect WindowRect() const override { return {}; }
    bool Maximized() const override { return false; }
    void SetWindowRect(const TFormRect& Rect, bool Maximized) override {}
    void Close() override {}
    void ShowLamp(TLamp Lamp, bool Lit) override {}
    bool LampBlinking() const override { return false; }
    void EnableWindow() override {}

private:
    bool FDataModified = false, FProjectModified = false;
};

// Nobody could pick a file or look at one.
class THeadlessDialogs : public TGestalterDialogs {
public:
    bool OpenProjectFile(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    bool SaveProjectFile(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    void SetProjectFolder(const std::string&) override {}
    bool ShellOpen(const std::string&) override { return false; }
};

// The toolbox's buttons the main window presses or enables: the strut dialog, settings and
// add-ons, the builder entry, printing.
#pragma once

class TObject;

class TToolboxButtons {
public:
    virtual ~TToolboxButtons() = default;
    // The strut dialog button, when it is down, runs its click action before a dock.
    virtual bool StrutDialogDown() const = 0;
    virtual void StrutDialogClick() = 0;
    virtual bool IsStrutDialogButton(const TObject* Control) const = 0;
    virtual void SetStrutDialogEnabled(bool Enabled) = 0;
    // The buttons for settings and add-ons.
    virtual void SetSettingsButtonsEnabled(bool Enabled) = 0;
    // "Rahmen bearbeiten": the settings button goes down and its action runs.
    virtual void ClickSettingsButton() = 0;
    virtual void SelectBuilderEntry() = 0;
    virtual void Print(int Mode) = 0;
};

// Without the toolbox window there is no button to press.
template <class Base> class THeadlessToolboxButtons : public Base {
public:
    bool StrutDialogDown() const override { return false; }
    void StrutDialogClick() override {}
    bool IsStrutDialogButton(const TObject* Control) const override { return false; }
    void SetStrutDialogEnabled(bool Enabled) override {}
    void SetSettingsButtonsEnabled(bool Enabled) override {}
    void ClickSettingsButton() override {}
    void SelectBuilderEntry() override {}
    void Print(int Mode) override {}
};

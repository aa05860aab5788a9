// The parameter window without its widgets: the construction defaults of the current design as
// fourteen spin edits, written into the base model at every change, and the "DB-Update" button
// of the article database.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "BaseModelObjects.h"
#include "GestalterMain.Projects.h"

class TGestalterParamsForm : public TParamWindowCompanion {
public:
    struct TSpin {
        const char* Name;
        const char* Caption;
        int TBaseModel::TDefs::*Field;
        int Min, Max;
    };
    static constexpr int SpinCount = 14;
    static const std::array<TSpin, SpinCount>& Spins();
    static int IndexOf(const std::string& Name);

    // The spin edits' texts, in the order of Spins.
    std::array<std::string, SpinCount> Texts;
    // While false the buttons are disabled (the update runs).
    bool ButtonsEnabled = true;

    // Puts the current base model's values into the edits, clamped to their ranges.
    void DefaultsToCtrls();
    void DefaultsToControls() override { DefaultsToCtrls(); }
    // Reads every edit (blanks removed, 0 when no number) into the current base model.
    void CtrlsToDefaults();
    // A spin edit's text changed by the user.
    void CtrlChange(int Index, const std::string& Text);
    // Notes the record for Abort, then shows it.
    void FormActivate();
    void bOkClick();
    // Puts the record back as it was when the window opened and shows it.
    void bAbbrClick();
    void bUpdateDBClick(bool Shift);

    // The article database's steps, replaceable for tests.
    std::function<void()> RecreateTables;
    std::function<void()> ImportTable;

private:
    std::optional<TBaseModel::TDefs> FOpened;
};

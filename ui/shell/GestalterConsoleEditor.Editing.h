// The console editor on the toolbox's page "Adaption": the adaptations it edits, its pending
// change, its lists and its undo.
#pragma once

#include <string>

#include "BaseModelObjects.h"
#include "RtlClasses.h"

class TConsoleEditorEditing {
public:
    virtual ~TConsoleEditorEditing() = default;
    // Checks and saves a pending change; false when it refuses.
    virtual bool CheckAndSavePending() = 0;
    virtual void ClearFaceCut() = 0;
    virtual void SetStandardMode(bool Standard) = 0;
    virtual void Deactivate() = 0;
    // Undo counter to 0, "  Undo  " and "  Redo  " disabled.
    virtual void ResetUndo() = 0;
    virtual void CheckAdaptations() = 0;
    virtual void Activate(TBaseModel::TAdaptation* Ada) = 0;
    // Multi-editing of the adaptation table's selection.
    virtual void MultiEdit(const TBaseModel::TAdaptationList& Selection) = 0;
    // The adaptation the editor shows; null for none.
    virtual TBaseModel::TAdaptation* CurrentAdaptation() const = 0;
    // The page "Adaption" shown again: the editor for its adaptations, or none.
    virtual void ActivateCurrent() = 0;
    // The page "Adaption" left: the check job off and the edited adaptations saved.
    virtual void Hide() = 0;
    // The display text of an enumeration value in one of the editor's selection lists ("FcbDir",
    // "FcbAnlage", ..., "cbStirnadapterKolbrin"); empty when the editor has no such list.
    virtual std::string ItemText(const std::string& List, int Value) const = 0;
    // Shows the text in the contact dimension field and restarts the check timer at once.
    virtual void ShowContactDimension(const std::string& Text) = 0;
    // The current adaptation's standard part list, one console item a line.
    virtual TStringList StandardPartList() const = 0;
};

// Without the console editor nothing is edited, so nothing is pending or to be shown.
template <class Base> class THeadlessConsoleEditorEditing : public Base {
public:
    bool CheckAndSavePending() override { return true; }
    void ClearFaceCut() override {}
    void SetStandardMode(bool Standard) override {}
    void Deactivate() override {}
    void ResetUndo() override {}
    void CheckAdaptations() override {}
    void Activate(TBaseModel::TAdaptation* Ada) override {}
    void MultiEdit(const TBaseModel::TAdaptationList& Selection) override {}
    TBaseModel::TAdaptation* CurrentAdaptation() const override { return nullptr; }
    void ActivateCurrent() override {}
    void Hide() override {}
    std::string ItemText(const std::string& List, int Value) const override { return {}; }
    void ShowContactDimension(const std::string& Text) override {}
    TStringList StandardPartList() const override { return {}; }
};

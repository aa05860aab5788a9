// The adaptation editor's checking and saving: check modes, the delayed check job, the full
// check over the design, and the change handlers of the controls.
#include "KonsolenMulti.h"
#include "Rerovazo.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"

namespace {
// Forwards the colour CheckDimensionString gives a faulty text to the control.
class TCtrlDimensionEdit : public TDimensionEdit {
public:
    // Keeps a reference, so the control must outlive this object. TakeOver creates it for a single
    // call on the stack.
    explicit TCtrlDimensionEdit(TKonsolenMultiForm::TControl& C) : FC(C) {}
    void SetColor(TColor Color) override { FC.Color = Color; }

private:
    TKonsolenMultiForm::TControl& FC;
};
} // namespace

void TKonsolenMultiForm::SetDialogOkCheckMode(TDialogOkCheckMode Mode, const std::string& Caller) {
    // Changes the mode without starting or cancelling a check; that is up to RestartOkCheckTimer,
    // which reads the mode.
    FDialogOkCheckMode = Mode;
    GlobalLogger().Add(lcInfo, "%s.%s DialogOkCheckMode=%s",
                       {ClassName(), Caller, TEnum<TDialogOkCheckMode>::Name(Mode)});
}

// The value an adaptation ends up with: a grey control leaves its own field in place, so the
// check looks at that field rather than at what the control shows.
std::string TKonsolenMultiForm::EffectiveText(const std::string& Name,
                                              const TAdaptation& Ada) const {
    const TControl& c = Ctrl(Name);
    if (!IsGrey(Name)) {
        return c.Text;
    }
    for (const TMapRow& r : ControlMap()) {
        if (Name == r.Control) {
            if (r.Kind != ckCombo) {
                return r.GetText(Ada);
            }
            // The field holds the enum value and Offset turns it into a list position: with an
            // Offset of 1, a stored 3 reads Items[2]. A value outside the list gives an empty
            // text.
            const int i = r.GetInt(Ada) - c.Offset;
            return i >= 0 && i < static_cast<int>(c.Items.size()) ? c.Items[i] : "";
        }
    }
    return c.Text;
}

int TKonsolenMultiForm::EffectiveItem(const std::string& Name, const TAdaptation& Ada) const {
    if (IsGrey(Name)) {
        for (const TMapRow& r : ControlMap()) {
            if (Name == r.Control) {
                // No Offset is subtracted here, because a control's ItemIndex holds the enum value
                // as well, as UserSetItem shows.
                return r.GetInt(Ada);
            }
        }
    }
    return Ctrl(Name).ItemIndex;
}

bool TKonsolenMultiForm::CheckControls(const TAdaptation& Ada, std::string& Res) const {
    TAnlage an = anUndefined;
    TEnum<TAnlage>::TryCast(EffectiveItem("cbAnlageOrg", Ada), an);
    TSpann sp = AdaptationObjects::clUndefined;
    TEnum<TSpann>::TryCast(EffectiveItem("cbSpannOrg", Ada), sp);
    TSpConn cn = cnUndefined;
    TEnum<TSpConn>::TryCast(EffectiveItem("cbSpConnOrg", Ada), cn);
    const std::string dimAn = EffectiveText("meDimAn", Ada);
    // the direction chosen, as the full check reads it, not the text the box shows
    TDir dir = dirUndefined;
    TEnum<TDir>::TryCast(EffectiveItem("cbDirOrg", Ada), dir);
    // The checks stop at the first failure, so Res holds the message that belongs to it.
    if (!TAdaUtils::PosOk(EffectiveText("meX", Ada), EffectiveText("meY", Ada),
                          EffectiveText("meZ", Ada), Res) ||
        !TAdaUtils::ArtikelOk(dimAn, Res) || !TAdaUtils::DirOk(dir, Res)) {
        return false;
    }
    if (TAdaUtils::SkipsClampChecks(an)) {
        return true;
    }
    if (!TAdaUtils::DimOk(an, dimAn, Ctrl("cbkRerovazo").Checked, Res)) {
        return false;
    }
    // Res goes into the clamp check with the dimension text, as in DoAdaOkCheck. It has to be set
    // after DimOk, which was handed the same string for its message.
    Res = dimAn;
    return TAdaUtils::SpannerOk(an, sp, Res) && TAdaUtils::SpannerConnOk(sp, cn, Res);
}

void TKonsolenMultiForm::TakeOver(TAdaptation& Ada) {
    const TAnlage an = ShownAnlage();
    // These two contact types carry no dimension. The blank is put into the control before the
    // loop, so the loop stores it like any other input.
    if (an == anVor || an == anHilf) {
        Ctrl("meDimAn").Text = " ";
    }
    for (const TMapRow& r : ControlMap()) {
        const std::string name = r.Control;
        // Skipping a grey control leaves each adaptation its own value during multi-editing. The
        // Rerovazo box is left out there even when it is not grey.
        if (IsGrey(name) || (name == "cbkRerovazo" && FMultiEditing)) {
            continue;
        }
        TControl& c = Ctrl(name);
        if (name == "meDimAn" || name == "meDimSp") {
            TCtrlDimensionEdit edit(c);
            std::string normalised;
            // Called for the colour it sets on the control through TCtrlDimensionEdit; the value
            // stored below comes from the control's text, not from normalised.
            CheckDimensionString(&edit, c.Text,
                                 name == "meDimAn" ? "Dimensionen" : "Spanner-Dimensionen",
                                 normalised);
        }
        if (r.Kind == ckCheck) {
            r.SetInt(Ada, c.Checked ? 1 : 0);
        } else if (r.Kind == ckCombo) {
            r.SetInt(Ada, c.ItemIndex);
        } else {
            r.SetText(Ada, c.Text);
        }
    }
}

bool TKonsolenMultiForm::CheckAndSaveOne(TAdaptation* Ada) {
    if (!Ada) {
        return true;
    }
    // Outside docEnabled nothing is checked or stored, yet the result is true, so callers are not
    // held up while checking is off or paused.
    if (FDialogOkCheckMode != docEnabled) {
        return true;
    }
    // A call arriving during a running check is turned away with false instead of starting a
    // second one inside it.
    if (OkCheckBusy) {
        return false;
    }
    // The destructor clears the flag on every way out, including the early return after a failed
    // check. Left set, it would block all later checks.
    struct TBusy {
        bool& B;
        ~TBusy() { B = false; }
    } busy{OkCheckBusy = true};
    for (TCheckJob j : {cjInit, cjToStatus, cjNotToInfo}) {
        FHost.Check(j);
    }
    std::string res;
    // The controls are checked before TakeOver, so faulty input is reported and the adaptation
    // keeps its previous values.
    if (!CheckControls(*Ada, res)) {
        ReportAdaError(*Ada, res);
        return false;
    }
    TakeOver(*Ada);
    if (FRerovazo) {
        FRerovazo->SelectAda(Ada);
        FRerovazo->Rebuild();
    }
    IndiTVNodes = TGestalterUtils::ConsoleTreeNodes(Ada);
    // The nodes were just replaced, so an index into the former list would no longer fit.
    IndiTVSelected = -1;
    FHost.FaceCutInitialize(Ada);
    FHost.Check(cjKoordinaten);
    if (FIsCurrAdaModified) {
        Ada->SetStatus(astChanged);
        ShowAdaStatus();
    }
    return true;
}

bool TKonsolenMultiForm::CheckAndSaveAda() {
    bool ok = CheckAndSaveOne(FCurrAda);
    for (TAdaptation* a : FMultiList) {
        if (a != FCurrAda) {
            // The call stands before "&& ok" so that the remaining adaptations are still checked
            // after one has failed. The current one was handled above and is skipped here.
            ok = CheckAndSaveOne(a) && ok;
        }
    }
    return ok;
}

bool TKonsolenMultiForm::CheckAndSaveChanged() {
    if (!FIsCurrAdaModified) {
        return true;
    }
    // Pending changes to several adaptations are not saved from here; the caller gets false.
    if (FMultiEditing) {
        return false;
    }
    return CheckAndSaveCurrAda();
}

void TKonsolenMultiForm::ReportAdaError(const TAdaptation& Ada, const std::string& Msg) {
    TGestalterUtils::SetSignal(statStopK, TranslateText("BERECHNUNG ADAPTIONEN"),
                               SafeFormat("%s: %s", {SafeFormat("RPS-%.2d", {Ada.RefId()}), Msg}));
}

void TKonsolenMultiForm::SetCurrAdaModified() {
    // CheckAndSaveOne uses this flag to set the status to changed, and CheckAndSaveChanged to
    // decide whether there is anything to save.
    FIsCurrAdaModified = true;
    const std::string section = TranslateText("Adaptionen");
    TGestalterUtils::SetSignal(statWarning, section, "");
    TGestalterUtils::SetSignal(statWarning, section, TranslateText("geändert"));
    MarkProjectModified();
}

void TKonsolenMultiForm::RestartOkCheckTimer(int Delay) {
    // Saving can itself change controls and lead back here. While the check job is executing, such
    // calls must not schedule it again.
    if (FOkCheckJob->IsExecuting()) {
        return;
    }
    // A waiting check is dropped first, even if the conditions below then prevent a new one.
    FOkCheckJob->Disable();
    if (!KonBasePanelDocked || !FHost.AdaTabVisible() || FDialogOkCheckMode == docDisabled) {
        return;
    }
    // A pause lasts until the next restart that gets this far, which switches checking on again.
    if (FDialogOkCheckMode == docPaused) {
        SetDialogOkCheckMode(docEnabled, "RestartOkCheckTimer");
    }
    // Negative runs the check before returning, positive waits that long, and 0 restarts the job
    // without a delay of its own.
    if (Delay < 0) {
        OkCheckExecute();
    } else if (Delay > 0) {
        FOkCheckJob->Restart(Delay);
    } else {
        FOkCheckJob->Restart();
    }
}

void TKonsolenMultiForm::OkCheckExecute() {
    FOkCheckJob->Disable();
    // A design closed while the check waited has freed the adaptation it was to check.
    if (FCurrAda && !InCurrentDesign(FCurrAda)) {
        // The multi-selection is dropped too, because CheckAndSaveAda would otherwise walk through
        // its pointers.
        FMultiList.clear();
        ClearCurrAda();
    }
    // The load follows only a successful check of a single adaptation, since on failure the new
    // input has not been stored.
    if (FCurrAda && CheckAndSaveCurrAda() && !FMultiEditing) {
        ICBuilderLoad(false);
    }
    StateChanged();
}

bool TKonsolenMultiForm::InCurrentDesign(const TAdaptation* Ada) {
    const TBaseModel* bm = CurrentBaseModel();
    // Without a design in the project (an editor on a model of its own) nothing is closed.
    if (!bm) {
        return true;
    }
    const TAdaptationList& list = bm->Adaptations();
    for (int i = 0; i < list.Count(); ++i) {
        // Only addresses are compared. Ada may already be freed and must not be dereferenced here.
        if (&list.Items(i) == Ada) {
            return true;
        }
    }
    return false;
}

void TKonsolenMultiForm::DoAdaOkCheck() {
    if (OkCheckBusy) {
        return;
    }
    TGestalterUtils::AddToInfo(TranslateText("BERECHNUNG ADAPTIONEN"), "");
    struct TBusy {
        bool& B;
        ~TBusy() { B = false; }
    } busy{OkCheckBusy = true};
    TBaseModel* bm = CurrentBaseModel();
    if (!bm) {
        return;
    }
    // Checks the stored fields, not the controls, and changes no adaptation. Unlike CheckControls
    // it goes on after a failure, so one adaptation can report several errors.
    const TAdaptationList& list = bm->Adaptations();
    for (int i = 0; i < list.Count(); ++i) {
        const TAdaptation& a = list.Items(i);
        if (a.Anlage == anUndefined) {
            continue;
        }
        std::string res;
        // Captures res by reference: the check passed as argument has finished before the body
        // runs, so the message read is the one from that check.
        auto report = [&](bool Ok) {
            if (!Ok) {
                ReportAdaError(a, res);
            }
        };
        report(TAdaUtils::CompleteOk(a, res));
        report(TAdaUtils::PosOk(a.X, a.Y, a.Z, res));
        report(TAdaUtils::DirOk(a.Dir, res));
        if (!TAdaUtils::SkipsClampChecks(a.Anlage)) {
            report(TAdaUtils::DimOk(a.Anlage, a.DimAn, a.IsRovedid, res));
            res = a.DimAn;
            report(TAdaUtils::SpannerOk(a.Anlage, a.Spanner, res));
            report(TAdaUtils::SpannerConnOk(a.Spanner, a.SpConn, res));
        }
    }
}

// ---- user actions and change handlers ----

void TKonsolenMultiForm::UserSetText(const std::string& Name, const std::string& Text) {
    Ctrl(Name).Text = Text;
    ChangeHandler(Name);
}

void TKonsolenMultiForm::UserSetItem(const std::string& Name, int ItemIndex) {
    TControl& c = Ctrl(Name);
    c.ItemIndex = ItemIndex;
    const int i = ItemIndex - c.Offset;
    // An index outside the list keeps the previous text, while ItemIndex has already taken the new
    // value.
    c.Text = i >= 0 && i < static_cast<int>(c.Items.size()) ? c.Items[i] : c.Text;
    // Applies to controls whose name starts with cbkProfil: a number that is no TProfil value
    // falls back to pfUndefined before the handler sees it.
    if (Name.rfind("cbkProfil", 0) == 0) {
        TProfil p = pfUndefined;
        if (!TEnum<TProfil>::TryCast(ItemIndex, p)) {
            c.ItemIndex = pfUndefined;
        }
    }
    ChangeHandler(Name);
}

void TKonsolenMultiForm::UserSetChecked(const std::string& Name, bool Checked) {
    TControl& c = Ctrl(Name);
    c.Checked = Checked;
    // A choice by the user ends the grey state, in which the control stood for differing values.
    c.Grayed = false;
    if (Name == "cbkRerovazo") {
        CbkRerovazoClick();
    } else if (Name == "cbShowFrame" || Name == "cbShowConsole" || Name == "cbShowAdapter") {
        ViewOptionClick(Name);
    } else {
        ChangeHandler(Name);
    }
}

void TKonsolenMultiForm::ChangeHandler(const std::string& Name) {
    // While the form fills its controls, changes are not user input and must neither mark the
    // adaptation modified nor start a check.
    if (FFilling) {
        return;
    }
    if (OnControlChanged) {
        OnControlChanged(Name);
    }
    // The input side gets the change first; if it returns true, none of the general steps below
    // are carried out.
    if (InputChangeHandler(Name)) {
        return;
    }
    if (Name == "meX" || Name == "meY" || Name == "meZ" || Name == "meOff") {
        ClearFaceCut();
    }
    SetCurrAdaModified();
    // A new edBez text marks the adaptation modified but does not start the check by itself.
    if (Name == "edBez") {
        return;
    }
    if (Name == "pnAdaRefId") {
        // Set before the restart below, so that the flag is already in place when the delayed
        // check runs.
        FICBuilderNoCheck = true;
    }
    RestartOkCheckTimer(0);
}

void TKonsolenMultiForm::Click(const std::string& Name) {
    if (Name == "pnAdaRefId") {
        ChangeHandler(Name);
    } else if (Name == "bRerovazo") {
        BRerovazoClick();
    } else if (Name == "bSolidPS") {
        BSolidPSClick();
    } else if (Name == "bAdaMeasure") {
        if (FCurrAda) {
            // The builder is loaded before the measuring view opens on the current adaptation;
            // without one the click does neither.
            ICBuilderLoad(false);
            FHost.AdaMeasureShow(FCurrAda);
        }
    }
    // bDimArt and the further buttons belong to the pickers and commands.
    InputClick(Name);
}

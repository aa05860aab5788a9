// The toolbox: what a user change on "Allgemein" enables and asks for, the frame checks, and the
// pseudo-modal buttons.
#include "Toolbox.h"

#include "FViewer.Pick.h"
#include "RtlStrings.h"
#include "SysTicket.h"
#include "SysWin.h"
#include "SysWin.Messages.h"

namespace Toolbox {

namespace {
// Half of the condition for cbDreiZwei. The handlers for frame, connection and profile each
// combine it with ConnType == vbAuflager, so a change to the rule belongs in all three.
bool IsTriple(TProfil P) {
    return TProfilHelper::NRaster(P) == 3;
}
// Needs a vertical rung and an L or LL frame at once, so it is evaluated again when either the
// frame or the rung choice changes.
bool FeetToRungsAllowed(const TCommonPage& c) {
    return (c.Rungs == spVert || c.Rungs == spBoth) && (c.Frame == frL || c.Frame == frLL);
}
} // namespace

// Derives the six edits from CalcMode alone: cNone opens sizes and positions, cPos opens only the
// sizes, and any other mode closes all six. It has to run again after pnDimPos is switched back
// on, which SetPanelsEnabled and SetDimPosEnabled do.
void TToolboxForm::CheckLBHXYZEnable() {
    const TRahmenCalc m = State.Common.CalcMode;
    const bool sizes = m == BaseModelObjects::cPos || m == BaseModelObjects::cNone;
    const bool positions = m == BaseModelObjects::cNone;
    for (TCtrl c : {spL, spB, spH}) {
        State.Enabled[c] = sizes;
    }
    for (TCtrl c : {spX, spY, spZ}) {
        State.Enabled[c] = positions;
    }
}

// Picks one of three layouts: plate, no frame, or profile frame. Each branch sets both GPPanel and
// RPanel, so nothing from the previous frame kind stays visible there.
void TToolboxForm::ComboFROrgChange() {
    auto& c = State.Common;
    CheckLBHXYZEnable();
    if (c.Frame == frGP) {
        State.Enabled[spFrame] = true;
        State.Enabled[ComboFrAlOrg] = true;
        State.Visible[GPPanel] = true;
        State.Enabled[GPPanel] = true;
        State.Visible[RPanel] = false;
        for (TCtrl b : {cbDoppel, cbDreiZwei, cbSproFuss, ComboVBOrg, ComboSPOrg}) {
            State.Enabled[b] = false;
        }
        State.Enabled[ComboLGOrg] = true;
        State.Enabled[ComboCalcDimPosOrg] = true;
        // Only undefined values get a default; a grid the user chose earlier survives switching to
        // another frame and back.
        if (c.GPGrid == gprUndefined) {
            c.GPGrid = gpr25;
        }
        if (c.GPSystem == gpsUndefined) {
            c.GPSystem = gpsQvGrid;
            // A negative index means no footplate is chosen yet. ComboGPSOrgChange replaces it
            // with 1 when it next runs with a grid system.
            c.FootplateIndex = -1;
        }
    } else if (c.Frame == frNone) {
        State.Enabled[spFrame] = false;
        State.Enabled[ComboFrAlOrg] = false;
        State.Visible[GPPanel] = false;
        State.Visible[RPanel] = false;
        State.Visible[Ima] = false;
        for (TCtrl b : {ComboLGOrg, ComboVBOrg, ComboSPOrg, ComboCalcDimPosOrg, cbDoppel,
                        cbDreiZwei, cbSproFuss}) {
            State.Enabled[b] = false;
        }
    } else {
        State.Enabled[spFrame] = true;
        State.Enabled[ComboFrAlOrg] = true;
        State.Visible[GPPanel] = false;
        State.Visible[RPanel] = true;
        State.Enabled[RPanel] = true;
        State.Visible[Ima] = true;
        for (TCtrl b : {ComboLGOrg, ComboVBOrg, ComboSPOrg, ComboCalcDimPosOrg}) {
            State.Enabled[b] = true;
        }
        // U, O and C frames cannot be doubled; the two boxes after this one depend on the profile,
        // connection and rungs as well.
        State.Enabled[cbDoppel] = c.Frame != frU && c.Frame != frO && c.Frame != frC;
        State.Enabled[cbDreiZwei] = IsTriple(c.Profile) && c.ConnType == vbAuflager;
        State.Enabled[cbSproFuss] = FeetToRungsAllowed(c);
    }
    ApplyFramePicture();
    MarkProjectModified();
    FHost.CheckPlausi(1000);
    Changed();
}

void TToolboxForm::ComboVBOrgChange() {
    const auto& c = State.Common;
    State.Enabled[cbDreiZwei] = IsTriple(c.Profile) && c.ConnType == vbAuflager;
    State.Enabled[ComboKolbrinVB] = c.ConnType == vbStumpf;
    FHost.CheckPlausi(1000);
    Changed();
}

void TToolboxForm::ComboSPOrgChange() {
    State.Enabled[cbSproFuss] = FeetToRungsAllowed(State.Common);
    FHost.CheckPlausi(1000);
    Changed();
}

// Only the two grid systems offer a footplate. For other systems the combo is disabled but the
// index is kept, so an earlier choice returns with the grid system.
void TToolboxForm::ComboGPSOrgChange() {
    auto& c = State.Common;
    const bool on = c.GPSystem == gpsQvGrid || c.GPSystem == gpsSWGrid;
    State.Enabled[ComboFootplate] = on;
    if (on && c.FootplateIndex < 0) {
        c.FootplateIndex = 1;
    }
    Changed();
}

// Rebuilds the list from scratch in enum order, so repeated calls add no duplicates. Ordinal 0 is
// left out.
void TToolboxForm::FillProfileItems(TProfilClass C) {
    auto& items = State.Common.ProfileItems;
    items.clear();
    for (int p = 1; p < TEnum<TProfil>::Count(); ++p) {
        const TProfil profile = TEnum<TProfil>::Cast(p);
        if (TProfilHelper::ProfilClass(profile) == C) {
            items.push_back(profile);
        }
    }
}

// Changes the profile class but stays as close as possible to the old profile width. With pcNone
// the item list keeps its previous content, while the profile is still chosen anew.
void TToolboxForm::ComboPCOrgChange(bool WithSender) {
    auto& c = State.Common;
    // Must be read before c.Profile is overwritten below, as the old profile is the only source of
    // the width.
    const double width = TProfilHelper::Profilweite(c.Profile);
    if (c.ProfileClass != pcNone) {
        FillProfileItems(c.ProfileClass);
    }
    c.Profile = TProfilHelper::BestForWidth(c.ProfileClass, width);
    QV_ASSERT(c.Profile != pfUndefined);
    ComboPFOrgChange(WithSender);
}

// Without a sender nothing happens, not even Changed(). ComboPCOrgChange(false) relies on this to
// set a new profile without warnings or checks.
void TToolboxForm::ComboPFOrgChange(bool WithSender) {
    if (!WithSender) {
        return;
    }
    const auto& c = State.Common;
    const std::string section = StatusCaptions().BerechnungAdaptionen;
    AddToInfo(section, "");
    State.Enabled[cbDreiZwei] = IsTriple(c.Profile) && c.ConnType == vbAuflager;
    State.Enabled[ComboKolbrinVB] = TProfilHelper::IsKB(c.Profile) && c.ConnType == vbStumpf;
    FHost.Check(cjToInfo);
    FHost.Check(cjToStatus);
    if (TBaseModel* model = CurrentBaseModel()) {
        const auto& list = model->Adaptations();
        for (int i = 0; i < list.Count(); ++i) {
            const auto& ada = list.Items(i);
            // Adaptations with an undefined Anlage are passed over. Each other one gets its own
            // warning, with the number padded to two digits: RefId 7 appears as "RPS-07".
            if (ada.Anlage != anUndefined) {
                FHost.SetSignal(
                    statWarning, section,
                    SafeFormat(TranslateText("%s%.2d: könnte ungültiges Raster/Profil haben"),
                               {"RPS-", ada.RefId()}));
                FHost.Check(cjNotToStatus);
            }
        }
    }
    FHost.CheckPlausi(3000);
    Changed();
}

void TToolboxForm::ComboCalcChange() {
    CheckLBHXYZEnable();
    PlausiChange();
}

void TToolboxForm::PlausiChange() {
    FHost.CheckPlausi(1000);
    Changed();
}

// The model receives the direction before the settings button is pressed, because that press runs
// the MF builder. An index that is no valid direction becomes frdUndefined.
void TToolboxForm::ComboFrameDirChange() {
    if (TBaseModel* model = CurrentBaseModel()) {
        model->SetFrameDir(TEnum<TFrameDir>::Cast(State.Common.FrameDirIndex, frdUndefined));
    }
    if (State.Common.FrameDirIndex == 0) {
        ClickSettingsButton();
    }
    Changed();
}

void TToolboxForm::BlackClick() {
    if (TBaseModel* model = CurrentBaseModel()) {
        model->Black = State.Common.Black;
    }
}

// Keeps at least one of the four sides chosen. If Oben is the only one and the user clears it, no
// other flag is set and Oben is switched on again. Box must be 0 to 3, in the order of the array.
void TToolboxForm::SideBoxClick(int Box) {
    auto& c = State.Common;
    bool* boxes[4] = {&c.Oben, &c.Unten, &c.Vorne, &c.Hinten};
    bool other = false;
    for (int i = 0; i < 4; ++i) {
        other = other || (i != Box && *boxes[i]);
    }
    if (!other) {
        *boxes[Box] = true;
    }
    MarkProjectModified();
    Changed();
}

void TToolboxForm::SizeEditChange(int Edit) {
    // Edits 0 to 2 step by the raster of the current profile; the others leave DimStep as it is.
    if (Edit < 3) {
        State.Common.DimStep = static_cast<int>(TProfilHelper::GetRaster(State.Common.Profile));
    }
    MarkProjectModified();
}

// ---- frame checks -----------------------------------------------------------------------------

void TToolboxForm::DoCheckRahmenMasse() {
    // Counts the smallest allowed frame in raster units, converts it to lengths, stores it in the
    // model and signals a stop if the frame is smaller. Without a model or a frame it returns
    // early and LMin, WMin and HMin keep their old values.
    TBaseModel* model = CurrentBaseModel();
    const std::string section = StatusCaptions().BerechnungRahmen;
    AddToInfo(section, "");
    if (!model || model->Frame() == frNone) {
        return;
    }
    TBaseModel& m = *model;
    const int n = TProfilHelper::NRaster(m.Profile);
    // Sign of the profile correction: -1 for one raster, 1 for three, otherwise 0. With two
    // rasters the e columns below therefore drop out.
    const int u = n == 1 ? -1 : n == 3 ? 1 : 0;
    // These values of 2 remain only for frUndefined; every other frame replaces them.
    int l = 2, w = 2, h = 2;
    if (m.Frame() != frUndefined) {
        struct TRow {
            // Columns in groups of three for length, width and height: the base size, e the
            // profile correction, d the extra for a double frame, a the extra for vbAuflager.
            int L0, W0, H0, eL, eW, eH, dL, dW, dH, aL, aW, aH;
        };
        TRow r{};
        switch (m.Frame()) {
        case frGP:
            r = {3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            break;
        case frI:
            r = {2, 2, 2, 2, 1, 2, 0, n, 0, 0, n, 0};
            break;
        case frU:
        case frO:
        case frC:
            r = {2, 2, 2, 2, 2, 2, 0, 0, 0, n, n, n};
            break;
        default: // frL, frLL, frF, frT
            r = {2, 2, 2, 2, 1, 2, 0, n, n, 0, n, n};
            break;
        }
        r.eL *= u;
        r.eW *= u;
        r.eH *= u;
        // Example for an L frame with three rasters and all four bases set: 2+2, 2+1 and 2+2 give
        // 4x3x4. Each pair that is not complete takes n off its own dimension, top and bottom off
        // the height, back and front off the length.
        if (!m.BasisTop && !m.BasisBack && !m.BasisFront) {
            l = w = h = n;
        } else {
            l = r.L0;
            w = r.W0;
            h = r.H0;
            if (!(m.BasisTop && m.BasisBottom)) {
                h -= n;
            }
            if (!(m.BasisBack && m.BasisFront)) {
                l -= n;
            }
            l += r.eL;
            w += r.eW;
            h += r.eH;
        }
        if (m.DblFrame) {
            l += r.dL;
            // The correction counts a second time here for the second frame. The 4x3x4 example
            // grows to 4x7x9: width 3+3+1, height 4+3+2.
            w += r.dW + r.eW;
            h += r.dH + r.eH;
        }
        // Applied on top of the double frame. The single 4x3x4 frame becomes 4x6x7, and
        // TrplOnlyVert raises that to 6x7x7.
        if (m.ConnType == vbAuflager) {
            l += r.aL;
            w += r.aW;
            h += r.aH;
            if (m.TrplOnlyVert) {
                l += r.eL;
                w += r.eW;
            }
        }
    }
    const int raster = static_cast<int>(TProfilHelper::GetRaster(m.Profile));
    // Written whether the check passes or not. With a raster of 25, 4x6x7 units become
    // 100x150x175.
    m.LMin = l * raster;
    m.WMin = w * raster;
    m.HMin = h * raster;
    // In cDimPos mode the entered sizes are not compared at all.
    bool ok = m.CalcMode == BaseModelObjects::cDimPos;
    if (!ok) {
        ok = m.Len >= m.LMin && m.Wid >= m.WMin;
        // For CNC, DEA and robot systems the height is not checked, only length and width.
        if (m.System != sysCNC && m.System != sysDEA && m.System != sysRobot) {
            ok = ok && m.Hei >= m.HMin;
        }
    }
    if (!ok) {
        FHost.SetSignal(statStopR, section,
                        SafeFormat(TranslateText("%s: Abmessungen nicht i.O. -> min. %s"),
                                   {TranslateText(CaptionOf(FrameCaptions(), m.Frame())),
                                    SafeFormat("%dx%dx%d", {m.LMin, m.WMin, m.HMin})}));
    }
}

void TToolboxForm::DoCheckRahmenQuader() {
    TBaseModel* model = CurrentBaseModel();
    // An HRV52Q profile is accepted only with vbBlock; the frame kind plays no part.
    if (model && TProfilHelper::IsHRV52Q(model->Profile) && model->ConnType != vbBlock) {
        FHost.SetSignal(statStopR, StatusCaptions().BerechnungRahmen,
                        TranslateText("Quader-/Verbindungskombination nicht i.O.!"));
    }
}

// ---- pseudo-modal buttons ---------------------------------------------------------------------

void TToolboxForm::SetPanelsEnabled(bool Enabled) {
    for (TCtrl p : {RPanel, FRPanel, BRPanel, GPPanel, pnDimPos, pnCalcMode}) {
        State.Enabled[p] = Enabled;
    }
    // The loop has just enabled the whole of pnDimPos, so the single edits are set again to match
    // CalcMode.
    if (Enabled) {
        CheckLBHXYZEnable();
    }
}

void TToolboxForm::bEinstellungClick(bool WithSender) {
    // A call without a sender counts as a press whatever the button shows; ClickSettingsButton
    // uses this.
    const bool press = State.Down[bEinstellung] || !WithSender;
    if (press) {
        FHost.PseudoModalStart(&FSettingsButton);
        FHost.SetRebuildEnabled(false);
        SetPanelsEnabled(false);
        // The pressed button has to stay usable, otherwise the user could not release it and leave
        // the mode.
        State.Enabled[bEinstellung] = true;
        SetDown(bEinstellung, true);
        // Called before the builder runs, so listeners already see the locked panels.
        Changed();
        FHost.ExecMFBuilder();
    } else {
        FHost.PseudoModalStop();
        SetPanelsEnabled(true);
        // The quick build comes first; rebuilding is enabled again only afterwards.
        FHost.ExecQvBuilder(qvbBuildQuick);
        FHost.SetRebuildEnabled(true);
        Changed();
    }
}

void TToolboxForm::BeforeRebuildFromMF() {
    if (State.Down[bEinstellung]) {
        SetDown(bEinstellung, false);
        SetPanelsEnabled(true);
    }
    // From any page other than the base page and "Allgemein" this switches to the base page, and
    // ActivatePage stores the page being left. Otherwise no page change takes place, so the
    // controls are written to the model directly.
    if (State.Active != FCurrBasePage && State.Active != tabCommon) {
        QV_ASSERT(FCurrBasePage != tabNone);
        ActivatePage(FCurrBasePage);
    } else {
        CtrlsToBaseModel(tabNone);
        RefreshStatusInfo();
    }
    Changed();
}

void TToolboxForm::bAddOnsClick() {
    // While the button is down the add-on text takes the place of the rung and frame panels.
    // FAddOnsEnabled follows the button and gates both AddOnsChanged and the timer.
    if (State.Down[bAddOns]) {
        FHost.PseudoModalStart(&FAddOnsButton);
        SetPanelsEnabled(false);
        State.Enabled[bAddOns] = true;
        State.Visible[pnSprossenStreben] = false;
        State.Visible[pnRahmen] = false;
        State.Visible[mAddOns] = true;
        State.Enabled[mAddOns] = true;
        FAddOnsEnabled = true;
        FAddOnsPending = false;
    } else {
        FHost.PseudoModalStop();
        State.Visible[pnSprossenStreben] = true;
        State.Visible[pnRahmen] = true;
        State.Visible[mAddOns] = false;
        FAddOnsEnabled = false;
        FAddOnsPending = false;
        SetPanelsEnabled(true);
    }
    Changed();
}

void TToolboxForm::AddOnsChanged() {
    // Every edit moves the due time on by the full delay, so a burst of typing leads to one ticket
    // after the last change.
    if (FAddOnsEnabled) {
        FAddOnsPending = true;
        FAddOnsDue = FClock() + std::chrono::milliseconds(InfoAddOnDelayMs);
    }
}

void TToolboxForm::AddOnsTimerTick() {
    if (!FAddOnsEnabled || !FAddOnsPending || FClock() < FAddOnsDue) {
        return;
    }
    // Cleared before sending, so a tick that arrives while the ticket is being handled does not
    // send the line twice.
    FAddOnsPending = false;
    const auto& lines = State.Common.AddOns;
    const int caret = State.Common.AddOnsCaretLine;
    // A caret outside the list yields an empty string, and the ticket is still sent.
    const std::string line = caret >= 0 && caret < static_cast<int>(lines.size())
                                 ? Trim(lines[static_cast<size_t>(caret)])
                                 : std::string();
    TSysTicket::SendAndFree(
        std::make_unique<TSysStringTicket>(this, "cmd.AddOnChanged", line, nullptr));
}

void TToolboxForm::bStrutDialogClick(TObject* Sender, bool Shift, bool Ctrl) {
    QV_ASSERT(Sender == &FStrutButton);
    // Shift or Ctrl starts a mode even when the click has just released the button, which allows
    // changing from one strut mode to another directly.
    const bool start = State.Down[bStrutDialog] || Shift || Ctrl;
    TViewerEditMode mode = vemSelect;
    if (start) {
        // Both keys give vemStrutUni2, Shift alone vemStrutUni1, Ctrl alone or no key vemStrutStd.
        mode = Shift && Ctrl ? vemStrutUni2 : Shift ? vemStrutUni1 : vemStrutStd;
    }
    if (!SetStrutMode(mode)) {
        // Nobody took the ticket, so the toggle made by the click is undone and the panels stay as
        // they were.
        SetDown(bStrutDialog, !State.Down[bStrutDialog]);
    } else if (start) {
        FHost.PseudoModalStart(&FStrutButton);
        SetPanelsEnabled(false);
        SetDown(bStrutDialog, true);
    } else {
        FHost.PseudoModalStop();
        SetPanelsEnabled(true);
        SetDown(bStrutDialog, false);
    }
    Changed();
}

bool TToolboxForm::SetStrutMode(TViewerEditMode Mode) {
    // The ticket names this form as sender, and HandleTicket skips strut tickets from itself;
    // without that the two would call each other endlessly.
    const bool handled = TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(
        this, "cmd.StrutDialog", SafeFormat("Mode=%s", {ViewerEditModeName(Mode)}), nullptr));
    if (handled) {
        const char* kind = Mode == vemStrutStd    ? "Standardstreben in Winkeln"
                           : Mode == vemStrutUni1 ? "Universalstreben"
                           : Mode == vemStrutUni2 ? "Standardstreben in freier Platzierung"
                                                  : nullptr;
        // Caption, bold type and button change only once the mode was accepted. vemStrutUni1 gives
        // "Strebendialog: Universalstreben" in bold with the button down; vemSelect gives the
        // plain caption with the button up.
        State.StrutCaption = TranslateText("Strebendialog");
        if (kind) {
            State.StrutCaption += ": " + TranslateText(kind);
        }
        State.StrutBold = kind != nullptr;
        SetDown(bStrutDialog, kind != nullptr);
    }
    return handled;
}

} // namespace Toolbox

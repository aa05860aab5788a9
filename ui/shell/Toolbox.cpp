// The toolbox: construction, captions, the system switch, the pages and the tickets.
#include "Toolbox.h"

#include "FEditValue.h"
#include "RtlStrings.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

namespace Toolbox {

QV_RTTI_CLASS(Toolbox, TToolboxForm) {}

// ---- captions ---------------------------------------------------------------------------------

const std::vector<std::string>& TToolboxForm::FrameCaptions() {
    // The order must follow the frame enum, whose first value is 1, since CaptionOf picks the
    // entry by ordinal. The texts are stored untranslated; DoCheckRahmenMasse translates the entry
    // when it builds its message.
    static const std::vector<std::string> c = {"Platte",   "I-Rahmen",   "L-Rahmen", "LL-Rahmen",
                                               "U-Rahmen", "O-Rahmen",   "C-Rahmen", "F-Rahmen",
                                               "T-Rahmen", "Kein Rahmen"};
    return c;
}
const std::vector<std::string>& TToolboxForm::CalcCaptions() {
    // The wording corresponds to what CheckLBHXYZEnable leaves open: with only the position
    // calculated the sizes can be typed, with entered values everything can.
    static const std::vector<std::string> c = {"Dimensionen u. Position berechnen",
                                               "nur Position berechnen", "Eingabewerte verwenden"};
    return c;
}
const std::vector<std::string>& TToolboxForm::AlignCaptions() {
    static const std::vector<std::string> c = {"Y", "X+", "X-", "Z+", "Z-"};
    return c;
}
const std::vector<std::string>& TToolboxForm::FrameDirCaptions() {
    static const std::vector<std::string> c = {"individuell", "Y", "X", "Z"};
    return c;
}
const std::vector<std::string>& TToolboxForm::RasterCaptions() {
    static const std::vector<std::string> c = {"Raster 16", "Raster 20",  "Raster 25", "Raster 40",
                                               "Raster 50", "Raster 100", "Raster 200"};
    return c;
}
const std::vector<std::string>& TToolboxForm::PlateSystemCaptions() {
    static const std::vector<std::string> c = {"Qv-Grundplatte", "Qv-Rasterplatte", "Qv-Sandwich"};
    return c;
}
const std::vector<std::string>& TToolboxForm::ProfileClassCaptions() {
    static const std::vector<std::string> c = {"Qv-Classic", "QEM",        "QEM-ZUK",
                                               "QEM-YRX",    "QEM-HRV52Q", "Kolbrin"};
    return c;
}
const std::vector<std::string>& TToolboxForm::ProfileCaptions() {
    static const std::vector<std::string> c = {"Qv 16 | o |  ",
                                               "Qv 16 | o o |  ",
                                               "Qv 25 | o |  ",
                                               "Qv 25 | o o |   ",
                                               "Qv 25 | o o o |  ",
                                               "Qv 40 | o |  ",
                                               "Qv 40 | o o |  ",
                                               "Qv 40 | o o o |  ",
                                               "Qv 50 | o |  ",
                                               "Qv 50 | o o |  ",
                                               "Qv 50 | o o o |  ",
                                               "QEM 25 | o |  ",
                                               "QEM 25 | o o |   ",
                                               "QEM 25 | o o o |  ",
                                               "QEM 40 | o |  ",
                                               "QEM 40 | o o |  ",
                                               "QEM 40 | o o o |  ",
                                               "QEM 50 | o |  ",
                                               "QEM 50 | o o |  ",
                                               "QEM 50 | o o o |  ",
                                               "ZUK 40 |     |  ",
                                               "YRX 40 |     |  ",
                                               "QEM 25 50x50 |     |  ",
                                               "QEM 40 80x80 |     |  ",
                                               "QEM 40 120x120 |        |  ",
                                               "Kolbrin 25 || ||",
                                               "Kolbrin 25 || || ||  ",
                                               "Kolbrin 40 || ||  ",
                                               "Kolbrin 40 || || ||  "};
    return c;
}
const std::vector<std::string>& TToolboxForm::ConnCaptions() {
    static const std::vector<std::string> c = {"Auflager", "Stumpf", "Blockkuppl."};
    return c;
}
const std::vector<std::string>& TToolboxForm::LengthCaptions() {
    static const std::vector<std::string> c = {"nur Standard", "auch Sonder"};
    return c;
}
const std::vector<std::string>& TToolboxForm::RungCaptions() {
    static const std::vector<std::string> c = {"Keine", "Vertikal", "Horizontal", "Vert.+Hori."};
    return c;
}
const std::vector<std::string>& TToolboxForm::DeaAdapterCaptions() {
    static const std::vector<std::string> c = {"Version Alt", "Version Neu ",
                                               "Neu mit Tol.-Ausgleich"};
    return c;
}
const std::vector<std::string>& TToolboxForm::MultiCaptions() {
    static const std::vector<std::string> c = {"Gestuft", "Getrennt"};
    return c;
}

// Value counts from 1, so 0 and anything past the end give an empty string instead of reading
// outside the list. With FrameCaptions, 3 gives "L-Rahmen" and 11 gives "".
std::string TToolboxForm::CaptionOf(const std::vector<std::string>& Captions, int Value) {
    return Value >= 1 && Value <= static_cast<int>(Captions.size())
               ? Captions[static_cast<size_t>(Value - 1)]
               : std::string();
}

// ---- construction -----------------------------------------------------------------------------

TToolboxForm::TToolboxForm(TToolboxHost& Host) : FHost(Host) {
    // The %s stays in the stored text as a placeholder for the system.
    State.Caption = TranslateText("Qv-Tessaro Toolbox: System %s");
    // Everything starts enabled and visible, and the exceptions are taken back one by one below. A
    // new control is therefore on unless it is added there.
    State.Enabled.fill(true);
    State.Visible.fill(true);
    for (TCtrl c : {spLeftPlus, spRightMinus, spRightPlus, spLeftMinus, bEinstellung, bAddOns,
                    ComboFootplate}) {
        State.Enabled[c] = false;
    }
    State.Visible[mAddOns] = false;
    State.Visible[bCnc] = false;
    // The position in this array is the page number, so the order must match TPage and there must
    // be one entry for each of the PageCount pages.
    static const char* const captions[PageCount] = {
        "Allgemein",        "CNC-Schlitten",    "DEA-Säulen", "tabRobot",
        "Individual-Basis", "Positionstabelle", "Adaption",   "Flächendaten",
        "Gruppen",          "Projekt",          "Report",     "Baumansicht Aufbau"};
    for (int p = 0; p < PageCount; ++p) {
        State.TabCaption[static_cast<size_t>(p)] = TranslateText(captions[p]);
    }
    State.TabVisible.fill(true);
    State.TabVisible[tabBuilderResTV] = false;
    State.StrutCaption = TranslateText("Strebendialog");
    State.MFAddCaption = TranslateText("Hinzufügen");
    // the CNC grid's header, the DEA grid's row captions
    static const char* const cnc[] = {" Größe", " Pos. X", " Pos. Y", " Z-Hub", " Kabel"};
    // Column 0 belongs to the row names, so the five headings go to columns 1 to 5. The two
    // position headings are taken over without translation.
    for (int c = 0; c < 5; ++c) {
        State.CNC[0][static_cast<size_t>(c + 1)] =
            c == 1 || c == 2 ? cnc[c] : TranslateText(cnc[c]);
    }
    for (int r = 1; r <= CncRows; ++r) {
        State.CNC[static_cast<size_t>(r)][0] = " CNC " + IntToStr(r);
    }
    State.DEA[1][0] = " N";
    // Registered last, when the state is filled, because tickets can reach HandleTicket from here
    // on.
    TicketController().RegisterTicketHandler(this, &TToolboxForm::HandleTicket);
}

TToolboxForm::~TToolboxForm() {
    // Has to name the same object and method as the registration, so that no ticket is delivered
    // to a destroyed form.
    TicketController().UnregisterTicketHandler(this, &TToolboxForm::HandleTicket);
}

void TToolboxForm::Changed() {
    // The callback is optional. Methods call this after their changes to State, so a listener
    // reads a finished state.
    if (OnStateChanged) {
        OnStateChanged();
    }
}

// ---- system switch and base page ---------------------------------------------------------------

TToolboxForm::TPage TToolboxForm::GetFrameTabFromSys(TSystem Sys) {
    // Pure lookup without side effects; SetFrameTabs makes the same assignment while switching the
    // tabs, so a new system needs an entry in both. The return after the switch covers values that
    // are not in the enum.
    switch (Sys) {
    case sysStdBase:
    case sysXQJ:
    case sysVJQ:
    case sysUndefined:
        return tabCommon;
    case sysCNC:
        return tabCNC;
    case sysDEA:
        return tabDEA;
    case sysRobot:
        return tabRobot;
    case sysIndiBase:
        return tabIndiBase;
    case sysMultiFr:
    case sysExtFr:
        return tabMultiFr;
    }
    return tabCommon;
}

void TToolboxForm::ChangeSys(TSystem Sys, bool Silent) {
    // Sets up the tabs first, then the rules of the system, and finally refreshes the host buttons
    // and the controls. A system without a case of its own gets only that last part. Silent leaves
    // out the plausibility check and never creates a freestyle template.
    TBaseModel* model = CurrentBaseModel();
    // Common ground for the standard base and the systems with a fixed plate: CNC off, plate panel
    // and frame choice on, and defaults for a plate that has none yet.
    const auto standardFrame = [this] {
        FHost.SetCncMenuEnabled(false);
        State.Enabled[bCnc] = false;
        State.Enabled[GPPanel] = true;
        State.Enabled[ComboFROrg] = true;
        if (State.Common.Frame == frGP) {
            if (State.Common.GPGrid == gprUndefined) {
                State.Common.GPGrid = gpr25;
            }
            if (State.Common.GPSystem == gpsUndefined) {
                State.Common.GPSystem = gpsQvGrid;
            }
        }
    };
    switch (Sys) {
    case sysStdBase:
        SetFrameTabs(Sys);
        standardFrame();
        break;
    case sysXQJ:
    case sysVJQ:
    case sysCNC:
    case sysDEA:
    case sysRobot:
        SetFrameTabs(Sys);
        standardFrame();
        // These systems always stand on a plate. The lines must follow standardFrame(), which
        // would otherwise enable the panel and the frame choice again and fill the undefined grid
        // and system with defaults.
        State.Common.Frame = frGP;
        State.Common.GPGrid = gprUndefined;
        State.Common.GPSystem = gpsUndefined;
        State.Enabled[GPPanel] = false;
        State.Enabled[ComboFROrg] = false;
        break;
    case sysIndiBase:
        SetFrameTabs(Sys);
        FHost.ShowIndibase();
        // A template is made only for an empty text in a call that is not silent. In every other
        // case with a model, the existing text is loaded for editing and also passed on to the
        // main window. Without a model neither happens.
        if (!Silent && model && model->IndibaseSL.Empty()) {
            FHost.ExecFSBuilder(fsbMakeTemplate, nullptr, -1);
        } else if (model) {
            FHost.ExecFSBuilder(fsbLoadEdit, &model->IndibaseSL, -1);
            // the main window reads the freestyle builder's answers by their ordinal
            FHost.FreestyleToGestalter(static_cast<TFSBuilderCommand>(fssAllChanged), -1,
                                       model->IndibaseSL.Text());
        }
        break;
    case sysMultiFr:
    case sysExtFr:
        SetFrameTabs(Sys);
        break;
    default:
        break;
    }
    FHost.SetButtonStates();
    BaseModelToCtrls(tabNone);
    if (!Silent) {
        FHost.CheckPlausi(1000);
    }
    Changed();
}

TToolboxForm::TPage TToolboxForm::SetFrameTabs(TSystem Sys) {
    TBaseModel* model = CurrentBaseModel();
    // Without a model there is no active adaptation, so the tab for it is not shown at the end.
    bool active = model && model->Adaptations().FirstActive();
    TPage page = tabCommon;
    switch (Sys) {
    case sysStdBase:
        State.CommonImage = 13;
        State.TabCaption[tabCommon] = TranslateText("Allgemein");
        break;
    case sysXQJ:
    case sysVJQ:
        State.CommonImage = 10;
        State.TabCaption[tabCommon] = TranslateText(Sys == sysXQJ ? "XQJ" : "VJQ");
        break;
    case sysIndiBase:
        page = tabIndiBase;
        // The individual base does not bring up the adaptation tab, even if an adaptation is
        // active.
        active = false;
        break;
    case sysDEA:
        page = tabDEA;
        break;
    case sysRobot:
        page = tabRobot;
        break;
    case sysCNC:
        page = tabCNC;
        break;
    case sysMultiFr:
    case sysExtFr: {
        // Both systems share one page. For the external frame the caption changes, pMF is disabled
        // and the button selects instead of adding.
        const bool multi = Sys == sysMultiFr;
        page = tabMultiFr;
        State.TabCaption[tabMultiFr] = TranslateText(multi ? "Mehrfach-Rahmen" : "Externer-Rahmen");
        State.Enabled[pMF] = multi;
        State.MFAddCaption = TranslateText(multi ? "Hinzufügen" : "Auswählen");
        break;
    }
    default:
        // After the message the method carries on with tabCommon, so a valid page is set in any
        // case.
        ShowErrorFmt(TranslateText("Ungültiges System (%s)"), {TSystemHelper::ToString(Sys)});
        break;
    }
    // Remembered as the page to return to: HideAdaptationTab, SetReadOnlyVisible and
    // BeforeRebuildFromMF read it.
    FCurrBasePage = page;
    // All six base pages are hidden before one is shown, so two of them are never visible together
    // after a switch.
    for (TPage p : {tabCommon, tabIndiBase, tabCNC, tabDEA, tabRobot, tabMultiFr}) {
        ShowTab(p, false);
    }
    SetHeight(MinHeight);
    ShowTab(page, true);
    // Set directly and not through ActivatePage, so neither PageHide nor PageShow runs and the
    // controls of the old page are not written to the model here.
    State.Active = page;
    if (active) {
        ShowTab(tabAda, true);
    }
    return page;
}

void TToolboxForm::InitPageControl() {
    // Start layout with "Allgemein" and the position table. Active is set without the page hooks,
    // and FCurrBasePage is left alone.
    SetHeight(MinHeight);
    ShowTab(tabCommon, true);
    State.Active = tabCommon;
    ShowTab(tabRPS, true);
    for (TPage p : {tabDEA, tabRobot, tabCNC, tabMultiFr, tabAda, tabIndiBase}) {
        ShowTab(p, false);
    }
    Changed();
}

// ---- pages ------------------------------------------------------------------------------------

void TToolboxForm::SetCurrPage(TPage Page) {
    // Asking for the report clears its highlight even when its tab is hidden. The page change
    // itself is then skipped; for other pages the visibility is not tested.
    if (Page == tabReport) {
        State.ReportHighlighted = false;
    }
    if (!(Page == tabReport && !State.TabVisible[tabReport])) {
        ActivatePage(Page);
    }
    Changed();
}

void TToolboxForm::ActivatePage(TPage Page) {
    // Choosing the active page again must not store and reload it.
    if (Page == State.Active) {
        return;
    }
    const TPage old = State.Active;
    if (old != tabNone) {
        // The old page is hidden first, so its inputs are in the model before PageShow fills the
        // controls of the new page from it. tabNone means there is nothing to store.
        PageHide(old);
    }
    State.Active = Page;
    if (Page == tabAda) {
        ShowTab(tabAda, true);
    }
    PageShow(Page);
}

void TToolboxForm::PageShow(TPage Page) {
    // Counterpart of PageHide: most pages are filled from the model here and written back there.
    switch (Page) {
    case tabCommon:
        BaseModelToCtrls(tabCommon);
        FHost.ExecQvBuilder(qvbShow);
        break;
    case tabRPS:
        BaseModelToCtrls(tabRPS);
        FHost.ExecQvBuilder(qvbShow);
        break;
    case tabMultiFr:
    case tabDEA:
    case tabRobot:
    case tabCNC:
        BaseModelToCtrls(Page);
        break;
    case tabFaces:
        BaseModelToCtrls(tabFaces);
        // If nothing is selected the first face is taken, and FacesClick then treats it like a
        // click by the user. With an empty list and no selection nothing is clicked.
        if (State.FaceSelected < 0 && !State.Faces.empty()) {
            State.FaceSelected = 0;
        }
        if (State.FaceSelected >= 0) {
            FacesClick(State.FaceSelected);
        }
        break;
    case tabAda:
        FHost.ActivateCurrentAdaptation();
        break;
    case tabIndiBase:
        // The silent load runs before the freestyle builder receives the text for editing.
        FHost.ExecQvBuilder(qvbLoadSilent);
        if (TBaseModel* model = CurrentBaseModel()) {
            FHost.ExecFSBuilder(fsbLoadEdit, &model->IndibaseSL, -1);
        }
        break;
    default:
        break;
    }
}

void TToolboxForm::PageHide(TPage Page) {
    // During shutdown nothing is written to the model and the host is not called.
    if (UiHook().IsTerminating()) {
        return;
    }
    switch (Page) {
    case tabCommon:
    case tabRPS:
    case tabMultiFr:
    case tabFaces:
        // These four pages also renew the status lines after storing; DEA, robot and CNC only
        // store. Pages without a case, such as tabIndiBase, are left without any action.
        CtrlsToBaseModel(Page);
        RefreshStatusInfo();
        break;
    case tabDEA:
    case tabRobot:
    case tabCNC:
        CtrlsToBaseModel(Page);
        break;
    case tabAda:
        FHost.HideConsoleEditor();
        break;
    default:
        break;
    }
}

void TToolboxForm::SetHeight(int Height) {
    // The height is stored before the optional callback, so a handler that reads State sees the
    // new value.
    State.Height = Height;
    if (OnSetHeight) {
        OnSetHeight(Height);
    }
}

// The main window's read-only state: a read-only design shows no page that edits it.
void TToolboxForm::SetReadOnlyVisible(bool Visible) {
    const TBaseModel* model = CurrentBaseModel();
    // The page set by SetFrameTabs comes first. Before that has run, the system of the model
    // decides, and without a model it is tabCommon. The loop may then treat tabCommon twice, which
    // makes no difference.
    const TPage frameTab = FCurrBasePage != tabNone ? FCurrBasePage
                           : model                  ? GetFrameTabFromSys(model->System)
                                                    : tabCommon;
    for (TPage p : {tabCommon, frameTab, tabReport, tabRPS}) {
        ShowTab(p, Visible);
    }
    // Showing the pages again does not bring back the adaptation tab unless an adaptation is
    // active.
    ShowTab(tabAda, Visible && model && model->Adaptations().FirstActive());
    Changed();
}

void TToolboxForm::SetPageTabVisible(int Page, bool Visible) {
    // Page arrives as a plain int, so it is checked before the cast. A number outside the range is
    // ignored without calling Changed().
    if (Page >= 0 && Page < PageCount) {
        ShowTab(static_cast<TPage>(Page), Visible);
        Changed();
    }
}

std::vector<int> TToolboxForm::PseudoModalPages() const {
    // "Allgemein", "Projekt" and "Report" carry the Tag -1 and stay.
    std::vector<int> pages;
    // Returns page numbers in ascending order, and only of tabs visible at this moment; a hidden
    // tab is not reported and so cannot be mistaken for one that was open.
    for (int p = 0; p < PageCount; ++p) {
        if (State.TabVisible[static_cast<size_t>(p)] && p != tabCommon && p != tabProjekt &&
            p != tabReport) {
            pages.push_back(p);
        }
    }
    return pages;
}

void TToolboxForm::SetStructurePageVisible(bool Visible) {
    ShowTab(tabBuilderResTV, Visible);
    Changed();
}

void TToolboxForm::ShowAdaptationTab(bool MakeActive) {
    ShowTab(tabAda, true);
    // Makes the page active without PageShow, so the host is not asked to activate the current
    // adaptation from here.
    if (MakeActive) {
        State.Active = tabAda;
    }
    Changed();
}

void TToolboxForm::HideAdaptationTab() {
    ShowTab(tabAda, false);
    // Only an active adaptation page needs a replacement: the base page, or tabCommon as long as
    // none has been set. If another page is active it stays.
    if (State.Active == tabAda) {
        State.Active = FCurrBasePage == tabNone ? tabCommon : FCurrBasePage;
    }
    Changed();
}

bool TToolboxForm::SetPseudoModal(bool On, TObject* Adaptation) {
    // Locking needs an adaptation; On without one unlocks like a plain Off. The result tells the
    // caller whether the lock is in force.
    const bool lock = On && Adaptation;
    State.Enabled[pnAda] = !lock;
    State.Enabled[pcToolbox] = !lock;
    Changed();
    return lock;
}

void TToolboxForm::SetDimPosEnabled(bool Enabled) {
    State.Enabled[pnDimPos] = Enabled;
    // Enabling the panel alone does not say which edits are open, so they are worked out again.
    // When disabling, their flags stay untouched.
    if (Enabled) {
        CheckLBHXYZEnable();
    }
    Changed();
}

void TToolboxForm::SetSettingsButtonsEnabled(bool Enabled) {
    State.Enabled[bEinstellung] = Enabled;
    State.Enabled[bAddOns] = Enabled;
    Changed();
}

void TToolboxForm::SetStrutDialogEnabled(bool Enabled) {
    State.Enabled[bStrutDialog] = Enabled;
    Changed();
}

void TToolboxForm::ClickSettingsButton() {
    // The button is put down first and the handler called without a sender, which it takes as a
    // press. ComboFrameDirChange comes through here for index 0.
    SetDown(bEinstellung, true);
    bEinstellungClick(false);
}

void TToolboxForm::SetStandardMode(bool Standard) {
    // The length mode is reset before its combo disappears, since the user could no longer change
    // it. Leaving standard mode shows the combo again but does not restore the earlier mode.
    if (Standard) {
        State.Common.LengthMode = lgStandard;
    }
    State.Visible[ComboLGOrg] = !Standard;
    State.Visible[lbLG] = !Standard;
    Changed();
}

void TToolboxForm::RefreshOptionsStatus() {
    // Clearing comes before adding, so repeated calls do not pile up the same lines. 'O' stands
    // for the option lines, while RefreshStatusInfo does the same for 'X'.
    ClearStatusInfo('O');
    AddStatusToInfo('O');
    Changed();
}

void TToolboxForm::RefreshStatusInfo() {
    ClearStatusInfo('X');
    AddStatusToInfo('X');
    Changed();
}

void TToolboxForm::WritePosition(TSysRegistry& Settings, int Left, int Top) {
    Settings.WriteInteger("Gestalter", "ToolBoxLeft", Left);
    Settings.WriteInteger("Gestalter", "ToolBoxTop", Top);
    // Only the position is kept. Stored width and height are removed, and ReadPosition does not
    // ask for them.
    Settings.DeleteKey("Gestalter", "ToolBoxWidth");
    Settings.DeleteKey("Gestalter", "ToolBoxHeight");
}

void TToolboxForm::ReadPosition(TSysRegistry& Settings, int& Left, int& Top) {
    // 50 is the default for both coordinates if nothing has been stored.
    Left = Settings.ReadInteger("Gestalter", "ToolBoxLeft", 50);
    Top = Settings.ReadInteger("Gestalter", "ToolBoxTop", 50);
}

// ---- tickets ----------------------------------------------------------------------------------

void TToolboxForm::HandleTicket(TSysTicket* Ticket) {
    const std::string& cmd = Ticket->Command();
    const std::string& p = Ticket->Params();
    // Of the three commands, only this one is marked as done here. Anything else passes through
    // without effect.
    if (SameText(cmd, "cmd.AddToInfo")) {
        AddToInfo(ScanString("Section", p), ScanString("InfoStr", p));
        Ticket->Done(this);
        Changed();
    } else if (SameText(cmd, "cmd.Close") && Ticket->Sender() &&
               Ticket->Sender() == FHost.IndividualConsoleForm()) {
        // Reached only for a close sent by the individual console form. The sender is tested for
        // null first, otherwise a ticket without sender would match when the host has no such
        // form. Panel and editor are then taken back and the toolbox shrinks to its minimum
        // height.
        QV_ASSERT(Ticket->Data() == FHost.ConsoleEditorAdaptation());
        FHost.ConsoleBasePanelBack();
        FHost.ConsoleEditorBack();
        SetHeight(MinHeight);
        Changed();
    } else if (SameText(cmd, "cmd.StrutDialog") && Ticket->Sender() != this) {
        // Strut requests from others end up here; the toolbox skips its own. A ticket without Mode
        // counts as vemSelect, which ends the strut mode. SetStrutMode then sends a new ticket in
        // the name of the toolbox.
        SetStrutMode(ScanViewerEditMode("Mode", p, vemSelect));
        Changed();
    }
}

} // namespace Toolbox

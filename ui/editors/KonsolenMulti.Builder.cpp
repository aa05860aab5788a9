// The adaptation editor and the individual-console builder: load and unload, the individual
// console panel, view options, face-cut status and the tickets the editor answers.
#include "KonsolenMulti.h"
#include "Rerovazo.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.Tools.h"

// Switches the adaptation form between the standard panels and the individual console, and keeps
// the console builder in step with the first entry of FMultiList. An adaptation carries two lists,
// StndSL and IndiSL; the commands here copy the first over the second and then redraw the editor
// and the tree. ICBuilderLoad guards itself against being entered again while it runs. FRerovazo
// may be null, so its calls are guarded. Tickets from outside end in HandleTicket, which routes
// them to the same methods.
void TKonsolenMultiForm::ICBuilderLoad(bool Edit) {
    if (FICBuilderLoadActive) {
        return;
    }
    FICBuilderLoadActive = true;
    // Its destructor resets both flags on every way out below, also when the list is empty or the
    // load throws. FICBuilderNoCheck therefore counts for one load only and has to be set again
    // before the next.
    struct TReset {
        TKonsolenMultiForm& F;
        ~TReset() {
            F.FICBuilderLoadActive = false;
            F.FICBuilderNoCheck = false;
        }
    } reset{*this};
    if (FMultiList.empty()) {
        return;
    }
    // Only the first adaptation reaches the builder, even when several are being edited together.
    TAdaptation* a = FMultiList.front();
    GlobalLogger().Add(lcInfo, "%s.%s ada=%d edit=%s",
                       {ClassName(), "ICBuilderLoad", a->RefId(), BoolToText(Edit)});
    TGestalterUtils::LoadICBuilder(a, Edit, FICBuilderNoCheck);
}

void TKonsolenMultiForm::ICBuilderUnload() {
    SetDialogOkCheckMode(docPaused, "ICBuilderUnload");
    // A check still pending would save nothing now and only load the console builder back
    // over the module the main window docks in its place, whenever its wait ran out.
    FOkCheckJob->Disable();
    TGestalterUtils::UnloadICBuilder();
}

void TKonsolenMultiForm::ClearFaceCut() {
    TSysTicket::SendAndFree(new TFaceCutTicket(this, fcClearAllSolids, nullptr, 0));
    if (FCurrAda) {
        SetFaceCutStat(FCurrAda, fcsNone);
    }
}

// A null Ada changes only the picture. The picture numbers don't follow the order of the cases: ok
// is 1, develop 2, warning 3, error 4, anything else 0.
void TKonsolenMultiForm::SetFaceCutStat(TAdaptation* Ada, TFaceCutStatus Status) {
    if (Ada) {
        Ada->FaceCutData.Status = Status;
    }
    switch (Status) {
    case fcsOk:
        FFaceCutPicture = 1;
        break;
    case fcsWarning:
        FFaceCutPicture = 3;
        break;
    case fcsDevelop:
        FFaceCutPicture = 2;
        break;
    case fcsError:
        FFaceCutPicture = 4;
        break;
    default:
        FFaceCutPicture = 0;
    }
}

void TKonsolenMultiForm::RefillIndiTV(int SelIdx) {
    IndiTVNodes =
        TGestalterUtils::ConsoleTreeNodes(FMultiList.empty() ? nullptr : FMultiList.front());
    // An index outside the new nodes selects nothing: with five nodes 4 is kept, 5 becomes -1.
    IndiTVSelected = SelIdx >= 0 && SelIdx < static_cast<int>(IndiTVNodes.size()) ? SelIdx : -1;
}

void TKonsolenMultiForm::SetIndiPanels() {
    FHost.ToolboxMinHeight();
    Ctrl("AnSelPanel").Visible = Ctrl("SpSelPanel").Visible = Ctrl("AnDimPanel").Visible = false;
    Ctrl("IndiPanel").Visible = true;
    if (FRerovazo) {
        // The editor gets its adaptation before DoActivateX below, so that it is activated on the
        // one now shown.
        FRerovazo->SelectAda(FMultiList.empty() ? nullptr : FMultiList.front());
    }
    RefillIndiTV(-1);
    if (FRerovazo) {
        FRerovazo->DoActivateX();
    }
    Ctrl("bRerovazo").Visible = true;
}

void TKonsolenMultiForm::SetStandardPanels(bool WithoutBuilderLoad) {
    FHost.ToolboxMinHeight();
    Ctrl("IndiPanel").Visible = false;
    Ctrl("AnSelPanel").Visible = Ctrl("SpSelPanel").Visible = Ctrl("AnDimPanel").Visible = true;
    // The check and save run only when the builder is to follow. If they fail, the builder keeps
    // what it has loaded, while the panels are switched all the same.
    if (!WithoutBuilderLoad && CheckAndSaveCurrAda()) {
        if (FCurrAda && FCurrAda->Anlage != anUndefined) {
            ICBuilderLoad(false);
        } else {
            ICBuilderUnload();
        }
    }
    Ctrl("bRerovazo").Visible = false;
}

void TKonsolenMultiForm::CbkRerovazoClick() {
    // While the form fills its controls, a changed check mark is no click by the user and must not
    // overwrite IndiSL.
    if (FFilling) {
        return;
    }
    TAdaptation* a = FCurrAda;
    if (Ctrl("cbkRerovazo").Checked) {
        if (a) {
            // The comparison ignores upper and lower case, so lists that differ only in that count
            // as equal.
            const bool differ = !SameText(a->IndiSL.Text(), a->StndSL.Text());
            // The question comes up only for differing lists outside the development mode. Any
            // answer but Yes keeps IndiSL as it is.
            if (!differ || IsDevelopTN() ||
                AskYesNo(TranslateText("Die Standard-Einstellungen haben sich geändert, soll die "
                                       "Individual-Konsole neu generiert werden?")) == IDYES) {
                // The copy comes first, because the editor and the tree below are redrawn after it
                // and would otherwise show the old entries.
                a->IndiSL.Assign(a->StndSL);
                if (FRerovazo) {
                    FRerovazo->Refresh(-1);
                }
                RefillIndiTV(-1);
            }
            if (a->HasMeasureInfo() && a->Anlage == anBmB) {
                FHost.BuildStndSLForMeasure(a);
            }
        }
        SetIndiPanels();
    } else {
        SetStandardPanels(false);
    }
    SetCurrAdaModified();
    RestartOkCheckTimer(0);
}

void TKonsolenMultiForm::BRerovazoClick() {
    if (!Ctrl("cbkRerovazo").Checked) {
        Ctrl("bRerovazo").Visible = false;
        return;
    }
    // From here until RerovazoClosed the toolbox belongs to the editor. RerovazoClosed takes back
    // the flag, the toolbox height and the edit mode of the builder.
    KonBasePanelDocked = false;
    FHost.ToolboxMaxHeight();
    FHost.ShowRerovazoInToolbox();
    if (FRerovazo) {
        FRerovazo->ShowFirstPage();
    }
    ICBuilderLoad(true);
}

void TKonsolenMultiForm::RerovazoClosed() {
    KonBasePanelDocked = true;
    // The list may have changed in the editor, so the tree is built anew, without a selection.
    RefillIndiTV(-1);
    FHost.ToolboxMinHeight();
    ICBuilderLoad(false);
    StateChanged();
}

// Keeps three views on the same node: the form's tree, the builder and, when there is one, the
// editor.
void TKonsolenMultiForm::IndiTVClick(int AbsIndex) {
    IndiTVSelected = AbsIndex;
    TGestalterUtils::ExecICBuilder(icbSelect, nullptr, AbsIndex, false);
    if (FRerovazo) {
        FRerovazo->UpdateSelection(AbsIndex);
    }
}

void TKonsolenMultiForm::MiStandardAlsVorlage() {
    if (FMultiEditing) {
        ShowInfo(TranslateText("Befehl kann im Multi-Editmodus nicht ausgeführt werden!"));
        return;
    }
    TAdaptation* a = FCurrAda;
    if (!a) {
        return;
    }
    // An empty list has nothing to lose and is filled without asking.
    if (a->IndiSL.Count() == 0 ||
        AskYesNo(TranslateText("Vorhandene Einträge überschreiben?")) != IDNO) {
        a->IndiSL.Assign(a->StndSL);
        if (FRerovazo) {
            FRerovazo->Refresh(-1);
        }
        RefillIndiTV(-1);
        ICBuilderLoad(false);
    }
}

void TKonsolenMultiForm::ViewOptionClick(const std::string& Name) {
    // Any name other than the first two counts as option 2.
    const int which = Name == "cbShowFrame" ? 0 : Name == "cbShowConsole" ? 1 : 2;
    FHost.SetBuilderShowState(which, Ctrl(Name).Checked);
    FHost.RefreshBuilderView();
}

void TKonsolenMultiForm::BSolidPSClick() {
    const bool faces = FHost.HasWorkpieceFaces();
    const TAnlage an = ShownAnlage();
    const std::string dim = Trim(Ctrl("meDimAn").Text);
    const std::string nr = ExtractArticleNumber(dim);
    std::string info;
    // Puts "\r" between the messages, none before the first.
    auto add = [&](const char* Line) { info += (info.empty() ? "" : "\r") + TranslateText(Line); };
    if (!faces) {
        add("Keine Fläche zum Schneiden geladen!");
    }
    if (!(faces && (an == anFlach || an == anUnit))) {
        add("Ausgewählte Anlageart nicht zum Schneiden geeignet!");
    }
    // True when the article number stands alone, that is, when the first token is already the
    // whole text.
    const bool singleArticle = !nr.empty() && FirstToken(dim, 0) == dim;
    if ((an == anFlach && singleArticle) ||
        (an == anUnit && !nr.empty() && !IsCuttableUnitArticle(nr))) {
        add("Ausgewählter Artikel nicht zum Schneiden geeignet!");
    }
    // The messages only inform: the builder is loaded and the window shown in any case. Without a
    // message the empty text is passed on.
    FHost.SetInfo(info);
    ICBuilderLoad(false);
    FHost.ShowFaceCutWindow();
}

void TKonsolenMultiForm::CopyFixName(const std::string& Name) {
    TControl& fix = Ctrl("edFix");
    const std::string current = Trim(fix.Text);
    // An empty field takes the name without a question; otherwise only Yes replaces it.
    if (!current.empty() &&
        AskYesNoFmt("\"%s\" mit \"%s\" überschreiben ?", {current, Name}) != IDYES) {
        return;
    }
    UserSetText("edFix", Name);
}

void TKonsolenMultiForm::HandleTicket(TSysTicket* Ticket) {
    const std::string& cmd = Ticket->Command();
    const std::string& p = Ticket->Params();
    if (SameText(cmd, "cmd.RestartOkCheck")) {
        RestartOkCheckTimer(ScanInteger("TimeOut", p, 0));
    } else if (SameText(cmd, "cmd.RefreshView")) {
        // The ticket names its adaptation by pointer. One meant for another adaptation must not
        // write its position into the fields of the current one.
        if (FCurrAda && Ticket->Data() == FCurrAda) {
            ShowAdaStatus();
            SetTextSilent("meX", FCurrAda->X);
            SetTextSilent("meY", FCurrAda->Y);
            SetTextSilent("meZ", FCurrAda->Z);
        }
    } else if (SameText(cmd, "cmd.RefreshTV")) {
        if (FCurrAda && Ticket->Data() == FCurrAda && IndiTVCanFocus) {
            RefillIndiTV(ScanInteger("SelIdx", p, -1));
        }
    } else if (SameText(cmd, "cmd.CopyName")) {
        CopyFixName(p);
    } else if (SameText(cmd, "cmd.SetFaceCutStat")) {
        TFaceCutStatus s = fcsNone;
        // A missing or unknown value counts as no status.
        if (!TEnum<TFaceCutStatus>::TryGetValue(ScanString("Value", p, ""), s)) {
            s = fcsNone;
        }
        // Data that is no TAdaptation becomes null through the cast, and SetFaceCutStat then
        // changes only the picture.
        SetFaceCutStat(dynamic_cast<TAdaptation*>(Ticket->Data()), s);
    } else if (HandleInputTicket(Ticket)) {
    } else {
        // The measuring window's accept tickets and the field hints belong to the input
        // handlers.
        return;
    }
    // Reached only by tickets handled here; the last branch above leaves without it.
    StateChanged();
}

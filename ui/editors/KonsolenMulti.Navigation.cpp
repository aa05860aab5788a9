// The adaptation editor's commands around the fields: the popup menu with its adaptation list,
// forward and back, the field search, the remote buttons of the main window, and the contact
// field's popup with the FreeCAD analysis and the lathe program.
#include "KonsolenMulti.h"
#include "QvGlobalUtils.FreeCad.h"
#include "QvGlobalUtils.h"
#include "SysUiHook.Input.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"

namespace {
// Marks an entry that jumps to an adaptation. FillPopupMenu uses it to spot the old entries at the
// top and KonPopClick to route the click, so it must stay clear of the designed tags, which count
// up from 1.
constexpr int AdaEntryTag = 999;

// Tags of the designed entries of KonPop.
enum : int {
    // Counting starts at 1 because the separators carry tag 0, which must fall through to the
    // default branch of KonPopClick.
    tagNewAda = 1,
    tagInsertPattern,
    tagLoadPattern,
    tagSavePattern,
    tagLoadDefault,
    tagSaveDefault,
    tagHelp,
    tagStandardAsTemplate,
    tagSearchEqual,
    tagSearchContains
};

// Builds the menu as designed. The first entry is only a placeholder: it carries AdaEntryTag, so
// the first FillPopupMenu removes it along with everything else before the first separator.
std::vector<TKonsolenMultiForm::TMenuItem> DesignedKonPop() {
    auto e = [](const char* Caption, int Tag, const char* Hint = "") {
        return TKonsolenMultiForm::TMenuItem{TranslateText(Caption),
                                             Hint[0] ? TranslateText(Hint) : "", Tag, true, true};
    };
    return {
        e("wechsel zu Ada 01", AdaEntryTag),
        e("-", 0),
        e("Neue Adaption", tagNewAda, "fügte eine neue leere Adaption ein"),
        e("Muster  einfügen", tagInsertPattern,
          "fügt eine neue Adaption ein und initialisiert sie mit der gewählten Musterdatei"),
        e("Muster laden", tagLoadPattern,
          "überschreibt die Adaption mit der gewählten Musterdatei"),
        e("als Muster speichern", tagSavePattern, "speichert diese Adaption als neue Musterdatei"),
        e("-", 0),
        e("Vorgabe laden", tagLoadDefault),
        e("als Vorgabe speichern", tagSaveDefault),
        e("-", 0),
        e("Hilfe", tagHelp),
        e("-", 0),
        // "Send to FreeStyle-Tree" is not offered: its command never ran past its first check.
        e("Standard als Vorlage", tagStandardAsTemplate),
        e("-", 0),
        e("Suchen gleich (ungleich mit Shift)", tagSearchEqual),
        e("Suchen enthält (nicht enthalten mit Shift)", tagSearchContains),
    };
}
} // namespace

// ---- the popup menu ----

void TKonsolenMultiForm::FillPopupMenu() {
    // The designed entries are created once; later calls only exchange the adaptation entries at
    // the top.
    if (KonPop.empty()) {
        KonPop = DesignedKonPop();
    }
    // Removal stops at the first separator, so that separator must stay directly below the
    // adaptation list. Without the tag check and this stop, designed commands would be erased.
    if (KonPop.front().Tag == AdaEntryTag) {
        while (!KonPop.empty() && KonPop.front().Caption != "-") {
            KonPop.erase(KonPop.begin());
        }
    }
    if (const TBaseModel* bm = CurrentBaseModel()) {
        const TAdaptationList& list = bm->Adaptations();
        // Running backwards while inserting at the front leaves the entries in list order: with
        // three adaptations, rows 3, 2, 1 are inserted and the menu reads 1, 2, 3.
        for (int i = list.Count() - 1; i >= 0; --i) {
            const TAdaptation& a = list.Items(i);
            TMenuItem item;
            // AdaDrombelClick reads the row back out of this caption, so "Zeile:" followed
            // directly by the 1-based row is a fixed format. The RefId is for the reader only and
            // may differ from the row.
            item.Caption = SafeFormat("Zeile:%d = Ada-%d [%s]", {i + 1, a.RefId(), a.Bez});
            item.Tag = AdaEntryTag;
            KonPop.insert(KonPop.begin(), item);
        }
    }
    for (TMenuItem& m : KonPop) {
        if (m.Tag != tagSaveDefault) {
            continue;
        }
        // Saving a default needs a current adaptation with a defined contact kind and a template
        // file name. The null test comes first, so an enabled entry also guarantees that FCurrAda
        // can be dereferenced for the caption below.
        m.Enabled = FCurrAda && FCurrAda->Anlage != anUndefined &&
                    !DefaultTemplateFile(*FCurrAda, true).empty();
        m.Caption = m.Enabled ? TranslateFormat("als Vorgabe für %s speichern",
                                                {FCurrAda->DefaultTemplateName()})
                              : TranslateText("als Vorgabe speichern");
    }
}

// Index is the position in KonPop, adaptation entries and separators included. Indexes out of
// range and disabled entries are ignored without a StateChanged.
void TKonsolenMultiForm::KonPopClick(int Index) {
    if (Index < 0 || Index >= static_cast<int>(KonPop.size()) || !KonPop[Index].Enabled) {
        return;
    }
    // Taken as a copy, because a reference into KonPop would dangle if a command refilled the menu
    // while it runs.
    const TMenuItem item = KonPop[Index];
    switch (item.Tag) {
    case AdaEntryTag:
        AdaDrombelClick(item.Caption);
        break;
    case tagNewAda:
        NewAdaptation();
        break;
    case tagInsertPattern:
        LoadPattern(true);
        break;
    case tagLoadPattern:
        LoadPattern(false);
        break;
    case tagSavePattern:
        MiSaveMusterClick();
        break;
    case tagLoadDefault:
        LoadDefaultTemplate();
        break;
    case tagSaveDefault:
        SaveAsDefaultTemplate();
        break;
    case tagStandardAsTemplate:
        MiStandardAlsVorlage();
        break;
    case tagSearchEqual:
        SearchAdaptations(true);
        break;
    case tagSearchContains:
        SearchAdaptations(false);
        break;
    default:
        break; // "Hilfe" and the separators do nothing
    }
    StateChanged();
}

// Finds the adaptation by the row number in the caption, not by its RefId: "Zeile:3 = Ada-17 [x]"
// gives row 3 and thus Items(2). A caption without "Zeile:" is ignored.
void TKonsolenMultiForm::AdaDrombelClick(const std::string& Caption) {
    std::string c = Caption;
    // Menu captions can contain '&' as accelerator mark; it is removed so that it cannot split the
    // prefix or the number.
    c.erase(std::remove(c.begin(), c.end(), '&'), c.end());
    const size_t p = c.find("Zeile:");
    if (p == std::string::npos) {
        return;
    }
    size_t e = p + 6;
    while (e < c.size() && std::isdigit(static_cast<unsigned char>(c[e]))) {
        ++e;
    }
    // With no digits after the prefix the result is 0, which the range check below rejects. That
    // check also catches a row from a menu filled before the list became shorter.
    const int row = StrToIntDef(c.substr(p + 6, e - p - 6), 0);
    const TBaseModel* bm = CurrentBaseModel();
    if (!bm || row < 1 || row > bm->Adaptations().Count()) {
        return;
    }
    TAdaptation* a = &bm->Adaptations().Items(row - 1);
    SetStandardPanels(false);
    FHost.AdaMeasureClear();
    TGestalterUtils::ActivateAdaptation(a, true);
}

// The edited adaptation keeps its values: the new one comes at the end of the list and is
// activated, which gives it the defaults of a new adaptation.
void TKonsolenMultiForm::NewAdaptation() {
    SetStandardPanels(false);
    FHost.AdaMeasureClear();
    TGestalterUtils::ActivateAdaptation(nullptr, false);
}

// ---- forward and back ----

void TKonsolenMultiForm::SetFwdBwdInfo() {
    FwdBwd = {};
    if (!FCurrAda) {
        return;
    }
    FwdBwd.Position = FCurrAda->RefId();
    const TBaseModel* bm = FCurrAda->BaseModel();
    // Stepping is blocked during multi editing and for models of sysIndiBase; an adaptation
    // without a base model does not block it.
    FwdBwd.Enabled = !FMultiEditing && !(bm && bm->System == sysIndiBase);
    const TAdaptationList* owner = FCurrAda->Owner();
    const int i = owner ? owner->IndexOf(FCurrAda) : -1;
    if (i < 0) {
        return;
    }
    // Takes a list index that may lie one step outside either end. For the first of three
    // adaptations with RefIds 5, 7 and 9 the hint says "keine Aktion" for back and "Adaption 7"
    // for forward; for the last one, forward says "Neuanlage".
    auto describe = [&](int J) {
        if (J < 0) {
            return TranslateText("keine Aktion");
        }
        if (J >= owner->Count()) {
            return TranslateText("Neuanlage");
        }
        return TranslateFormat("Adaption %d", {owner->Items(J).RefId()});
    };
    FwdBwd.Hint = TranslateFormat("zurück: %s - vor: %s", {describe(i - 1), describe(i + 1)});
}

// Neighbours are decided by position in the list, not by RefId, so gaps in the numbering don't
// matter. Target stays null when there is no neighbour in the chosen direction.
void TKonsolenMultiForm::FwdBwdClick(bool Up) {
    const TBaseModel* bm = CurrentBaseModel();
    if (!FCurrAda || !bm) {
        return;
    }
    const TAdaptationList& list = bm->Adaptations();
    const int i = list.IndexOf(FCurrAda);
    TAdaptation* target = nullptr;
    if (i >= 0 && Up && i < list.Count() - 1) {
        target = &list.Items(i + 1);
    } else if (i >= 0 && !Up && i > 0) {
        target = &list.Items(i - 1);
    }
    SetStandardPanels(false);
    FHost.AdaMeasureClear();
    TGestalterUtils::ActivateAdaptation(target, true);
}

// ---- the field search ----

void TKonsolenMultiForm::SearchAdaptations(bool Equal) {
    // Shift inverts the search: the final test keeps an adaptation when match equals positive, so
    // with Shift the ones that don't match are listed.
    const bool positive = !UiInput().ShiftDown();
    const std::string word = TranslateText(positive ? "gleiche" : "ungleiche");
    const std::string name = FocusedControl;
    const TBaseModel* bm = CurrentBaseModel();
    if (name.empty() || name == "cbAbstecker" || !bm) {
        return;
    }
    const TMapRow* row = nullptr;
    for (const TMapRow& r : ControlMap()) {
        if (name == r.Control) {
            row = &r;
        }
    }
    if (!row) {
        return;
    }
    const TControl& c = Ctrl(name);
    std::string ids;
    const TAdaptationList& list = bm->Adaptations();
    for (int i = 0; i < list.Count(); ++i) {
        const TAdaptation& a = list.Items(i);
        bool match = false;
        if (row->Kind == ckCheck) {
            match = (row->GetInt(a) != 0) == c.Checked;
        } else if (row->Kind == ckCombo) {
            match = row->GetInt(a) == c.ItemIndex;
        } else {
            const std::string v = row->GetText(a);
            // An empty field text is contained in every value, so the "contains" search then finds
            // all adaptations, and none with Shift.
            match = Equal ? v == c.Text : v.find(c.Text) != std::string::npos;
        }
        if (match == positive) {
            ids += (ids.empty() ? "" : ", ") + IntToStr(a.RefId());
        }
    }
    // Without a hit the status bar keeps its former text.
    if (ids.empty()) {
        return;
    }
    // Cuts the control type prefix for the message: three letters for "cbk", otherwise two, so
    // "meDimAn" is shown as "DimAn".
    const std::string shortName = name.substr(name.rfind("cbk", 0) == 0 ? 3 : 2);
    FHost.SetStatusBarPanel(
        3, TranslateFormat("%s: gefundene %s Adaptionen: %s", {shortName, word, ids}));
}

// ---- the main window's remote buttons ----

void TKonsolenMultiForm::BtnRemoteStartClick() {
    // The builder starts only after a successful save, since it would otherwise run without the
    // current edits in the project.
    if (FHost.SaveIntoProject()) {
        FHost.ExecQvBuilder(2);
    }
}

void TKonsolenMultiForm::BtnRemoteCatOutClick() {
    // With Shift the project is only saved and nothing is exported.
    if (UiInput().ShiftDown()) {
        FHost.SaveIntoProject();
    } else {
        FHost.ExportCatia5();
    }
}

// ---- the contact field's popup ----

void TKonsolenMultiForm::PmAnlagePopup() {
    const bool one = FMultiList.size() == 1;
    const TxBool x = one ? FHost.LatheStepOrWire(Ctrl("meDimAn").Text) : xNone;
    MiAnlageVisualisierung.Enabled = one && (x == xLeft || x == xBoth);
    MiDrehprogramm.Enabled = one && x == xBoth;
}

// Writes a Python script whose function has the same name as the script, "job". The two leading
// blanks form the function body, so each statement added to it needs the same indentation.
std::unique_ptr<TFreeCadScript> TKonsolenMultiForm::AnalysisJob(int Counter,
                                                                const std::string& Contact,
                                                                const std::string& StepFile) {
    auto s = std::make_unique<TFreeCadScript>("job");
    // Lines with user texts go in unchanged: the literals carry them as UTF-8.
    TStringList& l = s->Lines();
    l.Add("from ColorCutter import ColorCutterClass as ccClass");
    l.Add("");
    l.Add("def job ():");
    // Contact and file name pass through PythonStringLiteral, so quotes or backslashes in them
    // cannot break the script.
    l.Add(SafeFormat("  print (%d, %s)", {Counter, PythonStringLiteral(Contact)}));
    l.Add(SafeFormat("  cc = ccClass (%s)", {PythonStringLiteral(StepFile)}));
    l.Add("  cc.execute ()");
    l.Add("#enddef");
    return s;
}

void TKonsolenMultiForm::MiAnlageVisualisierungClick() {
    // Evaluates the state afresh, because the field may have changed since the popup was last
    // opened.
    PmAnlagePopup();
    if (!MiAnlageVisualisierung.Enabled) {
        return;
    }
    // Counts across all editor instances until the program ends; the number is printed by the
    // script and tells the runs apart. It also rises when no STEP file is found.
    static int runs = 0;
    ++runs;
    const std::string contact = Ctrl("meDimAn").Text;
    TGlobalAdaVisuFileInfo info;
    info.Init(contact);
    if (!info.HasStep()) {
        return;
    }
    try {
        TFreeCadInstance* inst = FHost.FreeCadInstance();
        if (!inst) {
            return;
        }
        FHost.ExecFreeCad(*inst, *AnalysisJob(runs, contact, info.StepFileName()));
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void TKonsolenMultiForm::MiDrehprogrammClick() {
    if (FMultiList.size() == 1) {
        FHost.OpenLatheWindow(FMultiList.front());
    }
}

void TKonsolenMultiForm::ShowLatheProgramIfReady() {
    // Tests the stored DimAn of the adaptation, whereas PmAnlagePopup tests the text in the field.
    if (FMultiList.size() == 1 && FHost.LatheStepOrWire(FMultiList.front()->DimAn) == xBoth) {
        MiDrehprogrammClick();
    }
}

// ---- the main window's default services ----

TFreeCadInstance* TKonsolenMultiHost::FreeCadInstance() {
    TFreeCadInstance* inst = TGlobalPathUtils::GetFreeCadInstance(TGlobalPathUtils::fc19);
    if (inst && inst->State() != TFreeCadInstance::sInitialized) {
        // A start that failed before: try again, so that the user reads why it fails.
        inst->Initialize(inst->ExeName().empty() ? inst->AppDir() : inst->ExeName(),
                         inst->RootDir());
    }
    return inst;
}

void TKonsolenMultiHost::ExecFreeCad(TFreeCadInstance& Instance, const TFreeCadScript& Script) {
    Instance.Execute(Script);
}

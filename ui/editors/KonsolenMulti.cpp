// The adaptation editor's form model: the controls, the control map, activation and filling,
// the grey marks of multi-editing, caption and status lamp.
#include "KonsolenMulti.h"

#include "Rerovazo.h"
#include "RerovazoStandardGenerieren.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"

// Copies an adaptation's fields into a set of named control values and works out how those are
// coloured, enabled and shown. One static table pairs control names with getters and setters, so
// filling and comparing are loops over that table instead of code per field. DoActivate stores the
// chosen adaptations, ActivateList makes the front one current, InitForm fills the controls from
// it, and MarkDifferences greys whatever the others do not share. FMultiList, FCurrAda and
// FMultiEditing carry the selection between these calls. Filling wipes earlier marks, so marking
// has to follow it.
QV_RTTI_CLASS(KonsolenMulti, TKonsolenMultiForm) {}

namespace {
using A = TBaseModel::TAdaptation;
using F = TKonsolenMultiForm;

// For text, integer and combo controls these two colours are state, not decoration: IsGrey
// compares Color with the disabled colour to decide whether a control is grey. The two values must
// therefore stay different.
constexpr TColor InputEnabledColor = clWindow;
constexpr TColor InputDisabledColor = clBtnFace;

// Check rows leave the text accessors empty. Code that walks the map has to branch on Kind first,
// because calling an empty std::function throws.
F::TMapRow Check(const char* C, std::function<int(const A&)> G, std::function<void(A&, int)> S) {
    return {C, F::ckCheck, nullptr, nullptr, std::move(G), std::move(S)};
}
F::TMapRow Text(const char* C, std::function<std::string(const A&)> G,
                std::function<void(A&, const std::string&)> S) {
    return {C, F::ckText, std::move(G), std::move(S), nullptr, nullptr};
}
// Integer fields travel as text, like the spin edit that shows them, so they share the text branch
// when the controls are filled. On the way back, blanks around the number are trimmed and text
// that is no number becomes 0: " 12 " stores 12, an empty edit stores 0.
F::TMapRow Int(const char* C, std::function<int(const A&)> G, std::function<void(A&, int)> S) {
    return {C,
            F::ckInt,
            [G](const A& a) { return IntToStr(G(a)); },
            [S](A& a, const std::string& t) { S(a, StrToIntDef(Trim(t), 0)); },
            nullptr,
            nullptr};
}
// Combo rows exchange the enumeration's ordinal, not the position in the item list. The two differ
// by the control's Offset.
template <class T>
F::TMapRow Combo(const char* C, std::function<T(const A&)> G, std::function<void(A&, T)> S) {
    return {C,
            F::ckCombo,
            nullptr,
            nullptr,
            [G](const A& a) { return static_cast<int>(G(a)); },
            [S](A& a, int v) {
                T t{};
                // An ordinal that is no value of the enumeration is dropped here and the field
                // keeps its old value, so a combo without a valid choice cannot write an invalid
                // enumerator.
                if (TEnum<T>::TryCast(v, t)) {
                    S(a, t);
                }
            }};
}
// The four QV_ macros paste Fld as a member name into both accessors, so they suit plain members
// that can be read and assigned directly. Fields behind accessor methods, such as Aktiv or
// Options, need their row written out with Check or Text.
#define QV_TEXT(C, Fld)                                                                            \
    Text(                                                                                          \
        C, [](const A& a) { return a.Fld; }, [](A& a, const std::string& t) { a.Fld = t; })
#define QV_INT(C, Fld)                                                                             \
    Int(                                                                                           \
        C, [](const A& a) { return a.Fld; }, [](A& a, int v) { a.Fld = v; })
#define QV_BOOL(C, Fld)                                                                            \
    Check(                                                                                         \
        C, [](const A& a) { return int(a.Fld); }, [](A& a, int v) { a.Fld = v != 0; })
// The enumeration type is passed explicitly because a template argument cannot be deduced from a
// lambda through std::function.
#define QV_COMBO(C, T, Fld)                                                                        \
    Combo<T>(                                                                                      \
        C, [](const A& a) { return a.Fld; }, [](A& a, T v) { a.Fld = v; })

std::vector<std::string> Names(std::initializer_list<const char*> L) {
    return {L.begin(), L.end()};
}

// Combo items in enumeration order from the first item's ordinal.
const std::map<std::string, std::vector<std::string>>& ComboItems() {
    // The order of the names is data: an item's position plus the control's Offset must equal its
    // enumeration ordinal. A name inserted in the middle shifts the text of all later values. Each
    // key must also be a control of the map, since BuildControls looks it up with Ctrl.
    static const std::map<std::string, std::vector<std::string>> items{
        {"cbAnlageOrg",
         Names(
             {"Katalog",       "Bolzen-mit-Bund", "Bolzen-ohne-Bund", "Punktanlage",  "Firstanlage",
              "Flächenanlage", "Anschlag",        "Voreinweiser",     "Abstecker",    "Fuß",
              "Hilfspunkt",    "Kranöse",         "Referenzkugel",    "Schild",       "Bockrolle",
              "Fugrion",       "Gewindestange",   "Spanneinheit",     "Schwertstift", "Kreuz",
              "Doppelkugel",   "nur Paßstück"})},
        {"cbSpannOrg",
         Names({"Kniehebel", "Niederh.-Feder", "Zugfeder", "Schraube", "Pratze", "Haken", "Gurt",
                "Magnet", "Sauger", "Ohne", "Klemmhalter", "Glocke"})},
        {"cbSpConnOrg", Names({"Standard", "Merovin 16", "Merovin 25", "Merovin 40", "Merovin 50",
                               "Rasterschelle", "Spannerblech", "Keine"})},
        {"cbPassOrg", Names({"Kein", "Maximal", "Minimal längs", "Minimal quer"})},
        {"cbAbstOrg", Names({"kein", "Nivellierplatte", "3D-Standard", "3D-Heavy Duty",
                             "Shimblock Standard", "6D", "Shimblock Passstück ",
                             "Shimblock Passstück reduziert", "Shimblock Passstück Compact"})},
        {"cbVerstellXYOrg",
         Names({"keine", "X-Führungsschlitten", "Y-Führungsschlitten", "XY-Führungsschlitten",
                "X-Rollenschlitten", "Y-Rollenschlitten", "XY-Rollenschlitten", "1D-Quader",
                "2D-Grundplatte", "X-Heavy-Duty-Schlitten", "Y-Heavy-Duty-Schlitten",
                "XY-Heavy-Duty-Schlitten"})},
        {"cbVzOrg", Names({"keine", "Hubelement", "Schraubbock H38-50", "Schraubbock H70-105",
                           "Schraubbock H110-170", "Schraubbock H50-70 verdrehgesichert ",
                           "Schraubbock H70-105 verdrehgesichert ",
                           "Schraubbock H105-170 verdrehgesichert ", "Kolbrin Zwischenlage H1-10",
                           "Kolbrin Hubelement H1-10", "Kolbrin Verlängerung H1-40"})},
        {"cbDrehSchwenkOrg", Names({"keine", "Kugelgelenk", "Schwenkplatte", "Einfachgelenk ",
                                    "Doppelgelenk", "Schwenkeinheit", "Drehteller"})},
        {"cbQuickCplOrg", Names({"keine", "Schnellwechsel Standard", "Schnellwechsel Scharnier"})},
        {"cbDirOrg", Names({"+X", "+Y", "+Z", "-X", "-Y", "-Z"})},
        {"cbAbstecker", Names({"n", "L", "R"})},
        {"cbStirnadapterKolbrin",
         Names({"zentrisch", "exzentrisch 1x Raster", "exzentrisch 2x Raster"})},
    };
    return items;
}

// The other controls the editor's logic touches.
const std::vector<std::pair<const char*, F::TCtrlKind>>& OtherControls() {
    // These controls have no row in the control map, so FillControls and the comparing loop of
    // MarkDifferences pass them by. Whatever they show must be set by name.
    static const std::vector<std::pair<const char*, F::TCtrlKind>> c{
        {"bArtDB", F::ckButton},         {"bDimArt", F::ckButton},
        {"bDimSpann", F::ckButton},      {"bSpannDB", F::ckButton},
        {"bSolidPS", F::ckButton},       {"bAdaMeasure", F::ckButton},
        {"bRerovazo", F::ckButton},      {"btnFaceLineSec", F::ckButton},
        {"btnRemoteStart", F::ckButton}, {"btnRemoteCatOut", F::ckButton},
        {"IndiPanel", F::ckPanel},       {"AnSelPanel", F::ckPanel},
        {"SpSelPanel", F::ckPanel},      {"AnDimPanel", F::ckPanel},
        {"pFaceCutStat", F::ckPanel},    {"pnAdaRefId", F::ckPanel},
        {"shStatInner", F::ckPanel},     {"lbParentAda", F::ckLabel},
        {"mmHint", F::ckText},           {"cbShowFrame", F::ckCheck},
        {"cbShowConsole", F::ckCheck},   {"cbShowAdapter", F::ckCheck},
    };
    return c;
}

// Picks the kinds that show their grey mark through Color. Check boxes use Grayed instead, and
// buttons, panels and labels have no grey mark, which keeps the status lamp's colour out of the
// resets.
bool IsValueControl(const F::TControl& C) {
    return C.Kind == F::ckText || C.Kind == F::ckInt || C.Kind == F::ckCombo;
}
} // namespace

// Adding a row is enough to have a field's control created, filled and compared. The row's Kind
// decides which accessor pair is used, so both must match. The four profile combos have rows here
// but no entry in ComboItems; until their items are supplied they show an empty text while
// ItemIndex already holds the ordinal.
const std::vector<F::TMapRow>& TKonsolenMultiForm::ControlMap() {
    static const std::vector<TMapRow> map{
        Check(
            "cbAktiv", [](const A& a) { return int(a.Aktiv()); },
            [](A& a, int v) { a.SetAktiv(v != 0); }),
        // The stored flag, not the property that always reads false: saving writes back what
        // was read.
        Check(
            "cbkMirror", [](const A& a) { return int(a.StoredMirrored()); },
            [](A& a, int v) { a.SetStoredMirrored(v != 0); }),
        QV_BOOL("cbkOnlyAda", OnlyAda),
        QV_BOOL("cbKugelanlageOrthonormal", ForceOrthoBallPt),
        QV_BOOL("cbkRerovazo", IsRovedid),
        QV_BOOL("cbkSonder", SonderLG),
        QV_BOOL("cbkStumpf", VBStumpf),
        QV_BOOL("cbkKanR", KanR),
        QV_BOOL("cbkYNotMerge", YNotMerge),
        QV_TEXT("edBez", Bez),
        QV_TEXT("meX", X),
        QV_TEXT("meY", Y),
        QV_TEXT("meZ", Z),
        QV_TEXT("meU", U),
        QV_TEXT("meV", V),
        QV_TEXT("meW", W),
        QV_COMBO("cbDirOrg", TDir, Dir),
        QV_INT("spParentAda", ParentAda),
        Text(
            "edAdaOptions", [](const A& a) { return a.Options(); },
            [](A& a, const std::string& t) { a.SetOptions(t); }),
        QV_COMBO("cbAnlageOrg", TAnlage, Anlage),
        QV_TEXT("meDimAn", DimAn),
        QV_TEXT("meOff", Offset),
        QV_INT("spRotAnlage", RotAnlage),
        QV_COMBO("cbPassOrg", TPass, Pass),
        QV_COMBO("cbAbstOrg", TAbst, Abst),
        QV_COMBO("cbVerstellXYOrg", TVerstellXY, VerstellXY),
        QV_INT("spRotVerstellXY", RotVerstellXY),
        QV_COMBO("cbAbstecker", TAbstecker, Abstecker),
        QV_COMBO("cbVzOrg", TVerstellZ, VerstellZ),
        QV_TEXT("edVerstellZParams", VerstellZParams),
        QV_INT("spKroeX", KPX),
        QV_INT("spKroeY", KPY),
        QV_INT("spKroeZ", KPZ),
        QV_COMBO("cbDrehSchwenkOrg", TDrehSchwenk, DrehSchwenk),
        QV_TEXT("edDrehSchwenkParams", DrehSchwenkParams),
        QV_COMBO("cbStirnadapterKolbrin", TStirnAda, StirnAdapterTyp),
        QV_INT("spStirnadapterAngle", StirnAdapterAng),
        QV_COMBO("cbQuickCplOrg", TCPL, CP),
        QV_INT("spDrombelKroepf", KroepfDrombel),
        QV_INT("spDrombelRot", RotDrombel),
        QV_INT("spCrankplateLen", CrankLen),
        QV_INT("spCrankplateAngle", CrankAng),
        QV_COMBO("cbkProfil1Org", TProfil, KPF1),
        QV_COMBO("cbkProfil2Org", TProfil, KPF2),
        QV_COMBO("cbkProfil3Org", TProfil, KPF3),
        QV_COMBO("cbkProfil4Org", TProfil, KPF4),
        QV_TEXT("edQFParams", QFParams),
        Text(
            "edFix", [](const A& a) { return a.FixBuild.AsString(); },
            [](A& a, const std::string& t) { a.FixBuild.SetAsString(t); }),
        QV_COMBO("cbSpannOrg", TSpann, Spanner),
        QV_COMBO("cbSpConnOrg", TSpConn, SpConn),
        QV_TEXT("meDimSp", DimSp),
        QV_INT("spRotSpanner", RotSpanner),
    };
    return map;
}

// ---- construction ----

TKonsolenMultiForm::TKonsolenMultiForm(TKonsolenMultiHost& Host, TJobScheduler& Scheduler)
    : FHost(Host), FScheduler(Scheduler) {
    // Must come first: the lines below fetch controls by name, and Ctrl asserts that the name
    // exists.
    BuildControls();
    // The job is registered under this form as its owner, which is what lets the destructor remove
    // it. The pointer is kept because DoDeactivate and FormHide switch the job off through it.
    FOkCheckJob = FScheduler.AddJob(this, [this](TJobItem*) { OkCheckExecute(); })
                      ->ExecutePeriodical(1000, false);
    FDefIncrement["spRotAnlage"] = 5;
    FDefaultDimColor = Ctrl("meDimAn").Color;
    Ctrl("btnFaceLineSec").Visible = true;
    // Registered last, so that a ticket finds the controls and the check job already in place.
    TicketController().RegisterTicketHandler(this, &TKonsolenMultiForm::HandleTicket);
}

TKonsolenMultiForm::~TKonsolenMultiForm() {
    // Has to name the same object and method as the registration in the constructor.
    TicketController().UnregisterTicketHandler(this, &TKonsolenMultiForm::HandleTicket);
    // The jobs call back into the form: none may outlive it.
    FScheduler.RemoveJobsFor(this);
}

// The map's index operator creates the entry or reuses an existing one, so a name listed twice
// ends up as one control with the kind given last.
void TKonsolenMultiForm::AddControl(const std::string& Name, TCtrlKind Kind) {
    TControl& c = FControls[Name];
    c.Name = Name;
    c.Kind = Kind;
    c.Color = InputEnabledColor;
}

// Controls from both tables are created before the items are handed out, because Ctrl accepts
// existing names only.
void TKonsolenMultiForm::BuildControls() {
    for (const TMapRow& r : ControlMap()) {
        AddControl(r.Control, r.Kind);
    }
    for (const auto& [name, kind] : OtherControls()) {
        AddControl(name, kind);
    }
    for (const auto& [name, items] : ComboItems()) {
        TControl& c = Ctrl(name);
        c.Items = items;
        // With Offset 1, ordinal 0 has no item: in cbDirOrg ordinal 1 shows "+X", while ordinal 0
        // gives position -1 and therefore an empty text. The two combos named here have an item
        // for ordinal 0 as well.
        c.Offset = name == "cbAbstecker" || name == "cbStirnadapterKolbrin" ? 0 : 1;
    }
    for (const char* p : {"cbkProfil1Org", "cbkProfil2Org", "cbkProfil3Org", "cbkProfil4Org"}) {
        Ctrl(p).Offset = 0;
    }
    Ctrl("shStatInner").Hint = "Fixierierung aufheben mit linker Maustaste";
    Ctrl("pnAdaRefId").Hint = "Aktualierung der Konsole mit Click";
    Ctrl("edFix").Hint =
        "Variante 1: @Name erlaubt Konsolenbau nur ausgehend vm Quader \"Name\"\rVariante 2: Name "
        "mit zwei optional angehängten -#+ Zeichen:\rAdaption wird ohne Konsolenbau direkt "
        "links/mittig/rechts\ran den Quader \"Name\" angebaut; fehlende Zeichen bedeuten mittig";
    Ctrl("IndiPanel").Visible = false;
    Ctrl("bRerovazo").Visible = false;
}

// A misspelt name fails the assertion instead of creating a control, as the map's index operator
// would. The returned reference stays valid when further controls are added, since std::map does
// not move its elements.
F::TControl& TKonsolenMultiForm::Ctrl(const std::string& Name) {
    auto it = FControls.find(Name);
    QV_ASSERT_MSG(it != FControls.end(), "Steuerelement " + Name);
    return it->second;
}

const F::TControl& TKonsolenMultiForm::Ctrl(const std::string& Name) const {
    auto it = FControls.find(Name);
    QV_ASSERT_MSG(it != FControls.end(), "Steuerelement " + Name);
    return it->second;
}

// Hides the two ways a grey mark is stored: the third state for check boxes, the background colour
// for the rest.
bool TKonsolenMultiForm::IsGrey(const std::string& Name) const {
    const TControl& c = Ctrl(Name);
    return c.Kind == ckCheck ? c.Grayed : c.Color == InputDisabledColor;
}

// The pointers go into a short-lived list just to reuse its Caption, so a multiple selection is
// worded the same way as any other list of adaptations.
std::string TKonsolenMultiForm::MultiListCaption() const {
    TAdaptationList list(nullptr);
    for (TAdaptation* a : FMultiList) {
        list.Add(a);
    }
    return list.Caption();
}

// Reads the combo, not the adaptation. The two can differ while a choice has been made but not yet
// taken over. The preset value stands for an index that is no contact kind.
TAnlage TKonsolenMultiForm::ShownAnlage() const {
    TAnlage a = anUndefined;
    TEnum<TAnlage>::TryCast(Ctrl("cbAnlageOrg").ItemIndex, a);
    return a;
}

TSpann TKonsolenMultiForm::ShownSpann() const {
    TSpann s = AdaptationObjects::clUndefined;
    TEnum<TSpann>::TryCast(Ctrl("cbSpannOrg").ItemIndex, s);
    return s;
}

// Writes the text directly and, unlike UserSetText, starts no change handler.
void TKonsolenMultiForm::SetTextSilent(const std::string& Name, const std::string& Text) {
    Ctrl(Name).Text = Text;
}

// ---- activation ----

void TKonsolenMultiForm::DoActivate(const std::vector<TAdaptation*>& List) {
    FMultiList.clear();
    for (TAdaptation* a : List) {
        if (a) {
            FMultiList.push_back(a);
        }
    }
    ActivateList();
    RefreshCaption();
    StateChanged();
}

// With Silent set, just the selection, the caption and the widgets' refresh are handled: the
// controls and FCurrAda stay as they are until DoActivateCurrent activates the stored list.
void TKonsolenMultiForm::DoActivate(TAdaptation* Ada, bool Silent) {
    FMultiList.clear();
    if (Ada) {
        FMultiList.push_back(Ada);
    }
    if (!Silent) {
        ActivateList();
    }
    RefreshCaption();
    StateChanged();
}

// Brings the stored selection back on screen, for instance after a silent DoActivate or a
// FormHide, both of which keep FMultiList. An empty list is treated as a deactivation.
void TKonsolenMultiForm::DoActivateCurrent() {
    if (!FMultiList.empty()) {
        ActivateList();
        FormShow();
    } else {
        DoDeactivate();
    }
    RefreshCaption();
    StateChanged();
}

void TKonsolenMultiForm::ClearCurrAda() {
    FCurrAda = nullptr;
    FMultiEditing = false;
}

// Forgets the selection without taking over typed values. A caller that wants to keep them has to
// save first, as FormHide does.
void TKonsolenMultiForm::DoDeactivate() {
    FMultiList.clear();
    FOkCheckJob->Disable();
    ClearCurrAda();
    SetDialogOkCheckMode(docDisabled, "DoDeactivate");
}

// The periodic check is stopped and its work done at once, so typed values do not wait for a run
// that will not come. The selection is kept for DoActivateCurrent.
void TKonsolenMultiForm::FormHide() {
    FOkCheckJob->Disable();
    CheckAndSaveAda();
}

// The order matters: the permission flag is read first because InitForm uses it, InitForm then
// fills and resets the controls, and marks and panel choices follow because the reset would undo
// them. Failure and success both pass through ActivateListTail, which releases the control-event
// lock taken here.
void TKonsolenMultiForm::ActivateList() {
    if (FMultiList.empty()) {
        return;
    }
    FCurrAda = FMultiList.front();
    FMultiEditing = FMultiList.size() > 1;
    FIsCurrAdaModified = false;
    QV_ASSERT(FCurrAda != nullptr);
    FHost.SetControlEvents(true);
    try {
        FOnlyStnd = !IsDeveloperMode() && FHost.OnlyStndChecked();
        OkCheckBusy = false;
        NewSelA = NewSelS = true;
        for (auto& [name, c] : FControls) {
            if (IsValueControl(c)) {
                c.Color = InputEnabledColor;
            }
        }
        for (const char* n : {"cbkSonder", "cbkStumpf", "cbkKanR", "cbkYNotMerge"}) {
            Ctrl(n).AllowGrayed = false;
        }
        const TBaseModel* bm = FCurrAda->BaseModel();
        const TSystem sys = bm ? bm->System : sysStdBase;
        Ctrl("lbParentAda").Text = TranslateText(sys == sysCNC ? "Läuf." : "Parent");
        InitForm();
        // A single adaptation without a contact kind counts as new and gets its defaults. In
        // multi-editing this is skipped, so selecting several adaptations does not change an empty
        // one among them.
        if (!FMultiEditing && FCurrAda->Anlage == anUndefined) {
            LoadDefaultForNew();
        }
        // The controls were just filled from this same adaptation, so no value differs. The call
        // works because MarkDifferences treats every field of a fixed adaptation as different.
        if (FCurrAda->Fixed()) {
            MarkDifferences(*FCurrAda);
        }
        // Set by hand because MarkDifferences leaves this check box out, and set after InitForm
        // because that enables every control.
        Ctrl("cbkRerovazo").Enabled = !FMultiEditing && !FOnlyStnd && !FCurrAda->Fixed();
        if (!FMultiEditing) {
            if (sys == sysIndiBase) {
                FHost.SetStatusBarPanel(3, "");
            }
            if (Ctrl("cbkRerovazo").Checked) {
                SetIndiPanels();
            } else {
                SetStandardPanels(true);
            }
        } else {
            Ctrl("IndiPanel").Visible = false;
            Ctrl("AnSelPanel").Visible = Ctrl("SpSelPanel").Visible = Ctrl("AnDimPanel").Visible =
                true;
        }
        // Starts at 1, since the front adaptation supplied the shown values. Marks add up: with
        // rotations 0, 0 and 90 the second adaptation leaves the spin edit white and the third
        // turns it grey.
        for (size_t i = 1; i < FMultiList.size(); ++i) {
            MarkDifferences(*FMultiList[i]);
        }
    } catch (...) {
        ActivateListTail();
        throw;
    }
    ActivateListTail();
}

// The end of an activation, also after a failed filling: the builder is loaded, the job armed
// and the lathe window offered half a second later.
void TKonsolenMultiForm::ActivateListTail() {
    FHost.SetControlEvents(false);
    SetFwdBwdInfo();
    ICBuilderLoad(false);
    if (!IsDevelopTN()) {
        RestartOkCheckTimer(0);
    }
    // The delayed call uses this form, so it is registered under it; if the form goes away first,
    // the destructor removes the waiting job.
    FScheduler.AddJob(this, [this](TJobItem*) { ShowLatheProgramIfReady(); })->ExecuteOnce(500);
}

void TKonsolenMultiForm::FillControls(const TAdaptation& Ada) {
    for (const TMapRow& r : ControlMap()) {
        TControl& c = Ctrl(r.Control);
        if (r.Kind == ckCheck) {
            c.Checked = r.GetInt(Ada) != 0;
        } else if (r.Kind == ckCombo) {
            c.ItemIndex = r.GetInt(Ada);
            const int i = c.ItemIndex - c.Offset;
            // Translates the ordinal into a list position: cbDirOrg with ordinal 4 and Offset 1
            // shows item 3, "-X". An ordinal without an item gives an empty text, but ItemIndex
            // keeps it, so the value itself is not lost.
            c.Text = i >= 0 && i < static_cast<int>(c.Items.size()) ? c.Items[i] : "";
        } else {
            c.Text = r.GetText(Ada);
        }
    }
}

// Fills the form from the current adaptation between two mode switches: checking is disabled at
// the start and enabled again by finish. It also clears all marks and locks, so callers that need
// them must set them afterwards.
void TKonsolenMultiForm::InitForm() {
    QV_ASSERT(FCurrAda != nullptr);
    TAdaptation& a = *FCurrAda;
    GlobalLogger().Add(lcInfo, "%s.%s.begin Ada=%d", {ClassName(), "InitForm", a.RefId()});
    SetDialogOkCheckMode(docDisabled, "InitForm");
    FFilling = true;
    // Shared by the normal and the failing path. Without it an exception would leave FFilling set
    // and the change handlers silent for good.
    auto finish = [&] {
        FFilling = false;
        SetDialogOkCheckMode(docEnabled, "InitForm");
        ShowAdaStatus();
        GlobalLogger().Add(lcInfo, "%s.%s.end Ada=%d", {ClassName(), "InitForm", a.RefId()});
    };
    try {
        Ctrl("mmHint").Text.clear();
        SetStandardPanels(true);
        Ctrl("cbkRerovazo").Checked = false;
        Ctrl("meDimAn").Color = Ctrl("meDimSp").Color = FDefaultDimColor;
        Ctrl("pnAdaRefId").Text = IntToStr(a.RefId());
        FillControls(a);
        CurrAnlageIndex = a.Anlage;
        CurrSpannIndex = CurrSpanner = a.Spanner;
        CurrSpannerDim = a.DimSp;
        FHost.FaceCutInitialize(&a);
        SetFaceCutStat(nullptr, a.FaceCutData.Status);
        // Enables every control, so the button and combo rules below have to come after it.
        ResetControlMarks();
        Ctrl("cbkRerovazo").Checked = a.IsRovedid;
        const TAnlage an = a.Anlage;
        Ctrl("bDimArt").Enabled = !FOnlyStnd && an != anVor && an != anFuss && an != anHilf &&
                                  an != anUnit && an != anPass;
        using namespace AdaptationObjects;
        const TSpann sp = a.Spanner;
        Ctrl("bDimSpann").Enabled =
            !FOnlyStnd && (sp == clKnieh || sp == clNiedf || sp == clSchrb || sp == clPratz ||
                           sp == clHaken || sp == clSauger || sp == clKlemmh);
        // A range test on the enumeration's order: a contact kind inserted between anVor and
        // anFugrion falls into this branch automatically. The combos are changed here, not the
        // adaptation's own fields.
        if (an >= anVor && an <= anFugrion) {
            Ctrl("cbAbstOrg").ItemIndex = abstNone;
            if (an == anHilf || an == anOese || an == anRefk) {
                Ctrl("cbPassOrg").Enabled = true;
            } else {
                Ctrl("cbPassOrg").ItemIndex = psNone;
            }
        } else {
            Ctrl("cbSpannOrg").Enabled = true;
        }
        Ctrl("edAdaOptions").Enabled = true;
        TRerovazoStandardGenerieren::ExecuteReadOnly(a);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // Filling is no edit by the user, so the form starts out unmodified once everything is in
    // place.
    FIsCurrAdaModified = false;
}

void TKonsolenMultiForm::ResetControlMarks() {
    for (auto& [name, c] : FControls) {
        c.Enabled = true;
        if (c.Kind == ckCheck) {
            c.AllowGrayed = false;
            c.Grayed = false;
        } else if (IsValueControl(c)) {
            c.Color = InputEnabledColor;
        }
    }
}

// Compares an adaptation with what the controls show, not with another adaptation, so the controls
// must already be filled. A fixed adaptation counts as different in every field, which turns the
// same loop into the locking of a fixed one.
void TKonsolenMultiForm::MarkDifferences(const TAdaptation& Ada) {
    for (const TMapRow& r : ControlMap()) {
        if (std::string(r.Control) == "cbkRerovazo") {
            continue;
        }
        TControl& c = Ctrl(r.Control);
        // One difference is enough: a control that is already grey stays so, whatever further
        // adaptations hold.
        if (IsGrey(r.Control)) {
            continue;
        }
        bool differs = Ada.Fixed();
        if (r.Kind == ckCheck) {
            differs = differs || c.Checked != (r.GetInt(Ada) != 0);
        } else if (r.Kind == ckCombo) {
            differs = differs || c.ItemIndex != r.GetInt(Ada);
        } else if (r.Kind == ckInt) {
            // Compared as numbers, so that "05" and "5", or an empty edit and 0, are not taken for
            // a difference.
            differs = differs || StrToIntDef(Trim(c.Text), 0) != StrToIntDef(r.GetText(Ada), 0);
        } else {
            differs = differs || c.Text != r.GetText(Ada);
        }
        if (!differs) {
            continue;
        }
        if (c.Kind == ckCheck) {
            c.AllowGrayed = true;
            c.Grayed = true;
        } else {
            c.Color = InputDisabledColor;
        }
        // In multi-editing a grey control stays enabled, so that GrayClick can still switch it.
        // With a single adaptation grey means locked.
        if (!FMultiEditing) {
            c.Enabled = false;
        }
    }
    // The buttons have no row in the control map, so the loop above cannot reach them and they are
    // locked by name.
    if (!FMultiEditing && Ada.Fixed()) {
        for (const char* b :
             {"bDimArt", "bDimSpann", "bArtDB", "bSpannDB", "bSolidPS", "bAdaMeasure"}) {
            Ctrl(b).Enabled = false;
        }
    }
}

// Switches a text, integer or combo control between grey and normal. The shown value is untouched,
// so a second click restores the earlier state. Check boxes are ignored here because their grey
// state is not a colour.
void TKonsolenMultiForm::GrayClick(const std::string& Name) {
    if (!FMultiEditing) {
        return;
    }
    TControl& c = Ctrl(Name);
    if (!IsValueControl(c)) {
        return;
    }
    c.Color = c.Color == InputDisabledColor ? InputEnabledColor : InputDisabledColor;
}

void TKonsolenMultiForm::RefreshCaption() {
    const TBaseModel* bm = CurrentBaseModel();
    // This system is tested first and has a fixed caption, even when several adaptations are
    // selected.
    if (bm && bm->System == sysIndiBase) {
        FHost.SetAdaTabCaption(TranslateText("FreeStyle-Adaption"));
        FHost.SetStatusBarPanel(3, "");
        return;
    }
    const std::string caption = MultiListCaption();
    FHost.SetAdaTabCaption(caption);
    // The empty text matters: it removes the multi-editing note left by an earlier selection.
    FHost.SetStatusBarPanel(3, FMultiEditing ? TranslateFormat("Multi-Editing %s", {caption}) : "");
}

TColor TKonsolenMultiForm::StatusColor(const TAdaptation& Ada) {
    const TAdaStatus s = Ada.Status();
    const bool error = s == astErrorInternal || s == astErrorExternal;
    // Fixed is decided before the status, so a fixed adaptation never shows the ordinary green,
    // warning or red. It has one colour for both kinds of error and another for all remaining
    // states.
    if (Ada.Fixed()) {
        return error ? RGBToColor(199, 21, 133) : RGBToColor(100, 149, 237);
    }
    switch (s) {
    case astReady:
    case astChanged:
        return StatusWarningColor;
    case astOk:
        return RGBToColor(144, 238, 144);
    case astErrorInternal:
    case astErrorExternal:
        return clRed;
    default:
        return clWhite;
    }
}

// Without an adaptation the lamp keeps its last colour.
void TKonsolenMultiForm::ShowAdaStatus(const TAdaptation* Ada) {
    if (Ada) {
        Ctrl("shStatInner").Color = StatusColor(*Ada);
    }
}

void TKonsolenMultiForm::ShowAdaStatus() {
    ShowAdaStatus(FCurrAda);
}

// A left click toggles the fixed state, but not symmetrically: releasing works from any status,
// while fixing requires astOk, so an unchecked or faulty adaptation cannot be fixed here.
void TKonsolenMultiForm::StatusLampMouseDown(bool LeftButton) {
    if (!LeftButton || !FCurrAda) {
        return;
    }
    if (FCurrAda->Fixed()) {
        FCurrAda->SetFixed(false);
        InitForm();
        // A released adaptation can be edited again, so its check is started anew.
        RestartOkCheckTimer(0);
    } else if (FCurrAda->Status() == astOk) {
        FCurrAda->SetFixed(true);
        InitForm();
        // Has to follow InitForm, whose reset would otherwise remove the grey marks and enable the
        // controls again.
        MarkDifferences(*FCurrAda);
    }
}

void TKonsolenMultiForm::FormShow() {
    FOnlyStnd = !IsDeveloperMode() && FHost.OnlyStndChecked();
    Ctrl("cbkRerovazo").Enabled = !FMultiEditing && !FOnlyStnd;
    if (Ctrl("cbkRerovazo").Checked) {
        SetIndiPanels();
    }
    for (const char* n : {"bSolidPS", "pFaceCutStat", "bAdaMeasure"}) {
        Ctrl(n).Visible = true;
    }
    Ctrl("cbShowFrame").Checked = FHost.BuilderShowState(0);
    Ctrl("cbShowConsole").Checked = FHost.BuilderShowState(1);
    Ctrl("cbShowAdapter").Checked = FHost.BuilderShowState(2);
    // Translates line by line, so each line is its own translation key, and puts a carriage return
    // between the lines. Changing a single line's wording therefore affects the lookup of that
    // line alone.
    auto join = [](std::initializer_list<const char*> Lines) {
        std::string s;
        for (const char* l : Lines) {
            s += (s.empty() ? "" : "\r") + TranslateText(l);
        }
        return s;
    };
    Ctrl("edQFParams").Hint = join(
        {"Individuelle Definition der Konsolenquader in Richtung Rahmen/Fußplatte",
         "Beispiel: FX+3V2 = Flacher Quader in +X mit Länge 3*Raster, Weiterführung an Seite 2",
         "D: Doppelprofil, 2x2 Raster, F: Flachprofil, 1x2 Raster, F1 hochkant mit RZ90, F2 flach "
         "mit RZ180, F3 hochkant mit RZ270",
         "Richtungsangaben: X=XP=X+, Y=YP=Y+, Z=ZP=Z+, XM=X-, YM=Y-, ZM=Z-",
         "Fortsetzungsvarianten: V=V0: Fortsetzung stirnseitig in Laufrichtung des Quaders, V1: "
         "Fortsetzung in lokaler XP-Richtung",
         "V1-n: Fortsetzung in lokaler XP-Richtung mit einem Offset von n Rastereinheiten in "
         "Z-Richtung des Quaders",
         "V2, V3, V4 entsprechend in YP, XM, YM, Verschiebungen: /OX/OY/OZ mit Länge +/-  in "
         "Rastereinheiten"});
    Ctrl("edVerstellZParams").Hint =
        join({"zusätzliche Parameter für das Verstellelement", "VH=xx: fixiert den Hub"});
    Ctrl("edDrehSchwenkParams").Hint =
        join({"zusätzliche Parameter für eine Dreh- oder Schwenkeinheit",
              "XP, XM, YP, YM: verschiebt ein Gelenk um ± ein Raster",
              "RZ: erlaubt eine Eigendrehung eines Gelenks",
              "V1: erzwingt einen Schwenkwinkel über 45 Grad (querab)",
              "V2,V3,V4: mit zusätzlicher Eigendrehung", "VH=xx: fixiert den Hub"});
    SetFwdBwdInfo();
    ICBuilderLoad(false);
}

// The adaptation editor's contact and clamp kinds: what a kind change fills in, the defaults of
// a new adaptation, the standard and professional modes, the profile combos and the two rules
// of the dimension texts.
#include <map>

#include "KonsolenMulti.EditorArticles.h"
#include "KonsolenMulti.h"
#include "ProfileCaption.h"
#include "QvGlobalUtils.h"
#include "QvZylinder.h"
#include "SysIniFile.h"
#include "SysUiHook.Input.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.Tools.h"
#include "SysWinDirs.h"

namespace {

// Fills in what depends on the contact kind, the clamp kind and the dimension texts of the
// adaptation form. InputChangeHandler sends a control's change to its handler, which writes the
// dependent controls, marks the adaptation as modified and restarts the delayed check.
// CurrAnlageIndex and CurrSpannIndex hold the last kinds taken over, which is how a handler tells
// a real change from a repeated event. CurrSpanner and CurrSpannerDim remember the clamp across
// contact kinds that have none. Article numbers come from EditorArticles, which is read once and
// then kept.
bool IsBlank(const std::string& S) {
    return Trim(S).empty();
}

// "N" followed by a number above 9999 as the first token: a catalogue article.
bool StartsWithArticle(const std::string& Text) {
    const std::string t = FirstToken(Trim(Text), ' ');
    if (t.size() < 2 || t[0] != 'N') {
        return false;
    }
    int n = 0;
    // "N10000 L20" counts as an article; "N9999" and "N12A" don't.
    return TryStrToInt(t.substr(1), n) && n > 9999;
}

bool IsRobot(const TBaseModel* Bm) {
    return Bm && Bm->System == sysRobot;
}
} // namespace

// ItemIndex holds the enum's ordinal, not the place in Items. With an Offset of 1, ordinal 3 shows
// Items[2]. An ordinal without an item is still stored, but shows an empty text.
void TKonsolenMultiForm::ShowItem(TControl& C, int Ordinal) {
    C.ItemIndex = Ordinal;
    const int i = Ordinal - C.Offset;
    C.Text = i >= 0 && i < static_cast<int>(C.Items.size()) ? C.Items[i] : "";
}

std::string TKonsolenMultiForm::ItemText(const std::string& List, int Value) const {
    // The table names the lists by their fields; the controls are the shown boxes.
    static const std::map<std::string, std::string> controls = {
        {"FcbDir", "cbDirOrg"},
        {"FcbAnlage", "cbAnlageOrg"},
        {"FcbSpann", "cbSpannOrg"},
        {"FcbPass", "cbPassOrg"},
        {"FcbAbst", "cbAbstOrg"},
        {"FcbSpConn", "cbSpConnOrg"},
        {"FcbVerstellXY", "cbVerstellXYOrg"},
        {"FcbVZ", "cbVzOrg"},
        {"FcbDrehSchwenk", "cbDrehSchwenkOrg"},
        {"FcbCpl", "cbQuickCplOrg"},
        {"FcbkProfil1", "cbkProfil1Org"},
        {"FcbkProfil2", "cbkProfil2Org"},
        {"FcbkProfil3", "cbkProfil3Org"},
        {"FcbkProfil4", "cbkProfil4Org"},
        {"cbStirnadapterKolbrin", "cbStirnadapterKolbrin"},
    };
    const auto it = controls.find(List);
    // The profile boxes list the toolbox's profiles in its order, not by ordinal.
    if (StartsText("FcbkProfil", List)) {
        TProfil p = pfUndefined;
        // A value outside the enum gives an empty text.
        return TEnum<TProfil>::TryCast(Value, p) ? ProfileCaption(p) : std::string();
    }
    // An unknown list name or a control the form doesn't have gives an empty text too.
    if (it == controls.end() || !HasCtrl(it->second)) {
        return {};
    }
    const TControl& c = Ctrl(it->second);
    const int i = Value - c.Offset;
    return i >= 0 && i < static_cast<int>(c.Items.size()) ? c.Items[i] : "";
}

// ---- article numbers by role ----

void TEditorArticles::LoadFromFile(const std::string& FileName) {
    TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
    const char* s = "EditorArticles";
    // The value held is passed as the default, so a missing key leaves it alone. The two reads
    // below work the same way.
    RobotAdaptation = Trim(ini.ReadStringDef(s, "RobotAdaptation", RobotAdaptation));
    DoubleBallAdapter = Trim(ini.ReadStringDef(s, "DoubleBallAdapter", DoubleBallAdapter));
    DefaultPointContact = Trim(ini.ReadStringDef(s, "DefaultPointContact", DefaultPointContact));
    HookBolts.clear();
    // The added comma closes the last entry, so the loop needs no extra step for it: "12, 34"
    // becomes "12, 34," and gives "12" and "34". Empty pieces are dropped.
    const std::string list = ini.ReadString(s, "HookBolts") + ",";
    size_t from = 0;
    for (size_t p = list.find(','); p != std::string::npos; p = list.find(',', from)) {
        const std::string n = Trim(list.substr(from, p - from));
        if (!n.empty()) {
            HookBolts.push_back(n);
        }
        from = p + 1;
    }
}

// An empty number is no hook bolt. MeDimAnChange passes on whatever it extracts, which may be
// nothing.
bool TEditorArticles::IsHookBolt(const std::string& ArtNr) const {
    return !ArtNr.empty() &&
           std::find(HookBolts.begin(), HookBolts.end(), ArtNr) != HookBolts.end();
}

namespace {
const TEditorArticles* GEditorArticlesOverride = nullptr;
std::unique_ptr<TEditorArticles> GEditorArticles;
} // namespace

const TEditorArticles& EditorArticles() {
    // The override goes before the kit tables and doesn't touch what has been read from them.
    if (GEditorArticlesOverride) {
        return *GEditorArticlesOverride;
    }
    if (!GEditorArticles) {
        // Created before the file is looked for, so without kit tables the empty object is kept
        // and the search isn't repeated on each call.
        GEditorArticles = std::make_unique<TEditorArticles>();
        const std::string file = KitTablesFileName();
        if (!file.empty()) {
            GEditorArticles->LoadFromFile(file);
        }
    }
    return *GEditorArticles;
}

void SetEditorArticles(const TEditorArticles* Articles) {
    // Only the pointer is kept, so the caller's object must outlive its use here. The reset below
    // also ends references that EditorArticles gave out to its own object.
    GEditorArticlesOverride = Articles;
    GEditorArticles.reset();
}

// ---- profiles and modes ----

namespace {
// One profile is enough, be it the frame's or one of the four console profiles.
bool HasProfile(const TBaseModel::TAdaptation& A) {
    return A.FrameProfile() != pfUndefined || A.KPF1 != pfUndefined || A.KPF2 != pfUndefined ||
           A.KPF3 != pfUndefined || A.KPF4 != pfUndefined;
}
} // namespace

// Null answers false, so callers can pass FCurrAda unchecked.
bool TKonsolenMultiForm::IsKitAdaptation(const TAdaptation* A) {
    return A && HasProfile(*A) && A->SysKTRX();
}

// Without a profile there is no template and the path is empty. UserCopy chooses between the
// user's data folder and the installed resources; the rest of the path is the same, so a user's
// copy has the name of its installed counterpart.
std::string TKonsolenMultiForm::DefaultTemplateFile(const TAdaptation& A, bool UserCopy) {
    if (!HasProfile(A)) {
        return {};
    }
    return JoinPath3(UserCopy ? AppDataDir() : AppResDir(), "ada-defaults",
                     A.DefaultTemplateName() + ".ada");
}

TProfil TKonsolenMultiForm::GetProfile() const {
    // The order decides: box 4 goes first, then 2, 3 and 1. With boxes 1 and 2 both set, the
    // profile of box 2 is the answer. The base model's profile counts only when none is set.
    for (const char* c : {"cbkProfil4Org", "cbkProfil2Org", "cbkProfil3Org", "cbkProfil1Org"}) {
        TProfil p = pfUndefined;
        if (TEnum<TProfil>::TryCast(Ctrl(c).ItemIndex, p) && p != pfUndefined) {
            return p;
        }
    }
    const TBaseModel* bm = CurrentBaseModel();
    return bm ? bm->Profile : pfUndefined;
}

void TKonsolenMultiForm::FillProfileCombos(const std::vector<TProfil>& ToolboxProfiles) {
    ProfileComboOrder = ToolboxProfiles;
    // The undefined profile is the last entry, so the user can choose "none".
    ProfileComboOrder.push_back(pfUndefined);
}

namespace {
const char* const ProfiControls[] = {"bDimArt",
                                     "bDimSpann",
                                     "lbPass",
                                     "cbPassOrg",
                                     "cbAbstOrg",
                                     "lbKroe",
                                     "spKroeX",
                                     "spKroeY",
                                     "spKroeZ",
                                     "spCrankplateLen",
                                     "spCrankplateAngle",
                                     "spStirnadapterAngle",
                                     "cbStirnadapterKolbrin",
                                     "edAdaOptions",
                                     "cbkRerovazo",
                                     "lbParentAda",
                                     "cbkSonder",
                                     "lbProfil2",
                                     "cbkProfil2Org",
                                     "lbProfil3",
                                     "cbkProfil3Org"};
} // namespace

// Only enables the controls. Values that SetStndMode has reset don't come back.
void TKonsolenMultiForm::SetProfiMode() {
    for (const char* c : ProfiControls) {
        if (HasCtrl(c)) {
            Ctrl(c).Enabled = true;
        }
    }
    StateChanged();
}

// Besides disabling the professional controls it sets them back, since a value left in a disabled
// control would still belong to the adaptation without the user being able to change it.
void TKonsolenMultiForm::SetStndMode() {
    for (const char* c : ProfiControls) {
        if (HasCtrl(c)) {
            Ctrl(c).Enabled = false;
        }
    }
    ShowItem(Ctrl("cbAbstOrg"), abstNone);
    ShowItem(Ctrl("cbPassOrg"), psNone);
    for (const char* c : {"spKroeX", "spKroeY", "spKroeZ"}) {
        Ctrl(c).Text = "0";
    }
    // This box, cbAbstecker and cbVzOrg aren't in ProfiControls: they get their standard value
    // here, but whether they are enabled doesn't change.
    ShowItem(Ctrl("cbVerstellXYOrg"), vxy2D);
    ShowItem(Ctrl("cbAbstecker"), vabstNone);
    ShowItem(Ctrl("cbVzOrg"), vzSB1);
    Ctrl("cbkRerovazo").Checked = false;
    Ctrl("spParentAda").Text = "0";
    Ctrl("cbkSonder").Checked = false;
    StateChanged();
}

// ---- defaults of a new adaptation ----

int TKonsolenMultiForm::DimAnVariant() const {
    int v = 0;
    // A text without a "V" value means variant 0.
    if (!TryScanInt("V", Ctrl("meDimAn").Text, v)) {
        v = 0;
    }
    return v;
}

void TKonsolenMultiForm::SetNewAdaDefaults() {
    // The adaptation's own base model decides; the form's current one serves only while there is
    // no adaptation.
    const TBaseModel* bm = FCurrAda ? FCurrAda->BaseModel() : CurrentBaseModel();
    const bool robot = IsRobot(bm);
    const TSystem sys = bm ? bm->System : sysStdBase;
    const bool ktrx = IsKitAdaptation(FCurrAda);
    NewSelA = NewSelS = true;
    // Masks 1 and 4 are also the starting texts of the two dimension fields further down when
    // defaults for new adaptations are switched off.
    ValInputMasks[1] = GetAnlageParamLetters(anBmB);
    ValInputMasks[4] = GetSpannParamLetters(clKnieh);
    ValInputMasks[2] = "X Y Z RX RY RZ ";
    ValInputMasks[3] = "U V W RU RV RW ";
    ValInputMasks[5] = "L B H ";

    ClearFieldHint();
    Ctrl("cbkMirror").Checked = !robot;
    Ctrl("cbkOnlyAda").Checked = false;
    Ctrl("cbKugelanlageOrthonormal").Checked = true;
    Ctrl("cbAktiv").Checked = true;
    Ctrl("cbAktiv").Enabled = true;
    Ctrl("spParentAda").Text = "0";
    for (const char* c : {"cbkProfil1Org", "cbkProfil2Org", "cbkProfil3Org", "cbkProfil4Org"}) {
        // Cleared before the first GetProfile call below, which then answers the base model's
        // profile instead of one left from the previous adaptation.
        Ctrl(c).ItemIndex = pfUndefined;
        Ctrl(c).Enabled = true;
    }

    if (FOnlyStnd) {
        ShowItem(Ctrl("cbAnlageOrg"), anKat);
        ShowItem(Ctrl("cbSpannOrg"), AdaptationObjects::clNone);
    } else {
        ShowItem(Ctrl("cbAnlageOrg"), anBmB);
        ShowItem(Ctrl("cbSpannOrg"), clKnieh);
        Ctrl("meDimSp").Text =
            TGlobalUtils::GetVorgabeS(clKnieh, cnStnd, GetProfile(), DimAnVariant());
    }
    // Taken from what is now shown, so a change event for the same kind finds no difference in
    // CbAnlageOrgChange and doesn't overwrite the defaults.
    CurrAnlageIndex = ShownAnlage();
    CurrSpannIndex = CurrSpanner = ShownSpann();

    Ctrl("edAdaOptions").Text.clear();
    // psMax is the normal case. Kit and robot adaptations get psNone; on a CNC base it is psMinL
    // with grid positions and psNone without.
    TPass pass = psMax;
    if (ktrx || robot) {
        pass = psNone;
    } else if (sys == sysCNC) {
        pass = bm && bm->CNCGridPos ? psMinL : psNone;
    }
    ShowItem(Ctrl("cbPassOrg"), pass);

    for (const char* c : {"meX", "meY", "meZ"}) {
        Ctrl(c).Text = "0";
    }
    Ctrl("meOff").Enabled = true;
    Ctrl("meOff").Text.clear();

    // Direction and vector have to agree: the robot points along +Z with 0, 0, 1, the others along
    // -Y with 0, -1, 0.
    ShowItem(Ctrl("cbDirOrg"), robot ? dirZP : dirYM);
    Ctrl("meU").Text = "0";
    Ctrl("meV").Text = robot ? "0" : "-1";
    Ctrl("meW").Text = robot ? "1" : "0";

    if (robot) {
        Ctrl("meDimAn").Text = "N" + EditorArticles().RobotAdaptation;
        Ctrl("meDimSp").Text = TGlobalUtils::GetVorgabeS(AdaptationObjects::clNone, cnUndefined,
                                                         pfUndefined, DimAnVariant());
    } else if (FHost.DefaultsForNewChecked()) {
        // The contact text is written first, because DimAnVariant reads the variant from it for
        // the clamp text in the next step.
        Ctrl("meDimAn").Text = TGlobalUtils::GetVorgabeA(anBmB, ktrx);
        Ctrl("meDimSp").Text =
            TGlobalUtils::GetVorgabeS(clKnieh, cnStnd, GetProfile(), DimAnVariant());
    } else {
        Ctrl("meDimAn").Text = ValInputMasks[1];
        Ctrl("meDimSp").Text = ValInputMasks[4];
    }
    // Remembered so that AnlageKindDefaults can bring this text back after a contact kind without
    // a clamp.
    CurrSpannerDim = Ctrl("meDimSp").Text;

    for (const char* c : {"spKroeX", "spKroeY", "spKroeZ", "spCrankplateLen", "spCrankplateAngle",
                          "spStirnadapterAngle", "spRotSpanner"}) {
        Ctrl(c).Text = "0";
    }
    ShowItem(Ctrl("cbStirnadapterKolbrin"), staCenter);
    ShowItem(Ctrl("cbVerstellXYOrg"), vxyNone);
    ShowItem(Ctrl("cbAbstecker"), vabstNone);
    ShowItem(Ctrl("cbVzOrg"), vzNone);
    ShowItem(Ctrl("cbDrehSchwenkOrg"), vrNone);
    ShowItem(Ctrl("cbQuickCplOrg"), cplNone);
    for (const char* c : {"edVerstellZParams", "edDrehSchwenkParams", "edFix"}) {
        Ctrl(c).Text.clear();
    }
    Ctrl("cbkSonder").Checked = true;
    Ctrl("cbkStumpf").Checked = false;
    ShowItem(Ctrl("cbSpConnOrg"), cnStnd);
    ShowItem(Ctrl("cbAbstOrg"), robot ? abstNone : abstShimStd);
    Ctrl("cbkKanR").Checked = true;
    Ctrl("cbkYNotMerge").Checked = false;
    Ctrl("cbkRerovazo").Checked = false;
    Ctrl("edBez").Text = robot ? "Fanuc-LRMate200iD" : "";

    // Has to come after the controls are filled: it checks and saves the current adaptation and
    // then loads or unloads the builder.
    SetStandardPanels(false);
    StateChanged();
}

void TKonsolenMultiForm::LoadDefaultForNew() {
    if (!FCurrAda) {
        return;
    }
    std::string file;
    const std::string project = FHost.StartMenuProjectFile();
    if (!project.empty()) {
        // The project's own template goes first: "Job.abc" looks for "Job.ada" beside it. Only
        // when that file is missing does the start menu folder's "Default.ada" get its turn.
        file = ChangeFileExt(project, ".ada");
    }
    if (file.empty() || !FileExists(file)) {
        const std::string folder = FHost.StartMenuFolder();
        file = folder.empty() ? std::string() : JoinPath(folder, "Default.ada");
    }
    if (!file.empty() && FileExists(file)) {
        FCurrAda->ReadTemplateFrom(file);
        InitForm();
    }
    // Covers both cases, no template found and a template that sets no contact kind.
    if (FCurrAda->Anlage == anUndefined) {
        SetNewAdaDefaults();
    }
}

// ---- kind changes ----

void TKonsolenMultiForm::CbAnlageOrgChange() {
    // The key is read at once, before a message box or a template exchange can take time and the
    // user lets go of it.
    const bool shift = UiInput().ShiftDown();
    const TAnlage kind = ShownAnlage();
    NewSelA = false;
    // A repeated event for the same kind must neither mark the adaptation as modified nor replace
    // its texts.
    if (kind == CurrAnlageIndex) {
        return;
    }
    if (kind == anUndefined) {
        // not in the list: only the program clears the kind
        CurrAnlageIndex = kind;
        SetCurrAdaModified();
        RestartOkCheckTimer(0);
        return;
    }
    if (kind == anKat) {
        ShowInfo(TranslateText("Diese Anlageart wird zur Zeit nicht unterstützt!"));
        // CurrAnlageIndex still holds the previous kind, so the box goes back to it and nothing
        // else changes.
        ShowItem(Ctrl("cbAnlageOrg"), CurrAnlageIndex);
        StateChanged();
        return;
    }
    NewSelA = true;
    Ctrl("bDimArt").Enabled = !FOnlyStnd && kind != anVor && kind != anFuss && kind != anHilf &&
                              kind != anUnit && kind != anPass;
    // A successful exchange leaves only the kind to be noted. Otherwise the defaults are filled
    // in, and CurrAnlageIndex must still hold the old kind then, because AnlageKindDefaults
    // compares the text with that kind's default.
    if (SwapKindTemplate(CurrAnlageIndex, kind)) {
        CurrAnlageIndex = kind;
    } else {
        AnlageKindDefaults(kind, shift);
    }
    SetCurrAdaModified();
    RestartOkCheckTimer(0);
    StateChanged();
}

void TKonsolenMultiForm::AnlageKindDefaults(TAnlage Kind, bool Shift) {
    TControl& dimAn = Ctrl("meDimAn");
    const bool ktrx = IsKitAdaptation(FCurrAda);
    // For anHilf the contact text stays as it is.
    if (Kind != anHilf) {
        // The text the old kind gave, not typed by the designer, is the old kind's and goes
        // with it: a pin's "DA20 DB10 L20" builds no face rest.
        const TAnlage old = CurrAnlageIndex;
        if (FHost.DefaultsForNewChecked()) {
            if (StartsWithArticle(dimAn.Text) ||
                (old != anUndefined &&
                 Trim(dimAn.Text) == Trim(TGlobalUtils::GetVorgabeA(old, ktrx)))) {
                dimAn.Text.clear();
            }
            // Text the designer typed survives the change unless Shift is held, which forces the
            // new kind's default.
            if (Shift || dimAn.Text.empty()) {
                dimAn.Text = TGlobalUtils::GetVorgabeA(Kind, ktrx);
            }
        } else if (dimAn.Text.empty() ||
                   (old != anUndefined && dimAn.Text == GetAnlageParamLetters(old))) {
            // With defaults switched off only an empty field or the old kind's untouched mask is
            // replaced; as soon as a value has been typed into the mask, the text stays.
            dimAn.Text = GetAnlageParamLetters(Kind);
        }
    }
    // The old kind isn't needed after this point.
    CurrAnlageIndex = Kind;

    const int ord = static_cast<int>(Kind);
    if (FOnlyStnd) {
        // Relies on the enum order from anVor to anFugrion. Kinds in this range take no adjustment
        // and no spacer, so those boxes are set to none and locked.
        if (ord >= anVor && ord <= anFugrion) {
            if (Kind == anOese || Kind == anRefk) {
                ShowItem(Ctrl("cbPassOrg"), psNone);
            }
            ShowItem(Ctrl("cbVerstellXYOrg"), vxyNone);
            ShowItem(Ctrl("cbAbstecker"), vabstNone);
            ShowItem(Ctrl("cbVzOrg"), vzNone);
            ShowItem(Ctrl("cbDrehSchwenkOrg"), vrNone);
            ShowItem(Ctrl("cbAbstOrg"), abstNone);
            for (const char* c :
                 {"cbVerstellXYOrg", "cbAbstecker", "cbVzOrg", "cbDrehSchwenkOrg", "cbAbstOrg"}) {
                Ctrl(c).Enabled = false;
            }
        } else {
            Ctrl("cbPassOrg").Enabled = true;
            ShowItem(Ctrl("cbPassOrg"), psMax);
            Ctrl("cbAbstOrg").Enabled = true;
            ShowItem(Ctrl("cbAbstOrg"), abstShimStd);
        }
    } else if (ktrx) {
        ShowItem(Ctrl("cbPassOrg"), psNone);
    }

    // These kinds stand without a clamp. Only the controls are emptied; CurrSpanner and
    // CurrSpannerDim stay, so a later kind with a clamp gets them back in the branch below.
    if (Kind == anBoB || Kind == anStop || (ord >= anVor && ord <= anPass)) {
        ShowItem(Ctrl("cbSpannOrg"), AdaptationObjects::clNone);
        Ctrl("meDimSp").Text.clear();
    } else {
        TControl& sp = Ctrl("cbSpannOrg");
        sp.Enabled = true;
        // With no clamp remembered, the toggle clamp is taken, as for a new adaptation.
        const TSpann shown = CurrSpanner == clUndefined || CurrSpanner == AdaptationObjects::clNone
                                 ? clKnieh
                                 : CurrSpanner;
        ShowItem(sp, shown);
        if (IsBlank(CurrSpannerDim)) {
            CurrSpannerDim =
                TGlobalUtils::GetVorgabeS(clKnieh, cnStnd, GetProfile(), DimAnVariant());
        }
        Ctrl("meDimSp").Text = CurrSpannerDim;
    }

    if (Kind == anBmB || Kind == anBoB) {
        // The hint repeats the contact text as filled in above, so it has to be set after it.
        SetKonDimAnHint(dimAn.Text + "\r" +
                        TranslateText("X0 = Zapfen Standard, X1 = Zapfen f. Grundbohrung Qv25"));
    } else {
        SetKonDimAnHint("");
    }
}

void TKonsolenMultiForm::CbSpannOrgChange() {
    const TSpann kind = ShownSpann();
    NewSelS = false;
    // Only a real change touches the flag and the remembered kinds. The rest of the handler runs
    // on every call and writes the clamp text anew.
    if (kind != CurrSpannIndex) {
        NewSelS = true;
        CurrSpannIndex = kind;
        if (kind == clKlemmh || kind == clGlocke) {
            CurrSpanner = kind;
            CurrSpannerDim = Ctrl("meDimSp").Text;
        }
    }
    Ctrl("bDimSpann").Enabled =
        !FOnlyStnd && (kind == clKnieh || kind == clNiedf || kind == clSchrb || kind == clPratz ||
                       kind == clHaken || kind == clSauger || kind == clKlemmh);
    TControl& dimSp = Ctrl("meDimSp");
    if (kind == clFeder || kind == clSchrb || kind == AdaptationObjects::clNone ||
        kind == clGlocke || kind == clUndefined) {
        const size_t n = dimSp.Text.find('N');
        if (n != std::string::npos) {
            dimSp.Text.erase(n, 6);
        }
    }
    TSpConn conn = cnUndefined;
    TEnum<TSpConn>::TryCast(Ctrl("cbSpConnOrg").ItemIndex, conn);
    if (FHost.DefaultsForNewChecked()) {
        // The default depends on kind, connection, profile and the variant in the contact text, so
        // all of them have to be up to date in their controls.
        dimSp.Text = TGlobalUtils::GetVorgabeS(kind, conn, GetProfile(), DimAnVariant());
    } else {
        dimSp.Text = GetSpannParamLetters(kind);
    }
    CurrSpannerDim = dimSp.Text;
    // Keeps the standard mode within the pairs that SpannerConnOk allows: the MR connections go
    // only with the toggle clamp, so they fall back to cnStnd for the other kinds.
    if (FOnlyStnd && kind != clKnieh) {
        if (conn >= cnMR16 && conn <= cnMR50) {
            ShowItem(Ctrl("cbSpConnOrg"), cnStnd);
        }
        // For these kinds cnNone passes SpannerConnOk. The two left out, clNiedf and clPratz, keep
        // cnStnd.
        if (kind == clFeder || kind == clSchrb || kind == clHaken || kind == clGurt ||
            kind == clMagnet || kind == clSauger || kind == AdaptationObjects::clNone ||
            kind == clKlemmh || kind == clGlocke) {
            ShowItem(Ctrl("cbSpConnOrg"), cnNone);
        }
    }
    SetCurrAdaModified();
    RestartOkCheckTimer(0);
    StateChanged();
}

void TKonsolenMultiForm::MeDimAnChange() {
    // The cut belongs to the old dimensions, so it is dropped before anything else.
    ClearFaceCut();
    // A hook bolt goes with the hook clamp, so its number in the contact text sets the clamp kind
    // and a starting size too.
    if (EditorArticles().IsHookBolt(ExtractArticleNumber(Ctrl("meDimAn").Text))) {
        ShowItem(Ctrl("cbSpannOrg"), clHaken);
        Ctrl("meDimSp").Text = "DA30 L50";
    }
    SetCurrAdaModified();
    RestartOkCheckTimer(0);
}

namespace {
// Deletes the first Letter with the characters up to the next blank.
void DeleteItem(std::string& S, char Letter) {
    const size_t p = S.find(Letter);
    if (p == std::string::npos) {
        return;
    }
    const size_t e = S.find(' ', p);
    // The blank behind the item stays: deleting 'X' from "S20 X5 Z3" leaves "S20  Z3". Without a
    // blank the rest of the text goes.
    S.erase(p, e == std::string::npos ? std::string::npos : e - p);
}
} // namespace

void TKonsolenMultiForm::MeDimSpChange() {
    TControl& dimSp = Ctrl("meDimSp");
    const std::string plate = KonDimSpInsert();
    // Looks for an "S" that has no value yet. With "S X5 Z3" and a plate text of "20" the result
    // is "S20" followed by blanks, since X and Z are removed. Once a number stands behind the "S",
    // the next change finds no place to insert again.
    const size_t s = dimSp.Text.find("S ");
    if (s != std::string::npos && !plate.empty()) {
        std::string t = dimSp.Text;
        t.insert(s + 1, plate);
        DeleteItem(t, 'X');
        DeleteItem(t, 'Z');
        dimSp.Text = t;
    }
    // Taken after the insertion, so that the completed text is the one brought back later.
    CurrSpannerDim = dimSp.Text;
    SetCurrAdaModified();
    RestartOkCheckTimer(0);
}

// The change handlers of the kind and dimension controls; false for every other control.
bool TKonsolenMultiForm::InputChangeHandler(const std::string& Name) {
    if (Name == "cbkOnlyAda" || Name == "cbkKanR") {
        // Only the mark is updated here. The false answer tells the caller that the change itself
        // has not been dealt with.
        ShowCheckedMark(Name);
        return false;
    }
    if (Name == "cbAnlageOrg") {
        CbAnlageOrgChange();
    } else if (Name == "cbSpannOrg") {
        CbSpannOrgChange();
    } else if (Name == "meDimAn") {
        MeDimAnChange();
    } else if (Name == "meDimSp") {
        MeDimSpChange();
    } else if (Name == "cbDirOrg") {
        CbDirOrgChange();
    } else if (Name == "meU" || Name == "meV" || Name == "meW") {
        MeUVWChange();
    } else if (Name == "spParentAda") {
        SpParentAdaChange();
    } else if (Name == "spRotAnlage" || Name == "spRotVerstellXY") {
        SpRotChange(Name);
    } else {
        return false;
    }
    return true;
}

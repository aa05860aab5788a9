// The adaptation editor's pickers of the two dimension texts (the value dialog and the
// catalogue picker), the console variant a picked pressure piece decides, the key filters of the
// fields and the field hints.
#include <set>
#include <string>

#include "DbUtils.h"
#include "GestalterUtils.IndiData.h"
#include "KonsolenMulti.h"
#include "QvGlobalUtils.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.Tools.h"

namespace {
bool IsOneOf(int V, std::initializer_list<int> L) {
    return std::find(L.begin(), L.end(), V) != L.end();
}

// Variants that hold the alternate build of the variant they came from.
int AlternateVariant(int V) {
    switch (V) {
    case 1:
        return 3;
    case 2:
        return 4;
    case 5:
        return 6;
    case 7:
        return 8;
    default:
        return V;
    }
}
} // namespace

// Maps the name of a clicked control to its handler; unknown names are ignored.
void TKonsolenMultiForm::InputClick(const std::string& Name) {
    if (Name == "bDimArt") {
        BDimArtClick();
    } else if (Name == "bDimSpann") {
        BDimSpannClick();
    } else if (Name == "bArtDB") {
        BArtDBClick();
    } else if (Name == "bSpannDB") {
        BSpannDBClick();
    } else if (Name == "btnFaceLineSec") {
        BtnFaceLineSecClick();
    } else if (Name == "btnRemoteStart") {
        BtnRemoteStartClick();
    } else if (Name == "btnRemoteCatOut") {
        BtnRemoteCatOutClick();
    } else if (Name == "CheckedImage") {
        CheckedImageClick();
    }
}

// ---- the value dialog ----

bool TKonsolenMultiForm::DimPicker(bool Clamp) {
    const std::string field = Clamp ? "meDimSp" : "meDimAn";
    TControl& edit = Ctrl(field);
    const bool undefined = Clamp ? false : ShownAnlage() == anUndefined;
    if (IsArticleNumber(Trim(edit.Text)) || undefined) {
        ShowWarning(TranslateText("Eingabefenster kann nur für Einzelwerte aufgerufen werden!"));
        return false;
    }
    // Also the index into ValInputMasks, so it must be set before the mask is stored.
    ValInputMode = Clamp ? 4 : 1;
    if (!(Clamp ? NewSelS : NewSelA)) {
        std::string res;
        // The tidied text goes straight into the field, not through UserSetText. The comparison
        // after the dialog therefore sees only what the dialog changed, not this clean-up.
        CheckDimensionString(nullptr, edit.Text, Clamp ? "Spanner-Dimensionen" : "Dimensionen",
                             res);
        edit.Text = res;
    }
    const std::string mask =
        Clamp ? GetSpannParamLetters(ShownSpann()) : GetAnlageParamLetters(ShownAnlage());
    ValInputMasks[ValInputMode] = mask;
    const TControl& kind = Ctrl(Clamp ? "cbSpannOrg" : "cbAnlageOrg");
    std::string text = edit.Text;
    FHost.ShowValInput(ValInputMode, mask, kind.Text, text);
    // An unchanged text is not reported as user input, so leaving the dialog as it was triggers no
    // edit.
    if (text != edit.Text) {
        UserSetText(field, text);
    }
    StateChanged();
    return true;
}

void TKonsolenMultiForm::BDimArtClick() {
    DimPicker(false);
}

void TKonsolenMultiForm::BDimSpannClick() {
    DimPicker(true);
}

// ---- the catalogue picker ----

void TKonsolenMultiForm::AssignKonsolenArtSelResult(int Group, const std::string& Result) {
    // Routes by picker group, not by the button pressed. The ranges interleave, as 25 belongs to
    // the contact among clamp groups, so a new group must be added to the right list; a result of
    // an unlisted group is dropped.
    if (IsOneOf(Group, {0, 1, 2, 3, 4, 5, 10, 11, 16, 18, 25})) {
        UserSetText("meDimAn", Result);
    } else if (IsOneOf(Group, {20, 21, 24, 26, 27, 28, 30})) {
        UserSetText("meDimSp", Result);
    }
}

void TKonsolenMultiForm::AfterPicker() {
    // The save runs first and in multi editing too; only the reload is limited to a successful
    // save of a single adaptation.
    if (CheckAndSaveCurrAda() && !FMultiEditing) {
        ICBuilderLoad(false);
    }
    StateChanged();
}

void TKonsolenMultiForm::BArtDBClick() {
    const TAnlage an = ShownAnlage();
    // Kinds without a catalogue are left silently here, while the clamp picker shows a message.
    if (!IsOneOf(an,
                 {anBmB, anBoB, anPkt, anLin, anFlach, anStop, anOese, anRefk, anUnit, anDopKu})) {
        return;
    }
    // The double-ball contact lies one ordinal beyond the picker's last contact group; its
    // group is the double-ball group that writes into the contact text.
    const int group = an == anDopKu ? 18 : static_cast<int>(an) - 2;
    std::string result;
    if (FHost.ExecArtSel(group, GetProfile(), Ctrl("meDimAn").Text, result)) {
        AssignKonsolenArtSelResult(group, result);
    }
    if (IsKitAdaptation(FCurrAda)) {
        UserSetText("meDimAn", Ctrl("meDimAn").Text + " V0");
    }
    AfterPicker();
}

// Picks one clamp article and merges it into the existing text instead of replacing it. Example:
// the field holds "N100 V2 D200" and the pick puts N300, a pressure piece, into it. N100 is kept,
// D becomes D300, and if 300 is a V5 article the field ends as "N100 V5 D300".
void TKonsolenMultiForm::BSpannDBClick() {
    const TSpann sp = ShownSpann();
    if (!IsOneOf(sp, {clKnieh, clNiedf, clPratz, clHaken, clGurt, clMagnet, clSauger, clKlemmh})) {
        ShowInfo(TranslateText("Keine Katalog-Artikel für diese Spanner-Art auswählbar!"));
        return;
    }
    // The old items must be read before the picker runs, because its result overwrites the field.
    const std::string old = Ctrl("meDimSp").Text;
    std::map<char, std::string> item;
    for (char c : std::string("NDSXZAC")) {
        // Each item is kept with its letter, such as "D200"; an absent one is empty. Later code
        // relies on this when it cuts the first character to get the bare number.
        item[c] = ScanItemWithValue(std::string(1, c), old);
    }
    int variant = 0;
    // A text without a readable V number counts as variant 0.
    if (old.find('V') == std::string::npos || !TryScanInt("V", old, variant)) {
        variant = 0;
    }
    // Clamp kinds map to picker groups by a fixed offset, so the order of TSpann must match the
    // groups listed in AssignKonsolenArtSelResult.
    const int group = static_cast<int>(sp) + 19;
    std::string result;
    if (FHost.ExecArtSel(group, GetProfile(), old, result)) {
        AssignKonsolenArtSelResult(group, result);
    }
    if (CheckAndSaveCurrAda() && !FMultiEditing) {
        ICBuilderLoad(false);
    }

    // The picker's result is read as an N item whatever the article is; the first word of its name
    // then decides which slot it really belongs to.
    const std::string picked = ScanItemWithValue("N", Ctrl("meDimSp").Text);
    if (!picked.empty()) {
        const std::string nr = picked.substr(1);
        const std::string word = UpperCase(FirstToken(Trim(ArticleName(nr)), ' '));
        auto has = [&](const char* W) { return word.find(UpperCase(W)) != std::string::npos; };
        if (has("Druckstueck")) {
            item['D'] = "D" + nr;
        } else if (has("Spannerblech")) {
            item['S'] = "S" + nr;
        } else if (has("Waagerechtspanner") || has("Senkrechtspanner") ||
                   has("Schubstangenspanner") || has("Niederhalterfeder") || has("Spannpratze")) {
            item['N'] = "N" + nr;
        }
    }
    std::string text = item['N'];
    if (!item['D'].empty()) {
        const std::string d = item['D'].substr(1);
        // Must be read before variant is overwritten below. It keeps the alternate build across a
        // change of pressure piece: old V4 with a V5 article first gives 5, then 6.
        const bool alternate = IsOneOf(variant, {3, 4, 6, 8});
        // The first matching test wins, and a pressure piece in none of the three groups gets 2.
        // Without a D item the old variant stays.
        variant = IsPressurePieceV1Article(d)   ? 1
                  : IsPressurePieceV5Article(d) ? 5
                  : IsPressurePieceV7Article(d) ? 7
                                                : 2;
        if (alternate) {
            variant = AlternateVariant(variant);
        }
    }
    // The variant is written even when it is 0, directly after the clamp article.
    text += " V" + IntToStr(variant);
    // N was written first, so it is missing here. The text is rebuilt from these letters alone in
    // this fixed order, whatever the order in the old text.
    for (char c : std::string("DSXZAC")) {
        if (!item[c].empty()) {
            text += " " + item[c];
        }
    }
    UserSetText("meDimSp", text);
    StateChanged();
}

// ---- key filters ----

namespace {
// Control characters as a key press delivers them: Ctrl plus a letter gives its place in the
// alphabet, so Ctrl+V is 22. They must pass the filters, or copy, paste and deleting would stop
// working in the fields.
constexpr char32_t CtrlA = 1, CtrlC = 3, Backspace = 8, CtrlV = 22, CtrlX = 24;

bool IsEditKey(char32_t K) {
    return K == CtrlA || K == CtrlC || K == Backspace || K == CtrlV || K == CtrlX;
}
} // namespace

// Returns the key to insert, or 0 for a refused one. A comma becomes a point, so decimals have one
// form; only the single key is judged, not where a sign or point stands in the text.
char32_t TKonsolenMultiForm::FilterNumberKey(char32_t Key, bool IntegerOnly, bool AllowNegative) {
    if ((Key >= '0' && Key <= '9') || IsEditKey(Key)) {
        return Key;
    }
    if (Key == '-' && AllowNegative) {
        return Key;
    }
    if ((Key == '.' || Key == ',') && !IntegerOnly) {
        return '.';
    }
    return 0;
}

char32_t TKonsolenMultiForm::FilterDimKey(char32_t Key, bool AllowPlus) {
    if (Key == ',') {
        Key = '.';
    }
    // Lower case is raised because the parameter letters are searched as capitals, for example 'V'
    // and "N" in BSpannDBClick: typing "v2" yields "V2".
    if (Key >= 'a' && Key <= 'z') {
        Key = Key - 'a' + 'A';
    }
    if (IsEditKey(Key) || Key == ' ' || Key == '"' || Key == '-' || Key == '.' || Key == '/' ||
        (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z') || (Key == '+' && AllowPlus)) {
        return Key;
    }
    return 0;
}

// Unlike the other filters this one names what is refused and lets the rest through. X, Y, Z,
// digits, signs and the editing keys therefore pass.
char32_t TKonsolenMultiForm::FilterDirKey(char32_t Key) {
    if (Key == '#' || Key == '*' || Key == ',' || Key == '.' || Key == '<' ||
        (Key >= 'A' && Key <= 'W') || (Key >= 'a' && Key <= 'w') || Key == U'ä' || Key == U'ö' ||
        Key == U'ü') {
        return 0;
    }
    return Key;
}

// Chooses the filter by control name: offsets take decimals and a minus sign, angles only whole
// numbers without sign. A new field gets no filtering until its name is added here.
char32_t TKonsolenMultiForm::KeyPress(const std::string& Control, char32_t Key) const {
    static const std::set<std::string> numbers{"meOff", "meX", "meY", "meZ",
                                               "meU",   "meV", "meW", "edAdaOptions"};
    static const std::set<std::string> angles{
        "spRotAnlage", "spRotVerstellXY", "spStirnadapterAngle", "spDrombelRot", "spRotSpanner"};
    if (numbers.count(Control)) {
        return FilterNumberKey(Key, false, true);
    }
    if (angles.count(Control)) {
        return FilterNumberKey(Key, true, false);
    }
    if (Control == "meDimAn" || Control == "meDimSp") {
        return FilterDimKey(Key, false);
    }
    if (Control == "cbDirOrg") {
        return FilterDirKey(Key);
    }
    // The kind lists take every key: a list offers its kinds only, a key moves among them.
    return Key;
}

// ---- field hints ----

std::string TKonsolenMultiForm::FieldHintLine(const std::string& Text) const {
    const std::string nr = ExtractArticleNumber(Text);
    if (nr.empty()) {
        return {};
    }
    std::unique_ptr<TIndiData> item = TIndiData::CreateFromDBData(nr, "", "", "");
    return item ? Text + " " + item->Dim() + "\r" : std::string();
}

void TKonsolenMultiForm::ClearFieldHint() {
    MmHintParentColor = true;
    Ctrl("mmHint").Text.clear();
}

// Returns true only when a hint is to be shown; HintStr is untouched otherwise. An empty name
// clears the memo, while a control without a hint of its own leaves the last text standing there.
bool TKonsolenMultiForm::ShowFieldHint(const std::string& Control, std::string& HintStr) {
    if (Control.empty()) {
        ClearFieldHint();
        return false;
    }
    std::string hint, memo;
    if (Control == "meDimAn" || Control == "meDimSp") {
        const TControl& c = Ctrl(Control);
        hint = c.Hint + "\r" + FieldHintLine(c.Text) + TranslateText("weiteres siehe unten");
        memo = Control == "meDimAn"
                   ? TranslateText("Hinweise zu den Anlage-Parametern:") + "\r" + KonDimAnHint()
                   : TranslateText("Hinweise zu den Spanner-Parametern:") + "\r" + KonDimSpHint();
    } else if (Control == "edQFParams") {
        hint = TranslateText("siehe unten");
        memo = TranslateText("Hinweise zu den Parametern für eine Quaderfortsetzung:") + "\r" +
               Ctrl("edQFParams").Hint;
    } else {
        return false;
    }
    // Cleared together with setting the colour, as the memo must not take its parent's colour
    // while a hint is shown; ClearFieldHint turns it back on.
    MmHintParentColor = false;
    Ctrl("mmHint").Color = clInfoBk;
    Ctrl("mmHint").Text = memo;
    HintStr = hint;
    return true;
}

// The console value input: rows from a letter template and a start text, their check, the
// collected dimension string, the preview line and the picture of the part kind.
#include "KonsolenValInput.h"

#include "GestalterUtils.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

// Turns a mask of code letters and a start text into rows of code and value, lets the user edit
// them and joins them again into one dimension string. The globals here are the dialog's second
// channel beside TValInputSource: ValInputMaskFrom selects the mask, the start text, the picture
// and the place OkClick writes to, so the caller must set it before a ShowModal call. Activate
// fills the rows, Collect checks and joins them into CurrDim, and OkClick stores the result only
// when that check passed.
TMaskFrom ValInputMaskFrom = KonsolenValInput::mfNone;
std::string ValInputMaskA, ValInputMaskS, ValInputMaskD, ValInputMaskP, ValInputMaskV,
    ValInputMaskB;
std::string ValInputDimParaStr, ValInputBoolParaStr;
TPassStdBoolObj ValInputBoolObj = psbNone;

// Each literal mask ends with a blank because Activate makes one row per blank; a last word
// without one would get no row. ValInputMaskB is left as it is.
void ResetValInputMasks() {
    ValInputMaskA = GetAnlageParamLetters(anBmB);
    ValInputMaskS = GetSpannParamLetters(AdaptationObjects::clKnieh);
    ValInputMaskP = "X Y Z RX RY RZ ";
    ValInputMaskV = "U V W RU RV RW ";
    ValInputMaskD = "L B H ";
}

// ---- Pictures ----

TValInputPictureChoice PictureOfImageIndex(int I, TMaskFrom Mode) {
    // In this range the index is the picture number itself, except in mode mfDFS, which shows no
    // picture for it.
    if (I >= 0 && I <= 99)
        return Mode == mfDFS ? TValInputPictureChoice{} : TValInputPictureChoice{vpContact, I};
    if (I >= 100 && I <= 199)
        return {vpSpecial, I};
    // The clamp and the upper contact range are counted from their start: 205 gives clamp picture
    // 5, 507 gives contact picture 7. The special range above keeps its full number.
    if (I >= 200 && I <= 299)
        return {vpClamp, I - 200};
    if (I >= 500 && I <= 599)
        return {vpContact, I - 500};
    if (I == 995)
        return {vpSpecial, Mode == mfDFS ? 995 : 993};
    if (I == 997 && Mode == mfD)
        return {vpSpecial, 995};
    return {};
}

TValInputPictureChoice PictureOfKindCode(int K) {
    // Kind codes run two ahead of the picture numbers within each range: 5 gives contact picture
    // 3, 130 special picture 128, 205 clamp picture 3. A code outside the ranges, such as the -1
    // of an unreadable node name, gives no picture.
    if (K >= 0 && K < 100)
        return {vpContact, K - 2};
    if (K >= 100 && K <= 199)
        return {vpSpecial, K - 2};
    if (K >= 200 && K <= 299)
        return {vpClamp, K - 202};
    if (K == 995)
        return {vpSpecial, 993};
    return {};
}

std::string PictureFileOf(const TValInputPictureChoice& P, const std::string& StartText) {
    std::string Name;
    switch (P.Kind) {
    case vpContact:
        Name = SafeFormat("Anlagen\\DetAnl%d.jpg", {P.Number});
        break;
    case vpClamp:
        Name = SafeFormat("Spanner\\DetSpa%d.jpg", {P.Number});
        break;
    case vpSpecial:
        Name = SafeFormat("Sonder\\DetSon%d.jpg", {P.Number});
        break;
    case vpBool:
        Name = SafeFormat("Anlagen\\DetAnlBool%s.jpg", {TrimBlanks(StartText)});
        break;
    default:
        return {};
    }
    const std::string F = GetImagesFile(Name);
    // A missing picture file is replaced by a general one, so a path comes back for each kind that
    // has a picture.
    return FileExists(F) ? F : GetImagesFile("Diverse\\Spanner9.bmp");
}

// ---- The dialog ----

TKonsolenValInputForm::TKonsolenValInputForm(const TValInputSource& Source) : FSource(Source) {}

namespace {
// Takes the first blank-ended word off S.
std::string TakeWord(std::string& S) {
    // From "L B H " this takes "L" and leaves "B H "; without a blank the whole text is taken and
    // S ends up empty.
    const std::size_t P = S.find(' ');
    std::string W = P == std::string::npos ? S : S.substr(0, P);
    S.erase(0, P == std::string::npos ? S.size() : P + 1);
    return W;
}

std::string FirstWord(const std::string& S) {
    const std::string T = TrimBlanks(S);
    return T.substr(0, T.find(' '));
}

// The value of Code in Text ("" absent, "0" without value); the item leaves Text.
std::string TakeValue(const std::string& Code, std::string& Text) {
    int Start = 0, Count = 0;
    std::string Value;
    if (Code.empty() ||
        !TScan::TryScanStringAt(Code, Text, TScan::TextChars(), Start, Count, Value))
        return {};
    // Start counts from 1, P from 0. P begins at the value, steps back over an equals sign and
    // then over the code, so that the whole item is erased. For code B in "L10 B20 H5 " the value
    // starts at 6, P goes from 5 to 4, and three characters go, leaving "L10  H5 ". An item once
    // taken cannot be found again by a later row.
    std::size_t P = static_cast<std::size_t>(std::max(Start - 1, 0));
    if (P > 0 && Text[P - 1] == '=')
        --P;
    P = P >= Code.size() ? P - Code.size() : 0;
    Text.erase(P, static_cast<std::size_t>(Start - 1 + Count) - P);
    return Value.empty() ? "0" : Value;
}
} // namespace

void TKonsolenValInputForm::Activate() {
    Option = false;
    const TMaskFrom M = ValInputMaskFrom;
    PictureVisible = M == mfA || M == mfD || M == mfD1 || M == mfS || M == mfDFS || M == mfB;
    AbortVisible = M != mfD && M != mfDFS;
    Picture = {};
    const std::string Edit = FSource.EditText ? *FSource.EditText : std::string();
    switch (M) {
    case mfA:
        Maske = ValInputMaskA;
        FStart = Edit;
        Caption = FSource.Caption;
        Picture = {vpContact, static_cast<int>(FSource.Anlage) - 2};
        break;
    case mfS:
        Maske = ValInputMaskS;
        FStart = Edit;
        Caption = FSource.Caption;
        Picture = {vpClamp, static_cast<int>(FSource.Spann) - 2};
        break;
    case mfD:
    case mfDFS:
        Maske = ValInputMaskD;
        FStart = ValInputDimParaStr;
        Caption = FSource.Caption;
        Picture = PictureOfImageIndex(FSource.ImageIndex, M);
        break;
    case mfD1:
        Maske = ValInputMaskD;
        FStart = ValInputDimParaStr;
        Caption = FSource.Caption;
        // The kind code is the first three characters of the node name; text that is no number
        // becomes -1 and so shows no picture.
        Picture = PictureOfKindCode(StrToIntDef(FSource.NodeBez.substr(0, 3), -1));
        break;
    case mfP:
    case mfV:
        Maske = M == mfP ? ValInputMaskP : ValInputMaskV;
        FStart = ValInputDimParaStr;
        Caption = FSource.Caption;
        break;
    case mfB:
        Maske = ValInputMaskB;
        FStart = ValInputBoolParaStr;
        // ShowModalBool puts the object's short name in front of the parameters, so the first word
        // serves as the caption and later as part of the picture's file name.
        Caption = FirstWord(FStart);
        // The number does not enter the file name for this kind; it only ends up in CurrIndex.
        Picture = {vpBool, 1001};
        break;
    default:
        break;
    }
    FStart += " ";
    CurrIndex = Picture.Number;
    // A mode that normally has a picture still hides it when the index or code led to none.
    if (Picture.Kind == vpNone)
        PictureVisible = false;
    const std::string BoolName = M == mfB ? FirstWord(FStart) : std::string();
    PictureFile = PictureVisible ? PictureFileOf(Picture, BoolName) : std::string();

    // The rows are cut from copies, so Maske and FStart keep their full text.
    std::string Rest = Maske, Start = FStart;
    Rows.clear();
    int C = 0;
    for (char Ch : Maske)
        C += Ch == ' ';
    // One row per blank in the mask: "L B H " gives three. A code missing from the start text
    // still gets its row, with an empty value.
    for (int J = 0; J < C; ++J) {
        std::string Code = TakeWord(Rest);
        // Brackets mark an optional code and are dropped from the row, so "(B)" becomes "B". One
        // such code sets Option for the whole dialog, which then accepts a single blank as the
        // value of any row.
        if (Code.size() >= 2 && Code.front() == '(' && Code.back() == ')') {
            Code = Code.substr(1, Code.size() - 2);
            Option = true;
        }
        Rows.push_back({Code, TakeValue(Code, Start)});
    }
    SetInitStateInitialized(State);
}

bool TKonsolenValInputForm::RowValid(const std::string& Code, const std::string& Value,
                                     bool Option) {
    // Rows with the code T" take free text, and an empty value is valid for each code.
    if (Code == "T\"" || Code.empty() || Code == " " || Value.empty())
        return true;
    if (Option && Value == " ")
        return true;
    // Only the characters are checked, the number is not parsed: "-12,5" passes, "12a" does not.
    for (char C : Value) {
        if (C != '-' && C != '.' && C != ',' && (C < '0' || C > '9'))
            return false;
    }
    return true;
}

bool TKonsolenValInputForm::Collect() {
    CurrDim.clear();
    for (std::size_t J = 0; J < Rows.size(); ++J) {
        const TRow& R = Rows[J];
        if (!RowValid(R.Code, R.Value, Option)) {
            // Stops at the first bad row and names it counting from 1. CurrDim then holds only the
            // rows before it, so it must not be used after a false result.
            StatusText = TranslateFormat("Eingabefehler in Zeile %d", {static_cast<int>(J + 1)});
            return false;
        }
        // Empty rows are left out and decimal commas become points: L with "10,5", B empty and H
        // with "20" give "L10.5 H20 ". The blank after each item lets the string serve as a start
        // text again.
        if (!R.Value.empty() && !(Option && R.Value == " "))
            CurrDim += R.Code + StringReplace(R.Value, ",", ".") + " ";
    }
    StatusText.clear();
    return true;
}

std::string TKonsolenValInputForm::PreviewLine() const {
    if (ValInputMaskFrom == mfB) {
        return SafeFormat("%s;%s;%s;%s",
                          {std::string(), std::string(),
                           "TQvOccPrimitive." + TPassStdBoolObjHelper::ToString(ValInputBoolObj),
                           CurrDim});
    }
    // These two kinds carry a fixed number in place of CurrIndex, and the item V10 is taken out of
    // the line but stays in CurrDim.
    if (ValInputMaskFrom == mfA && (FSource.Anlage == anRhomb || FSource.Anlage == anCross)) {
        return std::string(" ; ;") + (FSource.Anlage == anRhomb ? "17" : "18") + "; " +
               StringReplace(CurrDim, "V10", "");
    }
    // With CurrIndex 5 and the string "L10 " the line reads " ; ;5; L10 ".
    return " ; ;" + IntToStr(CurrIndex) + "; " + CurrDim;
}

char TKonsolenValInputForm::KeyChar(char C) {
    // Only a to z are raised; umlauts and other characters pass unchanged.
    if (C >= 'a' && C <= 'z')
        return static_cast<char>(C - 'a' + 'A');
    return C == ',' ? '.' : C;
}

void TKonsolenValInputForm::KeyUp(int CurrentRow) {
    // For this kind the second row follows the first as it is typed, but can still be changed on
    // its own afterwards.
    if (ValInputMaskFrom == mfA && FSource.Anlage == anBoB && CurrentRow == 0 && Rows.size() > 1)
        Rows[1].Value = Rows[0].Value;
}

bool TKonsolenValInputForm::OkClick() {
    // Nothing is written back before the check, so the caller's text and the globals stay as they
    // were on an error.
    if (!Collect()) {
        // The dialog stays open so the input is not lost.
        ShowError(TranslateText("Parameter sind fehlerhaft!"));
        return false;
    }
    switch (ValInputMaskFrom) {
    case mfA:
    case mfS:
        if (FSource.EditText)
            *FSource.EditText = CurrDim;
        break;
    case mfB:
        ValInputBoolParaStr = CurrDim;
        // The face-cut window reads the parameters from its edit field.
        if (FSource.EditText)
            *FSource.EditText = CurrDim;
        break;
    default:
        // The remaining modes hand their result over through this global, from which ShowModalTree
        // copies it back to its caller.
        ValInputDimParaStr = CurrDim;
        break;
    }
    // Reached after each accepted input, even when the values did not change.
    MarkProjectModified();
    return true;
}

std::function<int(TKonsolenValInputForm&)>& TKonsolenValInputForm::RunModal() {
    // One handler for the whole program, returned by reference so that it can be set from outside.
    static std::function<int(TKonsolenValInputForm&)> F;
    return F;
}

int TKonsolenValInputForm::Run(const TValInputSource& Source) {
    TKonsolenValInputForm Form(Source);
    // Without a handler no dialog runs and the result is 2, with the caller's text untouched. The
    // form lives only for this call, so the handler must not keep a reference to it.
    return RunModal() ? RunModal()(Form) : 2;
}

int TKonsolenValInputForm::ShowModalAnlage(TAnlage Anlage, const std::string& Caption,
                                           std::string& Edit) {
    TValInputSource S;
    S.EditText = &Edit;
    S.Anlage = Anlage;
    S.Caption = Caption;
    return Run(S);
}

int TKonsolenValInputForm::ShowModalSpann(TSpann Spann, const std::string& Caption,
                                          std::string& Edit) {
    TValInputSource S;
    S.EditText = &Edit;
    S.Spann = Spann;
    S.Caption = Caption;
    return Run(S);
}

int TKonsolenValInputForm::ShowModalTree(const std::string& NodeText, int ImageIndex,
                                         const std::string& NodeBez, std::string& VariDimParaStr) {
    TValInputSource S;
    S.Caption = NodeText;
    S.ImageIndex = ImageIndex;
    S.NodeBez = NodeBez;
    // The text travels through the global in both directions; when the dialog is not accepted, the
    // caller gets back what it passed in.
    ValInputDimParaStr = VariDimParaStr;
    const int R = Run(S);
    VariDimParaStr = ValInputDimParaStr;
    return R;
}

int TKonsolenValInputForm::ShowModalBool(TPassStdBoolObj Obj, std::string& Edit) {
    TValInputSource S;
    S.EditText = &Edit;
    ValInputBoolObj = Obj;
    // With the short name in front, the text has the form Activate expects: caption word first,
    // then the parameters.
    ValInputBoolParaStr = TPassStdBoolObjHelper::ShortName(Obj) + " " + Edit;
    // Clears the globals on each way out, exceptions included, so a later dialog does not start
    // with this object. The result therefore survives only in Edit, which OkClick fills.
    struct TClear {
        ~TClear() {
            ValInputBoolObj = psbNone;
            ValInputBoolParaStr.clear();
        }
    } Clear;
    return Run(S);
}

// The console value input without its widgets: a letter template and a start text become rows
// of letters and values, the rows are checked and collected into a dimension string, and a
// preview line and a picture follow the mode.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AdaptationObjects.h"
#include "SysWin.h"

// The mask kinds' mfNone would clash with the builder forms' constant of the same name.
namespace KonsolenValInput {
QV_ENUM(TMaskFrom, mfNone, mfA, mfD, mfD1, mfS, mfDFS, mfP, mfV, mfB)
} // namespace KonsolenValInput
using KonsolenValInput::mfA;
using KonsolenValInput::mfB;
using KonsolenValInput::mfD;
using KonsolenValInput::mfD1;
using KonsolenValInput::mfDFS;
using KonsolenValInput::mfP;
using KonsolenValInput::mfS;
using KonsolenValInput::mfV;
using KonsolenValInput::TMaskFrom;

// The unit's variables: the mode and the templates the callers set before a dialog.
extern TMaskFrom ValInputMaskFrom;
extern std::string ValInputMaskA, ValInputMaskS, ValInputMaskD, ValInputMaskP, ValInputMaskV,
    ValInputMaskB;
extern std::string ValInputDimParaStr, ValInputBoolParaStr;
extern TPassStdBoolObj ValInputBoolObj;
// The defaults of a reset project and of a new adaptation.
void ResetValInputMasks();

// What a ShowModal overload hands over for the time of the dialog.
struct TValInputSource {
    // The caller's edit field (mfA, mfS, mfB).
    std::string* EditText = nullptr;
    TAnlage Anlage = anUndefined;
    TSpann Spann = AdaptationObjects::clUndefined;
    // The combo box's caption (mfA, mfS), the selected tree node's text (the tree modes).
    std::string Caption;
    // The selection tree node's image index (mfD, mfDFS); the kind code of the console tree
    // node's description (mfD1).
    int ImageIndex = -1;
    std::string NodeBez;
};

// The picture kinds and their files.
QV_ENUM(TValInputPicture, vpNone, vpContact, vpClamp, vpSpecial, vpBool)
struct TValInputPictureChoice {
    TValInputPicture Kind = vpNone;
    int Number = 0;
};
TValInputPictureChoice PictureOfImageIndex(int ImageIndex, TMaskFrom Mode);
TValInputPictureChoice PictureOfKindCode(int Code);
// The file under the images folder; "Diverse\Spanner9.bmp" when it does not exist.
std::string PictureFileOf(const TValInputPictureChoice& P, const std::string& StartText);

class TKonsolenValInputForm {
public:
    struct TRow {
        std::string Code, Value;
    };
    static constexpr int Width = 523, Height = 625;

    explicit TKonsolenValInputForm(const TValInputSource& Source);

    // Fills the rows from the mode's template and start text.
    void Activate();
    // Code and value of a row: numbers only ("," counts as "."); empty values, the text
    // parameter 'T"' and, with an optional template, a single blank pass.
    static bool RowValid(const std::string& Code, const std::string& Value, bool Option);
    // The dimension string of the rows; false with the status "Eingabefehler in Zeile %d".
    bool Collect();
    std::string PreviewLine() const;
    // A typed character as the grid takes it.
    static char KeyChar(char C);
    // After a key in the grid: the ball-on-ball contact copies row 0 into row 1.
    void KeyUp(int CurrentRow);
    // OK: false keeps the dialog open after "Parameter sind fehlerhaft!"; true wrote the
    // result to the mode's target.
    bool OkClick();

    std::vector<TRow> Rows;
    std::string Caption, StatusText, CurrDim, Maske;
    bool Option = false, PictureVisible = false, AbortVisible = true;
    TValInputPictureChoice Picture;
    std::string PictureFile;
    int CurrIndex = 0;
    TInitState State = sCreated;

    // Runs the dialog modally and gives its modal result (1 OK, 3 abort, 2 closed); the shell
    // installs the window, headless runs close at once.
    static std::function<int(TKonsolenValInputForm&)>& RunModal();
    // The four overloads: contact, clamp, the tree modes (the text back only on OK), boolean
    // primitive.
    static int ShowModalAnlage(TAnlage Anlage, const std::string& Caption, std::string& Edit);
    static int ShowModalSpann(TSpann Spann, const std::string& Caption, std::string& Edit);
    static int ShowModalTree(const std::string& NodeText, int ImageIndex,
                             const std::string& NodeBez, std::string& VariDimParaStr);
    static int ShowModalBool(TPassStdBoolObj Obj, std::string& Edit);

private:
    static int Run(const TValInputSource& Source);
    TValInputSource FSource;
    std::string FStart;
};

// The adaptation editor's position and direction input: axis direction and vector kept in step,
// negation and the clipboard, rotation snapping, the intersection with the workpiece face, the
// measuring window's take-over, the parent-adaptation colours and the checked mark.
#include <cmath>

#include "FMeasure.h"
#include "IAComm.h"
#include "KonsolenMulti.EditorArticles.h"
#include "KonsolenMulti.h"
#include "SysGeom3D.h"
#include "SysUiHook.Input.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"

// Moves position, direction and rotation values between the editor's controls, the clipboard and
// the measuring window. Nothing is written to the adaptation's own fields here: the handlers fill
// controls, mark the adaptation modified and restart the delayed check, which stores them. The
// direction is held twice, as an item of cbDirOrg and as three UVW texts, and SetUVWFromDir and
// SetDirFromUVW each derive one side from the other. Rotation changes pass through delayed jobs
// kept in FSpinJobs. Messages of the measuring window arrive in HandleInputTicket, which picks
// between taking over a point and taking over a direction.
QV_RTTI_CLASS(KonsolenMulti, TFieldHintData) {}

namespace {
constexpr TColor PositionInputEnabledColor = clWindow;
const char* const UVW[] = {"meU", "meV", "meW"};
const char* const XYZ[] = {"meX", "meY", "meZ"};

// Text that is no number counts as 0, so an empty coordinate box takes part in a calculation as 0.
double Num(const std::string& S) {
    return StrToFloatAutoDef(Trim(S), 0);
}

// Lines as a string list splits them: a final line break opens no further line.
std::vector<std::string> ClipboardLines(const std::string& Text) {
    // Empty lines between breaks are kept: "1\r\n\r\n0" gives three lines, the middle one empty.
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\r' || c == '\n') {
            // CR and LF together are one break. Counted singly they would add an empty line, and
            // three copied components would no longer give the three lines NegUVW asks for.
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
                ++i;
            }
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) {
        lines.push_back(cur);
    }
    return lines;
}

// Drops everything that cannot belong to a number, so a line such as "U = -0,5" leaves "-0,5".
// Both decimal separators stay as they are.
std::string NumberChars(const std::string& S) {
    std::string r;
    for (char c : S) {
        // toupper is undefined for negative values, which a plain char can hold for umlauts, hence
        // the cast to unsigned char.
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (u == '+' || u == ',' || u == '-' || u == '.' || u == 'E' || (u >= '0' && u <= '9')) {
            r += c;
        }
    }
    return r;
}

// Zero has no sign the designer would read: a component that is zero stays "0".
std::string Negated(std::string S) {
    double v = 0;
    if (TryStrToFloatAuto(Trim(S), v) && v == 0) {
        return "0";
    }
    // A text without a sign gets a minus in front, otherwise the first sign is swapped: "0.5"
    // becomes "-0.5", then "+0.5", then "-0.5" again.
    const size_t p = S.find_first_of("+-");
    if (p == std::string::npos) {
        return "-" + S;
    }
    S[p] = S[p] == '+' ? '-' : '+';
    return S;
}

// A direction component as the edit shows it: up to 6 decimals, and a zero without sign.
std::string ComponentText(double V) {
    // The zero test works on the rounded text, not on V: -0.0000001 is not zero, but at 6 decimals
    // nothing of it is left and it has to show as "0".
    const std::string t = FloatToStrTrim(V, 6);
    double r = 0;
    return TryStrToFloatAuto(t, r) && r == 0 ? "0" : t;
}

} // namespace

// ---- direction and vector ----

void TKonsolenMultiForm::SetUVWFromDir() {
    TDir d = dirUndefined;
    TEnum<TDir>::TryCast(Ctrl("cbDirOrg").ItemIndex, d);
    for (const char* c : UVW) {
        SetTextSilent(c, "0");
    }
    // An undefined direction also lands on axis 2, which does no harm because the next condition
    // keeps it from being written. For dirYM the axis is 1 and the texts become 0, -1, 0.
    const int axis = d == dirXP || d == dirXM ? 0 : d == dirYP || d == dirYM ? 1 : 2;
    if (d != dirUndefined) {
        SetTextSilent(UVW[axis], d == dirXP || d == dirYP || d == dirZP ? "1" : "-1");
    }
    SetCurrAdaModified();
}

void TKonsolenMultiForm::CbDirOrgChange() {
    // The question is asked as soon as one of the three boxes holds text. A refusal keeps the old
    // vector beside the newly chosen direction, yet the face cut is still cleared and the check
    // still restarted.
    const bool empty =
        Ctrl("meU").Text.empty() && Ctrl("meV").Text.empty() && Ctrl("meW").Text.empty();
    if (empty || AskYesNo(TranslateText("Sollen die UVW-Werte überschrieben werden?")) == IDYES) {
        SetUVWFromDir();
    }
    ClearFaceCut();
    SetCurrAdaModified();
    RestartOkCheckTimer(0);
}

void TKonsolenMultiForm::SetDirFromUVW() {
    TVector3D v;
    const TDir d = TDirHelper::FromStrings(Ctrl("meU").Text, Ctrl("meV").Text, Ctrl("meW").Text, v);
    TControl& c = Ctrl("cbDirOrg");
    // A vector that matches no TDir value empties the box. Index and text are both reset because
    // the check reads the index while CbDirOrgDblClick works on the text.
    if (d == dirUndefined) {
        c.ItemIndex = -1;
        c.Text.clear();
    } else {
        ShowItem(c, d);
    }
    SetCurrAdaModified();
}

// Also called by NegUVW after it has changed all three boxes, so that the direction is derived
// once from the complete vector.
void TKonsolenMultiForm::MeUVWChange() {
    SetDirFromUVW();
    ClearFaceCut();
    RestartOkCheckTimer(0);
}

void TKonsolenMultiForm::NegUVW(const std::string& Name) {
    if (FMultiEditing) {
        GrayClick(Name);
        return;
    }
    // Exactly three clipboard lines are taken as the new U, V and W and are not negated. With any
    // other number of lines the present components change sign.
    const std::vector<std::string> lines = ClipboardLines(UiInput().ClipboardText());
    for (int i = 0; i < 3; ++i) {
        TControl& c = Ctrl(UVW[i]);
        c.Text = lines.size() == 3 ? NumberChars(lines[i]) : Negated(c.Text);
    }
    MeUVWChange();
    StateChanged();
}

void TKonsolenMultiForm::CbDirOrgDblClick() {
    if (FMultiEditing) {
        GrayClick("cbDirOrg");
        return;
    }
    TControl& c = Ctrl("cbDirOrg");
    std::string t = c.Text;
    // The opposite direction is found by its item text: plus and minus are swapped and the result
    // is looked up in the list. Without a matching item the choice stays as it is.
    for (char& ch : t) {
        ch = ch == '+' ? '-' : ch == '-' ? '+' : ch;
    }
    for (size_t i = 0; i < c.Items.size(); ++i) {
        if (c.Items[i] == t) {
            // ShowItem takes the enum value, not the list position, so the control's Offset is
            // added; EffectiveText subtracts it for the way back.
            ShowItem(c, static_cast<int>(i) + c.Offset);
        }
    }
    StateChanged();
}

void TKonsolenMultiForm::SpParentAdaChange() {
    TControl& p = Ctrl("spParentAda");
    if (p.Text.empty()) {
        p.Text = "0";
    }
    p.Color = PositionInputEnabledColor;
    // Only a number above 0 counts as a parent; other text reads as 0. With a parent the number
    // turns red and the X, Y and Z texts grey.
    const bool follows = StrToIntDef(Trim(p.Text), 0) > 0;
    FontColor["spParentAda"] = follows ? clRed : clWindowText;
    for (const char* c : XYZ) {
        FontColor[c] = follows ? clGray : clWindowText;
    }
    SetCurrAdaModified();
    StateChanged();
}

// ---- rotation spin edits ----

TJobItem* TKonsolenMultiForm::SpinJob(const std::string& Spin, bool Adapt) {
    // One job per spin edit and purpose, created on first use and found again by this key.
    // Repeated input therefore restarts the same job instead of piling up new ones.
    const std::string key = Spin + (Adapt ? "/adapt" : "/snap");
    auto it = FSpinJobs.find(key);
    if (it != FSpinJobs.end()) {
        return it->second;
    }
    // Spin and Adapt are captured by value because the job runs after this call has returned.
    TJobItem* job = FScheduler
                        .AddJob(this,
                                [this, Spin, Adapt](TJobItem* J) {
                                    // The job is set up as periodical; disabling it first makes it
                                    // run once per restart.
                                    J->Disable();
                                    if (Adapt) {
                                        AdaptSpinIncrement(Spin);
                                    } else {
                                        SnapSpinToIncrement(Spin);
                                    }
                                    StateChanged();
                                })
                        ->ExecutePeriodical(Adapt ? 100 : 250, false);
    FSpinJobs[key] = job;
    return job;
}

void TKonsolenMultiForm::SpRotChange(const std::string& Spin) {
    // Each further change restarts the wait, so the value is not snapped while the user is still
    // typing or spinning.
    SpinJob(Spin, false)->Restart(250);
    SetCurrAdaModified();
    RestartOkCheckTimer(0);
}

void TKonsolenMultiForm::SpRotKeyDown(const std::string& Spin) {
    // The wait is shorter than the 250 of the snap job, so that the step size can be adapted
    // before the value is snapped to it.
    SpinJob(Spin, true)->Restart(100);
}

void TKonsolenMultiForm::SnapSpinToIncrement(const std::string& Spin) {
    int v = 0;
    // Unfinished input such as a lone minus sign is left in the box untouched.
    if (!TryStrToInt(Trim(Ctrl(Spin).Text), v)) {
        return;
    }
    // The lower bound of 1 keeps an increment of 0 from becoming the divisor below.
    const int inc = std::max(1, SpinIncrement[Spin]);
    // Rounds to the nearest multiple: with an increment of 15, 52 gives 3.47 and so 45, while 53
    // gives 3.53 and so 60. Halves go away from zero, so 45 at an increment of 90 becomes 90.
    const int snapped = static_cast<int>(std::lround(static_cast<double>(v) / inc)) * inc;
    SetTextSilent(Spin, IntToStr(snapped));
    SetCurrAdaModified();
    RestartOkCheckTimer(0);
}

void TKonsolenMultiForm::AdaptSpinIncrement(const std::string& Spin) {
    const int v = StrToIntDef(Trim(Ctrl(Spin).Text), 0);
    auto def = FDefIncrement.find(Spin);
    if (v == 0 && def != FDefIncrement.end()) {
        SpinIncrement[Spin] = std::max(1, def->second);
    } else {
        // Takes the largest step that divides the value: 180 gives 90, 45 gives 15, 50 gives 5 and
        // 52 gives 1. The value is thus a multiple of its own step and snapping does not move it.
        // A zero without a default increment ends up at 90.
        SpinIncrement[Spin] = v % 90 == 0 ? 90 : v % 15 == 0 ? 15 : v % 5 == 0 ? 5 : 1;
    }
}

// ---- the intersection with the workpiece face ----

void TKonsolenMultiForm::BtnFaceLineSecClick() {
    TVector3D p{Num(Ctrl("meX").Text), Num(Ctrl("meY").Text), Num(Ctrl("meZ").Text)};
    TVector3D d{Num(Ctrl("meU").Text), Num(Ctrl("meV").Text), Num(Ctrl("meW").Text)};
    // Unit length is needed because d goes into the request as the line's direction and is
    // compared with the face normal afterwards.
    d = Normalized3D(d);
    TCalcVertex cv;
    cv.Param = {p, d};
    // The ticket carries a pointer to the local cv, whose Res is read once Send has reported
    // success. The ticket is released while cv is still alive and before a message box opens.
    auto ticket = std::make_unique<TSysStringTicket>(this, "cmd.GetFaceVertex", &cv);
    const bool handled = ticket->Send();
    ticket.reset();
    if (!handled) {
        ShowError(
            TranslateText("es konnte kein Schnittpunkt in der Anlagerichtung ermittelt werden"));
        return;
    }
    // The point is taken over before the question about the direction, so a refusal there still
    // keeps the new position.
    for (int i = 0; i < 3; ++i) {
        SetTextSilent(XYZ[i], FloatToStrDec3(cv.Res.P[i]));
    }
    const double angle = AngleDeg3D(d, cv.Res.N);
    // Deviations below 0.01 degrees pass without a question and leave the entered direction
    // unchanged.
    if (angle >= 0.01 &&
        AskYesNo(TranslateFormat("Der Flächenvektor weicht um %s° von der Anlagerichtung ab.",
                                 {FloatToStrDec3(angle)}) +
                 "\r" + TranslateText("Soll die Anlagerichtung überschrieben werden?")) == IDYES) {
        for (int i = 0; i < 3; ++i) {
            SetTextSilent(UVW[i], ComponentText(cv.Res.N[i]));
        }
        SetDirFromUVW();
    }
    if (!cv.OnFace) {
        ShowWarning(TranslateText("ungenauer Messwert"));
    }
    ClearFaceCut();
    SetCurrAdaModified();
    RestartOkCheckTimer(0);
    StateChanged();
}

// ---- the checked mark ----

void TKonsolenMultiForm::ShowCheckedMark(const std::string& Box) {
    const bool checked = Ctrl(Box).Checked;
    FontColor[Box] = checked ? clMaroon : clBlack;
    if (checked) {
        // Tag records which box the mark stands for, 1 for cbkOnlyAda and 2 for the other, and
        // CheckedImageClick reads it to clear that box. Both boxes share the one mark.
        CheckedMark = {true, Box == "cbkOnlyAda" ? "PosPanel" : "AnDimPanel",
                       Box == "cbkOnlyAda" ? 1 : 2, 2, 3};
    } else {
        CheckedMark.Visible = false;
    }
}

void TKonsolenMultiForm::CheckedImageClick() {
    if (CheckedMark.Tag == 1) {
        UserSetChecked("cbkOnlyAda", false);
    } else if (CheckedMark.Tag == 2) {
        UserSetChecked("cbkKanR", false);
    }
    StateChanged();
}

void TKonsolenMultiForm::PnAdaRefIdMouseMove() {
    FHost.ShowRPSHint(FCurrAda);
}

void TKonsolenMultiForm::PosPanelMouseMove() {
    FHost.ShowRPSHint(nullptr);
}

// ---- the measuring window ----

void TKonsolenMultiForm::AcceptMeasuredPoint(const TMeasureForm& Form, bool NewAda) {
    const char* what = NewAda ? "Es wird eine neue Adaption mit den Koordinaten des Messfensters "
                                "angelegt werden."
                              : "Die Koordinaten der aktuellen Adaption mit den Koordinaten des "
                                "Messfensters überschrieben.";
    if (AskYesNo(TranslateFormat("%s\rSind sie sicher ?", {TranslateText(what)})) != IDYES) {
        return;
    }
    TBaseModel* bm = CurrentBaseModel();
    if (NewAda) {
        // Creating an adaptation needs a model. Overwriting the current one goes on without it,
        // and TakeMeasuredPoint then assumes sysStdBase.
        if (!bm) {
            return;
        }
        TAdaptation& a = bm->Adaptations().CreateNew();
        FHost.RebuildAdaTable();
        // The take-over fills the editor's controls, so the new adaptation has to be the active
        // one first; otherwise the measured values would land on the one shown before.
        TGestalterUtils::ActivateAdaptation(&a, false);
        // shown before the take-over, so that undo returns to the new adaptation's own values
        StateChanged();
    }
    AsOneUndoStep([&] { TakeMeasuredPoint(Form, NewAda, bm); });
}

void TKonsolenMultiForm::TakeMeasuredPoint(const TMeasureForm& Form, bool NewAda,
                                           const TBaseModel* Model) {
    if (!FMultiList.empty() && FMultiList.front()->Aktiv()) {
        // A negative delay runs the check at once, so that input still waiting is checked before
        // the measured values replace it.
        RestartOkCheckTimer(-1);
    }
    const TSystem sys = Model ? Model->System : sysStdBase;
    bool set = true;
    TVector3D p, n;
    // A valid circle takes precedence over the system and supplies the entry at index 3. Without
    // it, a system other than sysCNC takes point and normal at index 1.
    if (Form.CircleValid()) {
        p = Form.V(3);
        n = Form.N(3);
    } else if (sys == sysCNC) {
        // Two measured points count only if they differ and both normals have a length. Otherwise
        // position and direction stay as they are.
        const bool qualify = Form.V(0) != Form.V(1) && VectorLength3D(Form.N(0)) > 0 &&
                             VectorLength3D(Form.N(1)) > 0;
        if (qualify) {
            if (ShownAnlage() != anDopKu &&
                AskYesNo(TranslateText("Zwei Messpunkte angewählt, Anlage-Art auf "
                                       "Doppelkugel-Adapter ändern?")) == IDYES) {
                SetTextSilent("meDimAn", "N" + EditorArticles().DoubleBallAdapter);
                ShowItem(Ctrl("cbAnlageOrg"), anDopKu);
                CurrAnlageIndex = anDopKu;
            }
            // The contact type is read again because the answer above may just have changed it. As
            // double ball the position comes from point 0, the direction from N(3), and point 1
            // goes into the edBez text; after a refusal point 1 is used alone.
            if (ShownAnlage() == anDopKu) {
                p = Form.V(0);
                n = Form.N(3);
                SetTextSilent("edBez", SafeFormat("< %s %s ND1.00 NF30 NK10 >",
                                                  {VectorToText3D(Form.V(1), "Q", false, 0, 0),
                                                   VectorToText3D(Form.N(1), "N", false, 0, 0)}));
            } else {
                p = Form.V(1);
                n = Form.N(1);
            }
        } else {
            set = false;
        }
    } else {
        p = Form.V(1);
        n = Form.N(1);
    }
    if (set) {
        for (int i = 0; i < 3; ++i) {
            SetTextSilent(XYZ[i], FloatToStrDec3(p[i]));
            SetTextSilent(UVW[i], ComponentText(n[i]));
        }
        SetDirFromUVW();
    }
    if (NewAda) {
        // Runs even if no point was taken over. In sysCNC the contact type is left alone and edBez
        // is extended; elsewhere the new adaptation becomes a point contact with the default
        // article.
        if (sys == sysCNC) {
            SetTextSilent("edBez", Ctrl("edBez").Text + " <<");
        } else {
            ShowItem(Ctrl("cbAnlageOrg"), anPkt);
            CurrAnlageIndex = anPkt;
            SetTextSilent("meDimAn", "N" + EditorArticles().DefaultPointContact);
        }
    }
    RestartOkCheckTimer(0);
    StateChanged();
}

void TKonsolenMultiForm::AcceptMeasuredDirection(const TMeasureForm& Form) {
    const TVector3D n = Form.N(0);
    const double len = VectorLength3D(n);
    // Checked before the question is asked: a vector of 0, 0, 0 has length 0 and is refused, while
    // a length of 1.0000005 still passes.
    if (std::fabs(len - 1) > 1e-6) {
        ShowError(TranslateFormat("Der Richtungsvektor des Messfensters ist unzulässig (Länge=%s)",
                                  {FloatToStrPlain(len, 9)}));
        return;
    }
    if (AskYesNo(TranslateFormat(
            "%s\rSind sie sicher ?",
            {TranslateText("Der Richtungsvektor der aktuellen Adaption wird "
                           "mit den Werten des Messfensters überschrieben.")})) != IDYES) {
        return;
    }
    AsOneUndoStep([&] {
        for (int i = 0; i < 3; ++i) {
            SetTextSilent(UVW[i], ComponentText(n[i]));
        }
        SetDirFromUVW();
        RestartOkCheckTimer(0);
        StateChanged();
    });
}

// ---- tickets of the measuring window and the field hints ----

bool TKonsolenMultiForm::HandleInputTicket(TSysTicket* Ticket) {
    const std::string& cmd = Ticket->Command();
    if (SameText(cmd, "cmd.OnShowHint")) {
        // A hint ticket without TFieldHintData is handled with an empty control name, and
        // FIgnoredHint takes the place of the missing hint string.
        auto* data = dynamic_cast<TFieldHintData*>(Ticket->Data());
        if (ShowFieldHint(data ? data->Control : std::string(),
                          data ? data->HintStr : FIgnoredHint)) {
            Ticket->Done(this);
        }
        // The command counts as handled even if no hint was shown; Done is called only when there
        // was one.
        return true;
    }
    // The accept commands are honoured only when a measuring window sent them, since its points
    // and normals are read from the sender.
    const auto* form = dynamic_cast<const TMeasureForm*>(Ticket->Sender());
    if (!form) {
        return false;
    }
    if (SameText(cmd, "cmd.Accept.Click") || SameText(cmd, "cmd.Accept.ShiftClick")) {
        AcceptMeasuredPoint(*form, SameText(cmd, "cmd.Accept.ShiftClick"));
    } else if (SameText(cmd, "cmd.Accept.ControlClick")) {
        AcceptMeasuredDirection(*form);
    } else {
        return false;
    }
    // Reached also when the user declined the question or the direction was refused: the command
    // itself has been dealt with.
    Ticket->Done(this);
    return true;
}

// The toolbox: the base model into the pages and back, side mode, and the frame parameters
// the builder sends.
#include "Toolbox.h"

#include <cmath>

#include "RtlStrings.h"
#include "SysHelper.h"
#include "SysWin.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace Toolbox {

namespace {
// Used for the three positions only; the sizes are integers and go through IntToStr. ReadDimFloat
// later parses the same text back, so the two have to agree on the number form.
std::string DimText(double V) {
    return FloatToStrDec3(V);
}

TStringList LinesOf(const std::vector<std::string>& Lines) {
    TStringList l;
    for (const auto& s : Lines) {
        l.Add(s);
    }
    return l;
}
} // namespace

// ---- side mode --------------------------------------------------------------------------------

TFrameSideMode TToolboxForm::SideModeOfButtons(bool LeftPlus, bool RightMinus, bool RightPlus,
                                               bool LeftMinus) {
    // RightMinus wins over LeftPlus when both are down, and below RightPlus wins over LeftMinus,
    // so at most one flag of each pair counts. With all four down the result is
    // sm_RightMinus_RightPlus; with LeftPlus and LeftMinus down it is sm_LeftPlus_LeftMinus.
    const TFrameSideMode left = RightMinus ? sm_RightMinus : LeftPlus ? sm_LeftPlus : sm_Undefined;
    if (RightPlus) {
        return left == sm_LeftPlus     ? sm_LeftPlus_RightPlus
               : left == sm_RightMinus ? sm_RightMinus_RightPlus
                                       : sm_RightPlus;
    }
    if (LeftMinus) {
        return left == sm_LeftPlus     ? sm_LeftPlus_LeftMinus
               : left == sm_RightMinus ? sm_RightMinus_LeftMinus
                                       : sm_LeftMinus;
    }
    return left;
}

// Sets each flag twice: in State.Common, from where CommonToModel rebuilds the mode, and in
// State.Down, the pressed state of the buttons. Both have to change together, or the buttons would
// show another mode than the one stored.
void TToolboxForm::SideModeToButtons(TFrameSideMode Mode) {
    auto& c = State.Common;
    c.LeftPlus = TFrameSideModeHelper::HasLeftPlus(Mode);
    c.LeftMinus = TFrameSideModeHelper::HasLeftMinus(Mode);
    c.RightMinus = TFrameSideModeHelper::HasRightMinus(Mode);
    c.RightPlus = TFrameSideModeHelper::HasRightPlus(Mode);
    State.Down[spLeftPlus] = c.LeftPlus;
    State.Down[spLeftMinus] = c.LeftMinus;
    State.Down[spRightMinus] = c.RightMinus;
    State.Down[spRightPlus] = c.RightPlus;
}

// ---- base model into the controls ------------------------------------------------------------

void TToolboxForm::BaseModelToCtrls(TPage TS) {
    TBaseModel* model = CurrentBaseModel();
    if (!model) {
        return;
    }
    TBaseModel& m = *model;
    if (TS == tabNone) {
        TS = SetFrameTabs(m.System);
        // Active is set here already, so the page change further down finds nothing to do and does
        // not hide a page.
        State.Active = TS;
        ShowTab(TS, true);
    }
    // While loading, the active page is left alone and all pages are filled, whichever one was
    // asked for.
    const bool loading = m.IsLoading();
    if (!loading && State.Active != TS && State.Active != tabNone) {
        const TPage old = State.Active;
        // The old page is hidden while it is still the active one; Active moves on only
        // afterwards.
        PageHide(old);
        State.Active = TS;
    }
    // substr(3) cuts the three-letter prefix, so a system text "sysCNC" shows as "CNC". A text
    // shorter than three characters would make substr throw.
    State.Caption = SafeFormat(TranslateText("Qv-Tessaro Toolbox: System %s"),
                               {TSystemHelper::ToString(m.System).substr(3)});
    if (loading || TS == tabCommon) {
        CommonToCtrls(m);
    }
    if (loading || TS == tabRPS) {
        FHost.RebuildAdaptationTable();
    }
    if (loading || TS == tabMultiFr) {
        MultiToCtrls(m);
    }
    if (loading || TS == tabDEA) {
        DeaToCtrls(m);
    }
    // The fixture file is read for robot systems only, even when all pages are being loaded.
    if ((loading || TS == tabRobot) && m.System == sysRobot) {
        RobotToCtrls(m);
    }
    if (loading || TS == tabFaces) {
        FacesToCtrls(m);
    }
    if (loading || TS == tabCNC) {
        CncToCtrls(m);
    }
    // Depends on the requested page alone, not on loading. CtrlsToBaseModel switches it off again
    // when it stores this page.
    if (TS == tabIndiBase) {
        FHost.SetIndibaseActive(true);
    }
    FHost.ApplyVisReadOnly(!m.IsReadOnly());
    Changed();
}

void TToolboxForm::CommonToCtrls(TBaseModel& m) {
    auto& c = State.Common;
    // The class comes first and its change handler runs before the profile is set, so the model's
    // profile is what stands at the end, whatever the handler selects.
    c.ProfileClass = TProfilHelper::ProfilClass(m.Profile);
    ComboPCOrgChange(false);
    c.Profile = m.Profile;
    c.LengthMode = m.LengthMode;
    c.ConnType = m.ConnType;
    c.Rungs = m.Rungs;
    c.KolbrinIndex = m.KolbrinConnType;
    c.CalcMode = m.CalcMode;
    // The order length, width, height, X, Y, Z is fixed: ReadDimInt takes indexes 0 to 2,
    // ReadDimFloat 3 to 5, and the builder's parameters arrive in the same order.
    c.Dim = {IntToStr(m.Len), IntToStr(m.Wid), IntToStr(m.Hei),
             DimText(m.XPos), DimText(m.YPos), DimText(m.ZPos)};
    // The texts just came from numbers of the model, so no edit can still be red.
    c.DimRed = {};
    c.DimStep = static_cast<int>(TProfilHelper::GetRaster(m.Profile));
    CheckLBHXYZEnable();
    c.AdaMainAlign = m.AdaMainAlign;
    c.FrameDirIndex = m.FrameDir();
    SideModeToButtons(m.SideMode);
    c.OrgPosAda = m.OrgPosAda;
    // Has to be set before ApplyFramePanels, the double-frame test and the picture, which all read
    // the frame from State.Common.
    c.Frame = m.Frame();
    c.Options = m.Options;
    ApplyFramePanels();
    c.Oben = m.BasisTop;
    c.Unten = m.BasisBottom;
    c.Vorne = m.BasisFront;
    c.Hinten = m.BasisBack;
    c.DreiZwei = m.TrplOnlyVert;
    // The plate and the U, O and C frames cannot be doubled, so the box shows off for them even if
    // the model's flag is set. ApplyCommonEnabling disables the box for the same four kinds; keep
    // both lists alike.
    c.DblFrame =
        m.DblFrame && c.Frame != frGP && c.Frame != frU && c.Frame != frO && c.Frame != frC;
    c.SproFuss = m.FeetToRungs;
    c.GPSystem = m.GPSystem;
    c.GPGrid = m.GPGrid;
    c.FootplateIndex = m.FootPlateType;
    c.Black = m.Black;
    c.AddOns.clear();
    for (int i = 0; i < m.AddOnList.Count(); ++i) {
        c.AddOns.push_back(m.AddOnList[i]);
    }
    CheckLBHXYZEnable();
    ApplyFramePicture();
    ApplyFramePanels();
    ApplyCommonEnabling();
}

// Panel visibility by the frame kind as the base model puts it.
void TToolboxForm::ApplyFramePanels() {
    const bool plate = State.Common.Frame == frGP;
    // The plate panel and the frame panel with its image exclude each other. Only the panel being
    // shown is enabled; the hidden one keeps its enabled state.
    State.Visible[GPPanel] = plate;
    State.Visible[RPanel] = !plate;
    State.Visible[Ima] = !plate;
    if (plate) {
        State.Enabled[GPPanel] = true;
    } else {
        State.Enabled[RPanel] = true;
    }
}

// Works from State.Common alone, so frame, profile, connection type and rungs must be up to date
// before the call. It changes only whether controls are enabled, not their values.
void TToolboxForm::ApplyCommonEnabling() {
    const auto& c = State.Common;
    const bool triple = TProfilHelper::NRaster(c.Profile) == 3;
    const bool openFrame = c.Frame != frGP && c.Frame != frU && c.Frame != frO && c.Frame != frC;
    State.Enabled[ComboVBOrg] = c.Frame != frGP;
    State.Enabled[ComboSPOrg] = c.Frame != frGP;
    State.Enabled[cbDoppel] = openFrame;
    State.Enabled[cbDreiZwei] = triple && c.ConnType == vbAuflager;
    State.Enabled[ComboKolbrinVB] = c.ConnType == vbStumpf;
    // Needs vertical rungs and an L or LL frame together: spBoth with frLL enables the box, spBoth
    // with frU does not.
    State.Enabled[cbSproFuss] =
        (c.Rungs == spVert || c.Rungs == spBoth) && (c.Frame == frL || c.Frame == frLL);
}

void TToolboxForm::ApplyFramePicture() {
    // Indexed by the distance from frI, so the order must follow the frame enum from frI to frT.
    // Distance 0 gives "Rahmen/IRahmen.jpg"; the plate has a file name of its own and does not use
    // the table.
    static const char* const codes[] = {"I", "L", "LL", "U", "O", "C", "F", "T"};
    auto& c = State.Common;
    c.FramePicture.clear();
    if (c.Frame >= frGP && c.Frame <= frT) {
        c.FrameButtonImage = 14 + c.Frame;
        c.FramePicture =
            "Rahmen/" + (c.Frame == frGP ? std::string("Grundplatte.jpg")
                                         : std::string(codes[c.Frame - frI]) + "Rahmen.jpg");
    }
    // without a frame the disabled button keeps the picture it had
}

void TToolboxForm::MultiToCtrls(TBaseModel& m) {
    State.MultiType = m.MultiFrType;
    State.Frames.clear();
    for (int i = 0; i < m.MultiFrSL.Count(); ++i) {
        TListEntry e;
        m.MultiFrGetData(i, e.Checked, e.Text);
        State.Frames.push_back(e);
    }
    // A selection survives a refill as long as its index still exists: with three frames index 2
    // stays, index 3 becomes -1, meaning none.
    if (State.FrameSelected >= static_cast<int>(State.Frames.size())) {
        State.FrameSelected = -1;
    }
}

void TToolboxForm::DeaToCtrls(TBaseModel& m) {
    // More entries than columns would be dropped silently by the loop below, so the assertion
    // demands that the list fits. Fewer are fine: the remaining columns are blanked.
    QV_ASSERT(m.DeaSL.Count() <= DeaColumns);
    for (int c = 1; c <= DeaColumns; ++c) {
        // Grid columns count from 1, the list from 0; the values sit in row 1.
        State.DEA[1][static_cast<size_t>(c)] = c <= m.DeaSL.Count() ? m.DeaSL[c - 1] : "";
    }
    State.DeaX = m.DeaX;
    // The opposite of DeaX, kept for the second button. Only DeaX is written back to the model.
    State.DeaY = !m.DeaX;
    State.DeaGridPos = m.DeaGridPos;
    State.DeaType = m.DeaType;
}

void TToolboxForm::RobotToCtrls(TBaseModel& m) {
    // A file that is missing or cannot be read does not stop the page from filling: the error text
    // takes the place of the file's content in the memo. The label gets the full path only after a
    // successful load.
    try {
        const std::string name = m.ExpandExternalDataFileName("Fixture-Standard.xml", true);
        TStringList lines;
        lines.LoadFromFile(name);
        State.RobotLabel = name;
        State.RobotMemo = lines.Text();
    } catch (const std::exception& e) {
        State.RobotLabel = "Fixture-Standard";
        State.RobotMemo = ExceptionToText(e);
    }
}

void TToolboxForm::FacesToCtrls(TBaseModel& m) {
    State.Faces.clear();
    for (int i = 0; i < m.FacePropList.Count(); ++i) {
        TFaceProp& f = m.FacePropList.Items(i);
        // The entry keeps the address of the model's face, not a copy, so it is valid only as long
        // as that face exists. The list has to be refilled when faces are added or removed.
        State.Faces.push_back({"", f.Enabled(), &f});
    }
    if (State.FaceSelected >= static_cast<int>(State.Faces.size())) {
        State.FaceSelected = -1;
    }
}

void TToolboxForm::CncToCtrls(TBaseModel& m) {
    State.Enabled[bCnc] = m.System == sysCNC;
    State.CNCGridPos = m.CNCGridPos;
    State.CNCMinimizeHeight = m.CNCMinimizeHeight;
    int n = m.CNCSL.Count();
    // The grid has CncRows rows. Surplus lines are reported and not shown, and n is capped so that
    // the loop reads just the lines that fit.
    if (n > CncRows) {
        AddToInfo(
            TranslateText("LESE-OPERATION"),
            SafeFormat(TranslateText("zu viele CNC-Schlitten (%d, maximal %d)"), {n, CncRows}));
        n = CncRows;
    }
    for (int r = 1; r <= CncRows; ++r) {
        auto& row = State.CNC[static_cast<size_t>(r)];
        for (int c = 1; c <= 5; ++c) {
            // Cells are cleared before parsing, so a row without a line, or a line with fewer than
            // five cells, leaves no old text behind.
            row[static_cast<size_t>(c)].clear();
        }
        if (r > n) {
            continue;
        }
        const std::string& line = m.CNCSL[r - 1];
        size_t pos = 0;
        // Splits the line at tabs: "a\tb\tc" fills columns 1 to 3 and leaves 4 and 5 empty. pos
        // may equal the line's length after a closing tab, which gives one more empty cell.
        for (int c = 1; c <= 5 && pos <= line.size(); ++c) {
            const size_t tab = line.find('\t', pos);
            std::string cell =
                line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos);
            if (c == 5) {
                // The last cell ends at its first white space, so "7 rest" is read as "7", and a
                // cell that begins with a blank becomes empty.
                const size_t ws = cell.find_first_of(" \t\r\n");
                if (ws != std::string::npos) {
                    cell.resize(ws);
                }
            }
            row[static_cast<size_t>(c)] = cell;
            if (tab == std::string::npos) {
                break;
            }
            pos = tab + 1;
        }
    }
}

// ---- controls into the base model -------------------------------------------------------------

// A text that is no number keeps the model's value; the edit turns red until it reads again.
bool TToolboxForm::ReadDimInt(int Edit, int& Value) {
    int v = 0;
    const bool ok = TryStrToInt(Trim(State.Common.Dim[static_cast<size_t>(Edit)]), v);
    State.Common.DimRed[static_cast<size_t>(Edit)] = !ok;
    if (ok) {
        Value = v;
    }
    return ok;
}

bool TToolboxForm::ReadDimFloat(int Edit, double& Value) {
    const std::string text = Trim(State.Common.Dim[static_cast<size_t>(Edit)]);
    // Exponents and decimal commas are refused on top of the number check: "1e3" and "1,5" turn
    // the edit red and leave the model's value as it was.
    const bool ok = IsFloatText(text) && text.find_first_of("eE,") == std::string::npos;
    State.Common.DimRed[static_cast<size_t>(Edit)] = !ok;
    if (ok) {
        Value = StrToFloatDotNoExpDef(text, Value);
    }
    return ok;
}

void TToolboxForm::CommonToModel(TBaseModel& m) {
    const auto& c = State.Common;
    m.Profile = c.Profile;
    m.LengthMode = c.LengthMode;
    m.ConnType = c.ConnType;
    TEnum<TKolbrinVerbindung>::TryCast(c.KolbrinIndex, m.KolbrinConnType);
    m.Rungs = c.Rungs;
    m.CalcMode = c.CalcMode;
    ReadDimInt(0, m.Len);
    ReadDimInt(1, m.Wid);
    ReadDimInt(2, m.Hei);
    ReadDimFloat(3, m.XPos);
    ReadDimFloat(4, m.YPos);
    ReadDimFloat(5, m.ZPos);
    m.AdaMainAlign = c.AdaMainAlign;
    // Preset so that SetFrameDir gets a defined value even if the cast does not take the index.
    TFrameDir dir = frdUndefined;
    TEnum<TFrameDir>::TryCast(c.FrameDirIndex, dir);
    m.SetFrameDir(dir);
    // The mode is rebuilt from the four flags, the reverse of SideModeToButtons.
    m.SideMode = SideModeOfButtons(c.LeftPlus, c.RightMinus, c.RightPlus, c.LeftMinus);
    m.OrgPosAda = c.OrgPosAda;
    m.SetFrame(c.Frame);
    m.BasisTop = c.Oben;
    m.BasisBottom = c.Unten;
    m.BasisFront = c.Vorne;
    m.BasisBack = c.Hinten;
    m.TrplOnlyVert = c.DreiZwei;
    m.DblFrame = c.DblFrame;
    m.FeetToRungs = c.SproFuss;
    m.GPSystem = c.GPSystem;
    m.GPGrid = c.GPGrid;
    // a box without selection (after a switch to "Platte") gives "Standard"
    m.FootPlateType = TEnum<TFootPlateType>::Cast(c.FootplateIndex, fplStd);
    m.Options = c.Options;
    m.Black = c.Black;
    m.AddOnList = LinesOf(c.AddOns);
}

// Writes one page only, the active one for tabNone; edits on other pages stay in the state. Pages
// without a case store nothing, but Changed still runs.
void TToolboxForm::CtrlsToBaseModel(TPage TS) {
    TBaseModel* model = CurrentBaseModel();
    if (!model) {
        return;
    }
    TBaseModel& m = *model;
    if (TS == tabNone) {
        TS = State.Active;
    }
    switch (TS) {
    case tabCommon:
        CommonToModel(m);
        break;
    case tabMultiFr:
        m.MultiFrType = State.MultiType;
        // The list is emptied and then set by rising index, so MultiFrSetData has to accept an
        // index just past the end.
        m.MultiFrSL.Clear();
        for (size_t i = 0; i < State.Frames.size(); ++i) {
            m.MultiFrSetData(static_cast<int>(i), State.Frames[i].Checked, State.Frames[i].Text);
        }
        break;
    case tabDEA:
        m.DeaSL.Clear();
        for (int c = 1; c <= DeaColumns; ++c) {
            m.DeaSL.Add(State.DEA[1][static_cast<size_t>(c)]);
        }
        m.DeaX = State.DeaX;
        m.DeaGridPos = State.DeaGridPos;
        m.DeaType = State.DeaType;
        break;
    case tabCNC:
        m.CNCGridPos = State.CNCGridPos;
        m.CNCMinimizeHeight = State.CNCMinimizeHeight;
        m.CNCSL.Clear();
        for (int r = 1; r <= CncRows; ++r) {
            const auto& row = State.CNC[static_cast<size_t>(r)];
            // Every row is written, blank ones as four tabs, so the list always ends up with
            // CncRows lines in the form that CncToCtrls splits.
            m.CNCSL.Add(SafeFormat("%s\t%s\t%s\t%s\t%s", {row[1], row[2], row[3], row[4], row[5]}));
        }
        break;
    case tabFaces:
        FacesToCtrls(m);
        break;
    case tabIndiBase:
        FHost.IndibaseTakeOver();
        FHost.SetIndibaseActive(false);
        break;
    default:
        break;
    }
    Changed();
}

// ---- frame parameters of the builder ----------------------------------------------------------

namespace {
// Takes the next word off the front of S. Leading blanks are skipped but only one blank after the
// word is removed: "12  ab" returns "12" and leaves " ab". Without a word, S is emptied and the
// result is empty.
std::string NextToken(std::string& S) {
    const size_t start = S.find_first_not_of(' ');
    if (start == std::string::npos) {
        S.clear();
        return {};
    }
    const size_t end = S.find(' ', start);
    std::string token = S.substr(start, end == std::string::npos ? std::string::npos : end - start);
    S = end == std::string::npos ? std::string() : S.substr(end + 1);
    return token;
}
} // namespace

// Reads S strictly in order: three sizes, three positions, the name of the calculation mode, and
// whatever remains as the TMSeq text. Only values that differ are taken over and mark the project
// as modified.
void TToolboxForm::FrameParamsToControlsAndBaseModel(const std::string& S) {
    TBaseModel* model = CurrentBaseModel();
    if (!model) {
        return;
    }
    auto& c = State.Common;
    std::string rest = S;
    // The sizes go into the model together with the edits: a later refill from the model
    // would otherwise put the old sizes back.
    int* sizes[3] = {&model->Len, &model->Wid, &model->Hei};
    for (int i = 0; i < 3; ++i) {
        const double v = StrToFloatDotNoExpDef(NextToken(rest), 0);
        // Sizes may arrive with decimals and are rounded to the nearest integer, halves away from
        // zero: 599.5 becomes 600.
        const int rounded = static_cast<int>(std::lround(v));
        if (rounded != StrToIntDef(Trim(c.Dim[static_cast<size_t>(i)]), 0)) {
            c.Dim[static_cast<size_t>(i)] = IntToStr(rounded);
            c.DimRed[static_cast<size_t>(i)] = false;
            *sizes[i] = rounded;
            MarkProjectModified();
        }
    }
    double* pos[3] = {&model->XPos, &model->YPos, &model->ZPos};
    for (int i = 3; i < 6; ++i) {
        const std::string token = NextToken(rest);
        // Positions are compared as text, not as numbers, so "50.0" against "50.000" counts as a
        // change.
        if (!SameText(token, c.Dim[static_cast<size_t>(i)])) {
            c.Dim[static_cast<size_t>(i)] = token;
            c.DimRed[static_cast<size_t>(i)] = false;
            *pos[i - 3] = StrToFloatDotNoExpDef(token, 0);
            MarkProjectModified();
        }
    }
    const std::string calc = NextToken(rest);
    for (int v = 0; v < TEnum<TRahmenCalc>::Count(); ++v) {
        // The mode is matched by name, ignoring case. A name that fits none leaves the mode as it
        // is.
        if (SameText(calc, TEnum<TRahmenCalc>::Name(TEnum<TRahmenCalc>::Cast(v)))) {
            if (c.CalcMode != v) {
                c.CalcMode = TEnum<TRahmenCalc>::Cast(v);
                model->CalcMode = c.CalcMode;
                CheckLBHXYZEnable();
                MarkProjectModified();
            }
            break;
        }
    }
    if (rest != model->TMSeq()) {
        model->SetTMSeq(rest);
        // The refill reads everything from the model, so sizes, positions and mode must be stored
        // there by now. tabNone is replaced by tabCommon, because passing it on would choose the
        // pages anew.
        BaseModelToCtrls(State.Active == tabNone ? tabCommon : State.Active);
        MarkProjectModified();
    }
    Changed();
}

} // namespace Toolbox

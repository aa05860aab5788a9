// Read-only views of the adaptation list: the hint of one row with its placement and timer,
// the printout of the table and the coordinate analysis that warns about adaptations on top
// of or beside each other.
#include <cmath>
#include <cstdlib>

#include "GestalterUtils.h"
#include "RPS.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysWin.Messages.h"

using TAdaptation = TBaseModel::TAdaptation;
using TAdaptationList = TBaseModel::TAdaptationList;

namespace {

// Shows the adaptation list without changing it: as a hint box near the cursor, as pages of text
// for the printer and as warnings about points that coincide or lie close together. ShowRPSHint
// fills the box for one row and remembers row and cursor place in FRHint, FXHint and FYHint;
// HintTimerTimer compares the cursor with that place and hides the box once it has moved away.
// PrintPages collects the text of PrintLines and cuts it into pages. DoKoordinatenAnalyse copies
// the adaptations into plain points, lets AnalysePoints compare them in pairs and passes the
// findings on as signals.
std::string DoubleDash(const std::string& S) {
    return StringReplace(S, "-", "--");
}

// Counts UTF-8 characters by leaving out continuation bytes, whose top bits are 10. "für" has four
// bytes and counts as 3; the byte length would make the hint box too wide.
int CharCount(const std::string& S) {
    int n = 0;
    for (unsigned char c : S) {
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

// The raster of the base profile; 0 when the design names none.
int RasterOf(const TAdaptation& Ada) {
    // The frame profile is only the starting value; the last defined one of KPF1 to KPF4 replaces
    // it. With KPF1 and KPF3 set, the raster comes from KPF3.
    TProfil p = Ada.FrameProfile();
    for (TProfil k : {Ada.KPF1, Ada.KPF2, Ada.KPF3, Ada.KPF4}) {
        if (k != pfUndefined) {
            p = k;
        }
    }
    return p == pfUndefined ? 0 : static_cast<int>(TProfilHelper::GetRaster(p));
}

} // namespace

// ---- hint ----

void TRPSForm::HideHint() {
    FHint.Visible = false;
    // With FRHint at -1 the next valid row counts as changed, so ShowRPSHint fills the box afresh.
    FRHint = FXHint = FYHint = -1;
}

void TRPSForm::AddHintLine(const std::string& Line) {
    // Drops the empty line and the single blank, which would otherwise add height without text.
    if (Line <= " ") {
        return;
    }
    // The box grows with each line: 17 in height, and in width to 7 per character of the longest
    // line. From the starting size of 24 by 100, three lines with at most 20 characters give 75 by
    // 140.
    FHint.Height += 17;
    FHint.Width = std::max(FHint.Width, 7 * CharCount(Line));
    FHint.Lines.Add(" " + Line);
}

// State notes come first, then the title line. Without Complete, the coordinates, direction and
// profiles are left out, but design, adjustment and flags still follow.
void TRPSForm::BuildHintLines(const TAdaptation& Ada, bool Complete, TStringList& L) const {
    if (!Ada.Aktiv()) {
        L.Add(TranslateText("NICHT AKTIV !"));
    }
    if (Ada.Fixed()) {
        L.Add(TranslateText("FIXIERT !"));
    }
    L.Add(SafeFormat("[%d] %s", {Ada.RefId(), Ada.Bez}));
    const bool fix = Ada.FixBuild.Mode() != TFixBuild::fixNone;
    if (Complete) {
        if (fix) {
            L.Add(SafeFormat("FIX: %s", {Ada.FixBuild.AsString()}));
        }
        std::string pos;
        const std::pair<const char*, std::string> values[] = {
            {"X", Ada.X}, {"Y", Ada.Y}, {"Z", Ada.Z}, {"Dir", EnumText("FcbDir", Ada.Dir)},
            {"U", Ada.U}, {"V", Ada.V}, {"W", Ada.W}};
        // Minus signs in these values are doubled for the hint, so Y "-250" appears as "Y=--250".
        // PrintLines writes the same values unchanged.
        for (const auto& [name, value] : values) {
            pos += SafeFormat("%s=%s ", {name, DoubleDash(value)});
        }
        L.Add(pos);
        L.Add(TranslateText(Ada.Spiegeln() ? ":" : ".") + IntToStr(Ada.ParentAda) + " " +
              EnumText("FcbkProfil1", Ada.KPF1) + " " + EnumText("FcbkProfil2", Ada.KPF2) + " " +
              EnumText("FcbkProfil3", Ada.KPF3) + " " + EnumText("FcbkProfil4", Ada.KPF4));
    }
    if (Ada.IsRovedid) {
        L.Add(TranslateText("Individuell"));
        PartLines(Ada, true, L);
    } else {
        L.Add(EnumText("FcbAnlage", Ada.Anlage) + " " + DoubleDash(Ada.DimAn) +
              (Ada.Offset.empty() ? "" : "O" + Ada.Offset + " "));
        if (fix) {
            L.Add(SafeFormat("Fix: %s", {Ada.FixBuild.AsString()}));
        }
        if (Ada.Spanner != AdaptationObjects::clNone) {
            L.Add(EnumText("FcbSpann", Ada.Spanner) + " " + Ada.DimSp + " " +
                  EnumText("FcbSpConn", Ada.SpConn) + " " +
                  (Ada.RotSpanner != 0 ? "R" + IntToStr(Ada.RotSpanner) + " " : ""));
        }
        L.Add("QFParams=" + Ada.QFParams + " VXY=" + EnumText("FcbVerstellXY", Ada.VerstellXY) +
              " VZ=" + EnumText("FcbVZ", Ada.VerstellZ) +
              " VR=" + EnumText("FcbDrehSchwenk", Ada.DrehSchwenk) + " VZP=\"" +
              Ada.VerstellZParams + "\" DSP=\"" + Ada.DrehSchwenkParams + "\"" +
              TranslateText(" Abstbl=") + EnumText("FcbAbst", Ada.Abst) +
              TranslateText(" Passt.=") + EnumText("FcbPass", Ada.Pass));
    }
    L.Add(TranslateText(Ada.SonderLG ? "Sonderlängen erlaubt" : "keine Sonderlängen"));
    L.Add(TranslateText(Ada.KanR ? "Muss an Rahmen" : "Muss nicht an Rahmen") + ", " +
          TranslateText(Ada.VBStumpf ? "Stumpfe Verbindung" : "Beliebige Verbindung"));
    L.Add(TranslateText(Ada.YNotMerge ? "Nicht mergen" : "Mergen"));
}

void TRPSForm::ShowRPSHint(const TObject* Sender, const std::string& SenderName, int Row,
                           bool Complete) {
    // The timer rests while row and box are being worked out. Each return below calls restart
    // first; a new exit without it would leave the box with no timer to hide it.
    FHintTimerEnabled = false;
    Host().StopHintTimer();
    auto restart = [this] {
        FHintTimerEnabled = true;
        Host().StartHintTimer(HintInterval);
        Host().HintChanged();
    };
    const bool navi = StartsText("bRPS", SenderName);
    if (!navi && SenderName != "AdaGrid" && SenderName != "clbActive" &&
        SenderName != "DgRPSState" && SenderName != "pnAdaRefId") {
        HideHint();
        restart();
        return;
    }
    if (navi) {
        // The row is taken from the last two characters of the control's name, so "bRPS07" means
        // row 7. Characters that are not a number give row 0.
        Row = SenderName.size() >= 2 ? StrToIntDef(SenderName.substr(SenderName.size() - 2), 0) : 0;
    }
    const TAdaptation* a = RowAda(Row);
    if (!a || a->Anlage == anUndefined) {
        HideHint();
        restart();
        return;
    }
    int x = 0, y = 0;
    Host().CursorPos(x, y);
    const bool unmoved = std::abs(x - FXHint) <= 5 && std::abs(y - FYHint) <= 5;
    // Same row and a cursor within 5 of the remembered place: the box stays as it is and only the
    // timer starts again.
    if (Row == FRHint && unmoved) {
        restart();
        return;
    }
    // Place and content are handled apart. A moved cursor places and shows the box again, while
    // only a changed row refills it, so a new row under a resting cursor keeps the old place.
    if (!unmoved) {
        FXHint = x;
        FYHint = y;
        FHint.Visible = true;
        FHint.Left = Host().ScreenWidth() - Host().ToolboxWidth() - FHint.Width;
        FHint.Top = y + 20;
    }
    const bool changed = Row != FRHint;
    FRHint = Row;
    if (changed) {
        // Back to the starting size before filling, because AddHintLine only ever enlarges the
        // box.
        FHint.Height = 24;
        FHint.Width = 100;
        FHint.Lines.Clear();
        TStringList lines;
        BuildHintLines(*a, Complete, lines);
        for (int i = 0; i < lines.Count(); ++i) {
            AddHintLine(lines[i]);
        }
    }
    restart();
}

void TRPSForm::HintTimerTimer() {
    int x = 0, y = 0;
    Host().CursorPos(x, y);
    // Uses the same limit of 5 as ShowRPSHint. FRHint and the lines are kept, so returning to the
    // same row shows the box again without rebuilding its text.
    if (std::abs(x - FXHint) > 5 || std::abs(y - FYHint) > 5) {
        FHintTimerEnabled = false;
        Host().StopHintTimer();
        FHint.Visible = false;
        Host().HintChanged();
    }
    Host().Repaint();
}

// ---- printout ----

void TRPSForm::PrintLines(const TAdaptation& Ada, std::vector<std::string>& L) const {
    // An entry without a design skips this block but still gets the closing lines below, down to
    // the blank separator.
    if (Ada.Anlage != anUndefined) {
        L.push_back(TranslateFormat(
            "Position %d %s Aktiv=%s Fixiert=%s",
            {Ada.RefId(), Ada.Bez, BoolToText(Ada.Aktiv()), BoolToText(Ada.Fixed())}));
        L.push_back(
            SafeFormat("X%s Y%s Z%s U%s V%s W%s D=%s",
                       {Ada.X, Ada.Y, Ada.Z, Ada.U, Ada.V, Ada.W, EnumText("FcbDir", Ada.Dir)}));
        L.push_back(TranslateText(Ada.Spiegeln() ? ":" : ".") + " " + IntToStr(Ada.ParentAda) +
                    " " + EnumText("FcbkProfil1", Ada.KPF1) + " " +
                    EnumText("FcbkProfil3", Ada.KPF3) + " " + EnumText("FcbkProfil2", Ada.KPF2) +
                    " " + EnumText("FcbkProfil4", Ada.KPF4));
        if (Ada.IsRovedid) {
            L.push_back(TranslateText("Individuell"));
            TStringList parts;
            PartLines(Ada, true, parts);
            for (int i = 0; i < parts.Count(); ++i) {
                L.push_back(parts[i]);
            }
        } else {
            L.push_back(EnumText("FcbAnlage", Ada.Anlage) + " " + Ada.DimAn +
                        (Ada.Offset.empty() ? "" : "O" + Ada.Offset + " "));
            if (Ada.Spanner != AdaptationObjects::clNone) {
                L.push_back(EnumText("FcbSpann", Ada.Spanner) + " " + Ada.DimSp + " " +
                            EnumText("FcbSpConn", Ada.SpConn) + " " +
                            (Ada.RotSpanner != 0 ? "R" + IntToStr(Ada.RotSpanner) + " " : ""));
            }
            std::string kp;
            const std::pair<const char*, int> kps[] = {
                {"KPX", Ada.KPX}, {"KPY", Ada.KPY}, {"KPZ", Ada.KPZ}};
            // Zero offsets are left out: KPX 5, KPY 0 and KPZ -2 print as "KPX5 KPZ-2 ".
            for (const auto& [name, value] : kps) {
                if (value != 0) {
                    kp += name + IntToStr(value) + " ";
                }
            }
            // Only what is set: an empty continuation or an adjuster of none says nothing on
            // paper.
            if (!Ada.QFParams.empty()) {
                kp += "QFParams=" + Ada.QFParams + " ";
            }
            // This test and the two below rely on the none value being the lowest enumerator of
            // its type.
            if (Ada.VerstellXY > vxyNone) {
                kp += "VXY=" + EnumText("FcbVerstellXY", Ada.VerstellXY) + " ";
            }
            if (Ada.VerstellZ > vzNone) {
                kp += "VZ=" + EnumText("FcbVZ", Ada.VerstellZ) + " ";
            }
            if (Ada.DrehSchwenk > vrNone) {
                kp += "VR=" + EnumText("FcbDrehSchwenk", Ada.DrehSchwenk) + " ";
            }
            // The caption's leading blank is trimmed because kp is either empty or already ends in
            // a blank.
            L.push_back(kp + Trim(TranslateText(" Abstbl=")) + EnumText("FcbAbst", Ada.Abst) +
                        TranslateText(" Passt.=") + EnumText("FcbPass", Ada.Pass));
            L.push_back(TranslateFormat("Stirnada=%s RZ=%d Kupplung=%s RZ=%d KSZ=%d",
                                        {EnumText("cbStirnadapterKolbrin", Ada.StirnAdapterTyp),
                                         Ada.StirnAdapterAng, EnumText("FcbCpl", Ada.CP),
                                         Ada.RotDrombel, Ada.KroepfDrombel}));
        }
    }
    std::string opt;
    const std::pair<bool, const char*> opts[] = {{Ada.SonderLG, "Sonderlängen "},
                                                 {Ada.KanR, "Muss an Rahmen "},
                                                 {Ada.VBStumpf, "Stumpf an Rahmen "},
                                                 {Ada.YNotMerge, "Nicht in Y verschmelzen "}};
    for (const auto& [on, text] : opts) {
        if (on) {
            opt += TranslateText(text);
        }
    }
    // Added even when no option is set, so the line is then empty.
    L.push_back(opt);
    if (!Ada.FixBuild.AsString().empty()) {
        L.push_back(TranslateText("Fix an ") + Ada.FixBuild.AsString());
    }
    if (!Ada.Options().empty()) {
        L.push_back(Ada.Options());
    }
    L.push_back("");
}

std::vector<std::vector<std::string>> TRPSForm::PrintPages() const {
    std::vector<std::string> lines;
    if (TBaseModel* model = Model()) {
        const TAdaptationList& list = model->Adaptations();
        for (int i = 0; i < list.Count(); ++i) {
            PrintLines(list.Items(i), lines);
        }
    }
    lines.push_back("\n");
    std::vector<std::vector<std::string>> pages(1);
    // Counting starts at 1 and a page closes on reaching 60, so a page holds 59 lines. 100 lines
    // make one page of 59 and one of 41. Entries are not kept together across the break.
    int counter = 1;
    for (const std::string& l : lines) {
        // Eleven blanks form the left margin.
        pages.back().push_back(std::string(11, ' ') + l);
        if (++counter == 60) {
            pages.emplace_back();
            counter = 1;
        }
    }
    return pages;
}

// ---- coordinate analysis ----

void TRPSForm::AnalysePoints(const std::vector<TRPSPoint>& P, TStringList& Lines) {
    auto line = [&P, &Lines](int I, const std::string& Text, int Partner) {
        std::string s = SafeFormat("RPS-%.2d", {I}) + ": " + Text;
        if (Partner >= 0) {
            s += " " + TranslateText("mit Pos. ") + IntToStr(Partner);
            const TDir d = P[static_cast<size_t>(I)].Dir, e = P[static_cast<size_t>(Partner)].Dir;
            if (d != e) {
                s += ", " + TranslateText("andere Anlagerichtung") + ": " + TEnum<TDir>::Name(d) +
                     "/" + TEnum<TDir>::Name(e);
            }
        }
        if (!P[static_cast<size_t>(I)].Aktiv) {
            s += ", " + TranslateText("nicht aktiv");
        }
        Lines.Add(s);
    };
    const int n = static_cast<int>(P.size());
    for (int i = 0; i < n; ++i) {
        const TRPSPoint& a = P[static_cast<size_t>(i)];
        // A point at the origin starts no comparison of its own, but it can still turn up as the
        // partner b of an earlier point.
        if (!a.HasRest || (a.X == 0 && a.Y == 0 && a.Z == 0)) {
            continue;
        }
        // A mirrored point is reported when it lies within half its raster of Y = 0. With raster
        // 40, Y = -15 is reported and Y = 25 is not.
        if (!a.FixBuild && a.Mirrored && std::fabs(a.Y) <= a.Raster / 2.0) {
            line(i, TranslateText("Y0-gespiegelt"), -1);
        }
        // Starting at i + 1 looks at each pair once; the finding is listed under the later point
        // and names the earlier one as partner.
        for (int j = i + 1; j < n; ++j) {
            const TRPSPoint& b = P[static_cast<size_t>(j)];
            if (!b.HasRest) {
                continue;
            }
            const std::string text = b.Aktiv ? "" : TranslateText("nicht aktiv, ");
            if (a.FixBuild || b.FixBuild) {
                continue;
            }
            // Half of each raster: 40 and 25 give 20 + 12.5 = 32.5. The limit applies to each axis
            // by itself, so points 30 apart in X, Y and Z are still neighbours. A raster of 0 adds
            // nothing.
            const double limit = a.Raster / 2.0 + b.Raster / 2.0;
            // Tested before the neighbour case, which identical points would satisfy as well.
            if (a.X == b.X && a.Y == b.Y && a.Z == b.Z) {
                line(j, text + TranslateText("identisch"), i);
            } else if (std::fabs(a.X - b.X) <= limit && std::fabs(a.Y - b.Y) <= limit &&
                       std::fabs(a.Z - b.Z) <= limit) {
                line(j, text + TranslateText("benachbart"), i);
            }
        }
    }
}

void TRPSForm::DoKoordinatenAnalyse() {
    // The same buffer serves the BOS import, so whatever that left there must go before findings
    // are collected.
    FMemo1.Clear();
    std::vector<TRPSPoint> points;
    if (TBaseModel* model = Model()) {
        const TAdaptationList& list = model->Adaptations();
        for (int i = 0; i < list.Count(); ++i) {
            const TAdaptation& a = list.Items(i);
            TRPSPoint p;
            // Entries without a design are copied too and only marked. Leaving them out would
            // shift the indices, and the reported numbers would no longer match the list
            // positions.
            p.HasRest = a.Anlage != anUndefined;
            p.X = a.XVal();
            p.Y = a.YVal();
            p.Z = a.ZVal();
            p.Raster = RasterOf(a);
            p.FixBuild = a.FixBuild.Mode() != TFixBuild::fixNone;
            p.Mirrored = a.Spiegeln();
            p.Aktiv = a.Aktiv();
            p.Dir = a.Dir;
            points.push_back(p);
        }
    }
    AnalysePoints(points, FMemo1);
    const std::string section = TranslateText("RPS");
    // Stands before the early return, so it also runs when the analysis finds nothing.
    TGestalterUtils::AddToInfo(section, "");
    if (FMemo1.Count() == 0) {
        return;
    }
    Host().RestoreInfoPanels();
    // One general warning first, then a signal for each finding under the same section.
    TGestalterUtils::SetSignal(statWarning, section,
                               TranslateText("Warnung durch Koordinaten-Analyse!"));
    for (int i = 0; i < FMemo1.Count(); ++i) {
        TGestalterUtils::SetSignal(statWarning, section, FMemo1[i]);
    }
}

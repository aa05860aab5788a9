// Reference points in and out of the adaptation table: the import lines with their header and
// keyword table, the BOS point files, the coordinate update by list position and the ".rps"
// report.
#include <cctype>
#include <cmath>

#include "GestalterUtils.h"
#include "RPS.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysProject.h"
#include "SysWin.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

using TAdaptation = TBaseModel::TAdaptation;
using TAdaptationList = TBaseModel::TAdaptationList;

namespace {

// Turns semicolon-separated text lines into adaptations of the current model and writes the
// adaptation list back out as text. An import runs from bImportClick through ReadImportFile, which
// picks the route by Shift and file extension, to ReadImportLines, where an accepted line becomes
// one new adaptation. BOS files are first rewritten by ConvertBos into the same line format, with
// FMemo1 as the buffer. A refused line does not stop the run: it leaves a labelled message in the
// error list, which ShowErrors presents at the end. UpdateCoordinates creates nothing; it matches
// line number to list position and overwrites what is there.
std::string Comma2Point(const std::string& S) {
    return StringReplace(S, ",", ".");
}

// Text that cannot be read as a number counts as 0, so a caller cannot tell a bad field from a
// real zero. "0,5" and " 0.5" both give 0.5.
double Number(const std::string& S) {
    return StrToFloatDotDef(Trim(Comma2Point(S)), false, 0);
}

// Blanks and no-break spaces off both ends.
std::string TrimNbsp(std::string S) {
    // Blanks and no-break spaces can alternate at an end, so one pass is not enough: after a
    // no-break space is cut, the next pass trims the blanks that were behind it. The loop ends
    // with the first pass that cuts none. C2 A0 is the UTF-8 form of the no-break space, hence two
    // bytes at a time.
    for (bool again = true; again;) {
        again = false;
        S = Trim(S);
        if (S.rfind("\xC2\xA0", 0) == 0) {
            S.erase(0, 2);
            again = true;
        }
        // The size test comes first because S.size() - 2 is unsigned and would wrap on a shorter
        // string.
        if (S.size() >= 2 && S.compare(S.size() - 2, 2, "\xC2\xA0") == 0) {
            S.erase(S.size() - 2);
            again = true;
        }
    }
    return S;
}

// The first word of a field and the rest after its first blank.
void SplitWord(const std::string& Field, std::string& Word, std::string& Rest) {
    // "BMB DA20 DB10" gives the word "BMB" and the rest "DA20 DB10". The field has to arrive
    // trimmed: a leading blank would make the word empty.
    const size_t p = Field.find(' ');
    Word = p == std::string::npos ? Field : Field.substr(0, p);
    Rest = p == std::string::npos ? std::string() : Trim(Field.substr(p + 1));
}

// A line's left part before its first "|" and its right part after it.
void SplitLine(const std::string& Line, std::string& Left, std::string& Right) {
    const size_t bar = Line.find('|');
    Left = bar == std::string::npos ? Line : Line.substr(0, bar);
    Right = bar == std::string::npos ? std::string() : Line.substr(bar + 1);
}

// The part from "<<" on is not description; ReadImportLines takes it separately as the extra text
// that may hold an offset.
std::string Description(const std::string& Right) {
    const size_t p = Right.find("<<");
    return Trim(p == std::string::npos ? Right : Right.substr(0, p));
}

// A plain substring search, not a list of separate codes: "GPS" answers to both "GP" and "PS".
// Codes in the options field therefore need a separator wherever their letters could run together.
bool HasOption(const std::string& Options, const char* Letters) {
    return ContainsText(Options, Letters);
}

// System is compared exactly, and whatever is not matched in a case falls to the QEM profile of
// that raster. A raster other than 25, 40 or 50 leaves Current as it is.
TProfil CrossProfile(int Raster, const std::string& System, TProfil Current) {
    switch (Raster) {
    case 25:
        return System == "KB" ? pfKB25D : System == "Qv" ? pfQv25D : pfQEM25D;
    case 40:
        return System == "KB" ? pfKB40D : System == "Qv" ? pfQv40D : pfQEM40D;
    case 50:
        return System == "Qv" ? pfQv50D : pfQEM50D;
    default:
        return Current;
    }
}

// A text inside an import line: its field and part separators would shift the fields.
std::string NoSeparators(std::string S) {
    for (char& c : S) {
        if (c == ';' || c == '|') {
            c = ' ';
        }
    }
    return S;
}

std::string LineLabel(int I) {
    return SafeFormat("Zeile %.2d", {I});
}

std::string ShortageMessage(int Count) {
    return SafeFormat("Nicht genügend Parameter (Soll=12): %d", {Count});
}

} // namespace

// ---- import ----

bool TRPSForm::TakeImportHeader(TStringList& Lines, TRPSImportHeader& Header) {
    // Reset first, so that each return of false leaves an empty header, which ReadImportLines
    // treats as no header at all.
    Header = {};
    if (Lines.Count() == 0) {
        return false;
    }
    const std::string line = Lines[0];
    // Both words must occur, otherwise the first line stays in the list and is read as data.
    if (!ContainsText(line, "System") || !ContainsText(line, "Raster")) {
        return false;
    }
    // The cut at the semicolon keeps the raster part out of the system name: "Qv; Raster 40"
    // becomes "Qv".
    std::string sys = ScanString("System ", line);
    const size_t semi = sys.find(';');
    if (semi != std::string::npos) {
        sys.erase(semi);
    }
    Header.System = TrimNbsp(sys);
    TryScanIntDef("Raster ", line, Header.Raster, 0);
    // The header must go, or it would be read as a short data line and reported. Line labels count
    // from here on, so "Zeile 01" is the first line after the header.
    Lines.Delete(0);
    return true;
}

// Header is taken by value because an unrecognised system clears it below. The header sets the
// model's profile once; the lines then carry their own system and raster, which are compared with
// the header to decide whether an adaptation needs a cross profile of its own.
void TRPSForm::ReadImportLines(const TStringList& Lines, TRPSImportHeader Header, bool CNC,
                               TStringList& Errors) {
    TBaseModel* model = Model();
    if (!model) {
        return;
    }
    const std::string& hs = Header.System;
    const int hr = Header.Raster;
    // A known system with a raster not listed for it keeps the model's present profile, for
    // instance KB with 50.
    if (StartsText("KB", hs)) {
        model->Profile = hr == 25 ? pfKB25D : hr == 40 ? pfKB40D : model->Profile;
    } else if (StartsText("Qv", hs)) {
        model->Profile = hr == 25   ? pfQv25D
                         : hr == 40 ? pfQv40D
                         : hr == 50 ? pfQv50D
                                    : model->Profile;
    } else if (StartsText("QEM", hs)) {
        model->Profile = hr == 25   ? pfQEM25D
                         : hr == 40 ? pfQEM40D
                         : hr == 50 ? pfQEM50D
                                    : model->Profile;
    } else {
        // Clearing Header keeps the comparison in the loop from measuring lines against a system
        // that was not recognised. hs refers into Header and so is emptied too; nothing below
        // reads it.
        Header = {};
        model->Profile = pfQv40D;
    }
    Host().ShowAdaptationTab();
    Host().EnableShiftButton();

    const TRPSKeywordArticles& art = RPSKeywordArticles();
    TAdaptation* first = nullptr;
    for (int n = 0; n < Lines.Count(); ++n) {
        const std::string label = LineLabel(n + 1);
        const std::string line = DequoteText(Lines[n]);
        // Counted over the whole line, including the part behind the bar, while f holds the left
        // part only. The two can differ when a description contains semicolons.
        const int count = static_cast<int>(RPSSplit(line, ';').size());
        std::string left, right;
        SplitLine(line, left, right);
        std::vector<std::string> f = RPSSplit(left, ';');
        for (std::string& s : f) {
            s = Trim(s);
        }
        // A "|" before field 10 leaves the left part short although the line has enough
        // fields: refused as well, so that no field is read that is not there.
        if (count <= 10 || f.size() <= 10 || f[10].empty()) {
            // Options, field 10, must not be empty either. A line without options needs a
            // placeholder such as the "-" that ConvertBos writes.
            Errors.Add(label + ": " + ShortageMessage(count));
            continue;
        }
        std::string keyword, dimAn, clamp, dimSp;
        SplitWord(f[2], keyword, dimAn);
        SplitWord(f[9], clamp, dimSp);
        dimAn = Comma2Point(dimAn);
        dimSp = Comma2Point(dimSp);
        const std::string sys = f[0];
        const int raster = StrToIntDef(f[1], 0);
        const std::string options = f[10];
        const std::string description = Description(right);
        // "Bohrung << MD5" gives the description "Bohrung" and the extra text "MD5".
        const size_t extraPos = right.find("<<");
        const std::string extra =
            extraPos == std::string::npos ? std::string() : Trim(right.substr(extraPos + 2));

        const std::string u = Comma2Point(f[6]), v = Comma2Point(f[7]), w = Comma2Point(f[8]);
        // The squared length of the direction, which must be 1 within 0.00001. 0;-1;0 gives
        // exactly 1. For a 45 degree direction, 0.7071 twice gives 0.99998 and is reported, while
        // 0.70711 twice gives 1.000009 and passes, so five decimals are needed.
        const double s = Number(u) * Number(u) + Number(v) * Number(v) + Number(w) * Number(w);
        if (std::fabs(s - 1) > 0.00001) {
            const char* fmt = std::fabs(s) <= 0.000001
                                  ? "der Richtungsvektor (U%s V%s W%s) ist ungültig"
                                  : "der Richtungsvektor (U%s V%s W%s) ist zu ungenau";
            // A message only: the line goes on and still becomes an adaptation with the direction
            // as given.
            Errors.Add(label + ": " + SafeFormat(fmt, {u, v, w}));
        }

        // The address of the first new entry is kept and used after the loop, when more entries
        // have been created. That relies on the list not moving its elements as it grows.
        TAdaptation& a = model->Adaptations().CreateNew();
        if (!first) {
            first = &a;
        }
        a.Bez = f.size() > 11 && !f[11].empty() ? f[11] : keyword + " " + description;
        const std::string key = UpperCase(keyword);
        // Accepts the short keyword or the enumerator's name in either case. The direct
        // comparisons with key below need upper-case literals, since key has been converted.
        auto is = [&key](const char* A, const char* B) {
            return SameText(key, A) || SameText(key, B);
        };
        std::string offset;
        // Order matters only towards the end: a leading N is tested after the named keywords, and
        // what is left, an empty keyword included, becomes anBmB. A new keyword that starts with N
        // must go above that test.
        if (key == "STD") {
            a.Anlage = anPkt;
            a.DimAn = art.STD;
        } else if (is("PT", "anPkt")) {
            a.Anlage = anPkt;
            a.DimAn = art.PT;
            offset = ScanString("MD", extra);
        } else if (key == "PT2") {
            a.Anlage = anDopKu;
            a.DimAn = art.PT2;
            offset = ScanString("MD", extra);
            a.Bez += " " + extra;
        } else if (is("CIR", "SLT")) {
            a.Anlage = anBoB;
            // The dimensions are fixed for these two; any written behind the keyword are not used.
            // Points from ConvertBos arrive here as CIR.
            a.DimAn = "DA10 DB10 L40";
        } else if (key == "CL") {
            a.Anlage = anPkt;
            a.DimAn = art.CL;
        } else if (key == "MBS") {
            a.Anlage = anPkt;
            a.DimAn = art.MBS + " V0";
        } else if (is("BOB", "anBoB")) {
            a.Anlage = anBoB;
            a.DimAn = dimAn.empty() ? "DA10 DB10 L20 X1" : dimAn;
        } else if (is("FL", "anFlach")) {
            a.Anlage = anFlach;
            // The suffix depends on the system first and the option second, so KB gets V3 even
            // when KA is set. "DA30" on a Qv line with KA becomes "DA30 V10". The leading blank
            // separates the suffix from the dimensions.
            a.DimAn = dimAn + (sys == "KB" ? " V3" : HasOption(options, "KA") ? " V10" : "");
        } else if (is("Schwert", "anRhomb") || is("Kreuz", "anCross")) {
            a.Anlage = is("Schwert", "anRhomb") ? anRhomb : anCross;
            a.DimAn = dimAn + (sys == "KB" ? " V3" : HasOption(options, "KA") ? " V10 X1 F2" : "");
        } else if (!key.empty() && key[0] == 'N') {
            // A dimension text as the rest's own: the comma is the decimal point here too.
            a.Anlage = anBoB;
            a.DimAn = Comma2Point(key);
        } else {
            a.Anlage = anBmB;
            a.DimAn = dimAn.empty() ? "DA20 DB10 L20 X1" : dimAn;
        }
        a.Offset = offset;
        a.SetStoredMirrored(false);
        a.ParentAda = 0;
        // Only a line that differs from the header gets a cross profile. Under a header Qv and 40,
        // a line KB;25 sets KPF3 to pfKB25D, and a line Qv;40 leaves KPF3 as created. An empty
        // system or a raster below 1 in the header switches off its half of the test.
        if ((Header.Raster >= 1 && Header.Raster != raster) ||
            (!Header.System.empty() && Header.System != sys)) {
            a.KPF3 = CrossProfile(raster, sys, a.KPF3);
        }
        // clNone is the fallback for a clamp name that is not an enumerator.
        a.Spanner = TEnum<TSpann>::Value(clamp, AdaptationObjects::clNone);
        a.DimSp = dimSp;
        a.SpConn = cnStnd;
        // Coordinates are stored as text with a decimal point and are not checked here, unlike the
        // direction.
        a.X = Comma2Point(f[3]);
        a.Y = Comma2Point(f[4]);
        a.Z = Comma2Point(f[5]);
        a.U = u;
        a.V = v;
        a.W = w;
        TVector3D vec{};
        a.Dir = TDirHelper::FromStrings(u, v, w, vec);
        if (sys == "KB") {
            a.SetOptions("VR3");
        }
        a.SetAktiv(true);
        a.SetFixed(false);
        a.SonderLG = true;
        a.VBStumpf = false;
        // The first match wins: with both GP and KS present, the result is vxy2D.
        a.VerstellXY = HasOption(options, "GP")   ? vxy2D
                       : HasOption(options, "KS") ? vxyRSXY
                                                  : vxyNone;
        a.VerstellZ = HasOption(options, "SZ") ? vzSB2 : vzNone;
        // For CNC and KB the options PS, SB and DS are not looked at: these adaptations must sit
        // on the frame and get neither shim nor fit. In the other branch PS is tested before SB,
        // and a line with neither gets the standard shim together with psMax.
        if (CNC || sys == "KB") {
            a.KanR = true;
            a.Abst = abstNone;
            a.Pass = psNone;
        } else {
            if (HasOption(options, "PS")) {
                a.Abst = abstNone;
                a.Pass = psMax;
            } else if (HasOption(options, "SB")) {
                a.Abst = abstShimPS;
                a.Pass = psNone;
            } else {
                a.Abst = abstShimStd;
                a.Pass = psMax;
            }
            a.YNotMerge = true;
            if (HasOption(options, "DS")) {
                a.DrehSchwenk = vrSchwenkUnit;
            }
        }
        a.SetStatus(astChanged);
        // Comes last on purpose of order: earlier, the host would be handed a half-filled
        // adaptation.
        Host().GenerateStandardList(a);
    }
    // first stays null when all lines were refused; then there is nothing to activate and the
    // project is not marked as modified.
    if (first) {
        RebuildRPSAdaGrid();
        TGestalterUtils::ActivateAdaptation(first, false);
        MarkProjectModified();
    }
}

void TRPSForm::ConvertBos(const TStringList& BosLines, TProfil BaseProfile, TStringList& Lines) {
    Lines.Clear();
    const TProfilClass cls = TProfilHelper::ProfilClass(BaseProfile);
    // A class other than pcKolbrin and pcQEM is written as Qv.
    const std::string sys = cls == pcKolbrin ? "KB" : cls == pcQEM ? "QEM" : "Qv";
    const int raster = static_cast<int>(TProfilHelper::GetRaster(BaseProfile));
    // Kept across lines: a PPRINT names the GOTO points after it until the next PPRINT.
    std::string name;
    for (int i = 0; i < BosLines.Count(); ++i) {
        const std::string& line = BosLines[i];
        std::vector<std::string> tok;
        size_t p = 0;
        while (p < line.size()) {
            // The cast is required because std::isspace is undefined for negative values, which
            // bytes above 127 have where char is signed.
            while (p < line.size() && std::isspace(static_cast<unsigned char>(line[p]))) {
                ++p;
            }
            const size_t start = p;
            while (p < line.size() && !std::isspace(static_cast<unsigned char>(line[p]))) {
                ++p;
            }
            if (p > start) {
                tok.push_back(line.substr(start, p - start));
            }
        }
        if (tok.empty()) {
            continue;
        }
        if (tok[0] == "PPRINT") {
            // Takes the rest of the line rather than the second token, so blanks inside the name
            // survive. 6 is the length of "PPRINT".
            const size_t at = line.find("PPRINT") + 6;
            name = NoSeparators(Trim(line.substr(at)));
            continue;
        }
        if (tok[0] != "GOTO") {
            continue;
        }
        // Token n (from 1) without its first ",".
        auto token = [&tok](size_t N) {
            // A token past the end is empty instead of an error. A short GOTO line thus yields 0
            // for coordinates and empty direction fields, which ReadImportLines later reports as
            // an invalid direction.
            std::string t = N <= tok.size() ? tok[N - 1] : std::string();
            const size_t c = t.find(',');
            if (c != std::string::npos) {
                t.erase(c, 1);
            }
            return NoSeparators(t);
        };
        auto number = [&token](size_t N) {
            return FloatToStrDec3(StrToFloatDotDef(token(N), false, 0));
        };
        // Builds the twelve fields ReadImportLines expects. For "GOTO / 100, 200, 300, 5, 6, 0, 0,
        // 1", tokens 3 to 5 become X, Y and Z, tokens 8 to 10 become the direction 0;0;1, and
        // tokens 6 and 7 (5 and 6) appear only in the description. The "-" keeps the options field
        // from being empty.
        Lines.Add(sys + ";" + IntToStr(raster) + ";CIR;" + number(3) + ";" + number(4) + ";" +
                  number(5) + ";" + token(8) + ";" + token(9) + ";" + token(10) + ";clNone;-;" +
                  name + "|" + " " + name + " [ " + number(6) + " " + number(7) + " ]");
    }
    if (Lines.Count() == 0) {
        throw eMinor(TranslateText("keine gültigen Daten gefunden"));
    }
}

void TRPSForm::ShowErrors(const TStringList& Errors) const {
    if (Errors.Count() == 0) {
        return;
    }
    std::string text;
    for (int i = 0; i < Errors.Count(); ++i) {
        text += (i ? "\r" : "") + Errors[i];
    }
    ShowErrorFmt("Es sind Fehler aufgetreten:\r%s", {text});
}

void TRPSForm::ReadImportFile(const std::string& FileName, bool Shift, TStringList& Errors) {
    TBaseModel* model = Model();
    // With Shift no header is looked for, so an empty one is passed on and ReadImportLines sets
    // pfQv40D. ConvertBos has to run before that, because it takes system and raster from the
    // profile the model has until then.
    if (Shift) {
        Host().DockImportModule();
        ProcessMessages();
        if (SameText(ExtractFileExt(FileName), ".BOS")) {
            TStringList bos;
            bos.LoadFromFile(FileName);
            FMemo1.Clear();
            ConvertBos(bos, model ? model->Profile : pfUndefined, FMemo1);
            ReadImportLines(FMemo1, {}, false, Errors);
        } else {
            TStringList lines;
            if (Host().CsvImport(FileName, 0, lines)) {
                ReadImportLines(lines, {}, model && model->System == sysCNC, Errors);
            }
        }
        RebuildRPSAdaGrid();
        return;
    }
    TStringList lines;
    lines.LoadFromFile(FileName);
    TRPSImportHeader header;
    // The result can be ignored: without a header line, header is empty and the first line is
    // still in the list.
    TakeImportHeader(lines, header);
    ReadImportLines(lines, header, false, Errors);
}

// The user's description of what ReadImportLines accepts. A keyword, option or field changed there
// has to be changed here as well.
std::string TRPSForm::ImportFormatHint() {
    return TranslateText(
        "Eine Zeile je Adaption, Felder durch \";\" getrennt:\r"
        "System;Raster;Anlage [Maße];X;Y;Z;U;V;W;Spanner [Maße];Optionen;Name | Beschreibung\r"
        "Beispiel: Qv;40;BMB;100;-250;300;0;-1;0;clKnieh;PS;Ada-1 | Bohrung\r"
        "Anlage: STD, PT, PT2, CIR, SLT, CL, MBS, BOB, BMB, FL, Schwert, Kreuz oder eine "
        "Artikelnummer; U V W: Richtung (Länge 1); Optionen (nicht leer): KA KS GP SZ PS SB "
        "DS.\r"
        "Eine Kopfzeile \"System Qv; Raster 40\" wählt das Profil. Mit Umschalt: Text der "
        "Zwischenablage oder Punktdateien über den CSV-Import.");
}

void TRPSForm::bImportClick() {
    // Read once before any dialog opens, since the key may be up again by the time a file is
    // chosen.
    const bool shift = Host().ShiftHeld();
    TStringList errors;
    FImportEnabled = false;
    // Sets the flag again on each way out: the return after a cancelled dialog, the normal end and
    // an exception such as the one ConvertBos throws when it finds no points.
    struct TEnable {
        bool& Flag;
        ~TEnable() { Flag = true; }
    } enable{FImportEnabled};
    std::string initial;
    // The data path is offered only for the first dialog. bChangeImpClick shares the flag, so
    // whichever button comes first uses it up.
    if (!FOpenDialogUsed) {
        initial = Host().DataPath();
        FOpenDialogUsed = true;
    }
    std::string file;
    if (shift) {
        TStringList clip;
        clip.SetText(Host().ClipboardText());
        if (clip.Count() > 0 &&
            AskYesNoFmt("Soll der Text aus der Zwischenablage importiert werden "
                        "?\r\r-------------\r%s-------------",
                        {clip.Text()}) == IDYES) {
            // The clipboard text takes the same route as a file: it is written to ImportRPS.csv in
            // the project's root, or in the data path without one, replacing an earlier copy.
            // Having file set skips the dialog below; answering no leads to the dialog with the
            // Shift route still in force.
            TSysProjectManager* pm = GlobalProjectManager();
            const std::string root = pm ? pm->RootDir() : std::string();
            file = JoinPath(root.empty() ? Host().DataPath() : root, "ImportRPS.csv");
            clip.SaveToFile(file, TTextEncoding::Ansi);
        }
    }
    if (file.empty() && !Host().ChooseOpenFile(initial, file)) {
        return;
    }
    ReadImportFile(file, shift, errors);
    ShowErrors(errors);
}

// ---- coordinate update ----

void TRPSForm::UpdateCoordinates(const TStringList& Lines, TStringList& Errors) {
    TBaseModel* model = Model();
    if (!model) {
        return;
    }
    TAdaptationList& list = model->Adaptations();
    // Line i belongs to adaptation i, and the shorter side ends the loop. A refused line still
    // uses up its position, so the ones after it keep their partners. No header is removed here: a
    // header line would take the place of adaptation 0 and shift the rest by one.
    for (int i = 0; i < Lines.Count() && i < list.Count(); ++i) {
        const std::string line = DequoteText(Lines[i]);
        std::string left, right;
        SplitLine(line, left, right);
        const std::vector<std::string> f = RPSSplit(left, ';');
        // Nine fields are enough, since clamp and options are not updated.
        if (f.size() < 9) {
            Errors.Add(LineLabel(i + 1) + ": " + ShortageMessage(static_cast<int>(f.size())));
            continue;
        }
        TAdaptation& a = list.Items(i);
        std::string keyword, rest;
        SplitWord(Trim(f[2]), keyword, rest);
        a.X = Comma2Point(Trim(f[3]));
        a.Y = Comma2Point(Trim(f[4]));
        a.Z = Comma2Point(Trim(f[5]));
        a.U = Comma2Point(Trim(f[6]));
        a.V = Comma2Point(Trim(f[7]));
        a.W = Comma2Point(Trim(f[8]));
        TVector3D vec{};
        a.Dir = TDirHelper::FromStrings(a.U, a.V, a.W, vec);
        // The rest of the left part after field 8.
        size_t p = 0;
        // Steps behind the ninth semicolon, or stops at npos when the left part has no more than
        // nine fields. In that case, or when nothing follows, the name is built from keyword and
        // description as in the import.
        for (int k = 0; k < 9 && p != std::string::npos; ++k) {
            p = left.find(';', p);
            if (p != std::string::npos) {
                ++p;
            }
        }
        const std::string name = p == std::string::npos ? std::string() : left.substr(p);
        a.Bez = !name.empty() ? name : keyword + " " + Description(right);
    }
}

void TRPSForm::bChangeImpClick() {
    if (AskYesNo(TranslateText("Achtung: die falls die Reihenfolge der RPS-Punkte vertauscht "
                               "wurde, muss die CSV-Datei umsortiert werden!") +
                 "\r" +
                 TranslateText("Achtung: die RPS-Koordinaten und Vektoren werden "
                               "überschrieben, fortfahren?")) != IDYES) {
        return;
    }
    std::string initial;
    if (!FOpenDialogUsed) {
        initial = Host().DataPath();
        FOpenDialogUsed = true;
    }
    std::string file;
    if (!Host().ChooseOpenFile(initial, file)) {
        return;
    }
    TStringList lines;
    lines.LoadFromFile(file);
    Host().ShowAdaptationTab();
    Host().EnableShiftButton();
    TStringList errors;
    UpdateCoordinates(lines, errors);
    RebuildRPSAdaGrid();
    MarkProjectModified();
    ShowErrors(errors);
}

// ---- export ----

void TRPSForm::PartLines(const TAdaptation& Ada, bool Hint, TStringList& Lines) const {
    // Shared by export, hint and printout. A part with a parent is indented by its parent's list
    // index, 2 blanks for index 0 and 6 for index 2, and marked with "|_". Hint puts that mark on
    // parts without a parent too. A kind without a known code is shown by its stored name.
    for (int i = 0; i < Ada.IndiSL.Count(); ++i) {
        TIndiData item(Ada.IndiSL[i]);
        int code = 0;
        const std::string kind =
            TryGetIndiKindCode(item.Bez(), code) ? GetIndiKindCaption(code) : item.Bez();
        const bool parent = item.ParentIndex() >= 0;
        Lines.Add(std::string(parent ? 2 * item.ParentIndex() + 2 : 0, ' ') +
                  (parent || Hint ? "|_" : "") + " " + item.ArtNr() + " " + item.Profil() + " " +
                  kind + " " + item.Dim());
    }
}

void TRPSForm::BuildExportLines(TStringList& Lines) const {
    // The two title lines come before the model is looked up, so without a model the report still
    // has its head.
    Lines.Clear();
    const std::string project = GetCurrentProjectFileName();
    Lines.Add(";" + TranslateText("Positionstabelle") +
              ChangeFileExt(ExtractFileName(project), "") + "       " + Host().ShortDate() + ";");
    Lines.Add(";");
    TBaseModel* model = Model();
    if (!model) {
        return;
    }
    auto flag = [](bool B) { return std::string(B ? "1" : "0"); };
    const TAdaptationList& list = model->Adaptations();
    for (int i = 0; i < list.Count(); ++i) {
        const TAdaptation& a = list.Items(i);
        // Skipped entries leave gaps, which is why the position is labelled with RefId and not
        // with the running index.
        if (a.Anlage == anUndefined) {
            continue;
        }
        Lines.Add(TranslateFormat("Position %d", {a.RefId()}) + ";");
        Lines.Add(a.Bez + ";");
        Lines.Add("X=" + a.X + " Y=" + a.Y + " Z=" + a.Z + " Dir=" + EnumText("FcbDir", a.Dir) +
                  ";");
        // The profiles are written in the order 1, 3, 2, 4, as in PrintLines.
        Lines.Add(flag(a.Spiegeln()) + " " + IntToStr(a.ParentAda) + " " +
                  EnumText("FcbkProfil1", a.KPF1) + " " + EnumText("FcbkProfil3", a.KPF3) + " " +
                  EnumText("FcbkProfil2", a.KPF2) + " " + EnumText("FcbkProfil4", a.KPF4) + ";");
        // An individually built adaptation lists its parts in place of the attachment, clamp and
        // adjustment lines. The clamp line is also left out for clNone, so the number of lines per
        // position varies.
        if (a.IsRovedid) {
            TStringList parts;
            PartLines(a, false, parts);
            for (int k = 0; k < parts.Count(); ++k) {
                Lines.Add(parts[k] + ";");
            }
        } else {
            Lines.Add(EnumText("FcbAnlage", a.Anlage) + ";" + a.DimAn + ";" + a.Offset + ";");
            if (a.Spanner != AdaptationObjects::clNone) {
                Lines.Add(EnumText("FcbSpann", a.Spanner) + ";" + a.DimSp + ";" +
                          EnumText("FcbSpConn", a.SpConn) + ";" + IntToStr(a.RotSpanner) + ";");
            }
            // The empty columns here and the constant 0 in the flag line below hold their places;
            // removing one would shift the columns behind it.
            Lines.Add(IntToStr(a.KPX) + ";" + IntToStr(a.KPY) + ";" + IntToStr(a.KPZ) + ";" +
                      a.QFParams + ";;;" + EnumText("FcbVerstellXY", a.VerstellXY) + ";" +
                      EnumText("FcbVZ", a.VerstellZ) + ";" +
                      EnumText("FcbDrehSchwenk", a.DrehSchwenk) + ";" + a.DrehSchwenkParams + ";" +
                      EnumText("FcbAbst", a.Abst) + ";" + EnumText("FcbPass", a.Pass) + ";");
        }
        Lines.Add(flag(a.SonderLG) + ";0;" + flag(a.KanR) + ";" + flag(a.VBStumpf) + ";" +
                  flag(a.YNotMerge) + ";" + flag(a.IsRovedid) + ";");
    }
}

void TRPSForm::bExportClick() {
    std::string file;
    if (!Host().ChooseSaveFile(ChangeFileExt(GetCurrentProjectFileName(), ".rps"), file)) {
        return;
    }
    // Only a name typed without an extension becomes .csv; the suggested name already ends in
    // .rps.
    if (ExtractFileExt(file).empty()) {
        file += ".csv";
    }
    TStringList lines;
    BuildExportLines(lines);
    // Has to be set before SaveToFile, which joins the lines with it.
    lines.LineBreak = "\n";
    lines.SaveToFile(file, TTextEncoding::Ansi);
}

// The records of each element kind in the CAD output file.
#include <cmath>

#include "CADOutput.h"
#include "SysIniFile.h"
#include "SysWin.h"

namespace {
// Text order, as the kinds compare their sizes: true for texts that are not "0" and do not
// begin below "0".
bool AfterZero(const std::string& S) {
    // An empty text sorts before "0", and so does "-5" because "-" lies below the digits, so both
    // count as no size; "0,5" is longer than "0" and passes.
    return CompareStr(S, "0") > 0;
}
// A size with a decimal comma; a point is skipped.
double CommaNumber(const std::string& S) {
    return ParseNumberDef(S, false, false, 0);
}
std::string Comma2(double V) {
    return FloatToStrComma(V, 2, false, false);
}
int IntOr(const std::string& S, int Def) {
    int v = 0;
    // Text that is no whole number gives Def. The callers pass 0, which their tests on the sign
    // then treat as a missing value.
    return TryStrToInt(S, v) ? v : Def;
}
bool IsBlockKind(const std::string& T) {
    // Whole names are compared, so "MR" does not catch "MRef", which WriteElement sends to
    // WritePoint.
    for (const char* k :
         {"OccCylinderRect", "AD", "MR", "MDyn", "DEAGP", "DB", "ABS", "GAP", "ROL"}) {
        if (T == k) {
            return true;
        }
    }
    return false;
}
} // namespace

std::string TCADOutForm::ElementText() const {
    return SafeFormat("Section=%s Name=%s ArtNr=%s Class=%s",
                      {E.Section, E.Name, E.ArtNr, E.ClassNm});
}

// Picks the writer by the kind in E.Typ. The branches run from exact names to the first letter and
// then to the catch-all, so their order decides which writer a kind gets.
void TCADOutForm::WriteElement() {
    const std::string& t = E.Typ;
    std::string part;
    // The library look-up comes before any test of the kind: an article found there is written as
    // a reference to the library part, and no geometry is generated for it.
    if (FindLibraryPart(E.ArtNr, part)) {
        WriteLibraryPart(part, t == "DEA5+Adapter");
        return;
    }
    // These kinds leave no record of their own; they reach the output only through the library
    // branch above.
    if (t == "DIV" || t == "AN" || t == "C" || t == "MKin") {
        return;
    }
    if (t == "FP") {
        WriteFinishedPart();
    } else if (t == "PS" || t == "SVS") {
        WriteFittingBlock();
    } else if (IsBlockKind(t)) {
        WriteBlock(t);
    } else if (t == "Unit") {
        WriteUnit();
    } else if (t == "Punkt" || t == "MRef") {
        WritePoint();
    } else if (t == "Q") {
        WriteCuboid();
    } else if (t == "QL") {
        WriteProfileBar();
    } else if (t == "OL" || t == "OU") {
        // Cuts "OL" to "L" and "OU" to "U"; WriteAngleProfile puts the "O" back in front for the
        // name and the geometry key.
        WriteAngleProfile(t.substr(1));
    } else if (t == "GP" || t == "RP") {
        WriteBasePlate();
    } else if (t == "SWGP") {
        WriteSwGrid();
    } else if (t == "SVP") {
        WriteAngleCuboid();
    } else if (t == "LB") {
        WriteBlockWithPoint();
    } else if (t == "PB") {
        WritePrismBlock();
    } else if (t == "ZY" || t == "HKB" || t == "HKT" || t == "HKR") {
        WriteCylinder();
    } else if (t == "KU") {
        WriteBall();
    } else if (t == "Rib") {
        WriteRib();
    } else if (t == "DEA5+Adapter") {
        WriteAdapterPlate();
    } else if (t.empty()) {
        ReportStatus("Kein Typ angegeben: %s", {ElementText()});
    } else if (t[0] == 'B') {
        // Takes every kind beginning with B that no branch above has claimed, so a new kind with
        // that first letter needs its own branch before this one.
        WriteBlockCoupling();
    } else {
        WriteOtherKind();
    }
}

// Writes a reference to a part of the library. With Adapter set the transform is written in any
// case, otherwise only for a placed part.
void TCADOutForm::WriteLibraryPart(const std::string& Part, bool Adapter) {
    // A PS keeps the layer it came with; every other kind moves to layer 160.
    if (E.Typ != "PS") {
        E.Layer = "160";
    }
    // A connector gets its header and article number only while FVB is set; other elements get
    // them always.
    const bool placed = FVB || !IsConnector();
    if (placed) {
        WriteElementHeader();
        WriteLine("ArtNr=" + Part);
    }
    CurrNr = Part;
    if (Adapter) {
        WriteTransform("Ctra", true);
    } else if (placed) {
        WriteTransform("Ctra", false);
    }
    // An SB has numbered sub-parts: for part X the lines move X_2 by MTra and, when SbMin is a
    // whole number above 0, delete X_3.
    if (E.Typ == "SB") {
        WriteLine("Move=" + Part + "_2");
        WriteLine("Mtra=" + E.MTra);
        if (IntOr(E.SbMin, 0) > 0) {
            WriteLine("Delete=" + Part + "_3");
        }
    }
}

void TCADOutForm::WriteBlockKind() {
    const std::string& t = E.Typ;
    // These four kinds keep their own layer. The change has to come before WriteElementHeader, as
    // in the other writers that set a layer.
    if (t != "PS" && t != "DB" && t != "PB" && t != "SVS") {
        E.Layer = "160";
    }
    ClearCountersOnGroupChange();
    WriteElementHeader();
}

void TCADOutForm::WriteBlock(const std::string& Kind) {
    WriteBlockKind();
    // The name is cut to 12 characters: DEAGP with 100, 50 and 25 becomes "DEAGP100-50-". The full
    // sizes follow in the geometry lines.
    const std::string name = (Kind + E.Laenge + "-" + E.Breite + "-" + E.Hoehe).substr(0, 12);
    WriteLine("DCreate=" + name);
    // Compared as text: exactly "0" means a plain cuboid, anything else goes through the outline
    // with its chamfered top.
    if (E.Delta != "0") {
        WriteOutline(false);
    } else {
        WriteLine("Q=" + E.Laenge + " " + E.Breite + " " + E.Hoehe);
    }
    WriteTransform("Ctra", false);
}

// The outline in the width-height plane, extruded along the length: a chamfered top, or for
// the prism a V-groove (the outer and inner heights swapped).
void TCADOutForm::WriteOutline(bool Prism) {
    // With height 50, Delta 10 and width 40, low is 40 and w is 20. The block rises to 40 at its
    // sides and 50 in the middle; the prism has 50 at its sides and 40 in the middle.
    const std::string low = Comma2(CommaNumber(E.Hoehe) - CommaNumber(E.Delta));
    const std::string w = Comma2(CommaNumber(E.Breite) / 2);
    const std::string& B = E.Breite;
    const std::string& h = Prism ? E.Hoehe : low;
    const std::string& H = Prism ? low : E.Hoehe;
    // Each KE line holds the start and end point of one edge. An edge starts where the one before
    // it ended and the last returns to 0 0, so the five lines must stay in this order to close the
    // outline.
    WriteLine("KE=0 0 0 " + h);
    WriteLine("KE=0 " + h + " " + w + " " + H);
    WriteLine("KE=" + w + " " + H + " " + B + " " + h);
    WriteLine("KE=" + B + " " + h + " " + B + " 0");
    WriteLine("KE=" + B + " 0 0 0");
    WriteLine("Plen=0 " + E.Laenge);
}

void TCADOutForm::WritePrismBlock() {
    WriteBlockKind();
    WriteOutline(true);
    WriteTransform("Ctra", false);
}

void TCADOutForm::WriteBlockWithPoint() {
    WriteBlockKind();
    WriteLine("DCreate=" + (E.Typ + E.Laenge + "-" + E.Breite + "-" + E.Hoehe).substr(0, 12));
    WriteLine("Q=" + E.Laenge + " " + E.Breite + " " + E.Hoehe);
    WriteTransform("Ctra", false);
    // WritePoint switches to layer 99 and writes a header of its own, so the block with its
    // transform must be complete before this call.
    WritePoint();
}

void TCADOutForm::WriteFittingBlock() {
    WriteBlockKind();
    // The grid is the divisor in units below, so zero, a negative value or unreadable text ends
    // the method here.
    const int r = IntOr(E.Raster, 0);
    if (r <= 0) {
        return;
    }
    const double l = CommaNumber(E.Laenge), b = CommaNumber(E.Breite), h = CommaNumber(E.Hoehe);
    // Raster units of a measure from the element list; a measure no int can count is no block's.
    constexpr double MaxUnits = 1e6;
    // Rounds up to whole grid units, at least one: with grid 25 a measure of 60 gives 3 and 0
    // gives 1. The small subtraction keeps an exact multiple such as 50 at 2 when the division
    // leaves a tiny excess.
    auto units = [r](double v) { return std::max(1.0, std::ceil(v / r - 1e-9)); };
    if (!(units(l) <= MaxUnits && units(b) <= MaxUnits && units(h) <= MaxUnits)) {
        return;
    }
    // May be used only after the limit check above, since casting a double beyond the range of int
    // is undefined.
    auto count = [&units](double v) { return static_cast<int>(units(v)); };
    std::string name;
    if (E.StepName.empty()) {
        std::string unused;
        FindLibraryPart(E.ArtNr, unused);
        // The order is height, width, length, grid: a block 100 long, 50 wide and 25 high on grid
        // 25 is "PS1-2-4-25".
        name = SafeFormat("PS%d-%d-%d-%d", {count(h), count(b), count(l), r});
    } else if (!TryPrepareStepName(E.StepName, "PS", name)) {
        return;
    }
    // This extra goes into the height only, and other grids add nothing. For grid 25 a block of
    // 100 x 50 x 50 gets a stock size of 105, 55 and 61.
    const int a = r == 16 ? 4 : r == 25 ? 6 : r == 40 ? 8 : r == 50 ? 10 : 0;
    const std::string stock = SafeFormat(
        "%sx%sx%s", {FloatToStrDec3(l + 5), FloatToStrDec3(b + 5), FloatToStrDec3(h + a + 5)});
    WriteLine(SafeFormat("StepName=%s|CTra=%s R=%s M=EN-AW5083 L=%s B=%s H=%s A=%s",
                         {name, E.XTra, E.Raster, E.Laenge, E.Breite, E.Hoehe, stock}));
    WriteTransform("", false);
}

void TCADOutForm::WriteCuboid() {
    const std::string &D = E.Dicke, &L = E.Laenge, &H = E.Hoehe, &B = E.Breite, &R = E.Raster;
    // A length alone is enough to pass. Without it the cuboid needs a thickness and also a height
    // or a width.
    if (!((AfterZero(D) || AfterZero(L)) && (AfterZero(H) || AfterZero(L) || AfterZero(B)))) {
        return;
    }
    if (E.FLBH.empty()) {
        // A given FLBH is kept. Otherwise a thickness selects the first form: grid 25, thickness
        // 50 and length 200 give "25 50 200 25" and, without an article number, the name
        // "QM25-50-200".
        E.FLBH = AfterZero(D) ? R + " " + D + " " + L + " " + R : H + " " + B + " " + L + " " + R;
    }
    std::string name = E.ArtNr;
    if (name.empty()) {
        name = AfterZero(D) ? "QM" + R + "-" + D + "-" + L : "QM" + H + "-" + B + "-" + L + "-" + R;
    }
    E.Layer = "160";
    WriteElementHeader();
    // The geometry is written only while the name is unknown. A repeat still gets its header,
    // reference and transform, so those calls stay outside the branch.
    if (!IsKnownDefinition(name, true)) {
        WriteLine("DCreate=" + name);
        WriteLine("Q=" + E.FLBH);
        WriteLine("ArtNr=" + name);
        CurrNr = name;
    }
    SetReference(name);
    WriteTransform("Ctra", false);
}

void TCADOutForm::WriteProfileBar() {
    // A bar without a thickness takes its height instead. This must happen before the check below,
    // which would otherwise drop it.
    if (E.Dicke == "0") {
        E.Dicke = E.Hoehe;
    }
    if (!AfterZero(E.Dicke) || !AfterZero(E.Laenge)) {
        return;
    }
    if (E.FLBH.empty()) {
        E.FLBH = E.Raster + " " + E.Dicke + " " + E.Laenge + " " + E.Raster;
    }
    std::string name = E.ArtNr;
    if (name.empty()) {
        name = "QL " + E.FLBH;
        ReportStatus("Library-Teil %s nicht gefunden, wird in V5 generiert!", {name});
    }
    E.Layer = "160";
    WriteElementHeader();
    if (!IsKnownDefinition(name, true)) {
        WriteLine("DCreate=" + name);
        // Sizes joined by hyphens are split for the geometry line, "40-80-500-40" becoming "40 80
        // 500 40", while the name keeps its own spelling.
        WriteLine("QL=" + StringReplace(E.FLBH, "-", " "));
        WriteLine("ArtNr=" + name);
        CurrNr = name;
    }
    SetReference(name);
    WriteTransform("Ctra", false);
}

void TCADOutForm::WriteAngleProfile(const std::string& Side) {
    if (!AfterZero(E.Dicke) || !AfterZero(E.Laenge)) {
        return;
    }
    std::string name = E.ArtNr;
    if (name.empty()) {
        // For side L, grid 40, thickness 80, height 60 and length 500 the name is "OL40
        // 80-60-500".
        name = "O" + Side + E.Raster + " " + E.Dicke + "-" + E.Hoehe + "-" + E.Laenge;
    }
    E.Layer = "160";
    WriteElementHeader();
    if (!IsKnownDefinition(name, true)) {
        WriteLine("DCreate=" + name);
        WriteLine("O" + Side + "=" + E.Raster + " " + E.Dicke + " " + E.Hoehe + " " + E.Laenge);
        WriteLine("ArtNr=" + name);
        CurrNr = name;
    }
    SetReference(name);
    WriteTransform("Ctra", false);
}

void TCADOutForm::WriteBasePlate() {
    const std::string name = E.Typ + E.Laenge + "-" + E.Breite + "-" + E.Hoehe + "-" + E.Raster;
    E.Layer = "160";
    WriteElementHeader();
    if (!IsKnownDefinition(name, true)) {
        WriteLine("DCreate=" + name);
        // The geometry line starts with the width, whereas the name starts with the length; keep
        // the two orders apart when changing either.
        std::string g = E.Typ + "=" + E.Breite + " " + E.Laenge + " " + E.Hoehe + " " + E.Raster;
        if (E.Typ == "RP") {
            g += " " + E.BX + " " + E.BY + " " + E.NX + " " + E.NY;
        }
        WriteLine(g);
        WriteLine("ArtNr=" + name);
        CurrNr = name;
    }
    SetReference(name);
    WriteTransform("Ctra", false);
}

void TCADOutForm::WriteSwGrid() {
    // The class decides the prefix, which serves both as the start of the name and as the key of
    // the geometry line.
    const std::string k = E.ClassNm == "TQvGrundplatteZelk" ? "ZK" : "SW";
    const std::string name = (k + E.Laenge + "-" + E.Breite + "-" + E.Hoehe).substr(0, 12);
    E.Layer = "160";
    WriteElementHeader();
    if (!IsKnownDefinition(name, true)) {
        WriteLine("DCreate=" + name);
    }
    WriteLine(k + "=" + E.Laenge + " " + E.Breite + " " + E.Hoehe + " " + E.Raster + " " + E.BX +
              " " + E.BY + " " + E.NX + " " + E.NY);
    WriteLine("ArtNr=" + name);
    CurrNr = name;
    WriteTransform("Ctra", false);
}

void TCADOutForm::WriteAngleCuboid() {
    const std::string name = "SVP" + E.Laenge + "-" + E.Breite + "-" + E.Hoehe + "-" + E.Raster;
    E.Layer = "160";
    WriteElementHeader();
    if (!IsKnownDefinition(name, true)) {
        WriteLine("DCreate=" + name);
        // Width comes first here and length first in the name: 200 x 100 x 25 on grid 25 is named
        // "SVP200-100-25-25" and written as "SVP=100 200 25 25".
        WriteLine("SVP=" + E.Breite + " " + E.Laenge + " " + E.Hoehe + " " + E.Raster);
    }
    SetReference(name);
    WriteTransform("Ctra", false);
}

void TCADOutForm::WriteCylinder() {
    const double d1 = StrToFloatAutoDef(E.DA1, 0), d2 = StrToFloatAutoDef(E.DA2, 0),
                 h = StrToFloatAutoDef(E.Hoehe, 0);
    // Unreadable sizes have become 0 above. Negative sizes, a zero height and two zero diameters
    // are refused; a single zero diameter passes and gives a cone with a tip.
    if (d1 < -1e-6 || d2 < -1e-6 || h < -1e-6 || (std::fabs(d1) < 1e-6 && std::fabs(d2) < 1e-6) ||
        std::fabs(h) < 1e-6) {
        return;
    }
    std::string name, geometry;
    // Equal diameters make a cylinder, "Z=20 50" named "Z20-50"; 20 and 10 make a cone, "C=20 10
    // 50" named "C20-10-50".
    if (std::fabs(d1 - d2) < 1e-6) {
        name = SafeFormat("Z%s-%s", {E.DA1, E.Hoehe});
        geometry = SafeFormat("Z=%s %s", {E.DA1, E.Hoehe});
    } else {
        name = SafeFormat("C%s-%s-%s", {E.DA1, E.DA2, E.Hoehe});
        geometry = SafeFormat("C=%s %s %s", {E.DA1, E.DA2, E.Hoehe});
    }
    ClearCountersOnGroupChange();
    WriteElementHeader();
    const int count = NextNameCount(name);
    if (count > 0) {
        name += "-N" + std::to_string(count);
    }
    // A changed or empty parent starts a new definition, whose name and transform are kept for the
    // group. With the same parent the solid is only added as a further body.
    if (E.Parent != CurrParent || E.Parent.empty()) {
        FGroupOpen = false;
        WriteLine("DCreate=" + name);
        FGroupName = name;
        FGroupTra = E.XTra;
    } else {
        FGroupOpen = true;
        WriteLine("BCreate");
    }
    WriteLine(geometry);
    WriteTransform("Ctra", false);
}

void TCADOutForm::WriteBall() {
    const std::string name = "Kugel" + E.Durchm;
    E.Layer = "160";
    WriteElementHeader();
    WriteLine("DCreate=" + name);
    WriteLine("K=" + E.Durchm);
    WriteLine("ArtNr=" + name);
    CurrNr = name;
    WriteTransform("Ctra", false);
}

void TCADOutForm::WriteBlockCoupling() {
    int r = 0;
    // The edge of the cube is the grid times NRaster, so 25 and 4 give 100. A grid that is no
    // whole number gives 25.
    const int s = TryStrToInt(E.Raster, r) ? E.NRaster * r : 25;
    const std::string name = "Blockkupplung" + std::to_string(s);
    E.Layer = "160";
    WriteElementHeader();
    WriteLine("DCreate=" + name);
    WriteLine(SafeFormat("Q=%d %d %d", {s, s, s}));
    WriteLine("ArtNr=" + name);
    CurrNr = name;
    WriteTransform("Ctra", false);
}

void TCADOutForm::WriteUnit() {
    E.Layer = "160";
    WriteElementHeader();
    WriteLine("ArtNr=" + E.ArtNr);
    WriteLineFmt("RZ%s", {E.LocalRZ});
    WriteTransform("Ctra", false);
    CurrNr = E.ArtNr;
}

void TCADOutForm::WriteRib() {
    if (E.KEListe.empty()) {
        return;
    }
    WriteElementHeader();
    const std::string name = "Spant" + E.Name;
    WriteLine("DCreate=" + name);
    for (const std::string& l : E.KEListe) {
        // One leading hyphen is taken off the edge text, so "-0 0 0 40" is written as "KE=0 0 0
        // 40".
        WriteLine("KE=" + (l.starts_with("-") ? l.substr(1) : l));
    }
    // Once written, the edges are dropped; a further call for the same element then stops at the
    // empty list.
    E.KEListe.clear();
    WriteLine("Plen=" + E.Hoehe);
    WriteLine("ArtNr=" + name);
    CurrNr = name;
    WriteTransform("Ctra", false);
}

void TCADOutForm::WriteFinishedPart() {
    WriteElementHeader();
    WriteLine("ArtNr=" + E.StepName);
    WriteTransform("Ctra", false);
}

void TCADOutForm::WritePoint() {
    E.Layer = "99";
    WriteElementHeader();
    if (!E.IText.empty()) {
        // Blanks separate the values of this line, so those inside the text become underscores. A
        // point with a text skips the look-up below.
        WriteLine("Punkt=" + E.X + " " + E.Y + " " + E.Z + " " + StringReplace(E.IText, " ", "_"));
        return;
    }
    std::string sect = E.Name;
    // One closing "a" or "b" is dropped for the section name: "P12a" is looked up as "P12".
    if (!sect.empty() && (sect.back() == 'a' || sect.back() == 'b')) {
        sect.pop_back();
    }
    // No writer fills these keys under an element's name; the look-up is kept for lists that do.
    const std::string options = FQv ? FQv->ReadString(sect, "Optionen") : std::string();
    const std::string index = FQv ? FQv->ReadString(sect, "ArtIndex") : std::string();
    // Without FQv both texts are empty and the point is written. Its label is built from the
    // coordinates: 10, 20 and 30 give "P_X10_Y20_Z30".
    if (options.find(" F") == std::string::npos && index != "9") {
        WriteLineFmt("Punkt=%s %s %s P_X%s_Y%s_Z%s", {E.X, E.Y, E.Z, E.X, E.Y, E.Z});
    }
}

// Reached only when the element's own article number is not in the library. It writes two records,
// the plate chosen by grid and then a generated body with its own header and transform.
void TCADOutForm::WriteAdapterPlate() {
    const TCadArticleTable& a = FSetup.Articles;
    // A grid other than these three leaves the article number as it was.
    if (E.Raster == "16") {
        E.ArtNr = a.AdapterPlate16;
    } else if (E.Raster == "25") {
        E.ArtNr = a.AdapterPlate25;
    } else if (E.Raster == "40") {
        E.ArtNr = a.AdapterPlate40;
    }
    WriteLibraryPart(E.ArtNr, true);
    E.Layer = "160";
    WriteElementHeader();
    WriteLine("DCreate=DeaS" + E.Laenge);
    WriteLine("DEA=25 " + E.Laenge + " " + E.Hoehe);
    WriteTransform("XTraH", false);
}

void TCADOutForm::WriteOtherKind() {
    const std::string m = ElementText();
    // Diameter and height are tried first, then the three block sizes, so an element with all of
    // them becomes a cylinder. Without either set it is only reported.
    if (E.Durchm != "0" && E.Hoehe != "0") {
        WriteCylinder();
        ReportStatus("Undefinierten Typ %s als Zylinder ausgegeben: %s", {E.Typ, m});
    } else if (E.Laenge != "0" && E.Breite != "0" && E.Hoehe != "0") {
        WriteBlock(E.Typ);
        ReportStatus("Undefinierten Typ %s als Quader ausgegeben: %s", {E.Typ, m});
    } else {
        ReportStatus("Undefinierten Typ %s nicht ausgegeben: %s", {E.Typ, m});
    }
    if (!E.Err.empty()) {
        // The error text of the element goes into the output itself, whichever branch was taken
        // above.
        WriteLine("#Error: " + E.Err);
    }
}

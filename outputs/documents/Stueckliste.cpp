// The bill of materials' build run and its element rows.
#include "Stueckliste.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DbUtils.h"
#include "IAComm.h"
#include "QvDrawParts.h"
#include "QvUtils.h"
#include "RtlStrings.h"
#include "StepNames.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

namespace {

// An element is a fixing when its Class text equals one of these exactly. The mode filter at the
// end of ReadElement uses this to drop fixings under vbmNone and to pick them for the loosely
// typed rows under vbmOnly, so a new fixing class has to be entered here to be filtered.
const char* const FixingClasses[] = {"TQvSchraubeDeprecated",
                                     "TQvSchraube",
                                     "TQvKTRX_Schraube",
                                     "TQvKTRX_Fixierung1Dreh",
                                     "TQvKTRX_Fixierung2Dreh",
                                     "TQvKTRX_Fixierung1Schwenk",
                                     "TQvKTRX_Fixierung2Schwenk",
                                     "TQvKTRX_Fixierung3Schwenk",
                                     "TQvKTRX_AbsteckpinDreh",
                                     "TQvKTRX_AbsteckpinLinear",
                                     "TQvKTRX_AbsteckpinSchwenk",
                                     "TQvKTRX_AbsteckpinEigen",
                                     "TQvKTRX_UnterlegscheibeShim",
                                     "TQvKTRX_TSlotAnchor_40D",
                                     "TQvKTRX_CenterPlate_40D",
                                     "TQvKTRX_TSlotNutShort_40D",
                                     "TQvKTRX_TSlotAdjust_40D"};

bool IsFixingClass(const std::string& Cls) {
    return std::any_of(std::begin(FixingClasses), std::end(FixingClasses),
                       [&](const char* c) { return Cls == c; });
}

// Group leads the summary line, ahead of the size key, so it decides where a line falls when the
// lines are ordered as text. AsIs concerns Code only; Bez is passed through TranslateText in
// either case.
struct TTypeRow {
    const char* Code;
    const char* Group;
    const char* Bez;
    bool AsIs; // compared without translation
};

// ReadElement scans the rows from the top and takes the first whose code matches the whole type,
// so "Q" does not catch "QL" or "QXL". Several codes may share one group.
const TTypeRow TypeTable[] = {
    {"QL", "04", "Quader Light", true},
    {"Q", "07", "Quader", true},
    {"QXL", "05", "Quader XL", false},
    {"XLV", "99", "Kugel XL", false},
    {"BA", "06", "Block-Kupplung Sonder A", false},
    {"BB", "06", "Block-Kupplung Sonder B", false},
    {"BF", "06", "Block-Kupplung Sonder F", false},
    {"BG", "06", "Block-Kupplung Sonder G", false},
    {"BC", "06", "Block-Kupplung Gerade", false},
    {"BD", "06", "Block-Kupplung T-förmig", false},
    {"BE", "06", "Block-Kupplung kreuzförmig", false},
    {"BH", "06", "Block-Kupplung 90°, dreifach", false},
    {"BI", "06", "Block-Kupplung 90°", false},
    {"XLBA", "06", "Block-Kupplung XL Sonder A", false},
    {"XLBB", "06", "Block-Kupplung XL Sonder B", false},
    {"XLBF", "06", "Block-Kupplung XL Sonder F", false},
    {"XLBG", "06", "Block-Kupplung XL Sonder G", false},
    {"XLBC", "06", "Block-Kupplung XL Gerade", false},
    {"XLBD", "06", "Block-Kupplung XL T-förmig", false},
    {"XLBE", "06", "Block-Kupplung XL kreuzförmig", false},
    {"XLBH", "06", "Block-Kupplung XL 90°, dreifach", false},
    {"XLBI", "06", "Block-Kupplung XL 90°", false},
    {"ST", "08", "Strebe", false},
    {"GP", "03", "Grundplatte", false},
    {"RP", "02", "Rastergrundplatte", false},
    {"AD", "02", "Adapterplatte", false},
    {"PS", "11", "Passstück", false},
    {"Unit", "11", "Spanneinheit", false},
    {"StdHA", "09", "Standard-Hauptaufnahme", false},
    {"VS", "09", "Verstellelement", false},
    {"MKin", "09", "Verstellelement", false},
    {"ZY", "12", "Zylinder", false},
    {"Schwert", "15", "Schwertstift", false},
    {"Kreuz", "16", "Kreuz", false},
    {"Glocke", "22", "Glocke", false},
    {"KU", "12", "Kugel", false},
    {"SF", "12", "Spitze federnd", false},
    {"S1", "12", "Spitze 1", true},
    {"S2", "12", "Spitze 2", true},
    {"SB", "09", "Schraubbock", false},
    {"RK", "12", "Referenzkugel", false},
    {"K1", "13", "Kniehebelspanner hor.", true},
    {"K2", "23", "Kniehebelspanner ver.", true},
    {"KH", "23", "Klemmhalter", false},
    {"PB", "12", "Prismenanlage", false},
    {"DB", "12", "Anlage", false},
    {"OccCylinderRect", "12", "Anlage", false},
    {"NH", "23", "Niederhalterfeder", false},
    {"NA", "23", "Aufnahme f. Niederhalterfeder", false},
    {"PR", "23", "Pratze", false},
    {"MR", "14", "Merovin", false},
    {"LB", "12", "Schild", false},
    {"SWGP", "01", "Sandwichplatte", false},
    {"SWZK", "01", "ZELK SW-Platte", false},
    {"XLGP", "01", "XL-Gitterplatte", false},
    {"MDyn", "10", "Dynamikelement", false},
    {"DIV", "98", "Diverse", false},
    {"ML", "06", "Torbal", false},
};

// Leading blanks are dropped first, so " 20 (x)" gives "20". Without a blank the whole text is
// returned, because substr accepts npos as its length.
std::string FirstWord(const std::string& S) {
    const std::string t = TrimLeft(S);
    return t.substr(0, t.find(' '));
}

std::string LastWord(const std::string& S) {
    const std::string t = TrimRight(S);
    const size_t p = t.rfind(' ');
    return p == std::string::npos ? t : t.substr(p + 1);
}

// This strips order suffixes: "12345-S1" gives "12345", and a text without a dash comes back
// whole.
std::string BeforeDash(const std::string& S) {
    return S.substr(0, S.find('-'));
}

// An empty text also yields true, so a caller that needs a real number must test for emptiness
// itself, as CompleteElement does.
bool AllDigits(const std::string& S) {
    return std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empty fields are kept so that positions stay meaningful: "a;;b" gives three fields, and an empty
// text gives one empty field, not an empty list.
std::vector<std::string> SplitFields(const std::string& S, char Sep) {
    std::vector<std::string> r;
    size_t from = 0;
    while (true) {
        const size_t p = S.find(Sep, from);
        r.push_back(S.substr(from, p == std::string::npos ? std::string::npos : p - from));
        if (p == std::string::npos) {
            return r;
        }
        from = p + 1;
    }
}

// Raster rounding upwards to the next multiple of R.
double RoundUpTo(double V, double R) {
    // A raster that is missing or zero would make the division below meaningless, so the value
    // passes through unrounded.
    if (R <= 0) {
        return V;
    }
    // The small deduction keeps floating-point noise from lifting an exact multiple by one step.
    // With R = 25, 50 stays 50 while 51 becomes 75.
    return std::ceil(V / R - 1e-9) * R;
}

// "a x b x c" of the three size texts, the smallest first; the texts stay as read.
std::string SizesInRisingOrder(const std::string& A, const std::string& B, const std::string& C) {
    std::pair<double, std::string> sizes[3] = {{ParseNumberDef(A, true, false, 0.0), A},
                                               {ParseNumberDef(B, true, false, 0.0), B},
                                               {ParseNumberDef(C, true, false, 0.0), C}};
    // Only the numbers are compared, so "100", "25", "50" become "25x50x100", where a text sort
    // would put "100" first. The stable sort leaves equal sizes in the order they were given.
    std::stable_sort(std::begin(sizes), std::end(sizes),
                     [](const auto& X, const auto& Y) { return X.first < Y.first; });
    return sizes[0].second + "x" + sizes[1].second + "x" + sizes[2].second;
}
} // namespace

// ---- the article table ----------------------------------------------------------------------

void TStklArticleTable::LoadFromFile(const std::string& FileName) {
    TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
    const std::string s = "StklArticleTable";
    auto rd = [&](const char* key) { return Trim(ini.ReadString(s, key)); };
    // The list is appended to below, so clearing it first keeps a second load from doubling the
    // entries.
    SmallPartExceptions.clear();
    // Blank entries, such as those from a trailing comma or an empty key, are skipped; otherwise
    // an empty article number would count as an exception.
    for (const std::string& f : SplitFields(rd("SmallPartExceptions"), ',')) {
        if (!Trim(f).empty()) {
            SmallPartExceptions.push_back(Trim(f));
        }
    }
    BlackKeep1 = rd("BlackKeep1");
    BlackKeep2 = rd("BlackKeep2");
    BlackFrom = rd("BlackFrom");
    BlackTo = rd("BlackTo");
    MainMountPrefix = rd("MainMountPrefix");
    Screw16 = rd("Screw16");
    Screw25Small = rd("Screw25Small");
    Screw25 = rd("Screw25");
    Screw40Small = rd("Screw40Small");
    Screw40 = rd("Screw40");
    Screw50Small = rd("Screw50Small");
    Screw50 = rd("Screw50");
    Pf25 = rd("Pf25");
    Pf40 = rd("Pf40");
    Pf50 = rd("Pf50");
    BlackNoSuffix = rd("BlackNoSuffix");
    // StklReset tests this flag and loads the table only while it is false, so later runs reuse
    // the values read here.
    Loaded = true;
}

// ---- texts of a line ------------------------------------------------------------------------

std::string SizeKey(const std::string& Dims) {
    std::int64_t key = 100000;
    int count = 0;
    size_t i = 0;
    while (i < Dims.size() && count < 9) {
        if (Dims[i] >= '0' && Dims[i] <= '9') {
            std::int64_t n = 0;
            while (i < Dims.size() && Dims[i] >= '0' && Dims[i] <= '9') {
                // The cap at 2^40 keeps a very long run of digits from overflowing the 64-bit
                // value: even the capped number times ten plus a digit still fits.
                n = std::min<std::int64_t>(n * 10 + (Dims[i] - '0'), INT64_C(1) << 40);
                ++i;
            }
            // The decimals are skipped here, so "12.5" counts as the one number 12 and its 5 is
            // not taken for a further size.
            if (i < Dims.size() && Dims[i] == '.') {
                ++i;
                while (i < Dims.size() && Dims[i] >= '0' && Dims[i] <= '9') {
                    ++i;
                }
            }
            ++count;
            key = std::min(key, INT64_C(2147483647) - n);
        } else {
            ++i;
        }
    }
    return IntToStr(key);
}

// SpecialPart uses this when a section has no length; Durchm goes before DA1, and the result is
// empty if both are.
std::string DiameterAcross(TSysIniFile& File, const std::string& Section) {
    const std::string d = File.ReadString(Section, "Durchm");
    return d.empty() ? File.ReadString(Section, "DA1") : d;
}

std::string NormalizeDims(const std::string& Dims) {
    // The equals sign tells the lettered form from the "a x b x c" form. Removing all blanks here
    // would run the sizes together, as in "K=12DA=10".
    if (Dims.find('=') != std::string::npos) {
        // Sizes named by letter ("K=12 DA=10") keep one space between them.
        std::string s;
        for (char c : Dims) {
            if (c != ' ' || (!s.empty() && s.back() != ' ')) {
                s += c;
            }
        }
        while (!s.empty() && s.back() == ' ') {
            s.pop_back();
        }
        return s;
    }
    std::string s;
    for (char c : Dims) {
        if (c != ' ') {
            s += c;
        }
    }
    // The sizes after the first are right-aligned so that rows line up: "25 x 50 x 100" becomes
    // "25x  50x 100", the middle size with its x filling five places and the last one four. A text
    // without an x is returned with just its blanks removed.
    const size_t x1 = s.find('x');
    if (x1 == std::string::npos) {
        return s;
    }
    const std::string first = s.substr(0, x1 + 1);
    const std::string rest = s.substr(x1 + 1);
    const size_t x2 = rest.find('x');
    if (x2 == std::string::npos) {
        return first + PadLeftChar(rest, 4, U' ');
    }
    return first + PadLeftChar(rest.substr(0, x2 + 1), 5, U' ') +
           PadLeftChar(rest.substr(x2 + 1), 4, U' ');
}

namespace {
// The number right after Key in the text, -1 without Key.
double NumberAfter(const std::string& Text, const std::string& Key) {
    // The first occurrence of Key counts, and the number ends at the first character that is
    // neither digit nor point. In "D20/D10xL50" the key "D" gives 20, "/D" gives 10 and "xL" gives
    // 50. A key with no number behind it also falls back to -1.
    const size_t p = Text.find(Key);
    if (p == std::string::npos) {
        return -1;
    }
    size_t e = p + Key.size();
    while (e < Text.size() &&
           (std::isdigit(static_cast<unsigned char>(Text[e])) || Text[e] == '.')) {
        ++e;
    }
    return ParseNumberDef(Text.substr(p + Key.size(), e - p - Key.size()), true, false, -1);
}

// The factor of the turned parts' weight per millimetre of length and square millimetre of
// diameter.
constexpr double TurnedFactor = 0.0039;

// This is the truncated cone formula with the circle constant already in the factor. For equal
// diameters the bracket divided by three is the diameter squared: 20 across and 50 long gives
// 0.0039 * 50 * 400 = 78. A band without height adds nothing.
double TurnedBand(double D0, double D1, double H) {
    return H > 0 ? TurnedFactor * H * (D0 * D0 + D0 * D1 + D1 * D1) / 3 : 0;
}

// A custom turned part's row names its sizes by letter, which the numbers read by "x" miss: a
// cylinder or pin "D20/D10xL50" or "20xL50", a ball tip "K=12 DA=10 DB=24 L=50" (its drawn body,
// the upper half of its ball on top). 0 when the text is not of that form.
double TurnedWeight(const std::string& Typ, const std::string& D) {
    if (Typ == "ZY" || Typ == "RB" || Typ == "Schwert") {
        const double l = NumberAfter(D, "xL");
        // With a leading D the diameters are read by letter, and a second one after "/D" makes the
        // part a cone. Without it the number before the x is the diameter at both ends, so
        // "20xL50" is a plain cylinder.
        const bool letters = !D.empty() && D[0] == 'D';
        const double d1 = letters ? NumberAfter(D, "D")
                                  : ParseNumberDef(D.substr(0, D.find('x')), true, false, -1);
        const double d2 = letters && D.find("/D") != std::string::npos ? NumberAfter(D, "/D") : d1;
        // A missing length or diameter arrives as -1 and turns into 0 here, which sends
        // EstimateWeight on to its formulas for sizes separated by x.
        return l > 0 && d1 >= 0 && d2 >= 0 ? TurnedBand(d1, d2, l) : 0;
    }
    if (Typ == "KU") {
        const double k = NumberAfter(D, "K="), da = NumberAfter(D, "DA="),
                     db = NumberAfter(D, "DB="), l = NumberAfter(D, "L=");
        if (k <= 0 || da <= 0 || db <= 0 || l <= 0) {
            return 0;
        }
        // Half a ball of diameter k has the volume of a cylinder k across and k/3 high, hence k *
        // k * k / 3 with the same factor. For K=12 that is 0.0039 * 1728 / 3, about 2.25. The
        // bands of the shape below it are then added.
        double w = TurnedFactor * k * k * k / 3;
        for (const TBallTipShape::TBand& b : BallTipShape(k, da, db, l, 0).Bands) {
            w += TurnedBand(b.D0, b.D1, b.H);
        }
        return w;
    }
    return 0;
}
} // namespace

std::string EstimateWeight(const std::string& Typ, const std::string& Raster,
                           const std::string& Dims) {
    // This compares as text: an empty raster and one of up to seven blanks sort no higher than
    // seven blanks and end here with "0". "25" sorts higher, since digits come after the blank. A
    // caller must therefore still have the raster in place when it wants a weight.
    if (Raster <= std::string(7, ' ')) {
        return "0";
    }
    // NormalizeDims pads the sizes with blanks, so they are taken out again: "D20x L50" has to
    // read "D20xL50" for the key "xL" to be found.
    std::string d;
    for (char c : Dims) {
        if (static_cast<unsigned char>(c) > 32) {
            d += c;
        }
    }
    // SpecialPart may append an article in brackets to a fitting piece's sizes; it must not be
    // read as part of the height.
    d = d.substr(0, d.find('('));
    if (const double turned = TurnedWeight(Typ, d); turned > 0) {
        return IntToStr(static_cast<std::int64_t>(std::round(turned)));
    }
    double v[3] = {0, 0, 0};
    // Each pass cuts one size off the front, so "25x50x100" fills all three values. A text with
    // fewer sizes leaves the rest at 0, and a formula that multiplies all three then gives 0. The
    // last size takes at most five characters.
    for (double& x : v) {
        const size_t p = d.find('x');
        std::string part;
        if (p == std::string::npos) {
            part = d.substr(0, 5);
            d.erase(0, part.size());
        } else {
            part = d.substr(0, p);
            d.erase(0, p + 1);
        }
        x = ParseNumberDef(part, true, false, 0.0);
    }
    auto is = [&](std::initializer_list<const char*> l) {
        return std::any_of(l.begin(), l.end(), [&](const char* c) { return Typ == c; });
    };
    double w = 0;
    // The machine bases' and robots' plates ("DEAGP", "RobotGP") weigh as the base plates, the
    // rests made for the design ("DB", a kernel-shape "OccCylinderRect") as the contact blocks.
    if (is({"GP", "RP", "AD", "DEAGP", "RobotGP"})) {
        // A plate of 500x300x20 gives 3000000 * 0.0024 = 7200.
        w = v[0] * v[1] * v[2] * 0.0024;
    } else if (is({"BA", "BB", "BF", "BG", "XLBA", "XLBB", "XLBF", "XLBG"})) {
        // Only the first two sizes count, with the second used twice, because ReadElement gives
        // types starting with B just the thickness twice: "50x50" gives 50 * 50 * 50 * 0.003 =
        // 375.
        w = v[0] * v[1] * v[1] * 0.003;
    } else if (is({"Q"})) {
        w = v[0] * v[1] * v[2] * 0.002;
    } else if (is({"QXL"})) {
        w = v[0] * v[1] * v[2] * 0.0008;
    } else if (is({"PS", "PB", "VS", "LB", "MR", "DB", "OccCylinderRect"})) {
        w = v[0] * v[1] * v[2] * 0.0027;
    } else if (is({"ZY", "RB", "Schwert"})) {
        w = v[0] * v[1] * v[1] * 0.0039;
    } else if (is({"Schwertstift", "Kreuz", "Glocke", "RobotAda"})) {
        // Their rows give the turned envelope: diameter, diameter, height.
        w = v[0] * v[1] * v[2] * TurnedFactor;
    } else if (is({"CNC"})) {
        // A CNC base by its outer box, as one aluminium body.
        w = v[0] * v[1] * v[2] * 0.0027;
    } else if (is({"SWGP"})) {
        w = v[0] * v[1] * v[2] * 0.001;
    } else if (is({"SWZK"})) {
        w = v[0] * v[1] * v[2] * 0.0012;
    } else if (is({"XLGP"})) {
        w = v[0] * v[1] * v[2] * 0.0015;
    } else if (is({"ML"})) {
        w = v[0] * v[1] * v[2] * 0.0011;
    } else if (is({"QL", "OL", "OU"})) {
        // These types are weighed from a table by raster and cross-section instead of by volume. r
        // stays 0 for an empty raster, and the test below then avoids a division by zero and
        // leaves the weight at 0.
        int r = 0;
        TryStrToInt(Trim(Raster), r);
        if (r > 0) {
            // k is the cross-section in raster steps and selects the column; the raster selects
            // the row. The value found is the weight per raster step of length. Raster 40 and
            // "80x80x400" give k = 2, f = 240 and 400 / 40 * 240 = 2400. A raster or step count
            // outside the table leaves f at 0. The sizes must arrive with the length last, as
            // ReadElement arranges them for cuboids.
            const double k = std::round(v[0] / r);
            double f = 0;
            const int rasters[3] = {25, 40, 50};
            const double table[3][3] = {{18, 60, 88}, {45, 240, 370}, {160, 430, 680}};
            for (int i = 0; i < 3; ++i) {
                if (r == rasters[i] && k >= 1 && k <= 3) {
                    f = table[i][static_cast<int>(k) - 1];
                }
            }
            w = std::round(v[2] / r * f);
            // Both variants start from the full weight: 2400 becomes 1200 for "OL" and 1600 for
            // "OU".
            if (Typ == "OL") {
                w = std::round(w / 2);
            } else if (Typ == "OU") {
                w = std::round(w / 1.5);
            }
        }
    }
    return IntToStr(static_cast<std::int64_t>(std::round(w)));
}

std::string FittingPieceText(const std::string& Raster, const std::string& Dims, bool Black) {
    const std::string r = Trim(Raster);
    // The extra on the height depends on the raster, and an unlisted raster adds none. It comes on
    // top of the 5 that each of the three sizes gets in A.
    int allowance = 0;
    if (r == "16") {
        allowance = 4;
    } else if (r == "25") {
        allowance = 6;
    } else if (r == "40") {
        allowance = 8;
    } else if (r == "50") {
        allowance = 10;
    }
    std::string rest = Dims;
    // Each call takes the text up to the next x and moves rest behind it. When no x is left, rest
    // becomes empty, so a missing size turns into an empty text instead of repeating the last one.
    auto cut = [&]() {
        const size_t p = rest.find('x');
        std::string t = rest.substr(0, p);
        rest = p == std::string::npos ? std::string() : rest.substr(p + 1);
        return t;
    };
    const std::string l = Trim(cut());
    const std::string b = Trim(cut());
    // The height ends at the first blank, so that an article in brackets after it is left out: "30
    // (123)" gives "30".
    const std::string h = FirstWord(rest);
    auto num = [](const std::string& s) {
        std::string t = s;
        std::replace(t.begin(), t.end(), ',', '.');
        return ParseNumberDef(t, true, false, 0.0);
    };
    // With raster 25 and "50x25x30" this gives 50 + 5, 25 + 5 and 30 + 6 + 5, so A is 55x30x41,
    // while L, B and H keep the texts as read.
    const std::string a =
        SafeFormat("%sx%sx%s", {FloatToStrTrim(num(l) + 5, 3), FloatToStrTrim(num(b) + 5, 3),
                                FloatToStrTrim(num(h) + allowance + 5, 3)});
    return "Qv=" + Raster + " M=EN-AW5083" + (Black ? " C-1" : " C-0") + " L=" + l + " B=" + b +
           " H=" + h + " A=" + a;
}

// ---- the form's run -------------------------------------------------------------------------

TStklForm::TStklForm() {
    InHouseListFile = "/K/Artikelnummerliste/ArtikelnummernTessaro.csv";
    // Row 0 carries the titles and row 1 stays blank, so the table has a body row before the first
    // run.
    Rows.assign(2, TStklRow{});
    const char* titles[] = {"Pos", "St.", "Nr.", "Benennung", "Qv", "Dimensionen", "Gewicht"};
    for (int i = 0; i < 7; ++i) {
        Rows[0][i] = i == 4 ? std::string(titles[i]) : TranslateText(titles[i]);
    }
}

void TStklForm::Step() {
    // The position is kept as a fraction and rounded only for display, so small steps are not
    // lost: with 9.5 per step the bar shows 10, then 19. The cap guards against summed steps
    // running past the end.
    BarPos += BarStep;
    SetProgress(std::min(static_cast<int>(std::lround(BarPos)), 100));
}

void TStklForm::StklReset() {
    // The table is read once per form. If the file is absent, Loaded stays false and the next
    // reset looks for it again.
    if (!ArticleTable.Loaded) {
        const std::string kit = JoinPath(AppResDir(), "kit-tables.ini");
        if (std::filesystem::exists(kit)) {
            ArticleTable.LoadFromFile(kit);
        }
    }
    InHouse = InternalMode;
    ModeButtonsEnabled = ProjectShown;
    if (!ProjectShown) {
        StatusText = TranslateText("Kein Projekt geladen");
    }
    BarPos = 0;
    SetProgress(0);
    KListe.clear();
    DListe.clear();
    FirstPf = true;
    PosNr = 0;
    // Dropping the cached lines here makes the next run read the in-house list afresh, so a
    // changed file takes effect without a restart.
    FInHouseRead = false;
    FInHouseLines.clear();
    // This sets the names of the catalogue columns for name and sizes. CompleteElement reads by
    // them, so the reset has to come before the first element.
    ArticleTextFields(lmNative, FFBez, FFDim);
}

// A run goes from reset to reading the list, then takes each element through ReadElement,
// CompleteElement and AddSummaryLine, which hand it on in the shared W. Connectors follow if the
// mode wants them, and StklFill ends the run. The mode and the black flag are stored first because
// those methods read them from the form.
void TStklForm::StklBuild(TVBMode Mode, bool Black) {
    StklReset();
    FMode = Mode;
    FBlack = Black;
    InF = std::make_unique<TSysIniFile>(ElementListFile.empty() ? JoinPath(AppTempDir(), "Qv.txt")
                                                                : ElementListFile,
                                        TSysIniFile::iReadOnly);
    // Counts beyond the sections the file holds would only read empty sections.
    const int sections = InF->SectionCount();
    const int elements = std::clamp(InF->ReadIntegerDef("Qv", "N", 0), 0, sections);
    const int connectors =
        Mode == vbmNone ? 0 : std::clamp(InF->ReadIntegerDef("VB", "N", 0), 0, sections);
    // Leaving here also keeps the division for the bar step below from dividing by zero. StklFill
    // is not reached on this path.
    if (elements + connectors <= 0) {
        StatusText = TranslateText("Keine Elemente gefunden, bitte erst Neuberechung starten");
        InF.reset();
        return;
    }
    BarStep = 95.0 / (static_cast<double>(elements) + connectors);
    for (int n = 1; n <= elements; ++n) {
        W.Weight.clear();
        if (ReadElement(n)) {
            CompleteElement();
            AddSummaryLine();
            // Such an element gives two lines, the second reusing W with the column's values. The
            // weight must be estimated before the raster is cleared, since an empty raster yields
            // "0". Pf is switched off so that the second line does not add the screws again.
            if (DEA) {
                // The column weighs as a turned cylinder of its diameter and length.
                W.Weight = EstimateWeight("ZY", W.Raster, LDEA);
                W.ArtShown = "DEA5";
                W.Bez = QvName;
                W.Dims = LDEA;
                W.Raster.clear();
                W.Pf = false;
                AddSummaryLine();
            }
        }
        // The step is also taken for elements that were left out, because the bar was divided by
        // the count of all sections.
        Step();
    }
    if (Mode != vbmNone) {
        ConnectorStep();
    }
    // ReadElement and SpecialPart read through this file object, so it is released only after the
    // element and connector passes.
    InF.reset();
    StklFill();
}

void TStklForm::CompleteElement() {
    // Cutting at the dash takes off suffixes such as "-S1", so a black article is looked up under
    // its plain number.
    const std::string base = BeforeDash(FirstWord(W.ArtNr));
    // An element without article number is a custom part, never a catalogue article.
    const bool catalogue =
        !base.empty() && (AllDigits(base) || (base.size() == 7 && AllDigits(base.substr(0, 6))));
    W.Pf = false;
    if (catalogue) {
        // The shown number keeps its suffix, although the lookup uses the plain one.
        W.ArtShown = W.ArtNr;
        const std::string ownDims = W.Dims;
        // If the article is not found, the name and sizes from ReadElement stay and the weight
        // stays empty. The fields are copied out before the query is closed below.
        TSysQuery* ds = nullptr;
        if (FindArticle(base, ds)) {
            // A memo beginning with "pf" marks the piece, and AddSummaryLine then adds the screws
            // unless the mode is vbmNone.
            W.Pf = ds->FieldByName("Memo").AsString().rfind("pf", 0) == 0;
            W.Weight = ds->FieldByName("Gewicht").AsString();
            W.Dims = ds->FieldByName(FFDim).AsString();
            W.Bez = Trim(ds->FieldByName(FFBez).AsString());
        }
        if (ArticleQuery().Active()) {
            ArticleQuery().Close();
        }
        // The robot adapter is made to the robot's hand: its catalogue row has no weight and no
        // sizes, so it is listed and weighed by its own body.
        if (W.Typ == "RobotAda" && ParseNumberDef(Trim(W.Weight), true, false, 0.0) <= 0) {
            W.Dims = ownDims;
            W.Weight = EstimateWeight(W.Typ, W.Raster, W.Dims);
        }
    } else {
        // A part made for the design is "Sonder"; a fitting piece and a fitting pin
        // ("RB-Std20-10-45") are ordered by their own article.
        W.ArtShown = W.Typ == "PS" || (W.Typ == "RB" && !W.ArtNr.empty()) ? W.ArtNr : "Sonder";
        if (QvName == "K") {
            W.ArtShown = TranslateText("Kugel");
        }
        // A part machined for the design weighs what its solid weighs; without one, its sizes
        // are estimated.
        W.Weight =
            ParseNumberDef(W.SolidWeight, true, false, 0.0) > 0
                ? W.SolidWeight
                : EstimateWeight(W.WeightTyp.empty() ? W.Typ : W.WeightTyp, W.Raster, W.Dims);
    }
}

void TStklForm::AddSummaryLine() {
    // The line has eight fields split by semicolons: group with size key, article, name, raster,
    // sizes, weight, an empty field and the fitting piece text. Whoever splits it relies on these
    // positions, so a new value belongs at the end or in the empty field.
    const std::string line = W.Group + SizeKey(W.Dims) + ";" + W.ArtShown + ";" + W.Bez + ";" +
                             PadLeftChar(W.Raster, 2, U' ') + ";" + W.Dims + ";" +
                             PadLeftChar(W.Weight, 7, U' ') + ";;" +
                             (W.Typ == "PS" ? W.PassText : std::string()) + " ";
    FSummarySL.push_back(line);
    if (FMode != vbmNone && W.Pf) {
        AddPfScrews();
    }
}

const std::vector<std::string>& TStklForm::InHouseLines() {
    if (!FInHouseRead) {
        // The flag is set before the file is opened, so a missing list is tried once per run and
        // not again for each part. The reference returned stays valid, but its content goes with
        // the next StklReset.
        FInHouseRead = true;
        // The file is read in binary and decoded as a whole before it is split. Binary reading
        // keeps the carriage returns, which is why they are cut off line by line below.
        std::ifstream in(InHouseListFile, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            std::istringstream lines(DecodeText(ss.str()));
            std::string l;
            while (std::getline(lines, l)) {
                if (!l.empty() && l.back() == '\r') {
                    l.pop_back();
                }
                FInHouseLines.push_back(l);
            }
        }
    }
    return FInHouseLines;
}

// This fills the article, name and sizes of the special types, and its false makes ReadElement
// drop the element. It reads W.Typ and W.Raster, so both must be set before the call.
bool TStklForm::SpecialPart(const std::string& S, std::string& Dims, const std::string& L,
                            const std::string& B, const std::string& H, const std::string& Diam) {
    const std::string fileName = InF->ReadString(S, "FileName");
    std::string step;
    if (!GetStepName(fileName, W.Typ, step)) {
        // Reported and left out, so that one odd part does not end the whole run.
        ShowErrorFmt("#Error in %s: no \"Ada-xx\\\" substring in sourcefilename \"%s\"",
                     {"GetStepName", fileName});
        return false;
    }
    std::string stepNorm = step;
    // File names may use either slash, and the folder compared with the in-house list is the part
    // before the last one.
    std::replace(stepNorm.begin(), stepNorm.end(), '\\', '/');
    const size_t slash = stepNorm.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : stepNorm.substr(0, slash);
    const size_t ap = step.find("Ada-");
    // Two readings of the same number are needed: adaNo is the two characters as text, with a
    // leading zero, for the search key, and adaId is the whole run of digits as a number. "Ada-07"
    // gives "07" and 7.
    std::string adaNo = ap == std::string::npos ? "" : step.substr(ap + 4, 2);
    int adaId = 0;
    {
        std::string digits;
        for (size_t i = ap == std::string::npos ? step.size() : ap + 4;
             i < step.size() && step[i] >= '0' && step[i] <= '9'; ++i) {
            digits += step[i];
        }
        TryStrToInt(digits, adaId);
    }
    if (InHouse && step.find("Ada") != std::string::npos) {
        const std::string key =
            W.Typ == "PS" ? W.Typ + adaNo : W.Typ + "-" + GetDimsFromAda(adaId, W.Typ);
        // A line fits when its second field is exactly the folder and its third contains the key;
        // the first field is then the article. The first fit wins, and without one the article
        // number stays as it was.
        for (const std::string& line : InHouseLines()) {
            const std::vector<std::string> f = SplitFields(line, ';');
            if (f.size() >= 3 && f[1] == folder && ContainsText(f[2], key)) {
                W.ArtNr = f[0];
                break;
            }
        }
        // y starts at 1 so that a failed lookup does not add the "R"; only a value found to be
        // practically zero does.
        double y = 1;
        if (W.Typ == "PS" && GetAdaY(adaId, y) && std::fabs(y) <= 1e-6) {
            W.ArtNr += "R";
        }
        // The black suffix comes after the "R", giving an ending of "R-1".
        if (FBlack) {
            W.ArtNr += "-1";
        }
        if (W.Typ != "PS") {
            W.Bez = TranslateText(W.Typ);
            Dims = SafeFormat("D%sxH%s", {Diam, H});
        } else {
            // The catalogue is searched by the raster sizes the piece has to be cut from, with the
            // smaller of length and width first. With raster 25, 60x30x20 is rounded up to
            // 75x50x25 and searched as 50, 75 and 25.
            const double r = ParseNumberDef(W.Raster, true, false, 0.0);
            double l = RoundUpTo(ParseNumberDef(L, true, false, 0.0), r);
            double b = RoundUpTo(ParseNumberDef(B, true, false, 0.0), r);
            const double h = RoundUpTo(ParseNumberDef(H, true, false, 0.0), r);
            if (b < l) {
                std::swap(l, b);
            }
            const std::string found =
                FindArticleByNameAndDims("Passstück", static_cast<int>(r), l, b, h);
            // The line shows the real sizes, not the rounded ones, with the catalogue article
            // found for them in brackets.
            Dims = found.empty() ? SafeFormat("%sx%sx%s", {L, B, H})
                                 : SafeFormat("%sx%sx%s (%s)", {L, B, H, found});
            // ReadElement must not normalize this text: that would remove the blank before the
            // bracket, and FittingPieceText needs the blank to find the end of the height.
            FLowerDims = false;
        }
    } else {
        // A kernel solid's section gives its diameter and height only: across it is that
        // diameter both ways.
        const std::string l = L.empty() ? DiameterAcross(*InF, S) : L;
        // With a diameter of 30 and a height of 12 and neither length nor width, this gives
        // "30x30x12".
        Dims = l + "x" + (B.empty() ? l : B) + "x" + H;
        std::string fn = fileName;
        std::replace(fn.begin(), fn.end(), '\\', '/');
        const size_t fs = fn.rfind('/');
        std::string base = fs == std::string::npos ? fn : fn.substr(fs + 1);
        base = base.substr(0, base.rfind('.'));
        if (StartsText("TQvOccElement", base)) {
            // The length is limited because substr throws when it starts beyond the end, which a
            // short name would cause.
            base = base.substr(std::min<size_t>(16, base.size()));
        }
        const std::string dir = fs == std::string::npos ? "" : fn.substr(0, fs);
        const size_t ds = dir.rfind('/');
        // The article is made of the last folder's name and the bare file name:
        // "x/Ada-07/Part12.stp" gives "Ada-07Part12".
        W.ArtNr = (ds == std::string::npos ? dir : dir.substr(ds + 1)) + base;
        if (FBlack) {
            W.ArtNr += "-1";
        }
    }
    if (InF->ReadString(S, "Class") == "TQvPassstueckShim") {
        W.Bez = "Shimblock-Oberteil";
    }
    // The group is appended last, so it also follows the names set above.
    W.Bez += " : " + InF->ReadString(S, "Group");
    return true;
}

// This reads one section into W and returns whether the element gets a line. The steps build on
// each other: type and article are settled first, then the sizes, then group and name, and the
// mode filter comes last because it needs the final type, name and article.
bool TStklForm::ReadElement(int N) {
    const std::string S = SafeFormat("Qv-%0.4d", {N});
    // Everything kept per element is reset here, so an early return cannot leave values of the
    // previous element behind.
    W = TWork{};
    DEA = false;
    FLowerDims = true;
    const std::string cls = InF->ReadString(S, "Class");
    QvName = InF->ReadString(S, "Name");
    if (StartsText("FP-", QvName) && ContainsText(cls, "FootplateConnector")) {
        QvName = TranslateText("Abstecker für Fußplatte");
    }
    W.Typ = InF->ReadString(S, "Typ");
    // The name stands in for a missing or generic type. Only when that is empty too does the class
    // decide, which yields "KTRX" for the classes beginning so.
    if (W.Typ == "Solid" || W.Typ.empty()) {
        W.Typ = QvName;
    }
    if (W.Typ.empty() && StartsText("TQvKTRX", cls)) {
        W.Typ = "KTRX";
    }
    W.Raster = InF->ReadString(S, "Raster");
    std::string art;
    if (!TArtNrChecker::IsArtNr(InF->ReadString(S, "ArtNr"), art)) {
        // A fitting pin is ordered by its own article ("RB-Std20-10-45").
        art = W.Typ == "RB" ? Trim(InF->ReadString(S, "ArtNr")) : std::string();
        if (art == "-1") {
            art.clear();
        }
    }
    W.ArtNr = art;
    // Several sections can belong to one ordered article. The first is listed under the root's
    // number and the middle and last ones are skipped, so the article is counted once.
    const std::string sub = InF->ReadString(S, "SubArtNrState");
    // A broken list from the file leaves the piece out instead of ending the run.
    if (sub == "subFirst") {
        W.ArtNr = InF->ReadString(S, "RootArtNr");
        if (W.ArtNr.empty()) {
            return false;
        }
    } else if (sub == "subMid" || sub == "subLast") {
        return false;
    }
    // A number ending in "__P" and a part index stands for one article in several parts.
    // "12345__P1" is listed as "12345" and "12345__P2" is left out.
    if (const size_t p = W.ArtNr.find("__P"); p != std::string::npos) {
        if (Trim(W.ArtNr.substr(p + 3)) != "1") {
            return false;
        }
        W.ArtNr.erase(p);
    }
    if (FBlack && !W.ArtNr.empty()) {
        // In black, numbers beginning with 10, 11 or 12 get "-S1", except the two kept ones from
        // the article table. One further article is swapped for another number instead of getting
        // a suffix.
        const std::string two = W.ArtNr.substr(0, 2);
        if (W.ArtNr != ArticleTable.BlackKeep1 && (two == "10" || two == "11" || two == "12")) {
            if (W.ArtNr != ArticleTable.BlackKeep2) {
                W.ArtNr += "-S1";
            }
        } else if (W.ArtNr == ArticleTable.BlackFrom) {
            W.ArtNr = ArticleTable.BlackTo;
        }
    }
    std::string len = InF->ReadString(S, "Laenge");
    std::string wid = InF->ReadString(S, "Breite");
    std::string hei = InF->ReadString(S, "Hoehe");
    // a fitting piece and a rest machined for the design weigh what their solid weighs
    W.SolidWeight = Trim(InF->ReadString(S, "Gewicht"));
    std::string diam = InF->ReadString(S, "Durchm");
    if (diam.empty()) {
        const std::string da1 = InF->ReadString(S, "DA1");
        const std::string da2 = InF->ReadString(S, "DA2");
        if (da1 == "0" && da2 == "0") {
            return false;
        }
        // A second diameter is written only when it differs: 20 and 10 give "D20/D10", 20 and 20
        // give "D20". TurnedWeight reads both forms.
        diam = !da2.empty() && da2 != da1 ? SafeFormat("D%s/D%s", {da1, da2})
                                          : SafeFormat("D%s", {da1});
    }
    // A CNC base writes no sizes of its own, only its outer size for the CNC window.
    if (cls == "TCncBasis" && len.empty() && wid.empty() && hei.empty()) {
        // Exactly three fields are required. As SplitFields keeps empty ones, a doubled blank
        // gives four and the size is ignored.
        const std::vector<std::string> size = SplitFields(Trim(InF->ReadString(S, "Size")), ' ');
        if (size.size() == 3) {
            len = size[0];
            wid = size[1];
            hei = size[2];
            // Only the weight estimate uses this type, so the part is weighed by its outer box
            // while W.Typ still decides group and name.
            W.WeightTyp = "CNC";
        }
    }
    const std::string thk = InF->ReadString(S, "Dicke");
    // The length is kept aside because the next step may overwrite len, and the cuboids further
    // down need the original.
    const std::string rodLen = len;
    // A bar has only a thickness and a length. Thickness 50 and length 400 become 50, 50 and 400,
    // so the length ends up in the height.
    if (!thk.empty() && wid.empty() && hei.empty()) {
        hei = len;
        wid = thk;
        len = thk;
    }
    if (W.Typ == "SWGP" && QvName.find("Zelk") != std::string::npos) {
        W.Typ = "SWZK";
    }
    // The check for an empty prefix matters while no article table is loaded; otherwise an empty
    // prefix could match any number.
    if (!ArticleTable.MainMountPrefix.empty() &&
        StartsText(ArticleTable.MainMountPrefix, W.ArtNr)) {
        W.Typ = "StdHA";
    }
    std::string text;
    // The branches build one text, "group;name", which is split again below at its first
    // semicolon. An element with neither type nor article has nothing to be listed under and is
    // dropped.
    if (W.Typ.empty()) {
        if (W.ArtNr.empty()) {
            return false;
        }
        const std::string name = ArticleName(BeforeDash(W.ArtNr));
        text = !name.empty() ? SafeFormat("71;%s", {name}) : SafeFormat("71;%s %s", {W.ArtNr, cls});
    } else if (W.Typ == "M" && W.ArtNr.empty()) {
        return false;
    } else if (W.Typ == "TQvAddOn") {
        text = SafeFormat("71;%s", {ArticleName(W.ArtNr)});
    } else {
        bool found = false;
        for (const TTypeRow& r : TypeTable) {
            if (W.Typ == (r.AsIs ? std::string(r.Code) : TranslateText(r.Code))) {
                text = std::string(r.Group) + ";" + TranslateText(r.Bez);
                found = true;
                break;
            }
        }
        if (!found) {
            std::string dummy;
            if (W.Typ == "DEA5+Adapter") {
                text = "07;" + W.Typ;
                // With its column's diameter the line reads as a cylinder's.
                const std::string d = InF->ReadString(S, "Durchm");
                LDEA = d.empty() ? len : NormalizeDims("D" + d + " x L" + len);
                DEA = true;
            } else if (W.Typ == "KTRX") {
                text = SafeFormat(W.ArtNr.empty() ? "02;Kolbrin %s" : "01;Kolbrin %s", {cls});
            } else if (W.ArtNr.empty()) {
                text = SafeFormat(TranslateText("82;%s"), {W.Typ});
            } else if (W.Typ == "RB") {
                // Its article is in the number column; the first word keeps it paired.
                text = "72;RB " + TranslateText("Bolzen");
            } else if (TArtNrChecker::IsArtNr(W.ArtNr, dummy)) {
                text = SafeFormat("72;%s", {W.Typ});
            } else {
                text = SafeFormat("72;%s %s", {W.Typ, W.ArtNr});
            }
        }
    }
    const size_t sc = text.find(';');
    W.Group = text.substr(0, sc);
    W.Bez = sc == std::string::npos ? std::string() : text.substr(sc + 1);
    std::string dims = len + "x" + wid + "x" + hei;
    const bool special =
        W.Typ == "PS" || W.Typ == "Schwertstift" || W.Typ == "Glocke" || W.Typ == "Kreuz";
    if (W.Typ == "Q" || W.Typ == "QL" || W.Typ == "QXL") {
        // A cuboid of special length gives its three sizes and no thickness: the cross-section
        // comes first and the length last, as with a thickness.
        dims = !thk.empty() || wid.empty() || hei.empty() ? thk + "x" + thk + "x" + rodLen
                                                          : SizesInRisingOrder(len, wid, hei);
    }
    // The number set here is not made of digits, so CompleteElement treats the tip as a custom
    // part. The sizes are written with letters, the form that NormalizeDims keeps and TurnedWeight
    // reads.
    if (W.Typ == "KU" && W.ArtNr.empty()) {
        W.ArtNr = TranslateText("Sonder");
        dims = SafeFormat("K=%s DA=%s DB=%s L=%s",
                          {InF->ReadString(S, "ParamK"), InF->ReadString(S, "ParamDA"),
                           InF->ReadString(S, "ParamDB"), InF->ReadString(S, "ParamL")});
    }
    if (!special) {
        // For these types the height holds the length, moved there above when only a thickness was
        // given. The " x L" is what TurnedWeight looks for once the blanks are gone.
        if (W.Typ == "ZY" || StartsText("Hakenspanner", W.Typ) || W.Typ == "RB") {
            dims = diam + " x L" + hei;
        } else if (W.Typ == "XLV") {
            dims = diam;
        } else if (W.Bez.find(" DIN") != std::string::npos) {
            // For standard parts the size is the last word of the type, so the box sizes are
            // replaced.
            dims = LastWord(W.Typ);
        }
    } else if (!SpecialPart(S, dims, len, wid, hei, diam)) {
        return false;
    }
    // This comes after the other choices and overrides them, leaving two equal sizes for the types
    // starting with B.
    if (!W.Typ.empty() && W.Typ[0] == 'B') {
        dims = thk + "x" + thk;
    }
    if (FLowerDims) {
        dims = NormalizeDims(dims);
    }
    W.Dims = dims;
    // The fitting piece text needs the final sizes, so it is built only here. The article is
    // reduced to its first word.
    if (W.Typ == "PS") {
        W.ArtNr = FirstWord(W.ArtNr);
        W.PassText = FittingPieceText(W.Raster, W.Dims, FBlack);
    }
    // The mode filter.
    bool listed = !W.Bez.empty() && cls != "TQvRefPunkt" && cls != "TQvBlech";
    const bool fixing = IsFixingClass(cls);
    // For these loosely typed rows the class alone decides in the two filtered modes, and it
    // overrides the test above, even for an empty name. Other types keep their result under
    // vbmOnly.
    if ((listed && W.Typ == "KTRX") || W.Typ == "DIV" || W.Typ.empty()) {
        if (FMode == vbmNone) {
            listed = !fixing;
        } else if (FMode == vbmOnly) {
            listed = fixing;
        }
    }
    if (FMode == vbmNone && listed && fixing) {
        listed = false;
    }
    if (W.Typ == TranslateText("KTRX")) {
        const std::string b = BeforeDash(W.ArtNr);
        // A number counts as small when it has five characters, begins with 1 and is not among the
        // exceptions of the article table.
        const bool small = b.size() == 5 && b[0] == '1' &&
                           std::find(ArticleTable.SmallPartExceptions.begin(),
                                     ArticleTable.SmallPartExceptions.end(),
                                     b) == ArticleTable.SmallPartExceptions.end();
        // This changes only group and name; whether the element is listed was settled above.
        // "Kolbrin TQvKTRX_CenterPlate_40D" becomes "CenterPlate_40D" in group 72, and a name
        // without "KTRX_" becomes empty.
        if ((FMode == vbmOnly && !small) || (FMode == vbmNone && small)) {
            W.Group = "72";
            const size_t k = W.Bez.find("KTRX_");
            W.Bez = k == std::string::npos ? std::string() : FirstWord(W.Bez.substr(k + 5));
        }
    }
    return listed;
}

// The kit profiles as tables: the five profile lines by position in their line, the other
// lines row by row, and the searches over the ordinal ranges.
#include <cmath>

#include "QvUtils.h"
#include "SysWin.Messages.h"

namespace {

// The values a profile's helpers read; one row per profile.
struct TProfileRow {
    int Line = -1;     // 0..4 for the five profile lines, -1 elsewhere
    char Variant = 0;  // 'S', 'D', 'T', 'F', 'R'; 0 for markers and the other lines
    double Raster = 0; // Rastermass
    int NW = 0;        // NRaster
    int NH = 0;        // NRasterHeight
    double Width = 0;  // Profilweite
    double SandwichBase = 0;
};

// Both ends are inclusive, so the Min and Max markers count as held by their range.
struct TRange {
    TQvProfile First;
    TQvProfile Last;
    bool Holds(TQvProfile P) const { return P >= First && P <= Last; }
};

// The position in this array is the Line number stored in a row. The classic line must stay at 0,
// because MakeRow picks ClassicSizes for that index.
constexpr TRange FiveLines[5] = {{apQvMin, apQvMax},
                                 {apQEMMin, apQEMMax},
                                 {apZUKMin, apZUKMax},
                                 {apYRXMin, apYRXMax},
                                 {apQOBMin, apQOBMax}};
constexpr TRange KBLine{apKBMin, apKBMax};
constexpr TRange SandwichLine{apSWMin, apSWMax};
constexpr TRange DeaLine{apDeaMin, apDeaMax};
constexpr TRange CncLine{apCncMin, apCncMax};

// One profile of a line. It carries no enumerator: its position in the array stands for the
// distance from the line's Min marker, so the arrays must follow the order of the enumeration.
struct TSizeItem {
    int Raster;
    char Variant;
};
// The profiles between a line's markers, in their order; the classic line alone has 16 mm.
constexpr TSizeItem ClassicSizes[] = {
    {16, 'S'}, {16, 'D'}, {16, 'T'}, {25, 'S'}, {25, 'D'}, {25, 'T'}, {25, 'F'}, {25, 'R'},
    {40, 'S'}, {40, 'D'}, {40, 'T'}, {40, 'F'}, {40, 'R'}, {50, 'S'}, {50, 'D'}, {50, 'T'}};
// Shared by the four lines after the classic one, so a size added to one of them shifts the
// positions for all four.
constexpr TSizeItem OtherLineSizes[] = {{25, 'S'}, {25, 'D'}, {25, 'T'}, {25, 'F'}, {25, 'R'},
                                        {40, 'S'}, {40, 'D'}, {40, 'T'}, {40, 'F'}, {40, 'R'},
                                        {50, 'S'}, {50, 'D'}, {50, 'T'}};

// Here each row names its profile, so MakeRow finds it by comparison and the order of the rows
// does not matter. Width is written out because it does not always follow from raster and count:
// apDea16 has raster 16, one unit and width 208.
struct TOtherRow {
    TQvProfile P;
    double Raster;
    double SandwichBase;
    int NW;
    int NH;
    double Width;
};
// Every profile from the sandwich line to the positioning kit.
constexpr TOtherRow OtherRows[] = {
    {apSWMin, 0, 0, 1, 1, 0},          {apSW16Qv16, 16, 16, 1, 1, 16},
    {apSW25Qv16, 25, 16, 1, 1, 25},    {apSW25Qv25, 25, 25, 1, 1, 25},
    {apSW40Qv16, 40, 16, 1, 1, 40},    {apSW40Qv25, 40, 25, 1, 1, 40},
    {apSW40Qv40, 40, 40, 1, 1, 40},    {apSW50Qv25, 50, 25, 1, 1, 50},
    {apSW50Qv40, 50, 40, 1, 1, 50},    {apSW50Qv50, 50, 50, 1, 1, 50},
    {apSW100Qv25, 100, 25, 1, 1, 100}, {apSW100Qv40, 100, 40, 1, 1, 100},
    {apSW100Qv50, 100, 50, 1, 1, 100}, {apSW200Qv25, 200, 25, 1, 1, 200},
    {apSW200Qv40, 200, 40, 1, 1, 200}, {apSW200Qv50, 200, 50, 1, 1, 200},
    {apSWMax, 0, 0, 1, 1, 0},          {apDeaMin, 0, 0, 1, 1, 0},
    {apDea16, 16, 0, 1, 1, 208},       {apDea25, 25, 0, 1, 1, 200},
    {apDea40, 40, 0, 1, 1, 200},       {apDea50, 50, 0, 1, 1, 200},
    {apDeaMax, 0, 0, 1, 1, 0},         {apCncMin, 0, 0, 1, 1, 150},
    {apCnc16, 16, 0, 1, 1, 150},       {apCnc25, 25, 0, 1, 1, 150},
    {apCnc40, 40, 0, 1, 1, 150},       {apCnc50, 50, 0, 1, 1, 150},
    {apCncMax, 0, 0, 1, 1, 150},       {apVJKMin, 0, 0, 1, 1, 100},
    {apVJK100, 100, 0, 1, 1, 100},     {apVJKMax, 0, 0, 1, 1, 100},
    {apKBMin, 0, 0, 0, 0, 0},          {apKB25D, 25, 0, 2, 2, 50},
    {apKB25T, 25, 0, 3, 3, 75},        {apKB40D, 40, 0, 2, 2, 80},
    {apKB40T, 40, 0, 3, 3, 120},       {apKBMax, 0, 0, 0, 0, 0},
};

// Gives the units across and in height for a variant letter. F and R are the flat forms, 2 x 1 and
// 3 x 2; an unlisted letter gives 0 x 0.
void CountsOfVariant(char V, int& NW, int& NH) {
    switch (V) {
    case 'S':
        NW = 1, NH = 1;
        break;
    case 'D':
        NW = 2, NH = 2;
        break;
    case 'T':
        NW = 3, NH = 3;
        break;
    case 'F':
        NW = 2, NH = 1;
        break;
    case 'R':
        NW = 3, NH = 2;
        break;
    default:
        NW = 0, NH = 0;
    }
}

// Builds a row by trying the five lines first, where the ordinal decides the size, and then the
// explicit table. A profile found in neither keeps the defaults: no line, no variant and zeros.
TProfileRow MakeRow(TQvProfile P) {
    TProfileRow r;
    for (int line = 0; line < 5; ++line) {
        const TRange& range = FiveLines[line];
        if (!range.Holds(P)) {
            continue;
        }
        r.Line = line;
        // The Min marker gives -1 and the first real profile 0. In the classic line the fourth
        // profile after the marker has pos 3, which is 25 S.
        const int pos = P - range.First - 1;
        const int n = line == 0 ? int(std::size(ClassicSizes)) : int(std::size(OtherLineSizes));
        // Markers fail this test and keep Line but get no variant. Code that needs a real profile
        // must therefore test Variant as well as Line.
        if (pos >= 0 && pos < n) {
            const TSizeItem& s = line == 0 ? ClassicSizes[pos] : OtherLineSizes[pos];
            r.Variant = s.Variant;
            r.Raster = s.Raster;
            CountsOfVariant(s.Variant, r.NW, r.NH);
            // For example 25 T has three units across and a width of 75.
            r.Width = r.NW * r.Raster;
        }
        return r;
    }
    for (const TOtherRow& o : OtherRows) {
        if (o.P == P) {
            r.Raster = o.Raster;
            r.SandwichBase = o.SandwichBase;
            r.NW = o.NW;
            r.NH = o.NH;
            r.Width = o.Width;
            return r;
        }
    }
    return r; // apNone, apBlocked, apUnknown and values outside the enumeration
}

// Holds a row for every value of one byte, so a lookup needs no range check and values outside the
// enumeration find a default row.
struct TProfileTable {
    TProfileRow Rows[256];
    TProfileTable() {
        for (int i = 0; i < 256; ++i) {
            Rows[i] = MakeRow(static_cast<TQvProfile>(i));
        }
    }
};

const TProfileRow& Row(TQvProfile P) {
    // Built on the first call, and the language makes this initialization happen once even with
    // several threads. The table is constant afterwards, so references to its rows stay valid
    // until the program ends.
    static const TProfileTable table;
    return table.Rows[static_cast<std::uint8_t>(P)];
}

// True for the real profiles of the five lines; their markers and the sandwich, KB and other rows
// have no variant letter.
bool IsLineProfile(TQvProfile P) {
    return Row(P).Variant != 0;
}

// Maps the rasters 16, 25, 40 and 50 to 1 to 4 and anything else to 0. BaseSingleProfile uses the
// result as an array index, so a new raster here needs an entry there too.
int RasterIndexOf(double Raster) {
    switch (RoundHalfAway(Raster)) {
    case 16:
        return 1;
    case 25:
        return 2;
    case 40:
        return 3;
    case 50:
        return 4;
    default:
        return 0;
    }
}

// The profile of the same line and raster with another variant letter; apNone when none.
TQvProfile SameLineVariant(TQvProfile P, char Variant) {
    const TProfileRow& r = Row(P);
    if (r.Line < 0 || r.Variant == 0) {
        return apNone;
    }
    const TRange& range = FiveLines[r.Line];
    // Starts after the Min marker and stops before Max, so a marker is not returned.
    for (int i = range.First + 1; i < range.Last; ++i) {
        const TProfileRow& o = Row(static_cast<TQvProfile>(i));
        // Exact comparison works because both rasters are whole numbers from the same tables.
        if (o.Raster == r.Raster && o.Variant == Variant) {
            return static_cast<TQvProfile>(i);
        }
    }
    return apNone;
}

// S, D (and with T also T) of any of the five lines with that raster.
bool IsFamilyMember(TQvProfile P, double Raster, bool WithTriple) {
    // The line is left out of the test on purpose of the callers' rule: a QEM profile and a
    // classic one of the same raster are family. F and R do not belong.
    const TProfileRow& r = Row(P);
    return r.Variant != 0 && r.Raster == Raster &&
           (r.Variant == 'S' || r.Variant == 'D' || (WithTriple && r.Variant == 'T'));
}

bool SameNumber(double A, double B) {
    return std::fabs(A - B) < 1e-6;
}

} // namespace

// ---- TQvProfileHelper -------------------------------------------------------------------------

std::string TQvProfileHelper::DBDimensionText(TQvProfile P, std::string_view Prefix) {
    return SafeFormat("%s\"%s\"", {Prefix, ToString(P)});
}

std::string TQvProfileHelper::SizeText(TQvProfile P) {
    const bool defined = Row(P).Line >= 0 || KBLine.Holds(P);
    QV_ASSERT_MSG(defined, "SizeText: " + ToString(P));
    // Where the assertion lets the program go on, the caller still gets a usable size text.
    if (!defined) {
        return "40D";
    }
    const std::string name = ToString(P);
    // The size is the end of the name, two digits and a letter such as 25S. Profile names must
    // keep that ending.
    return name.substr(name.size() - 3);
}

double TQvProfileHelper::Rastermass(TQvProfile P) {
    return Row(P).Raster;
}

int TQvProfileHelper::RasterIndex(TQvProfile P) {
    return RasterIndexOf(Rastermass(P));
}

int TQvProfileHelper::NRaster(TQvProfile P) {
    return Row(P).NW;
}

int TQvProfileHelper::NRasterHeight(TQvProfile P) {
    return Row(P).NH;
}

double TQvProfileHelper::Profilweite(TQvProfile P) {
    return Row(P).Width;
}

double TQvProfileHelper::ConnectionCost(TQvProfile P) {
    const TProfileRow& r = Row(P);
    struct TCost {
        int Raster;
        double S, D, T, F, R;
    };
    // The same for all five lines; combinations without a profile cost 100.
    static constexpr TCost Costs[] = {{16, 15, 25, 100, 100, 100},
                                      {25, 100, 150, 200, 125, 175},
                                      {40, 150, 660, 800, 330, 730},
                                      {50, 180, 1320, 1600, 100, 100}};
    for (const TCost& c : Costs) {
        // Profiles without a variant letter skip the whole table and cost 100. A classic 40 D
        // matches the third row and costs 660.
        if (r.Variant == 0 || r.Raster != c.Raster) {
            continue;
        }
        switch (r.Variant) {
        case 'S':
            return c.S;
        case 'D':
            return c.D;
        case 'T':
            return c.T;
        case 'F':
            return c.F;
        case 'R':
            return c.R;
        }
    }
    return 100;
}

double TQvProfileHelper::HoleRaster(TQvProfile P) {
    // The KB profiles use 10 whatever their raster of 25 or 40. The test needs these profiles to
    // stay together in the enumeration.
    return P >= apKB25D && P <= apKB40T ? 10 : Rastermass(P);
}

double TQvProfileHelper::BaseGrid(TQvProfile P) {
    return DeaLine.Holds(P) || CncLine.Holds(P) ? 100 : 0;
}

double TQvProfileHelper::SandwichBaseRaster(TQvProfile P) {
    return Row(P).SandwichBase;
}

int TQvProfileHelper::BaseRasterIndex(TQvProfile P) {
    const TProfileRow& r = Row(P);
    // Profiles of the five lines use their own raster, the others the raster of their sandwich
    // base. apSW40Qv25 gives 2, from the base 25 and not from 40; a row without a base gives 0.
    return RasterIndexOf(r.Line >= 0 ? r.Raster : r.SandwichBase);
}

TQvProfile TQvProfileHelper::BaseSingleProfile(TQvProfile P) {
    // Indexed by BaseRasterIndex, with apNone in slot 0 for profiles without a base. The answer is
    // a classic profile even for the other lines: apQEM40D gives apQv40S.
    static constexpr TQvProfile Singles[] = {apNone, apQv16S, apQv25S, apQv40S, apQv50S};
    return Singles[BaseRasterIndex(P)];
}

int TQvProfileHelper::AnchorScrewSize(TQvProfile P) {
    if (P == apKB25D || P == apKB25T) {
        return 5;
    }
    if (P == apKB40D || P == apKB40T) {
        return 8;
    }
    return 0;
}

// Turns D into F, 2 x 2 into 2 x 1, and T into R, 3 x 3 into 3 x 2, within the same line. The size
// tables hold F and R for rasters 25 and 40 alone, hence the early exit; KB profiles pass it but
// have no variant letter and end as apNone.
TQvProfile TQvProfileHelper::Lowered(TQvProfile P) {
    const TProfileRow& r = Row(P);
    if (r.Raster != 25 && r.Raster != 40) {
        return apNone;
    }
    if (r.Variant == 'D') {
        return SameLineVariant(P, 'F');
    }
    if (r.Variant == 'T') {
        return SameLineVariant(P, 'R');
    }
    return apNone;
}

TQvProfile TQvProfileHelper::TripleToDouble(TQvProfile P) {
    if (Row(P).Variant == 'T') {
        return SameLineVariant(P, 'D');
    }
    // The KB profiles have no variant letter in their rows, so their pairs are named here. A
    // profile that is not a triple comes back unchanged.
    if (P == apKB25T) {
        return apKB25D;
    }
    if (P == apKB40T) {
        return apKB40D;
    }
    return P;
}

// Replaces P by the profile of its own line and raster with W x H units, in either orientation:
// apQv25D with 1 x 2 becomes the classic 25 F. Outside the five lines P stays as it was, while a
// failed search sets it to apNone.
bool TQvProfileHelper::TryRasterCounts(TQvProfile& P, int W, int H) {
    const TProfileRow& r = Row(P);
    if (r.Line < 0) {
        return false;
    }
    const TRange& range = FiveLines[r.Line];
    return FindProfileInRange(P, r.Raster, W, H, range.First, range.Last);
}

bool TQvProfileHelper::SameRasterLine(TQvProfile P, TQvProfile Other) {
    return IsLineProfile(P) && IsLineProfile(Other) && Row(P).Raster == Row(Other).Raster;
}

// The relation is not symmetric. A T profile accepts S, D and T of its raster, but S and D do not
// accept T; F and R accept just themselves. The line plays no part among these variants.
bool TQvProfileHelper::IsCompatible(TQvProfile P, TQvProfile Requested) {
    if (Requested == P) {
        return true;
    }
    const TProfileRow& r = Row(P);
    switch (r.Variant) {
    case 'S':
    case 'D':
        return IsFamilyMember(Requested, r.Raster, false);
    case 'T':
        return IsFamilyMember(Requested, r.Raster, true);
    case 'F':
    case 'R':
        return false;
    }
    // Reached without a variant letter only, since each letter has returned above. Sandwich
    // profiles whose raster and base differ, such as apSW40Qv25, fall to the default and accept
    // nothing but themselves.
    switch (P) {
    case apSW16Qv16:
        return IsFamilyMember(Requested, 16, true);
    case apSW25Qv25:
    case apSW40Qv40:
    case apSW50Qv50:
        return IsFamilyMember(Requested, r.Raster, true);
    case apVJK100:
        return IsFamilyMember(Requested, 25, true) || IsFamilyMember(Requested, 40, true) ||
               IsFamilyMember(Requested, 50, true);
    case apKB25D:
    case apKB25T:
        return Requested == apKB25D || Requested == apKB25T;
    case apKB40D:
    case apKB40T:
        return Requested == apKB40D || Requested == apKB40T;
    default:
        return false;
    }
}

// Gives the requested profile when it fits and otherwise a substitute. The substitute is not
// tested against Requested, so a caller must not take the result as proof of compatibility.
TQvProfile TQvProfileHelper::Compatible(TQvProfile P, TQvProfile Requested) {
    if (IsCompatible(P, Requested)) {
        return Requested;
    }
    if (Row(P).Variant == 'S') {
        // A single gives way to the double of its line: apQv25S asked for apQv25T gives apQv25D.
        return SameLineVariant(P, 'D');
    }
    // One comparison covers the Dea, Cnc and VJK ranges, so these must stay next to each other in
    // the enumeration.
    if (P >= apDeaMin && P <= apVJKMax) {
        return apNone;
    }
    if (P >= apSW200Qv25 && P <= apSW200Qv50 && KBLine.Holds(Requested)) {
        // Shifts by ordinal from the 200 group to the 100 group with the same base: apSW200Qv40
        // becomes apSW100Qv40. Both groups must list their bases in the same order.
        return static_cast<TQvProfile>(P - (apSW200Qv25 - apSW100Qv25));
    }
    return P;
}

double QvProfileRastermass(TQvProfile P) {
    return TQvProfileHelper::Rastermass(P);
}
int QvProfileNRaster(TQvProfile P) {
    return TQvProfileHelper::NRaster(P);
}
double QvProfileWidth(TQvProfile P) {
    return TQvProfileHelper::Profilweite(P);
}
double QvProfileSandwichBaseRaster(TQvProfile P) {
    return TQvProfileHelper::SandwichBaseRaster(P);
}

// ---- Conversions and searches -----------------------------------------------------------------

std::string ProfileNameInfixToKB(std::string_view Name) {
    return StringReplace(Name, "KTRX", "KB", true, true);
}

TQvProfile StrToQvProfile(std::string_view Name, TQvProfile Default) {
    TQvProfile p;
    // The profile's own names are tried first, with KTRX read as KB. The older enumeration is then
    // tried with the name as given, and Default is returned when neither knows it.
    if (TEnum<TQvProfile>::TryGetValue(ProfileNameInfixToKB(Name), p)) {
        return p;
    }
    TProfil q;
    if (TEnum<TProfil>::TryGetValue(Name, q)) {
        return ProfilToQvProfile(q);
    }
    return Default;
}

TQvProfile ProfilToQvProfile(TProfil P) {
    // Indexed by the ordinal of TProfil, so the entries must follow its order. The assertion below
    // catches a wrong length but not two entries that changed places.
    static constexpr TQvProfile Map[] = {apNone,   apQv16S,  apQv16D,  apQv25S,  apQv25D,  apQv25T,
                                         apQv40S,  apQv40D,  apQv40T,  apQv50S,  apQv50D,  apQv50T,
                                         apQEM25S, apQEM25D, apQEM25T, apQEM40S, apQEM40D, apQEM40T,
                                         apQEM50S, apQEM50D, apQEM50T, apZUK40D, apYRX40D, apQOB25D,
                                         apQOB40D, apQOB40T, apKB25D,  apKB25T,  apKB40D,  apKB40T};
    static_assert(std::size(Map) == pfKB40T + 1);
    // The unsigned cast turns a negative value into a huge one, so a single comparison covers both
    // ends.
    const bool known = static_cast<std::size_t>(P) < std::size(Map);
    QV_ASSERT_MSG(known, "ProfilToQvProfile: " + IntToStr(P));
    return known ? Map[P] : apNone;
}

// Takes the first match in ordinal order, both ends included. P is always written, with apNone on
// failure, so a caller that needs its old value must keep a copy.
bool FindProfileInRange(TQvProfile& P, double Raster, int NW, int NH, TQvProfile First,
                        TQvProfile Last) {
    for (int i = First; i <= Last; ++i) {
        const TQvProfile q = static_cast<TQvProfile>(i);
        const TProfileRow& r = Row(q);
        // Counts match in either orientation: 2 x 3 at raster 40 finds the R profile, stored as 3
        // x 2.
        if (SameNumber(r.Raster, Raster) &&
            ((r.NW == NW && r.NH == NH) || (r.NW == NH && r.NH == NW))) {
            P = q;
            return true;
        }
    }
    P = apNone;
    return false;
}

bool TryClassicProfile(TQvProfile& P, double Raster, int NW, int NH) {
    return FindProfileInRange(P, Raster, NW, NH, apQvMin, apQvMax);
}
bool TryQEMProfile(TQvProfile& P, double Raster, int NW, int NH) {
    return FindProfileInRange(P, Raster, NW, NH, apQEMMin, apQEMMax);
}
bool TryZUKProfile(TQvProfile& P, double Raster, int NW, int NH) {
    return FindProfileInRange(P, Raster, NW, NH, apZUKMin, apZUKMax);
}
bool TryYRXProfile(TQvProfile& P, double Raster, int NW, int NH) {
    return FindProfileInRange(P, Raster, NW, NH, apYRXMin, apYRXMax);
}
bool TryQOBProfile(TQvProfile& P, double Raster, int NW, int NH) {
    return FindProfileInRange(P, Raster, NW, NH, apQOBMin, apQOBMax);
}
bool TryKBProfile(TQvProfile& P, double Raster, int NW, int NH) {
    return FindProfileInRange(P, Raster, NW, NH, apKBMin, apKBMax);
}

namespace {
// Looks for the counterpart of Profile in the line that Try searches. Raster and counts are read
// into arguments before Try writes P, so the same variable may serve for both.
bool FindLike(TQvProfile& P, TQvProfile Profile, bool (*Try)(TQvProfile&, double, int, int)) {
    return Try(P, TQvProfileHelper::Rastermass(Profile), TQvProfileHelper::NRaster(Profile),
               TQvProfileHelper::NRasterHeight(Profile));
}
} // namespace

bool FindClassicProfile(TQvProfile& P, TQvProfile Profile) {
    return FindLike(P, Profile, TryClassicProfile);
}
bool FindQEMProfile(TQvProfile& P, TQvProfile Profile) {
    return FindLike(P, Profile, TryQEMProfile);
}
bool FindZUKProfile(TQvProfile& P, TQvProfile Profile) {
    return FindLike(P, Profile, TryZUKProfile);
}
bool FindYRXProfile(TQvProfile& P, TQvProfile Profile) {
    return FindLike(P, Profile, TryYRXProfile);
}
bool FindQOBProfile(TQvProfile& P, TQvProfile Profile) {
    return FindLike(P, Profile, TryQOBProfile);
}

// Equal counts select S, D or T for N of 1, 2 or 3: raster 25 with N = 2 gives apQv25D. Without a
// match the search has set p to apNone.
TQvProfile ClassicProfileOf(double Raster, int N) {
    TQvProfile p;
    TryClassicProfile(p, Raster, N, N);
    return p;
}

TQvProfile SandwichProfileOf(double SandwichRaster, double ProfileRaster) {
    // A sandwich raster of 0 stands for the profile's own raster, so 0 with 40 finds apSW40Qv40.
    if (SandwichRaster == 0) {
        SandwichRaster = ProfileRaster;
    }
    for (int i = SandwichLine.First; i < SandwichLine.Last; ++i) {
        const TProfileRow& r = Row(static_cast<TQvProfile>(i));
        // Both numbers must fit one row: 100 with 25 gives apSW100Qv25, while 16 with 25 has no
        // row and ends in the message below.
        if (SameNumber(r.Raster, SandwichRaster) && SameNumber(r.SandwichBase, ProfileRaster)) {
            return static_cast<TQvProfile>(i);
        }
    }
    // Recorded only while the message log is open and not suspended; the caller learns of the
    // failure from apNone in any case.
    BuilderMessages().Add(
        SafeFormat("%s %s %s %s %s %s",
                   {TranslateText("Sandwich-Raster"), FloatToIntText(SandwichRaster),
                    TranslateText("und"), TranslateText("Qv-Raster"), FloatToIntText(ProfileRaster),
                    TranslateText("passen nicht zusammen")}));
    return apNone;
}

namespace {
// Raster alone decides, because within the Dea and Cnc ranges each real profile has a different
// one. No match gives apNone without a message, unlike the sandwich search.
TQvProfile FirstWithRaster(const TRange& Range, double Raster) {
    for (int i = Range.First; i <= Range.Last; ++i) {
        if (SameNumber(Row(static_cast<TQvProfile>(i)).Raster, Raster)) {
            return static_cast<TQvProfile>(i);
        }
    }
    return apNone;
}
} // namespace

TQvProfile DeaProfileOf(double Raster) {
    return FirstWithRaster(DeaLine, Raster);
}

TQvProfile CncProfileOf(double Raster) {
    return FirstWithRaster(CncLine, Raster);
}

// Interval relations, raster rounding, alignments, number texts, console modes, the standard
// colours, the partial view and the unit's start and end.
#include "QvUtils.h"

#include <cmath>
#include <limits>

#include "SysClassMgr.h"
#include "SysColors.h"
#include "SysGeom3D.h"
#include "SysRtti.h"

// Holds the shared helpers and state of the construction layer: interval relations, axis
// alignments, number texts, mode sets, element colours, the partial-view box and three message
// logs. QvUtilsInitialize has to run before the logs are used; it also fills the standard colours
// and resets the tolerance and the partial-view switch. The interval relations read the one global
// EpsOrientation, so a changed tolerance affects each later caller until it is put back. The
// alignment helpers rest on the ordinals of TQvAlign, and most of them reduce an alignment with
// HasAxis, Positive and Negated first.
QV_RTTI_CLASS(QvUtils, TQvUtils) {}

// ---- Interval relations -----------------------------------------------------------------------

double EpsOrientation = 1e-6;

// Hands back the old tolerance so that TEpsOrientationScope can restore it in its destructor. The
// value must be above 0, as the relations compare against both +EpsOrientation and
// -EpsOrientation.
double TQvUtils::SetEpsOrientation(double Value) {
    QV_ASSERT_MSG(Value > 0, "SetEpsOrientation: Value <= 0");
    const double old = EpsOrientation;
    EpsOrientation = Value;
    return old;
}

namespace {
// 0 within the tolerance, else the sign; 2 for a NaN, which no relation covers.
int OrientationSign(double V) {
    // The tolerance itself still counts as 0, so a gap of exactly EpsOrientation is a touch. A NaN
    // fails this test and both that follow, which is how it arrives at 2.
    if (std::fabs(V) <= EpsOrientation) {
        return 0;
    }
    if (V > 0) {
        return 1;
    }
    return V < 0 ? -1 : 2;
}
} // namespace

// Compares the four pairs of ends and names the place of B as seen from A; both intervals are
// expected with their lower end first. For A = [0, 100] and B = [50, 100], a and c are -1, g is -1
// and h is 0, so row 1, column 0 gives orRightPartialCover.
TOrientation TQvUtils::GetOrientation(double AM, double AP, double BM, double BP) {
    const int a = OrientationSign(AM - BP);
    const int c = OrientationSign(BM - AP);
    const int g = OrientationSign(AM - BM);
    const int h = OrientationSign(AP - BP);
    if (a == 2 || c == 2 || g == 2 || h == 2) {
        QV_ASSERT_MSG(false, "GetOrientation: no relation");
        return orNone;
    }
    // The separated and touching cases must be settled before the table is read, because the table
    // knows only g and h and would report an overlap for them.
    if (a > 0) {
        return orLeft;
    }
    if (c > 0) {
        return orRight;
    }
    // With ordered ends, both touches at once mean that all four ends coincide within the
    // tolerance, so neither interval has a noticeable length. This has to precede the two
    // single-touch tests, which would otherwise catch it.
    if (a == 0 && c == 0) {
        return orCollision;
    }
    if (a == 0) {
        return orLeftbound;
    }
    if (c == 0) {
        return orRightBound;
    }
    // Rows g = 0, < 0, > 0; columns h = 0, < 0, > 0.
    static constexpr TOrientation Overlaps[3][3] = {
        {orCover, orRightOverlapCover, orLeftPartialCover},
        {orRightPartialCover, orRightOverlap, orPartialCover},
        {orLeftOverlapCover, orOverlap, orLeftOverlap}};
    // Maps the signs 0, -1 and 1 to the table positions 0, 1 and 2; the value 2 for a NaN was
    // already turned away above.
    auto index = [](int s) { return s == 0 ? 0 : s < 0 ? 1 : 2; };
    return Overlaps[index(g)][index(h)];
}

// Agrees with the overlap rows of GetOrientation: a touch within the tolerance is no collision. A
// NaN makes a comparison false and so gives false, without an assertion.
bool TQvUtils::GetCollision(double AM, double AP, double BM, double BP) {
    return AM - BP < -EpsOrientation && BM - AP < -EpsOrientation;
}

// Without an overlap the ends come out crossed: [0, 10] and [20, 30] give MM = 20 and PP = 10. Use
// them as an interval only when the result is true.
bool TQvUtils::GetOverlap(double AM, double AP, double BM, double BP, double& MM, double& PP) {
    MM = std::max(AM, BM);
    PP = std::min(AP, BP);
    return GetCollision(AM, AP, BM, BP);
}

// Length of the common part, or the gap as a negative number: [0, 10] and [20, 30] give 10 - 20 =
// -10. No tolerance is applied.
double TQvUtils::GetInnerDistance(double AM, double AP, double BM, double BP) {
    return std::min(AP, BP) - std::max(AM, BM);
}

// Length of the span that encloses both intervals, any gap included: [0, 10] and [20, 30] give 30.
double TQvUtils::GetOuterDistance(double AM, double AP, double BM, double BP) {
    return std::max(AP, BP) - std::min(AM, BM);
}

// The larger distance from the start of one interval to the end of the other. It differs from
// GetOuterDistance when one lies inside the other: [0, 10] and [2, 5] give max(5, 8) = 8, not 10.
double TQvUtils::GetCrossDistance(double AM, double AP, double BM, double BP) {
    return std::max(BP - AM, AP - BM);
}

// The result is relative to DVal, not a position. With DVal = 0 and RM = 25, a CVal of 60 lies
// between 50 and 75 and gives 50; a CVal of -60 lies between -75 and -50 and gives -50, so the
// rounding goes towards DVal on both sides.
double TQvUtils::NearestRoundRaster(double CVal, double DVal, double RM) {
    const double up = RoundToGrid(CVal, RM, DVal, +1);
    const double down = RoundToGrid(CVal, RM, DVal, -1);
    return std::fabs(down - DVal) > std::fabs(up - DVal) ? up - DVal : down - DVal;
}

// ---- Alignments -------------------------------------------------------------------------------

namespace {
// True for ordinals 0 to 2 and 4 to 6. It relies on alCatia and alAutocad standing after alZ in
// the enumeration.
bool HasAxis(TQvAlign A) {
    return A <= alZ && A != alNone;
}
} // namespace

std::string TQvAlignHelper::AxisText(TQvAlign A) {
    return HasAxis(A) ? std::string(1, QvAxisChar(A)) : "≡";
}

std::string TQvAlignHelper::SignedAxisText(TQvAlign A) {
    return HasAxis(A) ? QvAlignToStr(A) : "≡±";
}

TQvAlign TQvAlignHelper::Positive(TQvAlign A) {
    return IsNegative(A) ? Negated(A) : A;
}

// Mirrors the ordinal around alNone: alX is 4 and becomes 6 - 4 = 2, alXMinus, while alNone at 3
// stays itself. The values after alZ are returned unchanged, since the subtraction would go below
// 0.
TQvAlign TQvAlignHelper::Negated(TQvAlign A) {
    return A <= alZ ? static_cast<TQvAlign>(alZ - A) : A;
}

int TQvAlignHelper::AxisIndex(TQvAlign A) {
    const bool axis = HasAxis(A);
    QV_ASSERT_MSG(axis, "AxisIndex: " + ToString(A));
    // The fallback 0 is also the index of X, so a caller cannot tell a missing axis from the
    // result alone.
    return axis ? Positive(A) - alX : 0;
}

TVector3D TQvAlignHelper::AsVector(TQvAlign A) {
    TVector3D v = ZeroVector3D;
    if (HasAxis(A)) {
        v[Positive(A) - alX] = IsNegative(A) ? -1 : 1;
    }
    return v;
}

TVector3D TQvAlignHelper::ScaledVector(TQvAlign A, double L) {
    return ScaleVector3D(AsVector(A), L);
}

// The sign is dropped before the step, so alXMinus and alX both lead to alY.
TQvAlign TQvAlignHelper::NextAxis(TQvAlign A) {
    switch (Positive(A)) {
    case alX:
        return alY;
    case alY:
        return alZ;
    case alZ:
        return alX;
    default:
        return alNone;
    }
}

void TQvAlignHelper::OtherAxes(TQvAlign A, TQvAlign& A1, TQvAlign& A2) {
    A1 = NextAxis(A);
    A2 = NextAxis(A1);
}

// Steps on from A and takes one more step if that lands on B: alX with alY goes to alY and then
// alZ, alX with alZ stops at alY. Signs play no part.
TQvAlign TQvAlignHelper::ThirdAxis(TQvAlign A, TQvAlign B) {
    if (Positive(A) == Positive(B)) {
        return alNone;
    }
    TQvAlign r = NextAxis(A);
    if (r == Positive(B)) {
        r = NextAxis(r);
    }
    // Fails when A is alNone and B is not, because NextAxis then returns alNone again.
    QV_ASSERT_MSG(r != Positive(A), "ThirdAxis: " + ToString(A) + " " + ToString(B));
    return r;
}

TQvAlign TQvAlignHelper::FromDir(TDir D) {
    switch (D) {
    case dirXP:
        return alX;
    case dirYP:
        return alY;
    case dirZP:
        return alZ;
    case dirXM:
        return alXMinus;
    case dirYM:
        return alYMinus;
    case dirZM:
        return alZMinus;
    default:
        return alNone;
    }
}

TQvAlign TQvAlignHelper::FromVector(const TVector3D& V) {
    return FromDir(TDirHelper::FromVector(V));
}

// Goes through VectorToQvAlign, not FromVector, so an axis that ends up oblique gives alNone
// instead of the nearest direction. An alignment without an axis becomes a zero vector and also
// ends as alNone.
TQvAlign TQvAlignHelper::FromTransformedAxis(TQvAlign A, const TMatrix& M) {
    return QvAlignOfTransformedVector(UnitVector(A), M);
}

TQvAlign TQvAlignHelper::FromTransformedAxis(TQvAlign A, const TMatrix4D& M) {
    return FromTransformedAxis(A, M.FTM);
}

char QvAxisChar(TQvAlign A) {
    switch (A) {
    case alZMinus:
    case alZ:
        return 'Z';
    case alYMinus:
    case alY:
        return 'Y';
    case alXMinus:
    case alX:
        return 'X';
    default:
        return '@';
    }
}

std::string QvAlignToStr(TQvAlign A) {
    if (!HasAxis(A)) {
        return "@";
    }
    return std::string(1, QvAxisChar(A)) + (TQvAlignHelper::IsNegative(A) ? "-" : "+");
}

// Reads back what QvAlignToStr writes: "Z-" gives alZMinus, and in "X+" the plus is ignored. The
// sign is applied after the loop, so its place in the text does not matter.
TQvAlign StrToQvAlign(std::string_view Text) {
    TQvAlign r = alNone;
    bool minus = false;
    for (char c : Text) {
        switch (c) {
        case 'x':
        case 'X':
            r = alX;
            break;
        case 'y':
        case 'Y':
            r = alY;
            break;
        case 'z':
        case 'Z':
            r = alZ;
            break;
        case '-':
            minus = true;
            break;
        }
    }
    return minus ? TQvAlignHelper::Negated(r) : r;
}

TQvAlign VectorToQvAlign(const TVector3D& V) {
    // The zero vector has to be taken out first, as it would fail the unit-length assertion below.
    if (IsZeroVector3D(V, 1e-6)) {
        return alNone;
    }
    QV_ASSERT_MSG(IsUnitVector3D(V, 1e-6), "VectorToQvAlign: " + Vector3DToText(V));
    // Allows a deviation of about 0.08 degrees from the axis. Only one component of a unit vector
    // can reach this limit, so the order of the loop does not affect the result.
    const double limit = 0.999999;
    static constexpr TQvAlign Plus[3] = {alX, alY, alZ};
    static constexpr TQvAlign Minus[3] = {alXMinus, alYMinus, alZMinus};
    for (int i = 0; i < 3; ++i) {
        if (V[i] >= limit) {
            return Plus[i];
        }
        if (V[i] <= -limit) {
            return Minus[i];
        }
    }
    return alNone;
}

TQvAlign DirToQvAlign(TDir D) {
    return TQvAlignHelper::FromDir(D);
}

TQvAlign QvAlignOfVector(const TVector3D& V) {
    return TQvAlignHelper::FromVector(V);
}

TQvAlign QvAlignOfTransformedVector(const TVector3D& V, const TMatrix& M) {
    return VectorToQvAlign(TransformDirection3D(V, M));
}

// ---- Numbers, vectors and texts ---------------------------------------------------------------

double QvRoundTo6(double X) {
    return RoundToDecimals(X, 6);
}

void QvRoundTo6(double* X) {
    *X = RoundToDecimals(*X, 6);
}

TVector3D RoundVector6(const TVector3D& V) {
    return {QvRoundTo6(V[0]), QvRoundTo6(V[1]), QvRoundTo6(V[2])};
}

std::string DoubleToText(double X) {
    return FloatToStrDec3(X);
}

double RadToDegOf(double X) {
    return X * 57.29577951308232;
}

// Subtracting the image of the origin removes the translation: a pure shift by (10, 0, 0) takes
// (1, 0, 0) to (11, 0, 0), and the difference is (1, 0, 0) again.
TVector3D TransformedDirection(const TVector3D& V, const TMatrix& M) {
    return SubtractVector3D(TransformPoint3D(V, M), TransformPoint3D(ZeroVector3D, M));
}

TVector3D MatrixXAxis(const TMatrix& M) {
    return TransformedDirection(UnitX3D, M);
}
TVector3D MatrixYAxis(const TMatrix& M) {
    return TransformedDirection(UnitY3D, M);
}
TVector3D MatrixZAxis(const TMatrix& M) {
    return TransformedDirection(UnitZ3D, M);
}

TVector3D Vector3DOf(const TVector4D& V) {
    return {V[0], V[1], V[2]};
}

std::string FormatDimsAxBxC(double A, double B, double C) {
    return PadLeftChar(DoubleToText(A), 3, ' ') + "x" + PadLeftChar(DoubleToText(B), 4, ' ') + "x" +
           PadLeftChar(DoubleToText(C), 4, ' ');
}

// Only the small 'x' becomes a dash; a capital 'X' is copied as it is.
std::string DimsToArticleKey(std::string_view Text) {
    std::string r;
    for (char c : Text) {
        if (c != ' ') {
            r += c == 'x' ? '-' : c;
        }
    }
    return r;
}

// Rounds the count up so that no part exceeds Units * Raster + Gap. Length 1000, Gap 10, Raster 25
// and Units 4 give l = 990 and p = 110, hence N = 9, F = 110, FDown = 100 and FUp = 125. With
// Length 1010 a remainder of 10 is left, so N = 10 and F = 100.
void DivideOnRaster(double Length, double Gap, double Raster, int Units, int& N, double& F,
                    double& FDown, double& FUp) {
    N = 0;
    F = FDown = FUp = 0;
    const double l = Length - Gap;
    const double p = Units * Raster + Gap;
    // A part of no length would divide by zero; such a division has no parts.
    if (!(p > 0) || !(l > 0)) {
        return;
    }
    const double q = std::trunc(l / p);
    // Keeps the cast to int and the later increment within range; the negated form also catches
    // infinity and NaN. The outputs then stay zero.
    if (!(q < std::numeric_limits<int>::max())) {
        return;
    }
    N = static_cast<int>(q);
    // Also lifts N from 0 to 1 when l is shorter than one part, so the division below has a
    // divisor of at least 1.
    if (l - N * p > 0) {
        ++N;
    }
    F = l / N;
    FDown = RoundToGrid(F, Raster, 0, -1);
    FUp = RoundToGrid(F, Raster, 0, +1);
}

std::string MatrixToText(const TMatrix& M) {
    std::string r;
    auto add = [&r](double V) { AppendWithBlank(r, FloatToStrTrimmed(V, 7)); };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The matrix is stored four values to a row, with the translation at 12 to 14. The
            // fourth column is left out of the text.
            add(M[row * 4 + col]);
        }
    }
    for (int i = 12; i < 15; ++i) {
        add(RoundToDecimals(M[i], 3));
    }
    return r;
}

std::string AppendMeasurePointCsv(std::string_view Name, const TVector4D& P, const TMatrix& Base) {
    // Base maps local to outer coordinates, so its inverse brings the point into the local frame.
    // The fourth component is not used here but is still written among the first four numbers.
    const TVector3D local = TransformPoint3D(Vector3DOf(P), InvertMatrix(Base));
    std::string r(Name);
    for (double v : P) {
        r += "," + DoubleToText(v);
    }
    for (double v : local) {
        r += "," + DoubleToText(v);
    }
    return r;
}

// ---- Console modes, groups ---------------------------------------------------------------------

void TKonsolenModusSetHelper::SetMode(TKonsolenModusSet& S, TKonsolenModus M, bool On) {
    if (On) {
        S.Bits |= TKonsolenModusSet::Bit(M);
    } else {
        S.Bits &= ~TKonsolenModusSet::Bit(M);
    }
}

namespace {
// The check for a second forced grid runs only when M itself is in the set; asking for an absent
// grid returns false without it.
bool IsForceGrid(TKonsolenModusSet S, TKonsolenModus M) {
    const bool on = TKonsolenModusSetHelper::Contains(S, M);
    if (on) {
        int n = 0;
        for (TKonsolenModus g : {kmForceGrid1, kmForceGrid2, kmForceGrid3}) {
            n += TKonsolenModusSetHelper::Contains(S, g) ? 1 : 0;
        }
        QV_ASSERT_MSG(n == 1, "two forced grids");
    }
    return on;
}
} // namespace

bool TKonsolenModusSetHelper::IsForceGrid1(TKonsolenModusSet S) {
    return IsForceGrid(S, kmForceGrid1);
}
bool TKonsolenModusSetHelper::IsForceGrid2(TKonsolenModusSet S) {
    return IsForceGrid(S, kmForceGrid2);
}
bool TKonsolenModusSetHelper::IsForceGrid3(TKonsolenModusSet S) {
    return IsForceGrid(S, kmForceGrid3);
}
bool TKonsolenModusSetHelper::HasForcedGrid(TKonsolenModusSet S) {
    return IsForceGrid1(S) || IsForceGrid2(S) || IsForceGrid3(S);
}

// The switch has no default, so a construction type without a case of its own reaches the
// assertion instead of being quietly refused.
bool TKonsolenModusSetHelper::AllowsBauart(TKonsolenModusSet S, TKonsolenBauart B) {
    switch (B) {
    case kbaNone:
        return false;
    case kbaLeer:
    case kbaIStumpf:
        return Contains(S, kmI);
    case kbaLStumpf:
    case kbaLAuflager:
        return Contains(S, kmL);
    case kbaLLStumpf:
        return Contains(S, kmLL);
    }
    QV_ASSERT_MSG(false, "AllowsBauart: " + IntToStr(B));
    return false;
}

std::string TGroupTypeHelper::SideLetter(TGroupType G) {
    switch (G) {
    case gtLeftPlus:
        return "a";
    case gtLeftMinus:
        return "c";
    case gtRightPlus:
        return "b";
    case gtRightMinus:
        return "d";
    default:
        return "";
    }
}

// ---- Standard colours and the partial view ----------------------------------------------------

TBaseColor QvColorWhite, QvColorRed, QvColorGreen, QvColorRoyalBlue, QvColorYellow, QvColorGray,
    QvColorLightBlue, QvColorOlive, QvColorPurple, QvColorSalmon, QvColorPink, QvColorLime,
    QvColorDarkCyan, QvColorDarkGreen, QvColorMaroon, QvColorSandyBrown, QvColorLightGray,
    QvColorDarkGray, QvColorMode1, QvColorMode2, QvColorMode3, QvColorLavender;

namespace {
// One row of the creation table: the global to fill, its RGB parts and the index handed to
// TBaseColor::Add with them.
struct TStandardColor {
    TBaseColor* Color;
    int R, G, B;
    int ExchangeIndex;
};
// In the order of creation; the mode colours get theirs from SetModeColorsGreyed.
const TStandardColor StandardColors[] = {
    {&QvColorWhite, 255, 255, 255, 1},       {&QvColorRed, 255, 0, 0, 2},
    {&QvColorGreen, 0, 208, 0, 3},           {&QvColorRoyalBlue, 65, 105, 225, 4},
    {&QvColorYellow, 255, 255, 0, 5},        {&QvColorGray, 128, 128, 128, 14},
    {&QvColorLightBlue, 144, 192, 224, 15},  {&QvColorOlive, 128, 128, 0, 75},
    {&QvColorPurple, 153, 50, 204, 95},      {&QvColorSalmon, 255, 128, 128, 96},
    {&QvColorPink, 255, 128, 255, 102},      {&QvColorLime, 0, 255, 0, 103},
    {&QvColorDarkCyan, 0, 139, 139, 110},    {&QvColorDarkGreen, 0, 128, 0, 255},
    {&QvColorMaroon, 128, 0, 0, 255},        {&QvColorSandyBrown, 244, 164, 96, 255},
    {&QvColorLightGray, 211, 211, 211, 255}, {&QvColorDarkGray, 169, 169, 169, 255},
    {&QvColorMode1, 0, 0, 0, 201},           {&QvColorMode2, 0, 0, 0, 202},
    {&QvColorMode3, 0, 0, 0, 203},           {&QvColorLavender, 229, 189, 222, 127},
};

// Adds the colours in table order, which decides their places in the colour table; moving or
// inserting a row shifts the ones after it.
void CreateStandardColors() {
    for (const TStandardColor& c : StandardColors) {
        *c.Color = TBaseColor::Add(RGBToColor(c.R, c.G, c.B), c.ExchangeIndex);
    }
}
} // namespace

// Needs the mode colours already created. The RGB values repeat those of QvColorLightGray,
// QvColorRoyalBlue, QvColorDarkCyan and QvColorPurple in StandardColors, so a change there must be
// made here too if they are to match.
void SetModeColorsGreyed(bool Grey) {
    const TColor grey = RGBToColor(211, 211, 211);
    QvColorMode1.ChangeRGB(Grey ? grey : RGBToColor(65, 105, 225));
    QvColorMode2.ChangeRGB(Grey ? grey : RGBToColor(0, 139, 139));
    QvColorMode3.ChangeRGB(Grey ? grey : RGBToColor(153, 50, 204));
}

bool PartialViewActive = false;
TVector3D PartialViewMin = ZeroVector3D;
TVector3D PartialViewMax = ZeroVector3D;

// A Fraction of 1 or more only switches the box off and leaves the old corners, so read them only
// while PartialViewActive is true. Fraction must not be negative and ViewScale must be above 0. A
// Fraction of 0.25 at ViewScale 2 gives h = 0.5 * 1000 / 2 = 250 on each side of Centre.
void SetPartialViewBox(double Fraction, const TVector3D& Centre, double ViewScale) {
    PartialViewActive = Fraction < 1;
    if (PartialViewActive) {
        const double h = std::sqrt(Fraction) * 1000 / ViewScale;
        const TVector3D d{h, h, h};
        PartialViewMin = SubtractVector3D(Centre, d);
        PartialViewMax = AddVector3D(Centre, d);
    }
}

// ---- Unit start and end -----------------------------------------------------------------------

namespace {
struct TLogs {
    TBuilderMessages Logs[3];
};
// Owns the three logs from QvUtilsInitialize to QvUtilsFinalize. References from the accessors end
// with it, and a second initialisation replaces the logs as well.
std::unique_ptr<TLogs> Logs;

TBuilderMessages& Log(int I) {
    QV_ASSERT_MSG(Logs != nullptr, "BuilderMessages: QvUtils not initialised");
    return Logs->Logs[I];
}
} // namespace

TBuilderMessages& BuilderMessages() {
    return Log(0);
}
TBuilderMessages& BuilderMessages2() {
    return Log(1);
}
TBuilderMessages& BuilderMessages3() {
    return Log(2);
}

void QvUtilsInitialize() {
    EpsOrientation = 1e-6;
    Logs = std::make_unique<TLogs>();
    CreateStandardColors();
    // Has to follow CreateStandardColors, which enters the mode colours as black and would
    // overwrite the globals changed here.
    SetModeColorsGreyed(false);
    PartialViewActive = false;
    TSysClassMgrBase::RegisterUnit("QvUtils");
    RegisterRttiTypes<TQvUtils, TBuilderMessages, TArtNrChecker>();
}

void QvUtilsFinalize() {
    Logs.reset();
}

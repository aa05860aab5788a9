// The shared value types of the construction layer: kit profiles with their rasters and
// compatibility, element alignments, interval relations, raster rounding, console modes, the
// standard element colours, the partial-view box, the builder message logs and the
// article-number checker.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "AdaptationObjects.h"
#include "KonsolenbauParams.h"
#include "OpenUtils.h"
#include "RtlClasses.h"
#include "SysKernel.h"
#include "SysMatrix4D.h"
#include "SysWin.h"

void QvUtilsInitialize();
void QvUtilsFinalize();

// ---- Enumerations -----------------------------------------------------------------------------

// The negative axes mirror the positive ones around alNone: negating ordinal k gives 6 - k.
QV_ENUM(TQvAlign, alZMinus, alYMinus, alXMinus, alNone, alX, alY, alZ, alCatia, alAutocad)

// Five profile lines, each bracketed by Min and Max markers, then the sandwich, measuring-machine,
// CNC, lever-plate and positioning-kit lines. The helpers work on these ordinal ranges.
QV_ENUM(TQvProfile, apNone,
        // classic line, ordinals 1..18
        apQvMin, apQv16S, apQv16D, apQv16T, apQv25S, apQv25D, apQv25T, apQv25F, apQv25R, apQv40S,
        apQv40D, apQv40T, apQv40F, apQv40R, apQv50S, apQv50D, apQv50T, apQvMax,
        // 19..33
        apQEMMin, apQEM25S, apQEM25D, apQEM25T, apQEM25F, apQEM25R, apQEM40S, apQEM40D, apQEM40T,
        apQEM40F, apQEM40R, apQEM50S, apQEM50D, apQEM50T, apQEMMax,
        // 34..48
        apZUKMin, apZUK25S, apZUK25D, apZUK25T, apZUK25F, apZUK25R, apZUK40S, apZUK40D, apZUK40T,
        apZUK40F, apZUK40R, apZUK50S, apZUK50D, apZUK50T, apZUKMax,
        // 49..63
        apYRXMin, apYRX25S, apYRX25D, apYRX25T, apYRX25F, apYRX25R, apYRX40S, apYRX40D, apYRX40T,
        apYRX40F, apYRX40R, apYRX50S, apYRX50D, apYRX50T, apYRXMax,
        // 64..78
        apQOBMin, apQOB25S, apQOB25D, apQOB25T, apQOB25F, apQOB25R, apQOB40S, apQOB40D, apQOB40T,
        apQOB40F, apQOB40R, apQOB50S, apQOB50D, apQOB50T, apQOBMax,
        // sandwich raster on a profile raster, 79..95
        apSWMin, apSW16Qv16, apSW25Qv16, apSW25Qv25, apSW40Qv16, apSW40Qv25, apSW40Qv40, apSW50Qv25,
        apSW50Qv40, apSW50Qv50, apSW100Qv25, apSW100Qv40, apSW100Qv50, apSW200Qv25, apSW200Qv40,
        apSW200Qv50, apSWMax,
        // measuring-machine bases 96..101, CNC bases 102..107, lever plates 108..110
        apDeaMin, apDea16, apDea25, apDea40, apDea50, apDeaMax, apCncMin, apCnc16, apCnc25, apCnc40,
        apCnc50, apCncMax, apVJKMin, apVJK100, apVJKMax,
        // positioning kit 111..116
        apKBMin, apKB25D, apKB25T, apKB40D, apKB40T, apKBMax, apBlocked, apUnknown)

// Where the other interval B lies relative to the own interval A; 0..5 no overlap of positive
// length, 6..14 overlap.
QV_ENUM(TOrientation, orNone, orLeftbound, orRightBound, orLeft, orRight, orCollision, orCover,
        orLeftPartialCover, orRightPartialCover, orPartialCover, orLeftOverlapCover,
        orRightOverlapCover, orLeftOverlap, orRightOverlap, orOverlap)

// Connection kind of a profile to a frame.
QV_ENUM(TConnect, cnProfil, cnInnen, cnMitte, cnInnenStumpf, cnMinusRaster, cnStumpf, cnRaster,
        cn2Raster, cn3Raster, cn4Raster)

QV_ENUM(TShowStackKoordinatenKreuz, skkNone, skkNormal, skkStack)

QV_ENUM(TBlockClass, bkNone, bkA, bkB, bkC, bkD, bkE, bkF, bkG, bkH, bkI)
QV_ENUM(TBlockRotation, brUnkown, brNone, brRZ90, brRZ180, brRZ270, brRX90, brRX90RZ90, brRX90RZ180,
        brRX90RZ270, brRX180, brRX180RZ90, brRX180RZ180, brRX180RZ270, brRX270, brRX270RZ90,
        brRX270RZ180, brRX270RZ270, brRY90, brRY90RZ90, brRY90RZ180, brRY90RZ270)

struct TBlockSituation {
    TBlockClass BlockClass = bkNone;
    TBlockRotation BlockRotation = brUnkown;
    void Assign(TBlockClass AClass, TBlockRotation ARotation) {
        BlockClass = AClass;
        BlockRotation = ARotation;
    }
    bool operator==(const TBlockSituation&) const = default;
};

QV_ENUM(TKonsolenModus, kmStumpf, kmAuflager, kmMerging, kmCheckLimit, kmCheckZRasterDist,
        kmHasKTRX, kmAnRahmen, kmAnKonsole, kmAnKonsoleMirrored, kmNull, kmI, kmL, kmLL,
        kmForceGrid1, kmForceGrid2, kmForceGrid3, kmZuganker)

// A set of console modes, bit n for the mode of ordinal n.
struct TKonsolenModusSet {
    std::uint32_t Bits = 0;
    TKonsolenModusSet() = default;
    TKonsolenModusSet(std::initializer_list<TKonsolenModus> Modes) {
        for (TKonsolenModus m : Modes) {
            Bits |= Bit(m);
        }
    }
    static std::uint32_t Bit(TKonsolenModus M) { return std::uint32_t(1) << M; }
    bool operator==(const TKonsolenModusSet&) const = default;
};

QV_ENUM(TSubArtNrState, subNone, subFirst, subMid, subLast)
QV_ENUM(TGroupType, gtNone, gtRelative, gtLeftPlus, gtLeftMinus, gtRightPlus, gtRightMinus,
        gtFreeStyle)

using TQvDestVector = std::array<double, 6>;

// ---- Interval relations -----------------------------------------------------------------------

// Tolerance of the interval relations; callers that need another one hold a
// TEpsOrientationScope.
extern double EpsOrientation;

class TQvUtils : public TObject {
    QV_CLASS(TQvUtils, TObject)
public:
    // Returns the previous tolerance; the new one must be above 0.
    static double SetEpsOrientation(double Value);
    // Where [BM, BP] lies relative to [AM, AP].
    static TOrientation GetOrientation(double AM, double AP, double BM, double BP);
    // The intervals overlap by more than EpsOrientation.
    static bool GetCollision(double AM, double AP, double BM, double BP);
    // MM and PP are the overlap's ends (always written).
    static bool GetOverlap(double AM, double AP, double BM, double BP, double& MM, double& PP);
    static double GetInnerDistance(double AM, double AP, double BM, double BP);
    static double GetOuterDistance(double AM, double AP, double BM, double BP);
    static double GetCrossDistance(double AM, double AP, double BM, double BP);
    // The offset from DVal of whichever raster position next to CVal (raster RM through DVal)
    // lies nearer to DVal; a tie gives the lower one.
    static double NearestRoundRaster(double CVal, double DVal, double RM);
};

// EpsOrientation set for one scope and restored on every way out.
class TEpsOrientationScope {
public:
    explicit TEpsOrientationScope(double Value) : FSaved(TQvUtils::SetEpsOrientation(Value)) {}
    ~TEpsOrientationScope() { TQvUtils::SetEpsOrientation(FSaved); }
    TEpsOrientationScope(const TEpsOrientationScope&) = delete;
    TEpsOrientationScope& operator=(const TEpsOrientationScope&) = delete;

private:
    double FSaved;
};

struct TOrientationHelper {
    TOrientationHelper() = delete;
    static std::string ToString(TOrientation O) { return TEnum<TOrientation>::Name(O); }
};

// ---- Profiles ---------------------------------------------------------------------------------

struct TQvProfileHelper {
    TQvProfileHelper() = delete;

    static std::string ToString(TQvProfile P) { return TEnum<TQvProfile>::Name(P); }
    static std::string ShortName(TQvProfile P) { return TEnum<TQvProfile>::ShortName(P); }
    // Prefix followed by the quoted profile name.
    static std::string DBDimensionText(TQvProfile P, std::string_view Prefix);
    // The last three characters of the name ("40D"); only for the five profile lines and the
    // positioning kit (markers included).
    static std::string SizeText(TQvProfile P);

    // Raster measure in mm; 0 for markers, apNone, apBlocked and apUnknown.
    static double Rastermass(TQvProfile P);
    // 1, 2, 3, 4 for the rasters 16, 25, 40, 50, else 0.
    static int RasterIndex(TQvProfile P);
    static int NRaster(TQvProfile P);
    static int NRasterHeight(TQvProfile P);
    static double Profilweite(TQvProfile P);
    static double RasterWidth(TQvProfile P) { return NRaster(P) * Rastermass(P); }
    static double RasterHeight(TQvProfile P) { return NRasterHeight(P) * Rastermass(P); }
    static bool Is25(TQvProfile P) { return Rastermass(P) == 25; }
    static bool IsFlat(TQvProfile P) { return NRaster(P) == 2 && NRasterHeight(P) == 1; }
    static bool IsRect(TQvProfile P) { return NRaster(P) == 3 && NRasterHeight(P) == 2; }
    // Substitute cost of a connection when a part has no weight.
    static double ConnectionCost(TQvProfile P);
    static double HoleRaster(TQvProfile P);
    static double BaseGrid(TQvProfile P);
    static double SandwichBaseRaster(TQvProfile P);
    static int BaseRasterIndex(TQvProfile P);
    static TQvProfile BaseSingleProfile(TQvProfile P);
    static int AnchorScrewSize(TQvProfile P);
    static TQvProfile Lowered(TQvProfile P);
    static bool HasLowered(TQvProfile P) { return Lowered(P) != apNone; }
    static TQvProfile TripleToDouble(TQvProfile P);

    // In place: the profile of the same line and raster with W x H raster units; false (and
    // apNone) when the line has none; profiles outside the five lines stay and give false.
    static bool TryRasterCounts(TQvProfile& P, int W, int H);
    static bool TrySingle(TQvProfile& P) { return TryRasterCounts(P, 1, 1); }
    static bool TryFlat(TQvProfile& P) { return TryRasterCounts(P, 2, 1); }
    static bool TryDouble(TQvProfile& P) { return TryRasterCounts(P, 2, 2); }
    static bool TryRect(TQvProfile& P) { return TryRasterCounts(P, 3, 2); }
    static bool TryTriple(TQvProfile& P) { return TryRasterCounts(P, 3, 3); }

    // Both in the five lines, neither a marker, with the same raster measure.
    static bool SameRasterLine(TQvProfile P, TQvProfile Other);
    // Whether Requested may stand on P; the profile to use instead.
    static bool IsCompatible(TQvProfile P, TQvProfile Requested);
    static TQvProfile Compatible(TQvProfile P, TQvProfile Requested);
};

double QvProfileRastermass(TQvProfile P);
int QvProfileNRaster(TQvProfile P);
double QvProfileWidth(TQvProfile P);
double QvProfileSandwichBaseRaster(TQvProfile P);

// The profile of a name ("apQv25D", with "KTRX" for "KB", or a TProfil name); Default otherwise.
TQvProfile StrToQvProfile(std::string_view Name, TQvProfile Default);
TQvProfile ProfilToQvProfile(TProfil P);
// Every "KTRX" (any case) replaced by "KB".
std::string ProfileNameInfixToKB(std::string_view Name);

// The first profile of First..Last with that raster and NW x NH units in either order.
bool FindProfileInRange(TQvProfile& P, double Raster, int NW, int NH, TQvProfile First,
                        TQvProfile Last);
bool TryClassicProfile(TQvProfile& P, double Raster, int NW, int NH);
bool TryQEMProfile(TQvProfile& P, double Raster, int NW, int NH);
bool TryZUKProfile(TQvProfile& P, double Raster, int NW, int NH);
bool TryYRXProfile(TQvProfile& P, double Raster, int NW, int NH);
bool TryQOBProfile(TQvProfile& P, double Raster, int NW, int NH);
bool TryKBProfile(TQvProfile& P, double Raster, int NW, int NH);
// The profile of that line with the raster and raster counts of Profile.
bool FindClassicProfile(TQvProfile& P, TQvProfile Profile);
bool FindQEMProfile(TQvProfile& P, TQvProfile Profile);
bool FindZUKProfile(TQvProfile& P, TQvProfile Profile);
bool FindYRXProfile(TQvProfile& P, TQvProfile Profile);
bool FindQOBProfile(TQvProfile& P, TQvProfile Profile);
TQvProfile ClassicProfileOf(double Raster, int N);
// A missing combination goes to BuilderMessages and gives apNone; SandwichRaster 0 means
// "the same as the profile raster".
TQvProfile SandwichProfileOf(double SandwichRaster, double ProfileRaster);
TQvProfile DeaProfileOf(double Raster);
TQvProfile CncProfileOf(double Raster);

// ---- Alignments -------------------------------------------------------------------------------

// alCatia and alAutocad carry no axis; every axis helper treats them like alNone.
struct TQvAlignHelper {
    TQvAlignHelper() = delete;

    static std::string ToString(TQvAlign A) { return TEnum<TQvAlign>::Name(A); }
    static int Ord(TQvAlign A) { return static_cast<int>(A); }
    // "X", "Y", "Z", else "≡".
    static std::string AxisText(TQvAlign A);
    // "X-" .. "Z+", else "≡±".
    static std::string SignedAxisText(TQvAlign A);
    static TQvAlign Positive(TQvAlign A);
    static TQvAlign Negated(TQvAlign A);
    static bool IsNegative(TQvAlign A) { return A >= alZMinus && A <= alXMinus; }
    static bool IsPositive(TQvAlign A) { return A >= alX && A <= alZ; }
    static bool IsNegationOf(TQvAlign A, TQvAlign B) { return A == Negated(B); }
    // 0, 1, 2 for X, Y, Z of either sign.
    static int AxisIndex(TQvAlign A);
    // The signed unit vector of the axis; zero without an axis.
    static TVector3D AsVector(TQvAlign A);
    static TVector3D UnitVector(TQvAlign A) { return AsVector(A); }
    static TVector3D ScaledVector(TQvAlign A, double L);
    // X -> Y -> Z -> X on the positive axes; alNone without an axis.
    static TQvAlign NextAxis(TQvAlign A);
    static void OtherAxes(TQvAlign A, TQvAlign& A1, TQvAlign& A2);
    // The axis that is neither A's nor B's; alNone when both lie on one axis.
    static TQvAlign ThirdAxis(TQvAlign A, TQvAlign B);
    static TQvAlign FromDir(TDir D);
    // The adaptation direction nearest to V.
    static TQvAlign FromVector(const TVector3D& V);
    // Where an element axis points after the transformation.
    static TQvAlign FromTransformedAxis(TQvAlign A, const TMatrix& M);
    static TQvAlign FromTransformedAxis(TQvAlign A, const TMatrix4D& M);
};

char QvAxisChar(TQvAlign A);
std::string QvAlignToStr(TQvAlign A);
// Each x, y, z sets the axis (the last wins); a '-' anywhere negates; no letter gives alNone.
TQvAlign StrToQvAlign(std::string_view Text);
// alNone for a zero vector; the axis a unit vector lies on, else alNone.
TQvAlign VectorToQvAlign(const TVector3D& V);
TQvAlign DirToQvAlign(TDir D);
TQvAlign QvAlignOfVector(const TVector3D& V);
TQvAlign QvAlignOfTransformedVector(const TVector3D& V, const TMatrix& M);

// ---- Numbers, vectors and texts ---------------------------------------------------------------

double QvRoundTo6(double X);
// In place, for a field passed by its address.
void QvRoundTo6(double* X);
TVector3D RoundVector6(const TVector3D& V);
// Up to three decimals, trailing zeros dropped.
std::string DoubleToText(double X);
double RadToDegOf(double X);
// M applied to V as a point minus M applied to the origin.
TVector3D TransformedDirection(const TVector3D& V, const TMatrix& M);
TVector3D MatrixXAxis(const TMatrix& M);
TVector3D MatrixYAxis(const TMatrix& M);
TVector3D MatrixZAxis(const TMatrix& M);
TVector3D Vector3DOf(const TVector4D& V);
// " 25x  25x 500": widths 3, 4 and 4.
std::string FormatDimsAxBxC(double A, double B, double C);
// " 25x  25x 500" gives "25-25-500".
std::string DimsToArticleKey(std::string_view Text);
// Splits Length - Gap into N parts of Units rasters plus a gap each; F is the part length,
// FDown and FUp F on the raster below and above. N = 0 (all zero) when nothing fits.
void DivideOnRaster(double Length, double Gap, double Raster, int Units, int& N, double& F,
                    double& FDown, double& FUp);
// The rotation part row by row, then the translation rounded to 3 decimals; up to 7 decimals.
std::string MatrixToText(const TMatrix& M);
// "Name,x,y,z,w,lx,ly,lz" with the point also in the local frame of Base.
std::string AppendMeasurePointCsv(std::string_view Name, const TVector4D& P, const TMatrix& Base);

// ---- Console modes, groups and blocks ---------------------------------------------------------

struct TKonsolenModusSetHelper {
    TKonsolenModusSetHelper() = delete;
    static bool Contains(TKonsolenModusSet S, TKonsolenModus M) {
        return (S.Bits & TKonsolenModusSet::Bit(M)) != 0;
    }
    static void SetMode(TKonsolenModusSet& S, TKonsolenModus M, bool On);
    static bool NoMerging(TKonsolenModusSet S) { return !Contains(S, kmMerging); }
    // A set holding two forced-grid modes is an assertion.
    static bool IsForceGrid1(TKonsolenModusSet S);
    static bool IsForceGrid2(TKonsolenModusSet S);
    static bool IsForceGrid3(TKonsolenModusSet S);
    static bool HasForcedGrid(TKonsolenModusSet S);
    static bool NoForcedGrid(TKonsolenModusSet S) { return !HasForcedGrid(S); }
    static bool HasZuganker(TKonsolenModusSet S) { return Contains(S, kmZuganker); }
    // Whether the modes allow a console of that construction type.
    static bool AllowsBauart(TKonsolenModusSet S, TKonsolenBauart B);
};

struct TGroupTypeHelper {
    TGroupTypeHelper() = delete;
    static bool IsSideGroup(TGroupType G) { return G >= gtLeftPlus && G <= gtRightMinus; }
    // "a", "c", "b", "d" for left plus, left minus, right plus, right minus.
    static std::string SideLetter(TGroupType G);
};

struct TBlockClassHelper {
    TBlockClassHelper() = delete;
    static std::string ShortName(TBlockClass B) { return TEnum<TBlockClass>::ShortName(B); }
};

// ---- Standard element colours and the partial view --------------------------------------------

// Created at unit start in this order, on consecutive colour-table entries.
extern TBaseColor QvColorWhite, QvColorRed, QvColorGreen, QvColorRoyalBlue, QvColorYellow,
    QvColorGray, QvColorLightBlue, QvColorOlive, QvColorPurple, QvColorSalmon, QvColorPink,
    QvColorLime, QvColorDarkCyan, QvColorDarkGreen, QvColorMaroon, QvColorSandyBrown,
    QvColorLightGray, QvColorDarkGray, QvColorMode1, QvColorMode2, QvColorMode3, QvColorLavender;

// The three mode colours light grey, or back to royal blue, dark cyan and purple.
void SetModeColorsGreyed(bool Grey);

extern bool PartialViewActive;
extern TVector3D PartialViewMin;
extern TVector3D PartialViewMax;
// Active for Fraction < 1: a cube of half width sqrt(Fraction) * 1000 / ViewScale.
void SetPartialViewBox(double Fraction, const TVector3D& Centre, double ViewScale);

// ---- Builder messages -------------------------------------------------------------------------

// A message log of the builder: records only while open and not suspended; a section header
// is written only when a message follows it.
class TBuilderMessages : public TObject {
    QV_CLASS(TBuilderMessages, TObject)
public:
    QV_EXCEPTIONS(TBuilderMessages);

    TBuilderMessages();

    void Open();
    void Close() { LogActive = false; }
    void Suspend() { ++FSuspended; }
    void Continue();
    void Section(std::string_view Header) { FSectionHeader = Header; }
    // The index of the added line, -1 when nothing was recorded.
    int Add(std::string_view Text);
    int Add(std::string_view Fmt, TVarRecs Args);
    // A line put before the one at Index, whether or not logging is open.
    void Insert(int Index, std::string_view Text) { FList->Insert(Index, std::string(Text)); }
    // The line at Index taken out, as when what it said no longer holds.
    void Delete(int Index) { FList->Delete(Index); }
    bool Empty() const { return FList->Empty(); }
    int GetCount() const { return FList->Count(); }
    int Count() const { return GetCount(); }
    const TStringList& List() const { return *FList; }

    bool LogActive = false;

private:
    std::unique_ptr<TStringList> FList;
    int FSuspended = 0;
    std::string FSectionHeader;
};

// The three program-wide logs; the profile helpers write to the first.
TBuilderMessages& BuilderMessages();
TBuilderMessages& BuilderMessages2();
TBuilderMessages& BuilderMessages3();

// ---- Article numbers --------------------------------------------------------------------------

// Splits an article number "base[#ext][-[E]variant][_[P]sub]" into its parts.
class TArtNrChecker : public TObject {
    QV_CLASS(TArtNrChecker, TObject)
public:
    TArtNrChecker() = default;
    explicit TArtNrChecker(std::string_view ArtNr);

    // Res is the article number to store (extension removed), empty when S is none.
    static bool IsArtNr(std::string_view S, std::string& Res);

    bool Err = false;
    int BaseNr = 0;
    std::string Group;
    int EloxId = 0;
    int SubId = 0;
    std::string XmlDictExtension;
    std::string ResArtNr;
};

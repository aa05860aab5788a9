// The article groups and adaptation predicates that every section of the generator decides by.
#include "RerovazoStandardGenerieren.h"

#include <algorithm>
#include <initializer_list>

#include "GestalterUtils.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysWin.Scan.h"
#include "SysWin.Tools.h"

namespace {

// Answers which family an article or the current adaptation belongs to, and turns type codes into
// placement texts and clamp variants. Article tests compare exact text, numeric value or text
// order, and these treat suffixes and short texts differently. The adaptation tests read FCurrAda,
// so it must be set before they are called.
bool EqualsOneOf(const std::string& A, std::initializer_list<const char*> List) {
    return std::any_of(List.begin(), List.end(), [&](const char* s) { return A == s; });
}

// Both bounds are included. Text that is not a whole number counts as 0, which lies below the
// ranges used here, so it does not match.
bool NumberIn(const std::string& A, double Lo, double Hi) {
    return IsInRangeEps(StrToIntDef(A, 0), Lo, Hi, 1e-6);
}

// Ordinal text order: a shorter text that begins like the bounds can fall into the range.
bool TextIn(const std::string& A, const char* Lo, const char* Hi) {
    // For example "58696" lies between "586958" and "586965", although it has only five digits.
    return A >= Lo && A <= Hi;
}

// Only the part before the first blank counts, so further parameters behind the article do not
// disturb the comparison.
std::string FirstArticle(const std::string& Text) {
    const std::string t = Trim(Text);
    return ExtractArticleNumber(t.substr(0, t.find(' ')));
}

} // namespace

bool TRerovazoStandardGenerieren::IsSHABArticle(const std::string& A) {
    // Compared exactly, so the R forms must be listed themselves; 594149 is accepted without the
    // suffix only.
    return EqualsOneOf(A,
                       {"561929", "620310", "561929R", "620310R", "594149", "717547", "717547R"});
}

bool TRerovazoStandardGenerieren::IsFlatPinArticle(const std::string& A) {
    return SameText(A, "94041") || SameText(A, "89310") || SameText(A, "89424");
}

bool TRerovazoStandardGenerieren::IsDatumArticle(const std::string& A) {
    // The numeric ranges leave a gap: 888891 and 888892 are not in the group.
    return EqualsOneOf(A, {"896117", "765103", "828204", "959303", "920969", "720838"}) ||
           NumberIn(A, 888883, 888890) || NumberIn(A, 888893, 888897) ||
           NumberIn(A, 940384, 940388);
}

bool TRerovazoStandardGenerieren::IsDatumPin2Article(const std::string& A) {
    return NumberIn(A, 427469, 427472);
}

bool TRerovazoStandardGenerieren::IsBallPointRangeArticle(const std::string& A) {
    return TextIn(A, "586958", "586965") || TextIn(A, "450900", "450915");
}

// Ends right where IsBallPointRangeArticle begins, at 586957 and 450899, so the two groups do not
// share a six-digit number.
bool TRerovazoStandardGenerieren::IsUnitDatumArticle(const std::string& A) {
    return TextIn(A, "586954", "586957") || TextIn(A, "450888", "450899");
}

bool TRerovazoStandardGenerieren::IsUnitFlatArticle(const std::string& A) {
    // Empty or non-numeric text becomes 0 and so counts as flat. Numbers 450888 to 450891 also
    // satisfy IsUnitDatumArticle, so a caller that uses both tests depends on their order.
    return NumberIn(A, 450883, 450891) || NumberIn(A, 586945, 586953) || StrToIntDef(A, 0) == 0;
}

bool TRerovazoStandardGenerieren::IsToggleClampArticle(const std::string& A) {
    return EqualsOneOf(A, {"50930", "51623", "88188"});
}

bool TRerovazoStandardGenerieren::IsCrankShimArticle(const std::string& A) {
    return EqualsOneOf(A, {"698667", "698668", "643956", "643974"});
}

bool TRerovazoStandardGenerieren::IsArticle44373(const std::string& A) {
    return A == "44373";
}

bool TRerovazoStandardGenerieren::IsLineHoldDownArticle() const {
    return EqualsOneOf(AnArtNr(), {"55179", "55180", "56754", "57800"});
}

bool TRerovazoStandardGenerieren::IsMBSBallHeadArticle(const std::string& Text) {
    return EqualsOneOf(FirstArticle(Text), {"97897", "97898", "98866"});
}

bool TRerovazoStandardGenerieren::IsMBSBallArticle2(const std::string& Text) {
    return EqualsOneOf(FirstArticle(Text), {"561934", "469588"});
}

bool TRerovazoStandardGenerieren::IsMBSBallCode(const std::string& Text, int Code) {
    return (IsMBSBallHeadArticle(Text) || IsMBSBallArticle2(Text)) &&
           (Code == 2 || Code == 3 || Code == 5 || Code == 6);
}

bool TRerovazoStandardGenerieren::IsPullOutBoltRest() const {
    const TAnlage a = FCurrAda->Anlage;
    const int x = GetX();
    return (a == anBoB || a == anRhomb) && x >= 3 && x <= 4;
}

bool TRerovazoStandardGenerieren::IsSpacerBlockZ() const {
    switch (FCurrAda->VerstellZ) {
    case vzSB1:
    case vzSB2:
    case vzSB3:
    case vzSB1NT:
    case vzSB2NT:
    case vzSB3NT:
        return true;
    default:
        return false;
    }
}

bool TRerovazoStandardGenerieren::HasCrankXYZ() const {
    // A Z crank alone is not enough, nor are X and Y without Z.
    return FCurrAda->KPZ != 0 && (FCurrAda->KPX != 0 || FCurrAda->KPY != 0);
}

bool TRerovazoStandardGenerieren::IsTurnedType(int Y) {
    return (Y >= 11 && Y <= 14) || (Y >= 21 && Y <= 24);
}

// The tens of Y choose the stack text, the last digit the turn: 13 gives " RX270 Z-10 Y10" and "
// RZ180". For other types both strings stay as they were, so callers pass them in empty. The guard
// also keeps the array index within 0 to 3.
void TRerovazoStandardGenerieren::TurnedTypeTexts(int Y, std::string& Stack, std::string& Rot) {
    if (!IsTurnedType(Y)) {
        return;
    }
    Stack = Y < 20 ? " RX270 Z-10 Y10" : " RY90 X10 Z-10";
    static const char* const Rots[] = {" RZ0", " RZ90", " RZ180", " RZ270"};
    Rot = Rots[(Y % 10) - 1];
}

void TRerovazoStandardGenerieren::HoldDownColumnArticle(std::string& Result, const std::string& Dim,
                                                        const std::string& Default) {
    // Set first, so a missing D= or a diameter other than 4, 6 or 10 keeps the default.
    Result = Default;
    const double d = ScanFloat("D=", Dim, 0);
    if (d == 4) {
        Result = "54183";
    } else if (d == 6) {
        Result = "55157";
    } else if (d == 10) {
        Result = "53936";
    }
}

std::string TRerovazoStandardGenerieren::LLBBShift(const std::string& Dim) {
    const double ll = ScanFloat("LL", Dim, 0), bb = ScanFloat("BB", Dim, 0);
    if (IsDevelopTN()) {
        // In this mode non-zero shifts are reported by the assertion; otherwise they go straight
        // into the text.
        QV_ASSERT(ll == 0 && bb == 0);
    }
    return "X" + FloatToStrDec3(ll) + " Z" + FloatToStrDec3(bb);
}

void TRerovazoStandardGenerieren::UnitClampVariant(const std::string& ArtNr, TClampV& Variante,
                                                   double& Size) {
    struct TRow {
        const char* ArtNr;
        TClampV Variante;
        double Size;
    };
    static const TRow Rows[] = {
        {"586945", v31, 0},  {"586946", v3, 0},  {"586951", v2, 0},   {"586947", v31, 10},
        {"586948", v3, 10},  {"586952", v2, 10}, {"586949", v31, 10}, {"586950", v3, 10},
        {"586953", v2, 10},  {"586954", v3, 8},  {"586955", v31, 8},  {"586956", v21, 8},
        {"586957", v2, 8},   {"586958", v3, 33}, {"586959", v31, 33}, {"586960", v21, 33},
        {"586961", v2, 33},  {"586962", v3, 33}, {"586963", v31, 33}, {"586964", v21, 33},
        {"586965", v2, 33},  {"586966", v3, 25}, {"586967", v31, 25}, {"586968", v2, 25},
        {"586969", v21, 25},
    };
    for (const TRow& r : Rows) {
        if (ArtNr == r.ArtNr) {
            Variante = r.Variante;
            Size = r.Size;
            return;
        }
    }
    // Both outputs are set even for an unknown article, which is treated like 586946.
    Variante = v3;
    Size = 0;
}

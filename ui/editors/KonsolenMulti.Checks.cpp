// The plausibility checks of one adaptation: completeness, position, direction, dimensions,
// article, and the allowed clamp, contact and connection combinations.
#include "DbUtils.h"
#include "KonsolenMulti.h"
#include "QvGlobalUtils.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

#include <algorithm>
#include <cctype>

namespace {

// Checks whether the parts of one adaptation are complete and fit together. Each check works on
// the values passed in and keeps no state; a refusal goes through Fail or sets its own text, so
// Res holds a translated message whenever the answer is false. On success several checks leave Res
// as it was, so callers have to go by the return value. ClampHolds is the table of clamp and
// contact kinds behind SpannerOk, and the dimension check reads its values with the token helpers.
bool Fail(std::string& Res, const char* Msg) {
    Res = TranslateText(Msg);
    return false;
}

template <class T> bool IsOneOf(T V, std::initializer_list<T> L) {
    for (T x : L) {
        if (x == V) {
            return true;
        }
    }
    return false;
}

// The value of the item Name ("L" in "L20", not in "LA20"); false when the text has none.
bool FindDimToken(const std::string& Dim, const std::string& Name, double& V) {
    size_t p = 0;
    while (p < Dim.size()) {
        // Without a further blank, find gives npos and min turns it into the end of the text, so
        // the last token is read too.
        const size_t e = std::min(Dim.find(' ', p), Dim.size());
        const std::string t = Dim.substr(p, e - p);
        size_t n = 0;
        while (n < t.size() && std::isalpha(static_cast<unsigned char>(t[n]))) {
            ++n;
        }
        // The letters must match as a whole and a number must follow. Looking for "L" in "LA20
        // L15" passes over the first token and gives 15; a bare "L" is skipped as well.
        if (t.substr(0, n) == Name && n < t.size() && TryStrToFloatAuto(t.substr(n), V)) {
            return true;
        }
        p = e + 1;
    }
    return false;
}

// A missing value counts as 0, so a caller's test for more than 0 refuses missing and zero alike.
double DimToken(const std::string& Dim, const std::string& Name) {
    double v = 0;
    return FindDimToken(Dim, Name, v) ? v : 0;
}

// The contact kinds a clamp kind may hold; anBoB under a toggle clamp only with a standard bolt.
bool ClampHolds(TSpann S, TAnlage A) {
    switch (S) {
    case clKnieh:
        return IsOneOf(A, {anKat, anBmB, anPkt, anLin, anFlach, anRhomb, anCross, anPass});
    case clNiedf:
        return IsOneOf(A, {anKat, anBmB, anBoB, anPkt, anLin, anFlach, anStop, anPass});
    case clFeder:
        return IsOneOf(A, {anKat, anBmB, anPkt, anLin, anFlach, anPass});
    case clSchrb:
        return IsOneOf(A, {anKat, anBmB, anFlach, anRhomb, anCross, anPass});
    case clPratz:
        return IsOneOf(A, {anKat, anBmB, anPkt, anLin, anFlach, anRhomb, anCross, anPass});
    case clHaken:
        return A == anBmB;
    case clGurt:
        return IsOneOf(A, {anKat, anBmB, anBoB, anPkt, anLin, anFlach});
    case clMagnet:
        return IsOneOf(A, {anBmB, anFlach});
    case clSauger:
        return IsOneOf(A, {anPkt, anFlach});
    case AdaptationObjects::clNone:
        return true;
    case clKlemmh:
        return IsOneOf(A, {anKat, anBmB, anPkt, anFlach});
    case clGlocke:
        return IsOneOf(A, {anBmB, anBoB, anPkt, anFlach, anRhomb, anCross, anPass});
    // An undefined or unlisted clamp kind holds nothing; a new kind has to be added above before
    // SpannerOk accepts it.
    default:
        return false;
    }
}
} // namespace

// The kinds listed here need no clamp dimensions. For the others it is enough that the text isn't
// empty; its content isn't examined.
bool TAdaUtils::CompleteOk(const TAdaptation& A, std::string& Res) {
    Res.clear();
    if (IsOneOf(A.Spanner, {clFeder, clSchrb, clGurt, clMagnet, AdaptationObjects::clNone}) ||
        !A.DimSp.empty()) {
        return true;
    }
    return Fail(Res, "Anlagedefinition unvollständig!");
}

bool TAdaUtils::PosOk(const std::string& X, const std::string& Y, const std::string& Z,
                      std::string& Res) {
    if (!X.empty() && !Y.empty() && !Z.empty()) {
        return true;
    }
    return Fail(Res, "Position nicht vollständig!");
}

bool TAdaUtils::DirOk(TDir Dir, std::string& Res) {
    // Relies on the directions standing together in the enum from dirXP to dirZM.
    if (Dir >= dirXP && Dir <= dirZM) {
        return true;
    }
    return Fail(Res, "Ungültige Anlagerichtung!");
}

bool TAdaUtils::DirTOk(const std::string& Dir, std::string& Res) {
    // Sign first and upper case only: "+X" passes, "X+" and "+x" don't.
    for (const char* d : {"-Y", "+Y", "-X", "+X", "-Z", "+Z"}) {
        if (Dir == d) {
            return true;
        }
    }
    return Fail(Res, "Ungültige Anlagerichtung!");
}

bool TAdaUtils::DimOk(TAnlage Anlage, const std::string& DimAn, bool IsRovedid, std::string& Res) {
    if (IsRovedid) {
        return true;
    }
    if (DimAn.empty()) {
        return Fail(Res, "Anlage-Dimensionen nicht vollständig!");
    }
    // an article, or the positioning kit's variant, names its rest itself
    double variant = 0;
    // Only face and ridge contacts are measured further; other kinds pass with any text that isn't
    // empty.
    if ((Anlage != anFlach && Anlage != anLin) || !ExtractArticleNumber(DimAn).empty() ||
        FindDimToken(DimAn, "V", variant)) {
        return true;
    }
    // "L20 B15" fits both kinds, "D30" only the face contact, and "L20" alone neither.
    const bool sized = DimToken(DimAn, "L") > 0 && DimToken(DimAn, "B") > 0;
    if (sized || (Anlage == anFlach && DimToken(DimAn, "D") > 0)) {
        return true;
    }
    return Fail(Res, Anlage == anFlach
                         ? "Anlage-Dimensionen passen nicht zur Flächenanlage (L.. B.. oder D..)!"
                         : "Anlage-Dimensionen passen nicht zur Firstanlage (L.. B..)!");
}

bool TAdaUtils::ArtikelOk(const std::string& DimAn, std::string& Res) {
    const std::string nr = ExtractArticleNumber(DimAn);
    // A text without an article number passes. The user's own parts are asked only when the
    // database doesn't know the number.
    if (nr.empty() || ArticleExists(nr) || TGlobalAdaVisuFileInfo::TryFindUserDefinedPart(nr)) {
        return true;
    }
    Res = TranslateFormat("Artikel \"%s\" nicht in der Datenbank gefunden!", {nr});
    return false;
}

bool TAdaUtils::SpannerOk(TAnlage Anlage, TSpann Spann, std::string& Res) {
    bool ok = ClampHolds(Spann, Anlage);
    if (!ok && Spann == clKnieh && Anlage == anBoB) {
        int size = 0;
        // TryGetStandardBoltPinSize is handed Res as the caller passed it in, so Res must not be
        // cleared before this call.
        ok = TryGetStandardBoltPinSize(Res, size);
    }
    if (ok) {
        Res.clear();
        return true;
    }
    return Fail(Res, "Anlage-/Spannerkombination nicht erlaubt!");
}

bool TAdaUtils::SpannerConnOk(TSpann Spann, TSpConn Conn, std::string& Res) {
    bool ok = false;
    if (Spann == clKnieh) {
        // Relies on the enum order: every connection from cnStnd to cnNone is allowed here.
        ok = Conn >= cnStnd && Conn <= cnNone;
    } else if (IsOneOf(Spann, {clNiedf, clPratz, clHaken, clKlemmh})) {
        ok = Conn == cnStnd || Conn == cnNone;
    } else if (IsOneOf(Spann, {clFeder, clSchrb, clGurt, clMagnet, clSauger, clGlocke})) {
        ok = Conn == cnNone;
    } else {
        // With no clamp any connection passes; an undefined clamp kind is refused.
        ok = Spann == AdaptationObjects::clNone;
    }
    return ok || Fail(Res, "Spanner-/Anbindungskombination nicht erlaubt!");
}

bool TAdaUtils::SkipsClampChecks(TAnlage Anlage) {
    return IsOneOf(Anlage, {anVor, anFuss, anHilf});
}

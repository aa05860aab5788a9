// The bill of materials' connector parts: the pair table, the part codes with their sizes and
// counts, the article search and the screw line of "pf" articles.
#include <algorithm>
#include <cmath>

#include "DbUtils.h"
#include "RtlStrings.h"
#include "Stueckliste.h"
#include "SysWin.Messages.h"

namespace {

// Turns the connectors of a design into lines of the parts summary. ConnectorStep handles
// connectors of up to two elements at once and puts those with three aside in DListe until all are
// known. AddConnectorParts looks up the two element types in the pair table and hands the part
// codes to ApplyCode, which settles size and count and has FindPartArticle load the article into W
// before lines are added. KListe carries a limit per element across connectors. AddPfScrews stands
// apart from this path and starts from the article already in W.
struct TPairRow {
    const char* Pair;
    const char* Quick1;
    const char* Quick2;
    const char* Screw1;
    const char* Screw2;
};

// The key is the two element types in order, joined by one blank, and the first match wins. The
// columns ending in 1 belong to the first element, those ending in 2 to the second: "PS Q" in
// quick mode gives SV to PS and SS to Q. The reverse order "Q PS" needs its own row.
const TPairRow PairTable[] = {
    {"SB PS", "", "", "BS", ""},
    {"PS SB", "", "", "", "BS"},
    {"PS VS", "SV", "SS", "SV", "SS"},
    {"PS Q", "SV", "SS", "", "DR,SR"},
    {"PS QL", "SV", "SL,KU", "", "DR,SR,KU"},
    {"PS GP", "SV", "SS", "", "DR,SR"},
    {"PS RP", "", "", "", "MU,SR"},
    {"PS SWGP", "", "", "", "MU,SR"},
    {"VS PS", "SS", "SV", "SS", "SV"},
    {"VS Q", "SV", "SS", "", "DR,SR"},
    {"VS QL", "SV", "SL,KU", "", "DL,SR,KU"},
    {"VS GP", "SV", "SS", "", "DR,SR"},
    {"VS RP", "", "", "SE", ""},
    {"VS SWGP", "", "", "SE", ""},
    {"VS VS", "", "", "SE", ""},
    {"Q PS", "SS", "SV", "DR,SR", ""},
    {"Q VS", "SS", "SV", "DR,SR", ""},
    {"Q Q", "SB,SS", "SS", "DR", "MU,SR,AB"},
    {"Q QL", "SB,SS", "SL,KU", "DR", "ML,SR,KN"},
    {"Q GP", "SB,SS", "SS", "DR", "MU,SR,AB"},
    {"Q RP", "SS", "SK", "DR,AB,SR", ""},
    {"Q SWGP", "SS", "SK", "DR,AB,SR", ""},
    {"Q ST", "SB,SS", "SS", "DR", "MU,AB,SR"},
    {"QL PS", "SL,KU", "SV", "DR,SR,KU", ""},
    {"QL VS", "SL,KU", "SV", "DL,SR,KU", ""},
    {"QL QL", "SB,SL,KU", "SL,KU", "DL,KN", "ML,SR,KN"},
    {"QL Q", "SB,SL,KU", "SS", "DL,KN", "MU,SR"},
    {"QL GP", "SB,SL,KU", "SS", "DL,KN", "MU,SR"},
    {"QL RP", "SL,KU", "SK", "DL,SR,KN", ""},
    {"QL SWGP", "SL,KU", "SK", "DL,SR,KN", ""},
    {"QL ST", "SL,SS,KU", "SB", "DL,KU", "MU,AB,SR"},
    {"GP PS", "SS", "SV", "DR,SR", ""},
    {"GP VS", "SB,SS", "SS", "DR", "MU,SR,AB"},
    {"GP QL", "SB,SS", "SL,KU", "DR", "ML,SR,KU,AB"},
    {"GP GP", "SB,SS", "SS", "DR", "MU,SR,AB"},
    {"GP RP", "SS", "SK", "DR,AB,SR", ""},
    {"GP SWGP", "SS", "SK", "DR,AB,SR", ""},
    {"GP ST", "SB,SS", "SS", "DR", "MU,AB,SR"},
    {"RP PS", "", "", "MU,SR", ""},
    {"RP VS", "", "", "", "SE"},
    {"RP Q", "SK", "SS", "", "DR,AB,SR"},
    {"RP QL", "SK", "SL,KU", "", "SR,DL,KU,AB"},
    {"RP GP", "SK", "SS", "", "DR,AB,SR"},
    {"RP ST", "SK", "SS", "", "DR,AB,SR"},
    {"FP PS", "", "", "MU,SR", ""},
    {"FP VS", "", "", "", "SE"},
    {"FP Q", "SK", "SS", "", "DR,AB,SR"},
    {"FP QL", "SK", "SL,KU", "", "SR,DL,KU,AB"},
    {"FP GP", "SK", "SS", "", "DR,AB,SR"},
    {"FP ST", "SK", "SS", "", "DR,AB,SR"},
    {"SWGP PS", "", "", "MU,SR", ""},
    {"SWGP VS", "", "", "", "SE"},
    {"SWGP Q", "SK", "SS", "", "DR,AB,SR"},
    {"SWGP QL", "SK", "SL,KU", "", "SR,DL,KN"},
    {"SWGP GP", "SK", "SS", "", "DR,AB,SR"},
    {"SWGP ST", "SK", "SS", "", "DR,AB,SR"},
    {"ST Q", "SB,SS", "SS", "DR,AB,SR", "MU"},
    {"ST QL", "SB,SS", "SL,KU", "DR,AB,SR", "ML,KU"},
    {"ST GP", "SB,SS", "SS", "DR,AB,SR", "MU"},
    {"ST RP", "SS", "SK", "DR,SR,AB,SR", ""},
    {"ST SWGP", "SS", "SK", "DR,SR,AB,SR", ""},
    {"QK SB", "", "", "", "BS"},
    {"QK VS", "SV", "SS", "SV", "SS"},
    {"QK Q", "SV", "SS", "", "DR,SR"},
    {"QK QL", "SV", "SL,KU", "", "DR,SR,KU"},
    {"QK GP", "SV", "SS", "", "DR,SR"},
    {"QK RP", "", "", "", "MU,SR"},
    {"QK SWGP", "", "", "", "MU,SR"},
};

std::string CodeText(const std::string& Code) {
    static const std::pair<const char*, const char*> texts[] = {
        {"BS", "Befestigungsscheibe mit Zapfen"},
        {"DR", "Druckstück"},
        {"DL", "Druckstück Light"},
        {"MU", "Mutter"},
        {"ML", "Mutter Light"},
        {"SR", "Zylinderschraube DIN 912"},
        {"SRS", "Zylinderschraube DIN 912"},
        {"SE", "Senkschr. DIN 7991 f. Stützwinkel"},
        {"AB", " Absteckbuchse ohne Bund"},
        {"KU", " Kupplung einfach"},
        {"KN", " Kupplung mit Noppen einfach"},
        {"SV", " Schlossbolzen verkürzt"},
        {"SB", " Schlossbolzen"},
        {"SK", "Kombi-Schlossbolzen"},
        {"SS", " Schloss"},
        {"SL", " Schloss Light"},
    };
    for (const auto& [c, t] : texts) {
        if (Code == c) {
            return t;
        }
    }
    // ApplyCode returns on a code it has no branch for before it searches, so this text does not
    // reach the article table.
    return "Kein Verbinder";
}

std::vector<std::string> Codes(const std::string& List) {
    std::vector<std::string> r;
    size_t from = 0;
    // Without the test for an empty list, "" would yield one empty code instead of none. A
    // trailing comma does yield an empty code, which ApplyCode drops.
    while (from <= List.size() && !List.empty()) {
        const size_t p = List.find(',', from);
        r.push_back(Trim(List.substr(from, p == std::string::npos ? std::string::npos : p - from)));
        if (p == std::string::npos) {
            break;
        }
        from = p + 1;
    }
    return r;
}

// Turns the side letter into a number for the comparisons in ApplyCode. Empty or unknown gives 0,
// which counts neither as plain nor as S.
int SideValue(const std::string& Vbp) {
    if (Vbp.empty()) {
        return 0;
    }
    switch (Vbp[0]) {
    case 'M':
        return 1;
    case 'E':
        return 2;
    case 'S':
        return 3;
    case 'P':
        return 4;
    default:
        return 0;
    }
}

// True for the letters M, E and P, the known ones except S.
bool Plain(int V) {
    return V == 1 || V == 2 || V == 4;
}

bool IsPVQ(const std::string& Typ) {
    return Typ == "PS" || Typ == "VS" || Typ == "QK";
}

struct TSizes {
    std::string Bore, Thread, Short, Long;
};

// Short goes into the SRS screw and Long into the SR screw: grid 40 gives "M10x30" and "M10x50".
// Any other grid leaves all four texts empty.
TSizes SizesOf(int Grid) {
    switch (Grid) {
    case 16:
        return {"D 4.3", "M 4", "x12", "x16"};
    case 25:
        return {"D 6.5", "M 6", "x16", "x30"};
    case 40:
        return {"D10.5", "M10", "x30", "x50"};
    case 50:
        return {"D13", "M12", "x35", "x50"};
    default:
        return {};
    }
}

// Blanks and control characters out, upper case.
std::string Compact(const std::string& S) {
    std::string r;
    for (char c : S) {
        // The cast keeps bytes above 127, such as those of umlauts, which are negative where char
        // is signed and would fail the comparison. "M 6x30" becomes "M6X30".
        if (static_cast<unsigned char>(c) > 32) {
            r += c;
        }
    }
    return UpperCase(r);
}

} // namespace

// Element 7 is read from section "Qv-0007". Missing measures become 0, a missing "Raster" 25 and a
// missing "NRaster" 2. Vbp is not filled here because it comes from the connector's type letters;
// AddConnectorParts sets it afterwards.
TElRec TStklForm::ReadElRec(int Id) {
    TElRec r;
    r.Id = Id;
    const std::string s = SafeFormat("Qv-%0.4d", {Id});
    r.Grid = InF->ReadIntegerDef(s, "Raster", 25);
    r.NGrid = InF->ReadIntegerDef(s, "NRaster", 2);
    r.Typ = InF->ReadString(s, "Typ");
    auto num = [&](const char* key) {
        return ParseNumberDef(InF->ReadStringDef(s, key, "0"), true, false, 0.0);
    };
    r.Len = num("Laenge");
    r.Wid = num("Breite");
    r.Hei = num("Hoehe");
    r.Dia = num("Durchm");
    r.Thk = num("Dicke");
    return r;
}

void TStklForm::ConnectorStep() {
    // Each connector has a section of its own, so the number of sections bounds an N that is too
    // large; a negative N gives no pass.
    const int count = std::clamp(InF->ReadIntegerDef("VB", "N", 0), 0, InF->SectionCount());
    for (int n = 1; n <= count; ++n) {
        const std::string s = "VB" + IntToStr(n);
        const std::string typ = InF->ReadString(s, "Typ");
        const int e1 = InF->ReadIntegerDef(s, "E1", 0);
        const int e2 = InF->ReadIntegerDef(s, "E2", 0);
        const int e3 = InF->ReadIntegerDef(s, "E3", 0);
        if (e1 + e2 > 0) {
            if (e3 != 0) {
                // ChoosePair compares a triple with the whole list, so triples wait until this
                // loop has read them all.
                DListe.push_back({n, e1, e2, e3});
            } else {
                const size_t lines = FSummarySL.size();
                const size_t ids = KListe.size();
                try {
                    AddConnectorParts(typ, FMode, e1, e2);
                } catch (const std::exception&) {
                    // The second attempt starts from where the first one did.
                    FSummarySL.resize(lines);
                    // The ids must go back together with the lines: those entered by the failed
                    // attempt would otherwise use up the element's grants in LimitPerElement.
                    KListe.resize(ids);
                    AddConnectorParts(typ, FMode, e1, e2);
                }
            }
        }
        Step();
    }
    for (const TDListeEntry& d : std::vector<TDListeEntry>(DListe)) {
        const std::string s = "VB" + IntToStr(d.Idx);
        const std::string typ = InF->ReadString(s, "Typ");
        const TDListeEntry now{d.Idx, InF->ReadIntegerDef(s, "E1", 0),
                               InF->ReadIntegerDef(s, "E2", 0), InF->ReadIntegerDef(s, "E3", 0)};
        int first = 0;
        int second = 0;
        if (now.En1 + now.En2 > 0 && ChoosePair(now, first, second)) {
            AddConnectorParts(typ, FMode, first, second);
        }
    }
    // Has to wait for the end of the loop, which runs over a copy while ChoosePair still searches
    // this list.
    DListe.clear();
}

// Finds two of E's elements that an entry of DListe also joins, so that triples sharing a pair can
// settle on the same one. With entries (5,6,7) and (6,5,8), the second triple takes First 5 and
// Second 6 from the first entry. ConnectorStep passes an E that is itself in the list, so at the
// latest its own entry supplies En1 and En2.
bool TStklForm::ChoosePair(const TDListeEntry& E, int& First, int& Second) const {
    const int v[3] = {E.En1, E.En2, E.En3};
    for (const TDListeEntry& d : DListe) {
        int fi = -1;
        for (int i = 0; i < 3 && fi < 0; ++i) {
            if (d.En1 == v[i]) {
                fi = i;
            }
        }
        if (fi < 0) {
            continue;
        }
        for (int cand : {d.En2, d.En3}) {
            for (int i = 0; i < 3; ++i) {
                // The position already used is left out, so an element can pair with itself only
                // if E lists it twice.
                if (i != fi && cand == v[i]) {
                    First = v[fi];
                    Second = cand;
                    return true;
                }
            }
        }
    }
    return false;
}

void TStklForm::AddConnectorParts(const std::string& Typ, TVBMode Mode, int E1, int E2) {
    TElRec r1 = ReadElRec(E1);
    TElRec r2;
    std::string q1, q2, s1, s2;
    // With a single element the third type letter gives its side, and fixed code lists replace the
    // pair table. The second lists stay empty, so nothing is entered for r2.
    if (E2 < 1) {
        r1.Vbp = Typ.size() > 2 ? Typ.substr(2, 1) : "";
        q1 = "SL,SB,KU";
        s1 = "DL,SR,KN";
    } else {
        r2 = ReadElRec(E2);
        r1.Vbp = Typ.substr(0, 1);
        r2.Vbp = Typ.size() > 1 ? Typ.substr(1, 1) : "";
        const std::string key = r1.Typ + " " + r2.Typ;
        for (const TPairRow& p : PairTable) {
            if (key == p.Pair) {
                q1 = p.Quick1;
                q2 = p.Quick2;
                s1 = p.Screw1;
                s2 = p.Screw2;
                break;
            }
        }
    }
    // A pair listed for one mode only uses those columns in the other mode too: "SB PS" has no
    // quick parts and gets BS there. Both columns must be empty for this; for "PS Q" in screw mode
    // the PS side gets nothing. An unlisted pair leaves all four empty and adds no parts.
    if (q1.empty() && q2.empty()) {
        q1 = s1;
        q2 = s2;
    }
    if (s1.empty() && s2.empty()) {
        s1 = q1;
        s2 = q2;
    }
    const bool quick = Mode == vbmSchnell;
    for (const std::string& c : Codes(quick ? q1 : s1)) {
        ApplyCode(c, r1, r2, Typ, r1.Grid);
    }
    // The elements change places so that A is the one the code belongs to, while the last argument
    // stays the first element's grid.
    for (const std::string& c : Codes(quick ? q2 : s2)) {
        ApplyCode(c, r2, r1, Typ, r1.Grid);
    }
}

// Grants a part at most twice per element id as long as KListe keeps its entries, and records each
// grant. AB on struts and the KU and KN codes draw on the same count.
bool TStklForm::LimitPerElement(const TElRec& A) {
    const auto before = std::count(KListe.begin(), KListe.end(), A.Id);
    if (before >= 2) {
        return false;
    }
    KListe.push_back(A.Id);
    return true;
}

void TStklForm::ApplyCode(std::string Code, const TElRec& A, const TElRec& B,
                          const std::string& Typ, int Grid1) {
    const int a = SideValue(A.Vbp);
    const int c = SideValue(B.Vbp);
    if (A.Typ == "QL") {
        if (Code == "KU") {
            // Towards PS, VS or QK, a QL with side M, E or P gets no KU. Between two QL, sides M
            // and E drop it, S with M turns it into KN, and S with S keeps KU.
            if (IsPVQ(B.Typ) && Plain(a)) {
                return;
            }
            if (B.Typ == "QL") {
                if (Plain(a) && Plain(c)) {
                    return;
                }
                if ((a == 3 && Plain(c)) || (Plain(a) && c == 3)) {
                    Code = "KN";
                }
            }
        } else if (Code == "AB") {
            if (IsPVQ(B.Typ)) {
                return;
            }
            if (B.Typ == "QL" && ((a == 3 && Plain(c)) || (Plain(a) && c == 3))) {
                return;
            }
        } else if (Code == "SR" && IsPVQ(B.Typ)) {
            Code = "SRS";
        }
    }
    std::string bez = CodeText(Code);
    std::string dims;
    int count = 0;
    const TSizes sz = SizesOf(A.Grid);
    const bool strut = A.Typ == "ST" || B.Typ == "ST";
    const bool triple = Typ.size() == 3;
    const bool p = A.Vbp == "P";
    // Side P counts by length: 2, plus the length over nine grids, rounded, once the length
    // reaches twenty grids. Grid 25 with length 450 gives 2; length 1000 gives 1000 / 225 = 4.44,
    // so 2 + 4 = 6.
    const int pCount =
        2 + (A.Len >= A.Grid * 20.0 ? static_cast<int>(std::lround(A.Len / (A.Grid * 9.0))) : 0);
    // P is tested before the strut, so a P side counts by length even when an ST is involved.
    const int asDr = p ? pCount : (strut ? 1 : 2);
    const int asSb = p ? pCount : (strut ? 1 : 4);
    const std::string pin = "D" + FloatToStrTrim(A.Grid / 2.0, 1);
    // The triple connector's sizes stay those of its first element.
    const std::string gridLen = IntToStr(A.Grid * A.NGrid);
    // With a first element of grid 25 and A at grid 40 and NGrid 2, a triple uses 50 where other
    // connectors use 80.
    const std::string tripleGridLen = triple ? IntToStr(Grid1 * A.NGrid) : gridLen;
    if (Code == "BS") {
        // Other diameters leave the size empty, and FindPartArticle then finds nothing for BS.
        dims = A.Dia == 42 ? "M32x1" : (A.Dia == 32 ? "M24x1" : "");
        count = 1;
    } else if (Code == "DR" || Code == "MU" || Code == "SE") {
        count = asDr;
    } else if (Code == "DL") {
        dims = sz.Bore + "/" + tripleGridLen;
        count = triple ? 1 : asDr;
    } else if (Code == "ML") {
        dims = sz.Thread + "/" + tripleGridLen;
        count = triple ? 1 : asDr;
    } else if (Code == "SR") {
        dims = sz.Thread + sz.Long;
        count = triple ? 1 : asDr;
    } else if (Code == "SRS") {
        dims = sz.Thread + sz.Short;
        count = triple ? 1 : asDr;
    } else if (Code == "AB") {
        dims = "D";
        count = triple ? 2 : asSb;
        if (A.Typ == "ST") {
            const auto before = std::count(KListe.begin(), KListe.end(), A.Id);
            // A third request for the same strut gets no AB, whichever connector it comes from.
            if (!LimitPerElement(A)) {
                count = 0;
            } else if (before == 1) {
                bez = TranslateText(" Absteckbuchse ohne Bund");
            }
        }
    } else if (Code == "KU" || Code == "KN") {
        dims = Code == "KU" ? gridLen : FloatToStrTrim(A.Wid, 3) + "x" + FloatToStrTrim(A.Len, 3);
        // For other sides the count stays 0, so a coupling is entered from an S side alone: with
        // "SM" that is the first element's call.
        if (A.Vbp == "S") {
            count = 1;
            if (!LimitPerElement(A)) {
                count = 0;
            } else if (A.Typ == "QL" && B.Typ == "QL" && Typ == "SS") {
                bez = TranslateText(" Kupplung doppelt");
            }
        }
    } else if (Code == "SV") {
        dims = sz.Thread;
        count = 2;
    } else if (Code == "SB") {
        dims = pin;
        count = triple ? 1 : asSb;
    } else if (Code == "SK") {
        dims = "D" + pin + "/" + sz.Bore;
        count = asSb;
    } else if (Code == "SS") {
        dims = pin + "x" + IntToStr(A.Grid);
        count = asSb;
    } else if (Code == "SL") {
        dims = pin + "x" + tripleGridLen;
        count = asSb;
    } else {
        return;
    }
    // Stops here without a search, for example for a coupling seen from a side other than S.
    if (count <= 0) {
        return;
    }
    if (!FindPartArticle(Code, A, TranslateText(bez), dims)) {
        return;
    }
    // The article was searched once; its line is added count times.
    for (int i = 0; i < count; ++i) {
        AddSummaryLine();
    }
}

bool TStklForm::FindPartArticle(const std::string& Code, const TElRec& A, const std::string& Bez,
                                const std::string& Dims) {
    // Clearing W first keeps the previous article's values out when the search fails. The group is
    // set either way.
    W = {};
    W.Group = "99";
    const std::string key = "%" + NormalizeArticleText(Bez);
    const std::string dims = Compact(Dims);
    TSysQuery* ds = nullptr;
    bool found = false;
    // Cylinder screws must match the compacted size exactly and are not tied to the raster. Bez
    // arrives translated, so the word is translated as well before the comparison.
    if (ContainsText(Bez, TranslateText("Zylinderschraube"))) {
        found = QueryArticles("where NBezeichnung like ? and NDims = ?", {key, dims}, ds);
    } else if (QueryArticles("where NBezeichnung like ? and Raster = ?",
                             {key, static_cast<std::int64_t>(A.Grid)}, ds)) {
        // Parts whose size the pair alone decides take the first article of their raster.
        const bool anySize = dims.empty() && (Code == "DR" || Code == "MU" || Code == "SE");
        while (!ds->Eof()) {
            // The wanted size may be just a part of the stored text. An empty size is excluded
            // explicitly because find reports an empty text at position 0 of any string, so the
            // first article would pass.
            if (anySize ||
                (!dims.empty() &&
                 Compact(ds->FieldByName("NDims").AsString()).find(dims) != std::string::npos)) {
                found = true;
                // Leaves the query on the matching record, which the field reads below depend on.
                break;
            }
            ds->Next();
        }
    }
    if (found) {
        W.ArtShown = ds->FieldByName("ArtNr").AsString();
        W.Bez = Trim(ds->FieldByName(FFBez).AsString());
        W.Dims = ds->FieldByName(FFDim).AsString();
        W.Raster = ds->FieldByName("Raster").AsString();
        W.Weight = FloatToIntText(ds->FieldByName("Gewicht").AsFloat());
    }
    // Comes after the fields have been copied into W, and also runs when nothing was found.
    if (ArticleQuery().Active()) {
        ArticleQuery().Close();
    }
    return found;
}

// Adds one summary line for the screw that goes with the article in W. A call made while FirstPf
// is set just clears the flag and adds nothing.
void TStklForm::AddPfScrews() {
    if (FirstPf) {
        FirstPf = false;
        return;
    }
    int r = 0;
    TryStrToInt(Trim(W.Raster), r);
    const TStklArticleTable& t = ArticleTable;
    std::string screw;
    switch (r) {
    case 16:
        screw = t.Screw16;
        break;
    case 25:
        // The article named in Pf25 takes Screw25Small, others of this raster take Screw25.
        // Rasters 40 and 50 follow the same scheme, while 16 has a single screw.
        screw = W.ArtShown == t.Pf25 ? t.Screw25Small : t.Screw25;
        break;
    case 40:
        screw = W.ArtShown == t.Pf40 ? t.Screw40Small : t.Screw40;
        break;
    case 50:
        screw = W.ArtShown == t.Pf50 ? t.Screw50Small : t.Screw50;
        break;
    default:
        // An empty or unlisted raster ends here, before a query is opened.
        return;
    }
    TSysQuery* ds = nullptr;
    if (!screw.empty() && FindArticle(screw, ds)) {
        const std::string weight = ds->FieldByName("Gewicht").AsString();
        const std::string dims = ds->FieldByName("DDims").AsString();
        const std::string bez = Trim(ds->FieldByName("DBezeichnung").AsString());
        // Seven fields parted by semicolons, in group 99 like the parts from FindPartArticle. The
        // raster is padded on the left to 2 characters and the weight to 7.
        FSummarySL.push_back("99" + SizeKey(dims) + ";" + screw + ";" + bez + ";" +
                             PadLeftChar(W.Raster, 2, U' ') + ";" + dims + ";" +
                             PadLeftChar(weight, 7, U' ') + "; ");
    }
    if (ArticleQuery().Active()) {
        ArticleQuery().Close();
    }
}

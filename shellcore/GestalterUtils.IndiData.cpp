// Console items: line form, dimension and parameter strings, database creation, captions.
#include "GestalterUtils.IndiData.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BaseModelObjects.h"
#include "DbUtils.h"
#include "QvAttributes.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysTree.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.h"

namespace {
// Used on the GUI thread only, like the items themselves.
int GCreateCounter = 0;

// Guards the line form of SaveToString: a stray ";" would shift every later field by one when
// LoadFromString splits the line again.
void CheckField(const char* Field, const std::string& Value) {
    if (Value.find_first_of(";\r\n") != std::string::npos) {
        throw TIndiData::eMinor(
            SafeFormat("TIndiData: %s=\"%s\" darf weder \";\" noch einen Zeilenumbruch enthalten",
                       {Field, Value}));
    }
}

// Empty fields are kept, because LoadFromString finds its values by position: "a;;b" gives "a", ""
// and "b". An empty line gives one empty field, so the result is never empty.
std::vector<std::string> SplitFields(const std::string& Line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t p = Line.find(';', start);
        // At the last field p is npos, which makes substr take the whole rest.
        fields.push_back(Line.substr(start, p == std::string::npos ? p : p - start));
        if (p == std::string::npos) {
            return fields;
        }
        start = p + 1;
    }
}

bool IsNumberChar(char C) {
    return C == '-' || C == '.' || (C >= '0' && C <= '9');
}

// Text that is no number counts as 0, so the readers below cannot tell a missing value from a
// zero.
double DotNumber(const std::string& S) {
    return StrToFloatDotNoExpDef(S, 0);
}

struct TKindCaption {
    int Code;
    const char* Caption;
};
// Searched from the top by GetIndiKindCaption. Codes have at most three digits, since
// TryGetIndiKindCode reads no more. Captions are not unique: 20 and 992 are both "Spanten", so a
// caption cannot be turned back into its code.
const TKindCaption KindCaptions[] = {
    {0, "Bolzen-mit-Bund"},
    {1, "Bolzen-ohne-Bund"},
    {2, "Punktanlage"},
    {3, "Firstanlage"},
    {4, "Flächenanlage"},
    {5, "Anschlag"},
    {6, "Voreinweiser"},
    {7, "Abstecker"},
    {8, "Fuss"},
    {9, "Hilfspunkt"},
    {10, "Kranöse"},
    {11, "Referenzkugel"},
    {12, "Schild"},
    {13, "Bockrolle"},
    {14, "Fugrion"},
    {15, "Gewindestange"},
    {16, "Spanneinheit"},
    {17, "Schwertstift"},
    {18, "Doppelkugel"},
    {19, "nur Paßstück"},
    {20, "Spanten"},
    {111, "Sonder-Paßstück"},
    {112, "Sonder-Paßstück-SV"},
    {115, "Sonder-Quader"},
    {116, "Sonder-Quader-Light"},
    {117, "Sonder-Grundplatte"},
    {118, "Sonder-Quader-YBQ"},
    {119, "Sonder-Paßstück-YBQ"},
    {120, "Zwischenstück"},
    {121, "Sonder-Quader-XL"},
    {122, "Sonder-Rastergrundplatte"},
    {123, "Raster-Sandwichplatte"},
    {124, "VJQ-Sandwichplatte"},
    {125, "XQJ-Sandwichplatte"},
    {126, "Sonder-Quader Strivon"},
    {127, "Adapterplatte"},
    {200, "Sonder-Kniehebelspanner"},
    {201, "Sonder-Niederhalterfeder"},
    {203, "Sonder-Schraube"},
    {204, "Sonder-Spannpratze"},
    {205, "Sonder-Aufsatzkörper+Ring"},
    {950, "Elliptisches Fräsen"},
    {970, "Eigendrehung"},
    {971, "VerstellUVW"},
    {972, "VerstellXYZ"},
    {981, "Rahmen"},
    {982, "Füße"},
    {983, "Konsolen"},
    {984, "Streben"},
    {985, "Verbinder"},
    {990, "Gruppe"},
    {991, "Adaption"},
    {992, "Spanten"},
    {993, "Schnittebene"},
    {994, "DK-Blech"},
    {995, "Blech"},
    {996, "Bezugspunkt"},
    {997, "Referenzpunkt"},
    {998, "Element-Verknüpfer"},
    {999, "Rahmen-Verknüpfer"},
};

// The code of the attachment variant in a part's parameters ("Aufsatz=").
std::string AttachmentCode(const std::string& Para) {
    const std::string v = ScanString(TranslateText("Aufsatz="), Para, "");
    if (v == "Standard") {
        return "007";
    }
    if (v == "Shim") {
        return "008";
    }
    if (v == "Horizontal") {
        return "019";
    }
    if (v == "Dreh") {
        return "064";
    }
    return "???";
}

// Replaces what follows the letter of the first " <Letter>" by the number.
void ReplaceTokenValue(std::string& Dim, const char* Token, double Value) {
    // The token must be a blank and one letter, because p + 2 keeps exactly these two characters.
    // All text behind them is dropped, not just the old number. Without the token Dim stays as it
    // is.
    const size_t p = Dim.find(Token);
    if (p != std::string::npos) {
        Dim = Dim.substr(0, p + 2) + FloatToStrTrimmed(Value, 2);
    }
}

// Closes the shared article query however a lookup ends.
struct TCloseQuery {
    ~TCloseQuery() {
        if (ArticleQuery().Active()) {
            ArticleQuery().Close();
        }
    }
};

// Looks up one column of an article. No connection and no match both give an empty string, so
// callers need no check of their own.
std::string ArticleField(const std::string& ArtNr, const char* Field) {
    if (!GetSysDatabase().Connected()) {
        return {};
    }
    // Declared before the lookup so that its destructor closes the query on every way out; the
    // returned text has been built by then.
    TCloseQuery close;
    TSysQuery* ds = nullptr;
    if (!FindArticle(ArtNr, ds)) {
        return {};
    }
    return ds->FieldByName(Field).AsString();
}
} // namespace

bool TryGetIndiKindCode(const std::string& Bez, int& Code) {
    // Takes up to three characters, and all of them must be digits: "999 RZ" gives 999 and "12"
    // gives 12, but "8 mm" fails because its head is "8 m". Code is -1 on failure.
    const std::string head = Bez.substr(0, 3);
    Code = -1;
    if (head.empty() ||
        !std::all_of(head.begin(), head.end(), [](char C) { return C >= '0' && C <= '9'; })) {
        return false;
    }
    // Cannot throw or overflow, as the head is one to three digits.
    Code = std::stoi(head);
    return true;
}

// The captions stay untranslated here, unlike those of GetIndiKindCaption.
std::vector<std::pair<int, std::string>> IndiKindCaptions() {
    std::vector<std::pair<int, std::string>> r;
    for (const TKindCaption& k : KindCaptions) {
        r.emplace_back(k.Code, k.Caption);
    }
    return r;
}

std::string GetIndiKindCaption(int Code) {
    for (const TKindCaption& k : KindCaptions) {
        if (k.Code == Code) {
            return TranslateText(k.Caption);
        }
    }
    // Codes without a table row still get a caption: 202 becomes the translated form of
    // "Sonderteil 202".
    return TranslateFormat("Sonderteil %d", {Code});
}

// ---- construction ----

TIndiData::TIndiData(const std::string& AArtNr, const std::string& AProfil, const std::string& ABez,
                     const std::string& ADim, const std::string& APara, const std::string& AVari) {
    SetTexts(AArtNr, AProfil, ABez, ADim, APara, AVari);
    // Counted only after the texts have passed their checks, so a rejected item uses up no number.
    FCreateId = ++GCreateCounter;
}

TIndiData::TIndiData(const std::string& Line) {
    LoadFromString(Line);
    FCreateId = ++GCreateCounter;
}

void TIndiData::SetTexts(const std::string& AArtNr, const std::string& AProfil,
                         const std::string& ABez, const std::string& ADim, const std::string& APara,
                         const std::string& AVari) {
    // All six checks come before the first assignment, so a text that raises eMinor leaves every
    // field unchanged.
    CheckField("ArtNr", AArtNr);
    CheckField("Profil", AProfil);
    CheckField("Bez", ABez);
    CheckField("Dim", ADim);
    CheckField("Para", APara);
    CheckField("Vari", AVari);
    FArtNr = AArtNr;
    FProfil = AProfil;
    FBez = ABez;
    FDim = ADim;
    FPara = APara;
    FVari = AVari;
}

std::unique_ptr<TIndiData> TIndiData::CreateKTRX(const std::string& ClassName, TProfil Profil,
                                                 const std::string& Dim, const std::string& Para) {
    // The double and triple profiles of raster 25 and 40 of every profile line have a part
    // class each; the others have none.
    std::string suffix;
    // Builds the class suffix from raster and profile width: raster 25 with n = 2 gives "_25D",
    // raster 40 with n = 3 gives "_40T". An undefined profile gets no suffix; any other
    // combination stops at the assertion, before an article number without a class can arise.
    if (Profil != pfUndefined) {
        const int raster = static_cast<int>(TProfilHelper::GetRaster(Profil));
        const int n = TProfilHelper::NRaster(Profil);
        QV_ASSERT_MSG((raster == 25 || raster == 40) && (n == 2 || n == 3),
                      "TIndiData.CreateKTRX: " + TProfilHelper::ToString(Profil));
        suffix = SafeFormat("_%d%s", {raster, n == 2 ? "D" : "T"});
    }
    return std::make_unique<TIndiData>(SafeFormat("KTRX_%s%s", {ClassName, suffix}),
                                       TProfilHelper::ToString(Profil), "", Dim, Para, "");
}

std::unique_ptr<TIndiData> TIndiData::CreateKTRX(const std::string& ClassName, TProfil Profil,
                                                 const std::string& DimFmt, TVarRecs DimArgs,
                                                 const std::string& Para) {
    return CreateKTRX(ClassName, Profil, SafeFormat(DimFmt, DimArgs), Para);
}

std::unique_ptr<TIndiData> TIndiData::CreateKTRXPara(const std::string& ClassName, TProfil Profil,
                                                     const std::string& Dim,
                                                     const std::string& ParaFmt,
                                                     TVarRecs ParaArgs) {
    return CreateKTRX(ClassName, Profil, Dim, SafeFormat(ParaFmt, ParaArgs));
}

std::unique_ptr<TIndiData> TIndiData::CreateKTRX(const std::string& ClassName, TProfil Profil,
                                                 const std::string& DimFmt, TVarRecs DimArgs,
                                                 const std::string& ParaFmt, TVarRecs ParaArgs) {
    return CreateKTRX(ClassName, Profil, SafeFormat(DimFmt, DimArgs),
                      SafeFormat(ParaFmt, ParaArgs));
}

std::unique_ptr<TIndiData> TIndiData::CreateRV(TProfil Profil, const std::string& Para) {
    // The parameter text goes into the description behind kind code 999 and not into Para.
    // TreeInfo reads the code back from there, so the 999 must stay in front, followed by a blank.
    const std::string bez = Para.empty() ? std::string("999") : "999 " + Para;
    return std::make_unique<TIndiData>("", TProfilHelper::ToString(Profil), bez, "", "", "");
}

std::unique_ptr<TIndiData> TIndiData::CreateFromDBData(const std::string& N, const std::string& P,
                                                       const std::string& V, const std::string& D) {
    // The article number reaches the query only as a bound value.
    const std::string sought = Trim(N.substr(0, N.find('-')));
    // Covers the null return and exceptions; the normal path closes the query itself once the
    // fields are read.
    TCloseQuery close;
    TSysQuery* ds = nullptr;
    const bool found =
        QueryArticles("where ArtNr = ? order by DBezeichnung, Raster, DDims", {sought}, ds);
    LogQueryFmt("GetDBData", *ds, "Result=%s", {BoolToText(found)});
    if (!found) {
        return nullptr;
    }
    std::string dims = TrimLeft(ds->FieldByName("DDims").AsString());
    const std::string bez = TrimLeft(ds->FieldByName("NBezeichnung").AsString());
    std::string raster = ds->FieldByName("Raster").AsString();
    if (raster.empty()) {
        // Two blanks stand for a missing raster and become the item's profile. GetHMin cannot read
        // them as a number and falls back to 25.
        raster = "  ";
    }
    ds->Close();
    // In Dim the "|" separates the database dimensions from what is added to them. A fitting piece
    // gets its minimum height there, or the raster itself if it is a shim, and then D behind a
    // blank; other articles get only D, and no "|" when D is empty.
    if (bez.find("PASSSTUECK") != std::string::npos) {
        dims += "|" + (bez.find("SHIM") == std::string::npos ? GetHMin(raster) : raster);
        if (!D.empty()) {
            dims += " " + D;
        }
    } else if (!D.empty()) {
        dims += "|" + D;
    }
    return std::make_unique<TIndiData>(N, raster, bez, dims, P, V);
}

void TIndiData::ResetCreateId() {
    // The next item gets number 1 again, so ids are unique only among items created since the last
    // reset.
    GCreateCounter = 0;
}

// ---- fields ----

void TIndiData::SetArtNr(const std::string& Value) {
    CheckField("ArtNr", Value);
    FArtNr = Value;
}
void TIndiData::SetBez(const std::string& Value) {
    CheckField("Bez", Value);
    FBez = Value;
}
void TIndiData::SetDim(const std::string& Value) {
    CheckField("Dim", Value);
    FDim = Value;
}
void TIndiData::SetPara(const std::string& Value) {
    CheckField("Para", Value);
    FPara = Value;
}
void TIndiData::SetVari(const std::string& Value) {
    CheckField("Vari", Value);
    FVari = Value;
}
void TIndiData::SetTags(const std::string& Value) {
    CheckField("Tags", Value);
    FTags = Value;
}

std::string TIndiData::SaveToString() const {
    // Twelve fields, whose positions LoadFromString relies on: 0 to 5 are the texts, 7 the parent
    // index, 8 the image index and 11 the tags. Fields 6, 9 and 10 are written empty and must
    // stay, or the later ones would shift.
    return SafeFormat("%s;%s;%s;%s;%s;%s;%s;%d;%d;;;%s", {FArtNr, FProfil, FBez, FDim, FPara, FVari,
                                                          "", FParentIndex, FImageIndex, FTags});
}

void TIndiData::LoadFromString(const std::string& Line) {
    std::vector<std::string> f = SplitFields(Line);
    // Short lines are padded to twelve fields so that the indexing below stays in range: "A;B"
    // leaves the other texts empty and both indices at -1. Fields beyond the twelfth are ignored.
    f.resize(std::max<size_t>(f.size(), 12));
    FArtNr = f[0];
    FProfil = f[1];
    FBez = f[2];
    FDim = f[3];
    FPara = f[4];
    FVari = f[5];
    // Only the index is read. Parent keeps its value, which is null for a newly built item.
    FParentIndex = StrToIntDef(f[7], -1);
    FImageIndex = StrToIntDef(f[8], -1);
    FTags = f[11];
}

// ---- editing ----

void TIndiData::InsPara(const std::string& Value) {
    const std::string v = Trim(Value);
    if (v.empty()) {
        return;
    }
    std::string l, r;
    // Inserts at the very front, before any "|": "V" into "A|B" gives "V A|B". The outer Trim
    // removes the blank left over when Para was empty.
    SetPara(Trim(SplitAtFirstTrim(FPara, "|", l, r) ? v + " " + l + "|" + r : v + " " + FPara));
}

void TIndiData::InsPara(const std::string& Fmt, TVarRecs Args) {
    InsPara(SafeFormat(Fmt, Args));
}

void TIndiData::AddPara(const std::string& Value) {
    const std::string v = Trim(Value);
    if (v.empty()) {
        return;
    }
    std::string l, r;
    // Appends to the part before the first "|", so what stands behind it stays last: "V" added to
    // "A|B" gives "A V|B", and added to "A" gives "A V".
    SetPara(Trim(SplitAtFirstTrim(FPara, "|", l, r) ? l + " " + v + "|" + r : FPara + " " + v));
}

void TIndiData::AddPara(const std::string& Fmt, TVarRecs Args) {
    AddPara(SafeFormat(Fmt, Args));
}

void TIndiData::AddNonDBPara(const std::string& Value) {
    const std::string v = Trim(Value);
    if (v.empty()) {
        return;
    }
    std::string l, r;
    // Works on Dim, not Para, and keeps the addition behind the "|" that CreateFromDBData also
    // uses. "V" added to "10x20" gives "10x20|V"; a further "W" gives "10x20|V W", so there is no
    // second "|".
    SetDim(Trim(SplitAtFirstTrim(FDim, "|", l, r) ? l + "|" + r + " " + v : FDim + "|" + v));
}

void TIndiData::AddNonDBPara(const std::string& Fmt, TVarRecs Args) {
    AddNonDBPara(SafeFormat(Fmt, Args));
}

// ---- reading ----

std::string TIndiData::GetItem(const std::string& M, const std::string& S) {
    const size_t p = S.find(M);
    // An empty marker would match at position 0, so it is treated as not found.
    if (M.empty() || p == std::string::npos) {
        return {};
    }
    const std::string rest = S.substr(p + M.size());
    size_t end = rest.find(' ');
    if (end == std::string::npos) {
        end = rest.find('>');
    }
    if (end == std::string::npos) {
        end = rest.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    }
    return rest.substr(0, end);
}

double TIndiData::GetValue(const std::string& T, const std::string& S) {
    // The added blank guarantees a character behind the number that ends the scan.
    const std::string s = S + " ";
    const size_t p = s.find(T);
    if (T.empty() || p == std::string::npos) {
        return 0;
    }
    size_t e = p + T.size();
    // Takes signs, digits and dots only, so the number may be followed directly by other text: "L"
    // in "D8 L12.5mm" gives 12.5. A marker without a number gives 0.
    while (e < s.size() && IsNumberChar(s[e])) {
        ++e;
    }
    return DotNumber(s.substr(p + T.size(), e - p - T.size()));
}

double TIndiData::GetDim(const std::string& S, int N) {
    std::string s = S + " ";
    // Cuts off everything up to the next "x" N - 1 times: for N = 2, "10x20x30" becomes "20x30"
    // and gives 20. If there are fewer numbers than N, the last one is read.
    for (int i = 1; i < N; ++i) {
        const size_t x = s.find('x');
        if (x == std::string::npos) {
            break;
        }
        s.erase(0, x + 1);
    }
    s = TrimLeft(s);
    // the number ends at the blank, or at the "x" before the next one
    return DotNumber(s.substr(0, s.find_first_of(" x")));
}

bool TIndiData::TryGetMH(const std::string& S, double& M, double& H) {
    M = 0;
    H = 0;
    std::string l, r;
    // Accepts "M8x25" as well as "m8X25", since the rest is lowered before the split.
    if (S.empty() || (S[0] != 'M' && S[0] != 'm') ||
        !SplitAtFirst(LowerCase(S.substr(1)), "x", l, r)) {
        return false;
    }
    M = StrToFloatAutoDef(l, 0);
    H = StrToFloatAutoDef(r, 0);
    // A failed call can leave one value set: "M8x" returns false with M = 8 and H = 0. Callers
    // must go by the result.
    return M > 0 && H > 0;
}

double TIndiData::GetAnlageHoehe(TAnlage Anlage, const std::string& Dim) {
    // The default applies only when the token is absent; a token with an unreadable number gives
    // 0. The sign is dropped, so "L-30" has height 30.
    auto valueOf = [&Dim](const char* Token, const char* Letter, double Default) {
        return Dim.find(Token) != std::string::npos
                   ? std::fabs(StrToFloatDotDef(GetItem(Letter, Dim), false, 0))
                   : Default;
    };
    switch (Anlage) {
    case anKat:
    case anBoB:
    case anPkt:
    case anStop:
    case anGewst:
    case anRhomb:
    case anCross:
        return valueOf(" L", "L", 0);
    case anLin:
    case anFlach:
        return valueOf(" H", "H", 0);
    case anBmB:
        // The only group with a height of its own when Dim names none: 10 instead of 0.
        return valueOf(" H", "H", 10);
    default:
        return 0;
    }
}

void TIndiData::AddLPlusAndRot(TAnlage Anlage, const std::string& Off, std::string& Dim,
                               std::string& Par, bool& R) {
    // Must be read before Dim is changed: the height comes back without its sign, so rewriting the
    // L value removes the "L-" looked for here.
    R = Dim.find("L-") != std::string::npos;
    // An offset of 10 applies when Off is empty or unreadable. The first branch uses it even
    // without Off; the next two act only when Off is given.
    double offset = 10;
    if (!Off.empty()) {
        offset = StrToFloatDotDef(Off, false, 10);
    }
    const double h = GetAnlageHoehe(Anlage, Dim);
    // With anBoB, an empty Off and "D12 L-30", the height 30 plus 10 puts 40 behind the L, and Par
    // becomes "Z10". As "L-" was found, " RZ90" is then added.
    if (Anlage == anBoB || Anlage == anStop || Anlage == anGewst) {
        ReplaceTokenValue(Dim, " L", h + offset);
        Par = "Z" + FloatToStrTrimmed(offset, 2);
    } else if (Anlage == anFlach && !Off.empty()) {
        // Here an unreadable Off counts as 0 for the height, not as 10, while Par takes its text
        // unchanged.
        ReplaceTokenValue(Dim, " H", h + StrToFloatDotDef(Off, false, 0));
        Par = "Z" + Off;
    } else if ((Anlage == anBmB || Anlage == anVor || Anlage == anUnit) && !Off.empty()) {
        Par = "Z-" + FloatToStrTrimmed(offset, 2);
    } else if (Anlage == anAbst) {
        // Appends to the Par passed in, where the branches above replace it.
        Par += " RZ" + GetItem("R", Dim);
    }
    if (R) {
        Par += " RZ90";
    }
}

std::string TIndiData::GetHMin(const std::string& Raster) {
    int r = 25;
    if (!TryStrToInt(Raster, r)) {
        // A raster that is no number counts as 25, whatever the failed conversion left in r.
        r = 25;
    }
    // For this system the raster text itself is the result. Otherwise it is "M" and 0.3 times the
    // raster without decimals: "40" gives "M12". A raster of 0 or less gives an empty string in
    // both cases.
    if (HasCurrentBaseModel() && CurrentBaseModel()->System == sysCNC) {
        return r > 0 ? Raster : std::string();
    }
    return r > 0 ? SafeFormat("M%0.0f", {r * 0.3}) : std::string();
}

int TIndiData::GetImageIndex(TImageMode Mode, int Idx) {
    // Idx counts only in the first four modes: the two direct ones return it, imAnlagen tests it
    // for 2, and imSpanner expects a kind code such as 200. The other modes have one fixed picture
    // each.
    switch (Mode) {
    case imDirect:
    case imKolbrinDirect:
        return Idx;
    case imAnlagen:
        return Idx == 2 ? 12 : 1;
    case imSpanner:
        switch (Idx) {
        case 200:
            return 21;
        case 201:
            return 22;
        case 203:
            return 26;
        case 204:
            return 20;
        case 205:
            return 34;
        default:
            return 3;
        }
    case imRV:
        return 23;
    case imPass:
        return 11;
    case imAbstimm:
        return 10;
    case imSchraub:
        return 0;
    case imVerstell:
        return 6;
    case imQuaderLight:
        return 16;
    case imUnknown:
    default:
        return 2;
    }
}

bool TIndiData::TryGetKTRXInfo(std::string& BaseNr, bool& HasBaseNr, std::string& Caption,
                               bool& HasCaption) const {
    HasBaseNr = false;
    HasCaption = false;
    if (!StartsWithText("KTRX_", FArtNr)) {
        return false;
    }
    // The article number doubles as the class name: "KTRX_Foo_25D" leads to the class
    // "TQvKTRX_Foo_25D". Renaming such a class or changing the suffix in CreateKTRX breaks this
    // lookup.
    const std::string cls = "TQv" + FArtNr;
    const TKTRXAttribute* kit = nullptr;
    if (TSysClassMgrBase::TryGetAttribute(cls, kit)) {
        HasBaseNr = true;
        BaseNr = kit->BaseArtNr();
    }
    const TInfoAttribute* info = nullptr;
    if (TryGetInfoAttributeByName(cls, info)) {
        HasCaption = true;
        Caption = info->Caption();
    }
    // One attribute is enough. BaseNr and Caption are written only when their flag is set, so
    // callers must test the flags.
    return HasBaseNr || HasCaption;
}

std::string TIndiData::TreeInfo() const {
    std::string number = FArtNr, caption, kitBase, kitCaption;
    bool hasBase = false, hasCaption = false, translated = false;
    // Three sources for the caption, in this order: the attributes of the part class, the kind
    // code at the start of the description, then the description itself or, if that is empty, the
    // one in the database.
    if (TryGetKTRXInfo(kitBase, hasBase, kitCaption, hasCaption)) {
        number = hasBase ? kitBase : std::string();
        // Without both attributes the article number serves as the caption, so the part can still
        // be recognised when the number is left out.
        caption = hasBase && hasCaption ? kitCaption : FArtNr;
        if (PosText("%s", number) != std::string::npos) {
            // The base number may hold a place for the attachment variant: "12-%s" with the
            // variant "Shim" becomes "12-008".
            number = StringReplace(number, "%s", AttachmentCode(FPara), true, true);
        }
    } else if (int code = 0; !FBez.empty() && TryGetIndiKindCode(FBez, code)) {
        caption = GetIndiKindCaption(code);
        // GetIndiKindCaption has translated this text already; translating it again would look up
        // the result as a key.
        translated = true;
    } else {
        caption = FBez.empty() ? FindArtBez(FArtNr) : FBez;
    }
    if (!translated) {
        caption = TranslateText(caption);
    }
    // Done after the translation, so that the lookup still sees the unchanged text.
    caption = ReplacePrefixText("KTRX", caption, "Kolbrin");
    const std::string profil = FProfil == "pfUndefined" ? std::string() : FProfil;
    std::string dim = FDim;
    // Removes every occurrence of both marks but keeps the text around them; they serve the stored
    // form and are not for display.
    for (const char* mark : {"NWR1", "|"}) {
        for (size_t p; (p = dim.find(mark)) != std::string::npos;) {
            dim = Trim(dim.erase(p, std::char_traits<char>::length(mark)));
        }
    }
    std::string res;
    for (const std::string& part : {number, caption, profil, dim}) {
        // Empty parts are skipped so that they leave no extra blanks.
        if (!part.empty()) {
            AppendWithBlank(res, part);
        }
    }
    return res;
}

std::string TIndiData::BaseArtNr() const {
    std::string base, caption;
    bool hasBase = false, hasCaption = false;
    TryGetKTRXInfo(base, hasBase, caption, hasCaption);
    // Without a kit attribute the article number is its own base number.
    return hasBase ? base : FArtNr;
}

std::string TIndiData::FindArtDim(const std::string& AArtNr) const {
    return ArticleField(AArtNr, "DDims");
}

std::string TIndiData::FindArtBez(const std::string& AArtNr) {
    return ArticleField(AArtNr, "NBezeichnung");
}

void TIndiData::Dump() const {
    // Items are told apart in the log by creation id; Parent=0 means that there is no parent.
    GlobalLogger().Add(lcInfo, "Self=%d Parent=%d ArtNr=%s Profil=%s Bez=%s Dim=%s",
                       {FCreateId, CreateIdOf(FParent), FArtNr, FProfil, FBez, FDim});
}

// ---- list ----

TIndiData::TList::TList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}

TIndiData::TList::~TList() {
    Clear();
}

TIndiData* TIndiData::TList::Items(int I) const {
    QV_ASSERT_MSG(I >= 0 && I < Count(), "TIndiData.TList.Items");
    return FItems[static_cast<size_t>(I)];
}

// Compares addresses, not contents: two items with equal texts are different entries.
int TIndiData::TList::IndexOf(const TIndiData* Item) const {
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TIndiData::TList::Add(TIndiData* Item) {
    FItems.push_back(Item);
    return Count() - 1;
}

void TIndiData::TList::Insert(int I, TIndiData* Item) {
    QV_ASSERT_MSG(I >= 0 && I <= Count(), "TIndiData.TList.Insert");
    FItems.insert(FItems.begin() + I, Item);
}

// Afterwards the caller is responsible for the item, even with an owning list. Children keep their
// Parent pointer to it, so they need a new parent before it is freed. An item not in the list
// gives null.
TIndiData* TIndiData::TList::Extract(TIndiData* Item) {
    const int i = IndexOf(Item);
    if (i < 0) {
        return nullptr;
    }
    FItems.erase(FItems.begin() + i);
    return Item;
}

void TIndiData::TList::Move(int FromIndex, int ToIndex) {
    QV_ASSERT_MSG(FromIndex >= 0 && FromIndex < Count() && ToIndex >= 0 && ToIndex < Count(),
                  "TIndiData.TList.Move");
    TIndiData* item = FItems[static_cast<size_t>(FromIndex)];
    FItems.erase(FItems.begin() + FromIndex);
    // ToIndex counts after the removal and is thus the final position: moving 0 to 2 in A, B, C
    // gives B, C, A.
    FItems.insert(FItems.begin() + ToIndex, item);
}

void TIndiData::TList::Clear() {
    // A list that does not own its items only forgets them.
    if (FOwnsObjects) {
        for (TIndiData* item : FItems) {
            delete item;
        }
    }
    FItems.clear();
}

void TIndiData::TList::AssignFrom(const TStringList& Source) {
    // The items read are new: a list that does not own them would lose them.
    QV_ASSERT_MSG(FOwnsObjects, "TIndiData.TList.AssignFrom: list does not own its items");
    Clear();
    for (int i = 0; i < Source.Count(); ++i) {
        // The new items have a ParentIndex but no Parent. The pointers must be set from the
        // indices before ValidateParents runs, or it takes every item for a root and resets the
        // indices to -1.
        Add(std::make_unique<TIndiData>(Source[i]));
    }
}

void TIndiData::TList::AssignTo(TStringList& Dest) const {
    Dest.Clear();
    for (const TIndiData* item : FItems) {
        // Writes each ParentIndex as stored, so after moves ValidateParents has to run first to
        // bring the indices up to date.
        Dest.Add(item->Text());
    }
}

void TIndiData::TList::ValidateParents() {
    // A single item is left untouched, its ParentIndex included.
    if (Count() <= 1) {
        return;
    }
    // Logged and flushed first, so that the order found is on record if a check below fails.
    Dump();
    GlobalLogger().Flush();
    TNode<TIndiData*> root(nullptr);
    // Builds the tree in one pass, so a parent must already stand before its children. An item
    // whose parent comes later or is not in the list gets no node, stays in rest and trips the
    // assertion below.
    for (TIndiData* item : FItems) {
        TNode<TIndiData*>* node = nullptr;
        if (!item->Parent()) {
            root.Add(item);
        } else if (root.TryFindFirst(item->Parent(), node)) {
            node->Add(item);
        }
    }
    GlobalLogger().Add(lcInfo, "%s.%s.begin Count=%d",
                       {"TIndiData.TList", "ValidateParents", Count()});
    // The new order is worked out on the side, so that a failed check leaves the list whole.
    std::vector<TIndiData*> rest = FItems, order;
    // Walks the tree and takes each item from rest into order. Children move up behind their
    // parent: with A1 a child of A, the list A, B, A1 becomes A, A1, B.
    root.ForEach(
        [&](TNode<TIndiData*>& node) {
            const auto it = std::find(rest.begin(), rest.end(), node.Data());
            QV_ASSERT_MSG(it != rest.end(), "TIndiData.TList.ValidateParents: item not in list");
            rest.erase(it);
            order.push_back(node.Data());
            node.Data()->Dump();
        },
        true);
    GlobalLogger().Add(lcInfo, "%s.%s.end", {"TIndiData.TList", "ValidateParents"});
    GlobalLogger().Flush();
    QV_ASSERT_MSG(rest.empty(), "TIndiData.TList.ValidateParents: item without placed parent");
    FItems = std::move(order);
    // Only now, as IndexOf searches the new order.
    for (TIndiData* item : FItems) {
        item->SetParentIndex(item->Parent() ? IndexOf(item->Parent()) : -1);
    }
}

// Finds the first direct child in list order; a null Item finds the first item without a parent.
// Having no child is an error here, not a null result.
TIndiData* TIndiData::TList::FindFirstSuccessor(const TIndiData* Item) const {
    for (TIndiData* item : FItems) {
        if (item->Parent() == Item) {
            return item;
        }
    }
    AssertionHandler("TIndiData.TList.FindFirstSuccessor: item without child", __FILE__, __LINE__);
}

void TIndiData::TList::MoveItemAfter(TIndiData* Item, TIndiData* Dest) {
    // Found before any parent changes, since afterwards Dest's former children belong to Item.
    // Dest must have at least one child.
    TIndiData* s = FindFirstSuccessor(Dest);
    // Puts Item between Dest and all its children: Dest with children S and T becomes Dest, then
    // Item, then S and T below Item.
    for (TIndiData* item : FItems) {
        if (item->Parent() == Dest) {
            item->SetParent(Item);
        }
    }
    Item->SetParent(Dest);
    s->SetParent(Item);
    // Both indices are taken before the move. An Item standing behind s lands on the place of s
    // and thus directly before it, which keeps the parent ahead of its children.
    Move(IndexOf(Item), IndexOf(s));
}

void TIndiData::TList::Dump() const {
    GlobalLogger().Add(lcInfo, "%s.%s.begin Count=%d", {"TIndiData.TList", "Dump", Count()});
    for (const TIndiData* item : FItems) {
        item->Dump();
    }
    GlobalLogger().Add(lcInfo, "%s.%s.end", {"TIndiData.TList", "Dump"});
    GlobalLogger().Flush();
}

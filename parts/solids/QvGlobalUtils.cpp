// Pin and bolt rules, default dimension strings, hint texts and user visuals of articles.
#include "QvGlobalUtils.h"

#include <cmath>

#include "OpenObject.h"
#include "OpenTmx.h"
#include "QvZylinder.h"
#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysLanguageMgr.h"
#include "SysProject.h"
#include "SysWinDirs.h"

namespace {
// The article table and the three hint texts are shared by the whole unit and live from the first
// QvGlobalUtilsInitialize to the matching last QvGlobalUtilsFinalize. The default strings and
// hints read the table on each call, so before it is loaded a reference comes out as a bare "N"
// with no number.
int UnitCount = 0;
TDefaultArticles Articles;
std::string AnHint, SpHint, SpInsert;

std::string Tr(const std::string& S) {
    return LanguageManagerKernel().Translate(S);
}

// Lines are translated one by one, after their article numbers were put in, so the text looked up
// already contains those numbers.
std::string JoinLines(const std::vector<std::string>& Lines) {
    std::string res;
    for (const std::string& l : Lines) {
        AppendIfNotEmpty(res, "\r", Tr(l));
    }
    return res;
}

// The prefix goes before each item, empty ones included: "1" and "2" with "/" and "N" give
// "N1/N2". An empty list gives an empty text.
std::string Join(const std::vector<std::string>& Items, const std::string& Sep,
                 const std::string& Prefix = {}) {
    std::string res;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        res += (i ? Sep : std::string()) + Prefix + Items[i];
    }
    return res;
}

// Three items of a list role, "nn" standing for missing ones.
std::string ThreeOf(const std::string& Role, const std::string& Sep) {
    std::vector<std::string> v = Articles.GetList(Role);
    // Pads a short list and also cuts a longer one, so a role holding just "12" reads "12/nn/nn"
    // with "/" as separator.
    v.resize(3);
    for (std::string& s : v) {
        s = s.empty() ? "nn" : s;
    }
    return Join(v, Sep);
}

// Signs, blanks and points are refused. The limit of 18 digits keeps the number within a 64-bit
// integer, so the std::stoll in Init cannot go out of range.
bool IsDecimalNumber(const std::string& S) {
    if (S.empty() || S.size() > 18) {
        return false;
    }
    for (char c : S) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}
} // namespace

// ---- TDefaultArticles ----

void TDefaultArticles::LoadFromKitTables(const std::string& FileName) {
    // Emptied before the file check, so a missing file leaves an empty table and not the entries
    // of an earlier load.
    FItems.clear();
    if (FileName.empty() || !FileExists(FileName)) {
        return;
    }
    TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
    TStringList lines;
    ini.ReadSectionValues("DefaultArticles", lines);
    for (int i = 0; i < lines.Count(); ++i) {
        std::string k, v;
        if (SplitAtFirstTrim(lines[i], "=", k, v) && !k.empty()) {
            // A key met again replaces the earlier value.
            FItems[k] = v;
        }
    }
}

// Uses find and not the index operator, which would add an empty entry for each unknown role.
std::string TDefaultArticles::Get(const std::string& Role) const {
    const auto it = FItems.find(Role);
    return it == FItems.end() ? std::string() : it->second;
}

std::vector<std::string> TDefaultArticles::GetList(const std::string& Role) const {
    std::vector<std::string> res;
    std::string rest = Get(Role);
    while (!rest.empty()) {
        std::string item = Trim(NextToken(rest, rest, ','));
        // "nn" marks a place without an article. It is kept as an empty item so that later ones
        // hold their position: "12,nn,14" gives "12", "" and "14".
        res.push_back(item == "nn" ? std::string() : item);
    }
    return res;
}

// Hands out the live table, so a Set through it changes the very next default string or hint.
TDefaultArticles& DefaultArticles() {
    return Articles;
}

// ---- Pin and bolt rules ----

TBolzenZapfen TGlobalUtils::GetZapfenTyp(int Av, int X, bool IsRhombOrBoBPlug) {
    // Av 1 overrides X, whatever pin X asks for.
    if (Av == 1) {
        return zapfenStd;
    }
    switch (X) {
    case 1:
        return zapfenGruBo25;
    case 2:
        return zapfenRetract;
    case 3:
        // X 3 and 4 give a pullable pin only for a rhomb or BoB plug; elsewhere they fall back to
        // the standard pin.
        return IsRhombOrBoBPlug ? zapfenZiehZyl : zapfenStd;
    case 4:
        return IsRhombOrBoBPlug ? zapfenZiehCone : zapfenStd;
    case 7:
        return zapfenGruBo40;
    case 8:
        return zapfenGruBo50;
    case 9:
        return zapfenStdHA;
    case 10:
        return zapfenGruBo16;
    default:
        return zapfenStd;
    }
}

// Upper limits are exclusive: D 6 already gives 6, D 12 gives 8, D 22 gives 10 and D 28 gives 12.
double TGlobalUtils::GetDZapfenStd(double D) {
    return D < 6 ? 5 : D < 12 ? 6 : D < 22 ? 8 : D < 28 ? 10 : 12;
}

double TGlobalUtils::GetDZapfen(double D, TBolzenZapfen Zapfen) {
    switch (Zapfen) {
    case zapfenStd:
        return GetDZapfenStd(D);
    case zapfenZiehZyl:
    case zapfenZiehCone:
        // Unlike the standard pin, the limits here are inclusive: D 12 still gives 6 and D 35
        // still gives 8. The results 6, 8 and 12 match the three bushing cases of
        // GetZiehbarBuchse.
        return D <= 12 ? 6 : D <= 35 ? 8 : 12;
    default:
        // 0 means that this rule has no diameter for the pin kind.
        return 0;
    }
}

int TGlobalUtils::GetDZapfenLg(double D) {
    return D < 22 ? 6 : 8;
}

// Limits are exclusive: D 16 gives 7.5, D 17 gives 12, D 22 gives 15 and D 28 gives 20.
double TGlobalUtils::GetLZapfen(double D) {
    return D < 17 ? 7.5 : D < 22 ? 12 : D < 28 ? 15 : 20;
}

// Exact lookup without rounding or interpolation: D 8 gives 6, while D 7 or 8.5 is not listed and
// gives 1. No entry has the value 1, so it marks a miss.
int TGlobalUtils::GetGewinde(double D) {
    static const std::map<double, int> t{{3, 2},  {4, 3},  {5, 3},   {6, 4},  {8, 6},
                                         {10, 6}, {12, 8}, {14, 10}, {16, 12}};
    const auto it = t.find(D);
    return it == t.end() ? 1 : it->second;
}

// Exact match on G as in GetGewinde: 8 gives 9, an unlisted size gives 1.
double TGlobalUtils::GetDurchg(double G) {
    static const std::map<double, double> t{{3, 3.4}, {4, 4.5},   {5, 5.5},   {6, 6.6},  {8, 9},
                                            {10, 11}, {12, 13.5}, {14, 15.5}, {16, 17.5}};
    const auto it = t.find(G);
    return it == t.end() ? 1 : it->second;
}

// Same exact match, with 1 for an unlisted size; G 8 gives 15.
int TGlobalUtils::GetSenkung(double G) {
    static const std::map<double, int> t{{3, 6},   {4, 8},   {5, 10},  {6, 11}, {8, 15},
                                         {10, 18}, {12, 20}, {14, 24}, {16, 26}};
    const auto it = t.find(G);
    return it == t.end() ? 1 : it->second;
}

// Every D other than 6 and 8 gets the largest bushing, and the result is true in each case.
// GetZiehbarArtNrBuchse splits the sizes the same way, so a new size must be added to both or
// dimensions and article will disagree.
bool TGlobalUtils::GetZiehbarBuchse(double D, double& DA, double& L) {
    if (D == 6) {
        DA = 10, L = 16;
    } else if (D == 8) {
        DA = 12, L = 20;
    } else {
        DA = 18, L = 25;
    }
    return true;
}

std::string TGlobalUtils::GetZiehbarArtNrBuchse(double DZ) {
    return Articles.Get(DZ == 6 ? "BushD6" : DZ == 8 ? "BushD8" : "BushOther");
}

// ---- Default dimension strings ----

std::string TGlobalUtils::GetVorgabeA(TAnlage A, bool SysKTRX) {
    // Kinds that depend on SysKTRX mostly switch from free dimensions to an article reference. A
    // role missing from the table then leaves just "N".
    switch (A) {
    case anKat:
        return Articles.Ref("CatalogueRest");
    case anBmB:
        // Besides returning the default, this case replaces the stored rest hint.
        // SetKonDimAnHintStr writes the same text, so whichever is called last decides what is
        // shown.
        SetKonDimAnHint(Tr("DB < 0 = Ringauflage, L < 0 = Zapfen D12.5"));
        return "DA20 DB10 L20";
    case anBoB:
        return "DA20 DB20 L30";
    case anPkt:
        return SysKTRX ? Articles.Ref("KtrxPointRest") : "K12 DA10 DB24 L50";
    case anLin:
        return SysKTRX ? Articles.Ref("KtrxLineRest") : "L50 B30 H40 D5";
    case anFlach:
        return SysKTRX ? "V3" : "L20 B10 H40 D0 ";
    case anStop:
        return "DA20 L60";
    case anAbst:
        return "LA150 B100 H25 LB125 D16 R0";
    case anFuss:
        // Outside KTRX a foot has no default, and the caller gets an empty text.
        return SysKTRX ? Articles.Ref("KtrxFoot") : std::string();
    case anOese:
        return "D40";
    case anRefk:
        return SysKTRX ? Articles.Ref("KtrxRefRest") : "D18 L25";
    case anSchild:
        return "L200 B50 H5 T\"HALVOR_99999\"";
    case anRolle:
        return "D80";
    case anFugrion:
        return "D250 H30";
    case anGewst:
        return "DB10 L40";
    case anUnit:
        return SysKTRX ? Articles.Ref("KtrxUnit") : "L200 B25 H50";
    case anRhomb:
        return "DA12 DB12 L30 H5 C8 E2 G4 F2 W45";
    case anCross:
        return "DA20 DB20 L30 H5 C4 N4 F3 W45";
    case anDopKu:
        return "K10 A19";
    case anPass:
        return "D10 H20";
    default:
        return {};
    }
}

std::string TGlobalUtils::GetVorgabeS(TSpann S, TSpConn SpConn, TProfil P, int AV) {
    switch (S) {
    case AdaptationObjects::clKnieh: {
        // A KB profile or one of these two connections asks for a bigger clamp even at a small AV.
        const bool big = TProfilHelper::IsKB(P) || AV >= 10 || SpConn == cnRasterschelle ||
                         SpConn == cnSpannerblech;
        // AV 5 with none of the special conditions gives the standard clamp, AV 5 on a KB profile
        // the medium one, AV 10 the medium one and AV 30 the large one.
        const char* role = !big       ? "ToggleClampStandard"
                           : AV >= 30 ? "ToggleClampLarge"
                                      : "ToggleClampMedium";
        return Articles.Ref(role) + " V2";
    }
    case AdaptationObjects::clNiedf:
        return Articles.Ref("HoldDownClamp") + " ";
    case AdaptationObjects::clSchrb:
        return "DA8 DB13 L8 ";
    case AdaptationObjects::clPratz:
        return Articles.Ref("StrapClamp") + " ";
    case AdaptationObjects::clHaken:
        return "DA30 L50 ";
    case AdaptationObjects::clSauger:
        return Articles.Ref("SuctionCup") + " ";
    case AdaptationObjects::clKlemmh:
        return Articles.Ref("ClampingLever") + " ";
    case AdaptationObjects::clGlocke:
        return "DA18 DB12 L20 T10 M6";
    default:
        // Unlisted clamps give a single blank, not an empty text, so a test for emptiness does not
        // catch them.
        return " ";
    }
}

// ---- Hint texts ----

void TGlobalUtils::SetKonDimAnHintStr(TAnlage A, bool IsKTRX, bool IsDatum, bool IsMBS) {
    std::vector<std::string> l;
    // Datum is tested before MBS, and both before the kind of rest. Each of the two stores its
    // hint and returns, so A plays no part in them.
    if (IsDatum) {
        l = {IsKTRX ? "V0 = Shimblock, V10 = Shimwinkel" : "V10 = Shimwinkel",
             "Y11-Y14 = Datum seitlich in Y, Y21-Y24 = Datum seitlich in X"};
        SetKonDimAnHint(JoinLines(l));
        return;
    }
    if (IsMBS) {
        std::vector<std::string> b;
        for (int i = 1; i <= 5; ++i) {
            // Roles count from 1 and the vector from 0: "MBS1" lands in b[0], "MBS5" in b[4].
            b.push_back(Articles.Get(SafeFormat("MBS%d", {i})));
        }
        if (!IsKTRX) {
            static const char* const v[] = {
                "V20/V30 = ", "V21/V31 = ", "V22/V32 = ", "V23/V33 = ", "V24/V34 = "};
            for (int i = 0; i < 5; ++i) {
                // Variant pair and article go together by index, so v and b must keep the same
                // length and order; the third line joins "V22/V32" with the article of "MBS3".
                l.push_back(v[i] + b[i] + " mit 20er-Shimwinkel/25er-Shimwinkel");
            }
        } else {
            // The slash-separated parts follow the order of the V numbers they are appended to:
            // for V0/V10/V20/V5/V12, V5 is the fourth and so means "mit Horizontalwinkel".
            // Reordering one side alone makes the hint wrong.
            const std::string e1 =
                " ohne/mit Shimblock/mit Shimwinkel/mit Horizontalwinkel/mit Shimblock lang";
            const std::string e3 = " mit Horizontalwinkel/mit Shimwinkel";
            l = {"V0/V10/V20/V5/V12 = " + b[0] + e1,
                 "V35 = " + Articles.Get("MBSShimAngle") + " Shimwinkel",
                 "V1/V11/V21/V6/V13 = " + b[1] + e1,
                 "V2/V22 = " + b[2] + e3,
                 "V3/V23 = " + b[3] + e3,
                 "V4/V14/V24 = " + b[4] + " ohne/mit Shimblock/mit Shimwinkel",
                 "D1/D2 = Horizontalwinkel aufwärts/abwärts geneigt, RZ = 180°-Verdrehung des "
                 "Shimwinkel"};
        }
        SetKonDimAnHint(JoinLines(l));
        return;
    }
    const std::string pins = "X0 = Zapfen Standard, X1 = Zapfen f. Grundbohrung Qv25";
    const std::string sides = "Y11-Y14 = Bolzen seitlich in Y, Y21-Y24 = Bolzen seitlich in X";
    const std::string gruBo = "X7/X8 = Zapfen f. Grundbohrung Qv40/Qv50, X9 = für "
                              "Standard-Hauptaufnahme";
    switch (A) {
    case anBmB:
    case anBoB:
        l = {pins,
             "X2 = rückziehbarer Bolzen mit Buchse, X3 = ziehbarer zylindrischer Abstecker mit "
             "Buchse",
             "X4 = ziehbarer konischer Abstecker mit Buchse, X9 = für Standard-Hauptaufnahme",
             "X7/X8 = Zapfen f. Grundbohrung Qv40/Qv50",
             sides,
             "F.. W.. = Fase x*w°, M.. T.. = Stirnbohrung d*t"};
        break;
    case anPkt:
        l = {IsKTRX ? "V0 = ohne Shimblock, V1 = mit Shimblock, V20 = mit Shimwinkel"
                    : "V20 = mit Shimwinkel",
             "X2 = rückziehbar", "Y11-Y14 = Kugel seitlich in Y, Y21-Y24 = Kugel seitlich in X",
             "Nxxxxx = benutzerdefinierter Artikel, Darstellung via wrl/stp",
             "rechnerische Abmessungen mit Lxx Bxx Hxx oder Dxx Hxx definieren"};
        break;
    case anFlach:
        if (IsKTRX) {
            l = {"V0 = 20x20, V1 = 10x10 exzentrisch, V2 = 10x20 zentrisch",
                 "V3 = 10x10 zentrisch, V4 = 10x20 zentrisch, V5 = D10, V6 = 20x20 mit PS",
                 "V10 = Winkel 20x20, V12 = Winkel 10x20 exzentrisch",
                 "V13 = Winkel 10x10 zentrisch, V15 = Winkel D10"};
        } else {
            l = {"V10 = Winkel 20x20, V12 = Winkel 10x20 exzentrisch, V16 = 20x20 mit PS, V36 = "
                 "25x25 mit PS",
                 "V13 = Winkel 10x10 zentrisch, V15 = Winkel D10"};
        }
        break;
    case anFuss:
        // Feet are listed with the "N" prefix, as they are typed into the dimension field. An
        // empty role leaves only the leading word.
        l = {"flach " + Join(Articles.GetList("FlatFeet"), "/", "N"),
             "hoch " + Join(Articles.GetList("HighFeet"), "/", "N")};
        break;
    case anOese:
        // Main articles carry the "N" through Ref, while the three fitting pieces are shown as
        // plain numbers.
        l = {"Lastbock M10 " + Articles.Ref("LoadBlockM10") + " mit Passstück " +
                 ThreeOf("LoadBlockM10FittingPieces", "/"),
             "Kranöse M12 " + Articles.Ref("CraneEyeM12") + " mit Passstück " +
                 ThreeOf("CraneEyeM12FittingPieces", "/"),
             "Ringmutter " + Articles.Ref("RingNut") + " mit Druckstück Qv40",
             "Offset-Wert im Feld \"+\": Rastermass=mit oder leer=ohne Passtück"};
        break;
    case anRefk:
        l = {"V1-V4 auf Bohrung ohne Passstück mit verschiedenen Fortsetzungsvarianten",
             "V0: zentriert mit Standardpassstück (" + ThreeOf("RefBallFittingPieces", ", ") + ")",
             "Vorgabewert: V1"};
        break;
    case anRhomb:
        l = {pins,
             gruBo,
             sides,
             "DA.. DB.. L.. E.. H.. = Fuß-D, Bolzen-D, Länge DB, Breite, Höhe DA",
             "optional C.. G.. = Breite Spitze, Länge E",
             "optional F.. W.. = Fase x*w°, M.. T.. = Stirnbohrung d*t"};
        break;
    case anCross:
        l = {pins, gruBo, sides,
             "DA.. DB.. L.. C.. H.. = Fuß-D, Bolzen-D, Länge DB, Breite Arme, Höhe DA",
             "N. = Anzahl Arme (3-8), optional F.. W.. = Fase x*w°, M.. T.. = Stirnbohrung d*t"};
        break;
    case anPass:
        l = {"V1 = direkt für Spanner, ohne Vergrößerung durch Spanner"};
        break;
    default:
        // Other kinds leave the stored hint untouched, so the text of the previous rest stays
        // until somebody sets another.
        return;
    }
    std::string header;
    // Only the bolt-like rests get the extra block about Shim variants in front of their own
    // lines.
    if (A == anBmB || A == anBoB || A == anRhomb || A == anCross) {
        header = IsKTRX ? JoinLines({"Orthogonal: V0 = mit Shimblock und Stirnplatte mit Winkel, "
                                     "V1 = mit Stirnplatte für Bolzen, V10 = mit Shimwinkel und "
                                     "Stirnplatte",
                                     "Raumwinkel: V0 = mit Shimblock , V10 = mit Shimwinkel"})
                        : JoinLines({"V10 = mit Shimwinkel, V19 = integrierter Shimwinkel"});
        // The two blocks are simply concatenated; without this break the last header line would
        // run into the first line of the list.
        header += "\r";
    }
    SetKonDimAnHint(header + JoinLines(l));
}

const std::string& KonDimAnHint() {
    // Returns a reference to the stored text, so a caller that keeps it sees later changes; copy
    // it to hold on to the current hint.
    return AnHint;
}
const std::string& KonDimSpHint() {
    return SpHint;
}
const std::string& KonDimSpInsert() {
    return SpInsert;
}
void SetKonDimAnHint(const std::string& S) {
    AnHint = S;
}
void SetKonDimSpHint(const std::string& S) {
    SpHint = S;
}
void SetKonDimSpInsert(const std::string& S) {
    SpInsert = S;
}

// ---- TGlobalAdaVisuFileInfo ----

void TGlobalAdaVisuFileInfo::Init(const std::string& DefString) {
    // An object is meant for one article: once Init has succeeded, it must not be called again.
    QV_ASSERT(FState == sCreated);
    // Upper case first, so that "n00123" loses its letter just like "N00123".
    std::string nr = UpperCase(FirstToken(Trim(DefString), 0));
    if (!nr.empty() && nr[0] == 'N') {
        nr.erase(0, 1);
    }
    // Only digits reach the file names below.
    if (!IsDecimalNumber(nr)) {
        // Text without a usable number leaves the object in sCreated with both flags false, which
        // GetHasStepOrWrl reports as xNone.
        return;
    }
    // Going through a number drops leading zeros: "00123" becomes "123", the name under which the
    // model files are searched.
    FLibEntryName = std::to_string(std::stoll(nr));
    std::string dir;
    const TSysProjectManager* pm = GlobalProjectManager();
    // Without a project manager or a current project the folder stays empty and the STEP search is
    // skipped; a VRML model can still be found below.
    if (pm && pm->CurrItem()) {
        dir = pm->CurrItem()->FileDir();
    }
    if (!dir.empty()) {
        FStepFileName = FindFileNoCase(dir, FLibEntryName + ".stp");
        if (FStepFileName.empty()) {
            // ".step" counts only when there is no ".stp", so the latter wins if both exist.
            FStepFileName = FindFileNoCase(dir, FLibEntryName + ".step");
        }
    }
    FHasStep = !FStepFileName.empty();
    if (FHasStep) {
        // With a STEP model, only a VRML file from the same project folder counts. User-defined
        // and resource models are not consulted, even if this search finds nothing.
        FWrlFileName = FindFileNoCase(dir, FLibEntryName + ".wrl");
        FHasWrl = !FWrlFileName.empty();
    } else {
        // This branch sets only the flag: HasWrl can be true while WrlFileName stays empty. Use
        // the name only together with a STEP model.
        std::string f, res;
        FHasWrl = TOpenObject::TryFindUserDefinedWrl(FLibEntryName, f);
        // The "wrl" folder of the resources is the last resort, tried when no user-defined model
        // was found.
        if (!FHasWrl && TryGetAppResDir(res)) {
            const std::string wrl = FindFileNoCase(res, "wrl");
            FHasWrl = !wrl.empty() && !FindFileNoCase(wrl, FLibEntryName + ".wrl").empty();
        }
    }
    FState = sInitialized;
}

bool TGlobalAdaVisuFileInfo::TryFindUserDefinedPart(const std::string& ArtNr) {
    // Either kind of model is enough.
    return GetHasStepOrWrl(ArtNr) != xNone;
}

// Left stands for STEP and right for VRML, so xLeft is STEP alone and xRight VRML alone. Each call
// uses a new object and searches the folders again; nothing is cached.
TxBool TGlobalAdaVisuFileInfo::GetHasStepOrWrl(const std::string& DimAn) {
    TGlobalAdaVisuFileInfo i;
    i.Init(DimAn);
    return i.FHasStep ? (i.FHasWrl ? xBoth : xLeft) : (i.FHasWrl ? xRight : xNone);
}

bool TGlobalAdaVisuFileInfo::GetHasStep(const std::string& DimAn) {
    const TxBool b = GetHasStepOrWrl(DimAn);
    // xBoth has to be tested too, since xLeft means STEP without VRML.
    return b == xLeft || b == xBoth;
}

// ---- Unit ----

void QvGlobalUtilsInitialize() {
    // Calls may nest; only the first loads the table, so entries changed through Set survive
    // further calls.
    if (UnitCount++ > 0) {
        return;
    }
    Articles.LoadFromKitTables(KitTablesFileName());
}

void QvGlobalUtilsFinalize() {
    // The test for 0 comes first, so a surplus call does nothing and the count cannot turn
    // negative. After two initialisations the first finalise only lowers the count to 1 and the
    // second one clears.
    if (UnitCount == 0 || --UnitCount > 0) {
        return;
    }
    // Table and hints are emptied so that a later initialise starts afresh, without articles or
    // texts from the earlier run.
    Articles.Clear();
    AnHint.clear();
    SpHint.clear();
    SpInsert.clear();
}

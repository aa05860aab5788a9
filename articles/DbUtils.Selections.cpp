// The article selections by kind of part: one group of the editors' catalogue tree and the
// articles the console article picker offers for an element kind.
#include "DbUtils.Selections.h"

#include <map>

#include "DbUtils.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"

namespace {

// A keyword pattern; Raster restricts it to the profile's raster (picker kind 40).
struct TPattern {
    // Written in catalogue spelling and normalised by PatternCondition before use. With a % it is
    // a LIKE pattern; without one it must equal the whole normalised description, so "QUADER" does
    // not take in "QUADER LIGHT".
    const char* Text;
    bool Raster = false;
};
using TPatterns = std::vector<TPattern>;

// Built on the first call and constant from then on, so iterators and references into it stay
// valid. Groups 37 to 44 have no entry; ArticleGroupStatement answers false for them.
const std::map<int, TPatterns>& GroupPatterns() {
    // A pattern may stand in more than one group: "%STIRNADAPTER%" is in 12 and 23, so a matching
    // article appears under both.
    static const std::map<int, TPatterns> table = {
        {1, {{"PAßSTÜCK"}, {"PAßSTÜCK F. ABSTIMMBL. (SHIM)"}}},
        {2,
         {{"QUADER 1D"},
          {"QUADER 1D MIT VERSCHIEBEEINHEIT"},
          {"GRUNDPLATTE 2D"},
          {"GRUNDPLATTE 2D MIT VERSCHIEBEEINH."},
          {"KREUZPLATTE%"}}},
        {3, {{"%SCHLITTEN HEAVY DUTY"}, {"%FÜHRUNGSSCHLITTEN"}, {"%ROLLENSCHLITTEN"}}},
        {4,
         {{"GELENK"},
          {"DOPPELGELENK"},
          {"SCHWENKPLATTE"},
          {"SCHWENKKOPF"},
          {"%DREHSCHWENKEINHEIT%"}}},
        {5, {{"%HUBELEMENT%"}}},
        {6, {{"%SCHRAUBBOCK%"}, {"DISTANZSTÜCK"}}},
        {7, {{"%ABSTIMMBL%"}, {"%NIVELLIER%"}, {"%SHIMBLOCK%"}}},
        {8, {{"KUGELGELENK"}, {"ADAPTER AUß./AUß.F.KUGELGEL."}, {"SCHWENKARM MIT GELENK"}}},
        {9, {{"QUADER"}}},
        {10, {{"QUADER LIGHT"}}},
        {11, {{"GRUNDPLATTE"}}},
        {12,
         {{"%REDUZIERPLATTE%"},
          {"%ADAPTERPLATTE %"},
          {"%GRUNDPLATTE P%"},
          {"%FUßPLATTE %"},
          {"%KUPPLUNGSPLATTE %"},
          {"%STIRNADAPTER%"}}},
        {13, {{"STREBE"}, {"STÜTZWINKEL"}}},
        {14, {{"%PRATZE%"}}},
        {15,
         {{"%SPITZE%"},
          {"%GLOCKE%"},
          {"%AUFSATZTEIL%"},
          {"%AUFSATZ M.NEIG%"},
          {"%SAUGNAPF%"},
          {"%ZENTRIERAUFSATZ M%"},
          {"%SPREIZSPANNER%"},
          {"%MEßUHR%"}}},
        {16, {{"%DOPPELPRISMA%"}, {"%PRISMA%"}, {"%DELTABLOCK%"}}},
        {17,
         {{"%WAAGERECHTSPANNER%"},
          {"%SENKRECHTSPANNER%"},
          {"%STANGENSPANNER%"},
          {"%KNIEH%"},
          {"%ANDRÜCKSCHRAUBE%"}}},
        {18, {{"%NIEDERHALTER%"}}},
        {19, {{"SCHRAUBSTOCK M. GLATTEN BACKEN"}}},
        {20, {{"3-BACKENFUTTER,KOMPLETT"}, {"6-BACKENFUTTER,KOMPLETT"}}},
        {21,
         {{"KLEMMZWINGE M.KUGELGEL."},
          {"KLEMMZWINGE 50 M.GELENK"},
          {"KLEMMHALTER VERSTELLBAR"},
          {"SCHRAUBSPANNER SYMETRISCH 20"}}},
        {22,
         {{"ARM EINSEITIG"},
          {"ARM VERSETZT"},
          {"%ARM GEBOGEN%"},
          {"%REDUZIERARM%"},
          {"%WINKELSTÜCK%"},
          {"%GELENKSTÜCK%"},
          {"%WINKELADAPTER%"}}},
        {23, {{"%TRIVEX ADAPTER%"}, {"%KEGELADAPTER%"}, {"%STIRNADAPTER%"}}},
        {24, {{"FUß"}, {"%ANSCHW.-ADAPTER%"}, {"FLANSCH ADAPTER"}}},
        {25, {{"%SPANNPLATTE%"}}},
        {26, {{"%MEßUHRHALTER MR%"}, {"%DIFFERENTIALSCHEIBE%"}}},
        {27,
         {{"%AUFLAGEKUGEL%"},
          {"%REFERENZKUGEL%"},
          {"%FORMKAPPE%"},
          {"%ANLAGESCHRAUBE%"},
          {"%SPANNEINHEIT%"},
          {"%PSW %"},
          {"%MAGNETHALTER D25  O%"},
          {"%DATUM BUTTON D12%"},
          {"%KUGELADAPTER D10 M8X1%"},
          {"%DATUMBUTTON BALLIG%"},
          {"%DATUMBUTTON FLACH%"},
          {"%DATUMBUTTON OUTER%"},
          {"%AUFLAGESCHEIBE%"},
          {"%KUGELANLAGE RÜCKZIEHBAR%"},
          {"%KOMBIANLAGE%"}}},
        {28, {{"%ROHR D%"}, {"%STREBENKOPF%"}}},
        {29, {{"%HAKENSPANN%"}}},
        {30,
         {{"%PLATTE YBQ%"}, {"%PLATTE FÜR QUADER YBQ%"}, {"%ADAPTER YBQ%"}, {"%QUADER L. YBQ%"}}},
        {31, {{"%PAßSTÜCK YBQ%"}}},
        {32,
         {{"%MESSERPRISMA 90° O%"},
          {"%MESSERPRISMA 120° O%"},
          {"%PRISMENAUFSATZ 90° O%"},
          {"%PRISMENAUFSATZ 120° O%"}}},
        {33,
         {{"DOPPEL-KUGELADAPTER"}, {"EINFACH-KUGELADAPTER"}, {"KUGELADAPTER"}, {"QUADERHALT.16"}}},
        {34, {{"%QUADER XL RAST.50/M8%"}, {"%KUPPLUNG XL%"}, {"%KUPPLUNG EINF. XL%"}}},
        {35, {{"%RASTERGRUNDPLATTE%"}}},
        {36, {{"%KOLBRIN%"}}},
        {45,
         {{"%STRIVONPROFIL SV%"},
          {"%STRIVON STÜTZWINKEL%"},
          {"%STRIVON STREBE%"},
          {"%SHIMBLOCK SV%"}}},
        {46, {{"%RASTERGRUNDPLATTE SV%"}, {"%GRUNDPLATTE SV%"}}},
        {47, {{"%SCHNELLWECHSELKUPPLUNG%"}}},
    };
    return table;
}

// The groups that the articles of other rasters stay out of.
bool IsRasterGroup(int Group) {
    // The default is true: a group added to GroupPatterns gets the raster condition unless it is
    // listed here as well.
    switch (Group) {
    case 6:
    case 8:
    case 14:
    case 15:
    case 17:
    case 21:
    case 27:
    case 28:
    case 29:
    case 32:
    case 34:
        return false;
    default:
        return true;
    }
}

// Shared by kinds 3 and 5. KindPatterns copies it into its table on its first call, so that call
// must not come from another file's static initialiser, which could run before this list is built.
// Normalisation turns "%MESSERPRISMA 90° O%" into "%MESSERPRISMA90 O%"; doubled blanks in a
// pattern make no difference.
const TPatterns Prisms = {{"%MESSERPRISMA 90° O%"},   {"%MESSERPRISMA 120° O%"},
                          {"%PRISMENAUFSATZ 90° O%"}, {"%PRISMENAUFSATZ 120° O%"},
                          {"%AUFSATZTEIL  90°%"},     {"%AUFSATZTEIL 180°%"}};

// Kind 16 is not in this table because its patterns depend on the profile; look kinds up through
// FindKind, not here.
const std::map<int, TPatterns>& KindPatterns() {
    static const std::map<int, TPatterns> table = {
        {0,
         {{"%ZENTRIERSPITZE%"},
          {"%ZENTRIERGLOCKE%"},
          {"%HAKENSPANNER GRUNDEINHEIT%"},
          {"%KOMBIANLAGE%"}}},
        {1,
         {{"%ZENTRIERSPITZE%"},
          {"%ZENTRIERGLOCKE%"},
          {"%SPREIZSPANNER%"},
          {"%BOLZEN STANDARD%"},
          {"%MEßUHR%"}}},
        {2,
         {{"%ZENTRIERAUFSATZ%"},
          {"%AUFLAGEKUGEL%"},
          {"%ANLAGESCHRAUBE%"},
          {"%KUGELADAPTER D10 M8X1%"},
          {"%AUFSATZ M.NEIGB.AUFLAGE%"},
          {"%MEISTERBOCKSCHRAUBE%"},
          {"%DATUMBUTTON BALLIG%"},
          {"%CLIPHALTER TIRVANE%"},
          {"%KUGELANLAGE RÜCKZIEHBAR%"}}},
        {3, Prisms},
        {5, Prisms},
        {4,
         {{"SCHRAUBBOCK M. FEINGEWINDE"},
          {"SCHRAUBBOCK VERDREHGESICHERT M. FEINGEWINDE"},
          {"%ANLAGESCHRAUBE%"},
          {"%DATUM BUTTON D12%"},
          {"%DATUMBUTTON FLACH%"},
          {"%DATUMBUTTON OUTER%"},
          {"%AUFLAGESCHEIBE%"}}},
        {10, {{"%RINGMUTTER%"}}},
        {11, {{"%REFERENZKUGEL%"}}},
        {18, {{"%DOPPEL-KUGEL%"}}},
        {20,
         {{"%WAAGERECHTSPANNER%"},
          {"%SENKRECHTSPANNER%"},
          {"%SCHUBSTANGENSPANNER%"},
          {"%GABELDRUCKSTÜCK%"},
          {"%ANDRÜCKSCHRAUBE%"},
          {"%SPANNERBLECH%"}}},
        {21, {{"%NIEDERHALTERFEDER%"}}},
        {24, {{"%PRATZE%"}}},
        {25, {{"%HAKENSPANNER GRUNDEINHEIT%"}}},
        {26, {{"%HASPEL%"}}},
        {27, {{"%MAGNETHALTER%"}}},
        {28, {{"%SAUGNAPF%"}}},
        {30, {{"%KLEMMHALTER%"}, {"SCHRAUBSPANNER SYMETRISCH 20"}}},
        {40,
         {{"EINFACH-ROLLENSCHLITTEN", true},
          {"KREUZ-ROLLENSCHLITTEN", true},
          {"HUBELEMENT", true},
          {"SCHRAUBBOCK M. FEINGEWINDE"},
          {"SCHRAUBBOCK VERDREHGESICHERT M. FEINGEWINDE"}}},
    };
    return table;
}

// Kind 16 depends on the profile: the positioning kit has clamping units of its own.
const TPatterns& ClampingUnits(bool PositioningKit) {
    // Both lists are static because FindKind hands out the address of the one chosen here.
    static const TPatterns kit = {{"%SPANNEINHEIT KOLBRIN%"}, {"%STANDARD-HAUPTAUFNAHME KOLBRIN%"}};
    static const TPatterns other = {
        {"%SPANNEINHEIT HOR.%"}, {"%SPANNEINHEIT VER.%"}, {"%SPANNEINHEIT RASTERSCHELLE%"}};
    return PositioningKit ? kit : other;
}

const TPatterns* FindKind(int Kind, bool PositioningKit) {
    // Has to come before the table lookup, which would find nothing for 16. HasArticleKind is
    // therefore true for 16 with either profile.
    if (Kind == 16) {
        return &ClampingUnits(PositioningKit);
    }
    auto it = KindPatterns().find(Kind);
    // Points into a static table or is null; the caller must test it and must not free it.
    return it == KindPatterns().end() ? nullptr : &it->second;
}

// "(NBezeichnung = ? or NBezeichnung like ? ...)"; the normalised patterns join Params.
std::string PatternCondition(const TPatterns& Patterns, int Raster, std::vector<TDbValue>& Params) {
    // Values are appended to Params in the order of their question marks. A caller that adds
    // further conditions behind this one must append its values afterwards. An empty pattern list
    // would give "()", so every table entry needs at least one pattern.
    std::string cond;
    for (const TPattern& p : Patterns) {
        // NBezeichnung is stored normalised by the import, so the pattern has to go through the
        // same function: "PAßSTÜCK" becomes "PASSSTUECK". The % survives this, while an underscore
        // turns into a blank and so cannot act as a second LIKE wildcard.
        const std::string text = NormalizeArticleText(p.Text);
        std::string one =
            text.find('%') != std::string::npos ? "NBezeichnung like ?" : "NBezeichnung = ?";
        Params.emplace_back(text);
        if (p.Raster) {
            // The raster's question mark follows the text's directly, so its value must be
            // appended right after the text and before the next pattern's.
            one = "(" + one + " and Raster = ?)";
            Params.emplace_back(static_cast<std::int64_t>(Raster));
        }
        cond += (cond.empty() ? "" : " or ") + one;
    }
    // The outer brackets are needed: ArticleGroupStatement adds " and (Raster ...)", which would
    // otherwise bind to the last pattern alone and let the others through for every raster.
    return "(" + cond + ")";
}

// One of the first three numbers of the dimension text above Limit.
bool ExceedsSize(const std::string& Dims, int Limit) {
    // BuildDims writes a lower-case x between numbers and blanks otherwise. "50x 100x  20" is cut
    // into 50, 100 and 20: with Limit 75 the 100 exceeds it, with Limit 100 nothing does.
    const char sep = Dims.find('x') != std::string::npos ? 'x' : ' ';
    size_t from = 0;
    // After a separator at the very end, from equals size(); substr still accepts that and gives
    // an empty part.
    for (int i = 0; i < 3 && from <= Dims.size(); ++i) {
        size_t p = Dims.find(sep, from);
        const std::string part = Dims.substr(from, p == std::string::npos ? p : p - from);
        // Trim removes the padding that BuildDims puts before the numbers. A part that is no whole
        // number counts as 0.
        if (StrToIntDef(Trim(part), 0) > Limit) {
            return true;
        }
        if (p == std::string::npos) {
            break;
        }
        from = p + 1;
    }
    return false;
}

bool LeftOut(int Group, int Raster, int MaxSize, const std::string& Bez, const std::string& Dims) {
    // The limit itself is still allowed: Raster 50 and MaxSize 6 give 300, so a cuboid of 300
    // stays and one of 301 is left out. MaxSize 0 or less switches the check off.
    if (Group >= 9 && Group <= 11 && MaxSize > 0 && ExceedsSize(Dims, Raster * MaxSize)) {
        return true;
    }
    if (Group == 45) {
        // The description comes in display spelling, not normalised, hence the conversion before
        // the search.
        const std::string upper = UpperCase(Bez);
        return upper.find("ABDECKKAPPE") != std::string::npos ||
               upper.find("NUTENSTEIN") != std::string::npos;
    }
    return false;
}

} // namespace

TPlainArticleNode& TPlainArticleNode::Add(const std::string& Text, int ImageIndex,
                                          int SelectedIndex) {
    // Children holds pointers, so the returned reference stays valid when the vector grows. A node
    // that has children must keep its address, because their Parent points back to it.
    Children.push_back(std::make_unique<TPlainArticleNode>(Text, ImageIndex, SelectedIndex));
    Children.back()->Parent = this;
    return *Children.back();
}

// Copies of the direct children's texts in the order they were added; deeper levels are not
// visited.
std::vector<std::string> TPlainArticleNode::ChildTexts() const {
    std::vector<std::string> r;
    for (const auto& c : Children) {
        r.push_back(c->Text);
    }
    return r;
}

bool HasArticleGroup(int Group) {
    return GroupPatterns().count(Group) > 0;
}

bool HasArticleKind(int Kind, bool PositioningKit) {
    return FindKind(Kind, PositioningKit) != nullptr;
}

bool ArticleGroupStatement(int Group, int Raster, std::string& Sql, std::vector<TDbValue>& Params) {
    // For an unknown group the function returns before it touches Sql or Params. Otherwise Sql is
    // replaced, but values are appended to Params, so the caller should pass an empty list.
    auto it = GroupPatterns().find(Group);
    if (it == GroupPatterns().end()) {
        return false;
    }
    std::string bez, dims;
    // lmNative stands for the current language here, so the texts shown and the sort order both
    // follow it.
    ArticleTextFields(lmNative, bez, dims);
    std::string where = PatternCondition(it->second, Raster, Params);
    if (IsRasterGroup(Group)) {
        where += " and (Raster = ? or Raster = ?)";
        // These two values belong to the question marks added last and so go in after the pattern
        // values. Group 1 with Raster 50 gives four: two texts, 50 and -1.
        Params.emplace_back(static_cast<std::int64_t>(Raster));
        Params.emplace_back(std::int64_t{-1});
    }
    // The column order is a contract with FillArticleTree, which reads by index: 0 number, 1
    // description, 2 dimensions, 6 raster.
    Sql = "select distinct ArtNr, " + QuoteIdentifier(bez) + ", " + QuoteIdentifier(dims) +
          ", Gewicht, Preis, Memo, Raster from Artikel where " + where + " order by " +
          QuoteIdentifier(bez) + ", " + QuoteIdentifier(dims);
    return true;
}

std::string ArticleGroupNodeText(int Group, int Raster, int MaxSize, const std::string& ArtNr,
                                 const std::string& Bez, const std::string& Dims,
                                 std::int64_t ArticleRaster) {
    const std::string description = TrimLeft(Bez);
    const std::string dimText = TrimLeft(Dims);
    // Empty is the signal to skip the row. It cannot be confused with a real text, which contains
    // at least the separating blanks.
    if (LeftOut(Group, Raster, MaxSize, description, dimText)) {
        return {};
    }
    const std::string rasterText =
        ArticleRaster == -1 ? " " : " " + std::to_string(ArticleRaster) + " ";
    // "4711", raster 50, "QUADER" and "50x 100x  20" give "4711 50 QUADER 50x 100x  20"; with
    // raster -1 the number is omitted: "4711 QUADER 50x 100x  20".
    return ArtNr + rasterText + description + " " + dimText;
}

void FillArticleTree(int Group, TArticleTreeView& Tree, TArticleTreeNode& Parent, int Raster,
                     int MaxSize, bool /*Flag*/) {
    Tree.Refresh();
    std::string sql;
    std::vector<TDbValue> params;
    if (!ArticleGroupStatement(Group, Raster, sql, params)) {
        // a category without keywords stays empty instead of failing the whole tree
        GlobalLogger().Warn("FillArticleTree: keine Artikelgruppe %d", {Group});
        return;
    }
    auto q = GetSysDatabase().CreateQuery(sql);
    q->SetParams(std::move(params));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        // The indexes follow the select list of ArticleGroupStatement; a column inserted there
        // shifts them. The size and text exclusions happen here, row by row, after the statement's
        // own conditions.
        const std::string text = ArticleGroupNodeText(
            Group, Raster, MaxSize, q->Fields(0).AsString(), q->Fields(1).AsString(),
            q->Fields(2).AsString(), q->Fields(6).AsInteger());
        if (!text.empty()) {
            Parent.AddChild(text, -1, -1);
        }
    }
}

bool QueryArticlesOfKind(TSysQuery& Query, int Kind, int Raster, bool PositioningKit) {
    // The query belongs to the caller and may still hold the previous selection. It is closed
    // first, and its text is cleared because SqlAdd appends.
    Query.Close();
    Query.Sql().Clear();
    Query.SqlAdd("Select * from Artikel");
    std::vector<TDbValue> params;
    if (const TPatterns* patterns = FindKind(Kind, PositioningKit)) {
        Query.SqlAdd("where " + PatternCondition(*patterns, Raster, params));
    } else {
        // an unknown kind offers nothing; the picker's grid still gets its columns
        Query.SqlAdd("where 0");
    }
    Query.SetParams(std::move(params));
    bool found = false;
    // A failure in Open leaves found at false, and the method goes on to the log entry, so failed
    // selections are logged too.
    try {
        Query.Open();
        found = !Query.Eof();
    } catch (const Exception& e) {
        ShowExceptionMessage(e);
    }
    // The row count is asked for only while the query is open; after a failed Open the entry says
    // 0.
    LogQueryFmt("SQL-DBUtils-5", Query, "Count=%d", {Query.Active() ? Query.RecordCount() : 0});
    return found;
}

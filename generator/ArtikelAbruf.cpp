// The article lookup: parameter blocks, the article query with its cache of database rows, the
// class choice and the completion of the creation parameters.
#include "ArtikelAbruf.h"

#include <cmath>

#include "DbUtils.h"
#include "QvAttributes.h"
#include "QvIndicons.h"
#include "QvMerovin.h"
#include "QvModelServices.h"
#include "SysDatabase.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.h"

// ---- TArtikelCreateParamBlock ------------------------------------------------------------------

TArtikelCreateParamBlock::TArtikelCreateParamBlock(std::string ArtNr, std::string Bez,
                                                   std::string Dim, TQvProfile Profil,
                                                   std::string Params, std::string NoneDBParams,
                                                   std::string XmlName)
    : FArtNr(std::move(ArtNr)), FBez(std::move(Bez)), FDim(std::move(Dim)), FProfil(Profil),
      FParams(std::move(Params)), FNoneDBParams(std::move(NoneDBParams)),
      FXmlName(std::move(XmlName)) {}

// Only the constructor's values are handed over, so the results that GetNormalizedParDims stored
// in ACP do not travel along; the clone differs in its NoneDBParams alone.
std::unique_ptr<TArtikelCreateParamBlock>
TArtikelCreateParamBlock::CloneStatic(const TArtikelCreateParamBlock& ACP,
                                      const std::string& NoneDBParams) {
    return std::make_unique<TArtikelCreateParamBlock>(ACP.FArtNr, ACP.FBez, ACP.FDim, ACP.FProfil,
                                                      ACP.FParams, NoneDBParams, ACP.FXmlName);
}

// Brings different spellings of a size to one text by a small state machine: blanks count only
// behind a number, and Delim closes a number that a blank or another character follows. With Delim
// ' ' both "60x40" and "60 x 40" become "60 X40"; with '\0' both become "60X40". Between two
// numbers the blank stays, because "60 40" would otherwise read as 6040.
std::string TArtikelCreateParamBlock::Normalize(const std::string& Dim, char Delim) {
    enum { sNothing, sNumber, sOther, sWhiteAfterNumber } state = sNothing;
    std::string res;
    for (char c : UpperCase(Dim)) {
        const bool number = (c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' || c == '.';
        // The cast matters where char is signed: bytes above 127, such as umlauts, would be
        // negative there and be dropped as blanks.
        if (static_cast<unsigned char>(c) <= ' ') {
            // Blanks at the start, behind other text or behind an earlier blank add nothing, so a
            // run of them counts once.
            if (state == sNumber) {
                if (Delim != '\0') {
                    res += Delim;
                }
                res += ' ';
                state = sWhiteAfterNumber;
            }
        } else if (number) {
            res += c;
            state = sNumber;
        } else {
            if (state == sNumber && Delim != '\0') {
                res += Delim;
            } else if (state == sWhiteAfterNumber) {
                // Takes back only the blank; the delimiter before it stays, which makes "60 X"
                // equal to "60X".
                res.pop_back();
            }
            res += c;
            state = sOther;
        }
    }
    // A trailing blank left both the delimiter and a blank behind. Both go, so "60 " ends as "60".
    if (state == sWhiteAfterNumber) {
        res.pop_back();
        if (Delim != '\0' && !res.empty() && res.back() == Delim) {
            res.pop_back();
        }
    }
    return res;
}

namespace {
// Digits only: a sign, a blank, a separator or an empty text makes it false.
bool IsIntegerText(const std::string& S) {
    return !S.empty() && S.find_first_not_of("0123456789") == std::string::npos;
}
} // namespace

// Splits FDim into a free part, which is normalized and searched for L, B and H, and a qualified
// part, which is kept letter for letter. The results stay in the block, where PrepareParams reads
// them afterwards. It may run only once per block, as the assertion demands.
void TArtikelCreateParamBlock::GetNormalizedParDims(std::string& Par, std::string& Dims) {
    QV_ASSERT_MSG(!FIsNormalized, "TArtikelCreateParamBlock.GetNormalizedParDims: second call");
    std::string head = FDim, qualified;
    const std::size_t bar = FDim.find('|');
    const std::size_t key = FDim.find_first_of("=\"");
    // The bar has precedence over keys. CreateQv has already cut the caller's Dim at its bar, but
    // DDims from the table arrives here uncut.
    if (bar != std::string::npos) {
        head = FDim.substr(0, bar);
        qualified = FDim.substr(bar + 1);
    } else if (key != std::string::npos) {
        // The word before the first key belongs to it, so each key keeps its "=" or quote.
        const std::string before = FDim.substr(0, key);
        // With FDim 60x40 Par="A" the text before the "=" is "60x40 Par"; its last blank splits it
        // into the head "60x40 " and the qualified part Par="A". Without a blank the head is empty
        // and everything is qualified.
        const std::size_t blank = before.rfind(' ');
        head = blank == std::string::npos ? std::string() : before.substr(0, blank + 1);
        qualified = before.substr(blank == std::string::npos ? 0 : blank + 1) + FDim.substr(key);
    }
    const std::string n = Normalize(head, ' ');
    // What ExtractLBH does not take as length, width or height comes back as the rest and is
    // passed on below as Par.
    const std::string rest = TQvElementData::ExtractLBH(n, FLL, FBB, FHH);
    std::string items;
    // Empty values are left out and a blank goes only between items: length 60, no width, height
    // 40 and article 4711 give "L60 H40 N4711".
    auto item = [&items](const std::string& Prefix, const std::string& Value) {
        if (!Value.empty()) {
            items += (items.empty() ? "" : " ") + Prefix + Value;
        }
    };
    item("L", FLL);
    item("B", FBB);
    item("H", FHH);
    if (IsIntegerText(FArtNr)) {
        item("N", FArtNr);
    }
    if (!rest.empty()) {
        // The rest can contain blanks itself, so the quotes keep it together as one item in a text
        // separated by blanks.
        item("Par=", "\"" + rest + "\"");
    }
    FUnqualifiedParams = items;
    FQualifiedParams = qualified;
    Par = FUnqualifiedParams;
    // The bar is written even when nothing qualified follows, so Dims can be split at it in each
    // case.
    Dims = n + "|" + FQualifiedParams;
    FIsNormalized = true;
}

// ---- TArtikelListe -----------------------------------------------------------------------------

TArtikelListe::TArtikelListe() = default;
TArtikelListe::~TArtikelListe() = default;

// The query is created on first use and then kept; later lookups only bind another number. The
// connection is checked only at that first use.
TSysQuery& TArtikelListe::ArtQuery() {
    if (!FArtQuery) {
        QV_ASSERT_MSG(GetSysDatabase().Connected(), "TArtikelListe.ArtQuery: no database");
        FArtQuery = GetSysDatabase().CreateQuery("select * from Artikel where ArtNr = ?", true);
    }
    return *FArtQuery;
}

// There are three outcomes: true with Row filled, false with Failed unset when the table has no
// such article, and false with Failed set when the query broke down. The caller needs the
// difference because it caches the second and not the third. Row is written only on a hit.
bool TArtikelListe::TryQueryRow(const std::string& ArtNr, TRow& Row, bool& Failed) {
    Failed = false;
    // This stands before the try, so an exception while the query is being created leaves the
    // method instead of being shown and turned into Failed.
    TSysQuery& q = ArtQuery();
    ++FQueryCount;
    try {
        q.SetParams({ArtNr});
        q.Open();
        const bool found = !q.Eof();
        if (found) {
            Row = {ArtNr, q.FieldByName("DBezeichnung").AsString(),
                   q.FieldByName("DDims").AsString(), q.FieldByName("Raster").AsString(), true};
        }
        q.Close();
        return found;
    } catch (const Exception& e) {
        // The same query object serves the next lookup, so it is closed on the error path too,
        // before the message is shown.
        q.Close();
        ShowErrorFmt("%s=\"%s\"", {e.ClassName(), e.Message()});
    } catch (const std::exception& e) {
        q.Close();
        ShowErrorFmt("%s=\"%s\"", {"Exception", e.what()});
    }
    Failed = true;
    return false;
}

// Decides whose texts the block carries. Without an article number, with an explicit class, or
// when the table has no answer, the caller's Bez and Dim are used; when the row is found, its
// description and dimensions replace them. Params, NoneDBParams and XmlName are the caller's in
// both cases.
std::unique_ptr<TArtikelCreateParamBlock>
TArtikelListe::CreateQvParams(const std::string& ArtNr, const std::string& Bez,
                              const std::string& Dim, TQvProfile Profil, const std::string& Params,
                              const std::string& NoneDBParams, const std::string& XmlName) {
    auto callers = [&](const std::string& B) {
        return std::make_unique<TArtikelCreateParamBlock>(ArtNr, B, Dim, Profil, Params,
                                                          NoneDBParams, XmlName);
    };
    if (ArtNr.empty()) {
        // The renaming applies only without an article number; with one, the description goes on
        // unchanged to the checks below.
        return callers(SameText(Bez, "TQvQuaderKroepf") ? std::string("TQvQuaderFortsetzung")
                                                        : Bez);
    }
    // This comes before the cache and the table, so a named class keeps the caller's dimensions
    // even if an article of that number exists.
    if (TArtikelAbruf::CheckExplizitClass(Bez)) {
        return callers(Bez);
    }
    // Only the row is kept: profile, parameters and XML name are each call's own, so an
    // article of every raster keeps the profile of the console it is used on.
    // An article the table lacks is remembered as well, so the table is asked once per
    // article; a query that failed is asked again.
    auto cached = FArtListe.find(ArtNr);
    if (cached == FArtListe.end()) {
        TRow row;
        bool failed = false;
        row.Found = TryQueryRow(ArtNr, row, failed);
        if (failed) {
            return callers(Bez);
        }
        cached = FArtListe.emplace(ArtNr, row).first;
    }
    // Taken by reference, so that a profile recovered below is stored in the cache and not in a
    // copy.
    TRow& row = cached->second;
    if (!row.Found) {
        return callers(Bez);
    }
    // Recovery waits until a caller brings no profile and then runs once per row. The separate
    // flag is needed because apNone as a result could not be told from "not tried yet".
    if (Profil == apNone && !row.Recovered) {
        row.RecoveredProfil =
            TQvElementData::RecoverProfile(row.Raster, row.DBezeichnung, row.DDims);
        row.Recovered = true;
    }
    const TQvProfile profil = Profil != apNone ? Profil : row.RecoveredProfil;
    return std::make_unique<TArtikelCreateParamBlock>(ArtNr, row.DBezeichnung, row.DDims, profil,
                                                      Params, NoneDBParams, XmlName);
}

namespace {
std::unique_ptr<TArtikelListe>& GlobalListe() {
    static std::unique_ptr<TArtikelListe> list;
    return list;
}
} // namespace

// Creates the list on demand, so a call after FreeArtikelListe starts again with an empty cache.
TArtikelListe& ArtikelListe() {
    if (!GlobalListe()) {
        CreateArtikelListe();
    }
    return *GlobalListe();
}
// Replaces a list that already exists: its cached rows are lost, and references obtained earlier
// from ArtikelListe() no longer point to a living object.
void CreateArtikelListe() {
    GlobalListe() = std::make_unique<TArtikelListe>();
}
void FreeArtikelListe() {
    GlobalListe().reset();
}

// ---- TArtikelAbruf -----------------------------------------------------------------------------

namespace {
// Names already found in the class registry; only hits are kept, so a class registered later
// is still found.
using TKnownClasses =
    std::unordered_map<std::string, TQvElement::TClass, TArtikelTextHash, TArtikelTextEqual>;
TKnownClasses& KnownClasses() {
    static TKnownClasses known;
    return known;
}

// Class is set on both outcomes, to nullptr on a miss, so callers may test the pointer as well as
// the result.
bool TryGetElementClass(const std::string& Name, TQvElement::TClass& Class) {
    const auto at = KnownClasses().find(Name);
    if (at != KnownClasses().end()) {
        Class = at->second;
        return true;
    }
    if (!TSysClassMgr<TQvElement>::TryGetClass(Name, Class)) {
        Class = nullptr;
        return false;
    }
    KnownClasses().emplace(Name, Class);
    return true;
}
} // namespace

// Tells whether a description stands for a class by itself, which makes CreateQvParams pass over
// the article table. The class found is discarded; PrepareParams looks it up again.
bool TArtikelAbruf::CheckExplizitClass(const std::string& Bez) {
    if (Bez.empty()) {
        return false;
    }
    TClass cls = nullptr;
    const TCustomAttribute* attr = nullptr;
    // The first test accepts any registered name whose class carries the attribute, the second
    // needs the prefix "TQv" but also knows the respelled names, and "TQvSchraube" counts by its
    // name alone, registered or not.
    return (TryGetElementClass(Bez, cls) &&
            TSysClassMgrBase::TryGetAttributeOfClass(cls, TKTRXAttribute::StaticClass(), attr)) ||
           TryFindClass(Bez, cls) || SameText(Bez, "TQvSchraube");
}

// The description is looked at before the article number, and the first matching prefix decides; a
// miss does not go on to the next one. The article "KTRX_60" is looked up as "TQvKTRX_60".
bool TArtikelAbruf::TryFindKTRXClass(const std::string& ArtNr, const std::string& Bez,
                                     TClass& Class) {
    Class = nullptr;
    std::string name;
    bool kit = true;
    if (StartsText("TQvKTRX_", Bez)) {
        name = Bez;
    } else if (StartsText("KTRX_", ArtNr)) {
        name = "TQv" + ArtNr;
    } else if (StartsText("TQv", ArtNr)) {
        name = ArtNr;
        // A "TQv" article number is taken as it is, not composed, so a miss here is not logged.
        kit = false;
    } else {
        return false;
    }
    if (TryGetElementClass(name, Class)) {
        return true;
    }
    // The item still becomes a plain element, but a composed kit name that names nothing is
    // a fault of whoever composed it.
    if (kit) {
        GlobalLogger().Error("TArtikelAbruf.TryFindKTRXClass: Klasse \"%s\" nicht registriert",
                             {name});
    }
    return false;
}

namespace {
// Searches S itself and builds the result apart, so inserted text is never searched again and the
// rest keeps its case. Old must not be empty, since the search position would then not advance.
std::string ReplaceAllNoCase(const std::string& S, std::string_view Old, std::string_view New) {
    std::string res;
    std::size_t from = 0;
    for (std::size_t p = PosText(Old, S); p != std::string::npos; p = PosText(Old, S, from)) {
        res += S.substr(from, p - from);
        res += New;
        from = p + Old.size();
    }
    return res + S.substr(from);
}
} // namespace

bool TArtikelAbruf::TryFindClass(const std::string& Bez, TClass& Class) {
    Class = nullptr;
    if (!StartsText("TQv", Bez)) {
        return false;
    }
    // The longer name has to go first. Replacing "TQvAdaption" first would turn
    // "TQvAdaptionsGruppe" into "TQvAdaptationsGruppe", which this step would no longer match.
    std::string name = ReplaceAllNoCase(Bez, "TQvAdaptionsGruppe", "TQvAdaptationGroup");
    name = ReplaceAllNoCase(name, "TQvAdaption", "TQvAdaptation");
    return TryGetElementClass(name, Class);
}

// Trimming the joined text removes the leading blank when Params was empty: "" and "L60" give
// "L60".
void TArtikelAbruf::AddParam(std::string& Params, const std::string& Text) {
    if (!Text.empty()) {
        Params = Trim(Params + " " + Text);
    }
}

// Cuts Dim at its first bar: "60x40|Farbe=5" gives the dimensions "60x40" and the extra parameters
// "Farbe=5". The extra part travels separately because the table's dimensions may replace the
// first part, while the caller's additions must still reach the element.
std::unique_ptr<TQvElement> TArtikelAbruf::CreateQv(const std::string& ArtNr,
                                                    const std::string& Bez, const std::string& Dim,
                                                    TQvProfile Profil, const std::string& Params,
                                                    const std::string& XmlName) {
    const std::size_t bar = Dim.find('|');
    const std::string dim = bar == std::string::npos ? Dim : Dim.substr(0, bar);
    const std::string noneDB = bar == std::string::npos ? std::string() : Dim.substr(bar + 1);
    std::unique_ptr<TArtikelCreateParamBlock> block =
        ArtikelListe().CreateQvParams(ArtNr, Bez, dim, Profil, Params, noneDB, XmlName);
    return CreateFromParamBlock(*block);
}

namespace {
TQvElement::TClass ClassByName(const std::string& Name) {
    TQvElement::TClass cls = nullptr;
    if (!TryGetElementClass(Name, cls)) {
        throw TArtikelAbruf::eMinor(SafeFormat(
            "TArtikelAbruf.CreateFromParamBlock: Klasse \"%s\" nicht registriert", {Name}));
    }
    return cls;
}

} // namespace

// Finds the class, by name first and by the rules otherwise, and completes the parameter text. The
// appended parts keep a fixed order: extra parameters, unqualified sizes, qualified ones, profile,
// description. A block whose class is found by name can pass through only once, because
// GetNormalizedParDims refuses a second call.
TArtikelAbruf::TChoice TArtikelAbruf::PrepareParams(TArtikelCreateParamBlock& Block) {
    TClass cls = nullptr;
    TChoice choice;
    if (TryFindKTRXClass(Block.ArtNr(), Block.Bez(), cls) || TryFindClass(Block.Bez(), cls)) {
        std::string dims;
        // The dims result is not used here, but the call also fills the unqualified and qualified
        // parameters that are read further down.
        Block.GetNormalizedParDims(choice.Params, dims);
        choice.Class = cls;
        choice.ClassName = cls->Name();
    } else {
        choice = ChooseByRules(Block);
    }
    std::string& params = choice.Params;
    AddParam(params, Block.NoneDBParams());
    const std::string unqualified = Trim(Block.UnqualifiedParams());
    // In the branch by name the sizes are already at the start of params; this check keeps "L60
    // N4711" from appearing twice.
    if (!unqualified.empty() && !ContainsText(params, unqualified)) {
        AddParam(params, unqualified);
    }
    AddParam(params, Block.QualifiedParams());
    AddParam(params, "Profil=" + TQvProfileHelper::ToString(Block.Profil()));
    AddParam(params, "Bez=\"" + Trim(Block.Bez()) + "\"");
    return choice;
}

namespace {
// The choices made for the references created so far, by their whole text: a build asks for the
// same few articles over and over, and the rules' text work costs a third of a creation.
using TChoices = std::unordered_map<std::string, TArtikelAbruf::TChoice>;
TChoices& Choices() {
    static TChoices choices;
    return choices;
}

// The NUL between the fields keeps their borders apart: article "12" with description "3" must not
// share a key with "1" and "23". Whatever influences PrepareParams has to be part of this key, or
// one reference would receive another's choice.
std::string ChoiceKey(const TArtikelCreateParamBlock& Block) {
    std::string key = Block.ArtNr();
    for (const std::string* s :
         {&Block.Bez(), &Block.Dim(), &Block.Params(), &Block.NoneDBParams(), &Block.XmlName()}) {
        key += '\0';
        key += *s;
    }
    key += '\0';
    key += std::to_string(static_cast<int>(Block.Profil()));
    return key;
}

// A reference that names a class no one has registered is chosen again each time: the class may
// be registered later, and the missing kit class is reported on every creation.
bool Remembered(const TArtikelCreateParamBlock& Block, const TArtikelAbruf::TChoice& Choice) {
    return Choice.Class || !(StartsText("TQv", Block.Bez()) || StartsText("TQv", Block.ArtNr()) ||
                             StartsText("KTRX_", Block.ArtNr()));
}

// The returned reference points either into the stored choices or to Fresh, so Fresh must live as
// long as the result is used. On a hit the block is not normalized, and its derived parameters
// stay unfilled.
const TArtikelAbruf::TChoice& ChoiceFor(TArtikelCreateParamBlock& Block, std::string Key,
                                        TArtikelAbruf::TChoice& Fresh) {
    if (const auto known = Choices().find(Key); known != Choices().end()) {
        return known->second;
    }
    Fresh = TArtikelAbruf::PrepareParams(Block);
    if (!Remembered(Block, Fresh)) {
        return Fresh;
    }
    // Inserting into an unordered_map does not move existing entries, so the reference stays valid
    // even if further choices are added while the element is being created. Only clearing the map
    // in ArtikelAbrufFinalize ends it.
    return Choices().emplace(std::move(Key), Fresh).first->second;
}
} // namespace

// Takes the choice for the block, creates the element from class and parameters, gives it its
// article number, lets it finish itself and adds the sub-part if it is a carrier. If a later step
// throws, the unique_ptr releases the element.
std::unique_ptr<TQvElement> TArtikelAbruf::CreateFromParamBlock(TArtikelCreateParamBlock& Block) {
    TChoice fresh;
    const TChoice& choice = ChoiceFor(Block, ChoiceKey(Block), fresh);
    // A choice may carry just a class name. Such a name is resolved on each creation, and an
    // unregistered one ends in eMinor.
    const TClass cls = choice.Class ? choice.Class : ClassByName(choice.ClassName);
    if (!cls->CanCreate()) {
        // An article or description may name a base kind that has no parts of its own.
        throw eMinor(SafeFormat("TArtikelAbruf.CreateFromParamBlock: Klasse \"%s\" nicht erzeugbar",
                                {cls->Name()}));
    }
    const std::string& params = choice.Params;
    std::unique_ptr<TQvElement> e = TQvElement::CreateByParam(cls, params);
    // A number the element already has takes precedence. It is set before AfterCreateByParam so
    // that this step can rely on it.
    if (e->BaseArtNr().empty() && !Block.ArtNr().empty()) {
        e->SetBaseArtNr(Block.ArtNr());
    }
    e->AfterCreateByParam();
    if (choice.ClassName == "TQvMerovin") {
        // The article and its description come from files: a carrier no rule gave a sub-part
        // is the data's fault, not the program's.
        if (choice.SubClassName == "TQvDummy") {
            throw eMinor(SafeFormat(
                "TArtikelAbruf.CreateFromParamBlock: TQvMerovin ohne Unterklasse (%s \"%s\")",
                {Block.ArtNr(), Block.Bez()}));
        }
        // The sub-part gets the same parameter text as the carrier. The cast to a reference throws
        // std::bad_cast if the class registered under this name is of another type.
        dynamic_cast<TQvMerovin&>(*e).AddSubType(ClassByName(choice.SubClassName), params);
    }
    return e;
}

// Writes 600.0 as "600" and leaves 12.5 to FloatToStrDec3.
std::string TArtikelAbruf::Dec3(double Value) {
    // Whole numbers are the usual case and need no rounding.
    if (std::fabs(Value) < 1e9 && Value == std::trunc(Value)) {
        return IntToStr(static_cast<std::int64_t>(Value));
    }
    return FloatToStrDec3(Value);
}

// ---- Scan log ----------------------------------------------------------------------------------

namespace {
// An empty pointer means that the log was not needed in this run, which SaveArtikelAbrufScanLog
// uses to leave the file alone.
std::unique_ptr<TStringList>& ScanLog() {
    static std::unique_ptr<TStringList> log;
    return log;
}

// The value as read without the scanner: the first exact occurrence of the key, then up to the
// next quote or the run of "-", "." and digits.
std::string PlainReading(const std::string& Key, const std::string& Text) {
    const std::size_t p = Text.find(Key);
    if (p == std::string::npos) {
        return {};
    }
    const std::size_t from = p + Key.size();
    if (!Key.empty() && Key.back() == '"') {
        const std::size_t q = Text.find('"', from);
        // Without a closing quote the value runs to the end of the text.
        return Text.substr(from, q == std::string::npos ? std::string::npos : q - from);
    }
    // The run is not checked for being a number: "L60,5" with key "L" gives "60", and a key
    // followed by a letter gives an empty text.
    std::size_t e = from;
    while (e < Text.size() &&
           (Text[e] == '-' || Text[e] == '.' || (Text[e] >= '0' && Text[e] <= '9'))) {
        ++e;
    }
    return Text.substr(from, e - from);
}

// Compares whole lines without regard to case. As the log starts with the file's content, an
// article recorded in an earlier run counts as well.
bool ScanLogHasArticle(const TStringList& Log, const std::string& ArtNr) {
    const std::string line = "QvCP.ArtNr=" + ArtNr;
    for (int i = 0; i < Log.Count(); ++i) {
        if (SameText(Log[i], line)) {
            return true;
        }
    }
    return false;
}
} // namespace

std::string ArtikelAbrufScanLogFileName() {
    return AppDataFile("ArtikelAbruf.ScanItem.log.txt");
}

TStringList& ArtikelAbrufScanLog() {
    if (!ScanLog()) {
        // The list exists before the file is read, so a failed reading is not repeated on the next
        // call.
        ScanLog() = std::make_unique<TStringList>();
        const std::string file = ArtikelAbrufScanLogFileName();
        try {
            if (FileExists(file)) {
                ScanLog()->LoadFromFile(file);
            }
        } catch (const std::exception&) {
            // Drops what may have been read before the error; the log then starts empty, and the
            // next save replaces the file.
            ScanLog()->Clear();
        }
    }
    return *ScanLog();
}

void SaveArtikelAbrufScanLog() {
    if (ScanLog()) {
        ScanLog()->SaveToFile(ArtikelAbrufScanLogFileName());
    }
}

// A key ending in a quote asks for a text, any other key for a number. The result is always the
// scanner's; the plain reading serves only to record where the two differ.
std::string TArtikelAbruf::ScanItem(const TArtikelCreateParamBlock& Block, const std::string& Key,
                                    const std::string& Text) {
    std::string res;
    if (!Key.empty() && Key.back() == '"') {
        TScan::TryScanString(Key, Text, TScan::TextChars(), res);
    } else {
        double v = 0;
        // A number that cannot be read becomes "0", so the caller receives a usable value and not
        // an empty text.
        res = TScan::TryScanValue(Key, Text, v) ? Dec3(v) : "0";
    }
    const std::string plain = PlainReading(Key, Text);
    // The texts are compared, not the values: a missing key ("0" against an empty text) or "60.0"
    // against "60" counts as a difference too.
    if (plain != res) {
        TStringList& log = ArtikelAbrufScanLog();
        // Only the first difference of an article is recorded; later ones, even for another key,
        // are not added.
        if (!ScanLogHasArticle(log, Block.ArtNr())) {
            log.Add(SafeFormat("QvCP.ArtNr=%s", {Block.ArtNr()}));
            log.Add(SafeFormat("QvCP.Bez=%s", {Block.Bez()}));
            log.Add(SafeFormat("QvCP.Dim=%s", {Block.Dim()}));
            log.Add(SafeFormat("QvCP.Profil=%s", {TQvProfileHelper::ToString(Block.Profil())}));
            log.Add(SafeFormat("QvCP.RasterMass=%s", {FloatToStrDec3(Block.RasterMass())}));
            log.Add(SafeFormat("Item=%s", {Key}));
            log.Add(SafeFormat("Source=%s", {Text}));
            // Here "res" is the plain reading, while "Result" below is the value that ScanItem
            // returns.
            log.Add(SafeFormat("res=\"%s\"", {plain}));
            log.Add(SafeFormat("Result=\"%s\"", {res}));
            log.Add(std::string(80, '-'));
        }
    }
    return res;
}

// ---- Module ------------------------------------------------------------------------------------

void ArtikelAbrufInitialize() {
    // From here on the model services create articles through CreateQv without depending on this
    // module directly.
    TQvModelServices::SetCreateQv(TArtikelAbruf::CreateQv);
}

void ArtikelAbrufFinalize() {
    try {
        // Saving comes first, because the log is released below. A failure is only logged, so the
        // rest of the clearing still takes place.
        SaveArtikelAbrufScanLog();
    } catch (const std::exception& e) {
        GlobalLogger().Error("ArtikelAbruf: Protokoll nicht gespeichert", e);
    }
    ScanLog().reset();
    FreeArtikelListe();
    KnownClasses().clear();
    ForgetArtikelRuleChoices();
    // The stored choices hold classes just as KnownClasses does, so both are emptied together and
    // a new start asks the registry again.
    Choices().clear();
    TQvModelServices::SetCreateQv(nullptr);
}

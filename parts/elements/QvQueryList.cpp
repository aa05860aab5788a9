// Prepared article lists: the articles of one kind for one profile, loaded once, sorted by
// their sizes and searched in memory by the cuboid and base-plate part kinds.
#include "QvQueryList.h"

#include "DbUtils.h"
#include "RtlStrings.h"
#include "SysHelper.h"
#include "SysRtti.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Loads articles from the database into sorted in-memory lists and finds the one that fits given
// sizes. Each article kind has its own preparing method, which turns profile, raster or width into
// SQL conditions and hands them to the shared Prepare. That method reuses a cached list or runs
// the query, and Fill turns every row into a key through ArticleListKey. The searches read only
// the list prepared last, so a preparing call has to come first; without one they find nothing.
QV_RTTI_CLASS(QvQueryList, TArtikelQueryListe) {}
QV_RTTI_CLASS(QvQueryList, TArtQuaderQv) {}
QV_RTTI_CLASS(QvQueryList, TArtQuaderXL) {}
QV_RTTI_CLASS(QvQueryList, TArtPlatten) {}
QV_RTTI_CLASS(QvQueryList, TArtPassStueck) {}
QV_RTTI_CLASS(QvQueryList, TArtStrebenListeQv) {}
QV_RTTI_CLASS(QvQueryList, TArtStrebenListeFlex) {}

namespace {
char SubTypeOf(const std::string& NBezeichnung) {
    static const std::pair<const char*, char> Letters[] = {
        {"QUADER XL", 'X'},  {"QUADER LIGHT", 'L'},      {"QUADER", 'M'},      {"STREBE", 'S'},
        {"PASSSTUECK", 'P'}, {"RASTERGRUNDPLATTE", 'R'}, {"GRUNDPLATTE", 'Q'},
    };
    // The first hit wins, so longer names must stand before the names they contain: QUADER XL
    // before QUADER, and RASTERGRUNDPLATTE before GRUNDPLATTE.
    for (const auto& [text, letter] : Letters) {
        if (NBezeichnung.find(text) != std::string::npos) {
            return letter;
        }
    }
    return '@';
}

// The text before the first "X" and the rest.
std::string CutAtX(std::string& Rest) {
    // From "25X50X500" this returns "25" and leaves "50X500"; without an X the whole text is
    // returned and Rest becomes empty.
    const size_t p = Rest.find('X');
    std::string head = Rest.substr(0, p);
    Rest = p == std::string::npos ? std::string() : Rest.substr(p + 1);
    return Trim(head);
}

// A width as the dimension texts show it: padded with blanks to three places.
std::string Padded3(double V) {
    return PadLeftChar(DoubleToText(V), 3, U' ');
}

std::int64_t Whole(double V) {
    return static_cast<std::int64_t>(RoundHalfAway(V));
}

// Whole numbers bind as integers, so that they compare as the integer column holds them.
TDbValue Number(double V) {
    // 25.0 is bound as the integer 25, while 12.5 stays a floating-point value.
    return V == static_cast<double>(Whole(V)) ? TDbValue(Whole(V)) : TDbValue(V);
}

std::string CacheText(const std::vector<std::string>& Conditions,
                      const std::vector<TDbValue>& Params) {
    std::string key;
    for (const std::string& c : Conditions) {
        key += c + "\n";
    }
    for (const TDbValue& v : Params) {
        key += "|" + DbValueToText(v);
    }
    return key;
}
} // namespace

std::string ArticleListKey(TQvProfile Profile, const std::string& ArtNr,
                           const std::string& NBezeichnung, const std::string& NDims,
                           bool Orientation) {
    // The key takes the sizes in reverse, so 50X50X500 normally has length 500, width 50 and
    // height 50. Swapping the outer sizes makes the first one the length instead: for a profile
    // that is neither flat nor rectangular, 25X50X50 gets length 25 and height 50. A light cuboid
    // turned this way changes its letter from L to E or F, which Search1 later recognises. A size
    // that cannot be read counts as 0.
    char letter = SubTypeOf(NBezeichnung);
    std::string rest = NDims;
    double d1 = StrToFloatAutoDef(CutAtX(rest), 0.0);
    const double d2 = StrToFloatAutoDef(CutAtX(rest), 0.0);
    double d3 = StrToFloatAutoDef(Trim(rest), 0.0);
    if (Orientation) {
        if (TQvProfileHelper::IsFlat(Profile)) {
            if (d1 == d2) {
                std::swap(d1, d3);
                letter = letter == 'L' ? 'E' : letter;
            }
        } else if (!TQvProfileHelper::IsRect(Profile) && d2 > d1) {
            std::swap(d1, d3);
            letter = letter == 'L' ? 'F' : letter;
        }
    }
    return TQEntry::MakeKey(d3, d2, d1, letter, ArtNr);
}

// ---- TArtikelQueryListe ----------------------------------------------------------------------

TArtikelQueryListe::TArtikelQueryListe(const std::string& Bezeichnung)
    : FQuery(GetSysDatabase().CreateQuery(false)),
      FBezeichnung(Bezeichnung.empty() ? std::string() : NormalizeArticleText(Bezeichnung)) {}

TArtikelQueryListe::~TArtikelQueryListe() = default;

void TArtikelQueryListe::Prepare(TQvProfile Profile, const std::vector<std::string>& Conditions,
                                 const std::vector<TDbValue>& Params, bool Orientation) {
    // one list per profile and conditions: the plate kinds prepare one profile for several
    // rasters
    auto key = std::make_pair(Profile, CacheText(Conditions, Params));
    // Orientation is not part of the cache key, so one object has to use the same value whenever
    // profile, conditions and parameters are the same. Each kind below passes a constant.
    auto it = FLListe.find(key);
    if (it != FLListe.end()) {
        FCListe = it->second.get();
        return;
    }
    const std::string id = SafeFormat("SQL-QvQueryList-%s", {TQvProfileHelper::ToString(Profile)});
    auto list = std::make_unique<TQList>();
    // The pointer is taken before the list moves into FLListe, which owns it from then on; the
    // move does not change the object's address.
    FCListe = list.get();
    FLListe.emplace(std::move(key), std::move(list));
    FQuery->Sql().Clear();
    // The text ends in "where", so the first condition must come without "and" and the later ones
    // must bring their own connecting word. Params must follow the order of the question marks.
    FQuery->SqlAdd("select * from Artikel where");
    for (const std::string& c : Conditions) {
        FQuery->SqlAdd(c);
    }
    FQuery->SetParams(Params);
    try {
        FQuery->Open();
        Fill(Profile, Orientation, *FCListe);
        LogQueryFmt(id, *FQuery, "Count=%d", {FQuery->RecordCount()});
    } catch (const Exception& e) {
        // A failure is logged and shown but not passed on, so the caller continues with FCListe
        // holding the entries added so far.
        LogQueryFmt(id, *FQuery, "Error=%s", {ExceptionToText(e)});
        ShowExceptionMessage(e);
    }
    FQuery->Close();
}

void TArtikelQueryListe::Fill(TQvProfile Profile, bool Orientation, TQList& List) {
    List.Open();
    for (FQuery->First(); !FQuery->Eof(); FQuery->Next()) {
        List.Add(ArticleListKey(Profile, FQuery->FieldByName("ArtNr").AsString(),
                                FQuery->FieldByName("NBezeichnung").AsString(),
                                FQuery->FieldByName("NDims").AsString(), Orientation));
    }
    // Closing sorts by key, so the order of the query survives only among entries with equal keys.
    List.Close();
}

bool TArtikelQueryListe::Search(int L, int B, int H, std::string& ArtText) const {
    ArtText.clear();
    if (!FCListe) {
        return false;
    }
    for (int i = 0; i < FCListe->Count(); ++i) {
        const TQEntry& e = FCListe->Items(i);
        // All three sizes must match exactly. Among articles of equal size the first in key order
        // wins, that is by letter and then by article number. The returned text starts with that
        // letter.
        if (e.FL0 == L && e.FB0 == B && e.FH0 == H) {
            ArtText = e.FArtNr;
            return true;
        }
    }
    return false;
}

bool TArtikelQueryListe::Search1(double L, const std::string& Filter, std::string& ArtText,
                                 double& NewL) const {
    ArtText.clear();
    NewL = L;
    if (!FCListe) {
        return false;
    }
    bool found = false;
    // Starting at L limits the excess to less than the wanted length: for 300, entries from 300 to
    // 599 qualify and 600 does not. The strict comparison keeps the first of several equally long
    // entries. If L is 0 or less, nothing is found.
    double best = L;
    for (int i = 0; i < FCListe->Count(); ++i) {
        const TQEntry& e = FCListe->Items(i);
        if (!Filter.empty() && std::string(1, e.FSubTyp) != Filter) {
            continue;
        }
        if (e.FL0 >= L && e.FL0 - L < best) {
            NewL = e.FL0;
            // The "#" marks a light cuboid whose outer sizes were swapped by ArticleListKey.
            ArtText = e.FArtNr + (e.FSubTyp == 'E' || e.FSubTyp == 'F' ? "#" : "");
            best = e.FL0 - L;
            found = true;
        }
    }
    return found;
}

bool TArtikelQueryListe::Search2(double L, double B, std::string& ArtText, double& NewL,
                                 double& NewB) const {
    ArtText.clear();
    NewL = L;
    NewB = B;
    if (!FCListe) {
        return false;
    }
    bool found = false;
    // The surplus area must stay below the wanted area. For 200 by 100, a 250 by 100 entry has a
    // surplus of 5000 and loses to 210 by 110 with 3100, while 400 by 100 is refused.
    double best = L * B;
    for (int i = 0; i < FCListe->Count(); ++i) {
        const TQEntry& e = FCListe->Items(i);
        // Multiplying as double keeps large sizes from overflowing an integer.
        const double excess = static_cast<double>(e.FL0) * e.FB0 - L * B;
        // Length and width are compared as they stand, so a 100 by 200 entry does not serve for
        // 200 by 100.
        if (e.FL0 >= L && e.FB0 >= B && excess < best) {
            ArtText = e.FArtNr;
            NewL = e.FL0;
            NewB = e.FB0;
            best = excess;
            found = true;
        }
    }
    return found;
}

// ---- the article kinds -----------------------------------------------------------------------

void TArtQuaderQv::Prepare(TQvProfile Profile) {
    if (Profile == FProfil) {
        return;
    }
    FProfil = Profile;
    const double r = TQvProfileHelper::Rastermass(Profile);
    const std::string R = DoubleToText(r);
    const std::vector<std::string> order = {"order by Dim1, Dim3, Gewicht"};
    if (TQvProfileHelper::IsFlat(Profile)) {
        const std::string w = DoubleToText(TQvProfileHelper::NRaster(Profile) * r);
        const std::string h = DoubleToText(TQvProfileHelper::NRasterHeight(Profile) * r);
        // With height 50, width 100 and raster 25 the patterns are 50x100x% for any length and
        // 25x50x100 for a piece one raster thick.
        Prepare(
            Profile,
            {"Raster = ?", "and (NDims like ? or NDims like ?)", "and NBezeichnung = ?", order[0]},
            {Number(r), h + "x" + w + "x%", R + "x" + h + "x" + w, std::string("QUADER LIGHT")},
            true);
        return;
    }
    const std::string w = DoubleToText(TQvProfileHelper::Profilweite(Profile));
    // The eight values follow the question marks from left to right. With width 50 and raster 25,
    // cuboids match 50x50x% or 25x50x50, but base plates only the latter. The outer brackets keep
    // the "or" inside the raster condition.
    Prepare(Profile,
            {"Raster = ?",
             "and (((NDims like ? or NDims like ?) and (NBezeichnung = ? or NBezeichnung = ?))",
             "or (NDims like ? and (NBezeichnung = ? or NBezeichnung = ?)))", order[0]},
            {Number(r), w + "x" + w + "x%", R + "x" + w + "x" + w, std::string("QUADER LIGHT"),
             std::string("QUADER"), R + "x" + w + "x" + w, std::string("GRUNDPLATTE"),
             std::string("RASTERGRUNDPLATTE")},
            true);
}

void TArtQuaderXL::PrepareGrid(TQvProfile Profile, double Raster, double Profilweite) {
    if (Raster != FAFGrid || Profilweite != FProfilweite) {
        FAFGrid = Raster;
        FProfilweite = Profilweite;
    }
}

void TArtQuaderXL::Prepare(TQvProfile Profile, double Raster, double Profilweite) {
    if (Raster == FAFGrid && Profilweite == FProfilweite) {
        return;
    }
    FAFGrid = Raster;
    FProfilweite = Profilweite;
    // Width 50 becomes " 50", and the pattern below then reads "% 50x  50x%"; without the padding
    // it would miss the blanks in DDims.
    const std::string pw = Padded3(Profilweite);
    const std::string name =
        NormalizeArticleText("%Quader XL%Rast." + IntToStr(Whole(Raster)) + "/M8");
    Prepare(Profile, {"Raster = ?", "and DDims like ?", "and NBezeichnung like ?"},
            {Whole(Profilweite), "%" + pw + "x " + pw + "x%", "%" + name + "%"}, false);
}

void TArtPlatten::Prepare(TQvProfile Profile, double Raster) {
    // The profile need not be compared: it appears in none of the conditions, and without
    // orientation it does not influence the keys either.
    if (Raster == FAFGrid) {
        return;
    }
    FAFGrid = Raster;
    // A name given at construction replaces the two standard plate names. It is used as the
    // pattern without added wildcards, so it has to contain those it needs.
    if (!Bezeichnung().empty()) {
        Prepare(Profile, {"Raster = ?", "and NBezeichnung like ?"}, {Number(Raster), Bezeichnung()},
                false);
        return;
    }
    Prepare(Profile, {"Raster = ?", "and (NBezeichnung = ? or NBezeichnung = ?)"},
            {Number(Raster), std::string("GRUNDPLATTE"), std::string("RASTERGRUNDPLATTE")}, false);
}

void TArtPassStueck::Prepare(TQvProfile Profile, double Raster) {
    // As with the plates, only the raster changes the result.
    if (Raster == FRastermass) {
        return;
    }
    FRastermass = Raster;
    Prepare(Profile, {"Raster = ?", "and NBezeichnung = ?"},
            {Number(Raster), std::string("PASSSTUECK")}, false);
}

void TArtStrebenListeQv::xPrepare(TQvProfile Profile, double Raster, double Profilweite) {
    // Raster and width both enter the query, so a change in either one prepares a list again.
    if (Raster == FAFGrid && Profilweite == FProfilweite) {
        return;
    }
    FAFGrid = Raster;
    FProfilweite = Profilweite;
    const std::string pw = Padded3(Profilweite);
    Prepare(Profile, {"Raster = ?", "and NBezeichnung = ?", "and DDims like ?"},
            {Number(Raster), std::string("STREBE"), "%" + pw + "x " + pw + "x%"}, false);
}

void TArtStrebenListeFlex::Prepare() {
    // The condition is constant, so one load per object is enough.
    if (FPrepared) {
        return;
    }
    FPrepared = true;
    // Without orientation the profile serves only as part of the cache key and of the log name.
    Prepare(apKB40D, {"NBezeichnung like ?"}, {std::string("%STREBE SV40%")}, false);
}

void QvQueryListInitialize() {
    // Registers the entry and list types that the classes below are built on.
    QvQueryEntryInitialize();
    RegisterRttiTypes<TArtikelQueryListe, TArtQuaderQv, TArtQuaderXL, TArtPlatten, TArtPassStueck,
                      TArtStrebenListeQv, TArtStrebenListeFlex>();
}

void QvQueryListFinalize() {}

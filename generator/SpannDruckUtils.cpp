// The clamp-sheet catalogue, read once from the two catalogue files of the resources folder.
#include "SpannDruckUtils.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "ModelQv.h"
#include "RtlClasses.h"
#include "SysGenerics.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"
#include "SysWin.h"
#include "SysWinDirs.h"

namespace {
// Supplies clamp sheets by article number or by wanted size. The first request reads two
// semicolon-separated files through one line reader each into a shared map, which then serves
// every later request until it is reset. A size request picks from that map and turns exceptions
// into warnings, while a number lookup is also installed as a callback for the model. The shared
// state has no lock, so calls must not overlap across threads.
struct TCatalogueState {
    std::unique_ptr<TSpannerblechUtils::TCatalogue> Items;
    std::string Folder;
};
TCatalogueState& State() {
    static TCatalogueState s;
    return s;
}

// Empty fields are kept and there is at least one field, even for an empty line, so the readers
// may use index 0 unchecked: "a;;b" gives "a", "" and "b".
std::vector<std::string> Fields(const std::string& Line) {
    std::vector<std::string> res;
    std::size_t from = 0;
    for (std::size_t p = Line.find(';'); p != std::string::npos; p = Line.find(';', from)) {
        res.push_back(Line.substr(from, p - from));
        from = p + 1;
    }
    res.push_back(Line.substr(from));
    return res;
}

double Number(const std::string& S) {
    return StrToFloatDotDef(Trim(S), false, 0);
}

// The path below Folder whose parts match Relative's without regard to case; Relative itself
// when a part is missing.
std::string FindNoCase(const std::string& Folder, const std::string& Relative) {
    namespace fs = std::filesystem;
    fs::path at = Folder;
    std::error_code ec;
    for (const fs::path& part : fs::path(Relative)) {
        fs::path next = at / part;
        // The exact spelling is tried first and the folder is searched only when that fails. With
        // the error code an unreadable folder lists as empty, and the part is appended as given.
        if (!fs::exists(next, ec)) {
            for (const fs::directory_entry& e : fs::directory_iterator(at, ec)) {
                if (SameText(e.path().filename().string(), part.string())) {
                    next = e.path();
                    break;
                }
            }
        }
        at = next;
    }
    return at.string();
}

void ReadFile(TSpannerblechUtils::TCatalogue& Items, const std::string& Relative,
              const std::string& Step,
              bool (*ReadLine)(const std::string&, TSpannerblechUtils::TItem&)) {
    const std::string folder = State().Folder.empty() ? AppResDir() : State().Folder;
    TStringList lines;
    lines.LoadFromFile(FindNoCase(folder, Relative));
    for (int i = 0; i < lines.Count(); ++i) {
        TSpannerblechUtils::TItem item;
        // Lines the reader refuses, such as headings without an article number, are skipped.
        if (ReadLine(lines[i], item)) {
            TSpannerblechUtils::AddItem(Items, item, Step);
        }
    }
}

void Warn(const std::string& ClassName, const std::string& Message) {
    GlobalLogger().Add(lcWarn, "%s: %s", {ClassName, Message});
    ShowWarningFmt("%s: %s", {ClassName, Message});
}

void ReadCatalogue(TSpannerblechUtils::TCatalogue& Items) {
    // The order matters: AddItem keeps the first entry of an article number, so this file prevails
    // over the next one. An exception here also leaves the next one unread.
    ReadFile(Items, SafeFormat("partdict/Spannerblech_rasterschelle_b_%s_REV_A.csv", {"5"}),
             "ReadSpannerblecheFromDB_New", TSpannerblechUtils::TryReadNewLine);
    ReadFile(Items, SafeFormat("partdict/SpannerblecheNormalized%s.csv", {"6"}),
             "ReadSpannerblecheFromDB_Old", TSpannerblechUtils::TryReadOldLine);
}
} // namespace

std::string TSpannerblechUtils::TItem::Text() const {
    return SafeFormat("ArtNr=%s L=%s B=%s, H=%s",
                      {ArtNr, FloatToStrDec3(L), FloatToStrDec3(B), FloatToStrDec3(H)});
}

bool TSpannerblechUtils::TryReadNewLine(const std::string& Line, TItem& Res) {
    const std::vector<std::string> f = Fields(Line);
    // Only the part before the first dash counts, and it must be an integer, yet it is stored as
    // text. "810107-1;a;b;c;38;47" gives article 810107 with L 47, H 38 and the fixed B 5; missing
    // fields count as 0.
    const std::size_t dash = f[0].find('-');
    int n = 0;
    if (dash == std::string::npos || !TryStrToInt(Trim(f[0].substr(0, dash)), n)) {
        return false;
    }
    auto field = [&f](std::size_t I) { return I < f.size() ? Number(f[I]) : 0.0; };
    Res = {Trim(f[0].substr(0, dash)), field(5), 5, field(4)};
    return true;
}

bool TSpannerblechUtils::TryReadOldLine(const std::string& Line, TItem& Res) {
    const std::vector<std::string> f = Fields(Line);
    Res = {Trim(f[0]), 0, 0, 0};
    if (Res.ArtNr.empty()) {
        return false;
    }
    const std::string sizes = f.size() > 5 ? f[5] : "";
    const std::size_t x1 = sizes.find('x');
    const std::size_t x2 = x1 == std::string::npos ? x1 : sizes.find('x', x1 + 1);
    Res.L = Number(sizes.substr(0, x1));
    if (x1 != std::string::npos) {
        Res.B = Number(sizes.substr(x1 + 1, x2 == std::string::npos ? x2 : x2 - x1 - 1));
    }
    if (x2 != std::string::npos) {
        Res.H = Number(sizes.substr(x2 + 1));
    }
    // The smaller of the last two sizes is taken as the width, whichever order the file has:
    // "65x25x6" ends as L 65, B 6, H 25.
    if (Res.H < Res.B) {
        std::swap(Res.H, Res.B);
    }
    return true;
}

void TSpannerblechUtils::AddItem(TCatalogue& Catalogue, const TItem& Item,
                                 const std::string& Step) {
    const auto [at, added] = Catalogue.emplace(Item.ArtNr, Item);
    if (added) {
        return;
    }
    const std::string msg =
        SafeFormat("%s.%s: double entries \"%s\" and \"%s\"",
                   {"TSpannerblechUtils", Step, Item.Text(), at->second.Text()});
    // The texts are compared, not the numbers, so sizes count as equal when they print alike. An
    // equal repeat is only logged; a differing one is also shown to the user, and the earlier
    // entry stays.
    if (Item.Text() == at->second.Text()) {
        GlobalLogger().Hint(msg);
    } else {
        GlobalLogger().Error(msg);
        ShowError(msg);
    }
}

// The reference is valid only until ResetCatalogue or SetCatalogueFolder, which free the map.
const TSpannerblechUtils::TCatalogue& TSpannerblechUtils::Catalogue() {
    if (!State().Items) {
        // Kept also when a file fails: the entries read so far stay, and no second read.
        State().Items = std::make_unique<TCatalogue>();
        ReadCatalogue(*State().Items);
    }
    return *State().Items;
}

void TSpannerblechUtils::SetCatalogueFolder(const std::string& Folder) {
    State().Folder = Folder;
    // Dropping the entries makes the next request read from the new folder; an empty name means
    // the resources folder again.
    ResetCatalogue();
}

void TSpannerblechUtils::ResetCatalogue() {
    State().Items.reset();
}

bool TSpannerblechUtils::TryFindItem(const std::string& ArtNr, TItem& Res) {
    Res = {};
    const TCatalogue& c = Catalogue();
    const auto at = c.find(ArtNr);
    if (at == c.end()) {
        return false;
    }
    Res = at->second;
    return true;
}

TSpannerblechUtils::TItem TSpannerblechUtils::GetDefaultSpannerblech(double Wid) {
    if (std::fabs(Wid - 5) < 1e-6) {
        return {"810107", 47, 5, 38};
    }
    if (std::fabs(Wid - 6) < 1e-6) {
        return {"948405", 65, 6, 25};
    }
    return {};
}

TSpannerblechUtils::TItem TSpannerblechUtils::Execute(double Len, double Wid, double Hei) {
    std::vector<TItem> items;
    for (const auto& [nr, item] : Catalogue()) {
        items.push_back(item);
    }
    if (items.empty()) {
        return GetDefaultSpannerblech(Wid);
    }
    auto distance = [Len, Hei](const TItem& I) { return std::hypot(I.L - Len, I.H - Hei); };
    TItem res;
    TBestItemFilterCustom<TItem> first(1, false);
    // Sheets of the wanted width may be up to 1 short in each direction: for 52 x 40, 51 x 39
    // qualifies and 50 x 40 does not. The distance in length and height ranks those that qualify.
    if (first.TryExecute(
            items,
            [Len, Wid, Hei](const TItem& I) {
                return std::fabs(I.B - Wid) < 1e-6 && I.L >= Len - 1 && I.H >= Hei - 1;
            },
            distance, res)) {
        return res;
    }
    // With none qualifying, the distance alone decides over the whole catalogue, so the sheet may
    // be smaller or of another width.
    TBestItemFilterCustom<TItem> second(1, false);
    second.TryExecute(items, distance, res);
    return res;
}

TSpannerblechUtils::TItem TSpannerblechUtils::GetSpannerblech(double Len, double Wid, double Hei) {
    TItem res;
    try {
        // A failed read gives an empty item, on which SheetStep keeps its sheet. The next call no
        // longer reads but works with the entries loaded so far, or with the default sheet if
        // there are none.
        res = TSpannerblechUtils().Execute(Len, Wid, Hei);
    } catch (const Exception& e) {
        Warn(e.ClassName(), e.Message());
    } catch (const std::exception& e) {
        Warn("Exception", e.what());
    }
    return res;
}

void SpannDruckUtilsInitialize() {
    // A reloaded design's clamp sheets take their sizes from this catalogue.
    TModelQv::SetClampSheetLookup([](const std::string& ArtNr, TModelQv::TClampSheetItem& Res) {
        TSpannerblechUtils::TItem item;
        if (!TSpannerblechUtils::TryFindItem(ArtNr, item))
            return false;
        Res = {item.ArtNr, item.L, item.B, item.H};
        return true;
    });
}

void SpannDruckUtilsFinalize() {
    // The lookup goes first, so that the model cannot trigger a new read once the entries are
    // freed.
    TModelQv::SetClampSheetLookup(nullptr);
    TSpannerblechUtils::SetCatalogueFolder("");
}

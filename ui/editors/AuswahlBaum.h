// The selection tree of the item editors: the kit's categories filled per raster from the
// article database, kind entries, templates and favourites, the search by article number and
// the exchange of an edited list's articles for those of another raster. Both editors use it;
// their differences are the parameters.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DbUtils.Selections.h"
#include "GestalterUtils.IndiData.h"
#include "RtlClasses.h"

QV_ENUM(TAuswahlEditor, aeIndibase, aeKonsole)

using TAuswahlNode = TPlainArticleNode;

struct TAuswahlCategory {
    const char* Caption;
    int Number;
    std::vector<int> Groups;
    std::vector<int> Kinds;
};
struct TAuswahlEntry {
    const char* Text;
    int Code;
};
struct TAuswahlTopGroup {
    const char* Caption;
    int Number;
    std::vector<TAuswahlCategory> Categories;
    std::vector<TAuswahlEntry> Entries;
};
// The top groups of an editor's tree in their order, without "Muster" and "Favoriten".
const std::vector<TAuswahlTopGroup>& AuswahlLayout(TAuswahlEditor Editor);

// The text of a kind entry in the tree of the given raster.
std::string AuswahlKindText(int Code, int Raster);
// The selected index of a kind entry: contact kinds are told apart from the other codes.
int AuswahlKindIndex(int Code);

// What tells the two editors' trees apart.
struct TAuswahlParams {
    TAuswahlEditor Editor = aeIndibase;
    // Cuboids and plates above this many raster units stay out of the tree; 0: no limit.
    int MaxSize = 0;
    bool FavoritesIgnoreCase = false;
    std::string SameRasterMessage;
    int MusterSelected = 37, FavoritenSelected = 38, TemplateImage = 37;
    static TAuswahlParams ForIndibase();
    static TAuswahlParams ForKonsole();
};

// Article numbers of one exchange row for the rasters 16, 25, 40 and 50; empty when none.
using TRasterExchangeRow = std::array<std::string, 4>;
using TRasterExchangeTable = std::vector<TRasterExchangeRow>;
// The rows "a;b;c;d" of a section of the kit tables (a key before "=" is skipped); none
// without the file.
std::vector<std::array<std::string, 4>> LoadKitTableRows(const std::string& KitTablesFile,
                                                         const char* Section);
// The rows of section [RasterExchange] of the kit tables.
TRasterExchangeTable LoadRasterExchangeTable(const std::string& KitTablesFile);
// Column of a raster in the table; -1 for another raster.
int RasterExchangeColumn(int Raster);

class TAuswahlBaum {
public:
    // The form around the tree, reached while it is rebuilt.
    struct TFormHooks {
        std::function<void()> DetachMenu, AttachMenu;
        std::function<std::string()> Caption;
        std::function<void(const std::string&)> SetCaption;
    };
    // A new item for the article with the old line's parameter and variator texts; null when
    // the database does not hold the article.
    using TItemFactory = std::function<std::unique_ptr<TIndiData>(
        const std::string& ArtNr, const std::string& Para, const std::string& Vari)>;

    explicit TAuswahlBaum(TAuswahlParams Params);

    const TAuswahlParams& Params() const { return FParams; }
    TAuswahlNode& Root() { return FRoot; }
    int Raster() const { return FRaster; }
    bool Initialized() const { return FInitialized; }
    void SetInitialized(bool Value) { FInitialized = Value; }
    TFormHooks Hooks;
    // Where the "*.tpl" templates lie (the folder setting "SystemPath").
    std::string TemplateFolder;
    // The check box "Qem", passed to every group fill.
    bool Qem = false;

    // Fills the categories, kind entries and templates when the first category is empty.
    void Fill();
    // A click on a raster button; false when the tree already has that raster.
    bool SwitchRaster(int Raster);
    // Empties the filled categories and "Muster" (favourites stay) and fills again. A database
    // error is shown once; caption and menu come back and the tree stays not initialised.
    void Rebuild();

    TAuswahlNode* Category(int Number, int Index = 0);
    TAuswahlNode* MusterNode() const { return FMusterNode; }
    TAuswahlNode* FavoritesNode() const { return FFavoritesNode; }
    const std::vector<std::string>& FavoritesList() const { return FFavoritesList; }

    // A template saved under FileName becomes the tree's last top-level entry.
    TAuswahlNode& AddTemplateEntry(const std::string& FileName);
    // Writes the lines into section "INDITPL" of the file, replacing what it held.
    static void SaveTemplate(const std::string& FileName, const TStringList& Lines);
    // An article node accepted through a button: a favourite unless listed already.
    bool AddFavorite(const TAuswahlNode& ArticleNode);
    void ClearFavorites();

    // The first node in index order whose first blank-separated token is Text.
    TAuswahlNode* FindByArtNr(const std::string& Text);

    // Exchanges the articles of SearchRaster in List for those of the tree's raster after the
    // user's consent and shows the count; answers how many lines changed.
    int ExchangeRaster(TIndiData::TList& List, int SearchRaster, const TRasterExchangeTable& Table,
                       const TItemFactory& Factory);

private:
    void BuildLayout();
    void FillCategory(TAuswahlNode& Node, const TAuswahlCategory& Category);
    void ListTemplates();
    void ClearFilled();
    int ExchangeLine(TIndiData::TList& List, int Index, int SearchColumn, int TreeColumn,
                     const TRasterExchangeTable& Table, const TItemFactory& Factory);

    TAuswahlParams FParams;
    TAuswahlNode FRoot;
    // The categories in fill order with their layout rows.
    std::vector<std::pair<TAuswahlNode*, const TAuswahlCategory*>> FCategories;
    TAuswahlNode* FMusterNode = nullptr;
    TAuswahlNode* FFavoritesNode = nullptr;
    std::vector<std::string> FFavoritesList;
    int FRaster = 0;
    bool FInitialized = false;
};

// The selection tree of the item editors: the kit's categories filled per raster from the
// article database, kind entries, templates and favourites, the search by article number and
// the exchange of an edited list's articles for those of another raster.
#include "AuswahlBaum.h"

#include "IndiAccept.h"
#include "RtlStrings.h"
#include "SysFindFiles.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysLanguageMgr.h"
#include "SysUiHook.h"
#include "SysWin.Messages.h"

namespace {

// Builds a tree of selectable entries from constant layout tables and fills it for one raster. The
// constructor lays down groups and categories once and remembers each category node with its table
// row; Fill then adds articles, kind entries and template files, and SwitchRaster empties and
// refills through Rebuild. Favourites are kept in a list of their own and survive a rebuild.
// ExchangeRaster works on a caller's item list instead, with the tree's current raster as the
// target and a table read from an ini file as the mapping.
const std::vector<TAuswahlCategory> Verstellelemente = {
    {"Verstellquader", 4, {2}, {}}, {"Schraubböcke", 5, {6}, {}}, {"Schlitten", 6, {3}, {}},
    {"Hubelemente", 7, {5}, {}},    {"Gelenke", 8, {4}, {}},      {"Kugeln", 9, {8}, {}},
    {"Abstimmblöcke", 10, {7}, {}},
};
const std::vector<TAuswahlCategory> Bauteiladaptionen = {
    {"Paßstücke", 11, {1}, {111}},
    {"Paßstücke YBQ", 36, {31}, {119}},
    {"Spitzen", 12, {15}, {}},
    {"Prismen", 13, {16, 32}, {}},
    {"Sonstige Adaptionen", 14, {27, 33}, {0, 1, 2, 3, 4, 15, 16, 17}},
};
const std::vector<TAuswahlCategory> BasisIndibase = {
    {"Quader", 15, {9}, {115}},
    {"Quader Light", 16, {10}, {116}},
    {"Quader YBQ", 35, {30}, {118}},
    {"Quader XL", 39, {34}, {121}},
    // group 37 has no keywords: the category stays empty
    {"Torbal", 44, {37}, {}},
    {"Strivon", 45, {45, 46}, {126}},
    {"Grundplatten", 17, {11, 35}, {117, 122, 123, 124, 125, 127}},
    {"Reduzierplatten", 18, {12}, {}},
    {"Streben, Winkel", 19, {13}, {}},
    {"Universalstreben", 33, {28}, {}},
    {"Kolbrin", 45, {36}, {}},
};
// The number 45 occurs twice here and in BasisIndibase, but in opposite order: "Kolbrin" comes
// first here, "Strivon" there. A lookup by number therefore also needs the index among equal
// numbers.
const std::vector<TAuswahlCategory> BasisKonsole = {
    {"Quader", 15, {9}, {115}},        {"Quader Light", 16, {10}, {116}},
    {"Kolbrin", 45, {36}, {}},         {"Quader YBQ", 35, {30}, {118}},
    {"Quader XL", 39, {34}, {121}},    {"Strivon", 45, {45}, {126}},
    {"Grundplatten", 17, {11}, {117}}, {"Reduzierpl., Schnelllkuppl.", 18, {12, 47}, {}},
    {"Streben, Winkel", 19, {13}, {}}, {"Universalstreben", 33, {28}, {}},
};
const std::vector<TAuswahlCategory> Spanner = {
    {"Pratzen", 20, {14}, {204}},
    {"Kniehebelspanner", 21, {17}, {200}},
    {"Niederhalterfedern", 22, {18}, {201}},
    {"Hakenspanner", 34, {29}, {205}},
    {"Schraubstöcke", 24, {19}, {}},
    {"Backenfutter", 25, {20}, {}},
    {"Sonstige Spanner", 26, {21}, {203}},
};
const std::vector<TAuswahlCategory> Merovin = {
    {"Arme", 28, {22}, {}},     {"Adapter", 29, {23}, {}},   {"Füsse", 30, {24}, {}},
    {"Platten ", 31, {25}, {}}, {"Sonstiges", 32, {26}, {}},
};
// These codes become the entry's selected index unchanged, so a new one must stay clear of 500 to
// 517, where AuswahlKindIndex puts the contact kinds.
const std::vector<TAuswahlEntry> Hilfselemente = {
    {" Referenzpunkt", 997}, {" Rahmen-Verknüpfer", 999},
    {" Bezugspunkt", 996},   {" Element-Verknüpfer", 998},
    {" Blech", 995},         {" Schnittebene", 993},
};
const std::vector<TAuswahlEntry> Gruppen = {
    {" Rahmen", 981},    {" Füsse", 982},    {" Konsolen", 983},     {" Streben", 984},
    {" Verbinder", 985}, {" Adaption", 991}, {" freie Gruppe", 990},
};

bool IsContactKind(int Code) {
    return Code >= 0 && Code <= 17;
}

// Walks depth first, a node before its children, and leaves out the starting node itself. Found is
// shared by all levels of the recursion: it must be null at the start, and once set it ends the
// loops on the way back up.
void VisitNodes(TAuswahlNode& Node, const std::function<bool(TAuswahlNode&)>& Visit,
                TAuswahlNode*& Found) {
    for (auto& c : Node.Children) {
        if (Found) {
            return;
        }
        if (Visit(*c)) {
            Found = c.get();
            return;
        }
        VisitNodes(*c, Visit, Found);
    }
}

} // namespace

// The tables are built on the first call and last until the program ends. TAuswahlBaum relies on
// that, since it keeps pointers to their category rows.
const std::vector<TAuswahlTopGroup>& AuswahlLayout(TAuswahlEditor Editor) {
    static const std::vector<TAuswahlTopGroup> indibase = {
        {"Verstellelemente", 0, Verstellelemente, {}},
        {"Bauteiladaptionen", 1, Bauteiladaptionen, {}},
        {"Basis-Elemente", 2, BasisIndibase, {}},
        {"Spanner", 3, Spanner, {}},
        {"Merovin", 27, Merovin, {}},
        {"Hilfs-Elemente", 23, {}, Hilfselemente},
        {"Gruppen", 41, {}, Gruppen},
    };
    static const std::vector<TAuswahlTopGroup> konsole = {
        {"Verstellelemente", 0, Verstellelemente, {}},
        {"Bauteiladaptionen", 1, Bauteiladaptionen, {}},
        {"Basis-Elemente", 2, BasisKonsole, {}},
        {"Spanner", 3, Spanner, {}},
        {"Merovin", 27, Merovin, {}},
        {"Hilfs-Elemente", 23, {}, Hilfselemente},
    };
    return Editor == aeKonsole ? konsole : indibase;
}

// With raster 25, code 115 gives "      25 " and the caption, while codes 200 to 299 and the
// contact kinds get blanks but no raster. The contact test comes first.
std::string AuswahlKindText(int Code, int Raster) {
    const std::string caption = GetIndiKindCaption(Code);
    if (IsContactKind(Code)) {
        return " " + caption;
    }
    if (Code == 121) {
        // the XL cuboid exists in raster 50 only
        return "      50  " + caption;
    }
    if (Code >= 200 && Code <= 299) {
        return "       " + caption;
    }
    return "      " + IntToStr(Raster) + " " + caption;
}

// Code 4 becomes 504 and code 115 stays 115. Without the shift, contact kind 4 would have the same
// selected index as the category numbered 4.
int AuswahlKindIndex(int Code) {
    return IsContactKind(Code) ? Code + 500 : Code;
}

TAuswahlParams TAuswahlParams::ForIndibase() {
    TAuswahlParams p;
    p.Editor = aeIndibase;
    p.MaxSize = 0;
    p.SameRasterMessage = "Keine unterschiedlichen Raster ausgewählt!";
    return p;
}

// The headings take the selected indexes of their own entries here: -2 as for templates and -3 as
// for favourites.
TAuswahlParams TAuswahlParams::ForKonsole() {
    TAuswahlParams p;
    p.Editor = aeKonsole;
    p.MaxSize = 20;
    p.FavoritesIgnoreCase = true;
    p.SameRasterMessage = "Keine unterschiedlichen Raster ausgewählt! ";
    p.MusterSelected = -2;
    p.FavoritenSelected = -3;
    p.TemplateImage = -2;
    return p;
}

// The column numbers must match the order of the cells in a table row: raster 40, for example,
// reads the third cell.
int RasterExchangeColumn(int Raster) {
    switch (Raster) {
    case 16:
        return 0;
    case 25:
        return 1;
    case 40:
        return 2;
    case 50:
        return 3;
    default:
        return -1;
    }
}

TRasterExchangeTable LoadRasterExchangeTable(const std::string& KitTablesFile) {
    return LoadKitTableRows(KitTablesFile, "RasterExchange");
}

std::vector<std::array<std::string, 4>> LoadKitTableRows(const std::string& KitTablesFile,
                                                         const char* Section) {
    std::vector<std::array<std::string, 4>> table;
    if (KitTablesFile.empty() || !FileExists(KitTablesFile)) {
        return table;
    }
    TSysIniFile ini(KitTablesFile, TSysIniFile::iReadOnly);
    TStringList values;
    ini.ReadSectionValues(Section, values);
    for (int i = 0; i < values.Count(); ++i) {
        const std::string& line = values[i];
        const size_t eq = line.find('=');
        // Only the first "=" separates the key, so a later one stays part of the cells; a line
        // without one is taken whole.
        std::string cells = eq == std::string::npos ? line : line.substr(eq + 1);
        std::array<std::string, 4> row;
        size_t from = 0;
        for (size_t c = 0; c < row.size(); ++c) {
            const size_t p = cells.find(';', from);
            // For the last cell p is npos, which substr takes as "up to the end". "k=A1; B2;;D4"
            // gives A1, B2, an empty cell and D4; "A1;B2" leaves the last two empty, and anything
            // after a fourth semicolon is dropped.
            row[c] = Trim(cells.substr(from, p == std::string::npos ? p : p - from));
            if (p == std::string::npos) {
                break;
            }
            from = p + 1;
        }
        table.push_back(row);
    }
    return table;
}

// ---- tree ------------------------------------------------------------------------------------

TAuswahlBaum::TAuswahlBaum(TAuswahlParams Params) : FParams(std::move(Params)) {
    BuildLayout();
}

// Runs once, from the constructor. Categories are recorded in display order, which is also the
// order in which Fill works through them.
void TAuswahlBaum::BuildLayout() {
    for (const TAuswahlTopGroup& g : AuswahlLayout(FParams.Editor)) {
        TAuswahlNode& top = FRoot.Add(g.Caption, g.Number, g.Number);
        for (const TAuswahlCategory& c : g.Categories) {
            // Both pointers must outlive this loop: the node is owned by the tree and is not
            // removed by a rebuild, and the row lies in the static layout.
            FCategories.emplace_back(&top.Add(c.Caption, c.Number, c.Number), &c);
        }
        for (const TAuswahlEntry& e : g.Entries) {
            top.Add(e.Text, -1, e.Code);
        }
    }
    // Only the "Muster" node is remembered here; FFavoritesNode stays null until Fill sets it,
    // which is why the favourites methods test it.
    FMusterNode = &FRoot.Add("Muster", 37, FParams.MusterSelected);
    FRoot.Add("Favoriten", 38, FParams.FavoritenSelected);
}

// Index counts down only on rows with the wanted number. In the aeIndibase tree Category(45, 0) is
// "Strivon", Category(45, 1) is "Kolbrin" and Category(45, 2) is null.
TAuswahlNode* TAuswahlBaum::Category(int Number, int Index) {
    for (auto& [node, cat] : FCategories) {
        if (cat->Number == Number && Index-- == 0) {
            return node;
        }
    }
    return nullptr;
}

void TAuswahlBaum::Fill() {
    if (!FCategories.front().first->Children.empty()) {
        return;
    }
    for (auto& [node, cat] : FCategories) {
        FillCategory(*node, *cat);
    }
    ListTemplates();
    // favourites are shown under the node after "Muster"
    FFavoritesNode = FRoot.Children.back().get();
    FInitialized = true;
}

// Articles come first, group by group, and the kind entries follow. Raster, size limit and Qem are
// read at this moment, so a changed Qem has no effect on the tree before the next fill.
void TAuswahlBaum::FillCategory(TAuswahlNode& Node, const TAuswahlCategory& Category) {
    TArticleTreeView view;
    for (int group : Category.Groups) {
        FillArticleTree(group, view, Node, FRaster, FParams.MaxSize, Qem);
    }
    for (int kind : Category.Kinds) {
        Node.Add(AuswahlKindText(kind, FRaster), -1, AuswahlKindIndex(kind));
    }
}

// Without a folder, or when the search yields nothing, "Muster" simply stays empty. The selected
// index -2 marks an entry as a template.
void TAuswahlBaum::ListTemplates() {
    TStringList files;
    if (TemplateFolder.empty() ||
        !TSysFindFiles::TryFindAll(TemplateFolder, "*.tpl", false, files)) {
        return;
    }
    for (int i = 0; i < files.Count(); ++i) {
        FMusterNode->Add(ExtractFileName(files[i]), FParams.TemplateImage, -2);
    }
}

// Only the children go, so the node pointers in FCategories and FMusterNode stay valid. Pointers a
// caller holds to entries below them do not.
void TAuswahlBaum::ClearFilled() {
    for (auto& [node, cat] : FCategories) {
        node->Children.clear();
    }
    FMusterNode->Children.clear();
}

// FRaster starts at 0, so the first choice of a real raster always gets through. It is set before
// Rebuild because the fill reads it.
bool TAuswahlBaum::SwitchRaster(int Raster) {
    if (Raster == FRaster) {
        return false;
    }
    FRaster = Raster;
    Rebuild();
    return true;
}

void TAuswahlBaum::Rebuild() {
    if (Hooks.DetachMenu) {
        Hooks.DetachMenu();
    }
    const std::string caption = Hooks.Caption ? Hooks.Caption() : std::string();
    if (Hooks.SetCaption) {
        Hooks.SetCaption(TranslateText("Baumansicht wird geladen..."));
    }
    // This must come before Fill, which returns at once while the first category still has
    // children.
    ClearFilled();
    FInitialized = false;
    try {
        Fill();
    } catch (const std::exception& e) {
        // a failed fill must not leave the form captioned as loading and without its menu
        ShowExceptionMessage(e);
        if (Hooks.SetCaption) {
            Hooks.SetCaption(caption);
        }
        FInitialized = false;
    }
    if (Hooks.AttachMenu) {
        Hooks.AttachMenu();
    }
}

// The entry goes to the top level, not under "Muster", and takes the template name: "dir/part.txt"
// appears as "part.tpl". Its selected index -2 is that of the listed templates.
TAuswahlNode& TAuswahlBaum::AddTemplateEntry(const std::string& FileName) {
    return FRoot.Add(ChangeFileExt(ExtractFileName(FileName), ".tpl"), -2, -2);
}

void TAuswahlBaum::SaveTemplate(const std::string& FileName, const TStringList& Lines) {
    TSysIniFile ini(FileName, TSysIniFile::iReadWrite);
    ini.WriteStringList("INDITPL", Lines);
    ini.Save();
}

// Compares the whole node text, not just the article number. The text is listed even when there is
// no favourites node yet to show it.
bool TAuswahlBaum::AddFavorite(const TAuswahlNode& ArticleNode) {
    for (const std::string& f : FFavoritesList) {
        if (FParams.FavoritesIgnoreCase ? SameText(f, ArticleNode.Text) : f == ArticleNode.Text) {
            return false;
        }
    }
    FFavoritesList.push_back(ArticleNode.Text);
    if (FFavoritesNode) {
        // The category's image is copied now, because the new entry hangs under the favourites
        // node and no longer leads back to its category. TIndibaseAccept::ArticleItem later reads
        // it from the entry itself.
        const int image = ArticleNode.Parent ? ArticleNode.Parent->ImageIndex : -1;
        FFavoritesNode->Add(ArticleNode.Text, image, -3);
    }
    return true;
}

void TAuswahlBaum::ClearFavorites() {
    FFavoritesList.clear();
    if (FFavoritesNode) {
        FFavoritesNode->Children.clear();
    }
}

// The comparison is exact, including case. Captions of groups and categories are searched too, and
// since the categories come before the favourites, an article listed in both is found in its
// category. Null means no match.
TAuswahlNode* TAuswahlBaum::FindByArtNr(const std::string& Text) {
    TAuswahlNode* found = nullptr;
    VisitNodes(
        FRoot, [&](TAuswahlNode& n) { return FirstNodeToken(n.Text) == Text; }, found);
    return found;
}

// ---- raster exchange -------------------------------------------------------------------------

int TAuswahlBaum::ExchangeRaster(TIndiData::TList& List, int SearchRaster,
                                 const TRasterExchangeTable& Table, const TItemFactory& Factory) {
    // The tree's raster is the target, so searching for that same raster is turned down before the
    // user is asked for consent.
    if (SearchRaster == FRaster) {
        ShowError(TranslateText(FParams.SameRasterMessage));
        return 0;
    }
    if (AskYesNo(TranslateText("Wirklich fortfahren?")) != IDYES) {
        return 0;
    }
    const int searchColumn = RasterExchangeColumn(SearchRaster);
    const int treeColumn = RasterExchangeColumn(FRaster);
    int count = 0;
    // A raster without a table column changes nothing, and the user is then shown a count of 0.
    if (searchColumn >= 0 && treeColumn >= 0) {
        for (int i = 0; i < List.Count(); ++i) {
            // A profile that is not a number counts as raster 25, so lines with an empty profile
            // are exchanged when 25 is searched. An exchange keeps the list's length and
            // positions, so the index loop stays valid.
            if (StrToIntDef(List.Items(i)->Profil(), 25) == SearchRaster) {
                count += ExchangeLine(List, i, searchColumn, treeColumn, Table, Factory);
            }
        }
    }
    ShowInfoFmt(TranslateText("Anzahl der geänderten Einträge: %d"), {count});
    return count;
}

int TAuswahlBaum::ExchangeLine(TIndiData::TList& List, int Index, int SearchColumn, int TreeColumn,
                               const TRasterExchangeTable& Table, const TItemFactory& Factory) {
    int count = 0;
    for (const TRasterExchangeRow& row : Table) {
        // Fetched anew for each table row, because a successful exchange replaces the object at
        // Index.
        TIndiData* old = List.Items(Index);
        if (row[SearchColumn] != old->ArtNr() || row[TreeColumn].empty()) {
            continue;
        }
        std::unique_ptr<TIndiData> item = Factory(row[TreeColumn], old->Para(), old->Vari());
        if (!item) {
            // a partner the database lacks keeps the line as it was
            continue;
        }
        // The factory gets only the article number and the two texts, so the line's place in the
        // hierarchy and its image have to be carried over by hand.
        item->SetParentIndex(old->ParentIndex());
        item->SetImageIndex(old->ImageIndex());
        item->SetParent(old->Parent());
        // Children point at their parent object directly. They are redirected before the old item
        // may be deleted, or they would keep a dangling pointer.
        for (int j = 0; j < List.Count(); ++j) {
            if (List.Items(j)->Parent() == old) {
                List.Items(j)->SetParent(item.get());
            }
        }
        // Inserting first pushes the old item to Index + 1; taking it out then leaves the new one
        // in exactly the old place. The list receives the raw pointer from release().
        List.Insert(Index, item.release());
        TIndiData* taken = List.Extract(old);
        // The extracted item is destroyed only when the list owned it; otherwise it remains the
        // business of whoever does.
        if (List.OwnsObjects()) {
            delete taken;
        }
        ++count;
    }
    return count;
}

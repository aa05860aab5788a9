// The item lines that the item editors build from an accepted selection-tree entry: kind codes
// and their dimension letters, the presets and the order of the dimension texts, the article
// item lookup of the base editor and the expansion of lever plates.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "AuswahlBaum.h"
#include "GestalterUtils.IndiData.h"
#include "RtlClasses.h"

// The kind code of a kind entry with SelectedIndex under the category Category.
int AcceptKindCode(TAuswahlEditor Editor, int Category, int SelectedIndex);
// The dimension letters of a kind ("L B H " and so on); empty for a kind without them.
std::string KindDimLetters(TAuswahlEditor Editor, int Code);
// The editable text of the kind's letters in the tree raster: every letter with 0, fitting
// pieces (111, 119) preset from the raster; Shim pieces are one raster high.
std::string KindDimPreset(TAuswahlEditor Editor, int Code, int Raster,
                          const std::string& EntryText);
// The dimension text of the item in the order of its kind; the base editor finds the letters
// without regard to case.
std::string ReorderKindDims(int Code, const std::string& DimStr, bool IgnoreCase);
// The variator letters of an article category.
std::string CategoryVariLetters(int Category);
// Kinds whose items carry no profile.
bool KindClearsProfile(TAuswahlEditor Editor, int Code);
// The enumeration name of the double profile of a raster (25 for an unknown one).
std::string DoubleProfileName(int Raster);
// A dimension or parameter text normalised under the translated caption; the text itself
// when the check refuses it.
std::string NormalisedDimText(const std::string& Text, const char* Caption);
// The lines of section "INDITPL" of a template file in Folder; empty when it is missing.
std::string TemplateText(const std::string& Folder, const std::string& FileName);
// A node text's first blank-separated token (the article number of an article node).
std::string FirstNodeToken(const std::string& Text);
// What accepting a selected node of the tree means to both editors: a category with entries
// (preview cleared), a template, a kind entry (text starting with a blank), an empty category,
// an article, or nothing (a node above the entries).
enum TAcceptNode {
    acnCategory,
    acnTemplate,
    acnKindEntry,
    acnEmptyCategory,
    acnArticle,
    acnNothing
};
TAcceptNode ClassifyAcceptNode(const TAuswahlBaum& Tree, const TAuswahlNode& Node);

// The base editor's article item: null when the database does not hold ArtNr. Fitting pieces
// get their minimum height after "|" (CNC: the raster) and the extra dimensions D.
std::unique_ptr<TIndiData> GetDBData(const std::string& ArtNr, const std::string& P,
                                     const std::string& V, const std::string& D, bool Cnc);

// One lever plate's replacement: base article, lever article and designation, mounting
// height and the two pin articles (none for a lever without pins).
struct TLeverPlate {
    std::string BaseArtNr, LeverArtNr, LeverBez, Height, Pin1, Pin2;
    bool HasPins() const { return !Pin1.empty(); }
};
using TLeverPlateTable = std::map<std::string, TLeverPlate>;
// Section [LeverPlateExpansion] of the kit tables ("plate=base;lever;designation;height;pins").
TLeverPlateTable LoadLeverPlateTable(const std::string& KitTablesFile);
// The lines sent for an accepted lever plate: the base, three levers and the pins.
void ExpandLeverPlate(const TIndiData& Item, const TLeverPlate& Plate, TStringList& Lines);

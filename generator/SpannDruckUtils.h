// The clamp-sheet catalogue: the sheets of the two catalogue files, the default sheet of a sheet
// width and the catalogue sheet nearest to a wanted length and height.
#pragma once

#include <map>
#include <string>

#include "SysBase.h"

class TSpannerblechUtils {
public:
    QV_EXCEPTIONS(TSpannerblechUtils);
    struct TItem {
        std::string ArtNr;
        double L = 0, B = 0, H = 0;
        bool Empty() const { return ArtNr.empty(); }
        // "ArtNr=%s L=%s B=%s, H=%s", the sizes with up to three decimals.
        std::string Text() const;
        bool operator==(const TItem&) const = default;
    };
    using TCatalogue = std::map<std::string, TItem>;

    static bool TryFindItem(const std::string& ArtNr, TItem& Res);
    static TItem GetDefaultSpannerblech(double Wid);
    // The best sheet of the catalogue; a warning and Res unchanged when that fails.
    static TItem GetSpannerblech(double Len, double Wid, double Hei);
    TItem Execute(double Len, double Wid, double Hei);

    // The line readers of the two files: false for a line that is no sheet.
    static bool TryReadNewLine(const std::string& Line, TItem& Res);
    static bool TryReadOldLine(const std::string& Line, TItem& Res);
    // Adds Item unless its number is there; a repeated number is logged (and shown when the
    // two entries differ). Step names the reading step in the message.
    static void AddItem(TCatalogue& Catalogue, const TItem& Item, const std::string& Step);

    // The folder the files are found in (the resources folder until a test sets another), and
    // the catalogue forgotten so that the next use reads it again.
    static void SetCatalogueFolder(const std::string& Folder);
    static void ResetCatalogue();
    static const TCatalogue& Catalogue();
};

void SpannDruckUtilsInitialize();
void SpannDruckUtilsFinalize();

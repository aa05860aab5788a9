// The catalogue configuration table: the kit's article numbers by role that the catalogue part
// kinds choose their sizes and articles by, read once from "kit-tables.ini" in the resources.
#pragma once

#include <map>
#include <string>

#include "QvUtils.h"

class TQvCatalogueConfig {
public:
    // Replaces the table by the file's sections; a missing file leaves it empty.
    void LoadFromFile(const std::string& FileName);
    void Clear() { FSections.clear(); }
    // The trimmed value of a row; empty for a missing file, section or row.
    std::string Value(const std::string& Section, const std::string& Key) const;

    // [Fuss] article = "s t": plate size and thickness of a foot article.
    bool TryFootSize(const std::string& ArtNr, double& Size, double& Thickness) const;
    // [Kranoese]: the articles whose crane eye is 80 high.
    bool IsHighCraneEye(const std::string& ArtNr) const { return Has("Kranoese", ArtNr); }
    // [Abstimmblock] by the width 50, 80 or 100; empty for any other width.
    std::string TuningBlockArticle(double Width) const;
    // [QAdapter] by the lower profile of the three sandwich-to-profile pairs; empty for any
    // other pair.
    std::string AdapterArticle(TQvProfile Lower, TQvProfile Upper) const;

    // [RingDruck] article = "D2" (half the diameter) or a number: the ring pressure piece's
    // stack offset; false for an article of no ring group.
    bool TryRingOffset(const std::string& ArtNr, double D, double& Offset) const;
    // [GabelKlein]: the small toggle-clamp forks.
    bool IsSmallToggleFork(const std::string& ArtNr) const;
    // [GabelVersetzt]: the fork whose attachment lies at L - 29.
    bool IsShiftedFork(const std::string& ArtNr) const;
    // [KnieVerl] article = row 1 to 5 of the extension sizes; 0 for any other article.
    int ExtensionRow(const std::string& ArtNr) const;
    // A row number 1 to Max of an article in a section ([MRFlansch], [MRFuss]); 0 for any other
    // article or value.
    int ArticleRow(const std::string& Section, const std::string& ArtNr, int Max) const;
    // [MRAdaQv] article = "<type> <size>": the cube adapter's type and size (0: the kit raster);
    // false for an article of no row or an unreadable one.
    bool TryCubeAdapter(const std::string& ArtNr, int& Typ, double& Size) const;

private:
    bool Has(const std::string& Section, const std::string& ArtNr) const {
        return !ArtNr.empty() && !Value(Section, ArtNr).empty();
    }

    std::map<std::string, std::map<std::string, std::string>> FSections;
};

// The program-wide table, loaded at the unit's start from the resources folder.
TQvCatalogueConfig& QvCatalogueConfig();

void QvCatalogueConfigInitialize();
void QvCatalogueConfigFinalize();

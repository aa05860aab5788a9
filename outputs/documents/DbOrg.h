// The article management without its widgets: the quantity query over table Artikel (with its
// column Menge, or through table Mengen), posting a quantity, the quantity file and booking.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TSysQuery;

// A line of the quantity file: the article number before the first white space and the
// quantity after it (none for an empty rest, 0 for a rest that is no integer).
struct TQuantityLine {
    std::string ArtNr;
    std::optional<long long> Quantity;
};
TQuantityLine ParseQuantityLine(const std::string& Line);

class TDBOrg {
public:
    static constexpr const char* QuantityFile = "Artikelmengen.dat";

    TDBOrg();
    ~TDBOrg();

    // The article table query, made and opened on first use; shows Menge, ArtNr and the
    // description and dimension columns of the current language.
    TSysQuery& GetArtTable();
    // Showing the form: the language's columns and the query opened again.
    void Show();
    // Writes the quantity of the article (none: empty) into Artikel or Mengen.
    void PostQuantity(const std::string& ArtNr, std::optional<long long> Quantity);
    std::optional<long long> Quantity(const std::string& ArtNr);
    void BookQuantity(const std::string& ArtNr, long long Count);
    // Books a bill of materials' grid in (In) or out: row 0 holds the titles, every later row
    // gives an article number and a count (0 when no integer). Fewer than two rows: false after
    // the error message.
    using TGridCell = std::function<std::string(int Row, int Col)>;
    bool BookList(int RowCount, const TGridCell& Cell, int IdxAnr, int IdxStck, bool In);

    // bExport / bImport; File empty: "Artikelmengen.dat" in the user folder.
    void ExportQuantities(const std::string& File = {});
    bool ImportQuantities(const std::string& File = {});

    std::string FFBez, FFDim;
    bool UsesMengen() const { return FUsesMengen; }

private:
    std::string FileOrDefault(const std::string& File) const;
    std::unique_ptr<TSysQuery> FArtTable;
    bool FUsesMengen = false;
};

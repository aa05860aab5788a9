// The article management's core.
#include "DbOrg.h"

#include <fstream>

#include "DbUtils.h"
#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysDatabase.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

// Keeps one query over the articles and uses it to look up, book, export and import quantities.
// Its fields are read by position: 0 is Menge, 1 is ArtNr. PostQuantity writes through a separate
// statement, so the methods that read quantities close and reopen the query first. GetArtTable
// also finds out which table holds the quantities, which PostQuantity needs before it picks its
// statement. ParseQuantityLine turns "4711 25" into article 4711 with quantity 25, "4711" into no
// quantity and "4711 x" into 0.
TQuantityLine ParseQuantityLine(const std::string& Line) {
    const std::string line = Trim(Line);
    const size_t blank = line.find_first_of(" \t");
    TQuantityLine result;
    result.ArtNr = Trim(line.substr(0, blank));
    const std::string rest = blank == std::string::npos ? "" : Trim(line.substr(blank));
    if (!rest.empty()) {
        result.Quantity = StrToIntDef(rest, 0);
    }
    return result;
}

TDBOrg::TDBOrg() = default;
TDBOrg::~TDBOrg() = default;

TSysQuery& TDBOrg::GetArtTable() {
    if (!FArtTable) {
        if (FFBez.empty()) {
            ArticleTextFields(CurrentLanguage(), FFBez, FFDim);
        }
        TSysDatabase& db = GetSysDatabase();
        // Without a column Menge in Artikel, the unqualified Menge of the select comes from the
        // joined table Mengen.
        FUsesMengen = !db.FieldExists("Artikel", "Menge");
        // Only column names of the program's own choice go into the statement.
        FArtTable =
            db.CreateQuery(std::string_view("Select Menge, Artikel.ArtNr, %s, %s from Artikel"),
                           {FFBez, FFDim}, false);
        if (FUsesMengen) {
            // The left join keeps articles that have no row in Mengen; their Menge is null.
            FArtTable->SqlAdd("left join Mengen on Artikel.ArtNr = Mengen.ArtNr");
        }
    }
    if (!FArtTable->Active()) {
        FArtTable->Open();
    }
    return *FArtTable;
}

void TDBOrg::Show() {
    ArticleTextFields(CurrentLanguage(), FFBez, FFDim);
    // The statement names the language's columns, so the old query is dropped and GetArtTable
    // builds a new one.
    FArtTable.reset();
    GetArtTable();
}

void TDBOrg::PostQuantity(const std::string& ArtNr, std::optional<long long> Quantity) {
    // Called for its side effect: it sets FUsesMengen.
    GetArtTable();
    TSysDatabase& db = GetSysDatabase();
    const TDbValue value =
        Quantity ? TDbValue(static_cast<std::int64_t>(*Quantity)) : TDbValue(std::monostate{});
    std::unique_ptr<TSysQuery> q;
    if (FUsesMengen) {
        // The article may have no row in Mengen yet, so the statement inserts one or overwrites
        // the quantity of the existing one.
        q = db.CreateQuery("insert into Mengen (ArtNr, Menge) values (?, ?) "
                           "on conflict(ArtNr) do update set Menge = excluded.Menge");
        q->SetParams({ArtNr, value});
    } else {
        q = db.CreateQuery("update Artikel set Menge = ? where ArtNr = ?");
        // The parameters follow the question marks, so here the quantity comes first.
        q->SetParams({value, ArtNr});
    }
    q->ExecSQL();
}

std::optional<long long> TDBOrg::Quantity(const std::string& ArtNr) {
    TSysQuery& t = GetArtTable();
    t.Close();
    t.Open();
    // An unknown article and an article with a null Menge both give no value.
    if (!t.Locate("ArtNr", ArtNr) || t.Fields(0).IsNull()) {
        return std::nullopt;
    }
    return t.Fields(0).AsInteger();
}

void TDBOrg::BookQuantity(const std::string& ArtNr, long long Count) {
    TSysQuery& t = GetArtTable();
    t.Close();
    t.Open();
    if (!t.Locate("ArtNr", ArtNr)) {
        // An unknown article is passed over, so BookList goes on with its next row.
        return;
    }
    PostQuantity(ArtNr, t.Fields(0).AsInteger() + Count);
}

bool TDBOrg::BookList(int RowCount, const TGridCell& Cell, int IdxAnr, int IdxStck, bool In) {
    if (RowCount < 2) {
        ShowError(TranslateText(In ? "keine Stückliste zum Einbuchen vorhanden"
                                   : "keine Stückliste zum Ausbuchen vorhanden"));
        return false;
    }
    for (int r = 1; r < RowCount; ++r) {
        const long long count = StrToIntDef(Cell(r, IdxStck), 0);
        BookQuantity(Cell(r, IdxAnr), In ? count : -count);
    }
    return true;
}

std::string TDBOrg::FileOrDefault(const std::string& File) const {
    return File.empty() ? AppUserFile(QuantityFile, true) : File;
}

void TDBOrg::ExportQuantities(const std::string& File) {
    TSysQuery& t = GetArtTable();
    t.Close();
    t.Open();
    // With no articles the method returns before writing, so an existing file stays as it is.
    if (t.IsEmpty()) {
        return;
    }
    std::string text;
    for (t.First(); !t.Eof(); t.Next()) {
        // A null quantity leaves only the number and a blank, which ParseQuantityLine reads back
        // as no quantity.
        text += t.Fields(1).AsString() + " " +
                (t.Fields(0).IsNull() ? "" : t.Fields(0).AsString()) + "\r\n";
    }
    t.First();
    if (!TrySaveTextToFile(FileOrDefault(File), text)) {
        ShowErrorFmt("Datei \"%s\" kann nicht geschrieben werden", {FileOrDefault(File)});
    }
}

bool TDBOrg::ImportQuantities(const std::string& File) {
    const std::string name = FileOrDefault(File);
    if (!FileExists(name)) {
        ShowErrorFmt("Datei \"%s\" nicht vorhanden!", {name});
        return false;
    }
    if (AskYesNo("Mengen überschreiben?") != IDYES) {
        return false;
    }
    TStringList lines;
    lines.LoadFromFileEncoded(name, TTextEncoding::Ansi);
    TSysQuery& t = GetArtTable();
    t.Close();
    t.Open();
    for (int i = 0; i < lines.Count(); ++i) {
        const TQuantityLine q = ParseQuantityLine(lines[i]);
        // Blank lines and unknown articles are skipped; the import changes quantities but adds no
        // article.
        if (!q.ArtNr.empty() && t.Locate("ArtNr", q.ArtNr)) {
            PostQuantity(q.ArtNr, q.Quantity);
        }
    }
    t.Close();
    t.Open();
    return true;
}

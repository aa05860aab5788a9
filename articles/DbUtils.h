// The article database's tables, its text normalisation, the logged article lookups and the
// import of the CSV article list.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SysDatabase.h"
#include "SysLanguageMgr.h"

// The searchable form of a description or dimension text: upper case, umlauts spelt out,
// other characters as blanks, blanks compacted. With StopAtDash the text ends at a "-".
std::string NormalizeArticleText(const std::string& Text, bool StopAtDash = false);
// The description and dimension columns of a language (lmNative: the current one).
void ArticleTextFields(TLanguage Language, std::string& DescriptionField, std::string& DimsField);

void LogQuery(const std::string& Id, const TSysQuery& Query, const std::string& Result);
void LogQueryFmt(const std::string& Id, const TSysQuery& Query, std::string_view Fmt,
                 TVarRecs Args);

// The lookups on the shared query. Condition follows "Select * from Artikel " and takes its
// values through Params. True when a row came; the query stays open then for the caller.
bool QueryArticles(const std::string& Condition, const std::vector<TDbValue>& Params,
                   TSysQuery*& Dataset);
bool FindArticle(const std::string& ArtNr, TSysQuery*& Dataset);
bool ArticleExists(const std::string& ArtNr);
std::string FindArticleByName(int Raster, const std::string& Description, bool Exact);
std::string FindArticleByNameAndDims(const std::string& Description, int Raster, double Dim1,
                                     double Dim2, double Dim3);
std::string FindArticleByNameAndDimsText(const std::string& Description, int Raster,
                                         const std::string& DimsText);
std::string ArticleName(const std::string& ArtNr);
// The shared query of the lookups (made by the module start).
TSysQuery& ArticleQuery();

std::unique_ptr<TSysQuery> CreateDistinctArticleQuery();
void CreateArtikelTable();
// The columns of the article table, with their types, in their order.
const std::vector<std::pair<const char*, const char*>>& ArtikelColumns();
void CreateKatalogTable();
void CreateMengenTable();
void CreatePreiseTable();
void RecreateArticleTables();

// A stock quantity and price of one article, kept over an import or an update.
struct TArticleStock {
    std::string ArtNr;
    std::int32_t Menge = 0;
    double Preis = 0.0;
};
using TArticleStockList = std::vector<TArticleStock>;
// Appends the articles with a quantity or a price; returns how many.
int SaveArticleStock(TArticleStockList& List);
// Writes each entry back into its row; one that fails is shown and skipped.
void RestoreArticleStock(const TArticleStockList& List);

// What an import of the article list did.
struct TArticleImport {
    bool Committed = false;
    int Articles = 0;
    int Groups = 0;
    int FailedLines = 0;
    // The article numbers of the failed lines as the warning lists them.
    std::string FailedList;
    // "%d Artikel/%d Gruppen-Ids importiert", translated.
    std::string CountMessage;
};
// Replaces the rows of "ARTIKEL" and "KATALOG" by the lines of the file in one transaction,
// committed only when no line failed. Shows nothing; raises when the file cannot be read or the
// database fails outside a line.
TArticleImport ImportArticleList(const std::string& CsvFile);
// The "DB-Update" command: imports "Resources-Intern/ArtTabDE.csv" of the installation root,
// copies the result onto the installed database and keeps quantities and prices in the data
// copy; reports to the user.
void ImportArticleTable();
// The article list of the installation and the installed database the import replaces.
std::string ArticleListFileName();

void DbUtilsInitialize();
void DbUtilsFinalize();

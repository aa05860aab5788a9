// Shared parts of the article database tests: the library's modules around the run, a
// database file in a temporary folder, a second look through plain sqlite3 and a recording of
// the log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QvTestSupport.h"
#include "SysDatabase.h"
#include "SysLogger.h"
#include "SysUiHook.h"

// The rows of a statement read through a connection of its own, every value as text ("NULL"
// for null).
std::vector<std::vector<std::string>> PlainRows(const std::string& File, const std::string& Sql);
// The statement's single value through a connection of its own.
std::string PlainValue(const std::string& File, const std::string& Sql);
// Runs statements through a connection of its own.
void PlainExec(const std::string& File, const std::string& Sql);

// The log's entries while it lives.
class TLogRecorder {
public:
    TLogRecorder();
    ~TLogRecorder();
    std::vector<std::string> Lines;

private:
    TSysLogger::TOnAddItem FOld;
};

// A test on a database file of its own (connected as the single connection) with the four
// tables when WithTables, and message boxes answered and recorded.
class TArticleDbTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the file; creates the four tables when asked.
    void Connect(bool WithTables);
    void InsertArticle(const std::string& ArtNr, const std::string& NBez, const std::string& NDims,
                       int Raster);
    // An article as the import leaves it, with the same texts in both languages.
    void AddArticle(const std::string& ArtNr, const std::string& Bez, const std::string& Dims,
                    int Raster);
    TTempFolder Tmp;
    std::string File;
    TRecordingUiHook Ui;
    std::unique_ptr<TUiHookScope> UiScope;
    bool WithTables = true;
};

// Bytes of a CSV file in Windows-1252 with CR LF line ends (the lines given in UTF-8).
std::string AnsiCsv(const std::vector<std::string>& Lines);
// The header line of the article list.
extern const char* const ArticleListHeader;

// Shared parts of the shell utilities' tests: the modules around the run, an article database
// of a few rows in a temporary folder, a spy on the ticket controller and a log recording.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QvTestSupport.h"
#include "SysLogger.h"
#include "SysTicket.h"
#include "SysUiHook.h"

// One article row: the columns the shell reads.
struct TTestArticle {
    std::string ArtNr, DBezeichnung, NBezeichnung, DDims;
    std::string Raster; // empty: NULL
};

// A database file of its own with table Artikel and the rows given; message boxes answered
// and recorded.
class TShellDbTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Insert(const std::vector<TTestArticle>& Rows);
    TTempFolder Tmp;
    TRecordingUiHook Ui;
    std::unique_ptr<TUiHookScope> UiScope;
};

// Every ticket offered to the controller while it lives, as the receivers see it; it marks
// the tickets done when Answer is set.
class TTicketSpy : public TObject {
public:
    struct TSeen {
        std::string Command, Params;
        TObject* Data;
        std::vector<std::string> DataLines; // the lines of a string list given as data
    };
    TTicketSpy();
    ~TTicketSpy() override;
    void Handle(TSysTicket* Ticket);
    std::vector<TSeen> Seen;
    bool Answer = true;
};

// The log's messages while it lives.
class TLogLines {
public:
    TLogLines();
    ~TLogLines();
    std::vector<std::string> Lines;

private:
    TSysLogger::TOnAddItem FOld;
};

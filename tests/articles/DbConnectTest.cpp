// Installation and update of the working copy, with the test's own settings store, version and
// folders: the shipped file's four cases, first start from the shipped list, and failed updates.
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ArticleTestSupport.h"
#include "DbConnect.h"
#include "DbUtils.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysRegistry.h"
#include "SysWin.Files.h"

namespace {
using TRows = std::vector<std::vector<std::string>>;

// One row for MakeDatabase. A brace list may stop early: {"A1"} leaves Menge 0 and Preis 0.0,
// which MakeDatabase takes as no stock at all.
struct TArticle {
    std::string ArtNr;
    int Menge = 0;
    double Preis = 0.0;
};

// The order of the members matters: Tmp comes first because the settings file and the installation
// take their paths from it, and Settings and Version must exist before Install is built from them.
// Destruction runs backwards, so the folder goes last.
class DbConnectTest : public testing::Test {
protected:
    void SetUp() override {
        Folders = {Tmp / "data", Tmp / "res", Tmp / "root"};
        // DataDir is not made here. Tests that start with a data copy make its folder through
        // ForceFileFolderPath, the others leave that to the connect.
        ForceFolderPath(Folders.ResDir);
        ForceFolderPath(Folders.RootDir);
    }
    // The database object is shared by the whole process. It is closed here, before the fixture's
    // members go and the temporary folder with them.
    void TearDown() override { GetSysDatabase().Close(); }

    // Each call builds a new object and so plays one program start; a second call in a test is the
    // next start. Folders is read at the call, so a test can change it beforehand.
    TDbConnect Connector() { return TDbConnect("db/Qv-Tessaro.sqlite", Install, Version, Folders); }
    std::string Data() { return Folders.DataDir + "/db/Qv-Tessaro.sqlite"; }
    std::string Shipped() { return Folders.ResDir + "/db/Qv-Tessaro.sqlite"; }
    std::string Backup() { return Folders.DataDir + "/db/Qv-Tessaro.sqlite.5.2.1.bak"; }
    std::string List() { return Folders.RootDir + "/Resources-Intern/ArtTabDE.csv"; }

    // A database file with the four tables and the articles; stock only where given.
    void MakeDatabase(const std::string& File, const std::vector<TArticle>& Articles) {
        ForceFileFolderPath(File);
        // Goes through the shared connection because the library's own functions create the tables
        // there. Mengen and Preise are not made, so a test can tell that the connect adds them.
        GetSysDatabase().Open("", File, "");
        CreateArtikelTable();
        CreateKatalogTable();
        for (const TArticle& a : Articles) {
            auto q = GetSysDatabase().CreateQuery("insert into Artikel (ArtNr) values (?)");
            q->SetParams({a.ArtNr});
            q->ExecSQL();
        }
        // Closed before the stock is written through a separate connection, and so that the
        // connector later starts without an open database.
        GetSysDatabase().Close();
        for (const TArticle& a : Articles) {
            // Without stock both columns stay as the insert left them, null. With either value
            // given both are written: {"X9", 2, 0} stores a price of 0, read back as "0.0" and not
            // as "NULL".
            if (a.Menge != 0 || a.Preis != 0.0) {
                PlainExec(File, "update Artikel set Menge = " + IntToStr(a.Menge) + ", Preis = " +
                                    DbValueToText(a.Preis) + " where ArtNr = '" + a.ArtNr + "'");
            }
        }
    }
    void WriteList(const std::vector<std::string>& Lines) {
        ForceFileFolderPath(List());
        // The header is written in any case, so an empty argument gives a list with a header and
        // no articles.
        std::vector<std::string> all = {ArticleListHeader};
        all.insert(all.end(), Lines.begin(), Lines.end());
        WriteTextFile(List(), AnsiCsv(all));
    }
    // Marks an update as pending. The tests ask only whether the value exists, not for its date.
    void SetPaused() { Settings.WriteString("Install", "UpdatePaused", "2026-01-01"); }
    bool Paused() { return Settings.ValueExists("Install", "UpdatePaused"); }
    bool Finished() { return Settings.ValueExists("Install", "UpdateFinished"); }
    // In SQL a comparison with null is not true, so rows whose quantity and price are both null
    // drop out. One value other than 0 is enough to list a row, whatever the other holds.
    TRows Stock(const std::string& File) {
        return PlainRows(File, "select ArtNr, Menge, Preis from Artikel where Menge <> 0 or Preis "
                               "<> 0 order by ArtNr");
    }
    TRows Numbers(const std::string& File) {
        return PlainRows(File, "select ArtNr from Artikel order by ArtNr");
    }

    TTempFolder Tmp;
    TSysRegistry Settings{"Qv", rkIniFile, Tmp / "Registry.ini"};
    TFileVersionInfo Version{"x", {{"FileVersion", "5.2.1.77"}}};
    TDbConnect::TFolders Folders;
    TInstallUpdate Install{Settings, Version, Tmp / "res", Tmp / "data"};
    TRecordingUiHook Ui;
    TUiHookScope UiScope{Ui};
};

// With neither a data copy, a shipped file nor a list there is nothing to start from. The text is
// compared whole, which is why the exception is caught by hand.
TEST_F(DbConnectTest, NeitherFileNorListNamesTheFileAndBothFolders) {
    try {
        Connector().UpdateAndConnect();
        ADD_FAILURE() << "no error";
    } catch (const TDbConnect::eSevere& e) {
        EXPECT_EQ(std::string(e.what()), "keine Datenbank db/Qv-Tessaro.sqlite in\r\"" +
                                             Folders.DataDir + "\" oder\r\"" + Folders.ResDir +
                                             "\"\rgefunden");
    }
    EXPECT_FALSE(GetSysDatabase().Connected());
}

TEST_F(DbConnectTest, FirstStartCopiesTheShippedFile) {
    MakeDatabase(Shipped(), {{"A1"}, {"A2"}});
    SetPaused();
    EXPECT_TRUE(Connector().UpdateAndConnect());
    EXPECT_TRUE(GetSysDatabase().Connected());
    EXPECT_EQ(GetSysDatabase().Database(), Data());
    EXPECT_EQ(Numbers(Data()), (TRows{{"A1"}, {"A2"}}));
    // MakeDatabase does not create Preise, so the table can only come from the connect.
    EXPECT_EQ(PlainValue(Data(), "select count(*) from sqlite_master where name = 'Preise'"), "1");
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(Finished());
}

// No update is pending here and no shipped file exists, yet the start still records itself as
// finished.
TEST_F(DbConnectTest, OnlyTheDataCopyIsConnectedAndGetsMissingTables) {
    MakeDatabase(Data(), {{"A1"}});
    EXPECT_TRUE(Connector().UpdateAndConnect());
    EXPECT_TRUE(GetSysDatabase().TableExists("Artikel"));
    EXPECT_TRUE(GetSysDatabase().TableExists("Mengen"));
    EXPECT_TRUE(Finished());
}

// Three old articles cover the cases: A1 has stock and is in the shipped file, A2 has none, X9 has
// stock but is no longer shipped. A3 is new.
TEST_F(DbConnectTest, UpdateCarriesQuantitiesAndPricesAndKeepsTheBackup) {
    MakeDatabase(Data(), {{"A1", 5, 1.23456}, {"A2"}, {"X9", 2, 0}});
    MakeDatabase(Shipped(), {{"A1"}, {"A2"}, {"A3"}});
    SetPaused();
    TDbConnect c = Connector();
    EXPECT_TRUE(c.UpdateAndConnect());
    EXPECT_EQ(c.BackupFile(), Backup());
    // The price is carried rounded to three decimals, 1.23456 to 1.235. X9 is missing because the
    // new file has no such article; its quantity survives in the backup, which keeps the unrounded
    // price too.
    EXPECT_EQ(Stock(Data()), (TRows{{"A1", "5", "1.235"}}));
    EXPECT_EQ(Numbers(Data()), (TRows{{"A1"}, {"A2"}, {"A3"}}));
    EXPECT_EQ(Stock(Backup()), (TRows{{"A1", "5", "1.23456"}, {"X9", "2", "0.0"}}));
    // A1 and X9, the two old articles with stock; A2 is not counted.
    EXPECT_EQ(c.Dict().size(), 2u);
    EXPECT_FALSE(Paused());
    // the next start finds no pending update and only connects
    GetSysDatabase().Close();
    // A change made after the update must outlive the next start. A2's price was never set, so it
    // is still null below.
    PlainExec(Data(), "update Artikel set Menge = 8 where ArtNr = 'A2'");
    EXPECT_TRUE(Connector().UpdateAndConnect());
    EXPECT_EQ(Stock(Data()), (TRows{{"A1", "5", "1.235"}, {"A2", "8", "NULL"}}));
}

// A shipped file must come without stock. The price 3.5 is the one entry the message counts, and
// the update is given up.
TEST_F(DbConnectTest, ShippedFileWithAPriceFailsAndTheOldCopyGoesOn) {
    MakeDatabase(Data(), {{"A1", 5, 0}, {"OLD"}});
    MakeDatabase(Shipped(), {{"A1", 0, 3.5}});
    SetPaused();
    // False means that the update failed, not that there is no database: the old copy is connected
    // and the user has seen one message.
    EXPECT_FALSE(Connector().UpdateAndConnect());
    ASSERT_TRUE(GetSysDatabase().Connected());
    EXPECT_EQ(GetSysDatabase().Database(), Data());
    EXPECT_TRUE(ArticleExists("OLD"));
    // A failed update leaves no backup lying about.
    EXPECT_FALSE(FileExists(Backup()));
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("enthält bereits 1 Mengen- oder Preisangaben"),
              std::string::npos)
        << Ui.Shown[0].Text;
    // still pending: the next start tries again
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(Finished());
}

TEST_F(DbConnectTest, FirstStartImportsTheListIntoTheDataFolderOnly) {
    WriteList({"201001;Qv;A;25;Quader;25;Stk;Cuboid;;25;50;1;9;;;;",
               "201002;Qv;A;25;Quader;25;Stk;Cuboid;;25;75;1;9;;;;"});
    SetPaused();
    EXPECT_TRUE(Connector().UpdateAndConnect());
    EXPECT_EQ(GetSysDatabase().Database(), Data());
    EXPECT_EQ(Numbers(Data()), (TRows{{"201001"}, {"201002"}}));
    EXPECT_TRUE(GetSysDatabase().TableExists("Preise"));
    // The import builds the data copy directly; the resource folder gets no database.
    EXPECT_FALSE(FileExists(Shipped()));
    EXPECT_TRUE(Finished());
}

// The same number twice makes the import fail. On a first start there is no old copy to fall back
// on, so the error reaches the caller, and no half-filled file may stay that the next start would
// take for a good copy.
TEST_F(DbConnectTest, FirstStartWithAFailingListLeavesNoDataCopy) {
    WriteList({"201001;Qv;A;25;Quader;25;Stk;;;25;50;1;9;;;;",
               "201001;Qv;A;25;Doppelt;25;Stk;;;25;50;1;9;;;;"});
    EXPECT_THROW(Connector().UpdateAndConnect(), TDbConnect::eSevere);
    EXPECT_FALSE(GetSysDatabase().Connected());
    EXPECT_FALSE(FileExists(Data()));
}

TEST_F(DbConnectTest, PendingUpdateReimportsTheListAndCarriesTheStock) {
    // GONE is not in the new list: it disappears from the data copy together with its quantity and
    // stays in the backup.
    MakeDatabase(Data(), {{"201001", 3, 7.25}, {"GONE", 1, 0}});
    WriteList({"201001;Qv;A;25;Quader;25;Stk;;;25;50;1;9;;;;",
               "201002;Qv;A;25;Quader;25;Stk;;;25;75;1;9;;;;"});
    SetPaused();
    EXPECT_TRUE(Connector().UpdateAndConnect());
    EXPECT_EQ(Numbers(Data()), (TRows{{"201001"}, {"201002"}}));
    EXPECT_EQ(Stock(Data()), (TRows{{"201001", "3", "7.25"}}));
    EXPECT_EQ(Numbers(Backup()), (TRows{{"201001"}, {"GONE"}}));
    EXPECT_FALSE(Paused());

    // without a pending update the list is not read again
    GetSysDatabase().Close();
    // The list now holds a different article, so reading it again would show in the numbers.
    WriteList({"201009;Qv;A;25;Quader;25;Stk;;;25;50;1;9;;;;"});
    EXPECT_TRUE(Connector().UpdateAndConnect());
    EXPECT_EQ(Numbers(Data()), (TRows{{"201001"}, {"201002"}}));
}

TEST_F(DbConnectTest, FailedReimportPutsTheOldCopyBack) {
    MakeDatabase(Data(), {{"201001", 3, 0}});
    // The "ab" in a number column makes the only line faulty, which is the 1 in the message.
    WriteList({"201002;Qv;A;25;Quader;25;Stk;;;25;50;1;ab;;;;"});
    SetPaused();
    EXPECT_FALSE(Connector().UpdateAndConnect());
    ASSERT_TRUE(GetSysDatabase().Connected());
    EXPECT_EQ(Stock(Data()), (TRows{{"201001", "3", "0.0"}}));
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("1 doppelte oder fehlerhafte Artikel"), std::string::npos);
    EXPECT_TRUE(Paused());
}

TEST_F(DbConnectTest, AnUnusableCopyIsKeptAsideAndMadeAgainFromTheList) {
    // Spoil writes an unusable file to the path it is given; Why names the case when a check
    // fails.
    struct Case {
        std::string Why;
        std::function<void(const std::string&)> Spoil;
    };
    // The cut header is built with an explicit length of 16 because the zero byte at its end
    // belongs to it; without the length the string would stop before it.
    const std::vector<Case> cases = {
        {"an empty file", [](const std::string& F) { WriteTextFile(F, ""); }},
        {"no database", [](const std::string& F) { WriteTextFile(F, "kein SQLite\n"); }},
        {"a cut header",
         [](const std::string& F) { WriteTextFile(F, std::string("SQLite format 3\0", 16)); }},
        {"tables without articles", [this](const std::string& F) { MakeDatabase(F, {}); }},
        // what the count alone does not see: damage in a page, a column gone
        {"random bytes in its pages",
         [this](const std::string& F) {
             MakeDatabase(F, {});
             // Fills the table with 3000 rows, A0 to A2999, so that the file has enough pages to
             // damage.
             PlainExec(F, "with recursive n(i) as (select 0 union all select i + 1 from n where "
                          "i < 2999) insert into Artikel (ArtNr, Memo) select 'A' || i, "
                          "'Memo des Artikels ' || i from n");
             std::string bytes;
             ASSERT_TRUE(TryLoadFileBytes(F, bytes));
             // Counting 4096 bytes a page, the file must be longer than 16 pages, or the loop
             // below could write past its end.
             ASSERT_GT(bytes.size(), 16u * 4096);
             // Changes every seventh byte from 32784 up to 49152, the ninth to the twelfth page.
             // The first eight stay whole, so the file still begins like a proper database. The
             // values come from the position, so the damage is the same in each run.
             for (size_t i = 8 * 4096 + 16; i < 12 * 4096; i += 7) {
                 bytes[i] = static_cast<char>((i * 7919) % 251);
             }
             WriteTextFile(F, bytes);
         }},
        {"a column dropped",
         [this](const std::string& F) {
             MakeDatabase(F, {{"A1"}});
             PlainExec(F, "alter table Artikel drop column Memo");
         }},
    };
    // No update is marked as pending: an unusable copy alone is reason enough to read the list.
    WriteList({"201001;Qv;A;25;Quader;25;Stk;Cuboid;;25;50;1;9;;;;"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        // The round before left its new copy connected; it must be closed before the file is
        // deleted and replaced.
        GetSysDatabase().Close();
        // Frees the name for this round. Otherwise the broken copy would be set aside under a
        // numbered name and the comparison would read the old one.
        DeleteFileQuiet(Data() + ".defekt");
        DeleteFileQuiet(Data());
        ForceFileFolderPath(Data());
        c.Spoil(Data());
        // Read after spoiling and before the start, to show that the file set aside is the same
        // byte for byte.
        std::string spoilt;
        ASSERT_TRUE(TryLoadFileBytes(Data(), spoilt));
        EXPECT_TRUE(Connector().UpdateAndConnect());
        EXPECT_EQ(Numbers(Data()), (TRows{{"201001"}}));
        std::string kept;
        EXPECT_TRUE(TryLoadFileBytes(Data() + ".defekt", kept));
        EXPECT_EQ(kept, spoilt);
    }
    // an earlier broken copy stays too
    GetSysDatabase().Close();
    // The last round's .defekt file is still there, so this broken copy has to take the name with
    // -2.
    WriteTextFile(Data(), "");
    EXPECT_TRUE(Connector().UpdateAndConnect());
    EXPECT_TRUE(FileExists(Data() + ".defekt"));
    EXPECT_TRUE(FileExists(Data() + ".defekt-2"));
}

TEST_F(DbConnectTest, AnEmptyListStopsTheStartNamingIt) {
    WriteList({});
    try {
        Connector().UpdateAndConnect();
        ADD_FAILURE() << "no error";
    } catch (const TDbConnect::eSevere& e) {
        EXPECT_NE(std::string(e.what()).find(List()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(FileExists(Data()));
}

TEST_F(DbConnectTest, ACopyAnotherProgramHoldsLockedIsNamedWithTheCause) {
    MakeDatabase(Data(), {{"A1"}});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Data().c_str(), &other), SQLITE_OK);
    // Takes the lock at once instead of at the first write, so it is held before the connector
    // tries the file.
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    // A short wait, so that the test does not sit out the usual timeout.
    GetSysDatabase().SetBusyTimeout(50);
    try {
        Connector().UpdateAndConnect();
        ADD_FAILURE() << "no error";
    } catch (const TDbConnect::eSevere& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(Data()), std::string::npos) << text;
        EXPECT_NE(text.find("gesperrt"), std::string::npos) << text;
        // Reinstalling would not release a lock, so that advice is left out here; the plain error
        // below still gets it.
        EXPECT_EQ(TDbConnect::FailureText(e), "Datenbankfehler") << "no reinstallation mends it";
    }
    EXPECT_EQ(TDbConnect::FailureText(TDbConnect::eSevere("keine Datenbank")),
              "Datenbankfehler\rNeuinstallierung erforderlich !");
    // The shared database object outlives this test, so a longer timeout is set again for the
    // tests that follow.
    GetSysDatabase().SetBusyTimeout(5000);
    // Closing rolls the open transaction back and frees the lock; only then can Numbers read the
    // file below.
    sqlite3_close(other);
    // nothing was set aside: the copy is whole
    EXPECT_FALSE(FileExists(Data() + ".defekt"));
    EXPECT_EQ(Numbers(Data()), (TRows{{"A1"}}));
}

// Starts that make the data copy at once from the shipped list: each waits for the other and
// finds every article, round after round in a fresh folder.
TEST_F(DbConnectTest, TwoFirstStartsAtOnceBothFindEveryArticle) {
    const char* src = std::getenv("QV_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    // List() follows RootDir and now points to the real article list in the source tree.
    Folders.RootDir = std::string(src) + "/articles";
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Folders.DataDir = Tmp / ("data-" + IntToStr(round));
        pid_t children[2];
        for (pid_t& child : children) {
            // Separate processes are needed because the database object exists once per process;
            // each child works on its own.
            child = fork();
            if (child == 0) {
                int code = 1;
                try {
                    TUiHookScope quiet(Ui);
                    Connector().UpdateAndConnect();
                    // Exit code 2 means that the child connected but found too few articles, 3
                    // that the start threw.
                    code =
                        GetSysDatabase().CountRecords("select ArtNr from Artikel") > 1000 ? 0 : 2;
                    GetSysDatabase().Close();
                } catch (const std::exception&) {
                    code = 3;
                }
                // Leaves without running destructors, so the child does not remove the temporary
                // folder its parent still uses, and does not go on with the test loop.
                _exit(code);
            }
        }
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // The raw status is printed: on Linux an exit code of 3 shows as 768, 3 times 256.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        EXPECT_FALSE(FileExists(Data() + ".defekt"));
    }
}

TEST_F(DbConnectTest, ShippedCatalogueAtFirstStartFindsEveryArticle) {
    const char* src = std::getenv("QV_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    Folders.RootDir = std::string(src) + "/articles";
    TLogRecorder log;
    EXPECT_TRUE(Connector().UpdateAndConnect());
    bool logged = false;
    for (const std::string& l : log.Lines) {
        logged = logged || l.find("Artikel/") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    std::string bytes;
    ASSERT_TRUE(TryLoadFileBytes(List(), bytes));
    TStringList lines;
    lines.SetText(DecodeText(bytes));
    int articles = 0;
    // Starts at 1 to skip the header. Lines whose number is empty are not counted either.
    for (int i = 1; i < lines.Count(); ++i) {
        const std::string nr = lines[i].substr(0, lines[i].find(';'));
        if (nr.empty()) {
            continue;
        }
        ++articles;
        SCOPED_TRACE(nr);
        // The table holds normalised numbers, so the list's number goes through the same function,
        // ending at a dash.
        EXPECT_TRUE(ArticleExists(NormalizeArticleText(nr, true)));
    }
    EXPECT_GT(articles, 1000);
    // Equal counts show that no two numbers of the list became the same after normalising, and
    // that the import added nothing else.
    EXPECT_EQ(PlainValue(Data(), "select count(*) from Artikel"), IntToStr(articles));
    EXPECT_TRUE(Ui.Shown.empty());
}
} // namespace

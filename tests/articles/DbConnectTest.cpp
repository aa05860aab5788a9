// Installation and update of the working copy, with the test's own settings store, version and
// folders: the shipped file's four cases, first start from the shipped list, and failed updates.
#include <cstdlib>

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

struct TArticle {
    std::string ArtNr;
    int Menge = 0;
    double Preis = 0.0;
};

class DbConnectTest : public testing::Test {
protected:
    void SetUp() override {
        Folders = {Tmp / "data", Tmp / "res", Tmp / "root"};
        ForceFolderPath(Folders.ResDir);
        ForceFolderPath(Folders.RootDir);
    }
    void TearDown() override { GetSysDatabase().Close(); }

    TDbConnect Connector() { return TDbConnect("db/Qv-Tessaro.sqlite", Install, Version, Folders); }
    std::string Data() { return Folders.DataDir + "/db/Qv-Tessaro.sqlite"; }
    std::string Shipped() { return Folders.ResDir + "/db/Qv-Tessaro.sqlite"; }
    std::string Backup() { return Folders.DataDir + "/db/Qv-Tessaro.sqlite.5.2.1.bak"; }
    std::string List() { return Folders.RootDir + "/Resources-Intern/ArtTabDE.csv"; }

    // A database file with the four tables and the articles; stock only where given.
    void MakeDatabase(const std::string& File, const std::vector<TArticle>& Articles) {
        ForceFileFolderPath(File);
        GetSysDatabase().Open("", File, "");
        CreateArtikelTable();
        CreateKatalogTable();
        for (const TArticle& a : Articles) {
            auto q = GetSysDatabase().CreateQuery("insert into Artikel (ArtNr) values (?)");
            q->SetParams({a.ArtNr});
            q->ExecSQL();
        }
        GetSysDatabase().Close();
        for (const TArticle& a : Articles) {
            if (a.Menge != 0 || a.Preis != 0.0) {
                PlainExec(File, "update Artikel set Menge = " + IntToStr(a.Menge) + ", Preis = " +
                                    DbValueToText(a.Preis) + " where ArtNr = '" + a.ArtNr + "'");
            }
        }
    }
    void WriteList(const std::vector<std::string>& Lines) {
        ForceFileFolderPath(List());
        std::vector<std::string> all = {ArticleListHeader};
        all.insert(all.end(), Lines.begin(), Lines.end());
        WriteTextFile(List(), AnsiCsv(all));
    }
    void SetPaused() { Settings.WriteString("Install", "UpdatePaused", "2026-01-01"); }
    bool Paused() { return Settings.ValueExists("Install", "UpdatePaused"); }
    bool Finished() { return Settings.ValueExists("Install", "UpdateFinished"); }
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
    EXPECT_EQ(PlainValue(Data(), "select count(*) from sqlite_master where name = 'Preise'"), "1");
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(Finished());
}

TEST_F(DbConnectTest, OnlyTheDataCopyIsConnectedAndGetsMissingTables) {
    ForceFileFolderPath(Data());
    GetSysDatabase().Open("", Data(), "");
    GetSysDatabase().Close();
    EXPECT_TRUE(Connector().UpdateAndConnect());
    EXPECT_TRUE(GetSysDatabase().TableExists("Artikel"));
    EXPECT_TRUE(GetSysDatabase().TableExists("Mengen"));
    EXPECT_TRUE(Finished());
}

TEST_F(DbConnectTest, UpdateCarriesQuantitiesAndPricesAndKeepsTheBackup) {
    MakeDatabase(Data(), {{"A1", 5, 1.23456}, {"A2"}, {"X9", 2, 0}});
    MakeDatabase(Shipped(), {{"A1"}, {"A2"}, {"A3"}});
    SetPaused();
    TDbConnect c = Connector();
    EXPECT_TRUE(c.UpdateAndConnect());
    EXPECT_EQ(c.BackupFile(), Backup());
    EXPECT_EQ(Stock(Data()), (TRows{{"A1", "5", "1.235"}}));
    EXPECT_EQ(Numbers(Data()), (TRows{{"A1"}, {"A2"}, {"A3"}}));
    EXPECT_EQ(Stock(Backup()), (TRows{{"A1", "5", "1.23456"}, {"X9", "2", "0.0"}}));
    EXPECT_EQ(c.Dict().size(), 2u);
    EXPECT_FALSE(Paused());
    // the next start finds no pending update and only connects
    GetSysDatabase().Close();
    PlainExec(Data(), "update Artikel set Menge = 8 where ArtNr = 'A2'");
    EXPECT_TRUE(Connector().UpdateAndConnect());
    EXPECT_EQ(Stock(Data()), (TRows{{"A1", "5", "1.235"}, {"A2", "8", "NULL"}}));
}

TEST_F(DbConnectTest, ShippedFileWithAPriceFailsAndTheOldCopyGoesOn) {
    MakeDatabase(Data(), {{"A1", 5, 0}, {"OLD"}});
    MakeDatabase(Shipped(), {{"A1", 0, 3.5}});
    SetPaused();
    EXPECT_FALSE(Connector().UpdateAndConnect());
    ASSERT_TRUE(GetSysDatabase().Connected());
    EXPECT_EQ(GetSysDatabase().Database(), Data());
    EXPECT_TRUE(ArticleExists("OLD"));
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
    EXPECT_FALSE(FileExists(Shipped()));
    EXPECT_TRUE(Finished());
}

TEST_F(DbConnectTest, FirstStartWithAFailingListLeavesNoDataCopy) {
    WriteList({"201001;Qv;A;25;Quader;25;Stk;;;25;50;1;9;;;;",
               "201001;Qv;A;25;Doppelt;25;Stk;;;25;50;1;9;;;;"});
    EXPECT_THROW(Connector().UpdateAndConnect(), TDbConnect::eSevere);
    EXPECT_FALSE(GetSysDatabase().Connected());
    EXPECT_FALSE(FileExists(Data()));
}

TEST_F(DbConnectTest, PendingUpdateReimportsTheListAndCarriesTheStock) {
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
    WriteList({"201009;Qv;A;25;Quader;25;Stk;;;25;50;1;9;;;;"});
    EXPECT_TRUE(Connector().UpdateAndConnect());
    EXPECT_EQ(Numbers(Data()), (TRows{{"201001"}, {"201002"}}));
}

TEST_F(DbConnectTest, FailedReimportPutsTheOldCopyBack) {
    MakeDatabase(Data(), {{"201001", 3, 0}});
    WriteList({"201002;Qv;A;25;Quader;25;Stk;;;25;50;1;ab;;;;"});
    SetPaused();
    EXPECT_FALSE(Connector().UpdateAndConnect());
    ASSERT_TRUE(GetSysDatabase().Connected());
    EXPECT_EQ(Stock(Data()), (TRows{{"201001", "3", "0.0"}}));
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("1 doppelte oder fehlerhafte Artikel"), std::string::npos);
    EXPECT_TRUE(Paused());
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
    for (int i = 1; i < lines.Count(); ++i) {
        const std::string nr = lines[i].substr(0, lines[i].find(';'));
        if (nr.empty()) {
            continue;
        }
        ++articles;
        SCOPED_TRACE(nr);
        EXPECT_TRUE(ArticleExists(NormalizeArticleText(nr, true)));
    }
    EXPECT_GT(articles, 1000);
    EXPECT_EQ(PlainValue(Data(), "select count(*) from Artikel"), IntToStr(articles));
    EXPECT_TRUE(Ui.Shown.empty());
}
} // namespace

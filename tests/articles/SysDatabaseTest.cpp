// The connection and the buffered queries: the existence probes, statements with bound values,
// moving through rows, and rows written through Edit/Insert/Post, checked through plain sqlite3.
#include <sqlite3.h>

#include "ArticleTestSupport.h"
#include "DbUtils.h"
#include "SysDatabase.h"

namespace {
// Runs the database wrapper on a real SQLite file and checks its effects from two sides: through
// the wrapper's own queries and through plain reads and writes of the same file. The tests share
// the connection behind GetSysDatabase, the path in File and the messages gathered in Ui.Shown. A
// query is created, opened, positioned on a row, and changed between Edit or Insert and Post; the
// file is then compared with what the query claims. Outside writes and locks play the part of
// another user, so buffered rows and stored rows can differ on purpose.
class SysDatabaseTest : public TArticleDbTest {};

TEST_F(SysDatabaseTest, TableAndFieldProbes) {
    TSysDatabase& db = GetSysDatabase();
    db.ExecuteQuery("create table T1 (Id integer, A text)");
    // This table separates existing from having an Id column: a probe that selected Id would take
    // it for missing.
    db.ExecuteQuery("create table NoId (A text)");
    struct TCase {
        const char* Why;
        const char* Table;
        const char* Column; // nullptr: TableExists
        bool Expected;
    } cases[] = {
        {"a table with an Id column", "T1", nullptr, true},
        {"a table without Id still exists", "NoId", nullptr, true},
        {"a missing table", "Missing", nullptr, false},
        {"a column of the table", "T1", "A", true},
        {"a column the table lacks", "T1", "B", false},
        {"a column of a missing table", "Missing", "A", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(c.Column ? db.FieldExists(c.Table, c.Column) : db.TableExists(c.Table),
                  c.Expected);
    }
}

TEST_F(SysDatabaseTest, ProbeOnALockedFileIsADatabaseError) {
    GetSysDatabase().ExecuteQuery("create table T1 (Id integer)");
    // With no busy timeout SQLite reports the lock at once; a longer one would make the probes
    // below wait before they fail.
    GetSysDatabase().SetBusyTimeout(0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File.c_str(), &other), SQLITE_OK);
    // The exclusive transaction keeps readers out too, so a probe that only looks at the schema
    // meets the lock.
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        // The probe has to raise here. A plain false would tell the caller that T1 is missing when
        // the file could not be read.
        GetSysDatabase().TableExists("T1");
        ADD_FAILURE() << "no error on a locked file";
    } catch (const TSysDatabase::eMinor& e) {
        EXPECT_NE(std::string(e.what()).find("database is locked"), std::string::npos) << e.what();
    }
    EXPECT_THROW(GetSysDatabase().FieldExists("Artikel", "ArtNr"), TSysDatabase::eMinor);
    // The lock ends before the last probe, which then shows that the same connection works again
    // after the errors.
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    GetSysDatabase().SetBusyTimeout(5000);
    EXPECT_TRUE(GetSysDatabase().TableExists("Artikel"));
}

TEST_F(SysDatabaseTest, StatementsAndTheirErrors) {
    TSysDatabase& db = GetSysDatabase();
    // Spaces are ignored only when deciding whether there is any text: three blanks give no line,
    // while " select 1 " is kept with its outer spaces.
    EXPECT_EQ(db.CreateQuery("   ")->Sql().Count(), 0);
    auto kept = db.CreateQuery(" select 1 ");
    ASSERT_EQ(kept->Sql().Count(), 1);
    EXPECT_EQ(kept->Sql()[0], " select 1 ");

    auto bad = db.CreateQuery("selec nothing");
    EXPECT_FALSE(bad->TryExecSQL());
    EXPECT_NE(bad->Error().find("syntax error"), std::string::npos) << bad->Error();
    bad->Sql().Clear();
    bad->SqlAdd("select 1");
    EXPECT_TRUE(bad->TryExecSQL());
    // Success empties the earlier message, so a reused query does not go on reporting a failure it
    // has recovered from.
    EXPECT_EQ(bad->Error(), "");

    // a second statement behind the first would run unseen
    EXPECT_FALSE(db.CreateQuery("select 1; drop table Artikel")->TryExecSQL());
    // The false above is not enough by itself, since a refusal that came after the drop had run
    // would return false as well.
    EXPECT_TRUE(db.TableExists("Artikel"));

    EXPECT_EQ(db.CountRecords("select * from Artikel"), 0);
    // A failed count gives 0, the same as an empty table. The one message shown is what tells them
    // apart, and the valid count before it must add none.
    EXPECT_EQ(db.CountRecords("select * from Nirgends"), 0);
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("no such table: Nirgends"), std::string::npos);
    EXPECT_FALSE(db.TryDropTable("Nirgends"));
    CloseSysDatabase(nullptr);
}

TEST_F(SysDatabaseTest, ValuesAreBoundNeverPasted) {
    // Pasted between quotes, this value would make the condition ArtNr = 'x' OR '1'='1' and match
    // both rows. Bound, it matches just the row with that exact key.
    const std::string evil = "x' OR '1'='1";
    InsertArticle("A1", "QUADER", "", 25);
    InsertArticle(evil, "QUOTE\"", "", 25);
    auto q =
        GetSysDatabase().CreateQuery("select ArtNr, NBezeichnung from Artikel where ArtNr = ?");
    q->SetParams({evil});
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("NBezeichnung").AsString(), "QUOTE\"");
    std::string value;
    EXPECT_TRUE(GetSysDatabase().GetFieldValue("Artikel", "Raster", 25, "ArtNr", value));
    EXPECT_EQ(value, "A1");
    // The variable still holds "A1" from the lookup before, so the check after this one shows that
    // a miss also empties the output.
    EXPECT_FALSE(GetSysDatabase().GetFieldValue("Artikel", "Raster", 16, "ArtNr", value));
    EXPECT_EQ(value, "");
    auto wrongCount = GetSysDatabase().CreateQuery("select * from Artikel where ArtNr = ?");
    // SQLite itself reads an unbound placeholder as null and would quietly find no rows; the query
    // raises on the missing value instead.
    EXPECT_THROW(wrongCount->Open(), TSysQuery::eMinor);
}

TEST_F(SysDatabaseTest, ReopenedQueryShowsNewRowsAndNullsReadEmpty) {
    auto q = GetSysDatabase().CreateQuery("select ArtNr, Menge, Preis from Artikel");
    q->Open();
    EXPECT_TRUE(q->Eof());
    PlainExec(File, "insert into Artikel (ArtNr) values ('B1'); insert into Artikel (ArtNr, Menge, "
                    "Preis) values ('B2', 3, 2.5)");
    // Open buffered an empty result, so the two rows written since are not counted until the next
    // Open, which needs no Close before it.
    EXPECT_EQ(q->RecordCount(), 0);
    q->Open();
    ASSERT_EQ(q->RecordCount(), 2);
    ASSERT_TRUE(q->Locate("ArtNr", std::string("B1")));
    EXPECT_TRUE(q->FieldByName("Menge").IsNull());
    // A null reads as 0 and as an empty string, so IsNull is what distinguishes it from a stored
    // 0.
    EXPECT_EQ(q->FieldByName("Menge").AsInteger(), 0);
    EXPECT_EQ(q->FieldByName("Preis").AsString(), "");
    // Field names are matched without regard to case, both here and in FieldByName.
    ASSERT_TRUE(q->Locate("artnr", std::string("B2")));
    EXPECT_EQ(q->FieldByName("MENGE").AsString(), "3");
    EXPECT_EQ(q->FieldByName("Preis").AsFloat(), 2.5);
    EXPECT_EQ(q->FieldByName("Preis").AsString(), "2.5");
    EXPECT_THROW(q->FieldByName("Nichts"), TSysQuery::eMinor);
    EXPECT_FALSE(q->Locate("ArtNr", std::string("B3")));

    // The filter is applied to the rows already read: B1 has no Menge and is skipped, B2 has 3 and
    // is found, and FindNext then runs to the end.
    q->SetFilter([](TSysQuery& Q) { return !Q.FieldByName("Menge").IsNull(); });
    ASSERT_TRUE(q->FindFirst());
    EXPECT_EQ(q->FieldByName("ArtNr").AsString(), "B2");
    EXPECT_FALSE(q->FindNext());
    EXPECT_TRUE(q->Eof());
}

TEST_F(SysDatabaseTest, EditInsertPostAndCancelWriteOneRowByItsKey) {
    InsertArticle("C1", "QUADER", "", 25);
    InsertArticle("C2", "QUADER", "", 25);
    // Post has to write to Artikel although the select names the table in quotes and capitals.
    auto q = GetSysDatabase().CreateQuery("Select * from \"ARTIKEL\"");
    q->Open();
    ASSERT_TRUE(q->Locate("ArtNr", std::string("C2")));
    q->Edit();
    q->FieldByName("Menge").SetAsInteger(7);
    q->FieldByName("Preis").SetAsFloat(12.25);
    q->Post();
    // C1 keeping its nulls shows that the update reached just the row with the key C2.
    EXPECT_EQ(
        PlainRows(File, "select ArtNr, Menge, Preis from Artikel order by ArtNr"),
        (std::vector<std::vector<std::string>>{{"C1", "NULL", "NULL"}, {"C2", "7", "12.25"}}));

    q->Insert();
    q->FieldByName("ArtNr").SetAsString("C3");
    q->FieldByName("Raster").SetAsInteger(40);
    q->Post();
    // The posted row joins the buffer without a new Open, so 2 rows become 3.
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(PlainValue(File, "select Raster from Artikel where ArtNr = 'C3'"), "40");

    q->Insert();
    q->FieldByName("ArtNr").SetAsString("C4");
    // Cancel takes the pending row out of the buffer and writes nothing, so C4 is missing from
    // both counts.
    q->Cancel();
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(PlainValue(File, "select count(*) from Artikel"), "3");

    // a duplicate key is the database's error, and the row stays pending until cancelled
    q->Insert();
    q->FieldByName("ArtNr").SetAsString("C1");
    EXPECT_THROW(q->Post(), TSysQuery::eMinor);
    EXPECT_NE(q->Error().find("UNIQUE"), std::string::npos) << q->Error();
    EXPECT_EQ(q->State(), TSysQuery::dsInsert);
    q->Cancel();
    EXPECT_EQ(q->State(), TSysQuery::dsBrowse);

    // a row deleted meanwhile is not written over
    ASSERT_TRUE(q->Locate("ArtNr", std::string("C1")));
    PlainExec(File, "delete from Artikel where ArtNr = 'C1'");
    // C1 is still in the buffer, so Edit succeeds; it is Post that finds no row with this key and
    // raises.
    q->Edit();
    q->FieldByName("Menge").SetAsInteger(1);
    EXPECT_THROW(q->Post(), TSysQuery::eMinor);
    q->Cancel();
}

TEST_F(SysDatabaseTest, TransactionScopeRollsBackUnlessCommitted) {
    {
        // The braces end the scope before the checks, since the rollback happens when tr is
        // destroyed without Commit.
        TSysTransaction tr(GetSysDatabase());
        InsertArticle("D1", "QUADER", "", 25);
        EXPECT_TRUE(GetSysDatabase().InTransaction());
    }
    EXPECT_FALSE(GetSysDatabase().InTransaction());
    EXPECT_EQ(GetSysDatabase().CountRecords("select * from Artikel"), 0);
    {
        TSysTransaction tr(GetSysDatabase());
        InsertArticle("D2", "QUADER", "", 25);
        tr.Commit();
    }
    // This reads the file outside the wrapper's connection, so D2 is really stored, and D1 has not
    // come back with it.
    EXPECT_EQ(PlainValue(File, "select ArtNr from Artikel"), "D2");
}

TEST_F(SysDatabaseTest, ClosedWhileQueriesKeepStatementsAndReopened) {
    auto q = GetSysDatabase().CreateQuery("Select * from \"KATALOG\"");
    q->Open();
    q->Insert();
    q->FieldByName("ArtId").SetAsString("E1");
    q->FieldByName("GrId").SetAsInteger(1);
    // This Post uses q before the close; the one after the reopening shows that q can write again
    // without being opened anew.
    q->Post();
    // a reader still on its first row keeps every row over the close
    auto reader = GetSysDatabase().CreateQuery("select ArtId from Katalog union all select 'x'");
    reader->Open();
    GetSysDatabase().Close();
    EXPECT_FALSE(GetSysDatabase().Connected());
    EXPECT_EQ(reader->RecordCount(), 2);
    GetSysDatabase().Open("", File, "");
    q->Insert();
    q->FieldByName("ArtId").SetAsString("E2");
    q->FieldByName("GrId").SetAsInteger(2);
    q->Post();
    EXPECT_EQ(PlainValue(File, "select count(*) from Katalog"), "2");
}
} // namespace

namespace {
// A module's list may keep its query past the database's end (the test environments end in
// any order): the query then ends without touching the database.
TEST_F(SysDatabaseTest, AQueryMayOutliveItsDatabase) {
    // The test destroys its database, so it makes its own and leaves the shared one alone.
    auto db = std::make_unique<TSysDatabase>();
    db->Open("", File, "");
    // The literal row gives the query one row to keep although Katalog is empty.
    auto q = db->CreateQuery("select ArtId from Katalog union all select 'x'");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1);
    auto idle = db->CreateQuery(false);
    db.reset();
    EXPECT_EQ(q->RecordCount(), 1) << "the rows read stay";
    q.reset();
    idle.reset();
}
} // namespace

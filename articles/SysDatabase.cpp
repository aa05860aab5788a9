// The article database's one connection on SQLite and its buffered query objects, whose
// values always travel as bound parameters.
#include "SysDatabase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sqlite3.h>

#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysRtti.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

QV_RTTI_CLASS(SysDatabase, TSysDatabase) {}
QV_RTTI_CLASS(SysDatabase, TSysQuery) {}

namespace {
// Owned by the module: SysDatabaseInitialize creates it and SysDatabaseFinalize deletes it, so a
// reference from GetSysDatabase is valid only between the two.
TSysDatabase* GDatabase = nullptr;
} // namespace

// ---- values --------------------------------------------------------------------------------

std::string DbValueToText(const TDbValue& V) {
    // NULL falls through to the last return and gives an empty text, the same as an empty string;
    // a caller that must tell them apart asks TField::IsNull.
    if (const auto* s = std::get_if<std::string>(&V)) {
        return *s;
    }
    if (const auto* i = std::get_if<std::int64_t>(&V)) {
        return IntToStr(*i);
    }
    if (const auto* d = std::get_if<double>(&V)) {
        char buf[64];
        // Without a precision argument std::to_chars writes the shortest text that reads back as
        // the same double, with a "." whatever the locale: 0.1 gives "0.1" and 5.0 gives "5", the
        // same text as the integer 5. Locate relies on that.
        auto r = std::to_chars(buf, buf + sizeof(buf), *d);
        return std::string(buf, r.ptr);
    }
    return {};
}

// Table and column names cannot be bound as parameters, so they go into the SQL text in quotes. A
// quote inside the name is doubled: a"b becomes "a""b".
std::string QuoteIdentifier(std::string_view Name) {
    std::string r = "\"";
    for (char c : Name) {
        r += c;
        if (c == '"') {
            r += '"';
        }
    }
    return r + "\"";
}

// ---- statements ----------------------------------------------------------------------------

struct TSysQuery::TStatement {
    sqlite3_stmt* Stmt = nullptr;
    // Finalising here frees the statement on each path that drops the owner, exceptions included;
    // sqlite3_finalize accepts null, as left by a failed prepare.
    ~TStatement() { sqlite3_finalize(Stmt); }
};

// Compiles the text into a statement that the caller owns. The text must hold exactly one
// statement: "select 1;" passes because nothing but blanks follows, while "select 1; select 2"
// raises with the rest in the message.
std::unique_ptr<TSysQuery::TStatement> TSysQuery::PrepareText(const std::string& Text) const {
    QV_ASSERT_MSG(FDb.Connected(), "TSysQuery: Datenbank nicht verbunden");
    auto s = std::make_unique<TStatement>();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(FDb.Handle(), Text.c_str(), static_cast<int>(Text.size()), &s->Stmt,
                           &tail) != SQLITE_OK) {
        throw eMinor(sqlite3_errmsg(FDb.Handle()));
    }
    // SQLite reports success without a statement when the text holds only blanks or comments;
    // stepping a null statement later would be an error.
    if (!s->Stmt) {
        throw eMinor("leere Anweisung");
    }
    // One statement per query: a second one after ";" would run unseen.
    if (tail && !Trim(std::string_view(tail)).empty()) {
        throw eMinor("mehr als eine Anweisung: " + std::string(tail));
    }
    return s;
}

// Binds the values by position, so their order must follow the "?" marks in the text. The counts
// must match exactly: "a = ? and b = ?" with one value raises "2 Parameter erwartet, 1 gegeben",
// since SQLite would silently take an unbound mark as NULL.
void TSysQuery::Bind(TStatement& S, const std::vector<TDbValue>& Values) const {
    const int n = sqlite3_bind_parameter_count(S.Stmt);
    if (n != static_cast<int>(Values.size())) {
        throw eMinor(
            SafeFormat("%d Parameter erwartet, %d gegeben", {n, static_cast<int>(Values.size())}));
    }
    for (int i = 0; i < n; ++i) {
        const TDbValue& v = Values[static_cast<size_t>(i)];
        int rc = SQLITE_OK;
        if (const auto* s = std::get_if<std::string>(&v)) {
            // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it copy the
            // text, so Values may go away before the statement is stepped, as the temporary list
            // in KeyColumns does.
            rc = sqlite3_bind_text(S.Stmt, i + 1, s->data(), static_cast<int>(s->size()),
                                   SQLITE_TRANSIENT);
        } else if (const auto* x = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(S.Stmt, i + 1, *x);
        } else if (const auto* d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(S.Stmt, i + 1, *d);
        } else {
            rc = sqlite3_bind_null(S.Stmt, i + 1);
        }
        if (rc != SQLITE_OK) {
            throw eMinor(sqlite3_errmsg(FDb.Handle()));
        }
    }
}

// ---- TSysDatabase --------------------------------------------------------------------------

TSysDatabase::TSysDatabase() = default;

// Queries may outlive the database object. The flag keeps their destructors from reaching into the
// dead FQueries, and sqlite3_close_v2 leaves the handle alive until their last statement is
// finalised.
TSysDatabase::~TSysDatabase() {
    for (TSysQuery* q : FQueries) {
        q->FDbGone = true;
    }
    if (FConnection) {
        sqlite3_close_v2(FConnection);
    }
}

void TSysDatabase::Open(const std::string& Server, const std::string& Database,
                        const std::string& User) {
    FServer = Server;
    FDatabase = Database;
    FUser = User;
    QV_ASSERT_MSG(!Connected(), "TSysDatabase.Open: bereits verbunden");
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(Database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. Its message belongs to that
        // handle, so it is copied before the close; without a handle the text comes from the
        // result code.
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw eMinor(SafeFormat("%s: %s", {Database, msg}));
    }
    sqlite3_extended_result_codes(db, 0);
    // Applies a timeout that was set before the connection existed; SetBusyTimeout covers the case
    // of an open one.
    sqlite3_busy_timeout(db, FBusyTimeoutMs);
    FConnection = db;
}

void TSysDatabase::Close() {
    if (!FConnection) {
        return;
    }
    // Has to run before the connection goes: each query reads its remaining rows into its buffer,
    // so open data sets can still be browsed after the close, and drops its statements, which
    // would make sqlite3_close refuse.
    for (TSysQuery* q : FQueries) {
        q->ReleaseStatements();
    }
    sqlite3* db = FConnection;
    // Cleared before the close is tried, so the object counts as disconnected even when this
    // method raises.
    FConnection = nullptr;
    if (sqlite3_close(db) != SQLITE_OK) {
        // queries still hold statements: the handle closes when the last one is finalised
        eMinor e(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        GlobalLogger().Add(lcError, "%s.Close: %s=%s",
                           {GetClassName(), e.ClassName(), std::string(e.what())});
        throw e;
    }
}

void CloseSysDatabase(TSysDatabase* Db) {
    if (Db) {
        Db->Close();
    }
}

void TSysDatabase::SetBusyTimeout(int Ms) {
    FBusyTimeoutMs = Ms;
    if (FConnection) {
        sqlite3_busy_timeout(FConnection, Ms);
    }
}

// Only builds the query; the SQL is neither checked nor run until Open or ExecSQL. A blank text
// adds no line, which leaves the SQL to be filled in by the caller.
std::unique_ptr<TSysQuery> TSysDatabase::CreateQuery(const std::string& Sql, bool ReadOnly) {
    auto q = std::make_unique<TSysQuery>(*this);
    if (!Trim(Sql).empty()) {
        q->Sql().Add(Sql);
    }
    return q;
}

std::unique_ptr<TSysQuery> TSysDatabase::CreateQuery(std::string_view Fmt, TVarRecs Args,
                                                     bool ReadOnly) {
    return CreateQuery(SafeFormat(Fmt, Args), ReadOnly);
}

std::unique_ptr<TSysQuery> TSysDatabase::CreateQuery(bool ReadOnly) {
    return std::make_unique<TSysQuery>(*this);
}

// Reads one field of the row whose IdColumn equals Id. False means no such row or a database
// error, which is shown to the user; a NULL field gives true with an empty Value.
bool TSysDatabase::GetFieldValue(const std::string& Table, const std::string& IdColumn,
                                 std::int64_t Id, const std::string& Field, std::string& Value) {
    Value.clear();
    try {
        auto q =
            CreateQuery("select " + QuoteIdentifier(Field) + " from " + QuoteIdentifier(Table) +
                        " where " + QuoteIdentifier(IdColumn) + " = ?");
        q->SetParams({Id});
        q->Open();
        if (q->Eof()) {
            return false;
        }
        Value = q->Fields(0).AsString();
        return true;
    } catch (const Exception& e) {
        ShowExceptionMessage(e);
        return false;
    }
}

// A failure to build the query is shown and raised again. One that occurs while the statement runs
// ends in the false of TryExecSQL, which is not passed on.
void TSysDatabase::ExecuteQuery(const std::string& Sql) {
    std::unique_ptr<TSysQuery> q;
    try {
        q = CreateQuery(Sql);
    } catch (const Exception& e) {
        ShowExceptionMessage(e);
        throw;
    }
    q->TryExecSQL();
}

void TSysDatabase::ExecuteQuery(std::string_view Fmt, TVarRecs Args) {
    ExecuteQuery(SafeFormat(Fmt, Args));
}

// Counts the rows the query returns by walking through them, so "select count(*) from x" gives 1
// and not the count itself. An error is shown and gives 0, like an empty result.
int TSysDatabase::CountRecords(const std::string& Sql) {
    try {
        auto q = CreateQuery(Sql);
        q->Open();
        int n = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            ++n;
        }
        return n;
    } catch (const Exception& e) {
        ShowExceptionMessage(e);
        return 0;
    }
}

int TSysDatabase::CountRecords(std::string_view Fmt, TVarRecs Args) {
    return CountRecords(SafeFormat(Fmt, Args));
}

void TSysDatabase::ClearTable(const std::string& Table) {
    CreateQuery("delete from " + QuoteIdentifier(Table))->TryExecSQL();
}

void TSysDatabase::DropTable(const std::string& Table) {
    TryDropTable(Table);
}

// False also when the table does not exist, since SQLite rejects dropping an unknown table.
bool TSysDatabase::TryDropTable(const std::string& Table) {
    return CreateQuery("drop table " + QuoteIdentifier(Table))->TryExecSQL();
}

// Opens a harmless query on the column and returns the error text, or an empty text when table and
// column both exist. The names go in unquoted, so they must be plain identifiers and no reserved
// words.
std::string TSysDatabase::ProbeMessage(const std::string& Table, const std::string& Column) {
    // Plain names as the message texts show them (SQLite quotes neither in its answers).
    try {
        auto q = CreateQuery("select * from " + Table + " where " + Column + " is null");
        q->Open();
        q->Close();
        return {};
    } catch (const TSysQuery::eMinor& e) {
        return e.what();
    }
}

// Probes with the column "Id", which the table need not have: "no such column" still proves that
// the table was found. An error that fits neither case, such as a locked database, raises instead
// of passing for a missing table.
bool TSysDatabase::TableExists(const std::string& Table) {
    const std::string m = ProbeMessage(Table, "Id");
    if (m.empty()) {
        return true;
    }
    if (ContainsText(m, "no such table")) {
        return false;
    }
    if (ContainsText(m, "no such column")) {
        return true;
    }
    if (ContainsText(m, "'" + Table + "'")) {
        return false;
    }
    if (ContainsText(m, "[Id]")) {
        return true;
    }
    throw eMinor(SafeFormat("Datenbankfehler bei TableExists(%s): %s", {Table, m}));
}

// A missing table counts as a missing column and gives false; other errors raise.
bool TSysDatabase::FieldExists(const std::string& Table, const std::string& Column) {
    const std::string m = ProbeMessage(Table, Column);
    if (m.empty()) {
        return true;
    }
    if (ContainsText(m, "no such table") || ContainsText(m, "no such column") ||
        ContainsText(m, "'" + Table + "'") || ContainsText(m, "[" + Column + "]")) {
        return false;
    }
    throw eMinor(SafeFormat("Datenbankfehler bei FieldExists(%s, %s): %s", {Table, Column, m}));
}

void TSysDatabase::Exec(const char* Sql) {
    QV_ASSERT_MSG(Connected(), "TSysDatabase: nicht verbunden");
    char* err = nullptr;
    if (sqlite3_exec(FConnection, Sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is allocated by SQLite, so it is copied first and then released with
        // sqlite3_free, which accepts null.
        std::string msg = err ? err : sqlite3_errmsg(FConnection);
        sqlite3_free(err);
        throw eMinor(msg);
    }
}

// SQLite does not nest "begin": a second start inside an open transaction raises.
void TSysDatabase::StartTransaction() {
    Exec("begin");
}
void TSysDatabase::Commit() {
    Exec("commit");
}
void TSysDatabase::Rollback() {
    Exec("rollback");
}
bool TSysDatabase::InTransaction() const {
    // Asks SQLite instead of keeping a flag, because some errors make SQLite roll back on its own.
    // Autocommit is off exactly while a transaction is open.
    return FConnection && sqlite3_get_autocommit(FConnection) == 0;
}

TSysDatabase& GetSysDatabase() {
    QV_ASSERT_MSG(GDatabase, "TSysDatabase: Modul nicht gestartet");
    return *GDatabase;
}

void SysDatabaseInitialize() {
    QV_ASSERT_MSG(!GDatabase, "TSysDatabase: schon erzeugt");
    RegisterRttiTypes<TSysDatabase, TSysQuery>();
    GDatabase = new TSysDatabase();
}

void SysDatabaseFinalize() {
    delete GDatabase;
    GDatabase = nullptr;
}

// ---- TSysTransaction -----------------------------------------------------------------------

TSysTransaction::TSysTransaction(TSysDatabase& Db) : FDb(Db) {
    FDb.StartTransaction();
}

TSysTransaction::~TSysTransaction() {
    // Runs when the scope is left without Commit or Rollback. If SQLite has already rolled back by
    // itself, a further "rollback" would fail, hence the second test. Exceptions are swallowed
    // because one leaving a destructor ends the program.
    if (FOpen && FDb.InTransaction()) {
        try {
            FDb.Rollback();
        } catch (const Exception&) {
        }
    }
}

void TSysTransaction::Commit() {
    FOpen = false;
    FDb.Commit();
}

void TSysTransaction::Rollback() {
    FOpen = false;
    FDb.Rollback();
}

// ---- TSysQuery -----------------------------------------------------------------------------

TSysQuery::TSysQuery(TSysDatabase& Db) : FDb(Db) {
    // The database keeps a plain pointer to each query so that Close and its destructor can reach
    // them; the destructor below takes it out again.
    FDb.FQueries.push_back(this);
}

TSysQuery::~TSysQuery() {
    FPosted.reset();
    if (!FDbGone) {
        std::erase(FDb.FQueries, this);
    }
}

void TSysQuery::ReleaseStatements() {
    // the rows not read yet are kept: the data set stays as it was
    try {
        // FetchRow raises on a failing step; the rows read up to then stay in the buffer and the
        // query stays open with them.
        FetchAll();
    } catch (const Exception&) {
        FCursor.reset();
    }
    FPosted.reset();
    FPostedText.clear();
}

void TSysQuery::SqlAdd(const std::string& Line) {
    FSql.Add(Line);
}

void TSysQuery::SqlAdd(std::string_view Fmt, TVarRecs Args) {
    FSql.Add(SafeFormat(Fmt, Args));
}

std::string TSysQuery::SqlText() const {
    std::string text;
    for (int i = 0; i < FSql.Count(); ++i) {
        if (i > 0) {
            // The line break keeps words of neighbouring lines apart and ends a "--" comment at
            // its own line: "select *" and "from Artikel" stay two tokens runs.
            text += '\n';
        }
        text += FSql[i];
    }
    return text;
}

// Records the message in FError before raising, so the reason can still be read after TryExecSQL
// has turned the exception into false.
void TSysQuery::Fail(const std::string& Message) {
    FError = Message;
    throw eMinor(Message);
}

// Runs the text with a statement of its own, so the rows of an open data set are not touched. Rows
// the statement returns are stepped over and dropped.
void TSysQuery::ExecSQL() {
    FError.clear();
    FRowsAffected = 0;
    try {
        auto s = PrepareText(SqlText());
        Bind(*s, FParams);
        int rc;
        while ((rc = sqlite3_step(s->Stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            throw eMinor(sqlite3_errmsg(FDb.Handle()));
        }
        // SQLite counts the rows of the latest insert, update or delete on the connection; a
        // "create" or "drop" does not change that number, so it has a meaning only after those
        // three.
        FRowsAffected = sqlite3_changes(FDb.Handle());
    } catch (const eMinor& e) {
        Fail(e.what());
    }
}

bool TSysQuery::TryExecSQL() {
    try {
        ExecSQL();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Keeps two names per column: the one shown, for field lookups, and the table and column it comes
// from, for Post. "select Menge as m from Artikel" gives "m" with origin Artikel.Menge. SQLite
// returns null as origin of an expression; it is stored as an empty text, which KeyColumns
// rejects.
void TSysQuery::ReadColumns(TStatement& S) {
    const int n = sqlite3_column_count(S.Stmt);
    FColumns.resize(static_cast<size_t>(n));
    FOriginTables.resize(static_cast<size_t>(n));
    FOriginColumns.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(S.Stmt, i);
        const char* table = sqlite3_column_table_name(S.Stmt, i);
        const char* origin = sqlite3_column_origin_name(S.Stmt, i);
        FColumns[static_cast<size_t>(i)] = name ? name : "";
        FOriginTables[static_cast<size_t>(i)] = table ? table : "";
        FOriginColumns[static_cast<size_t>(i)] = origin ? origin : "";
    }
}

// Runs the query with FParams and buffers only the first row; the others are fetched when HasRow
// asks for them. On failure the query is closed again and the error kept in FError.
void TSysQuery::Open() {
    Close();
    FError.clear();
    try {
        auto s = PrepareText(SqlText());
        Bind(*s, FParams);
        ReadColumns(*s);
        FCursor = std::move(s);
        // the first step runs here, so that a locked or broken statement fails at Open
        FetchRow();
    } catch (const eMinor& e) {
        Close();
        Fail(e.what());
    }
    FState = dsBrowse;
    FPos = 0;
}

bool TSysQuery::FetchRow() {
    if (!FCursor) {
        return false;
    }
    sqlite3_stmt* st = FCursor->Stmt;
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        // The message is taken before the cursor is dropped, as finalising the statement may
        // change it. Dropping the cursor at the end of the rows also frees its read lock, and
        // later calls return false at once.
        std::string msg = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(FDb.Handle());
        FCursor.reset();
        if (!msg.empty()) {
            Fail(msg);
        }
        return false;
    }
    const int n = static_cast<int>(FColumns.size());
    // Growing FRows may move its rows, so a reference to a row must not be held across a fetch.
    std::vector<TDbValue>& row = FRows.emplace_back();
    row.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
            break;
        case SQLITE_FLOAT:
            row.emplace_back(sqlite3_column_double(st, i));
            break;
        case SQLITE_NULL:
            row.emplace_back(std::monostate{});
            break;
        default: {
            // Text and blobs both end up as strings. sqlite3_column_text has to come before
            // sqlite3_column_bytes, so that the length is that of the converted text; the length
            // also keeps zero bytes inside the value.
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            row.emplace_back(
                std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, i))));
        }
        }
    }
    return true;
}

// Fetches just as far as needed: with one row buffered, Index 3 steps the cursor up to three
// times. False means the result ends before Index. A failing step raises here, and so out of Next
// or Eof too.
bool TSysQuery::HasRow(int Index) {
    while (static_cast<int>(FRows.size()) <= Index && FetchRow()) {
    }
    return Index < static_cast<int>(FRows.size());
}

void TSysQuery::FetchAll() {
    while (FetchRow()) {
    }
}

int TSysQuery::RecordCount() {
    // The count is known only once the whole result is in memory; the current position stays where
    // it was.
    FetchAll();
    return static_cast<int>(FRows.size());
}

// Drops rows, columns, an unposted edit and the cached key columns, but leaves the SQL text and
// the parameters, so Open can run the same query again.
void TSysQuery::Close() {
    FCursor.reset();
    FState = dsInactive;
    FRows.clear();
    FColumns.clear();
    FOriginTables.clear();
    FOriginColumns.clear();
    FEditRow.clear();
    FModified.clear();
    FKeyColumns.clear();
    FPos = 0;
}

void TSysQuery::CheckBrowsing(const char* Operation) const {
    QV_ASSERT_MSG(FState == dsBrowse, SafeFormat("TSysQuery.%s im Zustand %s",
                                                 {Operation, TEnum<TState>::Name(FState)}));
}

void TSysQuery::First() {
    CheckBrowsing("First");
    FPos = 0;
}

void TSysQuery::Next() {
    CheckBrowsing("Next");
    // Moves at most one past the last row. The new row is not fetched here, only when Eof or
    // another call asks for it.
    if (HasRow(FPos)) {
        ++FPos;
    }
}

bool TSysQuery::Eof() {
    // Fetches the current row if it is not buffered yet. A loop must therefore call Eof after Next
    // and before it reads a field, because CurrentRow only looks into the buffer.
    return FState == dsInactive || !HasRow(FPos);
}

const std::vector<TDbValue>& TSysQuery::CurrentRow() const {
    // While editing, fields read the pending copy, so a value just set is seen at once although
    // the buffered row is still the old one.
    if (FState == dsEdit || FState == dsInsert) {
        return FEditRow;
    }
    QV_ASSERT_MSG(FState == dsBrowse && FPos < static_cast<int>(FRows.size()),
                  "TSysQuery: keine aktuelle Zeile");
    return FRows[static_cast<size_t>(FPos)];
}

int TSysQuery::FindFieldIndex(std::string_view Name) const {
    for (size_t i = 0; i < FColumns.size(); ++i) {
        if (SameText(FColumns[i], Name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TSysQuery::TField TSysQuery::Fields(int Index) {
    QV_ASSERT(Index >= 0 && Index < FieldCount());
    // The field holds the query and a column index, no row: its value is looked up at each access
    // and follows the position of the query.
    return TField(*this, Index);
}

TSysQuery::TField TSysQuery::FieldByName(std::string_view Name) {
    const int i = FindFieldIndex(Name);
    if (i < 0) {
        throw eMinor(SafeFormat("Feld '%s' nicht gefunden", {std::string(Name)}));
    }
    return TField(*this, i);
}

// Searches from the first row and compares as text, so the integer 5 finds a "5" in a text column,
// and upper and lower case differ. Without a match the position stays unchanged.
bool TSysQuery::Locate(std::string_view Column, const TDbValue& Value) {
    CheckBrowsing("Locate");
    const int c = FindFieldIndex(Column);
    if (c < 0) {
        throw eMinor(SafeFormat("Feld '%s' nicht gefunden", {std::string(Column)}));
    }
    const std::string wanted = DbValueToText(Value);
    for (int r = 0; HasRow(r); ++r) {
        const TDbValue& v = FRows[static_cast<size_t>(r)][static_cast<size_t>(c)];
        // NULL is skipped explicitly, since its text is empty and would otherwise match a search
        // for an empty string.
        if (!std::holds_alternative<std::monostate>(v) && DbValueToText(v) == wanted) {
            FPos = r;
            return true;
        }
    }
    return false;
}

bool TSysQuery::FindFirst() {
    CheckBrowsing("FindFirst");
    // Places the position before the first row, so that FindNext begins at row 0.
    FPos = -1;
    return FindNext();
}

bool TSysQuery::FindNext() {
    CheckBrowsing("FindNext");
    for (int r = FPos + 1; HasRow(r); ++r) {
        // The position is set before the filter runs, because the filter reads its fields from the
        // current row. Without a filter every row matches.
        FPos = r;
        if (!FFilter || FFilter(*this)) {
            return true;
        }
    }
    // All rows are buffered by now, so this is the position after the last one and Eof is true.
    FPos = static_cast<int>(FRows.size());
    return false;
}

void TSysQuery::Edit() {
    CheckBrowsing("Edit");
    QV_ASSERT_MSG(!Eof(), "TSysQuery.Edit: keine aktuelle Zeile");
    // the cursor is done before its table changes
    FetchAll();
    // Works on a copy. The row in FRows keeps its old values, which PostEdit needs to find the
    // record and which Cancel falls back to.
    FEditRow = FRows[static_cast<size_t>(FPos)];
    FModified.assign(FColumns.size(), false);
    FState = dsEdit;
}

void TSysQuery::Insert() {
    CheckBrowsing("Insert");
    FetchAll();
    // The position is not moved, so Cancel returns to the row that was current before.
    FEditRow.assign(FColumns.size(), std::monostate{});
    FModified.assign(FColumns.size(), false);
    FState = dsInsert;
}

void TSysQuery::Cancel() {
    if (FState == dsEdit || FState == dsInsert) {
        FState = dsBrowse;
        FEditRow.clear();
        FModified.clear();
    }
}

// Returns the primary key of the table behind the query and keeps it until Close. Raises when a
// column is an expression or comes from another table, or when the table declares no primary key,
// since then no single row could be addressed.
std::vector<std::string> TSysQuery::KeyColumns() {
    if (!FKeyColumns.empty()) {
        return FKeyColumns;
    }
    const std::string& table = FOriginTables.empty() ? std::string() : FOriginTables[0];
    for (const std::string& t : FOriginTables) {
        if (t.empty() || t != table) {
            throw eMinor("Post: die Abfrage liest nicht genau eine Tabelle");
        }
    }
    auto s = PrepareText("select name, pk from pragma_table_info(?) where pk > 0 order by pk");
    Bind(*s, {table});
    while (sqlite3_step(s->Stmt) == SQLITE_ROW) {
        FKeyColumns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s->Stmt, 0)));
    }
    if (FKeyColumns.empty()) {
        throw eMinor(SafeFormat("Post: Tabelle %s hat keinen Primärschlüssel", {table}));
    }
    return FKeyColumns;
}

// Keeps the last statement prepared: posting many rows with the same changed columns gives the
// same text and compiles it only once.
void TSysQuery::RunPosted(const std::string& Text, const std::vector<TDbValue>& Values) {
    if (!FPosted || FPostedText != Text) {
        FPosted.reset();
        FPosted = PrepareText(Text);
        FPostedText = Text;
    }
    // SQLite refuses new bindings on a statement that was stepped and not reset.
    sqlite3_reset(FPosted->Stmt);
    sqlite3_clear_bindings(FPosted->Stmt);
    Bind(*FPosted, Values);
    const int rc = sqlite3_step(FPosted->Stmt);
    if (rc != SQLITE_DONE) {
        std::string msg = sqlite3_errmsg(FDb.Handle());
        sqlite3_reset(FPosted->Stmt);
        throw eMinor(msg);
    }
    FRowsAffected = sqlite3_changes(FDb.Handle());
    // Resetting right away ends the statement, so it holds no lock between two posts.
    sqlite3_reset(FPosted->Stmt);
}

void TSysQuery::PostInsert() {
    KeyColumns(); // checks that the query reads one table
    std::string cols, marks;
    std::vector<TDbValue> values;
    for (size_t i = 0; i < FColumns.size(); ++i) {
        // Columns never set are left out, so the defaults of the table apply to them. Setting
        // ArtNr and Menge gives ("ArtNr", "Menge") values (?, ?); with nothing set, "default
        // values" is used.
        if (!FModified[i]) {
            continue;
        }
        cols += (values.empty() ? "" : ", ") + QuoteIdentifier(FOriginColumns[i]);
        marks += values.empty() ? "?" : ", ?";
        values.push_back(FEditRow[i]);
    }
    const std::string text =
        values.empty() ? "insert into " + QuoteIdentifier(FOriginTables[0]) + " default values"
                       : "insert into " + QuoteIdentifier(FOriginTables[0]) + " (" + cols +
                             ") values (" + marks + ")";
    RunPosted(text, values);
    FRows.push_back(FEditRow);
    // Insert has already fetched all rows, so the new one is the last in the buffer and becomes
    // the current row.
    FPos = RecordCount() - 1;
}

void TSysQuery::PostEdit() {
    const std::vector<std::string> keys = KeyColumns();
    std::string sets;
    std::vector<TDbValue> values;
    for (size_t i = 0; i < FColumns.size(); ++i) {
        if (FModified[i]) {
            sets += (values.empty() ? "" : ", ") + QuoteIdentifier(FOriginColumns[i]) + " = ?";
            values.push_back(FEditRow[i]);
        }
    }
    // Nothing was set, so no statement runs and Post simply returns to browsing.
    if (values.empty()) {
        return;
    }
    std::string where;
    const std::vector<TDbValue>& old = FRows[static_cast<size_t>(FPos)];
    for (const std::string& k : keys) {
        int c = -1;
        for (size_t i = 0; i < FOriginColumns.size(); ++i) {
            if (SameText(FOriginColumns[i], k)) {
                c = static_cast<int>(i);
            }
        }
        if (c < 0) {
            throw eMinor(SafeFormat("Post: Schlüsselspalte %s fehlt in der Abfrage", {k}));
        }
        where += (where.empty() ? " where " : " and ") + QuoteIdentifier(k) + " = ?";
        // The key values come from the old row, so a key column can itself be changed. They follow
        // the new values, in the order of the marks: setting Menge to 5 for ArtNr A1 binds 5, then
        // "A1".
        values.push_back(old[static_cast<size_t>(c)]);
    }
    RunPosted("update " + QuoteIdentifier(FOriginTables[0]) + " set " + sets + where, values);
    // No row affected means that the old key is no longer in the table; the buffered row then
    // keeps its old values.
    if (FRowsAffected != 1) {
        throw eMinor("Post: die Zeile wurde inzwischen geändert oder gelöscht");
    }
    FRows[static_cast<size_t>(FPos)] = FEditRow;
}

void TSysQuery::Post() {
    QV_ASSERT_MSG(FState == dsEdit || FState == dsInsert, "TSysQuery.Post: weder Edit noch Insert");
    FError.clear();
    try {
        if (FState == dsInsert) {
            PostInsert();
        } else {
            PostEdit();
        }
    } catch (const eMinor& e) {
        // Raises before the state changes, so after a failed Post the edit is still pending: the
        // caller can correct the values and post again, or call Cancel.
        Fail(e.what());
    }
    FState = dsBrowse;
    FEditRow.clear();
    FModified.clear();
}

// ---- TSysQuery::TField ---------------------------------------------------------------------

const std::string& TSysQuery::TField::FieldName() const {
    return FQuery.FColumns[static_cast<size_t>(FIndex)];
}

const TDbValue& TSysQuery::TField::Value() const {
    return FQuery.CurrentRow()[static_cast<size_t>(FIndex)];
}

bool TSysQuery::TField::IsNull() const {
    return std::holds_alternative<std::monostate>(Value());
}

std::string TSysQuery::TField::AsString() const {
    return DbValueToText(Value());
}

std::int64_t TSysQuery::TField::AsInteger() const {
    const TDbValue& v = Value();
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        return *i;
    }
    if (const auto* d = std::get_if<double>(&v)) {
        // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The limit lies just below
        // the 64-bit maximum of about 9.22e18, beyond which std::llround has no defined result;
        // such values, infinities and NaN give 0.
        return std::isfinite(*d) && std::fabs(*d) < 9.0e18 ? std::llround(*d) : 0;
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        std::int64_t r = 0;
        // An empty text counts as 0, like NULL; a text that is no integer raises with its value
        // and field name.
        if (s->empty() || TryStrToInt64(Trim(*s), r)) {
            return r;
        }
        throw eMinor(
            SafeFormat("'%s' ist kein gültiger Integerwert für Feld '%s'", {*s, FieldName()}));
    }
    return 0;
}

double TSysQuery::TField::AsFloat() const {
    const TDbValue& v = Value();
    if (const auto* d = std::get_if<double>(&v)) {
        return *d;
    }
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        return static_cast<double>(*i);
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        // Unlike AsInteger, a text that is no number does not raise but gives 0.0.
        return StrToFloatAutoDef(Trim(*s), 0.0);
    }
    return 0.0;
}

void TSysQuery::TField::SetValue(TDbValue V) {
    QV_ASSERT_MSG(FQuery.FState == dsEdit || FQuery.FState == dsInsert,
                  "TSysQuery: Feld nur in Edit oder Insert zu setzen");
    FQuery.FEditRow[static_cast<size_t>(FIndex)] = std::move(V);
    // Marks the column even when the value equals the old one, so Post writes it in any case.
    FQuery.FModified[static_cast<size_t>(FIndex)] = true;
}

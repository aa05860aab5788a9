// The article database's one connection on SQLite and its buffered query objects, whose
// values always travel as bound parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysKernel.h"
#include "SysRtti.Base.h"
#include "SysVarRec.h"

struct sqlite3;
struct sqlite3_stmt;

// A value of a column or a parameter; the empty state is SQL NULL.
using TDbValue = std::variant<std::monostate, std::int64_t, double, std::string>;

class TSysQuery;

class TSysDatabase : public TObject {
    QV_CLASS(TSysDatabase, TObject)
public:
    QV_EXCEPTIONS(TSysDatabase);

    TSysDatabase();
    ~TSysDatabase() override;
    TSysDatabase(const TSysDatabase&) = delete;
    TSysDatabase& operator=(const TSysDatabase&) = delete;

    // Opens (or creates) the file read-write; a file that cannot be opened raises eMinor with
    // SQLite's text. Opening an open connection fails an assertion.
    void Open(const std::string& Server, const std::string& Database, const std::string& User);
    // An error while disconnecting is logged and raised again.
    void Close();
    bool Connected() const { return FConnection != nullptr; }
    const std::string& Database() const { return FDatabase; }
    const std::string& Server() const { return FServer; }
    const std::string& User() const { return FUser; }
    // Milliseconds a statement waits for a lock another program instance holds.
    void SetBusyTimeout(int Ms);
    int BusyTimeout() const { return FBusyTimeoutMs; }

    // A blank statement leaves the query's text empty.
    std::unique_ptr<TSysQuery> CreateQuery(const std::string& Sql, bool ReadOnly = false);
    // A literal statement is a statement, not a read-only flag.
    std::unique_ptr<TSysQuery> CreateQuery(const char* Sql, bool ReadOnly = false) {
        return CreateQuery(std::string(Sql), ReadOnly);
    }
    std::unique_ptr<TSysQuery> CreateQuery(std::string_view Fmt, TVarRecs Args, bool ReadOnly);
    std::unique_ptr<TSysQuery> CreateQuery(bool ReadOnly = false);

    bool GetFieldValue(const std::string& Table, const std::string& IdColumn, std::int64_t Id,
                       const std::string& Field, std::string& Value);
    void ExecuteQuery(const std::string& Sql);
    void ExecuteQuery(std::string_view Fmt, TVarRecs Args);
    int CountRecords(const std::string& Sql);
    int CountRecords(std::string_view Fmt, TVarRecs Args);
    void ClearTable(const std::string& Table);
    void DropTable(const std::string& Table);
    bool TryDropTable(const std::string& Table);
    // A message of SQLite other than the probe's answers raises eMinor with that message.
    bool TableExists(const std::string& Table);
    bool FieldExists(const std::string& Table, const std::string& Column);

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // The SQLite handle, for the query objects.
    sqlite3* Handle() const { return FConnection; }

private:
    // The probe of TableExists and FieldExists: empty when it ran, else SQLite's message.
    std::string ProbeMessage(const std::string& Table, const std::string& Column);
    void Exec(const char* Sql);
    friend class TSysQuery;

    std::string FServer;
    std::string FDatabase;
    std::string FUser;
    sqlite3* FConnection = nullptr;
    int FBusyTimeoutMs = 5000;
    // Queries on this connection; their kept statements are finalised before it closes.
    std::vector<TSysQuery*> FQueries;
};

// The single instance (made by the library's module start).
TSysDatabase& GetSysDatabase();
// Closes the connection of Db; a missing object does nothing.
void CloseSysDatabase(TSysDatabase* Db);

// A transaction rolled back unless committed.
class TSysTransaction {
public:
    explicit TSysTransaction(TSysDatabase& Db);
    ~TSysTransaction();
    TSysTransaction(const TSysTransaction&) = delete;
    TSysTransaction& operator=(const TSysTransaction&) = delete;
    void Commit();
    void Rollback();

private:
    TSysDatabase& FDb;
    bool FOpen = true;
};

// A query whose statement text is built in FSql and whose values are bound to its "?"
// parameters. Rows read are kept in a buffer (fetched as the cursor moves, all of them for a
// count or a write), so that moving, counting and locating work as on a client data set;
// Edit/Insert/Post write one row of a one-table query by its key.
class TSysQuery : public TObject {
    QV_CLASS(TSysQuery, TObject)
public:
    QV_EXCEPTIONS(TSysQuery);
    QV_NESTED_ENUM(TSysQuery, TState, dsInactive, dsBrowse, dsEdit, dsInsert)

    // A column of the current row.
    class TField {
    public:
        TField(TSysQuery& Query, int Index) : FQuery(Query), FIndex(Index) {}
        const std::string& FieldName() const;
        bool IsNull() const;
        // NULL reads as an empty text or 0.
        std::string AsString() const;
        std::int64_t AsInteger() const;
        double AsFloat() const;
        const TDbValue& Value() const;
        // Only while the query edits or inserts.
        void SetValue(TDbValue V);
        void SetAsString(const std::string& S) { SetValue(S); }
        void SetAsInteger(std::int64_t I) { SetValue(I); }
        void SetAsFloat(double D) { SetValue(D); }
        void Clear() { SetValue(std::monostate{}); }

    private:
        TSysQuery& FQuery;
        int FIndex;
    };

    explicit TSysQuery(TSysDatabase& Db);
    ~TSysQuery() override;
    TSysQuery(const TSysQuery&) = delete;
    TSysQuery& operator=(const TSysQuery&) = delete;

    TStringList& Sql() { return FSql; }
    const TStringList& Sql() const { return FSql; }
    void SqlAdd(const std::string& Line);
    void SqlAdd(std::string_view Fmt, TVarRecs Args);
    // The lines of FSql as one statement.
    std::string SqlText() const;
    const std::string& Error() const { return FError; }

    // Values for the "?" parameters in order; kept over Open and ExecSQL until changed.
    void SetParams(std::vector<TDbValue> Values) { FParams = std::move(Values); }
    void SetParams(std::initializer_list<TDbValue> Values) { FParams = Values; }
    void AddParam(TDbValue Value) { FParams.push_back(std::move(Value)); }
    void ClearParams() { FParams.clear(); }
    const std::vector<TDbValue>& Params() const { return FParams; }

    // Runs the statement; a failure sets FError to SQLite's text and raises eMinor.
    void ExecSQL();
    bool TryExecSQL();
    // Rows changed by the last ExecSQL.
    int RowsAffected() const { return FRowsAffected; }

    // Closes and opens again, so the statement of FSql is taken anew.
    void Open();
    void Close();
    bool Active() const { return FState != dsInactive; }
    TState State() const { return FState; }

    void First();
    void Next();
    bool Eof();
    bool IsEmpty() { return !HasRow(0); }
    // Fetches the remaining rows.
    int RecordCount();
    // 0-based position of the current row.
    int RecNo() const { return FPos; }
    int FieldCount() const { return static_cast<int>(FColumns.size()); }
    TField Fields(int Index);
    // A name the result lacks raises eMinor.
    TField FieldByName(std::string_view Name);
    int FindFieldIndex(std::string_view Name) const;
    // Moves to the first row whose column equals the value (texts compared exactly).
    bool Locate(std::string_view Column, const TDbValue& Value);
    // Rows FindFirst/FindNext stop at; every row without a filter.
    void SetFilter(std::function<bool(TSysQuery&)> Filter) { FFilter = std::move(Filter); }
    bool FindFirst();
    bool FindNext();

    void Edit();
    void Insert();
    void Post();
    void Cancel();

    // The query itself as a data set for grids.
    TSysQuery& ClientDataSet() { return *this; }

private:
    friend class TField;
    struct TStatement;
    std::unique_ptr<TStatement> PrepareText(const std::string& Text) const;
    void Bind(TStatement& S, const std::vector<TDbValue>& Values) const;
    void ReadColumns(TStatement& S);
    const std::vector<TDbValue>& CurrentRow() const;
    std::vector<std::string> KeyColumns();
    void PostInsert();
    void PostEdit();
    void RunPosted(const std::string& Text, const std::vector<TDbValue>& Values);
    [[noreturn]] void Fail(const std::string& Message);
    friend class TSysDatabase;
    void ReleaseStatements();
    // Fetches rows until row Index is there; false when the result has fewer rows.
    bool HasRow(int Index);
    void FetchAll();
    bool FetchRow();
    void CheckBrowsing(const char* Operation) const;

    TSysDatabase& FDb;
    // Set when the database ends before the query (a list kept by a module that ends later).
    bool FDbGone = false;
    TStringList FSql;
    std::string FError;
    std::vector<TDbValue> FParams;
    int FRowsAffected = 0;
    TState FState = dsInactive;
    std::vector<std::string> FColumns;
    // The table and column each result column comes from (empty for expressions).
    std::vector<std::string> FOriginTables, FOriginColumns;
    std::vector<std::vector<TDbValue>> FRows;
    // The statement still delivering rows; none once every row is read.
    std::unique_ptr<TStatement> FCursor;
    int FPos = 0;
    std::vector<TDbValue> FEditRow;
    std::vector<bool> FModified;
    std::function<bool(TSysQuery&)> FFilter;
    std::vector<std::string> FKeyColumns;
    // The last statement Post ran, kept prepared for the next row of the same columns.
    std::string FPostedText;
    std::unique_ptr<TStatement> FPosted;
};

// The text of a value: integers in decimal, floats in their shortest form with ".".
std::string DbValueToText(const TDbValue& V);
// A name as an SQL identifier in double quotes.
std::string QuoteIdentifier(std::string_view Name);

void SysDatabaseInitialize();
void SysDatabaseFinalize();

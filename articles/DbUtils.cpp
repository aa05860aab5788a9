// The article database's tables, its text normalisation, the logged article lookups and the
// import of the CSV article list.
#include "DbUtils.h"

#include <cmath>

#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.h"
#include "SysWinDirs.h"

namespace {
// One query shared by all article lookups. It exists between DbUtilsInitialize and
// DbUtilsFinalize, and because it can hold just one result, a lookup must be closed before the
// next one starts.
std::unique_ptr<TSysQuery> GArticleQuery;

// ---- normalisation ---------------------------------------------------------------------------

bool IsSignChar(char c) {
    // The signs after which CompactArticleText drops a blank. MapArticleChars itself passes on no
    // dash.
    return c == '%' || c == '+' || c == ',' || c == '-' || c == '.' || c == '/';
}
bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}

// Pass 1: upper case, umlauts spelt out, signs kept, everything else a blank.
std::string MapArticleChars(const std::string& Text, bool StopAtDash) {
    std::string r;
    r.reserve(Text.size() + 8);
    size_t pos = 0;
    while (pos < Text.size()) {
        // Reads a whole character and moves pos behind it, so an umlaut arrives as one value and
        // not as separate bytes.
        char32_t c = NextCodePoint(Text, pos);
        // Covers the plain letters only; the umlauts are listed below in both cases.
        if (c >= 'a' && c <= 'z') {
            c = c - 'a' + 'A';
        }
        switch (c) {
        // A dash leaves nothing behind, not even a blank: "DOPPEL-KUGELADAPTER" becomes
        // "DOPPELKUGELADAPTER". With StopAtDash the text ends there instead, so "4711-A" becomes
        // "4711".
        case U'-':
            if (StopAtDash) {
                return r;
            }
            continue;
        case U'ä':
        case U'Ä':
            r += "AE";
            continue;
        case U'ö':
        case U'Ö':
            r += "OE";
            continue;
        case U'ü':
        case U'Ü':
            r += "UE";
            continue;
        case U'ß':
            r += "SS";
            continue;
        case U'%':
        case U'+':
        case U',':
        case U'.':
        case U'/':
            r += static_cast<char>(c);
            continue;
        default:
            break;
        }
        // Any other character becomes a blank instead of vanishing, so that it still separates
        // words: "A(B" becomes "A B". The ranges are plain ASCII, which makes the cast to char
        // lossless.
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
            r += static_cast<char>(c);
        } else {
            r += ' ';
        }
    }
    return r;
}

// Pass 2: blanks at the start, after a blank or a sign, and between a non-digit and a digit
// vanish; a blank between two digits stays.
std::string CompactArticleText(const std::string& Mapped) {
    // "M 10 X 20" becomes "M10 X20": the blanks before 10 and 20 follow a letter and go, the one
    // before X stays. "10 20" remains as it is, since joining would make another number. The
    // dimension text " 50X 100X  20" becomes "50X100X20".
    std::string r;
    r.reserve(Mapped.size());
    for (char c : Mapped) {
        if (c == ' ') {
            if (r.empty() || r.back() == ' ' || IsSignChar(r.back())) {
                continue;
            }
            r += c;
        } else if (IsDigitChar(c) && !r.empty() && r.back() == ' ' &&
                   !(r.size() >= 2 && IsDigitChar(r[r.size() - 2]))) {
            // The digit overwrites the blank already written, because only the character after a
            // blank decides whether that blank may stay.
            r.back() = c;
        } else {
            r += c;
        }
    }
    // Runs of blanks were reduced to one above, so removing a single character is enough.
    if (!r.empty() && r.back() == ' ') {
        r.pop_back();
    }
    return r;
}

// ---- lookups ---------------------------------------------------------------------------------

std::string LogField(const std::string& S) {
    // Text with quotes of its own, such as SQL with quoted names, is left unwrapped, as an outer
    // pair could not be told from the inner ones.
    return S.find('"') != std::string::npos ? S : "\"" + S + "\"";
}

// Runs a lookup for the first row's column, logs it and closes the shared query in every case.
std::string LoggedLookup(const std::string& Id, const std::string& Condition,
                         const std::vector<TDbValue>& Params, const char* Column,
                         const char* ResultFmt) {
    TSysQuery* ds = nullptr;
    std::string value;
    try {
        // QueryArticles shows a database error itself and answers false; the catch below is for
        // what fails afterwards, such as reading the column. An empty result can therefore mean no
        // row, an error or an empty column.
        if (QueryArticles(Condition, Params, ds)) {
            value = ds->FieldByName(Column).AsString();
        }
    } catch (const Exception& e) {
        ShowExceptionMessage(e);
    }
    // Logged before any other lookup can replace the statement in the shared query, from which the
    // entry takes its SQL text.
    LogQueryFmt(Id, ArticleQuery(), ResultFmt, {value});
    // A hit leaves the shared query open, and the next QueryArticles asserts that it is closed.
    ArticleQuery().Close();
    return value;
}

// ---- import ----------------------------------------------------------------------------------

// A dimension column as the import reads it: "," made ".", one blank in front.
struct TDimReading {
    std::string Text;
    bool IsNumber = false;
    double Value = 0.0;
};

// Value takes a leading number even if text follows, while IsNumber demands that nothing but
// blanks follow. "12,5" gives " 12.5", 12.5 and true; "12 mm" gives 12 and false; an empty field
// gives " ", 0 and false.
TDimReading ReadDim(const std::string& Field) {
    TDimReading d;
    d.Text = " " + StringReplace(Field, ",", ".");
    size_t i = 0;
    const std::string& t = d.Text;
    while (i < t.size() && t[i] == ' ') {
        ++i;
    }
    // Set behind the blanks but before the sign, so that the number cut out below keeps its sign.
    const size_t start = i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        ++i;
    }
    size_t digits = 0;
    while (i < t.size() && IsDigitChar(t[i])) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigitChar(t[i])) {
            ++i;
            ++digits;
        }
    }
    // A sign or a point without any digit does not count as a number and leaves Value at 0.
    if (digits > 0) {
        // the leading number; "." as separator whatever the locale
        d.Value = StrToFloatDotDef(t.substr(start, i - start), false, 0.0);
    }
    size_t end = i;
    while (end < t.size() && t[end] == ' ') {
        ++end;
    }
    d.IsNumber = digits > 0 && end == t.size();
    return d;
}

std::string PadDim(const std::string& S, int Width) {
    return PadLeftChar(S, Width, U' ');
}

// The German dimension text and the three numbers of columns 6, 10 and 11.
std::string BuildDims(const std::string& F6, const std::string& F10, const std::string& F11,
                      double Dims[3]) {
    // Dims is written only as far as the columns are read as numbers, so the caller must set it to
    // zero first. "50", "100" and "20" give " 50x 100x  20", from which ExceedsSize and the
    // normalised NDims are derived.
    const TDimReading r6 = ReadDim(F6);
    Dims[0] = r6.Value;
    const std::string t6 = r6.IsNumber ? PadDim(r6.Text, 3) + "x" : r6.Text + " ";
    std::string t10 = F10, t11 = F11;
    bool n10 = false, n11 = false;
    // A column is examined only if the one before it was a number. After a text such as "M8" the
    // remaining columns are appended just as they stand in the list.
    if (r6.IsNumber) {
        const TDimReading r10 = ReadDim(F10);
        Dims[1] = r10.Value;
        n10 = r10.IsNumber;
        t10 = n10 ? PadDim(r10.Text, 4) + "x" : r10.Text + " ";
        if (n10) {
            const TDimReading r11 = ReadDim(F11);
            Dims[2] = r11.Value;
            n11 = r11.IsNumber;
            t11 = n11 ? PadDim(r11.Text, 4) : r11.Text;
        }
    }
    // Two numbers followed by a text: the text shows only the first number and the third column,
    // so "50", "100", "A" gives " 50  A", while Dims[1] still holds 100.
    if (r6.IsNumber && n10 && !n11) {
        return PadDim(r6.Text, 3) + " " + t11;
    }
    return t6 + t10 + t11;
}

// The catalogue groups of column 13: "/"-separated, else pairs of characters.
std::vector<std::string> GroupPieces(const std::string& Field) {
    // "1/12" gives 1 and 12, "0112" gives 01 and 12, and "123" gives 12 and 3. A single group of
    // three or more digits cannot be written without a slash. An empty field gives no piece, so
    // the article joins no group; a slash at the end gives an empty last piece.
    std::vector<std::string> pieces;
    if (Field.find('/') != std::string::npos) {
        size_t from = 0;
        for (;;) {
            size_t p = Field.find('/', from);
            pieces.push_back(Field.substr(from, p == std::string::npos ? p : p - from));
            if (p == std::string::npos) {
                break;
            }
            from = p + 1;
        }
    } else {
        for (size_t i = 0; i < Field.size(); i += 2) {
            pieces.push_back(Field.substr(i, 2));
        }
    }
    return pieces;
}

std::vector<std::string> SplitCsvFields(const std::string& Line) {
    // Each semicolon separates; quotes have no special meaning. A field of one blank counts as
    // empty, which matters to the defaults that InsertArticle chooses for empty fields.
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        size_t p = Line.find(';', from);
        std::string f = Line.substr(from, p == std::string::npos ? p : p - from);
        fields.push_back(f == " " ? std::string() : f);
        if (p == std::string::npos) {
            break;
        }
        from = p + 1;
    }
    // Short lines are filled up with empty fields, because the import reads up to index 16 without
    // checking. Longer lines keep their extra fields, which nobody reads.
    fields.resize(std::max<size_t>(fields.size(), 17));
    return fields;
}

// Fills both article tables through two queries that stay open for its lifetime. The constructor
// empties the tables, so it must be created inside the transaction whose rollback is to bring the
// old rows back. Each line goes through ImportLine, which collects failures instead of passing
// them on; Result is asked for at the end.
class TArticleImporter {
public:
    TArticleImporter() {
        TSysDatabase& db = GetSysDatabase();
        db.ClearTable("KATALOG");
        db.ClearTable("ARTIKEL");
        FArtikel = db.CreateQuery("Select * from \"ARTIKEL\"");
        FKatalog = db.CreateQuery("Select * from \"KATALOG\"");
        FArtikel->Open();
        FKatalog->Open();
    }

    void ImportLine(const std::string& Line);

    // The row counts come from the open queries. Since the tables were emptied at the start, they
    // count what this import put in, including articles whose groups failed afterwards.
    TArticleImport Result() const {
        TArticleImport r;
        r.Articles = FArtikel->RecordCount();
        r.Groups = FKatalog->RecordCount();
        r.FailedLines = FFailed;
        r.FailedList = FFailedList;
        r.CountMessage =
            TranslateFormat("%d Artikel/%d Gruppen-Ids importiert", {r.Articles, r.Groups});
        return r;
    }

private:
    void InsertArticle(const std::vector<std::string>& F);
    void InsertGroups(const std::vector<std::string>& F);
    void AddFailure(const std::string& ArtId);

    std::unique_ptr<TSysQuery> FArtikel, FKatalog;
    int FFailed = 0;
    // Names the first 20 failures at most, whereas FFailed counts them all.
    std::string FFailedList;
};

void TArticleImporter::ImportLine(const std::string& Line) {
    // an empty line holds no article (a trailing line end, a gap in the list)
    if (StartsText(";;;;;", Line) || Line.empty()) {
        return;
    }
    const std::vector<std::string> f = SplitCsvFields(Line);
    // A bad line does not end the import, so one run reports all of them. The count later makes
    // ImportArticleList roll everything back.
    try {
        InsertArticle(f);
        InsertGroups(f);
    } catch (const Exception&) {
        AddFailure(f[0]);
        // Drops a row that was begun but not posted, so that the next line can start its own. An
        // article already posted before its groups failed is not removed here; the rollback of the
        // whole import does that.
        FArtikel->Cancel();
        FKatalog->Cancel();
    }
}

void TArticleImporter::InsertArticle(const std::vector<std::string>& F) {
    // Zeroed because BuildDims leaves the entries it does not reach untouched.
    double dims[3] = {0.0, 0.0, 0.0};
    // Indexes count from 0: F[5], F[9] and F[10] are the list's columns 6, 10 and 11.
    const std::string dDims = BuildDims(F[5], F[9], F[10], dims);
    TSysQuery& q = *FArtikel;
    q.Insert();
    // The number is cut at its first dash. Two lines that differ only behind it get the same
    // ArtNr, which is the primary key, so the second one fails and is reported.
    q.FieldByName("ArtNr").SetAsString(NormalizeArticleText(F[0], true));
    q.FieldByName("Raster").SetAsInteger(StrToIntDef(F[3], 0));
    q.FieldByName("DBezeichnung").SetAsString(F[4]);
    q.FieldByName("NBezeichnung").SetAsString(NormalizeArticleText(F[4]));
    // Without an English description in the list the German one is translated, so the English
    // column is filled from one or the other.
    q.FieldByName("EBezeichnung").SetAsString(F[7].empty() ? TranslateText(F[4]) : F[7]);
    q.FieldByName("EDims").SetAsString(F[8]);
    q.FieldByName("DDims").SetAsString(dDims);
    // Made from the German text, whichever language is shown, so the dimension lookups compare
    // with this one form.
    q.FieldByName("NDims").SetAsString(NormalizeArticleText(dDims));
    q.FieldByName("Dim1").SetAsFloat(dims[0]);
    q.FieldByName("Dim2").SetAsFloat(dims[1]);
    q.FieldByName("Dim3").SetAsFloat(dims[2]);
    q.FieldByName("Gewicht").SetAsInteger(StrToIntDef(F[11], 0));
    q.FieldByName("Anbau").SetAsString(F[13].empty() ? std::string("0") : F[13]);
    q.FieldByName("Memo").SetAsString(F[14]);
    q.FieldByName("Zeichnungsdatei").SetAsString(F[15]);
    // The prefix is written even when the column is empty; the field then holds just "cdz".
    q.FieldByName("ZSBZeichnung").SetAsString("cdz" + F[16]);
    // Sort, Preis and Menge are not set here. That is why ImportArticleTable saves quantities and
    // prices before the import and writes them back afterwards.
    q.Post();
}

void TArticleImporter::InsertGroups(const std::vector<std::string>& F) {
    TSysQuery& q = *FKatalog;
    for (const std::string& piece : GroupPieces(F[12])) {
        int group = 0;
        // Reached for an empty piece too, such as the one behind a closing slash. The exception
        // ends this article's groups and goes to ImportLine, which counts the line as failed. A
        // group named twice fails as well, at Post, because article and group together form the
        // key.
        if (!TryStrToInt(Trim(piece), group)) {
            throw TSysQuery::eMinor(
                SafeFormat("'%s' ist kein gültiger Integerwert für Feld 'GrId'", {piece}));
        }
        q.Insert();
        q.FieldByName("ArtId").SetAsString(F[0]);
        q.FieldByName("GrId").SetAsInteger(group);
        q.Post();
    }
}

void TArticleImporter::AddFailure(const std::string& ArtId) {
    // With 25 failures the list holds 20 numbers and one ",...": the 21st adds the dots, later
    // ones are only counted.
    ++FFailed;
    if (FFailed == 1) {
        FFailedList = ArtId;
    } else if (FFailed <= 20) {
        FFailedList += "," + ArtId;
    } else if (FFailed == 21) {
        FFailedList += ",...";
    }
}

// The lines of the list; Windows-1252 unless a byte-order mark says otherwise.
std::vector<std::string> ReadListLines(const std::string& CsvFile) {
    std::string bytes;
    if (!TryLoadFileBytes(CsvFile, bytes)) {
        throw TSysDatabase::eMinor(TranslateFormat("CSV-Datei \"%s\" nicht gefunden!", {CsvFile}));
    }
    const std::string text = DecodeText(bytes, TTextEncoding::Ansi);
    std::vector<std::string> lines;
    size_t from = 0;
    // Because the loop ends when from reaches the end, a final line break does not produce an
    // extra empty line. A "\r" before the break is removed, so both kinds of line end work.
    while (from < text.size()) {
        size_t p = text.find('\n', from);
        std::string line = text.substr(from, p == std::string::npos ? p : p - from);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        if (p == std::string::npos) {
            break;
        }
        from = p + 1;
    }
    return lines;
}

// The installed database the command replaces: "db/<name of the data copy>" in the
// resources folder; empty without one.
std::string InstalledCopyTarget() {
    std::string resDir;
    // The empty result is not an error yet: CopyOntoInstalled answers false for it, and
    // ImportArticleTable then shows the message.
    if (!TryGetAppResDir(resDir) || resDir.empty()) {
        return {};
    }
    return JoinPath(JoinPath(resDir, "db"), ExtractFileName(GetSysDatabase().Database()));
}

// Copies the closed data copy onto the installed database; reopens the data copy in every
// case. False when the copy could not be written.
bool CopyOntoInstalled(const std::string& Target) {
    TSysDatabase& db = GetSysDatabase();
    // Kept from before the closing, since the same file is opened again below.
    const std::string file = db.Database();
    db.Close();
    // An empty target skips the copy but still passes through closing and reopening.
    const bool copied = !Target.empty() && CopyFileToTarget(file, Target, false);
    db.Open("", file, "");
    return copied;
}
} // namespace

// ---- normalisation and logging ---------------------------------------------------------------

std::string NormalizeArticleText(const std::string& Text, bool StopAtDash) {
    // The order matters, as the second pass relies on the blanks that the first puts in place of
    // unknown characters. "Fuß 30 x 40" becomes "FUSS 30 X 40" and then "FUSS30 X40". NBezeichnung
    // and NDims are stored in this form, so after a change here existing tables no longer match
    // until the list is imported again.
    return CompactArticleText(MapArticleChars(Text, StopAtDash));
}

void ArticleTextFields(TLanguage Language, std::string& DescriptionField, std::string& DimsField) {
    // lmNative is resolved to the current language first. Whatever is not English then gets the
    // German columns.
    if (Language == lmNative) {
        Language = CurrentLanguage();
    }
    if (Language == lmEnglish) {
        DescriptionField = "EBezeichnung";
        DimsField = "EDims";
    } else {
        DescriptionField = "DBezeichnung";
        DimsField = "DDims";
    }
}

void LogQuery(const std::string& Id, const TSysQuery& Query, const std::string& Result) {
    std::string sql;
    // The lines of the statement are joined with blanks and line breaks replaced, so the statement
    // takes up one line in the log. Only the text with its question marks is recorded, not the
    // parameter values.
    for (int i = 0; i < Query.Sql().Count(); ++i) {
        sql += (i > 0 ? " " : "") + Query.Sql()[i];
    }
    sql = StringReplace(StringReplace(sql, "\r\n", " "), "\n", " ");
    GlobalLogger().Add(lcInfo, "LogQuery;id=%s;sql=%s;res=%s",
                       {LogField(Id), LogField(sql), LogField(Result)});
}

void LogQueryFmt(const std::string& Id, const TSysQuery& Query, std::string_view Fmt,
                 TVarRecs Args) {
    LogQuery(Id, Query, SafeFormat(Fmt, Args));
}

// ---- lookups ---------------------------------------------------------------------------------

TSysQuery& ArticleQuery() {
    QV_ASSERT_MSG(GArticleQuery, "DbUtils: Modul nicht gestartet");
    return *GArticleQuery;
}

bool QueryArticles(const std::string& Condition, const std::vector<TDbValue>& Params,
                   TSysQuery*& Dataset) {
    TSysQuery& q = ArticleQuery();
    // every caller closes the shared query after use
    QV_ASSERT_MSG(!q.Active(), "QueryArticles: die gemeinsame Abfrage ist noch offen");
    // Set before anything can fail, so the caller has a valid pointer even when the answer is
    // false.
    Dataset = &q;
    q.Sql().Clear();
    // Condition becomes part of the SQL text unchanged; values from outside belong in Params.
    q.SqlAdd("Select * from Artikel " + Condition);
    q.SetParams(Params);
    bool found = false;
    try {
        q.Open();
        // On true the query stays open on its first row and the caller must close it. On false, be
        // it no row or an error already shown, it is closed below.
        found = !q.Eof();
    } catch (const Exception& e) {
        ShowExceptionMessage(e);
    }
    if (!found) {
        q.Close();
    }
    return found;
}

bool FindArticle(const std::string& ArtNr, TSysQuery*& Dataset) {
    // The number is compared as given, without normalising, so it must already have the stored
    // form.
    return QueryArticles("where ArtNr = ?", {ArtNr}, Dataset);
}

bool ArticleExists(const std::string& ArtNr) {
    TSysQuery* ds = nullptr;
    const bool found = FindArticle(ArtNr, ds);
    // Needed after a hit, which leaves the shared query open.
    ArticleQuery().Close();
    return found;
}

std::string FindArticleByName(int Raster, const std::string& Description, bool Exact) {
    // Without Exact the normalised text is taken as the beginning of the description, and a %
    // within it works as a wildcard. The raster must match exactly, so articles stored with -1 are
    // not found for another value. Of several matches the first row is taken, in no stated order.
    const std::string n = NormalizeArticleText(Description);
    if (Exact) {
        return LoggedLookup("SQL-DBUtils-2", "where NBezeichnung = ? and Raster = ?",
                            {n, static_cast<std::int64_t>(Raster)}, "ArtNr", "ArtNr='%s'");
    }
    return LoggedLookup("SQL-DBUtils-2", "where NBezeichnung like ? and Raster = ?",
                        {n + "%", static_cast<std::int64_t>(Raster)}, "ArtNr", "ArtNr='%s'");
}

std::string FindArticleByNameAndDims(const std::string& Description, int Raster, double Dim1,
                                     double Dim2, double Dim3) {
    // Built with the capital X that normalisation gives NDims, for example "50X100X20"; a small x
    // would not match.
    const std::string dims =
        FloatToStrDec3(Dim1) + "X" + FloatToStrDec3(Dim2) + "X" + FloatToStrDec3(Dim3);
    std::string cond = "where NBezeichnung = ? and NDims = ?";
    std::vector<TDbValue> params = {NormalizeArticleText(Description), dims};
    // With 0 or a negative raster the search covers all rasters.
    if (Raster > 0) {
        cond += " and Raster = ?";
        params.emplace_back(static_cast<std::int64_t>(Raster));
    }
    return LoggedLookup("SQL-DBUtils-3", cond, params, "ArtNr", "ArtNr='%s'");
}

std::string FindArticleByNameAndDimsText(const std::string& Description, int Raster,
                                         const std::string& DimsText) {
    std::string cond = "where NBezeichnung = ?";
    std::vector<TDbValue> params = {NormalizeArticleText(Description)};
    if (Raster > 0) {
        cond += " and Raster = ?";
        params.emplace_back(static_cast<std::int64_t>(Raster));
    }
    const std::string dims = NormalizeArticleText(DimsText);
    // If nothing is left of the text after normalising, the dimensions are not compared at all,
    // instead of being searched for as empty.
    if (!dims.empty()) {
        cond += " and NDims = ?";
        params.emplace_back(dims);
    }
    return LoggedLookup("SQL-DBUtils-6", cond, params, "ArtNr", "ArtNr=%s");
}

std::string ArticleName(const std::string& ArtNr) {
    // Returns the normalised description, "PASSSTUECK" and not "PAßSTÜCK", so it suits comparisons
    // and not display.
    return LoggedLookup("SQL-DBUtils-5", "where ArtNr = ?", {ArtNr}, "NBezeichnung",
                        "Bezeichnung=%s");
}

// ---- tables ----------------------------------------------------------------------------------

std::unique_ptr<TSysQuery> CreateDistinctArticleQuery() {
    return GetSysDatabase().CreateQuery("SELECT DISTINCT * FROM Artikel");
}

const std::vector<std::pair<const char*, const char*>>& ArtikelColumns() {
    static const std::vector<std::pair<const char*, const char*>> columns = {
        {"ArtNr", "Text Not Null"},
        {"NBezeichnung", "Text"},
        {"NDims", "Text"},
        {"Raster", "Integer"},
        {"Gewicht", "Integer"},
        {"Memo", "Text"},
        {"Zeichnungsdatei", "Text"},
        {"ZSBZeichnung", "Text"},
        {"Anbau", "Text"},
        {"EBezeichnung", "Text"},
        {"EDims", "Text"},
        {"DBezeichnung", "Text"},
        {"DDims", "Text"},
        {"Dim1", "Real"},
        {"Dim2", "Real"},
        {"Dim3", "Real"},
        {"Sort", "Integer"},
        {"Preis", "Real"},
        {"Menge", "Integer"}};
    return columns;
}

void CreateArtikelTable() {
    auto q = GetSysDatabase().CreateQuery("Create Table Artikel (");
    for (const auto& [name, type] : ArtikelColumns()) {
        // Every column ends in a comma, including the last, because the key clause follows it.
        q->SqlAdd(std::string(name) + " " + type + ",");
    }
    q->SqlAdd("Primary Key (Artnr))");
    q->ExecSQL();
}

void CreateKatalogTable() {
    // The key over both columns lets an article belong to several groups but to each only once.
    GetSysDatabase()
        .CreateQuery(
            "Create Table Katalog (ArtId Text Not Null, GrId Integer Not Null, Primary Key "
            "(ArtId, Grid))")
        ->ExecSQL();
}

void CreateMengenTable() {
    // Unlike the article tables this one may be requested when it already exists; its rows are
    // then kept.
    GetSysDatabase()
        .CreateQuery("create table if not exists \"Mengen\" (ArtNr Text Not Null, Menge Integer, "
                     "Primary Key (ArtNr))")
        ->ExecSQL();
}

void CreatePreiseTable() {
    GetSysDatabase()
        .CreateQuery("create table if not exists \"Preise\" (ArtNr Text Not Null, Preis Real, "
                     "Primary Key (ArtNr))")
        ->ExecSQL();
}

void RecreateArticleTables() {
    TSysDatabase& db = GetSysDatabase();
    // Dropped first because the two create statements fail on an existing table. Quantities and
    // prices go with the rows, so they have to be saved beforehand if they are to survive.
    db.TryDropTable("KATALOG");
    db.TryDropTable("ARTIKEL");
    CreateKatalogTable();
    CreateArtikelTable();
}

// ---- quantities and prices -------------------------------------------------------------------

int SaveArticleStock(TArticleStockList& List) {
    // Rows whose quantity and price are both 0 or null are left out, as a comparison with null is
    // not true. The entries are appended to List, which is not cleared, and the result counts only
    // the ones added.
    auto q = GetSysDatabase().CreateQuery(
        "select artnr, menge, preis from artikel where menge <> 0 or preis <> 0");
    q->Open();
    int n = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        List.push_back({q->Fields(0).AsString(),
                        static_cast<std::int32_t>(q->Fields(1).AsInteger()),
                        q->Fields(2).AsFloat()});
        ++n;
    }
    QV_ASSERT(n == q->RecordCount());
    q->Close();
    return n;
}

void RestoreArticleStock(const TArticleStockList& List) {
    TSysDatabase& db = GetSysDatabase();
    // Only updates: an article missing from the new table is not created again, and its entry has
    // no effect.
    auto q = db.CreateQuery("update artikel set menge = ?, preis = ? where artnr = ?");
    // one transaction for all rows, so that a long list is not one disk write per article
    std::unique_ptr<TSysTransaction> tr;
    // A caller that already has a transaction keeps control of it; then nothing is committed here.
    if (!db.InTransaction()) {
        tr = std::make_unique<TSysTransaction>(db);
    }
    for (const TArticleStock& s : List) {
        // The order of values follows the statement, with the article number last. Prices are
        // rounded to three decimals: 12.34567 becomes 12.346.
        q->SetParams({static_cast<std::int64_t>(s.Menge), RoundToDecimals(s.Preis, 3), s.ArtNr});
        // A failed row is shown and the remaining ones are still written and committed.
        if (!q->TryExecSQL()) {
            ShowError(q->Error());
        }
    }
    if (tr) {
        tr->Commit();
    }
}

// ---- import ----------------------------------------------------------------------------------

TArticleImport ImportArticleList(const std::string& CsvFile) {
    // Read before the transaction starts, so a missing file raises its error while the tables are
    // still untouched.
    const std::vector<std::string> lines = ReadListLines(CsvFile);
    // Must stand before the importer, whose constructor empties the tables; only then does a
    // rollback restore them.
    TSysTransaction tr(GetSysDatabase());
    TArticleImporter importer;
    // Starts at 1 because the first line holds the column headings. A list without further lines
    // leaves both tables empty and is committed.
    for (size_t i = 1; i < lines.size(); ++i) {
        importer.ImportLine(lines[i]);
    }
    TArticleImport r = importer.Result();
    // All or nothing: a single failed line brings back the previous tables. Result was taken
    // before this, so its counts describe the attempt even after a rollback.
    if (r.FailedLines == 0) {
        tr.Commit();
        r.Committed = true;
    } else {
        tr.Rollback();
    }
    return r;
}

std::string ArticleListFileName() {
    return AppRootFile("Resources-Intern/ArtTabDE.csv");
}

void ImportArticleTable() {
    const std::string csv = ArticleListFileName();
    if (!FileExists(csv)) {
        ShowErrorFmt("CSV-Datei \"%s\" nicht gefunden!", {csv});
        return;
    }
    const std::string target = InstalledCopyTarget();
    // the import empties "Artikel": what the article management recorded is kept over it
    TArticleStockList stock;
    // Has to happen before ImportArticleList, which commits the emptied and refilled table itself.
    SaveArticleStock(stock);
    const TArticleImport r = ImportArticleList(csv);
    // After the rollback the old rows are back with their quantities and prices, so leaving
    // without a restore loses nothing.
    if (!r.Committed) {
        ShowWarningFmt("%s\r%d doppelte oder fehlerhafte Artikel:\r%s",
                       {r.CountMessage, r.FailedLines, r.FailedList});
        return;
    }
    ShowInfo(r.CountMessage);
    // the installed file gets the list alone: a shipped database never carries stock
    if (!CopyOntoInstalled(target)) {
        ShowErrorFmt("Die Datenbank \"%s\" konnte nicht nach \"%s\" kopiert werden",
                     {GetSysDatabase().Database(), target});
    }
    // Runs after a failed copy as well, since the working copy has lost its stock through the
    // import either way.
    RestoreArticleStock(stock);
}

void DbUtilsInitialize() {
    // Must run before the first lookup and needs the system database to exist already.
    GArticleQuery = GetSysDatabase().CreateQuery(false);
}

void DbUtilsFinalize() {
    // From here on ArticleQuery asserts, so no lookup may follow.
    GArticleQuery.reset();
}

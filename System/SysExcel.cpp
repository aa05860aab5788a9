// Spreadsheet workbooks (.xlsx) read and written directly through the zip package and its
// XML parts.
#include "SysExcel.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <pugixml.hpp>
#include <zip.h>

#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysWin.h"

namespace {
// Parts of a package larger than this are refused (a template is small).
constexpr zip_uint64_t MaxPartSize = 256u * 1024u * 1024u;

// Only ASCII letters change, whatever the locale; bytes of UTF-8 sequences pass through untouched.
std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

// "xl/" + Target, or the target itself when it is absolute; "." and ".." are resolved.
std::string PartPath(const std::string& target) {
    // Relationship targets come in both forms: "worksheets/sheet1.xml" and
    // "/xl/worksheets/sheet1.xml" both end as "xl/worksheets/sheet1.xml", the spelling under which
    // the package lists the part. "../a.xml" becomes "a.xml".
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : "xl/" + target;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string p = path.substr(start, end - start);
        // A ".." at the root has nothing to remove and is ignored, so the result never climbs
        // above the package.
        if (p == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!p.empty() && p != ".") {
            parts.push_back(p);
        }
        // After the last segment end equals path.size(), so start moves one past it and the loop
        // ends.
        start = end + 1;
    }
    std::string out;
    for (const auto& p : parts) {
        out += (out.empty() ? "" : "/") + p;
    }
    return out;
}

std::string TextOf(pugi::xml_node n) {
    // A rich text is a row of runs; each run or the plain text holds a "t" element.
    std::string s;
    if (pugi::xml_node t = n.child("t")) {
        s += t.text().get();
    }
    // Only direct "t" and "r" children count; other content of the string item, such as phonetic
    // hints, is left out of the text.
    for (pugi::xml_node r : n.children("r")) {
        s += r.child("t").text().get();
    }
    return s;
}

// A number as the spreadsheet stores it: sign, digits, point, exponent. Texts with leading
// zeros (article numbers) stay texts, so that no digit is lost.
bool IsNumberText(const std::string& s) {
    // The empty test must come first, as s[0] is read below; texts over 64 characters stay texts.
    if (s.empty() || s.size() > 64) {
        return false;
    }
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // "007" and "-01" are refused here, while "0", "0.5" and "0e3" go on to the numeric check.
    if (i < s.size() && s[i] == '0' && i + 1 < s.size() && s[i + 1] != '.' && s[i + 1] != 'e' &&
        s[i + 1] != 'E') {
        return false;
    }
    double v = 0;
    // std::from_chars accepts a minus but no leading plus, so the plus is stepped over; SetCellAt
    // drops it likewise before storing.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    auto r = std::from_chars(first, s.data() + s.size(), v);
    // The whole text must be consumed, so "12 kg" and "1,5" stay texts, as does "1e999", which is
    // out of range for a double.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) {
        return false;
    }
    for (char c : s) { // no "inf", "nan" or hexadecimal forms
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E')) {
            return false;
        }
    }
    return true;
}

// Column of a cell reference, or 0 when the reference is missing or malformed. As real columns
// start at 1, SetCellAt neither matches such a cell nor inserts in front of it.
int ColumnOf(const std::string& cellRef) {
    int row = 0, col = 0;
    try {
        TSysExcelFile::NameToRolCol(cellRef, row, col);
    } catch (const TSysExcelFile::eMinor&) {
        return 0;
    }
    return col;
}
} // namespace

// The parsed tree of one worksheet part. Each TItem opened on the same part points to the same
// TSheet, so a write through one is seen by the others. Modified tells Save that the tree is newer
// than the bytes in Parts.
struct TSheet {
    std::string Path;
    pugi::xml_document Doc;
    bool Modified = false;
};

// The whole package held in memory. Parts has the bytes of each entry, Sheets leads from a sheet
// name to its part path, and Loaded owns the trees parsed so far, keyed by that path. The items'
// FHandle pointers lead into Loaded, so it must outlive them.
struct TSysExcelFile::TWorkBook {
    std::vector<std::pair<std::string, std::string>> Parts;  // in package order
    std::vector<std::pair<std::string, std::string>> Sheets; // name, part path
    std::vector<std::string> SharedStrings;
    std::map<std::string, std::unique_ptr<TSheet>> Loaded;
    bool FormulaRemoved = false;

    // A linear search, null when the part is absent. The pointer leads into the vector and is
    // invalid once Parts gains or loses an entry.
    const std::string* Part(const std::string& name) const {
        for (const auto& [n, data] : Parts) {
            if (n == name) {
                return &data;
            }
        }
        return nullptr;
    }
    std::string* Part(const std::string& name) {
        return const_cast<std::string*>(static_cast<const TWorkBook*>(this)->Part(name));
    }
};

namespace {
void ReadPackage(const std::string& fileName, TSysExcelFile::TWorkBook& wb);

// A null pointer from Part counts as unparsable, so callers pass its result on unchecked.
// load_buffer works on its own copy, so the part's bytes may be replaced while the document lives.
bool Parse(pugi::xml_document& doc, const std::string* data) {
    return data && doc.load_buffer(data->data(), data->size(), pugi::parse_default);
}
} // namespace

TSysExcelFile::TSysExcelFile() = default;

// Close does not save; changes since the last Save are dropped. The final state is set after it,
// because Close acts only while the state is stOpen.
TSysExcelFile::~TSysExcelFile() {
    Close();
    FState = stFinalized;
}

// An open workbook is closed before the new file is looked at, so a failed Open leaves nothing
// open. The package is read into a local object and handed to FWorkBook only when complete.
void TSysExcelFile::Open(const std::string& fileName) {
    if (FState == stOpen) {
        Close();
    }
    if (!FileExists(fileName)) {
        FState = stNoFile;
        throw eMinor(SafeFormat("no file \"%s\"", {fileName}));
    }
    auto wb = std::make_unique<TWorkBook>();
    try {
        ReadPackage(fileName, *wb);
    } catch (const eMinor&) {
        // An eMinor from ReadPackage keeps its own text, such as the advice on .xls files; other
        // standard exceptions get the general message below.
        FState = stFileLocked;
        throw;
    } catch (const std::exception&) {
        FState = stFileLocked;
        throw eMinor(SafeFormat("file \"%s\" locked", {fileName}));
    }
    FWorkBook = std::move(wb);
    FFileName = fileName;
    FState = stOpen;
}

bool TSysExcelFile::TryOpen(const std::string& fileName) {
    try {
        Open(fileName);
        return true;
    } catch (...) {
        // The exception's text is lost here, but FState still separates a missing file (stNoFile)
        // from an unreadable one (stFileLocked).
        return false;
    }
}

void TSysExcelFile::Close() {
    if (FState != stOpen) {
        return;
    }
    // The items go first because they hold pointers into the workbook. References handed out by
    // OpenWorkSheet are invalid from here on.
    FList.clear();
    FWorkBook.reset();
    FState = stClosed;
}

// Each call creates a new item, owned by FList until Close. It joins the list only after
// Initialize succeeds, so a failed lookup leaves no half-made item behind.
TSysExcelFile::TItem& TSysExcelFile::OpenWorkSheet(const std::string& name) {
    auto item = std::make_unique<TItem>(this, name);
    item->Initialize();
    FList.push_back(std::move(item));
    return *FList.back();
}

bool TSysExcelFile::TryOpenWorkSheet(const std::string& name, TItem*& res) {
    res = nullptr;
    try {
        res = &OpenWorkSheet(name);
        return true;
    } catch (...) {
        return false;
    }
}

// Binds the item to its sheet: finds the name in the workbook's list, parses the part on first use
// and reuses the loaded tree afterwards.
void TSysExcelFile::TItem::Initialize() {
    TWorkBook* wb = FOwner->FState == stOpen ? FOwner->FWorkBook.get() : nullptr;
    if (!wb) {
        throw eMinor("no file open");
    }
    for (const auto& [sheetName, path] : wb->Sheets) {
        if (!SameText(sheetName, FName)) {
            continue;
        }
        // A sheet enters the map only once it is parsed: Save walks every entry.
        auto it = wb->Loaded.find(path);
        if (it == wb->Loaded.end()) {
            auto sheet = std::make_unique<TSheet>();
            sheet->Path = path;
            if (!Parse(sheet->Doc, wb->Part(path)) ||
                !sheet->Doc.child("worksheet").child("sheetData")) {
                throw eMinor(SafeFormat("worksheet \"%s\" unreadable", {FName}));
            }
            it = wb->Loaded.emplace(path, std::move(sheet)).first;
        }
        FHandle = it->second.get();
        return;
    }
    throw eMinor(SafeFormat("no worksheet \"%s\"", {FName}));
}

// Returns the stored text of a cell, empty when the row or cell does not exist. A row or column
// below 1 raises eMinor through RolColToName.
std::string TSysExcelFile::TItem::CellAt(int row, int col) const {
    QV_ASSERT(FHandle != nullptr);
    const std::string ref = RolColToName(row, col);
    pugi::xml_node data = FHandle->Doc.child("worksheet").child("sheetData");
    // A missing row gives a null node, whose children form an empty range; the search below then
    // simply finds nothing.
    pugi::xml_node r = data.find_child_by_attribute("row", "r", std::to_string(row).c_str());
    pugi::xml_node c;
    for (pugi::xml_node x : r.children("c")) {
        if (Upper(x.attribute("r").value()) == ref) {
            c = x;
            break;
        }
    }
    if (!c) {
        return std::string();
    }
    const std::string t = c.attribute("t").value();
    if (t == "inlineStr") {
        return TextOf(c.child("is"));
    }
    const std::string v = c.child("v").text().get();
    if (t == "s") {
        const auto& shared = FOwner->FWorkBook->SharedStrings;
        // Stays -1 when the value is no number, so a broken index ends in the range check and
        // yields an empty text.
        int index = -1;
        std::from_chars(v.data(), v.data() + v.size(), index);
        return index >= 0 && index < static_cast<int>(shared.size()) ? shared[index]
                                                                     : std::string();
    }
    // Other types come back as stored: a number in its file spelling, a formula as its last
    // calculated result.
    return v;
}

void TSysExcelFile::TItem::SetCellAt(int row, int col, const std::string& value) {
    QV_ASSERT(FHandle != nullptr);
    if (row < 1 || col < 1) {
        // RolColToName itself refuses values below 1, so they are raised to 1 for the message: row
        // 0, column 3 is reported as "C1".
        throw eMinor(
            SafeFormat("illg. Name \"%s\"", {RolColToName(std::max(row, 1), std::max(col, 1))}));
    }
    const std::string ref = RolColToName(row, col);
    pugi::xml_node data = FHandle->Doc.child("worksheet").child("sheetData");
    // The row, kept in row order.
    pugi::xml_node r;
    // With rows 1 and 5 present, writing row 3 stops at 5 and inserts before it; a row beyond the
    // last is appended. Rows without a number read as 0 and are passed over.
    for (pugi::xml_node x : data.children("row")) {
        const int n = x.attribute("r").as_int();
        if (n == row) {
            r = x;
            break;
        }
        if (n > row) {
            r = data.insert_child_before("row", x);
            break;
        }
    }
    if (!r) {
        r = data.append_child("row");
    }
    // Only a row just created lacks the attribute here, as an existing one was matched by its
    // number.
    if (!r.attribute("r")) {
        r.append_attribute("r") = row;
    }
    // The cell, kept in column order.
    pugi::xml_node c;
    for (pugi::xml_node x : r.children("c")) {
        const int n = ColumnOf(x.attribute("r").value());
        if (n == col) {
            c = x;
            break;
        }
        if (n > col) {
            c = r.insert_child_before("c", x);
            c.append_attribute("r") = ref.c_str();
            break;
        }
    }
    if (!c) {
        c = r.append_child("c");
        c.append_attribute("r") = ref.c_str();
    }
    // The style stays; value, type and formula are replaced.
    if (c.child("f")) {
        FOwner->FWorkBook->FormulaRemoved = true;
    }
    // The node itself is kept because its remaining attributes carry the style.
    while (pugi::xml_node child = c.first_child()) {
        c.remove_child(child);
    }
    // A leftover "s" type would make CellAt and the spreadsheet take a new number for an index
    // into the shared strings.
    c.remove_attribute("t");
    if (IsNumberText(value)) {
        c.append_child("v").text() = (value[0] == '+' ? value.substr(1) : value).c_str();
    } else if (!value.empty()) {
        // The text is written into the cell itself, so the shared string table needs no change. An
        // empty value gets neither type nor content and reads back as empty.
        c.append_attribute("t") = "inlineStr";
        pugi::xml_node t = c.append_child("is").append_child("t");
        // Without this attribute a spreadsheet may trim leading and trailing blanks.
        t.append_attribute("xml:space") = "preserve";
        t.text() = value.c_str();
    }
    FHandle->Modified = true;
}

std::string TSysExcelFile::TItem::Cells(const std::string& name) const {
    int row, col;
    NameToRolCol(name, row, col);
    return CellAt(row, col);
}

void TSysExcelFile::TItem::SetCells(const std::string& name, const std::string& value) {
    int row, col;
    NameToRolCol(name, row, col);
    SetCellAt(row, col, value);
}

std::string TSysExcelFile::TItem::CellsByIdx(const std::string& name, int rowOffs,
                                             int colOffs) const {
    int row, col;
    NameToRolCol(name, row, col);
    // The offsets are added after the name is parsed: "B2" with 3 and 1 reads row 5, column 3,
    // which is C5.
    return CellAt(row + rowOffs, col + colOffs);
}

void TSysExcelFile::TItem::SetCellsByIdx(const std::string& name, int rowOffs, int colOffs,
                                         const std::string& value) {
    int row, col;
    NameToRolCol(name, row, col);
    SetCellAt(row + rowOffs, col + colOffs, value);
}

// Writes a diagnostic text: first the name conversion there and back for 1 to 300 (28 gives
// "AB28"), then the non-empty cells of the requested area.
void TSysExcelFile::TItem::Dump(const std::string& fileName, int rows, int cols) const {
    TStringList lines;
    lines.Add(SafeFormat("File=\"%s\"", {FOwner->FileName()}));
    lines.Add(SafeFormat("WorkSheet=\"%s\"", {FName}));
    for (int i = 1; i <= 300; ++i) {
        const std::string n = RolColToName(i, i);
        int r, c;
        NameToRolCol(n, r, c);
        lines.Add(SafeFormat("i=%d n=%s r=%d c=%d", {i, n, r, c}));
    }
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            const std::string v = CellAt(r, c);
            if (!v.empty()) {
                lines.Add(SafeFormat("Row=%.2d Col=%.2d Value=\"%s\"", {r, c, v}));
            }
        }
    }
    lines.SaveToFile(fileName);
}

// Reads from the right so that each place value is known: "AB12" gives 2, then 12 for the row, and
// B = 2, then 2 + 1 * 26 = 28 for the column. Other characters are skipped, so "$A$1" equals "A1".
// A name without letters leaves col at 0.
void TSysExcelFile::NameToRolCol(const std::string& name, int& row, int& col) {
    row = 0;
    col = 0;
    int rowPlace = 1;
    int colPlace = 1;
    bool digit = false;
    bool letter = false;
    for (auto it = name.rbegin(); it != name.rend(); ++it) {
        const char ch = *it;
        if (ch >= '0' && ch <= '9') {
            // A digit to the left of a letter, as in "1A2".
            if (letter) {
                throw eMinor(SafeFormat("illg. Name \"%s\"", {name}));
            }
            digit = true;
            row += (ch - '0') * rowPlace;
            rowPlace *= 10;
        } else if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
            // The name must end in its row number, so "A" alone is refused.
            if (!digit) {
                throw eMinor(SafeFormat("illg. Name \"%s\"", {name}));
            }
            letter = true;
            // Setting bit 0x20 turns an upper-case letter into its lower-case form, so both cases
            // count 1 to 26.
            col += ((ch | 0x20) - 'a' + 1) * colPlace;
            colPlace *= 26;
        }
        // Allows eight digits and four letters. Checking after each character stops the ninth
        // digit or fifth letter before the int values can overflow.
        if (rowPlace > 100000000 || colPlace > 26 * 26 * 26 * 26) {
            throw eMinor(SafeFormat("illg. Name \"%s\"", {name})); // beyond any sheet
        }
    }
}

std::string TSysExcelFile::RowToName(int row) {
    if (row < 1) {
        throw eMinor(SafeFormat("illg. Row \"%d\"", {row}));
    }
    return std::to_string(row);
}

std::string TSysExcelFile::ColToName(int col) {
    if (col < 1) {
        throw eMinor(SafeFormat("illg. Col \"%d\"", {col}));
    }
    std::string s;
    int n = col;
    do {
        // Letters run from 1 to 26 with no zero, hence the n - 1. For 28, 27 % 26 = 1 gives B and
        // 27 / 26 = 1 remains, which gives A: "AB". For 26 the result is "Z" with nothing left
        // over.
        const int r = (n - 1) % 26;
        n = (n - 1) / 26;
        s.insert(s.begin(), static_cast<char>('A' + r));
    } while (n != 0);
    return s;
}

std::string TSysExcelFile::RolColToName(int row, int col) {
    return ColToName(col) + RowToName(row);
}

void TSysExcelFile::Test() {
    auto check = [](const char* n, int er, int ec) {
        int r, c;
        NameToRolCol(n, r, c);
        QV_ASSERT_MSG(r == er && c == ec, n);
    };
    check("A1", 1, 1);
    check("A2", 2, 1);
    check("B1", 1, 2);
    // Column 99999 is "EQXC", so the round trip covers names of one to four letters.
    for (int i = 1; i <= 99999; ++i) {
        int r, c;
        NameToRolCol(RolColToName(i, i), r, c);
        QV_ASSERT(r == i && c == i);
    }
}

namespace {

void ReadPackage(const std::string& fileName, TSysExcelFile::TWorkBook& wb) {
    {
        // The block closes the probe before the zip library opens the file. The zeroed buffer
        // keeps the comparison defined for files shorter than eight bytes, and looking at the
        // content refuses such a workbook under another extension too.
        TFileStream probe(fileName, fmOpenRead);
        char head[8] = {};
        probe.Read(head, sizeof(head));
        if (std::memcmp(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0 ||
            SameText(ExtractFileExt(fileName), ".xls")) {
            throw TSysExcelFile::eMinor(SafeFormat(
                "file \"%s\": .xls workbooks are not supported, save the template as .xlsx",
                {fileName}));
        }
    }
    int err = 0;
    zip_t* za = zip_open(fileName.c_str(), ZIP_RDONLY, &err);
    if (!za) {
        throw TSysExcelFile::eMinor(SafeFormat("file \"%s\" locked", {fileName}));
    }
    struct TCloser {
        zip_t* Z;
        // Discarding closes the archive without writing, on the normal way out as well as when an
        // exception leaves the function.
        ~TCloser() { zip_discard(Z); }
    } closer{za};
    const zip_int64_t n = zip_get_num_entries(za, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // The limit holds for each part and for their sum: two parts of 200 MiB fail at the
        // second. The single size is tested first, so the addition cannot wrap around.
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            st.size > MaxPartSize || (total += st.size) > MaxPartSize) {
            throw TSysExcelFile::eMinor(SafeFormat("file \"%s\" locked", {fileName}));
        }
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, i, 0);
        const zip_int64_t got = f ? zip_fread(f, data.data(), st.size) : -1;
        if (f) {
            zip_fclose(f);
        }
        // A short read or an entry that cannot be opened refuses the whole file, since Save would
        // otherwise write back a damaged part.
        if (got != static_cast<zip_int64_t>(st.size)) {
            throw TSysExcelFile::eMinor(SafeFormat("file \"%s\" locked", {fileName}));
        }
        wb.Parts.emplace_back(st.name, std::move(data));
    }
    // Sheets by name, through the workbook's relationships.
    pugi::xml_document book, rels;
    if (!Parse(book, wb.Part("xl/workbook.xml")) ||
        !Parse(rels, wb.Part("xl/_rels/workbook.xml.rels"))) {
        throw TSysExcelFile::eMinor(SafeFormat("file \"%s\" locked", {fileName}));
    }
    std::map<std::string, std::string> targets;
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
        targets[r.attribute("Id").value()] = r.attribute("Target").value();
    }
    for (pugi::xml_node s : book.child("workbook").child("sheets").children("sheet")) {
        std::string id;
        for (pugi::xml_attribute a : s.attributes()) {
            const std::string an = a.name();
            // The namespace prefix is the file's choice, commonly "r:id", so only the ending is
            // compared; "sheetId" does not match.
            if (an.size() > 3 && an.compare(an.size() - 3, 3, ":id") == 0) {
                id = a.value();
            }
        }
        auto it = targets.find(id);
        // A sheet whose relationship is missing is left out and later reported by Initialize as
        // not existing.
        if (it != targets.end()) {
            wb.Sheets.emplace_back(s.attribute("name").value(), PartPath(it->second));
        }
    }
    pugi::xml_document shared;
    // The part is optional; a workbook without shared strings is valid. Empty items are stored
    // too, because cells refer to the strings by position.
    if (Parse(shared, wb.Part("xl/sharedStrings.xml"))) {
        for (pugi::xml_node si : shared.child("sst").children("si")) {
            wb.SharedStrings.push_back(TextOf(si));
        }
    }
}

std::string Serialize(const pugi::xml_document& doc) {
    struct TWriter : pugi::xml_writer {
        std::string Out;
        void write(const void* data, size_t size) override {
            Out.append(static_cast<const char*>(data), size);
        }
    } w;
    // Raw format adds no indentation or line breaks to the part.
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.Out;
}

// A replaced formula would leave the calculation chain pointing at a plain cell: the chain
// goes, with its relationship and content type (the spreadsheet rebuilds it).
void DropCalcChain(TSysExcelFile::TWorkBook& wb) {
    auto& parts = wb.Parts;
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const auto& p) { return p.first == "xl/calcChain.xml"; }),
                parts.end());
    auto strip = [&](const std::string& part, const char* root, const char* child, const char* attr,
                     const char* needle) {
        pugi::xml_document doc;
        std::string* data = wb.Part(part);
        if (!Parse(doc, data)) {
            return;
        }
        pugi::xml_node r = doc.child(root);
        for (pugi::xml_node n = r.child(child); n;) {
            // Fetched before the removal, which destroys n and its link to the next sibling.
            pugi::xml_node next = n.next_sibling(child);
            // A substring test, since the target may be written relative or absolute.
            if (std::strstr(n.attribute(attr).value(), needle)) {
                r.remove_child(n);
            }
            n = next;
        }
        *data = Serialize(doc);
    };
    strip("xl/_rels/workbook.xml.rels", "Relationships", "Relationship", "Target", "calcChain.xml");
    strip("[Content_Types].xml", "Types", "Override", "PartName", "/xl/calcChain.xml");
}

} // namespace

// Brings the changed trees back into Parts, builds the complete archive in memory and only then
// replaces the file. The workbook stays open and can be edited and saved again.
void TSysExcelFile::Save() {
    if (FState != stOpen) {
        throw eMinor("no file open");
    }
    TWorkBook& wb = *FWorkBook;
    for (auto& [path, sheet] : wb.Loaded) {
        // Untouched sheets keep the exact bytes that were read.
        if (sheet->Modified) {
            *wb.Part(path) = Serialize(sheet->Doc);
            sheet->Modified = false;
        }
    }
    if (wb.FormulaRemoved && wb.Part("xl/calcChain.xml")) {
        DropCalcChain(wb);
    }
    zip_error_t err;
    zip_error_init(&err);
    // An empty growing buffer serves as the archive's storage, so the file on disk is not touched
    // while zipping.
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t* za = src ? zip_open_from_source(src, ZIP_TRUNCATE, &err) : nullptr;
    if (!za) {
        if (src) {
            zip_source_free(src);
        }
        throw eMinor(SafeFormat("file \"%s\": %s", {FFileName, zip_error_strerror(&err)}));
    }
    // The archive owns the source and releases it on closing; this extra reference keeps the
    // finished bytes readable afterwards and is given back by zip_source_free.
    zip_source_keep(src);
    bool ok = true;
    for (const auto& [name, data] : wb.Parts) {
        // The 0 leaves the memory with the caller and nothing is copied, so Parts must stay
        // unchanged until zip_close has read it.
        zip_source_t* part = zip_source_buffer(za, data.data(), data.size(), 0);
        if (!part || zip_file_add(za, name.c_str(), part, ZIP_FL_ENC_UTF_8) < 0) {
            if (part) {
                // Only a source that was not added is freed here; after a successful zip_file_add
                // it belongs to the archive.
                zip_source_free(part);
            }
            ok = false;
            break;
        }
    }
    if (!ok || zip_close(za) != 0) {
        if (!ok) {
            zip_discard(za);
        }
        zip_source_free(src);
        throw eMinor(SafeFormat("file \"%s\": writing the workbook failed", {FFileName}));
    }
    std::string bytes;
    if (zip_source_open(src) == 0) {
        zip_source_seek(src, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(src);
        zip_source_seek(src, 0, SEEK_SET);
        bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
        const zip_int64_t got = zip_source_read(src, bytes.data(), bytes.size());
        zip_source_close(src);
        // A negative size or a short read counts as failure, so an incomplete archive never
        // reaches the file.
        ok = got == size;
    } else {
        ok = false;
    }
    zip_source_free(src);
    if (!ok) {
        throw eMinor(SafeFormat("file \"%s\": writing the workbook failed", {FFileName}));
    }
    SaveFileBytesAtomic(FFileName, bytes);
}

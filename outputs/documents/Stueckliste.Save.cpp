// The bill of materials' files: the CSV file of the grid and the structure list.
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DbUtils.h"
#include "RtlStrings.h"
#include "Stueckliste.h"
#include "SysWin.Messages.h"
#include "SysExcel.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

namespace {

// A field that would shift its row's columns is quoted; every other field stays as it is.
std::string CsvField(const std::string& S) {
    // A line break in a cell is quoted as well, so that it cannot end the row.
    if (S.find_first_of(";\"\r\n") == std::string::npos) {
        return S;
    }
    std::string r = "\"";
    for (char c : S) {
        r += c;
        if (c == '"') {
            r += '"';
        }
    }
    return r + "\"";
}

// Writes the bytes beside the target first, so that an old file is replaced only by a whole one.
void WriteFileAtomically(const std::string& FileName, const std::string& Bytes) {
    // The temporary file lies in the target's directory, so the rename stays within one file
    // system and can replace the old file in one go.
    const std::string tmp = FileName + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        // Flushed before the check, because a full disk may show up only when buffered bytes go
        // out. The end of the block then closes the file ahead of the rename.
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            throw std::runtime_error("cannot write " + FileName);
        }
    }
    std::filesystem::rename(tmp, FileName);
}

// Tries ArticleName with the part before the dash ("12" for "12-3"), then the table by Typ, then
// Cls as it stands, and last the word for unknown.
std::string ElementTypeName(const std::string& ArtNr, const std::string& Typ,
                            const std::string& Cls) {
    const std::string name = ArticleName(ArtNr.substr(0, ArtNr.find('-')));
    if (!name.empty()) {
        return name;
    }
    static const std::pair<const char*, const char*> names[] = {
        {"FP", "Fußplatte"},
        {"PS", "Passstueck"},
        {"OccCylinderRect", "Block"},
        {"Unit", "Spanneinheit"},
        {"Q", "Quader"},
        {"QL", "Quader Light"},
        {"ML", "Torbal-Profil"},
        {"AD", "???"},
        {"MR", "Merovin"},
        {"GP", "Grundplatte"},
        {"RP", "Rastergrundplatte"},
        {"SWGP", "Strukturplatte"},
        {"MDyn", "MDyn"},
        {"LB", "xxx"},
        {"DB", "Deltablock"},
        {"ABS", "xxx"},
        {"GAP", "Luftlager"},
        {"ROL", "Rolle"},
        {"PB", "???"},
        {"ZY", "Zylinder"},
        {"HKB", "xxx"},
        {"HKT", "xxx"},
        {"HKR", "xxx"},
        {"RB", "Rundkoerper"},
        {"KU", "Kugel"},
        {"QK", "Schnellwechsel-Kupplung"},
        {"TQvKniehebel2", "Schubstangen-Spanner"},
    };
    for (const auto& [t, n] : names) {
        if (Typ == t) {
            return TranslateText(n);
        }
    }
    return Cls.empty() ? TranslateText("Unbekannt") : Cls;
}

} // namespace

// Lays the first seven columns out as fixed-width text. The first pass measures all rows and the
// second writes them, so the columns line up across pages. No rows give no pages.
std::vector<std::vector<std::string>> TStklForm::PrintPages(const std::string& Caption) const {
    constexpr int linesPerPage = 60;
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are left
    // out, so "Fußplatte" is 9 long although it takes 10 bytes.
    const auto length = [](const std::string& cell) {
        return static_cast<size_t>(
            std::count_if(cell.begin(), cell.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
    };
    // Each column as wide as its widest cell, so that a long article number or name does not
    // push the columns after it out of line.
    size_t widths[] = {4, 4, 12, 34, 3, 22, 8};
    for (const TStklRow& r : Rows) {
        for (size_t c = 0; c < 7; ++c) {
            widths[c] = std::max(widths[c], length(r[c]));
        }
    }
    std::vector<std::vector<std::string>> pages;
    for (const TStklRow& r : Rows) {
        // The caption and the blank line count towards the 60, which leaves 58 rows a page. The
        // title row is part of Rows and so stands on the first page only.
        if (pages.empty() || static_cast<int>(pages.back().size()) >= linesPerPage) {
            pages.push_back({Caption, ""});
        }
        std::string line;
        for (size_t c = 0; c < 7; ++c) {
            std::string cell = r[c];
            const size_t len = length(cell);
            if (len < widths[c]) {
                cell += std::string(widths[c] - len, ' ');
            }
            line += cell + " ";
        }
        pages.back().push_back(TrimRight(line));
    }
    return pages;
}

// Gives the version line and then one line per row, title row included. Shift writes out all cells
// in their order; otherwise it is position, quantity, description, dimensions and article number.
// A semicolon follows the last field too.
std::string TStklForm::CsvText(bool Shift, const std::string& Version) const {
    std::string text = SafeFormat("#Programmversion:  %s", {Version}) + "\r\n";
    static const int shortCols[] = {0, 1, 3, 5, 2};
    for (const TStklRow& r : Rows) {
        if (Shift) {
            for (const std::string& c : r) {
                text += CsvField(c) + ";";
            }
        } else {
            for (int c : shortCols) {
                text += CsvField(r[c]) + ";";
            }
        }
        text += "\r\n";
    }
    return text;
}

bool TStklForm::SaveCsv(const std::string& FileName, bool Shift, const std::string& Version) {
    std::string name = FileName;
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // A dot starts an extension only if it comes after the last slash: "a.b/list" becomes
    // "a.b/list.csv", "list.txt" becomes "list.csv".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        name = name.substr(0, dot);
    }
    name += ".csv";
    WriteFileAtomically(name, Utf8ToWin1252(CsvText(Shift, Version)));
    return true;
}

bool TStklForm::ConfirmOverwrite(const std::string& FileName) {
    if (!std::filesystem::exists(FileName)) {
        return true;
    }
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is used.
    const std::string base = FileName.substr(FileName.rfind('/') + 1);
    return AskYesNoFmt("\"%s\" ist bereits vorhanden, überschreiben?", {base}) == IDYES;
}

// Reads the element list, writes a line per listed element to GrpList.txt and, with Keep, returns
// the lines gathered by group. Lookup, if given, supplies names and dimensions for the articles it
// knows. GrpList.txt is written whatever Keep says; without an element list nothing is written and
// the result is empty.
std::vector<std::string> TStklForm::StklStruktur(TVBMode Mode,
                                                 const std::vector<std::string>* Lookup, bool Keep,
                                                 bool Black) {
    (void)Mode;
    const std::string file =
        ElementListFile.empty() ? JoinPath(AppTempDir(), "Qv.txt") : ElementListFile;
    if (!std::filesystem::exists(file)) {
        return {};
    }
    TSysIniFile ini(file, TSysIniFile::iReadOnly);
    std::vector<std::string> lines;
    const int n = ini.ReadIntegerDef("Qv", "N", 0);
    for (int i = 1; i <= n; ++i) {
        const std::string s = SafeFormat("Qv-%0.4d", {i});
        const std::string group = ini.ReadString(s, "Group");
        std::string art = ini.ReadString(s, "ArtNr");
        if (art.empty()) {
            art = "Sonder";
        }
        const std::string typ = ini.ReadString(s, "Typ");
        const std::string cls = ini.ReadString(s, "Class");
        std::string name;
        std::string dims;
        bool found = false;
        if (Lookup && !StartsText("Sonder", art)) {
            std::string key = art;
            // Builds the list key of a black article: "12-E" becomes "12-E1" and "12-3" becomes
            // "12-3-1", while the article in BlackNoSuffix stays as it is.
            if (Black && art != ArticleTable.BlackNoSuffix) {
                key += !key.empty() && key.back() == 'E' ? "1" : "-1";
            }
            for (const std::string& l : *Lookup) {
                const size_t p1 = l.find('|');
                // Entries read "article|name|dimensions", and the first match wins. The key is
                // never empty here, so an entry "||" from a blank sheet row is passed over.
                if (l.substr(0, p1) == key) {
                    const size_t p2 = l.find('|', p1 + 1);
                    name = l.substr(p1 + 1, p2 == std::string::npos ? p2 : p2 - p1 - 1);
                    dims = p2 == std::string::npos ? std::string() : l.substr(p2 + 1);
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            name = ini.ReadString(s, "Name");
            if (typ != "PS" && typ != "Glocke" && typ != "Schwertstift" && typ != "Kreuz") {
                // The connector has to be tested first, for "FootplateConnector" contains
                // "Footplate" as well and would end up named as the plate itself.
                if (StartsText("FP-", name) && ContainsText(cls, "FootplateConnector")) {
                    name = TranslateText("Abstecker für Fußplatte");
                } else if (StartsText("FP-", name) && ContainsText(cls, "Footplate")) {
                    name = TranslateText("Fußplatte");
                }
                if (StartsText("Ada-", name) || (StartsText("QF", name) && typ == "QL") ||
                    name.empty()) {
                    name = ElementTypeName(art, typ, cls);
                }
                if (Black) {
                    art += "-1";
                }
            } else {
                name = typ == "PS" ? std::string("Passstück") : typ;
            }
            std::string l = ini.ReadString(s, "Laenge");
            std::string b = ini.ReadString(s, "Breite");
            // An element without a length takes its diameter for both sides: 40 gives "40x40", and
            // a height of 10 makes it "40x40x10".
            if (l.empty()) {
                l = DiameterAcross(ini, s);
                b = l;
            }
            dims = SafeFormat("%sx%s", {l, b});
            const std::string h = ini.ReadString(s, "Hoehe");
            if (!h.empty()) {
                dims += "x" + h;
            }
        }
        if (typ == "KU" && art == "Sonder") {
            dims = SafeFormat("K=%s DA=%s DB=%s L=%s",
                              {ini.ReadString(s, "ParamK"), ini.ReadString(s, "ParamDA"),
                               ini.ReadString(s, "ParamDB"), ini.ReadString(s, "ParamL")});
        }
        if (typ == "DIV" || typ == "AN" || typ == "C" || typ == "MKin" || typ == "Punkt" ||
            typ == "MRef") {
            continue;
        }
        // SaveWorkbook splits this line at the semicolons and asserts four fields, so none of the
        // values may hold a semicolon.
        lines.push_back(SafeFormat("%s;%s;%s;%s", {group, art, name, dims}));
    }
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\r\n";
    }
    WriteFileAtomically(JoinPath(std::filesystem::path(file).parent_path().string(), "GrpList.txt"),
                        Utf8ToWin1252(text));
    std::vector<std::string> result;
    if (lines.size() > 2) {
        std::vector<std::string> groups;
        for (const std::string& l : lines) {
            const std::string g = l.substr(0, l.find(';'));
            if (std::find(groups.begin(), groups.end(), g) == groups.end()) {
                groups.push_back(g);
            }
        }
        // Groups come in the order of their first appearance, and lines keep their order within a
        // group: lines of the groups B, A, B come out as B, B, A.
        for (const std::string& g : groups) {
            for (const std::string& l : lines) {
                if (l.substr(0, l.find(';')) == g) {
                    result.push_back(l);
                }
            }
        }
    }
    return Keep ? result : std::vector<std::string>{};
}

namespace {

void WriteHeader(TSysExcelFile::TItem& Sheet, const std::string& MainFile, int AdaCount) {
    const std::filesystem::path p(MainFile);
    Sheet.SetCells("E5", p.parent_path().filename().string());
    const std::string base = p.stem().string();
    // The last underscore parts the name: "12_4_Halter" gives "MA 12_4" and "Halter". Without one,
    // D2 holds just "MA " and D3 the whole name.
    const size_t u = base.rfind('_');
    Sheet.SetCells("D2", "MA " + (u == std::string::npos ? std::string() : base.substr(0, u)));
    Sheet.SetCells("D3", u == std::string::npos ? base : base.substr(u + 1));
    Sheet.SetCells("E6", GetLoginUserName());
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_mon counts from 0 and tm_year from 1900.
    Sheet.SetCells("E7",
                   SafeFormat("%.2d.%.2d.%d", {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900}));
    Sheet.SetCells("P2", IntToStr(AdaCount));
    Sheet.SetCells("D8", "False");
}

// The value of an item "Name" in a blank-separated text ("L=100" gives "100" for "L=").
std::string ItemValue(const std::string& Text, const std::string& Name) {
    size_t p = 0;
    while ((p = Text.find(Name, p)) != std::string::npos) {
        // The name must stand at the start or behind a blank; otherwise "A=" would be found inside
        // "DA=10".
        if (p == 0 || Text[p - 1] == ' ') {
            const size_t from = p + Name.size();
            return Text.substr(from, Text.find(' ', from) - from);
        }
        p += Name.size();
    }
    return {};
}

} // namespace

// Copies the template over FileName and fills the copy: first sheet GSTL from Rows, then STL from
// the element list. STL depends on GSTL, whose cells are read back as the lookup. If the copy
// cannot be made or opened, a message is shown and the result is false.
bool TStklForm::SaveWorkbook(const std::string& FileName) {
    if (!std::filesystem::exists(WorkbookTemplate)) {
        ShowErrorFmt("Excel-Datei %s nicht vorhanden!", {WorkbookTemplate});
        return false;
    }
    std::error_code ec;
    // The error_code versions do not throw, so a failed copy or mode change ends in the same
    // message as a workbook that cannot be opened.
    std::filesystem::copy_file(WorkbookTemplate, FileName,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) {
        // The mode is set explicitly, since the copy could otherwise take over a read-only mode
        // from the template and refuse to be written.
        std::filesystem::permissions(
            FileName,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read,
            ec);
    }
    TSysExcelFile xls;
    TSysExcelFile::TItem* gstl = nullptr;
    TSysExcelFile::TItem* stl = nullptr;
    if (ec || !xls.TryOpen(FileName) || !xls.TryOpenWorkSheet("GSTL", gstl) ||
        !xls.TryOpenWorkSheet("STL", stl)) {
        ShowErrorFmt("Excel-Datei %s kann nicht geöffnet werden! Evtl. durch anderen Benutzer "
                     "gesperrt?",
                     {WorkbookTemplate});
        return false;
    }
    WriteHeader(*gstl, MainProjectFile, AdaCount);
    for (size_t i = 1; i < Rows.size(); ++i) {
        const TStklRow& r = Rows[i];
        // The titles are skipped, so Rows[1] goes to sheet row 16 with position number 1.
        const std::string row = IntToStr(static_cast<std::int64_t>(15 + i));
        gstl->SetCells("A" + row, IntToStr(static_cast<std::int64_t>(i)));
        gstl->SetCells("D" + row, r[3]);
        gstl->SetCells("K" + row, r[2]);
        // An 'R' from the sixth character on puts the quantity in column C: "12345R" does, while
        // "R12345" does not and goes to B.
        const bool right = r[2].size() > 5 && r[2].find('R', 5) != std::string::npos;
        gstl->SetCells((right ? "C" : "B") + row, Trim(r[1]));
        const std::string& fit = r[8];
        if (!fit.empty()) {
            const std::string b = ItemValue(fit, "B=");
            if (!b.empty()) {
                gstl->SetCells("E" + row, ItemValue(fit, "L="));
                gstl->SetCells("F" + row, b);
                gstl->SetCells("G" + row, ItemValue(fit, "H="));
            } else {
                gstl->SetCells("E" + row, r[5]);
            }
            const std::string a = ItemValue(fit, "A=");
            std::vector<std::string> parts;
            size_t from = 0;
            // Yields exactly three parts, so the indexing below holds: "10x20" gives "10", "20"
            // and an empty one, and anything after a third 'x' is dropped.
            for (int k = 0; k < 3; ++k) {
                const size_t x = a.find('x', from);
                parts.push_back(a.substr(from, x == std::string::npos ? x : x - from));
                from = x == std::string::npos ? a.size() : x + 1;
            }
            gstl->SetCells("H" + row, parts[0]);
            gstl->SetCells("I" + row, parts[1]);
            gstl->SetCells("J" + row, parts[2]);
            // ItemValue cuts the name off, so it is put back in front.
            gstl->SetCells("L" + row, "C-" + ItemValue(fit, "C-"));
            gstl->SetCells("M" + row, ItemValue(fit, "Qv="));
            gstl->SetCells("O" + row, ItemValue(fit, "M="));
        } else {
            gstl->SetCells("E" + row, r[5]);
        }
    }
    WriteHeader(*stl, MainProjectFile, AdaCount);
    std::vector<std::string> lookup;
    // Has to follow the loop above, which fills columns D and M. Column Q is not among those
    // written here; it comes with the template.
    for (int row = 14; row <= 400; ++row) {
        const std::string n = IntToStr(row);
        lookup.push_back(gstl->Cells("Q" + n) + "|" + gstl->Cells("D" + n) + "|" +
                         gstl->Cells("M" + n));
    }
    const std::vector<std::string> lines = StklStruktur(vbmNone, &lookup, true, Black);
    int row = 17;
    std::string group;
    bool first = true;
    for (const std::string& l : lines) {
        std::vector<std::string> f;
        size_t from = 0;
        while (true) {
            const size_t p = l.find(';', from);
            f.push_back(l.substr(from, p == std::string::npos ? p : p - from));
            if (p == std::string::npos) {
                break;
            }
            from = p + 1;
        }
        QV_ASSERT(f.size() == 4);
        // The flag is needed because an empty group name equals the initial value of group and
        // would otherwise get no heading.
        if (first || f[0] != group) {
            if (!first) {
                ++row;
            }
            first = false;
            group = f[0];
            stl->SetCells("D" + IntToStr(row), group);
            ++row;
        }
        const std::string n = IntToStr(row);
        // Equal elements are not merged on this sheet, so each line stands for a quantity of one.
        stl->SetCells("B" + n, "1");
        stl->SetCells("D" + n, f[2] + " ");
        stl->SetCells("E" + n, f[3]);
        stl->SetCells("K" + n, f[1] + " ");
        ++row;
    }
    xls.Save();
    xls.Close();
    return true;
}

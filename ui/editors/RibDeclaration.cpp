// The rib declaration's core.
#include "RibDeclaration.h"

#include <cstdlib>

#include "GestalterUtils.h"
#include "RtlStrings.h"
#include "SysExecute.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysRegistry.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
// One stored value: its key, which of its blank-separated values (-1 the whole text) and the
// default.
struct TColKey {
    // Neighbouring entries may share a key and differ in Part; WriteRow joins such a run into one
    // value, so they must stay together and in rising order.
    const char* Key;
    int Part;
    const char* Default;
};

const std::vector<TColKey>& RibKeys() {
    // The order is the column order of the table: entry c belongs to column c + 1, because column
    // 0 holds the row number. A new entry needs a matching title in PrepareGrids and a matching
    // RibCols.
    static const std::vector<TColKey> keys = {
        {"Typ", -1, "S8"},    {"Pos", 0, "0"},        {"Pos", 1, "0"}, {"Pos", 2, "0"},
        {"H", -1, "0"},       {"D", -1, "0"},         {"L", -1, "0"},  {"Dir", 0, "0"},
        {"Dir", 1, "0"},      {"Dir", 2, "1"},        {"A", -1, "0"},  {"E", -1, "0"},
        {"FaceIdx", -1, "0"}, {"Col", -1, "$54D6F5"},
    };
    return keys;
}

const std::vector<TColKey>& GridKeys() {
    // These sixteen entries pair with the grid titles in PrepareGrids; NU, for instance, is entry
    // 5 and fills column 6, "Anz. U".
    static const std::vector<TColKey> keys = {
        {"Pos", 0, "0"},        {"Pos", 1, "0"},
        {"Pos", 2, "0"},        {"H", -1, "0"},
        {"D", -1, "0"},         {"NU", -1, "0"},
        {"NV", -1, "0"},        {"NW", -1, "0"},
        {"DistU", -1, "0"},     {"DistV", -1, "0"},
        {"DistW", -1, "0"},     {"Hole", -1, "0"},
        {"StringerU", -1, "0"}, {"StringerV", -1, "0"},
        {"StringerW", -1, "0"}, {"QuadrantenW", -1, "ABCD"},
    };
    return keys;
}

const std::vector<TColKey>& FrCoKeys() {
    static const std::vector<TColKey> keys = {
        {"Grid", -1, "0"}, {"U", -1, "0"}, {"V", -1, "0"}, {"Qv", -1, "0"}, {"Q", -1, "0"},
    };
    return keys;
}

// Splits at blanks only, and a run of blanks counts as one separator: "10  -2 " gives the two
// parts "10" and "-2".
std::vector<std::string> BlankParts(const std::string& Text) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < Text.size()) {
        while (i < Text.size() && Text[i] == ' ') {
            ++i;
        }
        size_t start = i;
        while (i < Text.size() && Text[i] != ' ') {
            ++i;
        }
        // Trailing blanks leave start at the end of the text, and this test keeps them from adding
        // an empty part.
        if (i > start) {
            parts.push_back(Text.substr(start, i - start));
        }
    }
    return parts;
}

// Row must already have one cell more than there are keys; PrepareTable sees to that. Cell 0 is
// left untouched.
void ReadRow(TSysIniFile& Ini, const std::string& Section, const std::vector<TColKey>& Keys,
             std::vector<std::string>& Row) {
    for (size_t c = 0; c < Keys.size(); ++c) {
        const TColKey& k = Keys[c];
        if (k.Part < 0) {
            Row[c + 1] = Ini.ReadStringDef(Section, k.Key, k.Default);
            continue;
        }
        std::string whole = Ini.ReadString(Section, k.Key);
        std::vector<std::string> parts = BlankParts(whole);
        // Parts missing at the end fall back to their own defaults: "5 7" under Pos gives 5, 7 and
        // "0".
        Row[c + 1] = static_cast<size_t>(k.Part) < parts.size() ? parts[k.Part] : k.Default;
    }
}

void WriteRow(TSysIniFile& Ini, const std::string& Section, const std::vector<TColKey>& Keys,
              const std::vector<std::string>& Row) {
    for (size_t c = 0; c < Keys.size();) {
        const TColKey& k = Keys[c];
        if (k.Part < 0) {
            Ini.WriteString(Section, k.Key, Row[c + 1]);
            ++c;
            continue;
        }
        std::string joined;
        // Takes the whole run of entries with the same key and moves c past it, so Pos is written
        // once, as "1 2 3" for the cells 1, 2 and 3. The keys are compared as strings because
        // equal literals need not share an address.
        for (; c < Keys.size() && std::string(Keys[c].Key) == k.Key; ++c) {
            joined += (joined.empty() ? "" : " ") + Row[c + 1];
        }
        Ini.WriteString(Section, k.Key, joined);
    }
}

void PrepareTable(TRibDeclaration::TTable& Table, int Rows, int Cols, const char* Corner,
                  const std::vector<const char*>& Titles) {
    // Discards all former contents. The extra row and column hold the titles and the row numbers,
    // so data starts at index 1 both ways. Titles needs at least Cols entries.
    Table.assign(Rows + 1, std::vector<std::string>(Cols + 1));
    Table[0][0] = TranslateText(Corner);
    for (int c = 1; c <= Cols; ++c) {
        Table[0][c] = TranslateText(Titles[c - 1]);
    }
    for (int r = 1; r <= Rows; ++r) {
        Table[r][0] = IntToStr(r);
    }
}

// A folder name the designation may give: one plain name below the project folder.
bool IsPlainFolderName(const std::string& Name) {
    // Path separators, a colon and the names "." and ".." are refused, so "a/b" fails while "a"
    // passes.
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos &&
           Name.find('\\') == std::string::npos && Name.find(':') == std::string::npos;
}

} // namespace

std::array<int, 4> ReadRibOffsets(const std::string& Text) {
    std::array<int, 4> result{10, -2, 0, 0};
    std::vector<std::string> parts = BlankParts(Text);
    for (size_t i = 0; i < result.size() && i < parts.size(); ++i) {
        int v = 0;
        // A part that is no number keeps the default of its position: "12 x 3" gives 12, -2, 3, 0.
        if (TryStrToInt(parts[i], v)) {
            result[i] = v;
        }
    }
    return result;
}

TRibDeclaration::TRibDeclaration() {
    PrepareGrids();
}

void TRibDeclaration::PrepareGrids() {
    PrepareTable(Ribs, RibRows, RibCols, "Rippen",
                 {"Typ", "X", "Y", "Z", "Höhe", "Dicke", "Länge", "U", "V", "W", "Abstand",
                  "Z-Rota", "Face-Idx", "Farbe"});
    PrepareTable(Grids, GridRows, GridCols, "Gitter",
                 {"X", "Y", "Z", "Höhe", "Dicke", "Anz. U", "Anz. V", "Anz. W", "Abst. U",
                  "Abst. V", "Abst. W", "Loch-D", "Str. U", "Str. V", "Str. W", "Quadr. W"});
    PrepareTable(FrCos, FrCoRows, FrCoCols, "Verbinder", {"Gitter", "U", "V", "Qv", "Q"});
}

std::string TRibDeclaration::Show(const std::string& Designation, const std::string& MaskKind) {
    // Load returns early when there is no file to read, so the tables are emptied here or the rows
    // shown before would remain.
    PrepareGrids();
    if (Designation.find("<<") != std::string::npos) {
        FileFromDesignation(Designation);
    }
    Load();
    Saved = true;
    // CopyRows and PasteRows work on this file, so Show has to run before them.
    ClipName = AppTempFile(ClipFileName);
    return TranslateText("Spanten-Deklaration") + " " + MaskKind;
}

bool TRibDeclaration::FileFromDesignation(const std::string& Designation) {
    const size_t pos = Designation.find("<<");
    if (pos == std::string::npos) {
        return false;
    }
    std::string sub = Designation.substr(pos + 2);
    // The folder name ends at the first blank: "A<<abc 5" gives "abc". Without a blank the rest of
    // the text is taken whole.
    sub = sub.substr(0, sub.find(' '));
    // The designation comes from the design file: it must not lead out of the project folder.
    if (!IsPlainFolderName(sub)) {
        ShowErrorFmt("Ungültiger Ordner für die Spanten-Deklaration: \"%s\"", {sub});
        return false;
    }
    const std::string project =
        ShownProjectFileName ? ShownProjectFileName() : GetShownProjectFileName();
    FN = ExtractFilePath(project) + sub + "/" + FileName;
    return true;
}

void TRibDeclaration::Load() {
    if (FN.empty() || !FileExists(FN)) {
        return;
    }
    // The file may hold fewer rows than the tables do now, so they are emptied before reading.
    PrepareGrids();
    TSysIniFile ini(FN, TSysIniFile::iReadOnly);
    ReadCommon(ini);
    // The stored count is capped at the table size, because Grids[n] is indexed without a further
    // check. A count of zero or less reads no rows.
    const int nGrid = std::min(ini.ReadInteger("Common", "NGrid"), GridRows);
    for (int n = 1; n <= nGrid; ++n) {
        ReadRow(ini, "Grid" + IntToStr(n), GridKeys(), Grids[n]);
    }
    const int nRib = std::min(ini.ReadInteger("Common", "NRib"), RibRows);
    for (int n = 1; n <= nRib; ++n) {
        ReadRibsFromInifile(ini, n, -1);
    }
    const int nFrame = std::min(ini.ReadInteger("Common", "NFrame"), FrCoRows);
    for (int n = 1; n <= nFrame; ++n) {
        ReadRow(ini, "FrameConnector" + IntToStr(n), FrCoKeys(), FrCos[n]);
    }
    Saved = true;
}

void TRibDeclaration::ReadCommon(TSysIniFile& Ini) {
    // Raw and Beam keep their present value when the file has none, while the values below fall
    // back to fixed defaults.
    Raw = Ini.ReadBoolDef("Common", "Raw", Raw);
    Beam = Ini.ReadBoolDef("Common", "Beam", Beam);
    PinH = Ini.ReadIntegerDef("Common", "PinH", 4);
    PinD = Ini.ReadIntegerDef("Common", "PinD", 3);
    Gap = Ini.ReadStringDef("Common", "SlotGap", "0.10");
    Offset = ReadRibOffsets(Ini.ReadStringDef("Common", "Offset", "10 -2 0 0"));
    const int qv = Ini.ReadIntegerDef("Common", "Qv", 25);
    // Only 16, 25, 40 and 50 are accepted; a stored 30 becomes 25.
    Qv = qv == 16 || qv == 25 || qv == 40 || qv == 50 ? qv : 25;
}

void TRibDeclaration::WriteCommon(TSysIniFile& Ini) const {
    Ini.WriteBool("Common", "Raw", Raw);
    Ini.WriteBool("Common", "Beam", Beam);
    Ini.WriteInteger("Common", "PinH", PinH);
    Ini.WriteInteger("Common", "PinD", PinD);
    Ini.WriteString("Common", "SlotGap", Gap);
    // Four numbers separated by blanks, in the order in which ReadRibOffsets takes them apart.
    Ini.WriteString("Common", "Offset",
                    IntToStr(Offset[0]) + " " + IntToStr(Offset[1]) + " " + IntToStr(Offset[2]) +
                        " " + IntToStr(Offset[3]));
    Ini.WriteInteger("Common", "Qv", Qv);
}

void TRibDeclaration::Save() {
    ForceFileFolder(FN);
    TSysIniFile ini(FN, TSysIniFile::iReadWrite);
    WriteCommon(ini);
    // Every filled row in order, numbered from 1: a row below an empty one is kept.
    int nGrid = 0;
    for (int r = 1; r <= GridRows; ++r) {
        // The first data column decides whether a row counts as filled. With rows 1 and 3 filled,
        // the sections are Grid1 and Grid2, and the gap is gone after the next Load.
        if (!Grids[r][1].empty()) {
            WriteRow(ini, "Grid" + IntToStr(++nGrid), GridKeys(), Grids[r]);
        }
    }
    int nRib = 0;
    for (int r = 1; r <= RibRows; ++r) {
        if (!Ribs[r][1].empty()) {
            // The target number nRib + 1 is worked out before the call, which then raises nRib
            // through its reference parameter.
            WriteRibsToInifile(ini, r, nRib, nRib + 1);
        }
    }
    int nFrame = 0;
    for (int r = 1; r <= FrCoRows; ++r) {
        if (!FrCos[r][1].empty()) {
            WriteRow(ini, "FrameConnector" + IntToStr(++nFrame), FrCoKeys(), FrCos[r]);
        }
    }
    // Load reads only as many sections as these counts say, so they must match the numbering used
    // above.
    ini.WriteInteger("Common", "NGrid", nGrid);
    ini.WriteInteger("Common", "NRib", nRib);
    ini.WriteInteger("Common", "NFrame", nFrame);
    ini.Save();
}

void TRibDeclaration::ReadRibsFromInifile(TSysIniFile& Ini, int Section, int Target) {
    // A negative Target means that the section number is also the row. PasteRows passes a row of
    // its own to place section 1 further down.
    const int row = Target < 0 ? Section : Target;
    if (row < 1 || row > RibRows) {
        return;
    }
    ReadRow(Ini, "Rib" + IntToStr(Section), RibKeys(), Ribs[row]);
}

void TRibDeclaration::WriteRibsToInifile(TSysIniFile& Ini, int Row, int& Count, int Target) {
    // A negative Target writes the row under its own number. The caller's count goes up with each
    // row written.
    WriteRow(Ini, "Rib" + IntToStr(Target < 0 ? Row : Target), RibKeys(), Ribs[Row]);
    ++Count;
}

bool TRibDeclaration::SaveClick() {
    Save();
    Saved = true;
    return true;
}

bool TRibDeclaration::AskSave() {
    // Returns true only after saving. Any other answer leaves the tables and the Saved flag as
    // they are.
    if (AskYesNo("Tabellen wurden geändert, jetzt speichern?") == IDYES) {
        Save();
        Saved = true;
        return true;
    }
    return false;
}

void TRibDeclaration::CloseQuery() {
    // Declining the question does not hold up closing, as nothing is returned to the caller.
    if (!Saved) {
        AskSave();
    }
}

std::string TRibDeclaration::TextEditorCommand() {
    std::string command = AppSettings().ReadString("Path", "TextEditor", "");
    for (const char* var : {"VISUAL", "EDITOR"}) {
        // The first source that is not empty wins: the setting, then VISUAL, then EDITOR, and at
        // last xdg-open. A variable set to an empty text is passed over.
        if (command.empty() && std::getenv(var)) {
            command = std::getenv(var);
        }
    }
    return command.empty() ? "xdg-open" : command;
}

bool TRibDeclaration::TextEditorClick() {
    // The second question comes only if there are unsaved changes and saving was declined, because
    // the reload below then replaces them with the file's contents.
    if (!Saved && !AskSave() &&
        AskYesNo("Achtung: Editor-Inhalt wird in Tabellen übernommen! Ausführen?") != IDYES) {
        return false;
    }
    if (RunEditor) {
        RunEditor(FN);
    } else {
        // The configured command may carry arguments, so it is split first and the file name is
        // added as the last one.
        std::vector<std::string> args = TSysExecute::SplitCommandLine(TextEditorCommand());
        args.push_back(FN);
        TSysExecute exec;
        // The call has to wait for the editor to end, or Load would read the file before it has
        // been edited.
        exec.SetWaitUntilTerminated(true);
        exec.Execute(args);
    }
    Load();
    Saved = true;
    return true;
}

void TRibDeclaration::MarkChanged() {
    Saved = false;
    if (MarkModified) {
        MarkModified();
    } else {
        MarkProjectModified();
    }
}

bool TRibDeclaration::CopyRows(int Top, int Bottom) {
    // All rows are checked before the clip file is opened, so a refused copy leaves the rows
    // copied earlier in place.
    for (int r = Top; r <= Bottom; ++r) {
        if (Ribs[r][1].empty()) {
            ShowWarning("Leerzeilen in der Auswahl nicht erlaubt!");
            return false;
        }
    }
    TSysIniFile clip(ClipName, TSysIniFile::iReadWrite);
    // Sections of an earlier, longer copy would otherwise remain behind the new ones.
    clip.EraseSectionFamily("Rib");
    int n = 0;
    for (int r = Top; r <= Bottom; ++r) {
        // Numbering starts at 1 wherever the selection lies: rows 4 to 6 become Rib1 to Rib3 with
        // N = 3.
        WriteRibsToInifile(clip, r, n, n + 1);
    }
    clip.WriteInteger("NRib", "N", n);
    clip.Save();
    return true;
}

bool TRibDeclaration::PasteRows(int Row) {
    if (!FileExists(ClipName)) {
        ShowWarning("Keine Daten zum Einfügen gefunden!");
        return false;
    }
    TSysIniFile clip(ClipName, TSysIniFile::iReadOnly);
    const int n = std::max(0, clip.ReadInteger("NRib", "N"));
    // Every target row must exist and be empty before anything is written: three rows pasted at
    // row 5 need rows 5 to 7. Once room is false the loop stops, so no row outside the table is
    // looked at.
    bool room = Row >= 1 && Row + n - 1 <= RibRows;
    for (int r = Row; room && r <= Row + n - 1; ++r) {
        room = Ribs[r][1].empty();
    }
    if (!room) {
        ShowWarning("Nicht genügend Leerzeilen zum Einfügen gefunden!");
        return false;
    }
    for (int k = 1; k <= n; ++k) {
        ReadRibsFromInifile(clip, k, Row + k - 1);
    }
    SelTop = Row;
    SelBottom = Row + n - 1;
    MarkChanged();
    return true;
}

void TRibDeclaration::DeleteRows(int Top, int Bottom) {
    const int count = Bottom - Top + 1;
    if (Top < 1 || Bottom > RibRows || count < 1) {
        return;
    }
    // Rows move up from below the gap: deleting rows 2 and 3 puts row 4 into row 2 and row 5 into
    // row 3, and the last two rows become empty. Going upwards is needed, as each source row is
    // read before it is overwritten. Column 0 keeps its numbers.
    for (int r = Top; r <= RibRows; ++r) {
        const int from = r + count;
        for (int c = 1; c <= RibCols; ++c) {
            Ribs[r][c] = from <= RibRows ? Ribs[from][c] : std::string();
        }
    }
    MarkChanged();
}

bool TRibDeclaration::StartDrag(int Row) {
    // Cleared first, so that a refused start does not leave an earlier drag active.
    FDragRow = 0;
    // Rows are dropped only above their origin, so row 1 has nowhere to go.
    if (Row < 2 || Row > RibRows || Ribs[Row][1].empty()) {
        return false;
    }
    FDragRow = Row;
    // Drop overwrites the dragged row at its first step, so its values are copied now.
    FDragValues = RowValues(Row);
    return true;
}

bool TRibDeclaration::AcceptDrop(int Row) const {
    return FDragRow > 0 && Row >= 1 && Row < FDragRow && !Ribs[Row][1].empty();
}

void TRibDeclaration::Drop(int Row) {
    if (!AcceptDrop(Row)) {
        return;
    }
    // Works from the dragged row up to the target: moving row 5 to row 2 shifts rows 4, 3 and 2
    // down by one, which frees row 2. The opposite order would copy row 2 into all of them.
    for (int r = FDragRow; r > Row; --r) {
        Ribs[r] = Ribs[r - 1];
        // The copied row brought along the number of the row above, so its own is put back.
        Ribs[r][0] = IntToStr(r);
    }
    // This also marks the tables as changed, so Drop needs no call of its own.
    ApplyRowEdit(Row, FDragValues);
    FDragRow = 0;
    FDragValues.clear();
}

std::vector<std::string> TRibDeclaration::RowValues(int Row) const {
    // Leaves out the row number, so value 0 belongs to column 1; ApplyRowEdit reverses that shift.
    return {Ribs[Row].begin() + 1, Ribs[Row].end()};
}

void TRibDeclaration::ApplyRowEdit(int Row, const std::vector<std::string>& Values) {
    // A shorter list leaves the remaining cells as they were, and values beyond the last column
    // are ignored.
    for (int c = 1; c <= RibCols && c <= static_cast<int>(Values.size()); ++c) {
        Ribs[Row][c] = Values[c - 1];
    }
    MarkChanged();
}

// Measuring positions from a CSV file as adaptation lines.
#include "ImportCSV.h"

#include <algorithm>

#include "QvUtils.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysUiHook.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {
// Turns the records of a CSV file into result lines in two stages. AddCsvLine keeps the records
// with a position keyword and stores each as a grid row of ColumnCount cells; after SortByGroup,
// BuildResultLine writes one line for a single row or for two neighbours of the same group. Show
// starts a timer whose first tick runs the import, and ModeClick runs it again with other flags.
// Trenner is shared state: DetectKeyword sets it at the first separator it meets, AddCsvLine
// splits with it, and it stays set until the next Show.
bool IsBlankChar(char C) {
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

std::vector<std::string> BlankTokens(const std::string& Text) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < Text.size()) {
        while (i < Text.size() && IsBlankChar(Text[i])) {
            ++i;
        }
        size_t start = i;
        while (i < Text.size() && !IsBlankChar(Text[i])) {
            ++i;
        }
        if (i > start) {
            tokens.push_back(Text.substr(start, i - start));
        }
    }
    return tokens;
}

// Only A to Z count as letters, which is enough for lines that ReadCsvFile has put in upper case:
// "G5" gives "5", and a token of letters alone gives an empty text.
std::string WithoutLeadingLetters(const std::string& Token) {
    size_t i = 0;
    while (i < Token.size() && Token[i] >= 'A' && Token[i] <= 'Z') {
        ++i;
    }
    return Token.substr(i);
}

// Fields at the separator; a field in double quotes may hold the separator and line breaks,
// and a doubled quote inside stands for one (the program's own CSV writes them so).
std::vector<std::string> SplitAt(const std::string& Line, char Sep) {
    TStringList parts;
    SplitDelimitedText(Line, parts, Sep, '"', 0, false);
    std::vector<std::string> fields;
    for (const auto& p : parts) {
        fields.push_back(p.S);
    }
    // At least one field is returned, so a caller may read the first without a check.
    if (fields.empty()) {
        fields.emplace_back();
    }
    return fields;
}

// Empty or unreadable cells count as 0, so a bad number does not stop the import.
double CellNumber(const std::string& Text) {
    return StrToFloatAutoDef(Trim(Text), 0);
}

std::string Num(double Value) {
    return FloatToStrTrim(Value, 3);
}

bool IsPositionKeyword(TValidKeywords K) {
    return K == vkwSTD || K == vkwPT || K == vkwSLT || K == vkwCIR;
}
} // namespace

// Dropping three characters turns vkwPT into "PT"; DetectKeyword compares this text with the start
// of a line.
std::string KeywordText(TValidKeywords K) {
    return TEnum<TValidKeywords>::Name(K).substr(3);
}

// The last token is the thickness, the one before it the group, and all earlier ones form the
// name: "P1 G5 T2" gives "P1", "5" and "2". With fewer than three tokens, or a group of letters
// alone, the whole text stays the name.
TPositionName SplitPositionName(const std::string& Text) {
    std::vector<std::string> tokens = BlankTokens(Text);
    TPositionName result;
    if (tokens.size() >= 3) {
        for (size_t i = 0; i + 2 < tokens.size(); ++i) {
            result.Name += (i ? " " : "") + tokens[i];
        }
        result.Group = WithoutLeadingLetters(tokens[tokens.size() - 2]);
        result.Thickness = WithoutLeadingLetters(tokens.back());
    }
    if (result.Name.empty() || result.Group.empty()) {
        return {Text, "", ""};
    }
    return result;
}

// Mode is an index into this table, and ReadCsvFile copies the two flags of the chosen row: first
// KeineBlechdicke, then GegenAnlage.
const std::vector<TImportMode>& ImportModes() {
    static const std::vector<TImportMode> modes = {
        {"bImportMode0", "Vektor weg vom Blech in Anlagerichtung", false, false},
        {"bImportMode1", "Vektor weg vom Blech gegen Anlagerichtung", true, true},
        {"bImportMode2", "Vektor durch das Blech in Anlagerichtung", true, false},
        {"bImportMode3", "Vektor durch das Blech gegen Anlagerichtung", false, true},
    };
    return modes;
}

void TImportCSV::Show() {
    FResult.Clear();
    Trenner = 0;
    ModalResult = mrNone;
    FInitTimer = UiHook().StartTimer(InitTimerMs, [this] { OnInitTimer(); });
}

void TImportCSV::OnInitTimer() {
    if (FInitTimer) {
        // The timer is stopped before the import, so one Show leads to one run from the timer.
        UiHook().StopTimer(FInitTimer);
        FInitTimer = 0;
    }
    RunImport();
}

void TImportCSV::ModeClick(int Index) {
    if (Index < 0 || Index >= static_cast<int>(ImportModes().size())) {
        return;
    }
    Mode = Index;
    RunImport();
}

bool TImportCSV::RunImport() {
    bool ok = false;
    try {
        ReadCsvFile();
        ok = true;
    } catch (const std::exception& e) {
        ShowError(e.what());
        ModalResult = mrAbort;
    }
    // OnRun comes after ModalResult is set and also after an error, so the callback can see
    // mrAbort.
    if (OnRun) {
        OnRun();
    }
    return ok;
}

void TImportCSV::ReadCsvFile() {
    const TImportMode& mode = ImportModes()[Mode];
    KeineBlechdicke = mode.KeineBlechdicke;
    GegenAnlage = mode.GegenAnlage;
    const std::string text = DecodeText(LoadFileBytes(FFileName), TTextEncoding::Ansi);
    // The records are views into text, which must therefore live until the loop below is done.
    const std::vector<std::string_view> lines = SplitDelimitedRecords(text, '"');
    FGrid.clear();
    // In FDC mode the first ten records are skipped.
    for (size_t i = FDCMode ? 10 : 0; i < lines.size(); ++i) {
        AddCsvLine(UpperText(lines[i]));
    }
    if (FGrid.empty()) {
        throw eMinor(TranslateText("keine Positionen in CSV-Datei"));
    }
    SortByGroup();
    FResult.Clear();
    // BuildResultLine returns 2 for a pair, which steps over the partner already written. Three
    // rows of one group give a pair and then a single line.
    for (int row = 0; row < static_cast<int>(FGrid.size());) {
        row += BuildResultLine(row);
    }
}

TValidKeywords TImportCSV::DetectKeyword(const std::string& Line) {
    for (int k = vkwSTD; k <= vkwLTT; ++k) {
        const auto kw = static_cast<TValidKeywords>(k);
        const std::string text = KeywordText(kw);
        if (Line.compare(0, text.size(), text) != 0) {
            continue;
        }
        size_t i = text.size();
        // Only spaces are skipped, since a tab may itself be the separator.
        while (i < Line.size() && Line[i] == ' ') {
            ++i;
        }
        if (i >= Line.size()) {
            continue;
        }
        const char c = Line[i];
        // The first separator after any keyword is fixed for the rest of the file, even if
        // AddCsvLine then drops that line. After "PT;" a line starting with "PT," is no longer
        // recognised.
        if (Trenner == 0 && (c == '\t' || c == ',' || c == ';')) {
            Trenner = c;
        }
        if (Trenner != 0 && c == Trenner) {
            return kw;
        }
    }
    return vkwNone;
}

void TImportCSV::AddCsvLine(const std::string& Line) {
    if (!IsPositionKeyword(DetectKeyword(Line))) {
        return;
    }
    std::vector<std::string> fields = SplitAt(Line, Trenner);
    if (fields.size() > 1) {
        TPositionName name = SplitPositionName(fields[1]);
        fields[1] = name.Name;
        // Group and thickness move in behind the name, which shifts the coordinates to column cX
        // and the direction to cNX.
        fields.insert(fields.begin() + 2, {name.Group, name.Thickness});
    }
    // Short lines are filled with empty cells and surplus cells are cut, so each row can be
    // indexed by any TColumn.
    fields.resize(ColumnCount);
    FGrid.push_back(std::move(fields));
}

void TImportCSV::SortByGroup() {
    // The order is numeric, so group 10 follows group 9, and an empty group counts as 0. The
    // stable sort keeps file order within a group, which decides which row of a pair comes first.
    std::stable_sort(FGrid.begin(), FGrid.end(), [](const TRow& a, const TRow& b) {
        return CellNumber(a[cGrp]) < CellNumber(b[cGrp]);
    });
}

int TImportCSV::BuildResultLine(int Row) {
    const TRow& r = FGrid[Row];
    const TRow* next = Row + 1 < static_cast<int>(FGrid.size()) ? &FGrid[Row + 1] : nullptr;
    // Rows without a group never pair, even when neighbours are both empty.
    const bool paired = !r[cGrp].empty() && next && (*next)[cGrp] == r[cGrp];
    const double factor = GegenAnlage ? -1 : 1;
    const double thick = KeineBlechdicke ? 0 : 1;

    std::string line = r[cTyp] + (paired ? "2" : "");
    for (int c : {cX, cY, cZ}) {
        line += " " + Num(CellNumber(r[c]));
    }
    TQvAlign axis = alNone;
    const std::string nx = Trim(r[cNX]);
    if (!nx.empty()) {
        axis = StrToQvAlign(nx);
    } else {
        const double y = CellNumber(r[cY]);
        // With no direction given, the sign of Y chooses the axis: Y = -20 gives alYMinus, 20
        // gives alY, and a value within 1e-6 of zero gives alZ.
        axis = y < -1e-6 ? alYMinus : (y > 1e-6 ? alY : alZ);
    }
    // NX held a text that names no axis, so the three cells are read as numbers.
    if (axis == alNone) {
        for (int c : {cNX, cNY, cNZ}) {
            line += " " + Num(CellNumber(r[c]) * factor);
        }
    } else {
        const TVector3D v = TQvAlignHelper::UnitVector(axis);
        for (double d : v.V) {
            line += " " + Num(d * factor);
        }
    }
    line += "|" + r[cName];
    if (paired) {
        line += "/" + (*next)[cName];
    }
    if (paired || !r[cBlech].empty()) {
        line += " <<";
        auto sheet = [&](const TRow& s, const char* D, const char* F, const char* K) {
            line += std::string(" ") + D + Num(CellNumber(s[cBlech]) * thick) + " " + F + "30 " +
                    K + "10";
        };
        if (!r[cBlech].empty()) {
            sheet(r, "MD", "MF", "MK");
        }
        if (paired) {
            const char* keys[] = {"QX", "QY", "QZ", "NX", "NY", "NZ"};
            for (int i = 0; i < 6; ++i) {
                // Columns cX to cNZ lie side by side, so one loop reads them all; the coordinates
                // stay as they are and only the direction takes the sign of factor.
                const double f = i < 3 ? 1 : factor;
                line += std::string(" ") + keys[i] + Num(CellNumber((*next)[cX + i]) * f);
            }
            if (!(*next)[cBlech].empty()) {
                sheet(*next, "ND", "NF", "NK");
            }
        }
        line += " >";
    }
    FResult.Add(line);
    return paired ? 2 : 1;
}

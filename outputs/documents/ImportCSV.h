// Measuring positions from a CSV file as adaptation lines: keyword and separator detection, the
// position grid, pairs of one group and the result lines the adaptation table reads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysKernel.h"

QV_ENUM(TValidKeywords, vkwNone, vkwSTD, vkwPT, vkwBPT, vkwSLT, vkwCIR, vkwSPH, vkwCYL, vkwCON,
        vkwPLN, vkwLN, vkwHEX, vkwELL, vkwUDF, vkwSET, vkwRPT, vkwRSY, vkwTOL, vkwTG, vkwLTT)

// The keyword's text: its name without "vkw".
std::string KeywordText(TValidKeywords K);

// Name, group and thickness of a position's name field; group and thickness are empty when the
// text holds no group.
struct TPositionName {
    std::string Name, Group, Thickness;
};
TPositionName SplitPositionName(const std::string& Text);

// One of the form's four mode buttons.
struct TImportMode {
    const char* Button;
    const char* Hint;
    bool KeineBlechdicke;
    bool GegenAnlage;
};
const std::vector<TImportMode>& ImportModes();

class TImportCSV {
public:
    QV_EXCEPTIONS(TImportCSV);
    enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3 };
    enum TColumn { cTyp, cName, cGrp, cBlech, cX, cY, cZ, cNX, cNY, cNZ, ColumnCount };
    using TRow = std::vector<std::string>;
    static constexpr const char* GridTitles = "Typ\tName\tGrp\tBlech\tX\tY\tZ\tNX\tNY\tNZ";
    static constexpr int InitTimerMs = 100;
    static constexpr int DefaultMode = 3;

    void SetFDCMode(bool Value) { FDCMode = Value; }
    bool FDCMode = false;
    std::string FFileName;
    // 0 while no separator was found.
    char Trenner = 0;
    bool KeineBlechdicke = false;
    bool GegenAnlage = true;
    // The pressed mode button (index into ImportModes).
    int Mode = DefaultMode;

    // Showing the form: empty memo, no separator, the import after the init timer.
    void Show();
    void OnInitTimer();
    int InitTimerId() const { return FInitTimer; }
    // A click on a mode button.
    void ModeClick(int Index);

    // Reads the file into the grid and the result lines; raises on no position.
    void ReadCsvFile();
    // ReadCsvFile with its errors shown; false (and ModalResult mrAbort) after an error.
    bool RunImport();

    TValidKeywords DetectKeyword(const std::string& Line);
    void AddCsvLine(const std::string& Line);
    // Adds the line of the row (and the next one for a pair); returns the rows used.
    int BuildResultLine(int Row);

    const std::vector<TRow>& Grid() const { return FGrid; }
    TStringList& ResultLines() { return FResult; }
    TModalResult ModalResult = mrNone;
    // Called after every run, so the window shows the grid and memo or closes on mrAbort.
    std::function<void()> OnRun;

private:
    void SortByGroup();
    std::vector<TRow> FGrid;
    TStringList FResult;
    int FInitTimer = 0;
};

// The requirements sheet of a fixture order: its controls as plain state, the section
// "Pflicht" of the design file, the key filters, the date lists and the printed lines.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "SysBase.h"

class TSysIniFile;

struct TPflichtEdit {
    const char* Name;
    const char* Label;
};
struct TPflichtCheckList {
    const char* Name;
    std::vector<const char*> Items;
};
struct TPflichtRadio {
    const char* Name; // its stored code is the name in upper case
    const char* Caption;
};
struct TPflichtRadioGroup {
    std::vector<TPflichtRadio> Buttons;
    int Default;
};
struct TPflichtPage {
    const char* Name;
    const char* Caption;
};

// The tables of the sheet's controls, in the order of the stored form.
const std::vector<TPflichtEdit>& PflichtEdits();
const std::vector<TPflichtCheckList>& PflichtCheckLists();
const std::vector<TPflichtRadioGroup>& PflichtRadioGroups();
const std::vector<TPflichtPage>& PflichtPages();
const std::vector<const char*>& PflichtCombo1Items();
const std::vector<const char*>& PflichtCombo2Items();
const std::vector<const char*>& PflichtTerminItems(); // lb3
// The grid's headers: column 0 of rows 1 to 8, row 0 of columns 1 to 3.
const std::vector<const char*>& PflichtGridRowTitles();
const std::vector<const char*>& PflichtGridColTitles();

class TPflicht {
public:
    QV_EXCEPTIONS(TPflicht);
    static constexpr const char* Section = "Pflicht";
    static constexpr int GridCols = 4, GridRows = 9;
    static constexpr int GridCellLimit = 20;
    static constexpr int LinesPerPage = 60;
    enum TRadioGroupIndex {
        rgBauart,
        rgBauteil,
        rgDaten,
        rgDoku,
        rgDokuDaten,
        rgFunktion,
        rgMass,
        rgEnd
    };
    enum TCheckListIndex { clClb4, clClb2, clClbb1, clClbd1, clClbd2, clClbd3, clClbp1 };

    TPflicht();
    // Every control back to its state when the form was made.
    void Reset();
    // Sets the grid headers.
    void Init();

    void WritePflichtForm(TSysIniFile& OutF) const;
    void ReadPflichtForm(TSysIniFile& IniFile);

    // Key filters: false when the character is discarded.
    static bool AcceptEditKey(char32_t Key);
    bool AcceptGridKey(int Col, int Row, char32_t Key) const;

    // The standard documentation set (a click on rbdo1).
    void Rbdo1Click();
    // Double clicks on the calendars and the date lists; an index below 0 is no selection.
    void Cal1DblClick(int Lb1Index, const std::string& Date);
    void Lb1DblClick(int Lb1Index);
    void Cal2DblClick(int Lb3Index, const std::string& Date);
    void Lb4DblClick(int Lb4Index);

    // The printout: the content lines, and the pages laid out with the header line.
    std::vector<std::string> PrintLines(const std::string& ProjectBase,
                                        const std::string& Today) const;
    std::string HeaderLine(const std::string& ProjectBase, const std::string& Today,
                           int Page) const;
    // Each page's lines by row (empty rows as ""), 60 rows a page.
    std::vector<std::vector<std::string>> PrintPages(const std::string& ProjectBase,
                                                     const std::string& Today) const;

    // The state of the controls.
    std::vector<std::string> Edits;                               // by PflichtEdits
    std::array<std::array<std::string, GridCols>, GridRows> Grid; // [row][col]
    std::vector<std::vector<bool>> Checks;                        // by PflichtCheckLists
    std::vector<int> Radio; // the checked button by group, -1 none
    int Cb1 = -1, Cb2 = -1;
    std::vector<std::string> Lb1, Lb4;
    std::vector<std::string> Memo1;

    std::string& Edit(const std::string& Name);
    const std::string& Edit(const std::string& Name) const;
    // The checked button's code ("RB1", ...) of a group, empty when none.
    std::string RadioCode(int Group) const;
};

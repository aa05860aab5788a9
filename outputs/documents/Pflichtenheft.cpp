// The requirements sheet: controls as state, the section "Pflicht" and the printout.
#include "Pflichtenheft.h"

#include <algorithm>

#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {
// One stored field list: what each field of a key holds.
enum TFieldKind { fkEdit, fkGridCol, fkRadio, fkChecks, fkLb1, fkLb4, fkCombo };
// Holds the requirements sheet as plain state, stores it in an ini section and lays it out as
// printed pages. Static tables describe the controls, and Reset sizes the state from them, so
// table positions serve as indexes throughout. WritePflichtForm and ReadPflichtForm both walk
// StoredKeys, joining or splitting the fields of a key at "^"; the field order there is thus the
// stored format. The click methods change the same state within its bounds. PrintPages breaks the
// lines that PrintLines builds into pages.
struct TField {
    TFieldKind Kind;
    int Index; // edit, grid column, radio group, check list or combo (1, 2)
};
// One ini key and the fields joined in its text, in stored order.
struct TKey {
    const char* Name;
    std::vector<TField> Fields;
};

// Finds an edit by name, so the stored keys and the printout do not depend on the order of
// PflichtEdits. An unknown name gives -1.
int EditIndex(const char* Name) {
    const auto& edits = PflichtEdits();
    for (size_t i = 0; i < edits.size(); ++i) {
        if (std::string(edits[i].Name) == Name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Fields carry no names in the stored text, only their place. Reordering them, or inserting one
// before others, makes existing sheets load values into the wrong controls. For combos the index
// is 1 for Cb1 and 2 for Cb2; the index of fkLb1 and fkLb4 is not used.
const std::vector<TKey>& StoredKeys() {
    auto e = [](const char* Name) { return TField{fkEdit, EditIndex(Name)}; };
    static const std::vector<TKey> keys = {
        {"ALLGEMEIN", {e("ea"), e("ek"), e("eb"), {fkGridCol, 1}, {fkGridCol, 2}, {fkGridCol, 3}}},
        {"BAUART",
         {e("e1"),
          e("e2"),
          e("e3"),
          e("e4"),
          {fkRadio, TPflicht::rgBauart},
          {fkRadio, TPflicht::rgBauteil},
          {fkChecks, TPflicht::clClb4}}},
        {"BEISTELLUNG",
         {{fkChecks, TPflicht::clClb2},
          {fkLb1, 0},
          {fkChecks, TPflicht::clClbb1},
          {fkRadio, TPflicht::rgDaten},
          {fkCombo, 1}}},
        {"DOKUMENTATION",
         {{fkRadio, TPflicht::rgDoku},
          {fkChecks, TPflicht::clClbd1},
          {fkChecks, TPflicht::clClbd2},
          {fkChecks, TPflicht::clClbd3},
          {fkRadio, TPflicht::rgDokuDaten},
          {fkCombo, 2}}},
        {"PRÜFUNG",
         {e("et1"),
          e("et2"),
          {fkChecks, TPflicht::clClbp1},
          {fkRadio, TPflicht::rgFunktion},
          {fkRadio, TPflicht::rgMass},
          {fkRadio, TPflicht::rgEnd}}},
        {"TERMINE", {{fkLb4, 0}}},
    };
    return keys;
}

// The next field of a stored text: the text before the next "^", removed with it; empty and
// nothing removed when no "^" is left.
std::string NextField(std::string& Text) {
    size_t pos = Text.find('^');
    if (pos == std::string::npos) {
        return {};
    }
    std::string field = Text.substr(0, pos);
    // "J^N^" yields "J" and leaves "N^" for the next call.
    Text.erase(0, pos + 1);
    return field;
}

std::string TerminPrefix() {
    return TranslateText("Termin: ");
}

std::string PageTitle(const char* Caption) {
    std::string s = TranslateText(Caption);
    for (char& c : s) {
        // Only plain a to z are raised; the bytes of an umlaut lie outside that range and stay, so
        // "Prüfung" becomes "PRüFUNG:".
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s + ":";
}

// Counts characters rather than bytes, so an umlaut takes one place of GridCellLimit and not two.
int CodePoints(const std::string& S) {
    int n = 0;
    for (size_t pos = 0; pos < S.size(); ++n) {
        NextCodePoint(S, pos);
    }
    return n;
}

std::string CheckItem(bool Checked, const std::string& Text) {
    // Both marks are four characters wide, which keeps the item texts in one column.
    return (Checked ? "|v| " : "| | ") + Text;
}
} // namespace

const std::vector<TPflichtEdit>& PflichtEdits() {
    static const std::vector<TPflichtEdit> edits = {
        {"ea", "Auftrags-Nr."},
        {"ek", "Kommission"},
        {"eb", "Bearbeiter"},
        {"e1", "Teile-Nr."},
        {"e2", "Fahrzeugtyp"},
        {"e3", "BEMI-Nr."},
        {"e4", "Befestigung auf Meßmaschine"},
        {"et1", "Toleranzen Hauptaufnahmen +/-"},
        {"et2", "Toleranzen Nebenaufnahmen +/-"},
    };
    return edits;
}

// The lists are picked by the cl constants, so their order must agree with these. An item's place
// in its list is also the place of its "J" or "N" in the stored text, and Rbdo1Click addresses
// items of clbd2 by number.
const std::vector<TPflichtCheckList>& PflichtCheckLists() {
    static const std::vector<TPflichtCheckList> lists = {
        {"clb4", {"Halvor-Schild", "Kunden-Schild"}},
        {"clb2",
         {"Spannsituation", "Zeichnung vorh.", "Spezifikation vorh.", "Bauteil vorh.",
          "CAD-Daten vorh.", "ZSB-Stückliste", "ZSB-Stammbaum", "RPS-Tabelle"}},
        {"clbb1",
         {"Flächengeometrie", "Drahtgeometrie", "Solidgeometrie", "Drawgeometrie (Schnitte)",
          "Verrundungen", "Materialstärke", "Materialrichtung"}},
        {"clbd1",
         {"Deutsch", "Englisch", "Französisch", "Spanisch", "Portugisisch", "Flämisch",
          "Tschechisch", "Polnisch", "Chinesisch"}},
        {"clbd2",
         {"Zeichnungen (Haupt- und Perspektivansichten)", "RPS-Punkte gekennzeichnet",
          "Meßpunkte gekennzeichnet", "Netzplan", "Bemaßung", "Schnitte", "Details",
          "Fertigungszeichnungen", "weitere Ansichten", "mit Bauteil", "mit und ohne Bauteil",
          "Stückliste"}},
        {"clbd3", {"Normalpapier", "Transparentpapier", "Folie"}},
        {"clbp1",
         {"Meßprotokoll Halvor", "Meßprotokoll Kunde", "Formular Halvor", "Formular Kunde"}},
    };
    return lists;
}

// The order must agree with the rg constants, and the number closing each group is the button
// Reset selects. Button names have to be unique across all groups, because a stored name alone
// tells ReadPflichtForm which group it belongs to.
const std::vector<TPflichtRadioGroup>& PflichtRadioGroups() {
    static const std::vector<TPflichtRadioGroup> groups = {
        {{{"rb1", "Meßvorrichtung"},
          {"rb2", "Prüflehre"},
          {"rb3", "Ausschnittslehre"},
          {"rb4", "UBL"},
          {"rb5", "Aussen-Meisterbock"},
          {"rb6", "Innen-Meisterbock"},
          {"rb7", "Füge-Meisterbock"},
          {"rb8", "Cubing"},
          {"rb9", "Sonstiges"}},
         0},
        {{{"rb10", "Einzelteil"}, {"rb11", "ZSB"}}, 0},
        {{{"rbd1", "Band 1/4\""},
          {"rbd2", "Band 4mm"},
          {"rbd3", "Diskette 3,5\" 1,44MB"},
          {"rbd4", "Odette"},
          {"rbd5", "EMail"},
          {"rbd6", "CD-ROM"}},
         1},
        {{{"rbdo1", "Halvor Standard"}, {"rbdo2", "Kunden-Norm"}, {"rbdo3", "nach Referenz"}}, 0},
        {{{"rbdd1", "Band 1/4\""},
          {"rbdd2", "Band 4mm"},
          {"rbdd3", "Diskette 3,5\" 1,44MB"},
          {"rbdd4", "Odette"},
          {"rbdd5", "EMail"},
          {"rbdd6", "CD-ROM"},
          {"rbdd7", "Ohne"}},
         1},
        {{{"rbp1", "Funktions-Abnahme bei Halvor"}, {"rbp2", "Funktions-Abnahme beim Kunden"}}, 0},
        {{{"rbp3", "Maß-Abnahme bei Halvor"}, {"rbp4", "Maß-Abnahme beim Kunden"}}, 0},
        {{{"rbp5", "End-Abnahme bei Halvor"}, {"rbp6", "End-Abnahme beim Kunden"}}, 0},
    };
    return groups;
}

// PrintLines picks its headings from here by position, so moving a page also means changing the
// numbers there.
const std::vector<TPflichtPage>& PflichtPages() {
    static const std::vector<TPflichtPage> pages = {
        {"ts1", "Allgemein"},     {"ts2", "Bauteil/Bauart"}, {"ts3", "Beistellung"},
        {"ts4", "Dokumentation"}, {"ts5", "Prüfung"},        {"ts6", "Bemerkungen"},
        {"ts7", "Termine"},
    };
    return pages;
}

// The sheet stores the index of the chosen item and not its text, so a new item belongs at the
// end; inserted earlier, it would change the meaning of stored sheets.
const std::vector<const char*>& PflichtCombo1Items() {
    static const std::vector<const char*> items = {"CATIA V4.1.8", "CATIA V4.1.9", "CATIA V4.2",
                                                   "VDAFS 1.0",    "VDAFS 2.0",    "IGES 4.0",
                                                   "IGES 5.0",     "AutoCAD V14",  "Sonstiges"};
    return items;
}

// Stored by index as well, and in an order of its own: index 3 is "AutoCAD V14" here but "VDAFS
// 1.0" in the first combo.
const std::vector<const char*>& PflichtCombo2Items() {
    static const std::vector<const char*> items = {"CATIA V4.1.8", "CATIA V4.1.9", "CATIA V4.2",
                                                   "AutoCAD V14",  "CATIA V4.2.1", "CATIA V4.2.2",
                                                   "CATIA V4.2.3", "CATIA V5R7",   "CATIA V5R8"};
    return items;
}

// Sets the length of Lb4; title and date are matched by index.
const std::vector<const char*>& PflichtTerminItems() {
    static const std::vector<const char*> items = {
        "Angebot",   "Entwurf",       "Konstruktion",       "Abnahme",
        "Lieferung", "Dokumentation", "ev. Montage vor Ort"};
    return items;
}

// Init reads one title for each grid row after row 0, so there must be at least GridRows - 1 of
// them.
const std::vector<const char*>& PflichtGridRowTitles() {
    static const std::vector<const char*> items = {
        "Firma",       "Ansprechpartner", "Vertretung", "Abteilung",
        "Briefkasten", "Telefon",         "EMail",      "Fax"};
    return items;
}

const std::vector<const char*>& PflichtGridColTitles() {
    static const std::vector<const char*> items = {"Planer", "Anwender", "CAD-Abteilung"};
    return items;
}

TPflicht::TPflicht() {
    // Reset gives the vectors their sizes, which the other methods rely on when they index them.
    Reset();
}

void TPflicht::Reset() {
    // Sizes come from the tables, so a new edit, check item or radio group gets its state without
    // a change here.
    Edits.assign(PflichtEdits().size(), std::string());
    for (auto& row : Grid) {
        row.fill(std::string());
    }
    Checks.clear();
    for (const auto& list : PflichtCheckLists()) {
        Checks.emplace_back(list.Items.size(), false);
    }
    Radio.clear();
    for (const auto& group : PflichtRadioGroups()) {
        Radio.push_back(group.Default);
    }
    // -1 stands for no chosen item.
    Cb1 = Cb2 = -1;
    // Lb1 runs parallel to the items of clb2: one date entry for each.
    Lb1.assign(PflichtCheckLists()[clClb2].Items.size(), TranslateText("Termin:"));
    Lb4.assign(PflichtTerminItems().size(), std::string());
    Memo1.clear();
    // The loop above emptied the title cells too, so Init has to come after it.
    Init();
}

// Titles fill column 0 from row 1 and row 0 from column 1, hence the index less one; the corner
// cell stays empty.
void TPflicht::Init() {
    for (int r = 1; r < GridRows; ++r) {
        Grid[r][0] = TranslateText(PflichtGridRowTitles()[r - 1]);
    }
    for (int c = 1; c < GridCols; ++c) {
        Grid[0][c] = TranslateText(PflichtGridColTitles()[c - 1]);
    }
}

std::string& TPflicht::Edit(const std::string& Name) {
    // For an unknown name EditIndex gives -1, which at() takes as a huge index and answers with
    // std::out_of_range.
    return Edits.at(EditIndex(Name.c_str()));
}

const std::string& TPflicht::Edit(const std::string& Name) const {
    return Edits.at(EditIndex(Name.c_str()));
}

// The button's name in upper case is the stored code: index 1 in the group of rb10 and rb11 gives
// "RB11". An index outside the group gives an empty text.
std::string TPflicht::RadioCode(int Group) const {
    const auto& buttons = PflichtRadioGroups()[Group].Buttons;
    const int i = Radio[Group];
    return i >= 0 && i < static_cast<int>(buttons.size()) ? UpperCase(buttons[i].Name)
                                                          : std::string();
}

void TPflicht::WritePflichtForm(TSysIniFile& OutF) const {
    // Erasing first removes "Zeile" entries of a longer earlier memo, which would otherwise stay
    // behind the new count.
    OutF.EraseSection(Section);
    for (const TKey& key : StoredKeys()) {
        std::string text;
        // The "^" ends each field rather than standing between two, so the last one has it as
        // well; NextField finds no field without it.
        auto add = [&text](const std::string& Field) { text += Field + "^"; };
        for (const TField& f : key.Fields) {
            switch (f.Kind) {
            case fkEdit:
                add(Edits[f.Index]);
                break;
            case fkGridCol:
                for (int r = 1; r < GridRows; ++r) {
                    add(Grid[r][f.Index]);
                }
                break;
            case fkRadio:
                if (!RadioCode(f.Index).empty()) {
                    add(RadioCode(f.Index));
                }
                break;
            case fkChecks:
                for (bool checked : Checks[f.Index]) {
                    add(checked ? "J" : "N");
                }
                break;
            case fkLb1:
                for (const std::string& entry : Lb1) {
                    // The bare "Termin:" sorts before the prefix with its trailing blank and is
                    // stored as one blank. Otherwise up to eight characters are taken from
                    // position 8, the length of "Termin: ".
                    add(CompareText(entry, TerminPrefix()) <= 0 ? " " : entry.substr(8, 8));
                }
                break;
            case fkLb4:
                for (const std::string& entry : Lb4) {
                    // An empty date goes out as a blank, so its field is not empty.
                    add(entry.empty() ? " " : entry);
                }
                break;
            case fkCombo:
                add(IntToStr(f.Index == 1 ? Cb1 : Cb2));
                break;
            }
        }
        OutF.WriteString(Section, key.Name, text);
    }
    // Z holds the number of memo lines, numbered from 0: with Z=2 the section has Zeile0 and
    // Zeile1.
    OutF.WriteInteger(Section, "Z", static_cast<int>(Memo1.size()));
    for (size_t k = 0; k < Memo1.size(); ++k) {
        OutF.WriteString(Section, "Zeile" + IntToStr(static_cast<int64_t>(k)), Memo1[k]);
    }
}

void TPflicht::ReadPflichtForm(TSysIniFile& IniFile) {
    // A sheet read into the form of an earlier design must not keep that design's checks.
    Reset();
    for (const TKey& key : StoredKeys()) {
        std::string text = IniFile.ReadString(Section, key.Name);
        // Each case must take as many fields as WritePflichtForm wrote for it, or all later fields
        // of the key shift. Once the text is used up, NextField returns empty texts: edits and
        // grid cells become empty, while radio groups, dates and combos keep the values from
        // Reset.
        for (const TField& f : key.Fields) {
            switch (f.Kind) {
            case fkEdit:
                Edits[f.Index] = NextField(text);
                break;
            case fkGridCol:
                for (int r = 1; r < GridRows; ++r) {
                    Grid[r][f.Index] = NextField(text);
                }
                break;
            case fkRadio: {
                const std::string code = NextField(text);
                const auto& groups = PflichtRadioGroups();
                // The code is looked up in all groups, and the group that owns the button is set.
                // An empty or unknown code changes nothing.
                for (size_t g = 0; g < groups.size(); ++g) {
                    for (size_t b = 0; b < groups[g].Buttons.size(); ++b) {
                        if (!code.empty() && UpperCase(groups[g].Buttons[b].Name) == code) {
                            Radio[g] = static_cast<int>(b);
                        }
                    }
                }
                // The choice of rbdo1 brings its preset ticks in clbd2. They are set here, before
                // the clbd2 field later in the same key is read.
                if (f.Index == rgDoku && Radio[rgDoku] == 0) {
                    Rbdo1Click();
                }
                break;
            }
            case fkChecks:
                for (size_t i = 0; i < Checks[f.Index].size(); ++i) {
                    // NextField runs for every box, ticked or not, since each call also moves on
                    // to the next field.
                    if (NextField(text) == "J") {
                        Checks[f.Index][i] = true;
                    }
                }
                break;
            case fkLb1:
                for (std::string& entry : Lb1) {
                    const std::string field = NextField(text);
                    // An empty field keeps the text from Reset, the entry without a date.
                    if (!field.empty()) {
                        entry = TerminPrefix() + field;
                    }
                }
                break;
            case fkLb4:
                for (std::string& entry : Lb4) {
                    const std::string field = NextField(text);
                    if (!field.empty()) {
                        entry = field;
                    }
                }
                break;
            case fkCombo: {
                const std::string field = NextField(text);
                // An empty or blank field leaves the combo at -1, as Reset set it.
                if (CompareText(field, " ") > 0) {
                    // A broken index must not stop the design from loading: no item.
                    int index = -1;
                    if (!TryStrToInt(field, index)) {
                        // Set again because the failed conversion may have left another value in
                        // index.
                        index = -1;
                    }
                    (f.Index == 1 ? Cb1 : Cb2) = index;
                }
                break;
            }
            }
        }
    }
    Memo1.clear();
    const int lines = IniFile.ReadInteger(Section, "Z");
    // A count may not promise more lines than the section holds: a design would otherwise
    // make the sheet look up and build as many lines as the number says.
    TStringList entries;
    IniFile.ReadSectionValues(Section, entries);
    // The keyed fields are already taken over when this throws; only the memo is left empty.
    if (lines < 0 || lines > entries.Count()) {
        throw eMinor(SafeFormat("[%s] Z=%d: count, %d possible",
                                {std::string(Section), lines, entries.Count()}));
    }
    for (int k = 0; k < lines; ++k) {
        Memo1.push_back(IniFile.ReadString(Section, "Zeile" + IntToStr(k)));
    }
}

// "^" ends a field in the stored text: a typed "A^B" would come back as two fields and shift the
// rest of its key.
bool TPflicht::AcceptEditKey(char32_t Key) {
    return Key != U'^';
}

bool TPflicht::AcceptGridKey(int Col, int Row, char32_t Key) const {
    if (!AcceptEditKey(Key)) {
        return false;
    }
    // Editing keys pass before the length is checked, so a full cell can still be shortened.
    if (Key < 0x20) {
        return true; // editing keys
    }
    if (Row < 0 || Row >= GridRows || Col < 0 || Col >= GridCols) {
        return false;
    }
    // The text before the key press is counted, so the key that brings the cell up to
    // GridCellLimit is still accepted.
    return CodePoints(Grid[Row][Col]) < GridCellLimit;
}

void TPflicht::Rbdo1Click() {
    std::vector<bool>& items = Checks[clClbd2];
    // All ticks are cleared first, so the result is the same whatever was chosen before.
    std::fill(items.begin(), items.end(), false);
    // These are the drawings, the marked RPS points, "Netzplan" and "mit Bauteil"; the numbers
    // must follow any change to the order of clbd2.
    for (int i : {0, 1, 3, 9}) {
        items[i] = true;
    }
}

void TPflicht::Cal1DblClick(int Lb1Index, const std::string& Date) {
    // An index outside the list, such as -1, is ignored.
    if (Lb1Index >= 0 && Lb1Index < static_cast<int>(Lb1.size())) {
        // The prefix with its trailing blank is what WritePflichtForm looks for to tell an entry
        // with a date from one without.
        Lb1[Lb1Index] = TerminPrefix() + Date;
    }
}

void TPflicht::Lb1DblClick(int Lb1Index) {
    if (Lb1Index >= 0 && Lb1Index < static_cast<int>(Lb1.size())) {
        // Written without the trailing blank, as in Reset, so the entry counts as undated when
        // stored.
        Lb1[Lb1Index] = TranslateText("Termin:");
    }
}

// The index picked in Lb3 addresses the same row of Lb4, which holds the bare date without a
// prefix.
void TPflicht::Cal2DblClick(int Lb3Index, const std::string& Date) {
    if (Lb3Index >= 0 && Lb3Index < static_cast<int>(Lb4.size())) {
        Lb4[Lb3Index] = Date;
    }
}

void TPflicht::Lb4DblClick(int Lb4Index) {
    if (Lb4Index >= 0 && Lb4Index < static_cast<int>(Lb4.size())) {
        Lb4[Lb4Index].clear();
    }
}

// PrintLines uses this for page 1 and PrintPages for each later page, so the heads carry the same
// text apart from the number.
std::string TPflicht::HeaderLine(const std::string& ProjectBase, const std::string& Today,
                                 int Page) const {
    return TranslateText("Pflichtenheft") + " " + ProjectBase + "       " + Today + "     Seite " +
           IntToStr(Page);
}

// Builds the whole sheet as one run of lines with no regard to page breaks. The dates, page 6 of
// the table, are printed before the remarks, page 5, so the memo closes the sheet.
std::vector<std::string> TPflicht::PrintLines(const std::string& ProjectBase,
                                              const std::string& Today) const {
    std::vector<std::string> out;
    auto line = [&out](const std::string& S) { out.push_back(S); };
    auto plus = [&out](const std::string& S) {
        out.push_back(S);
        out.emplace_back();
    };
    auto checks = [&](int List) {
        const auto& items = PflichtCheckLists()[List].Items;
        for (size_t i = 0; i < items.size(); ++i) {
            line(CheckItem(Checks[List][i], TranslateText(items[i])));
        }
    };
    auto caption = [&](int Group) {
        const int i = Radio[Group];
        const auto& buttons = PflichtRadioGroups()[Group].Buttons;
        // Relies on Radio holding a valid button index or a negative one; a negative one prints as
        // an empty text.
        return i >= 0 ? TranslateText(buttons[i].Caption) : std::string();
    };
    auto labelled = [&](const char* Name, const char* Sep) {
        return TranslateText(PflichtEdits()[EditIndex(Name)].Label) + Sep + Edit(Name);
    };
    auto title = [&](int Page) { plus(PageTitle(PflichtPages()[Page].Caption)); };
    auto comboText = [](const std::vector<const char*>& Items, int Index) {
        // The upper bound matters because ReadPflichtForm accepts any integer as a combo index;
        // one beyond the list prints as nothing.
        return Index >= 0 && Index < static_cast<int>(Items.size()) ? std::string(Items[Index])
                                                                    : std::string();
    };

    plus(HeaderLine(ProjectBase, Today, 1));
    line("");
    title(0);
    line(labelled("ea", " "));
    line(labelled("ek", " "));
    plus(labelled("eb", " "));
    // Starts at row 0, so the column titles are printed as the head of the table, padded to the
    // same widths as the cells below.
    for (int r = 0; r < GridRows; ++r) {
        line(PadRightBlank(Grid[r][0], 26) + PadRightBlank(Grid[r][1], 22) +
             PadRightBlank(Grid[r][2], 22) + Grid[r][3]);
    }
    plus("");
    title(1);
    line(caption(rgBauart));
    line(caption(rgBauteil));
    line(labelled("e1", ": ") + "   " + labelled("e2", ": ") + "   " + labelled("e3", ": "));
    line(labelled("e4", ": "));
    checks(clClb4);
    plus("");
    title(2);
    const auto& clb2 = PflichtCheckLists()[clClb2].Items;
    for (size_t i = 0; i < clb2.size(); ++i) {
        // Item and date share the index i, which works because Reset gives Lb1 the length of clb2.
        line(CheckItem(Checks[clClb2][i], PadRightBlank(TranslateText(clb2[i]), 20)) + Lb1[i]);
    }
    line("");
    checks(clClbb1);
    line("");
    line(caption(rgDaten) + " " + comboText(PflichtCombo1Items(), Cb1));
    plus("");
    title(3);
    line(caption(rgDoku));
    checks(clClbd2);
    line("");
    checks(clClbd1);
    line("");
    checks(clClbd3);
    line("");
    // Button 6 of this group is "Ohne", so no data system is printed after it.
    const bool without = Radio[rgDokuDaten] == 6;
    line(without ? caption(rgDokuDaten)
                 : caption(rgDokuDaten) + " " + comboText(PflichtCombo2Items(), Cb2));
    plus("");
    title(4);
    checks(clClbp1);
    line(labelled("et1", " "));
    line(labelled("et2", " "));
    line(caption(rgFunktion));
    line(caption(rgMass));
    line(caption(rgEnd));
    plus("");
    title(6);
    for (size_t i = 0; i < Lb4.size(); ++i) {
        // Padding the title to 20 puts the dates in one column.
        line(PadRightBlank(TranslateText(PflichtTerminItems()[i]), 20) + Lb4[i]);
    }
    plus("");
    title(5);
    for (const std::string& s : Memo1) {
        line(s);
    }
    line("");
    return out;
}

std::vector<std::vector<std::string>> TPflicht::PrintPages(const std::string& ProjectBase,
                                                           const std::string& Today) const {
    // Each page starts with all its lines empty, so rows that are not filled print as blank lines.
    std::vector<std::vector<std::string>> pages(1, std::vector<std::string>(LinesPerPage));
    int row = 0, counter = 1;
    for (const std::string& s : PrintLines(ProjectBase, Today)) {
        // counter is the current row plus one, so the last row of a page stays empty. With
        // LinesPerPage at 10, the first page would take 9 lines in rows 0 to 8 and each later page
        // 7 in rows 2 to 8.
        if (counter >= LinesPerPage) {
            pages.emplace_back(LinesPerPage);
            // The new page is already in the list, so its size is the page number: 2 for the first
            // break.
            pages.back()[0] = HeaderLine(ProjectBase, Today, static_cast<int>(pages.size()));
            counter = 3;
            // Row 0 holds the head and row 1 stays blank; counter and row must be set together to
            // keep their distance of one.
            row = 2;
        }
        pages.back()[row] = "    " + s;
        ++row;
        ++counter;
    }
    return pages;
}

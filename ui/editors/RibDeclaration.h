// The rib declaration without its widgets: the common parameters, the rib, grid and frame
// connector tables of "GestalterParams.txt", the rib clipboard, deleting, drag-up and the text
// editor round trip.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "SysBase.h"

class TSysIniFile;

class TRibDeclaration {
public:
    QV_EXCEPTIONS(TRibDeclaration);
    static constexpr const char* FileName = "GestalterParams.txt";
    static constexpr const char* ClipFileName = "RibClip.txt";
    static constexpr int RibRows = 50, GridRows = 5, FrCoRows = 5;
    static constexpr int RibCols = 14, GridCols = 16, FrCoCols = 5;
    static constexpr std::uint32_t GridColor = 0xAEAE79;
    // Cells by row; row 0 holds the titles, column 0 the row numbers.
    using TTable = std::vector<std::vector<std::string>>;

    TRibDeclaration();
    virtual ~TRibDeclaration() = default;

    // Showing the form; Designation is the multi-console editor's designation, MaskKind the
    // value dialog's mask kind. Returns the caption.
    std::string Show(const std::string& Designation, const std::string& MaskKind);
    // The file's folder from a designation's "<<" part; false (and the error shown) for a text
    // that is no plain folder name.
    bool FileFromDesignation(const std::string& Designation);
    void Load();
    void Save();
    // "Speichern": saves, true for the modal result OK.
    bool SaveClick();
    // Closing: asks about unsaved changes and saves on Yes.
    void CloseQuery();
    // "Text-Editor"; false when the user stopped it.
    bool TextEditorClick();

    virtual void ReadRibsFromInifile(TSysIniFile& Ini, int Section, int Target);
    virtual void WriteRibsToInifile(TSysIniFile& Ini, int Row, int& Count, int Target);

    // The rib clipboard on the selected rows Top..Bottom (grid rows from 1).
    bool CopyRows(int Top, int Bottom);
    bool PasteRows(int Row);
    void DeleteRows(int Top, int Bottom);
    // Drag-up: a start on the current row, whether a row takes the drop, the drop.
    bool StartDrag(int Row);
    bool AcceptDrop(int Row) const;
    void Drop(int Row);
    int DragRow() const { return FDragRow; }
    // The row input editor's values and its OK.
    std::vector<std::string> RowValues(int Row) const;
    void ApplyRowEdit(int Row, const std::vector<std::string>& Values);
    // A control or a grid key changed something.
    void Changed() { Saved = false; }

    // The controls of the page "Allgemein".
    int PinH = 4, PinD = 3;
    std::array<int, 4> Offset{0, 0, 0, 0};
    int Qv = 25;
    std::string Gap = "0.10";
    bool Raw = true, Beam = false;

    TTable Ribs, Grids, FrCos;
    int SelTop = 0, SelBottom = 0;
    std::string FN, ClipName;
    bool Saved = true;

    // The project file shown in the main window, and where a change of the design is marked.
    std::function<std::string()> ShownProjectFileName;
    std::function<void()> MarkModified;
    // The text editor run on the file (the command's arguments and the file); empty: the
    // settings store's editor started and waited for.
    std::function<void(const std::string& File)> RunEditor;

    // The editor command: "Path"/"TextEditor", else $VISUAL, $EDITOR, else xdg-open.
    static std::string TextEditorCommand();

private:
    void PrepareGrids();
    void ReadCommon(TSysIniFile& Ini);
    void WriteCommon(TSysIniFile& Ini) const;
    void MarkChanged();
    bool AskSave();
    std::vector<std::string> FDragValues;
    int FDragRow = 0;
};

// "Offset": four integers; a token that is not a number gives 10, -2, 0 and 0 for the four
// places.
std::array<int, 4> ReadRibOffsets(const std::string& Text);

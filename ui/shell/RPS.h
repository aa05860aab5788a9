// The adaptation table "Positionstabelle": the grid over the base model's adaptations with its
// texts and colours, the navigator, the commands on the selection, the import and export of
// reference points, the hint, the printout and the coordinate analysis. The window draws what
// this core says and forwards its events; what the table needs of the other windows goes
// through TRPSHost.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BaseModelObjects.h"
#include "GestalterAdaTable.h"
#include "RtlClasses.h"
#include "SysColors.h"
#include "SysKernel.h"

// The fields of a text between its separators, as they stand (an empty text is one field).
std::vector<std::string> RPSSplit(std::string_view S, char Sep);

class TSysTicket;

// What the table asks of the console editor, the toolbox, the main window and the platform. The
// window side forwards to the real windows; THeadlessRPSHost answers for a run without them.
class TRPSHost {
public:
    using TAdaptation = TBaseModel::TAdaptation;
    using TAdaptationList = TBaseModel::TAdaptationList;
    virtual ~TRPSHost() = default;

    // Console editor.
    virtual TAdaptation* EditorAdaptation() const = 0;
    virtual void EditorActivate(TAdaptation* Ada, bool Silent) = 0;
    virtual void EditorMultiEdit(const TAdaptationList& Selection) = 0;
    virtual void EditorDeactivate() = 0;
    // False when the editor refuses to save its pending changes.
    virtual bool EditorCheckAndSave() = 0;
    virtual void EditorReloadICBuilder() = 0;
    // The item text of an enumeration value in the selection list of that name ("FcbDir",
    // "FcbAnlage", ..., "cbStirnadapterKolbrin", the toolbox's "FComboPF"); the value's name
    // until the editors land.
    virtual std::string ItemText(const std::string& List, int Value,
                                 const std::string& Name) const {
        return Name;
    }
    // Toolbox.
    virtual void ShowAdaptationTab() = 0;
    virtual void HideAdaptationTab() = 0;
    virtual void CtrlsToBaseModel() = 0;
    virtual int ToolboxWidth() const = 0;
    // Main window.
    virtual void EnableShiftButton() = 0;
    virtual void SetInfoHintsOption(bool On) = 0;
    virtual void DockImportModule() = 0;
    virtual void ClearMeasureViews() = 0;
    virtual void SetStatusPanel(int Panel, const std::string& Text) = 0;
    virtual void SetStatusColor(TColor Color) = 0;
    virtual void RestoreInfoPanels() = 0;
    // The built model's property information of a section; false when it has none.
    virtual bool TryFindPropertyInfo(const std::string& Section, std::string& Info) const;
    // The console generation.
    virtual void GenerateStandardList(TAdaptation& Ada);
    virtual void UpdateRefDir(TAdaptation& Ada);
    // Platform: keys, dialogs, clipboard, CSV import dialog, date, cursor, screen, timer.
    virtual bool ShiftHeld() const = 0;
    virtual bool ChooseOpenFile(const std::string& InitialDir, std::string& FileName) = 0;
    virtual bool ChooseSaveFile(const std::string& Proposed, std::string& FileName) = 0;
    virtual std::string ClipboardText() const = 0;
    // The CSV import dialog in a mode; true and its import lines on OK.
    virtual bool CsvImport(const std::string& FileName, int Mode, TStringList& Lines) = 0;
    virtual std::string DataPath() const = 0;
    virtual std::string ShortDate() const;
    virtual void CursorPos(int& X, int& Y) const = 0;
    virtual int ScreenWidth() const = 0;
    virtual void StartHintTimer(int IntervalMs) = 0;
    virtual void StopHintTimer() = 0;
    // The hint window has changed (shown, hidden, moved or refilled).
    virtual void HintChanged() = 0;
    virtual void Repaint() = 0;
};

// A table without windows around it: no editor, toolbox, dialog, clipboard or screen to reach,
// so nothing is edited, chosen or shown.
class THeadlessRPSHost : public TRPSHost {
public:
    TAdaptation* EditorAdaptation() const override { return nullptr; }
    void EditorActivate(TAdaptation*, bool) override {}
    void EditorMultiEdit(const TAdaptationList&) override {}
    void EditorDeactivate() override {}
    bool EditorCheckAndSave() override { return true; }
    void EditorReloadICBuilder() override {}
    void ShowAdaptationTab() override {}
    void HideAdaptationTab() override {}
    void CtrlsToBaseModel() override {}
    int ToolboxWidth() const override { return 0; }
    void EnableShiftButton() override {}
    void SetInfoHintsOption(bool) override {}
    void DockImportModule() override {}
    void ClearMeasureViews() override {}
    void SetStatusPanel(int, const std::string&) override {}
    void SetStatusColor(TColor) override {}
    void RestoreInfoPanels() override {}
    bool ShiftHeld() const override { return false; }
    bool ChooseOpenFile(const std::string&, std::string&) override { return false; }
    bool ChooseSaveFile(const std::string&, std::string&) override { return false; }
    std::string ClipboardText() const override { return {}; }
    bool CsvImport(const std::string&, int, TStringList&) override { return false; }
    std::string DataPath() const override { return {}; }
    void CursorPos(int& X, int& Y) const override { X = Y = 0; }
    int ScreenWidth() const override { return 0; }
    void StartHintTimer(int) override {}
    void StopHintTimer() override {}
    void HintChanged() override {}
    void Repaint() override {}
};

// The five fixed rest articles of the import keywords (section "KeywordArticles" of the kit
// tables).
struct TRPSKeywordArticles {
    QV_EXCEPTIONS(TRPSKeywordArticles);
    std::string STD, PT, PT2, CL, MBS;
    // Raises eMinor for a missing key or a value that is not "N" and five or six digits.
    void LoadFromFile(const std::string& FileName);
};
// Those of the installed kit tables, read on first use; empty texts when there are none.
const TRPSKeywordArticles& RPSKeywordArticles();
// Puts others in place (null: read the kit tables again on next use).
void SetRPSKeywordArticles(const TRPSKeywordArticles* Articles);

// The header line of an import file.
struct TRPSImportHeader {
    std::string System;
    int Raster = 0;
};

// One adaptation as the coordinate analysis sees it.
struct TRPSPoint {
    bool HasRest = false;
    double X = 0, Y = 0, Z = 0;
    int Raster = 0;
    bool FixBuild = false;
    bool Mirrored = false;
    bool Aktiv = true;
    TDir Dir = dirUndefined;
};

// The hint window as the table places and fills it.
struct TRPSHintWindow {
    bool Visible = false;
    int Left = 0, Top = 0, Width = 100, Height = 24;
    TStringList Lines;
};

// A navigator button.
struct TRPSNaviButton {
    TBaseModel::TAdaptation* Tag = nullptr;
    TColor Color = clBtnFace;
    bool Bold = false;
    TColor FontColor = clBlack;
    std::string Caption;
};

class TRPSForm : public TObject, public TGestalterAdaptationTable {
    QV_CLASS(TRPSForm, TObject)
public:
    QV_EXCEPTIONS(TRPSForm);
    using TAdaptation = TBaseModel::TAdaptation;
    using TAdaptationList = TBaseModel::TAdaptationList;

    static constexpr int ColCount = 9;
    static constexpr int NaviCount = 50;
    static constexpr int HintInterval = 2000;
    static const std::array<const char*, ColCount> ColHeaders;
    static const std::array<int, ColCount> ColWidths;
    static constexpr TColor HeaderColor = 0xDEC4B0;   // RGB(176, 196, 222)
    static constexpr TColor SelectedColor = 0xB48246; // RGB(70, 130, 180)
    static constexpr TColor CellColor = 0xFFDBBF;     // RGB(191, 219, 255)
    static constexpr TColor NaviSelectedColor = 0xD3D3D3;

    explicit TRPSForm(TRPSHost* Host = nullptr);
    ~TRPSForm() override;
    TRPSForm(const TRPSForm&) = delete;
    TRPSForm& operator=(const TRPSForm&) = delete;

    // ---- What the main window asks ----
    void SelectAdaptation(int RefId) override { AdaGridSelectionByRefId(RefId); }
    void SetInfoHints(bool On) override;
    void RebuildGrid() override { RebuildRPSAdaGrid(); }
    void AnalyseCoordinates() override { DoKoordinatenAnalyse(); }
    bool CheckAndChangeAda(TAdaptation*& Ada, bool Ask) override;

    // ---- Grid ----
    void RebuildRPSAdaGrid();
    void RefreshRPSAdaGrid();
    bool AdaGridSelectionByRefId(int RefId);
    int RowCount() const { return static_cast<int>(FRows.size()) + 2; }
    // The adaptation of a row; null for the header and the empty last row.
    TAdaptation* RowAda(int Row) const;
    // Asserts that the adaptation is in the grid; 0 when it is not.
    int RowOf(const TAdaptation* Ada) const;
    int Row() const { return FRow; }
    int SelTop() const { return FSelTop; }
    int SelBottom() const { return FSelBottom; }
    // Sets the current row; RangeSelect keeps the anchor of the range. Reads the selection.
    void SetRow(int Row, bool RangeSelect = false);
    void SetSelection(int Top, int Bottom);
    // The current row alone, as the keyboard moves it; the selection stays.
    void SetCurrentRow(int Row) { FRow = std::clamp(Row, 1, RowCount() - 1); }
    bool RowSelected(int Row) const { return Row >= FSelTop && Row <= FSelBottom && Row > 0; }
    const TAdaptationList& CurrSelection() const { return *FCurrSelection; }
    const TAdaptationList& CopySelection() const { return *FCopySelection; }
    void ReadSelection();
    // A click on a cell: the selection becomes that row's adaptation.
    void AdaGridSelectCell(int Col, int Row);
    void AdaGridDblClick();
    void AdaGridKeyDown(char Key);

    std::string CellText(int Col, int Row) const;
    TColor CellBackground(int Col, int Row) const;
    // The state circle; false for none.
    static bool CircleColor(const TAdaptation& Ada, TColor& Color);
    // 1 active and visible, 2 active and hidden, 0 inactive; -1 for no adaptation.
    static int ActivityImage(const TAdaptation* Ada);
    std::string SummaryText(const TAdaptation& Ada) const;

    // ---- Navigator ----
    static std::string CompName(int I);
    // What the open dialog of the import and the update tells of the lines it reads.
    static std::string ImportFormatHint();
    void RefreshNavi();
    const std::array<TRPSNaviButton, NaviCount>& Navi() const { return FNavi; }
    void NaviClick(int I);

    // ---- Status line ----
    void ShowStatusLine(const TAdaptation& Ada);

    // ---- Commands ----
    void NotifyChanged(TObject* Sender);
    void ToggleCommand(char Key);
    struct TPopupState {
        bool MultiEditing = false, Kopieren = false, Einfuegen = false, Loeschen = false,
             NeueAdaption = false;
    };
    TPopupState PopRPSPopup();
    // "Neue Adaption": the next adaptation made and activated, after the table's question.
    void NewAdaptation();
    void MultiEditing();
    void Kopieren();
    void Einfuegen();
    void Loeschen();
    void StartDrag();
    bool DragOver(int Row);
    void DragDrop();
    int DragFromIndex() const { return FDragFromIndex; }
    int DragToIndex() const { return FDragToIndex; }
    void BuildStndSLForMeasure(TAdaptation& Ada);
    void GenStdAda(int Row);
    void SetSpannerAktiv(bool On);
    bool InfoHints() const { return FInfoHints; }

    // ---- Import and export ----
    void bImportClick();
    void bChangeImpClick();
    void bExportClick();
    bool ImportEnabled() const { return FImportEnabled; }
    // Takes the header line out of the lines when there is one.
    static bool TakeImportHeader(TStringList& Lines, TRPSImportHeader& Header);
    // Creates the adaptations of the lines; the errors as "Zeile %.2d: ..." lines.
    void ReadImportLines(const TStringList& Lines, TRPSImportHeader Header, bool CNC,
                         TStringList& Errors);
    // The BOS points as import lines; raises eMinor when there is no point.
    static void ConvertBos(const TStringList& BosLines, TProfil BaseProfile, TStringList& Lines);
    void UpdateCoordinates(const TStringList& Lines, TStringList& Errors);
    void BuildExportLines(TStringList& Lines) const;
    // The hidden work memo of the analysis and the BOS conversion.
    const TStringList& Memo1() const { return FMemo1; }

    // ---- Hint, printout, analysis ----
    void ShowRPSHint(const TObject* Sender, const std::string& SenderName, int Row, bool Complete);
    void HintTimerTimer();
    bool HintTimerEnabled() const { return FHintTimerEnabled; }
    const TRPSHintWindow& HintWindow() const { return FHint; }
    int RHint() const { return FRHint; }
    // The lines of the hint of an adaptation.
    void BuildHintLines(const TAdaptation& Ada, bool Complete, TStringList& Lines) const;
    // The pages of the printout, each line with its eleven-blank prefix.
    std::vector<std::vector<std::string>> PrintPages() const;
    void DoKoordinatenAnalyse();
    // The findings of the points as lines.
    static void AnalysePoints(const std::vector<TRPSPoint>& Points, TStringList& Lines);

private:
    TRPSHost& Host() const { return *FHost; }
    TBaseModel* Model() const;
    std::string Text(const char* List, int Value, const std::string& Name) const;
    template <class E> std::string EnumText(const char* List, E Value) const {
        return Text(List, static_cast<int>(Value), TEnum<E>::Name(Value));
    }
    void TicketHandler(TSysTicket* Ticket);
    void SetRowAlone(int Row);
    void DeleteLocalDir(const TAdaptation& Ada) const;
    void ReadImportFile(const std::string& FileName, bool Shift, TStringList& Errors);
    void ShowErrors(const TStringList& Errors) const;
    void AddHintLine(const std::string& Line);
    void HideHint();
    // The lines of its individual part list; the hint marks every item, the report only those
    // with a parent.
    void PartLines(const TAdaptation& Ada, bool Hint, TStringList& Lines) const;
    void PrintLines(const TAdaptation& Ada, std::vector<std::string>& Lines) const;

    THeadlessRPSHost FDefaultHost;
    TRPSHost* FHost;
    std::vector<TAdaptation*> FRows; // borrowed: the base model's adaptations in grid order
    int FRow = 1;
    int FSelTop = 1, FSelBottom = 1;
    int FRHint = -1, FXHint = -1, FYHint = -1;
    int FDragFromIndex = -1, FDragToIndex = -1;
    std::unique_ptr<TAdaptationList> FCurrSelection;
    std::unique_ptr<TAdaptationList> FCopySelection;
    std::array<TRPSNaviButton, NaviCount> FNavi;
    TRPSHintWindow FHint;
    bool FHintTimerEnabled = false;
    bool FInfoHints = false;
    bool FImportEnabled = true;
    bool FOpenDialogUsed = false;
    TStringList FMemo1;
};

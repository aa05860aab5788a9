// The adaptation table's panel: the grid as a table view with an owner-drawn delegate, the
// navigator, the buttons and boxes, the popup menu, the hint window and the printout. The
// panel is meant to be placed onto the toolbox page "Positionstabelle".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "RPS.h"

class QAbstractItemDelegate;
class QCheckBox;
class QMenu;
class QPagedPaintDevice;
class QPushButton;
class QPainter;
class QPagedPaintDevice;
class QTableView;
class QTimer;
class THintForm;
class TGestalterMF;
class TRPSGridModel;
class TStringGridColumFixer;

// Draws the printout's pages: line height a sixtieth of the page, from the top, at x = 0.
void PrintRPSPages(const std::vector<std::vector<std::string>>& Pages, QPagedPaintDevice& Device);
// The same on a painter already begun on Device.
void PaintRPSPages(const std::vector<std::vector<std::string>>& Pages, QPainter& P,
                   QPagedPaintDevice& Device);

class TRPSPanel : public QWidget, public TRPSHost {
    Q_OBJECT
public:
    // The companions it reaches and the main window's core (each may be null).
    struct TLinks {
        TGestalterConsoleEditor* ConsoleEditor = nullptr;
        TGestalterToolbox* Toolbox = nullptr;
        TGestalterView* View = nullptr;
        TGestalterMF* Main = nullptr;
    };
    explicit TRPSPanel(QWidget* Parent = nullptr);
    ~TRPSPanel() override;

    TRPSForm& Form() { return *FForm; }
    void SetLinks(const TLinks& Links) { FLinks = Links; }
    // The CSV import dialog, which lies in a layer above; unset, nothing is imported.
    std::function<bool(const std::string& FileName, int Mode, TStringList& Lines)> OnCsvImport;
    QTableView* Grid() const { return FGrid; }
    // Columns 0 and 1 over the grid's left edge: they stay while the grid scrolls sideways.
    QTableView* FixedColumns() const { return FFixedCols; }
    const TStringGridColumFixer& ColFixer() const { return *FAdaGridColFixer; }
    QPushButton* NaviButton(int I) const { return FNavi.at(static_cast<size_t>(I - 1)); }
    THintForm* HintWindow() const { return FHint.get(); }
    // The toolbox's printer: prints the table on the system's printer without a dialog.
    void Drucken();

    // ---- TRPSHost ----
    TAdaptation* EditorAdaptation() const override;
    void EditorActivate(TAdaptation* Ada, bool Silent) override;
    void EditorDeactivate() override;
    void EditorMultiEdit(const TAdaptationList& Selection) override;
    void EditorReloadICBuilder() override;
    std::string ItemText(const std::string& List, int Value,
                         const std::string& Name) const override;
    bool EditorCheckAndSave() override;
    void ShowAdaptationTab() override;
    void HideAdaptationTab() override;
    void CtrlsToBaseModel() override;
    int ToolboxWidth() const override;
    void EnableShiftButton() override;
    void SetInfoHintsOption(bool On) override;
    void DockImportModule() override;
    void ClearMeasureViews() override;
    void SetStatusPanel(int Panel, const std::string& Text) override;
    void SetStatusColor(TColor Color) override;
    void RestoreInfoPanels() override;
    bool ShiftHeld() const override;
    bool ChooseOpenFile(const std::string& InitialDir, std::string& FileName) override;
    bool ChooseSaveFile(const std::string& Proposed, std::string& FileName) override;
    std::string ClipboardText() const override;
    bool CsvImport(const std::string& FileName, int Mode, TStringList& Lines) override;
    std::string DataPath() const override;
    void CursorPos(int& X, int& Y) const override;
    int ScreenWidth() const override;
    void StartHintTimer(int IntervalMs) override;
    void StopHintTimer() override;
    void HintChanged() override;
    void Repaint() override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildControls();
    static void SetUpView(QTableView* View, QAbstractItemDelegate* Delegate);
    void BuildFixedColumns(QAbstractItemDelegate* Delegate);
    void PlaceFixedColumns();
    void ConnectViewEvents(QTableView* View);
    void SyncSelectionToView();
    void ReadViewSelection();
    void ShowPopup(const QPoint& Global);
    void RefreshNaviButtons();
    void Guarded(const std::function<void()>& Action);

    std::unique_ptr<TRPSForm> FForm;
    TLinks FLinks;
    TRPSGridModel* FModel = nullptr;
    QTableView* FGrid = nullptr;
    QTableView* FFixedCols = nullptr;
    std::unique_ptr<TStringGridColumFixer> FAdaGridColFixer;
    std::vector<QPushButton*> FNavi;
    QWidget* FNaviPanel = nullptr;
    QCheckBox* FShowInfoHint = nullptr;
    QCheckBox* FSpannerAktiv = nullptr;
    QPushButton* FImport = nullptr;
    QMenu* FPopup = nullptr;
    QTimer* FHintTimer = nullptr;
    std::unique_ptr<THintForm> FHint;
    TAdaptation* FCurrent = nullptr; // borrowed: the console editor's adaptation
    bool FSyncing = false;
    bool FPressed = false, FDragging = false;
    QPoint FPressPos;
};

// The toolbox window (Qt): its pages built over the core's page state, the dialogs and the
// printer of its host; every rule lives in TToolboxForm.
#pragma once

#include <memory>

class TSysPrintTarget;

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "GestalterMain.Projects.h"
#include "Toolbox.Host.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class TInfoForm;
class TSysRegistry;
namespace ToolboxGui {
class TKeyFilter;
class TTabRows;
} // namespace ToolboxGui

// The toolbox is never wider: the main window leaves it this much of a narrow screen.
inline constexpr int ToolboxMaxWidth = 400;

class TToolboxWindow : public QWidget, public TToolboxMainHost {
    Q_OBJECT
public:
    explicit TToolboxWindow(QWidget* Parent = nullptr);
    ~TToolboxWindow() override;

    TToolboxForm& Core() { return FCore; }
    // Shows the core's state in the widgets.
    void Refresh();
    QWidget* Control(Toolbox::TCtrl C) const;
    QWidget* Page(Toolbox::TPage P) const;
    QTabWidget* Pages() const { return FPages; }
    // The pages with their tab rows: what the main window docks.
    QWidget* DockablePages() const { return FDockable; }
    ToolboxGui::TTabRows* TabRows() const { return FTabRows; }
    QCheckBox* SideBox(int Box) const { return FSideBoxes[static_cast<size_t>(Box)]; }
    QPlainTextEdit* AddOnsMemo() const { return FAddOns; }
    QListWidget* FramesList() const { return FFrames; }
    QListWidget* FacesList() const { return FFaces; }
    QListWidget* InfoList() const { return FInfo; }
    // The settings store of the position keys; the program's unless set.
    TSysRegistry* Settings = nullptr;
    // The window the toolbox opens beside while no place of its own is stored.
    QWidget* Beside = nullptr;
    // The keys held at a click; the keyboard's unless set (tests).
    std::function<Qt::KeyboardModifiers()> KeyboardModifiers;

    // The host's dialogs and printer; the file and colour dialogs may be replaced (tests).
    std::function<bool(const std::string& Filter, const std::string& StartFolder,
                       std::string& Chosen)>
        OnOpenFile;
    bool OpenFile(const std::string& Filter, const std::string& DefaultExt,
                  const std::string& StartFolder, const std::string& FileName,
                  std::string& Chosen) override;
    bool ChooseColor(TColor& Color) override;
    bool PrinterSetup() override;
    void PrintLines(const std::vector<std::vector<std::string>>& Pages) override;
    void PrintAdaptationTable() override;
    std::string PrintDate() const override;
    // The adaptation table's printed pages, from the table the window shows.
    std::function<std::vector<std::vector<std::string>>()> AdaptationTablePages;
    // Prints into this PDF file instead of asking for a printer (tests, "nach PDF").
    std::string PdfFile;
    // The target PrinterSetup chose, for the printout that follows it.
    std::unique_ptr<TSysPrintTarget> FPrintTarget;
    // The lines printed on it, which a PDF takes again before the adaptation table.
    std::vector<std::vector<std::string>> FPrintedLines;

    // "Profil-Assistent" and "Parameter" open their windows below the button's screen point.
    std::function<void(int X, int Y)> OnProfileAssistant;
    std::function<void(int X, int Y)> OnParameters;

    // What the main window asks of the window itself.
    void SetTranslucent(bool On);

    // The console editor on the page "Adaption", set by the program's wiring; unset there is
    // none and "cmd.Close" of an individual-console form is not for this window.
    struct TConsoleEditorLink {
        std::function<const TObject*()> Form;       // its individual-console form
        std::function<const TObject*()> Adaptation; // its current adaptation
        QWidget* BasePanel = nullptr;
        // Console tree refilled without selection, builder state reloaded.
        std::function<void()> Back;
    };
    TConsoleEditorLink ConsoleEditor;
    const TObject* IndividualConsoleForm() const override;
    const TObject* ConsoleEditorAdaptation() const override;
    void ConsoleBasePanelBack() override;
    void ConsoleEditorBack() override;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    static QWidget* Scrolling(QWidget* Page);
    QWidget* BuildCommonPage();
    QWidget* BuildCncPage();
    QWidget* BuildDeaPage();
    QWidget* BuildRobotPage();
    QWidget* BuildMultiPage();
    QWidget* BuildFacesPage();
    QWidget* BuildProjectPage();
    QWidget* BuildReportPage();
    // An enumeration box lists the values from 1 on (ByValue); a plain list holds indexes.
    // Box: a combo box of its own kind (the frame box), else a plain one.
    QComboBox* AddCombo(QWidget* Parent, const std::vector<std::string>& Captions,
                        std::function<int()> Get, std::function<void(int)> Set,
                        std::function<void()> OnChange, bool ByValue = true,
                        QComboBox* Box = nullptr);
    QCheckBox* AddCheck(QWidget* Parent, const char* Caption, bool* Value,
                        std::function<void()> OnChange);
    void PageChanged(int Index);
    Qt::KeyboardModifiers Keys() const;
    TSysRegistry& Store() const;

    TToolboxForm FCore{*this};
    bool FRefreshing = false;
    QWidget* FDockable = nullptr;
    QTabWidget* FPages = nullptr;
    ToolboxGui::TTabRows* FTabRows = nullptr;
    std::map<Toolbox::TCtrl, QWidget*> FControls;
    std::vector<QWidget*> FPageWidgets;
    struct TComboBind {
        QComboBox* Box;
        std::function<int()> Get;
        bool ByValue;
    };
    std::vector<TComboBind> FCombos;
    std::vector<std::pair<QCheckBox*, bool*>> FChecks;
    std::array<QLineEdit*, 6> FDims{};
    std::array<QCheckBox*, 4> FSideBoxes{};
    QComboBox* FProfile = nullptr;
    QLineEdit* FOptions = nullptr;
    QPlainTextEdit* FAddOns = nullptr;
    QTableWidget* FCnc = nullptr;
    QTableWidget* FDea = nullptr;
    QRadioButton *FDeaX = nullptr, *FDeaY = nullptr;
    QLabel* FRobotLabel = nullptr;
    QPlainTextEdit* FRobotMemo = nullptr;
    // Held here: docked into the main window, the pages are no children of this window.
    QPushButton* FMFAdd = nullptr;
    QListWidget* FFrames = nullptr;
    QListWidget* FFaces = nullptr;
    QWidget* FColor = nullptr;
    QTreeWidget* FTree = nullptr;
    QListWidget* FInfo = nullptr;
    QTimer* FAddOnsTimer = nullptr;
    ToolboxGui::TKeyFilter* FKeys = nullptr;
};

// The information window's tree and search panel on the toolbox's report page: the main
// window lends them for the design text and takes them back when a status signal or the
// coordinate analysis reports. Going, it gives them back.
class TReportPageInfo : public TInfoWindowCompanion {
public:
    TReportPageInfo(TInfoForm& Info, QWidget* ReportPage);
    ~TReportPageInfo() override;
    TReportPageInfo(const TReportPageInfo&) = delete;
    TReportPageInfo& operator=(const TReportPageInfo&) = delete;
    void ShowTreeOnReportPage(const TStringList& Lines) override;
    void TakeBackFromReportPage() override;

private:
    QPointer<TInfoForm> FInfo;
    QPointer<QWidget> FPage;
};

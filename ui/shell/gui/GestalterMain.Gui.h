// The main window (Qt): widgets, tool bar, menus, status panels and dialogs; every rule lives in
// TGestalterMF.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "BuilderDockPanel.Gui.h"
#include "GestalterMain.h"

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;

class TGestalterMFWindow : public QMainWindow, public TGestalterView, public TGestalterDialogs {
    Q_OBJECT
public:
    // Makes its core over the companions; the command line without the program's path.
    explicit TGestalterMFWindow(const TGestalterCompanions& Companions,
                                const std::vector<std::string>& Params = {},
                                QWidget* Parent = nullptr);
    ~TGestalterMFWindow() override;

    TGestalterMF& Core() const { return FCore; }

    // Projects.
    void SetCaption(const std::string& Caption) override;
    void ShowRecentFiles(const std::vector<TRecentFileItem>& Items) override;
    bool DataModified() const override;
    bool ProjectModified() const override;
    void ResetModified(bool All) override;
    void SetCncMenuEnabled(bool Enabled) override;
    void ShowSystem(TSystem System) override;
    bool OpenProjectFile(const std::string& StartFolder, const std::string& FileName,
                         std::string& Chosen) override;
    bool SaveProjectFile(const std::string& StartFolder, const std::string& Title,
                         std::string& Chosen) override;
    // The recent-file entries of the file menu, in menu order.
    const std::vector<QAction*>& RecentFileActions() const { return FRecentActions; }

    // Tickets and builder docking.
    void SetPreviewText(const std::string& Text) override;
    void SetStatusPanel(int Panel, const std::string& Text) override;
    void SetStatusBarColor(TColor Color) override;
    void SetToolboxPanelWidth(int Width) override;
    TObject* LeftPanel() override { return &FLeftPanelObject; }
    QWidget* LeftPanelWidget() const { return FLeftPanel; }
    // The toolbox's page control into the toolbox panel with its window hidden, or back into
    // the window, which shows again.
    void DockToolboxPages(QWidget* Pages, QWidget* ToolboxWindow, bool Docked);
    QWidget* ToolboxPanelWidget() const { return FToolboxPanel; }

    // Construction, commands and settings.
    void SetEnabled(TGestalterControl Control, bool Enabled) override;
    void SetVisible(TGestalterControl Control, bool Visible) override;
    void SetChecked(TGestalterControl Control, bool Checked) override;
    void SetCaption(TGestalterControl Control, const std::string& Caption) override;
    void SetHint(TGestalterControl Control, const std::string& Hint) override;
    void SetProgramTitle(const std::string& Caption) override;
    TFormRect ClientRect() const override;
    TFormRect ControlRect(TGestalterControl Control) const override;
    void SetHelpEntries(const std::vector<std::string>& Names) override;
    TFormRect WindowRect() const override;
    bool Maximized() const override { return isMaximized(); }
    void SetWindowRect(const TFormRect& Rect, bool Maximized) override;
    void Close() override { close(); }
    void SetProjectFolder(const std::string& Folder) override { FProjectFolder = Folder; }
    const std::string& ProjectFolder() const { return FProjectFolder; }
    bool ShellOpen(const std::string& FileName) override;
    // The opener's failure, in the window: the message and the status bar.
    void ShowOpenFailure(const std::string& FileName, const std::string& Why);
    // The shell-open port; xdg-open unless set (tests).
    std::function<bool(const std::string& FileName)> OnShellOpen;
    // The keys held at a click; the keyboard's unless set (tests).
    std::function<Qt::KeyboardModifiers()> KeyboardModifiers;
    // After the delayed show (the program reports that it is ready).
    std::function<void()> OnReady;

    QAction* Action(TGestalterControl Control) const;
    QMenu* Menu(TGestalterControl Control) const;
    QToolBar* ToolBar() const { return FToolBar; }
    QLabel* StatusPanel(int Index) const;
    // Runs the delayed calls that are still due now (the timers do it otherwise).
    void RunDelayedCalls();

    // Check jobs and lamp: green, yellow and red in a row on the tool bar's "Status-Ampel".
    void ShowLamp(TLamp Lamp, bool Lit) override;
    bool LampBlinking() const override;
    // Back to the user after an adaptation was activated.
    void EnableWindow() override;
    bool LampLit(TLamp Lamp) const { return FLampLit[static_cast<size_t>(Lamp)]; }
    QLabel* LampPanel() const { return FLamp; }
    // The window's own keys (F9, Shift+F9, Strg+Umschalt+D and L), also where another window
    // of the program (the toolbox beside it) passes them on; true when taken.
    bool WindowKey(const QKeyEvent& Event);

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // A run is on the stack whose steps or waits let events through: a close waits for it.
    bool RunGoing() const;
    void BuildToolBar();
    void BuildMenus();
    void BuildStatusBar();
    void BuildPanels();
    void DrawLamp();
    QAction* AddControl(const TGestalterControlInfo& Info);
    void Clicked(TGestalterControl Control);
    void RunDelayedCreate();
    void RunFirstShow();
    void RunDelayedShow();
    Qt::KeyboardModifiers Modifiers() const;
    // The project dialogs: Qt's own, so that they speak the window's language.
    std::string DialogFolder(const std::string& StartFolder) const;
    bool RunProjectDialog(QFileDialog& Dialog, std::string& Chosen);
    void InstallQtTranslations();

    TBuilderDockPanel FLeftPanelObject;
    std::unique_ptr<TGestalterMF> FOwnCore;
    TGestalterMF& FCore;
    QToolBar* FToolBar = nullptr;
    QWidget* FLeftPanel = nullptr;
    QWidget* FToolboxPanel = nullptr;
    QSplitter* FSplitter = nullptr;
    std::map<TGestalterControl, QAction*> FActions;
    std::map<TGestalterControl, QMenu*> FMenus;
    std::vector<QAction*> FHelpActions;
    std::vector<QAction*> FRecentActions;
    QAction* FRecentSeparator = nullptr;
    std::vector<QLabel*> FPanels;
    QLabel* FLamp = nullptr;
    std::array<bool, 3> FLampLit{};
    QTimer* FCreateTimer = nullptr;
    QTimer* FShowTimer = nullptr;
    // A close during a run: the run is broken off and the window closes when it has ended.
    QTimer* FCloseAfterRun = nullptr;
    bool FCreated = false, FFirstShown = false, FShown = false, FDestroyed = false;
    std::string FProjectFolder;
};

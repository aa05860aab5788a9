// The viewer window's form beyond the view buttons: the edge, undo and logging controls of
// the toolbar, the panels beside and below the drawing panel, the parameter panel with its
// pages "3D-Graphik-Einstellungen", "Bedienung" and "Farben", the step debugger's panel and
// the context menu. The widgets only mirror the core's state (FViewerParams.h) and pass clicks
// on; the core's state is shown again after every action and on every refresh tick, so that
// module viewers may change it directly.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FViewerParams.h"

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TViewerFormGui;

class TViewerFormResource : public QObject {
public:
    // Builds the form into Viewer's client panel around its drawing panel.
    explicit TViewerFormResource(TViewerFormGui& Viewer);
    ~TViewerFormResource() override;

    // The core's state into the widgets.
    void ShowState();
    // After the core's FormShow: the log window follows "Logging".
    void FormShown();
    // Every page whose name equals Name without regard to case becomes active (the last one).
    void SelectParameterPage(const std::string& Name);
    // A module viewer's pages with tag 0 (the widget's property "tag") move to the viewer.
    void AddParameterPages(QTabWidget* PageControl);
    // Control joins the toolbar Gap pixels right of its last visible control.
    void AddToolbarControl(QWidget* Control, int Gap);

    // An undo beside the view's own that its arrows serve while the view has no step of its
    // own (the main window's field undo): whether it can step back (Redo false) or forward,
    // and the step.
    struct TOuterUndo {
        std::function<bool(bool Redo)> Can;
        std::function<void(bool Redo)> Step;
    } OuterUndo;

    QMenu* pmViewerContext;
    QAction *miFixedViewCenter, *miShowAll, *miShow, *miNoShow, *miGrid, *miGrid100, *miGrid200,
        *miGrid500, *miNoGrid, *miParameter, *miVollbild;
    QSplitter* splParameter;
    QSplitter* MidPanel;
    QWidget* RightPanel;
    QWidget* pnParameter;
    QTabWidget* pcViewer;
    QWidget* pnDebug;
    QLabel *lbDebugId1, *lbDebugId2;
    QToolButton *btnBlackWhite, *btnEdges, *btnNoEdges, *btnUndo, *btnRedo;
    QCheckBox* cbShowLog;
    QComboBox* cbAnsichtseinstellung;
    QLabel* lbRefreshTimeStat;
    QLabel* lbInfo;

private:
    QWidget* BuildGraphicPage();
    QWidget* BuildMousePage();
    QWidget* BuildColorPage();
    void BuildToolbar();
    void BuildMenu();
    void BuildDebugPanel();
    void ShowGraphicLabels();
    void ShowParameterPanel();
    void SpaceMousePage(bool Attach);
    QToolButton* ToolButton(const char* Name, const QString& Text, const QString& Hint);

    TViewerFormGui& FViewer;
    TViewerForm& FCore;
    QHBoxLayout* FTools;
    std::map<std::string, QWidget*> FGraphicControls;
    std::map<std::string, QLabel*> FPercentLabels;
    std::vector<std::pair<QWidget*, TUserAttributeList::TName>> FColorPanels;
    std::vector<std::pair<QWidget*, TUserAttributeList::TName>> FFontLabels;
    int FShownPanelHeight = -1;
};

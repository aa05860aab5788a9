// The 3D viewer's window: the core (FViewer.h) behind a client panel with a toolbar and the
// render kernel's drawing panel; the 10 ms tick, docking into a panel of another window with
// its mouse wheel, mouse input for the navigation style, and the key states it asks for.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>

#include "DrawKernel.Gui.h"
#include "FViewer.h"

class QCheckBox;
class QTabWidget;
class QToolButton;
class TViewerPickControls;
class TViewerFormResource;

// X, Y, Z, C and right Alt, which Qt cannot be asked about: followed from the key events of
// the application; the modifiers come from Qt.
class TKeyStateTracker : public QObject {
public:
    static TKeyStateTracker& Instance();
    bool KeyDown(TViewKey Key) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::set<int> FDown;
    bool FRightAlt = false;
};

// Readies a window into which viewers dock after its first show: it composes OpenGL views from
// that show on, so Qt need not make its window anew at the first docking. Nothing where the
// viewers do not draw.
void PrepareViewerDocking(QWidget& Window);

class TViewerFormGui : public QWidget {
public:
    using TCoreFactory = std::function<std::unique_ptr<TViewerForm>(
        std::unique_ptr<TDrawKernel> Kernel, TViewerForm::TTickCount TickCount)>;

    // Factory: a module viewer's core; empty: the base viewer.
    explicit TViewerFormGui(const std::string& SectionViewName, TCoreFactory Factory = nullptr,
                            QWidget* Parent = nullptr);
    ~TViewerFormGui() override;

    TViewerForm& Core() { return *FCore; }
    QWidget* ClientPanel() const { return FClientPanel; }
    QWidget* GLPanel() const { return FGLPanel; }
    QWidget* TopPanel() const { return FTopPanel; }
    // The toolbar's further controls, the parameter panel and the context menu.
    TViewerFormResource& Form() { return *FForm; }
    // For module viewers: their pages with tag 0 join the parameter panel.
    void AddParameterPages(QTabWidget* PageControl);
    // Control joins the toolbar Gap pixels right of its last visible control.
    void AddToolbarControl(QWidget* Control, int Gap);
    void SelectParameterPage(const std::string& Name);
    QWidget* DockPanel() const { return FDockPanel; }
    bool ApplicationConnected() const { return FDockPanel != nullptr; }

    // Moves the client panel into DockPanel and takes over its window's mouse wheel.
    void SetInternalApplication(QWidget* DockPanel);
    // Back into the viewer's own window; nothing when not docked.
    void SetNoApplication();
    // The edit-mode buttons and the show-mode menu.
    TViewerPickControls& PickControls() { return *FPickControls; }
    // A draw event of the viewer's own (for the shell's users that are not module viewers).
    QTimer& RefreshTimer() { return FRefreshTimer; }

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Shown();
    void Hidden();
    TViewChangeEnv MakeViewChangeEnv();
    bool OverGLPanel(const QPointF& GlobalPos) const;
    bool InGLPanel(QObject* Watched) const;

    QWidget* FClientPanel;
    QWidget* FTopPanel;
    QWidget* FGLPanel;
    QCheckBox* FDetail;
    TViewerPickControls* FPickControls = nullptr;
    std::unique_ptr<TWidgetDrawPanel> FGLDrawPanel;
    TSysFontDrawFont FFont;
    std::unique_ptr<TViewerForm> FCore;
    std::unique_ptr<TViewerFormResource> FForm;
    QTimer FRefreshTimer;
    QTimer FClickTimer;
    QTimer FSiappTimer;
    QPointer<QWidget> FDockPanel;
    QPointer<QWidget> FDockForm;
    bool FDockShown = false;
};

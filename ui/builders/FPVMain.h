// The preview: a small viewer docked into a host panel that shows one console given as element
// lines, without a builder behind it. The widgets are FPVMain.Gui.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "FQvViewer.h"
#include "FViewer.h"
#include "QvUtils.h"

class TJobScheduler;
class TQvElement;
class TQvTreeContainer;
class TStringList;

class TPVMF : public TViewerForm {
public:
    static constexpr const char* Caption = "Vorschau";
    static constexpr const char* SectionViewName = "View-PV";

    TPVMF(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount, TJobScheduler& Scheduler);
    ~TPVMF() override;
    // The one preview while it lives.
    static TPVMF*& Instance();

    // ---- Docking ----
    // Docks into Host unless docked already (the first host stays); the window handle.
    void* StartExecute(void* Host);
    // For hosts that are modal dialogs: also an empty job 100 ms later.
    void* StartModalExecute(void* Host);
    // Only while docked.
    void Execute(const std::string& ICText);
    void StopExecute();
    bool Docked() const { return FHost != nullptr; }
    void* Host() const { return FHost; }

    // ---- The console ----
    void ShowConsole(const TStringList& Lines);
    // ShowConsole's steps from the selection on, with the tree made already.
    void ShowTree(std::unique_ptr<TQvTreeContainer> Tree);
    void FitToElement(TQvElement* Element);
    void SelectTop(TQvElement* Element);
    // The child of the tree that holds Element (or is it), -1 for none.
    int TopIndexOf(const TQvElement* Element) const;
    TQvElement* CurrSelectedQvE() const { return FCurrSelectedQvE; }
    TQvTreeContainer* CurrIndicons() const { return FCurrIndicons.get(); }

    // ---- Context menu ----
    void AnsichtszentrumClick();
    void ObjektAufVolleGroesseClick();

    // ---- Form events, after or before the viewer's own ----
    void PVFormCreate();
    void PVFormHide();
    void PVFormActivate();
    void PVFormDeactivate();
    TShowStackKoordinatenKreuz OldSK() const { return FOldSK.Saved(); }

    // ---- What the shell provides ----
    // Docks the client panel into Host and repaints; the window handle.
    std::function<void*(void* Host)> OnDock;
    std::function<void()> OnUndock;
    // The "ShowMode" menu item "Show" clicked.
    std::function<void()> OnShowModeShow;
    // The status bar: tree info and status info of the selection.
    std::function<void(const std::string& Tree, const std::string& Status)> OnStatusInfo;

protected:
    void StaticDraw() override;
    void OriginDraw() override {}
    void DynamicDraw() override {}
    void OnDraw() override;
    void FitViewToModel() override;
    void OnPickResult(const TPickResult& Res, bool Select) override;
    void ShowModeChanged(int Mode) override;
    // Hears its own "cmd.BeforeHide": the tree goes with the picture.
    void HandleTicket(TSysTicket& Ticket) override;

private:
    void FreeTree();
    TJobScheduler& FScheduler;
    TOldTripodMode FOldSK;
    TQvElement* FCurrSelectedQvE = nullptr;
    std::unique_ptr<TQvTreeContainer> FCurrIndicons;
    void* FHost = nullptr;
    void* FHandle = nullptr;
};

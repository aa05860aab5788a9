// The preview's core.
#include "FPVMain.h"

#include "FMeasure.h"
#include "FQvViewer.h"
#include "OpenBinGL.h"
#include "OpenObject.h"
#include "RtlStrings.h"
#include "SysTicket.h"
#include "QvBase.h"
#include "QvOccElement.h"
#include "QvStrings.h"
#include "SysGeom3D.h"
#include "SysJobScheduler.h"
#include "SysWinDirs.h"

TPVMF::TPVMF(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount, TJobScheduler& Scheduler)
    : TViewerForm(std::move(Kernel), std::move(TickCount)), FScheduler(Scheduler) {
    Instance() = this;
}

TPVMF::~TPVMF() {
    // A newer preview may have taken the slot in its constructor, so it is cleared only while it
    // still points here.
    if (Instance() == this) {
        Instance() = nullptr;
    }
    // Drops the selection first, because it points into the tree freed next and QvCurrentElement()
    // holds the same pointer.
    SelectTop(nullptr);
    FreeTree();
}

TPVMF*& TPVMF::Instance() {
    static TPVMF* instance = nullptr;
    return instance;
}

void* TPVMF::StartExecute(void* Host) {
    // The first host wins: a call while docked ignores the new Host and returns the handle of the
    // earlier docking.
    if (!FHost) {
        FHost = Host;
        if (OnDock) {
            FHandle = OnDock(Host);
        }
    }
    return FHandle;
}

void* TPVMF::StartModalExecute(void* Host) {
    // Must be read before StartExecute, which sets FHost; a call that finds the preview docked
    // then adds no job.
    const bool dock = !FHost;
    void* handle = StartExecute(Host);
    if (dock) {
        // Lets a modal host's message loop see a timer tick soon after docking.
        FScheduler.AddJob([](TJobItem*) {})->ExecuteOnce(100);
    }
    return handle;
}

void TPVMF::Execute(const std::string& ICText) {
    if (!FHost) {
        return;
    }
    TStringList lines;
    lines.SetText(ICText);
    ShowConsole(lines);
}

void TPVMF::StopExecute() {
    if (!FHost) {
        return;
    }
    // Cleared before the callback, so Docked() already answers false inside OnUndock.
    FHost = nullptr;
    if (OnUndock) {
        OnUndock();
    }
}

void TPVMF::ShowConsole(const TStringList& Lines) {
    // Busy is raised here and lowered on both ways out; without the catch an exception while the
    // lines are read would leave the viewer busy.
    ChangeBusy(true);
    try {
        ShowModeClick(smShow);
        // The old tree goes before the new one is built, so if the conversion throws the preview
        // stays empty instead of keeping the previous console.
        SelectTop(nullptr);
        FreeTree();
        std::unique_ptr<TQvTreeContainer> tree = StringsToTreeContainer(Lines, icStandard);
        TQvOccElement::AssignFileNames(*tree, AppTempDir(), true);
        ShowTree(std::move(tree));
    } catch (...) {
        ChangeBusy(false);
        throw;
    }
    ChangeBusy(false);
}

void TPVMF::ShowTree(std::unique_ptr<TQvTreeContainer> Tree) {
    SelectTop(nullptr);
    FreeTree();
    FCurrIndicons = std::move(Tree);
    if (FCurrIndicons && FCurrIndicons->ChildCount() > 0) {
        FitToElement(FCurrIndicons.get());
        // SelectTop also moves the view centre and reports the status. With two children the first
        // stays current; with a single child the selection is taken back at once, but centre and
        // status text remain, because SelectTop(nullptr) touches neither.
        SelectTop(FCurrIndicons->Child(0));
        if (FCurrIndicons->ChildCount() == 1) {
            SelectTop(nullptr);
        }
    }
    RefreshView();
}

void TPVMF::FreeTree() {
    // SelectTop calls SetSelected on the old element, so it has to run while the tree still
    // exists.
    if (FCurrSelectedQvE) {
        SelectTop(nullptr);
    }
    FCurrIndicons.reset();
}

void TPVMF::FitToElement(TQvElement* Element) {
    if (!Element) {
        return;
    }
    const TVector3D center = Element->Center();
    SetCenter(center);
    SetMaxVisibleSize(Element->MinVector(), Element->MaxVector());
    SetCenterToRelativeScreenCoords(center, 0.5, 0.5);
    SetStandardView(StandardViewMode());
}

void TPVMF::FitViewToModel() {
    if (!FCurrIndicons) {
        return;
    }
    const TVector3D center = FCurrIndicons->Center();
    // The distance from the centre to the maximum corner is half the box diagonal when the centre
    // is the box's midpoint: a flat box of 60 by 80 gives 50.
    AutoSize(center, Distance3D(center, FCurrIndicons->MaxVector()));
    SetCenterToRelativeScreenCoords(center, 0.5, 0.5);
}

void TPVMF::SelectTop(TQvElement* Element) {
    // The previous element is written to here, so it must still be alive; code that frees the tree
    // therefore deselects first. Null is allowed and also clears the global current element.
    if (FCurrSelectedQvE) {
        FCurrSelectedQvE->SetSelected(false);
    }
    FCurrSelectedQvE = Element;
    QvCurrentElement() = Element;
    if (Element) {
        SetCenterWithoutMove(Element->Center());
        if (OnStatusInfo) {
            OnStatusInfo(Element->TreeInfo(), Element->StatusInfo());
        }
    }
}

int TPVMF::TopIndexOf(const TQvElement* Element) const {
    if (!FCurrIndicons || !Element) {
        return -1;
    }
    // An element two levels below the second child gives 1. The identity test covers a pick of the
    // top child itself.
    for (int i = 0; i < FCurrIndicons->ChildCount(); ++i) {
        if (Element->IsDescendantOf(FCurrIndicons->Child(i)) ||
            Element == FCurrIndicons->Child(i)) {
            return i;
        }
    }
    return -1;
}

void TPVMF::AnsichtszentrumClick() {
    if (FCurrSelectedQvE) {
        SetCenterWithoutMove(FCurrSelectedQvE->Center());
    }
}

void TPVMF::ObjektAufVolleGroesseClick() {
    if (FCurrSelectedQvE) {
        FitToElement(FCurrSelectedQvE);
    }
}

void TPVMF::OnPickResult(const TPickResult& Res, bool Select) {
    // Picks outside the ngAppl group, or whose address is no TQvElement, are left to the viewer's
    // own handling.
    auto* picked = Res.MainGroup == ngAppl ? dynamic_cast<TQvElement*>(Res.Addr) : nullptr;
    if (!picked) {
        TViewerForm::OnPickResult(Res, Select);
        return;
    }
    if (!Select || !FCurrIndicons) {
        return;
    }
    // The picked element is looked up by its id in the current tree, and a pick that the tree
    // doesn't know is ignored.
    TQvElement* element = FCurrIndicons->FindElement(picked->IdCreate());
    if (!element) {
        return;
    }
    const TViewerEditMode mode = ViewerEditMode();
    if (mode == vemMeasure || mode == vemComment) {
        std::unique_ptr<TPickObjectResult> feature = element->CreatePickResult3D(Res);
        // Measuring ends here even without a usable feature, so it never changes the selection.
        // Comment mode goes on to the selection below.
        if (mode == vemMeasure) {
            if (feature && feature->Group() != prNone && MeasureForm()) {
                MeasureForm()->Enter(*feature);
            }
            RefreshView();
            return;
        }
    }
    const int top = TopIndexOf(element);
    if (top < 0) {
        return;
    }
    TQvElement* topElement = FCurrIndicons->Child(top);
    if (mode == vemShowNoShow) {
        // Any mode other than smaShow becomes smaShow, and only smaShow turns into smaNoShow. The
        // whole top-level child is switched, not just the part that was hit, and the selection
        // stays as it was.
        topElement->SetShowMode(topElement->ShowMode() != TQvElement::smaShow
                                    ? TQvElement::smaShow
                                    : TQvElement::smaNoShow);
    } else {
        SelectTop(topElement);
    }
    RefreshView();
}

void TPVMF::ShowModeChanged(int Mode) {
    SetGlobalShowModeOfTag(Mode);
}

void TPVMF::OnDraw() {
    TOpenObject::SetNextDrawSeqId();
    QvDrawState().PickingPass = DrawStatus() == dsPicking;
    TViewerForm::OnDraw();
    QvDrawState().PickingPass = false;
    if (FCurrIndicons) {
        FCurrIndicons->Draw();
    }
}

void TPVMF::StaticDraw() {
    // The viewer's corner tripod at half size: scaled about the window's corner, so that its
    // place and its length in pixels halve alike.
    const TVector3D corner = DrawKernel().ScreenToR3({0, 0, 0.1});
    glxPushMatrix();
    // The matrices act on a point in reverse order: corner to the origin, halve, then back. With
    // the corner at x = 100, a point at 140 lands at 120 while the corner itself stays put. The
    // push and pop keep the scale away from later drawing.
    glxTranslate3(corner);
    glxScale(0.5f);
    glxTranslate3(ScaleVector3D(corner, -1));
    TViewerForm::StaticDraw();
    glxPopMatrix();
}

void TPVMF::HandleTicket(TSysTicket& Ticket) {
    // The sender is compared because the same command from another window must not empty this
    // preview. The ticket goes on to the viewer either way, after the tree is gone.
    if (Ticket.Sender() == this && SameText(Ticket.Command(), "cmd.BeforeHide")) {
        PVFormHide();
    }
    TViewerForm::HandleTicket(Ticket);
}

void TPVMF::PVFormCreate() {
    SetSectionViewName(SectionViewName);
    ShowColorIndex = TUserAttributeList::uaSec4;
}

void TPVMF::PVFormHide() {
    FreeTree();
}

void TPVMF::PVFormActivate() {
    FOldSK.Activate(skkNone);
    SetEdgeMode(ecOn);
}

void TPVMF::PVFormDeactivate() {
    FOldSK.Deactivate();
    // Only the selection ends here; the tree stays, so the console is still drawn while the window
    // is inactive.
    SelectTop(nullptr);
}

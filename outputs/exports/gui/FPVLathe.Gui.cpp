// The lathe preview.
#include "FPVLathe.Gui.h"

#include <QMenu>

#include "OpenBinGL.h"
#include "SysRtti.h"
#include "SysTicket.h"

// Shows the lathe model in one shared viewer window and paints it whenever the viewer raises its
// draw event. StartExecute docks the viewer into a host widget; StopExecute clears the face data,
// model and job that Draw reads and undocks it. CreateGlobalPVLF must run before GlobalPVLF can
// return a window, and FreeGlobalPVLF ends it.
QV_RTTI_CLASS(FPVLathe, TPVLF) {}

namespace {
// Freed by the module's end only: a program that exits without it (the X connection broken)
// must not destroy a window after the application and the viewers' list are gone.
std::unique_ptr<TPVLF>& GPVLFHolder() {
    static auto* holder = new std::unique_ptr<TPVLF>;
    return *holder;
}
} // namespace

TPVLF::TPVLF() : FViewer(std::make_unique<TViewerFormGui>("View-PVLathe")) {
    FViewer->setWindowTitle(QString::fromUtf8("Vorschau"));
    TViewerForm& core = FViewer->Core();
    core.SetStandardViewMode(svmLathe);
    core.ShowColorIndex = TUserAttributeList::uaSec4;
    core.RegisterDrawEvent(SysEvent(this, &TPVLF::Draw));
}

TPVLF::~TPVLF() {
    // The viewer is a member and still exists here, so the handler is removed before this object
    // is gone.
    FViewer->Core().UnregisterDrawEvent(SysEvent(this, &TPVLF::Draw));
}

std::intptr_t TPVLF::StartExecute(void* Host) {
    // When already docked, the host is ignored and the same viewer is returned.
    if (!Docked() && Host != nullptr) {
        FViewer->SetInternalApplication(static_cast<QWidget*>(Host));
        FViewer->GLPanel()->update();
    }
    return reinterpret_cast<std::intptr_t>(FViewer.get());
}

void TPVLF::StopExecute() {
    FFaceData = nullptr;
    FLatheModel = nullptr;
    FLatheJob = nullptr;
    if (Docked()) {
        FViewer->SetNoApplication();
    }
}

void TPVLF::SetLatheJob(TFreeCadLatheModel::TJob* Value) {
    // Setting the same job again keeps the view as the user has turned it.
    if (Value == FLatheJob) {
        return;
    }
    FLatheJob = Value;
    FitView();
}

void TPVLF::FitView() {
    TSysPointStatRec stat;
    stat.Clear();
    if (FLatheModel != nullptr) {
        FLatheModel->EdgeListTessBox(stat);
    }
    if (stat.Count() == 0 && FFaceData != nullptr) {
        FFaceData->AddTessBox(stat);
    }
    // With neither edges nor faces, a default box is framed: centre (7.5, 0, 22.5), diagonal about
    // 60.4.
    if (stat.Count() == 0) {
        stat.Add(TVector3D{-5, -1, -5});
        stat.Add(TVector3D{20, 1, 50});
    }
    const TVector3D centre = stat.MeanVector();
    TViewerForm& core = FViewer->Core();
    core.AutoSize(centre, Distance3D(stat.MinVector(), stat.MaxVector()));
    core.SetCenterToRelativeScreenCoords(centre, 0.5, 0.5);
    core.SetStandardView(svmLathe);
}

void TPVLF::Draw() {
    // The lathe window hands over its data while it is open; without it there is nothing to show.
    if (!TSysTicket::SendAndFree(
            std::make_unique<TSysStringTicket>(this, "cmd.RefreshView", nullptr))) {
        return;
    }
    if (!glxIsKernelActive() || FLatheModel == nullptr) {
        return;
    }
    // Counts only the draws that passed both checks above.
    ++FDrawCount;
    if (FFaceData != nullptr) {
        FFaceData->Draw();
    }
    if (FLatheModel->Stock().Valid()) {
        FLatheModel->Stock().DrawLines();
    }
    if (FLatheJob != nullptr) {
        FLatheJob->Draw();
    }
}

void CreateGlobalPVLF() {
    std::unique_ptr<TPVLF>& GPVLF = GPVLFHolder();
    if (!GPVLF) {
        GPVLF = std::make_unique<TPVLF>();
        SetGlobalLathePreview(GPVLF.get());
    }
}

void FreeGlobalPVLF() {
    // The registered pointer is withdrawn first, so it never refers to a destroyed window.
    SetGlobalLathePreview(nullptr);
    GPVLFHolder().reset();
}

TPVLF* GlobalPVLF() {
    return GPVLFHolder().get();
}

// The preview's window.
#include "FPVMain.Gui.h"

#include <QEvent>
#include <QMenu>
#include <QToolButton>

#include "FQvViewer.Gui.h"
#include "FViewer.Form.Gui.h"
#include "FViewer.Pick.Gui.h"
#include "SysBitmap.h"
#include "SysVCLColors.h"

// The scheduler is captured by reference and handed to the core, so it has to outlive the
// construction at least. PV() relies on this factory building a TPVMF.
TPVMFGui::TPVMFGui(TJobScheduler& Scheduler, QWidget* Parent)
    : TViewerFormGui(
          TPVMF::SectionViewName,
          [&Scheduler](std::unique_ptr<TDrawKernel> Kernel, TViewerForm::TTickCount TickCount) {
              return std::make_unique<TPVMF>(std::move(Kernel), std::move(TickCount), Scheduler);
          },
          Parent) {
    FormCreate();
}

void TPVMFGui::FormCreate() {
    setWindowTitle(TPVMF::Caption);
    PV().PVFormCreate();
    BuilderPopupMenu = new QMenu(this);
    miAnsichtszentrum = BuilderPopupMenu->addAction("Ansichtszentrum");
    miObjektAufVolleGroesse =
        BuilderPopupMenu->addAction(QString::fromUtf8("Objekt auf volle Größe"));
    connect(miAnsichtszentrum, &QAction::triggered, this, [this] { PV().AnsichtszentrumClick(); });
    connect(miObjektAufVolleGroesse, &QAction::triggered, this,
            [this] { PV().ObjektAufVolleGroesseClick(); });
    Form().pmViewerContext->addSeparator();
    // Both menus share the same action objects, so the connections above serve either menu, and a
    // change to an action shows in both.
    Form().pmViewerContext->addActions(BuilderPopupMenu->actions());
    Core().SetParameterPanelVisible(false);
    PickControls().OfferMode(vemMeasure);
    for (TViewerEditMode m : {vemShowNoShow, vemComment}) {
        // ModeButton can return null, in which case there is nothing to hide.
        if (QToolButton* b = PickControls().ModeButton(m)) {
            b->hide();
        }
    }
    // The host arrives as an untyped pointer and must have been converted from a QWidget*, or the
    // cast back is invalid. The returned pointer is this window as TPVMFGui.
    PV().OnDock = [this](void* Host) -> void* {
        SetInternalApplication(static_cast<QWidget*>(Host));
        GLPanel()->update();
        return this;
    };
    PV().OnUndock = [this] { SetNoApplication(); };
    const QString color = ToQColor(TColorHelper::ViewerPanelColor()).name();
    // The selector limits the colour to the panel named TopPanel, so its child widgets do not
    // inherit it.
    TopPanel()->setStyleSheet("#TopPanel { background: " + color + "; }");
    if (QWidget* right = Form().RightPanel) {
        QPalette pal = right->palette();
        pal.setColor(QPalette::Window, QColor(color));
        right->setPalette(pal);
        // Without the auto fill the panel would not paint the palette colour just set.
        right->setAutoFillBackground(true);
    }
    TColorHelper::ShowFormKF(this);
}

void TPVMFGui::changeEvent(QEvent* Event) {
    TViewerFormGui::changeEvent(Event);
    PassActivation(*this, *Event, PV(), &TPVMF::PVFormActivate, &TPVMF::PVFormDeactivate);
}

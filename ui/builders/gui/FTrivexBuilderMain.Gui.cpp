/*
 * Creates the builder host's tool windows and turns their show, hide and close into steps of the
 * host. The constructor registers the log and info factories and builds the measuring window at
 * once, while the comment window waits until CommentFormFactory is called. An event filter object
 * per window carries the Qt events to the host. The destructor withdraws the shared measuring
 * pointers before deleting that window, and frees the log and info instances before clearing their
 * factories.
 */
#include "FTrivexBuilderMain.Gui.h"

#include <QEvent>
#include <QPushButton>

#include "FBuilderLog.Gui.h"
#include "FBuilderLog.h"
#include "FMeasure.Gui.h"
#include "FMeasure.h"
#include "FQvComment.Gui.h"
#include "FQvInfo.Gui.h"
#include "FQvInfo.h"
#include "FViewer.Pick.Gui.h"
#include "FSysHelp.h"
#include "SysBitmap.h"
#include "SysVCLColors.h"
#include "SysWin.Messages.h"

namespace {
// The window's show, hide and close as the host's controller steps.
class TWindowEvents : public QObject {
public:
    // Parent is the watched window in both uses, so the filter is destroyed together with it.
    TWindowEvents(QObject* Parent, std::function<void(QEvent::Type)> On)
        : QObject(Parent), FOn(std::move(On)) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type t = Event->type();
        if (t == QEvent::Show || t == QEvent::Hide || t == QEvent::Close) {
            // The callback runs before the window handles the event itself; the event then goes on
            // to it.
            FOn(t);
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void(QEvent::Type)> FOn;
};
} // namespace

TQvBuilderMFGui::TQvBuilderMFGui() {
    TBuilderLogFormGui::InstallViewFactory();
    TQvInfoFormGui::InstallViewFactory();

    FMeasureWindow = new TMeasureFormGui();
    FMeasureWindow->setWindowTitle(
        QString::fromStdString(TranslateText("Koordinaten- und Abstandsmessung")));
    ReplaceMeasureForm(&FMeasureWindow->Core());
    FMeasureWindow->UpdateControls();
    QPalette pal = FMeasureWindow->palette();
    pal.setColor(QPalette::Window, ToQColor(TColorHelper::ViewerPanelColor()));
    FMeasureWindow->setPalette(pal);
    FMeasureWindow->setAutoFillBackground(true);
    // The window the views' measuring button shows and hides.
    ::MeasureWindowGui() = FMeasureWindow;
    FMeasureWindow->installEventFilter(new TWindowEvents(FMeasureWindow, [this](QEvent::Type T) {
        if (T == QEvent::Close) {
            ViewsToSelectMode();
        }
    }));

    CommentFormFactory = [this]() -> TQvCommentForm* {
        FCommentWindow = new TQvCommentFormGui();
        TQvCommentFormGui* w = FCommentWindow;
        w->btnAccept->show();
        QObject::connect(w->btnAccept, &QPushButton::clicked, w, [this] { CommentAccept(); });
        w->installEventFilter(new TWindowEvents(w, [this, w](QEvent::Type T) {
            if (T == QEvent::Show) {
                CommentFormShow();
                // Comes after CommentFormShow, so that values the host sets there reach the
                // controls.
                w->ShowValues();
            } else if (T == QEvent::Hide) {
                CommentFormHide();
            } else {
                // Only Close is left here. Closing the visible window brings Close first and then
                // Hide, so CommentFormHide follows.
                ViewsToSelectMode();
            }
        }));
        OnCloseCommentDialog = [this] {
            if (FCommentWindow) {
                FCommentWindow->close();
            }
        };
        return &w->Core();
    };
    OnHelpDrag = [this](bool Begin) {
        if (!HelpDragRoot || !SysHelpForm()) {
            return;
        }
        if (Begin) {
            SysHelpForm()->BeginDragOver(HelpDragRoot);
        } else {
            SysHelpForm()->EndDragOver(HelpDragRoot);
        }
    };
}

TQvBuilderMFGui::~TQvBuilderMFGui() {
    ReplaceMeasureForm(nullptr);
    ::MeasureWindowGui() = nullptr;
    delete FMeasureWindow;
    // Cleared before the window goes, so that the host cannot call it during the deletion.
    OnCloseCommentDialog = nullptr;
    delete FCommentWindow.data();
    TBuilderLogForm::FreeInstance();
    TQvInfoForm::FreeInstance();
    TBuilderLogForm::ViewFactory() = nullptr;
    TQvInfoForm::ViewFactory() = nullptr;
}

// The viewer's printing on Qt: JPEG files, the PDF page, the maximised window, the save
// dialog and the print buttons of the toolbar.
#include "FViewer.Print.Gui.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QToolButton>

#include "DrawKernel.Gui.h"
#include "FViewer.Gui.h"
#include "RtlClasses.h"
#include "SysBitmap.h"
#include "SysGuiApp.Gui.h"
#include "SysObj.Gui.h"
#include "SysKernel.h"
#include "SysPrint.h"
#include "SysPrintTarget.h"
#include "SysProject.h"
#include "SysWinDirs.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"

// Gives the viewer's core the Qt side of its printouts: function slots in PrintShell for files,
// pages, dialogs and the window, and three toolbar buttons that call the core's handlers. Pictures
// travel as files, so the JPEG writer takes a bitmap while the page printer loads its picture by
// file name. SaveWindow and RestoreWindow share one saved state and must be called in that order.
// The buttons run the handlers inside a guard, and OnReplayClick sends a deferred D3 or D4 click
// through the same path again.
void SaveBitmap24AsJpeg(const TBitmap24& Bitmap, const std::string& FileName) {
    TBitmapJPEG jpeg;
    jpeg.Assign(Bitmap24ToImage(Bitmap));
    jpeg.SetCompressed(true);
    const QByteArray data = jpeg.SaveToData();
    SaveFileBytesAtomic(FileName, std::string_view(data.constData(), data.size()));
}

namespace {

// The view's picture on one page of the paper, as large as the page takes it, on the printer
// or into the PDF the user chooses.
bool PrintViewPicture(QWidget* Parent, const TSysPrintPageParams& Params,
                      const std::string& FileName) {
    // Loaded before the target is chosen, so a missing or unreadable picture is reported before
    // the user is asked where to print.
    const QImage picture(QStr(FileName));
    if (picture.isNull()) {
        ShowErrorFmt("Das Bild der Ansicht \"%s\" fehlt", {FileName});
        return false;
    }
    TSysPrintTarget target;
    const std::string project = GetMainProjectFileName();
    // For a project "Halle.abc" the suggestion is "Halle_Ansicht.pdf" beside it; without a project
    // it is the page title in the user's folder.
    const std::string pdf = project.empty() ? JoinPath(AppUserDir(), Params.Title() + ".pdf")
                                            : ChangeFileExt(project, "") + "_Ansicht.pdf";
    if (!target.Choose(Parent, TranslateText("Ansicht drucken"), pdf)) {
        return false;
    }
    // Paper sizes other than A3 fall back to A4. Size and orientation must be set before Print,
    // because the drawing function derives its rectangle from the page layout.
    target.Printer().setPageSize(
        QPageSize(Params.PaperSize() == DMPAPER_A3 ? QPageSize::A3 : QPageSize::A4));
    target.Printer().setPageOrientation(Params.Landscape() ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
    return target.Print([&](QPainter& P, QPrinter& Printer) {
        const QRect page = Printer.pageLayout().paintRectPixels(Printer.resolution());
        // Works in device pixels and keeps the proportions: 1600 x 1200 on a page of 4000 x 2800
        // becomes 3733 x 2800, limited by the height. The picture starts at the origin, so spare
        // space stays at the right or bottom.
        const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
        P.drawImage(QRect(QPoint(0, 0), size), picture);
    });
}

// The window's state before a printout, put back afterwards.
struct TSavedWindow {
    Qt::WindowStates State;
    QRect Geometry;
    bool RightPanelVisible = false;
};

QWidget* RightPanelOf(TViewerFormGui& Form, const char* Name) {
    return Form.findChild<QWidget*>(Name);
}

} // namespace

void InstallViewerPrinting(TViewerFormGui& Form) {
    TViewerForm& core = Form.Core();
    auto saved = std::make_shared<TSavedWindow>();
    core.PrintShell.SaveJpeg = SaveBitmap24AsJpeg;
    core.PrintShell.ExecuteSingleBitmap = [&Form](const TSysPrintPageParams& Params,
                                                  const std::string& FileName) {
        return PrintViewPicture(&Form, Params, FileName);
    };
    core.PrintShell.Delay = DelayWithMessages;
    core.PrintShell.SaveWindow = [&Form, saved] {
        QWidget* w = Form.window();
        // Read before maximising and hiding, otherwise RestoreWindow would bring back the
        // printout's layout.
        saved->State = w->windowState();
        saved->Geometry = w->geometry();
        QWidget* right = RightPanelOf(Form, "RightPanel");
        saved->RightPanelVisible = right != nullptr && right->isVisible();
        // A docked viewer's window belongs to its host: it is not maximised.
        if (!Form.ApplicationConnected()) {
            w->setWindowState(w->windowState() | Qt::WindowMaximized);
        }
        for (const char* name : {"RightPanel", "RightSplitter"}) {
            if (QWidget* p = RightPanelOf(Form, name)) {
                p->hide();
            }
        }
    };
    core.PrintShell.RestoreWindow = [&Form, saved] {
        QWidget* w = Form.window();
        // Same condition as in SaveWindow: a docked viewer's window was not changed there and is
        // left alone here.
        if (!Form.ApplicationConnected()) {
            w->setWindowState(saved->State);
            w->setGeometry(saved->Geometry);
        }
        for (const char* name : {"RightPanel", "RightSplitter"}) {
            if (QWidget* p = RightPanelOf(Form, name)) {
                // The splitter follows the panel's saved visibility; its own is not recorded.
                p->setVisible(saved->RightPanelVisible);
            }
        }
    };
    core.PrintShell.AskJpegFileName = [&Form](std::string& FileName) {
        const QString chosen = QFileDialog::getSaveFileName(
            &Form, QString(), QStr(FileName), QStr(TranslateText("JPEG-Dateien") + " (*.jpg)"));
        if (chosen.isEmpty()) {
            return false;
        }
        FileName = chosen.toStdString();
        // A name typed as "Ansicht" becomes "Ansicht.jpg"; a name with another extension is kept.
        if (ExtractFileExt(FileName).empty()) {
            FileName += ".jpg";
        }
        return true;
    };

    QWidget* top = Form.findChild<QWidget*>("TopPanel");
    auto* tools = top ? qobject_cast<QBoxLayout*>(top->layout()) : nullptr;
    // Without a box layout on the top panel there are no buttons and no replay, but the print
    // shell set above stays installed.
    if (tools == nullptr) {
        return;
    }
    auto button = [&](const char* Name, const char* Caption, const char* Hint) {
        auto* b = new QToolButton(top);
        b->setObjectName(Name);
        b->setText(Caption);
        b->setToolTip(QString::fromUtf8(Hint));
        // Before the stretch that closes the toolbar.
        tools->insertWidget(std::max(0, tools->count() - 1), b);
        return b;
    };
    QToolButton* d3 = button("btnDruckA3", "D3", "aktuelle Ansicht auf A3 drucken");
    QToolButton* d4 = button("BtnDruckA4", "D4", "aktuelle Ansicht auf A4 drucken");
    QToolButton* jpeg = button("btnJPEG", "JPEG", "aktuelle Ansicht als JPEG-Datei speichern");
    // A failing printout is shown here: exceptions must not cross Qt's event loop.
    auto guarded = [](auto Click) {
        // The handler is copied into the returned function, as the connection calls it after this
        // scope has ended.
        return [Click] {
            try {
                Click();
            } catch (const std::exception& e) {
                ShowExceptionMessage(e);
            }
        };
    };
    QObject::connect(d3, &QToolButton::clicked, &Form,
                     guarded([&core, d3] { core.BtnDruckA3Click(d3); }));
    QObject::connect(d4, &QToolButton::clicked, &Form, guarded([&core, d4] {
                         core.BtnDruckA4Click(d4, QGuiApplication::keyboardModifiers() &
                                                      Qt::ShiftModifier);
                     }));
    QObject::connect(jpeg, &QToolButton::clicked, &Form, guarded([&core] { core.BtnJPEGClick(); }));
    // A click deferred while drawing is clicked again when the drawing is done.
    auto previous = core.OnReplayClick;
    // The earlier handler is kept and gets the senders that are not these buttons. An address
    // match proves that the pointer is a QToolButton, which makes the cast below valid; click()
    // then runs the guarded handler again.
    core.OnReplayClick = [d3, d4, previous](const void* Sender) {
        if (Sender == d3 || Sender == d4) {
            static_cast<QToolButton*>(const_cast<void*>(Sender))->click();
        } else if (previous) {
            previous(Sender);
        }
    };
}

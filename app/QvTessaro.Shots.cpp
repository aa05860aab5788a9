// Pictures of an unattended run.
#include "QvTessaro.Shots.h"

#include <chrono>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "FQBMain.Gui.h"
#include "FViewer.h"
#include "GestalterMain.Gui.h"
#include "GestalterStartup.Gui.h"
#include "SysGeom3D.h"
#include "SysKernel.h"
#include "SysWin.h"
#include "SysWin.Files.h"

namespace {

using TClock = std::chrono::steady_clock;
// Long enough for a build of the sample; a window that is not ready by then is pictured as is.
constexpr auto ReadyWithin = std::chrono::seconds(20);
constexpr int PollMs = 200;
constexpr int SettleMs = 300;

void Report(const std::string& File, bool Saved) {
    std::cout << (Saved ? "Window picture: " : "Window picture failed: ") << File << std::endl;
}

// Polls until Ready says so (or the time is up), then calls Then once.
void WhenReady(std::function<bool()> Ready, std::function<void()> Then) {
    auto* Timer = new QTimer(qApp);
    const auto Start = TClock::now();
    auto Busy = std::make_shared<bool>(false);
    QObject::connect(Timer, &QTimer::timeout, Timer, [=] {
        if (*Busy) {
            return;
        }
        *Busy = true;
        const bool Go = Ready() || TClock::now() - Start > ReadyWithin;
        *Busy = false;
        if (Go) {
            Timer->stop();
            Timer->deleteLater();
            // what the window has just changed reaches the screen first
            QTimer::singleShot(SettleMs, qApp, Then);
        }
    });
    Timer->start(PollMs);
}

// Opens the window of the command, pictures it when Ready says so and closes it again.
void PictureModal(TMainWindowParts& Main, TGestalterControl Command, const std::string& File,
                  std::function<bool(QDialog&)> Ready) {
    WhenReady(
        [Ready] {
            auto* Window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return Window && Ready(*Window);
        },
        [File] {
            if (auto* Window = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                Report(File, SaveWindowPicture(*Window, File));
                Window->reject();
            } else {
                Report(File, false);
            }
        });
    // modal: returns when the picture is taken
    Main.Core().Click(Command);
}

bool BarFull(QDialog& Window) {
    const auto* Bar = Window.findChild<QProgressBar*>();
    return Bar && Bar->value() == Bar->maximum();
}

// The run is started once; the window is ready when the run has given its buttons back.
std::function<bool(QDialog&)> AfterRun() {
    auto Started = std::make_shared<bool>(false);
    return [Started](QDialog& Window) {
        auto* Start = Window.findChild<QPushButton*>("bStartOhneVB");
        if (!Start || !Start->isEnabled()) {
            return *Started;
        }
        if (!*Started) {
            *Started = true;
            Start->click();
        }
        return true;
    };
}

bool LampLit(TGestalterMFWindow& Window) {
    return Window.LampLit(TLamp::Green) || Window.LampLit(TLamp::Yellow) ||
           Window.LampLit(TLamp::Red);
}

} // namespace

void TakeWindowPictures(TMainWindowParts& Main, const std::string& Shot, const std::string& Folder,
                        std::function<void()> Done) {
    const auto Windows = [&Main, Folder, Done] {
        if (!Folder.empty()) {
            ForceFolderPath(Folder);
            PictureModal(Main, tbStkl, JoinPath(Folder, "Stueckliste.png"), BarFull);
            PictureModal(Main, tbOutCAD, JoinPath(Folder, "CAD-Ausgabe.png"), AfterRun());
        }
        Done();
    };
    if (Shot.empty() && Folder.empty()) {
        Done();
        return;
    }
    // the picture after the views have drawn and the lamp has followed the first checks
    const auto Since = TClock::now();
    WhenReady(
        [&Main, Since] {
            return TClock::now() - Since > std::chrono::milliseconds(1500) &&
                   LampLit(Main.Window());
        },
        [&Main, Shot, Windows] {
            TGestalterMFWindow& W = Main.Window();
            std::cout << "Lamp: "
                      << (W.LampLit(TLamp::Green)    ? "green"
                          : W.LampLit(TLamp::Yellow) ? "yellow"
                          : W.LampLit(TLamp::Red)    ? "red"
                                                     : "dark")
                      << std::endl;
            if (!Shot.empty()) {
                const bool saved = SaveWindowPicture(W, Shot);
                std::cout << (saved ? "Screenshot: " : "Screenshot failed: ") << Shot << std::endl;
            }
            Windows();
        });
}

void ReportBuilderView(TMainWindowParts& Main) {
    TQBMFGui& builder = Main.StandardBuilder();
    // the depth each model axis takes in the view: the direction the viewer looks from
    const TMatrix& m = builder.Core().ViewMatrix();
    TVector3D from;
    for (int i = 0; i < 3; ++i) {
        TVector3D axis = ZeroVector3D;
        axis[i] = 1;
        from[i] = TransformDirectionNormalized3D(axis, m)[2];
    }
    from = Normalized3D(from);
    std::cout << "View from: " << FloatToStrDec3(from[0]) << " " << FloatToStrDec3(from[1]) << " "
              << FloatToStrDec3(from[2]) << std::endl;
    QWidget* view = builder.GLPanel();
    std::string over;
    if (view && view->isVisible()) {
        const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w != view->window() && !w->isAncestorOf(view) &&
                w->frameGeometry().intersects(area)) {
                const QString name =
                    w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle();
                over += (over.empty() ? "" : ", ") + name.toStdString();
            }
        }
    } else {
        over = "the view is hidden";
    }
    std::cout << "Over the view: " << (over.empty() ? "none" : over) << std::endl;
}

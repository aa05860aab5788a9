// The start menu's window.
#include "StartMenu.Gui.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include "SysWin.Messages.h"

// Shows the core's buttons as panels in a modal dialog and hands clicks back to the core. The core
// reaches the window only through the three callbacks set here, and FormShow lets it prepare
// before AddButtons turns its button list into widgets. A click on a picture travels through
// eventFilter to the core by the button's index.
TStartMenuWindow::TStartMenuWindow(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName("StartForm");
    setWindowTitle(QString::fromStdString(TranslateText("Start-Menü")));
    setStyleSheet("QDialog { background-color: rgb(227, 239, 255); }");
    resize(FCore.Width, FCore.Height);
    // With the window as the timer's context, a pending close is dropped if the window is
    // destroyed first.
    FCore.CloseLater = [this](int Ms) { QTimer::singleShot(Ms, this, [this] { reject(); }); };
    FCore.Close = [this] { accept(); };
    FCore.BringToFront = [this] {
        raise();
        activateWindow();
    };
}

void TStartMenuWindow::AddButtons() {
    // FShown outlives the call, so a second showing adds panels only for buttons that are new
    // since the last one.
    for (; FShown < FCore.Buttons.size(); ++FShown) {
        const auto& b = FCore.Buttons[FShown];
        auto* panel = new QWidget(this);
        panel->setGeometry(b.Rect.Left, b.Rect.Top, b.Rect.Width, b.Rect.Height);
        panel->setObjectName(QString::fromStdString(b.FileName));
        auto* label = new QLabel(QString::fromStdString(b.Label), panel);
        label->setStyleSheet("background-color: rgb(191, 219, 255); font-weight: bold;");
        label->setGeometry(0, 0, b.Rect.Width, 16);
        auto* picture = new QLabel(panel);
        picture->setGeometry(0, 16, b.Rect.Width, b.Rect.Height - 16);
        picture->setScaledContents(true);
        picture->setPixmap(QPixmap(QString::fromStdString(b.Picture)));
        picture->setCursor(Qt::PointingHandCursor);
        picture->setProperty("button", static_cast<int>(FShown));
        picture->installEventFilter(this);
        // Children added to a parent that is already visible stay hidden until shown explicitly.
        panel->show();
    }
    resize(FCore.Width, FCore.Height);
}

bool TStartMenuWindow::FormShow() {
    const bool shown = FCore.FormShow();
    AddButtons();
    return shown;
}

bool TStartMenuWindow::eventFilter(QObject* Watched, QEvent* Event) {
    // The test is for the property's presence, not its value, so index 0 counts as a button too.
    if (Event->type() == QEvent::MouseButtonRelease && Watched->property("button").isValid()) {
        FCore.VImageClick(Watched->property("button").toInt());
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TStartMenuWindow::Show(const std::string& Mode, const TGestalterPlace&) {
    FCore.AutoStart = Mode == "start";
    FormShow();
    exec();
}

// The progress window: caption, bar, optional memo with time estimates, cancel by Escape or
// by closing; a view on the progress engine.
#include "FProgress.Gui.h"

#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "SysGuiApp.Gui.h"
#include "SysUiHook.Gui.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {
// Puts a dialog in front of a progress engine that is created with the dialog as its view. The
// engine's side works through the overridden view methods, while key presses and close requests go
// back to it through KeyPress and UserClose, so the window does not decide itself when a run
// stops. Texts are kept in the view base first, and LayoutForText sizes the window from them once
// it is visible. A modal run is started from inside the dialog's own event loop, and its exception
// waits in FRunError until that loop has ended.
constexpr int kClientWidth = 297;
constexpr int kClientHeight = 55;
constexpr int kTopHeight = 29;
constexpr int kCancelWidth = 23;
} // namespace

TProgressForm::TProgressForm(const std::string& Title, const std::string& SubTitle,
                             int EstimatedCount, int RefreshDelay, bool Modal, QWidget* Parent)
    : QDialog(Parent) {
    setWindowTitle(QStr(TranslateText("Fortschritt")));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    resize(kClientWidth, kClientHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnTop = new QFrame(this);
    pnTop->setFixedHeight(kTopHeight);
    auto* top = new QHBoxLayout(pnTop);
    top->setContentsMargins(0, 0, 0, 0);
    ProgressBar = new QProgressBar(pnTop);
    ProgressBar->setTextVisible(false);
    btnCancel = new QToolButton(pnTop);
    btnCancel->setFixedWidth(kCancelWidth);
    btnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(btnCancel, &QToolButton::clicked, this, [this] { close(); });
    top->addWidget(ProgressBar);
    top->addWidget(btnCancel);
    layout->addWidget(pnTop);
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setBackgroundRole(QPalette::Button);
    Memo->hide();
    layout->addWidget(Memo);
    // The engine receives this window as its view, so it is built last, when the widgets the view
    // methods touch exist.
    FProgress =
        std::make_unique<TProgress>(Title, SubTitle, EstimatedCount, RefreshDelay, Modal, this);
}

TProgressForm::~TProgressForm() {
    FProgress.reset(); // joins the workers while the view still exists
}

void TProgressForm::Show() {
    show();
}

void TProgressForm::Hide() {
    hide();
}

bool TProgressForm::Visible() const {
    return isVisible();
}

void TProgressForm::SetCaption(const std::string& Text) {
    TProgressView::SetCaption(Text);
    setWindowTitle(QStr(Text));
}

// A memo already showing is refreshed in place without resizing the window, and repaint() draws it
// at once instead of waiting for the event loop. The first non-empty text opens the memo through
// LayoutForText. While the window is hidden the text is just kept, and showEvent lays it out.
void TProgressForm::SetMemoText(const std::string& Text) {
    TProgressView::SetMemoText(Text);
    if (Memo->isVisible()) {
        Memo->setPlainText(QStr(Text));
        Memo->repaint();
    } else if (isVisible() && !Text.empty()) {
        LayoutForText();
    }
}

void TProgressForm::SetBar(int Position, int Max) {
    TProgressView::SetBar(Position, Max);
    // The maximum goes first, because QProgressBar checks a value against its current range. A
    // Position of 120 with Max 100 gives 100, and a negative Max counts as 0, which keeps the
    // clamp bounds in order.
    ProgressBar->setMaximum(std::max(Max, 0));
    ProgressBar->setValue(std::clamp(Position, 0, std::max(Max, 0)));
}

void TProgressForm::ProcessMessages() {
    ProcessRunEvents();
}

void TProgressForm::RunModal(const std::function<void()>& Start) {
    FRunError = nullptr;
    // The timer fires inside the loop that exec() opens below, so the dialog is up when Start
    // runs. No exception may unwind through Qt's event loop, hence the catch.
    QTimer::singleShot(50, this, [this, Start] {
        try {
            Start();
        } catch (...) {
            // the run's error leaves ShowModal once the loop has ended
            FRunError = std::current_exception();
        }
        // A run that returned without ending the loop (a list callback that only
        // cancelled) must not leave the window waiting.
        if (isVisible()) {
            EndModal();
        }
    });
    exec();
    if (FRunError) {
        // The exchange empties FRunError before the throw, so the member does not hold on to an
        // error already delivered.
        std::rethrow_exception(std::exchange(FRunError, nullptr));
    }
}

void TProgressForm::EndModal() {
    // FProgress is null while the engine is still being constructed or is being destroyed by
    // reset(); ending the loop then counts as rejected.
    done(FProgress && FProgress->ModalResult() == TProgress::mrOk ? QDialog::Accepted
                                                                  : QDialog::Rejected);
}

void TProgressForm::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) {
        // Escape goes to the engine as character 27 and not to QDialog, which would close the
        // window by itself. Keys without text, such as Shift, are swallowed.
        FProgress->KeyPress(27);
    } else if (!Event->text().isEmpty()) {
        FProgress->KeyPress(Event->text().toLatin1().at(0));
    }
    Event->accept();
}

void TProgressForm::closeEvent(QCloseEvent* Event) {
    // A modal run decides by polling; a driven window asks right away.
    Event->ignore();
    FProgress->UserClose();
}

void TProgressForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    btnCancel->hide();
    LayoutForText();
}

void TProgressForm::LayoutForText() {
    const QFontMetrics metrics(font());
    const int captionWidth = metrics.horizontalAdvance(windowTitle());
    const int frame = std::max(frameGeometry().height() - geometry().height(), 1);
    // Estimates the caption's width in the title bar by scaling it with the ratio of frame height
    // to font height. A 300 pixel caption with frame 30 and font height 15 gives 600, three fifths
    // of that is 360, plus 40 makes 400. The window is widened to this but not narrowed.
    const int minWidth = (captionWidth * frame) / std::max(metrics.height(), 1) * 3 / 5 + 40;
    if (width() < minWidth) {
        resize(minWidth, height());
    }
    const std::string& text = MemoText;
    if (text.empty()) {
        Memo->hide();
        resize(width(), kTopHeight);
        return;
    }
    Memo->show();
    Memo->setPlainText(QStr(MemoText));
    // Line breaks plus one, so "a\nb" counts as 2 lines; with the extra half line and a font
    // height of 16 the memo gets 40 pixels. Wrapped lines are not counted.
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    const int memoHeight = static_cast<int>(
        RoundHalfAway((lines + 0.5) * std::abs(QFontMetrics(Memo->font()).height())));
    resize(width(), memoHeight + ProgressBar->height());
}

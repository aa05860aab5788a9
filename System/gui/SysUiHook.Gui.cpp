// The UI hook's Qt side.
#include "SysUiHook.Gui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>

#include "FMessageBox.h"
#include "SysUiHook.Input.Gui.h"
#include "SysWin.Gui.h"

// Requests for messages, event processing and timers are served by Qt once InstallQtUiHook has
// registered the single hook instance. The hook owns its timers by id and counts nested event
// processing in a shared depth. TUnattendedDialogs is independent of the hook: while it exists, an
// application-wide event filter answers certain dialogs by itself.
TQtUiHook::~TQtUiHook() = default;

int TQtUiHook::ShowMessageBox(TMessageBoxType mbt, const std::string& msg,
                              const std::vector<std::string>& captions) {
    return TMessageBoxForm::Execute(mbt, msg, captions);
}

int TQtUiHook::ShowMessage(const std::string& text, const std::string& caption, unsigned flags) {
    TMessageBoxType mbt = mbtInfo;
    // The low four bits select the buttons, the next four the icon. The buttons decide first: a
    // yes/no box is a question even with an error icon, and the icon counts only for the other
    // button sets.
    switch (flags & 0xF) {
    case MB_YESNO:
        mbt = mbtQuestion;
        break;
    case MB_YESNOCANCEL:
        mbt = mbtQuestionAbort;
        break;
    default:
        switch (flags & 0xF0) {
        case MB_ICONERROR:
            mbt = mbtError;
            break;
        case MB_ICONWARNING:
            mbt = mbtWarning;
            break;
        default:
            mbt = mbtInfo;
            break;
        }
    }
    return TMessageBoxForm::Execute(mbt, text, {}, caption);
}

bool TQtUiHook::AskYesNo(const std::string& text, const std::string& caption) {
    return ShowMessage(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

namespace {
int& RunEventsDepth() {
    static int depth = 0;
    return depth;
}
} // namespace

void ProcessRunEvents(int MaxMs) {
    // The destructor lowers the depth again even if an exception leaves the event processing, so
    // RunEventsGoing does not stay true.
    struct TDepth {
        TDepth() { ++RunEventsDepth(); }
        ~TDepth() { --RunEventsDepth(); }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;
    } depth;
    if (MaxMs > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, MaxMs);
    } else {
        QCoreApplication::processEvents();
    }
}

bool RunEventsGoing() {
    // A depth rather than a flag, because a handler may process events itself; the inner call's
    // end must not hide the outer one.
    return RunEventsDepth() > 0;
}

void TQtUiHook::ProcessMessages() {
    ProcessRunEvents();
}

void TQtUiHook::Terminate() {
    FTerminating = true;
    if (auto* app = QCoreApplication::instance()) {
        // Queued, so the caller returns to the event loop before it is told to quit; IsTerminating
        // is already true by then.
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

bool TQtUiHook::IsTerminating() const {
    return FTerminating;
}

int TQtUiHook::StartTimer(int intervalMs, std::function<void()> onTimer) {
    // Ids count upwards and are not reused after StopTimer, so stopping an old id does not hit a
    // newer timer; an unknown id is ignored.
    const int id = FNextId++;
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(intervalMs);
    QObject::connect(timer.get(), &QTimer::timeout, [cb = std::move(onTimer)] { cb(); });
    timer->start();
    FQtTimers.emplace(id, std::move(timer));
    return id;
}

void TQtUiHook::StopTimer(int id) {
    auto it = FQtTimers.find(id);
    if (it == FQtTimers.end()) {
        return;
    }
    // A timer may stop itself from its own callback: it goes once the event is done.
    QTimer* timer = it->second.release();
    // release() has taken the timer from the map's ownership, so erasing the entry does not delete
    // it at once; deleteLater does that from the event loop.
    timer->stop();
    timer->deleteLater();
    FQtTimers.erase(it);
}

namespace {
std::unique_ptr<TQtUiHook>& HookInstance() {
    static std::unique_ptr<TQtUiHook> hook;
    return hook;
}
} // namespace

TQtUiHook& QtUiHook() {
    if (!HookInstance()) {
        // Created on first use. After UninstallQtUiHook a new call makes a fresh instance, and
        // references obtained earlier are no longer valid.
        HookInstance() = std::make_unique<TQtUiHook>();
    }
    return *HookInstance();
}

void InstallQtUiHook() {
    SetUiHook(&QtUiHook());
    InstallQtUiInput();
}

void UninstallQtUiHook() {
    // The registration is withdrawn before the instance is destroyed, so no pointer to a dead hook
    // remains registered.
    SetUiHook(nullptr);
    UninstallQtUiInput();
    HookInstance().reset();
}

TUnattendedDialogs::TUnattendedDialogs() {
    if (QCoreApplication* app = QApplication::instance()) {
        app->installEventFilter(this);
    }
}

TUnattendedDialogs::~TUnattendedDialogs() {
    if (QCoreApplication* app = QApplication::instance()) {
        app->removeEventFilter(this);
    }
}

bool TUnattendedDialogs::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::Show) {
        return false;
    }
    auto* dialog = qobject_cast<QDialog*>(Watched);
    if (!dialog || !dialog->isWindow()) {
        return false;
    }
    auto* box = qobject_cast<QMessageBox*>(dialog);
    // Only message boxes, common dialogs and input dialogs are answered; the program's other
    // dialogs stay open.
    if (!box && !IsCommonDialog(dialog) && !qobject_cast<QInputDialog*>(dialog)) {
        return false;
    }
    // Answered once its own loop runs: a dialog closed while it is being shown would leave the
    // caller's exec() waiting.
    QMetaObject::invokeMethod(
        dialog,
        [d = QPointer<QDialog>(dialog), box] {
            // The dialog may be gone or hidden by the time the queued call runs. This check also
            // covers box, which is the same object as the dialog.
            if (!d || !d->isVisible()) {
                return;
            }
            // A message box gets its default button clicked; without one, and for the other
            // dialogs, the answer is a cancel.
            QAbstractButton* answer = box ? box->defaultButton() : nullptr;
            if (answer) {
                answer->click();
            } else {
                d->reject();
            }
        },
        Qt::QueuedConnection);
    // The event is not consumed, so the dialog is shown as usual before it is answered.
    return false;
}

// The log window.
#include "SysLogForm.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

#include "SysGuiApp.Gui.h"
#include "SysWin.Gui.h"

namespace {
constexpr int MaxOldLines = 1000;
constexpr int CategoryRole = Qt::UserRole;

// Returned by reference so that GlobalLogForm can store the new window here and SysLogFormFinalize
// can reset it to null; a later GlobalLogForm call then creates a fresh one.
TSysLogForm*& FormInstance() {
    static TSysLogForm* form = nullptr;
    return form;
}
} // namespace

TSysLogForm::TSysLogForm() : TFormPositions<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowTitle("Sys-Logging");
    setGeometry(10, 10, 600, 300);
    LogMemo = new QListWidget(this);
    LogMemo->setObjectName("LogMemo");
    LogMemo->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LogMemo);
}

TSysLogForm::~TSysLogForm() {
    // Needed here although hideEvent detaches too: while the base class destructor runs, virtual
    // calls no longer reach this class's hideEvent.
    Attach(false);
}

void TSysLogForm::Attach(bool on) {
    // Repeated calls with the same state leave the logger's handler alone.
    if (on == FAttached) {
        return;
    }
    FAttached = on;
    if (!on) {
        GlobalLogger().SetOnAddItem(nullptr);
        return;
    }
    QPointer<TSysLogForm> self(this);
    GlobalLogger().SetOnAddItem([self](const TLogItem& item) {
        if (self) {
            self->AddToLogForm(item);
        }
    });
}

void TSysLogForm::Init(Qt::CheckState state, bool shift) {
    if (shift) {
        LogMemo->clear();
    }
    if (state == Qt::Unchecked) {
        hide();
        return;
    }
    // The filter is rebuilt from nothing, so categories set earlier through SetFilter are lost on
    // each Init that shows the window.
    FFilter.reset();
    if (state == Qt::Checked) {
        FFilter.set(lcInfo);
    }
    FFilter.set(lcHint);
    FFilter.set(lcWarn);
    FFilter.set(lcError);
    show();
}

void TSysLogForm::AddToLogForm(const TLogItem& item) {
    // Text and category are copied out first, because the queued call may run after the logger's
    // item is gone.
    const std::string line = item.AsString();
    const TLogCategory cat = item.Cat();
    if (QThread::currentThread() != thread()) {
        // Widgets belong to the GUI thread: the entry is handed over through its event loop.
        QPointer<TSysLogForm> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, line, cat] {
                // Visibility and filter are tested on delivery, so an entry queued before the
                // window was hidden or the filter changed follows the newer state.
                if (self && self->isVisible() && self->FFilter.test(cat)) {
                    self->AddToLogForm(line, cat);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    if (isVisible() && FFilter.test(cat)) {
        AddToLogForm(line, cat);
    }
}

void TSysLogForm::AddToLogForm(const std::string& s, TLogCategory cat) {
    LogMemo->setUpdatesEnabled(false);
    // Trimming comes before adding: with 1001 lines the oldest is deleted, leaving 1000, and the
    // new line makes 1001 again. takeItem hands over ownership, hence the delete.
    while (LogMemo->count() > MaxOldLines) {
        delete LogMemo->takeItem(0);
    }
    auto* item = new QListWidgetItem(QStr(s));
    item->setData(CategoryRole, static_cast<int>(cat));
    const QPalette& pal = LogMemo->palette();
    switch (cat) {
    case lcInfo:
        item->setForeground(QColor(189, 183, 107));
        break;
    case lcWarn:
        item->setForeground(QColor(255, 140, 0));
        break;
    case lcError:
        item->setBackground(QColor(255, 0, 0));
        item->setForeground(pal.color(QPalette::Text));
        break;
    // Hints, and categories without a case of their own, keep the list's default colours.
    default:
        break;
    }
    LogMemo->addItem(item);
    // Making the newest line current also scrolls it into view.
    LogMemo->setCurrentItem(item);
    LogMemo->setUpdatesEnabled(true);
}

void TSysLogForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    LoadPosSize("");
    // Listening is tied to visibility: the logger's handler is set on show and cleared on hide, so
    // entries logged while the window is hidden do not appear later.
    Attach(true);
}

void TSysLogForm::hideEvent(QHideEvent* event) {
    Attach(false);
    SavePosSize("");
    QWidget::hideEvent(event);
}

TSysLogForm& GlobalLogForm() {
    if (!FormInstance()) {
        FormInstance() = new TSysLogForm;
    }
    return *FormInstance();
}

void SysLogFormFinalize() {
    delete FormInstance();
    FormInstance() = nullptr;
}

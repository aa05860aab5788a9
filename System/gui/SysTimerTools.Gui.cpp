// Reports the changes of an edit control only after the user has stopped typing a while.
#include "SysTimerTools.Gui.h"

#include "FMessageBox.h"
#include "SysHelper.h"

TSysOnChangeTimer::TSysOnChangeTimer(QWidget* control, int delayMS,
                                     TNotifyEvent::THandler onChangeAfterDelay)
    : FControl(control), FDelayMS(delayMS), FOnChangeAfterDelay(std::move(onChangeAfterDelay)) {
    FJobItem.setSingleShot(true);
    FJobItem.setTimerType(Qt::PreciseTimer);
    FJobItem.setInterval(delayMS);
    QObject::connect(&FJobItem, &QTimer::timeout, [this] { Due(); });
}

TSysOnChangeTimer::~TSysOnChangeTimer() {
    FJobItem.stop();
    if (FControl && OwnsOnChange()) {
        OnChange(FControl) = nullptr;
    }
}

void TSysOnChangeTimer::THandler::operator()(QObject* sender) const {
    QV_ASSERT_MSG(sender == Owner->FControl, "TSysOnChangeTimer: sender is not the control");
    Owner->FJobItem.start();
}

bool TSysOnChangeTimer::OwnsOnChange() const {
    const auto* h = OnChange(FControl).Handler().target<THandler>();
    return h && h->Owner == this;
}

void TSysOnChangeTimer::Enable() {
    if (FControl) {
        OnChange(FControl) = THandler{this};
    }
}

void TSysOnChangeTimer::Disable() {
    FJobItem.stop();
    if (FControl) {
        OnChange(FControl) = nullptr;
    }
}

void TSysOnChangeTimer::Due() {
    Disable();
    // Called from the event loop: an error is shown here, it must not unwind through Qt.
    try {
        if (FOnChangeAfterDelay) {
            FOnChangeAfterDelay(FControl);
        }
    } catch (const std::exception& e) {
        ShowMessageBox(mbtError, ExceptionToText(e));
    }
    Enable();
}

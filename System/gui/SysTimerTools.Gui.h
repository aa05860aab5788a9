// Reports the changes of an edit control only after the user has stopped typing a while.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "SysHelper.Gui.h"

class TSysOnChangeTimer {
public:
    TSysOnChangeTimer(QWidget* control, int delayMS, TNotifyEvent::THandler onChangeAfterDelay);
    ~TSysOnChangeTimer();
    TSysOnChangeTimer(const TSysOnChangeTimer&) = delete;
    TSysOnChangeTimer& operator=(const TSysOnChangeTimer&) = delete;

    // The control's OnChange becomes the timer's: each change restarts the delay.
    void Enable();
    void Disable();
    QWidget* Control() const { return FControl; }
    int DelayMS() const { return FDelayMS; }

private:
    struct THandler {
        TSysOnChangeTimer* Owner;
        void operator()(QObject* sender) const;
    };
    void Due();
    bool OwnsOnChange() const;
    QPointer<QWidget> FControl;
    int FDelayMS;
    TNotifyEvent::THandler FOnChangeAfterDelay;
    QTimer FJobItem;
};

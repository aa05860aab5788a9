// Glues the application message hooks, the idle handler and the message bus to Qt's event loop.
#pragma once

#include <QObject>

#include "SysMessageBus.h"

class QSocketNotifier;

// Offers every input event to the application's message handler (once, as its window gets
// it), reports idle when the loop is about to wait, and serves the bus when its socket is
// readable.
class TApplicationMessageFilter : public QObject {
    Q_OBJECT
public:
    explicit TApplicationMessageFilter(QObject* parent = nullptr);
    ~TApplicationMessageFilter() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The message of an input event; false for other events.
    static bool MessageFromEvent(const QEvent* event, TMessage& msg);

private:
    QSocketNotifier* FBusNotifier = nullptr;
};

void SysBroadcastGuiInitialize();
void SysBroadcastGuiFinalize();

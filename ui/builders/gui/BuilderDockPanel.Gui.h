// A widget as the panel a builder docks into: what the main window hands the builder host and
// the builders' windows take their widgets' parent from.
#pragma once

#include <QPointer>
#include <QWidget>

#include "SysKernel.h"

class TBuilderDockPanel : public TObject {
public:
    explicit TBuilderDockPanel(QWidget* Widget = nullptr) : FWidget(Widget) {}
    QWidget* Widget() const { return FWidget; }
    void SetWidget(QWidget* Widget) { FWidget = Widget; }
    // The widget of a panel handed over as an object; null for any other object.
    static QWidget* WidgetOf(TObject* Panel) {
        auto* P = dynamic_cast<TBuilderDockPanel*>(Panel);
        return P ? P->Widget() : nullptr;
    }

private:
    QPointer<QWidget> FWidget;
};

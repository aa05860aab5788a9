// The adaptation editor's panel KonBasePanel: one widget per control of the form model, built
// from its table, showing the model's state and forwarding every user action to it. The
// toolbox docks the panel into its "Adaption" tab.
#pragma once

#include <QWidget>

#include <map>
#include <string>

#include "KonsolenMulti.h"

class QTreeWidget;
class QGridLayout;

class TKonBasePanel : public QWidget {
    Q_OBJECT
public:
    explicit TKonBasePanel(TKonsolenMultiForm& Model, QWidget* Parent = nullptr);
    ~TKonBasePanel() override;

    // Shows the model's state in the widgets without firing their handlers.
    void Sync();
    QWidget* Widget(const std::string& Name) const;
    QTreeWidget* IndiTV() const { return FIndiTV; }
    TKonsolenMultiForm& Model() { return FModel; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* CreateWidget(const TKonsolenMultiForm::TControl& C);
    QGridLayout* PanelLayout(const std::string& ControlName);
    void SyncWidget(const TKonsolenMultiForm::TControl& C, QWidget* W);
    bool ScrollsPastValue(QObject* Watched, QEvent* Event);
    void SyncIndiTV();
    void Wire(const TKonsolenMultiForm::TControl& C, QWidget* W);

    TKonsolenMultiForm& FModel;
    std::map<std::string, QWidget*> FWidgets;
    std::map<std::string, QGridLayout*> FPanels;
    // The captions beside the value fields, shown and hidden with them.
    std::map<std::string, QWidget*> FCaptions;
    QTreeWidget* FIndiTV = nullptr;
};

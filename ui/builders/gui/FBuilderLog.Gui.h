// The builder log's window: a colour strip beside the list of messages, kept on top, its place
// kept in the settings store; the core is FBuilderLog.h.
#pragma once

#include <QWidget>

#include "FBuilderLog.h"
#include "SysFormPositions.Gui.h"

class QFrame;
class QListWidget;

class TBuilderLogFormGui : public TFormPositions<QWidget>, public TBuilderLogView {
public:
    TBuilderLogFormGui();
    // The core's instance gets its window from here on.
    static void InstallViewFactory();

    void ShowForm() override;
    void HideForm() override;
    void ClearLines() override;
    void AddLine(const std::string& Text, TColor Background) override;
    void SetMarker(TColor Color) override;

    QWidget* pnClient;
    QFrame* pnMarker;
    QListWidget* lbMessages;
    QWidget* pnBottom;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormShow();
};

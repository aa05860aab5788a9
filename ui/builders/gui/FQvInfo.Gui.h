// The element info window: the texts of FQvInfo.h in labels, a 4 by 4 grid, a memo, two colour
// panels and the 64 tags; kept on top, its place kept in the settings store.
#pragma once

#include <QWidget>

#include "FQvInfo.h"
#include "SysFormPositions.Gui.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;

class TQvInfoFormGui : public TFormPositions<QWidget>, public TQvInfoView {
public:
    TQvInfoFormGui();
    // The core's window comes from here on.
    static void InstallViewFactory();

    void ShowInfo(const TQvInfoTexts& Texts) override;
    void HideInfo() override;

    QLabel *lbTMSeq, *lbCatiaSeq, *lbColorIndex, *lbColorVariator, *lbColorCatia;
    QTableWidget* sgTM;
    QPlainTextEdit* mmData;
    QLabel *pnGrau, *pnFarbe;
    QListWidget* clbTags;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
};

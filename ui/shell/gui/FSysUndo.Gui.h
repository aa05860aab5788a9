// The undo manager's diagnostic window: the grid SG of the panel last sent, the memo and the
// eight test speed buttons.
#pragma once

#include <QWidget>

#include "FSysUndo.h"

class QPlainTextEdit;
class QTableWidget;

class TSysUndoForm : public QWidget {
public:
    explicit TSysUndoForm(QWidget* Parent = nullptr);
    TSysUndoFormParams& Params() { return FParams; }
    QTableWidget* SG = nullptr;
    QPlainTextEdit* Memo = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Mirror();
    TSysUndoFormParams FParams;
};

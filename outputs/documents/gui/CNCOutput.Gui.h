// The window "CNC-Programmausgabe": a memo and the button that starts the CNC operator program.
#pragma once

#include <QDialog>

#include "CNCOutput.h"

class QPlainTextEdit;
class QPushButton;

class TCNCOutForm : public QDialog {
    Q_OBJECT
public:
    explicit TCNCOutForm(QWidget* Parent = nullptr);
    TCNCOutput& Model() { return FModel; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TCNCOutput FModel;
    QPlainTextEdit* FMemo = nullptr;
    QPushButton* FLink = nullptr;
};

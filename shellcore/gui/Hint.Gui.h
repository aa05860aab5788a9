// The hint window of the adaptation table: frameless, on top, a read-only memo; it rests
// right of the screen until the table places it.
#pragma once

#include <QWidget>

class QFrame;
class QPlainTextEdit;

class THintForm : public QWidget {
    Q_OBJECT
public:
    explicit THintForm(QWidget* Parent = nullptr);
    QPlainTextEdit* HintMemo() const { return FMemo; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QFrame* FPanel;
    QPlainTextEdit* FMemo;
};

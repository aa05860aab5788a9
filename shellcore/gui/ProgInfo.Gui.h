// The window "Programm-Information": logo and the information lines.
#pragma once

#include <string>

#include <QDialog>

#include "ProgInfo.h"

class QLabel;
class QPlainTextEdit;

class TPInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TPInfoForm(QWidget* Parent = nullptr);
    QPlainTextEdit* IMemo() const { return FMemo; }
    // The title the main window composes; the version information's until it does.
    void SetProgramTitle(const std::string& Title) { FTitle = Title; }
    void FillMemo();
    // Platform and processor names and the OS version text of the running system.
    static TProgInfoSystem RunningSystem();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QLabel* FLogo;
    QPlainTextEdit* FMemo;
    std::string FTitle;
};

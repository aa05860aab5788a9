// The one-value dialog: an edit with OK and cancel placed below the control that asked, its
// keys filtered by the mode (FEditValue.h).
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "FEditValue.h"

class QLineEdit;
class QPushButton;

class TEditValueForm : public QDialog {
public:
    explicit TEditValueForm(TEditMode Mode, QWidget* Parent = nullptr);
    QLineEdit* EdValue;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    TEditMode EditMode() const { return FEditMode; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TEditMode FEditMode;
};

// Runs the dialog instead of exec (tests): the result code.
using TEditValueRunner = std::function<int(TEditValueForm& Dialog)>;
void SetEditValueRunner(TEditValueRunner Runner);

bool EditValue(const std::string& Caption, std::string& Value, TEditMode EditMode, QWidget* Control,
               int DX, int DY);
bool EditFloat(const std::string& Caption, double& Value, int Decimals, QWidget* Control, int DX,
               int DY);

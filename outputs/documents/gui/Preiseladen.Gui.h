// The window "Import" of the price import: progress, the line being read and the file name.
#pragma once

#include <QDialog>

#include "Preiseladen.h"

class QLabel;
class QProgressBar;

class TPreiseForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreiseForm(QWidget* Parent = nullptr);
    ~TPreiseForm() override;
    TPreise& Model() { return FModel; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void ShowProgress();
    TPreise FModel;
    QProgressBar* FGauge = nullptr;
    QLabel* FSatz = nullptr;
    QLabel* FDatei = nullptr;
};

// The profile assistant (Qt): three lists, the weight and the recommendation over
// TProfilAssiForm.
#pragma once

#include <QDialog>

#include "GestalterWindow.h"
#include "ProfilAssi.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TProfilAssiWindow : public QDialog, public TGestalterWindow {
    Q_OBJECT
public:
    explicit TProfilAssiWindow(QWidget* Parent = nullptr);
    TProfilAssiForm& Core() { return FCore; }
    bool Available() const override { return true; }
    void Show(const std::string& Mode, const TGestalterPlace& Place) override;
    // Opens below a point of the screen (the toolbox's button).
    void ShowAt(int X, int Y);
    void Refresh();
    QComboBox* SizeBox() const { return FSize; }
    QComboBox* MatBox() const { return FMat; }
    QComboBox* PropBox() const { return FProp; }
    QLineEdit* WeightEdit() const { return FGew; }
    QLabel* Result() const { return FErg; }

private:
    TProfilAssiForm FCore;
    QComboBox *FSize, *FMat, *FProp;
    QLineEdit* FGew;
    QLabel* FErg;
    bool FRefreshing = false;
};

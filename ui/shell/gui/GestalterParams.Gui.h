// The parameter window (Qt): fourteen spin edits over TGestalterParamsForm; the rows of
// "pnRahmen" and "pnSprossenStreben" live on the toolbox and are borrowed while it is open.
#pragma once

#include <QDialog>
#include <array>

#include "GestalterWindow.h"
#include "GestalterParams.h"
#include "PanelLoan.Gui.h"

class QPushButton;
class QSpinBox;

class TGestalterParamsWindow : public QDialog, public TGestalterWindow {
    Q_OBJECT
public:
    // The two shared panels, which get their rows here.
    TGestalterParamsWindow(QWidget* RahmenPanel, QWidget* StrebenPanel, QWidget* Parent = nullptr);
    ~TGestalterParamsWindow() override;

    TGestalterParamsForm& Core() { return FCore; }
    QSpinBox* Spin(int Index) const { return FSpins[static_cast<size_t>(Index)]; }
    QWidget* RahmenPanel() const { return FRahmen; }
    QWidget* StrebenPanel() const { return FStreben; }
    QPushButton* UpdateButton() const { return FUpdate; }

    bool Available() const override { return true; }
    void Show(const std::string& Mode, const TGestalterPlace& Place) override;
    // The steps of a showing, for the modal run and for tests.
    void FormShow();
    void FormClose();
    void Ok();
    void Abort();
    void UpdateDB(bool Shift);
    void Refresh();

private:
    TGestalterParamsForm FCore;
    QWidget* FRahmen;
    QWidget* FStreben;
    std::array<QSpinBox*, TGestalterParamsForm::SpinCount> FSpins{};
    QPushButton* FUpdate = nullptr;
    std::array<QPushButton*, 2> FButtons{};
    TPanelLoan FRahmenLoan, FStrebenLoan;
    bool FRefreshing = false;
};

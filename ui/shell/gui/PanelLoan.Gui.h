// A panel of one window shown on another for a while: the loan remembers where the panel lived
// and puts it back there, also when the borrower goes first.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class TPanelLoan {
public:
    TPanelLoan() = default;
    TPanelLoan(const TPanelLoan&) = delete;
    TPanelLoan& operator=(const TPanelLoan&) = delete;
    ~TPanelLoan() { Return(); }

    // Moves Panel onto Borrower at Pos, keeping its size.
    void Lend(QWidget* Panel, QWidget* Borrower, QPoint Pos) {
        Return();
        FPanel = Panel;
        FHome = Panel->parentWidget();
        FRect = Panel->geometry();
        const bool visible = Panel->isVisibleTo(FHome);
        Panel->setParent(Borrower);
        Panel->move(Pos);
        Panel->show();
        FVisible = visible;
    }
    bool Lent() const { return FPanel && FHome; }
    QWidget* Home() const { return FHome; }
    void Return() {
        if (FPanel && FHome) {
            FPanel->setParent(FHome);
            FPanel->setGeometry(FRect);
            FPanel->setVisible(FVisible);
        }
        FPanel = nullptr;
        FHome = nullptr;
    }

private:
    QPointer<QWidget> FPanel;
    QPointer<QWidget> FHome;
    QRect FRect;
    bool FVisible = true;
};

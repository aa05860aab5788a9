// The parameter window: spin edits, OK, Abbruch and "DB-Update".
#include "GestalterParams.Gui.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysWin.Messages.h"
#include "WindowPlace.Gui.h"
#include "SysGuiApp.Gui.h"

namespace {} // namespace

// Edits the core's parameter texts through spin boxes, most of which sit in two panels handed in
// from outside. Show runs one whole session: it places the dialog, borrows the panels, fills the
// boxes from the core, blocks in exec, then gives the panels back. Edits travel from a box to
// FCore.CtrlChange under the box's index, and Refresh carries the core's texts the other way.
// FRefreshing keeps these two directions from feeding each other.
TGestalterParamsWindow::TGestalterParamsWindow(QWidget* RahmenPanel, QWidget* StrebenPanel,
                                               QWidget* Parent)
    : QDialog(Parent), FRahmen(RahmenPanel), FStreben(StrebenPanel) {
    setObjectName("GestalterParamsForm");
    setWindowTitle(QStr(TranslateText("Parameter")));
    resize(330, 320);
    auto* rahmen = new QGridLayout(FRahmen);
    auto* streben = new QGridLayout(FStreben);
    auto* own = new QGridLayout;
    const auto& spins = TGestalterParamsForm::Spins();
    for (int i = 0; i < TGestalterParamsForm::SpinCount; ++i) {
        const auto& s = spins[static_cast<size_t>(i)];
        auto* spin = new QSpinBox;
        spin->setObjectName(s.Name);
        spin->setRange(s.Min, s.Max);
        FSpins[static_cast<size_t>(i)] = spin;
        connect(spin, &QSpinBox::textChanged, this, [this, i](const QString& T) {
            if (!FRefreshing) {
                FCore.CtrlChange(i, T.toStdString());
            }
        });
        // rows: four frame values one each, then rungs, struts and fitting pieces three or
        // four across
        QGridLayout* grid = i < 4 ? rahmen : i < 10 ? streben : own;
        // Column 0 stays free for a caption, so boxes start at column 1. Index 5 lands in the
        // strut grid at row 0, column 2; index 8 in the same grid at row 1, column 2; index 10 in
        // the dialog's own grid at row 0, column 1.
        const int row = i < 4 ? i : i < 7 ? 0 : i < 10 ? 1 : 0;
        const int column = i < 4 ? 1 : i < 7 ? i - 3 : i < 10 ? i - 6 : i - 9;
        if (*s.Caption) {
            grid->addWidget(new QLabel(QStr(TranslateText(s.Caption))), row, 0);
        }
        grid->addWidget(spin, row, column);
    }
    auto* layout = new QGridLayout(this);
    layout->setRowMinimumHeight(0, 260);
    layout->addWidget(new QLabel(QStr(TranslateText("Paßstück"))), 1, 0);
    layout->addLayout(own, 1, 1);
    FUpdate = new QPushButton(QStr(TranslateText("DB-Update")), this);
    FButtons = {new QPushButton("OK", this), new QPushButton(QStr(TranslateText("Abbruch")), this)};
    layout->addWidget(FUpdate, 2, 0);
    layout->addWidget(FButtons[0], 2, 1);
    layout->addWidget(FButtons[1], 2, 2);
    connect(FButtons[0], &QPushButton::clicked, this, [this] { Ok(); });
    connect(FButtons[1], &QPushButton::clicked, this, [this] { Abort(); });
    connect(FUpdate, &QPushButton::clicked, this,
            [this] { UpdateDB(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
}

TGestalterParamsWindow::~TGestalterParamsWindow() = default;

void TGestalterParamsWindow::Refresh() {
    // setValue emits textChanged when the value changes, so without this flag a refresh would
    // write back into the core. Text that is no number shows as 0, and the box clamps a value
    // outside its range, while the core keeps its text.
    FRefreshing = true;
    for (int i = 0; i < TGestalterParamsForm::SpinCount; ++i) {
        FSpins[static_cast<size_t>(i)]->setValue(
            StrToIntDef(FCore.Texts[static_cast<size_t>(i)], 0));
    }
    FRefreshing = false;
}

void TGestalterParamsWindow::FormShow() {
    QV_ASSERT(FRahmen->parentWidget() == FStreben->parentWidget());
    FStrebenLoan.Lend(FStreben, this, {8, 112});
    FRahmenLoan.Lend(FRahmen, this, {8, 1});
    FCore.FormActivate();
    // Comes after the activation, so that the boxes show the texts it leaves in the core.
    Refresh();
}

void TGestalterParamsWindow::FormClose() {
    QV_ASSERT(FRahmenLoan.Lent() && FStrebenLoan.Lent());
    QV_ASSERT(FRahmen->parentWidget() == this && FStreben->parentWidget() == this);
    // Returned in the reverse order of the lending in FormShow.
    FRahmenLoan.Return();
    FStrebenLoan.Return();
}

void TGestalterParamsWindow::Ok() {
    FCore.bOkClick();
    accept();
}

void TGestalterParamsWindow::Abort() {
    FCore.bAbbrClick();
    // The boxes outlive the closed dialog, so they are set back to the core's texts.
    Refresh();
    reject();
}

void TGestalterParamsWindow::UpdateDB(bool Shift) {
    const auto enable = [this](bool On) {
        FUpdate->setEnabled(On);
        for (QPushButton* b : FButtons) {
            b->setEnabled(On);
        }
    };
    enable(false);
    try {
        FCore.bUpdateDBClick(Shift);
    } catch (...) {
        // An exception must not leave the buttons disabled; it still reaches the caller.
        enable(true);
        throw;
    }
    enable(true);
}

void TGestalterParamsWindow::Show(const std::string&, const TGestalterPlace& Place) {
    MoveToPlace(*this, Place);
    FormShow();
    // Blocks until Ok, Abort or closing the dialog ends it; only then may the panels go back.
    exec();
    FormClose();
}

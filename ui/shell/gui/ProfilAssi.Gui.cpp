// The profile assistant's window.
#include "ProfilAssi.Gui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "SysWin.Messages.h"
#include "WindowPlace.Gui.h"
#include "SysGuiApp.Gui.h"

namespace {
// Shows the profile assistant as a modal dialog over a TProfilAssiForm, which holds the choices
// and works out the recommendation. Each input goes to the core and is followed by Refresh, which
// writes the core's state back into the controls. FRefreshing marks this writing, so that signals
// it sets off are not taken for new input.
QComboBox* Box(const std::vector<std::string>& Items, bool Editable) {
    auto* b = new QComboBox;
    for (const auto& i : Items) {
        b->addItem(QStr(TranslateText(i)));
    }
    b->setEditable(Editable);
    return b;
}
} // namespace

TProfilAssiWindow::TProfilAssiWindow(QWidget* Parent) : QDialog(Parent) {
    setObjectName("ProfilAssiForm");
    setWindowTitle(QStr(TranslateText("Profilassistent")));
    auto* form = new QFormLayout(this);
    FSize = Box(TProfilAssiForm::SizeItems(), false);
    FMat = Box(TProfilAssiForm::MatItems(), true);
    FProp = Box(TProfilAssiForm::PropItems(), true);
    FGew = new QLineEdit;
    FErg = new QLabel;
    form->addRow(QStr(TranslateText("Bauteilgröße")), FSize);
    form->addRow(QStr(TranslateText("Material")), FMat);
    form->addRow(QStr(TranslateText("Eigenschaft")), FProp);
    form->addRow(QStr(TranslateText("Gewicht (kg)")), FGew);
    form->addRow(FErg);
    auto* ok = new QPushButton("OK");
    auto* abort = new QPushButton(QStr(TranslateText("Abbruch")));
    auto* row = new QHBoxLayout;
    row->addWidget(ok);
    row->addWidget(abort);
    form->addRow(row);
    // Wraps an action into a slot: ignored during a refresh, otherwise applied and then shown.
    // Without the flag, Refresh would call itself through editTextChanged.
    const auto changed = [this](auto Apply) {
        return [this, Apply] {
            if (!FRefreshing) {
                Apply();
                Refresh();
            }
        };
    };
    connect(FSize, &QComboBox::activated, this,
            changed([this] { FCore.SetSize(FSize->currentIndex()); }));
    connect(FMat, &QComboBox::activated, this,
            changed([this] { FCore.SetMat(FMat->currentIndex()); }));
    // An editable box reports typing here and a pick from the list through activated, so both
    // signals are needed.
    connect(FMat, &QComboBox::editTextChanged, this,
            changed([this] { FCore.SetMatText(FMat->currentText().toStdString()); }));
    connect(FProp, &QComboBox::activated, this,
            changed([this] { FCore.SetProp(FProp->currentIndex()); }));
    connect(FProp, &QComboBox::editTextChanged, this,
            changed([this] { FCore.SetPropText(FProp->currentText().toStdString()); }));
    connect(FGew, &QLineEdit::textEdited, this,
            changed([this] { FCore.SetWeight(FGew->text().toStdString()); }));
    connect(ok, &QPushButton::clicked, this, [this] {
        FCore.bOkClick();
        accept();
    });
    connect(abort, &QPushButton::clicked, this, [this] {
        // Refreshes before closing, so the controls match the core after the abort.
        FCore.bAbbrClick();
        Refresh();
        reject();
    });
    Refresh();
}

void TProfilAssiWindow::Refresh() {
    FRefreshing = true;
    const auto index = [](QComboBox* B, int I) {
        // A negative index leaves the box alone, which keeps text typed into an editable box that
        // matches no list item.
        if (I >= 0) {
            B->setCurrentIndex(I);
        }
    };
    index(FSize, FCore.SizeIndex());
    index(FMat, FCore.MatIndex());
    index(FProp, FCore.PropIndex());
    FGew->setText(QStr(FCore.Weight()));
    FErg->setText(QStr(FCore.ResultText()));
    FRefreshing = false;
}

void TProfilAssiWindow::ShowAt(int X, int Y) {
    FCore.WindowX = X;
    FCore.WindowY = Y;
    Show("", {true, X, Y, false});
}

void TProfilAssiWindow::Show(const std::string&, const TGestalterPlace& Place) {
    MoveToPlace(*this, Place);
    // Activates the core before Refresh reads it; exec then blocks until OK or Abbruch.
    FCore.FormActivate();
    Refresh();
    exec();
}

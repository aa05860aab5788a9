// The window "Import" over the price import's core.
#include "Preiseladen.Gui.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "SysWin.Messages.h"

// Shows the progress of the import that the TPreise model runs. The constructor hooks the model's
// two callbacks, and showing the dialog calls the model's Show. Progress calls copy file, line and
// gauge into the widgets, and OnDone closes the dialog, as Accepted only for mrOk.
TPreiseForm::TPreiseForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName("PreiseForm");
    setWindowTitle(QString::fromStdString(TranslateText("Import")));
    auto* layout = new QVBoxLayout(this);
    FGauge = new QProgressBar(this);
    FGauge->setObjectName("Gauge1");
    FSatz = new QLabel(this);
    FSatz->setObjectName("Satz");
    FDatei = new QLabel(this);
    FDatei->setObjectName("Datei");
    layout->addWidget(FDatei);
    layout->addWidget(FSatz);
    layout->addWidget(FGauge);
    FModel.OnProgress = [this] { ShowProgress(); };
    FModel.OnDone = [this] { done(FModel.ModalResult == TPreise::mrOk ? Accepted : Rejected); };
}

TPreiseForm::~TPreiseForm() {
    FModel.OnProgress = nullptr;
    FModel.OnDone = nullptr;
}

void TPreiseForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    FModel.Show();
}

void TPreiseForm::ShowProgress() {
    FDatei->setText(QString::fromStdString(FModel.Datei));
    FSatz->setText(QString::fromStdString(FModel.Satz));
    FGauge->setMaximum(FModel.GaugeMax);
    FGauge->setValue(FModel.GaugePos);
    // Paints at once instead of waiting for the event loop.
    FGauge->repaint();
}

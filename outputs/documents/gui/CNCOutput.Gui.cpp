// The window "CNC-Programmausgabe" over its core.
#include "CNCOutput.Gui.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "SysWin.Messages.h"

// The window only lays out the memo and the link button; what a click or a show does is left to
// FModel, to which both are forwarded.
TCNCOutForm::TCNCOutForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName("CNCOutForm");
    setWindowTitle(QString::fromStdString(TranslateText("CNC-Programmausgabe")));
    auto* layout = new QVBoxLayout(this);
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName("memoCNC");
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(FMemo, 1);
    FLink =
        new QPushButton(QString::fromStdString(TranslateText("CNC-Bedienerführung starten")), this);
    FLink->setObjectName("bLink");
    connect(FLink, &QPushButton::clicked, this, [this] { FModel.LinkClick(); });
    layout->addWidget(FLink);
}

// Activate runs on each show event, not once in the constructor, so reopening the same window
// calls the model again.
void TCNCOutForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    FModel.Activate();
}

// The builder log's window.
#include "FBuilderLog.Gui.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "SysBitmap.h"

// Gives the builder log core a Qt window, made through the factory that InstallViewFactory
// registers. The core drives it through the view calls, which add lines, clear them, colour the
// strip and show or hide the window. In the other direction the window tells Form when it was
// hidden and when a key press or a mouse release reached the list. Its place is loaded at each
// show and saved at each hide and close.
TBuilderLogFormGui::TBuilderLogFormGui() {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnClient = new QWidget(this);
    auto* client = new QHBoxLayout(pnClient);
    client->setContentsMargins(0, 0, 0, 0);
    pnMarker = new QFrame(pnClient);
    pnMarker->setFixedWidth(8);
    pnMarker->setAutoFillBackground(true);
    lbMessages = new QListWidget(pnClient);
    lbMessages->installEventFilter(this);
    // Qt delivers an item view's mouse events to its viewport and its key events to the view
    // itself, so the filter has to sit on both.
    lbMessages->viewport()->installEventFilter(this);
    client->addWidget(pnMarker);
    client->addWidget(lbMessages);
    pnBottom = new QWidget(this);
    pnBottom->setFixedHeight(4);
    layout->addWidget(pnClient);
    layout->addWidget(pnBottom);
    SetMarker(clBtnFace);
}

void TBuilderLogFormGui::InstallViewFactory() {
    TBuilderLogForm::ViewFactory() = [] { return std::make_unique<TBuilderLogFormGui>(); };
}

void TBuilderLogFormGui::ShowForm() {
    show();
}

void TBuilderLogFormGui::HideForm() {
    hide();
}

void TBuilderLogFormGui::ClearLines() {
    lbMessages->clear();
}

void TBuilderLogFormGui::AddLine(const std::string& Text, TColor Background) {
    auto* item = new QListWidgetItem(QString::fromStdString(Text), lbMessages);
    item->setBackground(ToQColor(Background));
    item->setForeground(ToQColor(clWindowText));
    // Making the new line current scrolls a visible list down to it.
    lbMessages->setCurrentItem(item);
}

void TBuilderLogFormGui::SetMarker(TColor Color) {
    QPalette pal = pnMarker->palette();
    pal.setColor(QPalette::Window, ToQColor(Color));
    pnMarker->setPalette(pal);
    pnMarker->update();
}

// The default size and place are set before LoadPosSize, so that a stored place wins; in the other
// order the defaults would overwrite it.
void TBuilderLogFormGui::FormShow() {
    resize(400, 200);
    move(10, 10);
    QPalette pal = lbMessages->palette();
    pal.setColor(QPalette::Base, ToQColor(TBuilderLogForm::InfoColor));
    lbMessages->setPalette(pal);
    LoadPosSize({});
}

void TBuilderLogFormGui::showEvent(QShowEvent* Event) {
    FormShow();
    QWidget::showEvent(Event);
}

void TBuilderLogFormGui::hideEvent(QHideEvent* Event) {
    SavePosSize({});
    // An accepted close hides the window too, so Form hears of both ways through this one call.
    if (Form) {
        Form->FormHidden();
    }
    QWidget::hideEvent(Event);
}

void TBuilderLogFormGui::closeEvent(QCloseEvent* Event) {
    SavePosSize({});
    QWidget::closeEvent(Event);
}

bool TBuilderLogFormGui::eventFilter(QObject* Watched, QEvent* Event) {
    if ((Event->type() == QEvent::KeyPress || Event->type() == QEvent::MouseButtonRelease) &&
        Form) {
        Form->ListTouched();
    }
    return QWidget::eventFilter(Watched, Event);
}

// The hint window.
#include "Hint.Gui.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "Hint.h"
#include "SysColors.h"
#include "SysVCLColors.h"

// Shows a read-only text in a bare tool window that starts each show at a parking position. The
// constructor nests memo, panel and window without margins, and showEvent sets the left edge from
// the primary screen's width. Code that places the window must therefore do so after showing it.
THintForm::THintForm(QWidget* Parent)
    : QWidget(Parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName("HintForm");
    setWindowTitle("RPSHint");
    FPanel = new QFrame(this);
    FPanel->setObjectName("HintPanel");
    FMemo = new QPlainTextEdit(FPanel);
    FMemo->setObjectName("HintMemo");
    FMemo->setReadOnly(true);
    FMemo->setEnabled(false);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    SetPanelColor(FMemo, clInfoBk);
    auto* inner = new QVBoxLayout(FPanel);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(FMemo);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPanel);
}

void THintForm::showEvent(QShowEvent* Event) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Only the left edge changes; without a primary screen a width of 0 is used.
    move(HintFormHiddenLeft(screen ? screen->geometry().width() : 0), y());
    QWidget::showEvent(Event);
}

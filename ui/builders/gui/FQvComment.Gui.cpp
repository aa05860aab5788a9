// The comment window's widgets.
#include "FQvComment.Gui.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "SysBitmap.h"
#include "SysDialogs.Gui.h"
#include "SysObj.Gui.h"

// Builds the controls, then wires both directions: OnChanged brings core values into the widgets,
// and the textChanged handlers write typed text back into the core. ShowValues comes last, when
// the handlers are already connected, so only FShowing keeps this first fill from being written
// back.
TQvCommentFormGui::TQvCommentFormGui(QWidget* Parent) : TFormPositions<QWidget>(Parent) {
    setWindowTitle(TQvCommentForm::Caption);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Name", this));
    edName = new QLineEdit(this);
    top->addWidget(edName);
    layout->addLayout(top);
    mmText = new QPlainTextEdit(this);
    layout->addWidget(mmText);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel("Koordinaten", this));
    edCoord = new QLineEdit(this);
    bottom->addWidget(edCoord);
    bottom->addWidget(new QLabel("Richtung", this));
    edDir = new QLineEdit(this);
    bottom->addWidget(edDir);
    pnColor = new QFrame(this);
    pnColor->setAutoFillBackground(true);
    pnColor->setMinimumSize(48, 24);
    // A QFrame has no clicked signal, so this window watches its events; eventFilter turns a mouse
    // release into pnColorClick.
    pnColor->installEventFilter(this);
    auto* colorLayout = new QHBoxLayout(pnColor);
    colorLayout->setContentsMargins(4, 2, 4, 2);
    btnFontDialog = new QPushButton("F", pnColor);
    colorLayout->addWidget(btnFontDialog);
    bottom->addWidget(pnColor);
    btnAccept = new QPushButton("OK", this);
    bottom->addWidget(btnAccept);
    layout->addLayout(bottom);

    FCore.OnChanged = [this] { ShowValues(); };
    // Ties one line edit to one string of the core. Field is captured by value because the handler
    // outlives this call.
    const auto edit = [this](QLineEdit* E, std::string TQvCommentForm::*Field) {
        connect(E, &QLineEdit::textChanged, this, [this, Field](const QString& T) {
            if (!FShowing) {
                FCore.*Field = T.toStdString();
            }
        });
    };
    edit(edName, &TQvCommentForm::edName);
    edit(edCoord, &TQvCommentForm::edCoord);
    edit(edDir, &TQvCommentForm::edDir);
    connect(mmText, &QPlainTextEdit::textChanged, this, [this] {
        if (!FShowing) {
            FCore.mmText.SetText(mmText->toPlainText().toStdString());
        }
    });
    connect(btnFontDialog, &QPushButton::clicked, this, [this] { btnFontDialogClick(); });
    ShowValues();
}

// Every setText below fires textChanged. FShowing stays true for the whole fill so that the
// handlers ignore it.
void TQvCommentFormGui::ShowValues() {
    FShowing = true;
    edName->setText(QString::fromStdString(FCore.edName));
    std::string text = FCore.mmText.Text();
    // Trailing line breaks are dropped for display only: "a\r\n\r\n" shows as "a", breaks inside
    // the text stay. The core keeps its own text until the user edits the memo.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    mmText->setPlainText(QString::fromStdString(text));
    edCoord->setText(QString::fromStdString(FCore.edCoord));
    edDir->setText(QString::fromStdString(FCore.edDir));
    SetMemoColor(FCore.MemoColor);
    SetMemoFont(FCore.MemoFont);
    FShowing = false;
}

void TQvCommentFormGui::SetMemoColor(TColor Color) {
    FCore.MemoColor = Color;
    for (QWidget* w : {static_cast<QWidget*>(mmText), static_cast<QWidget*>(pnColor)}) {
        QPalette pal = w->palette();
        // The memo draws its background from the Base role, the frame from Window; the frame also
        // needs the autoFillBackground set in the constructor.
        pal.setColor(w == mmText ? QPalette::Base : QPalette::Window, ToQColor(Color));
        w->setPalette(pal);
    }
}

void TQvCommentFormGui::SetMemoFont(const std::string& Text) {
    FCore.MemoFont = Text;
    // An empty text is stored in the core, but the memo keeps the font and text colour it had.
    if (Text.empty()) {
        return;
    }
    QFont font = mmText->font();
    TColor color = clWindowText;
    SetFontText(font, color, Text);
    mmText->setFont(font);
    // A QFont carries no colour, so the text colour goes into the palette separately.
    QPalette pal = mmText->palette();
    pal.setColor(QPalette::Text, ToQColor(color));
    mmText->setPalette(pal);
}

QPoint TQvCommentFormGui::Below(QWidget* Control) const {
    return Control->mapToGlobal(QPoint(0, Control->height()));
}

void TQvCommentFormGui::btnFontDialogClick() {
    // Without a stored font the dialog starts from the one the memo really uses. The dialog works
    // on a local copy, so the core changes only when it returns true.
    std::string font =
        FCore.MemoFont.empty() ? FontToText(mmText->font(), clWindowText) : FCore.MemoFont;
    const QPoint p = Below(btnFontDialog);
    if (ExecuteFontDialog(font, p.x(), p.y())) {
        SetMemoFont(font);
    }
}

void TQvCommentFormGui::pnColorClick() {
    TColor color = FCore.MemoColor;
    const QPoint p = Below(pnColor);
    if (ExecuteColorDialog(color, p.x(), p.y(), true)) {
        SetMemoColor(color);
    }
}

bool TQvCommentFormGui::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == pnColor && Event->type() == QEvent::MouseButtonRelease) {
        pnColorClick();
        // The release is consumed here; all other events take the base class's way.
        return true;
    }
    return TFormPositions<QWidget>::eventFilter(Watched, Event);
}

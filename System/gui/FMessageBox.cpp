// The program's own message box.
#include "FMessageBox.h"

#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include "SysGuiApp.Gui.h"
#include "SysHelper.Gui.h"

namespace {

// Design values: client 534 x 136, hint panel 43 high at the bottom, memo beside the icon.
constexpr int DesignW = 534;
constexpr int DesignH = 136;
constexpr int HintH = 43;
constexpr int MemoX = 64;
constexpr int MemoY = 8;
constexpr int MemoW = 462;
constexpr int MemoH = 35;
constexpr int ButtonH = 34;
constexpr int ButtonBottomGap = 6;
// The minimum exceeds the design size, so even the smallest box is stretched from it: at 535 x 175
// the memo measures 463 x 74 instead of 462 x 35.
constexpr int MinW = 535;
constexpr int MinH = 175;

struct TTypeInfo {
    TColor Panel;
    QStyle::StandardPixmap Icon;
};

// Indexed directly by TMessageBoxType, so the rows must stay in the order of that enum and a new
// type needs its row at the matching place.
const TTypeInfo Types[] = {
    {RGBToColor(0xA6, 0xCA, 0xF0), QStyle::SP_MessageBoxInformation},
    {RGBToColor(0xF8, 0xE9, 0x92), QStyle::SP_MessageBoxWarning},
    {RGBToColor(0xFF, 0xE7, 0x5B), QStyle::SP_MessageBoxQuestion},
    {RGBToColor(0xFF, 0xE7, 0x5B), QStyle::SP_MessageBoxQuestion},
    {RGBToColor(0xFF, 0x80, 0x40), QStyle::SP_MessageBoxCritical},
};

// The role must be the one the widget paints with: Window for the panels, Base for the text area
// of the memos.
void SetBackground(QWidget* w, TColor color, QPalette::ColorRole role) {
    QPalette pal = w->palette();
    pal.setColor(role, ToQColor(color));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QPlainTextEdit* NewMemo(QWidget* parent) {
    auto* m = new QPlainTextEdit(parent);
    m->setReadOnly(true);
    m->setFrameShape(QFrame::NoFrame);
    m->document()->setDocumentMargin(0);
    SetBackground(m, clCream, QPalette::Base);
    return m;
}

// Without auto-default, moving the focus does not change the default button; the one Prepare
// chooses keeps answering Enter.
QPushButton* NewButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The window flags ask for a title bar but no close button, so the user answers through the
// buttons or Escape. The numbers given to done become the result of exec.
TMessageBoxForm::TMessageBoxForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName("MessageBoxForm");
    QFont font("Arial");
    font.setPixelSize(13);
    setFont(font);
    MessagePanel = new QFrame(this);
    iMB = new TImage(MessagePanel);
    MBoxMemo = NewMemo(MessagePanel);
    MBoxMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    bOk = NewButton(MessagePanel, "bOk");
    bYes = NewButton(MessagePanel, "bYes");
    bNo = NewButton(MessagePanel, "bNo");
    bAbort = NewButton(MessagePanel, "bAbort");
    HintPanel = new QFrame(this);
    MBoxHint = NewMemo(HintPanel);
    // The hint panel has a fixed height, so a long hint scrolls; the message memo instead makes
    // the whole box grow.
    MBoxHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(bOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(bYes, &QPushButton::clicked, this, [this] { done(6); });
    connect(bNo, &QPushButton::clicked, this, [this] { done(7); });
    connect(bAbort, &QPushButton::clicked, this, [this] { done(2); });
    // Mouse events of a scroll area arrive at its viewport, so a filter on the memo itself would
    // miss the clicks.
    MBoxMemo->viewport()->installEventFilter(this);
    MBoxHint->viewport()->installEventFilter(this);
    setMinimumSize(MinW, MinH);
    resize(DesignW, DesignH);
    Relayout();
    // BX and BY are what the form needs around the memo, 72 and 101. Relayout stretches form and
    // memo by the same amount, so they hold at every size and Prepare can add them to the measured
    // text.
    BX = width() - MBoxMemo->width();
    BY = height() - MBoxMemo->height();
}

TColor TMessageBoxForm::PanelColor(TMessageBoxType mbt) {
    return Types[mbt].Panel;
}

// Places everything by hand from the design values; extra width and height go to the memo, and the
// buttons stay 10 pixels below it. All four buttons return to their design places, hidden ones
// too, because LayoutButtons measures from them.
void TMessageBoxForm::Relayout() {
    const int w = width();
    const int h = height();
    const int dw = w - DesignW;
    MessagePanel->setGeometry(0, 0, w, h - HintH);
    HintPanel->setGeometry(0, h - HintH, w, HintH);
    iMB->setGeometry(8, 8, 48, 48);
    MBoxMemo->setGeometry(MemoX, MemoY, MemoW + dw, MemoH + (h - DesignH));
    MBoxHint->setGeometry(4, 4, w - 8, HintH - 8);
    const int y = MessagePanel->height() - ButtonH - ButtonBottomGap;
    bOk->setGeometry(88, y, 100, ButtonH);
    bYes->setGeometry(194, y, 100, ButtonH);
    bNo->setGeometry(300, y, 100, ButtonH);
    bAbort->setGeometry(406, y, 105 + dw, ButtonH); // anchored left and right
    LayoutButtons();
}

// The visible buttons share the row between the design places of the first and last button.
void TMessageBoxForm::LayoutButtons() {
    QPushButton* all[] = {bOk, bYes, bNo, bAbort};
    int n = 0;
    for (auto* b : all) {
        n += b->isVisibleTo(this) ? 1 : 0;
    }
    if (n == 0) {
        return;
    }
    // Start, gap and span must be read before the loop moves any button. At width 535 the gap is 6
    // and the span 424: one button gets 424, two get 209 each, three get 137 each.
    int x = bOk->x();
    const int gap = bYes->x() - bOk->x() - bOk->width();
    const int span = bAbort->x() + bAbort->width() - bOk->x();
    const int bw = static_cast<int>(std::lround(static_cast<double>(span - (n - 1) * gap) / n));
    for (auto* b : all) {
        if (b->isVisibleTo(this)) {
            b->setGeometry(x, b->y(), bw, b->height());
            x += bw + gap;
        }
    }
}

// Fits the box to the message, then sets hint, buttons, colours and icon; it must run before exec.
// "\r\n" is replaced before a lone "\r", otherwise such a break would become two lines.
void TMessageBoxForm::Prepare(TMessageBoxType mbt, const std::string& msg,
                              const std::vector<std::string>& captions, const std::string& title) {
    // Size to the message.
    MBoxMemo->clear();
    resize(minimumSize());
    // The messages break their lines with "\r" as well as "\n"; the memo knows only the latter.
    MBoxMemo->setPlainText(QStr(msg).replace("\r\n", "\n").replace('\r', '\n'));
    QSize size;
    std::vector<int> tabStops;
    MeasureTabbedMemo(MBoxMemo, size, tabStops);
    SetMemoTabStops(MBoxMemo, tabStops);
    QScreen* screen = QGuiApplication::primaryScreen();
    // The text may take up to 80 percent of the screen; with the fallback of 1024 x 768 that is
    // 819 x 614.
    const QRect avail = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int maxW = static_cast<int>(std::lround(0.8 * avail.width()));
    const int maxH = static_cast<int>(std::lround(0.8 * avail.height()));
    int w = size.width();
    int h = size.height();
    bool vertical = false;
    MBoxMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MBoxMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Height is checked first because the vertical bar needs 20 more pixels of width, which can
    // itself push the text over maxW: 805 becomes 825 and is cut to 819 with a horizontal bar.
    if (h > maxH) {
        MBoxMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        vertical = true;
        h = maxH;
        w += 20;
    }
    if (w > maxW) {
        MBoxMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        if (vertical) {
            MBoxMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        w = maxW;
    }
    // A text 600 wide gives 72 + 600 + 8 = 680, while one 400 wide gives 480 and is raised to
    // MinW.
    resize(std::max(MinW, BX + w + 8), std::max(MinH, BY + h));
    move(avail.center() - QPoint(width() / 2, height() / 2));

    // Hint.
    MBoxHint->setVisible(!captions.empty() && !captions[0].empty());
    MBoxHint->setPlainText(captions.empty() ? QString() : QStr(captions[0]));

    // Buttons and their captions.
    const bool question = mbt == mbtQuestion || mbt == mbtQuestionAbort;
    bOk->setVisible(!question);
    bYes->setVisible(question);
    bNo->setVisible(question);
    bAbort->setVisible(mbt == mbtQuestionAbort);
    // Needed again after the visibility changes, since the row is shared by the visible buttons
    // only and a hidden dialog gets no resize event yet.
    Relayout();
    // captions[0] is the hint; the rest go to the visible buttons in order, and hidden buttons use
    // up none. An empty entry keeps the standard text but takes its place: {"", "Keep", "",
    // "Stop"} with mbtQuestionAbort gives "Keep", "&Nein", "Stop".
    size_t next = 1;
    const std::pair<QPushButton*, const char*> standard[] = {
        {bOk, "OK"}, {bYes, "&Ja"}, {bNo, "&Nein"}, {bAbort, "Abbruch"}};
    for (const auto& [button, caption] : standard) {
        if (!button->isVisibleTo(this)) {
            continue;
        }
        std::string text = caption;
        if (next < captions.size()) {
            if (!captions[next].empty()) {
                text = captions[next];
            }
            ++next;
        }
        button->setText(QStr(TranslateText(text)));
    }
    (question ? bYes : bOk)->setDefault(true);

    // Colours, title and icon.
    const TTypeInfo& info = Types[mbt];
    SetBackground(MessagePanel, info.Panel, QPalette::Window);
    SetBackground(HintPanel, info.Panel, QPalette::Window);
    SetBackground(MBoxMemo, info.Panel, QPalette::Base);
    SetBackground(MBoxHint, info.Panel, QPalette::Base);
    setWindowTitle(QStr(TranslateText(title.empty() ? MessageBoxTitle(mbt) : title)));
    TBitmap icon(48, 48);
    icon.Fill(clWhite);
    {
        // The inner block ends the painter before the image is changed and drawn.
        QPainter p(&icon.Image());
        p.drawPixmap(0, 0, style()->standardIcon(info.Icon).pixmap(48, 48));
    }
    icon.ReplaceCornerColor(info.Panel);
    iMB->DrawStretched(icon);
}

// Blocks until the box is answered; the form lives only for this call.
int TMessageBoxForm::Execute(TMessageBoxType mbt, const std::string& msg,
                             const std::vector<std::string>& captions, const std::string& title) {
    TMessageBoxForm form;
    form.Prepare(mbt, msg, captions, title);
    return form.exec();
}

void TMessageBoxForm::FocusFirstButton() {
    (bOk->isVisibleTo(this) ? bOk : bYes)->setFocus();
}

// bAbort goes before bNo, so Escape yields 2 with mbtQuestionAbort and 7 with mbtQuestion. A box
// with only bOk has no cancel button.
QPushButton* TMessageBoxForm::CancelButton() const {
    if (bAbort->isVisibleTo(this)) {
        return bAbort;
    }
    return bNo->isVisibleTo(this) ? bNo : nullptr;
}

void TMessageBoxForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FocusFirstButton();
}

void TMessageBoxForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Relayout();
}

// A system close counts as 2, like bAbort, whichever buttons are shown. A dialog already hidden
// keeps the result it has.
void TMessageBoxForm::closeEvent(QCloseEvent* event) {
    MBoxMemo->clear();
    if (isVisible()) {
        done(2); // closed by the system
    }
    event->accept();
}

void TMessageBoxForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (QPushButton* cancel = CancelButton()) {
            cancel->click();
        }
        // Passing Escape on would let QDialog reject the box with 0, a result no button gives.
        return; // without a cancel button Escape does nothing
    }
    QDialog::keyPressEvent(event);
}

// A click into a memo hands the focus to the first button; the event still goes on to the memo.
bool TMessageBoxForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        FocusFirstButton();
    }
    return QDialog::eventFilter(watched, event);
}

// Returns 1 for bOk, 6 for bYes, 7 for bNo and 2 for bAbort or a system close.
int ShowMessageBox(TMessageBoxType mbt, const std::string& msg) {
    return TMessageBoxForm::Execute(mbt, msg);
}

int ShowMessageBox(TMessageBoxType mbt, const std::string& msg,
                   const std::vector<std::string>& captions) {
    return TMessageBoxForm::Execute(mbt, msg, captions);
}

// The program information window.
#include "ProgInfo.Gui.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPixmap>
#include <QScreen>
#include <QTextCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSysInfo>

#include "SysColors.h"
#include "SysGuiApp.Gui.h"
#include "SysKernel.h"
#include "SysVCLColors.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

// Shows the logo beside a memo with the program and system lines, in a window sized to its text.
// Each show runs through showEvent: FillMemo writes the lines and derives the memo's minimum size,
// the dialog adjusts to it, and the result is moved back onto the screen. A title set by
// SetProgramTitle appears at the next FillMemo.
TPInfoForm::TPInfoForm(QWidget* Parent) : QDialog(Parent), FTitle(DefaultProgramTitle()) {
    setObjectName("PInfoForm");
    setWindowTitle(QStr(TranslateText("Programm-Information")));
    FLogo = new QLabel(this);
    FLogo->setObjectName("ILogo");
    FLogo->setAlignment(Qt::AlignTop);
    if (std::string res; TryGetAppResDir(res)) {
        FLogo->setPixmap(QPixmap(QStr(JoinPath(res, "images/Qv-Tessaro.png"))));
    }
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName("IMemo");
    FMemo->setReadOnly(true);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font("Lucida Console");
    // Where the named font is missing, the hint makes Qt look for another fixed-width one.
    font.setStyleHint(QFont::Monospace);
    FMemo->setFont(font);
    SetPanelColor(FMemo, clCream);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(FLogo);
    layout->addWidget(FMemo, 1);
}

TProgInfoSystem TPInfoForm::RunningSystem() {
    QString kernel = QSysInfo::kernelType();
    // The check protects the index access; "linux" becomes "Linux".
    if (!kernel.isEmpty()) {
        kernel[0] = kernel[0].toUpper();
    }
    return {StdStr(kernel), StdStr(QSysInfo::currentCpuArchitecture()),
            StdStr(QSysInfo::prettyProductName() + " " + QSysInfo::kernelVersion())};
}

void TPInfoForm::FillMemo() {
    FMemo->clear();
    const QFontMetrics metrics(FMemo->font());
    int width = 0, lines = 0;
    for (const std::string& line : ProgramInfoLines(FTitle, RunningSystem())) {
        FMemo->appendPlainText(QStr(line));
        width = std::max(width, metrics.horizontalAdvance(QStr(line)));
        ++lines;
    }
    // Appending leaves the view at the end, so it is moved back to the first line.
    FMemo->moveCursor(QTextCursor::Start);
    // Every line readable at once, as far as the screen allows.
    const int frame =
        2 * (FMemo->frameWidth() + static_cast<int>(FMemo->document()->documentMargin()));
    // Adds one average character and one line as reserve: 10 lines at a spacing of 15 with a frame
    // of 10 need 11 * 15 + 10 = 175 pixels.
    FMemo->setMinimumSize(width + frame + metrics.averageCharWidth(),
                          (lines + 1) * metrics.lineSpacing() + frame);
    if (const QScreen* screen = this->screen()) {
        // Limits each direction to 90 percent of the available screen, 1728 of 1920 pixels for
        // example; longer text is scrolled.
        FMemo->setMinimumSize(FMemo->minimumSize().boundedTo(screen->availableSize() * 0.9));
    }
}

void TPInfoForm::showEvent(QShowEvent* Event) {
    FillMemo();
    adjustSize();
    // Sized to its lines, it stays on the screen where it was placed.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize frame = frameGeometry().size();
        // right() is the last pixel inside, hence the + 1. On an area from 0 to 1919 a frame of
        // 800 may start at 1120 at most. A frame of 2000 would give -80; the inner max raises that
        // to 0, since clamp needs an upper bound not below the lower one.
        move(std::clamp(x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
             std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    }
    QDialog::showEvent(Event);
}

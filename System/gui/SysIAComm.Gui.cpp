// The main window's status bar for every module.
#include "SysIAComm.Gui.h"

#include <QPainter>
#include <QStyleOption>

#include "SysBitmap.h"
#include "SysGuiApp.Gui.h"
#include "SysLogger.h"

// Draws a status bar of text panels and feeds the one bar handed to Initialize with information,
// errors and the letter for unsaved changes. SetInfo and SetError both end in ApplyInfo, which
// sets the colour, then panels 2 and 3. An error starts a hold: until it ends SetInfo only stores
// its texts in GPending, and the timer shows them later. The static methods share the file's G
// variables, and without a bar texts are logged but not shown.
TSysStatusBar::TSysStatusBar(QWidget* parent, int panelCount, int panelWidth)
    : QStatusBar(parent), FTexts(panelCount), FWidths(panelCount, panelWidth) {
    setMinimumHeight(20);
}

// A bad index throws from at() before anything changes; update() only schedules the painting.
void TSysStatusBar::SetPanelText(int i, const std::string& text) {
    FTexts.at(i) = text;
    update();
}

// The last panel takes the rest of the bar: with five panels of 120 in a bar 800 wide, panel 4
// starts at 480 and gets 320. In a bar 500 wide it keeps its 120 and runs past the edge.
QRect TSysStatusBar::PanelRect(int i) const {
    int x = 0;
    for (int k = 0; k < i; ++k) {
        x += FWidths[k];
    }
    const bool last = i == PanelCount() - 1;
    return QRect(x, 0, last ? std::max(FWidths[i], width() - x) : FWidths[i], height());
}

void TSysStatusBar::SetColor(TColor color) {
    FColor = color;
    update();
}

void TSysStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int i = 0; i < PanelCount(); ++i) {
        if (OwnerDraw) {
            TGlobalStatusBar::StatBarDrawPanel(this, i, PanelRect(i), p);
        } else {
            p.drawText(PanelRect(i), Qt::AlignLeft | Qt::AlignVCenter, QStr(FTexts[i]));
        }
    }
}

namespace {
const char* const ClassName = "TGlobalStatusBar";
TSysStatusBar* GStatusBar = nullptr;
bool GDataModified = false;
bool GProjectModified = false;
std::chrono::milliseconds GHold{2000};
std::chrono::steady_clock::time_point GHoldUntil{};
QTimer* GHoldTimer = nullptr;
// One slot only: of several SetInfo calls during a hold, the last one wins.
struct TPendingInfo {
    bool Set = false;
    std::string Short, Long;
} GPending;

// The colour goes first because SetStatusBar repaints at once; otherwise the new text would appear
// briefly on the old colour.
void ApplyInfo(const std::string& shortInfo, const std::string& longInfo, TColor color) {
    TGlobalStatusBar::SetStatusBarColor(color);
    TGlobalStatusBar::SetStatusBar(2, shortInfo);
    TGlobalStatusBar::SetStatusBar(3, longInfo);
    TGlobalStatusBar::Refresh();
}

// With nothing pending the error stays on the bar even after the hold.
void ApplyPending() {
    if (GPending.Set) {
        GPending.Set = false;
        ApplyInfo(GPending.Short, GPending.Long, clBtnFace);
    }
}
} // namespace

void TGlobalStatusBar::Initialize(TSysStatusBar* statusBar) {
    QV_ASSERT_MSG(GStatusBar == nullptr, "TGlobalStatusBar.Initialize: status bar already set");
    GStatusBar = statusBar;
    GStatusBar->OwnerDraw = true;
    GStatusBar->setSizeGripEnabled(true);
    // As a child of the bar the timer is deleted with it, which also ends the connection.
    GHoldTimer = new QTimer(statusBar);
    GHoldTimer->setSingleShot(true);
    QObject::connect(GHoldTimer, &QTimer::timeout, [] { ApplyPending(); });
}

// Needed before another Initialize, which asserts that no bar is set. The modified flags survive.
void TGlobalStatusBar::Finalize() {
    GStatusBar = nullptr;
    GHoldTimer = nullptr; // owned by the status bar
    GPending = TPendingInfo();
}

TSysStatusBar* TGlobalStatusBar::StatusBar() {
    return GStatusBar;
}

std::string TGlobalStatusBar::GetStatusBar(int i) {
    return GStatusBar ? GStatusBar->PanelText(i) : std::string();
}

void TGlobalStatusBar::SetStatusBar(int i, const std::string& value) {
    GlobalLogger().Info("%s.%s: Field=%d Value=\"%s\"", {ClassName, "SetStatusBar", i, value});
    ShowStatusBar(i, value);
}

void TGlobalStatusBar::ShowStatusBar(int i, const std::string& value) {
    if (GStatusBar) {
        GStatusBar->SetPanelText(i, value);
        // Paints now rather than at the next event loop pass, so the text shows even during long
        // work.
        GStatusBar->repaint();
    }
}

void TGlobalStatusBar::SetStatusBarColor(TColor value) {
    GlobalLogger().Info("%s.%s: Value=\"%s\"",
                        {ClassName, "SetStatusBarColor", ColorToString(value)});
    if (GStatusBar) {
        GStatusBar->SetColor(value);
    }
}

void TGlobalStatusBar::StatBarDrawPanel(TSysStatusBar* statusBar, int panel, const QRect& rect,
                                        QPainter& painter) {
    const TColor color = statusBar->Color();
    painter.fillRect(rect, ToQColor(color));
    // Only the full red that SetError uses gets white text.
    const TColor text = ColorToRGB(color) == RGBToColor(0xFF, 0, 0) ? clWhite : clBlack;
    statusBar->LastTextColor = text;
    painter.setPen(ToQColor(text));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, QStr(statusBar->PanelText(panel)));
}

void TGlobalStatusBar::Refresh() {
    if (GStatusBar) {
        GStatusBar->repaint();
    }
}

void TGlobalStatusBar::SetInfo(const std::string& shortInfo, const std::string& longInfo) {
    GlobalLogger().Info("%s.%s ShortInfo=\"%s\" LongInfo=\"%s\"",
                        {ClassName, "SetInfo", shortInfo, longInfo});
    // Without a timer nothing would show the stored texts later, so they are then applied
    // directly.
    if (std::chrono::steady_clock::now() < GHoldUntil && GHoldTimer) {
        GPending = TPendingInfo{true, shortInfo, longInfo}; // shown when the hold ends
        return;
    }
    ApplyInfo(shortInfo, longInfo, clBtnFace);
}

void TGlobalStatusBar::SetError(const std::string& shortInfo, const std::string& longInfo) {
    GlobalLogger().Error("%s.%s ShortInfo=\"%s\" LongInfo=\"%s\"",
                         {ClassName, "SetError", shortInfo, longInfo});
    // Information from before this error must not replace it when the hold ends.
    GPending.Set = false;
    ApplyInfo(shortInfo, longInfo, RGBToColor(0xFF, 0, 0));
    GHoldUntil = std::chrono::steady_clock::now() + GHold;
    if (GHoldTimer) {
        // Starting a running timer restarts it: errors at 0 s and 1.5 s with a 2 s hold keep the
        // bar until 3.5 s.
        GHoldTimer->start(static_cast<int>(GHold.count()));
    }
}

void TGlobalStatusBar::SetErrorHold(std::chrono::milliseconds hold) {
    GHold = hold;
}

void TGlobalStatusBar::SetModified(bool) {
    // Repeated edits end here, without a log line and a repaint for each.
    if (GDataModified && GProjectModified) {
        return;
    }
    GDataModified = true;
    GProjectModified = true;
    SetModifiedStatus();
}

void TGlobalStatusBar::SetModifiedProject() {
    GProjectModified = true;
    SetModifiedStatus();
}

// Without all, the project flag stays, so "A" becomes "P".
void TGlobalStatusBar::ResetModified(bool all) {
    GDataModified = false;
    if (all) {
        GProjectModified = false;
    }
    SetModifiedStatus();
}

void TGlobalStatusBar::ResetSpecial() {
    GDataModified = true;
    GProjectModified = false;
    SetModifiedStatus();
}

void TGlobalStatusBar::SetModifiedStatus() {
    const char* letter = GDataModified && GProjectModified ? "A"
                         : GDataModified                   ? "D"
                         : GProjectModified                ? "P"
                                                           : "";
    SetStatusBar(0, letter);
}

bool TGlobalStatusBar::DataModified() {
    return GDataModified;
}

bool TGlobalStatusBar::ProjectModified() {
    return GProjectModified;
}

// The main window's status bar for every module: information and error texts, the error
// colour, and the letter telling whether data or project have unsaved changes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <QStatusBar>
#include <QTimer>

#include "SysColors.h"

// A status bar of panels, each painted by its owner-draw routine when one is set.
class TSysStatusBar : public QStatusBar {
public:
    explicit TSysStatusBar(QWidget* parent = nullptr, int panelCount = 5, int panelWidth = 120);
    int PanelCount() const { return static_cast<int>(FTexts.size()); }
    const std::string& PanelText(int i) const { return FTexts.at(i); }
    void SetPanelText(int i, const std::string& text);
    QRect PanelRect(int i) const;
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    bool OwnerDraw = false;
    // The text colour the last painting of a panel used (for checks of the drawing).
    TColor LastTextColor = clBlack;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::string> FTexts;
    std::vector<int> FWidths;
    TColor FColor = clBtnFace;
};

class TGlobalStatusBar {
public:
    static void Initialize(TSysStatusBar* statusBar);
    static void Finalize();
    static TSysStatusBar* StatusBar();
    static std::string GetStatusBar(int i);
    static void SetStatusBar(int i, const std::string& value);
    // The text without a log line, for states that change many times a second.
    static void ShowStatusBar(int i, const std::string& value);
    static void SetStatusBarColor(TColor value);
    static void StatBarDrawPanel(TSysStatusBar* statusBar, int panel, const QRect& rect,
                                 QPainter& painter);
    static void Refresh();
    static void SetInfo(const std::string& shortInfo, const std::string& longInfo);
    // The bar turns red; it stays so for the hold time (2 s) before a following SetInfo
    // shows, without stopping the GUI thread.
    static void SetError(const std::string& shortInfo, const std::string& longInfo);
    static void SetErrorHold(std::chrono::milliseconds hold);

    static void SetModified(bool partial);
    static void SetModifiedProject();
    static void ResetModified(bool all);
    static void ResetSpecial();
    static void SetModifiedStatus();
    static bool DataModified();
    static bool ProjectModified();
};

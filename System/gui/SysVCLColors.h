// Background colours of control roles through one colour-theme hook, and small control
// decorations: an image drawn on a panel, a coloured label laid over an edit.
#pragma once

#include <string>
#include <vector>

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include "SysBitmap.h"
#include "SysColors.h"

class TColorHelper {
public:
    // The theme hook every control colour passes through; it keeps the colour as it is.
    static TColor KF(TColor c, bool fontCol);
    // The theme hook of the forms' show handlers; it does nothing.
    static void ShowFormKF(QWidget* form);

    static TColor InputEnabledColor() { return KF(clWindow, false); }
    static TColor InputDisabledColor() { return KF(clBtnFace, false); }
    static TColor PanelNeutralColor() { return KF(clBtnFace, false); }
    static TColor ViewerPanelColor() { return KF(clBtnFace, false); }

    // A picture filling the panel (margins kept) that reacts to the panel's clicks.
    static TImage* CreateImageOnPanel(QFrame* panel);
    // Fills the picture with the panel's colour and draws the panel's caption (its window
    // title) on it.
    static void RefreshImageOnPanel(TImage* image);
    // An opaque label over the edit showing its text; a click on it focuses the edit.
    static QLabel* CreateLabelOnEdit(QLineEdit* edit, const QFont& font, TColor bCol, TColor fCol);
    // Takes the first label out of the control (its owner keeps it).
    static void RemoveLabelFromEdit(QWidget* control);
    // False for the separator caption "-".
    static bool CleanMenuCaption(std::string& caption);

    // Keeps the font and loads the menu state images from the resources folder.
    static void Initialize(const QFont& activeFont);
    static const std::vector<QImage>& MenuImages();
    static const QFont& ActiveFont();
};

// The panel colour (its window background) as a TColor.
TColor PanelColor(const QWidget* panel);
void SetPanelColor(QWidget* panel, TColor color);

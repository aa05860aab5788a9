// Tests of the control decorations and the palette's system colours.
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "SysHelper.Gui.h"
#include "SysVCLColors.h"

// Checks the decorations laid over panels and edits, an image and a label, and how colours are
// resolved. A decoration sits on its host control, takes over its colour or text and, for the
// image, passes clicks on. The other tests cover colour roles, menu captions and the font set by
// Initialize.
TEST(ColorHelper, ImageOnPanelTakesThePanelsClicksAndColour) {
    QFrame panel;
    panel.resize(100, 40);
    panel.setWindowTitle("Status");
    SetPanelColor(&panel, clYellow);
    int clicks = 0;
    OnClick(&panel) = [&](QObject*) { ++clicks; };
    TImage* image = TColorHelper::CreateImageOnPanel(&panel);
    // The new image leaves 3 pixels free on each side: 100 - 6 = 94 and 40 - 6 = 34. The refresh
    // below narrows that to 1 pixel, giving 98 by 38.
    EXPECT_EQ(image->geometry(), QRect(3, 3, 94, 34));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The release goes to the image, not the panel, and must still reach the panel's click
    // handler.
    QApplication::sendEvent(image, &release);
    EXPECT_EQ(clicks, 1);
    TColorHelper::RefreshImageOnPanel(image);
    EXPECT_EQ(image->geometry(), QRect(1, 1, 98, 38));
    EXPECT_EQ(image->Picture().pixelColor(0, 0), QColor(255, 255, 0));
}

TEST(ColorHelper, LabelOverAnEditComesOffAgain) {
    QWidget form;
    auto* edit = new QLineEdit("12,5", &form);
    edit->resize(80, 20);
    QLabel* label = TColorHelper::CreateLabelOnEdit(edit, QFont(), clRed, clWhite);
    EXPECT_EQ(label->parentWidget(), edit);
    EXPECT_EQ(label->text(), "12,5");
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 0, 0));
    TColorHelper::RemoveLabelFromEdit(edit);
    EXPECT_EQ(label->parentWidget(), &form); // kept by its owner, not freed
    EXPECT_TRUE(edit->findChildren<QLabel*>().isEmpty());
}

TEST(ColorHelper, RolesAndMenuCaptions) {
    EXPECT_EQ(TColorHelper::InputEnabledColor(), clWindow);
    EXPECT_EQ(TColorHelper::InputDisabledColor(), clBtnFace);
    std::string sep = "-";
    std::string file = "&Datei";
    // The separator caption is reported as false, a normal caption with an ampersand as true.
    EXPECT_FALSE(TColorHelper::CleanMenuCaption(sep));
    EXPECT_TRUE(TColorHelper::CleanMenuCaption(file));
    // system colours now come from the application palette
    const QColor base = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(ColorToRGB(clWindow), RGBToColor(base.red(), base.green(), base.blue()));
}

TEST(ColorHelper, InitializeLoadsTheMenuImagesThatExist) {
    TColorHelper::Initialize(QFont("Arial"));
    EXPECT_EQ(TColorHelper::ActiveFont().family(), "Arial");
    EXPECT_TRUE(TColorHelper::MenuImages().empty()); // no resources folder in the test
}

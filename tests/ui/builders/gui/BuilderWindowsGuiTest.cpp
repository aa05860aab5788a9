// Tests of the small builder windows' widgets on the offscreen platform: the comment window
// between core and controls with its font and colour dialogs, the info window's cells and tags,
// the builder log's lines and its touch, the value dialog's keys, placement and result, and the
// host's measuring window that the views show.
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "BuildersTestSupport.h"
#include "FBuilderLog.Gui.h"
#include "FEditValue.Gui.h"
#include "FQvComment.Gui.h"
#include "FQvInfo.Gui.h"
#include "FMeasure.Gui.h"
#include "FTrivexBuilderMain.Gui.h"
#include "FViewer.Pick.Gui.h"
#include "SysDialogs.Gui.h"

namespace {
// Key presses as the edit gets them from the keyboard.
void Type(QWidget* W, const QString& Keys) {
    // The key code stays 0 and the character travels as the event's text, which is what an edit
    // inserts. sendEvent delivers at once, so the edit holds the result when the function returns.
    for (QChar c : Keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(W, &press);
    }
}
void Press(QWidget* W, Qt::Key Key) {
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(W, &press);
}
} // namespace

// Checks both directions: Enter fills the core and the controls must show it, then edits in the
// controls must arrive in the core. After that the two dialogs change the core's colour and font.
TEST(QvCommentFormGui, ControlsFollowTheCoreAndDialogsSetFontAndColour) {
    TQvCommentFormGui form;
    EXPECT_EQ(form.windowTitle(), "Anmerkung");
    EXPECT_EQ(form.mmText->toPlainText(), "<Text>");
    form.Core().Enter(nullptr, "Konsole", TVector3D{1, 2, 3}, TVector3D{0, 0, 50});
    EXPECT_EQ(form.edName->text(), "Konsole");
    EXPECT_EQ(form.edCoord->text().toStdString(), form.Core().edCoord);
    form.edName->setText("Eigener Name");
    form.mmText->setPlainText("a\nb");
    EXPECT_EQ(form.Core().edName, "Eigener Name");
    EXPECT_EQ(form.Core().mmText.Count(), 2);

    // The runners take the place of the dialogs' modal run, which would wait for a user; true
    // stands for OK.
    SetDialogRunners(
        [](QColorDialog& D) {
            D.setCurrentColor(QColor(255, 0, 0));
            return true;
        },
        [](QFontDialog& D) {
            QFont f("DejaVu Sans", 14);
            D.setCurrentFont(f);
            return true;
        });
    form.pnColorClick();
    // A TColor has red in its lowest byte, so RGB 255, 0, 0 becomes 0x0000FF and not 0xFF0000.
    EXPECT_EQ(form.Core().MemoColor, 0x0000FF) << "red as a TColor";
    form.btnFontDialogClick();
    EXPECT_NE(form.Core().MemoFont.find("/Size=14"), std::string::npos) << form.Core().MemoFont;
    EXPECT_EQ(form.mmText->font().pointSize(), 14);
    // The runners are set globally and would otherwise still answer the dialogs of later tests.
    SetDialogRunners(nullptr, nullptr);
}

TEST(QvInfoFormGui, ShowsCellsTagsAndColours) {
    TQvInfoFormGui form;
    TQvElement e("Klotz", apNone);
    e.Transform(std::string_view("X10"));
    e.SetTag(tgKonsole);
    form.ShowInfo(QvInfoTextsOf(e));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.windowTitle().startsWith("Klotz(TQvElement) IdCreate="));
    EXPECT_EQ(form.sgTM->item(0, 3)->text(), "+10") << "row 0, grid column 3: the translation";
    // X10 only shifts, so an entry outside the diagonal and the translation column is zero.
    EXPECT_EQ(form.sgTM->item(1, 0)->text(), QString::fromUtf8("±0"));
    ASSERT_EQ(form.clbTags->count(), 64);
    EXPECT_EQ(form.clbTags->item(tgKonsole)->checkState(), Qt::Checked);
    EXPECT_EQ(form.clbTags->item(tgRahmen)->checkState(), Qt::Unchecked);
    EXPECT_EQ(form.pnFarbe->text().size(), 6);
    form.HideInfo();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.sgTM->item(0, 3)->text(), "+10") << "hidden, not cleared";
}

TEST(BuilderLogFormGui, LinesMarkerAndATouchCancellingTheHide) {
    auto sched = BuildersTest::ManualScheduler();
    // The log takes ownership through the unique_ptr; the raw pointer stays for looking at the
    // widgets and is valid as long as the log holds the view.
    auto* view = new TBuilderLogFormGui;
    TBuilderLogForm log(*sched, std::unique_ptr<TBuilderLogView>(view));
    log.Show();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->size(), QSize(400, 200));
    log.AddMessage(lcWarn, "Vorsicht");
    ASSERT_EQ(view->lbMessages->count(), 1);
    EXPECT_EQ(view->lbMessages->currentRow(), 0) << "the new line is selected";
    EXPECT_TRUE(view->lbMessages->item(0)->text().endsWith(";Vorsicht"));
    EXPECT_EQ(view->pnMarker->palette().color(QPalette::Window), QColor(255, 215, 0));
    // With a delay the hide is left pending as a job, which the key press below must cancel.
    log.Hide(3000);
    ASSERT_NE(log.HideJob(), nullptr);
    Press(view->lbMessages, Qt::Key_Down);
    EXPECT_EQ(log.HideJob(), nullptr) << "a key in the list keeps the log open";
    log.Reset();
    EXPECT_EQ(view->lbMessages->count(), 0);
}

// The runner gets the form in place of a modal run, acts as the user and returns the dialog's
// result code. Accepted gives true and the new value, Rejected gives false and leaves the old one.
TEST(EditValueGui, KeysPlacementAndResult) {
    QWidget host;
    host.setGeometry(100, 100, 200, 30);
    host.show();
    QPoint placed;
    QString typed;
    SetEditValueRunner([&](TEditValueForm& D) {
        placed = D.pos();
        D.EdValue->clear();
        // The field may hold the start value, hence the clear. Key by key, 3 stays, the comma
        // becomes a point, 7 stays, x is dropped and 5 stays: 3.75.
        Type(D.EdValue, "3,7x5");
        typed = D.EdValue->text();
        return static_cast<int>(QDialog::Accepted);
    });
    double v = 2.5;
    EXPECT_TRUE(EditFloat("Schritt", v, 3, &host, 0, 0));
    EXPECT_EQ(typed, "3.75") << "letters dropped, the comma a point";
    EXPECT_DOUBLE_EQ(v, 3.75);
    // The form opens at the host's lower left corner: the host starts at 100, 100 and is 30 high,
    // which gives 100, 130.
    EXPECT_EQ(placed, host.mapToGlobal(QPoint(0, host.height())));

    SetEditValueRunner([](TEditValueForm& D) {
        Type(D.EdValue, "abc");
        return static_cast<int>(QDialog::Rejected);
    });
    std::string s = "alt";
    EXPECT_FALSE(EditValue("Name", s, edUpper, nullptr, 0, 0));
    EXPECT_EQ(s, "alt") << "cancel keeps the value";
    SetEditValueRunner([](TEditValueForm& D) {
        // Nothing is cleared this time, so b is added behind the alt already in the field.
        Type(D.EdValue, "b");
        return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_TRUE(EditValue("Name", s, edUpper, nullptr, 0, 0));
    EXPECT_EQ(s, "ALTB") << "upper case from the start";
    SetEditValueRunner(nullptr);
}

// The host's measuring window is the one the views' measuring button shows, with its caption
// and take-over; gone with the host.
TEST(QvBuilderMFGui, TheViewsShowTheHostsMeasuringWindow) {
    {
        // The inner block ends the host's life before the last check, which needs the global
        // pointer to have become null.
        TQvBuilderMFGui host;
        QWidget* shown = MeasureWindowGui().data();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown, static_cast<QWidget*>(host.MeasureWindowGui()));
        EXPECT_EQ(shown->windowTitle(), "Koordinaten- und Abstandsmessung");
        auto* accept = shown->findChild<QPushButton*>("btnAccept");
        ASSERT_NE(accept, nullptr);
        EXPECT_EQ(accept->text(), QString::fromUtf8("Übernahme in die aktuelle Adaption"));
        // isHidden asks for the button's own state; isVisible would also depend on its window
        // being shown.
        EXPECT_FALSE(accept->isHidden());
    }
    EXPECT_EQ(MeasureWindowGui().data(), nullptr);
}

// Tests of the translation editor window: caption, views, typing line breaks.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "FLanguageEditor.Gui.h"
#include "QvTestSupport.h"
#include "RtlStrings.h"
#include "SysUiHook.h"

namespace {

// Runs the translation editor window against a small dictionary and compares what the window shows
// with what reaches the entries and the file. For each test the fixture writes a fresh CSV file of
// 120 entries into a temporary folder and loads it into the dictionary. The test then opens its
// own form on that dictionary, so an edit in a memo or a click on a button can be read back from
// the same entries. The form lives inside the test body and is gone before the dictionary it works
// on. Delayed work needs the event pump of the fixture before its result can be checked.
class TranslationEditor : public ::testing::Test {
protected:
    TTempFolder Tmp;
    TLanguageDictionary Dict;
    void SetUp() override {
        std::string text = "\"State\";\"Native\";\"Deutsch\";\"English\";\"User\"\r\n";
        // Of the 120 entries 40 get state 1 and 80 state 0. Numbers start at 1, so in the
        // unfiltered grid row r shows entry r + 1, which is also Dict.List()[r].
        for (int i = 1; i <= 120; ++i) {
            // every third entry is active and lacks its English text
            std::string english = i % 3 == 0 ? "" : "\"Text " + std::to_string(i) + " en\"";
            // The German field stays empty and the user field is left out: entry 1 becomes 0;"Text
            // 1";;"Text 1 en" and entry 3 becomes 1;"Text 3";; with nothing behind it.
            text += std::to_string(i % 3 == 0 ? 1 : 0) + ";\"Text " + std::to_string(i) + "\";;" +
                    english + "\r\n";
        }
        WriteTextFile(Tmp / "Qv-Tessaro.csv", text);
        Dict.Initialize(Tmp / "Qv-Tessaro.csv", true);
    }
    static void Press(QWidget* w, Qt::Key key, const QString& text) {
        // sendEvent delivers at once and does not take over the event, so it may live on the
        // stack. The key also arrives when the widget has no focus.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
    }
    // Lets the delayed jobs and Qt's events run for a while.
    static void Wait(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            // Both queues have to be served, the one behind the UI hook and Qt's own. The loop
            // runs the whole time given and does not stop early.
            UiHook().ProcessMessages();
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static void SelectRows(TLanguageEditorForm& form, std::initializer_list<int> rows) {
        auto* model = form.Grid()->selectionModel();
        model->clearSelection();
        for (int r : rows) {
            // Select adds to the selection, so the rows pile up over the loop, and Rows widens the
            // cell in column 0 to its whole row. The current cell does not move.
            model->select(form.Grid()->model()->index(r, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
};

TEST_F(TranslationEditor, CaptionNamesChangesEntryAndCount) {
    TLanguageEditorForm form(Dict);
    // The first entry is current right after opening, and without a star since nothing has been
    // changed.
    EXPECT_EQ(form.windowTitle(), "Language Manager 1/120");
    form.Grid()->setCurrentCell(6, 2);
    EXPECT_EQ(form.CurrEntry()->Id(), 7);
    // The edit reaches the entry while typing, without leaving the row; the star in the caption
    // comes from it.
    form.Memo(lmGerman)->setPlainText("Text sieben");
    EXPECT_EQ(form.CurrEntry()->ViewItems(lmGerman), "Text sieben");
    EXPECT_EQ(form.windowTitle(), "Language Manager* 7/120");
    form.Grid()->setCurrentCell(120, 2); // the empty row after the last entry
    EXPECT_EQ(form.CurrEntry(), nullptr);
    EXPECT_EQ(form.windowTitle(), "Language Manager* -/120");
}

TEST_F(TranslationEditor, ViewsAndTextFilter) {
    TLanguageEditorForm form(Dict);
    form.View()->setCurrentIndex(1); // active, without English text
    EXPECT_EQ(form.CurrCount(), 40);
    // Column 0 carries the number of the entry, not of the row: 3 is the first one with state 1
    // and no English text.
    EXPECT_EQ(form.Grid()->item(0, 0)->text(), "3");
    form.View()->setCurrentIndex(3); // passive
    EXPECT_EQ(form.CurrCount(), 80);
    // The next count must depend on the text alone. Of the eleven hits 111, 114 and 117 are
    // active, so a view by state would split them.
    form.View()->setCurrentIndex(0);
    // The blanks around the text have to be dropped, or "Text 110" could not match; upper and
    // lower case do not matter.
    form.FilterEdit()->setText(" text 11 ");
    EXPECT_EQ(form.CurrCount(), 11); // 11 and 110..119
}

TEST_F(TranslationEditor, EnterAndBlankInAMemo) {
    TLanguageEditorForm form(Dict);
    QPlainTextEdit* memo = form.Memo(lmEnglish);
    memo->clear();
    // insertPlainText goes straight into the document, while Press takes the way through the key
    // handling that turns a blank into the visible dot.
    memo->insertPlainText("a");
    Press(memo, Qt::Key_Space, " ");
    memo->insertPlainText("b");
    Press(memo, Qt::Key_Return, "\r");
    // Enter puts the sign in place of the line break; the line breaks after it a little later
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("a·b¶"));
    // The wait has to be longer than the delay after which the editor adds the line break.
    Wait(150);
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("a·b¶\n"));
    EXPECT_EQ(memo->textCursor().blockNumber(), 1);
    memo->insertPlainText("c d");
    // One text in three shapes: the memo shows "a·b¶", a line break and "c d"; the view text has
    // plain blanks and keeps the sign; the translation has "\r" in its place.
    EXPECT_EQ(form.CurrEntry()->ViewItems(lmEnglish), "a b¶c d");
    EXPECT_EQ(form.CurrEntry()->TransItems(lmEnglish), "a b\rc d");
    EXPECT_TRUE(form.Memo(lmNative)->isReadOnly());
}

TEST_F(TranslationEditor, HidingAColumnKeepsItsWidth) {
    TLanguageEditorForm form(Dict);
    form.resize(800, 600);
    form.show();
    QApplication::processEvents();
    // Measured after the window is shown and laid out. Two columns, number and state picture,
    // stand before the languages, hence the + 2.
    const int width = form.Grid()->columnWidth(lmEnglish + 2);
    ASSERT_GT(width, 0);
    QAction* english = form.LanguageAction(lmEnglish);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->text(), "englisch");
    EXPECT_EQ(form.LanguageAction(lmNative), nullptr); // the native column always shows
    english->trigger();
    EXPECT_FALSE(english->isChecked());
    // Qt reports width 0 for a hidden column, so the old width has to be kept in the properties of
    // the language, as checked below.
    EXPECT_EQ(form.Grid()->columnWidth(lmEnglish + 2), 0);
    EXPECT_FALSE(form.EditProps(lmEnglish).Panel()->isVisible());
    EXPECT_TRUE(form.EditProps(lmGerman).Panel()->isVisible());
    EXPECT_EQ(form.EditProps(lmEnglish).ColWidth(), width);
    english->trigger();
    EXPECT_GT(form.Grid()->columnWidth(lmEnglish + 2), 0);
    EXPECT_TRUE(form.EditProps(lmEnglish).Panel()->isVisible());
    form.hide();
}

TEST_F(TranslationEditor, StatePicturesIgnoreAndDelete) {
    // The pictures are compared as images, because QImage compares by content and QPixmap offers
    // no such comparison.
    const QImage unchecked = TLanguageEditorForm::StatePicture(deUnchecked).toImage();
    const QImage checked = TLanguageEditorForm::StatePicture(deChecked).toImage();
    const QImage grayed = TLanguageEditorForm::StatePicture(deGrayed).toImage();
    EXPECT_EQ(unchecked.size(), QSize(13, 13));
    EXPECT_NE(unchecked, checked);
    EXPECT_NE(checked, grayed);

    TLanguageEditorForm form(Dict);
    auto picture = [&](int row) {
        return form.Grid()->item(row, 1)->data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    EXPECT_EQ(picture(0), unchecked); // entry 1 is passive
    EXPECT_EQ(picture(2), checked);   // entry 3 is used
    // Rows 0 and 1 are entries 1 and 2, both passive. Entry 3 stays outside the selection and
    // shows that the button leaves other rows alone.
    SelectRows(form, {0, 1});
    form.btnIgnoreClick();
    EXPECT_EQ(Dict.List()[0]->Status(), deGrayed);
    EXPECT_EQ(Dict.List()[1]->Status(), deGrayed);
    EXPECT_EQ(Dict.List()[2]->Status(), deChecked);
    EXPECT_EQ(picture(1), grayed);

    // deleting asks first, also for the count that includes the empty last row
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    // The answers are used up in order: the first click gets a no and leaves 120 entries, the
    // second a yes and leaves 118.
    hook.Answers = {IDNO, IDYES};
    SelectRows(form, {3, 4});
    form.btnDeleteClick();
    EXPECT_EQ(Dict.List().size(), 120u);
    // The rows are not selected again, so the selection must survive the refused question.
    form.btnDeleteClick();
    ASSERT_EQ(hook.Shown.size(), 2u);
    EXPECT_EQ(hook.Shown[1].Text, "Sollen 2 Einträge gelöscht werden ?");
    EXPECT_EQ(Dict.List().size(), 118u);
    EXPECT_EQ(form.CurrCount(), 118);
    // Entries 4 and 5 are gone and the others keep their numbers, so entry 6 moves up to row 3.
    EXPECT_EQ(form.Grid()->item(3, 0)->text(), "6");
}

TEST_F(TranslationEditor, ClosingSavesTheChanges) {
    TLanguageEditorForm form(Dict);
    form.show();
    form.Memo(lmUserDefined)->setPlainText("eigen");
    EXPECT_TRUE(Dict.Changed());
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(Dict.Changed());
    // The line of entry 1 had no user field before; saving adds it as the fifth one and keeps the
    // empty German field between its semicolons.
    EXPECT_NE(ReadTextFile(Tmp / "Qv-Tessaro.csv").find("0;\"Text 1\";;\"Text 1 en\";\"eigen\""),
              std::string::npos);
}

TEST_F(TranslationEditor, EmptyRowClearsTheMemosWithoutTouchingTheEntry) {
    TLanguageEditorForm form(Dict);
    // This matches the English text of entry 5 alone; "Text 50 en" has a 0 in between.
    form.FilterEdit()->setText("Text 5 en");
    ASSERT_EQ(form.CurrCount(), 1);
    EXPECT_EQ(form.Memo(lmEnglish)->toPlainText(), "Text 5 en");
    form.Grid()->setCurrentCell(1, 2);
    EXPECT_EQ(form.CurrEntry(), nullptr);
    EXPECT_TRUE(form.Memo(lmEnglish)->toPlainText().isEmpty());
    EXPECT_FALSE(form.EditPanel()->isEnabled());
    // Emptying the memos changes their text as typing does, but must not be written back into
    // entry 5, which was current before.
    EXPECT_EQ(Dict.List()[4]->ViewItems(lmEnglish), "Text 5 en");
    EXPECT_FALSE(Dict.Changed());
    form.FilterEdit()->setText("nirgends");
    EXPECT_EQ(form.CurrCount(), 0);
    EXPECT_FALSE(form.EditPanel()->isEnabled());
}

} // namespace

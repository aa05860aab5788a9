// Tests of the translation editor window: caption, views, typing line breaks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "FLanguageEditor.Gui.h"
#include "QvTestSupport.h"
#include "RtlStrings.h"

namespace {

class TranslationEditor : public ::testing::Test {
protected:
    TTempFolder Tmp;
    TLanguageDictionary Dict;
    void SetUp() override {
        std::string text = "\"State\";\"Native\";\"Deutsch\";\"English\";\"User\"\r\n";
        for (int i = 1; i <= 120; ++i) {
            // every third entry is active and lacks its English text
            std::string english = i % 3 == 0 ? "" : "\"Text " + std::to_string(i) + " en\"";
            text += std::to_string(i % 3 == 0 ? 1 : 0) + ";\"Text " + std::to_string(i) + "\";;" +
                    english + "\r\n";
        }
        WriteTextFile(Tmp / "Qv-Tessaro.csv", text);
        Dict.Initialize(Tmp / "Qv-Tessaro.csv", true);
    }
    static void Press(QWidget* w, Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
    }
};

TEST_F(TranslationEditor, CaptionNamesChangesEntryAndCount) {
    TLanguageEditorForm form(Dict);
    EXPECT_EQ(form.windowTitle(), "Language Manager 1/120");
    form.Grid()->setCurrentCell(6, 2);
    EXPECT_EQ(form.CurrEntry()->Id(), 7);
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
    EXPECT_EQ(form.Grid()->item(0, 0)->text(), "3");
    form.View()->setCurrentIndex(3); // passive
    EXPECT_EQ(form.CurrCount(), 80);
    form.View()->setCurrentIndex(0);
    form.FilterEdit()->setText(" text 11 ");
    EXPECT_EQ(form.CurrCount(), 11); // 11 and 110..119
}

TEST_F(TranslationEditor, EnterAndBlankInAMemo) {
    TLanguageEditorForm form(Dict);
    QPlainTextEdit* memo = form.Memo(lmEnglish);
    memo->clear();
    memo->insertPlainText("a");
    Press(memo, Qt::Key_Space, " ");
    memo->insertPlainText("b");
    Press(memo, Qt::Key_Return, "\r");
    memo->insertPlainText("c");
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("a·b¶\nc"));
    EXPECT_EQ(form.CurrEntry()->ViewItems(lmEnglish), "a b¶c");
    EXPECT_EQ(form.CurrEntry()->TransItems(lmEnglish), "a b\rc");
    EXPECT_TRUE(form.Memo(lmNative)->isReadOnly());
}

} // namespace

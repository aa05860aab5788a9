// Tests of the form translation: items per control, language switches, combo boxes, Qt texts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "FLanguageManager.Gui.h"
#include "FLanguageManager.h"
#include "QvTestSupport.h"
#include "RtlStrings.h"

namespace {

class FormTranslation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static TTempFolder tmp;
        std::string file = tmp / "Qv-Tessaro.csv";
        WriteTextFile(file,
                      Utf8ToWin1252("\"State\";\"Native\";\"Deutsch\";\"English\";\"User\"\r\n"
                                    "1;\"Fenster Titel\";;\"Window title\"\r\n"
                                    "1;\"Datei\";;\"File\"\r\n"
                                    "1;\"Rot\";;\"Red\"\r\n"
                                    "1;\"Grün\";;\"Green\"\r\n"
                                    "1;\"Hinweis Text\";;\"Hint text\"\r\n"
                                    "1;\"Schließen\";;\"Close\"\r\n"));
        if (!LanguageManagerExists()) {
            SetDictionaryFileName(file);
            TLanguageManager::Initialize("lmNative", false, nullptr);
        }
    }
    void SetUp() override { GetLanguageManager()->SetLanguage(lmNative); }
    void TearDown() override { LanguageFormRegistry().Finalize(); }
};

TEST_F(FormTranslation, OnlyRealTextsBecomeItems) {
    QDialog form;
    form.setWindowTitle("Fenster Titel");
    auto* named = new QLabel("lbName", &form);
    named->setObjectName("lbName");
    auto* label = new QLabel("Datei", &form);
    label->setObjectName("lbFile");
    auto* button = new QPushButton("Schließen", &form);
    button->setToolTip("Hinweis Text");
    TLanguageFormEntry* entry = LanguageFormRegistry().Add(&form);
    // title, label, button caption and hint; nothing for the label showing its own name
    EXPECT_EQ(entry->ItemCount(), 4);
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(form.windowTitle(), "Window title");
    EXPECT_EQ(label->text(), "File");
    EXPECT_EQ(named->text(), "lbName");
    EXPECT_EQ(button->text(), "Close");
    EXPECT_EQ(button->toolTip(), "Hint text");
}

TEST_F(FormTranslation, SwitchingTwiceEqualsSwitchingOnce) {
    QDialog form;
    auto* label = new QLabel("Datei", &form);
    int after = 0;
    LanguageFormRegistry().Add(&form, [&](QWidget* sender) {
        EXPECT_EQ(sender, &form);
        ++after;
    });
    GetLanguageManager()->SetLanguage(lmEnglish);
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(label->text(), "File");
    GetLanguageManager()->SetLanguage(lmNative);
    EXPECT_EQ(label->text(), "Datei");
    EXPECT_EQ(after, 3);
}

TEST_F(FormTranslation, ComboBoxKeepsItsSelectionSilently) {
    QDialog form;
    auto* combo = new QComboBox(&form);
    combo->addItems({"Rot", "Grün"});
    combo->setCurrentIndex(1);
    int changes = 0;
    QObject::connect(combo, &QComboBox::currentIndexChanged, [&] { ++changes; });
    LanguageFormRegistry().Add(&form);
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(combo->itemText(0), "Red");
    EXPECT_EQ(combo->itemText(1), "Green");
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(FormTranslation, DestroyedFormsLeaveTheRegistry) {
    auto* form = new QDialog;
    LanguageFormRegistry().Add(form);
    EXPECT_EQ(LanguageFormRegistry().FormEntryCount(), 1);
    delete form;
    EXPECT_EQ(LanguageFormRegistry().FormEntryCount(), 0);
    GetLanguageManager()->SetLanguage(lmEnglish); // nothing left to write into
}

TEST_F(FormTranslation, QtTextsAskTheDictionary) {
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "Schließen"), "Close");
    EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "&Unbekannt"), "&Unbekannt");
}

} // namespace

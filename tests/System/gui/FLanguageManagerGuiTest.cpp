// Tests of the form translation: items per control, language switches, combo boxes, Qt texts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "FLanguageEditor.Gui.h"
#include "FLanguageManager.Gui.h"
#include "FLanguageManager.h"
#include "QvTestSupport.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

namespace {

// Checks that texts of windows are replaced by those of the dictionary when the language changes,
// and that the native ones come back. One language manager with one dictionary, loaded from a
// temporary CSV file, serves the whole suite, so entries added by one test stay for the next. The
// usual path is to build a form with native texts, add it to the registry and then switch the
// language, which writes into the registered forms. Each test starts in the native language, and
// its end empties the registry. The suite restarts the language module before and after itself,
// because the manager is shared by the whole process.
class FormTranslation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, because the folder has to outlive this method: the dictionary is saved back into
        // it when the editor closes.
        static TTempFolder tmp;
        std::string file = tmp / "Qv-Tessaro.csv";
        // The dictionary file is in Windows-1252, so the UTF-8 literals are converted first;
        // "Grün" and "Schließen" would not be found otherwise.
        WriteTextFile(file,
                      Utf8ToWin1252("\"State\";\"Native\";\"Deutsch\";\"English\";\"User\"\r\n"
                                    "1;\"Fenster Titel\";;\"Window title\"\r\n"
                                    "1;\"Datei\";;\"File\"\r\n"
                                    "1;\"Rot\";;\"Red\"\r\n"
                                    "1;\"Grün\";;\"Green\"\r\n"
                                    "1;\"Hinweis Text\";;\"Hint text\"\r\n"
                                    "1;\"Schließen\";;\"Close\"\r\n"
                                    "1;\"Spalte\";;\"Column\"\r\n"
                                    "1;\"Zeile eins\";;\"Row one\"\r\n"
                                    "1;\"Wurzel\";;\"Root\"\r\n"
                                    "1;\"Blatt\";;\"Leaf\"\r\n"
                                    "1;\"Zweig\";;\"Branch\"\r\n"
                                    "1;\"Seite\";;\"Page\"\r\n"));
        // A suite that ran before in the same process may have left a manager on a dictionary
        // of its own: these cases need theirs.
        RestartLanguageModule();
        // The file has to be written and named before the manager is initialized with it.
        SetDictionaryFileName(file);
        TLanguageManager::Initialize("lmNative", true, nullptr);
    }
    // Later suites meet the language module as its start leaves it.
    static void TearDownTestSuite() { RestartLanguageModule(); }
    static void RestartLanguageModule() {
        // The old manager has to go before a new one is set up.
        FLanguageManagerFinalize();
        FLanguageManagerInitialize();
    }
    void SetUp() override { GetLanguageManager()->SetLanguage(lmNative); }
    // other suites' windows must not meet a translated language through the form check
    void TearDown() override {
        // The registry is emptied before the switch, so that the switch has no forms to write
        // into; those of the test body are already destroyed here.
        LanguageFormRegistry().Finalize();
        GetLanguageManager()->SetLanguage(lmNative);
    }
};

TEST_F(FormTranslation, OnlyRealTextsBecomeItems) {
    QDialog form;
    form.setWindowTitle("Fenster Titel");
    auto* named = new QLabel("lbName", &form);
    // Text and object name are the same, as for a label nobody has given a text. Such a text is no
    // item and stays "lbName" in each language.
    named->setObjectName("lbName");
    auto* label = new QLabel("Datei", &form);
    label->setObjectName("lbFile");
    auto* button = new QPushButton("Schließen", &form);
    button->setToolTip("Hinweis Text");
    auto* menuItem = new QAction("Rot", &form);
    TLanguageFormEntry* entry = LanguageFormRegistry().Add(&form);
    // title, label, button caption and hint, menu item; nothing for the label showing its name
    EXPECT_EQ(entry->ItemCount(), 5);
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(form.windowTitle(), "Window title");
    EXPECT_EQ(label->text(), "File");
    EXPECT_EQ(named->text(), "lbName");
    EXPECT_EQ(button->text(), "Close");
    EXPECT_EQ(button->toolTip(), "Hint text");
    EXPECT_EQ(menuItem->text(), "Red");
}

TEST_F(FormTranslation, SwitchingTwiceEqualsSwitchingOnce) {
    QDialog form;
    auto* label = new QLabel("Datei", &form);
    int after = 0;
    // The callback runs after a switch and gets the form itself.
    LanguageFormRegistry().Add(&form, [&](QWidget* sender) {
        EXPECT_EQ(sender, &form);
        ++after;
    });
    GetLanguageManager()->SetLanguage(lmEnglish);
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(label->text(), "File");
    GetLanguageManager()->SetLanguage(lmNative);
    EXPECT_EQ(label->text(), "Datei");
    // Three switches make three calls: English twice and native once. A switch to the language
    // already set counts too, while adding the form does not.
    EXPECT_EQ(after, 3);
}

TEST_F(FormTranslation, ComboBoxKeepsItsSelectionSilently) {
    QDialog form;
    auto* combo = new QComboBox(&form);
    combo->addItems({"Rot", "Grün"});
    // The second entry is chosen because a list that is filled anew could fall back to the first
    // one unnoticed.
    combo->setCurrentIndex(1);
    int changes = 0;
    // Connected after the list is filled and the index set, so that the changes made by the test
    // itself are not counted.
    QObject::connect(combo, &QComboBox::currentIndexChanged, [&] { ++changes; });
    LanguageFormRegistry().Add(&form);
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(combo->itemText(0), "Red");
    EXPECT_EQ(combo->itemText(1), "Green");
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(FormTranslation, DestroyedFormsLeaveTheRegistry) {
    // On the heap, so that the form can be destroyed in the middle of the test.
    auto* form = new QDialog;
    LanguageFormRegistry().Add(form);
    EXPECT_EQ(LanguageFormRegistry().FormEntryCount(), 1);
    delete form;
    // The entry goes with the form, without a call from the program. An entry left behind would
    // make the next switch write into a destroyed window.
    EXPECT_EQ(LanguageFormRegistry().FormEntryCount(), 0);
    GetLanguageManager()->SetLanguage(lmEnglish); // nothing left to write into
}

TEST_F(FormTranslation, QtTextsAskTheDictionary) {
    GetLanguageManager()->SetLanguage(lmEnglish);
    // No form is registered here: Qt asks the installed translators, and the German source text
    // serves as the key.
    EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "Schließen"), "Close");
    // For a text without an entry the source text comes back unchanged, including its "&".
    EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "&Unbekannt"), "&Unbekannt");
}

} // namespace

namespace {

TEST_F(FormTranslation, GridTranslatesOnlyItsHeaders) {
    QDialog form;
    auto* grid = new QTableWidget(2, 2, &form);
    grid->setHorizontalHeaderLabels({"Spalte", "Rot"});
    grid->setVerticalHeaderLabels({"Zeile eins", "Datei"});
    // "Rot" has an entry in the dictionary, so a walk over the cells would show up as "Red".
    grid->setItem(0, 0, new QTableWidgetItem("Rot"));
    LanguageFormRegistry().Add(&form);
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Column");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Red");
    EXPECT_EQ(grid->verticalHeaderItem(0)->text(), "Row one");
    EXPECT_EQ(grid->item(0, 0)->text(), "Rot"); // data cells stay as they are
    // without a fixed column only the header row counts
    grid->verticalHeader()->hide();
    grid->setVerticalHeaderLabels({"Zeile eins", "Datei"});
    GetLanguageManager()->SetLanguage(lmNative);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Spalte");
    EXPECT_EQ(grid->verticalHeaderItem(0)->text(), "Zeile eins");
}

TEST_F(FormTranslation, TreeNodesFromTheFirstTranslationOnly) {
    QDialog form;
    auto* tree = new QTreeWidget(&form);
    // Three levels deep, so the walk has to go down from the root to the leaf.
    auto* root = new QTreeWidgetItem(tree, {"Wurzel"});
    auto* branch = new QTreeWidgetItem(root, {"Zweig"});
    auto* leaf = new QTreeWidgetItem(branch, {"Blatt"});
    auto* empty = new QTreeWidget(&form); // no nodes: no item
    TLanguageFormEntry* entry = LanguageFormRegistry().Add(&form);
    // The tree counts as one item, however many nodes it has.
    EXPECT_EQ(entry->ItemCount(), 1);
    auto* item = dynamic_cast<TLanguageFormTreeView*>(entry->Items(0));
    ASSERT_NE(item, nullptr);
    // Adding the form does not read the nodes yet. The first switch does, and from then on the set
    // of nodes is fixed.
    EXPECT_EQ(item->State(), sCreated);
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(item->State(), sInitialized);
    EXPECT_EQ(root->text(0), "Root");
    EXPECT_EQ(leaf->text(0), "Leaf");
    delete branch; // takes the leaf along
    // Of three nodes the root is left. The item has to forget deleted nodes, or the next switch
    // would write into freed memory.
    EXPECT_EQ(item->NodeCount(), 1);
    auto* later = new QTreeWidgetItem(root, {"Blatt"});
    GetLanguageManager()->SetLanguage(lmNative);
    EXPECT_EQ(root->text(0), "Wurzel");
    EXPECT_EQ(later->text(0), "Blatt");
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(later->text(0), "Blatt"); // added after the first translation: never translated
    // Destroys the root and the node added later; the switch after it has to cope with a tree that
    // still exists but has no known nodes.
    tree->clear();
    EXPECT_EQ(item->NodeCount(), 0);
    GetLanguageManager()->SetLanguage(lmNative);
    (void)empty;
}

TEST_F(FormTranslation, RegisteredAgainAfterFinalizeStartsFromTheNativeTexts) {
    QDialog form;
    auto* label = new QLabel("Datei", &form);
    auto* combo = new QComboBox(&form);
    combo->addItems({"Rot", "Grün"});
    auto* tabs = new QTabWidget(&form);
    // The tab widget takes over the page, so it needs no parent of its own.
    tabs->addTab(new QWidget, "Seite");
    LanguageFormRegistry().Add(&form);
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(tabs->tabText(0), "Page");
    // Finalize drops the registered forms while the form itself lives on, and the manager can
    // still switch languages afterwards.
    GetLanguageManager()->Finalize();
    EXPECT_EQ(LanguageFormRegistry().FormEntryCount(), 0);
    // Sets the text the label already shows, so the program has not given it a new one.
    label->setText(label->text()); // unchanged by the program
    LanguageFormRegistry().Add(&form);
    GetLanguageManager()->SetLanguage(lmNative);
    // "Datei" and not "File": the second registration must not take a translated text for the
    // native one.
    EXPECT_EQ(label->text(), "Datei");
    EXPECT_EQ(combo->itemText(1), "Grün");
    EXPECT_EQ(tabs->tabText(0), "Seite");
    // a text the program has put in since is the new native text
    GetLanguageManager()->SetLanguage(lmEnglish);
    // Set while English is the current language. The remembered "Datei" must give way to it: the
    // last switch then yields "Red", where the old native text would yield "File".
    label->setText("Rot");
    GetLanguageManager()->Finalize();
    LanguageFormRegistry().Add(&form);
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(label->text(), "Red");
}

// A form with two texts that are not in the CSV file, so finding them in the dictionary shows that
// they were collected. Alive counts the instances and reveals one that is not destroyed.
class TCollectedForm : public QDialog {
public:
    TCollectedForm() {
        setWindowTitle("Ganz neuer Fenstertitel");
        new QLabel("Ein neuer Text im Formular", this);
        ++Alive;
    }
    ~TCollectedForm() override { --Alive; }
    static inline int Alive = 0;
};

TEST_F(FormTranslation, AddClassCollectsTheTextsOfAFormClass) {
    TLanguageDictionary& dict = GetLanguageManager()->Dictionary();
    auto has = [&](const std::string& native) {
        for (auto& e : dict.List()) {
            if (e->Native() == native) {
                return true;
            }
        }
        return false;
    };
    // Makes an instance to read its texts and destroys it again: afterwards none is alive and none
    // is registered.
    LanguageFormRegistry().AddClass<TCollectedForm>();
    EXPECT_TRUE(has("Ganz neuer Fenstertitel"));
    EXPECT_TRUE(has("Ein neuer Text im Formular"));
    EXPECT_EQ(TCollectedForm::Alive, 0);
    EXPECT_EQ(LanguageFormRegistry().FormEntryCount(), 0);
    // a class that cannot be made is skipped
    LanguageFormRegistry().AddClass([]() -> QWidget* { throw Exception("kaputt"); });
    EXPECT_EQ(LanguageFormRegistry().FormEntryCount(), 0);
}

TEST_F(FormTranslation, FormCheckRegistersNewOpenForms) {
    // The counts below compare the registry with the open forms, so it has to start empty.
    LanguageFormRegistry().Finalize();
    QDialog first;
    int after = 0;
    LanguageFormRegistry().Add(&first, [&](QWidget*) { ++after; });
    auto* label = new QLabel("Datei");
    QDialog second;
    label->setParent(&second);
    // This switch reaches the first form but not the second, which exists without being
    // registered.
    GetLanguageManager()->SetLanguage(lmEnglish);
    EXPECT_EQ(label->text(), "Datei"); // not registered yet
    // Called directly instead of waiting for the timer.
    LanguageFormRegistry().tmCheckFormsTimer();
    EXPECT_TRUE(LanguageFormRegistry().IsRegistered(&second));
    EXPECT_EQ(label->text(), "File"); // a form found now shows the current language
    // One entry for each open form, so the check has not added the first form a second time.
    EXPECT_EQ(static_cast<int>(OpenForms().size()), LanguageFormRegistry().FormEntryCount());
    GetLanguageManager()->SetLanguage(lmNative);
    // One call for English and one for native. The form check itself neither calls the callback
    // nor replaces it.
    EXPECT_EQ(after, 2); // the callback set before stays
    EXPECT_TRUE(LanguageFormRegistry().AutoTranslate());
    QMessageBox box;
    // Message boxes count as system dialogs and are left out of the open forms, so the form check
    // does not register them.
    EXPECT_TRUE(IsSystemDialog(&box));
    for (QWidget* w : OpenForms()) {
        EXPECT_NE(w, &box);
    }
}

TEST_F(FormTranslation, AnnouncedMessageBoxGetsItsButtonsTranslated) {
    GetLanguageManager()->SetLanguage(lmEnglish);
    QMessageBox box;
    box.setText("Rot");
    QPushButton* close = box.addButton("Schließen", QMessageBox::AcceptRole);
    // The box has to be announced before exec, which does not return until the box is closed.
    LanguageManagerKernel().NotifyTranslateMessageBox();
    QString seen;
    // The delay leaves time for the translation after the box has opened. The caption is read
    // while the box is still up, then accept ends exec.
    QTimer::singleShot(300, &box, [&] {
        seen = close->text();
        box.accept();
    });
    box.exec();
    EXPECT_EQ(seen, "Close");
    // "Rot" has an entry too and would turn into "Red" if the message were translated.
    EXPECT_EQ(box.text(), "Rot"); // a message box gets its buttons only
}

TEST_F(FormTranslation, CommonDialogIsWalkedAndRecorded) {
    GetLanguageManager()->SetLanguage(lmEnglish);
    QMessageBox box;
    box.setWindowTitle("Fenster Titel");
    box.setText("Datei");
    box.addButton("Schließen", QMessageBox::AcceptRole);
    std::vector<std::string> lines = LanguageFormRegistry().TranslateCommonDialog(&box);
    ASSERT_FALSE(lines.empty());
    // The record keeps the texts from before the translation, while the box itself already shows
    // the English ones. The first line is the box, the indented ones its inner widgets.
    EXPECT_EQ(lines[0], "QMessageBox='Fenster Titel'");
    EXPECT_EQ(box.windowTitle(), "Window title");
    EXPECT_EQ(box.text(), "File");
    bool found = false;
    for (const std::string& line : lines) {
        // Searched in all lines, because the place of the button depends on how Qt builds the box.
        found = found || (StartsText("  ", line) && line.find("='Schließen'") != std::string::npos);
    }
    EXPECT_TRUE(found);
    // written for the translator, since changes are allowed here
    std::string file = JoinPath(AppTempDir(), "CommonDialog.txt");
    ASSERT_TRUE(FileExists(file));
    EXPECT_NE(ReadTextFile(file).find("QMessageBox='Fenster Titel'"), std::string::npos);
}

TEST_F(FormTranslation, ClosingTheManagersEditorSavesAndUnregistersTheForms) {
    QDialog form;
    LanguageFormRegistry().Add(&form);
    TLanguageEditorForm* editor = LanguageEditorForm();
    ASSERT_NE(editor, nullptr);
    // Each call returns the same window, so the manager has one editor.
    EXPECT_EQ(editor, LanguageEditorForm());
    EXPECT_TRUE(editor->windowFlags() & Qt::WindowStaysOnTopHint);
    TLanguageDictionary& dict = GetLanguageManager()->Dictionary();
    // Asking for an unknown text adds it to the dictionary, which then counts as changed and gives
    // the editor something to save.
    TranslateText("Ein Text nur für diesen Test");
    ASSERT_TRUE(dict.Changed());
    editor->show();
    // The entry was added after the editor was made, so showing the window has to bring its list
    // up to date.
    EXPECT_EQ(editor->CurrCount(), static_cast<int>(dict.List().size()));
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(dict.Changed());
    // The file is in Windows-1252 and is converted before the search because of the "ü".
    EXPECT_NE(Win1252ToUtf8(ReadTextFile(dict.FileName())).find("Ein Text nur für diesen Test"),
              std::string::npos);
    EXPECT_EQ(LanguageFormRegistry().FormEntryCount(), 0);
}

} // namespace

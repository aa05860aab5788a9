// Tests of control states in ini files on small forms built in code.
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "QvTestSupport.h"
#include "SysHelper.Gui.h"
#include "SysIniFile.Gui.h"

namespace {
// Moves control states through an ini file in both directions and compares the results. The tests
// build small forms in code, store entries through the Write functions or as raw strings, change
// the controls or create fresh ones, and then let the Read functions restore them. The fixture
// opens the ini file for reading and writing inside a temporary folder, and CheckList supplies
// lists whose items start checked. Object names matter here: where a test doesn't name a section
// itself, the section is built from the names of the form and the control.
class TIniControls : public ::testing::Test {
protected:
    TTempFolder Tmp;
    // Members are initialised in declaration order, so Tmp has to stand above Ini, whose path lies
    // in that folder. On destruction the ini file goes first and the folder after it.
    TSysIniFile Ini{Tmp / "controls.ini", TSysIniFile::iReadWrite};

    static QListWidget* CheckList(QWidget* parent, int n) {
        auto* l = new QListWidget(parent);
        for (int i = 0; i < n; ++i) {
            // Passing the list to the constructor appends the item and makes the list its owner.
            auto* item = new QListWidgetItem("item " + QString::number(i), l);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
            item->setCheckState(Qt::Checked);
        }
        return l;
    }
};
} // namespace

TEST_F(TIniControls, CheckListBoxStatesBothWays) {
    QWidget form;
    QListWidget* l = CheckList(&form, 6);
    int clicks = 0;
    OnClick(l) = [&](QObject*) { ++clicks; };
    // One character stands for one item: 1 is checked, g partially checked and 0 unchecked, while
    // the unknown x also gives unchecked. Items 4 and 5 have no character and keep the checked
    // state from CheckList.
    Ini.WriteString("S", "List", "1g0x");
    ReadCheckListBox(Ini, "S", "List", l);
    const Qt::CheckState expected[] = {Qt::Checked,   Qt::PartiallyChecked, Qt::Unchecked,
                                       Qt::Unchecked, Qt::Checked,          Qt::Checked};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(l->item(i)->checkState(), expected[i]) << i;
    }
    // Items 1 to 3 changed state during the read, yet the click handler stayed silent.
    EXPECT_EQ(clicks, 0);

    QListWidget* three = CheckList(&form, 3);
    three->item(0)->setCheckState(Qt::Unchecked);
    three->item(2)->setCheckState(Qt::PartiallyChecked);
    WriteCheckListBox(Ini, "S", "Three", three);
    // The writer uses the digit 2 for partially checked, not the letter g read above. Item 1 was
    // left checked, which gives the 1 in the middle.
    EXPECT_EQ(Ini.ReadString("S", "Three"), "012");
}

TEST_F(TIniControls, MultiControlSectionAndEntries) {
    QWidget form;
    form.setObjectName("FormA");
    auto* panel = new QWidget(&form);
    panel->setObjectName("Panel1");
    auto* box = new QCheckBox(panel);
    box->setObjectName("chkA");
    box->setChecked(true);
    auto* name = new QLineEdit("Meier", panel);
    name->setObjectName("edName");
    auto* pass = new QLineEdit("geheim", panel);
    pass->setObjectName("edPass");
    pass->setEchoMode(QLineEdit::Password);
    auto* memo = new QPlainTextEdit("Notiz", panel);
    memo->setObjectName("mmNote");
    auto* inner = new QCheckBox(memo); // placed inside the memo
    inner->setObjectName("chkInner");
    // The entries land in section FormA.Panel1, with keys made of the object name and a suffix
    // such as .State or .Text. The memo gets no text entry, but the walk still descends into it
    // and stores the check box it contains.
    WriteMultiControl(Ini, "", panel);
    EXPECT_EQ(Ini.ReadInteger("FormA.Panel1", "chkA.State"), 1);
    EXPECT_EQ(Ini.ReadString("FormA.Panel1", "edName.Text"), "Meier");
    EXPECT_NE(Ini.ReadString("FormA.Panel1", "edPass.Text"), "geheim"); // scrambled
    EXPECT_FALSE(Ini.EntryExists("FormA.Panel1", "mmNote.Text"));
    EXPECT_TRUE(Ini.EntryExists("FormA.Panel1", "chkInner.State"));

    // Both controls now differ from what was stored, so the checks below can pass only if the read
    // restores them, the password in clear text.
    pass->setText("x");
    box->setChecked(false);
    ReadMultiControl(Ini, "", panel);
    EXPECT_EQ(pass->text(), "geheim");
    EXPECT_TRUE(box->isChecked());

    // without stored entries a password edit is emptied, a plain edit keeps its text
    ReadMultiControl(Ini, "Other", panel);
    EXPECT_EQ(pass->text(), "");
    EXPECT_EQ(name->text(), "Meier");
}

TEST_F(TIniControls, ComboBoxKeepsItsDesignedItemsWithoutStoredOnes) {
    QWidget form;
    form.setObjectName("F");
    auto* cb = new QComboBox(&form);
    cb->setObjectName("cbKind");
    cb->addItems({"Eins", "Zwei"});
    ReadComboBox(Ini, "", cb);
    EXPECT_EQ(cb->count(), 2);
    cb->addItem("Drei");
    cb->setCurrentIndex(2);
    WriteComboBox(Ini, "", cb);
    QComboBox back(&form);
    back.setObjectName("cbKind");
    // The explicit section is the one the write chose: form name, dot, combo box name. The new box
    // starts empty, so a count of 3 shows that the items were stored along with the selection.
    ReadComboBox(Ini, "F.cbKind", &back);
    EXPECT_EQ(back.count(), 3);
    EXPECT_EQ(back.currentText(), "Drei");
}

TEST_F(TIniControls, HeaderOrderAndWidthsAlsoFromTheOlderKeys) {
    QTableWidget grid(1, 3);
    grid.setObjectName("Grid");
    QHeaderView* h = grid.horizontalHeader();
    h->setSectionsMovable(true);
    // A low minimum leaves room for the narrow stored width of 30.
    h->setMinimumSectionSize(5);
    // In these keys the number is the visual position: Id gives the logical section shown there
    // and W its width. Section 2 comes first with 70 pixels, then section 0 with 30.
    Ini.WriteInteger("H", "Id0", 2);
    Ini.WriteInteger("H", "W0", 70);
    Ini.WriteInteger("H", "Id1", 0);
    Ini.WriteInteger("H", "W1", 30);
    ReadHeaderControl(Ini, "H", h);
    EXPECT_EQ(h->logicalIndex(0), 2);
    EXPECT_EQ(h->logicalIndex(1), 0);
    EXPECT_EQ(h->sectionSize(2), 70);
    EXPECT_EQ(h->sectionSize(0), 30);
    WriteHeaderControl(Ini, "H2", h);
    // The newer form packs one position into one string: logical index, width and quoted caption.
    // The caption is 3 because the table numbers its untitled columns from 1.
    EXPECT_EQ(Ini.ReadString("H2", "Index.0"), "2 70 \"3\"");

    Ini.WriteString("H3", "Index.0", "9 44 \"gone\""); // an ID that no longer exists
    ReadHeaderControl(Ini, "H3", h);
    // The unknown ID 9 moves nothing. Section 2 keeps the first position, and the stored width 44
    // is applied to it.
    EXPECT_EQ(h->logicalIndex(0), 2);
    EXPECT_EQ(h->sectionSize(2), 44);
}

TEST_F(TIniControls, RectFontAndColour) {
    QWidget c;
    c.setGeometry(1, 2, 30, 40);
    WriteControlRect(Ini, "R", &c);
    c.setGeometry(0, 0, 5, 5);
    ReadControlRect(Ini, "R", &c);
    EXPECT_EQ(c.geometry(), QRect(1, 2, 30, 40));
    QFont f("Tahoma", 10);
    WriteFont(Ini, "V", "Title", f, clRed);
    QFont g;
    TColor col = clBlack;
    ReadFont(Ini, "V", "Title", g, col);
    EXPECT_EQ(g.family(), "Tahoma");
    EXPECT_EQ(col, clRed);
    WriteColor(Ini, "V", "Back", clSkyBlue);
    EXPECT_EQ(Ini.ReadString("V", "Back.Color"), "clSkyBlue");
    EXPECT_EQ(ReadColorDef(Ini, "V", "Back", clNone), clSkyBlue);
    Ini.WriteString("V", "Bad.Color", "kein");
    // Text that is no colour yields the caller's default, while ReadColor below takes no default
    // and gives black for a missing entry.
    EXPECT_EQ(ReadColorDef(Ini, "V", "Bad", clAqua), clAqua);
    EXPECT_EQ(ReadColor(Ini, "V", "Missing"), clBlack);
}

// The article management and price import windows on the offscreen platform: the quantity
// grid posting the row that is left, booking the bill of materials' grid while shown modally,
// and the price import closing itself with its result.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "ArticleTestSupport.h"
#include "DbOrg.Gui.h"
#include "Preiseladen.Gui.h"
#include "Stueckliste.Gui.h"

namespace {
// Drives the article management and price import windows through their widgets and checks both
// what they show and what is stored. FillStkl supplies a parts grid that the management form books
// into or out of stock, once passed in directly and once through the parts window's own button.
// Modal windows block their caller, so those tests queue their clicks beforehand. Articles must be
// added before a form is opened on them.
class ArticleFormsGuiTest : public TArticleDbTest {};

// A bill of materials with article 100 on two rows: counts in column 1, numbers in column 2.
void FillStkl(TStklForm& Stkl) {
    // Row 0 is the heading. Article 100 stands on two rows, so one booking adds 2 + 1 = 3 for it
    // and 5 for article 200; the counts are padded with blanks as in the real grid.
    Stkl.Rows.assign(4, TStklRow{});
    const char* cells[4][2] = {{"Stck", "Artikel"}, {"  2", "100"}, {"  5", "200"}, {"  1", "100"}};
    for (int r = 0; r < 4; ++r) {
        Stkl.Rows[r][1] = cells[r][0];
        Stkl.Rows[r][2] = cells[r][1];
    }
}

TEST_F(ArticleFormsGuiTest, QuantityGridPostsTheLeftRow) {
    AddArticle("100", "Winkel", "50", 25);
    AddArticle("200", "Platte", "20", 25);
    TDBOrgForm form;
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), "Artikelverwaltung");
    QTableWidget* grid = form.Grid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text().toStdString(), "Artikel-Nr.");
    // Row 0 must be current before the edit, since it is the move to row 1 that posts the
    // quantity; until then the model has none.
    grid->setCurrentCell(0, 0);
    grid->item(0, 0)->setText("9");
    EXPECT_FALSE(form.Model().Quantity(grid->item(0, 1)->text().toStdString()));
    grid->setCurrentCell(1, 0);
    EXPECT_EQ(form.Model().Quantity(grid->item(0, 1)->text().toStdString()), 9);
    EXPECT_EQ(form.findChild<QPushButton*>("bImport")->toolTip().toStdString(),
              "Mengen aus externer Datei laden");
}

TEST_F(ArticleFormsGuiTest, BooksTheBillOfMaterialsGrid) {
    AddArticle("100", "Winkel", "50", 25);
    AddArticle("200", "Platte", "20", 25);
    TStklForm stkl;
    FillStkl(stkl);
    TStklGridModel model(stkl);
    TDBOrgForm form;
    auto click = [&](const char* Name) { form.findChild<QPushButton*>(Name)->click(); };
    // ExecuteModal does not return before the form closes. The zero timer fires inside its event
    // loop, when the form already holds the grid.
    QTimer::singleShot(0, &form, [&] {
        click("btnAddPartsToDB");
        click("btnSubPartsFromDB");
        // Adding, subtracting and adding again takes article 100 through 3, 0 and 3; without the
        // subtraction it would end at 6.
        click("btnAddPartsToDB");
        EXPECT_EQ(form.Grid()->item(0, 0)->text().toStdString(), "3") << "the grid shows it";
        form.accept();
    });
    // The numbers are the grid's columns: 2 for the article number, 1 for the count.
    EXPECT_EQ(form.ExecuteModal(&model, 2, 1), QDialog::Accepted);
    EXPECT_EQ(form.Model().Quantity("100"), 3);
    EXPECT_EQ(form.Model().Quantity("200"), 5);
    EXPECT_EQ(form.findChild<QPushButton*>("btnAddPartsToDB")->toolTip().toStdString(),
              "Mengen aus Stückliste einbuchen");
    // Closed, the form holds no grid: booking is refused.
    click("btnSubPartsFromDB");
    EXPECT_EQ(Ui.Shown.back().Text, "keine Stückliste zum Ausbuchen vorhanden");
    EXPECT_EQ(form.Model().Quantity("100"), 3);
}

TEST_F(ArticleFormsGuiTest, BillOfMaterialsWindowOpensTheManagement) {
    AddArticle("100", "Winkel", "50", 25);
    AddArticle("200", "Platte", "20", 25);
    TStklWindow w;
    FillStkl(w);
    w.Model->Refresh();
    bool shown = false;
    // An ASSERT in the lambda leaves just the lambda, so "shown" stays false if another window is
    // active, and the check after the click fails too.
    QTimer::singleShot(0, &w, [&] {
        auto* form = qobject_cast<TDBOrgForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        shown = true;
        form->findChild<QPushButton*>("btnAddPartsToDB")->click();
        form->accept();
    });
    w.bBestand->click();
    EXPECT_TRUE(shown);
    // A separate TDBOrg reads the quantities, independent of the window that booked them.
    TDBOrg org;
    EXPECT_EQ(org.Quantity("100"), 3);
    EXPECT_EQ(org.Quantity("200"), 5);
}

TEST_F(ArticleFormsGuiTest, PriceImportShowsAndCloses) {
    AddArticle("100", "Winkel", "50", 25);
    TPreiseForm form;
    form.Model().File = Tmp / "PLIST.csv";
    WriteTextFile(form.Model().File, "100;4,5\n");
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), "Import");
    // Calling the delayed step directly runs the import without waiting for a timer; the form then
    // closes itself as accepted.
    form.Model().OnDelay();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.findChild<QLabel*>("Satz")->text().toStdString(), "100;4,5");
    EXPECT_EQ(form.findChild<QLabel*>("Datei")->text().toStdString(), form.Model().File);
    // The file has one line, so the progress bar ends at 1.
    EXPECT_EQ(form.findChild<QProgressBar*>("Gauge1")->maximum(), 1);
}
} // namespace

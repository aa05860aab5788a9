// The adaptation table's panel on the offscreen platform: the grid view over the table, the
// navigator's buttons, the hint window and the printout into a PDF.
#include <QHeaderView>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>

#include <gtest/gtest.h>

#include "BaseModelObjects.h"
#include "GestalterUtils.h"
#include "Hint.Gui.h"
#include "QvTestSupport.h"
#include "RPS.Gui.h"
#include "SysUiHook.h"

namespace {

using TAdaptation = TBaseModel::TAdaptation;

class RPSPanel : public testing::Test {
protected:
    RPSPanel() { SetCurrentBaseModel(&Model); }
    ~RPSPanel() override { SetCurrentBaseModel(nullptr); }
    TAdaptation& Add(const std::string& Bez) {
        TAdaptation& a = Model.Adaptations().CreateNew();
        a.Bez = Bez;
        a.Anlage = anBmB;
        a.X = a.Y = a.Z = a.U = a.V = "0";
        a.W = "1";
        a.Dir = dirZP;
        a.Spanner = AdaptationObjects::clNone;
        a.SetAktiv(true);
        return a;
    }
    std::string Run(const QString& Program, const QStringList& Args) {
        QProcess p;
        p.start(Program, Args);
        EXPECT_TRUE(p.waitForFinished(20000));
        return p.readAllStandardOutput().toStdString();
    }

    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TBaseModel Model;
};

TEST_F(RPSPanel, GridAndNavigatorShowTheTable) {
    Add("A");
    Add("B");
    TRPSPanel panel;
    panel.resize(600, 500);
    panel.Form().RebuildRPSAdaGrid();
    QTableView* grid = panel.Grid();
    EXPECT_EQ(grid->objectName(), "AdaGrid");
    EXPECT_EQ(grid->model()->rowCount(), 3) << "two rows and the empty one";
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Id");
    EXPECT_EQ(grid->model()->index(1, 8).data().toString(), "B");
    EXPECT_EQ(grid->columnWidth(3), 200);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid->selectionModel()->selectedRows().front().row(), 0) << "the editor's row";

    QPushButton* b1 = panel.NaviButton(1);
    QPushButton* b11 = panel.NaviButton(11);
    EXPECT_EQ(b1->objectName(), "bRPS01");
    EXPECT_EQ(panel.NaviButton(50)->objectName(), "bRPS50");
    EXPECT_EQ(b1->text(), "1");
    EXPECT_EQ(panel.NaviButton(3)->text(), "");
    EXPECT_EQ(b11->x(), 4);
    EXPECT_EQ(b11->y() - b1->y(), 18);
    EXPECT_EQ(panel.NaviButton(10)->x(), 4 + 18 * 9);
    EXPECT_EQ(b1->size(), QSize(16, 16));
}

TEST_F(RPSPanel, HintWindowTakesThePlaceAndLines) {
    Add("A");
    TRPSPanel panel;
    panel.Form().RebuildRPSAdaGrid();
    panel.Form().ShowRPSHint(nullptr, "bRPS01", 0, false);
    THintForm* hint = panel.HintWindow();
    const TRPSHintWindow& h = panel.Form().HintWindow();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->size(), QSize(h.Width, h.Height));
    EXPECT_TRUE(hint->HintMemo()->toPlainText().startsWith(" [1] A"));
    panel.Form().ShowRPSHint(nullptr, "Other", 0, false);
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(RPSPanel, PrintoutPagesInAPdf) {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() ||
        QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        GTEST_SKIP() << "poppler tools missing";
    }
    for (int i = 0; i < 60; ++i) {
        Add("Punkt");
    }
    TRPSPanel panel;
    TTempFolder tmp;
    const std::string file = tmp / "rps.pdf";
    {
        QPdfWriter pdf(QString::fromStdString(file));
        PrintRPSPages(panel.Form().PrintPages(), pdf);
    }
    const QString f = QString::fromStdString(file);
    const std::string info = Run("pdfinfo", {f});
    EXPECT_NE(info.find("Pages:           9\n"), std::string::npos) << info;
    const std::string text = Run("pdftotext", {f, "-"});
    EXPECT_NE(text.find("Position 1 Punkt Aktiv=True Fixiert=False"), std::string::npos);
    EXPECT_NE(text.find("Position 60 Punkt"), std::string::npos);
}

} // namespace

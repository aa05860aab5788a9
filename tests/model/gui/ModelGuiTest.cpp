// The face-cut window and the chamfer/fillet dialog on the offscreen platform: the window
// opens only in the pseudo-modal state, shows the working copy and its pop-up menu, and its
// page "Runden/Fasen" takes the dialog's panel with the edges of the solid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "FChamFill.Gui.h"
#include "FFaceCut.Gui.h"
#include "ModelKernelTestSupport.h"
#include "QvPassStueck.h"

namespace {
// Drives the face-cut window through its real widgets, against an adaptation with two steps and
// one solid. SetUp installs the ticket answers, then initializes the shared FaceCutForm before the
// window is built on it and on ChamFillForm. The tests act on widgets and compare them with the
// state of those forms and with the adaptation's own step list.
class ModelGui : public ModelKernelTest {
protected:
    void SetUp() override {
        ModelKernelTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one must leave too.
        // TearDown still runs after a skip, hence its null test on Window.
        if (IsSkipped()) {
            return;
        }
        Ada = &Model.Adaptations().CreateNew();
        for (const char* line : {"bcAddTop psbCyl DA10 H5", "bcChamFill psbChamfer D2"}) {
            Ada->FaceCutData.PassBoolIndiList.Add().AssignLegacy(line, true);
        }
        Pass = Piece.Add(MakeSolid("passsolid"));
        // The handler reads PseudoModal at each ticket, so a test can change the answer between
        // two calls of show. Without Done the window stays hidden.
        Tickets.OnTicket = [this](TSysTicket* T) {
            if (T->Command() == "cmd.SetPseudoModal" && PseudoModal) {
                T->Done();
            }
            auto* fc = dynamic_cast<TFaceCutTicket*>(T);
            if (fc && fc->Cmd() == fcLoadAllSolids) {
                static_cast<TStringList*>(fc->Data())->AddObject("/s/pass.stp", Pass);
            }
        };
        FaceCutForm().Initialize(Ada);
        Window = std::make_unique<TFaceCutFormGui>(FaceCutForm(), ChamFillForm());
    }
    void TearDown() override {
        if (Window) {
            Window->hide();
            Window.reset();
        }
        // Cleared only after the window is gone, so that tickets sent while hiding or destroying
        // it still find their handler.
        Tickets.OnTicket = nullptr;
        ModelKernelTest::TearDown();
    }
    QListWidget* List(const char* Name) { return static_cast<QListWidget*>(Window->Control(Name)); }

    TBaseModel Model;
    TBaseModel::TAdaptation* Ada = nullptr;
    TQvCustomPassstueck Piece;
    TQvOccElement* Pass = nullptr;
    TTicketRecorder Tickets;
    bool PseudoModal = true;
    std::unique_ptr<TFaceCutFormGui> Window;
};

TEST_F(ModelGui, WindowOpensOnlyInThePseudoModalState) {
    PseudoModal = false;
    Window->show();
    QApplication::processEvents();
    EXPECT_FALSE(Window->isVisible());
    PseudoModal = true;
    Window->show();
    QApplication::processEvents();
    ASSERT_TRUE(Window->isVisible());
    EXPECT_EQ(TFaceCutForm::tsBoolCmds, Window->Pages()->currentIndex());
    EXPECT_FALSE(Window->Pages()->isTabVisible(TFaceCutForm::tsFaceCutPrepare));
    ASSERT_EQ(2, List("clbBoolCmds")->count());
    // The item text drops the prefixes of the stored line: "bcAddTop psbCyl DA10 H5" is listed as
    // "AddTop Cyl DA10 H5".
    EXPECT_EQ("AddTop Cyl DA10 H5", List("clbBoolCmds")->item(0)->text().toStdString());
    EXPECT_EQ(7, List("lbCmdType")->count());
    static_cast<QPushButton*>(Window->Control("btnAddCommand"))->click();
    EXPECT_EQ(3, List("clbBoolCmds")->count());
    QStringList actions;
    for (QAction* a : Window->StepMenu()->actions()) {
        actions << a->text();
    }
    EXPECT_EQ(QStringList({"Eintrag löschen", "Selektierten Eintrag  kopieren",
                           "Alle Einträge kopieren", "Einfügen"}),
              actions);
    // A changed copy, discarded in the close question.
    Hook.Answers = {IDNO};
    // The answer must be queued before close asks its question. The click made three entries in
    // the list, yet the adaptation still has two, so the new step lived only in the working copy.
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(2, Ada->FaceCutData.PassBoolIndiList.Count());
}

TEST_F(ModelGui, ChamFillPageTakesTheDialogsPanel) {
    Window->show();
    QApplication::processEvents();
    // Steps count from 0, so step 1 is the bcChamFill line of SetUp.
    FaceCutForm().SelectStep(1);
    FaceCutForm().PreviewStep(1);
    EXPECT_TRUE(Window->Pages()->isTabVisible(TFaceCutForm::tsChamFill));
    Window->Pages()->setCurrentIndex(TFaceCutForm::tsChamFill);
    ASSERT_EQ(TFaceCutForm::tsChamFill, FaceCutForm().Page());
    QWidget* panel = Window->ChamFill().Panel();
    EXPECT_EQ(Window->Control("tsChamFill"), panel->parentWidget());
    auto* edges = static_cast<QListWidget*>(Window->ChamFill().Control("clbEdges"));
    ASSERT_EQ(12, edges->count());
    edges->item(3)->setCheckState(Qt::Checked);
    // Row and edge share one index: checking row 3 enables edge 3.
    EXPECT_TRUE(ChamFillForm().ChamFill()->EdgeList().Items(3)->Enabled());
    // The window stays open while the page is active; the dialog's abort leaves it.
    Window->close();
    EXPECT_TRUE(Window->isVisible());
    static_cast<QPushButton*>(Window->ChamFill().Control("btnAbort"))->click();
    EXPECT_EQ(TFaceCutForm::tsBoolCmds, Window->Pages()->currentIndex());
    // The panel returns to the dialog, and the close refused above now succeeds.
    EXPECT_EQ(&Window->ChamFill(), panel->parentWidget());
    EXPECT_TRUE(Window->close());
}
} // namespace

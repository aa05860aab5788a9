// The adaptation editor's panel and the console editor's panel on the offscreen platform: the
// widgets show the form models' state and hand the user's input to them.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>
#include <QTreeWidget>

#include "../../builders/BuildersTestSupport.h"
#include "ArticleTestSupport.h"
#include "KonsolenMulti.Gui.h"
#include "Rerovazo.Gui.h"
#include "SysBitmap.h"

namespace {
using TAda = TBaseModel::TAdaptation;

// Runs the two editors' form models with real panels on top and checks both directions: input
// through a widget must arrive in the model, and a change in the model must show in the widget.
// The fixture holds two adaptations with equal values, a clock that the test moves by hand and a
// scheduler that runs only when a pass is called. Most tests build a panel on the shared form and
// then activate one adaptation or both; the console editor test uses a form of its own.
class KonsolenMultiGui : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        TJobScheduler::SetClock(&Clock);
        // Both start out equal, so a test that changes one field of B gets exactly one differing
        // field.
        for (TAda* a : {&A, &B}) {
            a->X = "10";
            a->Y = "20";
            a->Z = "30";
            a->Dir = dirZP;
            a->Anlage = anFlach;
            a->DimAn = "L40 B40";
            a->Spanner = AdaptationObjects::clNone;
            a->SpConn = cnNone;
        }
    }
    void TearDown() override {
        // The scheduler's clock is static and points at a member of this fixture, so it has to be
        // cleared before the fixture is gone.
        TJobScheduler::SetClock(nullptr);
        TArticleDbTest::TearDown();
    }
    BuildersTest::TStepClock Clock;
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TBaseModel Model;
    // A and B refer into Model, and Form is built from Host and *Sched, so the order of these
    // members matters: what is referred to comes first and is destroyed last.
    TAda& A = Model.Adaptations().CreateNew();
    TAda& B = Model.Adaptations().CreateNew();
    THeadlessKonsolenMultiHost Host;
    TKonsolenMultiForm Form{Host, *Sched};
};

TEST_F(KonsolenMultiGui, PanelFollowsTheFormModel) {
    TKonBasePanel panel(Form);
    B.X = "11";
    // A comes first and is the current one, so its 10 is shown. B's 11 differs, which turns X
    // grey, while Y is 20 in both and keeps the window colour.
    Form.DoActivate({&A, &B});
    auto* x = panel.findChild<QLineEdit*>("meX");
    auto* y = panel.findChild<QLineEdit*>("meY");
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->text().toStdString(), "10");
    EXPECT_EQ(x->palette().color(QPalette::Base), ToQColor(clBtnFace)) << "grey in multi-editing";
    EXPECT_EQ(y->palette().color(QPalette::Base), ToQColor(clWindow));
    EXPECT_EQ(panel.findChild<QComboBox*>("cbDirOrg")->currentText().toStdString(), "+Z");
    EXPECT_FALSE(panel.findChild<QCheckBox*>("cbkRerovazo")->isEnabled());

    // typing reaches the model; the job saves a second later
    y->setText("25");
    // QLineEdit sends textEdited only for user input, not for setText, so the signal is emitted by
    // hand to stand for typing.
    emit y->textEdited("25");
    EXPECT_EQ(Form.Ctrl("meY").Text, "25");
    // Moving the clock by 1000 makes the job due for the one pass that follows. It writes 25 to A
    // alone; B keeps 20 until FormHide.
    Clock.T += 1000;
    Sched->ExecutePass("test");
    EXPECT_EQ(A.Y + "|" + B.Y, "25|20") << "the job saves the current one, leaving saves all";
    Form.FormHide();
    EXPECT_EQ(B.Y, "25");

    // a ticket changes the model, and the widget follows
    A.X = "55";
    Form.DoActivate(&A, false);
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, "cmd.RefreshView", "", &A));
    EXPECT_EQ(x->text().toStdString(), "55");
    EXPECT_EQ(x->palette().color(QPalette::Base), ToQColor(clWindow));
}

// The fields that belong to a captioned field stand on its row, and no row is wider than the
// toolbox (400 pixels at most), so nothing is cut off at the page's right edge.
TEST_F(KonsolenMultiGui, CompanionFieldsShareTheirCaptionsRowWithinTheToolboxWidth) {
    TKonBasePanel panel(Form);
    Form.DoActivate(&A, false);
    panel.resize(380, 900);
    panel.show();
    // The centre is mapped to the panel because widgets in different parents have coordinates that
    // can't be compared directly. A missing widget gives -1, which the ASSERT_GE below catches for
    // the owner.
    const auto centre = [&](const char* Name) {
        QWidget* w = panel.findChild<QWidget*>(Name);
        return w ? w->mapTo(&panel, w->rect().center()).y() : -1;
    };
    const std::pair<const char*, const char*> rows[] = {
        {"cbVerstellXYOrg", "spRotVerstellXY"},
        {"cbVerstellXYOrg", "cbAbstecker"},
        {"spKroeX", "spKroeZ"},
        {"cbQuickCplOrg", "spDrombelRot"},
        {"meOff", "spRotAnlage"},
    };
    for (const auto& [owner, companion] : rows) {
        SCOPED_TRACE(companion);
        ASSERT_GE(centre(owner), 0);
        EXPECT_NEAR(centre(companion), centre(owner), 3) << "on the same row";
    }
    // 400 less 30 for the scroll bar leaves 370 pixels for the widest row.
    EXPECT_LE(panel.minimumSizeHint().width(), 400 - 30) << "room for the scroll bar";
}

TEST_F(KonsolenMultiGui, FixedAdaptationDisablesItsWidgets) {
    TKonBasePanel panel(Form);
    A.SetFixed(true);
    Form.DoActivate(&A, false);
    EXPECT_FALSE(panel.findChild<QLineEdit*>("meX")->isEnabled());
    EXPECT_FALSE(panel.findChild<QPushButton*>("bSolidPS")->isEnabled());
    // Fixed shows as the third state of the box, neither on nor off.
    EXPECT_EQ(panel.findChild<QCheckBox*>("cbAktiv")->checkState(), Qt::PartiallyChecked);
}

TEST_F(KonsolenMultiGui, ConsoleEditorPanelShowsTreeAndInlineEdit) {
    TRerovazoForm r;
    // The eighth field places a row in the tree: -1 puts it at the top, 0 puts it below row 0.
    // These two rows therefore give one top node with one child.
    A.StndSL.Add("A1;25;992;L50;;;;-1;1;;;");
    A.StndSL.Add("N7;25;Bolzen mit Bund;DA12 L30;;;;0;2;;;");
    r.SelectAda(&A);
    TRerovazoPanel panel(r);
    r.DoActivateX();
    panel.Sync();
    QTreeWidget* tree = panel.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    tree->collapseItem(tree->topLevelItem(0));
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded()) << "the console tree never collapses";

    // Selected is the row in the list, so the child is 1. The checks use isHidden because the
    // panel is never shown, and isVisible would be false for all its widgets.
    emit tree->itemClicked(tree->topLevelItem(0)->child(0), 0);
    EXPECT_EQ(r.Selected, 1);
    EXPECT_FALSE(panel.InlineEdit()->isHidden());
    EXPECT_TRUE(panel.findChild<QPushButton*>("bDimArt")->isHidden());
    emit tree->itemClicked(tree->topLevelItem(0), 0);
    EXPECT_FALSE(panel.findChild<QPushButton*>("bDimArt")->isHidden());

    auto actions = panel.Popup()->actions();
    ASSERT_GE(actions.size(), 4);
    EXPECT_EQ(actions[3]->text().toStdString(), "Alles Löschen");
    // Deleting everything still leaves the top node, so the list goes from two rows to one. The
    // reset then brings it back to the two rows of StndSL.
    actions[3]->trigger();
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(A.IndiSL.Count(), 1);
    panel.findChild<QPushButton*>("bReset")->click();
    EXPECT_EQ(A.IndiSL.Count(), 2);
}

} // namespace

// The wheel that scrolls the page turns no spin box or combo box that it passes under the
// pointer; one that the designer clicked into takes it.
TEST_F(KonsolenMultiGui, TheWheelScrollsThePageAndTurnsOnlyTheFocusedValue) {
    TKonBasePanel panel(Form);
    // Only 200 pixels high, so that the page has something to scroll.
    panel.resize(380, 200);
    panel.show();
    Form.DoActivate(&A, false);
    auto* scroll = panel.findChild<QScrollArea*>("KonBaseScroll");
    auto* spin = panel.findChild<QSpinBox*>("spKroeX");
    auto* combo = panel.findChild<QComboBox*>("cbPassOrg");
    ASSERT_TRUE(scroll && spin && combo);
    // A delta of -120 is one notch down. Qt hands an ignored wheel event on to the parent widgets,
    // so a box that refuses it lets it reach the scroll area.
    const auto wheel = [](QWidget* W) {
        QWheelEvent E(QPointF(5, 5), W->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(W, &E);
    };
    const int spun = spin->value();
    const int passed = combo->currentIndex();
    wheel(spin);
    wheel(combo);
    EXPECT_EQ(spin->value(), spun);
    EXPECT_EQ(combo->currentIndex(), passed);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << "the page scrolled instead";

    // A widget has the focus only in the active window, so the panel is activated before setFocus.
    QApplication::setActiveWindow(&panel);
    spin->setFocus();
    ASSERT_TRUE(spin->hasFocus());
    wheel(spin);
    EXPECT_EQ(spin->value(), spun - 1) << "a focused value takes the wheel";
    EXPECT_EQ(Form.Ctrl("spKroeX").Text, std::to_string(spun - 1));
}

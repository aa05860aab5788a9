// The collision check window on the offscreen platform, driven by its tickets: the list with
// its states, the mark buttons and boxes, pair entries and selection, and its place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "FCollisionCheck.Gui.h"
#include "IAComm.h"
#include "ModelKernelTestSupport.h"
#include "ModelQv.h"
#include "TestAppFolders.h"

namespace {
// The cast is not checked at run time, so the caller has to name the control's real class. A
// missing control is reported here, but the null pointer is still returned.
template <class T> T* NamedChild(QWidget* W) {
    EXPECT_NE(W, nullptr);
    return static_cast<T*>(W);
}

class CollisionWindow : public ModelKernelTest {
protected:
    void SetUp() override {
        ModelKernelTest::SetUp();
        // A skip in the base SetUp does not end this one, so it has to be asked for before any
        // shape is built.
        if (IsSkipped()) {
            return;
        }
        // Each box has an edge of 10 and is moved by its lower corner to x. A spans 0 to 10 and B
        // 5 to 15, so they overlap by 5, while N at 100 touches neither.
        for (const auto& [x, name] : {std::pair{0.0, "A"}, {5.0, "B"}, {100.0, "N"}}) {
            auto e = TQvElement::CreateLWH(TQvElement::StaticClass(), name, apNone, 10, 10, 10);
            e->Move(SubtractVector3D({x, 0, 0}, e->MinVector()));
            Elements.push_back(Model.Container(gacSonstiges).Add(std::move(e)));
        }
        Elements[2]->SetTag(tgNoCollision);
        Window = std::make_unique<TCollisionCheckFormGui>(Core);
    }
    void TearDown() override {
        // The window works on Core and shows the model's elements, so it goes before the base
        // class clears up.
        Window.reset();
        ModelKernelTest::TearDown();
    }
    // One character for each row in list order: "x" checked, "g" partly checked, "-" unchecked.
    // "xxg" is A and B marked and N excluded by its tag.
    std::string States() const {
        std::string s;
        for (int i = 0; i < Window->Items()->count(); ++i) {
            const Qt::CheckState c = Window->Items()->item(i)->checkState();
            s += c == Qt::Checked ? "x" : c == Qt::PartiallyChecked ? "g" : "-";
        }
        return s;
    }

    TTestAppFolders Folders{"Qv-Tessaro-CollisionGui"};
    TModelQv Model;
    // Not owned: the model's container takes over the elements, and these pointers hold as long as
    // they stay in it.
    std::vector<TQvElement*> Elements;
    TCollisionCheckForm Core;
    std::unique_ptr<TCollisionCheckFormGui> Window;
    TTicketRecorder Tickets;
};
} // namespace

TEST_F(CollisionWindow, CheckAllShowsTheListAndTheButtonsWork) {
    TCollisionCheckTicket all(nullptr, cmdCheckAll, &Model);
    all.Send();
    EXPECT_TRUE(all.IsDone());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(States(), "xx") << "the element without collision is hidden";
    EXPECT_TRUE(NamedChild<QCheckBox>(Window->Control("cbHideNoCollision"))->isChecked());
    NamedChild<QCheckBox>(Window->Control("cbHideNoCollision"))->click();
    EXPECT_EQ(States(), "xxg");

    // Unchecking a row goes straight through to the element as tgTemp; marking all has to take
    // that tag away again.
    Window->Items()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(Elements[1]->Tagged(tgTemp)) << "left out of the checks";
    NamedChild<QToolButton>(Window->Control("btnMarkAll"))->click();
    EXPECT_EQ(States(), "xxg");
    EXPECT_FALSE(Elements[1]->Tagged(tgTemp));
    NamedChild<QToolButton>(Window->Control("btnUnmarkAll"))->click();
    // The excluded element keeps its partly checked state through both buttons.
    EXPECT_EQ(States(), "--g");
    NamedChild<QToolButton>(Window->Control("btnMarkAll"))->click();

    NamedChild<QPushButton>(Window->Control("btnCheckPairs"))->click();
    // Three element rows and one row for the pair. N forms no pair, so the new entry has index 3.
    ASSERT_EQ(Window->Items()->count(), 4) << "one pair entry for A and B";
    NamedChild<QPushButton>(Window->Control("btnCheckPairs"))->click();
    EXPECT_EQ(Window->Items()->count(), 4) << "pair entries are renewed, not added";
    // Forgets the tickets of the earlier clicks, so the count of 1 belongs to the pair row.
    Tickets.Seen.clear();
    Window->Items()->setCurrentRow(3);
    // setCurrentRow does not emit itemClicked, so the signal is sent by hand. One click on the
    // pair selects both partners.
    emit Window->Items()->itemClicked(Window->Items()->item(3));
    ASSERT_EQ(Tickets.Count("cmd.Select"), 1);
    EXPECT_EQ(Tickets.Seen.back().Data, Core.Entries()[3].Obj);
    EXPECT_TRUE(Elements[0]->Selected() && Elements[1]->Selected());

    NamedChild<QCheckBox>(Window->Control("cbIgnoreSibblings"))->click();
    EXPECT_TRUE(Core.CollisionChecker().IgnoreSibblings());
}

TEST_F(CollisionWindow, PlaceIsSavedAndRestored) {
    Window->show();
    QApplication::processEvents();
    Window->setGeometry(40, 50, 1400, 500);
    const QSize kept = Window->size();
    Window->hide();
    Window->resize(Window->minimumSizeHint());
    // Makes sure the hidden window really has another size; otherwise the comparison after showing
    // it again would pass without any restoring.
    ASSERT_NE(Window->size(), kept);
    Window->show();
    QApplication::processEvents();
    EXPECT_EQ(Window->size(), kept);
    Window->close();
    EXPECT_FALSE(Window->isVisible()) << "closing is always allowed";
}

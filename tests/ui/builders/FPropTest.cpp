// The property window with a fake clock: record and controls, the offsets with either
// decimal separator, the live preview after the last change, Cancel, nil; the library view's
// tree from its text file.
#include <gtest/gtest.h>

#include <fstream>

#include "BuildersTestSupport.h"
#include "FProp.h"
#include "QvTestSupport.h"

namespace {

class PropWindow : public testing::Test {
protected:
    void SetUp() override {
        TJobScheduler::SetClock(&Clock);
        Form = std::make_unique<TPropForm>(*Sched);
    }
    // The form goes before the clock is reset, and the clock before the fixture that holds it, so
    // the scheduler class keeps no pointer to a dead object.
    void TearDown() override {
        Form.reset();
        TJobScheduler::SetClock(nullptr);
    }
    // Moves the fake clock on and runs one scheduler pass; no real time goes by.
    void Wait(int Ms) {
        Clock.T += Ms;
        Sched->ExecutePass("TManualKernel");
    }
    BuildersTest::TStepClock Clock;
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    std::unique_ptr<TPropForm> Form;
    TQvProperties Props{"Rahmen1"};
};

} // namespace

TEST_F(PropWindow, RecordIntoControlsAndBack) {
    Props.SetAktiv(true);
    Props.SetEbene(3);
    Props.SetDX(12.5);
    Props.SetDY(-0.25);
    Props.SetDZ(0);
    Props.SetProfileShape(TQvProperties::psFlat90);
    // Runs inside Edit, after the controls were filled from the record and before they are read
    // back, so it can check the first and prepare the second. Returning true confirms.
    Form->ShowModal = [this] {
        EXPECT_EQ(Form->edName, "Rahmen1");
        EXPECT_EQ(Form->edX, "+12,5");
        EXPECT_EQ(Form->edY, "-0,25");
        EXPECT_EQ(Form->edZ, "0");
        EXPECT_EQ(Form->edEbene, "3");
        EXPECT_EQ(Form->rgQuerschnitt, TQvProperties::psFlat90);
        Form->edName = "anders";
        // An empty level is read back as 0, replacing the 3 set above.
        Form->edEbene = "";
        Form->rgProfil = TQvProperties::poZUK;
        return true;
    };
    EXPECT_TRUE(Form->Edit(&Props, nullptr));
    EXPECT_EQ(Props.Name(), "Rahmen1") << "the name is not written back";
    EXPECT_EQ(Props.Ebene(), 0);
    EXPECT_EQ(Props.ProfileOverride(), TQvProperties::poZUK);
    EXPECT_DOUBLE_EQ(Props.DX(), 12.5);
    EXPECT_FALSE(Form->Edit(nullptr, nullptr));
}

TEST_F(PropWindow, OffsetsTakeEitherSeparator) {
    // Besides both separators and signs, text that is empty or no number counts as 0.
    const std::pair<const char*, double> cases[] = {{"12.5", 12.5},   {"12,5", 12.5}, {"+3", 3},
                                                    {"-0,75", -0.75}, {"", 0},        {"abc", 0}};
    for (const auto& [Text, Value] : cases) {
        SCOPED_TRACE(Text);
        EXPECT_DOUBLE_EQ(PropOffsetOf(Text), Value);
    }
}

TEST_F(PropWindow, PreviewOnceAfterTheLastKeyAndCancelKeepsTheRecord) {
    std::vector<double> Previews;
    Form->ShowModal = [&] {
        Form->edX = "5";
        Form->Changed();
        Wait(300);
        Form->edX = "7,5";
        Form->Changed();
        // The second change starts the wait again: 799 ms after the first change but 499 ms after
        // the last there is no preview yet. One more millisecond makes 500 and brings it, with 7.5
        // alone; the further second brings no repeat.
        Wait(499);
        EXPECT_TRUE(Previews.empty());
        Wait(1);
        Wait(1000);
        return false;
    };
    EXPECT_FALSE(Form->Edit(&Props, [&](TQvProperties& P) {
        EXPECT_NE(&P, &Props) << "a local copy";
        Previews.push_back(P.DX());
    }));
    EXPECT_EQ(Previews, std::vector<double>{7.5});
    EXPECT_EQ(Props.DX(), 0) << "cancelled: unchanged";
    Form->Changed();
    Wait(600);
    EXPECT_EQ(Previews.size(), 1u) << "no callback once Edit has ended";
}

TEST(LibView, TreeFromTheIndentedFile) {
    TTempFolder Tmp;
    const std::string FN = Tmp / "Lib.txt";
    // Each leading tab is one level. Binary mode keeps the line ends exactly as given, and the
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // loaded.
    std::ofstream(FN, std::ios::binary) << "Lib1\r\n\tEntry A\r\n\t\tPart\r\n\tEntry B\r\nLib2\r\n";
    const auto Nodes = LoadLibViewTree(FN);
    ASSERT_EQ(Nodes.size(), 5u);
    // Nodes come in file order, so index 2 is "Part" below "Entry A", with two tabs, and index 4
    // is "Lib2" back at the top.
    EXPECT_EQ(Nodes[2].Depth, 2);
    EXPECT_EQ(Nodes[2].Text, "Part");
    EXPECT_EQ(Nodes[4].Depth, 0);
    EXPECT_TRUE(LoadLibViewTree(Tmp / "fehlt.txt").empty());
}

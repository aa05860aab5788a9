// The standard builder's part list for the outputs over a small model: undocked it writes
// nothing, docked it writes through the model's writer, a writer error is shown and reported.
#include <gtest/gtest.h>

#include "BuildersTestSupport.h"
#include "DrawingKernel.h"
#include "FBuilderLog.h"
#include "FQBMain.h"
#include "ModelQv.h"
#include "QvTestSupport.h"
#include "SysIniFile.h"
#include "SysUiHook.h"
#include "SysWin.h"

namespace {

// Shared by the depth and height of both boxes, so the end face of the box at X = 0 and the start
// face of the box at X = 100 are equal squares lying on each other.
constexpr double W = 50;

// A box of 100 x 50 x 50 with its corner at X.
class TBox : public TQvElement {
public:
    TBox(const std::string& Name, double X) : TQvElement(Name, apQv25D, true) {
        SetLWH(100, W, W);
        AddLocalBox(0, 0, 0, 100, W, W);
        Move({X, 0, 0});
    }
    // A test sets this after the model has taken the box over. The export calls TreeInfo while it
    // writes, so the exception comes up in the middle of the writer.
    bool Fail = false;
    std::string TreeInfo() override {
        if (Fail)
            throw Exception("kaputt");
        return TQvElement::TreeInfo();
    }
};

class StandardBuilderExport : public testing::Test {
protected:
    // The model is filled before the form is made over it. The containers own the boxes; A and B
    // are plain pointers into them.
    void SetUp() override {
        BuildersTest::RunProgramScheduler();
        M.Initialize(nullptr, &Base, nullptr);
        // The boxes go into two different containers, so a part list that leaves one group out
        // loses a name.
        A = M.Rahmen().Add(std::make_unique<TBox>("a", 0));
        B = M.Konsolen().Add(std::make_unique<TBox>("b", 100));
        QB = std::make_unique<TQBMF>(
            std::make_unique<BuildersTest::TDrawingKernel>(&Panel), [] { return 0u; }, *Sched,
            std::make_unique<TQBModelQvPort>(M));
        QB->WorkFileName = [this] { return Tmp / "qvx-main.ini"; };
        QB->OnHourglass = [this](bool Busy) { Hourglass.push_back(Busy); };
    }
    // The log form is a single shared instance. Freeing it keeps the messages of one test out of
    // the next.
    void TearDown() override {
        QB.reset();
        TBuilderLogForm::FreeInstance();
    }
    void Dock() {
        TObject Host;
        QB->Execute(qvbShow, &Host, nullptr);
    }
    // The names of the written element sections.
    std::vector<std::string> WrittenNames() {
        TSysIniFile Ini(File, TSysIniFile::iReadOnly);
        std::vector<std::string> Names;
        // Sections count from 1 with four digits, so the first element is read from "Qv-0001".
        // Names other than those of the two boxes are passed over.
        const int N = Ini.ReadInteger("Qv", "N");
        for (int I = 1; I <= N; ++I) {
            const std::string Name = Ini.ReadString(SafeFormat("Qv-%0.4d", {I}), "Name");
            if (Name == "a" || Name == "b")
                Names.push_back(Name);
        }
        return Names;
    }
    inline static TTestPanel Panel{200, 100};
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TBaseModel Base;
    TModelQv M;
    TBox *A = nullptr, *B = nullptr;
    std::unique_ptr<TQBMF> QB;
    std::vector<bool> Hourglass;
    TTempFolder Tmp;
    // Built from Tmp, which therefore has to be declared before it.
    std::string File = Tmp / "Qv.txt";
    TRecordingUiHook Hook;
    // Holds a reference to Hook, so it stands after it and is destroyed before it.
    TUiHookScope HookScope{Hook};
};

} // namespace

TEST_F(StandardBuilderExport, UndockedWritesNothing) {
    EXPECT_FALSE(QB->PrepareExport(File, true));
    EXPECT_FALSE(FileExists(File));
    // The refusal comes before the hourglass is switched on, so not even a true/false pair is
    // seen.
    EXPECT_TRUE(Hourglass.empty());
}

TEST_F(StandardBuilderExport, WritesEveryContainerWithAndWithoutConnections) {
    Dock();
    ASSERT_TRUE(QB->PrepareExport(File, true));
    EXPECT_EQ(WrittenNames(), (std::vector<std::string>{"a", "b"}))
        << "frame and console groups both";
    {
        // The inner block ends this reader's life before the second export writes the same file.
        TSysIniFile Ini(File, TSysIniFile::iReadOnly);
        EXPECT_EQ(Ini.ReadInteger("VB", "N"), 1) << "the two boxes meet end to end";
    }
    EXPECT_FALSE(QB->IsBusy());
    // One switch on and one switch off for the whole export.
    EXPECT_EQ(Hourglass, (std::vector<bool>{true, false}));

    // The second export goes to the same file, so the VB section left by the first one has to
    // disappear.
    ASSERT_TRUE(QB->PrepareExport(File, false));
    TSysIniFile Ini(File, TSysIniFile::iReadOnly);
    EXPECT_FALSE(Ini.SectionExists("VB")) << "no connector data asked for";
    EXPECT_EQ(WrittenNames().size(), 2u);
}

TEST_F(StandardBuilderExport, AWriterErrorIsShownAndReportedAsNotWritten) {
    Dock();
    B->Fail = true;
    EXPECT_FALSE(QB->PrepareExport(File, true)) << "the outputs must stop";
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text,
              "TQBMF.PrepareExport: unerwarteter Fehler beim Schreiben der Bauteilliste\r"
              "Exception=\"kaputt\"");
    EXPECT_FALSE(QB->IsBusy()) << "restored after the error";
    // Looks at the last signal: the hourglass must also go off on the way out through the
    // exception.
    EXPECT_EQ(Hourglass.back(), false);
}

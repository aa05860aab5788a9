// Builder tickets, shared values, the build-break state and the project shortcuts.
#include <gtest/gtest.h>

#include "IAComm.h"
#include "QvTestSupport.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"

namespace {
// Logs tickets as "Command|Params" for as long as the object lives. The controller is given the
// bare this pointer, so the destructor must unregister the same object and method pair, or later
// tickets would go to a destroyed object.
class TTicketLog : public TObject {
public:
    TTicketLog() { TicketController().RegisterTicketHandler(this, &TTicketLog::Handle); }
    ~TTicketLog() override {
        TicketController().UnregisterTicketHandler(this, &TTicketLog::Handle);
    }
    void Handle(TSysTicket* T) {
        Lines.push_back(T->Command() + "|" + T->Params());
        // Done marks the ticket as taken by this object. With Take false the ticket is still
        // logged but stays untaken, which is what the sender's result reports.
        if (Take) {
            T->Done(this);
        }
    }
    std::vector<std::string> Lines;
    bool Take = false;
};

class TCountingHook : public TUiHook {
public:
    void ProcessMessages() override { ++Processed; }
    int Processed = 0;
};
} // namespace

TEST(IAComm, TicketTexts) {
    TTicketLog log;
    TBuilderLogTicket::CreateAndSend(lcWarn, "zu lang");
    TBuilderLogTicket::CreateAndSendSectionMessage(lcError, "Ada-01", "kein Platz");
    SendBuilderFacesLoad(nullptr);
    SendSetSubModel("Idx=2");
    // Both pseudo-modal tickets reach the log. The first returns false because Take is still off,
    // the second returns true once it is on.
    EXPECT_FALSE(SendSetPseudoModal(nullptr, true, nullptr)) << "nobody took it";
    log.Take = true;
    EXPECT_TRUE(SendSetPseudoModal(nullptr, false, nullptr));
    const std::vector<std::string> expected = {
        "lcWarn|Message=\"zu lang\"", "lcError|Section=\"Ada-01\" Message=\"kein Platz\"",
        "cmd.BuilderFacesLoad|",      "cmd.SetSubModel|Idx=2",
        "cmd.SetPseudoModal|True",    "cmd.SetPseudoModal|False",
    };
    EXPECT_EQ(log.Lines, expected);

    // The same object goes in as both leading arguments, yet Data() stays null for a pick. The
    // bitmap ticket below gets it as its third argument and does return it from Data().
    TObject data;
    auto pick = TGlobalMeasureTicket::CreatePickResPoint(&data, &data, "P1", {1, 2, 3}, {0, 0, 1});
    EXPECT_EQ(pick->Cmd(), gmPickResPoint);
    EXPECT_EQ(pick->Data(), nullptr) << "no data object";
    EXPECT_EQ(pick->Name, "P1");
    EXPECT_EQ(pick->Pos[2], 3);
    auto view = TGlobalMeasureTicket::CreateSetPrintDir(&data, &data, vdirZM, 90, 2);
    EXPECT_EQ(view->Command(), "gmSetPrintView");
    EXPECT_EQ(view->ViewDir, vdirZM);
    EXPECT_EQ(view->Rot, 90);
    EXPECT_EQ(view->EdgeWidth, 2);
    EXPECT_EQ(TGlobalMeasureTicket::CreateSetViewDir(nullptr, nullptr, vdirXP, 0, 1)->Cmd(),
              gmSetViewDir);
    auto bmp = TGlobalMeasureTicket::CreateGetViewAsBitmap(nullptr, nullptr, &data);
    EXPECT_EQ(bmp->Data(), &data);
    TFaceCutTicket fc(nullptr, fcBuildAllSolids, &data, 1);
    EXPECT_EQ(fc.Command(), "fcBuildAllSolids");
    EXPECT_EQ(fc.Value, 1);
    // The parameter text is built from the format and the mixed argument list: 3 fills %d and
    // "True" fills %s.
    TICBuilderTicket icb(icbSelect, "Idx=%d NoCheck=%s", {3, "True"}, nullptr);
    EXPECT_EQ(icb.Params(), "Idx=3 NoCheck=True");
    EXPECT_EQ(TFSBuilderCommandHelper::ToString(fsbMakeTemplate), "fsbMakeTemplate");
}

// Reads values shared by the whole process, so it relies on no earlier test having left them
// changed. The -1 start values show that AssignLeftTop really writes its arguments.
TEST(IAComm, SharedValuesStartAsGiven) {
    TCalcVertex v;
    EXPECT_FALSE(v.OnFace);
    EXPECT_TRUE(OptQuaderUebergaenge);
    EXPECT_FALSE(KonsolenDebug);
    EXPECT_FALSE(VRMLUseProtos);
    EXPECT_FALSE(SpannerAktiv);
    EXPECT_FALSE(InternalMode);
    EXPECT_EQ(BuildBreakState(), 0);
    int left = -1, top = -1;
    TMainFormParams::AssignLeftTop(left, top);
    EXPECT_EQ(left, 0);
    TMainFormParams::SetWindowXY(40, 50);
    TMainFormParams::AssignLeftTop(left, top);
    EXPECT_EQ(top, 50);
}

// Walks the shared state through 0 idle, 1 building and 2 break requested. Asking in state 0
// processes no messages, while asking in state 1 does so once, which gives the user's click a
// chance to arrive. A request in state 0 asserts, and a second one in state 2 changes nothing.
TEST(IAComm, BuildBreakInEachState) {
    TCountingHook hook;
    TUiHookScope scope(hook);
    EXPECT_FALSE(BuildBreakRequested());
    EXPECT_EQ(hook.Processed, 0) << "idle: nothing processed";
    EXPECT_THROW(RequestBuildBreak(), EAssertionFailed);
    SetBuildBreakState(1);
    EXPECT_FALSE(BuildBreakRequested());
    EXPECT_EQ(hook.Processed, 1);
    RequestBuildBreak();
    EXPECT_EQ(BuildBreakState(), 2);
    EXPECT_TRUE(BuildBreakRequested());
    RequestBuildBreak();
    EXPECT_EQ(BuildBreakState(), 2);
    // The state outlives the test, and SharedValuesStartAsGiven expects it to be 0.
    SetBuildBreakState(0);
}

// Without a project manager the root folder falls back to the temporary folder. Once a manager
// exists, the same call follows its RootDir, so a path must not be kept across that change.
TEST(IAComm, ProjectShortcuts) {
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-IAComm", "", 0);
    ASSERT_EQ(GlobalProjectManager(), nullptr);
    EXPECT_EQ(MainProjectItem(), nullptr);
    EXPECT_EQ(RootDirFileName("x.txt"), AppTempDir() + "/x.txt");
    EXPECT_EQ(MeasureShapeFileName(), AppTempDir() + "/MeasureShape.txt");
    CreateProjectManager("qvx-main.ini");
    EXPECT_EQ(RootDirFileName("x.txt"), GlobalProjectManager()->RootDir() + "/x.txt");
    TTempFolder tmp;
    TSysProjectManager::TItem* item = nullptr;
    ASSERT_TRUE(GlobalProjectManager()->Load(tmp / "a.qvx", item));
    EXPECT_EQ(MainProjectItem(), item);
    GlobalProjectManager()->Select(item);
    EXPECT_EQ(CurrentProjectItem(), item);
    SysProjectFinalize(); // frees the manager again
}

// The remote console file as tables: what lines 1, 3, 5 and 7 give, the files refused as
// incomplete, the mapping of profiles, contact codes and directions onto a design in memory,
// and the wait with its single message and time-out on a test clock.
#include <gtest/gtest.h>

#include <fstream>

#include "RemoteConsole.h"
#include "SysRegistry.h"
#include "TestAppFolders.h"

using namespace RemoteConsole;

namespace {

// Puts the four arguments at indices 0, 2, 4 and 6 with a "-" between them, so the tests also show
// that the text of the even lines does not matter to the reader.
TStringList File(const std::string& L1, const std::string& L3, const std::string& L5,
                 const std::string& L7) {
    TStringList L;
    for (const std::string& S :
         {L1, std::string("-"), L3, std::string("-"), L5, std::string("-"), L7}) {
        L.Add(S);
    }
    return L;
}

TEST(RemoteConsoleRead, LinesOneThreeFiveSeven) {
    TRemoteData D;
    ASSERT_EQ(ReadLines(File("X=10.5 Y=-20 Z=3", "X=10.5 Y=-20 Z=103", "KB40 Qv25 X=5 Z=-7 VR",
                             "anpkt D20 H30 X2V8"),
                        D),
              TReadResult::Ok);
    EXPECT_EQ(D.P, (TVector3D{{10.5, -20, 3}}));
    EXPECT_EQ(D.Q, (TVector3D{{10.5, -20, 103}}));
    EXPECT_EQ(D.BaseProfile, "KB40");
    EXPECT_EQ(D.AdaProfile, "Qv25");
    EXPECT_EQ(D.DX, 5);
    EXPECT_EQ(D.DY, 0) << "a missing item reads as 0";
    EXPECT_EQ(D.DZ, -7);
    EXPECT_TRUE(D.Adjust);
    EXPECT_EQ(D.Code, "anpkt");
    // D1 keeps everything after the code, D2 only the last token, so X2V8 stands in both. The
    // import test further down shows the two joined again in DimAn.
    EXPECT_EQ(D.D1, "D20 H30 X2V8");
    EXPECT_EQ(D.D2, "X2V8") << "the last token holds X and V";

    // D is filled a second time on purpose: the empty AdaProfile, the false Adjust and the empty
    // D2 also prove that nothing of the first read survives in a record used again.
    ASSERT_EQ(ReadLines(File("X=1", "Z=1", "Qv25", "anFla D10 X5"), D), TReadResult::Ok);
    EXPECT_EQ(D.P, (TVector3D{{1, 0, 0}}));
    EXPECT_EQ(D.AdaProfile, "");
    EXPECT_FALSE(D.Adjust);
    EXPECT_EQ(D.D2, "") << "no V in the last token";
}

TEST(RemoteConsoleRead, IncompleteFiles) {
    struct TCase {
        const char* Why;
        TStringList Lines;
    };
    // Six lines end just before the contact line, index 6, which the reader cannot do without.
    TStringList six;
    for (int I = 0; I < 6; ++I) {
        six.Add("X=1 Y=2 Z=3");
    }
    // Since a missing item reads as 0, two empty point lines both mean the origin and fail for the
    // same reason as P equal to Q. The number cases cover text that a plain conversion may accept
    // as nan or infinity.
    const TCase Cases[] = {
        {"six lines", six},
        {"P equal to Q gives no direction",
         File("X=1 Y=2 Z=3", "X=1 Y=2 Z=3", "Qv25 Qv25", "anPkt")},
        {"both points missing", File("", "", "Qv25 Qv25", "anPkt")},
        {"coordinate beyond the range", File("X=100001", "X=0", "Qv25", "anPkt")},
        {"offset beyond the range", File("X=0", "X=1", "Qv25 Qv25 Y=-200000", "anPkt")},
        {"not a number", File("X=nan", "X=1", "Qv25", "anPkt")},
        {"infinite", File("X=1e999", "X=1", "Qv25", "anPkt")},
        {"no number at all", File("X=abc", "X=1", "Qv25", "anPkt")},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        TRemoteData D;
        std::string Why;
        EXPECT_EQ(ReadLines(C.Lines, D, &Why), TReadResult::Incomplete);
        // Each refusal has to give its reason as text. The pointer for it is optional, as the
        // calls without a third argument show.
        EXPECT_FALSE(Why.empty());
    }
    TRemoteData D;
    // The bound is inclusive on both sides: 100000 and -100000 pass, while 100001 in the table
    // above is refused.
    EXPECT_EQ(ReadLines(File("X=100000", "X=-100000", "Qv25", "anPkt"), D), TReadResult::Ok)
        << "the limit itself is allowed";
    // A file that is not there has a result of its own, so that the wait can stay silent about it
    // and warn only about an incomplete one.
    EXPECT_EQ(ReadFile("/nonexistent/RemoteConsole.txt", D), TReadResult::Missing);
}

TEST(RemoteConsoleMap, ContactCodesAndProfiles) {
    // The codes match in any mixture of cases, and an unknown or empty code falls back to anPkt
    // instead of failing.
    const std::pair<const char*, TAnlage> Codes[] = {
        {"ANBOB", anBoB}, {"anbob", anBoB},   {"AnBmB", anBmB}, {"anpkt", anPkt},
        {"ANLIN", anLin}, {"anfla", anFlach}, {"anXYZ", anPkt}, {"", anPkt},
    };
    for (const auto& [Code, Kind] : Codes) {
        EXPECT_EQ(RemoteContactKind(Code), Kind) << Code;
    }
    EXPECT_EQ(RemoteProfile("Qv25"), pfQv25D);
    EXPECT_EQ(RemoteProfile("Qv40"), pfQv40D);
    EXPECT_EQ(RemoteProfile("KB25"), pfKB25D);
    EXPECT_EQ(RemoteProfile("KB40"), pfKB40D);
    // Unlike the contact codes, profile names are case-sensitive: "qv25" is not Qv25 and gives
    // pfUndefined.
    EXPECT_EQ(RemoteProfile("qv25"), pfUndefined);
    // The number is found behind the V even where the V follows another item without a space, as
    // in X2V8. Without a V the result is 0.
    EXPECT_EQ(ItemV("D20 H30 X2V8"), 8);
    EXPECT_EQ(ItemV("D20 V12"), 12);
    EXPECT_EQ(ItemV("D20"), 0);
}

// A design in memory with the remote mode's adaptation, imported from these lines.
struct TImported {
    TBaseModel Design;
    TBaseModel::TAdaptation* Ada = nullptr;
    std::vector<std::string> ClampCalls;
    explicit TImported(const TStringList& Lines) {
        // PrepareDesign comes first because Import writes into the adaptation it returns. Ada
        // points to that adaptation for the checks of the tests.
        Ada = &PrepareDesign(Design);
        TRemoteData D;
        // EXPECT and not ASSERT, because a fatal assertion of gtest returns from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(ReadLines(Lines, D), TReadResult::Ok);
        // Takes the place of the clamp selection: it records what it was asked for and answers
        // "S1", so a test sees both whether a clamp was looked up and where the answer ends up in
        // DimSp.
        Import(Design, *Ada, D, [this](TSpann S, TSpConn C, TProfil P, int V) {
            ClampCalls.push_back(TEnum<TSpann>::Name(S) + " " + TEnum<TSpConn>::Name(C) + " " +
                                 TEnum<TProfil>::Name(P) + " " + std::to_string(V));
            return std::string("S1");
        });
    }
};

TEST(RemoteConsoleMap, SixDirections) {
    struct TCase {
        const char* Q;
        TDir Dir;
        TAusrichtungAmRahmen Align;
        std::string Seq;
        double X, Y, Z; // the frame's position for P at the origin
    };
    // The frame stands back by 400 against the direction and by 190 on the two other axes. For
    // "X=-1" the direction is negative, so X becomes +400 while Y and Z stay at -190.
    const TCase Cases[] = {
        {"X=1", dirXP, amaXP, "", -400, -190, -190},
        {"Y=1", dirYP, amaY, "RX270", -190, -400, -190},
        {"Z=1", dirZP, amaZP, "", -190, -190, -400},
        {"X=-1", dirXM, amaXM, "RX270 RZ90", 400, -190, -190},
        {"Y=-1", dirYM, amaY, "", -190, 400, -190},
        {"Z=-1", dirZM, amaZM, "RY180", -190, -190, 400},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Q);
        TImported I(File("X=0", C.Q, "Qv25 Qv25", "anPkt D10"));
        EXPECT_EQ(I.Ada->Dir, C.Dir);
        EXPECT_EQ(I.Design.AdaMainAlign, C.Align);
        EXPECT_EQ(I.Design.TMSeq(), C.Seq);
        // The extra parentheses are needed: without them the preprocessor would split the macro's
        // arguments at the commas inside the braces.
        EXPECT_EQ((TVector3D{{I.Design.XPos, I.Design.YPos, I.Design.ZPos}}),
                  (TVector3D{{C.X, C.Y, C.Z}}));
    }
}

TEST(RemoteConsoleMap, PositionRoundingAndOffsets) {
    // The position snaps to the nearest multiple of 40: 59.9 / 40 = 1.4975 goes down to 1, 60 / 40
    // = 1.5 goes up to 2, and -20.5 / 40 = -0.5125 goes to -1.
    TImported A(
        File("X=59.9 Y=60 Z=-20.5", "X=59.9 Y=60 Z=79.5", "KB40 KB25 X=1 Y=2 Z=3 VR", "ANBOB D10"));
    // The adaptation keeps the point as read, with three decimals; only the frame's position is
    // rounded. W is the distance from P to Q, here 79.5 - (-20.5) = 100.
    EXPECT_EQ(A.Ada->X, "59.900");
    EXPECT_EQ(A.Ada->W, "100.000000");
    // 59.9 rounds to 40, 60 to 80, -20.5 to -40; then the offset of dirZP and dx, dy, dz
    EXPECT_EQ((TVector3D{{A.Design.XPos, A.Design.YPos, A.Design.ZPos}}),
              (TVector3D{{40 - 190 + 1, 80 - 190 + 2, -40 - 400 + 3}}));
    EXPECT_EQ(A.Design.Profile, pfKB40D);
    EXPECT_EQ(A.Ada->KPF1, pfKB25D);
    EXPECT_EQ(A.Ada->Pass, psNone) << "no Qv profile: no fitting piece";
    EXPECT_EQ(A.Ada->Options(), "VR");
    EXPECT_EQ(A.Ada->Anlage, anBoB);
    EXPECT_EQ(A.Ada->Spanner, AdaptationObjects::clNone) << "anbob has no clamp";
    EXPECT_EQ(A.Ada->DimSp, "");
    // An empty DimSp alone would not show this: for a contact without a clamp the selection must
    // not even be called.
    EXPECT_TRUE(A.ClampCalls.empty());
    EXPECT_EQ(A.Ada->Status(), astOk);
    EXPECT_TRUE(A.Ada->Aktiv());

    TImported B(File("X=0", "Z=1", "Qv40 Qv25", "anBmB D10 X4V6"));
    EXPECT_EQ(B.Ada->Pass, psMax);
    EXPECT_EQ(B.Ada->DimAn, "D10 X4V6 X4V6") << "D1 and D2 as the file gives them";
    EXPECT_EQ(B.ClampCalls, std::vector<std::string>{"clKnieh cnStnd pfQv25D 6"});
    EXPECT_EQ(B.Ada->DimSp, "S1") << "no V5 for anBmB";
    TImported C(File("X=0", "Z=1", "Qv40 Qv25", "anLin D10"));
    EXPECT_EQ(C.Ada->DimSp, "S1 V5");
    EXPECT_EQ(C.Ada->Spanner, AdaptationObjects::clKnieh);
}

class RemoteWait : public testing::Test {
protected:
    TTestAppFolders Folders{"RemoteWait"};
    std::string FileName = Folders.Tmp / "RemoteConsole.txt";
    std::int64_t Now = 0;
    std::vector<std::string> Shown;
    std::unique_ptr<TRemoteWait> Wait(int Seconds = 600) {
        // The clock and both message handlers capture the fixture, so the wait must not outlive
        // it. As a local of the test body it is destroyed first.
        auto W = std::make_unique<TRemoteWait>(FileName, Seconds, [this] { return Now; });
        W->OnInfo = [this](const std::string& T) { Shown.push_back("info " + T); };
        W->OnIncomplete = [this](const std::string& T) { Shown.push_back("warn " + T); };
        return W;
    }
    // The temporary stream truncates the file and closes it at the end of the statement, so the
    // next poll reads the whole new text.
    void Write(const std::string& Text) { std::ofstream(FileName) << Text; }
    TRemoteWait::TState Step(TRemoteWait& W, bool Escape = false) {
        // The clock moves before the poll, 100 ms a step: the n-th step of a new wait sees n * 100
        // ms gone by.
        Now += 100;
        return W.Poll(Escape);
    }
};

TEST_F(RemoteWait, IncompleteShownOncePerChangeThenImported) {
    auto W = Wait();
    EXPECT_EQ(Step(*W), TRemoteWait::TState::Waiting) << "missing: wait on silently";
    // Five polls of the same unfinished text may give one warning only. The longer text written
    // after them is still incomplete and earns a second one.
    Write("X=1\n");
    for (int I = 0; I < 5; ++I) {
        EXPECT_EQ(Step(*W), TRemoteWait::TState::Waiting);
    }
    Write("X=1\n\nX=2\n");
    Step(*W);
    Step(*W);
    EXPECT_EQ(Shown, (std::vector<std::string>{"warn " + FileName + " unvollständig!",
                                               "warn " + FileName + " unvollständig!"}))
        << "once for each text of the file";
    // Now there are seven lines, the even ones empty. The very next poll imports them, with P at
    // X=1 and Q at X=2.
    Write("X=1\n\nX=2\n\nQv25 Qv25\n\nanPkt D10\n");
    EXPECT_EQ(Step(*W), TRemoteWait::TState::Imported);
    EXPECT_EQ(W->Data().Q[0], 2);
}

TEST_F(RemoteWait, EscapeAndTimeOut) {
    auto W = Wait();
    EXPECT_EQ(Step(*W, true), TRemoteWait::TState::Escaped);
    EXPECT_EQ(Shown, std::vector<std::string>{"info Abbruch durch Benutzer"});
    Shown.clear();
    auto T = Wait(2);
    // Two seconds are twenty steps: 19 * 100 = 1900 ms still wait, the twentieth reaches 2000 ms.
    // Now already stands at 100 from the step above, so the time runs from the creation of the
    // wait and not from clock zero.
    for (int I = 0; I < 19; ++I) {
        ASSERT_EQ(Step(*T), TRemoteWait::TState::Waiting);
    }
    EXPECT_EQ(Step(*T), TRemoteWait::TState::TimedOut);
    EXPECT_EQ(Shown, std::vector<std::string>{"info Abbruch durch Zeitüberschreitung"});
}

TEST(RemoteConsoleSettings, FileAndTimeOutFromSection) {
    // Declared before the registry, so the folder is still there when the registry kept in it is
    // destroyed.
    TTestAppFolders Folders("RemoteSettings");
    TPrivateRegistry Registry(Folders.Tmp / "config");
    EXPECT_EQ(ConsoleFileName(AppSettings(), "/home/u"), "/home/u/RK/RemoteConsole.txt");
    EXPECT_EQ(TimeoutSeconds(AppSettings()), 600);
    // A file name from the settings is used as it stands; the home folder passed in counts only
    // for the default.
    AppSettings().WriteString("Gestalter", "RemoteConsoleFile", "/srv/rk.txt");
    AppSettings().WriteInteger("Gestalter", "RemoteTimeout", 30);
    EXPECT_EQ(ConsoleFileName(AppSettings(), "/home/u"), "/srv/rk.txt");
    EXPECT_EQ(TimeoutSeconds(AppSettings()), 30);
}

} // namespace

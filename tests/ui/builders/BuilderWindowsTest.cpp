// Tests of the small builder windows' cores: the comment window's values, the info window's
// texts, the builder log with its tickets and hide job on a fake clock, the value editor's key
// filter and number texts with the builders' lookups.
#include <gtest/gtest.h>

#include "BuildersTestSupport.h"
#include "FBuilderLog.h"
#include "FEditValue.h"
#include "FQvComment.h"
#include "FQvInfo.h"
#include "IAComm.h"
#include "QvComment.h"
#include "QvStruts.h"
#include "SysGeom3D.h"
#include "SysTicket.h"
#include "SysTMS.h"

namespace {

// Returns an AssertionResult instead of a bool, so a failing EXPECT_TRUE prints both vectors.
// Nearness is the distance between the two points, at most 1e-6, not a comparison per component.
testing::AssertionResult NearV(const TVector3D& A, const TVector3D& B) {
    if (Distance3D(A, B) <= 1e-6) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << A[0] << ", " << A[1] << ", " << A[2] << ") != ("
                                       << B[0] << ", " << B[1] << ", " << B[2] << ")";
}

// The forms keep positions and directions as TMS text. Parsing that text back lets a test compare
// numbers without depending on how the text is formatted. The translation sits in elements 12 to
// 14 of the matrix.
TVector3D TranslationOf(const std::string& TMSText) {
    const TMatrix m = TMSTextToMatrix(TMSText);
    return TVector3D{m[12], m[13], m[14]};
}

// Builds a pick that did hit something: Init supplies the kind, the position and the direction. A
// result without the Init call counts as a pick that hit nothing, which the EnterQv test uses on
// purpose.
std::unique_ptr<TPickObjectResult> PickAt(TQvElement* E, const TVector3D& Pos) {
    auto r = std::make_unique<TPickObjectResult>(E, 0, E->Name(), "");
    r->Init(prPoint, 1, Pos, TVector3D{0, 0, 1});
    return r;
}

} // namespace

// ---- Comment window ----

TEST(QvCommentForm, EnterReplacesOnlyAnEmptyOrNewName) {
    struct TCase {
        const char* Why;
        std::string Before, After;
    };
    const TCase cases[] = {
        {"an empty name takes the proposal", "", "Konsole 1"},
        {"\"Neu\" in any case too", "nEU", "Konsole 1"},
        {"a typed name stays", "Mein Text", "Mein Text"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // A new form for each case, so neither the name nor the reference object of the previous
        // case can carry over.
        TQvCommentForm form;
        form.edName = c.Before;
        TQvElement ref("R", apNone);
        form.Enter(&ref, "Konsole 1", TVector3D{1, 2, 3}, TVector3D{0, 0, 50});
        EXPECT_EQ(form.edName, c.After);
        // The reference object, position and direction are taken over in all three cases. Only the
        // name depends on what was there before.
        EXPECT_EQ(form.RefObject(), &ref);
        EXPECT_TRUE(NearV(TranslationOf(form.edCoord), TVector3D{1, 2, 3}));
        EXPECT_TRUE(NearV(TranslationOf(form.edDir), TVector3D{0, 0, 50}));
    }
}

// The direction runs from the element's centre to the picked point, scaled to a fixed length,
// which is 50 here because no raster is set. A pick at the centre plus (3, 0, 0) gives (50, 0, 0):
// the distance of 3 affects only the direction, not the length. A pick exactly on the centre has
// no direction of its own and falls back to the diagonal.
TEST(QvCommentForm, EnterQvOffsetsAwayFromTheCentreByTwiceTheRaster) {
    TQvElement e("E", apNone);
    e.SetBoxLWH(10, 10, 10);
    const TVector3D c = e.Center();
    int changed = 0;
    TQvCommentForm form;
    form.OnChanged = [&] { ++changed; };

    auto centre = PickAt(&e, c);
    form.EnterQv(&e, centre.get());
    // Each component of the diagonal is 50 / sqrt(3), about 28.87, so that the whole vector is 50
    // long.
    const double l = 50 / std::sqrt(3.0);
    EXPECT_TRUE(NearV(TranslationOf(form.edDir), TVector3D{l, l, l}))
        << "a pick on the centre: (1, 1, 1), 50 long without raster";
    EXPECT_TRUE(NearV(TranslationOf(form.edCoord), c));
    EXPECT_EQ(form.RefObject(), &e);
    EXPECT_EQ(changed, 1);

    auto side = PickAt(&e, AddVector3D(c, TVector3D{3, 0, 0}));
    form.EnterQv(&e, side.get());
    EXPECT_TRUE(NearV(TranslationOf(form.edDir), TVector3D{50, 0, 0}));

    // Never initialised, so it holds no hit. This call and the one with a null pick must both
    // return without firing OnChanged, which leaves the counter at the 2 from the centre and side
    // picks.
    TPickObjectResult nothing(&e, 0, "E", "");
    form.EnterQv(&e, &nothing);
    form.EnterQv(&e, nullptr);
    EXPECT_EQ(changed, 2) << "a pick that hit nothing enters nothing";
}

TEST(QvCommentForm, GetAndSetDataRoundTrip) {
    TQvElement ref("R", apNone);
    TQvComment original("Hinweis");
    original.Strings().Add("Zeile 1");
    original.Strings().Add("Zeile 2");
    original.SetFontStr("\"Arial\" /Size=12 /Color=$ff /Style=B");
    original.SetMemoColor(0x00FF00);
    // A rotation as well as a shift, so the round trip also shows whether the orientation survives
    // and not just the position.
    original.Transform(std::string_view("X10 Y20 Z30 RZ90"));
    original.SetOffset(TVector3D{0, 0, 40});
    original.SetRefObject(&ref);

    TQvCommentForm form;
    form.SetData(original);
    EXPECT_EQ(form.edName, "Hinweis");
    // Starts as a default comment, so the values checked below can only have come through the
    // form.
    TQvComment copy;
    form.GetData(copy);
    EXPECT_EQ(copy.Name(), "Hinweis");
    EXPECT_EQ(copy.Strings().Text(), original.Strings().Text());
    EXPECT_EQ(copy.FontStr(), original.FontStr());
    EXPECT_EQ(copy.MemoColor(), 0x00FF00);
    EXPECT_TRUE(NearV(copy.Offset(), TVector3D{0, 0, 40}));
    EXPECT_EQ(copy.RefObject(), &ref);
    // The form holds the placement as text, so the matrix is compared element by element with a
    // tolerance and not for equality.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(copy.TM()[i], original.TM()[i], 1e-6) << i;
    }
}

// ---- Info window ----

namespace {
// Stands in for the real window. It keeps only the caption of each ShowInfo call, which is enough
// to tell which element was shown and how often.
class TRecordingInfoView : public TQvInfoView {
public:
    void ShowInfo(const TQvInfoTexts& T) override { Shown.push_back(T.Caption); }
    void HideInfo() override { ++Hidden; }
    std::vector<std::string> Shown;
    int Hidden = 0;
};
} // namespace

// The sign is part of the text for positive values too, and zero gets its own sign. Rounding comes
// into it as well: 12.345678 becomes +12.3457, and -0.00001 is so small that it must read as plain
// zero, not as a negative number.
TEST(QvInfoForm, CellTexts) {
    EXPECT_EQ(InfoCellText(0), "±0");
    EXPECT_EQ(InfoCellText(-0.00001), "±0") << "shows as zero";
    EXPECT_EQ(InfoCellText(1), "+1");
    EXPECT_EQ(InfoCellText(-0.5), "-0.5");
    EXPECT_EQ(InfoCellText(12.345678), "+12.3457");
}

TEST(QvInfoForm, TextsOfAnElement) {
    TQvElement e("Klotz", apNone);
    e.Transform(std::string_view("X10 Y-2.5"));
    e.SetTag(tgKonsole);
    e.SetTag(tgDummy);
    const TQvInfoTexts t = QvInfoTextsOf(e);
    EXPECT_EQ(t.Caption, "Klotz(TQvElement) IdCreate=" + std::to_string(e.IdCreate()));
    EXPECT_EQ(t.TMSeq, e.TransformSeq());
    EXPECT_EQ(t.Cells[3][0], "+10") << "the translation stands in grid column 3";
    EXPECT_EQ(t.Cells[3][1], "-2.5");
    // Cells are addressed as column, then row. The element is shifted but not turned, so column 0
    // is the unit vector (1, 0, 0), and its zero entries show the zero sign.
    EXPECT_EQ(t.Cells[0][0], "+1");
    EXPECT_EQ(t.Cells[0][1], "±0");
    EXPECT_EQ(t.Data, "nil");
    EXPECT_TRUE(t.Tags.Contains(tgKonsole));
    EXPECT_TRUE(t.Tags.Contains(tgDummy));
    EXPECT_FALSE(t.Tags.Contains(tgRahmen));
    EXPECT_EQ(t.FaceCaption.size(), 6u);
    EXPECT_EQ(t.GreyCaption.size(), 6u);
    // Checks the first and the last of the 64 positions, since a name inserted or dropped in
    // between would shift the end of the table.
    EXPECT_EQ(QvInfoTagNames()[0], "tgRahmen");
    EXPECT_EQ(QvInfoTagNames()[63], "tgDummy");
}

TEST(QvInfoForm, ExecuteMakesTheWindowOnceAndNilHidesWithoutClearing) {
    // The window is a single shared instance. One left over from earlier would keep its own view,
    // and the factory set below would never be called.
    TQvInfoForm::FreeInstance();
    int made = 0;
    TRecordingInfoView* view = nullptr;
    TQvInfoForm::ViewFactory() = [&] {
        ++made;
        auto v = std::make_unique<TRecordingInfoView>();
        // The form owns the view; this pointer only looks into it and is valid until FreeInstance.
        view = v.get();
        return v;
    };
    TQvElement a("A", apNone), b("B", apNone);
    TQvInfoForm::Execute(&a);
    TQvInfoForm::Execute(&b);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(view->Shown.size(), 2u);
    EXPECT_TRUE(TQvInfoForm::Instance()->Visible());
    TQvInfoForm::Execute(nullptr);
    EXPECT_EQ(view->Hidden, 1);
    EXPECT_FALSE(TQvInfoForm::Instance()->Visible());
    // The first 15 characters end just before the rest of IdCreate, so the comparison does not
    // depend on the element's number.
    EXPECT_EQ(TQvInfoForm::Instance()->Texts().Caption.substr(0, 15), "B(TQvElement) I")
        << "hiding keeps what the window shows";
    TQvInfoForm::FreeInstance();
    // The factory captures local variables by reference, so it has to be removed before the test
    // returns. A later Execute would otherwise write into variables that no longer exist.
    TQvInfoForm::ViewFactory() = nullptr;
}

// ---- Builder log ----

namespace {

// Keeps what the log tells its window, so tests can compare the visible state with the log's own
// list.
class TRecordingLogView : public TBuilderLogView {
public:
    void ShowForm() override { Visible = true; }
    void HideForm() override { Visible = false; }
    // Colors is not emptied here. It lists the background of each line added since the view was
    // made, so it matches Lines by index only until the first clear.
    void ClearLines() override { Lines.clear(); }
    void AddLine(const std::string& Text, TColor Background) override {
        Lines.push_back(Text);
        Colors.push_back(Background);
    }
    void SetMarker(TColor Color) override { Marker = Color; }
    bool Visible = false;
    std::vector<std::string> Lines;
    std::vector<TColor> Colors;
    TColor Marker = 0;
};

// Runs the log on a clock and a scheduler that the test moves by hand. The members depend on their
// order: the log is built last because it needs the scheduler and the view.
class BuilderLog : public testing::Test {
protected:
    void SetUp() override { TJobScheduler::SetClock(&Clock); }
    // The log goes first, while the scheduler and the clock it works with still exist. The clock
    // is then detached, because the scheduler class holds a pointer to a member that dies with the
    // fixture.
    void TearDown() override {
        Log.reset();
        TJobScheduler::SetClock(nullptr);
    }
    // Moves the clock in one jump and then runs a single pass, named after the manual kernel.
    // Nothing happens between two calls, so a hide job takes effect only inside Wait.
    void Wait(int Ms) {
        Clock.T += Ms;
        Sched->ExecutePass("TManualKernel");
    }
    void Send(const std::string& Cmd, const std::string& Params) {
        TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(Cmd, Params, nullptr));
    }
    BuildersTest::TStepClock Clock;
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    // Ownership passes to the log in the next initialiser. The raw pointer stays for the checks
    // and is valid until Log is reset.
    TRecordingLogView* View = new TRecordingLogView;
    std::unique_ptr<TBuilderLogForm> Log =
        std::make_unique<TBuilderLogForm>(*Sched, std::unique_ptr<TBuilderLogView>(View));
};

} // namespace

TEST_F(BuilderLog, LinesIdsColoursAndTheMarker) {
    Log->Show();
    Log->AddMessage(lcInfo, "los");
    Log->AddMessage(lcWarn, "w1");
    Log->AddMessage(lcWarn, "w2");
    Log->AddMessage(lcError, "e1");
    EXPECT_EQ(View->Marker, TBuilderLogForm::WarnColor) << "two warnings beat one error";
    Log->AddMessage(lcError, "e2");
    EXPECT_EQ(View->Marker, TBuilderLogForm::ErrorColor) << "equal counts: the more severe";
    EXPECT_EQ(Log->CurrId(), 5);
    EXPECT_EQ(Log->NonInfoCount(), 4);
    ASSERT_EQ(View->Lines.size(), 5u);
    EXPECT_EQ(View->Lines[1], Log->List()[1]->AsString());
    // A line is separated by semicolons, with the id first and the message last. The second
    // message therefore starts with "2;" and ends with ";w1".
    EXPECT_TRUE(View->Lines[1].starts_with("2;")) << View->Lines[1];
    EXPECT_NE(View->Lines[1].find(";lcWarn;"), std::string::npos);
    EXPECT_TRUE(View->Lines[1].ends_with(";w1"));
    // One colour per message in the order added: information, two warnings, two errors. The colour
    // follows from the category alone.
    EXPECT_EQ(View->Colors, (std::vector<TColor>{16767935, 55295, 55295, 8421616, 8421616}));

    Log->Reset();
    EXPECT_TRUE(View->Lines.empty());
    EXPECT_EQ(View->Marker, clBtnFace);
    Log->AddMessage(lcInfo, "x");
    EXPECT_EQ(Log->CurrId(), 1) << "ids start again at 1";
    EXPECT_EQ(View->Marker, clBtnFace) << "information never colours the marker";
}

// Count is indexed by category, and the first two slots never colour the marker. Among hints,
// warnings and errors the largest count wins and a tie goes to the more severe, so 5 hints beat 1
// error but 2 warnings beat 2 hints.
TEST(BuilderLogMarker, LargestCountWins) {
    using C = TBuilderLogForm::TCount;
    struct TCase {
        const char* Why;
        C Count;
        TColor Marker;
    };
    const TCase cases[] = {
        {"nothing but information", C{3, 9, 0, 0, 0}, clBtnFace},
        {"many hints and one error show the hint", C{0, 0, 5, 0, 1}, TBuilderLogForm::HintColor},
        {"hint and warning equal", C{0, 0, 2, 2, 0}, TBuilderLogForm::WarnColor},
        {"all equal", C{0, 0, 1, 1, 1}, TBuilderLogForm::ErrorColor},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(TBuilderLogForm::MarkerColorOf(c.Count), c.Marker);
    }
}

TEST_F(BuilderLog, TicketsWriteShowAndHide) {
    TBuilderLogTicket::CreateAndSend(lcHint, "Achtung");
    ASSERT_EQ(Log->List().size(), 1u);
    EXPECT_EQ(Log->List()[0]->Msg(), "Message=\"Achtung\"") << "the parameter text unchanged";
    EXPECT_EQ(Log->List()[0]->Cat(), lcHint);

    // SendAndFree returns false although the log reacts to the ticket, so the return value does
    // not tell whether the log was shown.
    EXPECT_FALSE(
        TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>("cmd.ShowLog", "", nullptr)))
        << "never marked done";
    EXPECT_TRUE(View->Visible);
    EXPECT_EQ(Log->List().size(), 1u) << "no parameters: no line";
    // Text sent with the show command becomes a line of its own, without a category and exactly as
    // given.
    Send("cmd.ShowLog", "Start");
    EXPECT_EQ(Log->List().back()->Cat(), lcNone);
    EXPECT_EQ(Log->List().back()->Msg(), "Start");

    Send("cmd.HideLog", "Delay=1000");
    // Stops one millisecond short of the delay. The next step reaches exactly 1000, which shows
    // that a job is due at its time and not only after it.
    Wait(999);
    EXPECT_TRUE(View->Visible);
    Wait(1);
    EXPECT_FALSE(View->Visible);
    EXPECT_FALSE(Log->Visible());
    EXPECT_EQ(Log->HideJob(), nullptr);
}

// A build step done again takes back the error it reported: only the last error of that text,
// not a warning of the same text, and the window shows what is left.
TEST_F(BuilderLog, AWithdrawnErrorLeavesTheListAndTheView) {
    TBuilderLogTicket::CreateAndSend(lcError, "Adaption Ada-06a: keine Konsole");
    TBuilderLogTicket::CreateAndSend(lcWarn, "Adaption Ada-03a: keine Konsole");
    TBuilderLogTicket::CreateAndSend(lcError, "Adaption Ada-03a: keine Konsole");
    TBuilderLogTicket::CreateAndSend(lcError, "Adaption Ada-03a: keine Konsole");
    // The list holds error 06a, warning 03a, error 03a, error 03a at this point. The last entry
    // goes, leaving three lines and two errors. The plain text passed here has to match an entry
    // stored in the form Message="...".
    TBuilderLogTicket::Withdraw("Adaption Ada-03a: keine Konsole");
    ASSERT_EQ(Log->List().size(), 3u);
    EXPECT_EQ(Log->Count()[lcError], 2);
    EXPECT_EQ(Log->List()[1]->Cat(), lcWarn);
    EXPECT_EQ(Log->List()[2]->Msg(), "Message=\"Adaption Ada-03a: keine Konsole\"");
    ASSERT_EQ(View->Lines.size(), 3u);
    EXPECT_EQ(View->Lines[2], Log->List()[2]->AsString());
    TBuilderLogTicket::Withdraw("Adaption Ada-03a: keine Konsole");
    // The call before took the remaining 03a error, so this one finds no match and must change
    // nothing.
    TBuilderLogTicket::Withdraw("Adaption Ada-03a: keine Konsole");
    EXPECT_EQ(Log->List().size(), 2u) << "the warning stays";
    EXPECT_EQ(Log->Count()[lcError], 1);
    {
        // Mutes for as long as the object lives, hence the block around it. The 06a error is still
        // in the list and would be withdrawn without the muting.
        const TBuilderLogTicket::TMuted muted;
        TBuilderLogTicket::Withdraw("Adaption Ada-06a: keine Konsole");
    }
    EXPECT_EQ(Log->Count()[lcError], 1) << "a muted step sent nothing and takes nothing back";
}

// Counted from the first Hide, the job is due at 3000. The ticket at 2000 starts it again with
// 3000, not with the 100 it asks for, so it becomes due at 5000. The window is still open at 2200
// and closes at 5000.
TEST_F(BuilderLog, APendingHideKeepsItsDelayAndATouchCancelsIt) {
    Log->Show();
    Log->Hide(3000);
    Wait(2000);
    Send("cmd.HideLog", "Delay=100");
    Wait(200);
    EXPECT_TRUE(View->Visible) << "restarted with its old delay of 3000";
    Wait(2800);
    EXPECT_FALSE(View->Visible);

    Log->Show();
    Log->Hide(3000);
    Wait(1000);
    Log->ListTouched();
    EXPECT_EQ(Log->HideJob(), nullptr);
    // Well past the 3000 of the cancelled job, so a job that was only hidden from HideJob but
    // still running would show up here.
    Wait(5000);
    EXPECT_TRUE(View->Visible) << "the user keeps the log open by touching it";
}

// ---- Value editor and lookups ----

TEST(EditValue, KeyFilterPerMode) {
    // An empty result means the key is swallowed. Numeric mode turns a comma into a point and
    // drops letters, so an exponent cannot be typed, while backspace must pass for editing to
    // work. The text modes leave the comma alone.
    struct TCase {
        TEditMode Mode;
        char Key;
        std::optional<char> Result;
    };
    const TCase cases[] = {
        {edNumeric, '7', '7'},
        {edNumeric, '.', '.'},
        {edNumeric, ',', '.'},
        {edNumeric, '-', '-'},
        {edNumeric, '+', '+'},
        {edNumeric, '\b', '\b'},
        {edNumeric, 'a', std::nullopt},
        {edNumeric, 'E', std::nullopt},
        {edNumeric, ' ', std::nullopt},
        {edString, 'a', 'a'},
        {edUpper, ',', ','},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.Key) + " in mode " + TEnum<TEditMode>::Name(c.Mode));
        EXPECT_EQ(EditValueKey(c.Mode, c.Key), c.Result);
    }
}

TEST(EditValue, FloatTextsCancelAndPlacement) {
    std::string shown;
    // Types Keys through the filter after the shown text was cleared.
    auto typing = [&](const std::string& Keys, bool Ok) {
        // Plays the part of the user in the edit dialog. Keys and Ok are copied because the
        // returned function outlives the call that made it, while shown is captured by reference
        // so the test can read which text was offered.
        return [&shown, Keys, Ok](std::string& Value, TEditMode Mode) {
            shown = Value;
            Value.clear();
            for (char k : Keys) {
                if (auto c = EditValueKey(Mode, k)) {
                    Value += *c;
                }
            }
            return Ok;
        };
    };
    double v = 2.5;
    EXPECT_TRUE(EditFloatWith(typing("3,75", true), v, 3));
    EXPECT_EQ(shown, "2.5");
    EXPECT_DOUBLE_EQ(v, 3.75);
    EXPECT_TRUE(EditFloatWith(typing("1x2", true), v, 3));
    EXPECT_DOUBLE_EQ(v, 12) << "letters are dropped";
    v = 1.23456;
    EXPECT_FALSE(EditFloatWith(typing("9", false), v, 3));
    // The last argument limits the decimals of the offered text: 1.23456 is shown as 1.235, but
    // 2.5 above gets no trailing zeros. The rounding is for display only and must not reach the
    // value on cancel.
    EXPECT_EQ(shown, "1.235");
    EXPECT_DOUBLE_EQ(v, 1.23456) << "cancel leaves the value";

    int left = 0, top = 0;
    // With the flag set, the position comes from the control: 100 + 5 across, and 200 + 25 + 7
    // down, the 25 being its height. Without it, the last two numbers are the base: 40 + 5 and 50
    // + 7.
    EditValuePlacement({true, 100, 200, 25, 0, 0}, 5, 7, left, top);
    EXPECT_EQ(left, 105);
    EXPECT_EQ(top, 232) << "just below the control";
    EditValuePlacement({false, 100, 200, 25, 40, 50}, 5, 7, left, top);
    EXPECT_EQ(left, 45);
    EXPECT_EQ(top, 57);
}

TEST(BuilderLookups, ElementByNameStrutParentAndModes) {
    TQvContainer root("Root", apNone);
    auto* inner = root.Add(std::make_unique<TQvMolecule>("Inner", apNone));
    auto* deep = inner->Add(std::make_unique<TQvElement>("Tief", apNone));
    auto* top = root.Add(std::make_unique<TQvElement>("Oben", apNone));
    // Starts out non-null, so the null check after the failed search proves that the lookup clears
    // its result and does not leave an old pointer behind.
    TQvElement* found = top;
    // The last argument decides whether nested elements are searched. "Tief" lies inside "Inner",
    // so it is found only with true, whereas "Oben" hangs directly below the root. Case is ignored
    // both ways.
    EXPECT_FALSE(TryFindElementByName(&root, found, "tief", false));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(TryFindElementByName(&root, found, "tief", true));
    EXPECT_EQ(found, deep);
    EXPECT_TRUE(TryFindElementByName(&root, found, "OBEN", false));
    EXPECT_EQ(found, top);
    EXPECT_FALSE(TryFindElementByName(nullptr, found, "Oben", true));
    EXPECT_EQ(found, nullptr);

    TQvStrutUniBase* strut = nullptr;
    // None of the containers above this element is a strut, so the search runs out at the root and
    // leaves a null result.
    EXPECT_FALSE(TryFindStrutUniParent(deep, strut));
    EXPECT_EQ(strut, nullptr);
    TQvStrutUniFlex uni;
    auto* part = uni.Add(std::make_unique<TQvMolecule>("Teil", apNone));
    auto* bolt = part->Add(std::make_unique<TQvElement>("Bolzen", apNone));
    EXPECT_TRUE(TryFindStrutUniParent(bolt, strut));
    EXPECT_EQ(strut, &uni) << "the nearest strut above";
    EXPECT_TRUE(TryFindStrutUniParent(&uni, strut)) << "the strut itself";

    // The third argument is the fallback, returned when the parameter is absent or its value is no
    // known name. Names must be given in full: "iclEdit" is recognised, "edit" is not.
    EXPECT_EQ(ScanViewerEditMode("Mode", "X=1 Mode=vemMeasure", vemSelect), vemMeasure);
    EXPECT_EQ(ScanViewerEditMode("Mode", "Mode=vemNichts", vemSelect), vemSelect);
    EXPECT_EQ(ScanViewerEditMode("Mode", "", vemComment), vemComment);
    EXPECT_EQ(ScanICLoadMode("Mode", "Mode=iclEdit NoCheck=True", iclNone), iclEdit);
    EXPECT_EQ(ScanICLoadMode("Mode", "Mode=edit", iclNone), iclNone);
}

// The adaptation editor: the plausibility checks as tables, and the form model filled, marked,
// checked and saved on a small design with a manual job clock and ticket spies.
#include "../../Display/TestAppFolders.h"
#include "../builders/BuildersTestSupport.h"
#include "ArticleTestSupport.h"
#include "KonsolenMulti.h"
#include "QvGlobalUtils.h"
#include "Rerovazo.h"
#include "SysTicket.h"

namespace {
using TAda = TBaseModel::TAdaptation;
using TTexts = std::vector<std::string>;
using F = TKonsolenMultiForm;

// Every ticket sent while it lives: command, parameters and data.
class TTicketSpy : public TObject {
public:
    // Command and parameters are copied into strings because a ticket sent with SendAndFree is
    // gone after the call. Data stays a bare pointer that the spy neither owns nor follows, so it
    // is fit for comparing addresses and nothing more.
    struct TSeen {
        std::string Cmd, Params;
        TObject* Data;
    };
    // Registration and the destructor must name the same object and method, or the controller
    // would keep a pointer to a spy that no longer exists.
    TTicketSpy() { TicketController().RegisterTicketHandler(this, &TTicketSpy::Handle); }
    ~TTicketSpy() override {
        TicketController().UnregisterTicketHandler(this, &TTicketSpy::Handle);
    }
    // The ticket is recorded before it is answered. Commands other than cmd.AddToInfo are left
    // unanswered, so the spy does not take them away from the form under test.
    void Handle(TSysTicket* T) {
        Seen.push_back({T->Command(), T->Params(), T->Data()});
        if (T->Command() == "cmd.AddToInfo") {
            T->Done(this); // as the main window's info panel does
        }
    }
    // The tickets of one command, as "params".
    TTexts Of(const std::string& Cmd) const {
        // The match is exact and case-sensitive, and the result keeps the order of sending. A
        // command that was not sent gives an empty list, which tests use to prove silence.
        TTexts r;
        for (const TSeen& s : Seen) {
            if (s.Cmd == Cmd) {
                r.push_back(s.Params);
            }
        }
        return r;
    }
    // Public so that a test can clear it after activation. Otherwise the tickets of DoActivate
    // would be counted with those of the step being tested.
    std::vector<TSeen> Seen;
};

// ---- the checks ----

TEST(AdaUtils, ClampKindAgainstEveryContactKind) {
    // The contact kinds each clamp kind holds, by short name; anBoB under clKnieh is the
    // standard-bolt rule below.
    const std::map<TSpann, std::string> allowed{
        {clUndefined, ""},
        {clKnieh, "Kat BmB Pkt Lin Flach Rhomb Cross Pass"},
        {clNiedf, "Kat BmB BoB Pkt Lin Flach Stop Pass"},
        {clFeder, "Kat BmB Pkt Lin Flach Pass"},
        {clSchrb, "Kat BmB Flach Rhomb Cross Pass"},
        {clPratz, "Kat BmB Pkt Lin Flach Rhomb Cross Pass"},
        {clHaken, "BmB"},
        {clGurt, "Kat BmB BoB Pkt Lin Flach"},
        {clMagnet, "BmB Flach"},
        {clSauger, "Pkt Flach"},
        {AdaptationObjects::clNone, "*"},
        {clKlemmh, "Kat BmB Pkt Flach"},
        {clGlocke, "BmB BoB Pkt Flach Rhomb Cross Pass"},
    };
    // The loop has no end condition and leaves by the break at Last(), so no value past the
    // enumeration is formed. Since at() throws for a missing key, a clamp kind added without a row
    // in the table fails here.
    for (TSpann s = TEnum<TSpann>::First();; s = TSpann(int(s) + 1)) {
        SCOPED_TRACE(TEnum<TSpann>::Name(s));
        // Blanks around the list and around the searched name make the search match whole words.
        // The row "*" becomes " * " and accepts any contact kind, while an empty row becomes two
        // blanks and matches none.
        const std::string list = " " + allowed.at(s) + " ";
        for (TAnlage a = TEnum<TAnlage>::First();; a = TAnlage(int(a) + 1)) {
            SCOPED_TRACE(TEnum<TAnlage>::Name(a));
            // Cuts the two-letter prefix, so anBmB is looked up as "BmB".
            const std::string name = TEnum<TAnlage>::Name(a).substr(2);
            const bool expect = list == " * " || list.find(" " + name + " ") != std::string::npos;
            // The argument works both ways: it brings in the article text and takes out the
            // message. N99999 does not count as the standard bolt, so anBoB under clKnieh is
            // refused here, as its row says. On success the text must come back empty.
            std::string res = "N99999";
            EXPECT_EQ(TAdaUtils::SpannerOk(a, s, res), expect);
            EXPECT_EQ(res, expect ? "" : "Anlage-/Spannerkombination nicht erlaubt!");
            if (a == TEnum<TAnlage>::Last()) {
                break;
            }
        }
        if (s == TEnum<TSpann>::Last()) {
            break;
        }
    }
}

TEST(AdaUtils, ClampKindAgainstEveryConnection) {
    // Only the kinds listed here are tested, because the loop below walks this map and not the
    // enumeration. A new clamp kind therefore needs a row by hand. clNone is the one kind that
    // also accepts the undefined connection.
    const std::map<TSpann, std::string> allowed{
        {clUndefined, ""},
        {clKnieh, "Stnd MR16 MR25 MR40 MR50 Rasterschelle Spannerblech None"},
        {clNiedf, "Stnd None"},
        {clPratz, "Stnd None"},
        {clHaken, "Stnd None"},
        {clKlemmh, "Stnd None"},
        {clFeder, "None"},
        {clSchrb, "None"},
        {clGurt, "None"},
        {clMagnet, "None"},
        {clSauger, "None"},
        {clGlocke, "None"},
        {AdaptationObjects::clNone, "Undefined Stnd MR16 MR25 MR40 MR50 Rasterschelle "
                                    "Spannerblech None"},
    };
    for (const auto& [s, list] : allowed) {
        SCOPED_TRACE(TEnum<TSpann>::Name(s));
        // Counts from 0 up to cnNone, so cnNone has to stay the last connection for the table to
        // cover them all.
        for (int c = 0; c <= int(cnNone); ++c) {
            const std::string name = TEnum<TSpConn>::Name(TSpConn(c)).substr(2);
            const bool expect = (" " + list + " ").find(" " + name + " ") != std::string::npos;
            // Unlike SpannerOk, which clears the text on success, this check must leave it as it
            // was. The word "before" makes a wrongly cleared text visible.
            std::string res = "before";
            EXPECT_EQ(TAdaUtils::SpannerConnOk(s, TSpConn(c), res), expect) << name;
            EXPECT_EQ(res, expect ? "before" : "Spanner-/Anbindungskombination nicht erlaubt!");
        }
    }
}

TEST(AdaUtils, PositionDirectionDimensionsAndCompleteness) {
    // Each row binds its arguments in a lambda, so checks with different signatures can share one
    // table. The lambda receives the text that takes the message.
    struct TCase {
        const char* Why;
        std::function<bool(std::string&)> Check;
        bool Ok;
        const char* Msg;
    } cases[] = {
        {"zeros are a position, texts are not parsed",
         [](std::string& r) { return TAdaUtils::PosOk("0", "0", "x", r); }, true, ""},
        {"one empty coordinate", [](std::string& r) { return TAdaUtils::PosOk("1", "", "3", r); },
         false, "Position nicht vollständig!"},
        {"a direction", [](std::string& r) { return TAdaUtils::DirOk(dirZM, r); }, true, ""},
        {"no direction", [](std::string& r) { return TAdaUtils::DirOk(dirUndefined, r); }, false,
         "Ungültige Anlagerichtung!"},
        {"direction text", [](std::string& r) { return TAdaUtils::DirTOk("-Y", r); }, true, ""},
        {"sign last", [](std::string& r) { return TAdaUtils::DirTOk("Y-", r); }, false,
         "Ungültige Anlagerichtung!"},
        {"case-sensitive", [](std::string& r) { return TAdaUtils::DirTOk("+y", r); }, false,
         "Ungültige Anlagerichtung!"},
        {"dimensions given",
         [](std::string& r) { return TAdaUtils::DimOk(anBmB, "L10", false, r); }, true, ""},
        {"individual console needs none",
         [](std::string& r) { return TAdaUtils::DimOk(anFlach, "", true, r); }, true, ""},
        {"no dimensions", [](std::string& r) { return TAdaUtils::DimOk(anBmB, "", false, r); },
         false, "Anlage-Dimensionen nicht vollständig!"},
        {"a face rest by length and width",
         [](std::string& r) { return TAdaUtils::DimOk(anFlach, "L20 B10 H40 D0 ", false, r); },
         true, ""},
        {"a round face rest",
         [](std::string& r) { return TAdaUtils::DimOk(anFlach, "D30 H10", false, r); }, true, ""},
        {"a face rest with the pin's text builds no rest",
         [](std::string& r) { return TAdaUtils::DimOk(anFlach, "DA20 DB10 L20", false, r); }, false,
         "Anlage-Dimensionen passen nicht zur Flächenanlage (L.. B.. oder D..)!"},
        {"the positioning kit's face rest by its variant",
         [](std::string& r) { return TAdaUtils::DimOk(anFlach, "V3", false, r); }, true, ""},
        {"a line rest needs its width",
         [](std::string& r) { return TAdaUtils::DimOk(anLin, "L50 H40 D5", false, r); }, false,
         "Anlage-Dimensionen passen nicht zur Firstanlage (L.. B..)!"},
    };
    // Every row starts with a fresh, empty text, so the message of a failed row cannot leak into
    // the next one.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        std::string res;
        EXPECT_EQ(c.Check(res), c.Ok);
        EXPECT_EQ(res, c.Msg) << "a passing check leaves Res untouched";
    }

    TBaseModel bm;
    TAda& a = bm.Adaptations().CreateNew();
    std::string res = "old";
    // A toggle clamp needs its own dimensions in DimSp. The new adaptation has none yet, so the
    // first call fails, and one article text is enough to pass the second.
    a.Spanner = clKnieh;
    EXPECT_FALSE(TAdaUtils::CompleteOk(a, res));
    EXPECT_EQ(res, "Anlagedefinition unvollständig!");
    a.DimSp = "N1";
    EXPECT_TRUE(TAdaUtils::CompleteOk(a, res));
    EXPECT_EQ(res, "") << "cleared on success";
    // DimSp is emptied again so that the kinds below pass because they need no clamp dimensions,
    // not because of the text left over from clKnieh.
    a.DimSp.clear();
    for (TSpann s : {clFeder, clSchrb, clGurt, clMagnet, AdaptationObjects::clNone}) {
        a.Spanner = s;
        EXPECT_TRUE(TAdaUtils::CompleteOk(a, res)) << TEnum<TSpann>::Name(s);
    }
}

// Gives the article checks a small database with two entries: 100200, which is accepted as the
// standard bolt, and 100300, which exists but is not one. Tests needing a missing article use a
// number outside these two.
class AdaUtilsDb : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        AddArticle("100200", "Bolzen Standard", "D12 L30", 25);
        AddArticle("100300", "Auflage", "L40 B40", 25);
    }
    // As a member it exists before SetUp and outlives TearDown, so the file that a test writes
    // below AppResDir() lands in the folders set up for the test.
    TTestAppFolders Folders{"Qv-Tessaro-Ada"};
};

TEST_F(AdaUtilsDb, ArticleKnownMissingUserDefinedOrNone) {
    std::string res;
    // The article number is what follows the N up to the blank, so "V1" does not disturb the
    // lookup. The message for a missing article quotes the number without the N.
    EXPECT_TRUE(TAdaUtils::ArtikelOk("N100300 V1", res));
    EXPECT_FALSE(TAdaUtils::ArtikelOk("N555555", res));
    EXPECT_EQ(res, "Artikel \"555555\" nicht in der Datenbank gefunden!");
    // The same number was refused just above. A file named after it in the wrl folder is all that
    // changes, so the file alone must turn the answer.
    ForceFolderPath(JoinPath(AppResDir(), "wrl"));
    WriteTextFile(JoinPath(AppResDir(), "wrl/555555.wrl"), "x");
    res.clear();
    EXPECT_TRUE(TAdaUtils::ArtikelOk("N555555", res)) << "a user-defined visual part";
    // Closing comes last because the lookups above need the open database. A text without an N
    // number has to pass without it.
    GetSysDatabase().Close();
    EXPECT_TRUE(TAdaUtils::ArtikelOk("L50 B50 H20", res)) << "no article, no database call";
}

TEST_F(AdaUtilsDb, BoltWithoutCollarUnderToggleClampOnlyForStandardBolt) {
    // Res carries the article into the check. With 100200 the pair passes although the clKnieh row
    // of the table above does not list BoB.
    std::string res = "N100200";
    EXPECT_TRUE(TAdaUtils::SpannerOk(anBoB, clKnieh, res));
    EXPECT_EQ(res, "");
    res = "N100300";
    EXPECT_FALSE(TAdaUtils::SpannerOk(anBoB, clKnieh, res));
    // The text must be set again, since the failed call replaced the article with its message.
    res = "N100300";
    EXPECT_TRUE(TAdaUtils::SpannerOk(anBoB, clNiedf, res)) << "holds any bolt";
}

// ---- the form model ----

class TSpyHost : public THeadlessKonsolenMultiHost {
public:
    // The answers of the host come from plain fields that a test sets, and the calls it receives
    // are collected for comparison. No window is needed.
    bool OnlyStndChecked() override { return OnlyStnd; }
    void Check(TCheckJob J) override { Checks.push_back(TEnum<TCheckJob>::Name(J)); }
    // Keeps the last text per panel, so an expectation on a panel sees the final state and not the
    // texts before it.
    void SetStatusBarPanel(int P, const std::string& T) override { Panels[P] = T; }
    bool AdaTabVisible() override { return TabVisible; }
    void SetAdaTabCaption(const std::string& C) override { Caption = C; }
    void BuildStndSLForMeasure(TAdaptation*) override { ++MeasureBuilds; }
    // The literal text "LATHE" stands for a contact with lathe step and wire, so a test switches
    // this path on by writing it to DimAn.
    bool HasLatheStepAndWire(const std::string& D) override { return D == "LATHE"; }
    void OpenLatheWindow(TAdaptation*) override { ++LatheOpened; }
    // View 1 is reported as hidden and the others as shown, so the form's boxes cannot all match
    // by accident when they copy the builder's state.
    bool BuilderShowState(int W) override { return W != 1; }
    // Recorded as number and sign, for example "1+" for showing view 1, in one list with the
    // refresh and face-cut calls so that their order can be compared.
    void SetBuilderShowState(int W, bool V) override {
        Builder.push_back(std::to_string(W) + (V ? "+" : "-"));
    }
    void RefreshBuilderView() override { Builder.push_back("refresh"); }
    void SetInfo(const std::string& T) override { Info = T; }
    void ShowFaceCutWindow() override { Builder.push_back("facecut"); }
    bool DefaultsForNewChecked() override { return DefaultsForNew; }
    bool OnlyStnd = false, TabVisible = true, DefaultsForNew = false;
    TTexts Builder;
    std::string Info;
    TTexts Checks;
    std::map<int, std::string> Panels;
    std::string Caption;
    int MeasureBuilds = 0, LatheOpened = 0;
};

// Fixture for the form tests: a real form on an empty model, with a spy as host and time that
// stands still until a test moves it. The clock and the current model are set globally, so SetUp
// installs both before the form is built, and TearDown destroys the form first and then takes them
// back.
class KonsolenMultiForm : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        TJobScheduler::SetClock(&Clock);
        SetCurrentBaseModel(&Model);
        Form = std::make_unique<F>(Host, *Sched);
        Form->SetRerovazo(&Rerovazo);
        // Started after the form is built, so the recorded lines begin with what the test itself
        // sets off.
        Log = std::make_unique<TLogRecorder>();
    }
    void TearDown() override {
        // The form goes first, while the model and the clock it works with are still in place.
        // After that the global pointers are reset, because the members they point to die with the
        // fixture.
        Form.reset();
        SetCurrentBaseModel(nullptr);
        TJobScheduler::SetClock(nullptr);
        TArticleDbTest::TearDown();
    }
    // A complete adaptation that passes every check.
    TAda& NewAda() {
        // A face rest with length and width, no clamp and no connection, which is the combination
        // the fewest checks object to. Tests spoil one value to provoke one message. Messages
        // number the adaptations by creation, the first as RPS-01.
        TAda& a = Model.Adaptations().CreateNew();
        a.X = "10";
        a.Y = "20";
        a.Z = "30";
        a.Dir = dirZP;
        a.Anlage = anFlach;
        a.DimAn = "L40 B40";
        a.Spanner = AdaptationObjects::clNone;
        a.SpConn = cnNone;
        a.SetAktiv(true);
        return a;
    }
    // The clock jumps by the whole amount and then one pass runs. Advance(5000) is therefore one
    // look at the due jobs and not a series of passes, and the point in time at which a job fires
    // is found by splitting the step.
    void Advance(int Ms) {
        Clock.T += Ms;
        Sched->ExecutePass("test");
    }
    // Status messages travel as tickets whose command is the status name, such as statStopK, so
    // the spy's lookup serves for them too.
    TTexts Signals(const char* Status) const { return Spy.Of(Status); }

    // kind changes look for template files in the application folders
    TTestAppFolders Folders{"Qv-Tessaro-Ada"};
    // The form keeps references to objects declared above it. Members are destroyed in reverse
    // order, so Form has to stay below them.
    BuildersTest::TStepClock Clock;
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TBaseModel Model;
    TSpyHost Host;
    TRerovazoForm Rerovazo;
    TTicketSpy Spy;
    std::unique_ptr<F> Form;
    std::unique_ptr<TLogRecorder> Log;
};

TEST_F(KonsolenMultiForm, MultiEditingMarksTheOneDifferingField) {
    TAda& a = NewAda();
    TAda& b = NewAda();
    // The two adaptations are otherwise equal, so meX is the one control that has no common value
    // to show.
    b.X = "11";
    Form->DoActivate({&a, &b});
    EXPECT_TRUE(Form->MultiEditing());
    for (const F::TMapRow& r : F::ControlMap()) {
        const std::string name = r.Control;
        SCOPED_TRACE(name);
        EXPECT_EQ(Form->IsGrey(name), name == "meX");
        EXPECT_EQ(Form->Ctrl(name).Enabled, name != "cbkRerovazo")
            << "multi-editing greys, never disables";
    }
    EXPECT_EQ(Host.Caption, "Adaptionen 1,2");
    EXPECT_EQ(Host.Panels[3], "Multi-Editing Adaptionen 1,2");
    EXPECT_FALSE(Form->Ctrl("cbkRerovazo").Enabled);

    // a grey field is left alone; the others reach both adaptations
    Form->UserSetText("meY", "99");
    Form->UserSetText("meX", "77");
    EXPECT_TRUE(Form->IsGrey("meX"));
    EXPECT_TRUE(Form->CheckAndSaveAda());
    EXPECT_EQ(a.Y + b.Y, "9999");
    EXPECT_EQ(a.X + "|" + b.X, "10|11");
    EXPECT_FALSE(Form->CheckAndSaveChanged()) << "no build from a changed multi-edit";

    // GrayClick toggles only in multi-editing
    Form->GrayClick("meX");
    EXPECT_FALSE(Form->IsGrey("meX"));
    // With a single adaptation the same click has to do nothing, so meY stays normal.
    Form->DoActivate(&a, false);
    Form->GrayClick("meY");
    EXPECT_FALSE(Form->IsGrey("meY"));
    EXPECT_EQ(Host.Caption, "Adaption 1");
    EXPECT_EQ(Host.Panels[3], "");
}

TEST_F(KonsolenMultiForm, FixedAdaptationAloneIsGreyAndDisabled) {
    TAda& a = NewAda();
    a.SetStatus(astOk);
    a.SetFixed(true);
    Form->DoActivate(&a, false);
    for (const F::TMapRow& r : F::ControlMap()) {
        const std::string n = r.Control;
        SCOPED_TRACE(n);
        // The box for the individual console is the exception: it is disabled like the rest but
        // not greyed.
        if (n == "cbkRerovazo") {
            EXPECT_FALSE(Form->IsGrey(n));
            EXPECT_FALSE(Form->Ctrl(n).Enabled);
            continue;
        }
        EXPECT_TRUE(Form->IsGrey(n));
        EXPECT_FALSE(Form->Ctrl(n).Enabled);
    }
    for (const char* b :
         {"bDimArt", "bDimSpann", "bArtDB", "bSpannDB", "bSolidPS", "bAdaMeasure"}) {
        EXPECT_FALSE(Form->Ctrl(b).Enabled) << b;
    }
    // The colour for a fixed adaptation without error, the same value as in the table of the next
    // test.
    EXPECT_EQ(Form->Ctrl("shStatInner").Color, RGBToColor(100, 149, 237));

    // the left button on the lamp unfixes and refills
    Form->StatusLampMouseDown(false);
    EXPECT_TRUE(a.Fixed());
    Form->StatusLampMouseDown(true);
    EXPECT_FALSE(a.Fixed());
    EXPECT_FALSE(Form->IsGrey("meX"));
    EXPECT_TRUE(Form->Ctrl("meX").Enabled);
}

TEST_F(KonsolenMultiForm, LampColourOfEveryState) {
    TAda& a = NewAda();
    // Fixing outranks the normal states: astOk and astNone give the same blue once fixed. A fixed
    // adaptation with an error keeps a colour of its own, so the error stays visible.
    struct TCase {
        TAdaStatus S;
        bool Fixed;
        TColor Color;
    } cases[] = {
        {astNone, false, clWhite},
        {astReady, false, RGBToColor(245, 214, 84)},
        {astChanged, false, RGBToColor(245, 214, 84)},
        {astOk, false, RGBToColor(144, 238, 144)},
        {astErrorInternal, false, clRed},
        {astErrorExternal, false, clRed},
        {astErrorInternal, true, RGBToColor(199, 21, 133)},
        {astErrorExternal, true, RGBToColor(199, 21, 133)},
        {astOk, true, RGBToColor(100, 149, 237)},
        {astNone, true, RGBToColor(100, 149, 237)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TAdaStatus>::Name(c.S) + (c.Fixed ? " fixed" : ""));
        // One adaptation serves all rows, so what the previous row left behind is undone first,
        // and fixing comes last, after the status has been set.
        a.SetFixed(false);
        a.SetStatus(astNone); // an error is never overwritten by a success
        a.SetStatus(c.S);
        a.SetFixed(c.Fixed);
        EXPECT_EQ(F::StatusColor(a), c.Color);
    }
}

TEST_F(KonsolenMultiForm, CaptionsAndParentLabel) {
    Form->DoActivate(std::vector<TAda*>{});
    EXPECT_EQ(Host.Caption, "keine Adaptionen");
    // A null adaptation has to end in the same state as an empty list: same caption and no current
    // adaptation.
    Form->DoActivate(nullptr, false);
    EXPECT_EQ(Host.Caption, "keine Adaptionen");
    EXPECT_EQ(Form->CurrAda(), nullptr);

    // The system is set before the activation because the parent label is filled there. For the
    // caption RefreshCaption() is enough, as the second change of the system shows.
    Model.System = sysCNC;
    TAda& a = NewAda();
    Form->DoActivate(&a, false);
    EXPECT_EQ(Form->Ctrl("lbParentAda").Text, "Läuf.");
    Model.System = sysIndiBase;
    Form->RefreshCaption();
    EXPECT_EQ(Host.Caption, "FreeStyle-Adaption");
}

TEST_F(KonsolenMultiForm, ActivationLogsLoadsTheBuilderAndArmsTheJob) {
    TAda& a = NewAda();
    // Makes the host report a lathe contact, which is what lets the activation open the lathe
    // window later.
    a.DimAn = "LATHE";
    Form->DoActivate(&a, false);
    TTexts mine;
    // Only the form's own lines are kept, and whatever the log puts before the name is cut off, so
    // the comparison does not depend on it.
    for (const std::string& l : Log->Lines) {
        if (l.find("TKonsolenMultiForm.") != std::string::npos) {
            mine.push_back(l.substr(l.find("TKonsolenMultiForm.")));
        }
    }
    // The order is the point here: checking is disabled while the controls are filled and enabled
    // again before the form loads the builder.
    EXPECT_EQ(mine, (TTexts{"TKonsolenMultiForm.InitForm.begin Ada=1",
                            "TKonsolenMultiForm.InitForm DialogOkCheckMode=docDisabled",
                            "TKonsolenMultiForm.InitForm DialogOkCheckMode=docEnabled",
                            "TKonsolenMultiForm.InitForm.end Ada=1",
                            "TKonsolenMultiForm.ICBuilderLoad ada=1 edit=False"}));
    EXPECT_EQ(Spy.Of("cmd.ExecICLoadAda"), (TTexts{"Mode=iclNormal NoCheck=False"}));
    EXPECT_TRUE(Form->OkCheckJob()->Enabled());
    EXPECT_EQ(Host.LatheOpened, 0);
    // Half a second is enough for the lathe window but not for the activation's check, which is
    // due after a full second. "LATHE" would not pass as the dimensions of a face rest.
    Advance(500);
    EXPECT_EQ(Host.LatheOpened, 1) << "the lathe window half a second later";
    EXPECT_FALSE(Form->IsCurrAdaModified());
}

TEST_F(KonsolenMultiForm, MirrorBoxKeepsTheStoredFlag) {
    TAda& a = NewAda();
    a.SetStoredMirrored(true);
    Form->DoActivate(&a, false);
    EXPECT_TRUE(Form->Ctrl("cbkMirror").Checked);
    // Changes a field that has nothing to do with mirroring, so that saving writes the whole form
    // back and the flag has to survive the round trip.
    Form->UserSetText("edBez", "B");
    EXPECT_TRUE(Form->CheckAndSaveCurrAda());
    EXPECT_TRUE(a.StoredMirrored()) << "saving an edit writes back what was read";
    Form->UserSetChecked("cbkMirror", false);
    EXPECT_TRUE(Form->CheckAndSaveCurrAda());
    EXPECT_FALSE(a.StoredMirrored());
}

TEST_F(KonsolenMultiForm, ThreeKeysWithinASecondRunOneCheckASecondAfterTheLast) {
    TAda& a = NewAda();
    Form->DoActivate(&a, false);
    Advance(1000); // the activation's own check
    Spy.Seen.clear();
    // The keys fall at 0, 300 and 600 ms and the loop ends at 900. Each key restarts the wait, so
    // the check is due at 1600: the step of 600 reaches 1500 and finds nothing, the last 100 make
    // it run. Without the restart it would have fired at 1000, with the loop just over.
    for (const char* t : {"1", "12", "123"}) {
        Form->UserSetText("meX", t);
        Advance(300);
    }
    EXPECT_EQ(a.X, "10") << "nothing written while typing";
    EXPECT_TRUE(Spy.Of("cmd.ExecICLoadAda").empty());
    Advance(600);
    EXPECT_EQ(a.X, "10");
    Advance(100);
    EXPECT_EQ(a.X, "123");
    EXPECT_EQ(a.Status(), astChanged);
    EXPECT_EQ(Spy.Of("cmd.ExecICLoadAda"), (TTexts{"Mode=iclNormal NoCheck=False"}));
    EXPECT_EQ(Signals("statWarning").back(), "Section=\"Adaptionen\" Message=\"geändert\"");
    Advance(5000);
    EXPECT_EQ(Spy.Of("cmd.ExecICLoadAda").size(), 1u) << "one check only";
}

TEST_F(KonsolenMultiForm, HiddenTabMarksButChecksNothing) {
    TAda& a = NewAda();
    Form->DoActivate(&a, false);
    // Hidden after the activation, so the edit is still marked as a change but the check that
    // comes due leaves the adaptation alone.
    Host.TabVisible = false;
    Form->UserSetText("meX", "5");
    EXPECT_TRUE(Form->IsCurrAdaModified());
    Advance(2000);
    EXPECT_EQ(a.X, "10");
    Host.TabVisible = true;
    // The switch in the host is a plain field and tells the form nothing, so the check has to be
    // armed again by hand. The text typed while hidden is then saved.
    Form->RestartOkCheckTimer(0);
    Advance(1000);
    EXPECT_EQ(a.X, "5");
}

TEST_F(KonsolenMultiForm, ChangedOnlyWhenModified) {
    TAda& a = NewAda();
    Form->DoActivate(&a, false);
    EXPECT_TRUE(Form->CheckAndSaveChanged()) << "unchanged";
    // Sets an edit that cannot pass. The message names the adaptation, and the stored "20" shows
    // that checking comes before writing.
    Form->UserSetText("meY", "");
    EXPECT_FALSE(Form->CheckAndSaveChanged());
    EXPECT_EQ(Signals("statStopK").back(),
              "Section=\"BERECHNUNG ADAPTIONEN\" Message=\"RPS-01: Position nicht vollständig!\"");
    EXPECT_EQ(a.Y, "20") << "a failed check writes no field";
}

// A new adaptation turned into a face rest: its text follows the kind, and the pin's text
// typed back is refused by the check with one status message, before any build is tried.
TEST_F(KonsolenMultiForm, AFaceRestWithThePinsTextIsRefusedOnce) {
    TAda& a = NewAda();
    a.Anlage = anBmB;
    // The adaptation starts with the pin's default text, and the host says that defaults are
    // wanted. Under these conditions changing the kind replaces the text with the default of the
    // new kind.
    a.DimAn = TGlobalUtils::GetVorgabeA(anBmB, false);
    Host.DefaultsForNew = true;
    Form->DoActivate(&a, false);
    Form->UserSetItem("cbAnlageOrg", anFlach);
    EXPECT_EQ(Form->Ctrl("meDimAn").Text, TGlobalUtils::GetVorgabeA(anFlach, false));
    EXPECT_TRUE(Form->CheckAndSaveCurrAda());
    EXPECT_EQ(a.DimAn, TGlobalUtils::GetVorgabeA(anFlach, false));

    // Counted beforehand because the assertion is about exactly one further message, whatever was
    // reported earlier.
    const size_t before = Signals("statStopK").size();
    Form->UserSetText("meDimAn", "DA20 DB10 L20");
    EXPECT_FALSE(Form->CheckAndSaveCurrAda());
    EXPECT_EQ(a.DimAn, TGlobalUtils::GetVorgabeA(anFlach, false)) << "not taken over";
    const TTexts said = Signals("statStopK");
    ASSERT_EQ(said.size(), before + 1);
    EXPECT_EQ(said.back(),
              "Section=\"BERECHNUNG ADAPTIONEN\" Message=\"RPS-01: "
              "Anlage-Dimensionen passen nicht zur Flächenanlage (L.. B.. oder D..)!\"");
}

// The direction is checked by the item chosen, as the full check reads the stored one, not by
// the text the box shows (none while a new direction is being filled in by the window).
TEST_F(KonsolenMultiForm, TheDirectionIsCheckedByItsItem) {
    TAda& a = NewAda();
    Form->DoActivate(&a, false);
    Form->UserSetText("meX", "11");
    // Writing to the control directly bypasses the change handler. The text is gone but the chosen
    // item remains, which must be enough to pass.
    Form->Ctrl("cbDirOrg").Text.clear();
    EXPECT_TRUE(Form->CheckAndSaveCurrAda()) << "no \"Ungültige Anlagerichtung!\"";
    EXPECT_EQ(a.X, "11");
    // Now the item itself is missing, so the same save has to fail. X is edited again to have a
    // change to save.
    Form->Ctrl("cbDirOrg").ItemIndex = -1;
    Form->UserSetText("meX", "12");
    EXPECT_FALSE(Form->CheckAndSaveCurrAda());
    EXPECT_EQ(Signals("statStopK").back(), "Section=\"BERECHNUNG ADAPTIONEN\" Message=\"RPS-01: "
                                           "Ungültige Anlagerichtung!\"");
}

TEST_F(KonsolenMultiForm, ThreeAdaptationsOneFailing) {
    TAda& a = NewAda();
    TAda& b = NewAda();
    TAda& c = NewAda();
    // Under clHaken the contact table allows BmB alone, so anFlach fails. The clamps differ, so
    // the combo is grey and each adaptation is checked with its own.
    b.Spanner = clHaken; // holds no surface rest; the clamp combo turns grey
    Form->DoActivate({&a, &b, &c});
    EXPECT_TRUE(Form->IsGrey("cbSpannOrg"));
    Form->UserSetText("meZ", "31");
    EXPECT_FALSE(Form->CheckAndSaveAda());
    // One failure makes the whole call answer false but does not hold back the others: the first
    // and third take "31", the second keeps "30".
    EXPECT_EQ(a.Z + "|" + b.Z + "|" + c.Z, "31|30|31") << "the second is checked with its clamp";
    EXPECT_EQ(Signals("statStopK"), (TTexts{"Section=\"BERECHNUNG ADAPTIONEN\" Message=\"RPS-02: "
                                            "Anlage-/Spannerkombination nicht erlaubt!\""}));
}

TEST_F(KonsolenMultiForm, AuxiliaryPointStoredWithABlank) {
    TAda& a = NewAda();
    a.Anlage = anHilf;
    a.DimAn = "";
    // This clamp would be refused with any contact but BmB, so a passing check proves that the
    // clamp rules are skipped. The empty dimension text is stored as one blank.
    a.Spanner = clHaken;
    Form->DoActivate(&a, false);
    EXPECT_TRUE(Form->CheckAndSaveCurrAda()) << "no clamp checks for an auxiliary point";
    EXPECT_EQ(a.DimAn, " ");
}

TEST_F(KonsolenMultiForm, CheckModes) {
    TAda& a = NewAda();
    Form->DoActivate(&a, false);
    Form->DoDeactivate();
    EXPECT_EQ(Form->DialogOkCheckMode(), F::docDisabled);
    // The text is set without the change handler, and an empty X could not pass a check. The
    // answer true therefore means that none was made.
    Form->Ctrl("meX").Text = "";
    EXPECT_TRUE(Form->CheckAndSaveOne(&a)) << "disabled: answers true, saves nothing";
    EXPECT_EQ(a.X, "10");
    Form->RestartOkCheckTimer(0);
    EXPECT_FALSE(Form->OkCheckJob()->Enabled()) << "no job while disabled";

    Form->DoActivate(&a, false);
    // Unloading the builder pauses the checks instead of disabling them. The difference shows on
    // restart: a paused form is enabled again by RestartOkCheckTimer, a disabled one stays as it
    // is.
    Form->ICBuilderUnload();
    EXPECT_EQ(Form->DialogOkCheckMode(), F::docPaused);
    EXPECT_EQ(Spy.Of("cmd.ExecICLoadAda").back(), "Mode=iclUnload");
    Form->Ctrl("meX").Text = "";
    EXPECT_TRUE(Form->CheckAndSaveCurrAda());
    EXPECT_EQ(a.X, "10");
    Form->RestartOkCheckTimer(0);
    EXPECT_EQ(Form->DialogOkCheckMode(), F::docEnabled);
    // The empty X was accepted two steps earlier while paused. With checks enabled again the same
    // text is refused.
    EXPECT_FALSE(Form->CheckAndSaveCurrAda());
}

// The main window docks the standard builder in place of the console builder (a build of the
// design): the check armed by the activation must not load the console builder back later.
TEST_F(KonsolenMultiForm, UnloadingTheBuilderDropsThePendingCheck) {
    TAda& a = NewAda();
    Form->DoActivate(&a, false);
    // Makes sure that there is a pending check to drop. Without it the silence below would prove
    // nothing.
    ASSERT_TRUE(Form->OkCheckJob()->Enabled());
    Spy.Seen.clear();
    Form->ICBuilderUnload();
    // Three seconds are well past the one-second wait, so a check still armed would show up as a
    // second load ticket.
    Advance(3000);
    EXPECT_EQ(Spy.Of("cmd.ExecICLoadAda"), (TTexts{"Mode=iclUnload"}));
    Form->UserSetText("meX", "5");
    Advance(1000);
    EXPECT_EQ(a.X, "5") << "the next edit checks again";
    EXPECT_EQ(Spy.Of("cmd.ExecICLoadAda").back(), "Mode=iclNormal NoCheck=False");
}

TEST_F(KonsolenMultiForm, FullCheckReportsEveryFailure) {
    TAda& a = NewAda();
    // Two faults in one adaptation: no X, and a toggle clamp without clamp dimensions. Both have
    // to be reported, so the check may not stop at the first.
    a.X = "";
    a.Spanner = clKnieh;
    a.SpConn = cnStnd;
    TAda& b = Model.Adaptations().CreateNew(); // no contact kind: not checked
    (void)b;
    // Runs without activating anything, since the full check reads the adaptations of the model
    // and not the controls.
    Form->DoAdaOkCheck();
    EXPECT_EQ(Spy.Of("cmd.AddToInfo"), (TTexts{"Section=\"BERECHNUNG ADAPTIONEN\" InfoStr=\"\""}));
    // The exact list fixes the order, completeness before position, and the absence of any RPS-02
    // entry shows that the adaptation without contact kind was passed over.
    EXPECT_EQ(Signals("statStopK"),
              (TTexts{"Section=\"BERECHNUNG ADAPTIONEN\" Message=\"RPS-01: Anlagedefinition "
                      "unvollständig!\"",
                      "Section=\"BERECHNUNG ADAPTIONEN\" Message=\"RPS-01: Position nicht "
                      "vollständig!\""}));
}

// ---- hand-over and tickets ----

TEST_F(KonsolenMultiForm, RefIdClickLoadsOnceWithoutCheck) {
    TAda& a = NewAda();
    Form->DoActivate(&a, false);
    Spy.Seen.clear();
    // The click and the two loads after it give two tickets. The click is good for one load
    // without check; by the last load NoCheck is back to False.
    Form->Click("pnAdaRefId");
    Form->ICBuilderLoad(false);
    Form->ICBuilderLoad(false);
    EXPECT_EQ(Spy.Of("cmd.ExecICLoadAda"),
              (TTexts{"Mode=iclNormal NoCheck=True", "Mode=iclNormal NoCheck=False"}));
    Form->DoDeactivate();
    Spy.Seen.clear();
    Form->ICBuilderLoad(true);
    EXPECT_TRUE(Spy.Of("cmd.ExecICLoadAda").empty()) << "an empty list sends nothing";
}

TEST_F(KonsolenMultiForm, IndividualConsoleSwitch) {
    TAda& a = NewAda();
    a.StndSL.Add("1;25;A;L1;;;;-1;0;;;");
    // The console starts as a copy of the standard list. While the two are equal, switching over
    // loses nothing and needs no question.
    a.IndiSL.Assign(a.StndSL);
    Form->DoActivate(&a, false);
    Form->UserSetChecked("cbkRerovazo", true);
    EXPECT_TRUE(Ui.Shown.empty()) << "equal lists: no question";
    EXPECT_TRUE(Form->Ctrl("IndiPanel").Visible);
    EXPECT_FALSE(Form->Ctrl("AnSelPanel").Visible);
    EXPECT_TRUE(Form->Ctrl("bRerovazo").Visible);
    EXPECT_EQ(Form->IndiTVNodes.size(), 1u);

    // Makes the standard list longer than the console, 2 entries against 1. The question is now
    // due, and the count afterwards tells whether the console was generated anew.
    a.StndSL.Add("2;25;B;L2;;;;0;0;;;");
    // Resets the box without running its handler, so the next user click is a real change from off
    // to on and nothing is saved or loaded in between.
    Form->Ctrl("cbkRerovazo").Checked = false;
    // The answer has to be queued before the click, because the question is asked inside the call.
    Ui.Answers.push_back(IDNO);
    Form->UserSetChecked("cbkRerovazo", true);
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_EQ(Ui.Shown[0].Text, "Die Standard-Einstellungen haben sich geändert, soll die "
                                "Individual-Konsole neu generiert werden?");
    EXPECT_EQ(a.IndiSL.Count(), 1) << "No keeps the console";
    Ui.Answers.push_back(IDYES);
    Form->Ctrl("cbkRerovazo").Checked = false;
    Form->UserSetChecked("cbkRerovazo", true);
    EXPECT_EQ(a.IndiSL.Count(), 2);

    // unchecked: saved and loaded; without contact kind unloaded
    Spy.Seen.clear();
    Form->UserSetChecked("cbkRerovazo", false);
    EXPECT_FALSE(a.IsRovedid);
    EXPECT_EQ(Spy.Of("cmd.ExecICLoadAda"), (TTexts{"Mode=iclNormal NoCheck=False"}));
    // Takes the contact kind away, which changes what unchecking does: with a kind the builder is
    // loaded, without one it is unloaded.
    Form->UserSetItem("cbAnlageOrg", int(anUndefined));
    Form->Ctrl("cbkRerovazo").Checked = true;
    Spy.Seen.clear();
    Form->UserSetChecked("cbkRerovazo", false);
    EXPECT_EQ(Spy.Of("cmd.ExecICLoadAda").back(), "Mode=iclUnload");
}

TEST_F(KonsolenMultiForm, EditingTheConsoleAndComingBack) {
    TAda& a = NewAda();
    a.StndSL.Add("1;25;A;L1;;;;-1;0;;;");
    // Set before the activation, so the form has to open with the individual panel from the stored
    // flag and not from a click.
    a.IsRovedid = true;
    a.IndiSL.Assign(a.StndSL);
    Form->DoActivate(&a, false);
    EXPECT_TRUE(Form->Ctrl("IndiPanel").Visible);
    Spy.Seen.clear();
    Form->Click("bRerovazo");
    // The panel now sits in the editing window and the builder is loaded in edit mode. Edits made
    // in the form during this time must not arm the check.
    EXPECT_FALSE(Form->KonBasePanelDocked);
    EXPECT_FALSE(Rerovazo.PnMainInForm);
    EXPECT_EQ(Spy.Of("cmd.ExecICLoadAda"), (TTexts{"Mode=iclEdit NoCheck=False"}));
    Form->UserSetText("meX", "1");
    EXPECT_FALSE(Form->OkCheckJob()->Enabled()) << "no check while the panel is away";
    // The test plays the way home itself: first the window gives the panel back, then the form is
    // told that it was closed and loads the builder in normal mode.
    Rerovazo.Back();
    Form->RerovazoClosed();
    EXPECT_TRUE(Form->KonBasePanelDocked);
    EXPECT_EQ(Spy.Of("cmd.ExecICLoadAda").back(), "Mode=iclNormal NoCheck=False");
    EXPECT_EQ(Spy.Of("cmd.Close").size(), 1u);

    // "Standard als Vorlage" refuses multi-editing and asks before overwriting
    TAda& b = NewAda();
    Form->DoActivate({&a, &b});
    Form->MiStandardAlsVorlage();
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_EQ(Ui.Shown[0].Text, "Befehl kann im Multi-Editmodus nicht ausgeführt werden!");
    Form->DoActivate(&a, false);
    // Makes the standard differ from the console so that the answer can be read from the count: No
    // leaves 1 entry, Yes copies the list and shows 2 nodes.
    a.StndSL.Add("2;25;B;L2;;;;0;0;;;");
    Ui.Answers.push_back(IDNO);
    Form->MiStandardAlsVorlage();
    EXPECT_EQ(Ui.Shown.back().Text, "Vorhandene Einträge überschreiben?");
    EXPECT_EQ(a.IndiSL.Count(), 1);
    Ui.Answers.push_back(IDYES);
    Form->MiStandardAlsVorlage();
    EXPECT_EQ(a.IndiSL.Text(), a.StndSL.Text());
    EXPECT_EQ(Form->IndiTVNodes.size(), 2u);
}

TEST_F(KonsolenMultiForm, ViewOptionsMirrorTheBuilderAndSolidCutReasons) {
    TAda& a = NewAda();
    Form->DoActivate(&a, false);
    // Showing the form copies the builder's state into the boxes. The host reports view 1 as
    // hidden, so cbShowConsole stays off while cbShowFrame is on.
    Form->FormShow();
    EXPECT_TRUE(Form->Ctrl("cbShowFrame").Checked);
    EXPECT_FALSE(Form->Ctrl("cbShowConsole").Checked);
    Form->UserSetChecked("cbShowConsole", true);
    EXPECT_EQ(Host.Builder, (TTexts{"1+", "refresh"}));

    // A point contact cannot be cut and no face is loaded, so both reasons apply. They arrive as
    // one text, parted by a carriage return.
    Form->UserSetItem("cbAnlageOrg", int(anPkt));
    Form->Click("bSolidPS");
    EXPECT_EQ(Host.Info, "Keine Fläche zum Schneiden geladen!\rAusgewählte Anlageart nicht zum "
                         "Schneiden geeignet!");
    EXPECT_EQ(Host.Builder.back(), "facecut") << "the face-cut window opens in any case";
}

TEST_F(KonsolenMultiForm, RefreshTicketsOnlyForTheCurrentAdaptation) {
    TAda& a = NewAda();
    TAda& other = NewAda();
    a.IndiSL.Add("1;25;A;L1;;;;-1;0;;;");
    a.IndiSL.Add("2;25;B;L2;;;;0;0;;;");
    Form->DoActivate(&a, false);
    // Written to the adaptation behind the form's back, so the box still shows the old value until
    // a refresh arrives. The ticket's data decides whether it is meant for this form.
    a.X = "55";
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, "cmd.RefreshView", "", &other));
    EXPECT_EQ(Form->Ctrl("meX").Text, "10");
    // Spelled in lower case on purpose: the form has to recognise the command regardless of case.
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, "cmd.refreshview", "", &a));
    EXPECT_EQ(Form->Ctrl("meX").Text, "55");
    EXPECT_FALSE(Form->IsCurrAdaModified()) << "set without the change handler";

    // The same rule holds for the tree: for another adaptation it stays empty, for the current one
    // it is filled with both entries and SelIdx picks the selected one.
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, "cmd.RefreshTV", "SelIdx=1", &other));
    EXPECT_TRUE(Form->IndiTVNodes.empty());
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, "cmd.RefreshTV", "SelIdx=1", &a));
    EXPECT_EQ(Form->IndiTVNodes.size(), 2u);
    EXPECT_EQ(Form->IndiTVSelected, 1);
}

TEST_F(KonsolenMultiForm, FaceCutStatusTicket) {
    TAda& a = NewAda();
    Form->DoActivate(&a, false);
    // Pairs the status names with the picture expected for them. An unknown name falls back to
    // picture 0 and, since it comes last, leaves the adaptation at fcsNone.
    const std::pair<const char*, int> pictures[] = {
        {"fcsOk", 1}, {"fcsWarning", 3}, {"fcsDevelop", 2}, {"fcsError", 4}, {"nonsense", 0}};
    for (const auto& [value, picture] : pictures) {
        SCOPED_TRACE(value);
        TSysTicket::SendAndFree(
            new TSysStringTicket(nullptr, "cmd.SetFaceCutStat", std::string("Value=") + value, &a));
        EXPECT_EQ(Form->FaceCutPicture(), picture);
    }
    EXPECT_EQ(a.FaceCutData.Status, fcsNone);
    // The loop ended with no status, so an error is set again. Otherwise the reset by the offset
    // change below could not be told from the state before.
    TSysTicket::SendAndFree(
        new TSysStringTicket(nullptr, "cmd.SetFaceCutStat", "Value=fcsError", &a));
    EXPECT_EQ(a.FaceCutData.Status, fcsError);
    Form->UserSetText("meOff", "2"); // an offset change clears the cut
    EXPECT_EQ(a.FaceCutData.Status, fcsNone);
    EXPECT_EQ(Form->FaceCutPicture(), 0);
    EXPECT_EQ(Spy.Of("fcClearAllSolids").size(), 1u);
}

TEST_F(KonsolenMultiForm, CopyNameAndRestartTickets) {
    TAda& a = NewAda();
    Form->DoActivate(&a, false);
    // The name is the whole parameter text and no data object comes with it, so the current form
    // takes it.
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, "cmd.CopyName", "Q1", nullptr));
    EXPECT_EQ(Form->Ctrl("edFix").Text, "Q1");
    EXPECT_TRUE(Ui.Shown.empty()) << "an empty field takes the name without asking";
    Ui.Answers.push_back(IDNO);
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, "cmd.CopyName", "Q2", nullptr));
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_EQ(Ui.Shown[0].Text, "\"Q1\" mit \"Q2\" überschreiben ?");
    EXPECT_EQ(Form->Ctrl("edFix").Text, "Q1");
    Ui.Answers.push_back(IDYES);
    TSysTicket::SendAndFree(new TSysStringTicket(nullptr, "cmd.CopyName", "Q2", nullptr));
    EXPECT_EQ(Form->Ctrl("edFix").Text, "Q2");

    // Lets the checks still waiting from the activation and the copied name run first, so that the
    // ticket's wait is the one measured next.
    Advance(1000);
    // Set without the change handler, so the edit does not start its own one-second wait. The
    // check at 199 + 1 = 200 ms can then only come from TimeOut=200.
    Form->Ctrl("meX").Text = "8";
    TSysTicket::SendAndFree(
        new TSysStringTicket(nullptr, "cmd.RestartOkCheck", "TimeOut=200", nullptr));
    Advance(199);
    EXPECT_EQ(a.X, "10");
    Advance(1);
    EXPECT_EQ(a.X, "8");
    // Again set silently. No time passes after the ticket, so the saved "9" proves that the check
    // ran inside the sending call.
    Form->Ctrl("meX").Text = "9";
    TSysTicket::SendAndFree(
        new TSysStringTicket(nullptr, "cmd.RestartOkCheck", "TimeOut=-1", nullptr));
    EXPECT_EQ(a.X, "9") << "a negative wait checks at once";
}

} // namespace

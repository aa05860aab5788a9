// Tests of the shell utilities: the ticket senders, article numbers and groups, the letter
// templates and the check of dimension strings, the console tree and the images folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "BaseModelObjects.h"
#include "GestalterUtils.h"
#include "IAComm.h"
#include "ShellCoreTestSupport.h"
#include "SysTicket.h"
#include "SysWin.Scan.h"
#include "SysWinDirs.h"

namespace {
// Checks the shell utilities from outside: by the tickets they send, the texts they return and the
// colours or messages they show. TTicketSpy and TRecordingUiHook collect what is sent or shown,
// and TRecordingEdit does the same for an edit's colours; the tests then compare these lists in
// order. Some utilities work on program-wide state, such as the article groups, the shown project
// and the images folder, so tests that point it at local objects reset it before those objects go.
class TRecordingEdit : public TDimensionEdit {
public:
    // Keeps the whole sequence rather than the last colour, so a test can see both the reset at
    // the start and the verdict at the end.
    void SetColor(TColor Color) override { Colors.push_back(Color); }
    std::vector<TColor> Colors;
};

// QV_SOURCE_DIR has to be set in the environment, because the string is built straight from
// getenv's result.
std::string KitTables() {
    return std::string(std::getenv("QV_SOURCE_DIR")) + "/articles/Resources/kit-tables.ini";
}
} // namespace

// Calls the senders one after another and compares the tickets by position, so a new call needs
// its row at the same place in want. The fixed indices 5 and 6 further down depend on that order
// as well.
TEST(GestalterTickets, EverySenderSendsItsCommand) {
    TTicketSpy spy;
    TBaseModel model;
    TBaseModel::TAdaptation& ada = model.Adaptations().CreateNew();
    TStringList text;
    text.Add("line");
    TObject panel;
    TIndiData item("A1", "", "", "L1", "", "");
    TGestalterUtils::AddToInfo("RPS", "ok");
    TGestalterUtils::ExecPreviewer(&panel, "A;B");
    // The first flag chooses between iclEdit and iclNormal, the second is passed on as NoCheck;
    // the two calls use opposite values so that a swap would show.
    TGestalterUtils::LoadICBuilder(&ada, true, false);
    TGestalterUtils::LoadICBuilder(&ada, false, true);
    TGestalterUtils::UnloadICBuilder();
    TGestalterUtils::ExecICBuilder(icbReplace, &text, 3, true);
    // This overload takes no index or check flag, and the ticket is expected to carry Idx=-1 and
    // NoCheck=False.
    TGestalterUtils::ExecICBuilder(icbSelect, &item);
    TGestalterUtils::ExecFSBuilder(fsbDelete, &text, 7);
    TGestalterUtils::ActivateAdaptation(&ada, true);
    TGestalterUtils::RefreshTV(&ada, -1);
    TGestalterUtils::RefreshView();
    TGestalterUtils::PrepareExport(false);
    TGestalterUtils::SetSignal(statWarning, "S", "M");
    struct TWant {
        const char* Command;
        const char* Params;
        TObject* Data;
    };
    // ExecICBuilder and SetSignal send the name of their enum value as the command itself, while
    // ExecFSBuilder keeps a fixed command and puts the name into the parameters.
    const TWant want[] = {
        {"cmd.AddToInfo", "Section=\"RPS\" InfoStr=\"ok\"", nullptr},
        {"cmd.ExecPreviewer", "A;B", &panel},
        {"cmd.ExecICLoadAda", "Mode=iclEdit NoCheck=False", &ada},
        {"cmd.ExecICLoadAda", "Mode=iclNormal NoCheck=True", &ada},
        {"cmd.ExecICLoadAda", "Mode=iclUnload", nullptr},
        {"icbReplace", "Idx=3 NoCheck=True", &text},
        {"icbSelect", "Idx=-1 NoCheck=False", nullptr},
        {"cmd.ExecFSBuilder", "FBCmd=fsbDelete FBParam=7", &text},
        {"cmd.ActivateAdaptation", "Delayed=True", &ada},
        {"cmd.RefreshTV", "SelIdx=-1", &ada},
        {"cmd.RefreshView", "", nullptr},
        {"cmd.PrepareExport", "CalcVB=False", nullptr},
        {"statWarning", "Section=\"S\" Message=\"M\"", nullptr},
    };
    // Stops the test on a wrong count, since the loop and the checks after it index Seen directly.
    ASSERT_EQ(spy.Seen.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].Command);
        EXPECT_EQ(spy.Seen[i].Command, want[i].Command);
        EXPECT_EQ(spy.Seen[i].Params, want[i].Params);
        // icbSelect carries a list of its own, the export its answer object.
        if (std::string(want[i].Command) != "icbSelect" &&
            std::string(want[i].Command) != "cmd.PrepareExport") {
            // Compares pointers: the ticket must carry the very object that was passed in, not an
            // equal one.
            EXPECT_EQ(spy.Seen[i].Data, want[i].Data);
        }
    }
    // Entries 5 and 6 are the icbReplace and icbSelect tickets. Their lists are compared by
    // content, which is the one check of data that icbSelect gets here.
    EXPECT_EQ(spy.Seen[5].DataLines, std::vector<std::string>{"line"});
    EXPECT_EQ(spy.Seen[6].DataLines, std::vector<std::string>{item.Text()})
        << "the item's line in a list of its own";
}

// The handler answers through the TPrepareExportResult that travels as the ticket's data, and
// PrepareExport returns what it finds there. The argument changes between the calls while the
// result follows Written alone.
TEST(GestalterTickets, PrepareExportTellsWhetherThePartListWasWritten) {
    struct THandler : TObject {
        std::optional<bool> Written;
        void Handle(TSysTicket* T) {
            auto* R = dynamic_cast<TPrepareExportResult*>(T->Data());
            ASSERT_TRUE(R);
            // An empty optional leaves the result object untouched, which shows that its preset
            // value counts as written.
            if (Written)
                R->Written = *Written;
            // The ticket has to be marked done, as PrepareExport throws on an unanswered one; the
            // test MustBeDoneAndQuotes covers that case.
            T->Done(this);
        }
    } H;
    TicketController().RegisterTicketHandler(&H, &THandler::Handle);
    EXPECT_TRUE(TGestalterUtils::PrepareExport(false)) << "a handler that says nothing";
    H.Written = false;
    EXPECT_FALSE(TGestalterUtils::PrepareExport(true));
    H.Written = true;
    EXPECT_TRUE(TGestalterUtils::PrepareExport(true));
    // H lives on this test's stack, so it is taken off the controller before it goes out of scope.
    TicketController().UnregisterTicketHandler(&H, &THandler::Handle);
}

TEST(GestalterTickets, MustBeDoneAndQuotes) {
    TTicketSpy spy;
    // The spy now leaves tickets unanswered. Senders that insist on an answer must throw, while
    // RefreshView must not.
    spy.Answer = false;
    EXPECT_THROW(TGestalterUtils::AddToInfo("S", "x"), EAssertionFailed);
    EXPECT_THROW(TGestalterUtils::PrepareExport(true), EAssertionFailed);
    EXPECT_NO_THROW(TGestalterUtils::RefreshView()) << "fire and forget";
    spy.Answer = true;
    TGestalterUtils::AddToInfo("Sec \"1\"", "Maß \"A\" fehlt");
    TGestalterUtils::SetSignal(statStopR, "a\"b", "c\"");
    // The three calls made without an answer are recorded too, as entries 0 to 2, so the quoted
    // texts are found at 3 and 4. Double quotes inside a value become single ones, because a
    // double quote marks the value's end for ScanString.
    EXPECT_EQ(spy.Seen[3].Params, "Section=\"Sec '1'\" InfoStr=\"Maß 'A' fehlt\"");
    EXPECT_EQ(spy.Seen[4].Params, "Section=\"a'b\" Message=\"c'\"");
    EXPECT_EQ(ScanString("InfoStr", spy.Seen[3].Params, ""), "Maß 'A' fehlt")
        << "the receiver gets the whole text";
    EXPECT_EQ(StatusName(statStopR), "statStopR");
    EXPECT_EQ(CheckJobName(cjKoordinaten), "cjKoordinaten");
}

TEST(GestalterArticles, ArticleNumbers) {
    struct TCase {
        const char* Text;
        const char* Nr;
    };
    // The rows fix the accepted form: leading blanks and a capital N may come first, then five or
    // six digits, then L, R or xL directly attached. Five digits starting with 6 or 7 are refused,
    // 8 is accepted. Any other attached letter or a seventh digit gives an empty result, whereas
    // text after a blank is ignored.
    const TCase cases[] = {
        {"N123456L", "123456L"},
        {"N123456R x", "123456R"},
        {"123456", "123456"},
        {"N12345 X", "12345"},
        {"N62345", ""},
        {"N72345", ""},
        {"N82345", "82345"},
        {"912345", "912345"},
        {"N1234", ""},
        {"N123456X", ""},
        {"N12345X", ""},
        {"N1234567", ""},
        {"N123X56L", ""},
        {"N12345xL", "12345xL"},
        {"", ""},
        {"  N54321  rest", "54321"},
        {"N123456789", ""},
        {"n12345", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ExtractArticleNumber(c.Text), c.Nr);
        // Both functions have to agree: a text is an article number exactly when a non-empty
        // number can be extracted from it.
        EXPECT_EQ(IsArticleNumber(c.Text), *c.Nr != 0);
    }
}

TEST(GestalterArticles, GroupsOfTheKitTables) {
    TArticleGroups g;
    g.LoadFromFile(KitTables());
    // Has to stop the test on failure, as front() below needs a filled list.
    ASSERT_EQ(g.PressurePieceV1Range.size(), 70u);
    const int first = std::stoi(g.PressurePieceV1Range.front());
    for (size_t i = 0; i < g.PressurePieceV1Range.size(); ++i) {
        // The range holds every second number, so its 70 entries run from first to first + 138.
        EXPECT_EQ(std::stoi(g.PressurePieceV1Range[i]), first + 2 * static_cast<int>(i));
    }
    EXPECT_EQ(g.PressurePieceV1Extra.size(), 8u);
    EXPECT_EQ(g.PressurePieceV5.size(), 5u);
    EXPECT_EQ(g.PressurePieceV7.size(), 2u);
    auto spans = [](const std::vector<TArticleGroups::TRange>& R) {
        std::vector<int> n;
        for (const auto& r : R) {
            // Both ends belong to a range: Low 10 and High 17 would count as 8.
            n.push_back(r.High - r.Low + 1);
        }
        return n;
    };
    EXPECT_EQ(spans(g.M8x1ContactRanges), (std::vector<int>{8, 4}));
    EXPECT_EQ(g.M8x1ContactExtra.size(), 1u);
    EXPECT_EQ(spans(g.ConsoleTemplateRanges), (std::vector<int>{37, 25}));
    EXPECT_EQ(g.ConsoleTemplateFixed.size(), 16u);
    EXPECT_EQ(g.ConsoleTemplateExtra.size(), 1u);
    EXPECT_EQ(g.CuttableUnitFixed.size(), 8u);
    EXPECT_EQ(spans(g.CuttableUnitRange), (std::vector<int>{8}));

    // From here the article checks look into g, which is local, so the pointer has to be cleared
    // before the test ends.
    SetArticleGroups(&g);
    const std::string v1a = g.PressurePieceV1Range.front(), v1z = g.PressurePieceV1Range.back();
    EXPECT_TRUE(IsPressurePieceV1RangeArticle(v1a));
    EXPECT_TRUE(IsPressurePieceV1RangeArticle(v1z)) << "both ends";
    EXPECT_FALSE(IsPressurePieceV1RangeArticle(std::to_string(first + 1))) << "every second";
    EXPECT_FALSE(IsPressurePieceV1RangeArticle("N" + v1a)) << "compared as text";
    EXPECT_TRUE(IsPressurePieceV1Article(g.PressurePieceV1Extra.back()));
    EXPECT_FALSE(IsPressurePieceV1RangeArticle(g.PressurePieceV1Extra.back()));
    EXPECT_TRUE(IsPressurePieceV5Article(g.PressurePieceV5[2]));
    EXPECT_TRUE(IsPressurePieceV7Article(g.PressurePieceV7[1]));
    EXPECT_FALSE(IsPressurePieceV7Article(""));
    const auto& m8 = g.M8x1ContactRanges;
    EXPECT_TRUE(IsM8x1ContactArticle(std::to_string(m8[0].Low)));
    EXPECT_TRUE(IsM8x1ContactArticle(std::to_string(m8[1].High)));
    EXPECT_FALSE(IsM8x1ContactArticle(std::to_string(m8[1].High + 1)));
    EXPECT_FALSE(IsM8x1ContactArticle("N" + std::to_string(m8[0].Low))) << "N not removed";
    EXPECT_TRUE(IsM8x1ContactArticle(std::to_string(g.M8x1ContactExtra[0])));
    const auto& ct = g.ConsoleTemplateRanges;
    // The console template and cuttable unit checks accept a leading N, unlike the pressure piece
    // and M8x1 checks above, which compare the bare number.
    EXPECT_TRUE(IsConsoleTemplateRangeArticle("N" + std::to_string(ct[0].High)));
    EXPECT_FALSE(IsConsoleTemplateRangeArticle(std::to_string(ct[0].High + 1)));
    EXPECT_TRUE(HasConsoleTemplate("N" + g.ConsoleTemplateFixed[15]));
    EXPECT_TRUE(HasConsoleTemplate(g.ConsoleTemplateExtra[0]));
    EXPECT_TRUE(HasConsoleTemplate(std::to_string(ct[1].Low)));
    EXPECT_FALSE(HasConsoleTemplate("1"));
    EXPECT_TRUE(IsCuttableUnitArticle("N" + g.CuttableUnitFixed[0]));
    EXPECT_TRUE(IsCuttableUnitArticle(std::to_string(g.CuttableUnitRange[0].High)));
    EXPECT_FALSE(IsCuttableUnitArticle(std::to_string(g.CuttableUnitRange[0].High + 1)));
    // Copied before the local groups are withdrawn, so that the table is in place when
    // ArticleGroups() is asked without them.
    std::filesystem::copy_file(KitTables(), JoinPath(AppResDir(), "kit-tables.ini"),
                               std::filesystem::copy_options::overwrite_existing);
    SetArticleGroups(nullptr);
    EXPECT_EQ(ArticleGroups().PressurePieceV1Range.size(), 70u)
        << "the installed kit tables are the same file";
}

TEST(GestalterArticles, BadGroupValuesAreRefused) {
    TTempFolder tmp;
    // One fault a line: a word that is no number, a range without its upper end, a step of 0 that
    // would never advance, and a range that would expand into two billion entries.
    for (const char* line : {"PressurePieceV5=1,x", "M8x1ContactRanges=5-",
                             "PressurePieceV1Range=1-9/0", "PressurePieceV1Range=1-2000000000/1"}) {
        SCOPED_TRACE(line);
        WriteTextFile(tmp / "k.ini", std::string("[ArticleGroups]\n") + line + "\n");
        TArticleGroups g;
        EXPECT_THROW(g.LoadFromFile(tmp / "k.ini"), TArticleGroups::eMinor);
    }
    TArticleGroups empty;
    // A missing file is no error, in contrast to a bad value: the groups just stay empty.
    empty.LoadFromFile(tmp / "missing.ini");
    EXPECT_TRUE(empty.PressurePieceV1Range.empty());
}

TEST(GestalterArticles, TextTests) {
    EXPECT_TRUE(IsOneOfTexts("b", "a", "b"));
    // An empty text matches nothing, even with an empty candidate in the list.
    EXPECT_FALSE(IsOneOfTexts("", "", nullptr));
    EXPECT_FALSE(IsOneOfTexts("c", "a", nullptr, "b"));
    EXPECT_TRUE(IsBallRestDescription("AUFSATZ M.KUGEL"));
    EXPECT_TRUE(IsBallRestDescription("KUGELKOPF"));
    EXPECT_TRUE(IsBallRestDescription("X AUFSATZ M.NEIGB.AUFLAGE"));
    // The description is matched with regard to case, so "Kugel" is not found where "KUGELKOPF"
    // is.
    EXPECT_FALSE(IsBallRestDescription("Kugel"));
    EXPECT_TRUE(HasDA8Token("DA8 L3"));
    EXPECT_FALSE(HasDA8Token("DB8 L3"));
    EXPECT_EQ(DecimalCommaToPoint("1,5,2"), "1.5.2");
    EXPECT_EQ(DecimalPointToComma("1.5"), "1,5");
    // The text looked for comes first. It is a plain search, not one for whole tokens, so L3 is
    // found inside L30.
    EXPECT_TRUE(HasSubString("L3", "DA2 L30"));
    EXPECT_FALSE(HasSubString("l3", "DA2 L30"));
}

TEST(GestalterDimensions, LetterTemplates) {
    // Each template ends every letter group with a blank, and a kind without letters gives a
    // single blank.
    EXPECT_EQ(GetAnlageParamLetters(anBmB), "DA DB L H F W M T ");
    EXPECT_EQ(GetAnlageParamLetters(anSchild), "L B H T\" ");
    EXPECT_EQ(GetAnlageParamLetters(anDopKu), "K A ");
    EXPECT_EQ(GetAnlageParamLetters(anPass), " ");
    EXPECT_EQ(GetSpannParamLetters(AdaptationObjects::clKnieh), "LA LB LC B H M ");
    EXPECT_EQ(GetSpannParamLetters(AdaptationObjects::clSauger), "DA DB L ");
    EXPECT_EQ(GetSpannParamLetters(AdaptationObjects::clGurt), " ");
    EXPECT_EQ(ZeroFillParamLetters("L B H "), "L0 B0 H0 ");
    // A 0 goes in before each blank, so even the template without letters yields "0 ".
    EXPECT_EQ(ZeroFillParamLetters(" "), "0 ");
    EXPECT_EQ(ZeroFillParamLetters(GetAnlageParamLetters(anStop)), "DA0 L0 ");
}

TEST(GestalterDimensions, CheckDimensionString) {
    struct TCase {
        const char* Text;
        const char* Res;
        bool Ok;
    };
    // Res is the text handed back, which may be filled although the check fails: "DA20DB12" comes
    // back with the missing blank but is refused, and "L20 H" is marked as "L20 H?". Other refused
    // texts come back empty. A blank input is accepted and becomes one blank, and the bytes C2 A0,
    // a no-break space in UTF-8, are trimmed like a blank.
    const TCase cases[] = {
        {"  ", " ", true},
        {"", " ", true},
        {"20 L", "", false},
        {"-L20", "", false},
        {".5", "", false},
        {"DA20  DB12 ", "DA20 DB12", true},
        {"DA20DB12", "DA20 DB12", false},
        {"DA B", "", false},
        {"LAB20", "LA?B?20", false},
        {"L 20", "L20", false},
        {"L20 H", "L20 H?", false},
        {"L20 PEX", "L20 PEX", true},
        {"PEXL20", "L20PEX", true},
        {"N123456 L 20", "N123456 L 20", true},
        {"123456 PEX", "", false},
        {"L20 H3 T\"a b\"", "L20 H3 T\"a b\"", true},
        {"T\"x\" L-2.5", "T\"x\"L-2.5", false},
        {"L+5", "L+5", true},
        {"L20 H8x", "L20 H8x", true},
        {"\xC2\xA0L20\xC2\xA0", "L20", true},
        {"L2 l3", "L2 ?3", false},
        {"20", "", false},
    };
    TRecordingUiHook ui;
    TUiHookScope scope(ui);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.Text + "'");
        // The old content shows that the result is overwritten in every case, also where an empty
        // one is expected.
        std::string res = "old";
        // A new edit for each case, so the recorded colours belong to this check alone.
        TRecordingEdit edit;
        EXPECT_EQ(CheckDimensionString(&edit, c.Text, "Anlage", res), c.Ok);
        EXPECT_EQ(res, c.Res);
        ASSERT_FALSE(edit.Colors.empty());
        // The check first puts the normal colour back, which clears the red of an earlier fault;
        // only a refused text ends in red.
        EXPECT_EQ(edit.Colors.front(), clWindow);
        EXPECT_EQ(edit.Colors.back(), c.Ok ? clWindow : clRed);
    }
    EXPECT_TRUE(ui.Shown.empty()) << "with an edit nothing is shown";
    std::string res;
    // Without an edit to colour, the fault is reported as a message that names the label passed
    // in.
    EXPECT_FALSE(CheckDimensionString(nullptr, "L 20", "Spanner", res));
    ASSERT_EQ(ui.Shown.size(), 1u);
    EXPECT_NE(ui.Shown[0].Text.find("Parameter für Spanner waren/sind fehlerhaft!"),
              std::string::npos)
        << ui.Shown[0].Text;
    // With '*' passed as the last argument, the text "*" is accepted and returned unchanged.
    EXPECT_TRUE(CheckDimensionString(nullptr, "*", "x", res, 2, '*'));
    EXPECT_EQ(res, "*");
}

TEST(GestalterConsoleTree, NodesOfAnAdaptation) {
    TBaseModel model;
    TBaseModel::TAdaptation& ada = model.Adaptations().CreateNew();
    // Counted from 0, field 7 of the line is the parent and field 8 the image index. The numbers
    // 997 and 996 in field 2 are replaced by a caption; other names are kept and joined with field
    // 3, as in "Teil L3".
    ada.IndiSL.Add(";;997;X1;;;;-1;5;;;");
    ada.IndiSL.Add(";;996 REF;;;;;0;6;;;");
    ada.IndiSL.Add(";;Teil;L3;;;;0;7;;;");
    ada.IndiSL.Add(";;Lose;;;;;9;8;;;");
    const auto nodes = TGestalterUtils::ConsoleTreeNodes(&ada);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].Text, "Referenzpunkt X1");
    EXPECT_EQ(nodes[1].Text, "Bezugspunkt");
    EXPECT_EQ(nodes[2].Text, "Teil L3");
    EXPECT_EQ(nodes[1].ParentNode, 0);
    EXPECT_EQ(nodes[2].ParentNode, 0);
    // Row 3 names 9 as its parent, but only nodes 0 to 2 exist before it.
    EXPECT_EQ(nodes[3].ParentNode, -1) << "a parent that is no earlier node: at the top";
    EXPECT_EQ(nodes[2].ImageIndex, 7);
    EXPECT_TRUE(TGestalterUtils::ConsoleTreeNodes(nullptr).empty());
}

TEST(GestalterShell, ShownProjectModifiedMarkAndDialogPosition) {
    // Expects that no project is shown at the start, so a test that sets one has to clear it
    // again, as this one does.
    EXPECT_EQ(GetShownProjectFileName(), "");
    EXPECT_EQ(GetShownProjectFolder(), "");
    TTempFolder root;
    TSysProjectManager pm(root.Path(), "qvx-main.ini");
    TSysProjectManager::TItem item(&pm);
    item.Rename("/tmp/p/design.qvx");
    SetShownProjectItem(&item);
    EXPECT_EQ(GetShownProjectFileName(), "/tmp/p/design.qvx");
    // The folder keeps its trailing slash. The path is only taken apart as text; the test never
    // creates the file.
    EXPECT_EQ(GetShownProjectFolder(), "/tmp/p/");
    // The item is local, so the shown project is cleared before it is destroyed.
    SetShownProjectItem(nullptr);
    int marks = 0;
    SetMarkProjectModifiedHandler([&marks] { ++marks; });
    MarkProjectModified();
    // The handler refers to the local counter and must not outlive it. The second mark then has no
    // receiver and is ignored, which leaves the count at 1.
    SetMarkProjectModifiedHandler(nullptr);
    MarkProjectModified();
    EXPECT_EQ(marks, 1);
    // X is 100 + (807 - 800) / 2 = 103, as 3.5 is cut to 3; Y takes the full difference, 50 + (600
    // - 560) = 90.
    TGestalterUtils::SetWindowXYToMainFormButtonPanel(100, 50, 807, 600, 800, 560);
    EXPECT_EQ(TMainFormParams::WindowX(), 103) << "half the frame, integer division";
    EXPECT_EQ(TMainFormParams::WindowY(), 90);
    InitStatusCaptions();
    EXPECT_EQ(StatusCaptions().Flaechen, "STATUS FLÄCHEN");
    EXPECT_EQ(StatusCaptions().Develop, "DEVELOP");
}

TEST(GestalterShell, ImagesFolder) {
    const std::string images = JoinPath(AppResDir(), "images");
    std::filesystem::remove_all(images);
    // Finalizing after the folder is removed makes the next call start without state from earlier
    // tests, so it has to fail on the missing folder.
    GestalterUtilsFinalize();
    EXPECT_THROW(GetImagesFile("a.png"), EAssertionFailed);
    ForceFolderPath(JoinPath(images, "cursor"));
    WriteTextFile(JoinPath(images, "a.png"), "x");
    WriteTextFile(JoinPath(images, "nn.png"), "x");
    // Only builds the path and turns the backslash into a slash: x.cur is never written, yet no
    // error is raised.
    EXPECT_EQ(GetImagesFile("cursor\\x.cur"), JoinPath(images, "cursor/x.cur"));
    EXPECT_EQ(GetImagesFileFmt("cursor\\csDragDrop%d.cur", {2}),
              JoinPath(images, "cursor/csDragDrop2.cur"));
    std::string path;
    EXPECT_TRUE(TryGetImagesFile("a.png", path));
    EXPECT_EQ(path, JoinPath(images, "a.png"));
    // The Try variants do look for the file. If it is missing they return false but still fill the
    // path with nn and the same extension, when such a file exists, so the caller has something to
    // draw.
    EXPECT_FALSE(TryGetImagesFileFmt("b%d.png", {1}, path));
    EXPECT_EQ(path, JoinPath(images, "nn.png"));
    EXPECT_FALSE(TryGetImagesFile("b.bmp", path));
    EXPECT_EQ(path, "") << "no nn.bmp either: nothing to draw, and no fault";
    std::filesystem::remove_all(images);
    EXPECT_FALSE(TryGetImagesFile("a.png", path)) << "without the folder too";
    EXPECT_EQ(path, "");
    // The folder is gone again, so later tests should not inherit what was remembered about it.
    GestalterUtilsFinalize();
}

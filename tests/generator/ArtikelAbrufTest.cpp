// The article lookup: normalised dimension texts, the article query with its cache, explicit
// class names, the completion of the parameters and the whole synthetic catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <numeric>
#include <vector>

#include "DbUtils.h"
#include "QvCatalogueConfig.h"
#include "QvAdaptation.h"
#include "QvKinRobot.h"
#include "QvMerovin.h"
#include "RobotFiles.h"
#include "StdGenTestSupport.h"
#include "SysDatabase.h"

namespace {

// Normalize joins a number to the letter before it, writes x as X and puts the delimiter between
// the parts. From 20 x 40 x 100 it makes 20 X40 X100, the same as without the blanks. Two bare
// numbers keep their own blank besides the delimiter, so 20 40 comes out with two blanks.
TEST(ArtikelAbrufNormalize, NumbersAndWordsOfADimensionText) {
    struct TCase {
        const char* Why;
        std::string Dim;
        // The character put between the parts. The null character means none, so 20 x 40 becomes
        // 20X40.
        char Delim;
        std::string Res;
    } cases[] = {
        {"numbers joined by x", "20x40x100", ' ', "20 X40 X100"},
        {"blanks around the x", "20 x 40 x 100", ' ', "20 X40 X100"},
        {"letters before numbers", "L 100 B 50", ' ', "L100 B50"},
        {"two numbers keep two blanks", "20 40", ' ', "20  40"},
        {"a trailing blank and its delimiter go", "30x60x120 ", ' ', "30 X60 X120"},
        {"number characters", "M8x1,5 -2+.5", ' ', "M8 X1,5  -2+.5"},
        {"no delimiter", "20 x 40", '\0', "20X40"},
        {"a delimiter of its own", "20x40 B", ';', "20;X40;B"},
        {"empty", "", ' ', ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(TArtikelCreateParamBlock::Normalize(c.Dim, c.Delim), c.Res);
    }
}

// Splits a dimension text into its head and the qualified part, which begins at the first key or
// after a bar. From 30x60x120 Var=1 the head gives H30 B60 L120, written as L120 B60 H30, and the
// rest is Var=1. A head that does not begin with a number is passed on whole as Par.
TEST(ArtikelAbrufNormalize, TheParametersOfTheHeadAndTheQualifiedPart) {
    struct TCase {
        const char* Why;
        // Par and Dims are the two outputs of the call. Dims is the normalised head, a bar and the
        // qualified part, and the bar stays even when one side is empty, as in |Var=1. HH, BB and
        // LL are the first, second and third number of the head.
        std::string ArtNr, Dim, Par, Dims, HH, BB, LL, Qualified;
    } cases[] = {
        {"head and key", "", "30x60x120 Var=1", "L120 B60 H30", "30 X60 X120|Var=1", "30", "60",
         "120", "Var=1"},
        {"a numeric article number", "123456", "30x60x120 Var=1", "L120 B60 H30 N123456",
         "30 X60 X120|Var=1", "30", "60", "120", "Var=1"},
        {"no N for another number", "12-A", "20 x 40 x 100", "L100 B40 H20", "20 X40 X100|", "20",
         "40", "100", ""},
        {"no numbers at the start", "", "DA20 DB12 L40", "Par=\"DA20 DB12 L40\"", "DA20 DB12 L40|",
         "", "", "", ""},
        {"a key with a quote", "", "L100 Name\"abc\"", "Par=\"L100\"", "L100|Name\"abc\"", "", "",
         "", "Name\"abc\""},
        {"a bar from the database", "", "30x60x120|Z5", "L120 B60 H30", "30 X60 X120|Z5", "30",
         "60", "120", "Z5"},
        {"only a key", "", "Var=1", "", "|Var=1", "", "", "", "Var=1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Each case needs a fresh block, since the normalising call is allowed once per object.
        // Description and profile are the same throughout and do not appear in the expected texts.
        TArtikelCreateParamBlock b(c.ArtNr, "X", c.Dim, apQv25D, "", "", "");
        std::string par, dims;
        b.GetNormalizedParDims(par, dims);
        EXPECT_EQ(par, c.Par);
        EXPECT_EQ(dims, c.Dims);
        EXPECT_EQ(b.HH(), c.HH);
        EXPECT_EQ(b.BB(), c.BB);
        EXPECT_EQ(b.LL(), c.LL);
        EXPECT_EQ(b.QualifiedParams(), c.Qualified);
        EXPECT_EQ(b.UnqualifiedParams(), c.Par);
        EXPECT_TRUE(b.IsNormalized());
        // The block keeps the result of the first call and the getters above read it. A second
        // call has to fail its assertion rather than split the text again.
        EXPECT_THROW(b.GetNormalizedParDims(par, dims), EAssertionFailed) << "runs once";
    }
}

class ArtikelAbruf_ : public TArtikelAbrufTest {};

// The value Z5 reaches the block in two ways: as an argument of its own to CreateQvParams, and
// after a bar in the dimension text given to Prepare. In the final text it stands before the key
// Var=1, although the key comes first in the dimension.
TEST_F(ArtikelAbruf_, NoneDatabaseValuesComeAfterTheBar) {
    auto b = ArtikelListe().CreateQvParams("", "QUADER", "30x60x120 Var=1", apQv40D, "P", "Z5", "");
    EXPECT_EQ(b->Dim(), "30x60x120 Var=1");
    EXPECT_EQ(b->NoneDBParams(), "Z5");
    const TArtikelAbruf::TChoice c = Prepare("", "QUADER", "30x60x120 Var=1|Z5", apQv40D);
    EXPECT_EQ(c.ClassName, "TQvQuaderMassiv");
    EXPECT_EQ(c.Params, "L120 B60 H30 Z5 Var=1 Profil=apQv40D Bez=\"QUADER\"")
        << "rule items, the values after the bar, the keys, profile and description";
}

// The old name is recognised in any case of its letters, both when only the block is built and
// when the element is created. Quader shows that other descriptions stay untouched.
TEST_F(ArtikelAbruf_, TheLegacyCuboidNameIsRenamed) {
    EXPECT_EQ(ArtikelListe().CreateQvParams("", "tqvquaderkroepf", "", apNone, "", "", "")->Bez(),
              "TQvQuaderFortsetzung");
    EXPECT_EQ(ArtikelListe().CreateQvParams("", "Quader", "", apNone, "", "", "")->Bez(), "Quader");
    std::unique_ptr<TQvElement> e =
        TArtikelAbruf::CreateQv("", "TQvQuaderKroepf", "25x25x100", apQv25S, "", "");
    EXPECT_EQ(e->ClassName(), "TQvQuaderFortsetzung");
}

TEST_F(ArtikelAbruf_, ExplicitClassesComeBeforeTheDatabaseAndTheRules) {
    // The stored row has another description, size and raster than the call below, so a result
    // taken from the database would be noticed.
    Insert("101101", "Quader Light", " 16x  16x  32", 16);
    std::unique_ptr<TQvElement> e =
        TArtikelAbruf::CreateQv("101101", "TQvQuaderMassiv", "25x25x100", apQv25S, "", "");
    EXPECT_EQ(e->ClassName(), "TQvQuaderMassiv") << "a class name as description";
    EXPECT_EQ(ArtikelListe().QueryCount(), 0) << "an explicit class needs no article";
    EXPECT_EQ(e->BaseArtNr(), "101101");

    // Here the class name stands in the place of the article number and the description is empty.
    // It must be found there as well.
    e = TArtikelAbruf::CreateQv("TQvQuaderMassiv", "", "25x25x100", apQv25S, "", "");
    EXPECT_EQ(e->ClassName(), "TQvQuaderMassiv") << "a class name as article number";

    e = TArtikelAbruf::CreateQv("KTRX_CoverPlate_40D", "", "", apKB40D, "", "");
    EXPECT_EQ(e->ClassName(), "TQvKTRX_CoverPlate_40D") << "a kit article number";
    EXPECT_TRUE(TArtikelAbruf::CheckExplizitClass("TQvKTRX_CoverPlate_40D")) << "kit attribute";

    TArtikelAbruf::TClass cls = nullptr;
    ASSERT_TRUE(TArtikelAbruf::TryFindClass("TQvAdaptionsGruppe", cls));
    EXPECT_EQ(cls, TQvAdaptationGroup::StaticClass()) << "old adaptation names";
    EXPECT_TRUE(TArtikelAbruf::CheckExplizitClass("tqvschraube"));
    EXPECT_FALSE(TArtikelAbruf::CheckExplizitClass(""));
    // The lookup wants the full name with its leading T, so QvQuaderMassiv is refused although
    // TQvQuaderMassiv exists.
    EXPECT_FALSE(TArtikelAbruf::TryFindClass("QvQuaderMassiv", cls)) << "only names of TQv";
}

// The caller's description, size and profile contradict the row on purpose, and the row must win.
// Params and XmlName are not in the row, so the caller's values stay. The stored size 25x50x500
// ends up as L500 B50 H25.
TEST_F(ArtikelAbruf_, ADatabaseArticleGivesDescriptionDimensionsAndProfile) {
    Insert("101205", "Quader", " 25x  50x 500", 25);
    auto b = ArtikelListe().CreateQvParams("101205", "alt", "1x1x1", apNone, "P=1", "", "X.xml");
    EXPECT_EQ(b->Bez(), "Quader");
    EXPECT_EQ(b->Dim(), " 25x  50x 500");
    EXPECT_EQ(b->Profil(), apQv25F) << "recovered from the raster and the sizes";
    EXPECT_EQ(b->Params(), "P=1");
    EXPECT_EQ(b->XmlName(), "X.xml");
    const TArtikelAbruf::TChoice c = Prepare("101205", "alt", "1x1x1", apNone);
    EXPECT_EQ(c.ClassName, "TQvQuaderMassiv");
    EXPECT_EQ(c.Params, "L500 B50 H25 N101205 Profil=apQv25F Bez=\"Quader\"");
}

// The cache is keyed by article and holds what the row gives. Profile, parameters and XML name
// belong to the single call, so two callers of one article must not see each other's values. The
// row is stored with raster -1, and the profiles of the callers stand.
TEST_F(ArtikelAbruf_, TheCacheKeepsTheRowAndEachCallItsOwnProfile) {
    Insert("240300", "Kranöse", "M10", -1);
    auto on25 = ArtikelListe().CreateQvParams("240300", "", "", apQv25D, "A", "", "a.xml");
    auto on40 = ArtikelListe().CreateQvParams("240300", "", "", apQv40D, "B", "", "b.xml");
    EXPECT_EQ(ArtikelListe().QueryCount(), 1) << "one query for both";
    EXPECT_EQ(on25->Profil(), apQv25D);
    EXPECT_EQ(on40->Profil(), apQv40D) << "not the first caller's";
    EXPECT_EQ(on40->Params(), "B");
    EXPECT_EQ(on40->XmlName(), "b.xml");
    EXPECT_EQ(on40->Bez(), "Kranöse");
    auto again = ArtikelListe().CreateQvParams("240300", "", "", apQv40D, "", "", "");
    EXPECT_EQ(ArtikelListe().QueryCount(), 1);
    EXPECT_EQ(ArtikelListe().CacheCount(), 1);
    // An article without a row is remembered too: the first call raises the query count from 1 to
    // 2 and the second leaves it there.
    ArtikelListe().CreateQvParams("999888", "x", "", apNone, "", "", "");
    ArtikelListe().CreateQvParams("999888", "x", "", apNone, "", "", "");
    EXPECT_EQ(ArtikelListe().QueryCount(), 2) << "an absent article is asked for once";
}

TEST_F(ArtikelAbruf_, APlainElementNamesItsArticle) {
    std::unique_ptr<TQvElement> e =
        TArtikelAbruf::CreateQv("4711", "Irgendwas", "", apNone, "", "");
    EXPECT_TRUE(IsCreatedAs(e.get(), "TQvElement",
                            "N4711 Name=\"Irgendwas\" ArtNr=\"4711\" Profil=apNone "
                            "Bez=\"Irgendwas\""));
    EXPECT_EQ(e->BaseArtNr(), "4711") << "set from the block";
}

// Beyond the class itself, the created element must already hold its sub-part. The description is
// in mixed case here and still matches the rule.
TEST_F(ArtikelAbruf_, AMultiPartArmGetsItsSubPart) {
    std::unique_ptr<TQvElement> e =
        TArtikelAbruf::CreateQv("", "Arm einseitig", "", apQv25D, "", "");
    auto* m = dynamic_cast<TQvMerovin*>(e.get());
    // Stops the test on a failed cast, since the lines below go through the pointer.
    ASSERT_NE(m, nullptr) << e->ClassName();
    ASSERT_NE(m->SubPart(), nullptr);
    EXPECT_EQ(m->SubPart()->ClassName(), "TQvMRArm");
    EXPECT_EQ(m->CParam(), "TYP1 RRM25 Profil=apQv25D Bez=\"Arm einseitig\"");
}

TEST_F(ArtikelAbruf_, AnUnregisteredKitClassIsLoggedAndBecomesAPlainElement) {
    // The second round shows that the message is not suppressed after the first. The log is not
    // emptied in between, so the count must equal the round: 1, then 2.
    for (int round = 1; round <= 2; ++round) {
        std::unique_ptr<TQvElement> e =
            TArtikelAbruf::CreateQv("KTRX_StirnplatteShimwinkel20_25D", "", "", apKB25D, "", "");
        EXPECT_EQ(e->ClassName(), "TQvElement");
        int logged = 0;
        for (const std::string& l : Log->Lines) {
            // The comparison adds 1 for each line that holds the name. The quotes belong to the
            // search text, so a longer name containing this one is not counted.
            logged += l.find("\"TQvKTRX_StirnplatteShimwinkel20_25D\"") != std::string::npos;
        }
        EXPECT_EQ(logged, round) << "the composed name in the log at each creation";
    }
}

// References that differ in one text each, created in turn and again in the other order: each
// element is made as a lookup of its reference alone would make it.
TEST_F(ArtikelAbruf_, AReferenceCreatedAgainIsCreatedFromItsOwnTexts) {
    // These two rows differ only in their length, 500 and 400, so a mix-up of cached articles
    // shows in the L value.
    Insert("101205", "Quader", " 25x  50x 500", 25);
    Insert("101206", "Quader", " 25x  50x 400", 25);
    struct TRef {
        std::string ArtNr, Bez, Dim;
        TQvProfile Profil;
        std::string Params, XmlName;
    };
    // The second to sixth reference each change one thing against the first: length, profile, a
    // value after the bar, the parameters or the XML name. A cache that left one of these out of
    // its key would return the element of a neighbour.
    const std::vector<TRef> refs = {
        {"", "QUADER", "30x60x120", apQv40D, "", ""},
        {"", "QUADER", "30x60x130", apQv40D, "", ""},
        {"", "QUADER", "30x60x120", apQv25D, "", ""},
        {"", "QUADER", "30x60x120|Z5", apQv40D, "", ""},
        {"", "QUADER", "30x60x120", apQv40D, "P=1", ""},
        {"", "QUADER", "30x60x120", apQv40D, "", "X.xml"},
        {"", "Arm einseitig", "", apQv25D, "", ""},
        {"101205", "", "", apNone, "", ""},
        {"101206", "", "", apNone, "", ""},
        {"4711", "Irgendwas", "", apNone, "", ""},
        {"KTRX_CoverPlate_40D", "", "", apKB40D, "", ""},
    };
    // The passes walk through indices, so the order can be turned round while the references stay
    // in place.
    std::vector<std::size_t> order(refs.size());
    std::iota(order.begin(), order.end(), 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::size_t i : order) {
            const TRef& r = refs[i];
            SCOPED_TRACE(r.ArtNr + " " + r.Bez + " " + r.Dim + " pass " + std::to_string(pass));
            const TArtikelAbruf::TChoice alone =
                Prepare(r.ArtNr, r.Bez, r.Dim, r.Profil, r.Params, r.XmlName);
            std::unique_ptr<TQvElement> e =
                TArtikelAbruf::CreateQv(r.ArtNr, r.Bez, r.Dim, r.Profil, r.Params, r.XmlName);
            EXPECT_EQ(e->CParam(), alone.Params);
            // The choice can come without a class, in which case its name alone is compared.
            EXPECT_EQ(e->ClassName(), alone.Class ? alone.Class->Name() : alone.ClassName);
        }
        // In the second pass each reference follows a different neighbour, and all of them have
        // been created once before.
        std::reverse(order.begin(), order.end());
    }
}

// Dropping the table makes the query itself fail while the connection stays open. The error is
// shown to the user, no exception leaves CreateQv, and the caller's description QUADER decides the
// class.
TEST_F(ArtikelAbruf_, AFailingQueryIsShownAndTheArticleCountsAsAbsent) {
    GetSysDatabase().ExecuteQuery("drop table Artikel");
    std::unique_ptr<TQvElement> e = TArtikelAbruf::CreateQv("4711", "QUADER", "", apNone, "", "");
    EXPECT_EQ(e->ClassName(), "TQvQuaderMassiv") << "the caller's description";
    EXPECT_EQ(ArtikelListe().QueryCount(), 1);
    // Guards the access to the first message below.
    ASSERT_FALSE(Ui.Shown.empty());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The rest of the text comes from the database and is left open.
    EXPECT_EQ(Ui.Shown[0].Text.rfind("TSysQuery.eMinor=\"", 0), 0u) << Ui.Shown[0].Text;
}

// A closed connection is treated differently from a failing query: the assertion leaves CreateQv
// as an exception. With an empty article number the database is not needed and creation succeeds.
TEST_F(ArtikelAbruf_, WithoutAConnectionTheQueryFailsItsAssertion) {
    GetSysDatabase().Close();
    EXPECT_THROW(TArtikelAbruf::CreateQv("4711", "x", "", apNone, "", ""), EAssertionFailed);
    EXPECT_NO_THROW(TArtikelAbruf::CreateQv("", "x", "", apNone, "", "")) << "no article asked";
}

// A code or class that cannot be turned into a complete element must raise eMinor, not an
// assertion and not a plain element as for an unknown description.
TEST_F(ArtikelAbruf_, AKindCodeOfAProjectFileThatNamesNothingIsTheUsersError) {
    EXPECT_THROW(TArtikelAbruf::CreateQv("", "992", "", apNone, "", ""), TArtikelAbruf::eMinor);
    EXPECT_THROW(TArtikelAbruf::CreateQv("", "9921", "", apNone, "", ""), TArtikelAbruf::eMinor);
    // a carrier named without a description that gives its sub-part
    EXPECT_THROW(TArtikelAbruf::CreateQv("TQvMerovin", "EZ-M->", "", apNone, "", ""),
                 TArtikelAbruf::eMinor);
    // a kind that has no parts of its own
    EXPECT_THROW(TArtikelAbruf::CreateQv("TQvQUADeR", "", "", apNone, "", ""),
                 TArtikelAbruf::eMinor);
}

TEST_F(ArtikelAbruf_, EveryArticleOfTheSyntheticCatalogueBecomesAnElement) {
    const TArticleImport imp = ImportArticleList(QV_ARTICLE_LIST);
    ASSERT_TRUE(imp.Committed);
    std::vector<std::string> numbers;
    auto q = GetSysDatabase().CreateQuery("select ArtNr from Artikel order by ArtNr");
    // All numbers are collected and the query is closed before the first element is created,
    // because CreateQv runs queries of its own on the same database.
    for (q->Open(); !q->Eof(); q->Next()) {
        numbers.push_back(q->Fields(0).AsString());
    }
    q->Close();
    // Without this an empty import would let the loop below pass with nothing checked.
    ASSERT_GT(numbers.size(), 1000u);
    // What the program ships: the kit's tables, and the robots write their default parameter
    // file where the design keeps them.
    QvCatalogueConfig().LoadFromFile(QV_KIT_TABLES);
    // Sends the robots' parameter files into the temporary folder of the test. The lambda holds
    // this, so it must not be called once the fixture is gone.
    SetRobotFileResolver([this](const std::string& Name) { return Tmp / ("Robot/" + Name); });
    std::map<std::string, int> classes;
    for (const std::string& nr : numbers) {
        // Each article has its own try block, and ADD_FAILURE does not end the test, so one run
        // names every article that fails.
        try {
            // Description, dimension and profile are left empty, so all of them have to come from
            // the row. The map starts a new class at 0 before counting.
            classes[TArtikelAbruf::CreateQv(nr, "", "", apNone, "", "")->ClassName()]++;
        } catch (const std::exception& e) {
            ADD_FAILURE() << nr << ": " << e.what();
        } catch (...) {
            ADD_FAILURE() << nr << ": not a standard exception";
        }
    }
    RobotFilesInitialize();
    // The kit tables loaded above are reached through a shared object, so they are emptied again
    // for the tests that follow.
    QvCatalogueConfig().Clear();
    // The counts per class are only printed for the reader. No expectation depends on them, so a
    // shift between classes does not fail the test.
    for (const auto& [cls, n] : classes) {
        std::cout << cls << ": " << n << "\n";
    }
}

} // namespace

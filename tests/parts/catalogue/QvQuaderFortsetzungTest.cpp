// The cuboid continuation: option texts parsed into items and log lines, the variator values of
// the built molecules, the stacking of the pieces and the log file.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "QvIndicons.h"
#include "QvQuader.h"
#include "QvQuaderFortsetzung.h"
#include "RtlClasses.h"
#include "SysWin.Files.h"

namespace {
// An item's text as the owner of apQv25D logs it, all values 0 but the ones given.
std::string Item(int Id, const std::string& Quader, const std::string& Rest = "") {
    // Head and end of the text are fixed. Id and Quader go in as given, so a caller passes the
    // length already in millimetre form, XP75 and not XP3.
    const std::string base = "Id=" + std::to_string(Id) + "\tProfil=apQv25D\tQuader=" + Quader;
    std::string tail =
        "\tXOffs=0\tYOffs=0\tZOffs=0\tIsFlat=False\tFlatVar=0\tGoonVar=0\tGoonOffs=0";
    // Rest replaces the whole middle part and not single fields, so a caller must give everything
    // from XOffs to GoonOffs, leading tab included.
    if (!Rest.empty()) {
        tail = Rest;
    }
    return base + tail + "\tPDir=dirUndefined\tPassMode=psUndefined";
}

// Quotes the text and fills it with blanks to ten characters, quotes included, as the log pads its
// item texts. XP3 makes five characters and gets five blanks; a longer text such as D XP3 OZ+1
// V1+2 is neither padded nor cut.
std::string Padded(const std::string& Text) {
    std::string q = "\"" + Text + "\"";
    return q.size() < 10 ? q + std::string(10 - q.size(), ' ') : q;
}

class QvQuaderFortsetzung : public TCatalogueTest {
protected:
    // Goes the whole way from creation text to finished part. An exception from AfterCreateByParam
    // passes through to the caller while e still owns the part, which the test for a missing
    // profile relies on.
    std::unique_ptr<TQvQuaderFortsetzung> Make(const std::string& Text) {
        std::unique_ptr<TQvElement> e = CreatePart("TQvQuaderFortsetzung", Text);
        e->AfterCreateByParam();
        // The downcast is unchecked and holds because the class name passed to CreatePart is fixed
        // above. release() hands the part over, so there is one owner at any time.
        return std::unique_ptr<TQvQuaderFortsetzung>(
            static_cast<TQvQuaderFortsetzung*>(e.release()));
    }
    // The quotes keep options with blanks, such as XP3 OX+2 OY-1 OZ3, together as one value of
    // QFParams.
    std::unique_ptr<TQvQuaderFortsetzung> On25D(const std::string& Options) {
        return Make("Profil=apQv25D QFParams=\"" + Options + "\"");
    }
};

// The value of the variator Name in item molecule I of the owner.
double Var(TQvQuaderFortsetzung& Q, int I, const std::string& Name, int Nth = 1) {
    auto* mol = dynamic_cast<TQvContainer*>(Q.GetElement(I));
    if (!mol) {
        throw std::runtime_error("no molecule");
    }
    for (int k = 0; k < mol->Count(); ++k) {
        auto* v = dynamic_cast<TQvVariator*>(mol->GetElement(k));
        // Nth drops only on a variator of the right name, because the conditions are evaluated
        // from left to right. With Nth=2 the first TZ-fd1 brings it to 1 and the second to 0,
        // which is the one returned.
        if (v && v->Name() == Name && --Nth == 0) {
            return v->Value();
        }
    }
    // A throw and not a default value: 0 is a valid angle or shift here, so a misspelt name would
    // otherwise pass as a match.
    throw std::runtime_error("no variator " + Name);
}
} // namespace

TEST_F(QvQuaderFortsetzung, OptionTextsIntoItemsAndLogLines) {
    struct TCase {
        const char* Options;
        std::vector<std::string> Log;
    };
    // Stops after FlatVar= so that a case can add its own digit. The F cases expect IsFlat=True,
    // whereas D2XP3 expects the same variant number with IsFlat=False.
    const std::string flat = "\tXOffs=0\tYOffs=0\tZOffs=0\tIsFlat=True\tFlatVar=";
    // Counts become lengths by a raster of 25: XP3 reads XP75, OX-2 reads -50 and V1+2 gives an
    // offset of 50. A new axis letter starts the next item. Lower case is raised, comments in
    // braces or after slashes are dropped, and an unclosed brace drops the rest but leaves the
    // blank before it. In the last case the count stops at 2147483647, and 25 times that is
    // 53687091175, more than 32 bits hold.
    const TCase Cases[] = {
        {"", {"Item=" + Padded("") + " exit on st=stNone"}},
        {"XP3", {"Item=" + Padded("XP3") + "\tadd\t" + Item(1, "XP75")}},
        {"XP3YM2",
         {"Item=" + Padded("XP3") + "\tadd\t" + Item(1, "XP75"),
          "Item=" + Padded("YM2") + "\tadd\t" + Item(2, "YM50")}},
        {"D2XP3",
         {"Item=" + Padded("D2XP3") + "\tadd\t" +
          Item(1, "XP75",
               "\tXOffs=0\tYOffs=0\tZOffs=0\tIsFlat=False\tFlatVar=2\tGoonVar=0\tGoonOffs=0")}},
        {"F1XP3",
         {"Item=" + Padded("F1XP3") + "\tadd\t" +
          Item(1, "XP75", flat + "1\tGoonVar=0\tGoonOffs=0")}},
        {"F2XP3",
         {"Item=" + Padded("F2XP3") + "\tadd\t" +
          Item(1, "XP75", flat + "2\tGoonVar=0\tGoonOffs=0")}},
        {"XP0", {"Item=" + Padded("XP0") + "\texit on Value=0"}},
        {"DD",
         {"Item=" + Padded("D") + "\texit on qVar=@", "Item=" + Padded("D") + "\texit on qVar=@"}},
        {"XP3 {comment} YP2 // rest",
         {"Item=" + Padded("XP3") + "\tadd\t" + Item(1, "XP75"),
          "Item=" + Padded("YP2") + "\tadd\t" + Item(2, "YP50")}},
        {"D XP3 OZ+1 V1+2",
         {"Item=" + Padded("D XP3 OZ+1 V1+2") + "\tadd\t" +
          Item(1, "XP75",
               "\tXOffs=0\tYOffs=0\tZOffs=25\tIsFlat=False\tFlatVar=0\tGoonVar=1\tGoonOffs=50")}},
        {"xm1 ox-2 oy+1 {open",
         {"Item=" + Padded("XM1 OX-2 OY+1 ") + "\tadd\t" +
          Item(1, "XM25",
               "\tXOffs=-50\tYOffs=25\tZOffs=0\tIsFlat=False\tFlatVar=0\tGoonVar=0\tGoonOffs=0")}},
        // Mended: digits beyond 32 bits stay at the largest value, the lengths in double.
        {"F99999999999XP99999999999",
         {"Item=" + Padded("F99999999999XP99999999999") + "\tadd\t" +
          Item(1, "XP53687091175", flat + "2147483647\tGoonVar=0\tGoonOffs=0")}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Options);
        // The first log line repeats the options as they were passed in, before comments are
        // dropped and letters raised, so it is built from the raw text.
        std::vector<std::string> want = {std::string("Options=\"") + c.Options + "\""};
        want.insert(want.end(), c.Log.begin(), c.Log.end());
        // A new object for each case lets the Ids start at 1 again and keeps earlier log lines out
        // of the comparison.
        TQvQuaderFortsetzung q;
        q.Init("Q", apQv25D, true);
        q.BuildFromOptions(c.Options);
        EXPECT_EQ(q.Log(), want);
        int built = 0;
        for (const std::string& l : c.Log) {
            // The number of expected pieces is taken from the expected log: XP3YM2 has two add
            // lines, while XP0 and DD have exit lines alone and must leave list and owner empty.
            built += l.find("\tadd\t") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(static_cast<int>(q.List().size()), built);
        EXPECT_EQ(q.Count(), built) << "one molecule an item";
    }
}

TEST_F(QvQuaderFortsetzung, ItemsBuildTheirVariators) {
    // Turn variators keep their angles within -180..180: 270 reads -90.
    auto q = On25D("XP3");
    ASSERT_EQ(q->Count(), 1);
    auto& mol = dynamic_cast<TQvKinMolecule&>(*q->GetElement(0));
    EXPECT_EQ(mol.Name(), "QF1");
    // The checks below reach children by fixed positions: variators at 1 and 4, the cuboid at 12.
    // A change in the build order of the molecule has to be followed here.
    ASSERT_EQ(mol.Count(), 20);
    EXPECT_EQ(mol.GetElement(0)->Name(), "D11");
    EXPECT_TRUE(NearVec(mol.GetElement(0)->StackPlus(), {-25, -25, 0}));
    EXPECT_TRUE(NearVec(mol.GetElement(2)->StackPlus(), {25, 25, 0}));
    EXPECT_EQ(Var(*q, 0, "RZ-q1"), 180);
    EXPECT_EQ(Var(*q, 0, "RY-q1"), -90);
    EXPECT_EQ(Var(*q, 0, "TZ-q1"), -50);
    EXPECT_EQ(Var(*q, 0, "RE-q1"), 0);
    auto& cuboid = dynamic_cast<TQvQuader&>(*mol.GetElement(12));
    EXPECT_EQ(cuboid.Name(), "QF1");
    EXPECT_EQ(cuboid.Hei(), 75) << "along its own axis";
    EXPECT_EQ(cuboid.Profil(), apQv25D);
    EXPECT_TRUE(cuboid.Tagged(tgExpandPropertyName));
    EXPECT_TRUE(cuboid.Tagged(tgNoMerge));
    auto* tz = dynamic_cast<TQvVariator*>(mol.GetElement(4));
    EXPECT_TRUE(tz->Tagged(tgLocked));
    EXPECT_EQ(tz->Step(), 25) << "a shift steps by the raster";
    EXPECT_EQ(dynamic_cast<TQvVariator*>(mol.GetElement(1))->Step(), 30);
    EXPECT_EQ(WrittenKey(*q, "Typ"), "QL") << "written like any kinematic molecule: its cuboids";

    struct TCase {
        const char* Options;
        const char* Var;
        int Nth;
        double Value;
    };
    // Each row builds its own owner and reads one variator. Where a name occurs twice, Nth tells
    // them apart: for XP3 V2-1 the first TZ-fd1 carries the offset, -1 times 25, while for XP3 V2
    // without offset the second still reads 50.
    for (const TCase& c : {
             TCase{"YP2", "RZ-q1", 1, 90},
             TCase{"XM2", "RZ-q1", 1, 0},
             TCase{"YM2", "RZ-q1", 1, -90},
             TCase{"ZP2", "RY-q1", 1, 0},
             TCase{"ZM2", "TZ-q1", 1, 0},
             TCase{"D2XP3", "RE-q1", 1, 180},
             TCase{"F1XP3", "RE-q1", 1, 180},
             TCase{"F1XP3", "TY-q1", 1, 0},
             TCase{"F2XP3", "RE-q1", 1, -90},
             TCase{"F2XP3", "TY-q1", 1, -25},
             TCase{"F3XP3", "TY-q1", 1, -25},
             TCase{"F4XP3", "TY-q1", 1, 0},
             TCase{"XP3 OX+2 OY-1 OZ3", "OX-q1", 1, 50},
             TCase{"XP3 OX+2 OY-1 OZ3", "OY-q1", 1, -25},
             TCase{"XP3 OX+2 OY-1 OZ3", "OZ-q1", 1, 75},
             TCase{"XP3 V1+2", "TZ-fd1", 1, 50},
             TCase{"XP3 V1+2", "RY-fd1", 1, 90},
             TCase{"XP3 V1+2", "TZ-fd1", 2, 50},
             TCase{"XP3 V1", "TZ-fd1", 1, 0},
             TCase{"XP3 V2-1", "TZ-fd1", 1, -25},
             TCase{"XP3 V2-1", "RX-fd1", 1, -90},
             TCase{"XP3 V2", "TZ-fd1", 2, 50},
             TCase{"XP3 V3", "RY-fd1", 1, -90},
             TCase{"XP3 V3", "TX-fd1", 1, 50},
             TCase{"XP3 V4", "RX-fd1", 1, 90},
             TCase{"XP3 V4", "TY-fd1", 2, 50},
             TCase{"XP3 V5+1", "TZ-fd1", 1, 0},
             TCase{"F1XP3 V2", "TY-fd1", 1, 25},
             TCase{"XP3 V2", "TY-fd1", 1, 0},
             TCase{"F1XP3 V2", "TZ-fd1", 2, 50},
         }) {
        SCOPED_TRACE(std::string(c.Options) + " " + c.Var);
        auto e = On25D(c.Options);
        EXPECT_EQ(Var(*e, 0, c.Var, c.Nth), c.Value);
    }
    auto flat = On25D("F1XP3");
    auto& fm = dynamic_cast<TQvContainer&>(*flat->GetElement(0));
    EXPECT_EQ(fm.GetElement(12)->Profil(), apQv25F) << "the flat variant of the owner's profile";
}

TEST_F(QvQuaderFortsetzung, PiecesStackOnEachOther) {
    auto q = On25D("XP3YM2");
    ASSERT_EQ(q->Count(), 2);
    // Compares pointers: the second piece must hang on this very molecule, not on one that looks
    // the same.
    EXPECT_EQ(q->GetElement(1)->StackRef(), q->GetElement(0));
    EXPECT_EQ(q->GetElement(1)->Name(), "QF2");
    auto* first = dynamic_cast<TQvContainer*>(q->GetElement(0));
    EXPECT_EQ(first->GetElement(1)->StackRef(), first->GetElement(0)) << "each child on the last";
    std::unique_ptr<TQvElement> c = TQvElement::Clone(*q);
    auto& qc = dynamic_cast<TQvQuaderFortsetzung&>(*c);
    EXPECT_EQ(qc.Count(), 2) << "the molecules";
    // A clone therefore can't be asked for its items; whoever needs them has to parse the options
    // again.
    EXPECT_TRUE(qc.List().empty()) << "not the items";
}

TEST_F(QvQuaderFortsetzung, OptionsKeysOwnerAndLogFile) {
    EXPECT_EQ(Make("Profil=apQv25D KQOptions=\"XP3YP1\"")->Count(), 2);
    EXPECT_EQ(Make("Profil=apQv25D QFParams=\"XP3\" KQOptions=\"XP3YP1\"")->Count(), 1)
        << "QFParams first";
    // Without QFParams and KQOptions the part is still created, just with no pieces, and nothing
    // is thrown.
    EXPECT_EQ(Make("Profil=apQv25D KPDir=1 PS=2")->Count(), 0);
    auto q = Make("Profil=apQv25D QFParams=\"XP3 YP2\"");
    EXPECT_EQ(q->Name(), "Quaderfortsetzung");
    EXPECT_EQ(q->RasterMass(), 25);
    TStringList file;
    // Has to be read after the Make above, since building writes it. Three lines, the options and
    // one for each of the two items, mean that nothing from the earlier builds of this test is
    // left in it.
    file.LoadFromFile(AppTempFile("Quaderfortsetzung.txt"));
    ASSERT_EQ(file.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(file[i], q->Log()[i]);
    }
    EXPECT_EQ(file[0], "Options=\"XP3 YP2\"");
    EXPECT_THROW(Make("QFParams=\"XP3\""), TQvElement::eMinor) << "an owner without profile";
}

TEST_F(QvQuaderFortsetzung, FlatItemWithoutLowerProfileIsLeftOut) {
    auto q = Make("Profil=apQv25S QFParams=\"XP2 F1YP3 SXP1\"");
    EXPECT_EQ(q->List().size(), 3u);
    ASSERT_EQ(q->Count(), 2) << "the other items are built";
    EXPECT_EQ(q->GetElement(0)->Name(), "QF1");
    // The name follows the item's number and not its place in the owner, so the left-out second
    // item leaves a gap and the third one stacks on the first.
    EXPECT_EQ(q->GetElement(1)->Name(), "QF3");
    EXPECT_EQ(q->GetElement(1)->StackRef(), q->GetElement(0));
    EXPECT_TRUE(q->Tagged(tgHasError));
    // One line for the options, three for the items and one for the skip. The skip comes last
    // because all items are parsed before the first is built.
    ASSERT_EQ(q->Log().size(), 5u);
    // rfind with position 0 tests for a prefix: it looks at the start of the line and nowhere
    // else.
    EXPECT_EQ(q->Log()[4].rfind("Id=2\tskip on build\t", 0), 0u) << q->Log()[4];
    EXPECT_NE(q->Log()[4].find("apNone"), std::string::npos) << "the cuboid creation's message";
}

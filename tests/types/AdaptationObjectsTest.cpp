// Value types of adaptations: the profile table, profile names and widths, directions from
// vectors and names, clamp variants and the fitting-piece commands and objects.
#include <gtest/gtest.h>

#include "AdaptationObjects.h"

namespace {
// Pins down what the static helpers of the adaptation value types return, mainly by running tables
// of cases through them. Where a table is meant to cover a whole enumeration, its size is first
// compared with TEnum's count, so a newly declared value fails the test until it has a row. Loops
// set a SCOPED_TRACE or stream the value, so that a failure names its row. The tests share no
// state and can run in any order. Names and ordinals are checked as literals, because the helpers
// turn names into values and back.
struct TProfilRowCase {
    TProfil P;
    // Raster times Units is the expected width: pfQv25T has 25 and 3, which makes 75.
    double Raster;
    int Units;
    TProfilClass Class;
};

TEST(TProfilHelper, TableOfAllProfiles) {
    const TProfilRowCase rows[] = {
        {pfUndefined, 0, 0, pcNone},    {pfQv16S, 16, 1, pcClassic},
        {pfQv16D, 16, 2, pcClassic},    {pfQv25S, 25, 1, pcClassic},
        {pfQv25D, 25, 2, pcClassic},    {pfQv25T, 25, 3, pcClassic},
        {pfQv40S, 40, 1, pcClassic},    {pfQv40D, 40, 2, pcClassic},
        {pfQv40T, 40, 3, pcClassic},    {pfQv50S, 50, 1, pcClassic},
        {pfQv50D, 50, 2, pcClassic},    {pfQv50T, 50, 3, pcClassic},
        {pfQEM25S, 25, 1, pcQEM},       {pfQEM25D, 25, 2, pcQEM},
        {pfQEM25T, 25, 3, pcQEM},       {pfQEM40S, 40, 1, pcQEM},
        {pfQEM40D, 40, 2, pcQEM},       {pfQEM40T, 40, 3, pcQEM},
        {pfQEM50S, 50, 1, pcQEM},       {pfQEM50D, 50, 2, pcQEM},
        {pfQEM50T, 50, 3, pcQEM},       {pfZUK40D, 40, 2, pcZUK},
        {pfYRX40D, 40, 2, pcYRX},       {pfHRV52Q25D, 25, 2, pcHRV52Q},
        {pfHRV52Q40D, 40, 2, pcHRV52Q}, {pfHRV52Q40T, 40, 3, pcHRV52Q},
        {pfKB25D, 25, 2, pcKolbrin},    {pfKB25T, 25, 3, pcKolbrin},
        {pfKB40D, 40, 2, pcKolbrin},    {pfKB40T, 40, 3, pcKolbrin},
    };
    // Stops the test when a value was added without a row; the loop below could not notice the
    // gap. ASSERT is used because the remaining checks would then give a false picture of
    // completeness.
    ASSERT_EQ(std::size(rows), static_cast<size_t>(TEnum<TProfil>::Count()));
    for (const TProfilRowCase& r : rows) {
        SCOPED_TRACE(TProfilHelper::ToString(r.P));
        EXPECT_EQ(TProfilHelper::GetRaster(r.P), r.Raster);
        EXPECT_EQ(TProfilHelper::NRaster(r.P), r.Units);
        // The width has no column of its own, so this also ties Profilweite to the other two
        // functions: changing one of them alone fails here.
        EXPECT_EQ(TProfilHelper::Profilweite(r.P), r.Raster * r.Units);
        EXPECT_EQ(TProfilHelper::ProfilClass(r.P), r.Class);
        // Comparing with the class checks both answers: true for the four Kolbrin rows and false
        // for the other 26.
        EXPECT_EQ(TProfilHelper::IsKB(r.P), r.Class == pcKolbrin);
        EXPECT_EQ(TProfilHelper::IsHRV52Q(r.P), r.Class == pcHRV52Q);
    }
}

// A value cast from outside the enumeration must raise EAssertionFailed in these lookups and not
// come back as a width or count of 0, which would look like pfUndefined.
TEST(TProfilHelper, ValueOutsideTheEnumerationIsAnAssertion) {
    try {
        // The table above has 30 rows, so counting from 0 the last ordinal is 29 and 30 is the
        // first one past the end.
        TProfilHelper::GetRaster(static_cast<TProfil>(30));
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        // The catch block exists for this check, since EXPECT_THROW would not look at the text. A
        // value without a name is reported by its number, in quotes.
        EXPECT_NE(e.Message().find("GetRaster (\"30\") nicht unterstützt"), std::string::npos)
            << e.Message();
    }
    EXPECT_THROW(TProfilHelper::NRaster(static_cast<TProfil>(200)), EAssertionFailed);
}

// The text is matched without regard to case, with or without the "pf" prefix, and KTRX is read as
// another spelling of KB: "pfKTRX25T" becomes pfKB25T. An empty text, a bare "pf" and an unknown
// size such as "Qv99D" give the caller's default.
TEST(TProfilHelper, StrToProfilReadsKtrxPrefixAndCase) {
    const struct {
        const char* Text;
        TProfil Expected;
    } cases[] = {
        {"KTRX25D", pfKB25D}, {"ktrx40t", pfKB40T}, {"pfKTRX25T", pfKB25T},
        {"Qv25D", pfQv25D},   {"pfqv25d", pfQv25D}, {"PFQEM50S", pfQEM50S},
        {"qem40d", pfQEM40D}, {"", pfQv16S},        {"Qv99D", pfQv16S},
        {"pf", pfQv16S},      {"KB25D", pfKB25D},   {"HRV52Q40T", pfHRV52Q40T},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // pfQv16S as the default shows where none was found.
        EXPECT_EQ(StrToProfil(c.Text, pfQv16S), c.Expected);
    }
    // FromString takes no default from the caller; text that matches nothing ends as pfUndefined.
    EXPECT_EQ(TProfilHelper::FromString("nothing"), pfUndefined);
}

// Picks the profile of the class whose width is nearest to the wanted one, and the first declared
// on a tie. For 45 in pcClassic, Qv25D (50), Qv40S (40) and Qv50S (50) are each 5 away, so Qv25D
// wins. There is no limit on the distance: the ZUK profile is 80 wide and is still the answer for
// 500. Reordering the enumeration can therefore change results.
TEST(TProfilHelper, BestForWidth) {
    const struct {
        const char* Why;
        TProfilClass C;
        double Width;
        TProfil Expected;
    } cases[] = {
        {"3 x 25", pcClassic, 75, pfQv25T},
        {"2 x 16", pcClassic, 32, pfQv16D},
        {"Qv25D and Qv50S are both 50: the first declared wins", pcClassic, 50, pfQv25D},
        {"5 from Qv25D, Qv40S and Qv50S", pcClassic, 45, pfQv25D},
        {"below every width", pcKolbrin, 0, pfKB25D},
        {"the only one of its class", pcZUK, 500, pfZUK40D},
        {"only pfUndefined is of no class", pcNone, 40, pfUndefined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(TProfilHelper::BestForWidth(c.C, c.Width), c.Expected);
    }
}

// No profile has class 50, so the search finds no candidate. Unlike GetRaster with a bad profile,
// this gives pfUndefined and does not assert.
TEST(TProfilHelper, ClassWithoutProfilesGivesUndefined) {
    EXPECT_EQ(TProfilHelper::BestForWidth(static_cast<TProfilClass>(50), 40), pfUndefined);
}

struct TDirCase {
    // Shown by SCOPED_TRACE when the row fails; it has no part in the check.
    const char* Why;
    TVector3D V;
    TDir Expected;
};

// The expected order is: zero vector first, then elevation, then azimuth. An elevation of 45 or
// more is ZP and of -45 or less ZM, so {1, 0, 1} is ZP although X is just as long. Otherwise XP
// lies strictly between azimuth -45 and 45, YP runs from 45 up to but not including 135, YM from
// -45 down to but not including -135, and XM takes the rest with both of its limits. Changing a
// comparison from strict to inclusive moves one of the diagonal rows.
TEST(TDirHelper, FromVectorDecidesAtTheBoundariesInItsOrder) {
    const TDirCase cases[] = {
        {"zero vector", {0, 0, 0}, dirUndefined},
        {"components within 1e-6 count as zero", {1e-7, -1e-7, 0}, dirUndefined},
        {"axis X", {5, 0, 0}, dirXP},
        {"azimuth 45 is not below 45", {1, 1, 0}, dirYP},
        {"just below azimuth 45", {1, 0.999, 0}, dirXP},
        {"azimuth -45 is YM", {1, -1, 0}, dirYM},
        {"just above azimuth -45", {1, -0.999, 0}, dirXP},
        {"azimuth 135 is XM", {-1, 1, 0}, dirXM},
        {"just below azimuth 135", {-0.999, 1, 0}, dirYP},
        {"azimuth -135 is XM", {-1, -1, 0}, dirXM},
        {"just above azimuth -135", {-0.999, -1, 0}, dirYM},
        {"azimuth 180", {-1, 0, 0}, dirXM},
        {"elevation 45 is ZP", {1, 0, 1}, dirZP},
        {"just below elevation 45", {1, 0, 0.999}, dirXP},
        {"elevation -45 is ZM", {0, 1, -1}, dirZM},
        {"just above elevation -45", {0, 1, -0.999}, dirYP},
        {"a tiny X does not tip the Z axis", {1e-7, 0, -3}, dirZM},
    };
    for (const TDirCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Both sides go through ToString so that a failure prints direction names instead of
        // ordinals.
        EXPECT_EQ(TDirHelper::ToString(TDirHelper::FromVector(c.V)),
                  TDirHelper::ToString(c.Expected));
    }
}

TEST(TDirHelper, FromStringsReadsLenientlyAndGivesTheVector) {
    TVector3D v;
    // Text that is not a number counts as 0, so "x" leaves Z at 0 and the vector {0, -2.5, 0}
    // points to YM. The parsed vector comes back through the last argument.
    EXPECT_EQ(TDirHelper::FromStrings("0", "-2.5", "x", v), dirYM);
    EXPECT_EQ(v, (TVector3D{0, -2.5, 0}));
    EXPECT_EQ(TDirHelper::FromStrings("", "", "", v), dirUndefined);
    // "1e1" is read as 10, equal to Z, so the elevation is exactly 45 and the inclusive limit of
    // FromVector gives dirZP.
    EXPECT_EQ(TDirHelper::FromStrings("1e1", "0", "10", v), dirZP) << "elevation exactly 45";
}

// Accepts the full value name in any case, or a short form made of an axis letter first and a sign
// last, where P or + means plus and M or - means minus. What stands between the two is ignored, so
// "Xabc+" is dirXP. A missing sign, as in "Y", or an unknown one, as in "X0", gives dirUndefined
// instead of a guessed plus.
TEST(TDirHelper, FromName) {
    const struct {
        const char* Text;
        TDir Expected;
    } cases[] = {
        {"dirZM", dirZM},    {"DIRxp", dirXP},   {"x-", dirXM},        {"X+", dirXP},
        {"yP", dirYP},       {"Ym", dirYM},      {"Z-", dirZM},        {"zp", dirZP},
        {"Y", dirUndefined}, {"", dirUndefined}, {"Q+", dirUndefined}, {"X0", dirUndefined},
        {"Xabc+", dirXP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TDirHelper::FromName(c.Text), c.Expected);
    }
}

// For dirUndefined the short name is empty but the axis is "@", so a caller cannot test for a
// missing axis with an empty string. The Z directions are the ones that are not horizontal, apart
// from dirUndefined.
TEST(TDirHelper, ShortNameAxisMinusHorizontal) {
    const struct {
        TDir D;
        const char* Short;
        const char* Axis;
        bool Minus, Horizontal;
    } cases[] = {
        {dirUndefined, "", "@", false, false}, {dirXP, "XP", "X", false, true},
        {dirYP, "YP", "Y", false, true},       {dirZP, "ZP", "Z", false, false},
        {dirXM, "XM", "X", true, true},        {dirYM, "YM", "Y", true, true},
        {dirZM, "ZM", "Z", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TDirHelper::ToString(c.D));
        EXPECT_EQ(TDirHelper::ShortName(c.D), c.Short);
        EXPECT_EQ(TDirHelper::Axis(c.D), c.Axis);
        EXPECT_EQ(TDirHelper::IsMinus(c.D), c.Minus);
        EXPECT_EQ(TDirHelper::IsHorizontal(c.D), c.Horizontal);
    }
}

TEST(TClampVHelper, NumbersAndExtensions) {
    EXPECT_EQ(TClampVHelper::FromNumber(1), v1);
    EXPECT_EQ(TClampVHelper::FromNumber(33), v33);
    EXPECT_EQ(TClampVHelper::FromNumber(0), vNone);
    // The digits name the variant here and there is no v5. The older numbering below gives 5
    // another meaning, v3, so the two functions must not be swapped.
    EXPECT_EQ(TClampVHelper::FromNumber(5), vNone);
    EXPECT_EQ(TClampVHelper::FromNumber(-1), vNone);

    const struct {
        int N;
        TClampV V;
    } older[] = {{1, v1},  {2, v2},   {3, v11},  {4, v21},  {5, v3},   {6, v31}, {7, v4},
                 {8, v41}, {13, v12}, {14, v22}, {16, v32}, {18, v42}, {26, v33}};
    for (const auto& o : older) {
        // Starts from vNone, which is in none of the rows, so a match proves that the function
        // wrote the result.
        TClampV v = vNone;
        EXPECT_TRUE(TClampVHelper::FromOlderNumber(o.N, v)) << o.N;
        EXPECT_EQ(v, o.V) << o.N;
    }
    for (int n : {0, 9, 12, 15, 17, 25, 27, -3}) {
        // Starts from a real variant to show that a failed lookup overwrites it with vNone and
        // does not leave the caller's old value standing.
        TClampV v = v42;
        EXPECT_FALSE(TClampVHelper::FromOlderNumber(n, v)) << n;
        EXPECT_EQ(v, vNone) << n;
    }

    // The second digit of a variant is its number of extensions. The first one is 45 long and each
    // further one adds 55: v33 has three, 45 + 55 + 55 = 155.
    const struct {
        TClampV V;
        int Extensions;
        double Length;
    } ext[] = {{vNone, 0, 0}, {v1, 0, 0},    {v11, 1, 45}, {v12, 2, 100}, {v2, 0, 0},
               {v21, 1, 45},  {v22, 2, 100}, {v3, 0, 0},   {v31, 1, 45},  {v32, 2, 100},
               {v33, 3, 155}, {v4, 0, 0},    {v41, 1, 45}, {v42, 2, 100}};
    ASSERT_EQ(std::size(ext), static_cast<size_t>(TEnum<TClampV>::Count()));
    for (const auto& e : ext) {
        SCOPED_TRACE(TClampVHelper::ToString(e.V));
        EXPECT_EQ(TClampVHelper::Extensions(e.V), e.Extensions);
        EXPECT_EQ(TClampVHelper::ExtensionLength(e.V), e.Length);
    }
}

TEST(TPassStdBoolObjHelper, OrderNamesAndCaptions) {
    // The count together with the last name and its ordinal 72 fixes the end of the list, so
    // adding or removing a value shows up here.
    ASSERT_EQ(TEnum<TPassStdBoolObj>::Count(), 73);
    EXPECT_EQ(TPassStdBoolObjHelper::ToString(psbChamFill_End), "psbChamFill_End");
    EXPECT_EQ(static_cast<int>(psbChamFill_End), 72);
    EXPECT_EQ(TPassStdBoolObjHelper::ShortName(psbNub25M6), "Nub25M6");
    EXPECT_EQ(TPassStdBoolObjHelper::ShortName(psbSHAB_klein), "SHAB_klein");
    EXPECT_EQ(TPassStdBoolObjHelper::FromName("PSBCYL"), psbCyl);
    // Case is ignored but the prefix is required: "PSBCYL" is found, the short form "Cyl" is not
    // and gives psbNone.
    EXPECT_EQ(TPassStdBoolObjHelper::FromName("Cyl"), psbNone);
    EXPECT_EQ(TPassBoolCmdHelper::FromName("bcaddtop"), bcAddTop);
    EXPECT_EQ(TPassBoolCmdHelper::FromName("x"), bcNone);
    EXPECT_EQ(TPassBoolCmdHelper::ShortName(bcChamFill), "ChamFill");

    // Some values have a German caption of their own; psbM8x1 shows its short name, and psbNone is
    // empty so that nothing is displayed for it.
    EXPECT_EQ(TPassStdBoolObjHelper::Caption(psbNone), "");
    EXPECT_EQ(TPassStdBoolObjHelper::Caption(psbFile), "Datei");
    EXPECT_EQ(TPassStdBoolObjHelper::Caption(psbChamfer), "Fase");
    EXPECT_EQ(TPassStdBoolObjHelper::Caption(psbFillet), "Radius");
    EXPECT_EQ(TPassStdBoolObjHelper::Caption(psbM8x1), "M8x1");
}

// Each group is the run of values from its _Begin marker to its _End marker, both included. The
// markers are looked up by name from the group text, so a new group needs matching marker names
// and one more row. Moving a value across a marker changes its group.
TEST(TPassStdBoolObjHelper, GroupTestsIncludeTheirMarkers) {
    using TTest = bool (*)(TPassStdBoolObj);
    const struct {
        const char* Group;
        TTest Test;
    } groups[] = {{"Nub", TPassStdBoolObjHelper::IsNub},
                  {"Sb", TPassStdBoolObjHelper::IsSb},
                  {"Spanner", TPassStdBoolObjHelper::IsSpanner},
                  {"Spannerblech", TPassStdBoolObjHelper::IsSpannerblech},
                  {"AnlageItem", TPassStdBoolObjHelper::IsAnlageItem}};
    for (const auto& g : groups) {
        SCOPED_TRACE(g.Group);
        const TPassStdBoolObj first =
            TEnum<TPassStdBoolObj>::Value(std::string("psb") + g.Group + "_Begin");
        const TPassStdBoolObj last =
            TEnum<TPassStdBoolObj>::Value(std::string("psb") + g.Group + "_End");
        // Goes through the whole enumeration, not just the group, so a test that accepts a value
        // outside its range fails as well.
        for (TPassStdBoolObj o : TEnum<TPassStdBoolObj>::AllItems()) {
            EXPECT_EQ(g.Test(o), o >= first && o <= last) << TPassStdBoolObjHelper::ToString(o);
        }
    }
    // A distance of 10 means nine values between the two markers.
    EXPECT_EQ(psbNub_End - psbNub_Begin, 10);
    EXPECT_TRUE(TPassStdBoolObjHelper::IsSpannerblech(psbSpannerblech6L));
    EXPECT_FALSE(TPassStdBoolObjHelper::IsSpanner(psbSpannerblech_Begin))
        << "the names begin alike, the groups do not";
}

// The four add and subtract commands share one set of objects, while the special commands have
// small sets of their own and bcNone allows nothing.
TEST(TPassBoolCmdHelper, AllowedObjectsPerCommand) {
    const TPassStdBoolObjSet standard{
        psbPlane, psbCyl,  psbCube, psbSphere,  psbOval,     psbRhomb,   psbCross, psbD6S,
        psbD8S,   psbD10S, psbD12S, psbM4,      psbM5,       psbM6,      psbM8,    psbM8x1,
        psbM10,   psbM12,  psbMBS,  psbNub25D6, psbNub40D10, psbNub50D12};
    // Confirms that the list above names 22 different objects; a value listed twice would count
    // once in the set.
    EXPECT_EQ(standard.Count(), 22);
    for (TPassBoolCmd c : {bcAddTop, bcAddBot, bcSubTop, bcSubBot}) {
        EXPECT_EQ(TPassBoolCmdHelper::AllowedObjects(c), standard) << TEnum<TPassBoolCmd>::Name(c);
    }
    // Being near an allowed object is not enough: psbNub25 is refused although psbNub25D6 is in
    // the set.
    EXPECT_FALSE(TPassBoolCmdHelper::AllowedObjects(bcAddTop).Contains(psbKombi20));
    EXPECT_FALSE(TPassBoolCmdHelper::AllowedObjects(bcAddTop).Contains(psbNub25));
    EXPECT_EQ(TPassBoolCmdHelper::AllowedObjects(bcCutFace), TPassStdBoolObjSet{psbFile});
    EXPECT_EQ(TPassBoolCmdHelper::AllowedObjects(bcChamFill),
              (TPassStdBoolObjSet{psbChamfer, psbFillet}));
    EXPECT_EQ(TPassBoolCmdHelper::AllowedObjects(bcAddPS), TPassStdBoolObjSet{psbAda});
    EXPECT_TRUE(TPassBoolCmdHelper::AllowedObjects(bcNone).Empty());
}

// These names are stored as text, as in "Status=fcsWarning" of a face-cut file, so renaming an
// enumerator changes what is written and what can be read back.
TEST(AdaptationNames, ValueNamesAreTheFileContent) {
    EXPECT_EQ(TAnlageHelper::ShortName(anFugrion), "Fugrion");
    EXPECT_EQ(TPassHelper::ToString(psMinQ), "psMinQ");
    EXPECT_EQ(TVerstellZHelper::ToString(vzKTRXHub40), "vzKTRXHub40");
    EXPECT_EQ(TFaceCutStatusHelper::ToString(fcsDevelop), "fcsDevelop");
    EXPECT_EQ(TAdaStatusHelper::ToString(astErrorExternal), "astErrorExternal");
    EXPECT_EQ(TFixBuildModeHelper::ToString(TFixBuild::fixCoord), "fixCoord");
    EXPECT_EQ(TShimDirTypHelper::ToString(sdZPass), "sdZPass");
    EXPECT_EQ(TShimDirTypHelper::FromName("sdhaplus"), sdHAPlus);
    // Unknown text falls back to sdXYZ, an ordinary value, so the result does not tell a caller
    // that the name was wrong.
    EXPECT_EQ(TShimDirTypHelper::FromName("?"), sdXYZ);
    EXPECT_EQ(TEnum<TSpann>::Name(TSpann::clNone), "clNone");
    EXPECT_EQ(TEnum<TSpConn>::Count(), 9);
    EXPECT_EQ(TEnum<TBuildVariant2>::Name(bvLL), "bvLL");
}
} // namespace

// The connector parts on a fixture database: the pair table, the side codes, counts and
// sizes, the per-element limit, deferred three-element connectors and the "pf" screw lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "StklTestSupport.h"

namespace {

// Each test describes elements and connectors as "Key=value" lists, lets the form build its
// summary from them, and compares the part lines that result. SetUp adds the articles that the
// expected numbers refer to. Run writes the file, clears the form, builds, and copies the summary
// into Unsorted; Parts then condenses that copy into one short string. Tests that need whole lines
// search Unsorted directly, so Run has to come first.
class StklConnectors : public TStklTest {
protected:
    void SetUp() override {
        TStklTest::SetUp();
        AddFullArticle("30101", "Druckstück", "", 25, 30);
        AddFullArticle("30102", "Mutter", "", 25, 10);
        // This screw and the next share name and raster; only the size tells them apart, so a
        // lookup by name alone could return either.
        AddFullArticle("40557", "Zylinderschraube DIN 912", "M 6x30", 25, 12);
        AddFullArticle("13030", "Zylinderschraube DIN 912", "M 6x16", 25, 8);
        AddFullArticle("30104", " Absteckbuchse ohne Bund", "D 12", 25, 5);
        AddFullArticle("30105", "Senkschr. DIN 7991 f. Stützwinkel", "", 25, 7);
        AddFullArticle("30106", " Kupplung einfach", "50", 25, 40);
        AddFullArticle("30107", " Kupplung doppelt", "50", 25, 80);
        AddFullArticle("30108", " Kupplung mit Noppen einfach", "40x100", 25, 45);
        AddFullArticle("30109", "Befestigungsscheibe mit Zapfen", "M32x1", 25, 60);
    }
    // The connector lines (group "99") as "article x count" in order of first appearance.
    std::string Parts() {
        std::vector<std::pair<std::string, int>> counts;
        for (const std::string& l : Unsorted) {
            // rfind with position 0 tests the prefix only. It keeps the lines of the elements
            // themselves out of the count.
            if (l.rfind("99", 0) != 0) {
                continue;
            }
            // The article number starts behind the eight-digit sort key and its separator. In
            // "99100000;30101;Druckstück" the next ";" is at 14, so 14 - 9 = 5 characters are
            // taken.
            const std::string art = l.substr(9, l.find(';', 9) - 9);
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto& p) { return p.first == art; });
            if (it == counts.end()) {
                counts.emplace_back(art, 1);
            } else {
                ++it->second;
            }
        }
        // Sorting by article number makes the text independent of the order in which the parts
        // were built, so expected strings must list the numbers in ascending order.
        std::sort(counts.begin(), counts.end());
        std::string s;
        for (const auto& [a, n] : counts) {
            s += (s.empty() ? "" : " ") + a + "x" + std::to_string(n);
        }
        return s;
    }
    std::string Run(const std::vector<std::vector<std::string>>& Elements,
                    const std::vector<std::vector<std::string>>& Connectors, TVBMode Mode) {
        WriteQv(Elements, Connectors);
        // The form lives through all cases of a test; without clearing, parts of the previous case
        // would be counted again.
        Form.StklClear();
        Form.StklBuild(Mode, false);
        Unsorted = Form.FSummarySL;
        return Parts();
    }
};

// Extra is one more "Key=value" entry, and an empty string adds none. It is dereferenced, so it
// must not be null.
std::vector<std::string> El(const char* Typ, const char* Extra = "") {
    std::vector<std::string> e = {"Class=TQvX", "Name=N", std::string("Typ=") + Typ, "Raster=25"};
    if (*Extra) {
        e.push_back(Extra);
    }
    return e;
}

TEST_F(StklConnectors, PairsSideCodesCountsAndSizes) {
    struct TCase {
        const char* Name;
        std::vector<std::vector<std::string>> Elements;
        std::vector<std::vector<std::string>> Connectors;
        TVBMode Mode;
        const char* Parts;
    };
    // E1 to E3 are positions in Elements counted from 1, and 0 means no element. One plain Q-Q
    // connector gives two pressure pieces, two nuts, two screws and four bushes. Side P with
    // length 600 raises only the pressure pieces, from two to five. The strut's three connectors
    // give three of each part but only two bushes, as that limit holds for the element and not for
    // each connector.
    const std::vector<TCase> cases = {
        // Pressure pieces and nuts carry no size: the first article of their raster.
        {"Q Q screws",
         {El("Q"), El("Q")},
         {{"Typ=MM", "E1=1", "E2=2"}},
         vbmSchraub,
         "30101x2 30102x2 30104x4 40557x2"},
        {"Q Q side P, long",
         {El("Q", "Laenge=600"), El("Q")},
         {{"Typ=PM", "E1=1", "E2=2"}},
         vbmSchraub,
         "30101x5 30102x2 30104x4 40557x2"},
        {"no connectors in vbmNone", {El("Q"), El("Q")}, {{"Typ=MM", "E1=1", "E2=2"}}, vbmNone, ""},
        {"VS RP quick takes the screw list",
         {El("VS"), El("RP")},
         {{"Typ=MM", "E1=1", "E2=2"}},
         vbmSchnell,
         "30105x2"},
        {"QL QL plain sides: no coupling",
         {El("QL"), El("QL")},
         {{"Typ=MM", "E1=1", "E2=2"}},
         vbmSchnell,
         ""},
        {"QL QL both S: double coupling, limited",
         {El("QL"), El("QL")},
         {{"Typ=SS", "E1=1", "E2=2"}},
         vbmSchnell,
         "30107x2"},
        {"QL QL S and plain: studded coupling",
         {El("QL", "Laenge=100"), El("QL")},
         {{"Typ=SM", "E1=1", "E2=2"}},
         vbmSchnell,
         "30108x1"},
        {"strut gets two locating bushes over the run",
         {El("ST"), El("Q"), El("Q"), El("Q")},
         {{"Typ=MM", "E1=1", "E2=2"}, {"Typ=MM", "E1=1", "E2=3"}, {"Typ=MM", "E1=1", "E2=4"}},
         vbmSchraub,
         "30101x3 30102x3 30104x2 40557x3"},
        {"deferred triple",
         {El("Q"), El("Q"), El("Q")},
         {{"Typ=MMS", "E1=1", "E2=2", "E3=3"}},
         vbmSchraub,
         "30101x2 30102x2 30104x2 40557x1"},
        {"fastening disc by diameter",
         {El("SB", "Durchm=42"), El("PS")},
         {{"Typ=MM", "E1=1", "E2=2"}},
         vbmSchraub,
         "30109x1"},
        {"fastening disc of another diameter",
         {El("SB", "Durchm=50"), El("PS")},
         {{"Typ=MM", "E1=1", "E2=2"}},
         vbmSchraub,
         ""},
        {"pair not in the table",
         {El("KU"), El("Q")},
         {{"Typ=MM", "E1=1", "E2=2"}},
         vbmSchraub,
         ""},
        {"connector without elements", {El("Q")}, {{"Typ=MM", "E1=0", "E2=0"}}, vbmSchraub, ""},
    };
    for (const TCase& c : cases) {
        // EXPECT lets the remaining cases run after a mismatch, and the name tells which one
        // failed.
        EXPECT_EQ(Run(c.Elements, c.Connectors, c.Mode), c.Parts) << c.Name;
    }
}

TEST_F(StklConnectors, PartLineTakesTheArticlesTexts) {
    Run({El("Q"), El("Q")}, {{"Typ=MM", "E1=1", "E2=2"}}, vbmSchraub);
    // The article has no size, so its field stays empty between raster and weight. The weight is
    // right-aligned to seven characters.
    EXPECT_NE(
        std::find(Unsorted.begin(), Unsorted.end(), "99100000;30101;Druckstück;25;;     30;; "),
        Unsorted.end());
    EXPECT_NE(std::find(Unsorted.begin(), Unsorted.end(),
                        "99100000;40557;Zylinderschraube DIN 912;25;M 6x30;     12;; "),
              Unsorted.end());
}

TEST_F(StklConnectors, PfScrewFromTheSecondPfArticleOn) {
    AddFullArticle("122301", "Passfeder-Platte", "100x50", 25, 200, "pf-Schraube");
    AddFullArticle("122302", "Passfeder-Platte 2", "100x60", 25, 220, "pf");
    // Two elements share article 122301 and the third uses 122302. The rule counts elements, so
    // the repeated article already brings a screw.
    const std::vector<std::vector<std::string>> els = {
        {"Class=TQvX", "Name=A", "Typ=GP", "Raster=25", "ArtNr=122301"},
        {"Class=TQvX", "Name=B", "Typ=GP", "Raster=25", "ArtNr=122301"},
        {"Class=TQvX", "Name=C", "Typ=GP", "Raster=25", "ArtNr=122302"}};
    // No connectors are passed, so the screws can only come from the articles' "pf" texts.
    Run(els, {}, vbmSchraub);
    // The first "pf" article adds none, the second (the small-screw one) and third one each.
    ASSERT_EQ(Unsorted.size(), 5u);
    // Index 3 follows the three element lines. The repeated 122301, marked "pf-Schraube", brings
    // the M 6x16 screw, and 122302, marked "pf", the M 6x30. These lines have one ";" after the
    // weight where connector lines have two.
    EXPECT_EQ(Unsorted[3], "99100000;13030;Zylinderschraube DIN 912;25;M 6x16;      8; ");
    EXPECT_EQ(Unsorted[4], "99100000;40557;Zylinderschraube DIN 912;25;M 6x30;     12; ");
    // In vbmNone both screws are left out and just the three elements remain.
    Run(els, {}, vbmNone);
    EXPECT_EQ(Unsorted.size(), 3u);
}

} // namespace

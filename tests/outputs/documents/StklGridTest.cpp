// The grid step: sorting, special pairs, merging, quantity and weight columns, the coupling
// rule after an "E" article, the total row and the English texts.
#include <gtest/gtest.h>

#include "StklTestSupport.h"

namespace {

// The tests put finished summary lines straight into FSummarySL, so neither a database build nor a
// Qv file is needed, and let StklFill turn them into grid rows. Fill clears the form first and
// returns the rows as text with "|" between the cells. It leaves out row 0, so index 0 of its
// result is Rows[1] of the form.
class StklGrid : public TStklTest {
protected:
    std::vector<std::string> Fill(const std::vector<std::string>& Lines) {
        Form.StklClear();
        Form.FSummarySL = Lines;
        Form.StklFill();
        std::vector<std::string> r;
        for (size_t i = 1; i < Form.Rows.size(); ++i) {
            r.push_back(RowText(Form.Rows[i]));
        }
        return r;
    }
};

TEST_F(StklGrid, MergingQuantitiesWeightsAndTotal) {
    const std::vector<std::string> rows = Fill({
        "07100000;Sonder;Quader;25;40x  40x 200;    640;; ",
        "07100000;Sonder;Quader;25;40x  40x 200;    640;; ",
        "03100000;560101;Grundplatte;25;400x300x20;   5000;; ",
        // Another "Sonder" with the same first word and dimensions joins the first one.
        "07100000;Sonder;Quader geschliffen;25;40x  40x 200;    640;; ",
        "99100000;30101;Druckstück;25;;      0;; ",
        "12100000;Sonder;Zylinder;25;x    x    ;     10;; ",
        "11100000;4711;Passstück : Ada-03;25;100x50x30 (90611);    405;;Qv=25 L=100 ",
    });
    // The three cuboids become one row of 3 x 640 = 1920, under the name of the line that sorts
    // last. Blanks inside the dimensions go, and dimensions without any number become empty. The
    // total is 5000 + 1920 + 405 + 10 + 0 = 7335 g, shown as 7.34 kg.
    const std::vector<std::string> expected = {
        "  1|  1|560101|Grundplatte|25|400x300x20|   5000|||",
        "  2|  3|Sonder|Quader geschliffen|25|40x40x200|   1920|||",
        "  3|  1|4711|Passstück : Ada-03|25|100x50x30 (90611)|    405||Qv=25 L=100|",
        "  4|  1|Sonder|Zylinder|25||     10|||",
        // Only a weight text that begins with "0" counts as none.
        "  5|  1|30101|Druckstück|25||      0|||",
        "|||||||||",
        "|||||||||",
        "|||||Gesamt-Gewicht kg:|   7.34|||",
        "|||||||||",
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(StklGrid, EmptyListGivesTheTotalRowOnly) {
    const std::vector<std::string> rows = Fill({});
    // Two empty rows, the total and one more empty row follow the parts, here none, so the total
    // is at index 2.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], "|||||Gesamt-Gewicht kg:|   0.00|||");
}

TEST_F(StklGrid, CouplingsAfterAnEArticle) {
    // The "E" article is second in the input but its key 50 sorts before 99. The rule therefore
    // has to work on the sorted order.
    const std::vector<std::string> rows = Fill({
        "99100000;30106;Kupplung einfach;25;50;     40;; ",
        "50100000;18010E;Endstück;25;10x10;      5;; ",
        "99100000;30106-X;Kupplung einfach;25;50;     40;; ",
        "99100000;30108;KUPPLUNG MIT NOPPEN EINFACH;25;40x100;     45;; ",
    });
    EXPECT_EQ(rows[0], "  1|  1|18010E|Endstück|25|10x10|      5|||");
    // Sorted, both couplings follow the "E" article and become one "-E" row.
    EXPECT_EQ(rows[1], "  2|  2|30106-E|Kupplung einfach|25|50|     80|||");
    // The name is recognised in capitals too, and they stay, as no other spelling of it occurs.
    EXPECT_EQ(rows[2], "  3|  1|30108-E|KUPPLUNG MIT NOPPEN EINFACH|25|40x100|     45|||");
}

TEST_F(StklGrid, OneSpellingPerName) {
    // The mixed spelling stands only in the second line, yet the first and third must take it
    // over. The names of all lines have to be known before the first row is final.
    const std::vector<std::string> rows = Fill({
        "04100000;101104;QUADER LIGHT;16;16x16x80;     45;; ",
        "04100000;101105;Quader Light;16;16x16x96;     54;; ",
        "04100000;101108;QUADER LIGHT;16;16x16x192;    108;; ",
        "09100000;72010;ANLAGESCHRAUBE M8 D12;25;M8;      5;; ",
        "12100000;Sonder;Kugel;  ;K=12 DA=10 DB=24 L=50;    111;; ",
    });
    const std::vector<std::string> expected = {
        "  1|  1|101104|Quader Light|16|16x16x80|     45|||",
        "  2|  1|101105|Quader Light|16|16x16x96|     54|||",
        "  3|  1|101108|Quader Light|16|16x16x192|    108|||",
        // A name only ever in capitals stays so; sizes named by letter keep their spaces.
        "  4|  1|72010|ANLAGESCHRAUBE M8 D12|25|M8|      5|||",
        "  5|  1|Sonder|Kugel|  |K=12 DA=10 DB=24 L=50|    111|||",
    };
    // Only the five part rows are compared; the empty rows and the total come after them.
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 5), expected);
}

TEST_F(StklGrid, SpecialPairsStayTogether) {
    Form.StklClear();
    // By key alone the order would be Schwertstift, Kreuz, Hülse, Bolzen. Each pin has to be
    // followed by the part with the same dimensions: D10x L50 with D10x L50, D12x L40 with D12x
    // L40.
    Form.FSummarySL = {
        "15100000;Sonder;Schwertstift : Ada-01;25;D10x L50;      0;; ",
        "16100000;Sonder;Kreuz : Ada-01;25;D12x L40;      0;; ",
        "17100000;Sonder;Hülse;25;D10x L50;      0;; ",
        "18100000;Sonder;Bolzen;25;D12x L40;      0;; ",
    };
    Form.StklFill();
    // Rows is read directly here, so the parts start at index 1. Column 3 holds the name.
    EXPECT_EQ(Form.Rows[1][3], "Schwertstift : Ada-01");
    EXPECT_EQ(Form.Rows[2][3], "Hülse");
    EXPECT_EQ(Form.Rows[3][3], "Kreuz : Ada-01");
    EXPECT_EQ(Form.Rows[4][3], "Bolzen");
}

TEST_F(StklGrid, EnglishTextsFromTheDatabaseOrTheDictionary) {
    AddFullArticle("560101", "Grundplatte", "400x300x20", 25, 5000);
    // Language and dictionary must be set before Fill, which produces the texts.
    Lang = lmEnglish;
    Dict = {{"Quader", "Cuboid"}, {"Gesamt-Gewicht kg:", "Total weight kg:"}};
    const std::vector<std::string> rows = Fill({
        "03100000;560101;Grundplatte;25;400x300x20;   5000;; ",
        "07100000;Sonder;Quader;25;40x  40x 200;    640;; ",
    });
    // Article 560101 is in the database and takes its name and dimensions from there. "Sonder" is
    // no article there, so its name is looked up in the dictionary.
    EXPECT_EQ(rows[0], "  1|  1|560101|E Grundplatte|25|E 400x300x20|   5000|||");
    EXPECT_EQ(rows[1], "  2|  1|Sonder|Cuboid|25|40x40x200|    640|||");
    // Two parts and two empty rows put the total at index 4: 5000 + 640 g = 5.64 kg.
    EXPECT_EQ(rows[4], "|||||Total weight kg:|   5.64|||");
}

} // namespace

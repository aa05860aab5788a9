// The requirements sheet: the stored keys of the defaults, round trips of dates, remarks and
// combo indices, the mended reset, the key filters and the printed pages.
#include <gtest/gtest.h>

#include "Pflichtenheft.h"
#include "QvTestSupport.h"
#include "SysIniFile.h"

namespace {
// Each test fills a TPflicht sheet or a settings object by hand, passes one to the other through
// WritePflichtForm or ReadPflichtForm, and compares the outcome. The writing tests look at the raw
// "^"-separated strings, which Key fetches from the sheet's section, so the stored format itself
// is pinned down. The round trip then loads those strings into a second, fresh sheet. Key filters
// and printing work on the sheet alone, without settings.
std::string Key(TSysIniFile& Ini, const char* Name) {
    return Ini.ReadString(TPflicht::Section, Name);
}

TEST(Pflichtenheft, DefaultsWritten) {
    TPflicht sheet;
    TSysIniFile ini;
    ini.WriteString("Pflicht", "Alt", "weg");
    sheet.WritePflichtForm(ini);
    // A "^" ends each field, so the four leading ones are four empty fields and not padding.
    // Adding or dropping a field moves everything behind it.
    EXPECT_EQ(Key(ini, "BAUART"), "^^^^RB1^RB10^N^N^");
    EXPECT_EQ(Key(ini, "Alt"), "") << "the section is erased first";
    EXPECT_EQ(Key(ini, "ALLGEMEIN"), std::string(27, '^'));
    // In order: eight checks, eight dates of one blank each, seven checks, the radio code and the
    // combo index, where -1 means no item.
    EXPECT_EQ(Key(ini, "BEISTELLUNG"), "N^N^N^N^N^N^N^N^ ^ ^ ^ ^ ^ ^ ^ ^N^N^N^N^N^N^N^RBD2^-1^");
    EXPECT_EQ(
        Key(ini, "DOKUMENTATION"), "RBDO1^" + [] {
            std::string s;
            for (int i = 0; i < 24; ++i) {
                s += "N^";
            }
            return s;
        }() + "RBDD2^-1^");
    EXPECT_EQ(Key(ini, "PRÜFUNG"), "^^N^N^N^N^RBP1^RBP3^RBP5^");
    // Seven fields of one blank are written. Trimming takes the blank of the first field only, and
    // the separators keep the other fields in place.
    EXPECT_EQ(Key(ini, "TERMINE"), "^ ^ ^ ^ ^ ^ ^") << "the settings file trims the first blank";
    EXPECT_EQ(Key(ini, "Z"), "0");
}

TEST(Pflichtenheft, DatesRemarksAndComboRoundTrip) {
    TPflicht sheet;
    sheet.Cal1DblClick(0, "14.12.26");
    // Only eight characters behind "Termin: " are stored, so the four-digit year comes back as
    // "14.12.20".
    sheet.Lb1[1] = "Termin: 14.12.2026";
    sheet.Cal1DblClick(-1, "01.01.27"); // no selection: nothing
    sheet.Cal2DblClick(2, "03.04.27");
    // The empty middle line must be counted and stored too: Z becomes 3 and "drei" lands in
    // Zeile2, as the numbering starts at 0.
    sheet.Memo1 = {"eins", "", "drei"};
    sheet.Cb2 = 7;
    sheet.Edit("ea") = "A-4711";
    sheet.Grid[8][3] = "Fax CAD";
    sheet.Radio[TPflicht::rgBauart] = 7;
    TSysIniFile ini;
    sheet.WritePflichtForm(ini);
    // The eight checks "N^" take 16 characters. The next 20 are two dates of nine with their
    // separator, and one blank date of two.
    EXPECT_EQ(Key(ini, "BEISTELLUNG").substr(16, 20), "14.12.26^14.12.20^ ^");
    EXPECT_EQ(Key(ini, "Z"), "3");
    EXPECT_EQ(Key(ini, "Zeile2"), "drei");

    TPflicht back;
    back.ReadPflichtForm(ini);
    EXPECT_EQ(back.Lb1[0], "Termin: 14.12.26");
    EXPECT_EQ(back.Lb1[1], "Termin: 14.12.20");
    EXPECT_EQ(back.Lb1[2], "Termin:  ") << "the stored blank comes back after the prefix";
    EXPECT_EQ(back.Lb4[2], "03.04.27");
    EXPECT_EQ(back.Lb4[0], "") << "its blank was trimmed away";
    EXPECT_EQ(back.Lb4[1], " ");
    EXPECT_EQ(back.Memo1, sheet.Memo1);
    EXPECT_EQ(back.Cb2, 7);
    EXPECT_EQ(back.Edit("ea"), "A-4711");
    EXPECT_EQ(back.Grid[8][3], "Fax CAD");
    // Radio holds a zero-based index while the code counts from 1, so 7 gives "RB8".
    EXPECT_EQ(back.RadioCode(TPflicht::rgBauart), "RB8");
    // A second write must give the same string, or a sheet would change a little with every load
    // and save.
    TSysIniFile again;
    back.WritePflichtForm(again);
    EXPECT_EQ(Key(again, "BEISTELLUNG"), Key(ini, "BEISTELLUNG")) << "\"Termin:  \" stays \" ^\"";
}

TEST(Pflichtenheft, ReadingResetsAndMendsBrokenCombo) {
    TPflicht sheet;
    sheet.Checks[TPflicht::clClb2][3] = true; // a check of the design loaded before
    // BAUART is missing from the settings below, so this choice can only return to "RB1" if
    // reading resets the sheet first.
    sheet.Radio[TPflicht::rgBauart] = 4;
    sheet.Cb1 = 2;
    TSysIniFile ini;
    // The eighth check is the only "J" here, the dates are empty, and both the radio code "RBD9"
    // and the index "x7" are invalid.
    ini.WriteString("Pflicht", "BEISTELLUNG", "N^N^N^N^N^N^N^J^^^^^^^^^N^N^N^N^N^N^N^RBD9^x7^");
    ini.WriteString("Pflicht", "DOKUMENTATION",
                    "RBDO1^N^N^N^N^N^N^N^N^N^N^N^N^N^N^N^N^N^N^N^N^J^N^N^N^RBDD7^3^");
    sheet.ReadPflichtForm(ini);
    EXPECT_EQ(sheet.Checks[TPflicht::clClb2],
              std::vector<bool>({false, false, false, false, false, false, false, true}))
        << "no check survives from the earlier design";
    EXPECT_EQ(sheet.RadioCode(TPflicht::rgBauart), "RB1");
    EXPECT_EQ(sheet.RadioCode(TPflicht::rgDaten), "RBD2") << "an unknown code checks nothing";
    EXPECT_EQ(sheet.Cb1, -1) << "an index that is no integer reads as no item";
    EXPECT_EQ(sheet.Cb2, 3);
    // The string holds a single "J" but five checks are expected, so the others must come from the
    // standard set.
    EXPECT_EQ(sheet.Checks[TPflicht::clClbd2],
              std::vector<bool>(
                  {true, true, false, true, false, false, false, false, false, true, false, true}))
        << "RBDO1 applies the standard set; a stored \"J\" adds to it";
    EXPECT_EQ(sheet.RadioCode(TPflicht::rgDokuDaten), "RBDD7");
    // An empty stored date leaves the bare prefix, without the blank that a stored " " brings
    // along.
    EXPECT_EQ(sheet.Lb1[0], "Termin:");
}

TEST(Pflichtenheft, LineCountBoundedByTheSection) {
    struct TCase {
        const char* Z;
        bool Refused;
    };
    // The section holds three keys: Z and two lines. A count of 7 is more than it can contain, and
    // a huge or negative one must be refused just the same.
    for (const TCase& c :
         {TCase{"2", false}, TCase{"999999999", true}, TCase{"-1", true}, TCase{"7", true}}) {
        TSysIniFile ini;
        ini.WriteString("Pflicht", "Z", c.Z);
        ini.WriteString("Pflicht", "Zeile0", "eins");
        ini.WriteString("Pflicht", "Zeile1", "zwei");
        TPflicht sheet;
        if (!c.Refused) {
            sheet.ReadPflichtForm(ini);
            EXPECT_EQ(sheet.Memo1, std::vector<std::string>({"eins", "zwei"}));
            continue;
        }
        // Another exception type would pass this handler and fail the test. The message has to
        // name the section.
        try {
            sheet.ReadPflichtForm(ini);
            ADD_FAILURE() << "Z=" << c.Z << " was read";
        } catch (const TPflicht::eMinor& e) {
            EXPECT_NE(std::string(e.what()).find("[Pflicht]"), std::string::npos) << e.what();
        }
    }
}

TEST(Pflichtenheft, KeyFilters) {
    TPflicht sheet;
    // "^" separates the stored fields, so a typed one would split its field in two on the next
    // read.
    EXPECT_FALSE(TPflicht::AcceptEditKey(U'^'));
    EXPECT_TRUE(TPflicht::AcceptEditKey(U'a'));
    // 17 digits and two umlauts make 19 characters but 21 bytes in UTF-8, so a limit counted in
    // bytes would already refuse the next key.
    sheet.Grid[1][1] = "12345678901234567ÄÖ";
    EXPECT_TRUE(sheet.AcceptGridKey(1, 1, U'x')) << "19 characters";
    sheet.Grid[1][1] += "Ü";
    EXPECT_FALSE(sheet.AcceptGridKey(1, 1, U'x')) << "20 characters";
    // Backspace must pass in a full cell, otherwise its text could not be shortened.
    EXPECT_TRUE(sheet.AcceptGridKey(1, 1, U'\b'));
    EXPECT_FALSE(sheet.AcceptGridKey(1, 2, U'^'));
}

TEST(Pflichtenheft, PrintedPages) {
    TPflicht sheet;
    // The 80 remark lines push the text over the end of the first page.
    for (int i = 0; i < 80; ++i) {
        sheet.Memo1.push_back("Zeile " + std::to_string(i));
    }
    sheet.Checks[TPflicht::clClb4][1] = true;
    const auto lines = sheet.PrintLines("design", "16.12.26");
    ASSERT_GT(lines.size(), 59u);
    EXPECT_EQ(lines[0], "Pflichtenheft design       16.12.26     Seite 1");
    EXPECT_EQ(lines[3], "ALLGEMEIN:");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PRüFUNG:"), lines.end())
        << "only ASCII letters are upper-cased";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "|v| Kunden-Schild"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "| | Halvor-Schild"), lines.end());
    // The first column is padded to 26 characters and the second to 22: "Planer" and 16 blanks.
    EXPECT_EQ(lines[9].substr(0, 26 + 22), std::string(26, ' ') + "Planer" + std::string(16, ' '));

    const auto pages = sheet.PrintPages("design", "16.12.26");
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[0][0], "    " + lines[0]);
    EXPECT_EQ(pages[0][58], "    " + lines[58]);
    EXPECT_EQ(pages[0][59], "") << "59 lines on the first page";
    EXPECT_EQ(pages[1][0], "Pflichtenheft design       16.12.26     Seite 2");
    EXPECT_EQ(pages[1][1], "");
    // Page 2 has its own title and an empty line, both without the margin, so the text resumes at
    // index 2 with the first line that page 1 left out.
    EXPECT_EQ(pages[1][2], "    " + lines[59]);
    // Rows 2 to 58 hold 57 lines, so the last one is 59 + 56 = 115.
    EXPECT_EQ(pages[1][58], "    " + lines[59 + 56]);
}
} // namespace

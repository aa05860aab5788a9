// Tests of the small windows' cores: the information tree search, placements and the lines of
// the program information.
#include <gtest/gtest.h>

#include "Hint.h"
#include "Info.h"
#include "ProgInfo.h"
#include "ShellCoreTestSupport.h"
#include "SysDatabase.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "SysVersion.h"

// Exercises the logic behind the small windows without opening one: the search runs over plain
// node texts, placements are computed from numbers, and the program information comes as a list of
// lines. The search object carries its position and its enabled state from call to call. Search
// begins at the first node, SearchNext goes on from the position, and TextChanged disables
// continuing until the next search. The steps of the search test therefore build on each other and
// cannot be reordered.
TEST(InfoSearch, SearchAndContinue) {
    const std::vector<std::string> nodes = {"Rahmen", "Adaption 1", "Konsole",
                                            "adapt",  "Adaption 2", "Ende"};
    TInfoSearch s;
    int found = -1;
    EXPECT_FALSE(s.NextEnabled());
    EXPECT_FALSE(s.SearchNext(nodes, "Adapt", found)) << "no search has found a node yet";
    EXPECT_TRUE(s.Search(nodes, "Adapt", found));
    EXPECT_EQ(found, 1);
    // The position is one past the hit, 1 giving 2 and 4 giving 5, so continuing does not find the
    // same node again.
    EXPECT_EQ(s.Pos(), 2);
    EXPECT_TRUE(s.NextEnabled());
    EXPECT_TRUE(s.SearchNext(nodes, "Adapt", found));
    EXPECT_EQ(found, 4) << "case-sensitive: 'adapt' is skipped";
    EXPECT_FALSE(s.SearchNext(nodes, "Adapt", found)) << "no wrap";
    EXPECT_EQ(s.Pos(), 5);
    EXPECT_TRUE(s.Search(nodes, "Adapt", found)) << "a new search starts at the first node";
    EXPECT_EQ(found, 1);
    s.TextChanged();
    EXPECT_FALSE(s.NextEnabled());
    EXPECT_FALSE(s.Search(nodes, "fehlt", found));
    EXPECT_EQ(s.Pos(), 2) << "without a hit the position stays";
    EXPECT_TRUE(s.NextEnabled()) << "enabled whether or not a node was found";

    TInfoSearch blanks;
    blanks.TextChanged();
    EXPECT_FALSE(blanks.Search({"   x"}, "   ", found));
    EXPECT_FALSE(blanks.NextEnabled()) << "three blanks do nothing";
    // The node contains the 30 blanks, yet they are not searched for; one blank more is.
    EXPECT_FALSE(blanks.Search({std::string(40, ' ')}, std::string(30, ' '), found));
    EXPECT_TRUE(blanks.Search({std::string(40, ' ')}, std::string(31, ' '), found))
        << "31 blanks are searched for";
    EXPECT_EQ(found, 0);
}

TEST(InfoSearch, Placements) {
    const TInfoPlacement p = InfoFormPlacement(10, 20, 800, 600);
    EXPECT_EQ(p.Left, 10);
    // The window goes below the main window: top 20 plus height 600.
    EXPECT_EQ(p.Top, 620);
    EXPECT_EQ(p.Width, 800);
    // 500 - 300 - 20 = 180, which leaves a margin of 20 at the right.
    EXPECT_EQ(InfoDialogPanelLeft(500, 300), 180);
    EXPECT_EQ(HintFormHiddenLeft(1920), 1921);
}

TEST(ProgInfo, Lines) {
    const auto lines = ProgramInfoLines("Qv-Tessaro 1.0", {"Linux", "x86_64", "Debian 12"});
    // Stops the test on a wrong count, since the fixed indexes below reach up to 13.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "Version:  Qv-Tessaro 1.0");
    EXPECT_EQ(lines[1], "");
    // the folders as they are on this machine, no placeholder and no macro
    EXPECT_EQ(lines[3], "For details see \"OCD_Public_Licence.pdf\" in the Qv-Tessaro subdir " +
                            ExcludeTrailingPathDelimiter(AppResFile("")));
    EXPECT_EQ(lines[9], "          Database=\"" + GetSysDatabase().Database() + "\"");
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("$("), std::string::npos) << l;
    }
    EXPECT_EQ(lines[5], "Platform: Linux on x86_64");
    EXPECT_EQ(lines[6], "OS:       Debian 12");
    EXPECT_EQ(lines[8], "Database: Server=embedded");
    EXPECT_EQ(lines[10], "          User=");
    // the closing block: product and maker, no second version text beside the title's
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], "Qv-Tessaro");
    EXPECT_EQ(lines[13], "Halvor");
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find(GetAppVersionInfo().FileVersion(3)), std::string::npos) << lines[i];
    }
}

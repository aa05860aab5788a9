// Step data of an adaptation: the face-cut file byte for byte, its older forms and defaults,
// the older step lines and captions, and the fix-build texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "AdaptationObjects.h"
#include "DesignValues.h"
#include "QvTestSupport.h"
#include "RtlClasses.h"
#include "SysIniFile.h"

namespace {
// Checks the text forms in which an adaptation's steps are stored: the face-cut ini file, the
// older ini layouts, the one-line step captions and the fix-build strings. The face-cut tests fill
// a TFaceCutData, often through SetStep, write it to a temporary folder, look at the raw text and
// read it into a second object for comparison with SameSteps. SetStep expects a step that already
// exists, usually the one just returned by Add, and overwrites its six fields. Parsed files are
// remembered between reads, and the clock used for that is static, so the test that replaces it
// has to clear it again.
void SetStep(TPassBoolItem& S, bool Enabled, TPassBoolCmd Cmd, TPassStdBoolObj Obj,
             const std::string& Params, const std::string& Config, const std::string& Op) {
    S.Enabled = Enabled;
    S.Cmd = Cmd;
    S.BoolObj = Obj;
    S.Params = Params;
    S.Config = Config;
    S.ExternalOp = Op;
}

TEST(TFaceCutData, FileEqualsTheLayoutByteForByte) {
    TTempFolder tmp;
    TFaceCutData data;
    data.Status = fcsWarning;
    data.Offset = 1.5;
    // Has more decimals than the file keeps, so reading back gives 0.123 and the loss is part of
    // the expected result.
    data.Edge = 0.12345;
    data.CutFilenames.Add("a.stp");
    data.CutFilenames.Add("b.stp");
    // The literal is split after the plus-minus sign because a hex escape takes every hex digit
    // that follows; joined, the 0 would become part of it. In memory the sign is the two UTF-8
    // bytes C2 B1, on disk the single byte B1.
    SetStep(data.PassBoolStdList.Add(), true, bcAddTop, psbCyl,
            "D=10 T\xC2\xB1"
            "0.1",
            "", "");
    SetStep(data.PassBoolIndiList.Add(), false, bcChamFill, psbFillet, "R=2", "c 1", "op");
    SetStep(data.PassBoolIndiList.Add(), true, bcCutFace, psbFile, "", "", "");
    // The adaptation's folder is made when the file is first written.
    const std::string name = tmp / "Ada-01/FaceCut.ini";
    data.WriteToIniFile(name);

    const std::string expected =
        // sections sorted by name, entries in the order written
        "[Main]\r\n"
        "\tStatus=fcsWarning\r\n"
        "\tEdge=0.123\r\n" // at most three decimals
        "\tOffset=1.5\r\n"
        "\tNames=2\r\n" // string list in entry form
        "\tNames0=a.stp\r\n"
        "\tNames1=b.stp\r\n"
        "[PassBoolIndi]\r\n"
        "\tCount=2\r\n"
        "[PassBoolIndi-00]\r\n"
        "\tCmd=bcChamFill\r\n"
        "\tBoolObj=psbFillet\r\n"
        "\tParams=R=2\r\n"
        "\tConfig=c 1\r\n"
        "\tExternalOp=op\r\n"
        "\tEnabled=False\r\n"
        "[PassBoolIndi-01]\r\n"
        "\tCmd=bcCutFace\r\n"
        "\tBoolObj=psbFile\r\n"
        "\tParams=\r\n"
        "\tConfig=\r\n"
        "\tExternalOp=\r\n"
        "\tEnabled=True\r\n"
        "[PassBoolStd]\r\n"
        "\tCount=1\r\n"
        "[PassBoolStd-00]\r\n"
        "\tCmd=bcAddTop\r\n"
        "\tBoolObj=psbCyl\r\n"
        "\tParams=D=10 T\xB1"
        "0.1\r\n" // Windows-1252 on disk
        "\tConfig=\r\n"
        "\tExternalOp=\r\n"
        "\tEnabled=True\r\n";
    // Compares the complete text, so line ends, tabs, key order and empty values such as "Params="
    // all count. A change that still reads back correctly can fail here.
    EXPECT_EQ(ReadTextFile(name), expected);

    // Reads into a fresh object, so nothing can match merely because it was left over from
    // writing.
    TFaceCutData back;
    back.ReadFromIniFile(name);
    EXPECT_EQ(back.Status, fcsWarning);
    // Compared with the rounded literal, not with data.Edge, which still holds 0.12345.
    EXPECT_EQ(back.Edge, 0.123);
    EXPECT_EQ(back.Offset, 1.5);
    EXPECT_TRUE(back.CutFilenames.Equals(data.CutFilenames));
    EXPECT_TRUE(back.PassBoolStdList.SameSteps(data.PassBoolStdList));
    EXPECT_TRUE(back.PassBoolIndiList.SameSteps(data.PassBoolIndiList));
    // The position in the list is not a key in the file; reading sets it from the order of the
    // sections.
    EXPECT_EQ(back.PassBoolIndiList.Items(1).ItemIndex(), 1);
    // One of the two steps was written with Enabled=False, and such steps stay in the list without
    // being counted as active.
    EXPECT_EQ(back.PassBoolIndiList.ActiveCount(), 1);
}

// When [PassStd] is present it supplies the individual steps and [PassBoolIndi] is ignored,
// although both are in the file. Writing then stores the steps under the current names and drops
// the older sections and keys, so the next read cannot pick up the outdated ones.
TEST(TFaceCutData, OlderSectionsAreReadAndRemovedOnWrite) {
    TTempFolder tmp;
    const std::string name = tmp / "FaceCut.ini";
    WriteTextFile(name, "[PassBoolIndi]\nCount=1\n[PassBoolIndi-00]\nCmd=bcAddBot\n"
                        "[PassStd]\nCount=2\n[PassStd-00]\nCmd=bcSubTop\nBoolObj=psbCube\n"
                        "[PassStd-01]\nCmd=bcSubBot\n"
                        "[PassBoolStd]\nCount=1\n[PassBoolStd-00]\n"
                        // the older key wins over the newer one; an ordinal is read too
                        "BoolObj=psbCyl\nBoolOp=psbSphere\nCmd=3\nEnabled=1\n");
    TFaceCutData data;
    data.ReadFromIniFile(name);
    ASSERT_EQ(data.PassBoolIndiList.Count(), 2) << "from PassStd, not PassBoolIndi";
    EXPECT_EQ(data.PassBoolIndiList.Items(0).Cmd, bcSubTop);
    EXPECT_EQ(data.PassBoolIndiList.Items(0).BoolObj, psbCube);
    EXPECT_EQ(data.PassBoolIndiList.Items(1).Cmd, bcSubBot);
    ASSERT_EQ(data.PassBoolStdList.Count(), 1);
    EXPECT_EQ(data.PassBoolStdList.Items(0).BoolObj, psbSphere);
    // Comes from "Cmd=3", the ordinal of bcSubTop. Files may hold numbers in place of names, so
    // reordering TPassBoolCmd would change the meaning of such files.
    EXPECT_EQ(data.PassBoolStdList.Items(0).Cmd, bcSubTop);
    EXPECT_TRUE(data.PassBoolStdList.Items(0).Enabled);

    data.WriteToIniFile(name);
    const std::string text = ReadTextFile(name);
    // The closing bracket is left out on purpose of the search, so it finds the numbered sections
    // such as [PassStd-00] too.
    EXPECT_EQ(text.find("[PassStd"), std::string::npos) << text;
    EXPECT_EQ(text.find("BoolOp"), std::string::npos) << text;
    TFaceCutData again;
    again.ReadFromIniFile(name);
    EXPECT_TRUE(again.PassBoolIndiList.SameSteps(data.PassBoolIndiList));
}

// A file read before is parsed again once it has changed in any way (written over in place,
// replaced by another, removed), also where its stamps count as settled at once (a clock far
// ahead), so that only an unchanged file is taken as parsed before.
TEST(TFaceCutData, AFileReadAgainGivesWhatItHoldsNow) {
    TTempFolder tmp;
    const std::string name = tmp / "FaceCut.ini";
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "stamps settled" : "fresh stamps");
        // Captures by value because the clock is kept in static storage and outlives this pass of
        // the loop.
        TFaceCutData::ParsedFilesClock() = [settled] {
            return settled ? std::int64_t{1} << 40 : std::int64_t{0};
        };
        const auto offset = [&] {
            TFaceCutData d;
            // Set to a value no file here contains, so a read that leaves the field untouched
            // cannot be mistaken for a correct one.
            d.Offset = -1;
            d.ReadFromIniFile(name);
            return d.Offset;
        };
        WriteTextFile(name, "[Main]\nOffset=1.5\n");
        EXPECT_EQ(offset(), 1.5);
        EXPECT_EQ(offset(), 1.5) << "read again unchanged";
        WriteTextFile(name, "[Main]\nOffset=2.25\n");
        EXPECT_EQ(offset(), 2.25) << "written over in place";
        // "3.75" is as long as the "2.25" before it, so the file size alone cannot reveal the
        // change.
        SaveFileBytesAtomic(name, "[Main]\nOffset=3.75\n");
        EXPECT_EQ(offset(), 3.75) << "replaced by a file of the same size";
        // The remembered content must not be used once the file is gone. The next pass writes the
        // same path anew, so this also covers a file that disappears and returns.
        std::filesystem::remove(name);
        EXPECT_EQ(offset(), 0) << "a missing file reads as none";
    }
    // Clears the replaced clock; otherwise it would stay in force for later tests in the same
    // process.
    TFaceCutData::ParsedFilesClock() = nullptr;
}

// Writes two steps and then one to the same file. If writing merely set the keys it has,
// [PassBoolStd-01] would survive from the first time, so the surplus section must be removed.
TEST(TFaceCutData, AShorterStepListLeavesNoStaleSections) {
    TTempFolder tmp;
    const std::string name = tmp / "FaceCut.ini";
    TFaceCutData data;
    SetStep(data.PassBoolStdList.Add(), true, bcAddTop, psbCyl, "a", "", "");
    SetStep(data.PassBoolStdList.Add(), true, bcAddBot, psbCube, "b", "", "");
    data.WriteToIniFile(name);
    data.PassBoolStdList.Clear();
    SetStep(data.PassBoolStdList.Add(), false, bcSubTop, psbM6, "c", "", "");
    data.WriteToIniFile(name);
    const std::string text = ReadTextFile(name);
    EXPECT_EQ(text.find("[PassBoolStd-01]"), std::string::npos) << text;
    TFaceCutData back;
    back.ReadFromIniFile(name);
    EXPECT_TRUE(back.PassBoolStdList.SameSteps(data.PassBoolStdList));
}

TEST(TFaceCutData, DefaultsOfAMissingFileAndOfMissingKeys) {
    TTempFolder tmp;
    // Filled with other values first, to show that reading a missing file resets the fields and
    // empties the lists instead of leaving them as they were.
    TFaceCutData data;
    data.Status = fcsError;
    data.Offset = 3;
    data.CutFilenames.Add("x");
    data.PassBoolIndiList.Add();
    data.ReadFromIniFile(tmp / "none/FaceCut.ini");
    EXPECT_EQ(data.Status, fcsNone);
    EXPECT_EQ(data.Offset, 0);
    EXPECT_EQ(data.CutFilenames.Count(), 0);
    EXPECT_EQ(data.PassBoolIndiList.Count(), 0);
    EXPECT_FALSE(FolderExists(tmp / "none")) << "reading creates nothing";

    // keys not there are the defaults; a value that is none refuses the file, named
    const std::string name = tmp / "FaceCut.ini";
    WriteTextFile(name, "[Main]\n[PassBoolStd]\nCount=1\n[PassBoolStd-00]\n");
    data.ReadFromIniFile(name);
    EXPECT_EQ(data.Status, fcsNone);
    EXPECT_EQ(data.Edge, 0);
    // The count decides how many steps there are: an empty [PassBoolStd-00] still makes a step,
    // with each field at its default.
    ASSERT_EQ(data.PassBoolStdList.Count(), 1);
    const TPassBoolItem& s = data.PassBoolStdList.Items(0);
    EXPECT_EQ(s.Cmd, bcNone);
    EXPECT_EQ(s.BoolObj, psbNone);
    EXPECT_FALSE(s.Enabled);
    EXPECT_EQ(s.Params, "");
    // A missing key is accepted but an unknown value is not. Reading fcsUnknown as fcsNone would
    // hide that the file holds something this code does not know.
    WriteTextFile(name, "[Main]\nStatus=fcsUnknown\nEdge=x\n");
    try {
        data.ReadFromIniFile(name);
        ADD_FAILURE() << "read";
    } catch (const DesignValues::eUnreadable& e) {
        // The message must give the end of the path, the section, the key and the value, so that
        // the entry can be found in the file.
        EXPECT_NE(std::string(e.what()).find("/FaceCut.ini [Main] Status=fcsUnknown"),
                  std::string::npos)
            << e.what();
    }
}

// Clear empties the offsets and steps but leaves Status alone, unlike reading a missing file,
// which sets it back to fcsNone. Code that wants a completely fresh state has to reset Status
// itself.
TEST(TFaceCutData, ClearKeepsTheStatus) {
    TFaceCutData data;
    data.Status = fcsOk;
    data.Edge = 2;
    data.PassBoolStdList.Add();
    data.Clear();
    EXPECT_EQ(data.Status, fcsOk);
    EXPECT_EQ(data.Edge, 0);
    EXPECT_EQ(data.PassBoolStdList.Count(), 0);
}

// The old layout keeps the commands and their enabled flags in two parallel lists matched by
// index. The command list decides the number of steps: with three commands and two flags the third
// step exists but is not enabled.
TEST(TFaceCutData, LegacyListsOfDifferentCounts) {
    TSysIniFile ini;
    TStringList text;
    text.SetText("[RPS]\nFaceCutStatus=fcsOk\nFaceCutOffset=2.5\n"
                 "FaceCutBoolCmds=3\n"
                 "FaceCutBoolCmds0=bcAddTop psbCyl D=10  H=5\n"
                 "FaceCutBoolCmds1=bcNoSuch psbNoSuch x\n"
                 "FaceCutBoolCmds2=bcCutFace\n"
                 "FaceCutBoolCmdsCheck=2\nFaceCutBoolCmdsCheck0=1\nFaceCutBoolCmdsCheck1=1\n");
    ini.LoadFromStrings(text);
    TFaceCutData data;
    data.ReadFromIniFileLegacy(ini, "RPS");
    EXPECT_EQ(data.Status, fcsOk);
    EXPECT_EQ(data.Offset, 2.5);
    const TPassBoolItem::TObjectList& l = data.PassBoolIndiList;
    ASSERT_EQ(l.Count(), 3) << "one step per command line";
    // After the command and the object the rest of the line is taken unchanged as parameters,
    // including the double blank in "D=10  H=5".
    EXPECT_EQ(l.Items(0).ToString(),
              "Enabled=True Cmd=bcAddTop BoolObj=psbCyl Params=D=10  H=5 Config= ExternalOp=");
    // Unknown names become bcNone and psbNone, but the step keeps its place. Dropping it would
    // shift the following commands against their flags.
    EXPECT_EQ(l.Items(1).Cmd, bcNone);
    EXPECT_EQ(l.Items(1).BoolObj, psbNone);
    EXPECT_EQ(l.Items(1).Params, "x");
    EXPECT_TRUE(l.Items(1).Enabled);
    EXPECT_EQ(l.Items(2).Cmd, bcCutFace);
    EXPECT_FALSE(l.Items(2).Enabled) << "a missing enabled line is not enabled";
    // Counts by the enabled flag alone, so the second step is included although its command was
    // not recognised.
    EXPECT_EQ(l.ActiveCount(), 2);
}

// A caption is the command and object without prefixes, then the parameters, joined by blanks,
// with cfg="..." and exop="..." added when they are not empty. AssignLegacy must split this text
// into the same fields again, so the two have to be changed together. The enabled flag is not in
// the caption and is passed separately.
TEST(TPassBoolItem, CaptionsReadBackAsTheSameStep) {
    TPassBoolItem::TObjectList list;
    SetStep(list.Add(), true, bcSubBot, psbNub40D10, "D=10 H=2", "a b", "ext op");
    SetStep(list.Add(), false, bcAddTop, psbCyl, "", "", "");
    SetStep(list.Add(), true, bcChamFill, psbChamfer, "", "", "op");
    SetStep(list.Add(), true, bcNone, psbNone, "x", "c", "");
    EXPECT_EQ(list.Items(0).Caption(), "SubBot Nub40D10 D=10 H=2 cfg=\"a b\" exop=\"ext op\"");
    EXPECT_EQ(list.Items(1).Caption(), "AddTop Cyl ") << "three parts, the last empty";
    // The two blanks before exop come from the empty parameter part, which keeps its place between
    // the separators.
    EXPECT_EQ(list.Items(2).Caption(), "ChamFill Chamfer  exop=\"op\"");
    for (int i = 0; i < list.Count(); ++i) {
        const TPassBoolItem& s = list.Items(i);
        SCOPED_TRACE(s.Caption());
        TPassBoolItem back;
        back.AssignLegacy(s.Caption(), s.Enabled);
        EXPECT_TRUE(back.SameFields(s)) << back.ToString();
        EXPECT_EQ(back.Caption(), s.Caption());
        // A step that belongs to no list has index -1.
        EXPECT_EQ(back.ItemIndex(), -1);
    }
    EXPECT_EQ(list.ActiveCount(), 3);
    EXPECT_EQ(list.Items(3).ItemIndex(), 3);

    TPassBoolItem::TObjectList copy;
    // Gives the target a step of its own first, so the comparison below fails if AssignCopyFrom
    // appends instead of replacing.
    copy.Add();
    copy.AssignCopyFrom(list);
    EXPECT_TRUE(copy.SameSteps(list));
    // The copied steps must belong to the new list; an owner still pointing to the source would
    // tie them to the wrong one.
    EXPECT_EQ(copy.Items(0).Owner(), &copy);
    // The list text has one step per line: the first line break comes exactly where the text of
    // the first step ends.
    EXPECT_EQ(copy.ToString().find("\r\n"), list.Items(0).ToString().size());
}

TEST(TPassBoolItem, LegacyLinesReadAsBefore) {
    // One object is used for the three lines, so each call must also overwrite what the previous
    // one left, such as Params after the first.
    TPassBoolItem s;
    s.AssignLegacy("bcSubTop psbM8 L=20 cfg=x", false);
    EXPECT_EQ(s.Params, "L=20 cfg=x") << "only a quoted tail is a configuration";
    EXPECT_EQ(s.Config, "");
    // Leading, trailing and repeated blanks do not produce empty parts, so psbPlane is still taken
    // as the second word.
    s.AssignLegacy("  bcAddBot   psbPlane  ", true);
    EXPECT_EQ(s.Cmd, bcAddBot);
    EXPECT_EQ(s.BoolObj, psbPlane);
    EXPECT_EQ(s.Params, "");
    s.AssignLegacy("", true);
    EXPECT_EQ(s.Cmd, bcNone);
    EXPECT_EQ(s.BoolObj, psbNone);
}

struct TFixCase {
    const char* Text;
    TFixBuild::TMode Mode;
    const char* Name;
    // Expected signs of the two relative directions: 1 for +, -1 for - and 0 for # or no sign.
    int Rel1, Rel2;
};

// Text that is not a complete coordinate is a property name with up to two signs at its end. Any @
// is dropped and outer blanks are trimmed. In "Prop-+#" the last two characters are the signs,
// giving 1 and 0, and the minus before them stays in the name. "Prop#" and "Prop" both have
// directions 0, but the sign makes the first fixDirect and the other stays fixNone. "X=1 Y=2"
// lacks Z and "Z=abc" is no number, so both are treated as names.
TEST(TFixBuild, PropertyForm) {
    const TFixCase cases[] = {
        {"", TFixBuild::fixNone, "", 0, 0},
        {"@@", TFixBuild::fixNone, "", 0, 0},
        {"Prop", TFixBuild::fixNone, "Prop", 0, 0},
        {"Prop+", TFixBuild::fixDirect, "Prop", 1, 0},
        {"Prop-", TFixBuild::fixDirect, "Prop", -1, 0},
        {"Prop#", TFixBuild::fixDirect, "Prop", 0, 0},
        {"Prop+-", TFixBuild::fixDirect, "Prop", 1, -1},
        {"Prop#+", TFixBuild::fixDirect, "Prop", 0, 1},
        {"Prop--", TFixBuild::fixDirect, "Prop", -1, -1},
        {"Prop-+#", TFixBuild::fixDirect, "Prop-", 1, 0},
        {" @Pr@op + ", TFixBuild::fixDirect, "Prop", 1, 0},
        {"#", TFixBuild::fixDirect, "", 0, 0},
        {"X=1 Y=2", TFixBuild::fixNone, "X=1 Y=2", 0, 0},
        {"X=1 Y=2 Z=abc+", TFixBuild::fixDirect, "X=1 Y=2 Z=abc", 1, 0},
    };
    for (const TFixCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TFixBuild f;
        f.SetAsString(c.Text);
        // The original text is returned unchanged, with its blanks and @, even where the parsed
        // name differs from it.
        EXPECT_EQ(f.AsString(), c.Text);
        EXPECT_EQ(f.Mode(), c.Mode);
        EXPECT_EQ(f.PropertyName(), c.Name);
        EXPECT_EQ(f.RelDir1(), c.Rel1);
        EXPECT_EQ(f.RelDir2(), c.Rel2);
        EXPECT_EQ(f.Coords(), (TVector3D{0, 0, 0}));
    }
}

// Three readable numbers for X, Y and Z make the coordinate form; the equals sign after the axis
// is optional. The direction takes the forms of TDirHelper::FromName, and the profile is the key
// joined with its value, so "QEM=25T" is pfQEM25T. With both KB and Qv given, Qv wins although it
// stands later. Without Dir the profile is not read: "Qv=40D" alone leaves pfUndefined.
TEST(TFixBuild, CoordinateForm) {
    const struct {
        const char* Text;
        TVector3D Coords;
        TDir Dir;
        TProfil Profil;
    } cases[] = {
        {"X=10 Y=-20.5 Z=3 Dir=ZM Qv=40D", {10, -20.5, 3}, dirZM, pfQv40D},
        {"X10 Y20 Z30 Dir=Y+ QEM=25T", {10, 20, 30}, dirYP, pfQEM25T},
        {"X=1 Y=2 Z=3 Dir=xm KB=40D Qv=25S", {1, 2, 3}, dirXM, pfQv25S},
        {"X=1 Y=2 Z=3 Dir=XP KB=40T", {1, 2, 3}, dirXP, pfKB40T},
        {"X=1 Y=2 Z=3 Dir=dirYM", {1, 2, 3}, dirYM, pfUndefined},
        {"X=1 Y=2 Z=3", {1, 2, 3}, dirUndefined, pfUndefined},
        {"X=1 Y=2 Z=3 Qv=40D", {1, 2, 3}, dirUndefined, pfUndefined},
        {"@X=1 Y=2 Z=3 Dir=Q", {1, 2, 3}, dirUndefined, pfUndefined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TFixBuild f;
        f.SetAsString(c.Text);
        EXPECT_EQ(f.Mode(), TFixBuild::fixCoord);
        EXPECT_EQ(f.Coords(), c.Coords);
        EXPECT_EQ(f.Dir(), c.Dir);
        EXPECT_EQ(f.Profil(), c.Profil);
        EXPECT_EQ(f.PropertyName(), "");
    }
}

TEST(TFixBuild, PropertyFormKeepsDirectionAndProfile) {
    TFixBuild f;
    f.SetAsString("X=1 Y=2 Z=3 Dir=ZP KB=25D");
    // Switching the same object to the property form resets the coordinates but keeps direction
    // and profile from the text before. Dir and Profil may therefore be older than the current
    // text, and Mode tells which form was read last.
    f.SetAsString("Frame+");
    EXPECT_EQ(f.Mode(), TFixBuild::fixDirect);
    EXPECT_EQ(f.Coords(), (TVector3D{0, 0, 0}));
    EXPECT_EQ(f.Dir(), dirZP);
    EXPECT_EQ(f.Profil(), pfKB25D);
}
} // namespace

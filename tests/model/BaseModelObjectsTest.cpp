// The base model: version rules, frame keys, machine and line sections, robot data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <vector>

#include "BaseModelTestSupport.h"
#include "SysIniFile.h"
#include "SysWinDirs.h"

namespace {
// The text ends in a line break, so further sections can be appended to it directly. It uses plain
// LF and goes through IniText before it is loaded or written.
std::string Version(const std::string& V) {
    return "[VersionInfo]\nFileVersionId=" + V + "\n";
}
// Revision 13000 is the program's own, as the "too old" message below shows (Programmversion
// 1.0.0.13000). A design with this version therefore raises no question about age, and a test that
// uses it sees just the messages its own lines cause.
const std::string V13000 = Version("1.0.0.13000");

class TBaseModelRead : public TBaseModelTest {
protected:
    // The model of a design file holding the version and these lines.
    TBaseModel* Read(const std::string& Lines) {
        // WithDesignSections supplies the sections without which a design is refused (Rahmen,
        // Faces, Ada), so a test writes just the lines it is about. The result is nullptr when the
        // load is refused; the reason then stands in Hook.Shown.
        return Load(IniText(V13000 + WithDesignSections(Lines)));
    }
};
} // namespace

TEST_F(TBaseModelRead, VersionRules) {
    struct Case {
        const char* Why;
        std::string Text;
        // Replies handed to the message box hook for this case. The cases with a newer program
        // version need one, because there the user is asked whether to load all the same: IDYES
        // gives a model, IDNO refuses it.
        std::deque<int> Answers;
        bool Loaded;
        const char* Shown; // a part of the message, empty for none
    };
    const Case cases[] = {
        {"a design file without sections is no design",
         "",
         {},
         false,
         "Datei konnte nicht gelesen werden oder ist fehlerhaft!"},
        {"a version ending in a letter has revision 0",
         Version("1.0.0.13000b"),
         {},
         false,
         "Datei konnte nicht gelesen werden oder ist fehlerhaft!"},
        {"5186 is too old",
         Version("1.0.0.5186"),
         {},
         false,
         "ist stark veraltet. Datenstand 1.0.0.5186 wird von dieser\rProgrammversion 1.0.0.13000"},
        {"5187 is read", Version("1.0.0.5187"), {}, true, ""},
        {"the older release section", "[Release]\nVersion=9000\n", {}, true, ""},
        {"a newer program, loaded all the same",
         Version("2.0.0.13001") + WithDesignSections(""),
         {IDYES},
         true,
         "wurde mit der neueren Programmversion 2.0.0.13001 erstellt."},
        {"a newer release that counts its revisions anew is no old file",
         Version("2.0.0.40") + WithDesignSections(""),
         {IDYES},
         true,
         "wurde mit der neueren Programmversion 2.0.0.40 erstellt."},
        {"a newer program, declined",
         Version("2.0.0.13001") + WithDesignSections(""),
         {IDNO},
         false,
         "führen.\r\rWollen Sie die Datei trotzdem laden?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // The hook collects messages across loads. Without the clearing, a text shown in a former
        // case could satisfy or spoil the search in this one.
        Hook.Shown.clear();
        Hook.Answers = c.Answers;
        // Accepted models stay in the list from case to case, so the count is compared with its
        // value just before the load and not with a fixed number.
        int before = BaseModelList().Count();
        TBaseModel* m = Load(IniText(c.Text));
        EXPECT_EQ(m != nullptr, c.Loaded);
        EXPECT_EQ(BaseModelList().Count(), before + (c.Loaded ? 1 : 0))
            << "a refused model is freed";
        if (*c.Shown) {
            EXPECT_NE(ShownText().find(c.Shown), std::string::npos) << ShownText();
        } else {
            // Where no text is expected, the check asks for no message containing "Datei", a word
            // that both the refusals and the newer-version question use.
            EXPECT_EQ(ShownText().find("Datei"), std::string::npos) << ShownText();
        }
    }
}

// The file text holds the adaptations in both forms with different ids, 4 in [RPS] and 9 in [Ada],
// so the id that arrives tells which form was read. Revision 10570 still takes [RPS] and 10571
// takes [Ada]; the two loads pin the limit from both sides.
TEST_F(TBaseModelRead, AdaptationFormsChangeAbove10570) {
    const std::string rps = "[RPS]\nN=1\n[RPS-01]\nId=4\nAnlage=anPkt\n"
                            "[Ada]\nSequence=1\n[Ada-01]\nId=9\nAnlage=anFuss\n";
    TBaseModel* older = Load(IniText(Version("1.0.0.10570") + rps));
    ASSERT_NE(older, nullptr) << ShownText();
    ASSERT_EQ(older->Adaptations().Count(), 1);
    EXPECT_EQ(older->Adaptations().Items(0).RefId(), 4);
    // An adaptation read from the older form is brought up to the current revision; it does not
    // keep the 10570 of its file.
    EXPECT_EQ(older->Adaptations().Items(0).RevisionId(), 13000);
    TBaseModel* newer = Load(IniText(Version("1.0.0.10571") + WithDesignSections(rps)));
    ASSERT_NE(newer, nullptr) << ShownText();
    ASSERT_EQ(newer->Adaptations().Count(), 1);
    EXPECT_EQ(newer->Adaptations().Items(0).RefId(), 9);
    EXPECT_EQ(newer->Adaptations().Items(0).Anlage, anFuss);
}

// The older key Rahmen holds frame type and sides in one value, as in "frGP L+ R+". Each text also
// carries the newer keys Frame=frF and SideMode=sm_RightPlus, and no case expects frF, so a match
// proves that the older key wins. The order of two sides counts: "R- R+" is
// sm_RightMinus_RightPlus. Side letters may be lower case, as in "frI l-".
TEST_F(TBaseModelRead, OlderFrameKey) {
    struct Case {
        const char* Text;
        TBauart Frame;
        TFrameSideMode Side;
    };
    const Case cases[] = {
        {"frGP L+", frGP, sm_LeftPlus},
        {"frI l-", frI, sm_LeftMinus},
        {"frL R-", frL, sm_RightMinus},
        {"frU R+", frU, sm_RightPlus},
        {"frGP L+ R+", frGP, sm_LeftPlus_RightPlus},
        {"frO L+ L-", frO, sm_LeftPlus_LeftMinus},
        {"frC R- R+", frC, sm_RightMinus_RightPlus},
        {"frT R- L-", frT, sm_RightMinus_LeftMinus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TBaseModel* m = Read(std::string("[Rahmen]\nRahmen=") + c.Text +
                             "\nFrame=frF\nSideMode=sm_RightPlus\n");
        ASSERT_NE(m, nullptr) << ShownText();
        EXPECT_EQ(m->Frame(), c.Frame);
        EXPECT_EQ(m->SideMode, c.Side);
        if (c.Side != sm_Undefined) {
            // Text and value must convert into each other without loss, or a side mode written as
            // text would come back as another one.
            EXPECT_EQ(TFrameSideModeHelper::FromSideText(TFrameSideModeHelper::ToSideText(c.Side)),
                      c.Side);
        }
    }
    // An undefined mode has no side text; it yields its own enumerator name instead of an empty
    // string.
    EXPECT_EQ(TFrameSideModeHelper::ToSideText(sm_Undefined), "sm_Undefined");
    EXPECT_EQ(Read("[Rahmen]\nRahmen=Gitter L+\n"), nullptr) << "no frame type";
    EXPECT_NE(ShownText().find("[Rahmen] Rahmen=Gitter L+"), std::string::npos) << ShownText();
}

// Direction and sequence are two views of one setting, tied together by the frame type: each type
// has its own column of sequences. The same direction frdY is "RX90" for frGP and "" for frI, so
// neither value can be interpreted without the frame.
TEST(TBaseModel, FrameDirectionAndTransformationSequence) {
    struct Case {
        TBauart Frame;
        TFrameDir Dir;
        const char* Seq;
    };
    const Case cases[] = {
        {frGP, frdY, "RX90"}, {frGP, frdX, "RX90 RZ90"}, {frGP, frdZ, ""},
        {frI, frdY, ""},      {frI, frdX, "RZ90"},       {frI, frdZ, "RX90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Seq);
        TBaseModel m;
        m.SetFrame(c.Frame);
        m.SetFrameDir(c.Dir);
        EXPECT_EQ(m.TMSeq(), c.Seq);
        // Clearing the direction here also prepares the next step: SetTMSeq then has to find the
        // direction itself, as none is left over from the call above.
        m.SetFrameDir(frdUndefined);
        EXPECT_EQ(m.TMSeq(), c.Seq) << "an undefined direction leaves the sequence";
        // Blanks around the sequence must not matter. For the empty sequence the text becomes two
        // blanks and must still give that frame's direction, frdZ for frGP and frdY for frI.
        m.SetTMSeq(std::string(" ") + LowerCase(c.Seq) + " ");
        EXPECT_EQ(m.FrameDir(), c.Dir) << "the sequence gives the direction, ignoring case";
    }
    TBaseModel m;
    m.SetFrame(frGP);
    // "RZ90" is the sequence of frdX for frI, but frGP has no such entry. The sequence is kept
    // although no direction matches it, which the next frame change relies on.
    m.SetTMSeq("RZ90");
    EXPECT_EQ(m.FrameDir(), frdUndefined) << "not in the column of a base plate";
    m.SetFrame(frI);
    EXPECT_EQ(m.TMSeq(), "RZ90") << "an undefined direction keeps the sequence";
    // With a defined direction the frame change behaves the other way round: frdX stays and the
    // sequence is looked up anew, from "RZ90" for frI to "RX90 RZ90" for frGP.
    m.SetFrameDir(frdX);
    m.SetFrame(frGP);
    EXPECT_EQ(m.TMSeq(), "RX90 RZ90") << "the sequence follows a new frame type";
}

// Both keys set the direction, so their order decides. For frI the sequence RZ90 turns the frdZ of
// FRD into frdX. For frGP it matches no direction and leaves frdUndefined; if FRD were applied
// last, both loads would end with frdZ.
TEST_F(TBaseModelRead, TransformSeqIsAppliedAfterFRD) {
    TBaseModel* m = Read("[Rahmen]\nFrame=frI\nFRD=frdZ\nTransformSeq=RZ90\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->FrameDir(), frdX);
    m = Read("[Rahmen]\nFrame=frGP\nFRD=frdZ\nTransformSeq=RZ90\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->FrameDir(), frdUndefined);
}

// X has its own key and keeps 3, while Y and Z have none and take the general value 5. The later
// checks show that a missing key has no uniform meaning: some ratios read 0 and others keep the
// default of the model.
TEST_F(TBaseModelRead, GeneralRatiosDefaults) {
    TBaseModel* m = Read("[Allgemein]\nQuaderSprossen=5\nQuaderSprossenX=3\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Defs.VerhQuaderSprossenX, 3);
    EXPECT_EQ(m->Defs.VerhQuaderSprossenY, 5) << "missing: the value of QuaderSprossen";
    EXPECT_EQ(m->Defs.VerhQuaderSprossenZ, 5);
    EXPECT_EQ(m->Defs.VerhPassstueckhoehe25, 0) << "missing fitting heights read 0, not 30";
    EXPECT_EQ(m->Defs.VerhFussRahmen, 25) << "the others keep their value";
    EXPECT_EQ(m->Defs.QuaderMerge, 2);
}

TEST_F(TBaseModelRead, MeasuringMachineAdapterIsMatchedExactly) {
    TBaseModel* m = Read("[DIZUrir]\nN=2\nS1=3\nAdapter=deaTol\n");
    ASSERT_NE(m, nullptr) << ShownText();
    EXPECT_EQ(m->DeaType, deaTol);
    // The file numbers its lines from 1 and the list from 0: S1=3 is DeaSL[0], and the S2 that N=2
    // announces but the file lacks is DeaSL[1].
    ASSERT_EQ(m->DeaSL.Count(), 2);
    EXPECT_EQ(m->DeaSL[1], "0") << "a missing line reads 0";
    // N=0 leaves no lines to object to, so the refusal can come from the adapter name alone. Frame
    // and system names, by contrast, are accepted in any case.
    EXPECT_EQ(Read("[DIZUrir]\nN=0\nAdapter=deatol\n"), nullptr) << "the name differs in case";
    EXPECT_NE(ShownText().find("[DIZUrir] Adapter=deatol"), std::string::npos) << ShownText();
}

// One slide is one line of CNCSL with five fields joined by tabs, in the order S, X, Y, Z, K. In
// the file the same slide is a section CNC1, CNC2 and so on, with one key for each field. The test
// goes from file to line, from line to file and back from a chosen section.
TEST_F(TBaseModelRead, CNCLines) {
    TBaseModel* m = Read("[CNC]\nN=1\n[CNC1]\nS=40\nX=1\nY=2\nZ=3\nK=X-\n");
    ASSERT_NE(m, nullptr) << ShownText();
    EXPECT_FALSE(m->CNCGridPos);
    EXPECT_TRUE(m->CNCMinimizeHeight) << "MinHeight reads True when missing";
    ASSERT_EQ(m->CNCSL.Count(), 1);
    EXPECT_EQ(m->CNCSL[0], "40\t1\t2\t3\tX-");
    TSysIniFile ini;
    m->CNCSL.SetStrings(0, "40\t1\t2\t3\tY+ Zusatz");
    m->CNCSL.Add("25\t4\t5\t6\tZ");
    int counter = 5;
    m->WriteCNCItem(ini, 0, counter, -1);
    m->WriteCNCItem(ini, 1, counter, 7);
    EXPECT_EQ(counter, 7);
    EXPECT_EQ(ini.ReadString("CNC1", "K"), "Y+") << "only the first word of the fifth field";
    EXPECT_EQ(ini.ReadString("CNC7", "S"), "25") << "an explicit target";
    m->ReadCNCItem(ini, 0, 7);
    EXPECT_EQ(m->CNCSL[0], "25\t4\t5\t6\tZ") << "read from the target into the line";
}

TEST(TBaseModel, MultiFrameLines) {
    TBaseModel m;
    m.MultiFrSetData(3, true, "Teil.qvx");
    ASSERT_EQ(m.MultiFrSL.Count(), 4);
    EXPECT_EQ(m.MultiFrSL[2], "");
    EXPECT_EQ(m.MultiFrSL[3], "#\tTeil.qvx");
    m.MultiFrSetData(1, false, "B.qvx");
    // Starts as true so that the false expected below must have been written by the call.
    bool marked = true;
    std::string name;
    EXPECT_TRUE(m.MultiFrGetData(1, marked, name));
    EXPECT_FALSE(marked);
    EXPECT_EQ(name, "B.qvx");
    EXPECT_TRUE(m.MultiFrGetData(3, marked, name));
    EXPECT_TRUE(marked);
    // Index 4 is one past the last line. Besides returning false the call resets both outputs,
    // which still hold true and "Teil.qvx" from the line before; a caller that ignores the result
    // does not go on with old values.
    EXPECT_FALSE(m.MultiFrGetData(4, marked, name));
    EXPECT_FALSE(marked);
    EXPECT_EQ(name, "");
    EXPECT_FALSE(m.MultiFrGetData(-1, marked, name));
}

// The option is searched for inside a free text of items and reads 0 when it is missing. It has to
// begin an item: "XY FR=3" gives 3, while the FR=3 inside "XFR=3" belongs to a longer name.
TEST(TBaseModel, FrameRectangleOption) {
    TBaseModel m;
    EXPECT_EQ(m.FrameRectangleOption(), 0);
    m.Options = "XY FR=3";
    EXPECT_EQ(m.FrameRectangleOption(), 3);
    m.Options = "XFR=3";
    EXPECT_EQ(m.FrameRectangleOption(), 0) << "an item right after a letter is another one";
}

TEST_F(TBaseModelRead, ASystemThatNamesNothingRefusesTheLoad) {
    EXPECT_EQ(Read("[Rahmen]\nSystem=sysGibtEsNicht\n"), nullptr);
    EXPECT_NE(ShownText().find("[Rahmen] System=sysGibtEsNicht"), std::string::npos);
    // Enumerations may be written as a name in any case or as an ordinal. A name that matches
    // nothing is refused and does not fall back to a default.
    TBaseModel* m = Read("[Rahmen]\nSystem=syscnc\nFrame=1\n");
    ASSERT_NE(m, nullptr) << ShownText();
    EXPECT_EQ(m->System, sysCNC) << "a name without regard to case";
    EXPECT_EQ(m->Frame(), frGP) << "an ordinal";
}

// A count is checked against what its section really holds, so a file of a few bytes cannot demand
// a hundred million lines. The same refusal meets a negative count, a number listed twice
// (Sequence=1,1) and two adaptations that share an id (both Id=5).
TEST_F(TBaseModelRead, CountsBeyondTheirSectionsAreRefused) {
    const std::string Unreadable = "Datei konnte nicht gelesen werden oder ist fehlerhaft!";
    for (const char* text :
         {"[DIZUrir]\nN=100000000\n", "[CNC]\nN=100000000\n", "[Ada]\nN=100000000\n",
          "[Ada]\nN=-1\n", "[Ada]\nSequence=1,1\n[Ada-01]\nId=1\n",
          "[Ada]\nSequence=1,2\n[Ada-01]\nId=5\n[Ada-02]\nId=5\n"}) {
        SCOPED_TRACE(text);
        Hook.Shown.clear();
        EXPECT_EQ(Read(text), nullptr);
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this demands that the message begins with the text, followed by a carriage return.
        EXPECT_EQ(ShownText().rfind(Unreadable + "\r", 0), 0u) << ShownText();
    }
    Hook.Shown.clear();
    // The range stands for a million numbers, but 1 already has no section. The message names
    // [Ada-01], the first one missing, although [Ada-02] exists.
    EXPECT_EQ(Read("[Ada]\nSequence=1-1000000\n[Ada-02]\nId=2\n"), nullptr)
        << "a number without its section";
    EXPECT_NE(ShownText().find("[Ada-01]: section missing"), std::string::npos) << ShownText();
    // The older form must obey the same rule: revision 9000 takes its adaptations from [RPS],
    // whose count here has no sections behind it.
    TBaseModel* legacy = Load(IniText(Version("1.0.0.9000") + "[RPS]\nN=99999999\n"));
    EXPECT_EQ(legacy, nullptr);
}

// Counts, measures and texts that would change the design without a word refuse it, with one
// message naming section, key and value.
TEST_F(TBaseModelRead, ValuesThatWouldChangeTheDesignRefuseIt) {
    // The text ends inside [Ada-01], so lines appended to it become keys of that adaptation.
    const std::string Ada = "[Ada]\nN=1\n[Ada-01]\nId=1\n";
    struct Case {
        const char* Why;
        std::string Lines;
        // Section, key and value as the message must quote them. For the overlong texts just the
        // beginning is given, such as "rrrr", which is enough to recognise the value.
        std::string Named;
    };
    const Case Cases[] = {
        {"a length beyond double", "[Rahmen]\nL=1e400\n", "[Rahmen] L=1e400"},
        {"a height beyond the limit", "[Rahmen]\nH=99999999999\n", "[Rahmen] H=99999999999"},
        {"a position that is no number", "[Rahmen]\nX=nan\n", "[Rahmen] X=nan"},
        {"an adaptation's position", Ada + "Z=-inf\n", "[Ada-01] Z=-inf"},
        {"an adaptation's direction", Ada + "U=1e400\n", "[Ada-01] U=1e400"},
        {"a negative count drops nothing", Ada + "StndKons=-5\nStndKons0=a\n",
         "[Ada-01] StndKons=-5"},
        {"a count beyond the section", Ada + "StndKons=100000000\nStndKons0=a\n",
         "[Ada-01] StndKons=100000000"},
        {"a count beyond its lines", Ada + "StndKons=3\nStndKons0=a\nStndKons1=b\nX=1\n",
         "[Ada-01] StndKons=3"},
        {"a count that is no number", "[Faces]\nN=zwei\n", "[Faces] N=zwei"},
        {"a remark too long", Ada + "Bemerkung=" + std::string(64 * 1024 + 1, 'r') + "\n",
         "[Ada-01] Bemerkung=rrrr"},
        {"a list line too long", "[Mehrfach]\nN=1\n0=" + std::string(70000, 'm') + "\n",
         "[Mehrfach] 0=mmmm"},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Why);
        Hook.Shown.clear();
        EXPECT_EQ(Read(c.Lines), nullptr);
        // Exactly one message is demanded: a refusal must not be followed by a second, more
        // general one. The check has to be an ASSERT because the next line reads element 0.
        ASSERT_EQ(Hook.Shown.size(), 1u) << ShownText();
        EXPECT_NE(Hook.Shown[0].Text.find(c.Named), std::string::npos) << Hook.Shown[0].Text;
    }
    Hook.Shown.clear();
    // The accepted side of the limits: a remark of 64 * 1024 characters loads, while the one with
    // a single character more is refused above. The comma in 1,250.5 separates thousands because a
    // decimal point follows, so the value is 1250.5.
    TBaseModel* m = Read("[Rahmen]\nL=600\nX=-99999.5\n" + Ada + "X=100000\nY=1,250.5\nBemerkung=" +
                         std::string(64 * 1024, 'r') + "\nStndKons=2\nStndKons0=a\nStndKons1=\n");
    ASSERT_NE(m, nullptr) << ShownText();
    EXPECT_EQ(m->Len, 600);
    EXPECT_EQ(m->XPos, -99999.5);
    EXPECT_EQ(m->Adaptations().Items(0).YVal(), 1250.5) << "\",\" before the decimal point";
    ASSERT_EQ(m->Adaptations().Count(), 1);
    EXPECT_EQ(m->Adaptations().Items(0).StndSL.Count(), 2) << "an empty line is a line";
}

// Every number, enumeration and Boolean of a design file is the value written or refuses the
// design, naming section, key and value; no default stands in for what the file says.
TEST_F(TBaseModelRead, DesignValuesAreReadAsWrittenOrRefused) {
    // Ends inside [Ada-01] as well, but names the adaptation through Sequence and not through a
    // count; both forms are accepted.
    const std::string Ada = "[Ada]\nSequence=1\n[Ada-01]\nId=1\n";
    struct Case {
        const char* Why;
        std::string Lines;
        // In the message a colon and the reason follow the value, so "[Rahmen] L=:" proves that
        // the value was quoted as empty.
        std::string Named;
    };
    // The NUL is added as a string of explicit length, since a NUL inside a plain literal would
    // end the text there and the file would hold L=8, a valid length.
    const Case Refused[] = {
        {"a length that is no number", "[Rahmen]\nL=abc\n", "[Rahmen] L=abc"},
        {"a whole length with a decimal comma", "[Rahmen]\nL=850,5\n", "[Rahmen] L=850,5"},
        {"an empty length", "[Rahmen]\nL=\nB=500\n", "[Rahmen] L=:"},
        {"a length cut by a NUL", "[Rahmen]\nL=8" + std::string(1, '\0') + "00\n", "[Rahmen] L=8"},
        {"a negative length", "[Rahmen]\nL=-800\n", "[Rahmen] L=-800"},
        {"a length of 0", "[Rahmen]\nH=0\n", "[Rahmen] H=0"},
        {"a hexadecimal length", "[Rahmen]\nL=0x352\n", "[Rahmen] L=0x352"},
        {"a position that is no number", "[Rahmen]\nY=abc\n", "[Rahmen] Y=abc"},
        {"a position of two decimal points", "[Rahmen]\nX=1.000.5\n", "[Rahmen] X=1.000.5"},
        {"a ratio that is no number", "[Allgemein]\nStrebXF=viel\n", "[Allgemein] StrebXF=viel"},
        {"a frame type of no name", "[Rahmen]\nFrame=frBogus\n", "[Rahmen] Frame=frBogus"},
        {"an ordinal beyond the type", "[Rahmen]\nGPRaster=99\n", "[Rahmen] GPRaster=99"},
        {"a profile of no name", "[Rahmen]\nProfil=pfNirgends\n", "[Rahmen] Profil=pfNirgends"},
        {"a Boolean of neither", "[Rahmen]\nSchwarz=ja\n", "[Rahmen] Schwarz=ja"},
        {"an active flag of neither", Ada + "Active=vielleicht\n", "[Ada-01] Active=vielleicht"},
        {"a fixed flag of neither", Ada + "Fixed=2\n", "[Ada-01] Fixed=2"},
        {"a direction of no name", Ada + "Richtung=dirNirgends\n", "[Ada-01] Richtung=dirNirgends"},
        {"a clamp of no name", Ada + "Spanner=clNirgends\n", "[Ada-01] Spanner=clNirgends"},
        {"a rest of no name", Ada + "Anlage=anNirgends\n", "[Ada-01] Anlage=anNirgends"},
        {"a console profile of no name", Ada + "QRProfil2=Holz\n", "[Ada-01] QRProfil2=Holz"},
        {"an adaptation's position that is no number", Ada + "X=abc\n", "[Ada-01] X=abc"},
        {"an offset that is no number", Ada + "Offset=weit\n", "[Ada-01] Offset=weit"},
        {"an integer that is no number", Ada + "KPX=links\n", "[Ada-01] KPX=links"},
        {"a measure item of no number", Ada + "DimAn=K12 DAnan DB24 L50\n",
         "[Ada-01] DimAn=K12 DAnan DB24 L50"},
        {"a list naming an adaptation the file lacks",
         "[Ada]\nSequence=1,2,3\n[Ada-01]\nId=1\n[Ada-03]\nId=3\n", "[Ada-02]: section missing"},
        {"a count that is no number", "[Ada]\nN=drei\n", "[Ada] N=drei"},
    };
    for (const Case& c : Refused) {
        SCOPED_TRACE(c.Why);
        Hook.Shown.clear();
        EXPECT_EQ(Read(c.Lines), nullptr);
        ASSERT_EQ(Hook.Shown.size(), 1u) << ShownText();
        EXPECT_NE(Hook.Shown[0].Text.find(c.Named), std::string::npos) << Hook.Shown[0].Text;
    }
    // the sections every design holds
    for (const char* lacking : {"Rahmen", "Faces", "Ada"}) {
        SCOPED_TRACE(lacking);
        std::string lines = WithDesignSections("");
        const size_t at = lines.find(std::string("[") + lacking + "]");
        // Erases from the section's header up to the next "[". For the last section there is none;
        // find then returns npos, the length becomes very large and erase stops at the end of the
        // text.
        lines.erase(at, lines.find('[', at + 1) - at);
        Hook.Shown.clear();
        EXPECT_EQ(Load(IniText(V13000 + lines)), nullptr);
        EXPECT_NE(ShownText().find(std::string("[") + lacking + "]: section missing"),
                  std::string::npos)
            << ShownText();
    }

    Hook.Shown.clear();
    // The tolerated spellings, gathered in one design: blanks and a plus sign around a length, a
    // decimal comma in a position, names and Booleans in any case, 0 for False. A whole length
    // takes no decimal comma, as L=850,5 above shows, but the position Z=450,5 does.
    TBaseModel* m = Read("[Rahmen]\nL= +850 \nB=1\nZ=450,5\nY=-0\nFrame=frgp\nSchwarz=false\n"
                         "Oben=0\n" +
                         Ada + "Active=TRUE\nZ=450,5\nX=\nDimAn=K12 DA24 L=50\n");
    ASSERT_NE(m, nullptr) << ShownText();
    EXPECT_EQ(m->Len, 850);
    EXPECT_EQ(m->Wid, 1);
    EXPECT_EQ(m->ZPos, 450.5) << "the decimal comma as the lenient reader reads it";
    EXPECT_EQ(m->Adaptations().Items(0).ZVal(), 450.5) << "and so in an adaptation";
    EXPECT_EQ(m->Adaptations().Items(0).X, "") << "a position not entered";
    // -0 compares equal to 0, so an ordinary comparison could not tell whether the sign was
    // dropped; the sign bit can.
    EXPECT_FALSE(std::signbit(m->YPos));
    EXPECT_EQ(m->Frame(), frGP);
    EXPECT_FALSE(m->Black);
    EXPECT_FALSE(m->BasisTop);
    EXPECT_TRUE(m->Adaptations().Items(0).Aktiv());
}

// The parts of a design that hold values of their own (the CNC lines, the face list, the
// dimensioning lines, the adaptations' face-cut files) read them as written or refuse the
// design by section, key and value, as the design's own keys do.
TEST_F(TBaseModelRead, ThePartsOfADesignAreReadAsWrittenOrRefused) {
    const std::string Ada = "[Ada]\nSequence=1\n[Ada-01]\nId=1\n";
    const std::string Cnc = "[CNC]\nN=1\n[CNC1]\n";
    // A view line without a section header, so it belongs to the section put before it: [Rahmen]
    // in most cases, [Ada-01] where it follows Ada.
    const std::string Views = "ViewItems=1\nViewItems0=ID=0 VD=1 VR=90\n";
    // a dimensioning line as the program writes it, with the value of TRUEVAL to put in
    auto written = [](const std::string& TrueVal) {
        // "±" in the file's Windows-1252
        return "MeasureItems=1\nMeasureItems0=VD=1 VR=0 VAR=0 TOP=0 MT=0 LT=0 LP=0 FR1=Rahmen "
               "FR2= FR3= FP1=\"X\xB1"
               "0 Y\xB1"
               "0 Z\xB1"
               "0\" FP2=\"X+800 Y-2.5 Z\xB1"
               "0\" "
               "FP3=\"NAN\" TRUEVAL=" +
               TrueVal + " OUTVAL=0 OFF=-12.5 PS=\"\" SS=\"\" TS=\"\"\n";
    };
    // The face-cut data of an adaptation is a file of its own in the folder Ada-01, beside the
    // design, so it has to be passed as a further project file.
    auto faceCut = [](const std::string& Lines) {
        return TProjectFiles{{"Ada-01/FaceCut.ini", IniText(Lines)}};
    };
    struct Case {
        const char* Why;
        std::string Lines;
        TProjectFiles More;
        // For values that hold several fields the message quotes the whole line and then the field
        // at fault, as in "...: Enabled=vielleicht". Errors in a face-cut file also carry the name
        // of that file in front.
        std::string Named;
    };
    const Case Refused[] = {
        {"a slide's size that is no number", Cnc + "S=Tisch A\n", {}, "[CNC1] S=Tisch A"},
        {"a slide's size below 0", Cnc + "S=-40\n", {}, "[CNC1] S=-40"},
        {"a slide's position in parts of a millimetre", Cnc + "S=40\nX=2.5\n", {}, "[CNC1] X=2.5"},
        {"a slide's stroke that is no number", Cnc + "S=40\nZ=hoch\n", {}, "[CNC1] Z=hoch"},
        {"a cable of no axis", Cnc + "S=40\nK=K1\n", {}, "[CNC1] K=K1"},
        {"a column count that is no number", "[DIZUrir]\nN=1\nS1=a\n", {}, "[DIZUrir] S1=a"},
        {"a column count below 0", "[DIZUrir]\nN=2\nS1=1\nS2=-2\n", {}, "[DIZUrir] S2=-2"},
        {"a column count in parts", "[DIZUrir]\nN=1\nS1=2.5\n", {}, "[DIZUrir] S1=2.5"},
        {"more column types than the machine has",
         "[DIZUrir]\nN=10\nS1=\nS2=\nS3=\nS4=\nS5=\nS6=\nS7=\nS8=\nS9=\nS10=1\n",
         {},
         "[DIZUrir] N=10"},
        {"a face enabled by neither",
         "[Faces]\nN=1\n0=Source=\"a\";Enabled=vielleicht\n",
         {},
         "[Faces] 0=Source=\"a\";Enabled=vielleicht: Enabled=vielleicht"},
        {"a face colour of no number",
         "[Faces]\nN=1\n0=Source=\"a\";Color=rot\n",
         {},
         "[Faces] 0=Source=\"a\";Color=rot: Color=rot"},
        {"a view count beyond its lines",
         "[Rahmen]\nViewItems=2\nViewItems0=ID=0 VD=1 VR=0\n",
         {},
         "[Rahmen] ViewItems=2"},
        {"a view's turn that is no number",
         "[Rahmen]\nViewItems=1\nViewItems0=ID=0 VR=neunzig\n",
         {},
         "[Rahmen] ViewItems0=ID=0 VR=neunzig: VR=neunzig"},
        {"a view direction beyond its kind",
         "[Rahmen]\nViewItems=1\nViewItems0=ID=0 VD=99\n",
         {},
         "VD=99: no value of its kind"},
        {"a dimension with a decimal comma",
         "[Rahmen]\n" + Views + written("800,5"),
         {},
         "[Rahmen] MeasureItems0=VD=1"},
        {"a dimension of no number", "[Rahmen]\n" + Views + written("abc"), {}, "TRUEVAL=abc"},
        {"a dimension written otherwise",
         "[Rahmen]\n" + Views +
             "MeasureItems=1\n"
             "MeasureItems0=OFF=-- VD=1\n",
         {},
         "OFF=--"},
        {"a point's coordinate of no number",
         "[Rahmen]\n" + Views + "MeasureItems=1\nMeasureItems0=FP1=\"X+8x0 Y+1 Z+2\"\n",
         {},
         "X=+8x0"},
        {"an adaptation's dimension type beyond its kind",
         Ada + Views + "MeasureItems=1\nMeasureItems0=VD=1 MT=77\n",
         {},
         "[Ada-01] MeasureItems0=VD=1 MT=77: MT=77"},
        {"a face-cut status of no name", Ada, faceCut("[Main]\nStatus=fcsBogus\n"),
         "Ada-01/FaceCut.ini [Main] Status=fcsBogus"},
        {"a face-cut edge of no number", Ada, faceCut("[Main]\nEdge=breit\n"),
         "Ada-01/FaceCut.ini [Main] Edge=breit"},
        {"face-cut names beyond their lines", Ada, faceCut("[Main]\nNames=2\nNames0=a.stp\n"),
         "Ada-01/FaceCut.ini [Main] Names=2"},
        {"face-cut steps beyond their sections", Ada,
         faceCut("[PassBoolStd]\nCount=2\n[PassBoolStd-00]\nCmd=bcAddTop\n[X]\n"),
         "Ada-01/FaceCut.ini [PassBoolStd-01]: section missing"},
        {"a step count below 0", Ada, faceCut("[PassBoolIndi]\nCount=-1\n"),
         "[PassBoolIndi] Count=-1"},
        {"a step's command of no name", Ada,
         faceCut("[PassBoolStd]\nCount=1\n[PassBoolStd-00]\nCmd=bcNirgends\n"),
         "[PassBoolStd-00] Cmd=bcNirgends"},
        {"a step enabled by neither", Ada,
         faceCut("[PassBoolIndi]\nCount=1\n[PassBoolIndi-00]\nEnabled=ja\n"),
         "[PassBoolIndi-00] Enabled=ja"},
    };
    for (const Case& c : Refused) {
        SCOPED_TRACE(c.Why);
        Hook.Shown.clear();
        // Load is called directly because Read has no way to pass further project files.
        EXPECT_EQ(Load(IniText(V13000 + WithDesignSections(c.Lines)), c.More), nullptr);
        ASSERT_EQ(Hook.Shown.size(), 1u) << ShownText();
        EXPECT_NE(Hook.Shown[0].Text.find(c.Named), std::string::npos) << Hook.Shown[0].Text;
    }

    // what the program writes reads as it stands: blank slide rows, "±0", a measure's comma
    Hook.Shown.clear();
    TBaseModel* m = Load(
        IniText(V13000 + WithDesignSections(
                             "[CNC]\nN=2\n[CNC1]\nS=40\nX=-5\nY=\nZ= 12 \nK=-Y\n[CNC2]\nS=\nX=\n"
                             "Y=\nZ=\nK=\n[DIZUrir]\nN=3\nS1=2\nS2=\nS3= 1 "
                             "\n[Faces]\nN=1\n0=Source=\"a.stp\";Enabled=False;"
                             "Color=-16\n[Rahmen]\n" +
                             Views + written("800") + Ada)),
        faceCut("[Main]\nStatus=fcsOk\nEdge=0,5\nOffset=-1.25\n[PassBoolStd]\nCount=1\n"
                "[PassBoolStd-00]\nCmd=bcAddTop\nBoolObj=psbCube\nEnabled=True\n"));
    ASSERT_NE(m, nullptr) << ShownText();
    ASSERT_EQ(m->CNCSL.Count(), 2);
    // Blanks around a value are dropped (" 12 " becomes 12), and the empty Y keeps its place
    // between two tabs, so the later fields do not move.
    EXPECT_EQ(m->CNCSL[0], "40\t-5\t\t12\t-Y");
    EXPECT_EQ(m->CNCSL[1], "\t\t\t\t") << "a row left blank";
    ASSERT_EQ(m->DeaSL.Count(), 3);
    // A key that is present but blank stays blank, unlike a missing line, which reads "0" in the
    // test of the measuring machine.
    EXPECT_EQ(m->DeaSL[1], "") << "a cell left blank";
    EXPECT_EQ(m->DeaSL[2], "1");
    ASSERT_EQ(m->FacePropList.Count(), 1);
    EXPECT_FALSE(m->FacePropList.Items(0).Enabled());
    EXPECT_EQ(m->FacePropList.Items(0).Color(), TColor(-16));
    ASSERT_EQ(m->Measure.MeasureItems().Count(), 1);
    // The dimensioning line comes from written("800"). Its points hold X, Y and Z as indexes 0 to
    // 2, so the Y-2.5 of FP2 is P2[1].
    const TAdaMeasureItem& item = m->Measure.MeasureItems().Items(0);
    EXPECT_EQ(item.MTrueValue, 800);
    EXPECT_EQ(item.Off, -12.5);
    EXPECT_EQ(item.P2[1], -2.5);
    EXPECT_EQ(item.P1[0], 0) << "\"±0\"";
    const TFaceCutData& cut = m->Adaptations().Items(0).FaceCutData;
    EXPECT_EQ(cut.Edge, 0.5) << "the decimal comma as everywhere in a design";
    EXPECT_EQ(cut.Offset, -1.25);
    ASSERT_EQ(cut.PassBoolStdList.Count(), 1);
    EXPECT_TRUE(cut.PassBoolStdList.Items(0).Enabled);
}

// A file that holds no design is refused, naming the file; only a new project starts empty.
TEST_F(TBaseModelTest, AFileThatIsNoDesignIsRefused) {
    const std::string Unreadable = "Datei konnte nicht gelesen werden oder ist fehlerhaft!";
    struct Case {
        const char* Name;
        // A std::string and not a const char*, because the random bytes contain a NUL; that entry
        // is built with its length of 10 so that the bytes after the NUL count too.
        std::string Bytes;
    };
    const Case Cases[] = {
        {"leer.qvx", ""},
        {"text.qvx", "Dies ist kein Entwurf.\n"},
        {"zufall.qvx", std::string("\x8f\x01\xfe\x00\x13PK\x03\x04\xff", 10)},
        {"fremd.step", "ISO-10303-21;\n"},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        Hook.Shown.clear();
        const std::string file = Tmp / c.Name;
        WriteTextFile(file, c.Bytes);
        TBaseModel* m = nullptr;
        EXPECT_FALSE(BaseModelList().TryLoad(file, m));
        ASSERT_EQ(Hook.Shown.size(), 1u) << ShownText();
        // The whole message is compared: the fixed text, a carriage return and the full path, so
        // that the user learns which file was meant.
        EXPECT_EQ(Hook.Shown[0].Text, Unreadable + "\r" + file);
    }
    // A valid archive is not enough. An empty main file, one of blank lines and one with just a
    // comment all hold no section and are refused like a foreign file.
    for (const char* main : {"", "\r\n\r\n", "; nur ein Kommentar\r\n"}) {
        SCOPED_TRACE(main);
        const std::string qvx =
            MakeProject(Tmp, "Ohne" + std::to_string(ProjectCount++), {{"qvx-main.ini", main}});
        Hook.Shown.clear();
        TBaseModel* m = nullptr;
        EXPECT_FALSE(BaseModelList().TryLoad(qvx, m)) << "an archive whose design is empty";
        ASSERT_EQ(Hook.Shown.size(), 1u) << ShownText();
        EXPECT_EQ(Hook.Shown[0].Text, Unreadable + "\r" + qvx);
    }
    Hook.Shown.clear();
    // Here the archive holds a face-cut file but no main design file at all.
    EXPECT_EQ(LoadFiles({{"Ada-01/FaceCut.ini", "[a]\r\n"}}), nullptr) << "an archive without one";
    EXPECT_NE(ShownText().find(Unreadable), std::string::npos);
    TBaseModel* m = nullptr;
    EXPECT_TRUE(BaseModelList().TryLoad(Tmp / "Neu.qvx", m)) << "a file not there is a new one";
}

TEST_F(TBaseModelRead, ForeignSectionsSurvive) {
    TBaseModel* m = Read("[Anmerkungen3]\nText=a\n[PR7]\nx=1\n[Fremd]\ny=2\n[Ada-09]\nId=9\n");
    ASSERT_NE(m, nullptr);
    // The design is written back over its own work file and then read from disk, so the checks see
    // what a save really leaves. Sections unknown to the model are carried over; [Ada-09] has the
    // form of an adaptation section but belongs to no adaptation, so it is removed.
    m->WriteAllToFile(m->ProjectItem()->WorkName());
    TSysIniFile ini(m->ProjectItem()->WorkName(), TSysIniFile::iReadOnly);
    EXPECT_EQ(ini.ReadString("Anmerkungen3", "Text"), "a");
    EXPECT_EQ(ini.ReadString("PR7", "x"), "1");
    EXPECT_EQ(ini.ReadString("Fremd", "y"), "2");
    EXPECT_FALSE(ini.SectionExists("Ada-09")) << "an adaptation section of no adaptation goes";
}

TEST_F(TBaseModelTest, AnExceptionDuringWriteAllSavesNothing) {
    auto* item = NewProject("Halb");
    ASSERT_NE(item, nullptr);
    // Puts a known design on disk first. The comparison at the end needs it to show that the
    // failed save left each byte as it was.
    WriteTextFile(item->WorkName(), IniText(V13000 + WithDesignSections("")));
    TBaseModel m;
    m.Initialize(item);
    m.CNCSL.Add("x");
    m.Adaptations().CreateNew();
    // The adaptation's folder would have this name. A plain file in its place keeps the folder
    // from being created, so the save fails at the adaptation's data, with the changed lines of m
    // still to be stored.
    WriteTextFile(item->WorkDir() + "/Ada-01", "a file in the way");
    EXPECT_THROW(m.WriteAllToFile(item->WorkName()), TBaseModel::eMinor);
    EXPECT_EQ(ReadTextFile(item->WorkName()), IniText(V13000 + WithDesignSections("")));
}

// A save replaces a file through a rename, so a file keeps its inode exactly while it is not
// saved: the design file only when its lines change, a face-cut file only when its bytes do
// (or, in another layout, its lines).
TEST_F(TBaseModelTest, ASaveRewritesOnlyFilesWhoseLinesChange) {
    auto* item = NewProject("Spar");
    ASSERT_NE(item, nullptr);
    TBaseModel m;
    m.Initialize(item);
    m.Adaptations().CreateNew().FaceCutData.PassBoolStdList.Add().Params = "D=10";
    m.Adaptations().CreateNew().FaceCutData.PassBoolStdList.Add().Params = "\xC3\x98=10"; // Ø
    const std::string main = item->WorkName();
    const std::string cut1 = item->WorkDir() + "/Ada-01/FaceCut.ini";
    const std::string cut2 = item->WorkDir() + "/Ada-02/FaceCut.ini";
    // Gives 0 for a file that does not exist, so a file that a save creates also counts as
    // rewritten.
    auto inode = [](const std::string& file) {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    // Saves once and returns one digit for each file in the order given, 1 for rewritten and 0 for
    // untouched: "101" means main and cut2 were written and cut1 was not. The new file exists
    // beside the old one until the rename, so the two cannot share an inode.
    auto saved = [&](std::initializer_list<std::string> files) {
        std::vector<ino_t> before;
        for (const auto& f : files) {
            before.push_back(inode(f));
        }
        m.WriteAllToFile(main);
        std::string which;
        size_t i = 0;
        for (const auto& f : files) {
            which += inode(f) != before[i++] ? "1" : "0";
        }
        return which;
    };
    // The first save creates the files; the comparisons after it start from a complete state.
    m.WriteAllToFile(main);
    ASSERT_NE(ReadTextFile(cut2).find("\xD8=10"), std::string::npos) << "Windows-1252 on disk";
    EXPECT_EQ(saved({main, cut1, cut2}), "000") << "nothing changed";

    // the same lines without indents and with LF alone
    for (const auto& f : {main, cut1}) {
        std::string text = ReadTextFile(f);
        // Replaces each line break followed by a tab with a bare LF; the call below then turns the
        // remaining CRLF into LF. The rewriting happens before saved() takes the inodes, so it is
        // not counted as a save.
        for (size_t p; (p = text.find("\r\n\t")) != std::string::npos;) {
            text.replace(p, 3, "\n");
        }
        WriteTextFile(f, StringReplace(text, "\r\n", "\n"));
    }
    EXPECT_EQ(saved({main, cut1, cut2}), "000") << "the same lines in another layout";

    // a line break inside a value makes two lines of the file, which differ from the one line
    // the save holds
    m.ExtRahmenName = "a\r\n\tb";
    EXPECT_EQ(saved({main, cut1, cut2}), "100");
    EXPECT_EQ(saved({main, cut1, cut2}), "100") << "the lines read differ from those written";

    // Two changes before one save: the second adaptation's parameter and the name in the design.
    // The first adaptation is unchanged, so its file must keep its inode even though both others
    // are rewritten.
    m.Adaptations().Items(1).FaceCutData.PassBoolStdList.Items(0).Params = "\xC3\x98=12";
    m.ExtRahmenName.clear();
    EXPECT_EQ(saved({main, cut1, cut2}), "101");
    EXPECT_NE(ReadTextFile(cut2).find("\xD8=12"), std::string::npos);
}

// A robot data file can exist twice, as a resource of the program and as a copy in the design's
// Robot folder. The mode decides which one wins, but the path returned is that of the design's
// copy in each case, so the call may create, replace or delete that copy first.
TEST_F(TBaseModelTest, RobotDataFiles) {
    auto* item = NewProject("Robo");
    ASSERT_NE(item, nullptr);
    GlobalProjectManager()->Select(item);
    // A resources folder of this test's own.
    setenv("XDG_DATA_DIRS", (Tmp / "share").c_str(), 1);
    const std::string res = Tmp / "share/Halvor/Qv-Tessaro-Model/System/Robot";
    std::filesystem::create_directories(res);
    // Called after the variable is set and the folder exists, so that the names given here lead to
    // the folder built above.
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Model", "", 0);
    const std::string model = item->WorkDir() + "/Robot/r.dat";
    TBaseModel m;
    struct Case {
        TBaseModel::TExternalDataMode Mode;
        const char* Resource; // nullptr: no resource copy
        const char* ModelBefore;
        const char* ModelAfter;
    };
    // edPreferModel fetches the resource just when the design has no copy. edPreferResource
    // replaces the copy if there is a resource and otherwise keeps it. edResourceOnly does the
    // same replacement, but without a resource it deletes the design's copy: "mine" becomes no
    // file.
    const Case cases[] = {
        {TBaseModel::edPreferModel, "res", nullptr, "res"},
        {TBaseModel::edPreferModel, "res", "mine", "mine"},
        {TBaseModel::edPreferResource, "res", "mine", "res"},
        {TBaseModel::edPreferResource, nullptr, "mine", "mine"},
        {TBaseModel::edResourceOnly, "res", "mine", "res"},
        {TBaseModel::edResourceOnly, nullptr, "mine", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TEnum<TBaseModel::TExternalDataMode>::Name(c.Mode));
        // Both copies are removed before each case, since the call itself changes the design's
        // folder and a former result would alter the starting point.
        std::filesystem::remove(res + "/r.dat");
        std::filesystem::remove_all(item->WorkDir() + "/Robot");
        if (c.Resource) {
            WriteTextFile(res + "/r.dat", c.Resource);
        }
        if (c.ModelBefore) {
            std::filesystem::create_directories(item->WorkDir() + "/Robot");
            WriteTextFile(model, c.ModelBefore);
        }
        m.ExternalDataMode = c.Mode;
        // With false as second argument a missing file is not an error and the path comes back all
        // the same; with true the same situation throws eMinor, as checked below.
        EXPECT_EQ(m.ExpandExternalDataFileName("r.dat", false), model);
        EXPECT_EQ(std::filesystem::exists(model), c.ModelAfter != nullptr);
        if (c.ModelAfter) {
            EXPECT_EQ(ReadTextFile(model), c.ModelAfter);
        } else {
            EXPECT_THROW(m.ExpandExternalDataFileName("r.dat", true), TBaseModel::eMinor);
        }
    }
    // The mode that deletes a copy without a resource is chosen on purpose: if a name could lead
    // out of the Robot folder, keep.dat would be lost. Parent steps, absolute paths and the
    // Windows forms with backslashes are all refused.
    m.ExternalDataMode = TBaseModel::edResourceOnly;
    WriteTextFile(Tmp / "keep.dat", "keep");
    for (const std::string& bad :
         std::vector<std::string>{"../keep.dat", "a/../../keep.dat", Tmp / "keep.dat",
                                  "C:\\keep.dat", "..\\..\\keep.dat"}) {
        SCOPED_TRACE(bad);
        // Caught by hand and not with EXPECT_THROW, because the text of the exception is compared
        // as well. It quotes the name as it was passed in.
        try {
            m.ExpandExternalDataFileName(bad, false);
            ADD_FAILURE() << "accepted";
        } catch (const TBaseModel::eMinor& e) {
            EXPECT_EQ(std::string(e.what()), "no model or resource file \"" + bad + "\"");
        }
    }
    EXPECT_TRUE(std::filesystem::exists(Tmp / "keep.dat"));
    // Asking for a file while no mode is set is a programming error and raises EAssertionFailed,
    // not the eMinor used for missing files.
    m.ExternalDataMode = TBaseModel::edNone;
    EXPECT_THROW(m.ExpandExternalDataFileName("r.dat", false), EAssertionFailed);
}

TEST_F(TBaseModelTest, UpdateFileNamesResolvesAgainstTheFormerProjectFolder) {
    auto* item = NewProject("Alt");
    ASSERT_NE(item, nullptr);
    TBaseModel m;
    m.Initialize(item);
    m.MultiFrSetData(0, true, "Teil1.qvx");
    m.MultiFrSetData(1, false, "/fest/Teil2.qvx");
    // The relative name becomes Tmp/Teil1.qvx and not Tmp/neu/Teil1.qvx, so it still points to the
    // file it meant before. The absolute name stays as it is, and the marks are kept in both
    // lines.
    m.UpdateFileNames(Tmp / "neu");
    bool marked;
    std::string name;
    ASSERT_TRUE(m.MultiFrGetData(0, marked, name));
    EXPECT_EQ(name, Tmp / "Teil1.qvx");
    EXPECT_TRUE(marked);
    ASSERT_TRUE(m.MultiFrGetData(1, marked, name));
    EXPECT_EQ(name, "/fest/Teil2.qvx");
}

TEST_F(TBaseModelTest, CurrentDesignAndLoadingFlag) {
    EXPECT_FALSE(HasCurrentBaseModel());
    const std::string design = IniText(V13000 + WithDesignSections(""));
    TBaseModel* m = Load(design);
    ASSERT_NE(m, nullptr);
    SetCurrentBaseModel(m);
    EXPECT_EQ(CurrentBaseModel(), m);
    m->SetIsLoading(true);
    EXPECT_TRUE(m->IsLoading());
    m->SetIsReadOnly();
    EXPECT_TRUE(m->IsReadOnly());
    // Clear frees the model, so m must not be used after this line. The current design has to be
    // reset along with it, or CurrentBaseModel would hand out a freed object.
    BaseModelList().Clear();
    EXPECT_FALSE(HasCurrentBaseModel()) << "a freed model is no longer current";
    const std::string qvx = MakeProject(Tmp, "Zweimal", {{"qvx-main.ini", design}});
    TBaseModel* once = nullptr;
    EXPECT_TRUE(BaseModelList().TryLoad(qvx, once));
    // Starts with a valid pointer so that the nullptr expected below must come from the refused
    // call. The model opened first stays in the list untouched, hence the count of 1.
    TBaseModel* twice = once;
    EXPECT_FALSE(BaseModelList().TryLoad(qvx, twice)) << "the project is open already";
    EXPECT_EQ(twice, nullptr);
    EXPECT_EQ(BaseModelList().Count(), 1);
}

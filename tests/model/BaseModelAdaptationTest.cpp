// Adaptation records: sections, sequences, templates, options, status and derived properties.
#include <gtest/gtest.h>

#include "BaseModelTestSupport.h"
#include "SysIniFile.h"
#include "SysTicket.h"

namespace {
// Feeds short ini texts and directly set fields to a model and its adaptation records and checks
// what they read, derive and write. Tests on TBaseModelTest load whole designs through Load, which
// returns null for a refused one. Tests on TAdaptationTest work on a single adaptation A inside
// the model M. Tables of cases mostly reuse that same A, so a row has to set each field its result
// depends on, or rely on the state left by the row before.
const std::string AdaV13000 = "[VersionInfo]\nFileVersionId=1.0.0.13000\n";

// Keeps the list's order, so comparing the result checks the sequence as well as the ids.
std::vector<int> Ids(const TBaseModel::TAdaptationList& L) {
    std::vector<int> ids;
    for (int i = 0; i < L.Count(); ++i) {
        ids.push_back(L.Items(i).RefId());
    }
    return ids;
}

// Records the string tickets sent while it lives.
class TTicketRecorder : public TObject {
public:
    TTicketRecorder() { TicketController().RegisterTicketHandler(this, &TTicketRecorder::Handle); }
    // Unregisters in the destructor's body, while the vectors still exist, so no ticket can reach
    // a recorder that is half destroyed.
    ~TTicketRecorder() override {
        TicketController().UnregisterTicketHandler(this, &TTicketRecorder::Handle);
    }
    void Handle(TSysTicket* T) {
        Commands.push_back(T->Command());
        // Only the address is kept. The object may be destroyed later, so the entry must be
        // compared and never dereferenced.
        Data.push_back(T->Data());
    }
    // Compares the sender by address, which lets a test ask about an adaptation that is already
    // gone. Both vectors grow together in Handle, so one index serves both.
    int CountOf(const std::string& Cmd, const TObject* D) const {
        int n = 0;
        for (size_t i = 0; i < Commands.size(); ++i) {
            n += Commands[i] == Cmd && Data[i] == D;
        }
        return n;
    }
    std::vector<std::string> Commands;
    std::vector<TObject*> Data;
};

class TAdaptationTest : public TBaseModelTest {
protected:
    TBaseModel M;
    // Has to stay below M, because members are initialized in the order of declaration. M's list
    // owns the adaptation; being the first, it gets the id 1, which several tests expect.
    TBaseModel::TAdaptation& A = M.Adaptations().CreateNew();
};
} // namespace

TEST_F(TBaseModelTest, SequencesAndCounts) {
    struct Case {
        const char* Why;
        const char* Lines;
        std::vector<int> Ids;
    };
    // The same three sections follow each case's [Ada] section in rising order, so {3, 1, 2} can
    // only come from the sequence. With N=2 the third section is present but not read.
    const std::string three = "[Ada-01]\nId=1\n[Ada-02]\nId=2\n[Ada-03]\nId=3\n";
    const Case cases[] = {
        {"a number, then a range", "[Ada]\nSequence=3,1-2\n", {3, 1, 2}},
        {"a falling range", "[Ada]\nSequence=3-1\n", {3, 2, 1}},
        {"no sequence: 1 to N", "[Ada]\nN=2\n", {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TBaseModel* m = Load(IniText(AdaV13000 + WithDesignSections(c.Lines + three)));
        ASSERT_NE(m, nullptr) << ShownText();
        EXPECT_EQ(Ids(m->Adaptations()), c.Ids);
    }
    // Section 2 exists, but the missing section 7 is enough to refuse the whole design.
    EXPECT_EQ(Load(IniText(AdaV13000 + WithDesignSections("[Ada]\nSequence=7,2\n" + three))),
              nullptr)
        << "a number whose section is missing";
    TBaseModel* m =
        Load(IniText(AdaV13000 + WithDesignSections("[Ada]\nSequence=1\n[Ada-01]\nId=7\n")));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Ids(m->Adaptations()), std::vector<int>{7}) << "the id comes from the section";
}

TEST_F(TBaseModelTest, LegacyRPSSections) {
    // Both older spellings of the section name are mixed, "RPS-01" and "RPS2". N=3 promises a
    // third section that does not exist; here it is passed over, unlike a missing number in a
    // sequence. The first section has no Id and takes 1 from its number, the second takes its
    // stored 12.
    TBaseModel* m = Load(IniText("[Release]\nVersion=10000\n[RPS]\nN=3\n[RPS-01]\nAnlage=anPkt\n"
                                 "FaceCutNames=1\nFaceCutNames0=alt.stp\n"
                                 "[RPS2]\nId=12\nAnlage=anLin\n"));
    ASSERT_NE(m, nullptr) << ShownText();
    EXPECT_EQ(Ids(m->Adaptations()), (std::vector<int>{1, 12}));
    EXPECT_EQ(m->Adaptations().Items(0).FaceCutData.CutFilenames.Count(), 1)
        << "face cut in the older keys of the same section";
    EXPECT_EQ(m->Adaptations().Items(1).Anlage, anLin);
}

TEST_F(TAdaptationTest, SectionKeysAndDefaults) {
    TSysIniFile ini;
    // Enum names are read without regard to case.
    ini.WriteString("S", "Anlage", "anpkt");
    ini.WriteString("S", "Active", "True");
    // Old and new key are both present with different values, so the expectations below show which
    // of them is preferred.
    ini.WriteString("S", "TraSeq", "VZ");
    ini.WriteString("S", "Options", "VI");
    ini.WriteString("S", "KQOptions", "neu");
    ini.WriteString("S", "QFParams", "alt");
    // An explicitly undefined connection is read as the standard one.
    ini.WriteString("S", "SpannerConn", "cnUndefined");
    A.ReadFromIniFile(ini, "S", true);
    EXPECT_EQ(A.Anlage, anPkt);
    EXPECT_TRUE(A.Aktiv());
    EXPECT_TRUE(A.Visible()) << "Visible defaults to the value read for Active";
    EXPECT_EQ(A.Options(), "VZ") << "TraSeq before Options";
    EXPECT_EQ(A.QFParams, "neu") << "KQOptions before QFParams";
    EXPECT_EQ(A.SpConn, cnStnd);
    EXPECT_EQ(A.Pass, psUndefined) << "absent";
    EXPECT_EQ(A.DirCorrMode(), dcRefDir);
    EXPECT_TRUE(A.StoredMirrored());
    EXPECT_TRUE(A.ForceOrthoBallPt);
    EXPECT_EQ(A.StirnAdapterTyp, staCenter);
    EXPECT_EQ(A.RevisionId(), 13000) << "the program's build number, whatever was read";

    // The semicolon is replaced by a blank on writing, so the text that reaches the file differs
    // from the one in the field.
    A.Bez = "a;b";
    TSysIniFile out;
    A.WriteToIniFile(out, "Ada-07");
    EXPECT_EQ(out.ReadString("Ada-07", "Bemerkung"), "a b");
    EXPECT_EQ(out.ReadString("Ada-07", "Options"), "VZ");
    EXPECT_FALSE(out.EntryExists("Ada-07", "TraSeq")) << "older keys are not written";
    EXPECT_FALSE(out.EntryExists("Ada-07", "KQOptions"));
    // The variant is not a stored field of its own: it follows from the option "VZ" read above.
    EXPECT_EQ(out.ReadString("Ada-07", "BuildVariant1"), "bvStandardZ");
}

TEST_F(TAdaptationTest, ClampVariantsOfOlderRevisions) {
    struct Case {
        int Revision;
        const char* DimSp;
        const char* After;
    };
    // Up to revision 12266 a clamp variant is renumbered on reading: V13 becomes V12 and v5
    // becomes V3. The variant is found in either case and at any of the places shown, and the rest
    // of the text stays. From 12267 on, the same V13 is left as it is.
    const Case cases[] = {
        {12000, "V13 H=4", "V12 H=4"},
        {12266, "h=1 v5", "h=1 V3"},
        {12266, "V9", "V9"}, // no older number
        {12267, "V13", "V13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.DimSp);
        TSysIniFile ini;
        ini.WriteInteger("S", "RevisionId", c.Revision);
        ini.WriteString("S", "DimSp", c.DimSp);
        A.ReadFromIniFile(ini, "S", true);
        EXPECT_EQ(A.DimSp, c.After);
    }
    // A still holds "V13" from the last row, which the renumbering did not touch.
    EXPECT_EQ(A.SpannerVariante(), vNone) << "no variant is named v13";
    A.DimSp = "V21";
    EXPECT_EQ(A.SpannerVariante(), v21);
    A.DimSp = "H=2";
    EXPECT_EQ(A.SpannerVariante(), vNone);
}

TEST_F(TAdaptationTest, Templates) {
    A.Anlage = anStop;
    A.X = "5";
    A.SetOptions("VL");
    A.SetAktiv(false);
    const std::string name = Tmp / "vorlage.ini";
    // The target already holds a template in an older section, to show that writing replaces that
    // section instead of leaving two templates in one file.
    WriteTextFile(name, IniText("[RPS-01]\nAnlage=anPkt\n"));
    A.WriteTemplateTo(name);
    {
        TSysIniFile ini(name, TSysIniFile::iReadOnly);
        EXPECT_FALSE(ini.SectionExists("RPS-01"));
        EXPECT_EQ(ini.ReadString("Ada-01", "Anlage"), "anStop");
    }
    struct Case {
        const char* Text;
        TAnlage Anlage;
    };
    // The section names are the current one and two older ones. The first row stores Active=False,
    // yet the adaptation read from it is expected to be active.
    const Case cases[] = {
        {"[Ada-01]\nAnlage=anStop\nX=9\nY=8\nActive=False\n", anStop},
        {"[RPS-01]\nAnlage=anVor\nX=9\nY=8\n", anVor},
        {"[RPS1]\nAnlage=anRolle\nX=9\nY=8\n", anRolle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteTextFile(name, IniText(c.Text));
        // A new record for each row, with X filled and Y empty: the template's X=9 must not
        // replace the 1, while its Y=8 fills the gap.
        TBaseModel::TAdaptation t(1, nullptr, &M);
        t.X = "1";
        t.ReadTemplateFrom(name);
        EXPECT_EQ(t.Anlage, c.Anlage);
        EXPECT_EQ(t.X, "1") << "a template keeps the position entered";
        EXPECT_EQ(t.Y, "8") << "and fills what is empty";
        EXPECT_TRUE(t.Aktiv()) << "a template is active";
    }
}

TEST_F(TAdaptationTest, OptionsGiveTheBuildVariants) {
    struct Case {
        const char* Options;
        TBuildVariant1 V1;
        TBuildVariant2 V2;
        bool V3;
    };
    // The options are matched as whole entries with their values. VR alone means grid 1 and VR=2
    // grid 2, while VR=4 names no grid and leaves the choice to VZ. VZ=2 does not count as VZ, and
    // VS=0 switches VS off. Where VI and VL are both given, VI wins.
    const Case cases[] = {
        {"", bvStandard, bvAll, false},       {"VR=2 VL", bvKolbrinGrid2, bvL, false},
        {"VR", bvKolbrinGrid1, bvAll, false}, {"VR=4 VZ", bvStandardZ, bvAll, false},
        {"VZ", bvStandardZ, bvAll, false},    {"VZ=2", bvStandard, bvAll, false},
        {"vll", bvStandard, bvLL, false},     {"VNULL VS", bvStandard, bvNull, true},
        {"VI VL", bvStandard, bvI, false},    {"VS=0", bvStandard, bvAll, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Options);
        A.SetOptions(c.Options);
        EXPECT_EQ(A.BuildVariant1(), c.V1);
        EXPECT_EQ(A.BuildVariant2(), c.V2);
        EXPECT_EQ(A.BuildVariant3(), c.V3);
    }
}

TEST_F(TAdaptationTest, DerivedProperties) {
    M.Profile = pfQv40T;
    EXPECT_EQ(A.FrameProfile(), pfQv40D) << "a triple profile counts as its double one";
    EXPECT_EQ(A.BaseProfile(), pfQv40D);
    // KPF4 takes precedence over KPF2. Once KPF4 is undefined again, the base profile falls back
    // to pfKB25D, and SysKTRX turns true.
    A.KPF2 = pfKB25D;
    A.KPF4 = pfQv16S;
    EXPECT_EQ(A.BaseProfile(), pfQv16S);
    EXPECT_FALSE(A.SysKTRX());
    A.KPF4 = pfUndefined;
    EXPECT_TRUE(A.SysKTRX());
    // Belongs to neither a list nor a model, so properties that need one assert instead of
    // returning a default.
    TBaseModel::TAdaptation loose(5, nullptr, nullptr);
    EXPECT_THROW(loose.BaseProfile(), EAssertionFailed);
    EXPECT_THROW(loose.OwnerIdx(), EAssertionFailed);

    A.U = "0";
    A.V = "0,5"; // a decimal comma, as the design file's reader takes it
    A.W = "1";
    EXPECT_EQ(A.VVal(), 0.5);
    // One of the three components is zero, so a single angle describes the direction. It is not
    // orthogonal, as V and W both differ from zero.
    EXPECT_TRUE(A.RefHasOneAngleDir());
    EXPECT_FALSE(A.RefIsOrtho());
    // 0.0000001 is within the tolerance and counts as zero, which leaves W alone.
    A.V = "0.0000001";
    EXPECT_TRUE(A.RefIsOrtho());

    auto& b = M.Adaptations().CreateNew();
    auto& c = M.Adaptations().CreateNew();
    A.SetAktiv(true);
    b.SetAktiv(true);
    b.OnlyAda = true;
    // A and b stand before c and both are active, but b is marked OnlyAda and is not counted, so
    // the active index is 1 where the plain index is 2.
    EXPECT_EQ(c.OwnerActiveIdx(), 1);
    EXPECT_EQ(c.OwnerIdx(), 2);
    EXPECT_EQ(M.Adaptations().NextItemId(), 4);
    EXPECT_EQ(c.SectionName(), "Ada-03");

    TDir d;
    int len;
    EXPECT_FALSE(A.TryGetKP(d, len));
    // The direction is set even on failure; the length is not checked there and should not be
    // relied on.
    EXPECT_EQ(d, dirUndefined);
    A.KPY = -30;
    A.KPZ = 10;
    EXPECT_TRUE(A.TryGetKP(d, len));
    // The sign goes into the direction: -30 along Y becomes dirYM with the positive length 30. The
    // smaller KPZ does not show in the result.
    EXPECT_EQ(d, dirYM);
    EXPECT_EQ(len, 30);

    A.Anlage = anCross;
    EXPECT_EQ(A.BuilderIndex(), 23);
    A.Anlage = anUndefined;
    EXPECT_THROW(A.BuilderIndex(), EAssertionFailed);
    // Without an adaptation the two static queries differ: not active, but visible.
    EXPECT_FALSE(TBaseModel::TAdaptation::AktivOf(nullptr));
    EXPECT_TRUE(TBaseModel::TAdaptation::VisibleOf(nullptr));
    A.Anlage = anPkt;
    // With KPF2 cleared the model's 40 mm profile applies again and gives the template name its
    // "40". The "01" in the saved name is the id.
    A.KPF2 = pfUndefined;
    EXPECT_EQ(A.DefaultTemplateName(), "Pkt-Classic-40");
    EXPECT_EQ(A.SavedTemplateName(), "01-Pkt");
}

TEST_F(TAdaptationTest, ReferenceDirectionAsTransformationSequence) {
    struct Case {
        const char* Why;
        TDirCorrMode Mode;
        const char* Offset;
        const char* Options;
        const char* U;
        const char* V;
        const char* W;
        TDir Dir;
        const char* Seq;
    };
    // For a reference direction the sequence tilts away from Z by RY and then turns about Z by RZ:
    // (0, 1, 1) lies 45 degrees off Z and at 90 degrees in the plane, hence "RY45 RZ90". The axis
    // direction in Dir is used only where the vector is zero or the mode does not take it, as in
    // the ortho row, where (1, 1, 0) is ignored. An offset of "0" adds no Z step, and the blanks
    // around the options are trimmed.
    const Case cases[] = {
        {"no correction: offset and options", dcUndefined, "2.5", " RZ5 ", "1", "0", "0", dirXP,
         "Z2.5 RZ5"},
        {"along +X", dcRefDir, "", "", "1", "0", "0", dirUndefined, "RY90 RZ0"},
        {"a slanted direction", dcRefDir, "", "", "0", "1", "1", dirUndefined, "RY45 RZ90"},
        {"no vector: the axis direction", dcRefDir, "0", "", "0", "0", "0", dirYP, "RX270"},
        {"ortho: by the axis direction", dcRefOrtho, "", "", "1", "1", "0", dirZM, "RX180"},
        {"plus Z: nothing", dcNone, "", "", "", "", "", dirZP, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        A.SetDirCorrMode(c.Mode);
        A.Offset = c.Offset;
        A.SetOptions(c.Options);
        A.U = c.U;
        A.V = c.V;
        A.W = c.W;
        A.Dir = c.Dir;
        EXPECT_EQ(A.RefTransDirSeq(), c.Seq);
    }
}

TEST_F(TAdaptationTest, MirrorAndShift) {
    A.Y = "12.5";
    A.V = "0.25";
    A.Dir = dirYP;
    A.SetDirCorrMode(dcPlateDirRefOrtho);
    // Mirroring turns the signs of the position and the vector and reverses the axis direction;
    // YShift below turns the position's sign only.
    A.YMirror();
    EXPECT_EQ(A.Y, "-12.5");
    EXPECT_EQ(A.V, "-0.25");
    EXPECT_EQ(A.Dir, dirYM);
    A.YShift();
    EXPECT_EQ(A.Y, "12.5");
    EXPECT_EQ(A.Dir, dirYM) << "shifting keeps the direction";
    A.Y = "0";
    A.YShift();
    EXPECT_EQ(A.Y, "0") << "no negative zero";
    // Mirroring asserts in this correction mode.
    A.SetDirCorrMode(dcNone);
    EXPECT_THROW(A.YMirror(), EAssertionFailed);
}

TEST_F(TAdaptationTest, StatusAndTryOperations) {
    TTicketRecorder rec;
    A.SetStatus(astErrorExternal);
    EXPECT_EQ(rec.CountOf("cmd.RefreshView", &A), 1);
    // Setting the success after the error has no effect, so the second error is no change either,
    // and the ticket count stays at 1.
    A.SetStatus(astOk);
    A.SetStatus(astErrorExternal);
    EXPECT_EQ(A.Status(), astErrorExternal) << "an error is not overwritten by a success";
    EXPECT_EQ(rec.CountOf("cmd.RefreshView", &A), 1) << "no change, no ticket";

    struct Step {
        const char* Op;
        bool Result;
        bool Aktiv, Visible, Fixed;
    };
    A.SetAktiv(false);
    // The rows form one chain: each starts from the state the previous one left, so they cannot be
    // reordered or removed singly. An unfixed adaptation cannot be hidden and a fixed one cannot
    // be deactivated. Unfixing a hidden one also shows it again, and an operation that would
    // change nothing returns false.
    const Step steps[] = {
        {"TryDeactivate", false, false, false, false},
        {"TryActivate", true, true, true, false},
        {"TryActivate", false, true, true, false},
        {"TryHide", false, true, true, false},
        {"TryFix", true, true, true, true},
        {"TryFix", false, true, true, true},
        {"TryDeactivate", false, true, true, true},
        {"TryHide", true, true, false, true},
        {"TryHide", false, true, false, true},
        {"TryShow", true, true, true, true},
        {"TryHide", true, true, false, true},
        {"TryUnfix", true, true, true, false},
        {"TryUnfix", false, true, true, false},
        {"TryDeactivate", true, false, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Op);
        std::string op = s.Op;
        // TryShow is the final branch and takes any name not listed above it, so a new operation
        // needs its own branch here.
        bool r = op == "TryFix"          ? A.TryFix()
                 : op == "TryUnfix"      ? A.TryUnfix()
                 : op == "TryActivate"   ? A.TryActivate()
                 : op == "TryDeactivate" ? A.TryDeactivate()
                 : op == "TryHide"       ? A.TryHide()
                                         : A.TryShow();
        EXPECT_EQ(r, s.Result);
        EXPECT_EQ(A.Aktiv(), s.Aktiv);
        EXPECT_EQ(A.Visible(), s.Visible);
        EXPECT_EQ(A.Fixed(), s.Fixed);
    }
    EXPECT_EQ(A.Status(), astReady) << "deactivating sets ready";
    A.SetStatus(astNone);
    EXPECT_FALSE(A.TryFix()) << "only a built adaptation is fixed";
    // Makes Fixed() true on its own, although TryFix has just been refused.
    A.TempFixed = true;
    EXPECT_TRUE(A.Fixed());

    auto* gone = &M.Adaptations().CreateNew();
    // Destroys A along with the new adaptation, so neither may be used after this line; the
    // recorder only compares the old address.
    M.Adaptations().Clear();
    EXPECT_EQ(rec.CountOf("cmd.BeforeDestruction", gone), 1);
}

TEST_F(TAdaptationTest, CaptionOfALists) {
    // A list without an owner that refers to adaptations of the model's list.
    TBaseModel::TAdaptationList sel(nullptr);
    EXPECT_EQ(sel.Caption(), "keine Adaptionen");
    sel.Add(&A);
    EXPECT_EQ(sel.Caption(), "Adaption 1");
    auto& b = M.Adaptations().CreateNew();
    // The new adaptation goes to the front but takes the next free id, 3. Position and id are
    // therefore independent.
    TBaseModel::TAdaptation& c = M.Adaptations().InsertNew(0);
    EXPECT_EQ(c.RefId(), 3);
    sel.Add(&b);
    sel.Add(&c);
    EXPECT_EQ(sel.Caption(), "Adaptionen 1,2,3");
    sel.Clear(); // refers only: the adaptations stay
    EXPECT_EQ(M.Adaptations().Count(), 3);
    EXPECT_EQ(M.Adaptations().First(), &c);
    EXPECT_EQ(M.Adaptations().GetByRefId(2), &b);
    EXPECT_EQ(M.Adaptations().GetByRefId(9), nullptr);
    EXPECT_EQ(M.Adaptations().FirstActive(), nullptr);
    b.SetAktiv(true);
    // The kind is set as well, since the adaptation had none so far.
    b.Anlage = anPkt;
    EXPECT_EQ(M.Adaptations().FirstActive(), &b);
}

TEST_F(TAdaptationTest, CopiesWithAndWithoutTheId) {
    A.Anlage = anOese;
    A.Bez = "Kopie";
    A.SetStatus(astOk);
    A.IndiSL.Add("Indi;1");
    A.FaceCutData.CutFilenames.Add("f.stp");
    A.FaceCutData.PassBoolStdList.Add().Params = "L=3";
    TStringList views;
    views.Add("ID=0 VD=3 VR=0");
    A.Measure.SetViewsSL(views);
    // Keeping the id gives 1 again; otherwise the copy takes the next free one, 2. The copies are
    // not entered in the list, so that number is not used up and InsertCopy below gets 2 as well.
    auto same = A.CreateCopy(true);
    EXPECT_EQ(same->RefId(), 1);
    auto other = A.CreateCopy(false);
    EXPECT_EQ(other->RefId(), 2);
    for (auto* c : {same.get(), other.get()}) {
        // The copies name the original's owner although its list does not contain them.
        EXPECT_EQ(c->Owner(), A.Owner());
        EXPECT_EQ(c->BaseModel(), &M);
        EXPECT_EQ(c->Anlage, anOese);
        EXPECT_EQ(c->Bez, "Kopie");
        EXPECT_EQ(c->Status(), astOk);
        EXPECT_TRUE(c->IndiSL.Equals(A.IndiSL));
        EXPECT_TRUE(c->FaceCutData.CutFilenames.Equals(A.FaceCutData.CutFilenames));
        EXPECT_TRUE(c->FaceCutData.PassBoolStdList.SameSteps(A.FaceCutData.PassBoolStdList));
        EXPECT_TRUE(c->HasMeasureInfo());
    }
    EXPECT_EQ(M.Adaptations().Count(), 1) << "copies are not listed";
    auto& inserted = M.Adaptations().InsertCopy(0, A);
    EXPECT_EQ(inserted.RefId(), 2);
    EXPECT_EQ(M.Adaptations().First(), &inserted);
}

TEST_F(TBaseModelTest, WrittenSectionsAndFolders) {
    auto* item = NewProject("Ids");
    ASSERT_NE(item, nullptr);
    TBaseModel m;
    m.Initialize(item);
    // Seven adaptations are made so that the padded section name "Ada-07" can be told from the
    // plain numbers in Id and Sequence.
    for (int i = 0; i < 7; ++i) {
        m.Adaptations().CreateNew();
    }
    m.Adaptations().Items(6).FaceCutData.CutFilenames.Add("x.stp");
    m.WriteAllToFile(item->WorkName());
    TSysIniFile ini(item->WorkName(), TSysIniFile::iReadOnly);
    EXPECT_EQ(ini.ReadInteger("Ada-07", "Id"), 7);
    EXPECT_EQ(ini.ReadString("Ada", "Sequence"), "1,2,3,4,5,6,7");
    TFaceCutData back;
    // Face cuts are kept outside the main file, in a folder named like the adaptation's section,
    // so they have to be read from there.
    back.ReadFromIniFile(item->WorkDir() + "/Ada-07/FaceCut.ini");
    EXPECT_EQ(back.CutFilenames.Count(), 1);
    EXPECT_EQ(m.Adaptations().Items(6).LocalDir(), item->WorkDir() + "/Ada-07");
    EXPECT_EQ(m.Adaptations().Items(6).ConfigFileName(), item->WorkDir() + "/Ada-07/Config.ini");
}

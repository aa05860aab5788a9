// Containers: ownership, extraction and empty slots, stack references, the volume hull,
// placement, search order, molecules and lists, writing, selection numbers, dumps, the drawing
// of the children with its failure report, and the mended ownership cases.
#include <gtest/gtest.h>

#include <new>

#include "OpenLibrary.h"
#include "QvBase.h"
#include "QvBaseTestSupport.h"
#include "QvDrawTestSupport.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysTMS.h"
#include "SysUiHook.h"

namespace {
// Records its tags when it goes; draws directly and may fail to.
class TQvProbe : public TQvElement {
    QV_CLASS(TQvProbe, TQvElement)
public:
    TQvProbe() : TQvProbe("P") {}
    explicit TQvProbe(const std::string& Name, double Size = 10) {
        InitLWH(Name, apNone, Size, Size, Size);
    }
    ~TQvProbe() override {
        // Counter and flag are static because they are read after the probe is gone. They outlast
        // a test as well, so a test that counts sets Gone to 0 first.
        ++Gone;
        LastGoneDestroyed = Tagged(tgDestroyed);
    }
    enum TFail { fNone, fMinor, fMemory };
    TFail Fail = fNone;
    int Drawn = 0;
    // Chooses direct drawing and builds no library entry, so a Draw ends in DoDraw, where it is
    // counted.
    void CompileToLibrary() override { SetDrawMode(dmClassic); }
    void DoDraw() override {
        // Counted before the failure is thrown, so Drawn includes failed attempts.
        ++Drawn;
        if (Fail == fMinor) {
            throw eMinor("kaputt");
        }
        if (Fail == fMemory) {
            throw std::bad_alloc();
        }
    }
    static inline int Gone = 0;
    static inline bool LastGoneDestroyed = false;
};

// Reports one connection point and the prefix it is saved under.
class TQvECProbe : public TQvElement {
    QV_CLASS(TQvECProbe, TQvElement)
public:
    TQvECProbe() { InitLWH("E", apNone, 1, 1, 1); }
    std::string SavedAs;
    // The blanks around the name are there for the test to see them trimmed.
    void MakeECPoints(TStringList& SL) override { SL.Add("  EC1  "); }
    // Keeps the path instead of writing a file, so the test can see what the molecule passes down.
    void SaveOcc(const std::string& FilePath) override { SavedAs = FilePath; }
};

// Serves to make GetMirrorTM public through the using-declaration, so that a test can call it.
class TQvMirrorBox : public TQvQElement {
    QV_CLASS(TQvMirrorBox, TQvQElement)
public:
    using TQvQElement::GetMirrorTM;
};
} // namespace

QV_RTTI_CLASS(QvBaseContainerTest, TQvProbe) {}
QV_RTTI_CLASS(QvBaseContainerTest, TQvMirrorBox) {}
QV_RTTI_CLASS(QvBaseContainerTest, TQvECProbe) {}

namespace {
class TQvContainers : public TQvDrawTest {
protected:
    void SetUp() override {
        TQvDrawTest::SetUp();
        RegisterRttiTypes<TQvProbe, TQvMirrorBox>();
        // Starts a new draw sequence. A test that draws the same objects a second time calls this
        // again in between.
        TOpenObject::SetNextDrawSeqId();
    }
    // Three probes A, B, C.
    static void AddABC(TQvContainer& C) {
        C.Add(std::make_unique<TQvProbe>("A"));
        C.Add(std::make_unique<TQvProbe>("B"));
        C.Add(std::make_unique<TQvProbe>("C"));
    }
    static std::string Names(const TQvContainer& C) {
        std::string s;
        for (int i = 0; i < C.Count(); ++i) {
            // An empty slot shows as a dash, so "A-C" means three slots with the middle one empty.
            s += C[i] ? C[i]->Name() : std::string("-");
        }
        return s;
    }
};

TEST_F(TQvContainers, AFreshContainerHasNoList) {
    TQvContainer c;
    EXPECT_EQ(c.Count(), 0);
    EXPECT_FALSE(c.OwnsObjects());
    int n = 0;
    // The loop and the enumerator must cope with a container that has no list yet, while access by
    // index throws. The list, and with it ownership, comes with the first Add.
    c.ForEachElementDo([&](TQvElement&) { ++n; }, true);
    EXPECT_FALSE(c.GetEnumerator()->MoveNext());
    EXPECT_EQ(n, 0);
    EXPECT_THROW(c.GetElement(0), EListError);
    c.Add(std::make_unique<TQvProbe>());
    EXPECT_TRUE(c.OwnsObjects()) << "a new list owns";
}

TEST_F(TQvContainers, OwnershipAndTheDestroyedTag) {
    TQvProbe::Gone = 0;
    {
        // The count runs through the whole block: Delete frees one, Clear the other two, which
        // makes 3, and the end of the scope frees the second set of three, which makes 6.
        TQvGroup g("G", apNone);
        AddABC(g);
        EXPECT_EQ(g[1]->Parent(), &g);
        g.Delete(1);
        EXPECT_EQ(TQvProbe::Gone, 1);
        EXPECT_TRUE(TQvProbe::LastGoneDestroyed) << "Delete tags before it frees";
        g.Clear();
        EXPECT_EQ(TQvProbe::Gone, 3);
        EXPECT_FALSE(TQvProbe::LastGoneDestroyed) << "Clear does not tag";
        AddABC(g);
    }
    EXPECT_EQ(TQvProbe::Gone, 6) << "destruction frees the children";
    EXPECT_FALSE(TQvProbe::LastGoneDestroyed);

    TQvGroup g("G", apNone);
    AddABC(g);
    TQvElement* b = g[1];
    // Deleting by element returns the index the child had, and -1 once it is no longer in the
    // list.
    EXPECT_EQ(g.Delete(b), 1);
    EXPECT_EQ(g.Delete(b), -1) << "no child any more";
    g.Add(std::make_unique<TQvElement>("E", apNone))->SetTag(tgTemp);
    // The result tells whether anything was deleted, so the second call with the same tag returns
    // false. The call by class then removes A and C, the two probes left.
    EXPECT_TRUE(g.DeleteAll(tgTemp));
    EXPECT_FALSE(g.DeleteAll(tgTemp));
    EXPECT_TRUE(g.DeleteAll(TQvProbe::StaticClass()));
    EXPECT_EQ(g.Count(), 0);
}

TEST_F(TQvContainers, ExtractByIndexInvalidatesByElementDoesNot) {
    TQvGroup g("G", apNone);
    AddABC(g);
    // The volume is made valid first, as otherwise the two forms of Extract could not be told
    // apart by Valid.
    g.MakeValid();
    // An extracted element belongs to the caller, so it goes straight into a unique_ptr.
    // Extracting it again finds no child and returns nullptr.
    std::unique_ptr<TQvElement> b(g.Extract(g[1]));
    EXPECT_TRUE(g.Valid()) << "Extract(Element) leaves the volume valid";
    EXPECT_EQ(g.Extract(b.get()), nullptr);
    std::unique_ptr<TQvElement> a(g.Extract(0));
    EXPECT_FALSE(g.Valid()) << "Extract(I) invalidates it";
    EXPECT_EQ(Names(g), "C");
    EXPECT_EQ(a->Parent(), &g) << "an extracted child keeps its parent";
}

TEST_F(TQvContainers, ExtractStaticLeavesAnEmptySlot) {
    TQvGroup g("G", apNone);
    AddABC(g);
    // The slot stays in the list, so C keeps its index 2 where a plain Extract would have moved it
    // to 1.
    std::unique_ptr<TQvElement> b(g.ExtractStatic(1));
    EXPECT_EQ(g.Count(), 3);
    EXPECT_EQ(g[1], nullptr);
    EXPECT_EQ(Names(g), "A-C");
    // get, not release: the call is refused, so b must stay with the unique_ptr. The next call
    // fills the empty slot and there the container takes over the element.
    EXPECT_ANY_THROW(g.SetElement(0, b.get())) << "over an owned child";
    g.SetElement(1, b.release());
    EXPECT_EQ(Names(g), "ABC");
}

TEST_F(TQvContainers, EveryLoopSkipsAnEmptySlot) {
    // This kind of molecule writes one section per child instead of one for itself, so the skipped
    // slot shows in the section count.
    TQvMoleculeWriteExplode m("M", apNone);
    AddABC(m);
    // From here on slot 1 is null, and every call below that walks the children without checking
    // for it would dereference a null pointer.
    std::unique_ptr<TQvElement> b(m.ExtractStatic(1));
    m.Transform(TMSTextToMatrix("X10"));
    m.MakeValid();
    m.SetShowMode(TQvElement::smaShow);
    m.SetxLayer(2);
    m.SetSelectedInt(1, true);
    int n = 0;
    m.ForEachElementDo([&](TQvElement&) { ++n; }, true);
    EXPECT_EQ(n, 2);
    // b is no longer in the molecule, so the search has to run past the empty slot to the end and
    // find nothing.
    EXPECT_EQ(m.FindElement(b->IdCreate()), nullptr);
    TSysIniFile ini;
    int sections = 0;
    m.WriteQVX(ini, sections);
    EXPECT_EQ(sections, 2);
    TStringList sl;
    m.Dump(sl, 0);
    EXPECT_EQ(sl.Count(), 2);
    // The copy has two children, not three: the empty slot is not carried over.
    auto clone = TQvElement::Clone(m);
    EXPECT_EQ(static_cast<TQvContainer&>(*clone).Count(), 2);
    m.SetDrawMode(dmClassic);
    TOpenObject::SetNextDrawSeqId();
    m.Draw();
    m.CompileToQvV(nullptr);
    EXPECT_EQ(m.CreateCorners()->Count(), 0);
    auto list = TQvList<TQvProbe>::CreateFrom(m, true);
    EXPECT_EQ(list->size(), 2u);
}

TEST_F(TQvContainers, StackReferencesOnAddAndInsert) {
    TQvTreeContainer t("T", apNone);
    AddABC(t);
    // An index of -1 takes the last child as the reference, here C at 2, and the new element goes
    // behind it to 3. An index with no child, such as 5, leaves the element without a reference
    // but still adds it.
    auto* e = t.AddRef(new TQvProbe("E"), -1);
    EXPECT_EQ(e->StackRef(), t[2]);
    EXPECT_EQ(e->StackRefIndex(), 2);
    EXPECT_EQ(t.IndexOf(e), 3);
    auto* f = t.AddRef(new TQvProbe("F"), 5);
    EXPECT_EQ(f->StackRef(), nullptr) << "no child 5";

    TQvTreeContainer s("S", apNone);
    AddABC(s);
    TQvElement *a = s[0], *b = s[1], *c = s[2];
    // Builds a chain in which b stands on a and c stands on b.
    b->AssignStackRef(a, 0);
    c->AssignStackRef(b, 1);
    TBaseColor red = QvColorRed;
    // X goes in between a and b: it takes over b's reference to a, and b now refers to X. b itself
    // moves from index 1 to 2, so the index that c holds for it has to follow.
    auto* x = s.InsertRef(1, new TQvProbe("X"), red);
    EXPECT_EQ(Names(s), "AXBC");
    EXPECT_EQ(x->StackRef(), a);
    EXPECT_EQ(x->StackRefIndex(), 0);
    EXPECT_EQ(b->StackRef(), x);
    EXPECT_EQ(b->StackRefIndex(), 1);
    EXPECT_EQ(c->StackRefIndex(), 2) << "recomputed";
    EXPECT_EQ(x->Color().FIndex, red.FIndex);
}

TEST_F(TQvContainers, HullTransformResetMoveAndFreeze) {
    TQvGroup g("G", apNone);
    // A spans 0 to 10. B, moved by 20 in x and 5 in z, ends at 30, 10, 15, which gives the far
    // corner of the hull. If the ghost counted, the hull would reach to x = 510.
    g.Add(std::make_unique<TQvProbe>("A", 10));
    g.Add(std::make_unique<TQvProbe>("B", 10))->Move(20, 0, 5);
    auto* ghost = g.Add(std::make_unique<TQvProbe>("Ghost", 10));
    ghost->SetTag(tgNoVolume);
    ghost->Move(500, 0, 0);
    EXPECT_TRUE(HasBox(g, {0, 0, 0}, {30, 10, 15})) << "around the children with a volume";

    g.Transform(TMSTextToMatrix("X100"));
    EXPECT_TRUE(HasBox(*g[0], {100, 0, 0}, {110, 10, 10})) << "children follow";
    // Resetting the container takes its own placement back from the children too, so A returns
    // from 100 to 0.
    g.Reset();
    EXPECT_EQ(g.TMS(), "");
    EXPECT_TRUE(HasBox(*g[0], {0, 0, 0}, {10, 10, 10})) << "the children come back";

    // The shift by 7 is there to show that MoveTo is absolute: the result is Y2, not Y9.
    g.Transform(TMSTextToMatrix("Y7"));
    g.MoveTo(1, 2, 3);
    EXPECT_EQ(g.TMS(), "X1 Y2 Z3") << "the container's origin lands on the point";
    EXPECT_TRUE(HasBox(*g[0], {1, 2, 3}, {11, 12, 13}));
    // Freeze makes the present places of the children their new starting point. The container's
    // own placement becomes empty although nothing moves.
    g.Freeze();
    EXPECT_EQ(g.TMS(), "");
    EXPECT_TRUE(HasBox(*g[0], {1, 2, 3}, {11, 12, 13})) << "the children keep their places";

    // The tag on the container also keeps its children where they are.
    g.SetTag(tgNoTransform);
    g.Transform(TMSTextToMatrix("X50"));
    EXPECT_TRUE(HasBox(*g[0], {1, 2, 3}, {11, 12, 13}));
}

TEST_F(TQvContainers, SearchOrder) {
    TQvGroup root("R", apNone);
    root.Add(std::make_unique<TQvProbe>("A"));
    auto* inner = root.Add(std::make_unique<TQvGroup>("I", apNone));
    inner->Add(std::make_unique<TQvProbe>("B"));
    root.Add(std::make_unique<TQvProbe>("C"));
    std::string order;
    root.ForEachElementDo([&](TQvElement& E) { order += E.Name(); }, true);
    EXPECT_EQ(order, "AIBC") << "a container right before its children";
    order.clear();
    root.ForEachElementDo([&](TQvElement& E) { order += E.Name(); }, false);
    EXPECT_EQ(order, "AIC");
    order.clear();
    // The search visits in the same order as the recursive loop and stops at the first match. B
    // shows up in the trace, so nested containers are entered without being asked for.
    EXPECT_EQ(root.FindElement([&](TQvElement& E) {
                      order += E.Name();
                      return E.Name() == "C";
                  })
                  ->Name(),
              "C");
    EXPECT_EQ(order, "AIBC");
    EXPECT_EQ(root.FindElement((*inner)[0]->IdCreate()), (*inner)[0]);
    // IndexOfFirst counts among the direct children. AncestorIndexOf gives the index of the direct
    // child that holds the element: B lies in I, so 1. The root is not below itself and gives -1.
    EXPECT_EQ(root.IndexOfFirst(TQvGroup::StaticClass()), 1);
    EXPECT_EQ(root.FindFirst(TQvGroup::StaticClass()), inner);
    EXPECT_EQ(root.AncestorIndexOf((*inner)[0]), 1);
    EXPECT_EQ(root.AncestorIndexOf(&root), -1);
}

TEST_F(TQvContainers, FreeTaggedAndEmptyGroupsOneLevelPerCall) {
    TQvGroup g("G", apNone);
    auto* tagged = g.Add(std::make_unique<TQvGroup>("T", apNone));
    // T and X carry the same tag. X goes, but T still holds the untagged Keep and has to stay, or
    // Keep would be lost with it.
    tagged->SetTag(tgTemp);
    tagged->Add(std::make_unique<TQvProbe>("Keep"));
    g.Add(std::make_unique<TQvProbe>("X"))->SetTag(tgTemp);
    g.FreeTaggedElements(tgTemp);
    EXPECT_EQ(Names(g), "T") << "a tagged container with untagged content stays";
    EXPECT_EQ(tagged->Count(), 1);

    TQvGroup h("H", apNone);
    h.Add(std::make_unique<TQvGroup>("Empty", apNone));
    auto* outer = h.Add(std::make_unique<TQvGroup>("Outer", apNone));
    // Outer is not empty when the first call looks at it, as Inner is still inside. That call
    // removes Empty and Inner, and only the second finds Outer empty. Kept is empty as well but
    // protected by its tag.
    outer->Add(std::make_unique<TQvGroup>("Inner", apNone));
    auto* kept = h.Add(std::make_unique<TQvGroup>("Kept", apNone));
    kept->SetTag(tgPersistentGroup);
    h.DeleteEmptyNonPersistentGroups();
    EXPECT_EQ(Names(h), "OuterKept");
    EXPECT_EQ(outer->Count(), 0);
    h.DeleteEmptyNonPersistentGroups();
    EXPECT_EQ(Names(h), "Kept");
}

TEST_F(TQvContainers, ExtractItemsToAnotherContainer) {
    TQvGroup a("A", apNone), b("B", apNone);
    AddABC(a);
    // The children change owner and parent together. The source keeps its list, now empty and
    // still owning.
    a.ExtractItemsTo(b);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_TRUE(a.OwnsObjects());
    EXPECT_EQ(Names(b), "ABC");
    EXPECT_EQ(b[0]->Parent(), &b);
    // A TQvListe does not own its entries, so it has no ownership to pass on and the call must
    // fail.
    TQvListe l("L", apNone);
    EXPECT_ANY_THROW(l.ExtractItemsTo(a)) << "from a container that does not own";
}

TEST_F(TQvContainers, ListsNeitherOwnNorAdopt) {
    TQvGroup g("G", apNone);
    AddABC(g);
    {
        TQvListe l("L", apNone);
        EXPECT_EQ(l.IdCreate(), -1);
        EXPECT_FALSE(l.OwnsObjects());
        // Adding to the list records the element but leaves its parent alone, so g stays the owner
        // of A and C.
        l.Add(g[0]);
        l.Add(g[2]);
        EXPECT_EQ(g[0]->Parent(), &g);
        TQvGroup other("O", apNone);
        TQvProbe::Gone = 0;
        TQvListe moved("M", apNone);
        // The list does not own this probe, so no one would free it if it stayed there. Adding the
        // list to a group hands over the entries, not the list, and the group becomes their parent
        // and owner.
        moved.Add(new TQvProbe("X"));
        other.Add(moved);
        EXPECT_EQ(Names(other), "X");
        EXPECT_EQ(other[0]->Parent(), &other);
    }
    EXPECT_EQ(Names(g), "ABC") << "the list freed nothing";
    EXPECT_EQ(g[0]->Parent(), &g);

    // The owner may free the entries first: the list goes without reading them (under the
    // address sanitizer a read shows).
    auto owner = std::make_unique<TQvGroup>("Owner", apNone);
    AddABC(*owner);
    TQvListe outliving("L", apNone);
    outliving.Add((*owner)[1]);
    owner.reset();
}

TEST_F(TQvContainers, MoleculesCompileIntoOneEntryAndWriteOneSection) {
    TQvMolecule m("M", apNone);
    AddABC(m);
    m[1]->Move(20, 0, 0);
    // Placed away from the origin before compiling, so that the check of the placement below can
    // show it was put back.
    m.Move(100, 0, 0);
    m.PrepareDraw();
    ASSERT_NE(m.LibEntry(), nullptr);
    EXPECT_EQ(m.DrawMode(), dmLibrary);
    EXPECT_EQ(m[0]->LibEntry(), nullptr) << "the parts are drawn in the molecule's entry";
    EXPECT_EQ(m.TMS(), "X100") << "compiled at the origin, put back";
    EXPECT_TRUE(HasBox(*m[1], {120, 0, 0}, {130, 10, 10}));
    // A and C lie on the same spot, and B is 20 further on. Three probes therefore give two
    // distinct boxes and 16 corners, not 24.
    EXPECT_EQ(m.CreateCorners()->Count(), 16) << "two boxes apart, eight corners each";

    TSysIniFile ini;
    // WriteQVX advances this counter for every section it writes and numbers the sections from it.
    // It is set back to 0 below so that the next output starts at Qv-0001 again.
    int n = 0;
    m.WriteQVX(ini, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ini.ReadString("Qv-0001", "Typ"), "M");

    TQvMoleculeWriteExplode x("X", apNone);
    AddABC(x);
    x.Add(std::make_unique<TQvDummy>("D", apNone, 1, 1, 1));
    TSysIniFile ini2;
    n = 0;
    x.WriteQVX(ini2, n);
    EXPECT_EQ(n, 3) << "one section per child, none for itself or the dummy";
    EXPECT_EQ(ini2.ReadString("Qv-0001", "Name"), "A");

    TQvDiverseMol d;
    // The size 40.0 given here is what leads to the profile apQv40D checked below.
    d.Init("D", 40.0);
    d.SetLWH(80, 80, 20);
    TSysIniFile ini3;
    n = 0;
    d.WriteQVX(ini3, n);
    EXPECT_EQ(ini3.ReadString("Qv-0001", "Typ"), "DIV");
    EXPECT_EQ(ini3.ReadString("Qv-0001", "Laenge"), "80");
    EXPECT_EQ(d.Profil(), apQv40D);

    TQvGroup hidden("H", apNone);
    AddABC(hidden);
    // The tag on the group alone is enough to keep its three visible children out of the output.
    hidden.SetTag(tgUnsichtbar);
    n = 0;
    hidden.WriteQVX(ini3, n);
    EXPECT_EQ(n, 0);
}

TEST_F(TQvContainers, DummiesAndTheMirrorOfSingleBoxes) {
    TQvDummy d("D", apNone, 4, 5, 6);
    EXPECT_TRUE(d.Tagged(tgUnsichtbar));
    EXPECT_TRUE(d.Tagged(tgNoVolume));
    EXPECT_TRUE(d.Tagged(tgNoCollision));
    EXPECT_TRUE(d.Tagged(tgNoVerbinder));
    EXPECT_TRUE(d.Color().IsWinColor());
    EXPECT_EQ(d.Color().FWinColor, 0xFF80FFu);

    TQvMirrorBox q;
    // The middle of the box in x is 5, so the point at x = 2 lands on 10 - 2 = 8, while y and z
    // stay.
    q.InitLWH("Q", apNone, 10, 4, 2);
    // The placement must not enter the matrix. Mirrored about the placed middle at x = 105, the
    // point would land on 208.
    q.Move(100, 0, 0);
    const TMatrix m = q.GetMirrorTM();
    EXPECT_EQ(q.TMS(), "X100") << "the placement is restored";
    const TVector3D p = TransformPoint3D({2, 1, 1}, m);
    EXPECT_NEAR(p[0], 8, 1e-9) << "mirrored across x = 5";
    EXPECT_NEAR(p[1], 1, 1e-9);
    EXPECT_NEAR(p[2], 1, 1e-9);
}

TEST_F(TQvContainers, SelectionNumbersAndDump) {
    TQvMolecule m("M", apNone);
    AddABC(m);
    // A molecule hands out consecutive numbers to its children: the given 5 plus 1 for the first
    // child, so 6, 7 and 8. The plain group further down takes the number for itself.
    m.SetSelectedInt(5, false);
    EXPECT_EQ(m[0]->SelectedLevel(), 6);
    EXPECT_EQ(m[1]->SelectedLevel(), 7);
    EXPECT_EQ(m[2]->SelectedLevel(), 8);
    TQvGroup g("G", apNone);
    AddABC(g);
    g.SetSelectedInt(5, false);
    EXPECT_EQ(g.SelectedLevel(), 5);
    EXPECT_EQ(g[0]->SelectedLevel(), 0) << "a plain container changes only itself";
    g.SetSelectedInt(0, true);
    EXPECT_EQ(g.SelectedLevel(), 0);

    TQvTreeContainer t("T", apNone);
    AddABC(t);
    auto* sub = t.Add(std::make_unique<TQvGroup>("S", apNone));
    sub->Add(std::make_unique<TQvProbe>("D"));
    // B refers to A at index 0 and prints 00. A gets -1, which prints as -01 and so shows the sign
    // together with the two digits.
    t[1]->AssignStackRef(t[0], 0);
    t[0]->SetStackRefIndex(-1);
    TStringList sl;
    t.Dump(sl, 0);
    // Four direct children and the one inside S. A nested child is indented by two blanks, and its
    // idx starts again at 00 within its own container.
    ASSERT_EQ(sl.Count(), 5);
    EXPECT_EQ(sl[0], "idx=00 class=\"TQvProbe\" name=\"A\" StackRef=-01");
    EXPECT_EQ(sl[1], "idx=01 class=\"TQvProbe\" name=\"B\" StackRef=00");
    EXPECT_EQ(sl[4], "  idx=00 class=\"TQvProbe\" name=\"D\" StackRef=00");
}

TEST_F(TQvContainers, AChildFailingToDrawIsReportedOncePerRun) {
    TRecordingUiHook hook;
    // The scope puts the recording hook in place for this test, so messages land in hook.Shown.
    // Declared after the hook, it ends before the hook does.
    TUiHookScope scope(hook);
    TQvGroup g("G", apNone);
    auto* a = g.Add(std::make_unique<TQvProbe>("A"));
    auto* bad = g.Add(std::make_unique<TQvProbe>("Bad"));
    auto* c = g.Add(std::make_unique<TQvProbe>("C"));
    // The failing child stands in the middle, so the siblings before and after it show that
    // drawing goes on.
    bad->Fail = TQvProbe::fMinor;
    g.Draw();
    EXPECT_EQ(a->Drawn + c->Drawn, 2) << "the siblings are drawn";
    ASSERT_EQ(hook.Shown.size(), 1u);
    // Refers to an entry of the recorded list, so it is read before a later Draw can add another
    // one.
    const std::string& t = hook.Shown[0].Text;
    EXPECT_NE(t.find("Es ist ein unerwarteter Fehler beim Zeichnen eines Objekts aufgetreten:\r"
                     "ItemClassName=TQvGroup ItemName=\"G\"\rSubClassName=TQvProbe "
                     "SubName=\"Bad\"\rException "),
              std::string::npos)
        << t;
    EXPECT_EQ(t.find("Grafikkarte"), std::string::npos) << "no graphics-card guess";
    EXPECT_EQ(QvDrawState().DrawingFailureCount, 1);

    // A new sequence lets the same children be drawn again. The failure is counted, but since the
    // count is no longer 0 no second message appears.
    TOpenObject::SetNextDrawSeqId();
    bad->Fail = TQvProbe::fMemory;
    g.Draw();
    EXPECT_EQ(hook.Shown.size(), 1u) << "shown once per run";
    EXPECT_EQ(QvDrawState().DrawingFailureCount, 2);

    // Setting the count back to 0 brings the message back, this time with the text for
    // std::bad_alloc.
    QvDrawState().DrawingFailureCount = 0;
    TOpenObject::SetNextDrawSeqId();
    g.Draw();
    ASSERT_EQ(hook.Shown.size(), 2u);
    EXPECT_NE(hook.Shown[1].Text.find("Die eingesetzte Grafikkarte hat eventuell keinen eigenen "
                                      "Speicher\rund kann deshalb keine komplexeren Objekte "
                                      "darstellen."),
              std::string::npos)
        << "out of memory points at the graphics card";
}

TEST_F(TQvContainers, TheContinuationCallbackStopsTheChildren) {
    TQvGroup g("G", apNone);
    AddABC(g);
    int asked = 0;
    // Asked before each child. The first answer is 1 < 2, so A is drawn. The second is 2 < 2, so B
    // is not, and C is not even asked for, which leaves asked at 2.
    QvDrawState().OnContinueContainerDrawing = [&](TQvElement& C) {
        EXPECT_EQ(&C, &g);
        return ++asked < 2;
    };
    g.Draw();
    EXPECT_EQ(static_cast<TQvProbe*>(g[0])->Drawn, 1);
    EXPECT_EQ(static_cast<TQvProbe*>(g[1])->Drawn, 0);
    EXPECT_EQ(asked, 2);
    // The callback captures locals of this test by reference, so it must not stay in the shared
    // drawing state.
    QvDrawState().OnContinueContainerDrawing = nullptr;
    TOpenObject::SetNextDrawSeqId();
    g.SetTag(tgUnsichtbar);
    QvDrawState().ShowInvisible = true;
    g.Draw();
    EXPECT_EQ(static_cast<TQvProbe*>(g[1])->Drawn, 0) << "an invisible container draws no child";
}

TEST_F(TQvContainers, AnExtractedChildOutlivesItsContainer) {
    std::unique_ptr<TQvElement> a, b;
    {
        TQvGroup g("G", apNone);
        AddABC(g);
        // Extract closes the gap, so A's removal moves B to 0 and C to 1. The second call
        // therefore takes C, not B.
        a.reset(g.Extract(0));
        b.reset(g.ExtractStatic(1));
        EXPECT_EQ(a->Parent(), &g);
    }
    EXPECT_EQ(a->Parent(), nullptr) << "the container let go of it when it went";
    EXPECT_EQ(b->Parent(), nullptr);
    // These calls must work without a parent. With a stale pointer to the destroyed group they
    // could reach freed memory.
    a->Transform(TMSTextToMatrix("X1"));
    EXPECT_NO_THROW(a->RefName());
    EXPECT_NO_THROW(a->Color());

    TQvGroup g("G", apNone);
    AddABC(g);
    std::unique_ptr<TQvElement> c(g.Extract(2));
    g.Clear();
    EXPECT_EQ(c->Parent(), nullptr) << "also when it is cleared";

    TQvGroup h("H", apNone);
    AddABC(h);
    std::unique_ptr<TQvElement> d(h.Extract(0));
    TQvGroup other("O", apNone);
    // The new group becomes the parent of the child, so h may clear the parent pointer only where
    // it still points to h itself.
    other.Add(d.release());
    h.Clear();
    EXPECT_EQ(other[0]->Parent(), &other) << "a child placed elsewhere keeps its new parent";
    {
        TQvGroup k("K", apNone);
        AddABC(k);
        // Locals go in reverse order, so the extracted child is destroyed before its former
        // container. The container must not touch it when it goes in turn.
        std::unique_ptr<TQvElement> gone(k.Extract(0));
    }
}

TEST_F(TQvContainers, DeletingAReferenceClearsTheSiblingsOnIt) {
    TQvTreeContainer t("T", apNone);
    AddABC(t);
    // D and C both stand on B at index 1. After B is deleted they are found at 2 and 1, and
    // neither may still point to the freed element.
    t.AddRef(new TQvProbe("D"), 1);
    t[2]->AssignStackRef(t[1], 1);
    t.InitStackRefIndex();
    ASSERT_TRUE(t.StackRefIndexOk());
    t.Delete(1);
    EXPECT_EQ(t[1]->StackRef(), nullptr);
    EXPECT_EQ(t[1]->StackRefIndex(), -1);
    EXPECT_EQ(t[2]->StackRef(), nullptr);
    // Missing references make the index check fail, but StackRebuild has to cope with them and not
    // throw.
    EXPECT_FALSE(t.StackRefIndexOk());
    EXPECT_NO_THROW(t.StackRebuild());

    TQvTreeContainer u("U", apNone);
    AddABC(u);
    // The same rule by two other ways of removal. Once FreeTaggedElements has taken B, C stands at
    // index 1 and is put on A. DeleteAll then takes A, and C ends up at index 0.
    u[2]->AssignStackRef(u[1], 1);
    u[1]->SetTag(tgTemp);
    u.FreeTaggedElements(tgTemp);
    EXPECT_EQ(u[1]->StackRef(), nullptr);
    u[1]->AssignStackRef(u[0], 0);
    u[0]->SetTag(tgTemp);
    u.DeleteAll(tgTemp);
    EXPECT_EQ(u[0]->StackRef(), nullptr);
}

TEST_F(TQvContainers, ListsAndConnectionsWithContainersAndDummies) {
    TQvGroup root("R", apNone);
    root.Add(std::make_unique<TQvProbe>("A", 10));
    auto* inner = root.Add(std::make_unique<TQvGroup>("I", apNone));
    auto* b = inner->Add(std::make_unique<TQvProbe>("B", 10));
    // B now covers x from 10 to 20 and touches A at x = 10. The dummy, moved by 10 in y, touches A
    // at y = 10. Contact without overlap is enough for a connection.
    b->Move(10, 0, 0);
    auto* d = root.Add(std::make_unique<TQvDummy>("D", apNone, 10, 10, 10));
    d->Move(0, 10, 0);
    // The recursive list finds A and the nested B, the flat one A alone. The list by class below
    // holds just the inner group, as the root does not count itself.
    EXPECT_EQ(TQvList<TQvProbe>::CreateFrom(root, true)->size(), 2u);
    EXPECT_EQ(TQvList<TQvProbe>::CreateFrom(root, false)->size(), 1u);
    EXPECT_EQ(TQvList<TQvElement>::CreateFrom(root, TQvContainer::StaticClass(), true)->size(), 1u);

    TQvProbe& a = static_cast<TQvProbe&>(*root[0]);
    EXPECT_TRUE(a.Connection(*inner, false)) << "through the group's child that touches";
    EXPECT_FALSE(a.Connection(*d, false)) << "dummies only when asked for";
    EXPECT_TRUE(a.Connection(*d, true));
}
} // namespace

namespace {
TEST_F(TQvContainers, ChildrenByPositionAndMoleculeFanOut) {
    TQvMolecule m("M", apNone);
    AddABC(m);
    auto* e = m.Add(std::make_unique<TQvECProbe>());
    // Two different shifts: the connection point reports X5, the place within the molecule,
    // without the molecule's own shift by 1.
    e->Move(5, 0, 0);
    m.Move(1, 0, 0);
    auto ec = m.ECPoints();
    ASSERT_EQ(ec->Count(), 1);
    EXPECT_EQ((*ec)[0], "EC1 X5") << "trimmed, with the child's place in the molecule";
    TQvGroup g("G", apNone);
    g.Add(std::make_unique<TQvECProbe>());
    EXPECT_EQ(g.ECPoints()->Count(), 0) << "only molecules";

    m.SaveOcc("part");
    // The file suffix counts from 0, so the fourth child gets 03, while RefNameIndexFor counts
    // from 1 and gives 04. An element that is no child gives an empty text.
    EXPECT_EQ(e->SavedAs, "part_03");
    EXPECT_EQ(m.RefNameIndexFor(e), "04");
    EXPECT_EQ(m.RefNameIndexFor(&g), "");

    // A mode other than sdNone gives the child a pick point list, and going back to sdNone takes
    // it away again.
    m.SetSelectedFromDialog(TQvElement::sdStrutUni2);
    EXPECT_EQ(e->SelectedFromDialog(), TQvElement::sdStrutUni2) << "passed to every child";
    EXPECT_NE(e->SelectedPickPointList(), nullptr);
    m.SetSelectedFromDialog(TQvElement::sdNone);
    EXPECT_EQ(e->SelectedPickPointList(), nullptr);
}
} // namespace

TEST(QvMolecule, ProfileFromParametersNeverAsserts) {
    // A molecule reloaded from a file: no profile is none, an unknown one the file's error.
    auto m = TQvElement::CreateByParamOf<TQvMolecule>("Name=M");
    // With no profile in the parameters the result is apNone, and the molecule tag is set on this
    // way of creation too. A profile name that is not known throws eMinor instead of falling back
    // to apNone.
    EXPECT_EQ(m->Profil(), apNone);
    EXPECT_TRUE(m->Tagged(tgMolecule));
    EXPECT_EQ(TQvElement::CreateByParamOf<TQvMolecule>("Profil=apQv40D")->Profil(), apQv40D);
    EXPECT_THROW(TQvElement::CreateByParamOf<TQvMolecule>("Profil=apGibtsNicht"),
                 TQvElement::eMinor);
}

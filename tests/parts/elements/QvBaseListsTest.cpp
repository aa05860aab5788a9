// Element lists and the element utilities: clean-up, sort, the nearest element, tag texts, the
// console profile, deleting from the owner, the logged error and relative placements.
#include <gtest/gtest.h>

#include "IAComm.h"
#include "QvBaseTestSupport.h"
#include "SysMatrix4D.h"
#include "SysTMS.h"

using namespace QvBaseTest;

namespace {
class QvLists : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTestKinds(); }
};

// The box starts as 0..2 on each axis before the move, so its centre ends up at At + (1, 1, 1).
std::unique_ptr<TQvElement> Box(const std::string& Name, const TVector3D& At = ZeroVector3D) {
    auto e = TQvElement::CreateLWH(TQvElement::StaticClass(), Name, apNone, 2, 2, 2);
    e->Move(At);
    return e;
}

std::string NameList(const TQvElement::TListX& L) {
    std::string s;
    for (TQvElement* e : L) {
        s += (s.empty() ? "" : " ") + e->Name();
    }
    return s;
}

TEST_F(QvLists, CleanUpSortAndNearest) {
    // The probe point 1 1 1 used below is 10 away from the centres 11 1 1 and -9 1 1, which makes
    // a tie; from 1 1 25 the centre of c is just 6 away.
    auto a = Box("a", {10, 0, 0}), b = Box("b", {-10, 0, 0}), c = Box("c", {0, 0, 30});
    a->SetSortKey("Zeta");
    b->SetSortKey("alpha");
    c->SetSortKey("Beta");
    TQvElement::TListX l;
    EXPECT_EQ(l.FindNearest({0, 0, 0}), nullptr) << "an empty list";
    // The list holds bare pointers; a, b and c keep the ownership and must outlive its use.
    l.assign({a.get(), b.get(), c.get()});
    EXPECT_EQ(l.FindNearest({1, 1, 1}), a.get()) << "a and b are equally near: the first wins";
    EXPECT_EQ(l.FindNearest({1, 1, 25}), c.get());
    l.Sort();
    EXPECT_EQ(NameList(l), "b c a") << "without regard to case";
    // The tag alone removes nothing; CleanUp takes the tagged entries out and keeps the order of
    // the rest.
    b->SetTag(tgFreigeben);
    l.CleanUp();
    EXPECT_EQ(NameList(l), "c a");
    EXPECT_FALSE(l.OwnsObjects());
    EXPECT_EQ(b->Name(), "b") << "a plain list frees nothing";
}

TEST_F(QvLists, TagTexts) {
    // The names come in the order of the set, not in the order they were put in: tgRahmen is
    // written first although it was given second.
    EXPECT_EQ(TagSetToStr(TQvTagSet{tgGroup, tgRahmen}), "tgRahmen,tgGroup");
    EXPECT_EQ(TagSetToStr(TQvTagSet{}), "");
    EXPECT_EQ(TagToStr(tgDummy), "tgDummy");
    // Preset to a different tag, so that the check after the successful read proves that t was
    // written.
    TQvTag t = tgRahmen;
    EXPECT_TRUE(TryStrToTag("tgNoCollision", t));
    EXPECT_EQ(t, tgNoCollision);
    EXPECT_FALSE(TryStrToTag("tgNixda", t));
    EXPECT_FALSE(TryStrToTag("", t));
}

TEST_F(QvLists, KonsolenProfile) {
    TKonsolenProfile p;
    // Set before Assign on purpose: Assign fills the levels from kpRahmen to kpZurAdaption, and
    // this one has to come through unchanged.
    p.SetByStufe(TKonsolenProfile::kpAbAdaption, apKB40D);
    p.Assign(apQv40D);
    for (int s = TKonsolenProfile::kpRahmen; s <= TKonsolenProfile::kpZurAdaption; ++s) {
        EXPECT_EQ(p.GetByStufe(s), apQv40D);
    }
    EXPECT_EQ(p.GetByStufe(TKonsolenProfile::kpAbAdaption), apKB40D) << "Assign leaves it";
    EXPECT_TRUE(p.HasKolbrinProfile());
    // This replaces the last Kolbrin profile; the other levels still hold apQv40D from Assign, so
    // the answer turns to false.
    p.SetByStufe(TKonsolenProfile::kpAbAdaption, apQv25D);
    EXPECT_FALSE(p.HasKolbrinProfile());
    p.SetByStufe(TKonsolenProfile::kpRahmen, apKB25D);
    EXPECT_FALSE(p.HasKolbrinProfile()) << "the frame level does not count";
    p.SetByStufe(TKonsolenProfile::kpZwischen, apKBMax);
    EXPECT_TRUE(p.HasKolbrinProfile()) << "the marker values bound the range";
    EXPECT_THROW(p.GetByStufe(5), EAssertionFailed);
    EXPECT_THROW(p.GetByStufe(-1), EAssertionFailed);
}

TEST_F(QvLists, DeleteFromOwner) {
    auto g = std::make_unique<TQvGroup>("G", apNone);
    g->Add(Box("first"));
    TQvElement* second = g->Add(Box("second"));
    g->Add(Box("third"));
    // The result is the index the element had in its group. The element is gone after the call, so
    // second must not be used any more; the third one moves up to index 1.
    EXPECT_EQ(second->DeleteFromOwner(), 1);
    ASSERT_EQ(g->Count(), 2);
    EXPECT_EQ(g->GetElement(1)->Name(), "third");
    auto loose = Box("loose");
    EXPECT_EQ(loose->DeleteFromOwner(), -1) << "no container parent: nothing deleted";
    EXPECT_EQ(loose->ParentContainer(), nullptr);
    auto notContainer = Box("plain");
    // A parent that is set but is no container is a usage error and throws, unlike having no
    // parent at all, which gives nullptr and -1.
    loose->SetParent(notContainer.get());
    EXPECT_THROW(loose->ParentContainer(), EInvalidCast);
    EXPECT_THROW(loose->DeleteFromOwner(), EInvalidCast);
}

// Records the builder-log tickets.
class TLogRecorder : public TObject {
public:
    void Handle(TSysTicket* T) {
        // The handler is called with tickets in general; those of other kinds are passed over.
        if (auto* b = dynamic_cast<TBuilderLogTicket*>(T)) {
            Lines.push_back(b->Command() + " " + b->Params());
        }
    }
    std::vector<std::string> Lines;
};

TEST_F(QvLists, SetAndLogErrorSendsASectionMessage) {
    TLogRecorder rec;
    TicketController().RegisterTicketHandler(&rec, &TLogRecorder::Handle);
    auto e = Box("E");
    e->SetAndLogArtNrError();
    TBuilderLogTicket::CreateAndSend(lcWarn, "w");
    // Unregistered before the first ASSERT, which may leave the test early: rec is a local object
    // and the controller must not keep a pointer to it.
    TicketController().UnregisterTicketHandler(&rec, &TLogRecorder::Handle);
    EXPECT_TRUE(e->Tagged(tgHasError));
    ASSERT_EQ(rec.Lines.size(), 2u);
    EXPECT_EQ(rec.Lines[0],
              "lcError Section=\"" + e->Info() + "\" Message=\"keine passende ArtNr gefunden\"");
    // A ticket sent without a section has no Section entry at all, not an empty one.
    EXPECT_EQ(rec.Lines[1], "lcWarn Message=\"w\"");
}

TEST_F(QvLists, CreateDiffSeqIsThePlacementRelativeToTheOther) {
    auto from = Box("from"), to = Box("to");
    // Both elements are turned by RZ90, so the world offset 0 5 3 between them is 5 0 3 in the
    // frame of to. That makes a mix-up of the two frames visible.
    to->Transform(TCreateMatrix::RZ90());
    to->Move(10, 0, 0);
    from->Transform(TCreateMatrix::RZ90());
    from->Move(10, 5, 3);
    const std::string seq = TQvElement::CreateDiffSeq(*from, *to);
    // Applied to the other's placement, the relative placement gives the element's own.
    const TMatrix back = MultiplyMatrix(TMatrix4D(seq).FTM, to->TM());
    for (int i = 0; i < 16; ++i) {
        // A tolerance is needed because the matrix has gone through its text form and back.
        EXPECT_NEAR(back[i], from->TM()[i], 1e-9) << i << " " << seq;
    }
    EXPECT_EQ(TQvElement::CreateDiffSeq(*to, *to), MatrixToTMSText(IdentityMatrix));
}
} // namespace

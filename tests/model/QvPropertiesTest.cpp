// Property records (options, texts, design-file sections, the profile modifier) and comments
// (their sections and their caption drawn through the trace kernel).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BuilderTestSupport.h"
#include "GlxTestSupport.h"
#include "OpenBinGL.h"
#include "QvAdaptation.h"
#include "QvComment.h"
#include "QvProperties.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysWin.h"
#include "TraceDrawKernel.h"

namespace {
using P = TQvProperties;

// Length and hinge parameters are read from one option text. L takes a fixed length and an
// addition, so "L100+20" gives 100 and 20, and "L+20" gives 0 and 20. The letter must begin an
// item, hence nothing for "XL100". RZ and HI count only together with CPL, upper and lower case
// are equal and "=" may be left out. The angle 100 comes back as 90 and -130 as -90, and HI
// without a value means true.
TEST(QvProperties, OptionItems) {
    struct TCase {
        const char* Options;
        bool Len;
        double Fix, Add;
        bool Drombel;
        double Offs, RZ;
        bool Hinge;
    };
    const TCase cases[] = {
        {"L100+20", true, 100, 20, false, 0, 0, false},
        {"L+20", true, 0, 20, false, 0, 0, false},
        {"XL100", false, 0, 0, false, 0, 0, false},
        {"CPL5 RZ100", false, 0, 0, true, 5, 90, false},
        {"RZ90", false, 0, 0, false, 0, 0, false},
        {"cpl=2.5 rz=-130 HI", false, 0, 0, true, 2.5, -90, true},
        {"CPL1 HI=False", false, 0, 0, true, 1, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Options);
        P p("x");
        p.SetOptionen(c.Options);
        P::TLenParams l;
        EXPECT_EQ(p.TryGetLenParams(l), c.Len);
        EXPECT_EQ(l.Fix, c.Fix);
        EXPECT_EQ(l.Add, c.Add);
        P::TDrombelParams d;
        EXPECT_EQ(p.TryGetDrombelParams(d), c.Drombel);
        EXPECT_EQ(d.Offs, c.Offs);
        EXPECT_EQ(d.RZ, c.RZ);
        EXPECT_EQ(d.Hinge, c.Hinge);
    }
}

TEST(QvProperties, TextsAndTMS) {
    P p("Strebe-1");
    p.SetOptionen("RZ90.5 L30");
    p.SetDX(2.5);
    p.SetDZ(-1);
    // The rotation from the options comes first and the offsets follow, with a zero written out as
    // Y0. The length item L30 is no transformation and is left out.
    EXPECT_EQ(p.TMS(), "RZ90.5 X2.5 Y0 Z-1");
    // The info text, in contrast, skips a zero offset and gives the others a sign.
    EXPECT_EQ(p.StatusInfo(), "Strebe-1 RZ90.5 L30 x+2.5 z-1");
    p.SetAktiv(false);
    p.SetOptionen("");
    EXPECT_EQ(p.TreeInfo(), "Strebe-1 n.a. x+2.5 z-1");
    EXPECT_EQ(p.Info(true), "Strebe-1 nicht aktiv x+2.5 z-1");
}

TEST(QvProperties, SectionsBothWaysAndDefaults) {
    TSysIniFile ini;
    ini.WriteString("PR1", "Name", "ohne Aktiv");
    ini.WriteString("PR2", "Name", "b");
    ini.WriteString("PR2", "Aktiv", "True");
    // Enumerations are read as an ordinal or by name. Values that fit neither, such as 99 or
    // "Unsinn" below, give the default instead of an error.
    ini.WriteString("PR2", "Profile", "2");
    ini.WriteString("PR2", "ProfileShape", "psFlat90");
    ini.WriteString("PR3", "Profile", "99");
    ini.WriteString("PR3", "ProfileShape", "Unsinn");
    EXPECT_FALSE(P::CreateFromQVXFile(ini, 1)->Aktiv()) << "inactive without \"Aktiv\"";
    auto b = P::CreateFromQVXFile(ini, 2);
    EXPECT_EQ(b->ProfileOverride(), P::poQEM) << "ordinal 2";
    EXPECT_EQ(b->ProfileShape(), P::psFlat90);
    auto c = P::CreateFromQVXFile(ini, 3);
    EXPECT_EQ(c->ProfileOverride(), P::poDefault) << "ordinal 99";
    EXPECT_EQ(c->ProfileShape(), P::psDefault);

    TQvPropList list;
    TQvProperties* r = nullptr;
    // False means that the record was not there before. It has been created all the same and r
    // points into the list, so the setters below change the stored record.
    EXPECT_FALSE(list.TryFindOrCreate("zwei", r));
    EXPECT_TRUE(r->Aktiv()) << "a created record is active";
    r->SetEbene(3);
    r->SetDY(1.23456);
    r->SetOptionen("L5");
    r->SetProfileOverride(P::poYRX);
    list.Add(std::make_unique<P>("eins"));
    EXPECT_TRUE(list.TryFindOrCreate("zwei", r));
    TQvProperties* none = nullptr;
    EXPECT_FALSE(list.TryFind("Zwei", none)) << "names are case-sensitive";
    // Names are unique in the list; a second "eins" is refused.
    EXPECT_THROW(list.Add(std::make_unique<P>("eins")), TQvPropList::eMinor);
    // A bad shape in a file falls back to the default, but the same value passed by code is a
    // programming error and asserts.
    EXPECT_THROW(r->SetProfileShape(99), EAssertionFailed);

    TSysIniFile out;
    // The counter holds the last section number used, so two records after 4 become PR5 and PR6.
    int n = 4;
    list.Write(out, n);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(out.ReadString("PR5", "Name"), "zwei") << "the order of adding";
    // Offsets are written with three decimals: 1.23456 becomes 1.235.
    EXPECT_EQ(out.ReadString("PR5", "DY"), "1.235");
    EXPECT_EQ(out.ReadString("PR5", "Aktiv"), "True");
    EXPECT_EQ(out.ReadString("PR5", "Profile"), "poYRX");
    EXPECT_EQ(out.ReadString("PR6", "Name"), "eins");
    auto back = P::CreateFromQVXFile(out, 5);
    EXPECT_EQ(back->Ebene(), 3);
    EXPECT_EQ(back->Optionen(), "L5");
    EXPECT_EQ(back->ProfileOverride(), P::poYRX);
    TSysIniFile again;
    // The counter must start at the same value again, or the section numbers would differ and the
    // comparison fail.
    n = 4;
    list.Write(again, n);
    TStringList first, second;
    again.SaveToStrings(first);
    out.SaveToStrings(second);
    EXPECT_TRUE(first.Equals(second)) << "two saves, the same bytes";
    auto sl = list.CreateSL();
    ASSERT_EQ(sl->Count(), 2);
    // The string list refers to the records in the list, not to copies.
    EXPECT_EQ(sl->Objects(1), &list.Items(1));
}

TEST(QvProperties, OffsetsStayFiniteThroughSaving) {
    // A text no double can hold reads as the default, so saving cannot turn it into another.
    for (const char* text : {"2e1111", "-1e400", "24711-e4 711", "1.5"}) {
        TSysIniFile ini;
        ini.WriteString("PR1", "Name", "a");
        ini.WriteString("PR1", "DX", text);
        auto first = P::CreateFromQVXFile(ini, 1);
        EXPECT_TRUE(std::isfinite(first->DX())) << text;
        TQvPropList list;
        list.Add(std::move(first));
        TSysIniFile out;
        int n = 0;
        list.Write(out, n);
        // The value is taken from the list after writing, and reading the file back must give
        // exactly this double. "1.5" is the ordinary case beside the texts that are out of range
        // or malformed.
        const double dx = list.Items(0).DX();
        EXPECT_EQ(P::CreateFromQVXFile(out, 1)->DX(), dx)
            << text << " saved as " << out.ReadString("PR1", "DX");
    }
}

TEST(QvProperties, ProfileModifier) {
    struct TCase {
        const char* Why;
        TQvProfile From;
        P::TProfileOverride O;
        P::TProfileShape S;
        TQvProfile To;
        int Turn;
    };
    // The override changes the product line first, then the shape picks the variant within it:
    // apQv40D with poZUK and psTriple becomes apZUK40T. Where the target does not exist, as for
    // size 16 in QOB, the profile stays. The turn belongs to the shape and is made even if the
    // profile remains the same, as in the last case.
    const TCase cases[] = {
        {"nothing", apQv40D, P::poDefault, P::psDefault, apQv40D, 0},
        {"into the QEM line", apQv40D, P::poQEM, P::psDefault, apQEM40D, 0},
        {"QOB has no such size", apQv16D, P::poQOB, P::psDefault, apQv16D, 0},
        {"flat, turned", apQv25D, P::poDefault, P::psFlat90, apQv25F, 90},
        {"line, then shape", apQv40D, P::poZUK, P::psTriple, apZUK40T, 0},
        {"rectangle 270", apQEM25D, P::poDefault, P::psRectangle270, apQEM25R, 270},
        {"no shape outside the five lines", apKB25D, P::poDefault, P::psSingle, apKB25D, 0},
        {"the override reaches outside", apKB25D, P::poClassic, P::psDefault, apQv25D, 0},
        {"turned without another profile", apQv25F, P::poDefault, P::psFlat180, apQv25F, 180},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        P p("x");
        p.SetProfileOverride(c.O);
        p.SetProfileShape(c.S);
        TQvElement e("E", c.From, true);
        e.SetLWH(40, 20, 10);
        e.AddLocalBox(0, 0, 0, 40, 20, 10);
        // A twin with the same box, turned by hand, supplies the expected placement.
        TQvElement turned("T", c.From, true);
        turned.SetLWH(40, 20, 10);
        turned.AddLocalBox(0, 0, 0, 40, 20, 10);
        turned.LocalRZ(c.Turn);
        p.ApplyProfileModifier(e);
        EXPECT_EQ(e.Profil(), c.To);
        EXPECT_EQ(e.TMS(), turned.TMS());
        if (c.Turn != 0) {
            // The turn adds up: psFlat90 applied twice has turned the element by 180. Callers
            // should apply the modifier once per element.
            p.ApplyProfileModifier(e);
            turned.LocalRZ(c.Turn);
            EXPECT_EQ(e.TMS(), turned.TMS()) << "the turn on every call";
        }
    }
}

// The drawing tests compare recorded kernel calls. Traced runs a function and returns the calls
// made in it as lines of text, so expected output can be made by issuing the same calls directly.
class QvComment : public TBuilderTest {
protected:
    std::vector<std::string> Traced(const std::function<void()>& Calls) {
        return Trace.Traced(Calls);
    }
    TBuilderTraceKernel Trace;
};

TEST_F(QvComment, SectionBothWays) {
    TSysIniFile ini;
    ini.WriteString("Anmerkungen1", "Name", "Hinweis");
    // The lines are counted from zero: N is 2 and the texts are N0 and N1.
    ini.WriteString("Anmerkungen1", "N", "2");
    ini.WriteString("Anmerkungen1", "N0", "Zeile eins");
    ini.WriteString("Anmerkungen1", "N1", "zwei");
    ini.WriteString("Anmerkungen1", "Font", "Arial,10");
    ini.WriteString("Anmerkungen1", "TM", "X10 Y20 RZ90");
    ini.WriteString("Anmerkungen1", "Offset", "X5 Z7");
    auto c = TQvComment::CreateFromQVXFile(ini, "Anmerkungen1");
    EXPECT_EQ(c->Name(), "Hinweis");
    EXPECT_EQ(c->Strings().Count(), 2);
    EXPECT_EQ(c->FontStr(), "Arial,10");
    EXPECT_EQ(c->MemoColor(), clGray) << "no \"Color\"";
    // An axis missing in the text counts as 0, here Y.
    EXPECT_EQ(c->Offset(), (TVector3D{5, 0, 7}));
    // The expected placement comes from an element given the same transformation text, so no
    // matrix has to be spelled out.
    TQvElement placed("p", apNone, false);
    placed.Transform(std::string_view("X10 Y20 RZ90"));
    EXPECT_EQ(c->TMS(), placed.TMS());
    // The colour is changed from the default grey so that the round trip has something to carry.
    // The comment "g" further down keeps grey and must read back as grey.
    c->SetMemoColor(0xFF);
    TSysIniFile out;
    c->SaveToQVXFile(out, "Anmerkungen2");
    EXPECT_TRUE(out.EntryExists("Anmerkungen2", "Color"));
    auto back = TQvComment::CreateFromQVXFile(out, "Anmerkungen2");
    EXPECT_EQ(back->Name(), "Hinweis");
    EXPECT_TRUE(back->Strings().Equals(c->Strings()));
    EXPECT_EQ(back->MemoColor(), 0xFF);
    EXPECT_EQ(back->TMS(), c->TMS());
    EXPECT_EQ(back->Offset(), c->Offset());
    TSysIniFile grey;
    TQvComment("g").SaveToQVXFile(grey, "A");
    EXPECT_EQ(TQvComment::CreateFromQVXFile(grey, "A")->MemoColor(), clGray);
}

TEST_F(QvComment, CaptionIsLeaderLineAndBitmap) {
    TQvComment c("Name");
    c.SetOffset(TVector3D{10, 0, 5});
    c.Strings().Add("ab");
    c.Strings().Add("Länge");
    const auto lines = Traced([&] { c.MakeCaption(); });
    // The order counts as well: the line width is set to 2 and put back to 1 at the end, and the
    // matrix push has its pop. The leader line runs from the origin to the offset, where the
    // bitmap with the text is drawn.
    const auto expected = Traced([&] {
        glxSetWinColor(clGray);
        glxLineWidth(2);
        glxPushMatrix();
        glxBegin(GLPrim::Lines);
        glxVertex3(ZeroVector3D);
        glxVertex3(TVector3D{10, 0, 5});
        glxEnd();
        // Two lines, the longest with five characters. "Länge" takes six bytes in UTF-8, so
        // counting bytes would make the bitmap too wide.
        glxMemoBitmapInit(2, 5, clGray, "");
        glxMemoBitmapAdd("ab");
        glxMemoBitmapAdd("Länge");
        glxMemoBitmapDraw(10, 0, 5);
        glxPopMatrix();
        glxLineWidth(1);
    });
    EXPECT_EQ(lines, expected) << "five characters: code points, not bytes";
    TQvComment empty("nur Name");
    const auto named = Traced([&] { empty.MakeCaption(); });
    const auto byName = Traced([&] {
        glxMemoBitmapInit(0, 0, clGray, "");
        glxMemoBitmapAdd("nur Name");
    });
    bool found = false;
    // The two calls must follow each other directly somewhere in the trace. Writing i + 1 < size()
    // avoids size() - 1, which would wrap around for an empty trace.
    for (std::size_t i = 0; i + 1 < named.size(); ++i) {
        found = found || (named[i] == byName[0] && named[i + 1] == byName[1]);
    }
    EXPECT_TRUE(found) << "without lines the name, sized for zero characters";
}
TEST_F(QvComment, InvisibleRecordsDrawNothing) {
    TBaseModel model;
    model.Profile = pfQv25D;
    TBaseModel::TAdaptation& rec = model.Adaptations().CreateNew();
    rec.SetAktiv(true);
    TQvAdaptation ada;
    ada.InitAdaObj(&rec, false, sm_Undefined);
    ada.Initialize();
    ada.Add(std::make_unique<TQvElement>("Klotz", apQv25D, true))->SetLWH(10, 10, 10);
    auto* c = new TQvComment("Hinweis");
    ada.Add(c);
    TQvAdaReferenceGroup ref;
    // The reference group is tied to the adaptation, so hiding the adaptation's record must hide
    // the group's own comment too.
    ref.Init(&ada);
    ref.Add(std::make_unique<TQvComment>("Ref"));
    auto pass = [&](TQvElement& E) {
        return Traced([&] {
            // Each pass starts with a new draw sequence id, so the passes before and after hiding
            // are separate draws of the same objects.
            TOpenObject::SetNextDrawSeqId();
            E.Draw();
        });
    };
    // The children draw their geometry; a hidden container sets no more than its colour.
    auto geometry = [](const std::vector<std::string>& L) {
        // rfind with position 0 tests only the start of the line, so this counts the lines that
        // begin with "glBegin".
        return std::count_if(L.begin(), L.end(),
                             [](const std::string& S) { return S.rfind("glBegin", 0) == 0; });
    };
    EXPECT_GT(geometry(pass(ada)), 0);
    EXPECT_GT(pass(ref).size(), 1u);
    // Visibility is set on the record, not on the adaptation element, and has to take effect at
    // the next draw without building anything again.
    rec.SetVisible(false);
    const auto hidden = pass(ada);
    EXPECT_EQ(geometry(hidden), 0) << "neither itself nor its children";
    EXPECT_LE(hidden.size(), 1u);
    EXPECT_LE(pass(ref).size(), 1u) << "the reference group follows its adaptation";
}
} // namespace

// Shim angles: the body as two boxes or as the article's STEP model, the screws by "Excenter="
// and "NextIsQv=", and the body molecule's type code.
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"
#include "SolidsTestSupport.h"
#include "SysWinDirs.h"
#include "TestAppFolders.h"

namespace {
using TSW = TQvKTRX_ShimwinkelCustom;

// Builds shim angles from a class name and a parameter text, then reads back their kind, children,
// screws and body. Each fixture test goes through Make, which finishes the element before the test
// looks at its children. The STEP test has to write the model file into the resources folder
// before it makes the element, because the body is chosen from what is found there. The last test
// stands outside the fixture and drives the kit register instead, crossing class-name prefixes
// with a fixed set of lines.
class QvKolbrinShimwinkel : public testing::Test {
protected:
    // Cls must name a shim-angle class: the cast gives null for another type, and the callers
    // dereference the result unchecked. "Profil=apNone " goes in front of Par because an element
    // line has to name a profile.
    std::unique_ptr<TSW> Make(const std::string& Cls, const std::string& Par) {
        std::unique_ptr<TQvElement> e = CreateByName(Cls, "Profil=apNone " + Par);
        // Second step after creation from a text; the callers look at children and screws after it
        // has run.
        e->AfterCreateByParam();
        return std::unique_ptr<TSW>(dynamic_cast<TSW*>(e.release()));
    }
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
};

TEST_F(QvKolbrinShimwinkel, ScrewsByExcenterAndNextIsQv) {
    struct TCase {
        const char* Par;
        TSW::TKind Kind;
        const char* Screws;
    };
    const TCase cases[] = {
        {"Excenter=2 NextIsQv=True", TSW::kExcenter,
         "ZS.M6x20 34.5 10; NN.M6x20 24 -10; NN.M6x20 45 -10"},
        {"", TSW::kStandard, "ZS.M6x12 34.5 3.5; NN.M6x20 24 -5; NN.M6x15 45 -5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Par);
        std::unique_ptr<TSW> w = Make("TQvKTRX_ShimwinkelMBS20", c.Par);
        EXPECT_EQ(w->Kind(), c.Kind);
        // ASSERT rather than EXPECT, since Child(1) is used below and must exist.
        ASSERT_EQ(ChildClasses(*w), "TQvKTRX_ShimwinkelCustom.TBasePart TQvGroup");
        EXPECT_EQ(w->Child(1)->Name(), "Verschraubung für 720826");
        // The group hangs on the body's top: places relative to it.
        const TVector3D top = w->Child(1)->Position();
        std::string s;
        for (int i = 0; i < w->Child(1)->ChildCount(); ++i) {
            // The cast to a reference throws for a child that is not a screw, so a foreign part in
            // the group fails the test instead of being skipped.
            const auto& sc = dynamic_cast<const TQvSchraube&>(*w->Child(1)->Child(i));
            const TVector3D p = sc.Position();
            // Components 0 and 2, X and Z, are written relative to the top; Y is not compared.
            s += (s.empty() ? "" : "; ") + sc.Key() + " " + FloatToStrDec3(p[0] - top[0]) + " " +
                 FloatToStrDec3(p[2] - top[2]);
        }
        EXPECT_EQ(s, c.Screws);
    }
}

// No model file is written here, so the body is made of volumes. The web starts at X 10, where the
// column from -10 to 10 ends, and reaches X 50, the value of OffsetX. The column is 45 high, which
// is both OffsetZ and the height of the top point.
TEST_F(QvKolbrinShimwinkel, BodyOfTwoBoxesWithoutStepModel) {
    std::unique_ptr<TSW> w = Make("TQvKTRX_ShimwinkelMBS20", "");
    EXPECT_TRUE(w->Tagged(tgNoSubtree));
    EXPECT_EQ(w->OffsetX(), 50);
    EXPECT_EQ(w->OffsetZ(), 45);
    const TQvElement& b = *w->Base();
    EXPECT_EQ(b.Name(), "ShimwinkelMBS20");
    EXPECT_EQ(b.BaseArtNr(), "720826");
    EXPECT_TRUE(HasTop(b, {0, 0, 45}));
    ASSERT_EQ(ChildClasses(b), "TQvKTRX_ShimwinkelCustom.TBaseVolume");
    const TQvElement& v = *b.Child(0);
    ASSERT_EQ(v.ChildCount(), 2);
    EXPECT_EQ(v.Child(0)->Name(), "Verschraubungssteg");
    EXPECT_TRUE(HasBox(*v.Child(0), {10, -10, 0}, {50, 10, 10}));
    EXPECT_EQ(v.Child(1)->Name(), "Anlagesäule");
    EXPECT_TRUE(HasBox(*v.Child(1), {-10, -10, 0}, {10, 10, 45}));
    // The const_cast is there because WrittenSection takes a non-const element.
    std::vector<std::string> lines = WrittenSection(const_cast<TQvElement&>(b));
    // std::find compares whole lines, so "Typ=Shimwinkel" must stand alone on its line.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Typ=Shimwinkel"), lines.end());
    std::unique_ptr<TSW> wqj = Make("TQvKTRX_ShimwinkelWQJ", "");
    EXPECT_TRUE(HasBox(*wqj->Base()->Child(0)->Child(0), {12.5, -12.5, 0}, {49.5, 12.5, 15}));
}

TEST_F(QvKolbrinShimwinkel, StepModelFoundWithoutRegardToCase) {
    const std::string dir = JoinPath(AppResDir(), "STP");
    ForceFolderPath(dir);
    // The extension is written in capitals, and the number is the article number of the class made
    // below. Two lines are enough content for the lookup.
    WriteTextFile(JoinPath(dir, "720828.STP"), "ISO-10303-21;\nEND-ISO-10303-21;\n");
    EXPECT_FALSE(TSW::FindResStep("720828").empty());
    // A name with a path part finds nothing, even though the plain number is found.
    EXPECT_TRUE(TSW::FindResStep("../720828").empty());
    std::unique_ptr<TSW> w = Make("TQvKTRX_Shimwinkel20x20", "");
    ASSERT_EQ(ChildClasses(*w->Base()), "TQvKTRX_ShimwinkelCustom.TBaseObject");
    EXPECT_EQ(w->Base()->Child(0)->Name(), "Base");
    EXPECT_EQ(w->Base()->Child(0)->BaseArtNr(), "720828");
    std::unique_ptr<TQvElement> c = TQvElement::Clone(*w);
    // The clone's Base() must point at the clone's own first child; a pointer carried over from
    // the original would fail here.
    EXPECT_EQ(static_cast<TSW&>(*c).Base(), c->Child(0));
}
} // namespace

namespace {
// Every class of the adjusting, crank, face-plate and shim-angle units, read from lines as a
// reload reads them: it builds or raises the element's minor error, never an assertion.
TEST(QvKolbrinAdjustingParts, LinesNeverAssert) {
    TTestAppFolders folders{"Qv-Tessaro-Kit"};
    // Prefixes of class names. They may overlap, as "TQvKTRX_Shim" also covers
    // "TQvKTRX_Shimwinkel", because a class is only marked as matching, not counted per prefix.
    const char* families[] = {"TQvKTRX_Crankplate",  "TQvKTRX_Stirnplatte", "TQvKTRXStirnplatte",
                              "TQvKTRX_RefBall",     "TQvKTRX_Shimwinkel",  "TQvKTRX_ZVerstell",
                              "TQvKTRX_Stirnquader", "TQvKTRX_Shim",        "TQvKTRX_DummyXYZ",
                              "TQvKTRX_Verstell",    "TQvKTRXVerstell"};
    // Valid lines mixed with odd ones: a negative height, a negative KQZ, an unknown SubType and
    // one line without a profile.
    const char* lines[] = {"Profil=apNone",
                           "Profil=apKB40D SubType=2XY LocalRZ=90",
                           "Profil=apKB25D SubType=\"vzKTRXSpacer10\" ActiveHeight=9",
                           "Profil=apKB40T SubType=\"vzKTRXHub40\" ActiveHeight=-3",
                           "Profil=apQv25D SubType=\"vzKTRXHub10\" KQZ=2",
                           "Profil=apNone Excenter=2 NextIsQv=True",
                           "SubType=X",
                           "Profil=apKB25D KQZ=-4 SubType=3XY"};
    int built = 0;
    for (const TKolbrinRegisterRow& r : KolbrinRegister()) {
        const std::string name = r.Class->Name();
        bool mine = false;
        for (const char* f : families) {
            // rfind with position 0 matches at the start of the name only, so "TQvKTRX_Verstell"
            // does not take in "TQvKTRX_ZVerstell".
            mine = mine || name.rfind(f, 0) == 0;
        }
        if (!mine || !r.Class->CanCreate()) {
            continue;
        }
        for (const char* l : lines) {
            SCOPED_TRACE(name + " " + l);
            // Only eMinor is caught. Any other exception leaves the loop and fails the test, with
            // class and line named by the trace.
            try {
                std::unique_ptr<TQvElement> e = CreateByName(name, l);
                e->AfterCreateByParam();
                std::unique_ptr<TQvElement> c = TQvElement::Clone(*e);
                EXPECT_EQ(c->ChildCount(), e->ChildCount());
                (void)e->GetAdditionalQvParams();
                // Reached only when creation, cloning and the parameter query all ended without an
                // exception.
                ++built;
            } catch (const TQvElement::eMinor&) {
            }
        }
    }
    // Guards against an empty pass: if the prefixes matched no class, or nearly every line were
    // refused, the loop alone would still succeed.
    EXPECT_GT(built, 100);
}
} // namespace

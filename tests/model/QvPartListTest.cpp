// The part-list file: its summary, the element sections' numbers, and the connections found
// between touching cuboids.
#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "IAComm.h"
#include "QvPartList.h"
#include "QvQuader.h"
#include "QvUtils.h"
#include "SysIniFile.h"

namespace {
// The profile's cuboids are 50 wide and high.
constexpr double W = 50;

// Struts of the 25 profile are placed so that they touch, or just miss, each other. RelationCode
// is then checked pair by pair, and WritePartList writes the whole tree to an ini file that is
// read back. The file holds a summary "Qv" and, when connections are searched, a summary "VB" with
// the sections "VB1", "VB2" and so on. The temporary folder and the root container belong to each
// test alone.
class QvPartList : public TBuilderTest {
protected:
    // The strut goes into Root unless another container is given. That container owns it, and the
    // returned pointer is valid until the strut is deleted there.
    TQvElement* Strut(const std::string& Name, const TVector3D& At, double Len, TQvAlign A = alX,
                      TQvContainer* C = nullptr) {
        auto q = TQvQuader::CreateQuaderFromProfile(Name, apQv25D, Len, A, qcmVarLength);
        q->Move(At);
        return (C ? C : &Root)->Add(std::move(q));
    }
    std::string File() const { return Tmp / "Qv.txt"; }
    TTempFolder Tmp;
    TQvContainer Root{"root", apNone, true};
};

TEST_F(QvPartList, RelationCodes) {
    struct TCase {
        const char* Why;
        TVector3D At;
        double Len;
        TQvAlign Align;
        bool AllowX;
        const char* Code;
        const char* Back;
    };
    // The first strut: 100 long in X from the origin.
    const TCase cases[] = {
        {"end to end along its own axis", {100, 0, 0}, 100, alX, false, "S", "S"},
        {"parallel side by side", {0, W, 0}, 100, alX, false, "P", "P"},
        {"a cross strut against its side", {25, W, 0}, 100, alY, false, "M", "S"},
        {"apart", {0, W + 5, 0}, 100, alX, false, "", ""},
        {"touching on two axes", {100, W, 0}, 100, alX, true, "X", "X"},
        {"touching on two axes, X not allowed", {100, W, 0}, 100, alX, false, "", ""},
    };
    TQvElement& a = *Strut("a", ZeroVector3D, 100);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TQvElement& b = *Strut("b", c.At, c.Len, c.Align);
        {
            // The tolerance is 0.1, so the gap of 5 in the case "apart" is clearly no contact.
            const TEpsOrientationScope eps(0.1);
            EXPECT_EQ(RelationCode(a, b, c.AllowX), c.Code);
            EXPECT_EQ(RelationCode(b, a, c.AllowX), c.Back);
        }
        Root.Delete(Root.IndexOf(&b));
    }
}

TEST_F(QvPartList, FileWithConnections) {
    {
        // Leftovers of an earlier file: sections starting with Qv, in any case, or VB have to go,
        // while a foreign section stays. The block closes the file before the part list is written
        // to it.
        TSysIniFile old(File(), TSysIniFile::iReadWrite);
        old.WriteString("QvAlt", "x", "1");
        old.WriteString("qv-0099", "x", "1");
        old.WriteString("VB7", "Typ", "S");
        old.WriteString("Anderes", "x", "1");
    }
    const std::string app = AppInfoText;
    AppInfoText = "Qv-Tessaro 1.0 (1)";
    auto* g = Root.Add(std::make_unique<TQvContainer>("g", apNone, true));
    TQvElement* a = Strut("a", ZeroVector3D, 100, alX, g);
    TQvElement* b = Strut("b", {100, 0, 0}, 100);
    TQvElement* c = Strut("c", {75, W, 0}, 100, alY);
    // This strut and the next two each touch "a" on a different side. Without their tag or show
    // mode they would add connections to the three expected.
    Strut("no-connector", {0, -W, 0}, 100)->SetTag(tgNoVerbinder);
    Strut("hidden", {0, 0, W}, 100)->SetShowMode(TQvElement::smaNoShow);
    Strut("not written", {0, 0, -W}, 100)->SetTag(tgNoWrite);
    // SetEpsOrientation returns the previous value. The odd 0.5 is set to see whether it is back
    // after WritePartList, and the same call then restores the original.
    const double eps = TQvUtils::SetEpsOrientation(0.5);
    WritePartList(Root, File(), true);
    EXPECT_DOUBLE_EQ(TQvUtils::SetEpsOrientation(eps), 0.5) << "the tolerance is restored";
    AppInfoText = app;

    TSysIniFile ini(File(), TSysIniFile::iReadOnly);
    EXPECT_EQ(ini.ReadInteger("Qv", "N"), 4) << "the container and three struts";
    EXPECT_EQ(ini.ReadInteger("Qv", "Precision"), 8);
    EXPECT_EQ(ini.ReadString("Qv", "App"), "Qv-Tessaro 1.0 (1)");
    EXPECT_FALSE(ini.SectionExists("QvAlt"));
    EXPECT_FALSE(ini.SectionExists("qv-0099"));
    EXPECT_FALSE(ini.SectionExists("VB7"));
    EXPECT_TRUE(ini.SectionExists("Anderes"));
    ASSERT_EQ(ini.ReadInteger("VB", "N"), 3);
    struct TRow {
        const char* Section;
        const char* Typ;
        std::vector<TQvElement*> Members;
    };
    // "a" and "b" meet end to end at X = 100, and "c" covers X from 75 to 125 at their side,
    // across the joint. The three ends form SSS. In addition "c" pushes its end against each side,
    // giving two MS. The contact of "a" and "b" alone gets no section of its own.
    const TRow rows[] = {
        {"VB1", "SSS", {a, b, c}},
        {"VB2", "MS", {a, c}},
        {"VB3", "MS", {b, c}},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Section);
        EXPECT_EQ(ini.ReadString(r.Section, "Typ"), r.Typ);
        // The loop runs to three for each row, so a pair is also checked for having no third
        // member.
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string n = std::to_string(k + 1);
            if (k < r.Members.size()) {
                EXPECT_EQ(ini.ReadInteger(r.Section, "E" + n), r.Members[k]->IdQVX());
                EXPECT_EQ(ini.ReadString(r.Section, "Info" + n),
                          r.Members[k]->ClassName() + " " + r.Members[k]->TreeInfo());
            } else {
                EXPECT_EQ(ini.ReadString(r.Section, "E" + n), "");
            }
        }
    }
}

TEST_F(QvPartList, WithoutConnectionsAndAfterErrors) {
    Strut("a", ZeroVector3D, 100);
    Strut("b", {100, 0, 0}, 100);
    WritePartList(Root, File(), true);
    // The second run writes to the same file, so the connections of the first must be removed even
    // though no new ones are searched.
    WritePartList(Root, File(), false);
    {
        TSysIniFile ini(File(), TSysIniFile::iReadOnly);
        EXPECT_EQ(ini.ReadInteger("Qv", "N"), 2);
        EXPECT_FALSE(ini.SectionExists("VB")) << "no summary without the search";
        EXPECT_FALSE(ini.SectionExists("VB1")) << "and the old connections are gone";
    }

    // TreeInfo goes into the connection entries, so an error thrown here strikes in the middle of
    // writing.
    struct TFailing : TQvElement {
        using TQvElement::TQvElement;
        std::string TreeInfo() override { throw Exception("kaputt"); }
    };
    auto f = std::make_unique<TFailing>("f", apQv25D, true);
    f->SetLWH(100, W, W);
    f->AddLocalBox(0, 0, 0, 100, W, W);
    // The second strut ends at X = 200. The failing element has to touch it there to become part
    // of a connection.
    f->Move({200, 0, 0});
    Root.Add(std::move(f));
    const double eps = TQvUtils::SetEpsOrientation(0.5);
    EXPECT_THROW(WritePartList(Root, File(), true), Exception);
    EXPECT_DOUBLE_EQ(TQvUtils::SetEpsOrientation(eps), 0.5) << "restored after the error";
}
} // namespace

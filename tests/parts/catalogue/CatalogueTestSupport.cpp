// The checks of the catalogue part kinds.
#include "CatalogueTestSupport.h"

#include <cmath>
#include <filesystem>

#include "QvCatalogueConfig.h"
#include "QvKoerper.h"
#include "SysWin.h"
#include "QvZylinder.h"
#include "RtlClasses.h"
#include "SysIniFile.h"

// Builds catalogue parts from their creation texts and compares what they report, draw and write
// with expected values. The checks return an assertion result that carries the first mismatch, so
// a test can stream its own context behind it. The fixture writes this table to the resources
// folder and loads it into the global configuration, which the parts consult when they are
// created; the table must therefore be in place before the first part is made. The text ends in a
// line break, so a test can append further sections to it.
const char* const TestKitTables = "[Fuss]\n"
                                  "240201=24 4\n"
                                  "240205=39 8\n"
                                  "[Kranoese]\n"
                                  "240211=80\n"
                                  "[Abstimmblock]\n"
                                  "50=222102\n"
                                  "80=224102\n"
                                  "100=225102\n"
                                  "[QAdapter]\n"
                                  "apSW100Qv40=280131\n"
                                  "[RingDruck]\n"
                                  "80451=D2\n"
                                  "250105=19\n"
                                  "[GabelKlein]\n"
                                  "715634=1\n"
                                  "[GabelVersetzt]\n"
                                  "886078=1\n"
                                  "[KnieVerl]\n"
                                  "899452=1\n"
                                  "250113=5\n";

// The expectation is not fatal: an unknown class marks the test as failed and still returns a null
// pointer, so a caller that goes on must check it. A text the kind refuses leaves here as the
// element's eMinor exception.
std::unique_ptr<TQvElement> CreatePart(const std::string& Class, const std::string& Text) {
    std::unique_ptr<TQvElement> e = TQvElement::CreateByClassName(Class, Text);
    EXPECT_TRUE(e) << Class << " is no registered kind";
    return e;
}

// The element fills a list set up with its own dimensions and matrix. Only the points are copied
// out, in the order the element made them, so the result outlives the list.
std::vector<TVector3D> PickCorners(TQvElement& E) {
    TLocalPickCorner::TList l(&E, E.Len(), E.Wid(), E.Hei(), E.TM());
    E.MakeCorners(l);
    std::vector<TVector3D> res;
    for (const auto& c : l) {
        res.push_back(c->P());
    }
    return res;
}

std::string WrittenKey(TQvElement& E, const std::string& Key) {
    TSysIniFile ini;
    int n = 0;
    E.WriteQVX(ini, n);
    if (!ini.EntryExists("Qv-0001", Key)) {
        return "<none>";
    }
    return ini.ReadString("Qv-0001", Key);
}

testing::AssertionResult NearVec(const TVector3D& A, const TVector3D& B, double Eps) {
    for (int i = 0; i < 3; ++i) {
        // The comparison is negated so that a NaN coordinate fails: NaN <= Eps is false. A
        // difference of exactly Eps still passes.
        if (!(std::abs(A[i] - B[i]) <= Eps)) {
            return testing::AssertionFailure()
                   << "(" << A[0] << ", " << A[1] << ", " << A[2] << ") against (" << B[0] << ", "
                   << B[1] << ", " << B[2] << ")";
        }
    }
    return testing::AssertionSuccess();
}

// Compares in a fixed order, box, docking points, corners, then keys, and stops at the first
// difference, so one message may hide later ones.
testing::AssertionResult IsPart(TQvElement& E, const TPartCase& C) {
    auto fail = [&](const std::string& What, const testing::AssertionResult& R) {
        return testing::AssertionFailure() << What << ": " << R.message();
    };
    if (auto r = NearVec(E.MinVector(), C.Min); !r) {
        return fail("box min", r);
    }
    if (auto r = NearVec(E.MaxVector(), C.Max); !r) {
        return fail("box max", r);
    }
    if (auto r = NearVec(E.StackPlus(), C.StackPlus); !r) {
        return fail("StackPlus", r);
    }
    if (auto r = NearVec(E.StackMinus(), C.StackMinus); !r) {
        return fail("StackMinus", r);
    }
    const std::vector<TVector3D> corners = PickCorners(E);
    // The counts must agree before the loop, which uses the same index in both lists. Corners are
    // compared position by position, so the same points in another order fail.
    if (corners.size() != C.Corners.size()) {
        return testing::AssertionFailure()
               << corners.size() << " corners against " << C.Corners.size();
    }
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (auto r = NearVec(corners[i], C.Corners[i]); !r) {
            return fail("corner " + std::to_string(i), r);
        }
    }
    TSysIniFile ini;
    int n = 0;
    E.WriteQVX(ini, n);
    for (const auto& [key, value] : C.Keys) {
        const std::string expected = key == "Typ" && value.empty() ? "<none>" : value;
        const std::string actual =
            ini.EntryExists("Qv-0001", key) ? ini.ReadString("Qv-0001", key) : "<none>";
        if (actual != expected) {
            return testing::AssertionFailure()
                   << "key " << key << ": \"" << actual << "\" against \"" << expected << "\"";
        }
    }
    return testing::AssertionSuccess();
}

// Runs before each test, so a table replaced by one test does not reach the next. The Folders
// member is constructed before SetUp is called.
void TCatalogueTest::SetUp() {
    TSolidsDrawTest::SetUp();
    UseKitTables(TestKitTables);
}

// The configuration is global and outlives the fixture, so it is emptied here, before the base
// class takes down its own part.
void TCatalogueTest::TearDown() {
    QvCatalogueConfig().Clear();
    TSolidsDrawTest::TearDown();
}

void TCatalogueTest::UseKitTables(const std::string& Text) {
    const std::string f = TTestAppFolders::Res("kit-tables.ini");
    // The old file goes first in either case. With an empty text nothing is written afterwards,
    // and the load below meets a missing file, which is how the tests reach the fallbacks.
    std::filesystem::remove(f);
    if (!Text.empty()) {
        WriteTextFile(f, Text);
    }
    // The path comes from KitTablesFileName() and not from f, so the text takes effect only while
    // both name the same file.
    QvCatalogueConfig().LoadFromFile(KitTablesFileName());
}

// Z changes fastest, then Y, then X: the corner at index 4·ix + 2·iy + iz. For a box from 0 to 1
// the list starts (0,0,0), (0,0,1), (0,1,0), (0,1,1). IsPart compares by position, so the nesting
// of the loops is part of the result.
std::vector<TVector3D> BoxCorners(double X0, double Y0, double Z0, double X1, double Y1,
                                  double Z1) {
    std::vector<TVector3D> res;
    for (double x : {X0, X1}) {
        for (double y : {Y0, Y1}) {
            for (double z : {Z0, Z1}) {
                res.push_back({x, y, z});
            }
        }
    }
    return res;
}

// A is taken by value, so the caller's list stays as it was; B's corners follow A's in unchanged
// order.
std::vector<TVector3D> operator+(std::vector<TVector3D> A, const std::vector<TVector3D>& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

std::string ChildList(TQvElement& E) {
    auto* c = dynamic_cast<TQvContainer*>(&E);
    if (!c) {
        return "<no container>";
    }
    std::string res;
    for (int i = 0; i < c->Count(); ++i) {
        TQvElement* k = (*c)[i];
        // The separator stands before every child but the first. An empty slot is written as "nil"
        // followed by the space and no name, and an empty container gives an empty string.
        res += (i ? ", " : "") + std::string(k ? k->ClassName() : "nil") + " " +
               (k ? k->Name() : std::string());
    }
    return res;
}

TQvKoerper& PlateBodyAt(TQvElement& E, int I) {
    auto* c = dynamic_cast<TQvContainer*>(&E);
    // An element that is no container, an index at or past the count and a child of another class
    // all end in a null pointer here, and so in the one exception below. The reference returned
    // belongs to the container and is valid only as long as that child.
    auto* b = c && I < c->Count() ? dynamic_cast<TQvKoerper*>((*c)[I]) : nullptr;
    if (!b) {
        throw std::runtime_error("child " + std::to_string(I) + " is no plate body");
    }
    return *b;
}

// Lists the contours first and the texts after them, each in the face's own order, so an expected
// list must keep that order. A null face gives one marker line instead of a crash.
std::vector<std::string> FaceFeatures(TQvFlaeche* F) {
    std::vector<std::string> res;
    if (!F) {
        res.push_back("<no face>");
        return res;
    }
    auto n3 = [](double V) { return FloatToStrDec3(V); };
    TStrucFace& s = F->Face();
    // Starts at 1: contour 0 is not reported as a feature.
    for (int i = 1; i < s.Count(); ++i) {
        TFaceContour& c = s.Contour(i);
        // Called before the extents of the contour are read. Position and radius come from these
        // extents: X from 10 to 20 gives the centre 15 and the radius 5.
        c.Prepare1();
        const std::string at =
            n3(c.DimX().Mid()) + " " + n3(c.DimY().Mid()) + " " + n3(c.DimX().Len() / 2) + " ";
        if (c.Mode() == focClosedNap) {
            res.push_back("stud " + at + n3(c.Height()[2]));
        } else {
            // The sign is turned for a bore, so a Z of -8 is listed as a depth of 8, while a stud
            // keeps its Z as it is. Every mode other than focClosedNap lands here, and of these
            // every one but focClosedBoring is listed as open.
            res.push_back("bore " + at + n3(-c.Height()[2]) +
                          (c.Mode() == focClosedBoring ? " closed" : " open"));
        }
    }
    for (int i = 0; i < s.TextCount(); ++i) {
        const TFaceText& t = s.Text(i);
        res.push_back("text " + n3(t.X()) + " " + n3(t.Y()) + " " + n3(t.H()) + " " + t.Text());
    }
    return res;
}

testing::AssertionResult HasGlobalBox(TQvElement& E, const TVector3D& Min, const TVector3D& Max) {
    if (auto r = NearVec(E.MinVector(), Min, 1e-3); !r) {
        return testing::AssertionFailure() << E.Name() << " min " << r.message();
    }
    if (auto r = NearVec(E.MaxVector(), Max, 1e-3); !r) {
        return testing::AssertionFailure() << E.Name() << " max " << r.message();
    }
    return testing::AssertionSuccess();
}

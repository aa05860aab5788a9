// Tests of the STL writer: head and count of both forms, the fan of a polygon, the slot of the
// detail level, what byte code adds, and files read back through the kernel's STL reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ExportsTestSupport.h"
#include "GlxTestSupport.h"
#include "OccWireTestSupport.h"
#include "OpenBinary.h"
#include "OpenSTLWriter.h"
#include "QvBase.h"
#include "SysSTL.h"
#include "SysStream.h"
#include "ocd.StlAPI.h"

namespace {

// memcpy is used because the offset need not be a multiple of 4, as with 90 in the offset test.
// The caller has to make sure that four bytes are there.
std::uint32_t CountAt(const TMemoryStream& S, std::size_t Offset) {
    std::uint32_t n = 0;
    std::memcpy(&n, S.Data().data() + Offset, 4);
    return n;
}

// The facets of a binary file image from the record offset on.
std::vector<TSysSTLFacet> Facets(const TMemoryStream& S, std::size_t First) {
    std::vector<TSysSTLFacet> r;
    // A record has 50 bytes: twelve singles and a two-byte attribute. An incomplete record at the
    // end is left out, so the tests check the number of facets as well.
    for (std::size_t p = First; p + 50 <= S.Data().size(); p += 50) {
        r.emplace_back();
        r.back().LoadFromBytes(S.Data().data() + p);
    }
    return r;
}

// Compares in the order of the file, normal first, so a facet with the right corners in another
// order fails. The attribute has to be 0.
testing::AssertionResult IsFacet(const TSysSTLFacet& F, const TVector3D& A, const TVector3D& B,
                                 const TVector3D& C, const TVector3D& N) {
    const TVector3D want[] = {N, A, B, C};
    const TVector3D got[] = {F.N3(), F.A3(), F.B3(), F.C3()};
    for (int i = 0; i < 4; ++i) {
        if (VectorLength3D(SubtractVector3D(want[i], got[i])) > 1e-6) {
            return testing::AssertionFailure()
                   << "vector " << i << " (normal, A, B, C) is (" << got[i][0] << ", " << got[i][1]
                   << ", " << got[i][2] << "), expected (" << want[i][0] << ", " << want[i][1]
                   << ", " << want[i][2] << ")";
        }
    }
    return F.FAttrCount == 0 ? testing::AssertionSuccess()
                             : testing::AssertionFailure() << "attribute " << F.FAttrCount;
}

// Runs counterclockwise seen from +Z, which gives the normal (0, 0, 1) expected below.
const std::vector<TVector3D> kQuad = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};

class StlWriter : public TGlxTest {};

TEST_F(StlWriter, EmptyHandlerWritesHeadAndZeroCount) {
    // The handler lives in an inner block because its destructor completes the file; the stream
    // may be checked only after that.
    TMemoryStream bin;
    { TSTLHandler h(bin, false); }
    // 80 bytes of head and 4 of count; the part of the head behind the text is filled with zeros.
    ASSERT_EQ(bin.Size(), 84);
    const std::string head = "Qv-Tessaro STL-Export";
    EXPECT_EQ(bin.DataString().substr(0, head.size()), head);
    EXPECT_EQ(bin.DataString().substr(head.size(), 80 - head.size()),
              std::string(80 - head.size(), '\0'));
    EXPECT_EQ(CountAt(bin, 80), 0u);

    TStringStream text;
    { TSTLHandler h(text, true); }
    EXPECT_EQ(text.DataString(), "solid\r\nendsolid\r\n");
    TMemoryStream notText;
    // The text form needs a string stream, and the constructor refuses another kind with
    // std::bad_cast.
    EXPECT_THROW(TSTLHandler(notText, true), std::bad_cast);
}

TEST_F(StlWriter, QuadrilateralBecomesAFanPlacedByTheMatrix) {
    auto e = ConvexFacesEntry({kQuad});
    TMemoryStream bin;
    {
        TSTLHandler h(bin, false);
        h.SetTM(TCreateMatrix::TXYZ(10, 0, 5));
        h.CallItem("E", e.get());
        EXPECT_EQ(h.Count(), 2u);
    }
    EXPECT_EQ(CountAt(bin, 80), 2u);
    const auto f = Facets(bin, 84);
    ASSERT_EQ(f.size(), 2u);
    // The fan keeps corner 0 and takes the others in pairs: (0, 1, 2) and (0, 2, 3). The matrix
    // moves the corners by (10, 0, 5) and leaves the normal as it is.
    EXPECT_TRUE(IsFacet(f[0], {10, 0, 5}, {12, 0, 5}, {12, 1, 5}, {0, 0, 1}));
    EXPECT_TRUE(IsFacet(f[1], {10, 0, 5}, {12, 1, 5}, {10, 1, 5}, {0, 0, 1}));

    TStringStream text;
    {
        TSTLHandler h(text, true);
        h.CallItem("E", e.get());
    }
    const std::string t = text.DataString();
    EXPECT_EQ(t.rfind("solid\r\nfacet normal ", 0), 0u) << t;
    // The two closing lines have 10 characters each, with their line ends.
    EXPECT_EQ(t.substr(t.size() - 20), "endfacet\r\nendsolid\r\n");
    TMemoryStream parsed(t);
    std::vector<TSysSTLFacet> back;
    TSysSTLReader reader([&](TSysSTLReader& r) { back.push_back(r.CurrFacet()); });
    ASSERT_TRUE(reader.Execute(parsed));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(IsFacet(back[1], {0, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}));
}

// Unplaced entries take a path of their own; their bytes are those of the same fans written one
// by one, over more facets than one batch holds, a fan of five points, a face without area and
// corners at the single's limit. Placed or given beyond that limit, a corner becomes infinite.
TEST_F(StlWriter, UnplacedEntriesWriteTheBytesOfTheirFans) {
    // 150 triangles, a five-point fan of 3 facets and two single triangles make the 155 facets
    // expected below.
    std::vector<std::vector<TVector3D>> faces;
    for (int i = 0; i < 150; ++i) {
        faces.push_back({{i * 0.1, 0, 0}, {i * 0.1 + 1, 0.3, 0.5}, {i * 0.1, 1, -0.25}});
    }
    faces.push_back({{0, 0, 0}, {2, 0, 0}, {3, 1, 1}, {2, 2, 0}, {0, 2, 0}});
    faces.push_back({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    faces.push_back({{3.4e38, 0, 0}, {-3.4e38, 1, 0}, {0, 0, 3.4e38}});
    auto e = ConvexFacesEntry(faces);
    TMemoryStream direct, fans;
    {
        TSTLHandler h(direct, false);
        h.CallItem("E", e.get());
        EXPECT_EQ(h.Count(), 155u);
    }
    {
        TSTLHandler h(fans, false);
        for (const auto& f : faces) {
            std::vector<TVector3D> singles;
            for (const TVector3D& v : f) {
                // WriteFan takes doubles, so the corners are first rounded to single; the
                // unrounded ones could give normals that differ in their last bits, and the
                // comparison is byte by byte.
                singles.push_back(
                    {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
            }
            h.WriteFan(singles);
        }
    }
    EXPECT_EQ(direct.Data(), fans.Data());

    TMemoryStream placed;
    {
        TSTLHandler h(placed, false);
        // 3.4e38 + 1e38 is beyond the largest single, about 3.403e38, and becomes infinite, while
        // corner B with -3.4e38 + 1e38 = -2.4e38 stays finite.
        h.SetTM(TCreateMatrix::TXYZ(1e38, 0, 0));
        h.CallItem("E", ConvexFacesEntry({faces.back()}).get());
    }
    const auto f = Facets(placed, 84);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].A3()[0], std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(f[0].B3()[0])) << f[0].B3()[0];

    TMemoryStream wide;
    {
        TSTLHandler h(wide, false);
        h.WriteFan({{1e39, 0, 0}, {-1e39, 1, 0}, {0, 0, 1}});
    }
    const auto w = Facets(wide, 84);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].A3()[0], std::numeric_limits<double>::infinity());
    EXPECT_EQ(w[0].B3()[0], -std::numeric_limits<double>::infinity());
}

TEST_F(StlWriter, WhatAddsNoFacet) {
    TMemoryStream bin;
    TSTLHandler h(bin, false);
    // A fan of n points has n - 2 triangles, so one and two points must give none.
    h.WriteFan({{0, 0, 0}});
    h.WriteFan({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(h.Count(), 0u) << "polygons of one and two points";
    h.CallItem("none", nullptr);

    K.SetDetails(dcLight);
    // Only the normal slot is filled. With light details the handler finds nothing and does not
    // fall back on the other slot; after the switch to normal the same entry gives its 2 facets.
    auto normalOnly = ConvexFacesEntry({kQuad}, oblFacesNormal);
    h.CallItem("E", normalOnly.get());
    EXPECT_EQ(h.Count(), 0u) << "the light slot is empty";
    K.SetDetails(dcNormal);
    h.CallItem("E", normalOnly.get());
    EXPECT_EQ(h.Count(), 2u);

    auto listEntry = std::make_unique<TOpenBinaryLibEntry>("L");
    auto list = std::make_unique<TOpenBinaryList>(true);
    list->Add(std::make_unique<TOpenBinaryConvexFaces>());
    listEntry->SetClasses(oblFacesNormal, std::move(list));
    const auto size = bin.Size();
    h.CallItem("L", listEntry.get());
    // The count stays at the 2 of the call before, and the size shows that no bytes were written
    // for the list either.
    EXPECT_EQ(h.Count(), 2u) << "a plain list";
    EXPECT_EQ(bin.Size(), size);
}

// A disk that fills during the export: the failure reaches the caller at the first write that
// does not fit, and nothing writes again, neither the rest of the facets nor the destructor.
TEST_F(StlWriter, AFullDiskStopsAtTheFirstFailedWrite) {
    struct Case {
        const char* Why;
        int64_t Room;
        int Fans;
    };
    // A four-point fan has 2 facets, so 4000 fans want 8000 where 3000 fit, and 1000 fans want
    // 2000 where 1500 fit. The 10 extra bytes let the next record begin but not end.
    const Case cases[] = {
        {"the head does not fit", 40, 1},
        {"full among the facets", 84 + 50 * 3000, 4000},
        {"full at the last facets", 84 + 50 * 1500 + 10, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        TFullDiskStream disk(c.Room);
        bool failed = false;
        try {
            // The handler is made inside the try block, so by the time the exception is caught its
            // destructor has run, and WritesAfterFailure covers that too.
            TSTLHandler h(disk, false);
            for (int i = 0; i < c.Fans; ++i) {
                h.WriteFan(
                    {{0, 0, double(i)}, {1, 0, double(i)}, {1, 1, double(i)}, {0, 1, double(i)}});
            }
            // Called by hand because a failure of the last write can reach the caller only from
            // here; a destructor must not throw.
            h.Finish();
        } catch (const EWriteError&) {
            failed = true;
        }
        EXPECT_TRUE(failed);
        EXPECT_EQ(disk.WritesAfterFailure, 0);
        EXPECT_LE(disk.Size(), c.Room);
    }
    // room enough: the end and the count are written by Finish, once
    TFullDiskStream disk(84 + 50 * 2);
    {
        TSTLHandler h(disk, false);
        h.WriteFan(kQuad);
        h.Finish();
        // The second call, and the destructor after it, must write nothing: the disk has room for
        // exactly two facets.
        h.Finish();
    }
    EXPECT_EQ(disk.Size(), 84 + 50 * 2);
    EXPECT_EQ(CountAt(disk, 80), 2u);
    EXPECT_EQ(disk.WritesAfterFailure, 0);
}

TEST_F(StlWriter, HeadAtAnOffsetKeepsItsCountThere) {
    // The ten bytes before the head move the count from 80 to 90. The count is filled in last, so
    // the stream ends up at 94 and not at its end; whoever wants to append has to go there first.
    TMemoryStream bin;
    bin.WriteString("0123456789");
    auto e = ConvexFacesEntry({kQuad});
    {
        TSTLHandler h(bin, false);
        h.CallItem("E", e.get());
    }
    ASSERT_EQ(bin.Size(), 10 + 84 + 2 * 50);
    EXPECT_EQ(CountAt(bin, 90), 2u);
    EXPECT_EQ(bin.Position(), 94) << "directly behind the count";
    EXPECT_EQ(bin.DataString().substr(0, 10), "0123456789");
}

TEST_F(StlWriter, ByteCodeGivesItsFacesAndSpheres) {
    // Counts the facets that a piece of drawing code gives once it is recorded and handed to the
    // handler. The stream is declared before the handler, whose destructor still writes to it.
    // After the call the interpreting state must be off again.
    auto facesOf = [](const std::function<void()>& Draw) {
        auto e = ByteCodeEntry(Draw);
        TMemoryStream bin;
        TSTLHandler h(bin, false);
        h.CallItem("E", e.get());
        EXPECT_FALSE(IsGlxInterpreting());
        return h.Count();
    };
    const std::uint32_t square = facesOf(DrawUnitSquare);
    // A globe of 24 meridians and 12 bands: a triangle a meridian at each pole, two between
    // the parallels.
    constexpr std::uint32_t Globe = 2 * 24 + 2 * 24 * 10;
    EXPECT_EQ(square, 2u);
    EXPECT_EQ(facesOf([] {
                  DrawUnitSquare();
                  glxKugel(5);
                  glxBegin(GLPrim::LineStrip);
                  glxVertex3f(5, 5, 5);
                  glxVertex3f(6, 5, 5);
                  glxEnd();
                  glxBegin(GLPrim::Points);
                  glxVertex3f(7, 7, 7);
                  glxEnd();
              }),
              square + Globe)
        << "the ball as its globe; lines and points add nothing";
}

// The element model hands its visible parts to the handler, each placed by its matrix.
TEST_F(StlWriter, ElementTreeWritesThroughTheHandler) {
    TQvGroup g("G", apNone);
    TQvElement* a =
        g.Add(TQvElement::CreateLWH(TQvElement::StaticClass(), "A", apNone, 10, 20, 30));
    TQvElement* b =
        g.Add(TQvElement::CreateLWH(TQvElement::StaticClass(), "B", apNone, 10, 20, 30));
    TQvElement* hidden =
        g.Add(TQvElement::CreateLWH(TQvElement::StaticClass(), "H", apNone, 10, 20, 30));
    b->Move(100, 0, 0);
    hidden->SetTag(tgUnsichtbar);
    for (TQvElement* e : {a, b, hidden}) {
        // The hidden element is prepared as well, so it is its tag and not missing geometry that
        // keeps it out.
        e->PrepareDraw();
    }
    TMemoryStream bin;
    {
        TSTLHandler h(bin, false);
        g.SaveToSTL(h);
        EXPECT_EQ(h.Count(), 24u) << "two boxes of six quads";
    }
    float maxX = 0;
    for (const TSysSTLFacet& f : Facets(bin, 84)) {
        // The first three numbers of a facet are the normal, so 3, 6 and 9 are the X values of its
        // corners. B reaches from 100 to 110, its length being 10.
        maxX = std::max({maxX, f.FArr[3], f.FArr[6], f.FArr[9]});
    }
    EXPECT_EQ(maxX, 110) << "B placed at x 100";
}

// The kernel's reader takes both forms back with every triangle and corner.
class StlReadBack : public OcdShapeTest {
protected:
    // The base class here is not TGlxTest, so the trace kernel is activated by hand; normal
    // details select the slot that the entry is read from.
    void SetUp() override {
        OcdShapeTest::SetUp();
        TDrawKernel::ActivateKernel(&K);
        K.SetDetails(dcNormal);
    }
    // K is a member, so it has to be deactivated before the fixture and the kernel with it are
    // destroyed.
    void TearDown() override { TDrawKernel::DeactivateKernel(); }
    TTraceDrawKernel K;
};

TEST_F(StlReadBack, BothFormsKeepEveryTriangleAndCorner) {
    auto e = ConvexFacesEntry({kQuad, {{0, 0, 0}, {0, 1, 0}, {0, 0, 3}}});
    const auto dir = TestFolder();
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        const std::string file = dir / (text ? "t.stl" : "b.stl");
        {
            // A string stream serves both forms, as the text form takes no other.
            TStringStream s;
            {
                // The block ends before the file is saved, so the count or the closing line is in
                // the stream by then.
                TSTLHandler h(s, text);
                h.SetTM(TCreateMatrix::TXYZ(0, 0, 1));
                h.CallItem("E", e.get());
            }
            s.SaveToFile(file);
        }
        auto shape = TTopoDS_Shape::Create();
        ASSERT_TRUE(TStlAPI_Reader::Create()->Read_(*shape, file)) << FileBytes(file).size();
        // Two triangles of the quadrilateral and the single one; each comes back as a face of its
        // own.
        EXPECT_EQ(OcdShapeKernel::Count(*shape, TopAbs_FACE), 3);
        // The two polygons share two corners, which leaves five different points, moved up by 1:
        // (0, 0, 3) is found at (0, 0, 4).
        for (const TVector3D& p :
             {TVector3D{0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}, {0, 0, 4}}) {
            EXPECT_TRUE(HasVertex(*shape, p[0], p[1], p[2]));
        }
    }
}

} // namespace

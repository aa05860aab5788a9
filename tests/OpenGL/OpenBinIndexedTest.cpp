// Indexed vector sets and the indexed face and line records: merging, payload layout, groups,
// normals, drawing and headers from files.
#include <gtest/gtest.h>

#include <cstring>

#include "GlxTestSupport.h"
#include "OpenBinIndexedItems.h"
#include "OpenBinary.h"
#include "OpenUtils.h"
#include "QvTestSupport.h"
#include "RtlClasses.h"
#include "SysIndexedVectors.h"

namespace {
using TFace = TOpenBinaryIndexedFaceSet3D;
using TLine = TOpenBinaryIndexedLineSet3D;

TEST(TSysIndexedVectors, MergesAtThreeDecimals) {
    TSysIndexedVectors v;
    // Looking a vector up enters it into the vector list when its text is new. The index list
    // stays as it was, which is why ICount is only 2 further down.
    EXPECT_EQ(v.GetPointIndex({1, 2, 3}), 0);
    EXPECT_EQ(v.GetPointIndex({1.0004, 2, 3}), 0) << "written 1 2 3 as well";
    // Vectors are compared by their written text. 1.0004 rounds to 1 and meets entry 0, while
    // 1.0006 rounds to 1.001, a new text, and so opens entry 1.
    EXPECT_EQ(v.GetPointIndex({1.0006, 2, 3}), 1) << "written 1.001";
    EXPECT_EQ(v.AddIndex(TVector3D{1, 2, 3}), 0);
    // AddIndex put 0 into the index list and AddGroup adds the separator -1 behind it, so the list
    // reads 0, -1.
    v.AddGroup();
    EXPECT_EQ(v.VCount(), 2);
    EXPECT_EQ(v.GetVValues(1), "1.001 2 3");
    EXPECT_EQ(v.ICount(), 2);
    EXPECT_EQ(v.GetIValues(1), -1);
    EXPECT_EQ(TSysIndexedVectors::StringToVector3D(v.GetVValues(1)), (TVector3D{1.001, 2, 3}));
    EXPECT_EQ(TSysIndexedVectors::StringToVector3D("4 5", {7, 8, 9}), (TVector3D{4, 5, 9}))
        << "a missing token keeps the default";
}

// A set of the given vectors and index list, closed.
template <class T>
std::unique_ptr<T> MakeSet(std::initializer_list<TVector3D> V, std::initializer_list<int> Idx,
                           TColor C = clNone) {
    // The calls must run in this order: open, vectors, indices, close. The payload is written
    // section by section, and a section that has been left takes no more entries.
    auto s = std::make_unique<T>();
    s->OpenWrite(C);
    for (const TVector3D& v : V) {
        s->AddVector(v);
    }
    for (int i : Idx) {
        s->AddVIndex(i);
    }
    s->CloseWrite();
    return s;
}

std::string Header(TOpenBinaryObject& O) {
    std::string s;
    for (int i = 0; i < 10; ++i) {
        // Reads the first ten payload cells as integers, which is the whole header of an indexed
        // set, and joins them with single spaces.
        s += (i ? " " : "") + std::to_string(O.Fixed().GetInt(i));
    }
    return s;
}

using TIndexedRecords = TGlxTest;

TEST_F(TIndexedRecords, HeaderLayoutAndReloadFromAContainer) {
    TOpenBinaryList list(false);
    list.Add(MakeSet<TFace>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, -1}, 0x0000FF));
    TOpenBinaryObject& f = *list.GetItems(0);
    // The cells are header size 10, colour 255, then a start and count for vectors, normals,
    // vector indices and normal indices. Three vectors fill cells 10 to 18, so the indices start
    // at 10 + 3 * 3 = 19. Sections without entries have start 0 and count 0.
    EXPECT_EQ(Header(f), "10 255 10 3 0 0 19 4 0 0");
    // 10 header cells, 9 coordinates and 4 indices make 23 cells of 4 bytes, hence 92.
    EXPECT_EQ(f.Data().Size(), 92);
    EXPECT_THROW(MakeSet<TFace>({{0, 0, 0}}, {0})->AddVector({1, 1, 1}), EAssertionFailed)
        << "a section is never revisited";

    TMemoryStream ms;
    list.SaveToStream(ms);
    // Saving leaves the position behind the written bytes and loading reads from the current
    // position, so the stream has to be rewound.
    ms.SetPosition(0);
    TOpenBinaryList back(false);
    back.LoadFromStream(ms, 0, 0);
    ASSERT_EQ(back.Count(), 1);
    auto* b = dynamic_cast<TFace*>(back.GetItems(0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ColorExt(), 0x0000FFu);
    EXPECT_EQ(b->VectorCount(), 3);
    EXPECT_EQ(b->VIndexCount(), 4);
    EXPECT_EQ(b->GetVector(2), (TVector3D{0, 1, 0}));
    // Loading fills the payload without passing through OpenWrite, so the state stays stEmpty and
    // the setters refuse to change the record.
    EXPECT_EQ(b->State(), TFace::stEmpty);
    EXPECT_THROW(b->SetColorExt(0), EAssertionFailed) << "a loaded set is not in writing state";
}

TEST_F(TIndexedRecords, FacesAreSplitAsFans) {
    auto f = MakeSet<TFace>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3, -1});
    std::vector<std::string> tri;
    // The first corner of the group stays fixed while the other two move on: 0 1 2 3 gives 012 and
    // 023. The return value is the number of triangles passed to the callback.
    EXPECT_EQ(f->ForEachTriangle([&](int I, int J, int K) {
        tri.push_back(std::to_string(I) + std::to_string(J) + std::to_string(K));
    }),
              2);
    EXPECT_EQ(tri, (std::vector<std::string>{"012", "023"}));

    // The walk starts at -1, before the first entry. The call moves idx on past the separator, so
    // after four corners and the -1 it is 5, and the next call finds nothing.
    std::int32_t idx = -1;
    std::vector<TVector3D> arr;
    EXPECT_TRUE(f->GetTriangleFan(idx, arr));
    EXPECT_EQ(arr.size(), 4u);
    EXPECT_EQ(idx, 5);
    EXPECT_FALSE(f->GetTriangleFan(idx, arr));

    // A leading -1 makes a group without corners. GetTriangleFan returns false for it just as it
    // does at the end, so a loop on its result does not reach the later 0 1 2.
    auto empty = MakeSet<TFace>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {-1, -1, 0, 1, 2});
    idx = -1;
    EXPECT_FALSE(empty->GetTriangleFan(idx, arr)) << "an empty first group ends the loop";

    // The dump lines are joined with a bar so that one search can also prove that two lines follow
    // each other directly.
    TStringList lines;
    f->DumpLines(lines);
    std::string dump;
    for (int i = 0; i < lines.Count(); ++i) {
        dump += lines[i] + "|";
    }
    EXPECT_NE(dump.find("VIndexCount=5|idx=000 vdx=000|"), std::string::npos) << dump;
    EXPECT_NE(dump.find("idx=004 vdx=-1|"), std::string::npos) << dump;
    EXPECT_NE(dump.find("NormalState=stHelpNormals"), std::string::npos) << dump;

    f->Draw();
    // Mode 6 is GL_TRIANGLE_FAN. The quad goes out as one fan of four vertices, not as two
    // separate triangles.
    EXPECT_EQ(K.Count("glBegin(6)"), 1) << K.Text();
    EXPECT_EQ(K.Count("glVertex3f"), 4);
}

TEST_F(TIndexedRecords, RecordedFaceSetKeepsItsColour) {
    const auto tri = std::initializer_list<int>{0, 1, 2, -1};
    auto red = MakeSet<TFace>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, tri, 0x0000FF);
    auto plain = MakeSet<TFace>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, tri);
    // The expected bytes are recorded from the plain calls, so the test does not depend on how the
    // recorder encodes them. Searching backwards from position 0 is a test for "starts with".
    const std::string colour = RecordedHex([] { glxSetWinColor(0x0000FF); });
    const std::string fan = RecordedHex([] { glxBegin(GLPrim::TriangleFan); });
    EXPECT_EQ(RecordedHex([&] { red->Draw(); }).rfind(colour + " " + fan, 0), 0u)
        << "a real colour goes in through the colour table";
    EXPECT_EQ(RecordedHex([&] { plain->Draw(); }).rfind(fan, 0), 0u)
        << "no colour leaves the recorder's current one";
}

TEST_F(TIndexedRecords, LineStripsWithoutFinalSeparator) {
    auto l = MakeSet<TLine>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
                            {0, 1, 2, -1, 3, 4});
    std::vector<std::vector<std::int32_t>> calls;
    // The last strip, 3 4, has no -1 behind it and is still delivered, because the end of the
    // index list closes a strip too.
    EXPECT_EQ(l->ForEachLine([&](const std::vector<std::int32_t>& L) { calls.push_back(L); }), 2);
    EXPECT_EQ(calls, (std::vector<std::vector<std::int32_t>>{{0, 1, 2}, {3, 4}}));
    l->Draw();
    // Mode 3 is GL_LINE_STRIP, begun once for each of the two strips.
    EXPECT_EQ(K.Count("glxLineBegin(3,1,lmFineSolid)"), 2) << K.Text();
    EXPECT_EQ(K.Count("glxLineEnd"), 2);
    // The point is the set's own first vertex, yet a line set answers false here.
    EXPECT_FALSE(l->IsNear({0, 0, 0}, 1.0));
}

TEST_F(TIndexedRecords, NormalsStoredComputedOrZero) {
    auto f = MakeSet<TFace>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {0, 1, 2, -1});
    // No normals were stored, so the normal comes from the face: (1,0,0) x (0,1,0) = (0,0,1).
    EXPECT_EQ(f->GetNormal(0), (TVector3D{0, 0, 1}));
    EXPECT_EQ(f->NormalState(), TFace::stHelpNormals);
    EXPECT_EQ(f->GetNormal(3), (TVector3D{0, 0, 0})) << "a vector in no face";

    // A line set has no faces to compute a normal from, so the result is the zero vector and the
    // state is stNoNormals.
    auto l = MakeSet<TLine>({{0, 0, 0}, {1, 0, 0}}, {0, 1});
    EXPECT_EQ(l->GetNormal(1), (TVector3D{0, 0, 0}));
    EXPECT_EQ(l->NormalState(), TLine::stNoNormals);

    // Fewer normals than vectors and no normal indices: computed from the faces.
    TFace few;
    few.OpenWrite(clNone);
    for (const TVector3D& v : {TVector3D{0, 0, 0}, TVector3D{0, 1, 0}, TVector3D{1, 0, 0}}) {
        few.AddVector(v);
    }
    // One normal for three vectors cannot be assigned by number, so it is ignored. The corners run
    // (0,0,0), (0,1,0), (1,0,0), and (0,1,0) x (1,0,0) gives (0,0,-1), which cannot be mistaken
    // for the stored (1,0,0).
    few.AddNormal({1, 0, 0});
    for (int i : {0, 1, 2}) {
        few.AddVIndex(i);
    }
    few.CloseWrite();
    EXPECT_EQ(few.GetNormal(2), (TVector3D{0, 0, -1}));

    // Normal indices: vector I takes the normal at its first position.
    TFace idx;
    idx.OpenWrite(clNone);
    for (const TVector3D& v : {TVector3D{0, 0, 0}, TVector3D{1, 0, 0}, TVector3D{0, 1, 0}}) {
        idx.AddVector(v);
    }
    idx.AddNormal({0, 0, 1});
    idx.AddNormal({0, 1, 0});
    for (int i : {2, 1, 0}) {
        idx.AddVIndex(i);
    }
    // The normal indices run parallel to the vector indices 2 1 0. Vector 2 stands at position 0,
    // where the normal index is 1, so it gets (0,1,0). Vectors 1 and 0 both get normal 0.
    for (int i : {1, 0, 0}) {
        idx.AddNIndex(i);
    }
    idx.CloseWrite();
    EXPECT_EQ(idx.GetNormal(2), (TVector3D{0, 1, 0}));
    EXPECT_EQ(idx.NormalState(), TFace::stIdxNormals);
    std::vector<TVertex3D> verts;
    EXPECT_EQ(idx.ForEachVertex([&](const TVertex3D& V) { verts.push_back(V); }), 3);
    // The first vertex delivered has the normal of vector 0. A walk in index order would begin
    // with vector 2 and its (0,1,0).
    EXPECT_EQ(verts[0].N, (TVector3D{0, 0, 1}));
}

// Container bytes of one record of the given kind holding the given ints.
std::string OneRecord(int Kind, const std::vector<std::int32_t>& Ints) {
    std::string s(1, static_cast<char>(ob5ByteHeaderList));
    s += static_cast<char>(Kind);
    // The length in a record header counts bytes, not cells.
    const std::int32_t len = static_cast<std::int32_t>(Ints.size() * 4);
    s.append(reinterpret_cast<const char*>(&len), 4);
    s.append(reinterpret_cast<const char*>(Ints.data()), Ints.size() * 4);
    // Five zero bytes, a header with kind 0 and length 0, end the list. A stream without them does
    // not load.
    s.append(5, '\0');
    return s;
}

TEST_F(TIndexedRecords, HeadersFromFilesAreChecked) {
    const float one = 1.0f;
    std::int32_t f1;
    std::memcpy(&f1, &one, 4);
    // Three vectors, three indices; each bad row changes one thing.
    std::vector<std::int32_t> good = {10, 0, 10, 3, 0, 0, 19, 3, 0, 0};
    // Nine zero coordinates for three vectors fill cells 10 to 18. The indices follow in cells 19
    // to 21, so the payload has 22 cells.
    good.resize(19, 0);
    // Cell 13 is 10 + 3, the x of the second vector. It holds the bit pattern of 1.0f, because
    // integers and singles share the same 4-byte cells.
    good[13] = f1; // the second vector is (1, 0, 0)
    for (std::int32_t i : {0, 1, 2}) {
        good.push_back(i);
    }
    // At is the header cell to overwrite. With 22 cells in the payload, 5 vectors would reach cell
    // 10 + 15 = 25, and 6 indices 19 + 6 = 25. The huge count would overflow 32 bits when
    // multiplied by 3.
    struct {
        const char* Why;
        int At;
        std::int32_t Value;
    } bad[] = {
        {"vectors past the payload", 3, 5},    {"indices past the payload", 7, 6},
        {"a section inside the header", 2, 5}, {"a negative count", 3, -1},
        {"a huge count", 3, 0x7FFFFFFF},       {"normal indices not parallel", 9, 2},
        {"another header size", 0, 11},
    };
    for (int kind : {obIndexedFaceSet, obIndexedLineSet}) {
        TMemoryStream ok(OneRecord(kind, good));
        TOpenBinaryList list(false);
        // The unchanged record has to load first, so that a later exception can be put down to the
        // changed cell.
        ASSERT_NO_THROW(list.LoadFromStream(ok, 0, 0));
        ASSERT_EQ(list.Count(), 1);
        for (const auto& r : bad) {
            std::vector<std::int32_t> ints = good;
            ints[r.At] = r.Value;
            if (r.At == 9) {
                ints[8] = 21;
            }
            TMemoryStream ms(OneRecord(kind, ints));
            TOpenBinaryList l(false);
            EXPECT_THROW(l.LoadFromStream(ms, 0, 0), TOpenBinaryList::eMinor) << r.Why;
            EXPECT_EQ(l.Count(), 0) << r.Why;
        }
        TMemoryStream shortMs(OneRecord(kind, {10, 0, 0}));
        TOpenBinaryList s(false);
        EXPECT_THROW(s.LoadFromStream(shortMs, 0, 0), TOpenBinaryList::eMinor) << "short header";
    }

    // An index entry beyond the vectors raises when read, and nothing is drawn.
    std::vector<std::int32_t> far = good;
    // Cell 21 is the third vector index, and only vectors 0 to 2 exist. The header still fits the
    // payload, so loading accepts the record and the entry is checked only when it is used.
    far[21] = 7;
    TMemoryStream ms(OneRecord(obIndexedFaceSet, far));
    TOpenBinaryList list(false);
    list.LoadFromStream(ms, 0, 0);
    auto* f = dynamic_cast<TFace*>(list.GetItems(0));
    ASSERT_NE(f, nullptr);
    std::int32_t idx = -1;
    std::vector<TVector3D> arr;
    EXPECT_THROW(f->GetTriangleFan(idx, arr), TFace::eMinor);
    // Calls recorded before this point must not count. With no glBegin afterwards, the indices are
    // resolved before the first GL call, and a begin is not left open.
    K.Clear();
    EXPECT_THROW(f->Draw(), TFace::eMinor);
    EXPECT_EQ(K.Count("glBegin"), 0);
}
} // namespace

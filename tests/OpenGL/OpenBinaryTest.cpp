// Value streams and the display-list container: bytes on disk, selections, bad files, drawing.
#include <gtest/gtest.h>

#include "GlxTestSupport.h"
#include "OpenBinData.h"
#include "OpenBinGL.Direct.h"
#include "OpenBinary.h"
#include "QvTestSupport.h"
#include "RtlClasses.h"

namespace {
// Taking integers lets a list hold zero bytes and values above 0x7F, which a string built from a
// plain literal would cut off or make awkward to write.
std::string Bytes(std::initializer_list<int> B) {
    std::string s;
    for (int b : B) {
        s += static_cast<char>(b);
    }
    return s;
}

TEST(TOpenBinData, FixedValuesAndSwap) {
    TOpenBinDataFixed d;
    d.Add(1.5f);
    d.AddInt(-1);
    // 1.5f has the bits 3FC00000 and is stored with the low byte first. The integer -1 takes the
    // same four bytes without conversion.
    EXPECT_EQ(HexBytes(d), "00 00 C0 3F FF FF FF FF");
    EXPECT_EQ(d.N(), 2);
    EXPECT_EQ(d.NAdd(), 1);

    TOpenBinDataFixed t;
    for (int i = 0; i < 3; ++i) {
        t.Add(3.0f * i, 3.0f * i + 1, 3.0f * i + 2);
    }
    // Swap(3) reverses the order of the groups of three and keeps the order inside a group: 012
    // 345 678 becomes 678 345 012.
    t.Swap(3);
    std::string order;
    for (int i = 0; i < 9; ++i) {
        order += std::to_string(static_cast<int>(t.GetArr(i)));
    }
    EXPECT_EQ(order, "678345012");

    // SetSize only reserves room. Close cuts the buffer back to what was written, 9 values of 4
    // bytes.
    t.SetSize(100);
    t.Close();
    EXPECT_EQ(t.Size(), 36);
    t.SetPosition(36);
    EXPECT_THROW(t.GetValue(), TOpenBinData::eMinor) << "reading past the payload";
    EXPECT_THROW(t.AddString("x"), EAssertionFailed);
}

TEST(TOpenBinData, FlexSizesAndBlocks) {
    // Bytes is the size a value takes in the flexible coding. Whole numbers up to 100 either way
    // fit in one byte, as do 180 and 270, while 101 and 356 need two and 0.5 needs three.
    struct {
        float V;
        int Bytes;
    } rows[] = {{100, 1}, {-100, 1}, {101, 2}, {356, 2}, {0.5f, 3}, {180, 1}, {270, 1}};
    for (const auto& r : rows) {
        TOpenBinDataFlex f;
        f.Add(r.V);
        EXPECT_EQ(f.Size(), r.Bytes) << r.V;
        // The read position must go back to the start before the value can be read again.
        f.Reset();
        EXPECT_FLOAT_EQ(f.GetValue(), r.V);
    }
    TOpenBinDataFlex f;
    TMemoryStream src(std::string("abc"));
    // A length of -1 means the rest of the source. At position 3 of 3 there is no rest, so no
    // block is added. After the rewind the three bytes go in as one block and count as one value.
    src.SetPosition(3);
    f.Add(src, -1);
    EXPECT_EQ(f.N(), 0) << "nothing left to copy";
    src.SetPosition(0);
    f.Add(src, -1);
    EXPECT_EQ(f.N(), 1);
    TMemoryStream shortSrc(std::string("ab"));
    // An explicit length must be there in full: 5 bytes are asked of a source holding 2.
    EXPECT_THROW(f.Add(shortSrc, 5), TOpenBinData::eMinor);
}

using TOpenBinaryContainer = TGlxTest;

TEST_F(TOpenBinaryContainer, EmptyListFile) {
    TTempFolder tmp;
    TOpenBinaryList list(false);
    ASSERT_TRUE(list.SaveToFile(tmp / "e.bin"));
    // 16 bytes of file header come first, then 0x11 as the sign for 5-byte record headers, then
    // the five zero bytes that end the list.
    EXPECT_EQ(HexBytes(TMemoryStream(LoadFileBytes(tmp / "e.bin"))),
              "4F 70 65 6E 47 4C 2D 42 69 6E 61 72 79 00 00 1A 11 00 00 00 00 00");
    TOpenBinaryList back(false);
    EXPECT_TRUE(back.LoadFromFile(tmp / "e.bin", 0, 0));
    EXPECT_EQ(back.Count(), 0);
}

TEST_F(TOpenBinaryContainer, OneEdgeFileAndReload) {
    TTempFolder tmp;
    TOpenBinaryList list(false);
    auto e = std::make_unique<TOpenBinaryEdges>();
    e->AddEdge({0, 0, 0}, {1, 2, 3}, false);
    list.Add(std::move(e));
    ASSERT_TRUE(list.SaveToFile(tmp / "one.bin"));
    std::string bytes = LoadFileBytes(tmp / "one.bin");
    // Behind the file header and the 0x11 stand kind 9 and the length 18 00 00 00, which is 24
    // bytes or six singles. The two end points follow, then the five zero bytes of the end mark.
    EXPECT_EQ(HexBytes(TMemoryStream(bytes.substr(16))),
              "11 09 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3F 00 00 00 40 "
              "00 00 40 40 00 00 00 00 00");

    TOpenBinaryList back(false);
    ASSERT_TRUE(back.LoadFromFile(tmp / "one.bin", 0, 0));
    ASSERT_EQ(back.Count(), 1);
    auto* edges = dynamic_cast<TOpenBinaryEdges*>(back.GetItems(0));
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(edges->Count(), 1) << "a loaded payload counts its values";
    TVector3D a, b;
    edges->GetEdges(0, a, b);
    EXPECT_EQ(b, (TVector3D{1, 2, 3}));
    back.Draw();
    // The edge is drawn as mode 1, GL_LINES, with its two points in the order in which they were
    // added.
    EXPECT_EQ(K.Text(), "glxLineBegin(1,1,lmFineSolid)\nglVertex3f(0,0,0)\nglVertex3f(1,2,3)\n"
                        "glxLineEnd()");
}

// Values off the three-decimal grid read back rounded; a file loaded and saved without changes
// still keeps every byte.
TEST_F(TOpenBinaryContainer, ALoadedFileSavesByteForByte) {
    TTempFolder tmp;
    TOpenBinaryList list(false);
    // A vertex of 21/1024, 64/1024 and 20501/1024 as byte code, and an edge as 4-byte singles.
    auto d = std::make_unique<TOpenBinaryDirect>();
    // The bytes go in raw, past the coding methods. The length is given because the data holds
    // zero bytes; the temporary string lives until the call returns.
    d->Data().WriteBuffer(
        Bytes({0x03, 0x7C, 0x15, 0x00, 0x7C, 0x40, 0x00, 0x7C, 0x15, 0x50}).data(), 10);
    list.Add(std::move(d));
    auto e = std::make_unique<TOpenBinaryEdges>();
    e->AddEdge({0, 0, 0}, {21.0 / 1024, 1, 0.3}, false);
    list.Add(std::move(e));
    ASSERT_TRUE(list.SaveToFile(tmp / "in.bin"));
    const std::string file = LoadFileBytes(tmp / "in.bin");

    TOpenBinaryList back(false);
    ASSERT_TRUE(back.LoadFromFile(tmp / "in.bin", 0, 0));
    ASSERT_EQ(back.Count(), 2);
    // Drawing comes before saving on purpose, so that reading the values has its chance to disturb
    // the stored payload.
    back.Draw();
    // 21/1024 is 0.0205 and reads as 0.021, 64/1024 is 0.0625 and reads as 0.063, 20501/1024 is
    // 20.0205 and reads as 20.021.
    EXPECT_NE(K.Text().find("glVertex3f(0.021,0.063,20.021)"), std::string::npos) << K.Text();
    ASSERT_TRUE(back.SaveToFile(tmp / "out.bin"));
    EXPECT_EQ(HexBytes(TMemoryStream(LoadFileBytes(tmp / "out.bin"))),
              HexBytes(TMemoryStream(file)));
}

// Five points records numbered by their first coordinate.
std::string FiveRecords() {
    TOpenBinaryList list(false);
    for (int i = 0; i < 5; ++i) {
        auto p = std::make_unique<TOpenBinaryPoints>();
        // The x coordinate carries the record number, so a reader can tell later which records
        // were kept.
        p->AddPoint({double(i), 0, 0}, {0, 0, 1}, false);
        list.Add(std::move(p));
    }
    TMemoryStream ms;
    list.SaveToStream(ms);
    return ms.DataString();
}

TEST_F(TOpenBinaryContainer, StartAndCountSelectRecords) {
    // Start is the number of records to skip and Count the number to keep, where 0 keeps the rest.
    // Start 1 with Count 2 leaves records 1 and 2 of the five.
    struct {
        int Start, Count;
        std::vector<double> Kept;
    } rows[] = {{2, 1, {2}}, {0, 0, {0, 1, 2, 3, 4}}, {1, 2, {1, 2}}};
    for (const auto& r : rows) {
        TMemoryStream ms(FiveRecords());
        TOpenBinaryList list(false);
        list.LoadFromStream(ms, r.Start, r.Count);
        std::vector<double> kept;
        for (int i = 0; i < list.Count(); ++i) {
            TVector3D p, n;
            dynamic_cast<TOpenBinaryPoints*>(list.GetItems(i))->GetPoint(0, p, n);
            kept.push_back(p[0]);
        }
        EXPECT_EQ(kept, r.Kept) << r.Start << "/" << r.Count;
    }
}

TEST_F(TOpenBinaryContainer, FourByteHeadersAndLibraryHeaderEnd) {
    // Kind 8 with 3 bytes, then a library header, then a record that stays unread.
    TMemoryStream ms(Bytes({0x08, 0x03, 0, 0, 1, 2, 3, 0x07, 0, 0, 0, 0x08, 0, 0, 0}));
    TOpenBinaryList list(false);
    list.LoadFromStream(ms, 0, 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItems(0)->Data().Size(), 3);
    // Without a leading 0x11 a record header has four bytes, the kind and a 3-byte length. Reading
    // stops right behind the library header: 4 + 3 + 4 = 11.
    EXPECT_EQ(ms.Position(), 11);
}

TEST_F(TOpenBinaryContainer, BadStreamsRaise) {
    struct {
        const char* Why;
        std::string Bytes;
        const char* Message;
    } rows[] = {
        {"no end mark", Bytes({0x11, 0x09, 0, 0, 0, 0}), "illegal OpenBinary-structure"},
        {"length beyond the stream, nothing allocated",
         Bytes({0x11, 0x09, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0}),
         "illegal OpenBinary-structure"},
        {"negative length", Bytes({0x11, 0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0}),
         "illegal OpenBinary-structure"},
        {"kind 17 as a record", Bytes({0x11, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "illegal OpenBinary-structure"},
        {"kind without class", Bytes({0x11, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "illegal OpenBinary-structure"},
        {"kind above the table", Bytes({0x11, 0x99, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "illegal OpenBinary-structure"},
    };
    for (const auto& r : rows) {
        TMemoryStream ms(r.Bytes);
        TOpenBinaryList list(false);
        // A plain try block is used because the message is compared as well as the type. The
        // failure line is reached only when loading did not throw.
        try {
            list.LoadFromStream(ms, 0, 0);
            ADD_FAILURE() << r.Why;
        } catch (const TOpenBinaryList::eMinor& e) {
            EXPECT_EQ(e.Message(), r.Message) << r.Why;
        }
    }
}

TEST_F(TOpenBinaryContainer, RecordsLargerThanTheFileBufferLoadWhole) {
    TTempFolder tmp;
    TOpenBinaryList list(false);
    // A small record between two large ones checks that reading stays in step when it changes
    // between payloads above and below the buffer size.
    for (int edges : {3000, 1, 6000}) { // 72 KB, 24 bytes, 144 KB of payload
        auto e = std::make_unique<TOpenBinaryEdges>();
        for (int i = 0; i < edges; ++i) {
            e->AddEdge({static_cast<double>(i), 0, 0}, {static_cast<double>(i), 1, 2}, false);
        }
        list.Add(std::move(e));
    }
    ASSERT_TRUE(list.SaveToFile(tmp / "big.bin"));
    TOpenBinaryList back(false);
    ASSERT_TRUE(back.LoadFromFile(tmp / "big.bin", 0, 0));
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.GetItems(i)->Data().Data(), list.GetItems(i)->Data().Data()) << i;
    }
    TOpenBinaryList third(false);
    ASSERT_TRUE(third.LoadFromFile(tmp / "big.bin", 2, 1)) << "the first two skipped";
    ASSERT_EQ(third.Count(), 1);
    EXPECT_EQ(third.GetItems(0)->Data().Data(), list.GetItems(2)->Data().Data());
    // A file cut inside its last record.
    const std::string bytes = LoadFileBytes(tmp / "big.bin");
    // The 100 bytes taken off are the 5-byte end mark and the last 95 bytes of the third payload,
    // so its length reaches beyond the file.
    WriteTextFile(tmp / "cut.bin", bytes.substr(0, bytes.size() - 100));
    TOpenBinaryList cut(false);
    // The file methods report failure by returning false, where LoadFromStream raises.
    EXPECT_FALSE(cut.LoadFromFile(tmp / "cut.bin", 0, 0));
}

TEST_F(TOpenBinaryContainer, FilesThatFailToLoad) {
    TTempFolder tmp;
    WriteTextFile(tmp / "bad.bin", "OpenGL-Binarx\0\0\x1a");
    TOpenBinaryList list(false);
    EXPECT_FALSE(list.LoadFromFile(tmp / "bad.bin", 0, 0));
    EXPECT_FALSE(list.LoadFromFile(tmp / "missing.bin", 0, 0));
    EXPECT_FALSE(list.SaveToFile(tmp / "no/such/folder.bin"));
}

TEST_F(TOpenBinaryContainer, ConvexFacesWriteReadAndDraw) {
    TOpenBinaryConvexFaces f;
    f.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    f.AddRhombe({0, 0, 0}, {1, 0, 0}, {2, 0, 0}); // collinear: nothing
    // The first argument is the normal, and the four corners follow it.
    f.AddQuad({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    // Adding a whole quad leaves no face open, so there is nothing for EndFace to close.
    EXPECT_THROW(f.EndFace(), EAssertionFailed);
    // FirstFan puts the reading back to the first face. Each ReadFan then delivers the next one,
    // and an empty array is the sign that there are no more.
    f.FirstFan();
    TVector3D n;
    std::vector<TVector3D> arr;
    f.ReadFan(n, arr);
    EXPECT_EQ(arr.size(), 3u);
    EXPECT_EQ(n, (TVector3D{0, 0, 1}));
    f.ReadFan(n, arr);
    EXPECT_EQ(arr.size(), 4u);
    f.ReadFan(n, arr);
    EXPECT_TRUE(arr.empty());
    f.Draw();
    // Mode 9 is GL_POLYGON, once per face. The triangle and the quad together give 3 + 4 = 7
    // vertices.
    EXPECT_EQ(K.Count("glBegin(9)"), 2);
    EXPECT_EQ(K.Count("glVertex3f"), 7);

    // A face whose points are cut off ends the drawing.
    TOpenBinaryConvexFaces cut;
    // The payload announces five points and ends after one more value. Draw has to notice this
    // before its first GL call, since the recorder must stay empty.
    cut.Fixed().AddArr(5);
    cut.Fixed().AddArr(0);
    K.Clear();
    cut.Draw();
    EXPECT_TRUE(K.Lines.empty());
}

TEST_F(TOpenBinaryContainer, PointsAndEdgesDropDoubles) {
    TOpenBinaryEdges e;
    // With the last argument true an edge is tested before it is stored. This one is only 1e-7
    // long and is dropped, and the third is the second one reversed, so a single edge remains.
    e.AddEdge({0, 0, 0}, {0, 0, 1e-7}, true);
    e.AddEdge({0, 0, 0}, {1, 0, 0}, true);
    e.AddEdge({1, 0, 0}, {0, 0, 0}, true);
    EXPECT_EQ(e.Count(), 1);
    TOpenBinaryPoints p;
    p.AddPoint({1, 2, 3}, {0, 0, 1}, true);
    p.AddPoint({1, 2, 3}, {0, 0, 1}, true);
    // The position is known but the normal differs, so this is a point of its own; only a match in
    // both is a double.
    p.AddPoint({1, 2, 3}, {0, 1, 0}, true);
    EXPECT_EQ(p.Count(), 2);
}

TEST_F(TOpenBinaryContainer, LinesStopAtThePayloadEnd) {
    TOpenBinaryLines3D l;
    l.AddLine(0x0000FF, {0, 0, 0}, {1, 1, 1});
    l.Draw(); // no closing -1
    EXPECT_EQ(K.Count("glVertex3f"), 2);
    TOpenBinaryLineStrips3D s;
    s.AddStrip({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    s.Fixed().AddInt(1000); // a count beyond the payload
    K.Clear();
    s.Draw();
    // The complete strip is drawn with its three vertices. The count of 1000 has no points behind
    // it, so no second glBegin is sent.
    EXPECT_EQ(K.Count("glVertex3f"), 3);
    EXPECT_EQ(K.Count("glBegin(3)"), 1);
}

TEST_F(TOpenBinaryContainer, TrianglesOfGroups) {
    TOpenBinaryTriangles2D t;
    // A group is a vertex count, a GL mode and the points. They lie on a parabola, where no three
    // are collinear, so no triangle is lost for being flat.
    auto group = [&](int n, int m) {
        t.Fixed().AddArr(static_cast<float>(n));
        t.Fixed().AddArr(static_cast<float>(m));
        for (int i = 0; i < n; ++i) {
            t.Fixed().Add(static_cast<float>(i), static_cast<float>(i * i));
        }
    };
    // Mode 4 is GL_TRIANGLES: five vertices give one triangle and two left over. Mode 5 is
    // GL_TRIANGLE_STRIP: four vertices give two triangles.
    group(5, 4);
    group(4, 5);
    group(3, 0);
    TOpenBinaryConvexFaces faces;
    t.MakeBinaryConvexFaces(faces, IdentityMatrix);
    faces.FirstFan();
    int count = 0;
    TVector3D n;
    std::vector<TVector3D> arr;
    for (faces.ReadFan(n, arr); !arr.empty(); faces.ReadFan(n, arr)) {
        ++count;
    }
    EXPECT_EQ(count, 3) << "one of the 5-vertex triangle group, two of the strip";
    t.Draw();
    EXPECT_EQ(K.Count("glBegin"), 2) << "the mode-0 group is skipped";
}

TEST_F(TOpenBinaryContainer, DumpOfAList) {
    TOpenBinaryList list(false);
    auto e = std::make_unique<TOpenBinaryEdges>();
    e->AddEdge({0, 0, 0}, {1, 2, 3}, false);
    list.Add(std::move(e));
    auto poly = std::make_unique<TOpenBinaryPolygon3D>();
    // The record is a point count, a normal and the points: 1 + 3 + 3 singles make the 28 bytes
    // shown as NData.
    poly->Fixed().AddArr(1);
    poly->Data().Add(0.0f, 0.0f, 1.0f);
    poly->Data().Add(4.0f, 5.0f, 6.0f);
    list.Add(std::move(poly));
    TStringList sl;
    list.SaveToStrings(sl, 0);
    ASSERT_EQ(sl.Count(), 7);
    // The indentation shows the depth: no tab for the list, one for a record and two for its
    // values.
    EXPECT_EQ(sl[0], "obList NData=0 NItems=2");
    EXPECT_EQ(sl[1], "\tobBinaryEdges NData=24");
    EXPECT_EQ(sl[2], "\t\t (0,0,0,1,2,3)");
    EXPECT_EQ(sl[3], "\tobPolygon3D NData=28");
    EXPECT_EQ(sl[4], "\t\tPunkte       1    ");
    EXPECT_EQ(sl[5].substr(0, 9), "\t\tNormale");
    EXPECT_EQ(sl[6], "\t\tPunkt0       4           5           6    ");
}

TEST_F(TOpenBinaryContainer, MarkNearAndPolygonDrawing) {
    TOpenBinaryList list(false);
    auto poly = std::make_unique<TOpenBinaryPolygon2D>();
    poly->Fixed().AddArr(3);
    poly->Data().Add(0.0f, 0.0f);
    poly->Data().Add(1.0f, 0.0f);
    poly->Data().Add(0.0f, 1.0f);
    list.Add(std::move(poly));
    // The marks set here decide what Draw sends. The polygon's corners are (0,0), (1,0) and (0,1),
    // far more than 1 away from (5,5), so it is left out.
    list.MarkNear({5, 5, 0}, 1);
    list.Draw();
    EXPECT_TRUE(K.Lines.empty()) << "not near";
    // This point is exactly 0.5 away from the corner (1,0), and the polygon is drawn again.
    list.MarkNear({1, 0.5, 0}, 0.5);
    list.Draw();
    EXPECT_EQ(K.Count("glVertex3f"), 3);
    // A distance of 0 switches the selection off: the polygon is marked although the point is far
    // away.
    list.MarkNear({5, 5, 5}, 0);
    EXPECT_TRUE(list.GetItems(0)->MarkedNear());
}

TEST(TOpenBinaryDrawParams, Colours) {
    TOpenBinaryDrawParams p;
    EXPECT_EQ(p.FaceColor, 0xFFFFFFu);
    EXPECT_EQ(p.OuterEdgesWidth, 2);
    // The edges get the complement of the given colour, so that they stand out from it: 0xFFFFFF -
    // 0x102030 = 0xEFDFCF.
    p.SetColors(0x102030);
    EXPECT_EQ(p.InnerEdgesColor, 0xEFDFCFu);
    EXPECT_EQ(p.OuterEdgesColor, 0xEFDFCFu);
}
} // namespace

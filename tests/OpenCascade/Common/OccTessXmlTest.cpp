// The tessellation's XML cache form: list texts, a golden text, the round trip and the
// freshness check of the file records.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "OcdWrapperTestSupport.h"
#include "QvTestSupport.h"
#include "RtlClasses.h"
#include "SysWin.Files.h"
#include "SysXML.Fast.h"
#include "occ.tess.base.h"

namespace {
using TBase = TOccTessItemBase;
using TDoc = TSysXMLDocument;

// Checks a tessellation's XML form from both ends: the text that writing gives, the model that
// reading restores, and the message with which bad input is refused. Fill builds one small model
// and Write turns it into text; the golden test fixes that text and the round trip test reads it
// into another object and writes it again. The header tests write the Source and Loaded records
// under a root group and read them back through LoadHeaderFromXML, which weighs the stored date
// and size against a real file on disk.
TEST(OccTessXml, IntListTextTable) {
    struct TCase {
        const char* Why;
        const char* Text;
        std::vector<int32_t> Values;
    } cases[] = {
        {"empty field is 0", "3,,4", {3, 0, 4}},         {"leading comma", ",5", {0, 5}},
        {"trailing comma adds nothing", "1,2,", {1, 2}}, {"empty text", "", {}},
        {"negative numbers", "-1,7", {-1, 7}},
    };
    for (const auto& c : cases) {
        // The list starts with a 9, so each case also shows that SetAsString replaces the old
        // content; the empty text must leave nothing at all.
        TBase::TIntList l{9};
        l.SetAsString(c.Text);
        EXPECT_EQ(c.Values, static_cast<std::vector<int32_t>&>(l)) << c.Why;
    }
    TBase::TIntList plain;
    try {
        plain.SetAsString("1,x");
        FAIL();
    } catch (const eOccTesselation& e) {
        // Positions in the message count characters from 1 and point at the start of the bad
        // field: in "1,x" the x is character 3.
        EXPECT_STREQ("TIntList.SetAsString: illg.value \"x\" at pos 3 in \"1,x\"", e.what());
    }
    TBase::TPoly poly;
    try {
        poly.SetAsString("12, 3");
        FAIL();
    } catch (const eOccTesselation& e) {
        // Blanks are not trimmed: the field after the comma is " 3", it starts at character 4, and
        // the blank alone makes it illegal.
        EXPECT_STREQ("TPoly.SetAsString: illg.value \" 3\" at pos 4 in \"12, 3\"", e.what());
    }
    TBase::TTriaFanList fans;
    fans.SetAsString("1,2,3;1,3,4");
    ASSERT_EQ(2, fans.Count());
    // A semicolon separates the fans and a comma the points within one, so this text holds two
    // fans of three points.
    EXPECT_EQ("1,2,3;1,3,4", fans.AsString());
    fans.SetAsString("");
    EXPECT_EQ(0, fans.Count());
}

class OccTessXmlModel : public testing::Test {
protected:
    // One face over a unit right triangle, one of its edges, one vertex.
    void Fill(TOccTesselation& t) {
        t.Init(0.5);
        TOccTessPointGroup* g = t.CreatePointGroup(nullptr);
        // The two numbers after the point are its U and V; the golden text shows them as U="0.25"
        // V="0".
        g->Add({{0, 0, 0}, {0, 0, 1}}, 0.25, 0);
        g->Add({{1, 0, 0}, {0, 0, 1}}, 1, 0);
        // The small V makes the writer use its exponent form, 1E-5, and the round trip test
        // expects exactly this value back.
        g->Add({{0, 1, 0}, {0, 0, 1}}, 0, 1E-5);
        TOccTessFace* f = t.CreateFace(nullptr);
        TOccItem::TAttr red;
        // Red sits in the low byte, so this value is written as clRed.
        red.FColor = 0x0000FF;
        red.FOptions = "Group=A";
        f->Init(g, red);
        f->Open();
        // Point numbers count from 1 within the group. The triangle has two sides of length 1 at a
        // right angle, which gives the area 1 * 1 / 2 = 0.5 expected later.
        f->AddTriangleNormal(1, 2, 3);
        f->Close();
        TOccTessEdge* e = t.CreateEdge(nullptr);
        e->Open(g, TOccItem::TAttr(), std::numbers::pi / 2);
        // Points 1 and 2 are (0,0,0) and (1,0,0), hence the edge length 1. The list is handed over
        // as a unique_ptr, so the edge owns it from here.
        e->SetEdgePoly(std::make_unique<TBase::TPoly>(TBase::TPoly{1, 2}));
        e->SetFaceList(std::make_unique<TBase::TIntList>(TBase::TIntList{1}));
        e->Close();
        TOccTessVertex* v = t.CreateVertex(nullptr);
        v->Init(TVector3D{1, 0, 0});
        // Only the edge list is set. The vertex's face list stays empty and still appears in the
        // text, as an empty Faces element.
        v->SetEdgeList(std::make_unique<TBase::TIntList>(TBase::TIntList{1}));
    }
    static std::string Write(TOccTesselation& t) {
        TSysXMLDocFast doc(TDoc::mWriteIndent);
        t.SaveToXML(doc);
        std::string text;
        doc.SaveToString(text);
        return text;
    }
};

TEST_F(OccTessXmlModel, GoldenText) {
    TOccTesselation t;
    Fill(t);
    // The mesh polygon repeats its first point at the end, "1,2,3,1", while the fan "1,2,3" does
    // not. The edge has no Color attribute because its colour was left at the default. The edge's
    // box counts N=3, all points of the group, though its polygon uses only two of them.
    EXPECT_EQ(
        "<Tesselation DeflectionMM=\"0.5\"> <PointGroupList N=\"1\"> <PointGroup Id=\"1\" "
        "N=\"3\"> <Point Id=\"1\" PX=\"0\" PY=\"0\" PZ=\"0\" NX=\"0\" NY=\"0\" NZ=\"1\" "
        "U=\"0.25\" V=\"0\" /> <Point Id=\"2\" PX=\"1\" PY=\"0\" PZ=\"0\" NX=\"0\" NY=\"0\" "
        "NZ=\"1\" U=\"1\" V=\"0\" /> <Point Id=\"3\" PX=\"0\" PY=\"1\" PZ=\"0\" NX=\"0\" "
        "NY=\"0\" NZ=\"1\" U=\"0\" V=\"1E-5\" /> </PointGroup> </PointGroupList> <FaceList "
        "N=\"1\"> <Face Id=\"1\" PointGroup=\"1\" Color=\"clRed\" Options=\"Group=A\" "
        "Area=\"0.5\"> <Box> <XStat N=\"3\" Min=\"0\" Max=\"1\" Sum1=\"1\" Sum2=\"1\" /> "
        "<YStat N=\"3\" Min=\"0\" Max=\"1\" Sum1=\"1\" Sum2=\"1\" /> <ZStat N=\"3\" "
        "Min=\"0\" Max=\"0\" Sum1=\"0\" Sum2=\"0\" /> </Box> <MeshPolyList "
        "Values=\"1,2,3,1\" /> <TriaFanList Values=\"1,2,3\" /> <Edges Values=\"\" /> </Face> "
        "</FaceList> <EdgeList N=\"1\"> <Edge Id=\"1\" PointGroup=\"1\" "
        "FaceAngle=\"1.5707963267949\" FaceAngleDeg=\"90\" Length=\"1\"> <Box> <XStat "
        "N=\"3\" Min=\"0\" Max=\"1\" Sum1=\"1\" Sum2=\"1\" /> <YStat N=\"3\" Min=\"0\" "
        "Max=\"1\" Sum1=\"1\" Sum2=\"1\" /> <ZStat N=\"3\" Min=\"0\" Max=\"0\" Sum1=\"0\" "
        "Sum2=\"0\" /> </Box> <Poly Values=\"1,2\" /> <Faces Values=\"1\" /> </Edge> "
        "</EdgeList> <VertexList N=\"1\"> <Vertex Id=\"1\" X=\"1\" Y=\"0\" Z=\"0\"> <Faces "
        "Values=\"\" /> <Edges Values=\"1\" /> </Vertex> </VertexList> </Tesselation>",
        Write(t));
}

TEST_F(OccTessXmlModel, WrittenTextReadsBack) {
    TOccTesselation t;
    Fill(t);
    const std::string text = Write(t);
    TOccTesselation back;
    // A deflection other than the one in the text, so that the 0.5 checked below can only come
    // from reading.
    back.Init(2);
    back.CreateFace(nullptr); // read replaces what was there
    TSysXMLDocFast doc(TDoc::mReadOnly);
    doc.LoadFromString(text);
    back.LoadFromXML(doc);
    EXPECT_EQ(0.5, back.DeflectionMM());
    ASSERT_EQ(1u, back.FaceList().size());
    TOccTessFace* f = back.GetFaceById(1);
    EXPECT_EQ(TOccTessFace::sNone, f->State());
    EXPECT_DOUBLE_EQ(0.5, f->AreaMM2()) << "recomputed from the fans";
    // The text names the group only by its number. After reading, the face must point at the very
    // object held in the list, not at a copy.
    EXPECT_EQ(back.PointGroupList()[0].get(), f->PointGroup());
    EXPECT_EQ(0x0000FFu, f->StaticAttr().FColor);
    EXPECT_EQ("Group=A", f->StaticAttr().FOptions);
    EXPECT_EQ(3, f->Box().Count());
    // GetPoints counts from 1 like the ids in the text, whereas PointGroupList is indexed from 0.
    EXPECT_EQ(1E-5, back.PointGroupList()[0]->GetPoints(3)->VVal());
    EXPECT_EQ(1.0, back.GetEdgeById(1)->LengthMM());
    // An absent Color attribute reads as clNone, the counterpart of leaving it out when writing.
    EXPECT_EQ(clNone, back.GetEdgeById(1)->StaticAttr().FColor);
    EXPECT_EQ("1", back.GetVertexById(1)->EdgeList().AsString());
    // Written again it is the same text.
    EXPECT_EQ(text, Write(back));
}

TEST_F(OccTessXmlModel, BrokenFilesAreRefused) {
    // The Id is left out here so that each case can put its own in front.
    const std::string point =
        "PX=\"0\" PY=\"0\" PZ=\"0\" NX=\"0\" NY=\"0\" NZ=\"0\" U=\"0\" V=\"0\"";
    // A valid group with a single point, so 1 is the only point number that the lists below may
    // use.
    const std::string group = "<PointGroupList> <PointGroup> <Point Id=\"1\" " + point +
                              " /> </PointGroup> </PointGroupList>";
    // An empty but complete box, which lets reading get as far as the point lists. The case with
    // the wrong group number has no box and still expects the group message, so the group is
    // checked first.
    const std::string box = "<Box> <XStat N=\"0\" Min=\"0\" Max=\"0\" Sum1=\"0\" Sum2=\"0\" /> "
                            "<YStat N=\"0\" Min=\"0\" Max=\"0\" Sum1=\"0\" Sum2=\"0\" /> "
                            "<ZStat N=\"0\" Min=\"0\" Max=\"0\" Sum1=\"0\" Sum2=\"0\" /> </Box>";
    // Some bodies stop right after the faulty list. The error must be raised before the missing
    // later lists are noticed, so these cases also fix the reading order: groups, faces, edges.
    // Both ends of the point range are covered, 2 in a group of one point and 0, which is too low
    // because numbers start at 1.
    struct TCase {
        const char* Why;
        std::string Body;
        const char* Message;
    } cases[] = {
        {"point ids out of order",
         "<PointGroupList> <PointGroup> <Point Id=\"2\" " + point +
             " /> </PointGroup> </PointGroupList> <FaceList /> <EdgeList /> <VertexList />",
         "TOccTessPointGroup.ReadDataFromXML: point Id 2 at position 1"},
        {"point group outside the groups read",
         "<PointGroupList /> <FaceList> <Face PointGroup=\"1\" /> </FaceList>",
         "TOccTessFace.ReadDataFromXML: point group 1 outside the 0 groups read"},
        {"fan point outside the group",
         group + " <FaceList> <Face PointGroup=\"1\"> " + box +
             " <MeshPolyList Values=\"\" /> <TriaFanList Values=\"1,1,2\" /> </Face> </FaceList>",
         "TOccTessFace.ReadDataFromXML: point 2 outside the 1 points of group 1"},
        {"edge point outside the group",
         group + " <FaceList /> <EdgeList> <Edge PointGroup=\"1\" FaceAngle=\"0\"> " + box +
             " <Poly Values=\"1,0\" /> </Edge> </EdgeList>",
         "TOccTessEdge.ReadDataFromXML: point 0 outside the 1 points of group 1"},
    };
    for (const auto& c : cases) {
        TOccTesselation t;
        TSysXMLDocFast doc(TDoc::mReadOnly);
        doc.LoadFromString("<Tesselation DeflectionMM=\"1\"> " + c.Body + " </Tesselation>");
        try {
            t.LoadFromXML(doc);
            // ADD_FAILURE lets the loop go on to the other cases, where FAIL would leave the test.
            ADD_FAILURE() << c.Why;
        } catch (const eOccTesselation& e) {
            EXPECT_STREQ(c.Message, e.what()) << c.Why;
        }
    }
    TOccTesselation t;
    TSysXMLDocFast doc(TDoc::mReadOnly);
    doc.LoadFromString("<Tesselation DeflectionMM=\"1\"> <PointGroupList /> </Tesselation>");
    // An empty list element is accepted, as the group case above shows, but an absent one is an
    // error. Only the general Exception type is asked for here, not eOccTesselation.
    EXPECT_THROW(t.LoadFromXML(doc), Exception) << "a missing list";
}

class OccTessHeader : public testing::Test {
protected:
    void SetUp() override {
        File = Folder / "part.stp";
        // Ten characters make a file of 10 bytes, the size that the cases below count as matching.
        WriteTextFile(File, "0123456789");
    }
    // The header text of a tessellation whose Source record was stored with the given values.
    std::string Header(TDateTime stored, int64_t size) {
        TOccTesselation t;
        t.Source().SetFileName(File);
        // Must follow SetFileName, which takes date and size from the disk; the stored values
        // given here have to replace them.
        t.Source().SetStored(stored, size);
        TSysXMLDocFast doc(TDoc::mWriteIndent);
        doc.CreateGroup("TessRoot");
        t.Source().SaveToXML(doc);
        t.Loaded().SaveToXML(doc);
        doc.CloseGroup();
        std::string text;
        doc.SaveToString(text);
        return text;
    }
    void Check(const std::string& text, TOccTesselation& t) {
        // Naming the file first gives the record the current date and size with which the stored
        // ones are compared. Exceptions from the reading pass through to the caller.
        t.Source().SetFileName(File);
        TSysXMLDocFast doc(TDoc::mReadOnly);
        doc.LoadFromString(text);
        doc.OpenGroup("TessRoot");
        t.LoadHeaderFromXML(doc);
    }
    TTempFolder Folder;
    std::string File;
};

TEST_F(OccTessHeader, FreshnessStates) {
    // The cases are offsets from the file's real date. A TDateTime counts days, so 1.0 / 24 is an
    // hour, 1.0 / 1440 a minute and 1.0 / 86400 a second. A whole hour passes while a single
    // minute does not, so the check is no plain tolerance.
    const TDateTime now = FileDateTime(File);
    struct TCase {
        const char* Why;
        TDateTime Stored;
        int64_t Size;
        TOccTesselation::TSource::TState State;
    } cases[] = {
        {"as on disk", now, 10, TOccTesselation::TSource::ssOk},
        {"one hour off", now + 1.0 / 24, 10, TOccTesselation::TSource::ssOk},
        {"one second off", now + 1.0 / 86400, 10, TOccTesselation::TSource::ssOk},
        {"a minute off", now + 1.0 / 1440, 10, TOccTesselation::TSource::ssOutOfDate},
        {"one byte off", now, 11, TOccTesselation::TSource::ssOutOfDate},
        {"negative date", -1, 10, TOccTesselation::TSource::ssMissing},
    };
    for (const auto& c : cases) {
        TOccTesselation t;
        const std::string text = Header(c.Stored, c.Size);
        // Only an outdated source raises. A missing stored date is reported through the state
        // alone.
        if (c.State == TOccTesselation::TSource::ssOutOfDate) {
            try {
                Check(text, t);
                ADD_FAILURE() << c.Why;
            } catch (const eOccTessDataMajor& e) {
                EXPECT_NE(std::string::npos,
                          std::string(e.what()).find(
                              "TOccTesselation.LoadHeaderFromXML: Quelle geändert ("))
                    << e.what();
            }
        } else {
            EXPECT_NO_THROW(Check(text, t)) << c.Why;
        }
        // The state is set even when the reading has raised, so a caller who catches the error can
        // still ask for it.
        EXPECT_EQ(c.State, t.Source().State()) << c.Why;
        EXPECT_EQ(File, t.Source().FileName()) << c.Why;
        // This is the size on disk, so it stays 10 in the case where the stored size is 11.
        EXPECT_EQ(10, t.Source().CurrSize()) << c.Why;
    }
}

TEST_F(OccTessHeader, OptionalValuesAndTheLoadedRecord) {
    TOccTesselation t;
    // The loaded record is read, not compared with any file.
    EXPECT_NO_THROW(Check("<TessRoot> <Source FileName=\"" + File +
                              "\" FileDateTime=\"x\" FileSize=\"10\" /> "
                              "<Loaded FileName=\"sewed.stp\" /> </TessRoot>",
                          t));
    EXPECT_EQ(TOccTesselation::TSource::ssOk, t.Source().State())
        << "an unreadable date leaves the value from SetFileName";
    EXPECT_EQ(TOccTesselation::TSource::ssNone, t.Loaded().State());
    // Only the name is given for this record; its absent size and date read as 0 without an error.
    EXPECT_EQ("sewed.stp", t.Loaded().FileName());
    EXPECT_EQ(0, t.Loaded().FileSize());
    EXPECT_EQ(0, t.Loaded().FileDateTime());
    // A missing file name is the document's error.
    EXPECT_THROW(Check("<TessRoot> <Source /> </TessRoot>", t), Exception);
}
} // namespace

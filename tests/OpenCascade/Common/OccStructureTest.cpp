// The structure tree and the shape maps over real kernel shapes: a 10 x 20 x 30 box, a
// cylinder, compounds of them, from the shape test kernel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OcdShapeKernel.h"
#include "OcdTopoTestSupport.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysTMS.h"
#include "SysXML.Fast.h"
#include "occ.structure.h"

namespace {
using K = TTopAbs_ShapeEnum;

// Builds the structure tree from kernel shapes and checks its nodes, names, links and lookup, and
// the maps that lead from one node to its neighbours of another kind. Build replaces the fixture's
// one tree, and a TOccMap then resolves the shapes it meets to nodes of that tree. The tree finds
// nodes by a key of shape identity and location, which is why shared sub-shapes merge, moved ones
// stay apart, and a move has to renew the keys.
class OccStructure : public OcdBoxFixture {
protected:
    // Members would otherwise live until the fixture object is destroyed, after the base TearDown.
    // The tree goes first, then the cylinder it may have been built from.
    void TearDown() override {
        Structure.reset();
        Cylinder.reset();
        OcdBoxFixture::TearDown();
    }
    // A cylinder of radius 5 and height 10, with one seam edge on its lateral face.
    TTopoDS_Shape& MakeCylinder() {
        Cylinder = OcdShapeKernel::Cylinder(5.0, 10.0);
        return *Cylinder;
    }
    // Leaves the source untouched and returns a new shape that differs only in its location, so a
    // nonzero dx changes the key but not the RefId.
    static std::unique_ptr<TTopoDS_Shape> Moved(const TTopoDS_Shape& s, double dx) {
        auto loc = OccStructureKernel::LocationFromMatrix(TranslationMatrixXYZ(dx, 0, 0));
        return s.Create_Moved(*loc);
    }
    // The returned reference is valid until the next Build, which destroys the previous tree.
    // Callers pass temporaries, so the nodes have to keep their own shapes.
    TOccStructure& Build(const TTopoDS_Shape& s) {
        Structure = std::make_unique<TOccStructure>();
        Structure->Init(s);
        return *Structure;
    }

    std::unique_ptr<TOccStructure> Structure;
    std::unique_ptr<TTopoDS_Shape> Cylinder;
};

// Catches the hints of one block.
class THintLog {
public:
    THintLog() : FOld(GlobalLogger().OnAddItem()) {
        // The handler captures this, so the log must stay in place while installed. The previous
        // handler gets nothing until the destructor puts it back, so nested logs have to end in
        // reverse order.
        GlobalLogger().SetOnAddItem([this](const TLogItem& I) { Text += I.Msg() + "\n"; });
    }
    ~THintLog() { GlobalLogger().SetOnAddItem(FOld); }
    std::string Text;

private:
    TSysLogger::TOnAddItem FOld;
};

TEST_F(OccStructure, BoxGivesOneNodePerSubShapeWithNamesAndLinks) {
    TOccStructure& s = Build(Solid);
    ASSERT_EQ(1u, s.SolidList().size());
    EXPECT_EQ(1u, s.ShellList().size());
    ASSERT_EQ(6u, s.FaceList().size());
    EXPECT_EQ(6u, s.WireList().size());
    ASSERT_EQ(12u, s.EdgeList().size());
    ASSERT_EQ(8u, s.VertexList().size());
    // 1 solid + 1 shell + 6 faces + 6 wires + 12 edges + 8 vertices = 34; sub-shapes shared
    // between faces count once.
    EXPECT_EQ(34, s.Count());
    EXPECT_EQ(s.SolidList()[0], s.Root());
    for (int i = 0; i < s.Count(); ++i) {
        EXPECT_EQ(i + 1, s.Items(i)->Id());
    }
    EXPECT_EQ("f001", s.FaceList()[0]->ShortName());
    EXPECT_EQ("f006", s.FaceList()[5]->ShortName());
    EXPECT_EQ("face-0006", s.FaceList()[5]->LongName());
    EXPECT_EQ("e012", s.EdgeList()[11]->ShortName());
    EXPECT_EQ("sld001", s.Root()->ShortName());
    EXPECT_EQ("solid-001", s.Root()->LongName());
    EXPECT_EQ("vertex-0008", s.VertexList()[7]->Attr().FName);
    for (const auto* e : s.EdgeList()) {
        // Each edge of a box borders two faces and so lies in two wires; it has a vertex at either
        // end.
        EXPECT_EQ(2u, e->ParentList().size()) << e->ShortName();
        EXPECT_EQ(2, e->ChildCount()) << e->ShortName();
    }
    for (const auto* v : s.VertexList()) {
        // Three edges meet at each corner. A vertex has no children, so nothing follows its equals
        // sign.
        EXPECT_EQ(3u, v->ParentList().size()) << v->ShortName();
        EXPECT_TRUE(v->DumpStructure().ends_with("=")) << v->DumpStructure();
    }
    // The kernel's first box face is reversed; signs follow each occurrence's orientation.
    EXPECT_EQ("-f001=-w001=+e001+e002-e003-e004", s.FaceList()[0]->DumpStructure());
    // The dump goes on through a node with a single child and stops at the first one with several:
    // solid, shell, then the six faces without their wires.
    EXPECT_EQ("+sld001=+shl001=-f001+f002-f003+f004-f005+f006", s.Root()->DumpStructure());
    // Every node is found under its own shape.
    for (const auto& item : s) {
        TOccItem* found = nullptr;
        // Finding each node again also proves that no two nodes share a key, since one of them
        // would then be returned for both.
        EXPECT_TRUE(s.FindItemForShape(item->Shape(), found));
        EXPECT_EQ(item.get(), found);
    }
    EXPECT_EQ(TTopoDS_Face::StaticClass(), s.FaceList()[0]->Shape().ClassType());
}

TEST_F(OccStructure, NamesWidenBeyondTheirMinimumWidth) {
    auto face = Part(K::TopAbs_FACE);
    // The precision in the format is a minimum number of digits, so 1000 is printed in full
    // instead of being cut to three.
    TOccFace item(nullptr, 1, 1000, "f%.3d", "face-%.4d", TTopoDS_Face::StaticClass(), *face);
    EXPECT_EQ("f1000", item.ShortName());
    EXPECT_EQ("face-1000", item.LongName());
    // A name without a placeholder is taken as it is and the number 3 does not show.
    TOccFace plain(nullptr, 1, 3, "top", "face-top", TTopoDS_Face::StaticClass(), *face);
    EXPECT_EQ("top", plain.ShortName());
    plain.ChangeLongName("renamed");
    EXPECT_EQ("renamed", plain.LongName());
    // Renaming changes the long name only; the attribute keeps the name given at construction.
    EXPECT_EQ("face-top", plain.Attr().FName);
}

TEST_F(OccStructure, KeyIgnoresOrientationButNotLocation) {
    auto face = Part(K::TopAbs_FACE);
    const TOccItem::TKey key = TOccItem::GetKey(*face);
    EXPECT_NE(0u, key.RefId);
    // A shape without a move of its own has an empty location text, not the text of an identity
    // matrix.
    EXPECT_EQ("", key.Loc);
    EXPECT_EQ(std::to_string(key.RefId) + " \"\"", key.AsString());
    EXPECT_EQ(key.AsString(), TOccItem::GetKey(*face->Create_Reversed()).AsString());
    const TOccItem::TKey moved = TOccItem::GetKey(*Moved(*face, 5));
    EXPECT_EQ(key.RefId, moved.RefId);
    EXPECT_EQ(MatrixToTMSText(TranslationMatrixXYZ(5, 0, 0)), moved.Loc);
    EXPECT_NE("", moved.Loc);
    // Zero stands for no shape, which is why a real face must have another id.
    EXPECT_EQ(0u, TOccItem::GetRefIdFrom(nullptr));
}

TEST_F(OccStructure, SolidTwiceInACompound) {
    // The second solid shares its geometry with the first, but its location is part of the key, so
    // every sub-shape gets a second node: 2 x 6 faces, 2 x 8 vertices.
    auto there = Moved(Solid, 100);
    TOccStructure& two = Build(*OcdShapeKernel::Compound({&Solid, there.get()}));
    ASSERT_EQ(2u, two.SolidList().size());
    EXPECT_EQ(12u, two.FaceList().size());
    EXPECT_EQ(16u, two.VertexList().size());
    EXPECT_NE(two.SolidList()[0]->Key().AsString(), two.SolidList()[1]->Key().AsString());
    EXPECT_EQ(2, two.Root()->ChildCount());
    EXPECT_EQ("compound-001", two.Root()->LongName());

    // Here both occurrences have the same key. They fall together into one node, and the compound
    // links it once as a child, not twice. The tree behind "two" is gone from here on.
    TOccStructure& same = Build(*OcdShapeKernel::Compound({&Solid, &Solid}));
    ASSERT_EQ(1u, same.SolidList().size());
    EXPECT_EQ(6u, same.FaceList().size());
    EXPECT_EQ(1, same.Root()->ChildCount());
    EXPECT_EQ(1u, same.SolidList()[0]->ParentList().size());
}

TEST_F(OccStructure, FaceDirectlyInACompound) {
    auto face = Part(K::TopAbs_FACE, 2);
    TOccStructure& s = Build(*OcdShapeKernel::Compound({face.get()}));
    // A single chain is printed to its end.
    EXPECT_EQ("+cmp001=" + s.FaceList()[0]->DumpStructure(), s.Root()->DumpStructure());
    ASSERT_EQ(1u, s.FaceList().size());
    ASSERT_EQ(1u, s.FaceList()[0]->ParentList().size());
    // With no shell or solid in between, the compound itself is the parent of the face.
    EXPECT_EQ(s.Root(), s.FaceList()[0]->ParentList()[0]);
    EXPECT_EQ(4u, s.EdgeList().size());
}

// A boolean's common of two bodies that touch at a point leaves a loose vertex inside a face,
// beside its wire: the tree keeps the face with its wire and leaves the vertex out.
TEST_F(OccStructure, LooseVertexInAFaceIsLeftOut) {
    // The empty copy has the surface of the face but no sub-shapes, so wire and vertex can be
    // added without changing the fixture's box.
    auto face = Part(K::TopAbs_FACE, 2)->Create_EmptyCopied();
    auto wire = Part(K::TopAbs_WIRE, 2);
    auto loose = Part(K::TopAbs_VERTEX, 1)->Create_Oriented(TTopAbs_Orientation::TopAbs_INTERNAL);
    Builder().Add(*face, *wire);
    Builder().Add(*face, *loose);
    TOccStructure& s = Build(*face);
    ASSERT_EQ(1u, s.FaceList().size());
    EXPECT_EQ(1u, s.WireList().size());
    EXPECT_EQ(4u, s.EdgeList().size());
    EXPECT_EQ(4u, s.VertexList().size()) << "the wire's corners only";
    EXPECT_EQ(1, s.FaceList()[0]->ChildCount());
}

TEST_F(OccStructure, CylinderSeamIsOneNodeAndOneChild) {
    TOccStructure& s = Build(MakeCylinder());
    EXPECT_EQ(3u, s.FaceList().size());
    ASSERT_EQ(3u, s.EdgeList().size());
    // The lateral face's wire meets the seam forward and reversed.
    const TOccWire* lateral = nullptr;
    // The lateral wire is recognised by its four edge occurrences, two circles and the seam twice;
    // the wire of an end face has only its circle.
    for (const auto* w : s.WireList()) {
        int occurrences = 0;
        for (auto it = OccStructureKernel::EnumerateChildren(w->Shape()); it->More(); it->Next()) {
            ++occurrences;
        }
        if (occurrences == 4) {
            lateral = w;
        }
    }
    ASSERT_TRUE(lateral);
    // Four occurrences give three children, because the key ignores orientation and both passes of
    // the seam lead to the same node.
    EXPECT_EQ(3, lateral->ChildCount());

    TOccMap map(&s);
    for (const auto* e : s.EdgeList()) {
        // Both passes of the seam are in the lateral wire, so it has one parent and one face. A
        // circle belongs to the lateral wire and to that of an end face, hence two.
        const bool seam = e->ParentList().size() == 1;
        EXPECT_EQ(seam ? 1 : 2, map.Init(e, K::TopAbs_FACE)) << e->ShortName();
    }
}

TEST_F(OccStructure, MoveAndMoveToKeepNamesAndReKey) {
    // Move changes the location of the shape passed in as well, so the test works on a copy and
    // leaves the fixture's solid where it is.
    auto part = Solid.Create_Copy();
    TOccStructure& s = Build(*part);
    // Taken before the move, this copy keeps the old location and shows later that the old key no
    // longer finds anything.
    auto oldFace = s.FaceList()[2]->Shape().Create_Copy();
    const std::string oldKey = s.FaceList()[2]->Key().AsString();
    TMatrix tm = TranslationMatrixXYZ(0, 0, 7);
    s.Move(*part, tm);
    TOccItem* found = nullptr;
    EXPECT_FALSE(s.FindItemForShape(*oldFace, found));
    // The old face shifted by the same matrix has the new key of the node, and the lookup must
    // return the very same node object, not a rebuilt one.
    EXPECT_TRUE(s.FindItemForShape(
        *Moved(*oldFace, 0)->Create_Moved(*OccStructureKernel::LocationFromMatrix(tm)), found));
    EXPECT_EQ(s.FaceList()[2], found);
    EXPECT_EQ("f003", found->ShortName());
    EXPECT_NE(oldKey, found->Key().AsString());
    EXPECT_EQ(34, s.Count());
    EXPECT_EQ(MatrixToTMSText(tm), TOccItem::GetKey(*part).Loc);

    TMatrix target = TranslationMatrixXYZ(1, 2, 3);
    // Move adds to the present location, MoveTo replaces it: after the shift of 7 in Z the target
    // (1, 2, 3) ends at exactly that, not at Z = 10.
    s.MoveTo(*part, target);
    EXPECT_EQ(MatrixToTMSText(target), TOccItem::GetKey(*part).Loc);
    EXPECT_EQ(MatrixToTMSText(target), s.Root()->Key().Loc);
    EXPECT_EQ("face-0003", s.FaceList()[2]->LongName());
    EXPECT_TRUE(s.FindItemForShape(s.Root()->Shape(), found));
}

TEST_F(OccStructure, DumpHasOneLinePerNodeBetweenSeparators) {
    TOccStructure& s = Build(Solid);
    TStringList sl;
    s.DumpToStrings(sl);
    const std::string sep(80, '-');
    // Eight groups, each closed by a separator, and the opening one.
    int separators = 0;
    for (int i = 0; i < sl.Count(); ++i) {
        separators += sl[i] == sep ? 1 : 0;
    }
    EXPECT_EQ(9, separators);
    EXPECT_EQ(34 + 9, sl.Count());
    EXPECT_EQ(sep, sl[0]);
    EXPECT_EQ(s.Root()->DumpStructure(), sl[3]);
    // Vertex lines carry the point; the box spans 10 x 20 x 30 from the origin.
    const std::string v = sl[sl.Count() - 2];
    // The very last line is the closing separator, so the eighth vertex stands just before it, at
    // index 41 of 43.
    EXPECT_EQ("+v008=: x10 y20 z0", v);
    EXPECT_NE(std::string::npos, s.Root()->Dump().find("TTopoDS_Solid.TopAbs_SOLID"));
}

TEST_F(OccStructure, AddParentsLinksKnownShapesAndRefusesUnknownOnes) {
    TOccStructure& s = Build(Solid);
    TOccEdge* edge = s.EdgeList()[0];
    // The tree's own lookup, handed to the linking methods so that they can turn a shape into its
    // node.
    auto onGet = s.OnGetItem();
    auto list = TTopTools_ListOfShape::Create();
    list->Append(s.WireList()[0]->Shape());
    list->Append(edge->Shape()); // its own shape is skipped
    const size_t before = edge->ParentList().size();
    // The result counts both list entries, the skipped one included, while only one link is added.
    // The call also empties the list. The wire was already a parent of this edge, so parents are
    // not checked for duplicates either.
    EXPECT_EQ(2, edge->AddParents(*list, onGet));
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(before + 1, edge->ParentList().size());
    // A wire of another box position has no node.
    list->Append(*Moved(s.WireList()[0]->Shape(), 50));
    // The shift by 50 gives the wire a key that the tree does not have, and a parent without a
    // node is an error rather than a silent gap.
    EXPECT_TRUE(RaisesKind<eOccItemStructureFailure>([&] { edge->AddParents(*list, onGet); }));
    // A node of the wrong kind as child fails the assertion.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { edge->AddChild(s.FaceList()[0]); }));
    // AddChildren appends without a duplicate check.
    EXPECT_EQ(1, s.FaceList()[0]->AddChildren(onGet));
    // The face's only wire is now linked twice, which is why linking the children again on a
    // finished tree changes its counts.
    EXPECT_EQ(2, s.FaceList()[0]->ChildCount());
}

TEST(OccItemAttr, InitFromPythonTable) {
    struct TCase {
        const char* Why;
        const char* Col;
        const char* Group;
        TColor Color;
        const char* Options;
    } cases[] = {
        {"default group clears the colour", "(1,0,0)", "DEFAULT", clNone, "Group=DEFAULT"},
        {"pure red", "(1,0,0)", "A", 0x0000FF, "Group=A"},
        {"missing channels read as 0", "( 0 , 1 )", "B", 0x00FF00, "Group=B"},
        {"unreadable numbers read as 0", "x,0.5,y", "C", 0x008000, "Group=C"},
    };
    // Name and colour are preset so that a value left over from before would show. Red sits in the
    // lowest byte, and a channel is scaled by 255 and rounded: 0.5 gives 127.5, thus 128 or 0x80
    // for green.
    for (const auto& c : cases) {
        TOccItem::TAttr a;
        a.FName = "keep";
        a.FColor = 0x123456;
        a.InitFromPython(c.Col, c.Group);
        EXPECT_EQ(c.Color, a.FColor) << c.Why;
        EXPECT_EQ(c.Options, a.FOptions) << c.Why;
        EXPECT_EQ("keep", a.FName) << c.Why;
    }
}

TEST(OccItemAttr, OptionTextAndXml) {
    TOccItem::TAttr a;
    EXPECT_EQ(clNone, a.FColor);
    a = std::string("Name=face-0001 Options=\"Group=A\"");
    EXPECT_EQ("face-0001", a.FName);
    EXPECT_EQ("Group=A", a.FOptions);
    EXPECT_EQ(clNone, a.FColor);
    a = TColor(0x0000FF);
    // Assigning text treats missing parts differently: the colour survives, the options are
    // cleared.
    a = std::string("Name=x"); // no Color: the colour stays
    EXPECT_EQ(0x0000FFu, a.FColor);
    EXPECT_EQ("", a.FOptions);
    EXPECT_EQ("Name=\"x\" Color=" + ColorToName(0x0000FF) + " Options=\"\"", a.ToString());

    TSysXMLDocFast out(TSysXMLDocument::mWriteIndent);
    out.CreateGroup("Root");
    out.CreateGroup("A");
    a.FOptions = "Group=B";
    // The name is not written, and an attribute set without colour and options leaves its group
    // empty.
    a.SaveToXML(out);
    out.CloseGroup();
    out.CreateGroup("Empty");
    TOccItem::TAttr().SaveToXML(out);
    out.CloseGroup();
    std::string text;
    out.SaveToString(text);
    EXPECT_EQ("<Root> <A Color=\"" + ColorToName(0x0000FF) +
                  "\" Options=\"Group=B\" /> <Empty /> </Root>",
              text);
    TSysXMLDocFast doc(TSysXMLDocument::mReadOnly);
    doc.LoadFromString(text);
    doc.OpenGroup("Root");
    TOccItem::TAttr b;
    // As the XML has no name, loading must leave this one alone.
    b.FName = "mine";
    doc.OpenGroup("A");
    b.LoadFromXML(doc);
    doc.CloseGroup();
    EXPECT_EQ(0x0000FFu, b.FColor);
    EXPECT_EQ("Group=B", b.FOptions);
    EXPECT_EQ("mine", b.FName);
    doc.OpenGroup("Empty");
    // Unlike the assignment from text, loading from a group without attributes resets the colour
    // too, so nothing of group A remains.
    b.LoadFromXML(doc);
    EXPECT_EQ(clNone, b.FColor);
    EXPECT_EQ("", b.FOptions);
}

TEST_F(OccStructure, MapsOfABox) {
    TOccStructure& s = Build(Solid);
    TOccMap map(&s);
    // A map that has not been initialised has no first item and answers with null.
    EXPECT_EQ(nullptr, map.First());
    EXPECT_EQ(2, map.Init(s.EdgeList()[0], K::TopAbs_FACE));
    EXPECT_EQ("f", map.First()->Name().substr(0, 1));
    EXPECT_NE(map.First()->Source(), map.Last()->Source());
    // The four edges of a face, in the explorer's order, each compared with its node's copy.
    ASSERT_EQ(4, map.Init(s.FaceList()[0], K::TopAbs_EDGE));
    for (int i = 0; i < 4; ++i) {
        const TOccMapItem* m = map.Items(i);
        // Source is the node with the orientation it was stored in, Shape the occurrence met in
        // this face. An edge shared by two faces can be met reversed, so IsEqual may be false
        // although both mean the same edge.
        EXPECT_EQ(m->Source()->Shape().IsEqual(m->Shape()), m->IsEqual());
        EXPECT_EQ(TTopoDS_Edge::StaticClass(), m->Shape().ClassType());
    }
    EXPECT_EQ(3, map.Init(s.VertexList()[0], K::TopAbs_EDGE));
    EXPECT_EQ(1, map.Init(s.FaceList()[0], K::TopAbs_WIRE));
    EXPECT_EQ(map.First(), map.Last());
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { map.Init(s.FaceList()[0], K::TopAbs_FACE); }));
    // The wire from the previous Init is gone too: a refused call leaves the map empty, not with
    // its old content.
    EXPECT_EQ(0, map.Count());
}

TEST_F(OccStructure, MapOfAnEdgeOutsideEveryFaceIsEmptyWithAHint) {
    TOccStructure& s = Build(Solid);
    auto stray = Moved(*Part(K::TopAbs_EDGE), 40);
    // Built by hand and not part of the tree; its shape is an edge of the box shifted by 40, so
    // its key is unknown there.
    TOccEdge outside(nullptr, 1, 1, "e%.3d", "edge-%.4d", TTopoDS_Edge::StaticClass(), *stray);
    TOccMap map(&s);
    // Installed after the tree is built, so the text holds only hints raised from here on.
    THintLog log;
    EXPECT_EQ(0, map.Init(&outside, K::TopAbs_FACE));
    EXPECT_NE(std::string::npos, log.Text.find("TOccMap.InitFromMapAncestor Shape \"")) << log.Text;
    EXPECT_NE(std::string::npos, log.Text.find("not found in MapAncestor")) << log.Text;
    // Sub-shapes without node are left out with the other hint.
    EXPECT_EQ(0, map.Init(&outside, K::TopAbs_VERTEX));
    // The vertices of the stray edge are found by exploring it, but they are shifted as well and
    // have no nodes. The log still holds the first hint, so the check looks for wording that only
    // this path writes.
    EXPECT_NE(std::string::npos, log.Text.find("TOccMap.ListAdd Shape \"")) << log.Text;
    EXPECT_NE(std::string::npos, log.Text.find("not found in Structure")) << log.Text;
}
} // namespace

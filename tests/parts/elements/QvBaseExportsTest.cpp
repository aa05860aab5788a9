// Multi-volume elements and what an element gives the outputs: the VRML, STL, IGES and
// point-statistics exports, the database texts, the extents text, the external draw file and
// the placement relative to the parent's first child.
#include <gtest/gtest.h>

#include <cmath>

#include "OpenLibrary.h"
#include "OpenPointStat.h"
#include "QvBaseTestSupport.h"
#include "QvObj.h"
#include "SysIniFile.h"
#include "SysProject.h"
#include "SysStream.h"
#include "SysVRMLWriter.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"
#include "TraceDrawKernel.h"

using namespace QvBaseTest;

namespace {
class QvExports : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTestKinds(); }
    void SetUp() override {
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Exports", "", 0);
        // The kernel keeps a pointer to the fixture's own K, so TearDown has to deactivate it
        // before the fixture is destroyed.
        TDrawKernel::ActivateKernel(&K);
    }
    void TearDown() override {
        TDrawKernel::DeactivateKernel();
        // One test raises the mode to 2. The state is global, and later tests rely on mode 0
        // hiding smaNoShow parts.
        QvDrawState().GlobalShowMode = 0;
    }
    // A compiled part 10 x 20 x 30 at P.
    std::unique_ptr<TQvElement> Part(const TVector3D& P, const std::string& Name = "P") {
        auto e = TQvElement::CreateLWH(TQvElement::StaticClass(), Name, apNone, 10, 20, 30);
        e->Move(P);
        // Compiled after the move, so callers receive a part that already has a library entry. The
        // exports write nothing for a part without one.
        e->PrepareDraw();
        return e;
    }
    std::string Vrml(TQvElement& E, bool Proto) {
        TMemoryStream s;
        TSysVRML w(s, Proto);
        // The same flag sets up the writer and chooses the export method, so the two always agree.
        if (Proto) {
            E.SaveToVRMLProto(w);
        } else {
            E.SaveToVRMLDirect(w);
        }
        return s.DataString();
    }
    TTraceDrawKernel K;
};

std::string ItemKind(const TQvVolumeItem& I) {
    // The kind is compared by name, so a failing check prints a readable word.
    return TEnum<TQvVolumeItem::TKind>::Name(I.Kind());
}

TEST_F(QvExports, MultiVolumeItems) {
    TQvMultiVolume mv;
    EXPECT_EQ(mv.MakeDrawModes(), TOpenObjectMakeDrawModes({dcLight}));
    mv.Init("MV");
    EXPECT_EQ(mv.Name(), "MV");
    EXPECT_EQ(mv.VolumeList().Count(), 0) << "no item until the first Add";
    // The second argument is the axis as a vector, not the end point, and the last one is the
    // diameter. From (1, 2, 3) with radius 5 and axis (0, 0, 40) the box becomes X -4..6, Y -3..7
    // and Z 3..43.
    const TQvVolumeItem& cyl = mv.AddCylD({1, 2, 3}, {0, 0, 40}, 10);
    EXPECT_EQ(ItemKind(cyl), "kCylFit");
    EXPECT_EQ(cyl.LocalCylinder().FRadius1, 5);
    EXPECT_EQ(cyl.LocalCylinder().FD3, (TVector3D{0, 0, 40}));
    EXPECT_EQ(cyl.LocalBox().InfoStr(), "HCX=-4 HCY=-3 HCZ=3 HDX=6 HDY=7 HDZ=43");
    // The box of a cone takes the larger radius over the whole length: diameters 60 and 20 give
    // -30..30 on X and Y.
    const TQvVolumeItem& cone = mv.AddConeD({0, 0, 0}, {0, 0, 50}, 60, 20);
    EXPECT_EQ(ItemKind(cone), "kConeWithCylApprox");
    EXPECT_EQ(cone.LocalCylinder().FRadius0, 30);
    EXPECT_EQ(cone.LocalBox().InfoStr(), "HCX=-30 HCY=-30 HCZ=0 HDX=30 HDY=30 HDZ=50");
    // Box sizes are rounded on entry, so 10.0004 is stored as 10 and an exact comparison is
    // possible.
    const TQvVolumeItem& box = mv.AddBox(0, 0, 0, 10.0004, 5, 5);
    EXPECT_EQ(ItemKind(box), "kBox");
    EXPECT_EQ(box.HDX(), 10);
    // AddBoxDim takes a corner and three sizes, while AddBox with two vectors takes both corners.
    // Here 1 + 2, 1 + 3 and 1 + 4 give the upper corner (3, 4, 5).
    EXPECT_EQ(mv.AddBoxDim({1, 1, 1}, 2, 3, 4).LocalBox().InfoStr(),
              "HCX=1 HCY=1 HCZ=1 HDX=3 HDY=4 HDZ=5");
    EXPECT_EQ(mv.AddBox({-1, -1, -1}, {0, 0, 0}).HCX(), -1);
    // A cylinder along X gets its enclosing box too.
    EXPECT_EQ(mv.AddCylR({0, 0, 0}, {30, 0, 0}, 5).LocalBox().InfoStr(),
              "HCX=0 HCY=-5 HCZ=-5 HDX=30 HDY=5 HDZ=5");
    // Item ids are the element's creation id times 100 plus the item's position counted from 1.
    // For creation id 12 the six items added above would be 1201 to 1206.
    const std::int64_t id = mv.IdCreate();
    std::string ids;
    for (int i = 1; i <= 6; ++i) {
        ids += (i > 1 ? "," : "") + std::to_string(id * 100 + i);
    }
    EXPECT_EQ(mv.VolumeList().IdString(), "<" + ids + ">");
    // InitVolume starts the element afresh: the items are gone and the new name and sizes apply.
    // The length is rounded like a box size, while 30.5 stays as it is.
    mv.InitVolume("MV2", 10.0004, 20, 30.5);
    EXPECT_EQ(mv.VolumeList().Count(), 0);
    EXPECT_EQ(mv.Name(), "MV2");
    EXPECT_EQ(mv.Len(), 10);
    EXPECT_EQ(mv.Hei(), 30.5);
}

TEST_F(QvExports, MultiVolumeCollidesByItsItemsAndCompilesOneLevel) {
    TQvMultiVolume mv;
    mv.Init("MV");
    mv.AddCylD({0, 0, 0}, {0, 0, 40}, 10);
    mv.AddBox(50, 0, 0, 60, 10, 10);
    mv.Transform(TCreateMatrix::RXDeg(30)); // turned: the triangles decide
    auto near = TQvElement::CreateLWH(TQvElement::StaticClass(), "N", apNone, 4, 4, 4);
    // The 4 x 4 x 4 part covers X 52..56, inside the second item's X 50..60. The turn about X
    // leaves these X ranges as they are.
    near->Move(52, 2, 0);
    EXPECT_TRUE(mv.Collision(near.get())) << "the second item";
    // Move adds to the placement. Without Reset the part would stand at X 72, past the box, and no
    // longer in the gap the next check is about.
    near->Reset();
    // At X 20..24 the part lies between the cylinder, which ends at 5, and the box, which begins
    // at 50. The overall extent of the element covers this gap, so a comparison of whole boxes
    // would wrongly report a hit.
    near->Move(20, 0, 0);
    EXPECT_FALSE(mv.Collision(near.get())) << "between the items";
    mv.PrepareDraw();
    TOpenBinaryLibEntry* e = mv.LibEntry();
    ASSERT_NE(e, nullptr);
    // The element compiles its geometry for dcLight only, and the normal and detailed levels refer
    // to the same classes. Drawing at a higher level therefore still finds faces and edges.
    EXPECT_EQ(e->GetClasses(oblFacesNormal), e->GetClasses(oblFacesLight));
    EXPECT_EQ(e->GetClasses(oblFacesDetailed), e->GetClasses(oblFacesLight));
    EXPECT_EQ(e->GetClasses(oblEdgesNormal), e->GetClasses(oblEdgesLight));
}

TEST_F(QvExports, VrmlOfThePrototypeAndTheDirectExport) {
    auto e = Part({1, 2, 3}, "Teil");
    e->SetBaseArtNr("4711");
    e->PrepareDraw(); // a new article number asks for a new entry
    // Read only after the second PrepareDraw, because both expected texts contain the name of the
    // new entry.
    const std::string name = e->LibEntry()->FullName();
    const std::string head =
        "\r\n# id=" + std::to_string(e->IdCreate()) + " class=TQvElement name=";
    const std::string tail = " artnr=" + e->ArtNr() + " info=" + e->StatusInfo() + "\r\n";
    const std::string open = "Transform {\r\n  translation 1 2 3\r\n  children [\r\n";
    const std::string color = TSysVRML::ColorText(e->FaceWinColor());
    // The prototype export writes just a reference to the entry's prototype with the face colour.
    // The geometry is not repeated for each element, and the heading uses PropertyName() where the
    // direct export uses the plain name.
    EXPECT_EQ(Vrml(*e, true), head + e->PropertyName() + tail + open + "    " +
                                  TSysVRML::ProtoName(name) + " {color " + color +
                                  " }\r\n  ]\r\n}\r\n");
    // The direct export: the element's name, the entry's faces between begin and end (the
    // kernel draws no edges), the groups closed with comments.
    const std::string in = "      ";
    // The box's 24 face corners share 8 points, and each face is a run of four indices ended by
    // -1. The first face uses points 0 to 3, all with X = 0, and has normal 0, which is (-1, 0,
    // 0). The coordinates stay local because the translation is already in the Transform node.
    EXPECT_EQ(Vrml(*e, false),
              head + "Teil" + tail + open + "    # " + name + ".begin\r\n" +
                  "    Shape { appearance Appearance {material Material {diffuseColor " + color +
                  " shininess 0.5 transparency 0.0}} geometry IndexedFaceSet {\r\n" + in +
                  "solid FALSE\r\n" + in + "creaseAngle 0.8\r\n" + in +
                  "coordIndex [ 0 1 2 3 -1 4 5 6 7 -1 5 0 3 6 -1 1 4 7 2 -1 6 3 2 7 -1 4 1 0 5 -1 "
                  "]\r\n" +
                  in +
                  "coord Coordinate { point [ 0 0 30, 0 20 30, 0 20 0, 0 0 0, 10 20 30, 10 0 30, "
                  "10 0 0, 10 20 0 ] }\r\n" +
                  in + "normalPerVertex TRUE\r\n" + in +
                  "normalIndex [ 0 0 0 0 -1 1 1 1 1 -1 2 2 2 2 -1 3 3 3 3 -1 4 4 4 4 -1 5 5 5 5 -1 "
                  "]\r\n" +
                  in +
                  "normal Normal { vector [ -1 0 0, 1 0 0, 0 -1 0, 0 1 0, 0 0 -1, 0 0 1 ] }\r\n" +
                  "    }}\r\n    # " + name + ".end\r\n  ] # children\r\n} # Transform\r\n");
}

TEST_F(QvExports, NothingForHiddenOrUncompiledElementsAndContainersFanOut) {
    auto hidden = Part({0, 0, 0});
    hidden->SetTag(tgUnsichtbar);
    EXPECT_EQ(Vrml(*hidden, true), "");
    // Created without PrepareDraw, so there is no library entry the export could refer to.
    auto raw = TQvElement::CreateLWH(TQvElement::StaticClass(), "R", apNone, 1, 1, 1);
    EXPECT_EQ(Vrml(*raw, true), "") << "not compiled";
    auto noShow = Part({0, 0, 0});
    noShow->SetShowMode(TQvElement::smaNoShow);
    EXPECT_EQ(Vrml(*noShow, false), "") << "not visible in show mode 0";
    // Mode 2 shows parts whatever their show mode, so the same element now gives output. This
    // proves that the empty text before came from visibility.
    QvDrawState().GlobalShowMode = 2;
    EXPECT_NE(Vrml(*noShow, false), "");

    auto g = std::make_unique<TQvGroup>("G", apNone);
    g->Add(Part({0, 0, 0}, "A"));
    g->Add(Part({50, 0, 0}, "B"));
    const std::string both = Vrml(*g, true);
    int nodes = 0;
    // Counts the nodes by their opening text. Two children give exactly two, so the group adds no
    // Transform of its own.
    for (std::size_t p = both.find("Transform {"); p != std::string::npos;
         p = both.find("Transform {", p + 1)) {
        ++nodes;
    }
    EXPECT_EQ(nodes, 2);
    // The children carry no tag themselves; hiding the group is enough to silence its whole
    // branch.
    g->SetTag(tgUnsichtbar);
    EXPECT_EQ(Vrml(*g, true), "");
}

// Records what the handlers of the exports receive.
class TRecordingHandler : public TQvExportItemHandler {
public:
    void SetTM(const TMatrix& TM) override { Last = TM; }
    // Relies on SetTM being called before each item, and joins the entry's name with element 12 of
    // that matrix, the shift along X. A part at X 5 is recorded as its entry name followed by "at
    // 5". If SetTM were left out, the text would show the place of the item before it.
    void CallItem(const std::string& Name, TOpenBinaryLibEntry* Entry) override {
        Calls.push_back(Name + " at " + FloatToStrDec3(Last[12]));
        Entries.push_back(Entry);
    }
    TMatrix Last = IdentityMatrix;
    std::vector<std::string> Calls;
    std::vector<TOpenBinaryLibEntry*> Entries;
};

TEST_F(QvExports, StlIgesAndPointStatistics) {
    auto g = std::make_unique<TQvGroup>("G", apNone);
    TQvElement* a = g->Add(Part({5, 0, 0}, "A"));
    TQvElement* b = g->Add(Part({50, 0, 0}, "B"));
    // Hidden after compiling, so the part still has an entry and only the tag keeps it out of the
    // exports.
    b->SetTag(tgUnsichtbar);
    TRecordingHandler stl, iges;
    g->SaveToSTL(stl);
    g->SaveToIGES(iges);
    const std::vector<std::string> expected = {a->LibEntry()->FullName() + " at 5"};
    EXPECT_EQ(stl.Calls, expected);
    EXPECT_EQ(iges.Calls, expected);
    EXPECT_EQ(stl.Entries.front(), a->LibEntry());
    TOpenPointStatHandler ps;
    g->SaveToPointStat(ps);
    EXPECT_EQ(ps.Stat().Count(), 0) << "only at the light detail level";
    // Point statistics are collected at the light level only. The same call before this line
    // leaves the statistics empty without reporting anything.
    K.SetDetails(dcLight);
    g->SaveToPointStat(ps);
    // An ASSERT, so that the minimum and maximum are not read from empty statistics.
    ASSERT_GT(ps.Stat().Count(), 0);
    EXPECT_NEAR(ps.Stat().MinVector()[0], 5, 1e-6);
    // Part A covers X 5..15. Had the hidden part at 50 been counted, the maximum would be 60.
    EXPECT_NEAR(ps.Stat().MaxVector()[0], 15, 1e-6) << "the hidden part adds nothing";
}

TEST_F(QvExports, DatabaseAndExtentTexts) {
    auto e = TQvElement::CreateLWH(TQvElement::StaticClass(), "E", apNone, 100, 50, 20);
    EXPECT_EQ(e->DBBezeichnung(), "TQvElement");
    // The three sizes are sorted in ascending order, so length 100, breadth 50 and height 20 read
    // 20x50x100.
    EXPECT_EQ(e->DBDimensionen(), "20x50x100");
    EXPECT_EQ(e->VolInfo(), "X=0..100 Y=0..50 Z=0..20");
    // The extents text is kept from the first call, and SetTM alone does not renew it. Code that
    // sets the matrix directly has to call Invalidate, or it goes on reading the old extents.
    e->SetTM(TCreateMatrix::TX(7.5)); // not invalidated: the text stays
    EXPECT_EQ(e->VolInfo(), "X=0..100 Y=0..50 Z=0..20");
    e->Invalidate();
    EXPECT_EQ(e->VolInfo(), "X=7.5..107.5 Y=0..50 Z=0..20");
    EXPECT_FALSE(e->ZQuadratisch());
    auto sq = TQvElement::CreateLWH(TQvElement::StaticClass(), "S", apNone, 25, 25, 500);
    // Equal length and breadth, 25 by 25, count as square whatever the height. The element above
    // with 100 by 50 does not.
    EXPECT_TRUE(sq->ZQuadratisch());
    // The list starts with one entry to show that GetHNFData empties what it is given and does not
    // just add nothing.
    std::vector<TVector4D> hnf{{1, 2, 3, 4}};
    e->GetHNFData(hnf);
    EXPECT_TRUE(hnf.empty());

    TValueItems dims("25x25x500");
    // The index counts from 0, so 2 changes the third value from 500 to 600. The text comes back
    // with a leading blank. Index 3 is past the end: it throws and leaves the values as they were.
    e->ChangeDimension(dims, 2, 600);
    EXPECT_EQ(dims.Text(), " 25x25x600");
    EXPECT_THROW(e->ChangeDimension(dims, 3, 1), EValueItemsCheck);
    EXPECT_EQ(dims.Text(), " 25x25x600");
}

// Writes its section with the placement relative to the parent's first child.
class TQvLocalPart : public TQvElement {
    QV_CLASS(TQvLocalPart, TQvElement)
protected:
    // Writes only the placement keys, so the sections hold little beyond what this test looks at.
    void DoWrite(TSysIniFile& File) override { WriteLocalPlacement(File); }
};
} // namespace

QV_RTTI_CLASS(QvBaseExportsTest, TQvLocalPart) {}

namespace {
TEST_F(QvExports, WriteLocalPlacementKeys) {
    auto g = std::make_unique<TQvGroup>("G", apNone);
    auto* first = g->Add(std::make_unique<TQvLocalPart>());
    first->InitLWH("F", 10, 10, 10);
    first->Move(100, 0, 0);
    auto* second = g->Add(std::make_unique<TQvLocalPart>());
    second->InitLWH("S", 10, 10, 10);
    // Turned while still at the origin, so the rotation does not shift the part and the moves
    // after it give its final place directly.
    second->RZ90();
    second->Move(130, 0, 0);
    second->Move(0, 0, 25);
    TSysIniFile ini;
    // WriteQVX takes the counter by reference and names the section after it, so the call order
    // decides the names: first is Qv-0001, second Qv-0002 and the lone part Qv-0003.
    int n = 0;
    first->WriteQVX(ini, n);
    second->WriteQVX(ini, n);
    struct TCase {
        const char* Section;
        const char* Key;
        const char* Value;
    };
    // The values are an axis followed by an amount. The first child is measured against itself and
    // gives zeros and an empty LocTM. The second gives 130 - 100 = 30 on X, 25 on Z and 90 degrees
    // about Z.
    const TCase cases[] = {
        {"Qv-0001", "LocTM", ""},         {"Qv-0001", "LocRX", "1 0 0 0"},
        {"Qv-0001", "LocRY", "0 1 0 0"},  {"Qv-0001", "LocRZ", "0 0 1 0"},
        {"Qv-0001", "LocTX", "1 0 0 0"},  {"Qv-0001", "LocTY", "0 1 0 0"},
        {"Qv-0001", "LocTZ", "0 0 1 0"},  {"Qv-0002", "LocRZ", "0 0 1 90"},
        {"Qv-0002", "LocTX", "1 0 0 30"}, {"Qv-0002", "LocTY", "0 1 0 0"},
        {"Qv-0002", "LocTZ", "0 0 1 25"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Section) + " " + c.Key);
        // The default "missing" tells an absent key from one that is present but empty, which
        // matters for the LocTM of the first child.
        EXPECT_EQ(ini.ReadStringDef(c.Section, c.Key, "missing"), c.Value);
    }
    EXPECT_EQ(ini.ReadStringDef("Qv-0002", "Parent", ""), std::to_string(g->IdCreate()));
    EXPECT_NE(ini.ReadStringDef("Qv-0002", "LocTM", ""), "");
    EXPECT_EQ(ini.ReadStringDef("Qv-0002", "LocTransform", "none"), "none") << "developers only";

    TQvLocalPart alone;
    alone.InitLWH("A", 1, 1, 1);
    alone.WriteQVX(ini, n);
    EXPECT_EQ(ini.ReadStringDef("Qv-0003", "Parent", "none"), "none") << "only with a parent";
}

TEST_F(QvExports, ExternalDrawFileOnlyFromTheProjectFolder) {
    // The manager is global and outlives a single test, so it is created only when no earlier test
    // has done so.
    if (!GlobalProjectManager()) {
        CreateProjectManager("qvx-main.ini");
    }
    TSysProjectManager::TItem* item = nullptr;
    GlobalProjectManager()->Load(AppTempFile("Extern.qvx"), item);
    ASSERT_NE(item, nullptr);
    // External names are resolved against the selected project's folder, so the item has to be
    // selected before SetExternalName is called.
    GlobalProjectManager()->Select(item);
    {
        TOpenBinaryList l(false);
        l.Add(std::make_unique<TOpenBinaryConvexFaces>());
        ForceFolders(item->WorkDir() + "/draw");
        ASSERT_TRUE(l.SaveToFile(item->WorkDir() + "/draw/ext.bin"));
        // The same list is also saved outside the project folder. The absolute row below names
        // this existing file, so its refusal cannot be explained by a file that is not there.
        ASSERT_TRUE(l.SaveToFile(AppTempFile("outside.bin")));
    }
    auto e = Part({0, 0, 0});
    e->SetExternalName("draw/ext.bin");
    EXPECT_EQ(e->DrawMode(), dmExternal);
    ASSERT_NE(e->ExternalDraw(), nullptr);
    TOpenBinaryObject* loaded = e->ExternalDraw();
    e->SetExternalName("draw/ext.bin");
    // Comparing the pointers shows that the file was not loaded a second time; a pointer taken
    // earlier stays valid.
    EXPECT_EQ(e->ExternalDraw(), loaded) << "the same name does nothing";
    struct TCase {
        const char* Why;
        std::string Name;
    };
    const TCase refused[] = {
        {"climbs out", "../outside.bin"},
        {"climbs out in the middle", "draw/../../outside.bin"},
        {"absolute", AppTempFile("outside.bin")},
        {"a drive", "C:\\outside.bin"},
        {"missing", "draw/none.bin"},
    };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.Why);
        // A valid file is loaded before each refused name, so every row also checks that the old
        // drawing is dropped and the draw mode goes back to undefined.
        e->SetExternalName("draw/ext.bin");
        e->SetExternalName(c.Name);
        EXPECT_EQ(e->ExternalName(), c.Name) << "the name is kept";
        EXPECT_EQ(e->ExternalDraw(), nullptr);
        EXPECT_EQ(e->DrawMode(), dmUndefined) << "drawn by its own geometry";
    }
    e->SetExternalName("draw/ext.bin");
    // An empty name is the regular way to remove the external drawing, with the same end state as
    // a refused one.
    e->SetExternalName("");
    EXPECT_EQ(e->ExternalDraw(), nullptr);
    EXPECT_EQ(e->DrawMode(), dmUndefined);
    EXPECT_EQ(TQvElement::WorkDir(), GlobalProjectManager()->MainItem()->WorkDir());
}
} // namespace

namespace {
TEST_F(QvExports, KindsAreCreatedByClassName) {
    for (const char* name : {"TQvMultiVolume", "TQvElementWithBaseArtnr"}) {
        SCOPED_TRACE(name);
        // The kind is looked up by its class name in text form, and both kinds have to accept the
        // same parameter string.
        auto e = TQvElement::CreateByClassName(name, "Profil=apQv40D L10 B10 H10");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->ClassName(), name);
    }
    auto mv = TQvElement::CreateByClassName("TQvMultiVolume", "Profil=apQv40D L10 B10 H10");
    // An element created by name must have the light level only, just like one constructed
    // directly, so the setting cannot depend on Init being called by hand.
    EXPECT_EQ(mv->MakeDrawModes(), TOpenObjectMakeDrawModes({dcLight}));
}
} // namespace

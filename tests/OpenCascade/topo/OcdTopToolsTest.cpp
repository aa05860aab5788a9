// Shape lists and maps over the real GeoBridge4, filled from a box.
#include <gtest/gtest.h>

#include <string>

#include "OcdTopoTestSupport.h"
#include "ocd.TopTools.h"

namespace {
using OcdTopTools = OcdBoxFixture;
using TEdgeFaces = TTopTools_IndexedDataMapOfShapeListOfShape;

// Checks the shape lists and maps filled with a box's faces and edges, starting with the export
// and class names their wrappers are bound to. The later tests fill a container, read it through
// its accessors and compare kernel addresses with wrapper addresses. What they hold to is that an
// accessor keeps one wrapper and points it at another kernel object on the next call. A reference
// taken earlier therefore shows the newest result, and anything needed from the old one must be
// saved first.
TEST_F(OcdTopTools, ClassesBindUnderTheKernelInstanceNames) {
    const std::string map = "_NCollection_Map_Obj_TopoDS_Shape_TopTools_ShapeMapHasher";
    struct TCase {
        const char* Why;
        const TOcdEntryBase& Entry;
        std::string Export;
    } cases[] = {
        {"map Add", TTopTools_MapOfShape::E.N08_Add, map + "_08_Add"},
        {"map NbBuckets beside the constructor of the same number",
         TTopTools_MapOfShape::E.N01_NbBuckets, map + "_01_NbBuckets"},
        {"map constructor", TTopTools_MapOfShape::E.N01_CreateHandle, map + "_01_CreateHandle"},
        {"indexed data map", TEdgeFaces::E.N12_FindFromIndex,
         "_NCollection_IndexedDataMap_Obj_TopoDS_Shape_TopTools_ListOfShape_TopTools_"
         "ShapeMapHasher_12_FindFromIndex"},
        {"data map", TTopTools_DataMapOfShapeShape::E.N07_Bind,
         "_NCollection_DataMap_Obj_TopoDS_Shape_TopoDS_Shape_TopTools_ShapeMapHasher_07_Bind"},
        {"indexed map", TTopTools_IndexedMapOfShape::E.N12_FindKey,
         "_NCollection_IndexedMap_Obj_TopoDS_Shape_TopTools_ShapeMapHasher_12_FindKey"},
        {"list, by its template and element", TTopTools_ListOfShape::E.N15_First,
         "_NCollection_List_Obj_TopoDS_Shape_15_First"},
        {"list iterator", TTopTools_ListIteratorOfListOfShape::E.N06_Value,
         "_NCollection_List_Iterator_Obj_TopoDS_Shape_06_Value"},
    };
    // Expectations rather than assertions let the loop go on after a mismatch, and Why tells which
    // case failed.
    for (const auto& c : cases) {
        EXPECT_EQ(c.Export, c.Entry.Export) << c.Why;
        EXPECT_EQ("", c.Entry.Missing) << c.Why;
    }
    EXPECT_EQ("TNCollection_List_Obj<ocd.TopoDS.TTopoDS_Shape>",
              TTopTools_ListOfShape::StaticClass()->Name());
    EXPECT_EQ("TNCollection_Map_Obj<ocd.TopoDS.TTopoDS_Shape,ocd.classes.TOpenCascadeObject>",
              TTopTools_MapOfShape::StaticClass()->Name());
}

TEST(OcdShapeMapBindingName, OnlyShapeKeysHaveAKernelMap) {
    // The key type is given in lower case here and is still recognised, so the match does not
    // depend on case.
    EXPECT_EQ("_Fixed",
              OcdShapeMapBindingName("TNCollection_Map_Obj<ocd.topods.ttopods_shape,x>", "_Fixed"));
    // A point as key has no shape map to bind to, so the name is refused with an assertion error
    // instead of being made up.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>(
        [] { OcdShapeMapBindingName("TNCollection_Map_Obj<ocd.gp.Tgp_Pnt,x>", "_Fixed"); }));
}

TEST_F(OcdTopTools, ListFirstIsOneWrapperRePointed) {
    auto list = TTopTools_ListOfShape::Create();
    EXPECT_TRUE(list->IsEmpty());
    // An empty list has no first item, and asking for one raises instead of returning an empty
    // wrapper.
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { list->First(); }));
    auto f1 = Part(TTopAbs_ShapeEnum::TopAbs_FACE, 1);
    auto f2 = Part(TTopAbs_ShapeEnum::TopAbs_FACE, 2);
    list->Append(*f1);
    list->Append(*f2);
    EXPECT_EQ(2, list->Extent());
    TTopoDS_Shape& first = list->First();
    EXPECT_TRUE(first.IsSame(*f1));
    EXPECT_TRUE(list->Last().IsSame(*f2));
    list->RemoveFirst();
    // RemoveFirst drops the item that first was showing, so First has to be called again before
    // first is read on the next line.
    EXPECT_EQ(&first, &list->First());
    EXPECT_TRUE(first.IsSame(*f2));
    // A copy is a list of its own.
    auto copy = TTopTools_ListOfShape::Create(*list);
    // The copy goes from {f2} to {f1, f2}, while the source keeps its single item.
    copy->Prepend(*f1);
    EXPECT_EQ(2, copy->Extent());
    EXPECT_EQ(1, list->Extent());
}

TEST_F(OcdTopTools, IteratorWalksTheListInOrder) {
    auto list = TTopTools_ListOfShape::Create();
    for (int i = 1; i <= 3; ++i) {
        list->Append(*Part(TTopAbs_ShapeEnum::TopAbs_FACE, i));
    }
    auto it = TTopTools_ListIteratorOfListOfShape::Create(*list);
    // The address is taken before the walk, so that each step can be compared with it.
    const TTopoDS_Shape* value = &it->Value();
    int n = 0;
    for (; it->More(); it->Next()) {
        // Part counts from 1, so n is raised before it is used to fetch the face expected at this
        // step.
        ++n;
        EXPECT_EQ(value, &it->Value());
        EXPECT_TRUE(it->Value().IsSame(*Part(TTopAbs_ShapeEnum::TopAbs_FACE, n))) << n;
    }
    EXPECT_EQ(3, n);
    // Removing at the iterator's place: the list shrinks around it.
    it->Initialize(*list);
    list->Remove(*it);
    EXPECT_EQ(2, list->Extent());
    EXPECT_TRUE(list->First().IsSame(*Part(TTopAbs_ShapeEnum::TopAbs_FACE, 2)));
}

TEST_F(OcdTopTools, FindFromIndexRePointsOneListWrapper) {
    auto map = TEdgeFaces::Create(1);
    TTopExp::MapShapesAndAncestors(Solid, TTopAbs_ShapeEnum::TopAbs_EDGE,
                                   TTopAbs_ShapeEnum::TopAbs_FACE, *map);
    ASSERT_EQ(12, map->Extent());
    TTopTools_ListOfShape& list1 = map->FindFromIndex(1);
    // The address is saved as a number because list1 and list2 are one wrapper: after the next
    // lookup list1 shows the list of index 2, and comparing the two would prove nothing.
    const uintptr_t firstList = list1.CppPtr();
    TTopTools_ListOfShape& list2 = map->FindFromIndex(2);
    EXPECT_EQ(&list1, &list2);
    // The same list as the changeable view of index 2 shows, and not that of index 1.
    EXPECT_EQ(map->ChangeFromIndex(2).CppPtr(), list2.CppPtr());
    EXPECT_NE(firstList, list2.CppPtr());
    // Every edge of a box lies on two faces.
    EXPECT_EQ(2, list2.Extent());
    // Looking up by the key of index 2 ends at the very same kernel list as looking up by the
    // index.
    EXPECT_EQ(map->FindFromKey(map->FindKey(2)).CppPtr(), list2.CppPtr());
    // The twelve edges take indices 1 to 12, so 13 is the first one out of range.
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { map->FindFromIndex(13); }));
}

TEST_F(OcdTopTools, AssignGivesAViewOfTheMapItself) {
    auto faces = TTopTools_MapOfShape::Create(1);
    auto other = TTopTools_MapOfShape::Create(1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(other->Add(*Part(TTopAbs_ShapeEnum::TopAbs_FACE, i)));
    }
    // This is a newly fetched wrapper of face 1, so the refusal shows that the map compares the
    // shapes and not their wrappers.
    EXPECT_FALSE(other->Add(*Part(TTopAbs_ShapeEnum::TopAbs_FACE, 1)));
    TTopTools_MapOfShape& view = faces->Assign(*other);
    // Equal kernel addresses show that the view is faces itself, which is why clearing faces below
    // empties the view as well.
    EXPECT_EQ(faces->CppPtr(), view.CppPtr());
    EXPECT_EQ(3, view.Extent());
    EXPECT_EQ(faces->Extent(), view.Extent());
    EXPECT_TRUE(faces->Contains_(*Part(TTopAbs_ShapeEnum::TopAbs_FACE, 2)));
    EXPECT_TRUE(faces->Remove(*Part(TTopAbs_ShapeEnum::TopAbs_FACE, 2)));
    faces->Clear();
    EXPECT_TRUE(view.IsEmpty());
    // Assign copied the items, so other keeps its three after faces has lost its own.
    EXPECT_EQ(3, other->Extent());
}

TEST_F(OcdTopTools, DataMapFindsWhatWasBound) {
    auto map = TTopTools_DataMapOfShapeShape::Create(1);
    auto key = Part(TTopAbs_ShapeEnum::TopAbs_FACE, 1);
    auto item = Part(TTopAbs_ShapeEnum::TopAbs_FACE, 2);
    EXPECT_TRUE(map->Bind(*key, *item));
    EXPECT_TRUE(map->IsBound(*key));
    EXPECT_TRUE(map->Find(*key).IsSame(*item));
    // Two lookups of one key give the same wrapper, not a new one for each call.
    EXPECT_EQ(&map->Find(*key), &map->Find(*key));
    EXPECT_TRUE(map->UnBind(*key));
    // Once the key is unbound, Find raises; IsBound is the way to ask without an exception.
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { map->Find(*key); }));
}
} // namespace

// Stand-ins for kernel members that the installed kernel declares differently from what the
// GeoBridge4 exports promise, and the names of the collection instances; the table names them
// in its adapter column.
#pragma once

#include <NCollection_Array1.hxx>
#include <NCollection_Array2.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <NCollection_IndexedMap.hxx>
#include <NCollection_List.hxx>
#include <NCollection_Map.hxx>
#include <Poly_Triangle.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

// The collection instances of the exports, named after their template and arguments.
using NCollection_Array1_Std_Standard_Integer = NCollection_Array1<Standard_Integer>;
using NCollection_Array1_Std_Standard_Real = NCollection_Array1<Standard_Real>;
using NCollection_Array1_Std_Standard_ShortReal = NCollection_Array1<Standard_ShortReal>;
using NCollection_Array1_Obj_gp_Pnt = NCollection_Array1<gp_Pnt>;
using NCollection_Array1_Obj_gp_Pnt2d = NCollection_Array1<gp_Pnt2d>;
using NCollection_Array1_Obj_Poly_Triangle = NCollection_Array1<Poly_Triangle>;
using NCollection_Array2_Std_Standard_Real = NCollection_Array2<Standard_Real>;
using NCollection_Array2_Obj_gp_Pnt = NCollection_Array2<gp_Pnt>;
using NCollection_List_Obj_TopoDS_Shape = NCollection_List<TopoDS_Shape>;
using NCollection_List_Iterator_Obj_TopoDS_Shape = NCollection_List<TopoDS_Shape>::Iterator;
using NCollection_Map_Obj_TopoDS_Shape_TopTools_ShapeMapHasher =
    NCollection_Map<TopoDS_Shape, TopTools_ShapeMapHasher>;
using NCollection_IndexedMap_Obj_TopoDS_Shape_TopTools_ShapeMapHasher =
    NCollection_IndexedMap<TopoDS_Shape, TopTools_ShapeMapHasher>;
using NCollection_DataMap_Obj_TopoDS_Shape_TopoDS_Shape_TopTools_ShapeMapHasher =
    NCollection_DataMap<TopoDS_Shape, TopoDS_Shape, TopTools_ShapeMapHasher>;
using NCollection_IndexedDataMap_Obj_TopoDS_Shape_TopTools_ListOfShape_TopTools_ShapeMapHasher =
    NCollection_IndexedDataMap<TopoDS_Shape, TopTools_ListOfShape, TopTools_ShapeMapHasher>;

#include <Poly_Triangulation.hxx>
#include <Resource_Manager.hxx>
#include <Standard_NotImplemented.hxx>
#include <Standard_NullObject.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>

// Newer triangulations keep nodes, UV nodes and normals in storage of their own; the views lay
// an array over that storage, numbered from 1 as the older arrays were.
template <class T, class Storage> T* QvStorageElement(Storage& theStorage, const char* theWhat) {
    // Single-precision storage holds floats, which cannot be handed out as a reference to a point
    // made of doubles, so it is refused instead of being read with the wrong layout.
    if (!theStorage.IsDoublePrecision()) {
        throw Standard_NotImplemented(theWhat);
    }
    // The storage counts from 0, so this is the address of the first element; in double precision
    // the elements lie sizeof(T) apart, which lets callers index the pointer like a plain array.
    return &theStorage.NCollection_AliasedArray<>::template ChangeValue<T>(0);
}

// The caller owns the returned array object but not the nodes: deleting the view leaves them
// alone, and writing through it changes the triangulation despite the const parameter. The view
// must not outlive the triangulation or a resize of its nodes.
inline NCollection_Array1<gp_Pnt>* QvNodesView(const Poly_Triangulation& theT) {
    Poly_ArrayOfNodes& nodes = const_cast<Poly_Triangulation&>(theT).InternalNodes();
    return new NCollection_Array1<gp_Pnt>(
        *QvStorageElement<gp_Pnt>(nodes, "Poly_Triangulation::Nodes"), 1, theT.NbNodes());
}

// UV nodes are optional, so their absence is raised before the storage is touched. There is one
// per node, hence NbNodes() as the upper bound; ownership is as for QvNodesView.
inline NCollection_Array1<gp_Pnt2d>* QvUVNodesView(const Poly_Triangulation& theT) {
    if (!theT.HasUVNodes()) {
        throw Standard_NullObject("Poly_Triangulation::UVNodes");
    }
    Poly_ArrayOfUVNodes& nodes = const_cast<Poly_Triangulation&>(theT).InternalUVNodes();
    return new NCollection_Array1<gp_Pnt2d>(
        *QvStorageElement<gp_Pnt2d>(nodes, "Poly_Triangulation::UVNodes"), 1, theT.NbNodes());
}

// Lays the three-float vectors out as one flat run of floats: node i has its components at 3i-2,
// 3i-1 and 3i. With 4 normals the view runs from 1 to 12, and node 2 is found at 4, 5 and 6.
inline NCollection_Array1<Standard_ShortReal>* QvNormalsView(const Poly_Triangulation& theT) {
    if (!theT.HasNormals()) {
        throw Standard_NullObject("Poly_Triangulation::Normals");
    }
    NCollection_Array1<gp_Vec3f>& normals =
        const_cast<Poly_Triangulation&>(theT).InternalNormals();
    return new NCollection_Array1<Standard_ShortReal>(normals.First()[0], 1,
                                                      3 * normals.Length());
}

inline gp_Pnt& QvNodeAt(const Poly_Triangulation& theT, Standard_Integer theIndex) {
    // The kernel's macro compiles to nothing when No_Exception is defined; in such a build the
    // caller alone keeps the index within 1 to NbNodes().
    Standard_OutOfRange_Raise_if(theIndex < 1 || theIndex > theT.NbNodes(),
                                 "Poly_Triangulation::Node");
    Poly_ArrayOfNodes& nodes = const_cast<Poly_Triangulation&>(theT).InternalNodes();
    // Index 1 is element 0 of the storage. The result refers to the node itself, so an assignment
    // to it moves the node in the triangulation.
    return QvStorageElement<gp_Pnt>(nodes, "Poly_Triangulation::Node")[theIndex - 1];
}

inline gp_Pnt2d& QvUVNodeAt(const Poly_Triangulation& theT, Standard_Integer theIndex) {
    // Tested before the index, so a triangulation without UV nodes raises the null object failure
    // whatever index is asked for.
    if (!theT.HasUVNodes()) {
        throw Standard_NullObject("Poly_Triangulation::UVNode");
    }
    Standard_OutOfRange_Raise_if(theIndex < 1 || theIndex > theT.NbNodes(),
                                 "Poly_Triangulation::UVNode");
    Poly_ArrayOfUVNodes& nodes = const_cast<Poly_Triangulation&>(theT).InternalUVNodes();
    return QvStorageElement<gp_Pnt2d>(nodes, "Poly_Triangulation::UVNode")[theIndex - 1];
}

// Newer kernels refuse a location with a mirror unless told not to raise; older ones took it.
inline void QvSetLocation(TopoDS_Shape& theShape, const TopLoc_Location& theLoc) {
    // False switches off the kernel's exception for unsuitable locations, which covers scaled ones
    // as well as mirrored ones. The new location replaces the one the shape had.
    theShape.Location(theLoc, Standard_False);
}
// Leaves theShape unchanged and returns a copy with theLoc as its location; both share the same
// underlying geometry.
inline TopoDS_Shape QvLocated(const TopoDS_Shape& theShape, const TopLoc_Location& theLoc) {
    return theShape.Located(theLoc, Standard_False);
}
// Combines thePosition with the location already there instead of replacing it: applying a shift
// of 10 twice gives 20, where QvSetLocation twice would give 10.
inline void QvMove(TopoDS_Shape& theShape, const TopLoc_Location& thePosition) {
    theShape.Move(thePosition, Standard_False);
}
inline TopoDS_Shape QvMoved(const TopoDS_Shape& theShape, const TopLoc_Location& thePosition) {
    return theShape.Moved(thePosition, Standard_False);
}

// Empties the explorer but does not end its lifetime: More() is false afterwards, and a new Init
// can start it again.
inline void QvExplorerDestroy(TopExp_Explorer& theExplorer) {
    theExplorer.Clear();
}

inline Resource_Manager* QvNewResourceManager(const Standard_CString theName,
                                              const TCollection_AsciiString& theDefaultsDirectory,
                                              const TCollection_AsciiString& theUserDefaultsDirectory,
                                              const Standard_Boolean theVerbose) {
    // The name is converted because this constructor takes the kernel's string class. The new
    // object is returned with a reference count of zero, so the first handle that takes it becomes
    // its owner.
    return new Resource_Manager(TCollection_AsciiString(theName), theDefaultsDirectory,
                                theUserDefaultsDirectory, theVerbose);
}

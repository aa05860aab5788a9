// Stand-ins for kernel members that the installed kernel declares differently from what the
// GeoBridge3 exports promise; the table names them in its adapter column.
#pragma once

#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <Message_ProgressRange.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>

// Older kernels list the edges generated from a shape on their own; newer ones list all
// generated shapes. The maker's own result list is narrowed to the edges, as the older member
// filled that list.
inline const TopTools_ListOfShape& QvGeneratedEdges(BRepOffsetAPI_MakeOffsetShape& theMaker,
                                                    const TopoDS_Shape& theS) {
    TopTools_ListOfShape& generated = const_cast<TopTools_ListOfShape&>(theMaker.Generated(theS));
    for (TopTools_ListOfShape::Iterator it(generated); it.More();) {
        if (it.Value().ShapeType() == TopAbs_EDGE) {
            it.Next();
        } else {
            generated.Remove(it);
        }
    }
    return generated;
}

// The installed kernel's input check of the offset algorithm takes a progress range; the
// program reports no progress, so the check runs with an empty one.
inline Standard_Boolean QvCheckInputData(BRepOffset_MakeOffset& theMaker) {
    return theMaker.CheckInputData(Message_ProgressRange());
}

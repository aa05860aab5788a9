// Collects shapes, faces, solids, curves and surfaces into one kernel compound.
#pragma once

#include <memory>

#include "SysRtti.h"
#include "ocd.BRep.h"
#include "ocd.Geom.h"
#include "ocd.TopoDS.h"

class TOccCompoundBuilder : public TObject {
    QV_CLASS(TOccCompoundBuilder, TObject)
public:
    TOccCompoundBuilder();
    ~TOccCompoundBuilder() override;

    // Borrowed: valid while the builder lives.
    const TTopoDS_Compound& Shape() const { return *FCompound; }

    int AddShape(const TTopoDS_Shape& _Shape);
    void AddFace(const TTopoDS_Face& _Face);
    // Every face (solid) occurrence in exploration order; the number added.
    int AddFaces(const TTopoDS_Shape& _Shape);
    int AddSolids(const TTopoDS_Shape& _Shape);
    int AddCurve(const THandle_Geom_Curve& _Curve);
    int AddSurface(const THandle_Geom_Surface& _Surface);

    // A new empty compound, owned by the caller.
    static std::unique_ptr<TTopoDS_Shape> CreateEmpty();

private:
    int AddAll(const TTopoDS_Shape& _Shape, TTopAbs_ShapeEnum _Kind);

    std::unique_ptr<TBRep_Builder> FBuilder;
    std::unique_ptr<TTopoDS_Compound> FCompound;
};

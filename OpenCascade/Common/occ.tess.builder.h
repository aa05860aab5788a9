// The tessellator: meshes a part's shape once in the kernel and copies every face's
// triangulation, every edge's polygon and every vertex into the tessellation model.
#pragma once

#include <functional>

#include <memory>
#include <unordered_map>

#include "occ.structure.h"
#include "occ.tess.base.h"

class TBRepMesh_IncrementalMesh;

class eOccTesselator : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eOccTesselator"; }
};

class TOccTesselator : public TObject {
    QV_CLASS(TOccTesselator, TObject)
public:
    TOccTesselator(TOccStructure* Structure, TOccTesselation* Tesselation);
    ~TOccTesselator() override;
    TOccTesselator(const TOccTesselator&) = delete;
    TOccTesselator& operator=(const TOccTesselator&) = delete;

    // True when every face gave triangles. The tessellation is expected empty and set to its
    // deflection; a tessellator runs once.
    bool Execute();
    int TessItemCount() const { return FTessItemCount; }
    int TessErrorCount() const { return FTessErrorCount; }
    // Whom every run reports its faces done and their total to, while set (the kernel meshes
    // all faces before the first is taken over: 0 of the total until then).
    using TProgressEvent = std::function<void(int Done, int Total)>;
    static TProgressEvent& ProgressEvent();

private:
    struct TEdgeNodes {
        std::unique_ptr<TOccTessItemBase::TPoly> Poly;
        TOccTessPointGroup* Group = nullptr;
    };
    bool TessFace(TOccFace* F);
    bool TryEdgeNodes(const TOccEdge* E, const TOccFace* G, TEdgeNodes& Res);
    void TessEdgeOnFace(TOccEdge* E, const TOccMap& Faces, double FaceAngle);
    double FaceAngle(const TOccEdge* E, const TOccFace* G1, const TOccFace* G2);
    void TessFreeEdge(TOccEdge* E);
    void TessVertex(TOccVertex* V, TOccMap& Faces, TOccMap& Edges);

    std::unique_ptr<TBRepMesh_IncrementalMesh> FGlobalMesh;
    std::unordered_map<const TOccFace*, TOccTessPointGroup*> FPGDict;
    TOccTesselation* FTesselation;
    TOccStructure* FStructure;
    int FTessItemCount = 0;
    int FTessErrorCount = 0;
};

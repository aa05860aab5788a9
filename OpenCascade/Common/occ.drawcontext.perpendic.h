// The perpendicular context: draws nothing, watches the streamed segments and triangles and
// keeps the point on them that a view ray points at.
#pragma once

#include <string>

#include "occ.types.h"

// Holds the inputs and the result of a search along a view ray. A caller sets the matrix, as TM or
// as its text TS, and the view direction, then streams the geometry and reads ResVertex3D only if
// Success is true. BestDist belongs to segment hits, BestZ to triangle hits. The Begin overrides
// for faces, meshes and edges set the state that decides how DoVertex reads the points that
// follow.
class TOccDrawContextPerpendic : public TOccDrawContext {
    QV_CLASS(TOccDrawContextPerpendic, TOccDrawContext)
public:
    QV_NESTED_ENUM(TOccDrawContextPerpendic, TState, sNone, sLine1, sLine2, sTria1, sTria2, sTria3)

    TOccDrawContextPerpendic();

    const std::string& TS() const { return FTS; }
    void SetTS(const std::string& Value);
    const TMatrix& TM() const { return FTM; }
    void SetTM(const TMatrix& Value);
    const TVertex3D& ViewDir() const { return FViewDir; }
    // Must be given in the space that points have after TM; the result is in that space too.
    void SetViewDir(const TVertex3D& Value) { FViewDir = Value; }
    bool Success() const { return FSuccess; }
    double BestZ() const { return FBestZ; }
    double BestDist() const { return FBestDist; }
    const TVertex3D& ResVertex3D() const { return FResVertex3D; }
    TState State() const { return FState; }

protected:
    void DoOpen(TObject* _Sender, const TSysVisuSettings* _VisuSettings) override;
    // Starting over at the first corner keeps a new fan from joining the last one.
    void DoFaceBegin() override { FState = sTria1; }
    void DoMeshBegin() override { FState = sLine1; }
    void DoEdgeBegin() override { FState = sLine1; }
    void DoTubeBegin() override {}
    void DoSphereBegin() override {}
    void DoPointsBegin() override {}
    void DoVertex(const TVertex3D& _Vertex, TObject* _Props) override;
    void DoEnd() override {}
    void DoClose() override {}

private:
    void SegmentTest(const TVector3D& A, const TVector3D& B);
    void TriangleTest(const TVector3D& A, const TVector3D& B, const TVector3D& C);

    std::string FTS;
    TState FState = sNone;
    TVector3D FV1 = ZeroVector3D;
    TVector3D FV2 = ZeroVector3D;
    TMatrix FTM = IdentityMatrix;
    TVertex3D FViewDir = ZeroVertex3D;
    bool FSuccess = false;
    double FBestZ = 0;
    double FBestDist = 0;
    TVertex3D FResVertex3D = ZeroVertex3D;
};

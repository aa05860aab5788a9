// The OpenGL draw contexts of tessellations: the faces context of the viewers (colours by
// settings, shading or curvature, tubes, spheres, curvature marks, compiled objects) and the
// plain context for simple redrawing.
#pragma once

#include "occ.types.h"

class TOccDrawContextOpenglFaces : public TOccDrawContext {
    QV_CLASS(TOccDrawContextOpenglFaces, TOccDrawContext)
public:
    QV_NESTED_ENUM(TOccDrawContextOpenglFaces, TVMode, vNone, vFaceVertex, vMeshVertex, vLineVertex,
                   vTubeVertex, vSphereVertex, vFlowDirVertex)

    // May compile unless the start parameter "openglshader" is false.
    TOccDrawContextOpenglFaces();
    // A run without a GL context (the batch) compiles nothing: what would be compiled is
    // drawn and exported from its records.
    void DisableCompiling() { SetCanCompile(false); }

    TVMode VMode() const { return FVMode; }

protected:
    void DoOpen(TObject* _Sender, const TSysVisuSettings* _VisuSettings) override;
    void DoFaceBegin() override;
    void DoMeshBegin() override;
    void DoEdgeBegin() override;
    void DoTubeBegin() override;
    void DoSphereBegin() override;
    void DoPointsBegin() override;
    void DoVertex(const TVertex3D& _Vertex, TObject* _Props) override;
    void DoEnd() override;
    void DoClose() override;
    TSysCompilableGraphicObject* DoCreateCompilabledObject() override;

private:
    void SetComponent(int I, double Value);
    void TubeJoint(const TVector3D& P);
    void Sphere(const TVector3D& P);

    TVMode FVMode = vNone;
    double FCurrColorAttr[4] = {0, 0, 0, 0};
    bool FCurrColorValid = false;
};

class TOccDrawContextOpenglSimple : public TOccDrawContext {
    QV_CLASS(TOccDrawContextOpenglSimple, TOccDrawContext)
public:
    TOccDrawContextOpenglSimple() = default;

protected:
    void DoOpen(TObject* _Sender, const TSysVisuSettings* _VisuSettings) override;
    void DoFaceBegin() override;
    void DoMeshBegin() override;
    void DoEdgeBegin() override;
    void DoTubeBegin() override { DoEdgeBegin(); }
    void DoSphereBegin() override;
    void DoPointsBegin() override { DoSphereBegin(); }
    void DoVertex(const TVertex3D& _Vertex, TObject* _Props) override;
    void DoEnd() override;
    void DoClose() override;

private:
    bool Highlighted() const;
};

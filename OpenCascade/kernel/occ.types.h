// The draw context: the sink through which tessellated kernel shapes reach whatever consumes
// them (display objects, compiled graphic objects, probes for the nearest drawn point).
//
// A pass is SetParams, DrawOpen, then per primitive one Draw...Begin, its vertices through
// DrawVertex or DrawVector and DrawEnd, and finally DrawClose (also when drawing failed). The
// concrete context decides what the primitives become; TOccSimpleDrawContext ignores every
// step but the vertex.
#pragma once

#include "SysBase.h"
#include "SysRtti.h"
#include "SysTypes.h"
#include "SysWin.h"

void OccTypesInitialize();
void OccTypesFinalize();

// The render kernel's compiled graphic object.
class TSysCompilableGraphicObject;

class TOccDrawContext : public TObject {
    QV_CLASS(TOccDrawContext, TObject)
public:
    QV_EXCEPTIONS(TOccDrawContext);

    TOccDrawContext() = default;

    void SetParams(double _ViewScale, bool _Picking);
    void Reset() { DoReset(); }
    // Sender and settings are kept, not owned, until DrawClose.
    void DrawOpen(TObject* _Sender, const TSysVisuSettings* _VisuSettings);
    void DrawFaceBegin() { DoFaceBegin(); }
    void DrawMeshBegin() { DoMeshBegin(); }
    void DrawEdgeBegin() { DoEdgeBegin(); }
    void DrawTubeBegin() { DoTubeBegin(); }
    void DrawSphereBegin() { DoSphereBegin(); }
    void DrawPointsBegin() { DoPointsBegin(); }
    void DrawVertex(const TVertex3D& _Vertex, TObject* _Props);
    // A vertex with the normal (0, 0, 1) and no properties object.
    void DrawVector(const TVector3D& _Vector);
    void DrawVector(double _X, double _Y, double _Z);
    void DrawEnd() { DoEnd(); }
    void DrawClose();
    // A new compiled graphic object, owned by the caller, or null when the context makes none;
    // with a sibling, the new object shares the sibling's vertex numbering.
    TSysCompilableGraphicObject* CreateCompilabledObject() { return DoCreateCompilabledObject(); }
    TSysCompilableGraphicObject* CreateCompilabledObject(TSysCompilableGraphicObject* _Sibbling);

    bool Picking() const { return FPicking; }
    double ViewScale() const { return FViewScale; }
    bool CanCompile() const { return FCanCompile; }
    const TMatrix& LocalTM() const { return FLocalTM; }
    void SetLocalTM(const TMatrix& value) { FLocalTM = value; }

    // The state of the current pass, for concrete contexts and their tests.
    TObject* Sender() const { return FSender; }
    const TSysVisuSettings* VisuSettings() const { return FVisuSettings; }
    const TVertex3D& Vertex() const { return FVertex; }
    TObject* Props() const { return FProps; }
    const TVector3D& TubeBase() const { return FTubeBase; }
    bool TubeBaseAssigned() const { return FTubeBaseAssigned; }

protected:
    virtual void DoReset() {}
    virtual void DoOpen(TObject* _Sender, const TSysVisuSettings* _VisuSettings) = 0;
    virtual void DoFaceBegin() = 0;
    virtual void DoMeshBegin() = 0;
    virtual void DoEdgeBegin() = 0;
    virtual void DoTubeBegin() = 0;
    virtual void DoSphereBegin() = 0;
    virtual void DoPointsBegin() = 0;
    virtual void DoVertex(const TVertex3D& _Vertex, TObject* _Props) = 0;
    virtual void DoEnd() = 0;
    virtual void DoClose() = 0;
    virtual TSysCompilableGraphicObject* DoCreateCompilabledObject() { return nullptr; }

    // The next tube segment starts at the last vertex.
    void SetTubeBase();
    void SetCanCompile(bool value) { FCanCompile = value; }

private:
    TObject* FSender = nullptr;
    const TSysVisuSettings* FVisuSettings = nullptr;
    TVertex3D FVertex{};
    TObject* FProps = nullptr;
    TVector3D FTubeBase{};
    bool FTubeBaseAssigned = false;
    bool FPicking = false;
    double FViewScale = 0;
    TMatrix FLocalTM = IdentityMatrix;
    bool FCanCompile = false;
};

// The base of contexts that ignore every step but the vertex.
class TOccSimpleDrawContext : public TOccDrawContext {
    QV_CLASS(TOccSimpleDrawContext, TOccDrawContext)
public:
    TOccSimpleDrawContext() = default;

protected:
    void DoOpen(TObject* _Sender, const TSysVisuSettings* _VisuSettings) override {}
    void DoFaceBegin() override {}
    void DoMeshBegin() override {}
    void DoEdgeBegin() override {}
    void DoTubeBegin() override {}
    void DoSphereBegin() override {}
    void DoPointsBegin() override {}
    void DoEnd() override {}
    void DoClose() override {}
};

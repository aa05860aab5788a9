// The draw context.
#include "occ.types.h"

#include "SysCompilableGraphicObject.h"

// Keeps the state of a drawing pass and forwards each step to the concrete context's Do method.
// Fields are set before the forwarding call, so the concrete step can already read the current
// sender, vertex or properties.
QV_RTTI_CLASS(occ.types, TOccDrawContext) {}
QV_RTTI_CLASS(occ.types, TOccSimpleDrawContext) {}

void OccTypesInitialize() {
    RegisterRttiTypes<TOccDrawContext, TOccSimpleDrawContext>();
}

void OccTypesFinalize() {}

void TOccDrawContext::SetParams(double _ViewScale, bool _Picking) {
    FViewScale = _ViewScale;
    FPicking = _Picking;
}

void TOccDrawContext::DrawOpen(TObject* _Sender, const TSysVisuSettings* _VisuSettings) {
    FSender = _Sender;
    FVisuSettings = _VisuSettings;
    // A tube base left from an earlier pass must not start a tube in this one.
    FTubeBaseAssigned = false;
    DoOpen(_Sender, _VisuSettings);
}

void TOccDrawContext::DrawVertex(const TVertex3D& _Vertex, TObject* _Props) {
    FVertex = _Vertex;
    FProps = _Props;
    DoVertex(_Vertex, _Props);
}

void TOccDrawContext::DrawVector(const TVector3D& _Vector) {
    DrawVertex(Vertex3DFromCoords(_Vector[0], _Vector[1], _Vector[2], 0, 0, 1), nullptr);
}

void TOccDrawContext::DrawVector(double _X, double _Y, double _Z) {
    DrawVertex(Vertex3DFromCoords(_X, _Y, _Z, 0, 0, 1), nullptr);
}

void TOccDrawContext::DrawClose() {
    // The pass's objects are let go also when the concrete step raises.
    struct TClear {
        TOccDrawContext* C;
        ~TClear() {
            C->FSender = nullptr;
            C->FVisuSettings = nullptr;
        }
    } clear{this};
    // The sender and settings are still set during this call; the guard clears them afterwards.
    DoClose();
}

TSysCompilableGraphicObject*
TOccDrawContext::CreateCompilabledObject(TSysCompilableGraphicObject* _Sibbling) {
    TSysCompilableGraphicObject* made = DoCreateCompilabledObject();
    if (made) {
        made->SetSibbling(_Sibbling);
    }
    return made;
}

// Takes the position of the vertex last drawn; it stays assigned until the next DrawOpen.
void TOccDrawContext::SetTubeBase() {
    FTubeBase = FVertex.P;
    FTubeBaseAssigned = true;
}

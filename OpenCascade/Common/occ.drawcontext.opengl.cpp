// The OpenGL draw contexts of tessellations.
#include "occ.drawcontext.opengl.h"

#include <cmath>

#include "DrawKernel.h"
#include "OpenBinGL.h"
#include "OpenBufferedObject.h"
#include "OpenUtils.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysObj.h"
#include "occ.tools.props.h"

// Turns streamed tessellation vertices into OpenGL calls. In the faces context a Begin method
// picks a vertex mode and, for some modes, opens a GL primitive; DoVertex derives normal, colour
// and geometry from that mode, and DoEnd closes the primitive if one was opened. The last colour
// sent is cached in FCurrColorAttr, so runs of equal vertices send it once. The simple context has
// no modes and passes normals and positions straight on.
QV_RTTI_CLASS(occ.drawcontext.opengl, TOccDrawContextOpenglFaces) {}
QV_RTTI_CLASS(occ.drawcontext.opengl, TOccDrawContextOpenglSimple) {}

namespace {
constexpr std::uint32_t GL_TRIANGLE_FAN_ = GLPrim::TriangleFan;
constexpr std::uint32_t GL_LINE_STRIP_ = GLPrim::LineStrip;
constexpr std::uint32_t GL_LINES_ = GLPrim::Lines;
constexpr std::uint32_t GL_POINTS_ = GLPrim::Points;

// Red, green and blue of a fixed colour.
struct TRGB {
    double R, G, B;
};
TRGB RGBOf(const TSysVisuSettings::TColorEx& C) {
    return {C.FR, C.FG, C.FB};
}

// Picks a base colour by surface kind, the sign of the mean curvature choosing red or blue, then
// blends it with yellow by the curvature deviation a. At a = 0 the result is pure yellow, at a = 1
// the base colour, and at a = 0.25 three quarters yellow. Without valid properties the base colour
// stays unblended.
TRGB CurvatureColor(const TOccSurfaceProps::TRes& Props, bool BlackWhite) {
    TRGB c;
    switch (Props.FKind) {
    case TOccSurfaceProps::spPlanar:
        c = RGBOf(ColorExBeige());
        break;
    case TOccSurfaceProps::spSphere:
    case TOccSurfaceProps::spCurved:
        c = RGBOf(Props.MeanCurvature() > 0 ? ColorExRed() : ColorExBlue());
        break;
    default:
        c = RGBOf(ColorExGray());
        break;
    }
    if (BlackWhite) {
        c = {1, 1, 1};
    }
    if (Props.IsValid()) {
        const double a = Props.CurvatureDeviation();
        const TRGB y = RGBOf(ColorExYellow());
        c = {(1 - a) * y.R + a * c.R, (1 - a) * y.G + a * c.G, (1 - a) * y.B + a * c.B};
    }
    return c;
}
} // namespace

// ---- Faces context ----

TOccDrawContextOpenglFaces::TOccDrawContextOpenglFaces() {
    if (AppOptions().AsBoolean("openglshader", true)) {
        SetCanCompile(true);
    } else {
        GlobalLogger().Warn("OpenGL-Shader disabled via application start parameter");
    }
}

void TOccDrawContextOpenglFaces::DoOpen(TObject* _Sender, const TSysVisuSettings* _VisuSettings) {
    QV_ASSERT_MSG(_VisuSettings != nullptr, "TOccDrawContextOpenglFaces.DoOpen: no settings");
    // Senders are pickable objects: their TPickableObjectEntry takes them out of the table.
    glxPushObjectName(TPickableObjects::FindOrAdd(_Sender), 0);
    // The next line changes the GL colour behind the cache, so the first vertex must send its
    // colour even if it equals the cached one.
    FCurrColorValid = false;
    glxSetWinColor(0xFFFFFF);
    glxPushMatrix();
    glxMultMatrix(LocalTM());
}

// With dcLight no primitive is opened; vNone then makes DoVertex drop the vertices that follow and
// DoEnd skip glxEnd.
void TOccDrawContextOpenglFaces::DoFaceBegin() {
    if (CurrentDrawKernel()->Details() != dcLight) {
        glxBegin(GL_TRIANGLE_FAN_);
        FVMode = vFaceVertex;
    } else {
        FVMode = vNone;
    }
}

void TOccDrawContextOpenglFaces::DoMeshBegin() {
    if (CurrentDrawKernel()->Details() != dcLight) {
        glxLineWidth(static_cast<float>(VisuSettings()->MeshWidth()));
        glxBegin(GL_LINE_STRIP_);
        FVMode = vMeshVertex;
    } else {
        FVMode = vNone;
    }
}

void TOccDrawContextOpenglFaces::DoEdgeBegin() {
    glxLineWidth(static_cast<float>(VisuSettings()->EdgeWidth()));
    glxBegin(GL_LINE_STRIP_);
    FVMode = vLineVertex;
}

// Opens no primitive: TubeJoint draws whole bodies and changes the matrix, which GL forbids
// between begin and end.
void TOccDrawContextOpenglFaces::DoTubeBegin() {
    FVMode = vTubeVertex;
}

void TOccDrawContextOpenglFaces::DoSphereBegin() {
    FVMode = vSphereVertex;
}

void TOccDrawContextOpenglFaces::DoPointsBegin() {
    TTopoViewMode m = VisuSettings()->TopoViewMode();
    if (m == vTopoPoints || m == vTopoFaceAndPoints) {
        // Lines rather than points, since DoVertex draws a point as one or two separate strokes.
        glxBegin(GL_LINES_);
        FVMode = vFlowDirVertex;
    } else {
        FVMode = vNone;
    }
}

void TOccDrawContextOpenglFaces::SetComponent(int I, double Value) {
    // Changes up to 0.001 are ignored to save colour calls. The comparison is with the stored
    // value, so small steps cannot add up unnoticed: after 0.5, a value of 0.5008 is skipped, but
    // a following 0.5016 is stored.
    if (std::fabs(FCurrColorAttr[I] - Value) > 0.001) {
        FCurrColorAttr[I] = Value;
        FCurrColorValid = false;
    }
}

void TOccDrawContextOpenglFaces::DoVertex(const TVertex3D& _Vertex, TObject* _Props) {
    if (!IsDrawKernelActive()) {
        return;
    }
    TDrawKernel& k = *CurrentDrawKernel();
    const TSysVisuSettings& vs = *VisuSettings();
    TOccSurfaceProps::TRes props;
    if (auto* p = dynamic_cast<TOccSurfacePropsObj*>(_Props)) {
        props = p->Val();
    }
    const bool bw = vs.EdgeDrawModeAssigned() ? vs.EdgeDrawMode() == ecBlackWhite
                                              : k.DrawEdges() == ecBlackWhite;
    TVector3D n;
    TRGB c;
    double alpha = 1;
    switch (FVMode) {
    case vFaceVertex: {
        n = k.ViewDirNormal(_Vertex.N);
        TTopoViewMode m = vs.TopoViewMode();
        if (m == vTopoFace || m == vTopoFaceAndPoints || m == vTopoFaceAndLines) {
            c = CurvatureColor(props, bw);
        } else {
            c = bw ? TRGB{1, 1, 1} : RGBOf(vs.FaceColorIntern());
            const double s = vs.FaceColorShading();
            if (s != 0) {
                // Mixes in a colour made from the normal: z feeds red, y green, x blue. With s =
                // 0.4, c.R = 0.5 and n[2] = 1, red becomes 0.2 + 0.3 = 0.5.
                c.R = s * 0.5 * std::fabs(n[2]) + (1 - s) * c.R;
                c.G = s * 0.5 * std::fabs(n[1]) + (1 - s) * c.G;
                c.B = s * 0.5 * std::fabs(n[0]) + (1 - s) * c.B;
            }
        }
        alpha = 1 - vs.FaceOpacity();
        break;
    }
    case vMeshVertex:
    case vFlowDirVertex:
        n = k.ViewDirNormal(_Vertex.N);
        c = bw ? TRGB{0, 0, 0} : RGBOf(vs.MeshColorIntern());
        break;
    case vLineVertex:
    case vTubeVertex:
    case vSphereVertex:
        // Points back against the view direction, so lines are lit alike whatever surface they lie
        // on; the tube and sphere modes do not send it.
        n = NegateVector3D(k.ViewDir());
        c = bw ? TRGB{0, 0, 0} : RGBOf(vs.EdgeColorIntern());
        break;
    default:
        return;
    }
    SetComponent(0, c.R);
    SetComponent(1, c.G);
    SetComponent(2, c.B);
    SetComponent(3, alpha);
    if (!FCurrColorValid) {
        k.glxSetColor4(static_cast<float>(FCurrColorAttr[0]), static_cast<float>(FCurrColorAttr[1]),
                       static_cast<float>(FCurrColorAttr[2]),
                       static_cast<float>(FCurrColorAttr[3]));
        FCurrColorValid = true;
    }
    switch (FVMode) {
    case vTubeVertex:
        TubeJoint(_Vertex.P);
        break;
    case vSphereVertex:
        Sphere(_Vertex.P);
        break;
    case vFlowDirVertex:
        if (props.IsValid()) {
            // The strokes show the deviation a by their length to either side of q: a = 0 gives 5
            // for both, a = 0.5 gives 7.5 along FCurvMinDir and 2.5 along FCurvMaxDir, and near a
            // = 1 the second is dropped. q is lifted 0.1 along W so that the strokes do not lie in
            // the surface.
            const double a = props.CurvatureDeviation();
            const TVector3D q = AddVector3D(props.P(), ScaleVector3D(props.W(), 0.1));
            auto mark = [&q](const TVector3D& Dir, double Len) {
                glxVertex3(SubtractVector3D(q, ScaleVector3D(Dir, Len)));
                glxVertex3(AddVector3D(q, ScaleVector3D(Dir, Len)));
            };
            glxNormal3(props.W());
            mark(props.FCurvMinDir, 5 * (1 + a));
            if (5 * (1 - a) > 0.1) {
                mark(props.FCurvMaxDir, 5 * (1 - a));
            }
        }
        break;
    default:
        k.glNormal3f(n);
        k.glVertex3f(_Vertex.P);
        break;
    }
}

// Draws a ball at the vertex, which rounds off the bend, and a tube back to the previous base.
// Without an assigned base, or when no direction from it can be found, only the ball appears. The
// base is updated last because the tube still needs the old one.
void TOccDrawContextOpenglFaces::TubeJoint(const TVector3D& P) {
    const double r = VisuSettings()->TubeWidth() / 2.0;
    glxPushMatrix();
    glxTranslate3(P);
    glxKugel(r);
    glxPopMatrix();
    TVector3D dir;
    double dist;
    if (TubeBaseAssigned() && TryDirection3D(TubeBase(), P, dir, dist)) {
        glxPushPosDir(TubeBase(), dir);
        glxTube(static_cast<float>(r), static_cast<float>(r), static_cast<float>(dist));
        glxPopMatrix();
    }
    SetTubeBase();
}

void TOccDrawContextOpenglFaces::Sphere(const TVector3D& P) {
    const double w = VisuSettings()->SphereWidth();
    glxPushMatrix();
    glxTranslate3(P);
    if (Picking()) {
        // For picking, a cube scaled to 1.5 times the width replaces the ball as a larger target.
        // The shift below acts in scaled units: for w = 4 the scale is 6 and the shift 3 along
        // each axis.
        const float s = static_cast<float>(1.5 * w);
        glxScale3f(s, s, s);
        glxTranslate3f(-0.5f, -0.5f, -0.5f);
        glxCubeFaces();
    } else {
        glxKugel(w / 2);
    }
    glxPopMatrix();
}

// Lists exactly the modes whose Begin opened a primitive; a new mode that calls glxBegin must be
// added here.
void TOccDrawContextOpenglFaces::DoEnd() {
    switch (FVMode) {
    case vFaceVertex:
    case vMeshVertex:
    case vLineVertex:
    case vFlowDirVertex:
        glxEnd();
        break;
    default:
        break;
    }
}

void TOccDrawContextOpenglFaces::DoClose() {
    glxPopMatrix();
    glxPopObjectName();
}

TSysCompilableGraphicObject* TOccDrawContextOpenglFaces::DoCreateCompilabledObject() {
    return new TOpenBufferedObject();
}

// ---- Simple context ----

bool TOccDrawContextOpenglSimple::Highlighted() const {
    // Asked again in DoClose, so the settings must not change between open and close, or saving
    // and restoring the colour no longer pair up.
    return VisuSettings() && VisuSettings()->FaceColor() == clHighlight;
}

void TOccDrawContextOpenglSimple::DoOpen(TObject* _Sender, const TSysVisuSettings* _VisuSettings) {
    QV_ASSERT_MSG(_VisuSettings != nullptr, "TOccDrawContextOpenglSimple.DoOpen: no settings");
    if (Highlighted()) {
        glxSaveColor();
        glxSetColorRelWhite();
    }
}

void TOccDrawContextOpenglSimple::DoFaceBegin() {
    glxBegin(GL_TRIANGLE_FAN_);
}

void TOccDrawContextOpenglSimple::DoMeshBegin() {
    glxBegin(GL_LINE_STRIP_);
}

void TOccDrawContextOpenglSimple::DoEdgeBegin() {
    glxSetWinColor(VisuSettings()->EdgeColor());
    glxLineWidth(static_cast<float>(VisuSettings()->EdgeWidth()));
    glxBegin(GL_LINE_STRIP_);
}

void TOccDrawContextOpenglSimple::DoSphereBegin() {
    glxBegin(GL_POINTS_);
}

void TOccDrawContextOpenglSimple::DoVertex(const TVertex3D& _Vertex, TObject* _Props) {
    // GL attaches the current normal when a vertex is issued, so the normal goes first.
    glxNormal3(_Vertex.N);
    glxVertex3(_Vertex.P);
}

void TOccDrawContextOpenglSimple::DoEnd() {
    glxEnd();
}

void TOccDrawContextOpenglSimple::DoClose() {
    if (Highlighted()) {
        glxRestoreColor();
    }
}

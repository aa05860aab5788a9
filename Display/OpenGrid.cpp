// Grid planes: the lines through the glx API, the labels at the line ends nearer the viewer.
#include "OpenGrid.h"

#include "DrawKernel.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "SysGeom3D.h"

namespace {

double Depth(const TVector3D& V) {
    return CurrentDrawKernel()->R3ToView(V)[2];
}

// One family: N + 1 lines of length Len, spaced by Step.
void DrawFamily(const TVector3D& Len, const TVector3D& Step, std::int32_t N, TColor Color,
                bool Coloured) {
    glxSetWinColor(Coloured ? Color : TColor(0));
    glxLineBegin(1, 1.0, lmFineSolid);
    TVector3D a{{0, 0, 0}};
    TVector3D b = Len;
    for (std::int32_t t = 0; t <= N; ++t) {
        glxVertex3(a);
        glxVertex3(b);
        a = AddVector3D(a, Step);
        b = AddVector3D(b, Step);
    }
    glxLineEnd();
}

// The family's inner lines labelled with their coordinate along Step, at the end whose depth
// is the smaller one (depth is affine, so comparing the two end offsets is enough).
void LabelFamily(const TVector3D& Origin, const TVector3D& Len, const TVector3D& Step,
                 std::int32_t N) {
    const TVector3D c1{{0, 0, 0}};
    const TVector3D c2 = NegateVector3D(Len);
    TVector3D a = Depth(c2) > Depth(c1) ? c1 : c2;
    TVector3D b = AddVector3D(Len, a);
    const double l = VectorLength3D(Step);
    for (std::int32_t t = 0; t <= N; ++t) {
        const double value = DotProduct3D(AddVector3D(Origin, a), Step) / l;
        if (t > 0 && t < N) {
            CurrentDrawKernel()->glxDrawText2D(static_cast<float>(b[0]), static_cast<float>(b[1]),
                                               static_cast<float>(b[2]),
                                               FloatToStrComma(value, 0, false, true));
        }
        a = AddVector3D(a, Step);
        b = AddVector3D(b, Step);
    }
}

struct TPopMatrix {
    ~TPopMatrix() { glxPopMatrix(); }
};

} // namespace

void TGrid::Draw() const {
    if (!Visible || NX == 0 || NY == 0) {
        return;
    }
    const bool coloured = CurrentDrawKernel()->DrawEdges() != ecBlackWhite;
    glxPushMatrix();
    TPopMatrix pop;
    glxTranslate3f(static_cast<float>(P[0]), static_cast<float>(P[1]), static_cast<float>(P[2]));
    const TVector3D lx = ScaleVector3D(VX, NX);
    const TVector3D ly = ScaleVector3D(VY, NY);
    DrawFamily(lx, VY, NY, ColorX, coloured);
    LabelFamily(P, lx, VY, NY);
    DrawFamily(ly, VX, NX, ColorY, coloured);
    LabelFamily(P, ly, VX, NX);
}

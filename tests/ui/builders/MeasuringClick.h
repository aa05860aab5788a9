// A measuring click of a builder's view onto the workpiece: two plates 3 mm apart, placed 100 mm
// along X, the measuring window registered, and clicks at world points seen from above through
// the view's own click handling. The kernel's pick finds Hit there (nothing, unless a test sets
// it): the workpiece's faces stay out of the select buffer.
#pragma once

#include <cmath>

#include "BuildersTestSupport.h"
#include "FFaceData.h"
#include "FMeasure.h"
#include "FViewer.h"
#include "FaceData.h"
#include "OccTessTestSupport.h"
#include "OcdShapeKernel.h"
#include "TraceDrawKernel.h"

namespace BuildersTest {

class TMeasuringClick {
public:
    explicit TMeasuringClick(TViewerForm& View)
        : FView(View), FKernel(static_cast<TTraceDrawKernel&>(View.DrawKernel())) {
        Prop.Init("/faces/face.stp", "/faces");
        Plate(5);
        Plate(8);
        MeasureForm() = &Measure;
        // Seen from above: the direction towards the eye is +Z.
        FKernel.AugPunktBasis = {0, 0, 1};
        View.CreateViewChange(0);
        FKernel.PickHook = [this] {
            TPickResult R = Hit;
            R.MouseX = FView.ViewChange()->MouseX;
            R.MouseY = FView.ViewChange()->MouseY;
            return R;
        };
    }
    ~TMeasuringClick() {
        FKernel.PickHook = nullptr;
        MeasureForm() = nullptr;
    }
    TMeasuringClick(const TMeasuringClick&) = delete;
    TMeasuringClick& operator=(const TMeasuringClick&) = delete;

    // A click at the world point (X, Y), scale 10 around (100, 0).
    void Click(double X, double Y) {
        FView.Tick();
        FView.SetViewMatrix(ScaleMatrixV({10, 10, 10}));
        FView.SetViewCenter({100, 0, 0});
        FView.ViewChange()->MouseX = static_cast<int>(std::lround((X - 100) * 10));
        FView.ViewChange()->MouseY = static_cast<int>(std::lround(Y * 10));
        FView.ViewChange()->OnLeftClick();
        FView.Tick();
    }

    // The measuring window keeps its check box in the application settings.
    TRegistryScope Registry;
    TFaceProp Prop;
    TFaceDataForm Form;
    TMeasureForm Measure;
    TPickResult Hit;

private:
    void Plate(double Z) {
        auto* D = new TFaceData(&Prop);
        TOccTesselation& Tess = D->Obj().Tesselation();
        FillQuadFace(Tess, *Tess.CreateFace(nullptr),
                     {{{0, 0, Z}, {10, 0, Z}, {10, 10, Z}, {0, 10, Z}}});
        D->SetTM(TranslationMatrixXYZ(100, 0, 0));
        Form.FaceDataList().Add(D);
    }

    TViewerForm& FView;
    TTraceDrawKernel& FKernel;
};

// What a view measures with the plates: nothing outside the measuring mode, the upper plate's
// point and normal placed, nothing beside the workpiece.
inline void ExpectMeasuringOnTheWorkpiece(TViewerForm& View, TMeasuringClick& M) {
    M.Click(102, 3);
    EXPECT_EQ(0, M.Measure.Idx()) << "no measuring without the measuring mode";
    View.SetViewerEditMode(vemMeasure);
    M.Click(102, 3);
    EXPECT_EQ(1, M.Measure.Idx());
    EXPECT_TRUE(SameVector3D(M.Measure.V1(), {102, 3, 8}, 1e-6)) << "the upper plate, placed";
    EXPECT_TRUE(SameVector3D(M.Measure.N1(), {0, 0, 1}, 1e-6));
    M.Click(107, 6);
    EXPECT_TRUE(SameVector3D(M.Measure.V2(), {107, 6, 8}, 1e-6));
    M.Click(2, 3);
    EXPECT_TRUE(SameVector3D(M.Measure.V2(), {107, 6, 8}, 1e-6)) << "beside the workpiece";
    View.SetViewerEditMode(vemMeasure);
}

} // namespace BuildersTest

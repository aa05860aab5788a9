// The viewer's picks on the tessellation of a real box: placed by a workpiece or unplaced, the
// point comes from the exact face in the part's frame, and an edge caught near the pick is
// highlighted on the face.
#include <gtest/gtest.h>

#include <cmath>

#include "FMeasure.h"
#include "FViewer.h"
#include "OcdShapeKernel.h"
#include "OpenUtils.h"
#include "SysGeom3D.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"
#include "TraceDrawKernel.h"
#include "occ.classes.h"
#include "occ.placement.h"
#include "occ.tess.pick.h"

namespace {

class TWorkpiece : public TObject, public TOccPlacementOwner {
public:
    explicit TWorkpiece(const TMatrix& TM) : FTM(TM) {}
    TMatrix TM() const override { return FTM; }

private:
    TMatrix FTM;
};

class TBoxViewer : public TViewerForm {
public:
    TBoxViewer() : TViewerForm(std::make_unique<TTraceDrawKernel>(&Panel), [] { return 1000u; }) {}
    TTraceDrawKernel& K() { return static_cast<TTraceDrawKernel&>(DrawKernel()); }
    using TViewerForm::LeftClick;
    inline static TTestPanel Panel{800, 600};
};

class OccViewerPick : public OcdShapeTest {
protected:
    void SetUp() override {
        OcdShapeTest::SetUp();
        OpenUtilsInitialize();
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-OccPick", "", 0);
        FMode = RegistryMode();
        SetRegistryMode(rkRegistry);
        // Seen from above: the direction towards the eye is +Z.
        V.K().AugPunktBasis = {0, 0, 1};
        V.CreateViewChange(0);
        V.K().PickHook = [this] {
            TPickResult r;
            r.MainGroup = ngAppl;
            r.Addr = Target;
            r.MouseX = V.ViewChange()->MouseX;
            r.MouseY = V.ViewChange()->MouseY;
            return r;
        };
        Box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
        Obj.AssignShape(Box.get());
        ASSERT_TRUE(Obj.TryValidateTess());
        Obj.BindTessFacesToStructure();
    }
    void TearDown() override {
        MeasureForm() = nullptr;
        Measure.reset();
        FreeAppSettings();
        SetRegistryMode(FMode);
    }
    // A pick at the world point (X, Y) below the box, scale 10 (secondary distance 2).
    void PickAt(TObject* T, double X, double Y) {
        V.Tick();
        V.SetViewMatrix(ScaleMatrixV({10, 10, 10}));
        V.SetViewCenter(Centre);
        Target = T;
        V.ViewChange()->MouseX = static_cast<int>(std::lround((X - Centre[0]) * 10));
        V.ViewChange()->MouseY = static_cast<int>(std::lround((Y - Centre[1]) * 10));
        V.LeftClick();
        V.Tick();
    }
    // The tessellation face of the box's top (local z = 10).
    TOccTessFace* Top() {
        for (const auto& f : Obj.Tesselation().FaceList()) {
            TVertex3D foot;
            if (f->TryPerpendic({{5, 5, 0}, {0, 0, 1}}, IdentityMatrix, foot) &&
                std::abs(foot.P[2] - 10) < 1e-9) {
                return f.get();
            }
        }
        ADD_FAILURE() << "no top face";
        return nullptr;
    }
    void StartMeasuring() {
        Measure = std::make_unique<TMeasureForm>();
        MeasureForm() = Measure.get();
        V.SetViewerEditMode(vemMeasure);
    }

    int FMode = 0;
    TBoxViewer V;
    std::unique_ptr<TTopoDS_Shape> Box;
    TOccObject Obj{"box", true};
    TObject* Target = nullptr;
    TVector3D Centre{0, 0, 0};
    std::unique_ptr<TMeasureForm> Measure;
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
};

TEST_F(OccViewerPick, PlacedBoxGivesTheTopFacePointOfTheMovedBox) {
    TWorkpiece wp(TranslationMatrixXYZ(100, 0, 0));
    Obj.SetOwner(&wp);
    Obj.SetDrawTM(TranslationMatrixXYZ(0, 50, 0));
    StartMeasuring();
    Centre = {100, 50, 0};
    // Through the part object, so the ray has to be taken into the part's frame as well.
    PickAt(&Obj, 105, 55);
    EXPECT_TRUE(Hook.Shown.empty());
    EXPECT_EQ(Top(), V.PreselectGroup().TessFace());
    EXPECT_TRUE(SameVector3D(Measure->V1(), {105, 55, 10}, 1e-9));
    EXPECT_FALSE(Measure->GetApprox(0)) << "the exact face was met in the part's frame";
    EXPECT_TRUE(SameVector3D(Measure->N1(), {0, 0, 1}, 1e-9));
    ASSERT_NE(nullptr, V.OccPickResult());
    EXPECT_EQ(TOccPickResult::resFace, V.OccPickResult()->Res());
}

TEST_F(OccViewerPick, AnOwnerWithoutPlacementLeavesTheObjectsOwnLocation) {
    TObject plainOwner;
    Obj.SetOwner(&plainOwner);
    Obj.SetDrawTM(TranslationMatrixXYZ(0, 50, 0));
    Centre = {0, 50, 0};
    PickAt(Top(), 5, 55);
    EXPECT_TRUE(Hook.Shown.empty()) << "no invalid cast on a preselecting move";
    EXPECT_TRUE(SameVector3D(V.GetViewCenter(), {5, 55, 10}, 1e-9));
    EXPECT_EQ(Top(), V.PreselectGroup().TessFace());
}

TEST_F(OccViewerPick, AnEdgeNearThePickIsHighlightedOnTheFace) {
    TWorkpiece wp(TranslationMatrixXYZ(100, 0, 0));
    Obj.SetOwner(&wp);
    Centre = {100, 0, 0};
    // 1.5 from the edge at y = 0, far from the vertices.
    PickAt(Top(), 105, 1.5);
    ASSERT_NE(nullptr, V.OccPickResult());
    ASSERT_EQ(TOccPickResult::resEdgeOnFace, V.OccPickResult()->Res());
    EXPECT_EQ(Top(), V.PreselectGroup().TessFace());
    TOccTessEdge* e = V.PreselectGroup().TessEdge();
    ASSERT_NE(nullptr, e);
    for (const int i : e->EdgePoly()) {
        const TVector3D& p = e->PointGroup()->GetItems(i).P;
        EXPECT_NEAR(0, p[1], 1e-9);
        EXPECT_NEAR(10, p[2], 1e-9);
    }

    // No edge of the face gives a foot: the whole preselection ends empty.
    Top()->SetEdgeList(std::make_unique<TOccTessItemBase::TIntList>());
    PickAt(Top(), 105, 1.5);
    EXPECT_EQ(TOccPickResult::resEdgeOnFace, V.OccPickResult()->Res());
    EXPECT_EQ(nullptr, V.PreselectGroup().TessFace());
    EXPECT_EQ(nullptr, V.PreselectGroup().TessEdge());
    EXPECT_FALSE(Top()->Preselected());
}

} // namespace

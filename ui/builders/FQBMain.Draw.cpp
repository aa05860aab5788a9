// The standard builder's scene: the selected sub-model drawn normally and the rest faded, the
// special print views, the pick volume, the view reset to the build-up and the face list for
// the face-data window.
#include "BaseModelObjects.h"
#include "FFaceData.h"
#include "FQBMain.h"
#include "ModelQv.h"
#include "OpenBufferedObject.h"
#include "OpenObject.h"
#include "QvAddOn.h"
#include "SysColors.h"
#include "SysGeom3D.h"
#include "SysTypes.h"

namespace {
// The test sits in shared draw state and captures the form, so it must not outlive the drawing.
// The destructor sets null instead of an earlier test, so these scopes do not nest.
void DrawContainers(TModelQv& M) {
    auto L = M.CreateContainerList(TGetQvContainerSet::All());
    for (int I = 0; I < L->Count(); ++I) {
        if (TQvElement* E = L->GetElement(I))
            E->Draw();
    }
}

// Clears the continue-drawing test after the scene, also on an exception.
struct TContinueScope {
    explicit TContinueScope(std::function<bool(TQvElement&)> Test) {
        QvDrawState().OnContinueContainerDrawing = std::move(Test);
    }
    ~TContinueScope() { QvDrawState().OnContinueContainerDrawing = nullptr; }
};

// Takes the model's own face properties first and then descends into its sub-models, depth first.
// The list holds pointers into each FacePropList, so it is valid only until one of those lists
// changes.
void AddFaceProps(TModelQv& M, std::vector<TFaceProp*>& List) {
    if (TBaseModel* B = M.BaseModel()) {
        for (int I = 0; I < B->FacePropList.Count(); ++I)
            List.push_back(&B->FacePropList.Items(I));
    }
    for (const auto& Item : M.MehrfachListe()) {
        if (Item && Item->Model)
            AddFaceProps(*Item->Model, List);
    }
}
} // namespace

void TQBMF::OnDraw() {
    TOpenObject::SetNextDrawSeqId();
    QvDrawState().PickMarkerSizePercent = MeasurePointSize();
    TModelQv* M = FPort->Model();
    if (!M || !M->BaseModel())
        return;
    TQvViewerForm::OnDraw();
    TContinueScope Continue([this](TQvElement&) { return ContinueDrawing(); });
    TDrawKernel& K = DrawKernel();
    if (K.PickingInternal() != TDrawKernel::piColor) {
        if (SpecialViewList().Count() == 0) {
            // The selected sub-model is drawn with the fade value already in force; 0.5 applies
            // only to the pass over the whole model below. The old value goes back on both ways
            // out, because it is kernel state that outlasts this call.
            if (FCurrSelectedModel)
                DrawContainers(*FCurrSelectedModel);
            if (TQvElement* AddOn = FAddOnVisu->Item())
                AddOn->Draw();
            const float Fade = K.FadeColor();
            K.SetFadeColor(0.5f);
            try {
                DrawContainers(*M);
            } catch (...) {
                K.SetFadeColor(Fade);
                throw;
            }
            K.SetFadeColor(Fade);
        } else {
            for (int I = 0; I < SpecialViewList().Count(); ++I) {
                // An entry that is not a TQvElement stands for the whole model.
                if (auto* E = dynamic_cast<TQvElement*>(SpecialViewList().Objects(I)))
                    E->Draw();
                else
                    DrawContainers(*M);
            }
        }
    } else if (!TOpenObject::PickVolumeObject()) {
        TOpenObject::InitializePickVolumeObject();
    }
    // Outside the branches above, so a volume created during the colour pick pass can be drawn in
    // that same pass.
    if (TOpenBufferedObject* Pick = TOpenObject::PickVolumeObject()) {
        static const TSysVisuSettings Settings("PickVolumeObject", clNone);
        Pick->Draw(TSysCompilableGraphicObject::cgoFaces, &Settings, 0);
    }
}

void TQBMF::FitViewToModel() {
    TModelQv* M = FPort->Model();
    if (!M)
        return;
    TQvContainer& A = M->Aufbau();
    const TVector3D C = A.Center();
    // The radius reaches from the centre to the maximum corner: centre (100, 200, 200) and corner
    // (200, 400, 400) give sqrt(10000 + 40000 + 40000) = 300.
    AutoSize(C, Distance3D(C, A.MaxVector()));
}

void TQBMF::LoadTFD() {
    FPort->LoadTFD();
    TModelQv* M = FPort->Model();
    // The port loads even when there is no window to show the names. The window gets the address
    // of a local list, which ends with this call.
    if (!M || !FaceDataForm)
        return;
    std::vector<TFaceProp*> List;
    AddFaceProps(*M, List);
    FaceDataForm->LoadTFDNames(&List);
}

/*
 * Keeps a list of named items that point at face data owned by FFaceDataList, edits the placement
 * text of the selected one and draws the faces live. LoadTFDNames rebuilds the items between
 * marking the loaded files as unused and clearing those left over. Face data can also go when a
 * ticket arrives; the list's OnRemoving callback then drops the items and corrects the selection.
 * The selected index ties NamesClick, TmxChange and SaveTmxClick to one entry.
 */
#include "FFaceData.h"

#include "DrawKernel.h"
#include "FFaceVisuSettings.h"
#include "OpenBinGL.h"
#include "SysTicket.h"
#include "occ.types.h"

QV_RTTI_CLASS(FFaceData, TFaceDataForm) {}

TFaceDataForm::TFaceDataForm() : FFaceDataList(std::make_unique<TFaceDataList>(true)) {
    FFaceDataList->OnRemoving = [this](const TFaceData* Item) { RemoveNamesOf(Item); };
    TicketController().RegisterTicketHandler(this, &TFaceDataForm::FaceDataTicketReceived);
}

TFaceDataForm::~TFaceDataForm() {
    // Set first, so that RefreshParent no longer calls into the viewer during teardown.
    FIsDestroying = true;
    // The names go before the list that frees the face data.
    FFaceDataList->OnRemoving = nullptr;
    TicketController().UnregisterTicketHandler(this, &TFaceDataForm::FaceDataTicketReceived);
}

void TFaceDataForm::LoadTFDNames(const std::vector<TFaceProp*>* Entries) {
    FFaceDataList->MarkFilesAsUnused();
    // Emptied before the sweep below, so removals reported there cannot disturb an old selection.
    // With null Entries the list stays empty.
    FNames.clear();
    FSelectedIndex = -1;
    if (Entries) {
        for (TFaceProp* p : *Entries) {
            if (TFaceData* fd = FFaceDataList->FindOrCreate(p)) {
                FNames.push_back({fd->Props()->SourceName(), fd});
            }
        }
    }
    FFaceDataList->ClearUnusedFiles();
    NamesChanged();
    RefreshParent();
}

void TFaceDataForm::NamesChanged() {
    if (OnNamesChanged) {
        OnNamesChanged();
    }
}

// Items must never point at freed face data: the list reports every item it lets go.
void TFaceDataForm::RemoveNamesOf(const TFaceData* Item) {
    bool removed = false;
    // Runs backwards so that an erase does not shift entries still to be visited; several items
    // may share one face data.
    for (int i = static_cast<int>(FNames.size()) - 1; i >= 0; --i) {
        if (FNames[static_cast<std::size_t>(i)].Data == Item) {
            FNames.erase(FNames.begin() + i);
            removed = true;
            if (FSelectedIndex == i) {
                FSelectedIndex = -1;
                FTmxText.clear();
            } else if (FSelectedIndex > i) {
                // The selection follows its item: with 3 selected, removing item 1 makes it 2.
                --FSelectedIndex;
            }
        }
    }
    if (removed) {
        NamesChanged();
    }
}

void TFaceDataForm::FaceDataTicketReceived(TSysTicket* T) {
    if (!T) {
        return;
    }
    if (T->Command() == "cmd.BeforeDestruction") {
        if (auto* prop = dynamic_cast<TFaceProp*>(T->Data())) {
            FFaceDataList->RemoveFaceProp(prop);
        }
    } else if (T->Command() == "cmd.BeforeUnloadData") {
        // Nothing is looked up between mark and sweep, so no file is claimed as still in use.
        FFaceDataList->MarkFilesAsUnused();
        FFaceDataList->ClearUnusedFiles();
    }
}

void TFaceDataForm::RefreshParent() {
    if (!FIsDestroying && OnRefreshParent) {
        OnRefreshParent();
    }
}

TFaceData* TFaceDataForm::SelectedFaceData() const {
    if (FSelectedIndex < 0) {
        return nullptr;
    }
    // NamesClick and RemoveNamesOf keep the index below the item count; at() throws if a new
    // caller breaks that.
    TFaceData* fd = FNames.at(static_cast<std::size_t>(FSelectedIndex)).Data;
    QV_ASSERT(fd);
    return fd;
}

void TFaceDataForm::NamesClick(int Index) {
    FSelectedIndex = Index >= 0 && Index < static_cast<int>(FNames.size()) ? Index : -1;
    FTmxText.clear();
    if (TFaceData* fd = SelectedFaceData()) {
        FTmxText = fd->TMSeq();
    }
}

void TFaceDataForm::TmxChange(const std::string& Text) {
    // Without a selection the text is only kept here and no redraw is asked for.
    FTmxText = Text;
    if (TFaceData* fd = SelectedFaceData()) {
        fd->SetTMSeq(Text);
        RefreshParent();
    }
}

void TFaceDataForm::SaveTmxClick() {
    if (TFaceData* fd = SelectedFaceData()) {
        fd->SaveTMSeq();
    }
}

void TFaceDataForm::Draw(bool IsPicking, const TOpenGLDrawFilter& DrawCallBack) {
    // Recorded display lists would keep the faces of one moment; the viewer draws them live.
    if (!IsGlxDirectMode() || !FVisible || !IsDrawKernelActive() || !FDrawContext) {
        return;
    }
    // A picking pass goes on only below half opacity: 0.4 is drawn, 0.5 returns here.
    if (IsPicking && GlobalFaceVisuSettings().FaceOpacity() >= 0.5f) {
        return;
    }
    DrawFaces(IsPicking, DrawCallBack);
}

void TFaceDataForm::DrawFaces(bool IsPicking, const TOpenGLDrawFilter& DrawCallBack) {
    TDrawKernel& kernel = *CurrentDrawKernel();
    // Everything set for the faces is put back, also when a face file fails to draw.
    struct TRestore {
        TDrawKernel& Kernel;
        TOccDrawContext& Context;
        TEdgeDrawMode DrawEdges;
        std::int32_t FaceAlign;
        bool Pushed = false;
        // Also runs when an exception leaves DrawFaces; Pushed keeps a throw before the push from
        // popping a foreign matrix.
        ~TRestore() {
            if (Pushed) {
                glxPopMatrix();
            }
            // Picking and the filter are reset to fixed values, while edges and alignment return
            // to those captured at the start.
            Context.SetParams(Kernel.ViewScale(), false);
            OpenGLDrawFilter() = nullptr;
            Kernel.SetDrawEdges(DrawEdges);
            Kernel.SetFaceAlign(FaceAlign);
        }
    } restore{kernel, *FDrawContext, kernel.DrawEdges(), kernel.FaceAlign()};
    if (FVisuSettingsForm) {
        kernel.SetFaceAlign(FVisuSettingsForm->FaceAlign());
    }
    OpenGLDrawFilter() = DrawCallBack;
    FDrawContext->SetParams(kernel.ViewScale(), IsPicking);
    glxPushMatrix();
    restore.Pushed = true;
    if (kernel.DrawEdges() == ecOff) {
        kernel.SetDrawEdges(ecOn);
    }
    if (FVisuSettingsForm && FVisuSettingsForm->YMirror()) {
        // Flips Y inside the pushed matrix, so the pop undoes it.
        glxScale3f(1, -1, 1);
    }
    FFaceDataList->Draw(*FDrawContext);
}

#include "FFaceData.h"

#include "SysTicket.h"

QV_RTTI_CLASS(FFaceData, TFaceDataForm) {}

TFaceDataForm::TFaceDataForm() : FFaceDataList(std::make_unique<TFaceDataList>(true)) {
    TicketController().RegisterTicketHandler(this, &TFaceDataForm::FaceDataTicketReceived);
}

TFaceDataForm::~TFaceDataForm() {
    FIsDestroying = true;
    TicketController().UnregisterTicketHandler(this, &TFaceDataForm::FaceDataTicketReceived);
}

void TFaceDataForm::LoadTFDNames(const std::vector<TFaceProp*>* Entries) {
    FFaceDataList->MarkFilesAsUnused();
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
    RefreshParent();
}

// Items must never point at freed face data.
void TFaceDataForm::RemoveNamesOfFreed() {
    for (int i = static_cast<int>(FNames.size()) - 1; i >= 0; --i) {
        if (FFaceDataList->IndexOf(FNames[static_cast<std::size_t>(i)].Data) < 0) {
            FNames.erase(FNames.begin() + i);
            if (FSelectedIndex == i) {
                FSelectedIndex = -1;
            } else if (FSelectedIndex > i) {
                --FSelectedIndex;
            }
        }
    }
}

void TFaceDataForm::FaceDataTicketReceived(TSysTicket* T) {
    if (!T) {
        return;
    }
    if (T->Command() == "cmd.BeforeDestruction") {
        if (auto* prop = dynamic_cast<TFaceProp*>(T->Data())) {
            FFaceDataList->RemoveFaceProp(prop);
            RemoveNamesOfFreed();
        }
    } else if (T->Command() == "cmd.BeforeUnloadData") {
        FFaceDataList->MarkFilesAsUnused();
        FFaceDataList->ClearUnusedFiles();
        RemoveNamesOfFreed();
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

// The face data window: owns the loaded face files of the design, lists them, edits the
// placement of the selected one and announces redraws to the viewer it is docked in. The list
// items are held here; the widgets only mirror them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FaceData.h"

class TSysTicket;

class TFaceDataForm : public TObject {
    QV_CLASS(TFaceDataForm, TObject)
public:
    struct TNameItem {
        std::string Text;
        TFaceData* Data = nullptr;
    };

    TFaceDataForm();
    ~TFaceDataForm() override;

    TFaceDataList& FaceDataList() const { return *FFaceDataList; }
    bool IsDestroying() const { return FIsDestroying; }
    const std::vector<TNameItem>& Names() const { return FNames; }
    int SelectedIndex() const { return FSelectedIndex; }
    const std::string& TmxText() const { return FTmxText; }
    // The redraw of the viewer the window is docked in; empty while it is not docked.
    std::function<void()> OnRefreshParent;

    void LoadTFDNames(const std::vector<TFaceProp*>* Entries);
    void FaceDataTicketReceived(TSysTicket* T);
    void RefreshParent();

    // The user chose an item (-1: none); shows its placement without a change event.
    void NamesClick(int Index);
    // The user edited the placement text.
    void TmxChange(const std::string& Text);
    void SaveTmxClick();

private:
    TFaceData* SelectedFaceData() const;
    void RemoveNamesOfFreed();

    bool FIsDestroying = false;
    std::unique_ptr<TFaceDataList> FFaceDataList;
    std::vector<TNameItem> FNames;
    int FSelectedIndex = -1;
    std::string FTmxText;
};

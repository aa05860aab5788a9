// The face data window: owns the loaded face files of the design, lists them, edits the
// placement of the selected one and announces redraws to the viewer it is docked in. The list
// items are held here; the widgets only mirror them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FaceData.h"
#include "OpenBasics.h"

class TFaceVisuSettingsForm;
class TOccDrawContext;
class TSysTicket;

class TFaceDataForm : public TObject {
    QV_CLASS(TFaceDataForm, TObject)
public:
    struct TNameItem {
        std::string Text;
        TFaceData* Data = nullptr;
    };

    // The settings section of the face display settings while the window is docked.
    static constexpr const char* SettingsSection = "TFaceDataForm";

    TFaceDataForm();
    ~TFaceDataForm() override;

    TFaceDataList& FaceDataList() const { return *FFaceDataList; }
    bool IsDestroying() const { return FIsDestroying; }
    const std::vector<TNameItem>& Names() const { return FNames; }
    int SelectedIndex() const { return FSelectedIndex; }
    const std::string& TmxText() const { return FTmxText; }
    // The redraw of the viewer the window is docked in; empty while it is not docked.
    std::function<void()> OnRefreshParent;
    // Called whenever the items changed (the shell refills its list box).
    std::function<void()> OnNamesChanged;
    // The face display settings the faces are drawn with; the caller keeps them.
    TFaceVisuSettingsForm* VisuSettingsForm() const { return FVisuSettingsForm; }
    void SetVisuSettingsForm(TFaceVisuSettingsForm* Value) { FVisuSettingsForm = Value; }
    // "aktive Flächen sichtbar".
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    // Borrowed from the viewer the window is docked in; nil while it is not docked.
    TOccDrawContext* DrawContext() const { return FDrawContext; }
    void SetDrawContext(TOccDrawContext* Value) { FDrawContext = Value; }

    // The viewer's draw event for its face scene; DrawCallBack filters the drawables meanwhile.
    void Draw(bool IsPicking, const TOpenGLDrawFilter& DrawCallBack);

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
    void RemoveNamesOf(const TFaceData* Item);

    void NamesChanged();
    void DrawFaces(bool IsPicking, const TOpenGLDrawFilter& DrawCallBack);

    bool FIsDestroying = false;
    bool FVisible = true;
    TFaceVisuSettingsForm* FVisuSettingsForm = nullptr;
    TOccDrawContext* FDrawContext = nullptr;
    std::unique_ptr<TFaceDataList> FFaceDataList;
    std::vector<TNameItem> FNames;
    int FSelectedIndex = -1;
    std::string FTmxText;
};

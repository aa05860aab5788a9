// The lathe program window without its widgets: the project's files, edge list, configuration,
// job list and scripts as texts and lists, the commands that run FreeCAD jobs for the tool
// shape and the program, and the tool moved along the path. The Qt window only forwards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FaceDataObjects.h"
#include "FreeCadLatheModel.h"
#include "RtlClasses.h"

class TSysTicket;

// The docked preview as the window sees it; the GUI's preview implements it.
class TLathePreview {
public:
    virtual ~TLathePreview() = default;
    // Docks into the host (a widget of the GUI, opaque here) and returns a handle, never 0.
    virtual std::intptr_t StartExecute(void* Host) = 0;
    // Forgets shape, model and job and undocks.
    virtual void StopExecute() = 0;
    virtual TObject* AsObject() = 0;
    virtual void SetFaceData(TLatheShape* Value) = 0;
    virtual void SetLatheModel(TFreeCadLatheModel* Value) = 0;
    virtual void SetLatheJob(TFreeCadLatheModel::TJob* Value) = 0;
};

// The preview made at start; none headless.
TLathePreview* GlobalLathePreview();
void SetGlobalLathePreview(TLathePreview* Preview);

class TFreeCadLatheForm : public TObject {
    QV_CLASS(TFreeCadLatheForm, TObject)
public:
    QV_NESTED_ENUM(TFreeCadLatheForm, TPage, tsConfig, tsJob, tsProg)
    enum TModalResult { mrNone = 0, mrOk = 1, mrAbort = 3 };

    struct TJobItem {
        std::string Caption;
        FaceDataObjects::TCheckState State;
        TFreeCadLatheModel::TJob* Job;
    };

    static constexpr const char* kCaption = "Drehprogramm erstellen";
    static constexpr int kWidth = 523;
    static constexpr int kHeight = 625;

    TFreeCadLatheForm();
    ~TFreeCadLatheForm() override;
    TFreeCadLatheForm(const TFreeCadLatheForm&) = delete;
    TFreeCadLatheForm& operator=(const TFreeCadLatheForm&) = delete;

    // Docks the preview into Host, loads the definition.
    void Show(const std::string& DimAn, void* Host = nullptr);
    void Hide();
    void Ok();
    void Abort();

    void FillJobList(int Index);
    // A click on the list (also the one filling it runs).
    void SelectJob(int Index);
    // The configuration editor's text was changed by hand.
    void ConfigChanged(const TStringList& Lines);
    // Leaves the page shown and enters Page.
    void SetPage(TPage Page);
    void PrepareJob();
    void MakeTool();
    void MakeProg();
    // Alt held and the mouse at X, Y over the program editor of the given client size.
    void AltMouseMove(int X, int Y, int Width, int Height);
    void HandleTicket(TSysTicket* Ticket);

    TFreeCadLatheModel& LatheModel() { return *FLatheModel; }
    TFreeCadLatheModel::TJob* CurrJob() const { return FCurrJob; }
    TInitState State() const { return FState; }
    std::intptr_t HBuilder() const { return FHBuilder; }
    TLatheShape* PartWireShape() const { return FPartWireShape.get(); }
    const TFaceProp& PartWireProps() const { return FPartWireProps; }
    const std::string& Caption() const { return FCaption; }
    TModalResult ModalResult() const { return FModalResult; }
    TPage Page() const { return FPage; }
    const std::vector<TJobItem>& JobItems() const { return FJobItems; }
    int JobIndex() const { return FJobIndex; }
    const TStringList& SeConfig() const { return FSeConfig; }
    const TStringList& SeJob() const { return FSeJob; }
    const TStringList& SeProg() const { return FSeProg; }
    const TStringList& SeWire() const { return FSeWire; }
    // Told whenever the texts, the list or the page changed (the window refreshes its controls).
    std::function<void()> OnChanged;

    // What "OK" does to the open project; nothing unless the shell sets it.
    static void SetOnMarkProjectModified(std::function<void()> Proc);

private:
    void LoadDefinition(const std::string& DimAn);
    void LoadPartWire();
    void ShowConfiguration();
    void EnterConfigPage();
    void LeaveConfigPage();
    // Copies the default job script over a missing or older "Job.py"; true when it did.
    bool RefreshJobScript(bool ForceFolders);
    // Runs the lines as a FreeCAD job after removing old results; returns the job folder.
    std::string RunJob(const TStringList& Lines, bool WithToolShape);
    template <class Fn> void Guarded(Fn&& Command);
    void Changed();

    TInitState FState = sCreated;
    std::intptr_t FHBuilder = 0;
    TFaceProp FPartWireProps;
    std::unique_ptr<TLatheShape> FPartWireShape;
    std::unique_ptr<TFreeCadLatheModel> FLatheModel;
    TFreeCadLatheModel::TJob* FCurrJob = nullptr;
    std::string FCaption = kCaption;
    TModalResult FModalResult = mrNone;
    TPage FPage = tsConfig;
    std::vector<TJobItem> FJobItems;
    int FJobIndex = -1;
    TStringList FSeConfig, FSeJob, FSeProg, FSeWire;
};

void FFreeCadLatheInitialize();
void FFreeCadLatheFinalize();

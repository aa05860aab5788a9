// The builder host: the one object through which the main window drives the builders. It
// knows the current builder, stops it before another takes over, keeps the standard builder's
// project settings in step with the main window's project and passes the project events on.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "IAComm.h"
#include "SysKernel.h"
#include "SysMessageBus.h"

class TBaseModel;
class TMeasureForm;
class TModelQv;
class TQvComment;
class TQvCommentForm;

QV_ENUM(TMainForms, mfNone, mfQBMain, mfICMain, mfMFMain, mfFSMain)

// What the host asks of a builder; the builders implement it, tests record.
class TQvBuilder {
public:
    virtual ~TQvBuilder() = default;
    virtual void StartExecute(TObject* DockPanel) {}
    virtual void StopExecute() = 0;
    virtual void Execute(TQvBuilderCommand Cmd, TObject* Panel, TBaseModel* BaseModel) {}
    virtual void Select(const std::string& SubName) {}
    // The part list for the outputs; false when it was not written (the outputs stop).
    virtual bool PrepareExport(const std::string& FN, bool CalcVB) { return false; }
    // The next show reads the view parameters from the project's design file; the freestyle
    // builder has no such flag.
    virtual void SetDoLoadViewParams() {}
    // The view parameters into the design file, when docked.
    virtual void SaveBuilderViewParams(const std::string& FN) {}
    // The standard builder's own: project settings, builder options, faces, new foot plates.
    virtual void LoadProject() {}
    // Only the standard builder shows the design's file name (its tree's root).
    virtual void ProjectRenamed() {}
    virtual void ModellSaveParams() {}
    virtual void LoadTFD() {}
    virtual int NewFootPlateCount() const { return 0; }
    // The view's edit mode back to vemSelect, when the builder has a view.
    virtual void ReturnToSelectMode() {}
    // The comment dialog the view hands its picks to.
    virtual void SetCommentForm(TObject* Form) {}
    // The builder's own pages in its view's parameter panel, shown while the design may be
    // edited.
    virtual void SetParameterPagesVisible(bool Visible) {}
    // A run that lets events through its progress window (a build, a multi-page print, an
    // export) is going on; BreakRun breaks it off at its next step. Only the standard builder
    // has such runs.
    virtual bool RunGoing() const { return false; }
    virtual void BreakRun() {}
    // The design and the builder model are about to be freed: a builder that keeps pointers
    // into them between draws lets them go; the others draw the model itself and keep none.
    virtual void ForgetDesign() {}
};

class TQvBuilderMF : public TObject {
public:
    // Makes the program-wide builder model and reads the draw-kernel type.
    TQvBuilderMF();
    // Writes the draw-kernel type back and frees the builder model.
    ~TQvBuilderMF() override;

    void SetBuilder(TMainForms Form, TQvBuilder* Builder) { FBuilders[Form] = Builder; }
    TQvBuilder* Builder(TMainForms Form) const { return FBuilders[Form]; }

    TMainForms CurrForm() const { return FCurrForm; }
    void SetCurrForm(TMainForms Value);
    const std::string& CurrBuilderProject() const { return FCurrBuilderProject; }

    void ShowQvBuilder(TQvBuilderCommand Cmd, TObject* OpenGLControl, TBaseModel* BaseModel);
    void ShowFSBuilder(TObject* DockPanel);
    void ShowICBuilder(TObject* DockPanel);
    void HideBuilder() { SetCurrForm(mfNone); }
    void BeforeLoadProject();
    void AfterLoadProject();
    void AfterSaveProjectAs();
    void BeforeSaveProject();
    void BuilderFacesLoad();
    void SelectBuilder(const std::string& SubName);
    bool PrepareExport(const std::string& FN, bool CalcVB);
    // The standard builder's view writes the builder model, shown or not (the frame preview
    // has no export of its own); false when there is no such view.
    bool ExportData(const std::string& Format, const std::string& Mode, bool AskFN);
    void UpdateBuilderProject();
    // The current builder's run that lets events through, and its break.
    bool RunGoing() const { return Current() && Current()->RunGoing(); }
    void BreakRun() {
        if (Current())
            Current()->BreakRun();
    }

    // The main project's file name and work name; MainProjectItem's when unset.
    std::function<std::string()> ProjectFileName;
    std::function<std::string()> ProjectWorkName;
    // Status-bar panel 2 while the faces load.
    std::function<void(const std::string& Text)> OnStatus;

    // ---- Comment dialog and measuring window ----
    // Made on first use and then kept: by the factory when set (the window's own form).
    TQvCommentForm& CommentForm();
    std::function<TQvCommentForm*()> CommentFormFactory;
    bool CurrCommentNew() const { return FCurrCommentNew; }
    TQvComment* CurrComment() const { return FCurrComment; }
    // The dialog's show, accept, hide and close.
    void CommentFormShow();
    void CommentAccept();
    void CommentFormHide();
    // Every builder view back to vemSelect: the close of the comment dialog and of the
    // measuring window.
    void ViewsToSelectMode();
    // The dialog closes after an accept.
    std::function<void()> OnCloseCommentDialog;
    // The model's comment sections rewritten; TModelQv.WriteAnmerkungen when unset.
    std::function<void(TModelQv& Model)> OnWriteComments;
    TMeasureForm* MeasureWindow() const;
    // A window's own measuring core takes the place of the host's.
    void ReplaceMeasureForm(TMeasureForm* Form);
    static void SetupMeasureForm(TMeasureForm& Form);

    // ---- Messages through the bus ----
    // The host's window on the bus; its messages go to HandleMessage.
    TWindowHandle ConnectBus(TMessageBus& Bus);
    // A copy-data block goes to the inter-program communicator; the help window's drag start
    // and end to OnHelpDrag. Other messages are dropped.
    void HandleMessage(TMessage& Msg);
    std::function<void(bool Begin)> OnHelpDrag;

private:
    TQvBuilder* Current() const { return FBuilders[FCurrForm]; }
    std::string FileName() const;
    std::string WorkName() const;

    TMainForms FCurrForm = mfNone;
    std::string FCurrBuilderProject;
    std::array<TQvBuilder*, 5> FBuilders{};
    bool FCurrCommentNew = false;
    TQvComment* FCurrComment = nullptr;
    // The new comment until it joins a model.
    std::unique_ptr<TQvComment> FNewComment;
    std::unique_ptr<TQvCommentForm> FCommentForm;
    TQvCommentForm* FCommentFormRef = nullptr;
    std::unique_ptr<TMeasureForm> FMeasure;
};

// The builder host: the one object through which the main window drives the builders. It
// knows the current builder, stops it before another takes over, keeps the standard builder's
// project settings in step with the main window's project and passes the project events on.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "IAComm.h"
#include "SysKernel.h"

class TBaseModel;

QV_ENUM(TMainForms, mfNone, mfQBMain, mfICMain, mfMFMain, mfFSMain)

// What the host asks of a builder; the builders implement it, tests record.
class TQvBuilder {
public:
    virtual ~TQvBuilder() = default;
    virtual void StartExecute(TObject* DockPanel) {}
    virtual void StopExecute() = 0;
    virtual void Execute(TQvBuilderCommand Cmd, TObject* Panel, TBaseModel* BaseModel) {}
    virtual void Select(const std::string& SubName) {}
    virtual void PrepareExport(const std::string& FN, bool CalcVB) {}
    // The next show reads the view parameters from the project's design file; the freestyle
    // builder has no such flag.
    virtual void SetDoLoadViewParams() {}
    // The view parameters into the design file, when docked.
    virtual void SaveBuilderViewParams(const std::string& FN) {}
    // The standard builder's own: project settings, builder options, faces, new foot plates.
    virtual void LoadProject() {}
    virtual void ModellSaveParams() {}
    virtual void LoadTFD() {}
    virtual int NewFootPlateCount() const { return 0; }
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
    void BeforeSaveProject();
    void BuilderFacesLoad();
    void SelectBuilder(const std::string& SubName);
    void PrepareExport(const std::string& FN, bool CalcVB);
    void UpdateBuilderProject();

    // The main project's file name and work name; MainProjectItem's when unset.
    std::function<std::string()> ProjectFileName;
    std::function<std::string()> ProjectWorkName;
    // Status-bar panel 2 while the faces load.
    std::function<void(const std::string& Text)> OnStatus;

private:
    TQvBuilder* Current() const { return FBuilders[FCurrForm]; }
    std::string FileName() const;
    std::string WorkName() const;

    TMainForms FCurrForm = mfNone;
    std::string FCurrBuilderProject;
    std::array<TQvBuilder*, 5> FBuilders{};
};

// The lathe preview "Vorschau": a viewer that draws the lathe window's stock, part outline,
// tool and tool path, docked into the window while it is shown.
#pragma once

#include <memory>

#include "FFreeCadLathe.h"
#include "FViewer.Gui.h"

class TPVLF : public TObject, public TLathePreview {
    QV_CLASS(TPVLF, TObject)
public:
    TPVLF();
    ~TPVLF() override;
    TPVLF(const TPVLF&) = delete;
    TPVLF& operator=(const TPVLF&) = delete;

    std::intptr_t StartExecute(void* Host) override;
    std::intptr_t StartModalExecute(void* Host) { return StartExecute(Host); }
    void StopExecute() override;
    void Execute() {}
    TObject* AsObject() override { return this; }
    void SetFaceData(TLatheShape* Value) override { FFaceData = Value; }
    void SetLatheModel(TFreeCadLatheModel* Value) override { FLatheModel = Value; }
    // A different job fits the view to the part.
    void SetLatheJob(TFreeCadLatheModel::TJob* Value) override;

    TLatheShape* FaceData() const { return FFaceData; }
    TFreeCadLatheModel* LatheModel() const { return FLatheModel; }
    TFreeCadLatheModel::TJob* LatheJob() const { return FLatheJob; }
    TViewerFormGui& Viewer() { return *FViewer; }
    bool Docked() const { return FViewer->ApplicationConnected(); }
    // How often the scene was drawn (tests).
    int DrawCount() const { return FDrawCount; }

private:
    void Draw();
    void FitView();

    std::unique_ptr<TViewerFormGui> FViewer;
    TLatheShape* FFaceData = nullptr;
    TFreeCadLatheModel* FLatheModel = nullptr;
    TFreeCadLatheModel::TJob* FLatheJob = nullptr;
    int FDrawCount = 0;
};

// The preview of the program, made at start and freed at the end.
void CreateGlobalPVLF();
void FreeGlobalPVLF();
TPVLF* GlobalPVLF();

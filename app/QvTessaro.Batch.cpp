// The batch build of the program: the main window's core with the standard builder on the kernel
// that draws nothing, no window and no Qt.
#include "QvTessaro.Batch.h"

#include <iostream>
#include <memory>

#include "BaseModelObjects.h"
#include "DrawKernelDummy.h"
#include "FBuilderLog.h"
#include "FFaceData.h"
#include "FaceData.h"
#include "FQBMain.h"
#include "FTrivexBuilderMain.h"
#include "GestalterHeadless.h"
#include "GestalterMain.h"
#include "GlobalQv.h"
#include "ModelQv.h"
#include "Stueckliste.h"
#include "SysVersion.h"
#include "SysKernel.h"
#include "SysJobScheduler.h"

int RunBatchBuild(const std::vector<std::string>& Params,
                  const GestalterBatch::TBatchOptions& Options,
                  GestalterBatch::TBatchUiHook& Hook) {
    using namespace GestalterBatch;
    TQvBuilderMF host;
    // the workpiece faces, loaded by the builder as in the window; they outlive it
    TFaceDataForm faces;
    // a large workpiece's load shows its phases, at most once a second
    SetWorkpieceProgressViewFactory(MakeStdErrProgressView);
    TQBMF qb(
        std::make_unique<TDrawKernelDummy>("QB", nullptr, nullptr, nullptr), [] { return 0u; },
        JobScheduler(), std::make_unique<TQBModelQvPort>(*TGlobalQv::Model()));
    qb.FaceDataForm = &faces;
    host.SetBuilder(mfQBMain, &qb);
    THeadlessView view;
    TBatchDialogs dialogs;
    TBatchInfoList info;
    TGestalterCompanions companions;
    companions.BuilderHost = &host;
    companions.Toolbox = &info;
    int code = ExitBuildFailed;
    {
        TGestalterMF main(view, dialogs, companions);
        main.AfterConstruction(Params);
        main.StartLanguageManager();
        main.StartChecks();
        TGestalterBatch batch(main, host, dialogs, info);
        batch.Hook = &Hook;
        batch.Faces = &faces;
        // as the bill of materials window saves it with the screw connectors, every column
        batch.BillOfMaterials = [](const std::string& PartList, const std::string& FileName) {
            TStklForm form;
            form.ElementListFile = PartList;
            form.StklBuild(vbmSchraub, HasCurrentBaseModel() && CurrentBaseModel()->Black);
            return form.SaveCsv(FileName, true, GetAppVersionInfo().FileVersion(-1)) &&
                   FileExists(FileName);
        };
        code = batch.Run(Options);
        main.BeforeDestruction();
    }
    host.SetBuilder(mfQBMain, nullptr);
    TBuilderLogForm::FreeInstance();
    if (code == 0) {
        std::cout << "Batch: built, results in " << Options.OutFolder() << std::endl;
    } else {
        std::cout << "Batch: ended with exit code " << code << std::endl;
    }
    return code;
}

#include "FTrivexBuilderMain.Gui.h"

#include "FBuilderLog.Gui.h"
#include "FBuilderLog.h"
#include "FQvInfo.Gui.h"
#include "FQvInfo.h"

TQvBuilderMFGui::TQvBuilderMFGui() {
    TBuilderLogFormGui::InstallViewFactory();
    TQvInfoFormGui::InstallViewFactory();
}

TQvBuilderMFGui::~TQvBuilderMFGui() {
    TBuilderLogForm::FreeInstance();
    TQvInfoForm::FreeInstance();
    TBuilderLogForm::ViewFactory() = nullptr;
    TQvInfoForm::ViewFactory() = nullptr;
}

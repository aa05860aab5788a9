// The windows of the upper layers as the main window's companions.
#include "QvTessaro.Windows.h"

#include <functional>

#include <QDialog>
#include <QPushButton>

#include "BaseModelObjects.h"
#include "CADOutput.Gui.h"
#include "CNCOutput.Gui.h"
#include "FCncSimulation.h"
#include "GestalterStartup.Gui.h"
#include "FLanguageChange.Gui.h"
#include "FLanguageEditor.Gui.h"
#include "ImportCSV.Gui.h"
#include "Pflichtenheft.Gui.h"
#include "ProgInfo.Gui.h"
#include "QvTessaro.Editor.h"
#include "RPS.Gui.h"
#include "Stueckliste.Gui.h"
#include "SysProject.h"
#include "SysVersion.h"
#include "WindowPlace.Gui.h"

// Readies the dialog for the command's mode; the showing places it and runs it modally.
class TProgramWindows::TCommandWindow : public TGestalterWindow {
public:
    using TOpen = std::function<QDialog&(const std::string& Mode)>;
    explicit TCommandWindow(TOpen Open) : FOpen(std::move(Open)) {}
    bool Available() const override { return true; }
    void Show(const std::string& Mode, const TGestalterPlace& Place) override {
        QDialog& Window = FOpen(Mode);
        MoveToPlace(Window, Place);
        Window.exec();
    }

private:
    TOpen FOpen;
};

// "CNC-Programm": the CNC simulation plans the program on the part list the command wrote.
class TProgramWindows::TCncProgramWindow : public TGestalterWindow {
public:
    bool Available() const override { return true; }
    void Show(const std::string& PartList, const TGestalterPlace&) override {
        TCncSimulationForm::Instance().ExecuteCncSimulation(GetMainProjectFileName(), PartList,
                                                            false);
    }
};

// The language manager's dictionary editor: there is none without a dictionary.
class TProgramWindows::TLanguageEditor : public TGestalterWindow {
public:
    bool Available() const override { return LanguageManagerExists(); }
    void Show(const std::string&, const TGestalterPlace& Place) override {
        if (TLanguageEditorForm* Editor = LanguageEditorForm()) {
            MoveToPlace(*Editor, Place);
            Editor->exec();
        }
    }
};

// "Import Adaptionen" and "Export Adaptionen": the adaptation table's own buttons, which the
// table shows on the toolbox's page "Positionstabelle".
class TProgramWindows::TTableButton : public TGestalterWindow {
public:
    explicit TTableButton(const char* Name) : FName(Name) {}
    bool Available() const override { return true; }
    void Show(const std::string&, const TGestalterPlace&) override {
        if (QPushButton* B = Table ? Table->findChild<QPushButton*>(FName) : nullptr) {
            B->click();
        }
    }
    TRPSPanel* Table = nullptr;

private:
    const char* FName;
};

// What the project file keeps of the requirements sheet.
class TProgramWindows::TSpecSheet : public TSpecSheetCompanion {
public:
    explicit TSpecSheet(TPflichtForm& Form) : FForm(Form) {}
    void ReadPflichtForm(TSysIniFile& Ini) override { FForm.ReadPflichtForm(Ini); }
    void WritePflichtForm(TSysIniFile& Ini) override { FForm.WritePflichtForm(Ini); }
    void ResetForNewProject() override {
        FForm.Model().Reset();
        FForm.FromModel();
    }

private:
    TPflichtForm& FForm;
};

// A new project empties the bill of materials; the CAD output window is made anew at its next
// showing, so the one of the design before goes.
class TProgramWindows::TOutputs : public TOutputWindowsCompanion {
public:
    explicit TOutputs(TProgramWindows& W) : FW(W) {}
    void ClearBillOfMaterials() override { FW.FBillOfMaterials->StklClear(); }
    void ClearCadOutput() override { FW.FCadOutput.reset(); }

private:
    TProgramWindows& FW;
};

TProgramWindows::TProgramWindows()
    : FBillOfMaterials(std::make_unique<TStklWindow>()),
      FRequirementsSheet(std::make_unique<TPflichtForm>()),
      FCncOutput(std::make_unique<TCNCOutForm>()) {
    FBillOfMaterials->BlackFlag = [] { return HasCurrentBaseModel() && CurrentBaseModel()->Black; };
    FBillOfMaterials->Version = GetAppVersionInfo().FileVersion(-1);
    FBomCommand = std::make_unique<TCommandWindow>([this](const std::string&) -> QDialog& {
        FBillOfMaterials->PrepareShow();
        return *FBillOfMaterials;
    });
    FCadCommand =
        std::make_unique<TCommandWindow>([this](const std::string& Extension) -> QDialog& {
            FCadOutput = std::make_unique<TCADOutFormGui>(CadOutEnvironmentOfProgram(Extension));
            FCadOutput->Open();
            return *FCadOutput;
        });
    FCncCommand = std::make_unique<TCncProgramWindow>();
    FSheetCommand = std::make_unique<TCommandWindow>(
        [this](const std::string&) -> QDialog& { return *FRequirementsSheet; });
    FSpecSheet = std::make_unique<TSpecSheet>(*FRequirementsSheet);
    FCompanions.BillOfMaterials = FBomCommand.get();
    FCompanions.CadOutput = FCadCommand.get();
    FCompanions.CncOutput = FCncCommand.get();
    FCompanions.RequirementsSheet = FSheetCommand.get();
    FCompanions.SpecSheet = FSpecSheet.get();
    // Made at each showing, so that both show the state of that moment.
    FProgInfoCommand = std::make_unique<TCommandWindow>([this](const std::string&) -> QDialog& {
        FProgInfo = std::make_unique<TPInfoForm>();
        if (FMain) {
            FProgInfo->SetProgramTitle(FMain->Core().ProgramTitle());
        }
        return *FProgInfo;
    });
    FLanguageCommand = std::make_unique<TCommandWindow>([this](const std::string&) -> QDialog& {
        FLanguageChange = std::make_unique<TLanguageChange>();
        return *FLanguageChange;
    });
    FCompanions.ProgramInfo = FProgInfoCommand.get();
    FCompanions.LanguageChange = FLanguageCommand.get();
    FLanguageEditor = std::make_unique<TLanguageEditor>();
    FCompanions.LanguageManager = FLanguageEditor.get();
    FImportCommand = std::make_unique<TTableButton>("bImport");
    FExportCommand = std::make_unique<TTableButton>("bExport");
    FCompanions.AdaptationImport = FImportCommand.get();
    FCompanions.AdaptationExport = FExportCommand.get();
    FEditor = std::make_unique<TProgramEditor>();
    FCompanions.ConsoleEditor = FEditor->Companion();
    FOutputs = std::make_unique<TOutputs>(*this);
    FCompanions.OutputWindows = FOutputs.get();
}

TProgramWindows::~TProgramWindows() = default;

void TProgramWindows::Attach(TMainWindowParts& Main) {
    FMain = &Main;
    FImportCommand->Table = FExportCommand->Table = &Main.AdaTable();
    // A Mode other than 0 reads a measuring file behind its ten header lines.
    Main.AdaTable().OnCsvImport = [](const std::string& FileName, int Mode, TStringList& Lines) {
        return ExecuteImportCSV(FileName, Mode != 0, Lines);
    };
    FEditor->Attach(Main);
}

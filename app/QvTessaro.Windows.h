// The windows of the layers above the main window that its commands open: the bill of
// materials, the CAD output, the CNC program's simulation, the requirements sheet, the program
// information, the language choice and the dictionary editor, and the CSV import of the
// adaptation table; the editors on the toolbox's pages.
#pragma once

#include <memory>
#include <string>

#include "GestalterCompanions.h"

class TCADOutFormGui;
class TCNCOutForm;
class TLanguageChange;
class TPInfoForm;
class TMainWindowParts;
class TPflichtForm;
class TProgramEditor;
class TStklWindow;
class TStringList;

class TProgramWindows {
public:
    TProgramWindows();
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    // The entries these windows fill; the main window is freed before them.
    const TGestalterCompanions& Companions() const { return FCompanions; }
    // What the main window reaches by other ways than its companions: the adaptation table's
    // CSV import, the editors' panels on the toolbox's pages.
    void Attach(TMainWindowParts& Main);

    TStklWindow& BillOfMaterials() { return *FBillOfMaterials; }
    TPflichtForm& RequirementsSheet() { return *FRequirementsSheet; }
    // The CNC output form, made at the start as the program's other forms.
    TCNCOutForm& CncOutput() { return *FCncOutput; }
    // The editors of the toolbox's pages "Adaption" and "Indiv. Basis".
    TProgramEditor& Editor() { return *FEditor; }
    // The CAD window of the last showing; null before the first.
    TCADOutFormGui* CadOutput() const { return FCadOutput.get(); }

private:
    class TOutputs;
    class TCommandWindow;
    class TCncProgramWindow;
    class TLanguageEditor;
    class TSpecSheet;
    class TTableButton;
    std::unique_ptr<TStklWindow> FBillOfMaterials;
    std::unique_ptr<TPflichtForm> FRequirementsSheet;
    std::unique_ptr<TCNCOutForm> FCncOutput;
    // Made for each showing: its environment depends on the extension.
    std::unique_ptr<TCADOutFormGui> FCadOutput;
    std::unique_ptr<TPInfoForm> FProgInfo;
    std::unique_ptr<TLanguageChange> FLanguageChange;
    std::unique_ptr<TCommandWindow> FBomCommand, FCadCommand, FSheetCommand, FProgInfoCommand,
        FLanguageCommand;
    std::unique_ptr<TCncProgramWindow> FCncCommand;
    std::unique_ptr<TLanguageEditor> FLanguageEditor;
    std::unique_ptr<TSpecSheet> FSpecSheet;
    std::unique_ptr<TTableButton> FImportCommand, FExportCommand;
    std::unique_ptr<TProgramEditor> FEditor;
    std::unique_ptr<TOutputs> FOutputs;
    TGestalterCompanions FCompanions;
    // The program information shows the main window's title.
    TMainWindowParts* FMain = nullptr;
};

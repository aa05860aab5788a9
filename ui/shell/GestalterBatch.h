// The command line as the program reads it and the batch build: a design opened, checked,
// rebuilt, its part list, the built project and a report written into a folder, without a
// window and without a question; the result is the program's exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GestalterBatch.Export.h"
#include "GestalterCompanions.h"
#include "GestalterHeadless.h"
#include "SysObj.h"
#include "SysUiHook.h"
#include "Toolbox.Host.h"

class TFaceDataForm;
class TGestalterMF;
class TQvBuilderMF;

namespace GestalterBatch {

// Exit codes of the program beside 0 (built); 1 to 3 belong to the start.
constexpr int ExitDesignMissing = 4;
constexpr int ExitBuildFailed = 5;
constexpr int ExitNotWritten = 6;

// The names of the program's own options ("/Batch", "/RemoteV5", ...).
const std::vector<std::string>& OwnOptionNames();
// The header: the first parameter as it stands (a path with blanks, quotes or a leading "/"
// is never read as options), unless it is one of the own options.
std::string HeaderOf(const std::vector<std::string>& Params);
// The parameters as one text, for the log: the header quoted, then the options.
std::string OptionsText(const std::vector<std::string>& Params);
// The options: the parameters after the header, each one option; the header is not among them.
TOptions ParseOptions(const std::vector<std::string>& Params);
// "--help", "-h" or "/?" among the parameters: the usage; else "--version": the version line.
enum class TInfoRequest { None, Help, Version };
TInfoRequest InfoRequestOf(const std::vector<std::string>& Params);
// The command line, its options and the exit codes, as --help prints them.
std::string UsageText();
// False with the reason for what would otherwise be ignored: an option the program does not
// know (a misspelt one too), an option without its value, a word after the design, a line
// break in the design's name. Words holding the internal-use switch pass.
bool CheckCommandLine(const std::vector<std::string>& Params, const std::string& InternalSwitch,
                      std::string& Error);

struct TBatchOptions {
    // Not given on the command line: the sample design; given empty: a design missing.
    std::string Design;
    bool DesignGiven = false;
    bool Quick = false;
    // Empty: "<name>-batch" beside the design.
    std::string OutDir;
    // "/Export": written into the results' folder.
    std::vector<TExportFormat> Export;
    // The folder the results go into.
    std::string OutFolder() const;
    // The design's name without folder and extension.
    std::string Name() const;
};
// True when "/Batch" is given; Error names what is wrong with the other options.
bool IsBatch(const TOptions& Options);
bool ReadBatchOptions(const std::vector<std::string>& Params, TBatchOptions& Batch,
                      std::string& Error);

// The questions of a batch run: nobody answers them, so each takes its default button, and
// every text goes to standard error and the log and is kept for the report, once however often
// it is shown.
class TBatchUiHook : public TUiHook {
public:
    int ShowMessage(const std::string& Text, const std::string& Caption, unsigned Flags) override;
    std::vector<std::string> Shown;
    // Where the texts go besides the log; standard error unless set (tests).
    std::function<void(const std::string& Line)> Output;
};

// The save dialog of a batch run answers with the name it was given.
class TBatchDialogs : public THeadlessDialogs {
public:
    bool SaveProjectFile(const std::string& StartFolder, const std::string& Title,
                         std::string& Chosen) override;
    std::string SaveName;
};

// The information list of a batch run: the toolbox's own list, so that the report holds what
// the window shows after the same build: the status groups, the status messages and
// "cmd.AddToInfo".
class TBatchInfoList : public THeadlessToolbox {
public:
    // The main window whose settings the status groups name; none: their defaults.
    void SetMain(TGestalterMF* Main) { FHost.Main = Main; }
    void AddInfo(const std::string& Section, const std::string& Message) override {
        FList.AddToInfo(Section, Message);
    }
    void RefreshOptionsStatus() override { FList.RefreshOptionsStatus(); }
    void RefreshAllStatus() override { FList.RefreshAllStatus(); }
    void RefreshStatusInfo() override { FList.RefreshStatusInfo(); }
    bool InfoListEmpty() const override { return FList.InfoListEmpty(); }
    void ForgetDesign() override { FList.ForgetDesign(); }
    const std::vector<std::string>& Lines() const { return FList.State.Info; }

private:
    THeadlessToolboxHost FHost;
    TToolboxForm FList{FHost};
};

class TGestalterBatch {
public:
    // Main must be made over Dialogs and Info (its dialogs and toolbox).
    TGestalterBatch(TGestalterMF& Main, TQvBuilderMF& Host, TBatchDialogs& Dialogs,
                    TBatchInfoList& Info);
    // The exit code.
    int Run(const TBatchOptions& Options);
    // Writes the part list when the builder does not: the builder model's own writer.
    std::function<bool(const std::string& FileName)> PartListFallback;
    // Writes the bill of materials of the part list into FileName; none unless set.
    std::function<bool(const std::string& PartList, const std::string& FileName)> BillOfMaterials;
    // The texts the run showed, for the report; none unless set.
    TBatchUiHook* Hook = nullptr;
    // The workpiece faces the builder loads, as the window's; not looked at unless set.
    TFaceDataForm* Faces = nullptr;

private:
    // A folder of this run inside the results' folder: files are written there whole and then
    // renamed into place; removed with what is left in it at the end.
    class TStage {
    public:
        explicit TStage(const TBatchOptions& Options);
        ~TStage();
        TStage(const TStage&) = delete;
        TStage& operator=(const TStage&) = delete;
        bool Make();
        bool Made() const { return FMade; }
        const std::string& Dir() const { return FDir; }
        std::string File(const std::string& Name) const;
        bool PutInPlace(const std::string& Name, std::string& Error) const;
        bool PutAllInPlace(std::string& Error) const;

    private:
        std::string FOut, FDir;
        bool FMade = false;
    };
    int Build(const TBatchOptions& Options);
    bool WriteResults(const TBatchOptions& Options, const TStage& Stage);
    void CheckFaces();
    bool WriteExports(const TBatchOptions& Options, const TStage& Stage);
    bool WritePartList(const std::string& FileName);
    bool WriteReport(const std::string& FileName, int Code) const;
    std::vector<std::string> BuildLogLines() const;
    void Fail(const std::string& Text);
    void PrintError(const std::string& Text) const;

    TGestalterMF& FMain;
    TQvBuilderMF& FHost;
    TBatchDialogs& FDialogs;
    TBatchInfoList& FInfo;
    std::vector<std::string> FErrors;
};

} // namespace GestalterBatch

// The command line as the program reads it and the batch build: a design opened, checked,
// rebuilt, its part list, the built project and a report written into a folder, without a
// window and without a question; the result is the program's exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GestalterBatch.Export.h"
#include "GestalterCompanions.h"
#include "SysObj.h"
#include "SysUiHook.h"

class TGestalterMF;
class TQvBuilderMF;

namespace GestalterBatch {

// Exit codes of the program beside 0 (built); 1 to 3 belong to the start.
constexpr int ExitDesignMissing = 4;
constexpr int ExitBuildFailed = 5;
constexpr int ExitNotWritten = 6;

// The names of the program's own options ("/Batch", "/RemoteV5", ...).
const std::vector<std::string>& OwnOptionNames();
// The parameters as the option parser takes them: the first one is the header (quoted, so that
// an absolute path beginning with "/" stays a file name) unless it is one of the own options.
std::string OptionsText(const std::vector<std::string>& Params);
TOptions ParseOptions(const std::vector<std::string>& Params);

struct TBatchOptions {
    // Empty on the command line: the sample design.
    std::string Design;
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
bool ReadBatchOptions(const TOptions& Options, TBatchOptions& Batch, std::string& Error);

// The questions of a batch run: nobody answers them, so each takes its default button, and
// every text goes to standard error and the log and is kept for the report.
class TBatchUiHook : public TUiHook {
public:
    int ShowMessage(const std::string& Text, const std::string& Caption, unsigned Flags) override;
    std::vector<std::string> Shown;
    // Where the texts go besides the log; standard error unless set (tests).
    std::function<void(const std::string& Line)> Output;
};

// The save dialog of a batch run answers with the name it was given.
class TBatchDialogs : public TGestalterDialogs {
public:
    bool SaveProjectFile(const std::string& StartFolder, const std::string& Title,
                         std::string& Chosen) override;
    std::string SaveName;
};

// The information list of a batch run: what the status messages and "cmd.AddToInfo" put into
// the toolbox's list.
class TBatchInfoList : public TGestalterToolbox, public TObject {
public:
    TBatchInfoList();
    ~TBatchInfoList() override;
    void AddInfo(const std::string& Section, const std::string& Message) override;
    std::vector<std::string> Lines;

private:
    void HandleTicket(TSysTicket* Ticket);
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
    // The texts the run showed, for the report; none unless set.
    TBatchUiHook* Hook = nullptr;

private:
    int Build(const TBatchOptions& Options);
    bool WriteResults(const TBatchOptions& Options);
    bool WriteExports(const TBatchOptions& Options);
    bool WritePartList(const std::string& FileName);
    bool WriteReport(const std::string& FileName, int Code) const;
    std::vector<std::string> BuildLogLines() const;
    void Fail(const std::string& Text);

    TGestalterMF& FMain;
    TQvBuilderMF& FHost;
    TBatchDialogs& FDialogs;
    TBatchInfoList& FInfo;
    std::vector<std::string> FErrors;
};

} // namespace GestalterBatch

// The lathe program window without its widgets.
#include "FFreeCadLathe.h"

#include <algorithm>
#include <cmath>

#include "FreeCadLatheUtils.h"
#include "QvGlobalUtils.FreeCad.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysRtti.h"
#include "SysTicket.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

// Keeps the state of the lathe window as texts, a job list and a page, and turns its commands into
// file work, FreeCAD runs and calls on the model. Show loads the model first, then the texts, then
// the job list; choosing a job sets FCurrJob, on which the prepare, tool and program commands act.
// PrepareJob fills the script in FSeJob and MakeProg runs that text, so preparing comes before
// making the program. File and FreeCAD work runs inside Guarded, which turns an exception into a
// message. The preview is shared through one global pointer and gets its data by ticket.
QV_RTTI_CLASS(FFreeCadLathe, TFreeCadLatheForm) {}

using TJob = TFreeCadLatheModel::TJob;
using FaceDataObjects::TCheckState;

namespace {
// Not owned: nothing here deletes it, so whoever set it must clear it before the preview goes
// away.
TLathePreview* GPreview = nullptr;
std::function<void()> GOnMarkProjectModified;

constexpr const char* kJobBase = "defaults/job-base.py";
} // namespace

TLathePreview* GlobalLathePreview() {
    return GPreview;
}

void SetGlobalLathePreview(TLathePreview* Preview) {
    GPreview = Preview;
}

void TFreeCadLatheForm::SetOnMarkProjectModified(std::function<void()> Proc) {
    GOnMarkProjectModified = std::move(Proc);
}

TFreeCadLatheForm::TFreeCadLatheForm() : FLatheModel(std::make_unique<TFreeCadLatheModel>()) {
    TicketController().RegisterTicketHandler(this, &TFreeCadLatheForm::HandleTicket);
}

TFreeCadLatheForm::~TFreeCadLatheForm() {
    TicketController().UnregisterTicketHandler(this, &TFreeCadLatheForm::HandleTicket);
}

// Returns normally after a caught Exception, so callers run on after a failed command. Changed is
// called in that case too, because the command may have altered part of the texts or the list
// before it threw. Exceptions of other types pass through and skip it.
template <class Fn> void TFreeCadLatheForm::Guarded(Fn&& Command) {
    try {
        Command();
    } catch (const Exception& e) {
        GlobalLogger().Error("TFreeCadLatheForm", e);
        ShowError(e.what());
    }
    Changed();
}

void TFreeCadLatheForm::Changed() {
    if (OnChanged) {
        OnChanged();
    }
}

// ---- lifecycle ----

void TFreeCadLatheForm::Show(const std::string& DimAn, void* Host) {
    if (GPreview != nullptr) {
        FHBuilder = GPreview->StartExecute(Host);
    }
    FCaption = SafeFormat("%s DimAn=%s", {kCaption, DimAn});
    Guarded([&] { LoadDefinition(DimAn); });
    // Passes once per form, as nothing sets the state back to sCreated, not even Hide. A failed
    // load still ends in sInitialized, since Guarded has swallowed its exception.
    QV_ASSERT(FState == sCreated);
    FState = sInitialized;
}

void TFreeCadLatheForm::Hide() {
    if (GPreview != nullptr) {
        GPreview->StopExecute();
    }
    FHBuilder = 0;
}

void TFreeCadLatheForm::Ok() {
    FModalResult = mrOk;
    if (GOnMarkProjectModified) {
        GOnMarkProjectModified();
    }
}

void TFreeCadLatheForm::Abort() {
    FModalResult = mrAbort;
}

// Answers only the refresh that the preview itself sent; other tickets are not marked done here.
// The null test on the sender matters because AsObject might be null as well, and two nulls would
// compare equal.
void TFreeCadLatheForm::HandleTicket(TSysTicket* Ticket) {
    if (!SameText(Ticket->Command(), "cmd.RefreshView") || GPreview == nullptr ||
        Ticket->Sender() == nullptr || Ticket->Sender() != GPreview->AsObject()) {
        return;
    }
    GPreview->SetFaceData(FPartWireShape.get());
    GPreview->SetLatheModel(FLatheModel.get());
    GPreview->SetLatheJob(FCurrJob);
    Ticket->Done(this);
}

// ---- loading ----

void TFreeCadLatheForm::LoadDefinition(const std::string& DimAn) {
    // Whether a configuration existed must be known before the model writes its default one.
    TFreeCadLatheModel::TProjectFiles before;
    before.Init(DimAn);
    FLatheModel->Initialize(DimAn);
    auto& files = FLatheModel->ProjectFiles();
    FSeProg.Clear();
    FSeProg.Add(SafeFormat("Lib=\"%s\"", {files.LibEntryName()}));
    FSeProg.Add("StepFile: " + files.StepFile().Info());
    FSeProg.Add("WrlFile: " + files.WrlFile().Info());
    FSeProg.Add("WireFile: " + files.WireFile().Info());
    FSeProg.Add("WireIni: " + files.WireIni().Info());
    FSeProg.Add("ConfigIni: " + files.ConfigIni().Info());
    if (files.WireIni().FExists) {
        files.WireIni().LoadTo(FSeWire);
    } else {
        FSeWire.Clear();
    }
    LoadPartWire();
    const std::string config = files.ConfigIni().FName;
    // Only a configuration missing before Initialize is replaced by the template; one that was
    // already there is left alone. An empty name means that no STEP file was found.
    if (!before.ConfigIni().FExists && !config.empty()) {
        CopyFileToTarget(TFreeCadLatheUtils::DataFile("defaults/config.ini"), config, true);
        // The window shows the file; the jobs must be the file's too.
        FLatheModel->ReloadConfig();
    }
    ShowConfiguration();
    FPage = tsConfig;
    const std::string profile = JoinPath(ExtractFileDir(config), "job-profile.py");
    if (!config.empty() && FileExists(profile)) {
        FSeJob.LoadFromFile(profile);
        FPage = tsJob;
    }
    // Comes last because selecting a job replaces FSeJob: the text of job-profile.py remains only
    // when no job is active and the index is -1.
    FillJobList(FLatheModel->JobList().GetFirstActiveJobIndex());
}

void TFreeCadLatheForm::LoadPartWire() {
    auto& wire = FLatheModel->ProjectFiles().WireFile();
    if (!wire.Refresh()) {
        return;
    }
    FPartWireProps.Init(wire.FName, ExtractFileDir(wire.FName));
    FPartWireProps.SetColor(clRed);
    if (TFreeCadLatheModel::ShapeMaker()) {
        FPartWireShape = TFreeCadLatheModel::ShapeMaker()(FPartWireProps);
    }
}

void TFreeCadLatheForm::ShowConfiguration() {
    auto& config = FLatheModel->ProjectFiles().ConfigIni();
    // LoadTo refreshes the file info and so clears the edit mark; it is put back because showing
    // the text is no save.
    const bool edited = config.FEditChanged;
    config.LoadTo(FSeConfig);
    config.FEditChanged = edited;
}

// ---- job list ----

void TFreeCadLatheForm::FillJobList(int Index) {
    // The items point into the model's job list, so they must be refilled whenever ReloadConfig
    // has rebuilt it.
    FJobItems.clear();
    auto& jobs = FLatheModel->JobList();
    for (int i = 0; i < jobs.Count(); ++i) {
        TJob& j = jobs.Items(i);
        const TCheckState state = j.Visible()  ? FaceDataObjects::cbChecked
                                  : j.Active() ? FaceDataObjects::cbGrayed
                                               : FaceDataObjects::cbUnchecked;
        FJobItems.push_back(TJobItem{j.Caption(), state, &j});
    }
    FJobIndex = Index >= 0 && Index < static_cast<int>(FJobItems.size()) ? Index : -1;
    SelectJob(FJobIndex);
}

void TFreeCadLatheForm::SelectJob(int Index) {
    TJob* job = Index >= 0 && Index < static_cast<int>(FJobItems.size())
                    ? FJobItems[static_cast<size_t>(Index)].Job
                    : nullptr;
    FJobIndex = job ? Index : -1;
    // Choosing the same job again keeps FSeJob, and with it the lines already prepared.
    if (job == FCurrJob) {
        return;
    }
    FCurrJob = nullptr;
    FSeJob.Clear();
    // Set before the script is refreshed, since RefreshJobScript reads FCurrJob. If the refresh
    // fails, the job stays selected with an empty text.
    FCurrJob = job;
    if (job != nullptr) {
        Guarded([&] {
            RefreshJobScript(true);
            FSeJob.LoadFromFile(job->GetPythonFileInfo().FName);
        });
    }
    Changed();
}

bool TFreeCadLatheForm::RefreshJobScript(bool ForceFolders) {
    const std::string base = TFreeCadLatheUtils::ResourceFile(kJobBase);
    if (!FileExists(base)) {
        throw TFreeCadLatheModel::eMinor(
            SafeFormat("Datei \"%s\" nicht gefunden (Installation)", {base}));
    }
    const TFreeCadLatheModel::TProjectFiles::TFileInfo info = FCurrJob->GetPythonFileInfo();
    // An equal time stamp counts as up to date; a newer default overwrites the job's copy along
    // with any changes made in it.
    if (info.FExists && info.FTimeStamp >= FileDateTime(base)) {
        return false;
    }
    if (!CopyFileToTarget(base, info.FName, ForceFolders)) {
        throw TFreeCadLatheModel::eMinor(
            SafeFormat("Datei \"%s\" kann nicht angelegt werden", {info.FName}));
    }
    return true;
}

// ---- configuration ----

void TFreeCadLatheForm::ConfigChanged(const TStringList& Lines) {
    FSeConfig.Assign(Lines);
    FLatheModel->ProjectFiles().ConfigIni().MarkEditChanged();
}

void TFreeCadLatheForm::SetPage(TPage Page) {
    if (FPage == tsConfig && Page != tsConfig) {
        LeaveConfigPage();
    }
    FPage = Page;
    if (Page == tsConfig) {
        EnterConfigPage();
    }
    Changed();
}

void TFreeCadLatheForm::EnterConfigPage() {
    auto& config = FLatheModel->ProjectFiles().ConfigIni();
    // A deleted file also counts as changed on disk; the second test keeps the shown text then.
    if (config.IsChangedOnDisk() && FileExists(config.FName)) {
        Guarded([&] { FSeConfig.LoadFromFile(config.FName); });
    }
}

void TFreeCadLatheForm::LeaveConfigPage() {
    auto& config = FLatheModel->ProjectFiles().ConfigIni();
    if (config.FEditChanged && !config.FName.empty()) {
        // Written directly and not through SaveFrom, whose refresh would clear the edit mark:
        // PrepareJob still needs it to rebuild the jobs from the new text.
        Guarded([&] { FSeConfig.SaveToFile(config.FName); });
    }
}

// ---- commands ----

void TFreeCadLatheForm::PrepareJob() {
    if (FCurrJob == nullptr) {
        return;
    }
    Guarded([&] {
        auto& config = FLatheModel->ProjectFiles().ConfigIni();
        if (config.FEditChanged && !config.FName.empty()) {
            const int index = FJobIndex;
            FSeConfig.SaveToFile(config.FName);
            // ReloadConfig destroys the jobs, so the pointer must go first. Being null, it also
            // makes SelectJob load the new job even if that one got the old address.
            FCurrJob = nullptr;
            FLatheModel->ReloadConfig();
            // ReloadConfig has cleared the mark through Refresh, so it is set again.
            config.FEditChanged = true;
            FillJobList(index);
            if (FCurrJob == nullptr) {
                return;
            }
        }
        if (RefreshJobScript(false)) {
            FSeJob.LoadFromFile(FCurrJob->GetPythonFileInfo().FName);
        }
        FLatheModel->PrepareJob(*FCurrJob, FSeJob);
        FPage = tsJob;
    });
}

std::string TFreeCadLatheForm::RunJob(const TStringList& Lines, bool WithToolShape) {
    TFreeCadInstance* inst = TGlobalPathUtils::GetFreeCadInstance(TGlobalPathUtils::fc20);
    // Results of an earlier job must not pass for this one's.
    DeleteFileQuiet(JoinPath(inst->RootDir(), "job.gcode"));
    DeleteFileQuiet(JoinPath(inst->RootDir(), "job.toolparams"));
    if (WithToolShape) {
        DeleteFileQuiet(FCurrJob->GetLocalFileName("tool.step", false));
    }
    // The callers look for their result file in the folder returned; its presence is their only
    // sign of success.
    return TGlobalPathUtils::ExecFreeCadInstance(TGlobalPathUtils::fc20, Lines);
}

void TFreeCadLatheForm::MakeTool() {
    if (FCurrJob == nullptr) {
        return;
    }
    char letter;
    if (!FCurrJob->TryGetToolShapeLetter(letter)) {
        FCurrJob->WarnOnToolDef();
        return;
    }
    Guarded([&] {
        TStringList lines;
        lines.LoadFromFile(TFreeCadLatheUtils::DataFile("scripts/CreateToolShape.py"));
        TFreeCadLatheModel::PrepareTool(*FCurrJob, lines);
        const std::string shape = TFreeCadLatheUtils::DataFile(
            SafeFormat("tools/Shape/Iso_shape_%s.fcstd", {std::string(1, letter)}));
        TStringList vars;
        vars.Add("$$fnSource$$=" + PythonStringLiteral(shape));
        vars.Add("$$fnDest$$=" +
                 PythonStringLiteral(FCurrJob->GetLocalFileName("tool.step", true)));
        TFreeCadLatheModel::SubstVars(lines, vars);
        const std::string dir = RunJob(lines, true);
        const std::string params = JoinPath(dir, "job.toolparams");
        if (!FileExists(params)) {
            throw TFreeCadLatheModel::eMinor(
                SafeFormat("FreeCAD-Job ohne Ergebnis: \"%s\" fehlt", {params}));
        }
        TStringList text;
        text.LoadFromFile(params);
        ShowInfo(text.Text());
        TFreeCadLatheUtils::Refresh3DView();
    });
}

void TFreeCadLatheForm::MakeProg() {
    if (FCurrJob == nullptr) {
        return;
    }
    Guarded([&] {
        const std::string dir = RunJob(FSeJob, false);
        const std::string gcode = JoinPath(dir, "job.gcode");
        if (!FileExists(gcode)) {
            throw TFreeCadLatheModel::eMinor(
                SafeFormat("FreeCAD-Job ohne Ergebnis: \"%s\" fehlt", {gcode}));
        }
        FSeProg.LoadFromFile(gcode);
        FPage = tsProg;
        FCurrJob->FProg.LoadFromFile(gcode);
        TFreeCadLatheUtils::Refresh3DView();
    });
}

void TFreeCadLatheForm::AltMouseMove(int X, int Y, int Width, int Height) {
    if (FCurrJob == nullptr || !FCurrJob->FToolShape || Width <= 0 || Height <= 0) {
        return;
    }
    const auto& pts = FCurrJob->CheckAndGetLinPointList();
    if (pts.empty()) {
        return;
    }
    // Maps a position to 0..1 with a margin of 5 % at either end, so both ends of the path are
    // easy to reach. With Size 200 the margin is 10 and the span 180: 5 is clamped to 10 and gives
    // 0, 100 gives 0.5.
    auto unit = [](int V, int Size) {
        const double margin = Size / 20.0;
        const double span = Size - 2 * margin;
        const double v = std::clamp(static_cast<double>(V), margin, Size - margin);
        return span > 0 ? (v - margin) / span : 0.0;
    };
    const double sum = unit(X, Width) + unit(Y, Height);
    const auto n = static_cast<double>(pts.size() - 1);
    // Half the sum picks the point, so moving right and moving down both advance along the path.
    // With 101 points, 0.5 across and 1 down give 1.5 / 2 * 100 = 75.
    const int64_t i = std::clamp<int64_t>(RoundHalfAway(sum / 2 * n), 0, pts.size() - 1);
    const TVector3D& p = pts[static_cast<size_t>(i)];
    FCurrJob->FToolShape->SetTransformText(
        SafeFormat("RX-90 RZ180 X%s Y%s Z%s",
                   {FloatToStrDec3(p[0]), FloatToStrDec3(p[1]), FloatToStrDec3(p[2])}));
    TFreeCadLatheUtils::Refresh3DView();
}

void FFreeCadLatheInitialize() {}

void FFreeCadLatheFinalize() {
    GOnMarkProjectModified = nullptr;
}

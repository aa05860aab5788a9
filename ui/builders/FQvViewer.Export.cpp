/*
 * Exports the builder model to VRML, STL, STEP or IGES and tells the user how it went. ExportData
 * is the way in: it matches the format, settles the file name, runs the writer and passes the
 * outcome to Report. VRML, STEP and IGES go straight to the active exporter, while STL first
 * writes a VRML file and then runs an external converter on it. Exceptions of the writers end in
 * Reported, which shows them and keeps their text in GLastFailure, shared by all views, for the
 * report line that follows.
 */
#include "FQvViewer.Export.h"

#include <exception>

#include "FBuilderLog.h"
#include "DrawKernel.h"
#include "FProgress.h"
#include "SysExecute.h"
#include "RtlStrings.h"
#include "SysBase.h"
#include "SysHelper.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
// The converter gets its output name without extension: "part.stl" is passed on as "part".
std::string WithoutExt(const std::string& FN) {
    return ChangeFileExt(FN, "");
}

// Why the last export was not written, for its report line.
std::string GLastFailure;

// A writer's failure reaches the user, whichever format it was, also one of the kernel or
// the library; false after one.
template <class F> bool Reported(F&& Export) {
    // Cleared first, so that the reason for an earlier failure does not turn up in this export's
    // report.
    GLastFailure.clear();
    try {
        Export();
        return true;
    } catch (const Exception& E) {
        GLastFailure = ExceptionToText(E);
    } catch (const std::exception& E) {
        GLastFailure = E.what();
    }
    ShowError(TranslateFormat("Beim Exportieren ist der Fehler\r%s\raufgetreten", {GLastFailure}));
    return false;
}

std::function<void(const std::string&, bool)> GExportReportHook;

// Not owned: SetProgram just stores the pointer, so whoever sets it keeps the exporter alive or
// sets null.
TQvViewExporter* GProgramExporter = nullptr;
} // namespace

TQvViewExporter* TQvViewExporter::Program() {
    return GProgramExporter;
}

void TQvViewExporter::SetProgram(TQvViewExporter* Value) {
    GProgramExporter = Value;
}

std::string TQvViewExport::ConverterFile() {
    // An installed library folder takes precedence; without one the converter is looked for below
    // the program's root.
    const std::string installed = TSysWinDirs::InstalledLibDir();
    return installed.empty() ? AppRootFile("Netzwandel/Netzwandel")
                             : JoinPath(installed, "Netzwandel");
}

TQvExportButtons TQvViewExport::SetupExportButtons() {
    TQvExportButtons B;
    B.WrlVisible = true;
    B.StpVisible = true;
    B.StlVisible = FileExists(ConverterFile());
    B.Enabled = true;
    return B;
}

const std::vector<std::string>& TQvViewExport::VRMLProlog() {
    // Box is centred on its origin, so the inner shift by 0.5 makes it run from 0 to 1 before the
    // outer scale acts. A Cuboid of size 10 20 30 thus has one corner at the origin and the
    // opposite one at 10 20 30.
    static const std::vector<std::string> Lines = {
        "PROTO ColoredShape [field SFColor color 1 1 1",
        "                    field SFNode geometry NULL ] {",
        "  Shape { appearance Appearance {material Material {diffuseColor IS color shininess "
        "0.5 transparency 0.0}}",
        "          geometry IS geometry",
        "  }",
        "}",
        "",
        "PROTO Cuboid [field SFVec3f size 1 1 1",
        "            field SFColor color 1 1 1] {",
        "  Transform {",
        "    scale IS size",
        "    children Transform {",
        "      translation 0.5 0.5 0.5",
        "      children ColoredShape { color IS color geometry Box {size 1 1 1} }",
        "    }",
        "  }",
        "}",
    };
    return Lines;
}

std::vector<std::string> TQvViewExport::ConverterArguments(const std::string& Converter,
                                                           const std::string& Input, bool Ascii,
                                                           const std::string& OutputBase) {
    // The first entry is the program itself. For text STL the list reads: converter, input, -c,
    // stl, -ascii, -o, output base.
    std::vector<std::string> Args = {Converter, Input, "-c", "stl"};
    if (Ascii)
        Args.push_back("-ascii");
    Args.push_back("-o");
    Args.push_back(OutputBase);
    return Args;
}

std::function<void(const std::string&, bool)>& TQvViewExport::ReportHook() {
    return GExportReportHook;
}

bool TQvViewExport::ExportData(const std::string& Format, const std::string& Mode, bool AskFN) {
    // Checked before the file name, so that nobody is asked for a name that cannot be used.
    if (!ActiveExporter()) {
        GlobalLogger().Warn("TQvViewExport.ExportData: no exporter for " + Format);
        return false;
    }
    struct TFormat {
        const char* Ext;
        const char* Filter;
    };
    static constexpr TFormat Formats[] = {{".wrl", "VRML-Dateien|*.wrl"},
                                          {".stl", "STL-Dateien|*.stl"},
                                          {".stp", "STP-Dateien|*.stp;*.step"},
                                          {".igs", "IGES-Dateien|*.igs;*.iges"}};
    const TFormat* f = nullptr;
    for (const TFormat& c : Formats) {
        // The dot belongs to the format: ".STL" matches, "stl" does not.
        if (SameText(Format, c.Ext)) {
            f = &c;
        }
    }
    std::string FN;
    if (!f || !GetExportFileName(f->Ext, f->Filter, AskFN, FN))
        return false;
    bool ok = false;
    // The case numbers are positions in Formats, so the table and the switch have to change
    // together.
    switch (f - Formats) {
    case 0:
        ok = Reported([&] { ExportVRML(FN, SameText(Mode, "UseProto")); });
        break;
    case 1: {
        bool converted = false;
        // STL can fail in two ways: by an exception, which Reported turns into false, or by the
        // converter's exit code, which leaves converted false. In the second case GLastFailure
        // stays empty and the report line gives no reason.
        ok = Reported([&] { converted = ExportSTL(FN, SameText(Mode, "Ascii")); }) && converted;
        break;
    }
    case 2:
        ok = ExportSTEP(FN, SameText(Mode, "Library"));
        break;
    default:
        ok = Reported([&] { ActiveExporter()->SaveIGES(FN); });
        break;
    }
    Report(FN, ok);
    // True says that an export was tried; whether the file was written goes out through Report.
    return true;
}

void TQvViewExport::Report(const std::string& FileName, bool Written) {
    std::string text = Written ? TranslateFormat("Export geschrieben: %s", {FileName})
                               : TranslateFormat("Export nicht geschrieben: %s", {FileName});
    // the status bar and the report say why, not only that
    if (!Written && !GLastFailure.empty()) {
        // The message text may hold carriage returns, which would break the single report line.
        text += " (" + StringReplace(GLastFailure, "\r", " ") + ")";
    }
    if (Written) {
        GlobalLogger().Info(text);
    } else {
        GlobalLogger().Warn(text);
    }
    if (OnReport) {
        // The flag is turned round: listeners are told Failed, not Written.
        OnReport(text, !Written);
    }
    if (GExportReportHook) {
        GExportReportHook(text, !Written);
    }
}

bool TQvViewExport::GetExportFileName(const std::string& Ext, const std::string& Filter, bool AskFN,
                                      std::string& FileName) {
    const std::string Project = ProjectFileName ? ProjectFileName() : GetMainProjectFileName();
    FileName = Project.empty() ? std::string() : ChangeFileExt(Project, Ext);
    // A design that was never saved has no name to take: the dialog asks.
    if (!AskFN && !FileName.empty())
        return true;
    // Without a dialog installed this counts as cancelled.
    return AskFileName && AskFileName(FileName, Filter, Ext);
}

void TQvViewExport::ExportVRML(const std::string& FileName, bool UseProto) {
    QV_ASSERT(ActiveExporter());
    TDrawKernel* K = Kernel ? Kernel : CurrentDrawKernel();
    QV_ASSERT(K);
    ActiveExporter()->SaveVRML(*K, FileName, UseProto, VRMLProlog());
}

bool TQvViewExport::ExportSTL(const std::string& FileName, bool Ascii) {
    const std::string Input = AppTempFile("Export.wrl");
    // Written without prototypes. An exception here leaves ExportSTL before the converter starts
    // and is caught by Reported in ExportData.
    ExportVRML(Input, false);
    const auto Args = ConverterArguments(ConverterFile(), Input, Ascii, WithoutExt(FileName));
    std::uint32_t Code;
    TProgress Progress(TranslateText("STL-Export"), "Netzwandel", 1, 0, false, ProgressView);
    Progress.Step(ExtractFileName(FileName));
    if (RunConverter) {
        Code = RunConverter(Args);
    } else {
        TSysExecute Exec;
        // The file must be complete before the export reports.
        Exec.SetWaitUntilTerminated(true);
        // Zero stands for success on both paths, the same as the code that RunConverter returns.
        Code = Exec.Execute(Args) ? 0 : Exec.ExitCode();
    }
    if (Code != 0) {
        ShowErrorFmt("Netzwandel gescheitert (Result=$%x)", {Code});
        return false;
    }
    return true;
}

bool TQvViewExport::ExportSTEP(const std::string& FileName, bool Library) {
    QV_ASSERT(ActiveExporter());
    TBuilderLogForm& Log = TBuilderLogForm::ResetAndOpen(true);
    // Failures are handled in here, so ExportData calls this without a Reported of its own, and
    // the log below is looked at after a failure too.
    const bool ok = Reported([&] { ActiveExporter()->ExportStep(FileName, Library); });
    // The log window goes away by itself when it holds nothing but information; otherwise it stays
    // open for reading.
    if (Log.NonInfoCount() == 0)
        Log.Hide(3000);
    return ok;
}

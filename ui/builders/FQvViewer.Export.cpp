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
std::string WithoutExt(const std::string& FN) {
    return ChangeFileExt(FN, "");
}

// A writer's failure reaches the user, whichever format it was.
template <class F> void Reported(F&& Export) {
    try {
        Export();
    } catch (const Exception& E) {
        ShowError(TranslateFormat("Beim Exportieren ist der Fehler\r%s\raufgetreten",
                                  {ExceptionToText(E)}));
    }
}

TQvViewExporter* GProgramExporter = nullptr;
} // namespace

TQvViewExporter* TQvViewExporter::Program() {
    return GProgramExporter;
}

void TQvViewExporter::SetProgram(TQvViewExporter* Value) {
    GProgramExporter = Value;
}

std::string TQvViewExport::ConverterFile() {
    return AppRootFile("Netzwandel/Netzwandel");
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
    std::vector<std::string> Args = {Converter, Input, "-c", "stl"};
    if (Ascii)
        Args.push_back("-ascii");
    Args.push_back("-o");
    Args.push_back(OutputBase);
    return Args;
}

bool TQvViewExport::ExportData(const std::string& Format, const std::string& Mode, bool AskFN) {
    if (!ActiveExporter()) {
        GlobalLogger().Warn("TQvViewExport.ExportData: no exporter for " + Format);
        return false;
    }
    std::string FN;
    if (SameText(Format, ".wrl")) {
        if (!GetExportFileName(".wrl", "VRML-Dateien|*.wrl", AskFN, FN))
            return false;
        Reported([&] { ExportVRML(FN, SameText(Mode, "UseProto")); });
        return true;
    }
    if (SameText(Format, ".stl")) {
        if (!GetExportFileName(".stl", "STL-Dateien|*.stl", AskFN, FN))
            return false;
        Reported([&] { ExportSTL(FN, SameText(Mode, "Ascii")); });
        return true;
    }
    if (SameText(Format, ".stp")) {
        if (!GetExportFileName(".stp", "STP-Dateien|*.stp;*.step", AskFN, FN))
            return false;
        ExportSTEP(FN, SameText(Mode, "Library"));
        return true;
    }
    return false;
}

bool TQvViewExport::GetExportFileName(const std::string& Ext, const std::string& Filter, bool AskFN,
                                      std::string& FileName) {
    const std::string Project = ProjectFileName ? ProjectFileName() : GetMainProjectFileName();
    FileName = Project.empty() ? std::string() : ChangeFileExt(Project, Ext);
    // A design that was never saved has no name to take: the dialog asks.
    if (!AskFN && !FileName.empty())
        return true;
    return AskFileName && AskFileName(FileName, Filter, Ext);
}

void TQvViewExport::ExportVRML(const std::string& FileName, bool UseProto) {
    QV_ASSERT(ActiveExporter());
    TDrawKernel* K = Kernel ? Kernel : CurrentDrawKernel();
    QV_ASSERT(K);
    ActiveExporter()->SaveVRML(*K, FileName, UseProto, VRMLProlog());
}

void TQvViewExport::ExportSTL(const std::string& FileName, bool Ascii) {
    const std::string Input = AppTempFile("Export.wrl");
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
        Code = Exec.Execute(Args) ? 0 : Exec.ExitCode();
    }
    if (Code != 0)
        ShowErrorFmt("Netzwandel gescheitert (Result=$%x)", {Code});
}

void TQvViewExport::ExportSTEP(const std::string& FileName, bool Library) {
    QV_ASSERT(ActiveExporter());
    TBuilderLogForm& Log = TBuilderLogForm::ResetAndOpen(true);
    Reported([&] { ActiveExporter()->ExportStep(FileName, Library); });
    if (Log.NonInfoCount() == 0)
        Log.Hide(3000);
}

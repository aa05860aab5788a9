// The builder view's exports: VRML through the scene writers, STL by our mesh converter run on
// an expanded VRML file, STEP through the step exporter, IGES through the IGES writer. The writers
// live above this library, so they reach it through TQvViewExporter, which the export library
// installs when it starts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDrawKernel;
class TProgressView;

// What the export library implements; tests record. Every writer raises when its file cannot
// be written.
class TQvViewExporter {
public:
    virtual ~TQvViewExporter() = default;
    // Writes the builder model's containers (all group flags); Kernel gives the background of
    // a scene with prototypes.
    virtual void SaveVRML(TDrawKernel& Kernel, const std::string& FileName, bool UseProto,
                          const std::vector<std::string>& Prolog) = 0;
    // The builder model with its workpiece as one STEP assembly.
    virtual void ExportStep(const std::string& FileName, bool Library) = 0;
    // The builder model as binary or text STL, and as IGES.
    virtual void SaveSTL(const std::string& FileName, bool Ascii) = 0;
    virtual void SaveIGES(const std::string& FileName) = 0;

    // The program's exporter; null until the export library has started.
    static TQvViewExporter* Program();
    static void SetProgram(TQvViewExporter* Value);
};

struct TQvExportButtons {
    bool WrlVisible = false, StlVisible = false, StpVisible = false, Enabled = false;
};

class TQvViewExport {
public:
    // The converter below the root folder; the STL button shows only when it exists.
    static std::string ConverterFile();
    static TQvExportButtons SetupExportButtons();
    // The prototypes written behind the header of a VRML file with prototypes.
    static const std::vector<std::string>& VRMLProlog();
    static std::vector<std::string> ConverterArguments(const std::string& Converter,
                                                       const std::string& Input, bool Ascii,
                                                       const std::string& OutputBase);

    // Format and Mode compare without regard to case; false for an unknown format, a cancelled
    // dialog or no exporter. A writer's failure is shown as a message.
    bool ExportData(const std::string& Format, const std::string& Mode, bool AskFN);
    bool GetExportFileName(const std::string& Ext, const std::string& Filter, bool AskFN,
                           std::string& FileName);
    void ExportVRML(const std::string& FileName, bool UseProto);
    // False when the converter or the writer failed (the user was told).
    bool ExportSTL(const std::string& FileName, bool Ascii);
    bool ExportSTEP(const std::string& FileName, bool Library);
    // Names the file written, or the one that was not, to the log, OnReport and the hook.
    void Report(const std::string& FileName, bool Written);

    // The program's exporter unless set.
    TQvViewExporter* Exporter = nullptr;
    TQvViewExporter* ActiveExporter() const {
        return Exporter ? Exporter : TQvViewExporter::Program();
    }
    // The view's draw kernel; the current one unless set.
    TDrawKernel* Kernel = nullptr;
    // The main project's file name; the project manager's main item unless set.
    std::function<std::string()> ProjectFileName;
    // The save dialog: FileName comes filled with the default; false when cancelled.
    std::function<bool(std::string& FileName, const std::string& Filter, const std::string& Ext)>
        AskFileName;
    // The window shown while the converter runs; headless when null.
    TProgressView* ProgressView = nullptr;
    // The view's status bar hears every export's outcome (Failed for a file not written).
    std::function<void(const std::string& Text, bool Failed)> OnReport;
    // The main window's information list, for the exports of every view.
    static std::function<void(const std::string& Text, bool Failed)>& ReportHook();
    // Runs the converter and waits; the exit code. The landed process start when unset.
    std::function<std::uint32_t(const std::vector<std::string>& Args)> RunConverter;
};

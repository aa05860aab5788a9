// The kernel environment check run at start: the thread-building-blocks libraries, the
// bridge folder and a private kernel folder, and the list of what is missing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "RtlClasses.h"
#include "SysVarRec.h"

void SysOccInitialize();
void SysOccFinalize();

class TSysOCC {
public:
    TSysOCC() = delete;
    enum class TFileKind { Required, Forbidden };

    // Links the unit into the program; the start-up check calls it first.
    static void RegisterUnit() {}
    static bool HasErrors();
    static const TStringList& Errors();
    static void AddError(std::string_view fmt, TVarRecs args);

    // Whether the file exists below the program folder; a required file that is missing, or
    // a forbidden one that is present, adds an error line.
    static bool CheckFile(const std::string& relativeName, TFileKind kind);
    // A required shared library: below the program folder, else anywhere the system loader
    // finds it by its file name.
    static bool CheckLibrary(const std::string& relativeName);
    // The program folder's Subfolder when it exists (without looking inside); otherwise, in
    // the development run modes only, the first of the program folder and its ancestors
    // whose versioned folder (Pattern of version, compiler and platform) holds Marker.
    // Nothing found adds an error line.
    static bool FindFolder(const std::string& subfolder, const std::string& pattern,
                           const std::string& marker, std::string& folder);

    // The folder of the program's executable, as the run mode decided it.
    static std::string ProgramFolder();
    // The folders found at start ("" when none).
    static const std::string& BridgeFolder();
    static const std::string& KernelFolder();
    // Loads every library of a private kernel folder for the whole process, so that the
    // bridges bind to it rather than to the system's kernel. True when all of them loaded.
    static bool PreloadKernel(const std::string& folder);
};

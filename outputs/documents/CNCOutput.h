// The CNC program output form without its widgets: the project's output folder and the start of
// the CNC operator program on the project file.
#pragma once

#include <functional>
#include <string>

class TCNCOutput {
public:
    static constexpr const char* ProgramName = "Fraesleit";

    // Activation: SubDir from the data folder and the current project, created when missing.
    void Activate();
    // bLink: runs the operator program on the project file and waits; false, with the error
    // shown, when it could not start.
    bool LinkClick();

    std::string SubDir;
    // Where the form gets the current project's file and the data folder.
    std::function<std::string()> ProjectFileName;
    std::function<std::string()> DataPath;
    // The operator program; empty: "Fraesleit" in the binaries folder.
    std::string Program;
};

// The CNC program output form's core.
#include "CNCOutput.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "GestalterUtils.h"
#include "Pathes.h"
#include "SysExecute.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
// Prepares the project's CNC output folder and runs the operator program on the project file.
// Activate and LinkClick each ask the ProjectFileName callback when it is set and fall back to the
// current project otherwise, so neither needs the other to have run first.
std::string WithDelimiter(std::string Dir) {
    if (!Dir.empty() && Dir.back() != '/') {
        Dir += '/';
    }
    return Dir;
}
} // namespace

void TCNCOutput::Activate() {
    const std::string project = ProjectFileName ? ProjectFileName() : GetCurrentProjectFileName();
    const std::string data = DataPath ? DataPath() : PathSettings().DataPath;
    // With the data folder "/d" and the project "Teil1.prj" SubDir becomes "/d/Teil1.CNC".
    SubDir = WithDelimiter(data) + ChangeFileExt(ExtractFileName(project), "") + ".CNC";
    if (!FolderExists(SubDir)) {
        CreateFolder(SubDir);
    }
}

bool TCNCOutput::LinkClick() {
    const std::string program = Program.empty() ? AppBinFile(ProgramName) : Program;
    const std::string project = ProjectFileName ? ProjectFileName() : GetCurrentProjectFileName();
    // A program that cannot start used to pass in silence.
    if (access(program.c_str(), X_OK) != 0) {
        // errno is saved at once, as later calls may overwrite it before the message is built.
        const int err = errno;
        ShowErrorFmt("Das Programm \"%s\" konnte nicht gestartet werden: %s",
                     {program, std::string(std::strerror(err))});
        return false;
    }
    TSysExecute exec;
    exec.SetVisible(true);
    exec.SetWaitUntilTerminated(true);
    exec.Execute(std::vector<std::string>{program, project});
    return true;
}

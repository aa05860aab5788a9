// The batch build's exports: "/Export=step,stl,wrl,igs" (any of them) writes the built fixture
// with its workpiece through the program's exporter into the results folder.
#pragma once

#include <string>
#include <vector>

#include "SysObj.h"

class TQvViewExporter;

namespace GestalterBatch {

// One format of "/Export" and the extension of its file.
struct TExportFormat {
    std::string Name;
    std::string Ext;
};
// The formats the option takes: step, stl, wrl, igs.
const std::vector<TExportFormat>& ExportFormats();
// The formats of "/Export" in their order, each once, without regard to case; false and Error
// naming the first unknown one. No option gives none.
bool ReadExportOption(const TOptions& Options, std::vector<TExportFormat>& Formats,
                      std::string& Error);
// Writes "<Folder>/<Name><ext>" for each format (STL binary, VRML expanded); the message of
// the first failure, naming the file as it will stand in Shown (Folder unless given), empty
// when all were written.
std::string WriteExportFiles(TQvViewExporter& Exporter, const std::vector<TExportFormat>& Formats,
                             const std::string& Folder, const std::string& Name,
                             const std::string& Shown = "");

} // namespace GestalterBatch

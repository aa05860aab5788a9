// The batch build's exports.
#include "GestalterBatch.Export.h"

#include <algorithm>
#include <filesystem>

#include "DrawKernel.h"
#include "FQvViewer.Export.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"

namespace GestalterBatch {

// Reads the "/Export" option into a list of formats and writes one file per format through the
// exporter. The table here is the single source of names and extensions: ReadExportOption accepts
// only its entries and copies them, and WriteExportFiles picks the exporter's method by their
// name.
const std::vector<TExportFormat>& ExportFormats() {
    static const std::vector<TExportFormat> formats = {
        {"step", ".stp"}, {"stl", ".stl"}, {"wrl", ".wrl"}, {"igs", ".igs"}};
    return formats;
}

bool ReadExportOption(const TOptions& Options, std::vector<TExportFormat>& Formats,
                      std::string& Error) {
    Formats.clear();
    // A default no option value can hold tells an absent option from an empty one.
    const std::string absent(1, '\0');
    const std::string value = Options.AsString("Export", absent);
    if (value == absent) {
        return true;
    }
    size_t start = 0;
    // The end of the text counts as a last comma. For "step,stl" the commas are 4 and 8, start
    // goes 0, 5, 9, and 9 > 8 ends the loop. An empty value or a trailing comma still gives one
    // pass with an empty name, which is refused as unknown.
    while (start <= value.size()) {
        const size_t comma = std::min(value.find(',', start), value.size());
        const std::string name = Trim(value.substr(start, comma - start));
        start = comma + 1;
        const TExportFormat* found = nullptr;
        for (const TExportFormat& f : ExportFormats()) {
            if (SameText(name, f.Name)) {
                found = &f;
            }
        }
        if (!found) {
            // Formats keeps the names read before the unknown one, so a caller must not use it
            // after false.
            Error = "/Export=" + value + ": unbekanntes Format \"" + name +
                    "\", erlaubt sind step, stl, wrl und igs";
            return false;
        }
        bool twice = false;
        for (const TExportFormat& f : Formats) {
            // Compares the table's spelling, so "STL,stl" gives one entry.
            twice = twice || f.Name == found->Name;
        }
        if (!twice) {
            Formats.push_back(*found);
        }
    }
    return true;
}

std::string WriteExportFiles(TQvViewExporter& Exporter, const std::vector<TExportFormat>& Formats,
                             const std::string& Folder, const std::string& Name,
                             const std::string& Shown) {
    // Stops at the first failure; files written before it stay in Folder, and clearing them is
    // left to the caller.
    for (const TExportFormat& f : Formats) {
        const std::string file = (std::filesystem::path(Folder) / (Name + f.Ext)).string();
        try {
            if (f.Name == "step") {
                Exporter.ExportStep(file, false);
            } else if (f.Name == "stl") {
                Exporter.SaveSTL(file, false);
            } else if (f.Name == "wrl") {
                Exporter.SaveVRML(*CurrentDrawKernel(), file, false, {});
            } else {
                Exporter.SaveIGES(file);
            }
        } catch (const std::exception& e) {
            // Folder may be a temporary one, so the message names the place the user knows: with
            // Shown "out", Name "A" and ".stp" it is "out/A.stp".
            const std::string named =
                Shown.empty() ? file : (std::filesystem::path(Shown) / (Name + f.Ext)).string();
            return "Export \"" + named + "\" nicht geschrieben: " + e.what();
        }
        GlobalLogger().Info("Batch: Export %s", {file});
    }
    return "";
}

} // namespace GestalterBatch

// Marks of runs and saves under way.
#include "SysRunMarks.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "RtlClasses.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace fs = std::filesystem;

namespace {
// Keeps one small text file for each save or run in progress and later reports those whose process
// is gone. Configure sets the folder and the clock, MarkSave and MarkRun pass them to a TMark, and
// that object writes its file when made and deletes it when destroyed. TakeBrokenOff reads the
// files back, compares the recorded process with the live one through ProcessStart, and hands the
// orphans to BrokenOffText for the message. Configure has to run before the first mark, since an
// empty folder means that nothing is written.
const char* const MarkExt = ".mark";

// Keeps the file names of simultaneous marks apart, across threads too: process 4711 writes
// 4711-1.mark, then 4711-2.mark.
std::atomic<int> GMarkCount{0};
std::string GFolder;
std::function<std::string()> GNow;

// "<save|run>\n<pid> <start>\n<name>\n<when>\n"
struct TRecord {
    SysRunMarks::TBrokenOff Mark;
    long Pid = 0;
    std::string Start;
};

// On false R may already be partly filled, so callers must not use it then.
bool TryParse(const std::string& Text, TRecord& R) {
    std::istringstream in(Text);
    std::string kind, process;
    if (!std::getline(in, kind) || !std::getline(in, process) || !std::getline(in, R.Mark.Name) ||
        !std::getline(in, R.Mark.When) || (kind != "run" && kind != "save")) {
        return false;
    }
    R.Mark.Save = kind == "save";
    // Both parts are needed: "4711 83920" passes, a line with the id alone does not.
    std::istringstream p(process);
    return static_cast<bool>(p >> R.Pid >> R.Start) && R.Pid > 0;
}
} // namespace

std::string SysRunMarks::ProcessStart(long Pid) {
    std::string stat;
    if (!TryLoadFileBytes("/proc/" + std::to_string(Pid) + "/stat", stat)) {
        return {};
    }
    // the fields after the name, which may hold blanks and parentheses itself
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return {};
    }
    // What follows the last parenthesis begins with field 3, the state, so the count below starts
    // at 3. In "4711 (my (app)) S 1 ..." the first token read is S.
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        // a process that ended and is not yet reaped is gone as well
        if (i == 3 && (field == "Z" || field == "X")) {
            return {};
        }
        // Field 22 is the start time. It stays text because it is only compared for equality.
        if (i == 22) {
            return field;
        }
    }
    return {};
}

SysRunMarks::TMark::TMark(const std::string& Folder, bool Save, const std::string& Name,
                          const std::string& When) {
    // FFile stays empty, which tells the destructor that there is nothing to delete.
    if (Folder.empty()) {
        return;
    }
    const long pid = static_cast<long>(::getpid());
    const std::string file =
        (fs::path(Folder) / (std::to_string(pid) + "-" + std::to_string(++GMarkCount) + MarkExt))
            .string();
    // a line break would end the record's line
    std::string name = Name;
    std::replace(name.begin(), name.end(), '\n', ' ');
    try {
        ForceFolders(Folder);
        // TryParse reads these four lines back in this order, so both must change together.
        SaveFileBytesAtomic(file, std::string(Save ? "save" : "run") + "\n" + std::to_string(pid) +
                                      " " + ProcessStart(pid) + "\n" + name + "\n" + When + "\n");
        // Set only after the file was written, so the destructor never deletes a file this mark
        // did not make.
        FFile = file;
    } catch (const std::exception& e) {
        GlobalLogger().Add("SysRunMarks.TMark", e);
    }
}

SysRunMarks::TMark::~TMark() {
    // Leaving the scope by an exception removes the mark as well; only a process that dies without
    // running destructors leaves its file behind.
    if (!FFile.empty()) {
        DeleteFileQuiet(FFile);
    }
}

void SysRunMarks::Configure(const std::string& Folder, std::function<std::string()> Now) {
    GFolder = Folder;
    GNow = std::move(Now);
}

const std::string& SysRunMarks::Folder() {
    return GFolder;
}

// The caller must keep the result: dropping it deletes the mark at once. Without a clock the
// fourth line is empty, which TryParse still accepts.
std::unique_ptr<SysRunMarks::TMark> SysRunMarks::MarkSave(const std::string& File) {
    return std::make_unique<TMark>(GFolder, true, File, GNow ? GNow() : std::string());
}

std::unique_ptr<SysRunMarks::TMark> SysRunMarks::MarkRun(const std::string& Kind) {
    return std::make_unique<TMark>(GFolder, false, Kind, GNow ? GNow() : std::string());
}

std::vector<SysRunMarks::TBrokenOff> SysRunMarks::TakeBrokenOff(const std::string& Folder) {
    std::vector<std::pair<fs::file_time_type, TBrokenOff>> found;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(Folder, ec)) {
        if (e.path().extension() != MarkExt) {
            continue;
        }
        const std::string file = e.path().string();
        std::string text;
        TRecord r;
        if (!TryLoadFileBytes(file, text)) {
            continue;
        }
        // marks are written whole: one that does not parse is no mark of this program's
        if (!TryParse(text, r)) {
            continue;
        }
        // a run that still lives (this one too) is under way, not broken off
        if (!r.Start.empty() && ProcessStart(r.Pid) == r.Start) {
            continue;
        }
        // Reached too when the id now belongs to another process: a record "4711 8000" does not
        // match a live 4711 started at 95000. The file time has to be read before the file is
        // deleted.
        found.emplace_back(e.last_write_time(ec), r.Mark);
        DeleteFileQuiet(file);
    }
    // Marks with equal file times keep the order in which the folder listed them.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<TBrokenOff> res;
    for (auto& f : found) {
        res.push_back(std::move(f.second));
    }
    return res;
}

std::string SysRunMarks::BrokenOffText(const std::vector<TBrokenOff>& Marks) {
    std::string text;
    for (const TBrokenOff& m : Marks) {
        if (!text.empty()) {
            text += "\r";
        }
        text += m.Save ? TranslateFormat("Das Speichern von \"%s\" (begonnen %s) wurde nicht "
                                         "beendet; die Datei hat den Stand vor diesem Speichern.",
                                         {m.Name, m.When})
                       : TranslateFormat("Der Programmlauf \"%s\" (begonnen %s) wurde nicht "
                                         "ordnungsgemäß beendet.",
                                         {m.Name, m.When});
    }
    return text;
}

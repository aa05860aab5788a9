// Marks of the program's runs and saves under way, one file each in a folder of the user's:
// written when they begin and removed when they end, so that a later start can tell what a
// kill, a crash or a power cut broke off.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SysRunMarks {

// The start of a process in clock ticks since boot, empty when it is gone (or ended and not yet
// reaped): with its id it names one run, whatever process takes the id later.
std::string ProcessStart(long Pid);

struct TBrokenOff {
    bool Save = false; // a save, else a run
    std::string Name;  // the run's kind or the file being saved
    std::string When;  // its beginning as it was written
};

// The mark of one run or save of this process while it lives. A folder that takes no file
// leaves the run unmarked: the mark only tells, it guards nothing.
class TMark {
public:
    TMark(const std::string& Folder, bool Save, const std::string& Name, const std::string& When);
    ~TMark();
    TMark(const TMark&) = delete;
    TMark& operator=(const TMark&) = delete;

private:
    std::string FFile;
};

// The program's own marks: the folder they go to and the clock that dates them. Without a folder
// (tools, tests) nothing is marked.
void Configure(const std::string& Folder, std::function<std::string()> Now);
const std::string& Folder();
// The mark of the save of File, for as long as it is held.
std::unique_ptr<TMark> MarkSave(const std::string& File);
// The mark of this run, of the given kind.
std::unique_ptr<TMark> MarkRun(const std::string& Kind);

// The marks in Folder of runs that are gone, oldest first, each removed as it is given: what was
// broken off is told once.
std::vector<TBrokenOff> TakeBrokenOff(const std::string& Folder);

// The lines that tell them, one each; empty for none.
std::string BrokenOffText(const std::vector<TBrokenOff>& Marks);

} // namespace SysRunMarks

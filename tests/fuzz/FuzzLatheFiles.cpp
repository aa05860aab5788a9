// Fuzz harness of the lathe project files: the bytes, cut at lines "#----", as "wire.ini",
// "config.ini" and a G-code program, read by the lathe model; every job's sequence, prepared
// script and tool path made; preparing twice must give the same script.
#include <string>

#include "FreeCadLatheModel.h"
#include "FuzzSupport.h"
#include "SysKernel.h"

namespace {
const char* const kScript[] = {
    "#$$PartSegments.begin$$#",   "#$$PartSegments.end$$#", "#$$StockBoundingBox.begin$$#",
    "#$$StockBoundingBox.end$$#", "#$$Operation.begin$$#",  "#$$Operation.end$$#",
    "#$$Tool.begin$$#",           "#$$Tool.end$$#",
};

std::string Part(std::string_view text, int index) {
    const std::string_view sep = "\n#----\n";
    for (int i = 0; i < index; ++i) {
        const size_t at = text.find(sep);
        if (at == std::string_view::npos) {
            return std::string();
        }
        text.remove_prefix(at + sep.size());
    }
    return std::string(text.substr(0, text.find(sep)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    const std::string_view text = FuzzBytes(data, size);
    const std::string dir = FuzzScratchFolder();
    TFreeCadLatheModel::TProjectFiles::SetProjectFolder(dir);
    FuzzWriteScratch("123.stp", "");
    ForceFolderPath(JoinPath(dir, "123"));
    FuzzWriteScratch("123/wire.ini", Part(text, 0));
    FuzzWriteScratch("123/config.ini", Part(text, 1));
    FuzzWriteScratch("123/job.gcode", Part(text, 2));
    FuzzRun([&] {
        TFreeCadLatheModel m;
        m.Initialize("N123");
        for (int i = 0; i < m.JobList().Count(); ++i) {
            TFreeCadLatheModel::TJob& job = m.JobList().Items(i);
            TStringList script;
            for (const char* line : kScript) {
                script.Add(line);
            }
            try {
                job.CreateSequence();
                m.PrepareJob(job, script);
                TStringList again(script);
                m.PrepareJob(job, again);
                if (!again.Equals(script)) {
                    std::abort();
                }
            } catch (const TFreeCadLatheModel::eMinor&) {
                // a job without a sequence: reported, its script left alone
            }
            if (i < 4) {
                job.FProg.LoadFromFile(JoinPath(dir, "123/job.gcode"));
                job.CheckAndGetLinPointList();
            }
        }
        m.SaveConfig();
    });
    return 0;
}

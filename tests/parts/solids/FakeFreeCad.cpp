// A stand-in for FreeCAD in the bridge tests: behaves as the job scheduler of the job folder
// (refreshes ".alive", answers each "<name>.py" with "<name>.done", ends on ".finalize") and
// records how it was started in "fake-start.txt" and the last job in "last-job.txt".
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {
void Touch(const fs::path& p) {
    std::ofstream(p, std::ios::app).close();
    std::error_code ec;
    fs::last_write_time(p, fs::file_time_type::clock::now(), ec);
}

void AnswerJobs(const fs::path& root) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root, ec)) {
        const fs::path p = e.path();
        if (p.extension() != ".py" || p.filename() == "startup.py") {
            continue;
        }
        fs::copy_file(p, root / "last-job.txt", fs::copy_options::overwrite_existing, ec);
        fs::remove(p, ec);
        fs::path done = p;
        Touch(done.replace_extension(".done"));
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const fs::path root = fs::path(argv[1]).parent_path();
    {
        std::ofstream rec(root / "fake-start.txt");
        for (int i = 0; i < argc; ++i) {
            rec << argv[i] << "\n";
        }
        const char* pp = std::getenv("PYTHONPATH");
        rec << "PYTHONPATH=" << (pp ? pp : "") << "\n";
    }
    // Never outlives a test run, whatever happens to the folder.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end && fs::is_directory(root)) {
        std::error_code ec;
        if (fs::remove(root / ".finalize", ec)) {
            return 0;
        }
        Touch(root / ".alive");
        AnswerJobs(root);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

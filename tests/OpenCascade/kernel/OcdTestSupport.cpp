// Test helpers of the kernel bridge core.
#include "OcdTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <dlfcn.h>

#include "OcdModules.h"
#include "SysOcc.h"
#include "SysWinDirs.h"
#include "ocd.sys.h"

std::string FakeBridgeDir(const std::string& set) {
    // The root folder of the fake libraries comes from the build as a macro. Each set is a
    // subfolder: "full", for example, or "lacking", whose library 3 does not export
    // _TestShape_03_Gone.
    return std::string(QV_FAKE_BRIDGES) + "/" + set;
}

// One table for all shapes in the process: binding it again replaces the entries for objects that
// exist already.
TTestShape::TEntries TTestShape::E;

QV_RTTI_CLASS(test_ocd, TTestShape) {}

void TTestShape::Bind() {
    // The binder derives the exports from the class and the suffixes, so "02_Value" becomes
    // _TestShape_02_Value in library 3. The loading tests rely on the eight requests made here; a
    // ninth would change their counts.
    TOcdBinder b(3, StaticClass());
    b.Bind(E.FreeHandle, "00_FreeHandle");
    b.Bind(E.Create01, "01_CreateHandle");
    b.Bind(E.Value02, "02_Value");
    b.Bind(E.Gone03, "03_Gone");
    b.Bind(E.ThrowStd04, "04_ThrowStd");
    b.Bind(E.ThrowPlain05, "05_ThrowPlain");
    b.Bind(E.ThrowFailure06, "06_ThrowFailure");
    b.Bind(E.Add07, "07_Add");
}

namespace {
// Fills an entry without a binder, so nothing is counted or logged. If the library lacks the name,
// dlsym gives null and the entry stays without a procedure.
template <class Fn> void BindDirect(TOcdEntry<Fn>& entry, void* lib, const char* name) {
    entry.Export = name;
    entry.Proc = reinterpret_cast<Fn>(dlsym(lib, name));
}
} // namespace

// Writes to the same table as Bind, so whichever ran last decides where calls go. The library must
// stay open while shapes are in use.
void TTestShape::BindFrom(void* lib) {
    BindDirect(E.FreeHandle, lib, "_TestShape_00_FreeHandle");
    BindDirect(E.Create01, lib, "_TestShape_01_CreateHandle");
    BindDirect(E.Value02, lib, "_TestShape_02_Value");
    BindDirect(E.Gone03, lib, "_TestShape_03_Gone");
    BindDirect(E.ThrowStd04, lib, "_TestShape_04_ThrowStd");
    BindDirect(E.ThrowPlain05, lib, "_TestShape_05_ThrowPlain");
    BindDirect(E.ThrowFailure06, lib, "_TestShape_06_ThrowFailure");
    BindDirect(E.Add07, lib, "_TestShape_07_Add");
}

// Bin is built from Root, so Root has to be declared before it in the class.
TOcdTree::TOcdTree(const std::string& binRelative, bool dev) : Bin(Root / binRelative) {
    ForceFolderPath(Bin);
    if (dev) {
        // The file is left empty, so only its name and place can tell the program anything.
        WriteTextFile(JoinPath(Bin, "QvTessaro.prj"), "");
    }
}

void TOcdTree::LinkBridges(const std::string& folder, const std::string& set,
                           const std::vector<int>& numbers) const {
    // May be called several times for one folder, which lets a test mix libraries from different
    // sets.
    ForceFolderPath(folder);
    for (int n : numbers) {
        const std::string file = TOpenCascadeDLL::LibraryFileName(n);
        EXPECT_EQ(
            symlink(JoinPath(FakeBridgeDir(set), file).c_str(), JoinPath(folder, file).c_str()), 0);
    }
}

// A key may occur many times; its values come back in the order they were added, which the log
// comparison depends on.
std::vector<std::string> TChildReport::Values(const std::string& key) const {
    std::vector<std::string> values;
    for (const auto& [k, v] : Lines) {
        if (k == key) {
            values.push_back(v);
        }
    }
    return values;
}

// A missing key gives an empty string, the same as an empty value. Tests use this: an empty
// "exception" means that none was caught.
std::string TChildReport::Value(const std::string& key) const {
    auto values = Values(key);
    return values.empty() ? std::string() : values.front();
}

namespace {
void StartAndReport(const std::string& bin, const std::function<void(TChildReport&)>& after,
                    TChildReport& r) {
    // Lock files of its own, so that parallel starts never share instance numbers.
    const std::string runtime = JoinPath(ExtractFileDir(bin), "run-" + std::to_string(getpid()));
    ForceFolderPath(runtime);
    // The last argument replaces an inherited value. This runs in the child, so the parent's
    // environment stays as it was.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    TSysWinDirs::SetBinDir(bin);
    TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2);
    // The folders and the environment have to be set before this call, since the libraries are
    // looked for during it.
    InitializeOcdModules();
    for (int i = 0; i < TSys::LogList().Count(); ++i) {
        r.Add("log", TSys::LogList()[i]);
    }
    for (int i = 0; i < TSysOCC::Errors().Count(); ++i) {
        r.Add("error", TSysOCC::Errors()[i]);
    }
    for (int i = 0; i < TOpenCascadeDLL::FailedDllList().Count(); ++i) {
        r.Add("failed", TOpenCascadeDLL::FailedDllList()[i]);
    }
    r.Add("bridge", TSysOCC::BridgeFolder());
    r.Add("kernel", TSysOCC::KernelFolder());
    for (const auto& p : TSysEnvironment::LibraryPath()) {
        r.Add("path", p);
    }
    r.Add("items", std::to_string(TOpenCascadeDLL::TotalItemCount()));
    r.Add("missing", std::to_string(TOpenCascadeDLL::TotalFailedCount()));
    // An empty function is allowed, for tests that need nothing beyond the start itself.
    if (after) {
        after(r);
    }
}
} // namespace

// Start-up leaves loaded libraries and static state behind, so each start gets a forked process of
// its own. The child sends its findings through a pipe as key=value lines, and the parent rebuilds
// the report from them.
TChildReport StartInChild(const std::string& bin, const std::function<void(TChildReport&)>& after) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        TChildReport r;
        try {
            StartAndReport(bin, after, r);
        } catch (const Exception& e) {
            // Caught ahead of std::exception because this handler can add the class name to the
            // message.
            r.Add("exception", e.ClassName() + ": " + e.what());
        } catch (const std::exception& e) {
            r.Add("exception", e.what());
        }
        std::string text;
        for (const auto& [k, v] : r.Lines) {
            // The line break ends a record, so a value that contains one would be split when it is
            // read back.
            text += k + "=" + v + "\n";
        }
        // write may take only part of the text, so the loop goes on from what is done until
        // nothing is left or an error occurs.
        for (size_t done = 0; done < text.size();) {
            ssize_t n = write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
        // Leaves without running exit handlers or static destructors, which belong to the test
        // program the child was forked from.
        _exit(0);
    }
    // The parent's copy of the write end has to go, or read below would never see the end of the
    // data and would wait for ever.
    close(fds[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    // Reads to the end before waiting for the child. The other way round, a report larger than the
    // pipe's buffer would block the child in write and the parent in waitpid.
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that was killed by a signal fails the test here; what it sent before is still
    // parsed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    TChildReport r;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // If the last line has no line break, end is npos and the length is cut to what remains.
        std::string line = text.substr(start, end - start);
        size_t eq = line.find('=');
        // Only the first equals sign separates, so "log=LoadLibrary done - handle=$7F" gives the
        // key "log" and keeps the second sign in the value. A line without one becomes a key with
        // an empty value.
        r.Add(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return r;
}

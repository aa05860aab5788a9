// Readers of part files into kernel shapes.
#include "occ.reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "GeoBridge5.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "SysWin.h"
#include "SysWinDirs.h"

namespace {
std::string ReaderLastError;

// The program's own exports that run the kernel's readers under its signal handlers.
struct TReadGuard {
    TOcdEntry<QvReadGuard_01_ReadFile_fn> ReadFile;
    TOcdEntry<QvReadGuard_02_TransferRoots_fn> TransferRoots;
    TOcdEntry<QvReadGuard_03_ReadStl_fn> ReadStl;
    TOcdEntry<QvReadGuard_04_ReadBrep_fn> ReadBrep;
    TReadGuard() {
        TOcdBinder binder(5, "TQvReadGuard");
        binder.Bind(ReadFile, "01_ReadFile");
        binder.Bind(TransferRoots, "02_TransferRoots");
        binder.Bind(ReadStl, "03_ReadStl");
        binder.Bind(ReadBrep, "04_ReadBrep");
    }
};
const TReadGuard& ReadGuard() {
    static const TReadGuard guard;
    return guard;
}

// What the kernel reports through the guard's callbacks, which must not throw.
struct TReadReport {
    TCommonReader::TProgressEvent* Progress = nullptr;
    std::string Failure;
    int Failures = 0;
    // While set the entities read are only kept (Entities), for the caller's thread.
    bool Deferred = false;
    int64_t Entities = -1;
    static void OnFailure(void* Context, const char* Text) noexcept {
        auto& r = *static_cast<TReadReport*>(Context);
        try {
            if (r.Failures++ == 0) {
                r.Failure = TrimBlanks(Text);
            }
        } catch (...) {
        }
    }
    static void OnProgress(void* Context, int32_t Phase, double Done, double Total) noexcept {
        auto& r = *static_cast<TReadReport*>(Context);
        if (r.Deferred) {
            if (Phase == 1) {
                r.Entities = static_cast<int64_t>(Total);
            }
            return;
        }
        try {
            if (r.Progress && *r.Progress) {
                (*r.Progress)(Phase == 1 ? TCommonReader::rpRead : TCommonReader::rpTransfer,
                              static_cast<int64_t>(Done), static_cast<int64_t>(Total));
            }
        } catch (...) {
        }
    }
    // The reason of a failed read: the first failure, and how many more there were.
    std::string Text() const {
        return Failures > 1 ? SafeFormat("%s (+%d)", {Failure, Failures - 1}) : Failure;
    }
};

// Whether the kernel's STL reader may be given the file: a binary file whose size fits its
// facet count, or text with a complete first line and a last line that ends with a line break
// or ends the solid. The kernel's text reader reads past the end of a last line without a
// break (a file of a line break and a blank is enough).
bool KernelMayReadStl(const std::string& FN) {
    std::ifstream in(FN, std::ios::binary);
    if (!in) {
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    constexpr std::streamoff kHeader = 84, kFacet = 50;
    if (size >= kHeader) {
        in.seekg(80);
        unsigned char n[4] = {};
        in.read(reinterpret_cast<char*>(n), 4);
        const std::streamoff facets = n[0] | n[1] << 8 | n[2] << 16 | std::streamoff{n[3]} << 24;
        if (in && kHeader + kFacet * facets == size) {
            return true;
        }
        in.clear();
    }
    in.seekg(0);
    std::string first;
    if (!std::getline(in, first) || in.eof()) {
        return false; // no line break at all
    }
    // The last line: from after the last line break before the end.
    const std::streamoff tail = std::min<std::streamoff>(size, 4096);
    std::string end(static_cast<size_t>(tail), '\0');
    in.seekg(size - tail);
    in.read(end.data(), tail);
    if (!in || end.back() == '\n') {
        return static_cast<bool>(in);
    }
    const size_t brk = end.find_last_of('\n');
    if (brk == std::string::npos) {
        return false; // a last line longer than the look back is no plain text STL
    }
    const std::string last = TrimBlanks(end.substr(brk + 1));
    return last.size() >= 8 && SameText(last.substr(0, 8), "endsolid");
}

// How often a read reports the bytes it has taken in.
constexpr int ReadBytesPollMs = 250;

// Where the reader stands in the file: the offset of the first descriptor of this process
// open on it, -1 while none is.
int64_t ReadOffset(const std::filesystem::path& File) {
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code lec;
        if (std::filesystem::read_symlink(fd.path(), lec) != File || lec) {
            continue;
        }
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        std::string key;
        int64_t pos = -1;
        if (info >> key >> pos && key == "pos:") {
            return pos;
        }
    }
    return -1;
}

// Runs Read on its own thread while this one reports how far into the file it has come: the
// kernel's reader says nothing until it has read the whole file.
template <class F> auto WithReadBytesReported(const std::string& FN, F&& Read) {
    TCommonReader::TProgressEvent& progress = TCommonReader::ProgressEvent();
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::canonical(FN, ec);
    const auto size = static_cast<int64_t>(std::filesystem::file_size(file, ec));
    if (!progress || ec || size <= 0) {
        return Read();
    }
    std::packaged_task<decltype(Read())()> task(std::forward<F>(Read));
    auto result = task.get_future();
    std::thread reader(std::move(task));
    int64_t shown = -1;
    while (result.wait_for(std::chrono::milliseconds(ReadBytesPollMs)) !=
           std::future_status::ready) {
        const int64_t at = ReadOffset(file);
        if (at > shown) {
            shown = at;
            try {
                progress(TCommonReader::rpReadBytes, std::min(at, size), size);
            } catch (...) {
                // the read goes on without its display
            }
        }
    }
    reader.join();
    if (shown >= 0) {
        // the file is read to its end before the reader lets it go
        try {
            progress(TCommonReader::rpReadBytes, size, size);
        } catch (...) {
        }
    }
    return result.get();
}

std::string ExceptionText(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    return SafeFormat("%s=\"%s\"", {own ? own->ClassName() : std::string("Exception"), e.what()});
}
} // namespace

std::string TCommonReader::StateAsString() const {
    return TEnum<TIFSelect_ReturnStatus>::Name(FState);
}

TCommonReader::TProgressEvent& TCommonReader::ProgressEvent() {
    static TProgressEvent event;
    return event;
}

const std::string& TCommonReader::LastError() {
    return ReaderLastError;
}
void TCommonReader::ClearLastError() {
    ReaderLastError.clear();
}

bool TCommonReader::TryLoad(TCommonReader& Reader, const std::string& FN,
                            std::unique_ptr<TTopoDS_Shape>& Res) {
    if (Reader.Load(FN) && Reader.Shape()) {
        // A new handle; the kernel shape is shared with the reader's.
        Res = Reader.Shape()->Create_Copy();
        return true;
    }
    ReaderLastError = Reader.Failure().empty()
                          ? Reader.StateAsString()
                          : SafeFormat("%s: %s", {Reader.StateAsString(), Reader.Failure()});
    return false;
}

template <class R>
bool TCommonReader::TryExecuteWith(const std::string& FN, std::unique_ptr<TTopoDS_Shape>& Res) {
    ClearLastError();
    Res.reset();
    try {
        R reader;
        return TryLoad(reader, FN, Res);
    } catch (const std::exception& e) {
        ReaderLastError = ExceptionText(e);
    }
    Res.reset();
    return false;
}

template <class R>
std::unique_ptr<TTopoDS_Shape> TCommonReader::ExecuteWith(const std::string& FN,
                                                          const char* ReaderClass) {
    std::unique_ptr<TTopoDS_Shape> res;
    if (!TryExecuteWith<R>(FN, res)) {
        throw eOccReader(SafeFormat("%s (%s) failed (%s)", {ReaderClass, FN, ReaderLastError}));
    }
    return res;
}

bool TCommonReader::TrySmartExecute(const std::string& FileName,
                                    std::unique_ptr<TTopoDS_Shape>& Res) {
    ClearLastError();
    Res.reset();
    try {
        Res = SmartExecute(FileName);
        return true;
    } catch (const std::exception& e) {
        ReaderLastError = ExceptionText(e);
    }
    return false;
}

std::unique_ptr<TTopoDS_Shape> TCommonReader::SmartExecute(const std::string& FileName) {
    const std::string ext = ExtractFileExt(FileName);
    if (SameText(ext, ".stp") || SameText(ext, ".step")) {
        return TStepReader::Execute(FileName);
    }
    if (SameText(ext, ".igs") || SameText(ext, ".iges")) {
        return TIgesReader::Execute(FileName);
    }
    if (SameText(ext, ".stl")) {
        return TStlReader::Execute(FileName);
    }
    throw eMinor(SafeFormat("unknown Extension %s", {ext}));
}

std::unique_ptr<TTopoDS_Shape> TCommonReader::TryReadBrep(const std::string& FN) {
    auto shape = TTopoDS_Shape::Create();
    TReadReport report;
    try {
        if (OcdCallNullable(ReadGuard().ReadBrep, *shape, FN.c_str(),
                            reinterpret_cast<void*>(&TReadReport::OnFailure), &report) &&
            !shape->IsNull()) {
            return shape;
        }
    } catch (const Exception& e) {
        report.Failure = e.what();
    }
    ReaderLastError = report.Text();
    return nullptr;
}

// ---- TXSReader ----

TXSReader::TXSReader(std::unique_ptr<TXSControl_Reader> _Reader, const char* _ClassName,
                     const char* _CopyExt)
    : FReader(std::move(_Reader)), FClassName(_ClassName), FCopyExt(_CopyExt) {}

bool TXSReader::LoadFromFile(const std::string& FN) {
    FReader->ClearShapes();
    if (!FileExists(FN)) {
        return false;
    }
    if (IsOnNetworkDrive(FN)) {
        // Named after the reader with its format's extension ("TStepReader.stp").
        const std::string copy = AppTempDir() + FClassName + FCopyExt;
        if (!CopyFileToTarget(FN, copy, true)) {
            return false;
        }
        struct TRemove {
            const std::string& Name;
            ~TRemove() { DeleteFileQuiet(Name); }
        } remove{copy};
        FState = GuardedRead(copy);
    } else {
        FState = GuardedRead(FN);
    }
    if (FState != IFSelect_RetDone) {
        return false;
    }
    TReadReport report{&ProgressEvent(), {}, 0};
    const int roots = OcdCallNullable(ReadGuard().TransferRoots, *FReader,
                                      reinterpret_cast<void*>(&TReadReport::OnProgress),
                                      reinterpret_cast<void*>(&TReadReport::OnFailure), &report);
    // A reference that names no entity leaves a face out (or faults inside the kernel): the
    // shape is then not the file's, so nothing is taken.
    if (roots < 0 || report.Failures > 0) {
        FState = IFSelect_RetFail;
        SetFailure(report.Text());
        return false;
    }
    // the kernel's last report comes before its end
    TReadReport::OnProgress(&report, 2, 100, 100);
    SetShape(FReader->Create_OneShape());
    return true;
}

TIFSelect_ReturnStatus TXSReader::GuardedRead(const std::string& FN) {
    TReadReport report{&ProgressEvent(), {}, 0};
    // Reported by the reader's thread, the entities' count waits until it has ended.
    report.Deferred = true;
    const auto state = WithReadBytesReported(FN, [&] {
        return static_cast<TIFSelect_ReturnStatus>(
            OcdCallNullable(ReadGuard().ReadFile, *FReader, FN.c_str(),
                            reinterpret_cast<void*>(&TReadReport::OnProgress),
                            reinterpret_cast<void*>(&TReadReport::OnFailure), &report));
    });
    report.Deferred = false;
    if (report.Entities >= 0) {
        TReadReport::OnProgress(&report, 1, static_cast<double>(report.Entities),
                                static_cast<double>(report.Entities));
    }
    if (report.Failures > 0) {
        SetFailure(report.Text());
    }
    return state;
}

TStepReader::TStepReader() : TXSReader(TSTEPControl_Reader::Create(), "TStepReader", ".stp") {}

bool TStepReader::TryExecute(const std::string& FN, std::unique_ptr<TTopoDS_Shape>& Res) {
    return TryExecuteWith<TStepReader>(FN, Res);
}
std::unique_ptr<TTopoDS_Shape> TStepReader::Execute(const std::string& FN) {
    return ExecuteWith<TStepReader>(FN, "TStepReader");
}

TIgesReader::TIgesReader() : TXSReader(TIGESControl_Reader::Create(), "TIgesReader", ".igs") {}

bool TIgesReader::TryExecute(const std::string& FN, std::unique_ptr<TTopoDS_Shape>& Res) {
    return TryExecuteWith<TIgesReader>(FN, Res);
}
std::unique_ptr<TTopoDS_Shape> TIgesReader::Execute(const std::string& FN) {
    return ExecuteWith<TIgesReader>(FN, "TIgesReader");
}

// ---- TStlReader ----

TStlReader::TStlReader() : FReader(TStlAPI_Reader::Create()) {}

TIFSelect_ReturnStatus TStlReader::LoadFromFile(const std::string& FN) {
    auto shape = TTopoDS_Shape::Create();
    if (!KernelMayReadStl(FN)) {
        FState = IFSelect_RetError;
        SetShape(std::move(shape));
        return FState;
    }
    try {
        TReadReport report;
        // The kernel reader reports a failed read as false, which is no success either.
        FState = OcdCallNullable(ReadGuard().ReadStl, *FReader, *shape, FN.c_str(),
                                 reinterpret_cast<void*>(&TReadReport::OnFailure), &report)
                     ? IFSelect_RetDone
                     : IFSelect_RetError;
        SetFailure(report.Text());
    } catch (const Exception&) {
        FState = IFSelect_RetError;
    }
    SetShape(std::move(shape));
    return FState;
}

bool TStlReader::TryExecute(const std::string& FN, std::unique_ptr<TTopoDS_Shape>& Res) {
    return TryExecuteWith<TStlReader>(FN, Res);
}
std::unique_ptr<TTopoDS_Shape> TStlReader::Execute(const std::string& FN) {
    return ExecuteWith<TStlReader>(FN, "TStlReader");
}

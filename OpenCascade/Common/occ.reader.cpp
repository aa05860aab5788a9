// Readers of part files into kernel shapes.
#include "occ.reader.h"

#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "SysWin.h"
#include "SysWinDirs.h"

namespace {
std::string ReaderLastError;

std::string ExceptionText(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    return SafeFormat("%s=\"%s\"", {own ? own->ClassName() : std::string("Exception"), e.what()});
}
} // namespace

std::string TCommonReader::StateAsString() const {
    return TEnum<TIFSelect_ReturnStatus>::Name(FState);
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
    ReaderLastError = Reader.StateAsString();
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
        FState = FReader->ReadFile(copy);
    } else {
        FState = FReader->ReadFile(FN);
    }
    if (FState != IFSelect_RetDone) {
        return false;
    }
    FReader->TransferRoots();
    SetShape(FReader->Create_OneShape());
    return true;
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
    try {
        // The kernel reader reports a failed read as false, which is no success either.
        FState = FReader->Read_(*shape, FN) ? IFSelect_RetDone : IFSelect_RetError;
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

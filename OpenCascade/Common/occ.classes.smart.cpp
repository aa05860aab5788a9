// Loading through the kernel cache with the load lock, saving with a fresh cache, and making
// and storing tessellations.

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysXML.h"
#include "occ.classes.h"
#include "occ.reader.h"
#include "occ.timing.h"
#include "ocd.BRepBuilderAPI.h"

namespace {
using TTess = TOccData::TTess;
using TReader = TOccData::TTess::TReader;

// A cache that cannot be written (its source in a read-only folder) leaves the part without
// it: only logged. XML and memory errors are not the archive's and go on to the caller.
template <class F> void TryWriteCache(const std::string& Cls, const char* Op, F&& Write) {
    try {
        Write();
    } catch (const eSysZipDir& e) {
        GlobalLogger().Warn("%s.%s: Cache nicht geschrieben", {Cls, Op}, e);
    } catch (const EStreamError& e) {
        GlobalLogger().Warn("%s.%s: Cache nicht geschrieben", {Cls, Op}, e);
    }
}
// The source's size and time as its load lock keeps them.
std::string SourceStamp(const std::string& FileName) {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(FileName, ec);
    return SafeFormat("%d %d", {FileSizeOrMinus(FileName),
                                ec ? int64_t(0) : int64_t(time.time_since_epoch().count())});
}

// As long as a large workpiece takes another process to load.
constexpr int SourceLoadWaitMs = 600000;

// The start of a process in clock ticks since boot, empty when it is gone: with its id it
// names one run, whatever process takes the id later.
std::string ProcessStart(long Pid) {
    std::string stat;
    if (!TryLoadFileBytes("/proc/" + std::to_string(Pid) + "/stat", stat)) {
        return {};
    }
    // the fields after the name, which may hold blanks and parentheses itself
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return {};
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) {
            return field;
        }
    }
    return {};
}

// The load lock of a source: written before its structure is loaded, so that a load that ends
// the process leaves it as well, and removed when the load succeeded. Its first line keeps the
// source's size and time (a lock of another state of the source is not that file's), its
// second the state: "loading" with the process and its start while the load runs, "failed"
// once the load reported its failure. A lock without a state is a failed load's.
class TLoadLock {
public:
    explicit TLoadLock(const std::string& Source)
        : FSource(Source), FName(ChangeFileExt(Source, ".failed")) {}
    const std::string& Name() const { return FName; }
    bool Exists() const { return ::FileExists(FName); }
    bool IsForAnotherSource() const {
        std::string record;
        return TryLoadFileBytes(FName, record) && !record.empty() &&
               record.substr(0, record.find('\n')) != SourceStamp(FSource);
    }
    // A load of a run that is gone (killed, or its reader ended it) that was not itself such a
    // second try: the file may be good.
    bool IsOfAGoneRunOnce() const {
        std::string record;
        if (!TryLoadFileBytes(FName, record)) {
            return false;
        }
        std::istringstream state(record.substr(std::min(record.size(), record.find('\n') + 1)));
        std::string word, start, again;
        long pid = 0;
        if (!(state >> word >> pid >> start) || word != "loading" || pid <= 0) {
            return false;
        }
        state >> again;
        return again != "again" && ProcessStart(pid) != start;
    }
    // A folder that takes no files leaves the source unlocked, as it leaves it without cache.
    void Arm(const std::string& Cls, const char* Op, bool Again) {
        FArmed = true;
        const long pid = static_cast<long>(::getpid());
        Write(Cls, Op,
              "loading " + std::to_string(pid) + " " + ProcessStart(pid) + (Again ? " again" : ""));
    }
    // The load ended with its failure reported.
    void MarkFailed(const std::string& Cls, const char* Op) {
        FArmed = false;
        Write(Cls, Op, "failed");
    }
    void Disarm() {
        FArmed = false;
        DeleteFileQuiet(FName);
    }
    bool Armed() const { return FArmed; }

private:
    void Write(const std::string& Cls, const char* Op, const std::string& State) {
        try {
            SaveFileBytesAtomic(FName, SourceStamp(FSource) + "\n" + State + "\n");
        } catch (const Exception& e) {
            GlobalLogger().Warn(SafeFormat("%s.%s", {Cls, Op}), e);
        }
    }

    std::string FSource, FName;
    bool FArmed = false;
};
} // namespace

void TOccObject::SaveOwnerToXML(TSysXMLDocument& Doc) {
    Doc.CreateGroup("Owner");
    Doc.SetItem("Class", ClassName());
    Doc.SetItem("Name", GetName());
    Doc.CloseGroup();
}

void TOccObject::LoadOwnerFromXML(TSysXMLDocument& Doc) {
    Doc.OpenGroup("Owner");
    std::string cls, name;
    Doc.TryGetItem("Class", cls);
    Doc.TryGetItem("Name", name);
    Doc.CloseGroup();
}

bool TOccObject::LoadCachedTess(TReader& Reader) {
    if (!GetData()) {
        return false;
    }
    Reader.LoadData();
    if (Reader.IsInErrorState()) {
        return false;
    }
    IncludeTessState(tessExists);
    IncludeTessState(tessLoaded);
    FTesselation.MakeBox();
    return true;
}

TOccObject::TSmartLoadResult TOccObject::SmartLoad(const std::string& FileName,
                                                   TStrucLoad StrucLoad, TTessMode TessMode,
                                                   TTess::TScale TessScale) {
    const std::string cls = ClassName();
    const char* op = "SmartLoad";
    TSmartLoadResult result = slNone;
    SetFileName(FileName);
    TOccData* data = GetData();
    if (!data) {
        SetTessError("%s.%s: Data=nil", {cls, op});
        return slFail;
    }
    const TTess::TScale scale =
        TessScale == TTess::tsNone ? GetDefaultTessScale(FileName) : TessScale;
    std::unique_ptr<TReader> reader = data->Tess().CreateReader(scale, &FTesselation);
    // Another process loading the same source holds it: its load lock is not a failure, and
    // its cache is waited for.
    const std::unique_ptr<TExclusiveFileLock> busy =
        TExclusiveFileLock::OnExisting(FileName, SourceLoadWaitMs);
    TLoadLock lock(FileName);
    TOccTimingScope scope(cls, op);
    GlobalLogger().Info("%s.%s.begin %s", {cls, op, FileName});
    auto closing = [&] {
        if (reader->IsOpen()) {
            reader->Close();
        }
        if (lock.Armed()) {
            lock.MarkFailed(cls, op);
            GlobalLogger().Error(
                "%s.%s: %s",
                {cls, op,
                 TranslateFormat("Datei \"%s\"\rkonnte nicht geladen werden und wurde gesperrt",
                                 {ExtractFileName(FileName)})});
        }
    };
    try {
        GlobalLogger().Info("%s.%s.TryLoadExternalSTL.begin", {cls, op});
        const bool external = TryLoadExternalTesselation();
        GlobalLogger().Info("%s.%s.TryLoadExternalSTL.end: Result=%s %s",
                            {cls, op, external ? "True" : "False", scope.Elapsed()});
        if (external) {
            closing();
            return slLoad;
        }
        if (TessMode == tmCreate && ExistsExternalTess()) {
            GlobalLogger().Info("%s.%s.DeleteExternalTess.begin", {cls, op});
            TryWriteCache(cls, op, [&] { DeleteExternalTess(); });
            GlobalLogger().Info("%s.%s.DeleteExternalTess.end: %s", {cls, op, scope.Elapsed()});
        }
        reader->Open();
        if (reader->State() == TReader::trsOpen) {
            const int rev = TSysXmlDocumentManager::LoadApplicationRevisionFromXML(reader->Doc());
            LoadOwnerFromXML(reader->Doc());
            reader->LoadAndCheckHeader(FileName, rev);
            const TReader::TState st = reader->State();
            QV_ASSERT(st == TReader::trsHeaderOk || st == TReader::trsSourceChanged ||
                      st == TReader::trsSewedChanged || st == TReader::trsTessLoadError);
        }
        if (StrucLoad == slAlways) {
            GlobalLogger().Info("%s.%s.LoadExternalTess.skipped", {cls, op});
        } else if ((TessMode == tmLoad || TessMode == tmSmart) &&
                   reader->State() == TReader::trsHeaderOk) {
            GlobalLogger().Info("%s.%s.LoadExternalTess.begin", {cls, op});
            LoadCachedTess(*reader);
            GlobalLogger().Info("%s.%s.LoadExternalTess.end: Stat=%s %s",
                                {cls, op, reader->StateAsString(), scope.Elapsed()});
        }
        if (reader->State() == TReader::trsDone &&
            (StrucLoad == slForPlainTessOnly || StrucLoad == slForSewedTessOnly ||
             StrucLoad == slSmart)) {
            GlobalLogger().Info("%s.%s: geladen", {cls, op});
            AttachTopoRecreation();
            closing();
            return slLoad;
        }
        if (StrucLoad == slNever) {
            if (TessMode == tmNone) {
                closing();
                return slLoad;
            }
            throw eMinor(
                SafeFormat("%s.%s: Struktur Laden erforderlich, aber nicht erlaubt", {cls, op}));
        }
        if (lock.Exists() && lock.IsForAnotherSource()) {
            // The user mended the file since: it is tried again without asking.
            GlobalLogger().Hint("%s.%s: %s gelöscht", {cls, op, lock.Name()});
            DeleteFileQuiet(lock.Name());
        }
        bool again = false;
        if (lock.Exists() && lock.IsOfAGoneRunOnce()) {
            // killed on its way, or its reader ended it: once more, and a second such end
            // locks the file
            GlobalLogger().Hint("%s.%s: %s: Lauf beendet, neuer Versuch", {cls, op, lock.Name()});
            DeleteFileQuiet(lock.Name());
            again = true;
        }
        if (lock.Exists()) {
            const std::string msg =
                TranslateFormat("Datei \"%s\" gefunden - voriges Laden gescheitert",
                                {ExtractFileName(lock.Name())});
            GlobalLogger().Warn("%s.%s: %s", {cls, op, msg});
            // No is the default: unattended, a locked source stays locked.
            if (UiHook().ShowMessage(
                    SafeFormat("%s\rSoll ein neuer Versuch gestartet werden ?", {msg}), "",
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
                GlobalLogger().Warn("%s.%s: kein erneuter Versuch", {cls, op});
                // unattended nobody is asked: the report says how to try again
                throw eMinor(msg + "\r" +
                             TranslateFormat("Ein neuer Versuch, sobald \"%s\" gelöscht ist.",
                                             {lock.Name()}));
            }
            GlobalLogger().Hint("%s.%s: %s gelöscht", {cls, op, lock.Name()});
            DeleteFileQuiet(lock.Name());
        }
        if (!::FileExists(FileName)) {
            throw eMinor(TranslateFormat("Datei \"%s\" nicht gefunden", {FileName}));
        }
        lock.Arm(cls, op, again);
        GlobalLogger().Info("%s.%s.LoadFromFile.begin (%s)",
                            {cls, op, TEnum<TStrucLoad>::Name(StrucLoad)});
        std::string status = "ok";
        try {
            const bool loaded =
                StrucLoad == slForPlainTessOnly
                    ? LoadFromFile(FileName)
                    : LoadAndSewFromFile(FileName, reader->State() == TReader::trsSourceChanged);
            if (!loaded) {
                // with the reader's reason: the kernel's fault or the entity it could not make
                const std::string& why = TCommonReader::LastError();
                throw eMinor(TranslateFormat("Datei \"%s\" nicht geladen", {FileName}) +
                             (why.empty() ? "" : " (" + why + ")"));
            }
        } catch (const std::exception& e) {
            status = e.what();
            GlobalLogger().Info("%s.%s.LoadFromFile.end %s (%s)",
                                {cls, op, scope.Elapsed(), status});
            throw;
        }
        GlobalLogger().Info("%s.%s.LoadFromFile.end %s (%s)", {cls, op, scope.Elapsed(), status});
        bool needed;
        if (reader->IsInErrorState()) {
            needed = true;
        } else if (reader->State() == TReader::trsDone) {
            needed = false;
        } else if (LoadCachedTess(*reader) && TryBindTessFacesToStructure()) {
            needed = false;
        } else {
            FTesselation.Clear();
            FreeCompilables();
            needed = true;
        }
        if (needed) {
            SmartTess(FileName, scale);
            result = slTess;
        } else {
            result = slLoad;
        }
        if (StrucLoad == slSmart && GetData() && !GetData()->Topo().Exists()) {
            GlobalLogger().Info("%s.%s.SaveIsolatedFaces.begin", {cls, op});
            GlobalLogger().Flush();
            TryWriteCache(cls, op, [&] { GetData()->Topo().SaveIsolatedFaces(FTesselation); });
            GlobalLogger().Info("%s.%s.SaveIsolatedFaces.end %s", {cls, op, scope.Elapsed()});
            GlobalLogger().Flush();
        } else if (StrucLoad == slAlways) {
            GlobalLogger().Info("%s.%s.CreateFaceCurvatures.begin", {cls, op});
            FTesselation.CreateFaceCurvatures();
            GlobalLogger().Info("%s.%s.CreateFaceCurvatures.end %s", {cls, op, scope.Elapsed()});
        }
        CheckKernelHandles();
        lock.Disarm();
    } catch (const std::exception& e) {
        GlobalLogger().Error(SafeFormat("%s.%s", {cls, op}), e);
        closing();
        throw;
    }
    closing();
    return result;
}

void TOccObject::SmartTess(const std::string& FileName, TTess::TScale InitialScale) {
    const std::string cls = ClassName();
    GlobalLogger().Info("%s.%s.TryCreate", {cls, "SmartTess"});
    try {
        CreateTess(InitialScale);
    } catch (const TSysXMLDocument::eMinor& e) {
        ShowError(TranslateFormat("%s.%s: XML-Fehler", {cls, "SmartTess"}) + "\r" + e.what());
    } catch (const std::bad_alloc& e) {
        ShowError(TranslateFormat("%s.%s: Speicherfehler", {cls, "SmartTess"}) + "\r" + e.what() +
                  "\r" + TranslateText("evtl. hat die Tesselierung aber trotzdem geklappt."));
    } catch (const std::exception& e) {
        GlobalLogger().Info("%s.%s.Failed: %s", {cls, "SmartTess", std::string(e.what())});
        throw;
    }
    GlobalLogger().Info("%s.%s.Success=%s",
                        {cls, "SmartTess", TEnum<TTess::TScale>::Name(InitialScale)});
    (void)FileName;
}

void TOccObject::CreateTess(TTess::TScale Scale) {
    const std::string cls = ClassName();
    const std::string name = TEnum<TTess::TScale>::Name(Scale);
    TOccTimingScope scope(cls, "CreateTess");
    try {
        InvalidateTess();
        GlobalLogger().Info("%s.%s.Make.begin %s", {cls, "CreateTess", name});
        FTesselation.Init(TOccData::GetTessDeflectionDeg(Scale));
        ValidateTess();
        GlobalLogger().Info("%s.%s.MakeTess.end %s %ds",
                            {cls, "CreateTess", name, GlobalStopWatch().TotalMSec()});
        FTessScale = Scale;
        GlobalLogger().Info("%s.%s.SaveTess.begin %s", {cls, "CreateTess", name});
        // A run that failed is drawn but not stored: the next load tries again.
        if (TOccData* data = GetData(); data && !FTessState.Contains(tessError)) {
            TryWriteCache(cls, "CreateTess", [&] {
                data->Tess().Save(Scale, FTesselation,
                                  [this](TSysXMLDocument& Doc) { SaveOwnerToXML(Doc); });
            });
        }
        GlobalLogger().Info(
            "%s.%s.SaveTess.end %s %dms %dp",
            {cls, "CreateTess", name, GlobalStopWatch().TotalMSec(), FTesselation.PointCount()});
    } catch (const Exception& e) {
        GlobalLogger().Info("%s.%s %s %s",
                            {cls, "CreateTess", name,
                             SafeFormat("%s=\"%s\"", {e.ClassName(), std::string(e.what())})});
        throw;
    }
}

bool TOccObject::TrySewShape() {
    if (OccStructureKernel::IsNullShape(FShape.get())) {
        return false;
    }
    const std::string cls = ClassName();
    bool sewn = false;
    try {
        auto sewing = TBRepBuilderAPI_Sewing::Create(0.001, true, true, true, false);
        sewing->Add(*FShape);
        sewing->Perform();
        GlobalLogger().Info("%s.%s.Perform %s",
                            {cls, "TrySewShape", GlobalStopWatch().ElapsedAsString()});
        if (sewing->IsModified(*FShape)) {
            auto sewed = sewing->SewedShape().Create_Copy();
            AssignShape(sewed.get());
            sewn = true;
        }
    } catch (const std::exception& e) {
        GlobalLogger().Error(SafeFormat("%s.%s.", {cls, "TrySewShape"}), e);
        // Beside the file the shape came from; an object without one has nowhere to mark it.
        if (!FFileName.empty()) {
            try {
                SaveFileBytesAtomic(ChangeFileExt(FFileName, ".sewed.failed"),
                                    SafeFormat("%s: %s", {ExceptionClassName(e), e.what()}));
            } catch (const Exception& w) {
                GlobalLogger().Warn(SafeFormat("%s.%s", {cls, "TrySewShape"}), w);
            }
        }
    }
    GlobalLogger().Flush();
    return sewn;
}

void TOccObject::SmartSave(const std::string& FileName, bool IsolatedFaces, TTessMode TessMode,
                           TTess::TScale TessScale) {
    const std::string cls = ClassName();
    const TTess::TScale scale =
        TessScale == TTess::tsNone ? GetDefaultTessScale(FFileName) : TessScale;
    GlobalLogger().Info("%s.%s.begin %s", {cls, "SmartSave", FFileName});
    TOccTimingScope scope(cls, "SmartSave");
    try {
        // Only what this program keeps beside the target; other files of the same base name
        // ("bracket.pdf" beside "bracket.stp") are the user's.
        FData.reset();
        for (const char* ext :
             {".occdata", ".sewed.stp", ".sewed.done", ".sewed.failed", ".failed"}) {
            DeleteFileQuiet(ChangeFileExt(FileName, ext));
        }
        DeleteFileQuiet(FileName);
        if (!TrySewShape()) {
            SaveFileBytesAtomic(ChangeFileExt(FileName, ".sewed.done"), "");
        }
        SaveToFile(FileName);
        if (TessMode == tmSmart) {
            SmartTess(FileName, scale);
        } else {
            CreateTess(scale);
        }
        if (IsolatedFaces && GetData()) {
            GlobalLogger().Info("%s.%s.SaveIsolatedFaces.begin", {cls, "SmartSave"});
            GetData()->Topo().SaveIsolatedFaces(FTesselation);
        }
    } catch (const std::exception& e) {
        GlobalLogger().Error(SafeFormat("%s.%s", {cls, "SmartSave"}), e);
        throw;
    }
}

void TOccObject::SaveShapeCache(const TTopoDS_Shape& Shape) {
    TOccData* data = GetData();
    if (!data || OccStructureKernel::IsNullShape(&Shape)) {
        return;
    }
    TOccTimingScope scope(ClassName(), "SaveShapeCache");
    try {
        data->SaveShape(Shape, SourceStamp(FFileName));
    } catch (const Exception& e) {
        GlobalLogger().Warn("%s.%s: Cache nicht geschrieben", {ClassName(), "SaveShapeCache"}, e);
    }
    GlobalLogger().Info("%s.%s %s", {ClassName(), "SaveShapeCache", scope.Elapsed()});
}

bool TOccObject::HasShapeCache() {
    TOccData* data = GetData();
    if (!data) {
        return false;
    }
    const std::string stamp = data->ShapeStamp();
    return !stamp.empty() && stamp == SourceStamp(FFileName);
}

std::unique_ptr<TTopoDS_Shape> TOccObject::LoadShapeCache() {
    TOccData* data = GetData();
    if (!data) {
        return nullptr;
    }
    TOccTimingScope scope(ClassName(), "LoadShapeCache");
    auto shape = data->LoadShape(SourceStamp(FFileName));
    GlobalLogger().Info("%s.%s %s %s",
                        {ClassName(), "LoadShapeCache", shape ? "ok" : "none", scope.Elapsed()});
    return shape;
}

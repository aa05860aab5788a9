// The kernel cache archive: tessellation entries with their validity checks, isolated faces.
#include "occ.data.h"

#include <algorithm>
#include <unistd.h>

#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "SysWin.Tools.h"
#include "SysXML.Fast.h"
#include "SysXML.h"
#include "occ.reader.h"
#include "occ.writer.h"
#include "occ.tess.base.h"
#include "occ.timing.h"
#include "ocd.BRepTools.h"
#include "ocd.TopExp.h"

// Keeps what was worked out for one source in a zip archive: a tessellation per scale as XML, the
// shape with a stamp of its source, and single faces as STEP files. TTess and TTopo work on the
// archive that TOccData owns. A reader is taken through Open, LoadAndCheckHeader, LoadData and
// Close, and turns failures into a state that the loading code uses to choose between cache and
// source. Larger content is staged in the temporary folder before it goes into the archive.
QV_RTTI_CLASS(occ.data, TOccData) {}
QV_RTTI_NESTED_CLASS(occ.data, TOccData::TBase, "TOccData.TBase") {}
QV_RTTI_NESTED_CLASS(occ.data, TOccData::TTess, "TOccData.TTess") {}
QV_RTTI_NESTED_CLASS(occ.data, TOccData::TTopo, "TOccData.TTopo") {}

namespace {
using TScale = TOccData::TTess::TScale;
using TReader = TOccData::TTess::TReader;

// The archive's "\" names as relative paths below the temporary folder.
std::string TempFileOf(const std::string& EntryName) {
    // "Tess\Tess-3.xml" becomes "Tess/Tess-3.xml", so that the entry's folder is a real folder on
    // this platform and not part of the file name.
    std::string rel = EntryName;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    return AppTempFile(rel, true);
}

} // namespace

// ---- TOccData ----

TOccData::TOccData()
    : FZipDir(std::make_unique<TSysZipDir>(TSysZipDir::mReadWriteDeleteEmpty)),
      FTess(std::make_unique<TTess>(FZipDir.get())), FTopo(std::make_unique<TTopo>(FZipDir.get())) {
}

// FTess and FTopo hold the plain pointer to the archive that the constructor gave them, so they go
// before it.
TOccData::~TOccData() {
    FTess.reset();
    FTopo.reset();
    FZipDir.reset();
}

void TOccData::Open(const std::string& ZipSourceName) {
    FZipDir->Open(ZipSourceName);
}

bool TOccData::TryOpen(const std::string& ZipSourceName) {
    return FZipDir->TryOpen(ZipSourceName);
}

// An archive error counts as a missing entry, so the caller makes the content anew instead of
// failing. Other exceptions pass through.
bool TOccData::TBase::HasEntry(const std::string& EntryName) {
    try {
        return FZipDir->FileExists(EntryName);
    } catch (const eSysZipDir&) {
        return false;
    }
}

void TOccData::SaveChanges() {
    FZipDir->Flush();
}

void TOccData::Close() {
    FZipDir->Close();
}

// The table is indexed by the ordinal of the scale without a range check: ordinal 4 gives 7.5,
// ordinal 8 the finest value, 1. A scale added to or moved within the enumeration needs the same
// change here.
double TOccData::GetTessDeflectionDeg(TTess::TScale Scale) {
    static constexpr double kDeflection[] = {0, 20, 15, 10, 7.5, 5, 3, 2, 1};
    return kDeflection[static_cast<int>(Scale)];
}

// ---- the shape ----

namespace {
const char* const ShapeEntry = "Shape\\Shape.brep";
const char* const ShapeStampEntry = "Shape\\Stamp";
} // namespace

void TOccData::SaveShape(const TTopoDS_Shape& Shape, const std::string& SourceStamp) {
    // The staged file is named by this process: two programs that load the same part at once
    // write their own.
    const std::string file = TempFileOf(SafeFormat("Shape\\%d.brep", {int64_t(getpid())}));
    // Removes the staged file on every way out, the throw below included. It is declared before
    // the write, so a half-written file goes as well.
    struct TRemove {
        const std::string& Name;
        ~TRemove() { DeleteFileQuiet(Name); }
    } remove{file};
    if (!TBRepTools::Write_(Shape, file)) {
        throw eMinor(SafeFormat("%s.%s: %s not written", {ClassName(), "SaveShape", file}));
    }
    // Both in one write of the archive, which replaces it whole: a stamp never stands beside
    // another shape than its own.
    FZipDir->AddFromFileAtFlush(ShapeEntry, file, TSysZipDir::cFast);
    TMemoryStream stamp;
    stamp.Write(SourceStamp.data(), static_cast<int64_t>(SourceStamp.size()));
    stamp.SetPosition(0);
    FZipDir->AddFromStream(ShapeStampEntry, stamp, TSysZipDir::cFast);
    // The staged shape is read during this call, so the file and its remover have to live until it
    // returns.
    FZipDir->Flush();
}

// An empty result stands for "no stamp", whether the entry is missing or the archive reports an
// error. HasShapeCache and LoadShape both rely on that.
std::string TOccData::ShapeStamp() {
    TMemoryStream stamp;
    try {
        if (!FZipDir->TryExtractToStream(ShapeStampEntry, stamp)) {
            return {};
        }
    } catch (const eSysZipDir&) {
        return {};
    }
    return stamp.DataString();
}

std::unique_ptr<TTopoDS_Shape> TOccData::LoadShape(const std::string& SourceStamp) {
    // An empty stamp is refused first: ShapeStamp also returns an empty string for a missing
    // entry, and the two would otherwise count as a match.
    if (SourceStamp.empty() || ShapeStamp() != SourceStamp) {
        return nullptr;
    }
    const std::string file = TempFileOf(SafeFormat("Shape\\%d.brep", {int64_t(getpid())}));
    struct TRemove {
        const std::string& Name;
        ~TRemove() { DeleteFileQuiet(Name); }
    } remove{file};
    try {
        if (!FZipDir->TryExtractToFile(ShapeEntry, file)) {
            return nullptr;
        }
    } catch (const eSysZipDir&) {
        return nullptr;
    }
    // An unreadable shape is logged and returned as null like a missing one, so the caller has one
    // case to handle: load the source.
    auto shape = TCommonReader::TryReadBrep(file);
    if (!shape) {
        GlobalLogger().Warn("%s.%s: %s unreadable (%s)",
                            {ClassName(), "LoadShape", file, TCommonReader::LastError()});
    }
    return shape;
}

// ---- TTess ----

std::string TOccData::TTess::EntryName(TScale TessScale) {
    // Ordinal 3 gives "Tess\Tess-3.xml". Renumbering the scales would make old archives answer
    // with another scale's entry; the scale name checked in LoadAndCheckHeader catches that.
    return SafeFormat("Tess\\Tess-%d.xml", {static_cast<int>(TessScale)});
}

bool TOccData::TTess::Exists(TScale TessScale) {
    return HasEntry(EntryName(TessScale));
}

void TOccData::TTess::Delete(TScale TessScale) {
    FZipDir->Delete(EntryName(TessScale));
}

// The reader borrows both the archive and Tess and loads straight into Tess, so both must outlive
// it.
std::unique_ptr<TReader> TOccData::TTess::CreateReader(TScale TessScale, TOccTesselation* Tess) {
    return std::make_unique<TReader>(FZipDir, TessScale, Tess);
}

void TOccData::TTess::Save(TScale TessScale, TOccTesselation& Tess,
                           const TSaveOwnerToXML& SaveOwnerToXML) {
    const std::string cls = ClassName();
    TOccTimingScope scope(cls, "Save");
    GlobalLogger().Info("%s.%s: %s", {cls, "Save", scope.Elapsed()});
    const int vertices = static_cast<int>(Tess.VertexList().size());
    GlobalLogger().Info("%s.%s.Doc.SaveToFileStream: vtxList.count=%d fcList.count=%d",
                        {cls, "Save", vertices, static_cast<int>(Tess.FaceList().size())});
    const std::string entry = EntryName(TessScale);
    std::unique_ptr<TStream> stream;
    std::string tempFile;
    // The vertex count stands in for the size of the XML: below the limit it is built in memory,
    // from the limit on in a temporary file. An empty tempFile marks the memory case in the rest
    // of the method.
    if (vertices < MemoryStreamLimit) {
        GlobalLogger().Info("%s.%s.Doc.SaveToMemoryStream: %s", {cls, "Save", entry});
        stream = std::make_unique<TMemoryStream>();
    } else {
        tempFile = TempFileOf(entry);
        GlobalLogger().Info("%s.%s.Doc.SaveToFileStream: %s", {cls, "Save", tempFile});
        stream = std::make_unique<TFileStream>(tempFile, fmCreate);
    }
    {
        // The block ends the document's life before the stream is handed on or released, as the
        // document writes into that stream.
        TSysXMLDocFast doc(TSysXMLDocument::mWriteIndent);
        doc.Connect(*stream, TSysXMLDocument::wmIndent);
        doc.CreateGroup("TessRoot");
        doc.SetItem("Class", Tess.ClassName());
        doc.SetItem("Scale", TEnum<TScale>::Name(TessScale));
        TSysXmlDocumentManager::SaveApplicationInfoToXML(doc);
        if (SaveOwnerToXML) {
            SaveOwnerToXML(doc);
        }
        Tess.Source().SaveToXML(doc);
        Tess.Loaded().SaveToXML(doc);
        Tess.SaveToXML(doc);
        doc.CloseGroup();
        doc.Disconnect();
    }
    GlobalLogger().Info("%s.%s.ZipDir.AddFromStream: %s %s", {cls, "Save", scope.Elapsed(), entry});
    // The tessellation of a large part is tens of megabytes: deflated at the fastest level,
    // and a staged one is read by the archive from its file instead of through memory.
    try {
        if (tempFile.empty()) {
            FZipDir->AddFromStream(entry, *stream, TSysZipDir::cFast);
        } else {
            // Closes the file first, so that the complete XML is on disk when the flush reads it
            // by name.
            stream.reset();
            FZipDir->AddFromFileAtFlush(entry, tempFile, TSysZipDir::cFast);
        }
        FZipDir->Flush();
    } catch (...) {
        // The stream is closed before its file is deleted, and the error goes on to the caller,
        // which decides whether a missing cache matters.
        stream.reset();
        if (!tempFile.empty()) {
            DeleteFileQuiet(tempFile);
        }
        throw;
    }
    stream.reset();
    // Once in the archive the staged copy is of no further use.
    if (!tempFile.empty()) {
        DeleteFileQuiet(tempFile);
    }
}

// ---- TReader ----

TReader::TReader(TSysZipDir* ZipDir, TScale TessScale, TOccTesselation* Tess)
    : FZipDir(ZipDir), FDoc(std::make_unique<TSysXMLDocFast>(TSysXMLDocument::mReadOnly)),
      FTess(Tess), FTessScale(TessScale) {}

TReader::~TReader() = default;

std::string TReader::StateAsString() const {
    return TEnum<TState>::Name(FState);
}

// Goes by the XML nesting and not by FState: a reader whose header check failed still has its root
// group open and needs Close.
bool TReader::IsOpen() const {
    return FDoc->Level() > 0;
}

// Errors end in trsOpenError instead of reaching the caller, so the state must be checked before
// reading on. A missing entry takes this way too. It does not go through Fail, which would turn
// the same exception into trsSewedChanged.
void TReader::Open() {
    TOccTimingScope scope(ClassName(), "Open");
    GlobalLogger().Info("%s.%s.begin", {ClassName(), "Open"});
    try {
        TMemoryStream stream;
        const std::string entry = TTess::EntryName(FTessScale);
        if (!FZipDir->TryExtractToStream(entry, stream)) {
            throw eOccTessDataMinor(
                SafeFormat("%s.%s.ZipDir: no %s", {ClassName(), "Open", ".xml"}));
        }
        GlobalLogger().Info("%s.%s.ZipDir.TrySaveToStream: %s %s",
                            {ClassName(), "Open", scope.Elapsed(), entry});
        stream.SetPosition(0);
        FDoc->LoadFromStream(stream);
        GlobalLogger().Info("%s.%s.LoadFromStream: %s", {ClassName(), "Open", scope.Elapsed()});
        FDoc->OpenGroup("TessRoot");
        FState = trsOpen;
    } catch (const std::exception& e) {
        FLastError = SafeFormat("%s: %s", {ClassName(), e.what()});
        GlobalLogger().Error(
            SafeFormat("%s.%s.exception %s", {ClassName(), "Open", scope.Elapsed()}), e);
        FState = trsOpenError;
    }
}

// The exception's class picks the state: a major one means another source, a minor one an outdated
// entry, anything else a load error. SmartLoad passes on whether the state is trsSourceChanged
// when it loads and sews the source, so the class thrown in a check matters.
void TReader::Fail(const std::exception& E) {
    FLastError = SafeFormat("%s: %s", {ClassName(), E.what()});
    if (dynamic_cast<const eOccTessDataMajor*>(&E)) {
        FState = trsSourceChanged;
    } else if (dynamic_cast<const eOccTessDataMinor*>(&E)) {
        FState = trsSewedChanged;
    } else {
        FState = trsTessLoadError;
    }
}

void TReader::LoadAndCheckHeader(const std::string& SourceFileName, int Rev) {
    try {
        TOccTimingScope scope(ClassName(), "LoadHeader");
        std::string cls;
        FDoc->TryGetItem("Class", cls);
        std::string scale;
        const std::string expected = TEnum<TScale>::Name(FTessScale);
        if (!FDoc->TryGetItem("Scale", scale) || scale != expected) {
            throw eOccTessDataMinor(SafeFormat("wrong scale %s, should be %s", {scale, expected}));
        }
        // A revision below 1 is let through; from 1 up to just below MinRevision the entry is
        // rejected as outdated.
        if (Rev >= 1 && Rev < MinRevision) {
            throw eOccTessDataMinor(SafeFormat("%s.%s: Revision %d<%d ist zu alt (%s)",
                                               {ClassName(), "LoadHeader", Rev, MinRevision, cls}));
        }
        // Fills FTess before the source name can be compared, since the name comes from this
        // header. After a failed check FTess therefore still holds the rejected header.
        FTess->LoadHeaderFromXML(*FDoc);
        GlobalLogger().Info("%s.%s.LoadHeader: %s", {ClassName(), "LoadHeader", scope.Elapsed()});
        const std::string stored = FTess->Source().FileName();
        // Folder and letter case are ignored: "a/part.stp" and "b/PART.stp" match, so a part moved
        // together with its archive keeps its tessellation.
        if (!SameText(ExtractFileName(stored), ExtractFileName(SourceFileName))) {
            throw eOccTessDataMajor(
                SafeFormat("%s.%s: Quelldatei geändert (alt: \"%s\", neu: \"%s\"",
                           {ClassName(), "LoadHeader", stored, SourceFileName}));
        }
        FState = trsHeaderOk;
    } catch (const std::exception& e) {
        Fail(e);
    }
}

// Reads on in the document where the header check stopped, so it needs trsHeaderOk. Failure shows
// in the state alone, which LoadCachedTess asks for afterwards.
void TReader::LoadData() {
    try {
        TOccTimingScope scope(ClassName(), "LoadData");
        FTess->LoadFromXML(*FDoc);
        GlobalLogger().Info("%s.%s.LoadFromXML: %s", {ClassName(), "LoadData", scope.Elapsed()});
        FState = trsDone;
    } catch (const std::exception& e) {
        Fail(e);
    }
}

void TReader::Close() {
    if (FDoc->Level() > 0) {
        FDoc->CloseGroup();
        // One CloseGroup must lead back to level 0, so code that reads below the root has to close
        // each group it opens.
        QV_ASSERT(FDoc->Level() == 0);
    }
}

// ---- TTopo ----

TOccData::TTopo::~TTopo() = default;

std::string TOccData::TTopo::EntryName(const std::string& ItemName) {
    return "Topo\\" + ItemName + ".stp";
}

std::string TOccData::TTopo::DoneEntryName() {
    return "Topo\\Done";
}

// Asks for the marker and not for faces: SaveIsolatedFaces adds it last, so a run that broke off
// counts as not done.
bool TOccData::TTopo::Exists() {
    return HasEntry(DoneEntryName());
}

void TOccData::TTopo::SaveIsolatedFaces(TOccTesselation& Tess) {
    const std::string cls = ClassName();
    std::vector<TOccTessFace*> faces;
    for (const auto& f : Tess.FaceList()) {
        faces.push_back(f.get());
    }
    // Largest first, so that the loop can stop at the first face that is too small: those after it
    // are no larger. Faces of equal area keep their order.
    std::stable_sort(faces.begin(), faces.end(),
                     [](TOccTessFace* A, TOccTessFace* B) { return A->AreaMM2() > B->AreaMM2(); });
    AppTempFile("Topo/", true);
    int failures = 0;
    for (size_t k = 0; k < faces.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        TOccFace* face = faces[k]->Face();
        if (!face) {
            continue;
        }
        const std::string entry = EntryName(face->LongName());
        // Already stored by an earlier run that did not reach the marker; the work goes on from
        // there.
        if (FZipDir->FileExists(entry)) {
            continue;
        }
        // The first MaxSmallFaces places are exempt from the area limit, so a part of tiny faces
        // still gets some isolated. With 100 faces and a stop at k = 60, the message reports 40.
        if (i > MaxSmallFaces && faces[k]->AreaMM2() < MinIsolatedAreaMM2) {
            GlobalLogger().Warn("%s.%s: %d Faces kleiner als %s mm² wurden nicht isoliert",
                                {cls, "SaveIsolatedTopo", static_cast<int>(faces.size() - k),
                                 FloatToStrTrim(MinIsolatedAreaMM2, 2)});
            break;
        }
        const std::string file = TempFileOf(entry);
        if (TStepWriter::Execute(file, face->Shape()) == TIFSelect_ReturnStatus::IFSelect_RetDone) {
            FZipDir->AddFromFile(entry, file);
        } else {
            ++failures;
            GlobalLogger().Warn("%s.%s: %s konnte nicht isoliert werden",
                                {cls, "SaveIsolatedTopo", face->LongName()});
        }
        DeleteFileQuiet(file);
    }
    if (failures > 0) {
        GlobalLogger().Warn("%s.%s: %d Faces konnten nicht isoliert werden",
                            {cls, "SaveIsolatedTopo", failures});
    }
    // The marker is added even if single faces failed, so the next load does not try those again.
    const std::string done = TempFileOf(DoneEntryName());
    SaveFileBytesAtomic(done, "");
    FZipDir->AddFromFile(DoneEntryName(), done);
    DeleteFileQuiet(done);
}

std::unique_ptr<TTopoDS_Shape> TOccData::TTopo::ExtractShape(const std::string& ItemName) {
    const std::string entry = EntryName(ItemName);
    const std::string file = TempFileOf(entry);
    // A closed archive opens on demand; one that was never opened fails the extraction.
    if (!FZipDir->TryExtractToFile(entry, file)) {
        DeleteFileQuiet(file);
        return nullptr;
    }
    std::unique_ptr<TTopoDS_Shape> shape;
    TCommonReader::TrySmartExecute(file, shape);
    DeleteFileQuiet(file);
    return shape;
}

// LongPattern with the Id names the entry: "face-%.4d" and 12 lead to "Topo\face-0012.stp". The
// file must hold exactly one shape of Kind, which both assertions check. Each successful call
// creates another item, also for an Id seen before; FOwnItems owns it, so the returned pointer
// must not be deleted or outlive this object.
template <class TItem, class TShape>
TItem* TOccData::TTopo::Recreate(const char* LongPattern, const char* ShortPattern,
                                 TTopAbs_ShapeEnum Kind, int Id) {
    auto shape = ExtractShape(SafeFormat(LongPattern, {Id}));
    if (!shape) {
        return nullptr;
    }
    auto ex = TTopExp_Explorer::Create(*shape, Kind, TTopAbs_ShapeEnum::TopAbs_SHAPE);
    QV_ASSERT(ex->More());
    auto item =
        std::make_unique<TItem>(this, static_cast<int>(FOwnItems.size()) + 1, Id, ShortPattern,
                                LongPattern, TShape::StaticClass(), ex->Current());
    ex->Next();
    QV_ASSERT(!ex->More());
    TItem* raw = item.get();
    FOwnItems.push_back(std::move(item));
    return raw;
}

TOccFace* TOccData::TTopo::RecreateFaceById(int Id) {
    return Recreate<TOccFace, TTopoDS_Face>("face-%.4d", "f%.3d", TTopAbs_ShapeEnum::TopAbs_FACE,
                                            Id);
}

TOccEdge* TOccData::TTopo::RecreateEdgeById(int Id) {
    return Recreate<TOccEdge, TTopoDS_Edge>("edge-%.4d", "e%.3d", TTopAbs_ShapeEnum::TopAbs_EDGE,
                                            Id);
}

TOccItem* TOccData::TTopo::RecreateTopoFace(TOccTessItemBase* Tess) {
    return RecreateFaceById(Tess->Id());
}

// An edge that belongs to faces yields the first of them, not the edge itself, so the caller must
// be ready for a TOccFace. An edge without faces is looked up under its own Id.
TOccItem* TOccData::TTopo::RecreateTopoEdge(TOccTessItemBase* Tess) {
    auto* edge = dynamic_cast<TOccTessEdge*>(Tess);
    QV_ASSERT(edge);
    if (!edge->FaceList().empty()) {
        return RecreateFaceById(edge->FaceList()[0]);
    }
    return RecreateEdgeById(edge->Id());
}

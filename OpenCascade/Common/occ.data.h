// The kernel cache beside a part source ("<source>.occdata", a zip archive): one tessellation
// document per scale, the part's faces as single STEP files, rebuilt one by one on demand, and
// the whole part's B-rep.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SysBase.h"
#include "SysXML.Base.h"
#include "SysZipDir.h"
#include "occ.structure.items.h"

class TOccTesselation;
class TOccTessItemBase;

class TOccData : public TObject {
    QV_CLASS(TOccData, TObject)
public:
    QV_EXCEPTIONS(TOccData);

    class TBase : public TObject {
        QV_CLASS(TBase, TObject)
    public:
        explicit TBase(TSysZipDir* ZipDir) : FZipDir(ZipDir) {}

    protected:
        // False also for an archive that cannot be read (one that could not be created in a
        // read-only folder): a cache that is not there holds nothing.
        bool HasEntry(const std::string& EntryName);
        TOccData* FOwner = nullptr;
        TSysZipDir* FZipDir;
    };

    class TTess : public TBase {
        QV_CLASS(TTess, TBase)
    public:
        // Coarse to fine.
        QV_NESTED_ENUM(TTess, TScale, tsNone, ts1, ts2, ts3, ts4, ts5, ts6, ts7, ts8)
        using TSaveOwnerToXML = std::function<void(TSysXMLDocument& Doc)>;

        // Reads one tessellation entry and checks it against its source; never raises.
        class TReader {
        public:
            QV_NESTED_ENUM(TReader, TState, trsNone, trsOpen, trsHeaderOk, trsDone, trsFirstError,
                           trsOpenError, trsSourceChanged, trsSewedChanged, trsTessLoadError,
                           trsLastError)
            // Documents of older revisions store the tessellation differently.
            static constexpr int MinRevision = 3198;

            TReader(TSysZipDir* ZipDir, TScale TessScale, TOccTesselation* Tess);
            ~TReader();
            TReader(const TReader&) = delete;
            TReader& operator=(const TReader&) = delete;

            void Open();
            // Rev: the application revision the caller read from the document.
            void LoadAndCheckHeader(const std::string& SourceFileName, int Rev);
            void LoadData();
            void Close();

            TSysXMLDocument& Doc() { return *FDoc; }
            TState State() const { return FState; }
            bool IsInErrorState() const { return FState >= trsFirstError; }
            std::string StateAsString() const;
            const std::string& LastError() const { return FLastError; }
            bool IsOpen() const;

        private:
            std::string ClassName() const { return "TOccData.TTess.TReader"; }
            void Fail(const std::exception& E);

            TSysZipDir* FZipDir;
            std::unique_ptr<TSysXMLDocument> FDoc;
            TOccTesselation* FTess;
            TScale FTessScale;
            TState FState = trsNone;
            std::string FLastError;
        };

        using TBase::TBase;
        bool Exists(TScale TessScale);
        void Delete(TScale TessScale);
        std::unique_ptr<TReader> CreateReader(TScale TessScale, TOccTesselation* Tess);
        // Replaces the entry of the scale.
        void Save(TScale TessScale, TOccTesselation& Tess, const TSaveOwnerToXML& SaveOwnerToXML);
        static std::string EntryName(TScale TessScale);
        // Fewer vertices than this are written in memory, more through a temporary file.
        static constexpr int MemoryStreamLimit = 500;
    };

    class TTopo : public TBase {
        QV_CLASS(TTopo, TBase)
    public:
        // Past this many faces, smaller faces than MinIsolatedAreaMM2 are left out.
        static constexpr int MaxSmallFaces = 500;
        static constexpr double MinIsolatedAreaMM2 = 5;

        using TBase::TBase;
        ~TTopo() override;
        bool Exists();
        // The faces of the tessellation's structure, largest first, each as its own entry.
        void SaveIsolatedFaces(TOccTesselation& Tess);
        // New items owned by the cache; null when there is no entry.
        TOccFace* RecreateFaceById(int Id);
        TOccEdge* RecreateEdgeById(int Id);
        TOccItem* RecreateTopoFace(TOccTessItemBase* Tess);
        TOccItem* RecreateTopoEdge(TOccTessItemBase* Tess);
        const std::vector<std::unique_ptr<TOccItem>>& OwnItems() const { return FOwnItems; }
        static std::string EntryName(const std::string& ItemName);
        static std::string DoneEntryName();

    private:
        std::unique_ptr<TTopoDS_Shape> ExtractShape(const std::string& ItemName);
        template <class TItem, class TShape>
        TItem* Recreate(const char* LongPattern, const char* ShortPattern, TTopAbs_ShapeEnum Kind,
                        int Id);
        std::vector<std::unique_ptr<TOccItem>> FOwnItems;
    };

    // The part's B-rep beside its tessellations, kept with the state of the source it was
    // made from (the caller's stamp): a fraction of the source's read for what needs the exact
    // shape again.
    void SaveShape(const TTopoDS_Shape& Shape, const std::string& SourceStamp);
    // Empty without a shape entry.
    std::string ShapeStamp();
    // Null without an entry of that stamp, or when the entry cannot be read.
    std::unique_ptr<TTopoDS_Shape> LoadShape(const std::string& SourceStamp);

    TOccData();
    ~TOccData() override;
    TOccData(const TOccData&) = delete;
    TOccData& operator=(const TOccData&) = delete;

    void Open(const std::string& ZipSourceName);
    // False when the archive cannot be created (a read-only folder); the reason is the
    // archive's LastError. Reading then finds nothing and writing raises.
    bool TryOpen(const std::string& ZipSourceName);
    void SaveChanges();
    void Close();
    static double GetTessDeflectionDeg(TTess::TScale Scale);

    bool Changed() const { return FChanged; }
    TTess& Tess() { return *FTess; }
    TTopo& Topo() { return *FTopo; }
    TSysZipDir& ZipDir() { return *FZipDir; }

private:
    std::unique_ptr<TSysZipDir> FZipDir;
    std::string FZipSourceName;
    std::string FZipChangeName;
    bool FChanged = false;
    std::unique_ptr<TTess> FTess;
    std::unique_ptr<TTopo> FTopo;
};

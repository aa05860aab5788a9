// Flex parts: parametric parts assembled at draw time from STL pieces (columns of any height,
// plates of any size), each piece welded once, cached in a ".flexbin" file and drawn through
// two compiled graphic objects, repeated along a fixed offset where the kind asks for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysCompilableGraphicObject.h"
#include "SysGenerics.h"
#include "SysMath.h"
#include "SysMatrix4D.h"
#include "SysRtti.h"
#include "SysTypes.h"

class TOpenFlexBase : public TObject {
    QV_CLASS(TOpenFlexBase, TObject)
public:
    QV_EXCEPTIONS(TOpenFlexBase);
    QV_NESTED_ENUM(TOpenFlexBase, TState, sfxNone, sfxPrepared, sfxValid, sfxError)
    QV_NESTED_ENUM(TOpenFlexBase, TSide, sdNone, sdXMin, sdXMax, sdYMin, sdYMax, sdZMin, sdZMax)
    // A set of sides, one bit per TSide.
    using TSides = std::uint32_t;
    static constexpr TSides SideBit(TSide S) { return TSides(1) << S; }
    static TSides Sides(std::initializer_list<TSide> List);

    // Gives a new compiled graphic object; the part owns it.
    using TCreator = std::function<TSysCompilableGraphicObject*()>;
    using TMode = TSysCompilableGraphicObject::TMode;

    // A welded point: position, mean normal and the number of normals merged.
    struct TPnt {
        TVector3D FP3 = ZeroVector3D;
        TVector3D FN3 = ZeroVector3D;
        int FCount = 0;
        const TVector3D& P3() const { return FP3; }
        // Positions with the translation, normals by the rotation part.
        void Transform(const TMatrix4D& M);
    };
    using TPntDictList = TSysVector3DDictionary<TPnt>;
    struct TTria {
        std::int32_t FIdx[3] = {0, 0, 0};
    };
    struct TEdge {
        std::int32_t FA = 0;
        std::int32_t FB = 0;
        int FCount = 0;
        // "%.3d-%.3d" of the smaller index, then the larger.
        static std::string Key(std::int32_t A, std::int32_t B);
    };

    struct TBinHeader {
        char Marker[8] = {'.', 'f', 'l', 'e', 'x', 'b', 'i', 'n'};
        double DateTime = 0;
        std::int32_t Revision = 1;
        double XLen = 0;
        double YWid = 0;
        double ZHei = 0;
    };

    // The ".flexbin" cache of one piece: where it lives, whether it is current, its lists.
    class TBinary : public TObject {
        QV_CLASS(TBinary, TObject)
    public:
        QV_EXCEPTIONS_NAMED("TOpenFlexBase.TBinary");
        static constexpr std::int32_t kRevision = 1;
        static constexpr int kHeaderSize = 48;
        static constexpr int kVertexSize = 48;

        TBinary() = default;
        // Chooses the cache file of the piece and whether it can be used.
        void Initialize(const std::string& SourceFN);
        // False when the load failed with this class's own error.
        bool TryLoadFromStream();
        void LoadFromStream();
        void SaveToStream();
        // The header and the four lists from Stream; every fault of the content raises eMinor.
        void ReadFrom(TStream& Stream);
        void WriteTo(TStream& Stream) const;

        bool Valid() const { return FValid; }
        const std::string& SourceFN() const { return FSourceFN; }
        TDateTime SourceDT() const { return FSourceDT; }
        const std::string& BinaryFN() const { return FBinaryFN; }
        TDateTime BinaryDT() const { return FBinaryDT; }
        void SetSourceDT(TDateTime Value) { FSourceDT = Value; }

        std::vector<TVertex3D> FTriaVtxList;
        std::vector<std::int32_t> FTriaIdxList;
        std::vector<TVertex3D> FEdgeVtxList;
        std::vector<std::int32_t> FEdgeIdxList;
        TBinHeader Header;

        // "flexbin/<name>.flexbin" under Folder, found without regard to case.
        static std::string CandidateName(const std::string& Folder, const std::string& SourceFN);

    private:
        // Sets FBinaryFN and FBinaryDT; true when the candidate exists and is current.
        bool CheckCandidate(const std::string& FileName, bool DeleteOutdated);

        bool FValid = false;
        std::string FSourceFN;
        TDateTime FSourceDT = 0;
        std::string FBinaryFN;
        TDateTime FBinaryDT = 0;
        std::string FAppDataFN;
    };

    // A piece's faces or lines kept in memory and drawn through the glx layer: what a
    // recording (the library entry the exports read) and a view without compiled objects draw.
    class TMeshObject : public TSysCompilableGraphicObject {
        QV_CLASS(TMeshObject, TSysCompilableGraphicObject)
    public:
        explicit TMeshObject(bool Lines);
        const std::vector<TVertex3D>& Vertices() const { return FVertices; }
        // Three a triangle, or two a line.
        const std::vector<std::int32_t>& Indices() const { return FIndices; }
        void CopyInto(TSysCompilableGraphicObject& Obj) const;

    protected:
        void OnDraw() override;
        // Picks go through the compiled objects or the library entry's records.
        void OnPick() override {}
        void OnAddVertex(const TVertex3D& Vertex, TObject* Attr) override;
        void OnAddLine(std::int32_t IdxI, std::int32_t IdxJ) override;
        void OnAddTriangle(std::int32_t IdxI, std::int32_t IdxJ, std::int32_t IdxK) override;
        void OnPrepare() override;

    private:
        bool FLines;
        std::vector<TVertex3D> FVertices;
        std::vector<std::int32_t> FIndices;
        int FDupMax = 0;
        TMatrix4D FDupTM;
    };

    // One piece of a part.
    class TItem : public TObject {
        QV_CLASS(TItem, TObject)
    public:
        QV_EXCEPTIONS_NAMED("TOpenFlexBase.TItem");
        TItem(TOpenFlexBase* _Owner, std::string _FileName, std::string _Params, TSides _Filter);
        ~TItem() override;

        TOpenFlexBase* Owner() const { return FOwner; }
        const std::string& FileName() const { return FFileName; }
        const std::string& Params() const { return FParams; }
        TSides Filter() const { return FFilter; }
        int DupMax() const { return FDupMax; }
        const TSysPointStatRec& PointStat() const { return FPointStat; }
        double XLen() const { return FXLen; }
        double YWid() const { return FYWid; }
        double ZHei() const { return FZHei; }
        const TPntDictList& PDictList() const { return FPDictList; }
        const std::vector<TTria>& TriaList() const { return FTriaList; }
        const std::vector<TEdge>& EdgeList() const { return FEdgeList; }
        TSysCompilableGraphicObject* FacesObj() const { return FFacesObj.get(); }
        TSysCompilableGraphicObject* EdgesObj() const { return FEdgesObj.get(); }
        bool CGOReady() const;
        std::string InfoStr() const;

        // Takes both objects and builds them, from the mesh or from the cache when it is
        // current.
        void SetCGO(TSysCompilableGraphicObject* Faces, TSysCompilableGraphicObject* Edges);
        // The mesh kept in memory, built once (from the cache when it is current).
        void BuildMesh();
        bool MeshReady() const { return FMeshFaces != nullptr; }
        const TMeshObject* MeshFaces() const { return FMeshFaces.get(); }
        const TMeshObject* MeshEdges() const { return FMeshEdges.get(); }
        void DrawCmp(TMode Mode, const TSysVisuSettings* VisuSettings, std::int32_t DupCount);
        void DrawStd();

        // Reading, welding and dumping; public for the tools that inspect a piece.
        void ReadSTL();
        void AddFacet(const TVector3D& A, const TVector3D& B, const TVector3D& C,
                      const TVector3D& N);
        void ApplyParams();
        TSides SideFlags(const TVector3D& P) const;
        void Dump(TBinary& Bin);

    private:
        void InitCGO(TSysCompilableGraphicObject& Faces, TSysCompilableGraphicObject& Edges);
        void DumpInto(TBinary& Bin, TSysCompilableGraphicObject& Faces,
                      TSysCompilableGraphicObject& Edges);
        std::int32_t Weld(const TVector3D& P, const TVector3D& N);
        void CountEdge(std::int32_t A, std::int32_t B);
        void RebuildStat();

        TOpenFlexBase* FOwner;
        std::string FFileName;
        std::string FParams;
        TSides FFilter;
        int FDupMax = 1;
        TSysPointStatRec FPointStat;
        double FXLen = 0;
        double FYWid = 0;
        double FZHei = 0;
        TPntDictList FPDictList;
        std::vector<TTria> FTriaList;
        // The edges in the order first used, found by their key.
        std::vector<TEdge> FEdgeList;
        std::unordered_map<std::string, std::int32_t> FEdgeDict;
        std::unique_ptr<TSysCompilableGraphicObject> FFacesObj;
        std::unique_ptr<TSysCompilableGraphicObject> FEdgesObj;
        std::unique_ptr<TMeshObject> FMeshFaces;
        std::unique_ptr<TMeshObject> FMeshEdges;
    };
    using TGroup = std::vector<std::unique_ptr<TItem>>;

    TOpenFlexBase() = default;
    ~TOpenFlexBase() override;

    // The cached part of Key, or a new one of the kind "Kind=" of Params (default "Std") with
    // the piece pattern "Flex/<Flex>.stl" in the resources folder.
    static TOpenFlexBase* FindOrCreate(const std::string& Key, const std::string& Flex,
                                       const std::string& Params);
    // A new part of the kind named (without regard to case); Std for any other name.
    static std::unique_ptr<TOpenFlexBase> CreateKind(const std::string& Kind);

    bool Init(const std::string& _KeyName, const std::string& _FileName,
              const std::string& _BaseParams);

    const std::string& KeyName() const { return FKeyName; }
    const std::string& FileName() const { return FFileName; }
    const std::string& BaseParams() const { return FBaseParams; }
    TState State() const { return FState; }
    const TGroup& Group() const { return FGroup; }
    double ZHeight() const;
    bool DoApplyTMS() const;
    bool DoNormalize() const;

    // Prepared parts only: every piece gets its compiled objects from Creator.
    void Validate(const TCreator& Creator);
    // Every piece's mesh kept in memory, for the recordings the exports read and for a view
    // that cannot compile; false (logged, the part then in error) when a piece cannot be read.
    bool BuildMeshes();
    bool MeshesReady() const;
    void DrawFaces(const std::string& Params, const TSysVisuSettings* VisuSettings);
    void DrawEdges(const std::string& Params, const TSysVisuSettings* VisuSettings);

    const std::string& CurrParams() const { return FCurrParams; }
    const TSysVisuSettings* CurrVisuSettings() const { return FCurrVisuSettings; }

protected:
    void SetState(TState Value) { FState = Value; }
    // The kind's pieces.
    virtual void DoSetup() = 0;
    virtual void DoValidate(const TCreator& Creator);
    virtual void DoBuildMeshes();
    // The kind's preparation from the current parameters.
    virtual void DoPrepare() {}
    virtual void DoDraw(TMode Mode) = 0;

    // Adds the piece of the pattern with Suffix (or the pattern itself without one). A piece
    // that does not exist is dropped; a required one is recorded as missing, and Init fails.
    bool AddPiece(const std::string& Suffix, const std::string& ItemParams, TSides Filter,
                  bool Required = true);
    TItem& Piece(int Index) const;
    void AddTestPiece(std::unique_ptr<TItem> Item) { FGroup.push_back(std::move(Item)); }

    // "DupMax=<n> DupTM=<axis><pitch>".
    static std::string DupParams(int DupMax, char Axis, double Pitch);
    // The uniform scale of Raster over Base (1 unless both are positive).
    double RasterScale() const;
    double BaseValue() const;
    double CurrFloat(const std::string& Item, double Default = 0) const;
    // The piece once, or Count times in calls of at most its DupMax, moving the kernel by
    // each call's count times Pitch along Axis.
    void DrawRun(TItem& Item, TMode Mode, int Count, char Axis, double Pitch);
    void DrawOnce(TItem& Item, TMode Mode) { Item.DrawCmp(Mode, FCurrVisuSettings, 1); }
    // Inside a pushed matrix, scaled by X, Y, Z.
    void DrawStretched(TItem& Item, TMode Mode, double X, double Y, double Z);
    // Through the draw transform tracker for the kinds that say so, else the kernel.
    virtual bool TrackedMoves() const { return false; }
    void Move(char Axis, double D);
    void Scale(double X, double Y, double Z);
    void RotateZ90();

    std::string FKeyName;
    std::string FFileName;
    std::string FBaseParams;

private:
    void Draw(TMode Mode, const std::string& Params, const TSysVisuSettings* VisuSettings);

    TState FState = sfxNone;
    TGroup FGroup;
    std::vector<std::string> FMissing;
    std::string FCurrParams;
    const TSysVisuSettings* FCurrVisuSettings = nullptr; // only while drawing
};

// Std: the pattern file itself, stretched from Bottom to Top.
class TOpenFlexData : public TOpenFlexBase {
    QV_CLASS(TOpenFlexData, TOpenFlexBase)
protected:
    void DoSetup() override;
    void DoDraw(TMode Mode) override;
};

// Columns of a bottom, repeated middle pieces and a top.
class TOpenFlexStack : public TOpenFlexBase {
    QV_CLASS(TOpenFlexStack, TOpenFlexBase)
protected:
    // Base, or the height of the piece at MidIndex without Raster or Base.
    double Pitch(int MidIndex) const;
    // Draws the piece Count times (a run for repeated pieces) and moves up by its height.
    void DrawUp(TItem& Item, TMode Mode, int Count, double Pitch);
};

class TOpenFlexStack3 : public TOpenFlexStack {
    QV_CLASS(TOpenFlexStack3, TOpenFlexStack)
protected:
    void DoSetup() override;
    void DoDraw(TMode Mode) override;
};

class TOpenFlexStack5 : public TOpenFlexStack {
    QV_CLASS(TOpenFlexStack5, TOpenFlexStack)
protected:
    void DoSetup() override;
    void DoDraw(TMode Mode) override;
};

// A column drawn along the characters of the item "Pattern".
class TOpenFlexPattern : public TOpenFlexBase {
    QV_CLASS(TOpenFlexPattern, TOpenFlexBase)
protected:
    void DoSetup() override;
    void DoDraw(TMode Mode) override;
};

// Plates: a border of corners and edge strips around fill cells.
class TOpenFlexRectDreprecated : public TOpenFlexBase {
    QV_CLASS(TOpenFlexRectDreprecated, TOpenFlexBase)
protected:
    bool TrackedMoves() const override { return true; }
    void DoSetup() override;
    void DoPrepare() override;
    void DoDraw(TMode Mode) override;
    double FXLen = 0;
    double FYWid = 0;
};

// Plates of 5 x 5 cells "A1" .. "E5".
class TOpenFlexRect1 : public TOpenFlexRectDreprecated {
    QV_CLASS(TOpenFlexRect1, TOpenFlexRectDreprecated)
protected:
    void DoSetup() override;
    void DoDraw(TMode Mode) override;
};

// Perforated plates: a stretched frame around a grid of holes and bars.
class TOpenFlexRect2 : public TOpenFlexBase {
    QV_CLASS(TOpenFlexRect2, TOpenFlexBase)
protected:
    bool TrackedMoves() const override { return true; }
    void DoSetup() override;
    void DoPrepare() override;
    void DoDraw(TMode Mode) override;

private:
    double FBR = 0, FBB = 0, FBD = 0, FBA = 0;
    double FXLen = 0, FYWid = 0, FZHei = 0, FXOffs = 0, FYOffs = 0;
    int FNX = 0, FNY = 0;
};

// Columns whose top is stretched to end exactly at the height.
class TOpenFlexKolbrin : public TOpenFlexBase {
    QV_CLASS(TOpenFlexKolbrin, TOpenFlexBase)
protected:
    void DoSetup() override;
    void DoDraw(TMode Mode) override;
};

// The cache of all parts (module start to module end).
void OpenFlexDataInitialize();
void OpenFlexDataFinalize();
int OpenFlexCacheCount();

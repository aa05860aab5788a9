// The kernel part object: one shape with its structure tree, its tessellation and the state of
// that tessellation, the cache file beside its source, and its visual settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "SysBase.h"
#include "SysTypes.h"
#include "occ.data.h"
#include "occ.statistics.h"
#include "occ.structure.h"
#include "occ.tess.base.h"

class TOccObject : public TObject {
    QV_CLASS(TOccObject, TObject)
public:
    QV_EXCEPTIONS(TOccObject);
    QV_NESTED_ENUM(TOccObject, TTessMode, tmNone, tmLoad, tmCreate, tmSmart)
    QV_NESTED_ENUM(TOccObject, TStrucLoad, slNever, slForPlainTessOnly, slForSewedTessOnly,
                   slAlways, slSmart)
    QV_NESTED_ENUM(TOccObject, TSmartLoadResult, slNone, slLoad, slTess, slFail)
    QV_NESTED_ENUM(TOccObject, TTessState, tessExists, tessLoaded, tessExternal, tessError)
    using TTessDict = std::unordered_map<TOccItem*, TOccTessItem*>;

    // One bit per TTessState.
    class TTessStateSet {
    public:
        bool Contains(TTessState S) const { return (FBits >> S) & 1u; }
        void Include(TTessState S) { FBits |= 1u << S; }
        void Exclude(TTessState S) { FBits &= ~(1u << S); }
        bool Empty() const { return FBits == 0; }
        void Clear() { FBits = 0; }

    private:
        unsigned FBits = 0;
    };

    explicit TOccObject(const std::string& Name = "", bool OwnsVisuSettings = false);
    ~TOccObject() override;
    TOccObject(const TOccObject&) = delete;
    TOccObject& operator=(const TOccObject&) = delete;

    // The settings of every object that owns none ("vs-default", blue).
    static TSysVisuSettings* DefaultVisuSettings();
    // An edge whose face angle reaches this (one degree) counts as sharp.
    static double SharpEdgeAngleRad();

    int32_t Id() const { return FId; }
    // The name, or "Id=<id> Filename=<file name without folder>" for an unnamed object.
    std::string GetName() const;
    std::string Name() const { return GetName(); }
    void SetName(const std::string& Value) { FName = Value; }
    TObject* Owner() const { return FOwner; }
    void SetOwner(TObject* Value) { FOwner = Value; }
    const std::string& FileName() const { return FFileName; }
    const std::string& LoadName() const { return FLoadName; }
    TSysVisuSettings* VisuSettings() const { return FVisuSettings; }
    bool OwnsVisuSettings() const { return FOwnsVisuSettings; }
    void Initialize(const std::string& Name, TSysVisuSettings* Visu);
    void AssignVisuSettings(TSysVisuSettings* VisuSettings, bool OwnsVisuSettings);

    TTopoDS_Shape* Shape() const { return FShape.get(); }
    TOccStructure& Structure() { return FStructure; }
    TOccTesselation& Tesselation() { return FTesselation; }
    // The caller keeps the handle it passes; an equal shape changes nothing.
    void AssignShape(const TTopoDS_Shape* Shape);
    void AssignShape(const TTopoDS_Shape& Shape) { AssignShape(&Shape); }
    void Assign(const TOccObject* Value) { AssignShape(Value ? Value->Shape() : nullptr); }
    void Clear() { AssignShape(nullptr); }
    void Move(TMatrix TM);
    // The transformation-sequence text ("RZ90 X10"), formatted with Args first when given.
    void Move(std::string_view TMSeq);
    void Move(std::string_view TMSeq, TVarRecs Args);
    // The shape's location; setting it places the shape there.
    TMatrix GetTM() const;
    void SetTM(TMatrix Value);

    // Reads STEP, IGES or STL; an unnamed object takes the file's base name. False leaves the
    // object unchanged.
    bool LoadFromFile(const std::string& FileName);
    // STEP or STL by the extension; on success FileName becomes the object's file.
    bool SaveToFile(const std::string& FileName);
    bool LoadAndSewFromFile(const std::string& FileName, bool ForceSew);
    // The sewing result ".sewed.stp" beside SourceFN with its markers ".sewed.done" (nothing
    // to sew) and ".sewed.failed"; ResFN names the file to load. True when it was written now.
    static bool CreateSewedFile(const std::string& SourceFN, const TTopoDS_Shape* Shape,
                                bool ForceSave, std::string& ResFN);
    // Colour and group of the structure items from "<file>.ini"; the number of sections found.
    int LoadAttributes(const std::string& FileName);
    void SetFileName(const std::string& FileName);
    void SetLoadName(const std::string& FileName) { FLoadName = FileName; }
    static TOccData::TTess::TScale GetDefaultTessScale(const std::string& FileName);

    TOccData::TTess::TScale TessScale() const { return FTessScale; }
    void SetTessScale(TOccData::TTess::TScale Value) { FTessScale = Value; }
    TTessStateSet TessState() const { return FTessState; }
    const std::string& TessErrorText() const { return FTessErrorText; }
    void InvalidateTess();
    bool TryValidateTess();
    void ValidateTess() { TryValidateTess(); }
    bool TryLoadExternalTesselation();
    bool ExistsExternalTess();
    void DeleteExternalTess();
    void IncludeTessState(TTessState State);
    void SetTessError(std::string_view Fmt, TVarRecs Args);
    void ClearTessError();
    // The cache beside FileName, opened on first use; null while FileName names no file.
    TOccData* GetData();
    TSysPointStatRec GetTessBox();
    void BuildTessDict();
    void FreeTessDict() { FTessDict.reset(); }
    TTessDict* TessDict() const { return FTessDict.get(); }
    void AttachTopoRecreation();
    void BindTessFacesToStructure();
    // False, binding nothing, when the tessellation's faces are not the structure's (a cache
    // of another state of the source under its name).
    bool TryBindTessFacesToStructure();
    std::unique_ptr<TOccEdgeStatList> CreateEdgeStatList();

    // The first face surface in kernel order that the view ray meets (untrimmed).
    bool OnPickSurface(const TVertex3D& ViewVertex, TVertex3D& Res);
    // The last point along the view axis where it meets the shape.
    bool OnPickFace(const TVertex3D& ViewVertex, TVertex3D& Res);
    // The tessellation edge whose structure edge lies nearest P3, strictly below MaxDist; ties
    // keep the earlier edge. P3 is taken in the shape's own frame.
    bool SelectEdge(const TVector3D& P3, double MaxDist, TOccTessEdge*& ResEdge);

    // Every face, wire and edge as "<short name>.stp" in folder Root.
    void DumpShapes(const std::string& Root);
    void DumpStructure(const std::string& FN);
    // The shape to fn with its structure beside it (".struc.txt"); only the STEP file when
    // that fails.
    static void Dump(const TTopoDS_Shape& Shape, const std::string& fn);
    // A kernel plane kept alive by a handle after its wrapper is gone; raises eSevere
    // "N=.. E=.. Msg=.." when the kernel fails it.
    static void CheckKernelHandles();

    // Loading for display through the cache; see the policies of TStrucLoad and TTessMode.
    TSmartLoadResult SmartLoad(const std::string& FileName, TStrucLoad StrucLoad,
                               TTessMode TessMode, TOccData::TTess::TScale TessScale);
    // The shape with its sewing marker and a fresh cache; only this file's own cache and
    // marker files are deleted first.
    void SmartSave(const std::string& FileName, bool IsolatedFaces, TTessMode TessMode,
                   TOccData::TTess::TScale TessScale);
    void SmartTess(const std::string& FileName, TOccData::TTess::TScale InitialScale);
    // The shape as a B-rep in the cache beside its tessellations, with the state of the source
    // it came from: what needs the exact shape of a large part again reads it there in a
    // fraction of the source's read. Unwritable, it is only logged.
    void SaveShapeCache(const TTopoDS_Shape& Shape);
    bool HasShapeCache();
    // The cache's shape while the source is as it was written from; null otherwise.
    std::unique_ptr<TTopoDS_Shape> LoadShapeCache();
    void SaveOwnerToXML(TSysXMLDocument& Doc);
    void LoadOwnerFromXML(TSysXMLDocument& Doc);

    int32_t DrawFaceMaxFaceId() const { return FDrawFaceMaxFaceId; }
    void SetDrawFaceMaxFaceId(int32_t Value) { FDrawFaceMaxFaceId = Value; }
    const TMatrix& DrawTM() const { return FDrawTM; }
    void SetDrawTM(const TMatrix& Value) { FDrawTM = Value; }

    // 0: the context cannot compile; 1: already prepared; 2: prepared now.
    int CheckAndPrepareCompilable(TOccDrawContext& Context);
    // VisibleCount >= 0 draws only the first that many visible faces, the last highlighted.
    void DrawFaces(TOccDrawContext& Context, int VisibleCount = -1);
    void DrawEdges(TOccDrawContext& Context);
    void DrawItem(TOccTessItem* Item, TOccDrawContext& Context,
                  const TSysVisuSettings* VisuSettings);
    void DrawItem(TOccItem* Item, TOccDrawContext& Context, const TSysVisuSettings* VisuSettings);
    void DrawCaptions(TOccDrawContext&) {}
    TSysCompilableGraphicObject* FacesObject() const { return FFacesObject.get(); }
    TSysCompilableGraphicObject* EdgesObject() const { return FEdgesObject.get(); }
    TSysCompilableGraphicObject* LinesObject() const { return FLinesObject.get(); }

protected:
    void MakeTesselation();
    void CreateTess(TOccData::TTess::TScale Scale);
    bool TrySewShape();
    bool LoadCachedTess(TOccData::TTess::TReader& Reader);

private:
    int32_t FId;
    std::string FName;
    TObject* FOwner = nullptr;
    std::string FFileName;
    std::string FLoadName;
    TSysVisuSettings* FVisuSettings = nullptr;
    bool FOwnsVisuSettings;
    TOccData::TTess::TScale FTessScale = TOccData::TTess::tsNone;
    TTessStateSet FTessState;
    std::string FTessErrorText;
    int32_t FDrawFaceMaxFaceId = 0;
    std::unique_ptr<TTopoDS_Shape> FShape;
    TOccStructure FStructure;
    TOccTesselation FTesselation;
    std::unique_ptr<TTessDict> FTessDict;
    std::unique_ptr<TOccData> FData;
    TMatrix FDrawTM = IdentityMatrix;
    // The tessellation items point into these; freed with the tessellation.
    std::unique_ptr<TSysCompilableGraphicObject> FFacesObject;
    std::unique_ptr<TSysCompilableGraphicObject> FEdgesObject;
    std::unique_ptr<TSysCompilableGraphicObject> FLinesObject;
    void FreeCompilables();
};

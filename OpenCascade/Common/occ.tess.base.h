// The display model of a kernel part: faces as triangle fans over shared point groups, their
// mesh lines, edges as polylines, vertices as points, each numbered like its structure node.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "RtlDateTime.h"
#include "SysBase.h"
#include "SysMath.h"
#include "SysXML.Base.h"
#include "SysCompilableGraphicObject.h"
#include "occ.structure.items.h"
#include "occ.tools.props.h"
#include "occ.types.h"

class eOccTesselation : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eOccTesselation"; }
};
class eOccTessDataMajor : public eOccTesselation {
public:
    using eOccTesselation::eOccTesselation;
    std::string ClassName() const override { return "eOccTessDataMajor"; }
};
class eOccTessDataMinor : public eOccTesselation {
public:
    using eOccTesselation::eOccTesselation;
    std::string ClassName() const override { return "eOccTessDataMinor"; }
};

class TOccTesselation;
class TOpenBinaryIndexedFaceSet3D;
class TOpenBinaryIndexedLineSet3D;

class TOccTessItemBase : public TObject {
    QV_CLASS(TOccTessItemBase, TObject)
public:
    using TRecreateTopoFunction = std::function<TOccItem*(TOccTessItemBase* Tess)>;
    using TDrawBegin = std::function<void()>;
    using TDrawItem = std::function<void(const TVertex3D& Vertex, TObject* Props)>;
    using TDrawEnd = std::function<void()>;
    using TGetVertex3D = std::function<void(int I, TVertex3D& Vertex, TObject*& Attributes)>;

    // A list of integers; AsString is the comma-separated text of the cache file.
    class TIntList : public std::vector<int32_t> {
    public:
        using std::vector<int32_t>::vector;
        virtual ~TIntList() = default;
        std::string AsString() const;
        // Fields split at ","; an empty field is 0, a trailing comma adds nothing.
        void SetAsString(const std::string& Value);
        virtual const char* ListClassName() const { return "TIntList"; }
    };

    // A polyline: 1-based point numbers into one point group.
    class TPoly : public TIntList {
    public:
        using TIntList::TIntList;
        const char* ListClassName() const override { return "TPoly"; }
        using TExec = std::function<void(int A, int B)>;
        void Draw(const TGetVertex3D& OnGetVertex3D, const TDrawBegin& OnBegin,
                  const TDrawItem& OnVertex, const TDrawEnd& OnEnd) const;
        // Consecutive pairs, 0-based.
        void ForEachLine(const TExec& Exec) const;
    };

    // A triangle fan: the centre first, each further consecutive pair closing a triangle.
    class TTriaFan : public TIntList {
    public:
        using TIntList::TIntList;
        const char* ListClassName() const override { return "TTriaFan"; }
        using TExec = std::function<void(int A, int B, int C)>;
        void Draw(const TGetVertex3D& OnGetVertex3D, const TDrawBegin& OnBegin,
                  const TDrawItem& OnVertex, const TDrawEnd& OnEnd) const;
        // The triangles, 0-based.
        void ForEachTriangle(const TExec& Exec) const;
    };

    class TPolyList {
    public:
        // The polylines' texts joined by ";"; reading replaces the content.
        std::string AsString() const;
        void SetAsString(const std::string& Value);
        void Add(std::unique_ptr<TPoly> Item);
        bool AddNewWire(int I, int J, int K);
        bool AddToWire(int I, int J, bool DoCreate);
        void Clear();
        void FinalizeAdd() { FDict.clear(); }
        int Count() const { return static_cast<int>(FList.size()); }
        TPoly& operator[](int Idx) const { return *FList.at(Idx); }
        auto begin() const { return FList.begin(); }
        auto end() const { return FList.end(); }

    private:
        bool TryMerge(int A, int B);
        void Register(TPoly* Poly);
        std::vector<std::unique_ptr<TPoly>> FList;
        std::unordered_map<int, TPoly*> FDict;
        bool FDictBuilt = false;
    };

    class TTriaFanList {
    public:
        std::string AsString() const;
        void SetAsString(const std::string& Value);
        // Two 32-bit numbers in one value, the second in the high half.
        static uint64_t TKey(int32_t A, int32_t B) {
            return static_cast<uint32_t>(A) |
                   (static_cast<uint64_t>(static_cast<uint32_t>(B)) << 32);
        }
        void Add(std::unique_ptr<TTriaFan> Item) { FList.push_back(std::move(Item)); }
        bool AddNewTriaFan(int I, int J, int K);
        bool AddToTriaFan(int I, int J, int K);
        void Clear();
        void FinalizeAdd() { FDict.clear(); }
        int Count() const { return static_cast<int>(FList.size()); }
        TTriaFan& operator[](int Idx) const { return *FList.at(Idx); }
        auto begin() const { return FList.begin(); }
        auto end() const { return FList.end(); }

    private:
        void Register(TTriaFan* Fan);
        std::vector<std::unique_ptr<TTriaFan>> FList;
        std::unordered_map<uint64_t, TTriaFan*> FDict;
        bool FDictBuilt = false;
    };

    ~TOccTessItemBase() override = default;

    TObject* Owner() const { return FOwner; }
    int Id() const { return FId; }
    TOccItem* GetParent();
    TOccItem* Parent() { return GetParent(); }
    void SetParent(TOccItem* Value);
    const TRecreateTopoFunction& RecreateTopoFunction() const { return FRecreateTopoFunction; }
    void SetRecreateTopoFunction(TRecreateTopoFunction F) { FRecreateTopoFunction = std::move(F); }
    void Clear() { ClearData(); }
    virtual void ClearData() = 0;
    // The element XMLName with Id (when above 0) and the item's data.
    void SaveToXML(TSysXMLDocument& Doc);
    void LoadFromXML(TSysXMLDocument& Doc);
    // Reads from the element the enumerator stands on, or moves to the next one.
    bool LoadFromXML(TSysXMLDocument::TEnumerator& Enum);
    virtual void WriteDataToXML(TSysXMLDocument& Doc) = 0;
    virtual void ReadDataFromXML(TSysXMLDocument& Doc) = 0;
    // The class name from its 9th character on ("TOccTessFace" gives "Face").
    virtual std::string XMLName() const;
    std::string XMLListName() const { return XMLName() + "List"; }

protected:
    // Items belong to a tessellation; a tessellation to a part object (or to nobody while
    // no part object exists).
    TOccTessItemBase(TObject* Owner, TOccItem* Parent, int Id, bool IsTesselation);

private:
    TObject* FOwner;
    TOccItem* FParent;
    int FId;
    TRecreateTopoFunction FRecreateTopoFunction;
};

class TOccTessPoint : public TObject {
    QV_CLASS(TOccTessPoint, TObject)
public:
    TOccTessPoint(const TVertex3D& Vertex, double UVal, double VVal)
        : FVertex(Vertex), FUVal(UVal), FVVal(VVal) {}
    const TVertex3D& V() const { return FVertex; }
    const TVector3D& P() const { return FVertex.P; }
    const TVector3D& N() const { return FVertex.N; }
    double UVal() const { return FUVal; }
    double VVal() const { return FVVal; }
    TOccSurfacePropsObj* Props();
    void AssignProps(const TOccSurfaceProps::TRes& Val) { Props()->Assign(Val); }
    void Clear();

private:
    TVertex3D FVertex;
    double FUVal;
    double FVVal;
    std::unique_ptr<TOccSurfacePropsObj> FProps;
};

class TOccTessPointGroup : public TOccTessItemBase {
    QV_CLASS(TOccTessPointGroup, TOccTessItemBase)
public:
    using TExec = std::function<void(const TVertex3D& Vertex, TObject* Props)>;
    TOccTessPointGroup(TObject* Owner, TOccItem* Parent, int Id)
        : TOccTessItemBase(Owner, Parent, Id, false) {}
    int Add(const TVertex3D& VV, double UVal = 0, double VVal = 0);
    int Count() const { return static_cast<int>(FList.size()); }
    const TVertex3D& GetItems(int Idx) const { return FList.at(Idx - 1)->V(); }
    TOccTessPoint* GetPoints(int Idx) const { return FList.at(Idx - 1).get(); }
    void Draw(const TDrawBegin& OnBegin, const TDrawItem& OnVertex, const TDrawEnd& OnEnd);
    void ForEachPoint(const TExec& Exec, const TMatrix& TM);
    void ClearData() override { FList.clear(); }
    void WriteDataToXML(TSysXMLDocument& Doc) override;
    void ReadDataFromXML(TSysXMLDocument& Doc) override;
    // The point's vertex and properties, for fans and polylines.
    TGetVertex3D VertexGetter();

private:
    std::vector<std::unique_ptr<TOccTessPoint>> FList;
};

class TOccTessItem : public TOccTessItemBase {
    QV_CLASS(TOccTessItem, TOccTessItemBase)
public:
    QV_NESTED_ENUM(TOccTessItem, TDynamicAttr, aPreselected, aSelected, aVisible)

    void Init(const TOccItem::TAttr& StaticAttr) { FStaticAttr = StaticAttr; }
    bool GetAttribute(TDynamicAttr A) const { return (FAttributes & (1u << A)) != 0; }
    void SetAttribute(TDynamicAttr A, bool Value);
    bool Preselected() const { return GetAttribute(aPreselected); }
    bool Selected() const { return GetAttribute(aSelected); }
    bool Visible() const { return GetAttribute(aVisible); }
    const TOccItem::TAttr& StaticAttr() const { return FStaticAttr; }
    TOccItem::TAttr& StaticAttr() { return FStaticAttr; }
    bool TryPerpendic(const TVertex3D& Vertex, const TMatrix& TM, TVertex3D& Res);

protected:
    using TOccTessItemBase::TOccTessItemBase;
    virtual bool TryPerpendicIntern(const TVertex3D& ViewDir, const TMatrix& TM, TVertex3D& Res);

private:
    uint32_t FAttributes = 1u << aVisible;
    TOccItem::TAttr FStaticAttr;
};

class TOccTessPointGroupItem : public TOccTessItem {
    QV_CLASS(TOccTessPointGroupItem, TOccTessItem)
public:
    ~TOccTessPointGroupItem() override;
    void Init(TOccTessPointGroup* PointGroup, const TOccItem::TAttr& StaticAttr);
    TOccTessPointGroup* PointGroup() const { return FPointGroup; }
    uint32_t PickId() const { return FPickId; }
    const TSysPointStatRec& Box() const { return FBox; }
    TSysCompilableGraphicObject* CompilableObject() const { return FCompilableObject; }
    bool OwnsCompilableObject() const { return FOwnsCompilableObject; }
    // Lets go of the compiled object (freed when owned), so it may be prepared anew.
    void ReleaseCompilableObject();

protected:
    TOccTessPointGroupItem(TObject* Owner, TOccItem* Parent, int Id);
    void MakeBoxFromPointGroup();
    void WritePointGroup(TSysXMLDocument& Doc) const;
    void ReadPointGroup(TSysXMLDocument& Doc);
    // Point numbers read from a file lie in the item's point group, else eOccTesselation.
    void CheckPointNumbers(const TIntList& List) const;
    void SetBox(const TSysPointStatRec& Box) { FBox = Box; }
    // Takes the shared object, or a new one of the context's that the item owns.
    TSysCompilableGraphicObject& TakeCompilableObject(TOccDrawContext& Context,
                                                      TSysCompilableGraphicObject* Obj);
    // The group's points into Target once per group, with the item's colour and pick id.
    void AddGroupVertices(TSysCompilableGraphicObject& Target);
    // Compiled drawing: an owned object draws itself, a shared one is drawn by its owner.
    void DrawCompiled(TOccDrawContext& Context, const TSysVisuSettings* Settings,
                      TSysCompilableGraphicObject::TMode Mode);
    // Direct drawing of lists of point numbers, one begin/end run per list.
    template <class L>
    void DrawLists(TOccDrawContext& Context, const TSysVisuSettings* Settings, const L& Lists,
                   void (TOccDrawContext::*Begin)());

private:
    TOccTessPointGroup* FPointGroup = nullptr;
    uint32_t FPickId;
    TSysCompilableGraphicObject* FCompilableObject = nullptr;
    bool FOwnsCompilableObject = false;
    TSysPointStatRec FBox;
};

class TOccTessFace : public TOccTessPointGroupItem {
    QV_CLASS(TOccTessFace, TOccTessPointGroupItem)
public:
    QV_NESTED_ENUM(TOccTessFace, TState, sNone, sOpen, sDone)

    TOccTessFace(TObject* Owner, TOccItem* Parent, int Id)
        : TOccTessPointGroupItem(Owner, Parent, Id) {}
    TOccFace* Face();
    TState State() const { return FState; }
    double AreaMM2() const { return FAreaMM2; }
    TTriaFanList& TriaFanList() { return FTriaFanList; }
    TPolyList& MeshPolyList() { return FMeshPolyList; }
    TIntList& EdgeList() { return *FEdgeList; }
    void SetEdgeList(std::unique_ptr<TIntList> Value) { FEdgeList = std::move(Value); }

    void Open();
    bool AddTriangleNormal(int I, int J, int K);
    bool AddTriangleDirect(int I, int J, int K);
    void Close();
    // Not built: fails its assertion.
    bool TryFindPerpendicDist(const TVertex3D& V3, double& Res);
    void DrawPrepareX(TOccDrawContext& Context, TSysCompilableGraphicObject* CompilableObj);
    void DrawFaceX(TOccDrawContext& Context, const TSysVisuSettings* Settings);
    void DrawMeshX(TOccDrawContext& Context, const TSysVisuSettings* Settings);
    void DrawPointsX(TOccDrawContext& Context, const TSysVisuSettings* Settings);
    // The surface properties at every point's (U, V); nothing without a structure face.
    void CreateCurvatures();
    void ClearData() override;
    void WriteDataToXML(TSysXMLDocument& Doc) override;
    void ReadDataFromXML(TSysXMLDocument& Doc) override;

protected:
    // The frontmost triangle point the view ray meets (occ.tess.pick).
    bool TryPerpendicIntern(const TVertex3D& ViewDir, const TMatrix& TM, TVertex3D& Res) override;

private:
    double ComputeArea() const;
    TState FState = sNone;
    double FAreaMM2 = 0;
    TTriaFanList FTriaFanList;
    TPolyList FMeshPolyList;
    std::unique_ptr<TIntList> FEdgeList = std::make_unique<TIntList>();
};

class TOccTessEdge : public TOccTessPointGroupItem {
    QV_CLASS(TOccTessEdge, TOccTessPointGroupItem)
public:
    TOccTessEdge(TObject* Owner, TOccItem* Parent, int Id)
        : TOccTessPointGroupItem(Owner, Parent, Id) {}
    TOccEdge* Edge();
    TPoly& EdgePoly() { return *FEdgePoly; }
    void SetEdgePoly(std::unique_ptr<TPoly> Value) { FEdgePoly = std::move(Value); }
    TIntList& FaceList() { return *FFaceList; }
    void SetFaceList(std::unique_ptr<TIntList> Value) { FFaceList = std::move(Value); }
    double FaceAngle() const { return FFaceAngle; }
    double LengthMM() const { return FLengthMM; }

    void Open(TOccTessPointGroup* PointGroup, const TOccItem::TAttr& StaticAttr, double FaceAngle);
    void Close();
    void DrawPrepareX(TOccDrawContext& Context, TSysCompilableGraphicObject* CompilableObj);
    void DrawEdgeX(TOccDrawContext& Context, const TSysVisuSettings* Settings);
    void DrawTubeX(TOccDrawContext& Context, const TSysVisuSettings* Settings);
    void ClearData() override { FEdgePoly->clear(); }
    void WriteDataToXML(TSysXMLDocument& Doc) override;
    void ReadDataFromXML(TSysXMLDocument& Doc) override;

protected:
    // The polyline point closest to the view ray (occ.tess.pick).
    bool TryPerpendicIntern(const TVertex3D& ViewDir, const TMatrix& TM, TVertex3D& Res) override;

private:
    double ComputeLength() const;
    std::unique_ptr<TPoly> FEdgePoly = std::make_unique<TPoly>();
    std::unique_ptr<TIntList> FFaceList = std::make_unique<TIntList>();
    double FFaceAngle = 0;
    double FLengthMM = 0;
};

class TOccTessVertex : public TOccTessItem {
    QV_CLASS(TOccTessVertex, TOccTessItem)
public:
    TOccTessVertex(TObject* Owner, TOccItem* Parent, int Id)
        : TOccTessItem(Owner, Parent, Id, false) {}
    TOccVertex* Vertex();
    using TOccTessItem::Init;
    void Init(const TVector3D& Coords) { FCoords = Coords; }
    const TVector3D& Coords() const { return FCoords; }
    TIntList& FaceList() { return *FFaceList; }
    void SetFaceList(std::unique_ptr<TIntList> Value) { FFaceList = std::move(Value); }
    TIntList& EdgeList() { return *FEdgeList; }
    void SetEdgeList(std::unique_ptr<TIntList> Value) { FEdgeList = std::move(Value); }
    void DrawVertex(const TDrawBegin& OnBegin, const TDrawItem& OnVertex, const TDrawEnd& OnEnd);
    void DrawVertexX(TOccDrawContext& Context, const TSysVisuSettings* Settings);
    void ClearData() override { FCoords = ZeroVector3D; }
    void WriteDataToXML(TSysXMLDocument& Doc) override;
    void ReadDataFromXML(TSysXMLDocument& Doc) override;

private:
    TVector3D FCoords = ZeroVector3D;
    std::unique_ptr<TIntList> FFaceList = std::make_unique<TIntList>();
    std::unique_ptr<TIntList> FEdgeList = std::make_unique<TIntList>();
};

class TOccTesselation : public TOccTessItemBase {
    QV_CLASS(TOccTesselation, TOccTessItemBase)
public:
    // The record of one tracked file: as stored with the tessellation, and as on disk.
    class TSource {
    public:
        QV_NESTED_ENUM(TSource, TState, ssNone, ssOk, ssOutOfDate, ssMissing)
        explicit TSource(std::string GroupName) : FGroupName(std::move(GroupName)) {}
        const std::string& GroupName() const { return FGroupName; }
        const std::string& FileName() const { return FFileName; }
        TDateTime FileDateTime() const { return FFileDateTime; }
        int64_t FileSize() const { return FFileSize; }
        TDateTime CurrDateTime() const { return FCurrDateTime; }
        int64_t CurrSize() const { return FCurrSize; }
        TState State() const { return FState; }
        void SetFileName(const std::string& F);
        // The stored values, as a cache file would give them.
        void SetStored(TDateTime FileDateTime, int64_t FileSize) {
            FFileDateTime = FileDateTime;
            FFileSize = FileSize;
        }
        void Validate();
        void SaveToXML(TSysXMLDocument& Doc) const;
        void LoadFromXML(TSysXMLDocument& Doc);

    private:
        std::string FGroupName;
        std::string FFileName;
        TDateTime FFileDateTime = 0;
        int64_t FFileSize = 0;
        std::string FCurrName;
        TDateTime FCurrDateTime = 0;
        int64_t FCurrSize = 0;
        TState FState = ssNone;
    };

    // The faces at a pick point sorted by distance (occ.tess.pick).
    class TFacePicker;

    explicit TOccTesselation(TObject* Owner = nullptr);
    ~TOccTesselation() override;

    // The face whose triangles the ray V3 meets at the smallest ray parameter (occ.tess.pick).
    bool TryFindTessItem(const TVertex3D& V3, TOccTessItem*& Item);

    // Mesh files as the external tessellation: appended, items without a structure node.
    // True when the reader reported success; through the installed TOccMeshFileReader.
    bool LoadSTL(const std::string& FileName);
    bool LoadWRL(const std::string& FileName);
    // The sets of a mesh file's reader as one face (with its point group) or as edges.
    void ImportFaceSet(TOpenBinaryIndexedFaceSet3D& Set);
    void ImportLineSet(TOpenBinaryIndexedLineSet3D& Set);

    // A different deflection (NaN on either side counts as different) empties the model.
    void Init(double DeflectionMM);
    double DeflectionMM() const { return FDeflectionMM; }
    void SetDeflectionMM(double Value) { FDeflectionMM = Value; }

    TOccTessPointGroup* CreatePointGroup(TOccItem* Parent);
    TOccTessFace* CreateFace(TOccFace* Parent);
    TOccTessEdge* CreateEdge(TOccEdge* Parent);
    TOccTessVertex* CreateVertex(TOccVertex* Parent);
    TOccTessFace* GetFaceById(int Id) const { return FFaceList.at(Id - 1).get(); }
    TOccTessEdge* GetEdgeById(int Id) const { return FEdgeList.at(Id - 1).get(); }
    TOccTessVertex* GetVertexById(int Id) const { return FVertexList.at(Id - 1).get(); }

    const std::vector<std::unique_ptr<TOccTessPointGroup>>& PointGroupList() const {
        return FPointGroupList;
    }
    const std::vector<std::unique_ptr<TOccTessFace>>& FaceList() const { return FFaceList; }
    const std::vector<std::unique_ptr<TOccTessEdge>>& EdgeList() const { return FEdgeList; }
    const std::vector<std::unique_ptr<TOccTessVertex>>& VertexList() const { return FVertexList; }
    const TSysPointStatRec& Box() const { return FBox; }
    int PointCount() const;

    void MakeBox();
    void CreateFaceCurvatures();
    static bool IsChildObject(TObject* Obj, TOccTesselation*& Tess);
    void ClearData() override;
    std::string XMLName() const override;
    void WriteDataToXML(TSysXMLDocument& Doc) override;
    void ReadDataFromXML(TSysXMLDocument& Doc) override;
    // Raises eOccTessDataMajor when the source changed, eOccTessDataMinor when the loaded
    // file's record was already found outdated.
    void LoadHeaderFromXML(TSysXMLDocument& Doc);
    TSource& Source() { return FSource; }
    TSource& Loaded() { return FLoaded; }

private:
    double FDeflectionMM = 0;
    std::vector<std::unique_ptr<TOccTessPointGroup>> FPointGroupList;
    std::vector<std::unique_ptr<TOccTessFace>> FFaceList;
    std::vector<std::unique_ptr<TOccTessEdge>> FEdgeList;
    std::vector<std::unique_ptr<TOccTessVertex>> FVertexList;
    TSysPointStatRec FBox;
    TSource FSource{"Source"};
    TSource FLoaded{"Loaded"};
};

// Reads mesh files into a tessellation. The readers of the formats belong to the display
// library, which sits above this one and installs its reader while its modules run.
class TOccMeshFileReader {
public:
    virtual ~TOccMeshFileReader() = default;
    virtual bool LoadSTL(TOccTesselation& Tess, const std::string& FileName) = 0;
    virtual bool LoadWRL(TOccTesselation& Tess, const std::string& FileName) = 0;
};
// Installs the reader (nullptr: none, and loading a mesh file raises eOccTesselation); the
// caller keeps it alive while it is installed.
void SetOccMeshFileReader(TOccMeshFileReader* Reader);

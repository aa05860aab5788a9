// The tessellation model: building fans and polylines, item states, lengths, areas and boxes.
#include "occ.tess.base.h"

#include <charconv>
#include <cmath>

#include "RtlStrings.h"
#include "SysCompilableGraphicObject.h"
#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysMatrix4D.h"
#include "SysWin.Files.h"
#include "occ.helper.h"

// Keeps a tessellation as numbered points, triangle fans and polylines, and turns it into draw
// calls, compiled graphic objects, lengths, areas, boxes and XML. A face collects triangles after
// Open, its lists join them into longer runs through small dictionaries, and Close computes area
// and box. Faces and edges refer to the points of a point group by numbers from 1, while the
// triangle and line callbacks pass numbers from 0. The tessellation owns groups and items, and the
// groups must exist before the items that refer to them are read.
QV_RTTI_CLASS(occ.tess.base, TOccTessItemBase) {}
QV_RTTI_CLASS(occ.tess.base, TOccTessPoint) {}
QV_RTTI_CLASS(occ.tess.base, TOccTessPointGroup) {}
QV_RTTI_CLASS(occ.tess.base, TOccTessItem) {}
QV_RTTI_CLASS(occ.tess.base, TOccTessPointGroupItem) {}
QV_RTTI_CLASS(occ.tess.base, TOccTessFace) {}
QV_RTTI_CLASS(occ.tess.base, TOccTessEdge) {}
QV_RTTI_CLASS(occ.tess.base, TOccTessVertex) {}
QV_RTTI_CLASS(occ.tess.base, TOccTesselation) {}

// ---- lists ----

std::string TOccTessItemBase::TIntList::AsString() const {
    std::string s;
    for (size_t i = 0; i < size(); ++i) {
        if (i) {
            s += ',';
        }
        s += std::to_string((*this)[i]);
    }
    return s;
}

namespace {
template <class L>
void DrawList(const L& List, const TOccTessItemBase::TGetVertex3D& OnGetVertex3D,
              const TOccTessItemBase::TDrawBegin& OnBegin,
              const TOccTessItemBase::TDrawItem& OnVertex,
              const TOccTessItemBase::TDrawEnd& OnEnd) {
    // An empty list makes no call at all, so OnEnd never comes without OnBegin.
    if (List.empty()) {
        return;
    }
    OnBegin();
    for (int32_t i : List) {
        // Set anew for each point, so a getter that leaves one unset does not pass on the previous
        // point's values.
        TVertex3D v = ZeroVertex3D;
        TObject* attributes = nullptr;
        OnGetVertex3D(i, v, attributes);
        OnVertex(v, attributes);
    }
    OnEnd();
}
} // namespace

void TOccTessItemBase::TPoly::Draw(const TGetVertex3D& OnGetVertex3D, const TDrawBegin& OnBegin,
                                   const TDrawItem& OnVertex, const TDrawEnd& OnEnd) const {
    DrawList(*this, OnGetVertex3D, OnBegin, OnVertex, OnEnd);
}

void TOccTessItemBase::TPoly::ForEachLine(const TExec& Exec) const {
    for (size_t i = 1; i < size(); ++i) {
        // Stored numbers start at 1 and Exec gets them from 0: {4, 7, 9} gives (3, 6) and (6, 8).
        // Fewer than two points give no line.
        Exec((*this)[i - 1] - 1, (*this)[i] - 1);
    }
}

void TOccTessItemBase::TTriaFan::Draw(const TGetVertex3D& OnGetVertex3D, const TDrawBegin& OnBegin,
                                      const TDrawItem& OnVertex, const TDrawEnd& OnEnd) const {
    DrawList(*this, OnGetVertex3D, OnBegin, OnVertex, OnEnd);
}

void TOccTessItemBase::TTriaFan::ForEachTriangle(const TExec& Exec) const {
    for (size_t i = 2; i < size(); ++i) {
        // The first point is the centre of each triangle: {1, 2, 3, 4} gives (0, 1, 2) and (0, 2,
        // 3). Fewer than three points give none.
        Exec((*this)[0] - 1, (*this)[i - 1] - 1, (*this)[i] - 1);
    }
}

// Polylines under construction are found by their last point and by minus their first.
void TOccTessItemBase::TPolyList::Register(TPoly* Poly) {
    // {4, 7, 9} is entered under 9 and -4. Point numbers are positive, so the sign keeps the two
    // ends apart. A later polyline with the same end takes the key over, and the earlier one can
    // then no longer grow there.
    FDict[Poly->back()] = Poly;
    FDict[-Poly->front()] = Poly;
}

void TOccTessItemBase::TPolyList::Add(std::unique_ptr<TPoly> Item) {
    TPoly* p = Item.get();
    FList.push_back(std::move(Item));
    // Before the dictionary exists nothing needs entering, as AddToWire enters the whole list when
    // it builds it. An empty polyline has no ends to enter.
    if (FDictBuilt && !p->empty()) {
        Register(p);
    }
}

bool TOccTessItemBase::TPolyList::AddNewWire(int I, int J, int K) {
    // The first point is repeated at the end to close the outline.
    Add(std::make_unique<TPoly>(TPoly{I, J, K, I}));
    return true;
}

bool TOccTessItemBase::TPolyList::TryMerge(int A, int B) {
    QV_ASSERT(A > 0 && B > 0);
    auto it = FDict.find(A);
    if (it != FDict.end()) {
        TPoly* p = it->second;
        FDict.erase(it);
        p->push_back(B);
        FDict[B] = p;
        return true;
    }
    it = FDict.find(-B);
    if (it != FDict.end()) {
        TPoly* p = it->second;
        FDict.erase(it);
        p->insert(p->begin(), A);
        FDict[-A] = p;
        return true;
    }
    return false;
}

// Returns whether the line was stored: with DoCreate false, a line that fits no polyline is left
// out and the result is false.
bool TOccTessItemBase::TPolyList::AddToWire(int I, int J, bool DoCreate) {
    bool merged = false;
    if (!FList.empty()) {
        // The dictionary is built with the first line that meets a filled list, so lists made by
        // AddNewWire alone never pay for it.
        if (!FDictBuilt) {
            FDict.reserve(64);
            for (const auto& p : FList) {
                if (!p->empty()) {
                    Register(p.get());
                }
            }
            FDictBuilt = true;
        }
        // A line has no direction, so both ways round are tried before a new polyline is started.
        merged = TryMerge(I, J) || TryMerge(J, I);
    }
    if (!merged && DoCreate) {
        Add(std::make_unique<TPoly>(TPoly{I, J}));
        return true;
    }
    return merged;
}

void TOccTessItemBase::TPolyList::Clear() {
    // The dictionary points into FList and goes first. FDictBuilt may keep its value, since an
    // empty dictionary matches an empty list.
    FDict.clear();
    FList.clear();
}

// Fans under construction are found by (-centre, last) and (centre, second).
void TOccTessItemBase::TTriaFanList::Register(TTriaFan* Fan) {
    FDict[TKey(-Fan->front(), Fan->back())] = Fan;
    FDict[TKey(Fan->front(), (*Fan)[1])] = Fan;
}

bool TOccTessItemBase::TTriaFanList::AddNewTriaFan(int I, int J, int K) {
    auto fan = std::make_unique<TTriaFan>(TTriaFan{I, J, K});
    if (FDictBuilt) {
        Register(fan.get());
    }
    FList.push_back(std::move(fan));
    return true;
}

bool TOccTessItemBase::TTriaFanList::AddToTriaFan(int I, int J, int K) {
    if (FList.empty()) {
        return AddNewTriaFan(I, J, K);
    }
    if (!FDictBuilt) {
        FDict.reserve(FList.size() * 4);
        for (const auto& f : FList) {
            // Register reads the second point, which a shorter fan does not have.
            if (f->size() >= 2) {
                Register(f.get());
            }
        }
        FDictBuilt = true;
    }
    QV_ASSERT(I > 0 && J > 0 && K > 0);
    auto it = FDict.find(TKey(-I, J));
    if (it != FDict.end()) {
        TTriaFan* f = it->second;
        FDict.erase(it);
        f->push_back(K);
        FDict[TKey(-I, K)] = f;
        return true;
    }
    it = FDict.find(TKey(I, K));
    if (it != FDict.end()) {
        TTriaFan* f = it->second;
        FDict.erase(it);
        // Inserted behind the centre, which must stay in front.
        f->insert(f->begin() + 1, J);
        FDict[TKey(I, J)] = f;
        return true;
    }
    return AddNewTriaFan(I, J, K);
}

void TOccTessItemBase::TTriaFanList::Clear() {
    FDict.clear();
    FList.clear();
}

// ---- TOccTessItemBase ----

TOccTessItemBase::TOccTessItemBase(TObject* Owner, TOccItem* Parent, int Id, bool IsTesselation)
    : FOwner(Owner), FParent(Parent), FId(Id) {
    // A tessellation belongs to a TOccObject, recognised by its class name, or to nobody. Every
    // other item must belong to a tessellation; ReadPointGroup relies on this when it casts the
    // owner without a check.
    if (Owner && SameText(Owner->ClassName(), "TOccObject")) {
        QV_ASSERT(IsTesselation);
    } else if (IsTesselation) {
        // No part object class exists below the part layer: a free tessellation is allowed.
        QV_ASSERT(!Owner);
    } else {
        QV_ASSERT(dynamic_cast<TOccTesselation*>(Owner));
    }
}

// The node may be missing, as after reading from XML. It is then asked for on first use and kept;
// if the function gives none, the next call asks again. Callers must expect nullptr.
TOccItem* TOccTessItemBase::GetParent() {
    if (!FParent && FRecreateTopoFunction) {
        FParent = FRecreateTopoFunction(this);
    }
    return FParent;
}

void TOccTessItemBase::SetParent(TOccItem* Value) {
    // The item's number must equal the node's position in its kind list: face 3 accepts only a
    // node with ListId 3.
    QV_ASSERT(Value && Value->ListId() == FId);
    FParent = Value;
}

std::string TOccTessItemBase::XMLName() const {
    // Cuts the eight characters of "TOccTess", so TOccTessFace gives "Face", the element name that
    // reading a tessellation looks for.
    return ClassName().substr(8);
}

// ---- points ----

TOccSurfacePropsObj* TOccTessPoint::Props() {
    // Created on first request, so the result is never null. The point owns it, and Clear makes
    // earlier pointers invalid.
    if (!FProps) {
        FProps = std::make_unique<TOccSurfacePropsObj>();
    }
    return FProps.get();
}

void TOccTessPoint::Clear() {
    FVertex = ZeroVertex3D;
    FProps.reset();
}

// The returned count is also the number, from 1, under which the new point is addressed.
int TOccTessPointGroup::Add(const TVertex3D& VV, double UVal, double VVal) {
    FList.push_back(std::make_unique<TOccTessPoint>(VV, UVal, VVal));
    return Count();
}

void TOccTessPointGroup::Draw(const TDrawBegin& OnBegin, const TDrawItem& OnVertex,
                              const TDrawEnd& OnEnd) {
    if (FList.empty()) {
        return;
    }
    OnBegin();
    for (const auto& p : FList) {
        OnVertex(p->V(), p->Props());
    }
    OnEnd();
}

void TOccTessPointGroup::ForEachPoint(const TExec& Exec, const TMatrix& TM) {
    const TMatrix4D m(TM);
    for (const auto& p : FList) {
        Exec(TVertex3D{p->P(), m.DirTransform(p->N())}, p->Props());
    }
}

TOccTessItemBase::TGetVertex3D TOccTessPointGroup::VertexGetter() {
    return [this](int I, TVertex3D& Vertex, TObject*& Attributes) {
        TOccTessPoint* p = GetPoints(I);
        Vertex = p->V();
        Attributes = p->Props();
    };
}

// ---- items ----

void TOccTessItem::SetAttribute(TDynamicAttr A, bool Value) {
    if (Value) {
        // One bit for each attribute: value 3 sets or clears mask 8 and leaves the others alone.
        FAttributes |= 1u << A;
    } else {
        FAttributes &= ~(1u << A);
    }
}

bool TOccTessItem::TryPerpendic(const TVertex3D& Vertex, const TMatrix& TM, TVertex3D& Res) {
    if (!TryPerpendicIntern(Vertex, TM, Res)) {
        // Without a result the input vertex is handed back, so Res is usable even when the return
        // is false.
        Res = Vertex;
        return false;
    }
    return true;
}

// The default finds nothing; TryPerpendic then replaces the zero vertex by its input.
bool TOccTessItem::TryPerpendicIntern(const TVertex3D&, const TMatrix&, TVertex3D& Res) {
    Res = ZeroVertex3D;
    return false;
}

TOccTessPointGroupItem::TOccTessPointGroupItem(TObject* Owner, TOccItem* Parent, int Id)
    : TOccTessItem(Owner, Parent, Id, false), FPickId(PickIdDictInstance().FindOrCreate(this)) {}

TOccTessPointGroupItem::~TOccTessPointGroupItem() {
    // The constructor entered this pointer in the pick id dictionary, so the entry has to go with
    // the item, before another object can get the same address.
    ReleaseCompilableObject();
    PickIdDictInstance().Release(this);
}

// ---- drawing ----

namespace {
// Opens the context for one item and closes it in every case.
class TDrawScope {
public:
    TDrawScope(TOccDrawContext& Context, TObject* Sender, const TSysVisuSettings* Settings)
        : FContext(Context) {
        Context.DrawOpen(Sender, Settings);
    }
    ~TDrawScope() { FContext.DrawClose(); }
    TDrawScope(const TDrawScope&) = delete;
    TDrawScope& operator=(const TDrawScope&) = delete;

private:
    TOccDrawContext& FContext;
};
} // namespace

// Deletes the object only when the item made it itself; a passed one belongs to the caller.
// Clearing the pointer lets the item be prepared again, which TakeCompilableObject otherwise
// refuses.
void TOccTessPointGroupItem::ReleaseCompilableObject() {
    if (FOwnsCompilableObject) {
        delete FCompilableObject;
    }
    FCompilableObject = nullptr;
    FOwnsCompilableObject = false;
}

TSysCompilableGraphicObject&
TOccTessPointGroupItem::TakeCompilableObject(TOccDrawContext& Context,
                                             TSysCompilableGraphicObject* Obj) {
    QV_ASSERT(Context.CanCompile());
    QV_ASSERT(!FCompilableObject);
    // No object passed means the item creates and owns one. A passed object is shared, and
    // DrawCompiled leaves drawing it to its owner.
    FOwnsCompilableObject = Obj == nullptr;
    FCompilableObject = Obj ? Obj : Context.CreateCompilabledObject();
    QV_ASSERT(FCompilableObject);
    return *FCompilableObject;
}

void TOccTessPointGroupItem::AddGroupVertices(TSysCompilableGraphicObject& Target) {
    // Items on one point group share its vertices: when the target reports that none are needed,
    // the points are not added again.
    if (!Target.CreateOrUpdateVertexBaseIdx(FPointGroup->Id())) {
        return;
    }
    // Colour and pick id are state of the target, so they are set before the vertices. Without a
    // colour of its own the item clears the local one, as an earlier item may have left its colour
    // on a shared target.
    if (StaticAttr().FColor == clNone) {
        Target.ClearLocalColor();
    } else {
        Target.SetLocalColor(StaticAttr().FColor);
    }
    Target.SetLocalPickId(static_cast<int32_t>(FPickId));
    FPointGroup->ForEachPoint(
        [&](const TVertex3D& V, TObject* Props) { Target.AddVertex(V, Props); }, IdentityMatrix);
}

void TOccTessPointGroupItem::DrawCompiled(TOccDrawContext& Context,
                                          const TSysVisuSettings* Settings,
                                          TSysCompilableGraphicObject::TMode Mode) {
    // The matching DrawPrepareX must have run before.
    QV_ASSERT(FCompilableObject);
    // A shared object holds the geometry of several items; drawing it here would repeat all of it
    // for each of them.
    if (!FOwnsCompilableObject) {
        return;
    }
    TDrawScope scope(Context, this, Settings);
    FCompilableObject->Draw(Mode, Settings, 1);
}

template <class L>
void TOccTessPointGroupItem::DrawLists(TOccDrawContext& Context, const TSysVisuSettings* Settings,
                                       const L& Lists, void (TOccDrawContext::*Begin)()) {
    // One open and close spans all lists, while each list that is not empty makes its own begin
    // and end. Begin chooses the kind of primitive.
    TDrawScope scope(Context, this, Settings);
    const TGetVertex3D getter = FPointGroup->VertexGetter();
    for (const auto& list : Lists) {
        list->Draw(
            getter, [&] { (Context.*Begin)(); },
            [&](const TVertex3D& V, TObject* Props) { Context.DrawVertex(V, Props); },
            [&] { Context.DrawEnd(); });
    }
}

void TOccTessFace::DrawPrepareX(TOccDrawContext& Context,
                                TSysCompilableGraphicObject* CompilableObj) {
    TSysCompilableGraphicObject& obj = TakeCompilableObject(Context, CompilableObj);
    // The vertices go first, since this settles where the group's points lie in the target; the
    // triangles and lines after it are numbered within the group from 0.
    AddGroupVertices(obj);
    for (const auto& fan : FTriaFanList) {
        fan->ForEachTriangle([&](int a, int b, int c) { obj.AddTriangle(a, b, c); });
    }
    for (const auto& poly : FMeshPolyList) {
        poly->ForEachLine([&](int a, int b) { obj.AddLine(a, b); });
    }
}

void TOccTessFace::DrawFaceX(TOccDrawContext& Context, const TSysVisuSettings* Settings) {
    // A context that can compile draws the object made by DrawPrepareX; any other gets the fans
    // point by point. Mesh and points choose in the same way.
    if (Context.CanCompile()) {
        DrawCompiled(Context, Settings, TSysCompilableGraphicObject::cgoFaces);
    } else {
        DrawLists(Context, Settings, FTriaFanList, &TOccDrawContext::DrawFaceBegin);
    }
}

void TOccTessFace::DrawMeshX(TOccDrawContext& Context, const TSysVisuSettings* Settings) {
    if (Context.CanCompile()) {
        DrawCompiled(Context, Settings, TSysCompilableGraphicObject::cgoMesh);
    } else {
        DrawLists(Context, Settings, FMeshPolyList, &TOccDrawContext::DrawMeshBegin);
    }
}

void TOccTessFace::DrawPointsX(TOccDrawContext& Context, const TSysVisuSettings* Settings) {
    if (Context.CanCompile()) {
        DrawCompiled(Context, Settings, TSysCompilableGraphicObject::cgoPoints);
        return;
    }
    TDrawScope scope(Context, this, Settings);
    PointGroup()->Draw([&] { Context.DrawPointsBegin(); },
                       [&](const TVertex3D& V, TObject* Props) { Context.DrawVertex(V, Props); },
                       [&] { Context.DrawEnd(); });
}

void TOccTessEdge::DrawPrepareX(TOccDrawContext& Context,
                                TSysCompilableGraphicObject* CompilableObj) {
    TSysCompilableGraphicObject& obj = TakeCompilableObject(Context, CompilableObj);
    // An edge on a face finds the face's points in the sibling already.
    AddGroupVertices(obj.Sibbling() ? *obj.Sibbling() : obj);
    // The points went into the sibling, so the edge's object takes over its base before lines are
    // added that count from it.
    if (obj.Sibbling()) {
        obj.UpdateVertexBaseIdxFromSibbling();
    }
    FEdgePoly->ForEachLine([&](int a, int b) { obj.AddLine(a, b); });
}

void TOccTessEdge::DrawEdgeX(TOccDrawContext& Context, const TSysVisuSettings* Settings) {
    if (Context.CanCompile()) {
        DrawCompiled(Context, Settings, TSysCompilableGraphicObject::cgoEdges);
    } else {
        // The single polyline is wrapped in a list so that DrawLists serves edges as well.
        DrawLists(Context, Settings, std::vector<TPoly*>{FEdgePoly.get()},
                  &TOccDrawContext::DrawEdgeBegin);
    }
}

// Tubes are sent point by point in every context; there is no compiled form for them here.
void TOccTessEdge::DrawTubeX(TOccDrawContext& Context, const TSysVisuSettings* Settings) {
    DrawLists(Context, Settings, std::vector<TPoly*>{FEdgePoly.get()},
              &TOccDrawContext::DrawTubeBegin);
}

void TOccTessVertex::DrawVertexX(TOccDrawContext& Context, const TSysVisuSettings* Settings) {
    // A vertex carries its own coordinates and needs neither a point group nor a prepared object.
    TDrawScope scope(Context, this, Settings);
    DrawVertex([&] { Context.DrawSphereBegin(); },
               [&](const TVertex3D& V, TObject* Props) { Context.DrawVertex(V, Props); },
               [&] { Context.DrawEnd(); });
}

void TOccTessPointGroupItem::Init(TOccTessPointGroup* PointGroup,
                                  const TOccItem::TAttr& StaticAttr) {
    TOccTessItem::Init(StaticAttr);
    // Borrowed: the tessellation owns the group and has to outlive this use.
    FPointGroup = PointGroup;
}

// Takes all points of the group, not just those the item's lists refer to. Without a group the box
// stays empty.
void TOccTessPointGroupItem::MakeBoxFromPointGroup() {
    FBox.Clear();
    if (!FPointGroup) {
        return;
    }
    for (int i = 1; i <= FPointGroup->Count(); ++i) {
        FBox.Add(FPointGroup->GetItems(i).P);
    }
}

namespace {
[[noreturn]] void RaiseState(const char* Operation, TOccTessFace::TState State) {
    throw eOccTesselation(SafeFormat("%s: nicht erlaubt im Status %s",
                                     {Operation, TEnum<TOccTessFace::TState>::Name(State)}));
}
} // namespace

TOccFace* TOccTessFace::Face() {
    TOccItem* p = GetParent();
    // No parent is allowed and gives nullptr; a parent that is not a face fails the check, which
    // makes the cast below valid.
    QV_ASSERT(!p || dynamic_cast<TOccFace*>(p));
    return static_cast<TOccFace*>(p);
}

// Evaluates the face's surface at each point's stored U and V and keeps the result in the point.
// Without a face node or a point group nothing happens, so a tessellation read from XML needs its
// nodes first.
void TOccTessFace::CreateCurvatures() {
    TOccFace* face = Face();
    if (!face || !PointGroup()) {
        return;
    }
    TOccSurfaceProps props;
    // One adaptor serves all points of the face.
    const std::unique_ptr<TBRepAdaptor_Surface> adaptor = CreateSurfaceAdaptor(face->Shape());
    TOccSurfaceProps::TRes res;
    TOccTessPointGroup& group = *PointGroup();
    for (int i = 1; i <= group.Count(); ++i) {
        TOccTessPoint* p = group.GetPoints(i);
        props.Execute(*adaptor, p->UVal(), p->VVal(), res);
        p->AssignProps(res);
    }
}

// The states run from sNone through sOpen to sDone, and a step out of order raises. Only ClearData
// leads back, so a closed face must be cleared before it is opened again. The point group must be
// set by then, since Close reads it.
void TOccTessFace::Open() {
    QV_ASSERT(PointGroup());
    if (FState != sNone) {
        RaiseState("Open", FState);
    }
    FState = sOpen;
}

// Joins the triangle to existing runs where possible. For a first triangle (1, 2, 3) the three
// lines grow one polyline: {1, 2}, {1, 2, 3}, {1, 2, 3, 1}.
bool TOccTessFace::AddTriangleNormal(int I, int J, int K) {
    FTriaFanList.AddToTriaFan(I, J, K);
    FMeshPolyList.AddToWire(I, J, true);
    FMeshPolyList.AddToWire(J, K, true);
    FMeshPolyList.AddToWire(K, I, true);
    return true;
}

// Skips the search for neighbours: each triangle becomes a fan of its own and a closed outline of
// four points, which is quicker to add but gives more lists.
bool TOccTessFace::AddTriangleDirect(int I, int J, int K) {
    FTriaFanList.AddNewTriaFan(I, J, K);
    FMeshPolyList.AddNewWire(I, J, K);
    return true;
}

void TOccTessFace::Close() {
    if (FState != sOpen) {
        RaiseState("Close", FState);
    }
    FState = sDone;
    FTriaFanList.FinalizeAdd();
    FMeshPolyList.FinalizeAdd();
    // The area is summed over the fans, so all triangles must have been added by now.
    FAreaMM2 = ComputeArea();
    MakeBoxFromPointGroup();
}

double TOccTessFace::ComputeArea() const {
    double area = 0;
    for (const auto& fan : FTriaFanList) {
        fan->ForEachTriangle([&](int a, int b, int c) {
            // The callback counts from 0 and the group from 1, hence the + 1. The area comes from
            // the side lengths: sides 3, 4 and 5 add 6.
            const TVector3D& pa = PointGroup()->GetItems(a + 1).P;
            const TVector3D& pb = PointGroup()->GetItems(b + 1).P;
            const TVector3D& pc = PointGroup()->GetItems(c + 1).P;
            area +=
                TriangleAreaFromSides(Distance3D(pa, pb), Distance3D(pb, pc), Distance3D(pc, pa));
        });
    }
    return area;
}

bool TOccTessFace::TryFindPerpendicDist(const TVertex3D&, double& Res) {
    Res = 0;
    QV_ASSERT_MSG(false, "TOccTessFace.TryFindPerpendicDist: not implemented");
    return false;
}

// Returns the face to sNone so that Open is accepted again. Point group, area and box keep their
// values until they are set anew.
void TOccTessFace::ClearData() {
    FState = sNone;
    FTriaFanList.Clear();
    FMeshPolyList.Clear();
    FEdgeList->clear();
}

TOccEdge* TOccTessEdge::Edge() {
    // Unlike Face, a parent of another class gives nullptr here and fails no check.
    return dynamic_cast<TOccEdge*>(GetParent());
}

void TOccTessEdge::Open(TOccTessPointGroup* PointGroup, const TOccItem::TAttr& StaticAttr,
                        double FaceAngle) {
    Init(PointGroup, StaticAttr);
    FFaceAngle = FaceAngle;
}

// The polyline must be complete by now; points added later would not count in the length.
void TOccTessEdge::Close() {
    FLengthMM = ComputeLength();
    MakeBoxFromPointGroup();
}

// Adds the distances between neighbouring points; the stored numbers fit GetItems as they are. The
// sum is rounded to one decimal, so 12.34 becomes 12.3, and fewer than two points give 0.
double TOccTessEdge::ComputeLength() const {
    double length = 0;
    for (size_t i = 1; i < FEdgePoly->size(); ++i) {
        length += Distance3D(PointGroup()->GetItems((*FEdgePoly)[i - 1]).P,
                             PointGroup()->GetItems((*FEdgePoly)[i]).P);
    }
    return RoundToDecimals(length, 1);
}

TOccVertex* TOccTessVertex::Vertex() {
    return dynamic_cast<TOccVertex*>(GetParent());
}

void TOccTessVertex::DrawVertex(const TDrawBegin& OnBegin, const TDrawItem& OnVertex,
                                const TDrawEnd& OnEnd) {
    OnBegin();
    // A bare position: the normal is zero and there are no attributes, so OnVertex must accept
    // null.
    OnVertex(TVertex3D{FCoords, ZeroVector3D}, nullptr);
    OnEnd();
}

// ---- TOccTesselation ----

TOccTesselation::TOccTesselation(TObject* Owner) : TOccTessItemBase(Owner, nullptr, 0, true) {}

TOccTesselation::~TOccTesselation() {
    ClearData();
}

void TOccTesselation::Init(double DeflectionMM) {
    // The same deflection keeps the existing data. Written as a negated equality so that a value
    // that is not a number, which equals nothing, also clears.
    if (!(DeflectionMM == FDeflectionMM)) {
        Clear();
        FDeflectionMM = DeflectionMM;
    }
}

// The Id is the position in the list plus 1. ReadPointGroup finds a group again as index Id - 1,
// so groups must not be removed singly.
TOccTessPointGroup* TOccTesselation::CreatePointGroup(TOccItem* Parent) {
    FPointGroupList.push_back(std::make_unique<TOccTessPointGroup>(
        this, Parent, static_cast<int>(FPointGroupList.size()) + 1));
    return FPointGroupList.back().get();
}
// Numbers follow the order of creation. Faces must therefore be created in the order of the
// structure's face list if SetParent is to accept their nodes later; the same goes for edges and
// vertices.
TOccTessFace* TOccTesselation::CreateFace(TOccFace* Parent) {
    FFaceList.push_back(
        std::make_unique<TOccTessFace>(this, Parent, static_cast<int>(FFaceList.size()) + 1));
    return FFaceList.back().get();
}
TOccTessEdge* TOccTesselation::CreateEdge(TOccEdge* Parent) {
    FEdgeList.push_back(
        std::make_unique<TOccTessEdge>(this, Parent, static_cast<int>(FEdgeList.size()) + 1));
    return FEdgeList.back().get();
}
TOccTessVertex* TOccTesselation::CreateVertex(TOccVertex* Parent) {
    FVertexList.push_back(
        std::make_unique<TOccTessVertex>(this, Parent, static_cast<int>(FVertexList.size()) + 1));
    return FVertexList.back().get();
}

int TOccTesselation::PointCount() const {
    int n = 0;
    for (const auto& g : FPointGroupList) {
        n += g->Count();
    }
    return n;
}

// Joins boxes the faces and edges already have, so it belongs after their Close or after reading.
// Vertices are not added.
void TOccTesselation::MakeBox() {
    FBox.Clear();
    for (const auto& f : FFaceList) {
        FBox.Add(f->Box());
    }
    for (const auto& e : FEdgeList) {
        FBox.Add(e->Box());
    }
}

void TOccTesselation::CreateFaceCurvatures() {
    for (const auto& f : FFaceList) {
        f->CreateCurvatures();
    }
}

// Accepts the tessellation itself or an item it owns directly. For null or a foreign object Tess
// becomes nullptr and the result is false.
bool TOccTesselation::IsChildObject(TObject* Obj, TOccTesselation*& Tess) {
    Tess = dynamic_cast<TOccTesselation*>(Obj);
    if (!Tess) {
        if (auto* item = dynamic_cast<TOccTessItem*>(Obj)) {
            Tess = dynamic_cast<TOccTesselation*>(item->Owner());
        }
    }
    return Tess != nullptr;
}

void TOccTesselation::ClearData() {
    // Items index point groups: they go first.
    FFaceList.clear();
    FEdgeList.clear();
    FVertexList.clear();
    FPointGroupList.clear();
    FBox.Clear();
}

std::string TOccTesselation::XMLName() const {
    // Cuts only "TOcc" and gives "Tesselation"; the eight characters of the base version would
    // leave "elation".
    return ClassName().substr(4);
}

// ---- XML cache form ----

void TOccTessItemBase::TIntList::SetAsString(const std::string& Value) {
    clear();
    size_t start = 0;
    // The loop ends with the text, so a trailing comma adds nothing: "1,2," gives 1 and 2.
    while (start < Value.size()) {
        size_t comma = Value.find(',', start);
        if (comma == std::string::npos) {
            comma = Value.size();
        }
        const std::string field = Value.substr(start, comma - start);
        int32_t v = 0;
        // An empty field counts as 0: "1,,2" gives 1, 0, 2. As a point number that 0 is refused
        // later by CheckPointNumbers.
        if (!field.empty()) {
            const char* end = field.data() + field.size();
            auto [p, ec] = std::from_chars(field.data(), end, v);
            // The whole field has to be a number that fits 32 bits: "12x", " 3" and "99999999999"
            // all raise.
            if (ec != std::errc() || p != end) {
                throw eOccTesselation(SafeFormat(
                    "%s.%s: illg.value \"%s\" at pos %d in \"%s\"",
                    {ListClassName(), "SetAsString", field, static_cast<int>(start) + 1, Value}));
            }
        }
        push_back(v);
        start = comma + 1;
    }
}

namespace {
// Points are separated by commas and lists by semicolons: {1, 2, 3} and {4, 5} give "1,2,3;4,5".
template <class L> std::string ListsAsString(const L& Lists) {
    std::string s;
    bool first = true;
    for (const auto& l : Lists) {
        if (!first) {
            s += ';';
        }
        first = false;
        s += l->AsString();
    }
    return s;
}
template <class T, class L> void ListsFromString(L& Lists, const std::string& Value) {
    Lists.Clear();
    // Empty text means no lists; without this test the loop would add one empty list.
    if (Value.empty()) {
        return;
    }
    size_t start = 0;
    while (true) {
        // Each part between semicolons becomes a list, even an empty one: "1,2;" gives {1, 2} and
        // an empty list.
        const size_t semi = Value.find(';', start);
        auto item = std::make_unique<T>();
        item->SetAsString(
            Value.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        Lists.Add(std::move(item));
        if (semi == std::string::npos) {
            break;
        }
        start = semi + 1;
    }
}

// Closes the element it opened also when the content raises.
class TGroupScope {
public:
    // If opening raises, the destructor does not run, so no group is closed that was never opened.
    TGroupScope(TSysXMLDocument& Doc, const std::string& Name, bool Create) : FDoc(Doc) {
        if (Create) {
            Doc.CreateGroup(Name);
        } else {
            Doc.OpenGroup(Name);
        }
    }
    ~TGroupScope() { FDoc.CloseGroup(); }
    TGroupScope(const TGroupScope&) = delete;
    TGroupScope& operator=(const TGroupScope&) = delete;

private:
    TSysXMLDocument& FDoc;
};

void WriteValues(TSysXMLDocument& Doc, const std::string& Group, const std::string& Values) {
    TGroupScope g(Doc, Group, true);
    Doc.SetItem("Values", Values);
}
std::string ReadValues(TSysXMLDocument& Doc, const std::string& Group) {
    TGroupScope g(Doc, Group, false);
    std::string s;
    Doc.GetItem("Values", s);
    return s;
}
std::string TryReadValues(TSysXMLDocument& Doc, const std::string& Group) {
    // For groups that may be absent: a missing one reads as empty text, while ReadValues opens its
    // group without asking. As opening can fail here, the group is closed by hand.
    if (!Doc.TryOpenGroup(Group)) {
        return {};
    }
    std::string s;
    Doc.TryGetItem("Values", s);
    Doc.CloseGroup();
    return s;
}
void WriteBox(TSysXMLDocument& Doc, const TSysPointStatRec& Box) {
    TGroupScope g(Doc, "Box", true);
    Box.SaveToXML(Doc);
}
TSysPointStatRec ReadBox(TSysXMLDocument& Doc) {
    TGroupScope g(Doc, "Box", false);
    TSysPointStatRec box;
    box.LoadFromXML(Doc);
    return box;
}
} // namespace

std::string TOccTessItemBase::TPolyList::AsString() const {
    return ListsAsString(FList);
}
void TOccTessItemBase::TPolyList::SetAsString(const std::string& Value) {
    ListsFromString<TPoly>(*this, Value);
}
std::string TOccTessItemBase::TTriaFanList::AsString() const {
    return ListsAsString(FList);
}
void TOccTessItemBase::TTriaFanList::SetAsString(const std::string& Value) {
    ListsFromString<TTriaFan>(*this, Value);
}

void TOccTessItemBase::SaveToXML(TSysXMLDocument& Doc) {
    TGroupScope g(Doc, XMLName(), true);
    // The tessellation itself has Id 0 and writes none; its items count from 1.
    if (FId > 0) {
        Doc.SetItem("Id", FId);
    }
    WriteDataToXML(Doc);
}

void TOccTessItemBase::LoadFromXML(TSysXMLDocument& Doc) {
    TGroupScope g(Doc, XMLName(), false);
    ReadDataFromXML(Doc);
}

// For walking over several elements: MoveNext has already gone to the element, so its content is
// read without opening a group. False means there are no more.
bool TOccTessItemBase::LoadFromXML(TSysXMLDocument::TEnumerator& Enum) {
    if (!Enum.MoveNext()) {
        return false;
    }
    ReadDataFromXML(Enum.Doc());
    return true;
}

void TOccTessPointGroup::WriteDataToXML(TSysXMLDocument& Doc) {
    // In the group N is the number of points; within a Point it is the normal.
    Doc.SetItem("N", Count());
    for (int i = 1; i <= Count(); ++i) {
        const TOccTessPoint* p = GetPoints(i);
        TGroupScope g(Doc, "Point", true);
        Doc.SetItem("Id", i);
        Doc.SetItem("P", p->P());
        Doc.SetItem("N", p->N());
        Doc.SetItem("U", p->UVal());
        Doc.SetItem("V", p->VVal());
    }
}

void TOccTessPointGroup::ReadDataFromXML(TSysXMLDocument& Doc) {
    // Reading appends, and the numbering below has to start at 1, so the group must be new.
    QV_ASSERT(FList.empty());
    for (auto e = Doc.GroupEnumerator("Point"); e->MoveNext();) {
        int id = 0;
        Doc.GetItem("Id", id);
        // The lists refer to points by position, so a gap or a changed order would silently bind
        // them to other points. After two points, only Id 3 is accepted.
        if (id != Count() + 1) {
            throw eOccTesselation(SafeFormat("%s.%s: point Id %d at position %d",
                                             {ClassName(), "ReadDataFromXML", id, Count() + 1}));
        }
        TVertex3D v;
        double u = 0, w = 0;
        Doc.GetItem("P", v.P);
        Doc.GetItem("N", v.N);
        Doc.GetItem("U", u);
        Doc.GetItem("V", w);
        Add(v, u, w);
    }
}

void TOccTessPointGroupItem::WritePointGroup(TSysXMLDocument& Doc) const {
    // 0 stands for no group; ReadPointGroup does not accept it.
    Doc.SetItem("PointGroup", FPointGroup ? FPointGroup->Id() : 0);
}

void TOccTessPointGroupItem::ReadPointGroup(TSysXMLDocument& Doc) {
    int id = 0;
    Doc.GetItem("PointGroup", id);
    auto* tess = static_cast<TOccTesselation*>(Owner());
    const int n = static_cast<int>(tess->PointGroupList().size());
    // Counts the groups read so far, which is why they come before faces and edges in the file.
    if (id < 1 || id > n) {
        throw eOccTesselation(SafeFormat("%s.%s: point group %d outside the %d groups read",
                                         {ClassName(), "ReadDataFromXML", id, n}));
    }
    FPointGroup = tess->PointGroupList()[id - 1].get();
}

// Run on lists that come from outside, before lengths, areas or drawing use the numbers. With 10
// points, 1 to 10 pass and 0 or 11 raise. The point group must be set first.
void TOccTessPointGroupItem::CheckPointNumbers(const TIntList& List) const {
    const int n = FPointGroup->Count();
    for (int32_t i : List) {
        if (i < 1 || i > n) {
            throw eOccTesselation(
                SafeFormat("%s.%s: point %d outside the %d points of group %d",
                           {ClassName(), "ReadDataFromXML", i, n, FPointGroup->Id()}));
        }
    }
}

void TOccTessFace::WriteDataToXML(TSysXMLDocument& Doc) {
    WritePointGroup(Doc);
    StaticAttr().SaveToXML(Doc);
    // Written for information; reading computes the area again from the points.
    Doc.SetItem("Area", FAreaMM2);
    WriteBox(Doc, Box());
    WriteValues(Doc, "MeshPolyList", FMeshPolyList.AsString());
    WriteValues(Doc, "TriaFanList", FTriaFanList.AsString());
    WriteValues(Doc, "Edges", FEdgeList->AsString());
}

void TOccTessFace::ReadDataFromXML(TSysXMLDocument& Doc) {
    ReadPointGroup(Doc);
    StaticAttr().LoadFromXML(Doc);
    SetBox(ReadBox(Doc));
    FMeshPolyList.SetAsString(ReadValues(Doc, "MeshPolyList"));
    FTriaFanList.SetAsString(ReadValues(Doc, "TriaFanList"));
    // Edges may be missing in the file and then read as an empty list; the two lists before must
    // be present.
    FEdgeList->SetAsString(TryReadValues(Doc, "Edges"));
    for (const auto& p : FMeshPolyList) {
        CheckPointNumbers(*p);
    }
    for (const auto& f : FTriaFanList) {
        CheckPointNumbers(*f);
    }
    // Comes after the checks, because it looks up every point number.
    FAreaMM2 = ComputeArea();
}

void TOccTessEdge::WriteDataToXML(TSysXMLDocument& Doc) {
    WritePointGroup(Doc);
    Doc.SetItem("FaceAngle", FFaceAngle);
    // The angle in degrees, by the factor 180/pi, so pi/2 shows as 90. Reading uses the unrounded
    // FaceAngle alone.
    Doc.SetItem("FaceAngleDeg", FloatToStrDec3(FFaceAngle * 57.29577951308232));
    StaticAttr().SaveToXML(Doc);
    Doc.SetItem("Length", FLengthMM);
    WriteBox(Doc, Box());
    WriteValues(Doc, "Poly", FEdgePoly->AsString());
    WriteValues(Doc, "Faces", FFaceList->AsString());
}

void TOccTessEdge::ReadDataFromXML(TSysXMLDocument& Doc) {
    ReadPointGroup(Doc);
    Doc.GetItem("FaceAngle", FFaceAngle);
    StaticAttr().LoadFromXML(Doc);
    // In the order written: the reader goes forward only.
    SetBox(ReadBox(Doc));
    FEdgePoly->SetAsString(ReadValues(Doc, "Poly"));
    FFaceList->SetAsString(TryReadValues(Doc, "Faces"));
    CheckPointNumbers(*FEdgePoly);
    // Computed again, so it rounds the same way as after Close; the stored length is not read.
    FLengthMM = ComputeLength();
}

void TOccTessVertex::WriteDataToXML(TSysXMLDocument& Doc) {
    Doc.SetItem("X", FCoords[0]);
    Doc.SetItem("Y", FCoords[1]);
    Doc.SetItem("Z", FCoords[2]);
    WriteValues(Doc, "Faces", FFaceList->AsString());
    WriteValues(Doc, "Edges", FEdgeList->AsString());
}

void TOccTessVertex::ReadDataFromXML(TSysXMLDocument& Doc) {
    Doc.GetItem("X", FCoords[0]);
    Doc.GetItem("Y", FCoords[1]);
    Doc.GetItem("Z", FCoords[2]);
    // Unlike the lists of faces and edges that may be absent, both groups are required here.
    FFaceList->SetAsString(ReadValues(Doc, "Faces"));
    FEdgeList->SetAsString(ReadValues(Doc, "Edges"));
}

namespace {
template <class L> void WriteList(TSysXMLDocument& Doc, const char* Name, const L& List) {
    TGroupScope g(Doc, Name, true);
    // For information: reading goes over the elements themselves and does not use this number.
    Doc.SetItem("N", static_cast<int>(List.size()));
    for (const auto& item : List) {
        item->SaveToXML(Doc);
    }
}
} // namespace

void TOccTesselation::WriteDataToXML(TSysXMLDocument& Doc) {
    Doc.SetItem("DeflectionMM", FDeflectionMM);
    // The groups are written first because faces and edges look theirs up while being read, and
    // the order of writing is the order of reading.
    WriteList(Doc, "PointGroupList", FPointGroupList);
    WriteList(Doc, "FaceList", FFaceList);
    WriteList(Doc, "EdgeList", FEdgeList);
    WriteList(Doc, "VertexList", FVertexList);
}

void TOccTesselation::ReadDataFromXML(TSysXMLDocument& Doc) {
    double deflection = 0;
    Doc.GetItem("DeflectionMM", deflection);
    // Init alone keeps the data when the deflection is unchanged, and the items read would then be
    // added to the old ones.
    Clear();
    Init(deflection);
    // Catches a value that is not a number, which is unequal even to itself.
    if (!(FDeflectionMM == deflection)) {
        throw eOccTesselation(
            SafeFormat("%s.%s: deflection %g", {ClassName(), "ReadDataFromXML", deflection}));
    }
    auto readList = [&](const char* List, const char* Item, const auto& Create) {
        TGroupScope g(Doc, List, false);
        for (auto e = Doc.GroupEnumerator(Item); e->MoveNext();) {
            // Create appends the item first and gives it its number by position; its content is
            // read after that. If the content raises, the items read so far remain in the
            // tessellation.
            Create()->ReadDataFromXML(Doc);
        }
    };
    readList("PointGroupList", "PointGroup", [&] { return CreatePointGroup(nullptr); });
    // Created without a node; GetParent or SetParent supplies it later.
    readList("FaceList", "Face", [&] { return CreateFace(nullptr); });
    readList("EdgeList", "Edge", [&] { return CreateEdge(nullptr); });
    readList("VertexList", "Vertex", [&] { return CreateVertex(nullptr); });
}

void TOccTesselation::LoadHeaderFromXML(TSysXMLDocument& Doc) {
    FSource.LoadFromXML(Doc);
    // Loading replaces the recorded date and size but not the current ones, so this compares the
    // file's record with what SetFileName found. That call must therefore come before loading.
    FSource.Validate();
    // Only a changed source stops the load here; ssMissing goes on.
    if (FSource.State() == TSource::ssOutOfDate) {
        throw eOccTessDataMajor(
            SafeFormat("%s.%s: Quelle geändert (%s -> %s) - \"Sewed\" und Tesselierung veraltet",
                       {ClassName(), "LoadHeaderFromXML", DateTimeToStr(FSource.FileDateTime()),
                        DateTimeToStr(FSource.CurrDateTime())}));
    }
    FLoaded.LoadFromXML(Doc);
    if (FLoaded.State() == TSource::ssOutOfDate) {
        throw eOccTessDataMinor(
            SafeFormat("%s.%s: \"Sewed\" geändert (%s -> %s) - Tesselierung veraltet",
                       {ClassName(), "LoadHeaderFromXML", DateTimeToStr(FLoaded.FileDateTime()),
                        DateTimeToStr(FLoaded.CurrDateTime())}));
    }
}

void TOccTesselation::TSource::SetFileName(const std::string& F) {
    FCurrName = F;
    FCurrDateTime = ::FileDateTime(F);
    FCurrSize = FileSizeOrMinus(F);
    // The recorded values are set equal to the current ones: the file as it is now becomes the
    // reference for later comparisons.
    FFileName = F;
    FFileDateTime = FCurrDateTime;
    FFileSize = FCurrSize;
    Validate();
}

void TOccTesselation::TSource::Validate() {
    // A negative recorded date marks a file that was not there, so there is nothing to compare.
    if (FFileDateTime < 0) {
        FState = ssMissing;
    } else if (IsSameFileTime(FFileDateTime, FCurrDateTime, 0, true)) {
        // The date alone is not enough: a file with the same date but another size is out of date
        // as well.
        FState = FFileSize == FCurrSize ? ssOk : ssOutOfDate;
    } else {
        FState = ssOutOfDate;
    }
}

void TOccTesselation::TSource::SaveToXML(TSysXMLDocument& Doc) const {
    TGroupScope g(Doc, FGroupName, true);
    Doc.SetItem("FileName", FFileName);
    Doc.SetItemDateTime("FileDateTime", FFileDateTime);
    Doc.SetItem("FileSize", static_cast<int>(FFileSize));
}

void TOccTesselation::TSource::LoadFromXML(TSysXMLDocument& Doc) {
    TGroupScope g(Doc, FGroupName, false);
    Doc.GetItem("FileName", FFileName);
    std::string text;
    if (!Doc.TryGetItem("FileDateTime", text)) {
        // Not negative, so Validate goes on to compare the dates and does not report ssMissing.
        FFileDateTime = 0;
    } else {
        TDateTime value = 0;
        if (Doc.TryGetItemDateTime("FileDateTime", value)) {
            FFileDateTime = value;
        }
    }
    int size = 0;
    // Without a stored size 0 remains, which matches only an empty file.
    Doc.TryGetItem("FileSize", size);
    FFileSize = size;
}

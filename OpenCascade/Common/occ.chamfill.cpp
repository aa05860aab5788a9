// Chamfer and fillet of chosen edges of a kernel part.
#include "occ.chamfill.h"

#include <cmath>
#include <numbers>
#include <typeinfo>

#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysWin.Scan.h"
#include "SysWin.h"
#include "occ.helper.h"
#include "ocd.BRepFilletAPI.h"
#include "ocd.exception.h"

// Turns a part into edge and face items, gives the edges distances and lets the kernel round or
// bevel the enabled ones. Initialize copies the source, tessellates the copy and makes the items,
// which point into that copy's tessellation. Edges are then enabled by hand or from a
// configuration text, AssignEdgeDistances spreads the face distances over them, and Execute builds
// into a separate result part. A failed step raises eMinor. The order Initialize, enabling,
// distances, Execute matters, because the makers read whatever the edge items hold at that moment.
QV_RTTI_CLASS(occ.chamfill, TOccChamFill) {}
QV_RTTI_NESTED_CLASS(occ.chamfill, TOccChamFill::TItem, "TOccChamFill.TItem") {}
QV_RTTI_NESTED_CLASS(occ.chamfill, TOccChamFill::TEdge, "TOccChamFill.TEdge") {}
QV_RTTI_NESTED_CLASS(occ.chamfill, TOccChamFill::TFace, "TOccChamFill.TFace") {}

namespace {
bool IsZero(double Value) {
    return std::fabs(Value) <= 1e-6;
}

// The parts between the separators; blanks stay inside the parts.
std::vector<std::string> SplitAt(const std::string& Text, char Sep) {
    // Starting with one empty part keeps back() valid from the first character. "a;b;" gives "a",
    // "b" and "", and an empty text gives one empty part.
    std::vector<std::string> parts(1);
    for (char c : Text) {
        if (c == Sep) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// " Key=<value>" when the value is not zero.
std::string NonZeroItem(const char* Key, double Value) {
    // The leading blank lets callers append several items without caring which of them are left
    // out.
    return IsZero(Value) ? std::string() : std::string(" ") + Key + "=" + FloatToStrDec3(Value);
}
} // namespace

std::string TOccChamFill::KindCaption(TKind Kind) {
    switch (Kind) {
    case cfFillet:
        return "Runden";
    case cfChamfer:
        return "Fasen";
    // cfNone ends up here and is shown by its enumerator name.
    default:
        return TEnum<TKind>::Name(Kind);
    }
}

// ---- items ----

void TOccChamFill::TItem::InitItem(TObject* Base, const std::string& Id, const std::string& Sort) {
    // Base is borrowed: the tessellation item belongs to the source part, which must outlive this
    // item.
    FBase = Base;
    FId = Id;
    FSort = Sort;
}

std::string TOccChamFill::TItem::GetAsString() const {
    return "Id=" + FId;
}

void TOccChamFill::TEdge::Init(TOccTessEdge* Edge, double Angle, const std::string& Sort,
                               bool Enabled) {
    TOccItem* parent = Edge ? Edge->GetParent() : nullptr;
    // The parent's short name is the id by which configuration texts and face items find this
    // edge. Without a parent the id is empty.
    InitItem(Edge, parent ? parent->ShortName() : std::string(), Sort);
    FAngle = Angle;
    FEnabled = Enabled;
}

// True means that the edge may be worked on, not that both results are set: either pointer can
// still be null, so the callers test them as well.
bool TOccChamFill::TEdge::CheckValidEdge(TOccEdge*& ResEdge, TOccFace*& ResFace) const {
    ResEdge = nullptr;
    ResFace = nullptr;
    TOccTessEdge* edge = TessEdge();
    if (!edge || edge->FaceList().size() < 2) {
        return false;
    }
    // The angle is in radians and the threshold is one degree, about 0.01745. Edges between faces
    // that run nearly smoothly into each other are turned down here.
    if (edge->FaceAngle() < TOccObject::SharpEdgeAngleRad()) {
        return false;
    }
    auto* tess = dynamic_cast<TOccTesselation*>(edge->Owner());
    ResEdge = edge->Edge();
    // The first face is the one AssignDist measures DistA on, so the chamfer maker gets DistA
    // together with its matching face. Taking another face here would swap the two distances.
    ResFace = tess ? tess->GetFaceById(edge->FaceList().front())->Face() : nullptr;
    return true;
}

void TOccChamFill::TEdge::AssignDist(TOccTessFace* TessFace, double Dist) {
    QV_ASSERT(Dist > 0);
    const auto& faces = TessEdge()->FaceList();
    // Sides are told apart by face id. With faces 4 and 9 in the list, a distance coming from face
    // 4 goes to DistA and one from face 9 to DistB.
    if (TessFace->Id() == faces.front()) {
        FDistA = Dist;
    } else if (TessFace->Id() == faces.back()) {
        FDistB = Dist;
    } else {
        // A non-manifold edge (three or more faces) has no two sides to measure on.
        throw eMinor(SafeFormat("AssignDist: edge %s lies between %d faces",
                                {Id(), static_cast<int>(faces.size())}));
    }
}

std::string TOccChamFill::TEdge::GetCaption() const {
    return SafeFormat(
        "%s A=%s° Enabled=%d %s",
        {Id(), FloatToStrDec3(FAngle * 180 / std::numbers::pi), FEnabled ? 1 : 0, Sort()});
}

std::string TOccChamFill::TEdge::GetAsString() const {
    return TItem::GetAsString() + " Enabled=" + BoolToText(FEnabled) +
           " DistA=" + FloatToStrDec3(FDistA) + " DistB=" + FloatToStrDec3(FDistB) +
           " DistC=" + FloatToStrDec3(FDistC);
}

std::string TOccChamFill::TEdge::GetAsShortString() const {
    // Leaves out what DoSetAsString assumes by default, so an enabled edge with DistA 1.5 and no
    // other distance is written as its id and DistA alone.
    return TItem::GetAsString() + (FEnabled ? "" : " Enabled=False") +
           NonZeroItem("DistA", FDistA) + NonZeroItem("DistB", FDistB) +
           NonZeroItem("DistC", FDistC);
}

// Missing keys set the default rather than keep the old value: an entry with just an id enables
// the edge and zeroes its three distances.
void TOccChamFill::TEdge::DoSetAsString(const std::string& Value) {
    FEnabled = ScanBool("Enabled", Value, true);
    FDistA = ScanFloat("DistA", Value, 0);
    FDistB = ScanFloat("DistB", Value, 0);
    FDistC = ScanFloat("DistC", Value, 0);
}

void TOccChamFill::TFace::Init(TOccTessFace* Face, const std::string& Sort) {
    TOccItem* parent = Face ? Face->GetParent() : nullptr;
    InitItem(Face, parent ? parent->ShortName() : std::string(), Sort);
}

void TOccChamFill::TFace::AssignEdgeDistances(double Dist) {
    for (TEdge* edge : FEdgeList) {
        edge->AssignDist(TessFace(), Dist);
    }
}

std::string TOccChamFill::TFace::GetCaption() const {
    return Id() + " " + Sort() + NonZeroItem("D", FDist) + " " + FEdgeList.Caption();
}

std::string TOccChamFill::TFace::GetAsString() const {
    return TItem::GetAsString() + " Dist=" + FloatToStrDec3(FDist);
}

std::string TOccChamFill::TFace::GetAsShortString() const {
    return TItem::GetAsString() + NonZeroItem("Dist", FDist);
}

void TOccChamFill::TFace::DoSetAsString(const std::string& Value) {
    FDist = ScanFloat("Dist", Value, 0);
}

// ---- the builder ----

TOccChamFill::TOccChamFill()
    : FSource(std::make_unique<TOccObject>("TOccChamFill")), FTM(IdentityMatrix),
      FTMI(IdentityMatrix), FRes(std::make_unique<TOccObject>("TOccChamFill")) {}

TOccChamFill::~TOccChamFill() {
    // The items point into the source's tessellation.
    FFaceList.Clear();
    // The faces went first because their edge lists borrow the items that are deleted here.
    FEdgeList.Clear();
}

void TOccChamFill::Initialize(TObject* Master, const TOccObject& Source, const TMatrix& TM) {
    FMaster = Master;
    FTM = TM;
    FTMI = InvertMatrix(TM);
    FSource->Assign(&Source);
    // The map exists from the first call on, so a second Initialize stops here instead of adding
    // the items twice.
    QV_ASSERT(!FMap);
    FSource->ValidateTess();
    FMap = std::make_unique<TOccMap>(&FSource->Structure());
    // Edge items come before face items, because CreateFaceItems looks its edges up by id in the
    // finished edge list.
    CreateEdgeItems();
    CreateFaceItems();
}

void TOccChamFill::CreateEdgeItems() {
    std::unique_ptr<TOccEdgeStatList> stats = FSource->CreateEdgeStatList();
    stats->Sort();
    for (const auto& item : stats->List()) {
        auto edge = std::make_unique<TEdge>();
        // The largest angle found along the edge is kept, the statistics text serves as sort text,
        // and the edge starts disabled.
        edge->Init(item->Edge(), item->AngleStat().FMax, item->Info(), false);
        FEdgeList.Add(edge.release());
    }
}

void TOccChamFill::CreateFaceItems() {
    int n = 0;
    for (const auto& tessFace : FSource->Tesselation().FaceList()) {
        auto face = std::make_unique<TFace>();
        face->Init(tessFace.get(), IntToStr(++n));
        if (TOccItem* parent = tessFace->GetParent()) {
            // The one map is refilled for each face with the edges of that face's structure item.
            FMap->Init(parent, TTopAbs_ShapeEnum::TopAbs_EDGE);
            for (const auto& mapped : *FMap) {
                TEdge* edge = nullptr;
                // Edges without an item, such as those the edge statistics left out, are skipped.
                if (FEdgeList.FindItemByItemId(mapped->Name(), edge)) {
                    face->EdgeList().Add(edge);
                }
            }
        }
        FFaceList.Add(face.release());
    }
}

void TOccChamFill::InitItemsFrom(const std::string& Config) {
    for (const std::string& entry : SplitAt(Config, ';')) {
        std::string id;
        TEdge* edge = nullptr;
        // Entries without an id or with an unknown one are ignored, and edges that no entry names
        // keep their state.
        if (TryScanString("Id", entry, id) && FEdgeList.FindItemByItemId(id, edge)) {
            edge->SetAsString(entry);
        }
    }
}

std::string TOccChamFill::ConfigText() const {
    std::string s;
    for (const TEdge* edge : FEdgeList) {
        if (edge->Enabled()) {
            s += (s.empty() ? "" : ";") + edge->AsShortString();
        }
    }
    return s;
}

void TOccChamFill::AssignEdgeDistances(double Value) {
    QV_ASSERT(Value > 0);
    FDefaultRadDist = Value;
    for (TEdge* edge : FEdgeList) {
        // Old distances, including those read by InitItemsFrom, are dropped before the faces write
        // theirs.
        edge->ResetDist();
    }
    for (TFace* face : FFaceList) {
        // A face distance of 0 means the default: with Value 2 and faces at 0 and 3, their common
        // edge gets 2 on one side and 3 on the other.
        face->AssignEdgeDistances(face->Dist() == 0 ? FDefaultRadDist : face->Dist());
    }
    for (const TEdge* edge : FEdgeList) {
        // Disabled edges are checked too, so both sides of each edge item must have received a
        // distance.
        QV_ASSERT(edge->DistA() > 0 && edge->DistB() > 0);
    }
}

void TOccChamFill::Execute(TKind Kind) {
    FKind = Kind;
    if (Kind == cfFillet) {
        ExecuteFillet();
    } else if (Kind == cfChamfer) {
        ExecuteChamfer();
    }
    // With cfNone neither branch runs, and the check looks at what the result part already held.
    if (IsNullShape(FRes->Shape())) {
        throw eMinor("no shape");
    }
}

void TOccChamFill::BuildChamfer(TBRepFilletAPI_MakeChamfer& Maker) {
    Maker.Build();
}

void TOccChamFill::BuildFillet(TBRepFilletAPI_MakeFillet& Maker) {
    Maker.Build();
}

void TOccChamFill::ExecuteChamfer() {
    // Cleared before building, so that a failed run does not leave an earlier result behind.
    FRes->Clear();
    auto maker = TBRepFilletAPI_MakeChamfer::Create(*FSource->Shape());
    int added = 0;
    for (const TEdge* edge : FEdgeList) {
        TOccEdge* e = nullptr;
        TOccFace* f = nullptr;
        if (edge->Enabled() && edge->CheckValidEdge(e, f) && e && f) {
            maker->Add(edge->DistA(), edge->DistB(), e->Shape(), f->Shape());
            ++added;
        }
    }
    if (added == 0) {
        throw eMinor("nothing to do");
    }
    try {
        // The build returns nothing. Its outcome is read from the same maker through IsDone and
        // Shape.
        BuildChamfer(*maker);
    } catch (const EExternalException& e) {
        throw eMinor(
            SafeFormat("internal %s exception \"%s\"", {maker->GetClassName(), e.ClassName()}));
    }
    if (!maker->IsDone()) {
        throw eMinor("fail");
    }
    if (IsNullShape(&maker->Shape())) {
        throw eMinor("no chamfer shape");
    }
    FRes->AssignShape(maker->Shape());
}

void TOccChamFill::ExecuteFillet() {
    FRes->Clear();
    auto maker =
        TBRepFilletAPI_MakeFillet::Create(*FSource->Shape(), TChFi3d_FilletShape::ChFi3d_Rational);
    for (const TEdge* edge : FEdgeList) {
        TOccEdge* e = nullptr;
        TOccFace* f = nullptr;
        if (edge->Enabled() && edge->CheckValidEdge(e, f) && e && f) {
            // Here the two distances act as radii: the kernel lets the radius run linearly from
            // the first to the second along the edge.
            maker->Add(edge->DistA(), edge->DistB(), e->Shape());
        }
    }
    auto internal = [&](const std::string& ClassName) {
        return eMinor(
            SafeFormat("internal %s exception \"%s\"", {maker->GetClassName(), ClassName}));
    };
    try {
        BuildFillet(*maker);
    } catch (const Exception& e) {
        throw internal(e.ClassName());
    } catch (const std::exception& e) {
        throw internal(typeid(e).name());
    }
    if (!maker->IsDone()) {
        throw eMinor("fail");
    }
    if (IsNullShape(&maker->Shape())) {
        throw eMinor("no fillet shape");
    }
    FRes->AssignShape(maker->Shape());
}

void TOccChamFill::ClearEdgeByFaceSelection() {
    for (TEdge* edge : FEdgeList) {
        edge->SetFaceSelected(false);
    }
}

void TOccChamFill::SetEdgeByFaceSelection(const TFace& Face) {
    // Adds to the marks without removing old ones, so call ClearEdgeByFaceSelection first when
    // changing from one face to another.
    for (TEdge* edge : Face.EdgeList()) {
        edge->SetFaceSelected(true);
    }
}

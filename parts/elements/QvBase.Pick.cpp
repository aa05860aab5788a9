// Pick geometry of an element: corners, points, edges and faces from its library entry or its
// volume boxes, pick results of a picked feature, and the builders of the library entry.
#include "QvBase.h"

#include "DrawKernel.h"
#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "OpenLibrary.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "SysWin.Messages.h"

// ---- Pick items ----

void TLocalPickItem::DoSetAsString(const std::string& Value) {
    QV_ASSERT_MSG(false, "TLocalPickItem.SetAsString: items are not made from text");
}

TLocalPickCorner::TLocalPickCorner(TObject* Parent, int Idx, const TMatrix& TM)
    : TLocalPickItem(Parent, Idx, TM) {
    FKind = prCorner;
}

std::string TLocalPickCorner::GetAsString() const {
    // The item keeps its point in element coordinates; the text shows it after FTM, in the
    // coordinates the element is placed in.
    return VectorToText3D(TransformPoint3D(FP, FTM), "P", false, 0, 0);
}

TLocalPickPoint::TLocalPickPoint(TObject* Parent, int Idx, const TMatrix& TM)
    : TLocalPickItem(Parent, Idx, TM) {
    FKind = prPoint;
}

std::string TLocalPickPoint::GetAsString() const {
    return SafeFormat("%s %s %s",
                      {VectorToText3D(TransformPoint3D(FP, FTM), "P", false, 0, 0),
                       VectorToText3D(TransformDirection3D(FN, FTM), "N", false, 0, 0),
                       VectorToText3D(TransformDirection3D(FT, FTM), "T", false, 0, 0)});
}

TLocalPickEdge::TLocalPickEdge(TObject* Parent, int Idx, const TMatrix& TM)
    : TLocalPickItem(Parent, Idx, TM) {
    FKind = prEdge;
}

std::string TLocalPickEdge::GetAsString() const {
    return SafeFormat("%s %s", {VectorToText3D(TransformPoint3D(FP, FTM), "P", false, 0, 0),
                                VectorToText3D(TransformPoint3D(FQ, FTM), "Q", false, 0, 0)});
}

TLocalPickFace::TLocalPickFace(TObject* Parent, int Idx, const TMatrix& TM)
    : TLocalPickItem(Parent, Idx, TM) {
    FKind = prFan;
}

std::string TLocalPickFace::GetAsString() const {
    return TranslateText("fehlt noch");
}

// ---- Pick lists ----

TLocalPickCorner& TLocalPickCorner::TList::CreatePickCorner(const TVector3D& P) {
    // Count() is read before the append, so the index stored in the item equals its place in the
    // list. CreatePickResult3D finds the items again by that place.
    auto c = std::make_unique<TLocalPickCorner>(FObj, Count(), FTM);
    c->Initialize(P);
    return Append(std::move(c));
}

TLocalPickPoint& TLocalPickPoint::TList::CreatePickPoint(const TVector3D& P, const TVector3D& N,
                                                         const TVector3D& T) {
    // Each component is compared with 1e-6; the assertion fires only if all three are that small,
    // so an axis-parallel normal passes.
    QV_ASSERT_MSG(!(IsNearZero(N[0], 1e-6) && IsNearZero(N[1], 1e-6) && IsNearZero(N[2], 1e-6)),
                  "TLocalPickPoint.TList.CreatePickPoint: zero normal");
    auto p = std::make_unique<TLocalPickPoint>(FObj, Count(), FTM);
    p->SetColorGroup(FAddColorGroup);
    p->Initialize(P, N, T);
    return Append(std::move(p));
}

void TLocalPickPoint::TList::GetAxisRaster(int Axis, double& Start, double& Step,
                                           double& Last) const {
    const double offs[3] = {FXOffs, FYOffs, FZOffs};
    const double dist[3] = {FXDist, FYDist, FZDist};
    const double size[3] = {FLen, FWid, FHei};
    Start = offs[Axis];
    Step = dist[Axis];
    // Half a step is taken off the end so that no point lands on the far edge, and so that
    // rounding in the summed steps does not decide about the last one. Size 45, offset 0 and step
    // 15 give Last=37.5 and the points 0, 15 and 30.
    Last = size[Axis] - Step / 2;
    // The loops in AddRasterpunkte advance by this step and would not end with a step of zero.
    QV_ASSERT_MSG(Step > 1e-6, "TLocalPickPoint.TList.GetAxisRaster: no raster step");
}

// Covers one side of the box with a grid of pick points. For alZ with FLen=30, FWid=15, offsets of
// 7.5 and distances of 15, x runs over 7.5 and 22.5, y has only 7.5, and two points result at
// z=FHei.
void TLocalPickPoint::TList::AddRasterpunkte(TQvAlign A) {
    int axis;
    double value;
    switch (A) {
    case alXMinus:
    case alYMinus:
    case alZMinus:
        axis = TQvAlignHelper::AxisIndex(A);
        // In element coordinates the box starts at the origin, so the minus sides lie at 0 and the
        // plus sides at the full dimension.
        value = 0;
        break;
    case alX:
        axis = 0;
        value = FLen;
        break;
    case alY:
        axis = 1;
        value = FWid;
        break;
    case alZ:
        axis = 2;
        value = FHei;
        break;
    default:
        return;
    }
    const TVector3D normal = TQvAlignHelper::AsVector(A);
    // The two axes of the side follow cyclically: for axis 2 the outer loop runs along 0 and the
    // inner one along 1. This order fixes the indices of the points.
    const int outer = (axis + 1) % 3;
    const int inner = (axis + 2) % 3;
    double os, ostep, olast, is, istep, ilast;
    GetAxisRaster(outer, os, ostep, olast);
    GetAxisRaster(inner, is, istep, ilast);
    // The array reaches the coordinates by axis number, so one pair of loops serves all six sides.
    // The fixed axis is set once and the loops write only the other two.
    double* b[3] = {&BX, &BY, &BZ};
    BX = BY = BZ = 0;
    *b[axis] = value;
    for (double o = os; o <= olast; o += ostep) {
        for (double i = is; i <= ilast; i += istep) {
            *b[outer] = o;
            *b[inner] = i;
            CreatePickPoint(TVector3D{BX, BY, BZ}, normal);
        }
    }
}

// ---- Lists of an element ----

std::unique_ptr<TLocalPickCorner::TList> TQvElement::CreateCorners() {
    auto l = std::make_unique<TLocalPickCorner::TList>(this, FLen, FWid, FHei, TM());
    MakeCorners(*l);
    return l;
}

std::unique_ptr<TLocalPickPoint::TList> TQvElement::CreatePoints(bool All) {
    auto l = std::make_unique<TLocalPickPoint::TList>(this, FLen, FWid, FHei, TM());
    // The colour group is list state that CreatePickPoint copies into each new item, so it must be
    // set before the points are made. The green points come first, which lets the raster points
    // follow without shifting their indices.
    l->SetAddColorGroup(TLocalPickItem::cgGreen);
    MakePoints(*l);
    if (All) {
        l->SetAddColorGroup(TLocalPickItem::cgBlue);
        MakePointsRaster(*l);
    }
    // Points that a caller adds afterwards get no colour group.
    l->SetAddColorGroup(TLocalPickItem::cgNone);
    return l;
}

std::unique_ptr<TLocalPickEdge::TList> TQvElement::CreateEdges() {
    // This list is made without element and matrix because MakeEdges hands both to each item
    // itself; MakeFaces does the same.
    auto l = std::make_unique<TLocalPickEdge::TList>();
    MakeEdges(*l);
    return l;
}

std::unique_ptr<TLocalPickFace::TList> TQvElement::CreateFaces() {
    auto l = std::make_unique<TLocalPickFace::TList>();
    MakeFaces(*l);
    return l;
}

std::unique_ptr<TStringList> TQvElement::ECPoints() {
    auto l = std::make_unique<TStringList>();
    MakeECPoints(*l);
    return l;
}

namespace {
// The eight corners of a box, x slowest.
void BoxCorners(const TQvVolumeItem::TLocalBox& B, TVector3D (&P)[8]) {
    // The index is 4 for the upper x plus 2 for the upper y plus 1 for the upper z. Corner 5, for
    // example, is HDX, HCY, HDZ.
    int n = 0;
    for (double x : {B.HCX, B.HDX}) {
        for (double y : {B.HCY, B.HDY}) {
            for (double z : {B.HCZ, B.HDZ}) {
                P[n++] = TVector3D{x, y, z};
            }
        }
    }
}

TOpenBinaryPoints* EntryPoints(TOpenBinaryLibEntry* E, TOpenBinaryLibClasses Slot) {
    // Gives null without an entry, with an empty slot, and with a slot that holds another class,
    // so callers need only one test.
    return E ? dynamic_cast<TOpenBinaryPoints*>(E->GetClasses(Slot)) : nullptr;
}
} // namespace

void TQvElement::MakeCorners(TLocalPickCorner::TList& SL) {
    if (LibEntry()) {
        if (TOpenBinaryPoints* pts = EntryPoints(LibEntry(), oblPointsStandard)) {
            for (int i = 0; i < pts->Count(); ++i) {
                TVector3D p, n;
                pts->GetPoint(i, p, n);
                SL.CreatePickCorner(p);
            }
        }
        // An entry decides alone: if it has no standard points, the list stays empty and the
        // volume box is not used in its place.
        return;
    }
    TVector3D c[8];
    BoxCorners(FirstVolumeItem().LocalBox(), c);
    for (const TVector3D& p : c) {
        SL.CreatePickCorner(p);
    }
}

void TQvElement::MakePoints(TLocalPickPoint::TList& SL) {
    if (TOpenBinaryPoints* pts = EntryPoints(LibEntry(), oblPointsAdditional)) {
        for (int i = 0; i < pts->Count(); ++i) {
            TVector3D p, n;
            pts->GetPoint(i, p, n);
            SL.CreatePickPoint(p, n);
        }
    }
}

void TQvElement::MakeEdges(TLocalPickEdge::TList& SL) {
    TOpenBinaryLibEntry* e = LibEntry();
    auto* edges = e ? dynamic_cast<TOpenBinaryEdges*>(e->GetClasses(oblEdgesLight)) : nullptr;
    if (!edges) {
        return;
    }
    for (int i = 0; i < edges->Count(); ++i) {
        TVector3D p, q;
        edges->GetEdges(i, p, q);
        auto item = std::make_unique<TLocalPickEdge>(this, i, TM());
        item->Initialize(p, q);
        SL.Append(std::move(item));
    }
}

void TQvElement::MakeFaces(TLocalPickFace::TList& SL) {
    TOpenBinaryLibEntry* e = LibEntry();
    auto* faces = e ? dynamic_cast<TOpenBinaryConvexFaces*>(e->GetClasses(oblFacesLight)) : nullptr;
    if (!faces) {
        return;
    }
    // The read position lives in the faces object itself, so it is set back before the walk, and a
    // second walk over the same object must not start inside this one. A fan without points marks
    // the end.
    faces->FirstFan();
    for (;;) {
        TVector3D n;
        std::vector<TVector3D> pts;
        faces->ReadFan(n, pts);
        if (pts.empty()) {
            break;
        }
        auto item = std::make_unique<TLocalPickFace>(this, SL.Count(), TM());
        item->Initialize(n, pts);
        SL.Append(std::move(item));
    }
}

// ---- Pick results ----

std::unique_ptr<TPickObjectResult> TQvElement::CreatePickResult3D(const TPickResult& PickResult) {
    auto r = std::make_unique<TPickObjectResult>(this, PickResult.Id[ngIdx], Name(), "");
    const TMatrix& tm = TM();
    // An id of 0 or more means that this kind of feature was picked. The order of the branches is
    // the order of precedence: corner, point, edge, face. The feature lists are built anew, so the
    // index must stem from a list of the same element in the same state.
    if (const int i = PickResult.Id[ngCorner]; i >= 0) {
        auto l = CreateCorners();
        r->Init(prCorner, i, TransformPoint3D((*l)[i].P(), tm), ZeroVector3D);
    } else if (const int i = PickResult.Id[ngPoint]; i >= 0) {
        // The raster points have to be included, because the picked index may belong to one of
        // them behind the ordinary points.
        auto l = CreatePoints(true);
        const TLocalPickPoint& p = (*l)[i];
        r->Init(prPoint, i, TransformPoint3D(p.P(), tm),
                Normalized3D(TransformDirection3D(p.N(), tm)));
    } else if (const int i = PickResult.Id[ngEdge]; i >= 0) {
        auto l = CreateEdges();
        const TVector3D p = TransformPoint3D((*l)[i].P(), tm);
        const TVector3D q = TransformPoint3D((*l)[i].Q(), tm);
        r->AddFan(p);
        r->AddFan(q);
        // The direction is not normalised and thus carries the edge length: from (0,0,0) to
        // (0,0,30) the position is (0,0,15) and the direction (0,0,30).
        r->Init(prEdge, i, Midpoint3D(p, q), SubtractVector3D(q, p));
    } else if (const int i = PickResult.Id[ngFace]; i >= 0) {
        auto l = CreateFaces();
        const TLocalPickFace& f = (*l)[i];
        TVector3D sum = ZeroVector3D;
        for (const TVector3D& v : f.Arr()) {
            const TVector3D g = TransformPoint3D(v, tm);
            r->AddFan(g);
            sum = AddVector3D(sum, g);
        }
        // The position is the mean of the corners, not the centroid of the area. The 1.0 avoids a
        // division by zero for a face without corners.
        const double n = f.Arr().empty() ? 1.0 : static_cast<double>(f.Arr().size());
        r->Init(prFan, i, ScaleVector3D(sum, 1 / n), TransformDirection3D(f.Dir(), tm));
    }
    r->SetGlobalDirs(tm);
    return r;
}

std::unique_ptr<TPickObjectResult> TQvElement::CreatePickResultFromTM() {
    auto r = std::make_unique<TPickObjectResult>(this, 0, Name(), "");
    const TMatrix& tm = TM();
    // Stands for a pick at the element's own origin, looking along its local Z axis.
    r->Init(prPoint, 0, TransformPoint3D(ZeroVector3D, tm),
            Normalized3D(TransformDirection3D(TVector3D{0, 0, 1}, tm)));
    r->SetGlobalDirs(tm);
    return r;
}

// ---- Builders of the library entry ----

void TQvElement::DrawToLibraryAs(TDrawClass Details, bool Edges, bool Names) {
    TDrawKernel& k = *CurrentDrawKernel();
    // The drawing kernel is shared, so its three settings are put back by a destructor, which also
    // runs when the drawing throws. The old values are read here, before the calls below change
    // them.
    struct TRestore {
        TDrawKernel& K;
        TDrawClass D;
        TEdgeDrawMode E;
        bool N;
        ~TRestore() {
            K.SetDetails(D);
            K.SetDrawEdges(E);
            K.SetDrawNames(N);
        }
    } restore{k, k.Details(), k.DrawEdges(), k.DrawNames()};
    k.SetDetails(Details);
    k.SetDrawEdges(Edges ? ecBlackWhite : ecOff);
    k.SetDrawNames(Names);
    const bool moved = !TMS().empty();
    if (moved) {
        PushTransform(TM());
    }
    try {
        DoDrawToLibrary();
    } catch (...) {
        // The pushed transform must come off on this path as well, or everything drawn later would
        // be shifted by this element's placement.
        if (moved) {
            PopTransform();
        }
        throw;
    }
    if (moved) {
        PopTransform();
    }
}

void TQvElement::MakeFacesLight(TOpenBinaryConvexFaces& OB) {
    MakeValid();
    for (const auto& v : VolumeList()) {
        v->AddToConvexFaces(OB);
    }
}

void TQvElement::MakeFacesNormal() {
    DrawToLibraryAs(dcNormal, false, false);
}

void TQvElement::MakeFacesDetailed() {
    DrawToLibraryAs(dcDetailed, false, false);
}

void TQvElement::MakeEdgesLight(TOpenBinaryEdges& OB) {
    for (const auto& v : VolumeList()) {
        v->AddToBinaryEdges(OB);
    }
    // Closed once, after the edges of all volume items have been added.
    OB.Close();
}

void TQvElement::MakeEdgesNormal() {
    if (!Tagged(tgUnsichtbar)) {
        DrawToLibraryAs(dcNormal, true, false);
    }
}

void TQvElement::MakeEdgesDetailed() {
    DrawToLibraryAs(dcDetailed, true, false);
}

void TQvElement::MakePointsStandard(TOpenBinaryPoints& OB) {
    for (const auto& v : VolumeList()) {
        TVector3D c[8];
        BoxCorners(v->LocalBox(), c);
        for (const TVector3D& p : c) {
            // Each volume item offers its own eight corners, so three items hand over 24 points. A
            // corner belongs to several sides and therefore gets a zero normal.
            OB.AddPoint(TransformPoint3D(p, TM()), ZeroVector3D, true);
        }
    }
}

void TQvElement::MakeCaption() {
    if (!Tagged(tgUseParentMakeCaption)) {
        DrawToLibraryAs(dcNormal, false, true);
        return;
    }
    // The parent's caption may lead back to this element. The blocker tag ends that second call at
    // once, where it would otherwise recurse without end. With tgUseParentMakeCaption but no
    // parent, no caption is made.
    if (Tagged(tgTempRecursionBlocker) || !FParent) {
        return;
    }
    SetTag(tgTempRecursionBlocker);
    try {
        FParent->MakeCaption();
    } catch (...) {
        // The blocker has to go on failure too, or this element would skip its caption in later
        // runs.
        ClrTag(tgTempRecursionBlocker);
        throw;
    }
    ClrTag(tgTempRecursionBlocker);
}

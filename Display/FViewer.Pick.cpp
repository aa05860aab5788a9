// The viewer's picking: pick jobs started by clicks and mouse moves, their evaluation on the
// tessellations of placed workpieces, preselection, re-centring, measuring points, the
// refinement of element picks, and the edit and show modes.
#include "FViewer.Pick.h"

#include <cmath>

#include "FMeasure.h"
#include "FViewer.h"
#include "SysGeom2D.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysRtti.h"
#include "SysWin.Messages.h"
#include "occ.classes.h"
#include "occ.placement.h"
#include "occ.structure.base.h"
#include "occ.tess.pick.h"

// Turns clicks and mouse moves into queued picks and evaluates what the draw kernel finds under
// the mouse. ExecutePickJob runs the pick and passes the result to the stored callback;
// OnPickResult then leads, directly or through an object's tessellation, to TessItemPicked. There
// the item is highlighted, may be selected, is refined on its parent's shape, and supplies the
// view centre and the measuring window's point. Separate helpers refine picks of module elements
// from the mouse position. The edit mode set at the end decides whether a pick also measures.
QV_RTTI_CLASS(FViewer, TPreselectGroup) {}

std::string ViewerEditModeName(TViewerEditMode Mode) {
    static const char* const names[] = {"vemSelect",     "vemMeasure",    "vemComment",
                                        "vemShowNoShow", "vemManipulate", "vemGlobalMeasure",
                                        "vemStrutStd",   "vemStrutUni1",  "vemStrutUni2"};
    // The enum value is the index into the table, so a new mode needs its name at the same
    // position, and this bound must move with the last one.
    QV_ASSERT(Mode <= vemStrutUni2);
    return names[Mode];
}

// ---- Preselection ----

namespace {
// Moves the highlight from the held item to Value.
template <class T> void MovePreselection(T*& Field, T* Value) {
    // An unchanged item keeps its attribute, so repeated mouse moves over it do not switch the
    // highlight off and on.
    if (Field == Value) {
        return;
    }
    // The held item is written to here, so the group must let go of it before the item is
    // destroyed.
    if (Field) {
        Field->SetAttribute(TOccTessItem::aPreselected, false);
    }
    Field = Value;
    if (Field) {
        Field->SetAttribute(TOccTessItem::aPreselected, true);
    }
}
} // namespace

void TPreselectGroup::Assign(TObject* Value) {
    if (auto* f = dynamic_cast<TOccTessFace*>(Value)) {
        SetTessFace(f);
    } else if (auto* e = dynamic_cast<TOccTessEdge*>(Value)) {
        SetTessEdge(e);
    } else if (auto* v = dynamic_cast<TOccTessVertex*>(Value)) {
        SetTessVertex(v);
    } else {
        // Null and objects of other kinds end here: the highlights go out, and the object is
        // merely remembered.
        Clear();
        FObj = Value;
    }
}

void TPreselectGroup::Clear() {
    FObj = nullptr;
    SetTessFace(nullptr);
    SetTessEdge(nullptr);
    SetTessVertex(nullptr);
}

void TPreselectGroup::SetTessFace(TOccTessFace* Value) {
    // A new face drops the edge and vertex highlights, while SetTessEdge and SetTessVertex leave
    // the face alone. TessItemPicked relies on this when it assigns a face first and then its
    // nearest edge.
    SetTessEdge(nullptr);
    SetTessVertex(nullptr);
    MovePreselection(FTessFace, Value);
}

void TPreselectGroup::SetTessEdge(TOccTessEdge* Value) {
    MovePreselection(FTessEdge, Value);
}

void TPreselectGroup::SetTessVertex(TOccTessVertex* Value) {
    MovePreselection(FTessVertex, Value);
}

bool RoundSecondaryAxes(const TVertex3D& V, TVertex3D& Res) {
    // The main axis is the largest component of the direction, the first one on a tie. Its
    // coordinate stays and the other two are rounded to whole units: direction (0, 0, 1) turns
    // (10.3, 4.98, 7.25) into (10, 5, 7.25).
    int axis = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::abs(V.N[i]) > std::abs(V.N[axis])) {
            axis = i;
        }
    }
    // Without a usable direction there is no main axis, and Res is left untouched.
    if (std::abs(V.N[axis]) <= 1e-6) {
        return false;
    }
    Res = V;
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        if (i != axis) {
            Res.P[i] = RoundToGrid(V.P[i], 1);
            // Shifts below 0.0001 do not count as a change; this is what ends the repetition in
            // TessItemPicked once the point sits on the grid.
            changed = changed || std::abs(Res.P[i] - V.P[i]) >= 1e-4;
        }
    }
    return changed;
}

// ---- Starting picks ----

bool TViewerForm::PickWithColor() const {
    // KeyDown may be unset, in which case the plain pick is used.
    return ViewChangeEnv.KeyDown && ViewChangeEnv.KeyDown(vkCtrl);
}

void TViewerForm::LeftClick() {
    QueuePick(PickWithColor(), [this](const TPickResult& Res) { OnPickResult(Res, true); });
    CenterChangedMode = ccIdle;
}

void TViewerForm::MiddleClick() {
    QueuePick(PickWithColor(), [this](const TPickResult& Res) { OnPickResult(Res, true); });
    // Both clicks queue the same pick; this mark is the difference. ExecutePickJob moves the
    // centre if the mark has become ccApply by the end of the job.
    CenterChangedMode = ccWait;
}

void TViewerForm::MouseMovePreselect() {
    const bool rightAlt = ViewChangeEnv.KeyDown && ViewChangeEnv.KeyDown(vkRightAlt);
    if (FParams.PickOnMove || rightAlt) {
        // Passing false for Select makes a move highlight the item without changing its selection.
        QueuePick(PickWithColor(), [this](const TPickResult& Res) { OnPickResult(Res, false); });
    }
}

// ---- The pick job ----

namespace {
// The kernel's detail and current-kernel state are put back on every way out.
class TPickScope {
public:
    // The old detail level is saved before the body replaces it.
    TPickScope(TDrawKernel& Kernel, TDrawClass Details) : FKernel(Kernel), FOld(Kernel.Details()) {
        FKernel.SetDetails(Details);
        TDrawKernel::ActivateKernel(&FKernel);
    }
    ~TPickScope() {
        TDrawKernel::DeactivateKernel();
        FKernel.SetDetails(FOld);
    }
    TPickScope(const TPickScope&) = delete;
    TPickScope& operator=(const TPickScope&) = delete;

private:
    TDrawKernel& FKernel;
    TDrawClass FOld;
};
} // namespace

void TViewerForm::PickView(TPickResult& Res) {
    TPickScope scope(*FDrawKernel, DrawClassForPicking);
    Res = FDrawKernel->Pick();
}

void TViewerForm::ColorPickView(TPickResult& Res) {
    TPickScope scope(*FDrawKernel, DrawClassForPicking);
    Res = FDrawKernel->ColorPick();
}

void TViewerForm::ExecutePickJob(bool Color) {
    try {
        TPickResult res;
        // The mouse position is read when the job runs, not when it was queued.
        if (FViewChange) {
            FDrawKernel->MouseX = FViewChange->MouseX;
            FDrawKernel->MouseY = FViewChange->MouseY;
        }
        if (Color) {
            ColorPickView(res);
        } else {
            PickView(res);
        }
        // The callback is taken out of its field before it is called, so it runs once, and one
        // that stores a successor does not have it erased afterwards.
        if (auto after = std::exchange(FAfterPick, nullptr)) {
            after(res);
        }
    } catch (const std::exception& e) {
        // A callback left over from the failed pick must not receive the result of the next one.
        FAfterPick = nullptr;
        GlobalLogger().Error("Pick", e);
        ShowErrorWithException(TranslateText("unerwarteter Fehler beim Selektieren"), e);
    }
    // Reached after success and failure alike, so a centre change that is due and a pending redraw
    // are not lost to an error.
    if (CenterChangedMode == ccApply) {
        SetCenter(GetViewCenter());
    }
    CenterChangedMode = ccIdle;
    if (FDrawInvalid) {
        RefreshView();
    }
}

// ---- Evaluating picks ----

void TViewerForm::OnPickResult(const TPickResult& Res, bool Select) {
    // The destructor refreshes the view on each way out, also when the evaluation throws.
    struct TRefresh {
        TViewerForm& F;
        ~TRefresh() { F.RefreshView(); }
    } refresh{*this};
    const TVertex3D v = FDrawKernel->GetPickVertex3D(Res);
    // A pick that hit nothing removes the highlight; groups other than ngAppl leave it as it is.
    if (Res.MainGroup == ngNone) {
        FPreselectGroup.Clear();
    } else if (Res.MainGroup == ngAppl) {
        if (auto* item = dynamic_cast<TOccTessItem*>(Res.Addr)) {
            TessItemPicked(item, v, Select);
        } else if (auto* obj = dynamic_cast<TOccObject*>(Res.Addr)) {
            ObjectPicked(obj, v, Select);
        }
    }
}

void TViewerForm::ObjectPicked(TOccObject* Obj, const TVertex3D& V, bool Select) {
    QV_ASSERT(Obj != nullptr);
    FacePickedAlongRay({Obj}, V, Select);
}

bool TViewerForm::FacePickedAlongRay(const std::vector<TOccObject*>& Objects, const TVertex3D& V,
                                     bool Select) {
    TOccTessItem* best = nullptr;
    double bestDepth = 0;
    for (TOccObject* obj : Objects) {
        TOccTessItem* item = nullptr;
        // The tessellation lies in the part's own frame.
        const TMatrix tm = PickPlacement(obj);
        // PickPlacement accepts null, so the matrix can be computed ahead of this test. The picked
        // vertex goes through the inverse because the search runs in the part's frame.
        if (!obj ||
            !obj->Tesselation().TryFindTessItem(TransformVertex3D(V, InvertMatrix(tm)), item)) {
            continue;
        }
        // Over several objects the hit furthest along the view direction (towards the eye)
        // wins, as within one tessellation.
        TVertex3D foot;
        auto* face = dynamic_cast<TOccTessFace*>(item);
        // The depth is the foot point's component along the view direction: with direction (0, 0,
        // 1), hits at heights 5 and 12 give 5 and 12, and the second wins. An item that is no
        // face, or has no foot, counts as 0. On equal depth the earlier object stays.
        const double depth =
            face && face->TryPerpendic(V, tm, foot) ? DotProduct3D(foot.P, V.N) : 0;
        if (!best || depth > bestDepth) {
            best = item;
            bestDepth = depth;
        }
    }
    if (best) {
        TessItemPicked(best, V, Select);
    }
    return best != nullptr;
}

TMatrix TViewerForm::PickPlacement(const TOccObject* Obj) {
    if (!Obj) {
        return IdentityMatrix;
    }
    // Part objects outside a workpiece (previews, module elements) are evaluated unplaced.
    const auto* owner = dynamic_cast<const TOccPlacementOwner*>(Obj->Owner());
    return owner ? MultiplyMatrix(owner->TM(), Obj->DrawTM()) : Obj->DrawTM();
}

TOccPickResult& TViewerForm::OccPickResultForPick() {
    // Made on first use: its tools bind the kernel, which a viewer without workpieces never
    // needs.
    if (!FOccPickResult) {
        FOccPickResult = std::make_shared<TOccPickResult>();
    }
    return *FOccPickResult;
}

namespace {
TOccObject* ObjectOfItem(TOccTessItem* Item) {
    // Goes up from the item to its tessellation and on to the object. A missing link gives null,
    // which PickPlacement turns into the identity matrix.
    auto* tess = dynamic_cast<TOccTesselation*>(Item->Owner());
    return tess ? dynamic_cast<TOccObject*>(tess->Owner()) : nullptr;
}
} // namespace

void TViewerForm::TessItemPicked(TObject* Item, const TVertex3D& V0, bool Select) {
    auto* item = dynamic_cast<TOccTessItem*>(Item);
    QV_ASSERT_MSG(item != nullptr, "TessItemPicked: no tessellation item");
    const TMatrix tm = PickPlacement(ObjectOfItem(item));
    // Drops the previous pick's result but does not create the tool just to empty it.
    if (FOccPickResult) {
        FOccPickResult->Clear();
    }
    TMeasurePoint m{Select, ZeroVertex3D, false};
    TVertex3D r = ZeroVertex3D;
    TVertex3D v = V0;
    bool found = false;
    // Normally one pass. With rounding on in measure mode, the rounded point is dropped onto the
    // same item again, since on a slanted face it may lie off the surface; this repeats until
    // rounding no longer moves it.
    for (int k = 0;;) {
        if (auto* face = dynamic_cast<TOccTessFace*>(item)) {
            if (face->TryPerpendic(v, tm, r)) {
                found = true;
                m.V = r;
                m.Approx = true;
            }
        } else if (auto* edge = dynamic_cast<TOccTessEdge*>(item)) {
            if (edge->TryPerpendic(v, tm, r)) {
                found = true;
                // The snap may replace r, so it has to run before r is copied into the result. An
                // end point counts as exact, a foot somewhere along the edge as approximate.
                m.Approx = !SnapToStraightEdgeEnd(edge, tm, r);
                m.V = r;
            }
        } else if (auto* vertex = dynamic_cast<TOccTessVertex*>(item)) {
            found = true;
            // A vertex gives its placed position and a zero direction, so rounding by main axis
            // does not apply to it.
            r = {TransformPoint3D(vertex->Coords(), tm), ZeroVector3D};
            m.V = r;
            m.Approx = false;
        }
        FPreselectGroup.Assign(item);
        if ((SelectAttr & (1u << TOccTessItem::aSelected)) != 0 && Select) {
            item->SetAttribute(TOccTessItem::aSelected, !item->Selected());
        }
        if (TOccItem* parent = item->GetParent()) {
            // The shape lies in the part's own frame: the foot goes in mapped back, the
            // result comes out placed.
            const double scale = GetViewScale();
            TOccPickResult& pick = OccPickResultForPick();
            // The last argument follows the view scale: 20 at scale 1, 5 at scale 4, and 0 when
            // the scale is not positive.
            if (pick.Execute(item, parent->Shape(), TransformVertex3D(r, InvertMatrix(tm)),
                             scale > 0 ? 20 / scale : 0)) {
                // The result on the shape replaces the foot on the tessellation and is no longer
                // approximate.
                m.V = TransformVertex3D(pick.PosDir(), tm);
                m.Approx = false;
                found = true;
            }
            switch (pick.Res()) {
            case TOccPickResult::resEdgeOnFace:
                if (auto* face = dynamic_cast<TOccTessFace*>(item)) {
                    // The edge highlight is added to that of the face; the point searched from is
                    // the refined one, in placed coordinates.
                    NearestEdgeOfFace(face, m.V.P, tm);
                }
                break;
            case TOccPickResult::resVertexOnFace:
            case TOccPickResult::resVertexOnEdge:
                NearestTessVertex(item, m.V.P, tm);
                break;
            default:
                break;
            }
        }
        if (FViewerEditMode != vemMeasure) {
            break;
        }
        TVertex3D rounded;
        if (!::MeasureForm() || !::MeasureForm()->RoundSecondaryAxis() ||
            !RoundSecondaryAxes(m.V, rounded)) {
            break;
        }
        // Rounding and dropping back need not settle, so the tenth pass is the last; the point
        // then stays as that pass found it, without another rounding.
        if (++k > 9) {
            break;
        }
        v = rounded;
        m.V = v;
        m.Approx = true;
    }
    if (found) {
        // Found points become the view centre in each mode; the measuring window gets them in
        // measure mode only.
        SetCenterWithoutMove(m.V.P);
        if (FViewerEditMode == vemMeasure && ::MeasureForm()) {
            ::MeasureForm()->Enter(m.V.P, m.V.N, m.Approx);
        }
    }
}

bool TViewerForm::SnapToStraightEdgeEnd(TOccTessEdge* Edge, const TMatrix& TM, TVertex3D& R) {
    const TOccTessItemBase::TPoly& poly = Edge->EdgePoly();
    TOccTessPointGroup* group = Edge->PointGroup();
    // A polyline of exactly two points is a straight edge; curves and edges without points keep
    // the foot they had.
    if (poly.size() != 2 || !group) {
        return false;
    }
    // The polyline's own two points, which need not be the first of a shared point group.
    const TVector3D a = group->GetItems(poly[0]).P;
    const TVector3D b = group->GetItems(poly[1]).P;
    // The end points are in the part's frame, so the foot is mapped back for the comparison. On an
    // edge from (0, 0, 0) to (100, 0, 0), a foot at 30 snaps to the first end with direction (1,
    // 0, 0), one at 70 to the second with (-1, 0, 0). A tie takes the first end.
    const TVector3D p = TransformPoint3D(R.P, InvertMatrix(TM));
    const bool aNearer = Distance3D(p, a) <= Distance3D(p, b);
    const TVector3D& n = aNearer ? a : b;
    const TVector3D& o = aNearer ? b : a;
    R = {TransformPoint3D(n, TM), TransformDirectionNormalized3D(SubtractVector3D(o, n), TM)};
    return true;
}

void TViewerForm::NearestEdgeOfFace(TOccTessFace* Face, const TVector3D& P, const TMatrix& TM) {
    auto* tess = dynamic_cast<TOccTesselation*>(Face->Owner());
    TOccTessEdge* best = nullptr;
    double bestDist = 0;
    if (tess) {
        for (const int id : Face->EdgeList()) {
            TOccTessEdge* edge = tess->GetEdgeById(id);
            TVertex3D foot;
            // An edge on which P has no foot cannot be the nearest and is passed over.
            if (!edge->TryPerpendic({P, ZeroVector3D}, TM, foot)) {
                continue;
            }
            const double d = Distance3D(P, foot.P);
            if (!best || d < bestDist) {
                best = edge;
                bestDist = d;
            }
        }
    }
    // If no edge was found, best is null and Assign clears the whole highlight, the face's
    // included.
    FPreselectGroup.Assign(best);
}

void TViewerForm::NearestTessVertex(TOccTessItem* Item, const TVector3D& P, const TMatrix& TM) {
    auto* tess = dynamic_cast<TOccTesselation*>(Item->Owner());
    TOccTessVertex* best = nullptr;
    double bestDist = 0;
    if (tess) {
        // All vertices of the tessellation compete, not just those of the picked item.
        for (const auto& vertex : tess->VertexList()) {
            const double d = Distance3D(P, TransformPoint3D(vertex->Coords(), TM));
            if (!best || d < bestDist) {
                best = vertex.get();
                bestDist = d;
            }
        }
    }
    FPreselectGroup.Assign(best);
}

// ---- Element picks of module viewers ----

namespace {
TVector2D ViewPoint2D(TDrawKernel& K, const TVector3D& P) {
    const TVector3D v = K.R3ToView(P);
    return {v[0], v[1]};
}
TVector3D Along(const TVector3D& A, const TVector3D& B, double L) {
    // L is not limited: 0 gives A, 1 gives B, and values outside that range lie on the extended
    // line.
    return AddVector3D(A, ScaleVector3D(SubtractVector3D(B, A), L));
}
} // namespace

TVector3D TViewerForm::GetSegmentPickPoint(const TVector3D& A, const TVector3D& B) {
    const TVector2D a = ViewPoint2D(*FDrawKernel, A);
    const TVector2D b = ViewPoint2D(*FDrawKernel, B);
    const TVector2D u = SubtractVector2D(b, a);
    // The segment and its perpendicular form a 2D frame at a, in which the first coordinate is the
    // share along the segment. With a = (0, 0), b = (100, 0) and the mouse at (25, 3) it is 0.25,
    // which gives the point a quarter of the way from A to B in space.
    const TVector2D w{-u[1], u[0]};
    const TVector2D mouse = FViewChange ? FViewChange->Mouse2D() : TVector2D{0, 0};
    TVector2D lambda;
    if (TObject2D::CreateTrianglePUV(a, u, w).Location(mouse, lambda)) {
        return Along(A, B, lambda[0]);
    }
    // Seen end-on.
    return Along(A, B, 0.5);
}

bool TViewerForm::GetFanPickPoint(const std::vector<TVector3D>& Fan, TVector3D& Res) {
    const TVector2D mouse = FViewChange ? FViewChange->Mouse2D() : TVector2D{0, 0};
    const int n = static_cast<int>(Fan.size());
    if (n > 0) {
        const TVector2D f0 = ViewPoint2D(*FDrawKernel, Fan[0]);
        // The polygon is split into triangles that share its first point: 0-1-2, 0-2-3 and so on.
        // The first one under the mouse wins.
        for (int i = 1; i + 1 < n; ++i) {
            const TObject2D t = TObject2D::CreateTriangleABC(f0, ViewPoint2D(*FDrawKernel, Fan[i]),
                                                             ViewPoint2D(*FDrawKernel, Fan[i + 1]));
            TVector2D l;
            // One percent of slack on each side keeps a mouse position on the seam between two
            // triangles from falling through. Coordinates (0.2, 0.3) pass and are applied to the
            // same triangle in space.
            if (t.Location(mouse, l) && l[0] >= -0.01 && l[1] >= -0.01 && l[0] + l[1] <= 1.01) {
                Res = AddVector3D(
                    AddVector3D(Fan[0], ScaleVector3D(SubtractVector3D(Fan[i], Fan[0]), l[0])),
                    ScaleVector3D(SubtractVector3D(Fan[i + 1], Fan[0]), l[1]));
                return true;
            }
        }
    }
    // Fewer than two points give no result and leave Res untouched. Otherwise a miss falls back to
    // the average of the points, which for two points is their midpoint.
    if (n < 2) {
        return false;
    }
    TVector3D sum = ZeroVector3D;
    for (const TVector3D& p : Fan) {
        sum = AddVector3D(sum, p);
    }
    Res = ScaleVector3D(sum, 1.0 / n);
    return true;
}

void TViewerForm::RefinePickObjectResult(TPickObjectResult& Res) {
    TVector3D p = Res.Pos();
    switch (Res.Group()) {
    case prEdge:
        QV_ASSERT_MSG(Res.Fan().size() >= 2, "RefinePickObjectResult: edge without points");
        // The first two points alone define the edge.
        p = GetSegmentPickPoint(Res.Fan()[0], Res.Fan()[1]);
        break;
    case prFan: {
        const bool ok = GetFanPickPoint(Res.Fan(), p);
        QV_ASSERT_MSG(ok, "RefinePickObjectResult: fan without point");
    } break;
    default:
        // Results of other groups stay exactly as the pick delivered them.
        return;
    }
    // Group, index and direction are passed back in as they were; the new value is the position.
    Res.Init(Res.Group(), Res.GroupIdx(), p, Res.Dir());
}

// ---- Edit and show modes ----

void TViewerForm::SetEditMode(TViewerEditMode Mode, bool Shift, bool FromButton) {
    // Choosing the active mode again switches it off.
    bool on = Mode != FViewerEditMode;
    if (Mode == vemShowNoShow && Shift) {
        // Shift swaps between the show and no-show views. The flip below keeps an active
        // vemShowNoShow active, while from another mode the viewer ends up in vemSelect.
        ShowModeClick(FShowMode == smShow ? smNoShow : smShow);
        on = !on;
    }
    if (Mode == vemManipulate) {
        // Once active, manipulation is ended here just by a plain click on its button; Shift or a
        // call from code starts it again.
        on = on || Shift || !FromButton;
        if (!on) {
            Mode = vemSelect;
        }
    }
    if (FViewerEditMode != Mode || !on) {
        // The old mode is told to end while FViewerEditMode still holds it. Restarting the same
        // mode skips this step and only announces the start.
        EditModeChanged(FViewerEditMode, false);
    }
    if (on) {
        FViewerEditMode = Mode;
        EditModeChanged(Mode, true);
    } else {
        FViewerEditMode = vemSelect;
    }
    FViewerEditModeShift = Shift;
}

void TViewerForm::btnEditModeClick(int Tag, bool Shift) {
    QV_ASSERT(Tag >= vemMeasure && Tag <= vemManipulate);
    SetEditMode(static_cast<TViewerEditMode>(Tag), Shift, true);
}

bool TViewerForm::EditButtonDown(TViewerEditMode Mode) const {
    // The range test comes first, so modes after vemManipulate, which have no button, do not reach
    // the array.
    return Mode <= vemManipulate && FEditButtonDown[Mode];
}

void TViewerForm::SetEditButtonDown(TViewerEditMode Mode, bool Down) {
    FEditButtonDown[Mode] = Down;
    if (OnEditButtonDown) {
        OnEditButtonDown(Mode, Down);
    }
}

void TViewerForm::EditModeChanged(TViewerEditMode Mode, bool On) {
    switch (Mode) {
    case vemMeasure:
        SetEditButtonDown(Mode, On);
        // Without a measuring window the button state still changes, but the window callback and
        // the refresh below are skipped. The comment mode works the same way.
        if (!::MeasureForm()) {
            return;
        }
        if (OnShowModeWindow) {
            OnShowModeWindow(Mode, On);
        }
        break;
    case vemComment:
        SetEditButtonDown(Mode, On);
        if (!CommentForm) {
            return;
        }
        if (OnShowModeWindow) {
            OnShowModeWindow(Mode, On);
        }
        break;
    case vemShowNoShow:
    case vemManipulate:
        SetEditButtonDown(Mode, On);
        break;
    default:
        break;
    }
    RefreshView();
}

void TViewerForm::ShowModeClick(int Tag) {
    QV_ASSERT(Tag >= smAll && Tag <= smNoShow);
    // The mode and its check state are set before the callback and ShowModeChanged run, so both
    // already find the new values.
    FShowMode = static_cast<TViewerShowMode>(Tag);
    NoShowChecked = FShowMode == smNoShow;
    if (OnShowModeChecked) {
        OnShowModeChecked(FShowMode);
    }
    ShowModeChanged(Tag);
    RefreshView();
}

// Drawing a part object from its tessellation, at once or through three compiled objects:
// faces, edges (with face meshes and tubes) and free lines.
#include <algorithm>
#include <cmath>

#include "DrawKernel.h"
#include "SysCompilableGraphicObject.h"
#include "SysKernel.h"
#include "occ.classes.h"
#include "occ.structure.items.h"

namespace {
// Indexed by a running count of visible faces modulo 16, so the length and both "% 16" uses have
// to change together; the seventeenth face is black again.
constexpr TColor CycleColors[16] = {clBlack,  clBlue,  clRed,     clGreen,  clYellow, clWhite,
                                    clMaroon, clOlive, clNavy,    clPurple, clTeal,   clGray,
                                    clSilver, clLime,  clFuchsia, clAqua};
constexpr TColor clOrangeAttr = 0x00A5FF;

// Cycling needs both a black base colour and an attached debugger; otherwise the base colour is
// used unchanged.
bool UseColorCycle(TColor Base) {
    return Base == clBlack && DebuggerAttached();
}

// The combined case is tested first, because either single test would also accept an item that is
// both selected and preselected.
TColor PairRule(TColor C, bool Selected, bool Preselected) {
    if (Selected && Preselected) {
        return clFuchsia;
    }
    if (Selected) {
        return clWhite;
    }
    if (Preselected) {
        return clOrangeAttr;
    }
    return C;
}

// Moves each of the three colour bytes a fifth of the way to 255: 0 becomes 51, 165 becomes 183
// and 255 stays 255, so 0x00A5FF turns into 0x33B7FF. No result exceeds 255, so a channel cannot
// spill into the next one.
TColor Lighten(TColor C) {
    TColor res = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ch = (C >> shift) & 0xFF;
        res |= static_cast<TColor>(std::lround(0.8 * ch + 0.2 * 255)) << shift;
    }
    return res;
}

TColor AttributeColor(TColor C, const TOccTessItem& Item,
                      TSysVisuSettings::TAttributeColorsMode Mode) {
    switch (Mode) {
    case TSysVisuSettings::acmSelectAndGray:
        // Selection replaces the colour first and preselection then lightens the outcome, so an
        // item with both states ends up light orange here, not fuchsia as under PairRule.
        if (Item.Selected()) {
            C = clOrangeAttr;
        }
        return Item.Preselected() ? Lighten(C) : C;
    case TSysVisuSettings::acmSelectAndPreselect:
        return PairRule(C, Item.Selected(), Item.Preselected());
    default:
        return C;
    }
}

bool InSet(TFaceDrawMode M, std::initializer_list<TFaceDrawMode> Set) {
    return std::find(Set.begin(), Set.end(), M) != Set.end();
}

// Restores the local matrix and a colour of the settings however drawing ends.
class TDrawState {
public:
    // The constructor sets the matrix but no colour. Base has to be read from the settings before
    // the first per-item colour is set, as that is the value the destructor writes back.
    TDrawState(TOccDrawContext& Context, const TMatrix& TM, TSysVisuSettings& Settings,
               void (TSysVisuSettings::*Set)(TColor), TColor Base)
        : FContext(Context), FSettings(Settings), FSet(Set), FBase(Base) {
        Context.SetLocalTM(TM);
    }
    ~TDrawState() {
        // Sets identity, not the matrix found on entry, so a caller cannot count on a local matrix
        // of its own surviving a draw.
        FContext.SetLocalTM(IdentityMatrix);
        (FSettings.*FSet)(FBase);
    }
    // A copy would run the restore a second time, at the end of its own scope.
    TDrawState(const TDrawState&) = delete;
    TDrawState& operator=(const TDrawState&) = delete;

private:
    TOccDrawContext& FContext;
    TSysVisuSettings& FSettings;
    void (TSysVisuSettings::*FSet)(TColor);
    TColor FBase;
};
} // namespace

// Items are not told here, so none may use its pointer into these objects afterwards. With all
// three null, the next CheckAndPrepareCompilable builds them anew.
void TOccObject::FreeCompilables() {
    FFacesObject.reset();
    FEdgesObject.reset();
    FLinesObject.reset();
}

int TOccObject::CheckAndPrepareCompilable(TOccDrawContext& Context) {
    if (!Context.CanCompile()) {
        return 0;
    }
    // The three objects exist together or not at all, so the faces object alone answers for the
    // set.
    if (FFacesObject) {
        QV_ASSERT(FEdgesObject && FLinesObject);
        return 1;
    }
    QV_ASSERT(!FEdgesObject && !FLinesObject);
    std::unique_ptr<TSysCompilableGraphicObject> faces(Context.CreateCompilabledObject());
    QV_ASSERT(faces);
    // Takes the faces object as its argument, so that one has to be created first.
    std::unique_ptr<TSysCompilableGraphicObject> edges(
        Context.CreateCompilabledObject(faces.get()));
    std::unique_ptr<TSysCompilableGraphicObject> lines(Context.CreateCompilabledObject());
    QV_ASSERT(edges && lines);
    try {
        TryValidateTess();
        for (const auto& f : FTesselation.FaceList()) {
            f->DrawPrepareX(Context, faces.get());
        }
        // An edge without faces goes to the lines object, except with an external tessellation,
        // where every edge goes to the edges object.
        const bool external = FTessState.Contains(tessExternal);
        for (const auto& e : FTesselation.EdgeList()) {
            e->DrawPrepareX(Context,
                            external || !e->FaceList().empty() ? edges.get() : lines.get());
        }
        faces->Prepare("");
        edges->Prepare("");
        lines->Prepare("");
    } catch (...) {
        // The three objects go with this frame: no item may keep pointing into them, and a
        // later call prepares from scratch.
        for (const auto& f : FTesselation.FaceList()) {
            f->ReleaseCompilableObject();
        }
        for (const auto& e : FTesselation.EdgeList()) {
            e->ReleaseCompilableObject();
        }
        throw;
    }
    // The members are filled only after all preparation has succeeded, and these moves cannot
    // throw, so a failure leaves all three null.
    FFacesObject = std::move(faces);
    FEdgesObject = std::move(edges);
    FLinesObject = std::move(lines);
    return 2;
}

void TOccObject::DrawFaces(TOccDrawContext& Context, int VisibleCount) {
    QV_ASSERT(FVisuSettings);
    TSysVisuSettings& vs = *FVisuSettings;
    const TFaceDrawMode mode = vs.FaceDrawMode();
    // The mode is tested first, so a mode that draws no faces returns without validating the
    // tessellation.
    if (!InSet(mode,
               {dmoStandard, dmoMesh, dmoSoftOutlinedFace, dmoHardOutlinedFace, dmoMeshedFace}) ||
        !TryValidateTess()) {
        return;
    }
    const TColor base = vs.FaceColor();
    const bool cycle = UseColorCycle(base);
    TDrawState state(Context, FDrawTM, vs, &TSysVisuSettings::SetFaceColor, base);
    const bool points = vs.TopoViewMode() == vTopoPoints || vs.TopoViewMode() == vTopoFaceAndPoints;
    bool facesDrawn = false;
    bool pointsDrawn = false;
    int counted = 0;
    for (const auto& f : FTesselation.FaceList()) {
        if (!f->Visible()) {
            continue;
        }
        // With VisibleCount 3, the third visible face brings counted to 3 and gets the highlight,
        // and the fourth ends the loop. Zero draws nothing; a negative count draws all visible
        // faces.
        if (VisibleCount >= 0 && counted >= VisibleCount) {
            break;
        }
        // Uses the count before it is raised, and hidden faces never reach this line, so they do
        // not shift the cycle.
        TColor c = cycle ? CycleColors[counted % 16] : base;
        ++counted;
        if (VisibleCount >= 0 && counted == VisibleCount) {
            c = clHighlight;
        }
        // Applied after the highlight, so a selection colour can replace it on the last face.
        c = AttributeColor(c, *f, vs.AttributeColorMode());
        // In mesh mode the faces are not filled, yet their points may still be drawn; the mesh
        // lines come from DrawEdges.
        if (mode != dmoMesh) {
            vs.SetFaceColor(c);
            f->DrawFaceX(Context, &vs);
            facesDrawn = true;
        }
        if (points) {
            f->DrawPointsX(Context, &vs);
            pointsDrawn = true;
        }
    }
    // The compiled object is drawn once, after the loop has made its calls for the single faces.
    if (FFacesObject) {
        Context.DrawOpen(this, &vs);
        if (facesDrawn) {
            FFacesObject->Draw(TSysCompilableGraphicObject::cgoFaces, &vs, 1);
        }
        if (pointsDrawn) {
            FFacesObject->Draw(TSysCompilableGraphicObject::cgoPoints, &vs, 1);
        }
        Context.DrawClose();
    }
}

void TOccObject::DrawEdges(TOccDrawContext& Context) {
    QV_ASSERT(FVisuSettings);
    TSysVisuSettings& vs = *FVisuSettings;
    const TFaceDrawMode mode = vs.FaceDrawMode();
    if (mode == dmoNone || mode == dmoParent) {
        return;
    }
    TryValidateTess();
    const TColor base = vs.EdgeColor();
    const bool cycle = UseColorCycle(base);
    TDrawState state(Context, FDrawTM, vs, &TSysVisuSettings::SetEdgeColor, base);
    // The lower bound rules out a division by zero and caps the widths: at scale 20 or less the
    // tube is 0.75 and the sphere 1.5, at scale 150 they are 0.1 and 0.2.
    const double s = std::max(Context.ViewScale(), 20.0);
    vs.SetTubeWidth(static_cast<float>(15 / s));
    vs.SetSphereWidth(static_cast<float>(30 / s));
    const bool picking = Context.Picking();
    // Meshes, tubes and selected vertices land in the edges object, so it draws whenever it
    // holds any of them, not only with edges.
    bool edgesDrawn = false;
    bool linesDrawn = false;
    bool meshesDrawn = false;

    if ((mode == dmoMesh || mode == dmoMeshedFace) && !picking) {
        int idx = 0;
        for (const auto& f : FTesselation.FaceList()) {
            if (!f->Visible()) {
                continue;
            }
            // Counts visible faces as DrawFaces does, so when both cycle, a face and its mesh
            // start from the same palette entry.
            vs.SetEdgeColor(cycle ? CycleColors[idx % 16] : base);
            ++idx;
            f->DrawMeshX(Context, &vs);
            meshesDrawn = true;
        }
    }

    const bool outline = InSet(mode, {dmoSoftOutline, dmoHardOutline, dmoSoftOutlinedFace,
                                      dmoHardOutlinedFace, dmoMeshedFace});
    // The soft modes are missing here, so they show only sharp edges, while these three show
    // smooth ones too.
    const bool smoothToo = InSet(mode, {dmoHardOutline, dmoHardOutlinedFace, dmoMeshedFace});
    const bool external = FTessState.Contains(tessExternal);
    for (const auto& e : FTesselation.EdgeList()) {
        if (!e->Visible()) {
            continue;
        }
        vs.SetEdgeColor(PairRule(base, e->Selected(), e->Preselected()));
        const size_t faces = e->FaceList().size();
        const bool free = faces == 0;
        // A border edge with one face is sharp without its angle being asked. Between two faces
        // the angle decides: at half a degree the edge appears only in the modes of smoothToo,
        // unless the tessellation is external.
        const bool sharp =
            !free && (external || faces == 1 || e->FaceAngle() >= SharpEdgeAngleRad());
        // While picking, edges that belong to a face are skipped, whatever the mode or selection.
        if (picking) {
            if (free) {
                e->DrawTubeX(Context, &vs);
                linesDrawn = true;
            }
        } else if (e->Selected() || e->Preselected()) {
            e->DrawTubeX(Context, &vs);
            edgesDrawn = true;
        } else if (free) {
            e->DrawEdgeX(Context, &vs);
            linesDrawn = true;
        } else if (outline && (sharp || smoothToo)) {
            e->DrawEdgeX(Context, &vs);
            edgesDrawn = true;
        }
    }

    const bool colorPicking =
        CurrentDrawKernel() && CurrentDrawKernel()->PickingInternal() == TDrawKernel::piColor;
    for (const auto& v : FTesselation.VertexList()) {
        if (!v->Visible()) {
            continue;
        }
        vs.SetEdgeColor(PairRule(base, v->Selected(), v->Preselected()));
        const bool isolated = v->FaceList().empty() && v->EdgeList().empty();
        if (!picking && (v->Selected() || v->Preselected())) {
            // Under piColor a selected or preselected vertex is left out here even when isolated,
            // because the branch below is not reached.
            if (!colorPicking) {
                v->DrawVertexX(Context, &vs);
                edgesDrawn = true;
            }
        } else if (isolated) {
            v->DrawVertexX(Context, &vs);
            linesDrawn = true;
        }
    }

    if (edgesDrawn || linesDrawn || meshesDrawn) {
        Context.DrawOpen(this, &vs);
        // A shared face keeps its mesh lines in the faces object.
        if (meshesDrawn && FFacesObject) {
            FFacesObject->Draw(TSysCompilableGraphicObject::cgoMesh, &vs, 1);
        }
        if ((edgesDrawn || meshesDrawn) && FEdgesObject) {
            FEdgesObject->Draw(TSysCompilableGraphicObject::cgoEdges, &vs, 1);
        }
        if (linesDrawn && FLinesObject) {
            FLinesObject->Draw(TSysCompilableGraphicObject::cgoLines, &vs, 1);
        }
        Context.DrawClose();
    }
}

void TOccObject::DrawItem(TOccTessItem* Item, TOccDrawContext& Context,
                          const TSysVisuSettings* VisuSettings) {
    // The cast gives null for a null item as well as for another item type, so both end in the
    // assertion.
    auto* edge = dynamic_cast<TOccTessEdge*>(Item);
    QV_ASSERT_MSG(edge, "TOccObject.DrawItem: only tessellation edges");
    edge->DrawEdgeX(Context, VisuSettings);
}

void TOccObject::DrawItem(TOccItem* Item, TOccDrawContext& Context,
                          const TSysVisuSettings* VisuSettings) {
    TryValidateTess();
    // Built after validation because the dictionary leads from structure items to tessellation
    // items; the lookups below need it to exist.
    BuildTessDict();
    auto drawEdge = [&](TOccItem* E) {
        const auto it = FTessDict->find(E);
        // A structure edge without an entry in the dictionary is skipped silently.
        if (it != FTessDict->end()) {
            DrawItem(it->second, Context, VisuSettings);
        }
    };
    // An edge draws itself and a wire its direct children; any other item, or null, draws nothing.
    if (dynamic_cast<TOccEdge*>(Item)) {
        drawEdge(Item);
    } else if (auto* wire = dynamic_cast<TOccWire*>(Item)) {
        for (int i = 0; i < wire->ChildCount(); ++i) {
            drawEdge(wire->GetChild(i));
        }
    }
}

// What the viewer keeps of picks: the highlighted tessellation items, the measuring point of
// one evaluation, and the edit modes that decide what a pick means.
#pragma once

#include <cstdint>
#include <string>

#include "SysBase.h"
#include "SysMath.h"

class TOccTessFace;
class TOccTessEdge;
class TOccTessVertex;

enum TViewerEditMode : std::uint8_t {
    vemSelect,
    vemMeasure,
    vemComment,
    vemShowNoShow,
    vemManipulate,
    vemGlobalMeasure,
    vemStrutStd,
    vemStrutUni1,
    vemStrutUni2
};

// The enumerator's name, "vemMeasure".
std::string ViewerEditModeName(TViewerEditMode Mode);

// The show-mode menu: "Alle", "Show", "NoShow" by their tags.
enum TViewerShowMode : std::uint8_t { smAll, smShow, smNoShow };

// The preselected items; not owned. Exactly the held items carry aPreselected (as far as the
// group set it), so that an edge or vertex can be highlighted on a highlighted face.
class TPreselectGroup : public TObject {
    QV_CLASS(TPreselectGroup, TObject)
public:
    TObject* Obj() const { return FObj; }
    void SetObj(TObject* Value) { FObj = Value; }
    TOccTessFace* TessFace() const { return FTessFace; }
    TOccTessEdge* TessEdge() const { return FTessEdge; }
    TOccTessVertex* TessVertex() const { return FTessVertex; }

    // A tessellation item goes to its field and leaves Obj alone; anything else (null
    // included) clears the group first and becomes Obj.
    void Assign(TObject* Value);
    void Clear();
    // A face takes edge and vertex off.
    void SetTessFace(TOccTessFace* Value);
    void SetTessEdge(TOccTessEdge* Value);
    void SetTessVertex(TOccTessVertex* Value);

private:
    TObject* FObj = nullptr;
    TOccTessFace* FTessFace = nullptr;
    TOccTessEdge* FTessEdge = nullptr;
    TOccTessVertex* FTessVertex = nullptr;
};

// One evaluation of a pick: Approx is set while the point is a projection onto the
// tessellation rather than a point of the exact geometry.
struct TMeasurePoint {
    bool Select = false;
    TVertex3D V = ZeroVertex3D;
    bool Approx = false;
};

// The two coordinates beside the dominant axis of V's direction rounded to whole numbers;
// false when no axis dominates or nothing moved by 1e-4.
bool RoundSecondaryAxes(const TVertex3D& V, TVertex3D& Res);

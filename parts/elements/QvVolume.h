// Collision volumes of an element: boxes, cylinders and cones in local coordinates, placed by
// the element's matrix into an axis-parallel global box, with their faces, edges and texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SysGeom3D.h"
#include "SysKernel.h"
#include "SysRtti.Base.h"
#include "SysWin.h"

class TOpenBinaryConvexFaces;
class TOpenBinaryEdges;

void QvVolumeInitialize();
void QvVolumeFinalize();

class TQvVolumeItem : public TObject {
    QV_CLASS(TQvVolumeItem, TObject)
public:
    QV_NESTED_ENUM(TQvVolumeItem, TKind, kNone, kBox, kBoxWithCylApprox, kConeWithCylApprox,
                   kCylFit)
    QV_NESTED_ENUM(TQvVolumeItem, TState, sEmpty, sOrtho, sNonOrtho)

    struct TQuad {
        TVector3D a3, b3, c3, d3;
        // The corners as vector texts "A..", "B..", "C..", "D..", 4 decimals.
        std::string InfoStr() const;
    };
    struct TTria {
        TVector3D a3, b3, c3;
        static TTria Create(const TVector3D& A, const TVector3D& B, const TVector3D& C);
        void Init(const TVector3D& A, const TVector3D& B, const TVector3D& C);
        std::string InfoStr() const;
        // Against the triangles (a, b, c) and (c, d, a) of the quad.
        bool CheckQuad(const TQuad& Quad) const;
    };
    using TQuadList = std::vector<TQuad>;
    // One quadrilateral and its unit normal.
    using TAddQuadProc =
        std::function<void(const TVector3D& A, const TVector3D& B, const TVector3D& C,
                           const TVector3D& D, const TVector3D& N)>;

    struct TLocalBox {
        bool FInitialized = false;
        double HCX = 0, HCY = 0, HCZ = 0; // lower corner
        double HDX = 0, HDY = 0, HDZ = 0; // upper corner

        // The six faces (-Z, -Y, +X, +Y, -X, +Z) with the normals of their first three points.
        void AddFacesTo(const TAddQuadProc& Proc, const TMatrix& TM) const;
        void AddFacesTo(TQuadList& List, const TMatrix& TM) const;
        // Only faces that span two dimensions with extent, so a flat box gives its face once.
        void AddFacesTo(TOpenBinaryConvexFaces& OB, const TMatrix& TM) const;
        // Edges longer than 1e-6, none twice.
        void AddEgdesTo(TOpenBinaryEdges& OB, const TMatrix& TM) const;
        std::string InfoStr() const;
        // Lower corner and extents.
        std::string DefStr() const;
        bool HasZeroVolume() const;
        double ExtentX() const { return HDX - HCX; }
        double ExtentY() const { return HDY - HCY; }
        double ExtentZ() const { return HDZ - HCZ; }
        TVector3D Corner() const { return {HCX, HCY, HCZ}; }

    private:
        void Corners(const TMatrix& TM, TVector3D (&P)[8]) const;
    };

    struct TLocalCylinder {
        QV_NESTED_ENUM(TLocalCylinder, TQuality, qNone, qApproxBox, qApproxCone, qFit)

        TQuality FQuality = qNone;
        TVector3D FP3 = ZeroVector3D; // centre of the base circle
        TVector3D FD3 = ZeroVector3D; // axis from the base to the top circle
        double FRadius0 = 0;          // enclosing radius of the cylinder test
        double FRadius1 = 0;          // at the base
        double FRadius2 = 0;          // at the top

        void Init(const TVector3D& P, const TVector3D& D, double Radius1, double Radius2,
                  TQuality Quality);
        // Side quads, then the caps as fans of quads.
        void AddFacesTo(const TAddQuadProc& Proc, const TMatrix& TM) const;
        void AddFacesTo(TOpenBinaryConvexFaces& OB, const TMatrix& TM) const;
        void AddFacesTo(TQuadList& List, const TMatrix& TM) const;
        void AddEgdesTo(TOpenBinaryEdges& OB, const TMatrix& TM) const;
        std::string DefStr() const;
        // Facets per quarter turn: 4 up to radius 5, then 6, 8, 10 and 12 above 250.
        int FacetsPerQuarter() const;

    private:
        void Rings(const TMatrix& TM, TVector3D& P, TVector3D& D, std::vector<TVector3D>& B,
                   std::vector<TVector3D>& T) const;
    };

    // The placed origin and the box's extents relative to it.
    struct TGlobalBox {
        double FXX = 0, FYY = 0, FZZ = 0;
        double FCX = 0, FCY = 0, FCZ = 0;
        double FDX = 0, FDY = 0, FDZ = 0;
        std::string InfoStrIntern() const;
        // The absolute box.
        std::string InfoStr() const;
    };

    // Owns its items.
    class TObjectList {
    public:
        int Count() const { return static_cast<int>(FItems.size()); }
        TQvVolumeItem& operator[](int I) const { return *FItems[static_cast<std::size_t>(I)]; }
        TQvVolumeItem& Items(int I) const { return (*this)[I]; }
        void Clear() { FItems.clear(); }
        // Ids OwnerId * 100 + position from 1 for a positive OwnerId, else from CurrVolId.
        TQvVolumeItem& AddNewItem(TObject* Owner, std::int64_t OwnerId);
        // "<101,102>"
        std::string IdString() const;
        auto begin() const { return FItems.begin(); }
        auto end() const { return FItems.end(); }

    private:
        std::vector<std::unique_ptr<TQvVolumeItem>> FItems;
    };

    TQvVolumeItem() : TQvVolumeItem(nullptr, 0) {}
    // An id of 0 takes the next value of CurrVolId.
    TQvVolumeItem(TObject* Owner, std::int64_t VolId);

    void Init();
    // Rounded to 3 decimals; the first call sets the box, later calls widen it.
    void AddLocalBox(double CX, double CY, double CZ, double DX, double DY, double DZ);
    void AddLocalBox(const TVector3D& P3, const TVector3D& Q3);
    void AddLocalPnt(double X, double Y, double Z);
    void AddLocalPnt(const TVector3D& P3);
    // A plain box: starts kind kBox on a fresh item, widens it afterwards.
    void InitOrAddToLocalBox(double CX, double CY, double CZ, double DX, double DY, double DZ);
    void InitOrAddGlobalToLocalBox(const TQvVolumeItem& Item);
    // Cylinder (equal radii, quality qFit) or cone (qApproxCone) along local +Z; sets the
    // enclosing box when none is set yet.
    void InitCone(const TVector3D& P3, const TVector3D& D3, double Radius1, double Radius2);
    void InitCyl(const TVector3D& P3, const TVector3D& D3, double Radius);
    // A box with an enclosing cylinder of half widths Radius1, Radius2; the caller sets the box.
    void InitBox(const TVector3D& P3, const TVector3D& D3, double Radius1, double Radius2);
    void Invalidate();
    // Places the item; NonOrtho takes all eight corners into the global box.
    void MakeValid(const TMatrix& TM, bool NonOrtho);
    TVector3D HC() const { return {FLocalBox.HCX, FLocalBox.HCY, FLocalBox.HCZ}; }
    TVector3D HD() const { return {FLocalBox.HDX, FLocalBox.HDY, FLocalBox.HDZ}; }
    // Everything but owner and id.
    void Assign(const TQvVolumeItem& Source);

    void AddToConvexFaces(TOpenBinaryConvexFaces& OB) const;
    void AddToBinaryEdges(TOpenBinaryEdges& OB) const;
    void AddToQuadList(TQuadList& QList) const;
    std::unique_ptr<TQuadList> CreateQuadList() const;
    // "Kind=Box ... TM=\"...\" " or "Kind=Cyl ..."; false and empty for kNone.
    bool TryGetDefStr(std::string& Res) const;

    static void CreateCopy(const TObjectList& Source, TObjectList& Dest, TObject* Owner,
                           std::int64_t DestId);
    static void ResetCurrVolId();
    // The next id of an item without owner id: -1, -2, ...
    static std::int64_t NextCurrVolId();

    // ---- Collision tests (QvVolume.Collision.cpp) ----
    // The tests read the program-wide EpsOrientation and the thread's deep-check callbacks:
    // change them only outside parallel sections. They read placed items; the element methods
    // place (validate) lazily, so callers that test from several threads validate first.
    QV_NESTED_ENUM(TQvVolumeItem, TCollResult, collNone, collOrthoBox, collNonOrthoBox,
                   collCyclinderFit, collCyclinderApprox, collTriangle)
    // The quad about to be tested; null after a quad pair.
    using TOnLogBeginEvent = std::function<void(const TQuad* Quad)>;
    // The ends of an intersection segment.
    using TOnLogCollEvent = std::function<void(const TVector3D& P1, const TVector3D& P2)>;

    // Triangle against triangle: plane rejection, then the two intervals on the planes' line.
    class TTriaMoeller : public TObject {
        QV_CLASS(TTriaMoeller, TObject)
    public:
        // Coplanar triangles and triangles that only touch the other plane do not intersect.
        static bool CheckColl(const TVector3D& V0, const TVector3D& V1, const TVector3D& V2,
                              const TVector3D& W0, const TVector3D& W1, const TVector3D& W2);
        static void Debug() {}
        // The developer dump of one test: "<Base>.txt" with the corners as script lines and
        // "<Base>.stl" with both triangles.
        static void WriteDump(const std::string& Base, const TVector3D (&P)[6]);
    };
    // One point of a coplanar outline.
    class TCEdge : public TObject {
        QV_CLASS(TCEdge, TObject)
    public:
        int Idx = 0; // order of collection
        TVector3D P3 = ZeroVector3D;
        double ADeg = 0; // angle round the centroid
    };
    class TCEdgeList : public std::vector<std::unique_ptr<TCEdge>> {
    public:
        // By ADeg; angles within 1e-6 count as equal and keep their order.
        void Sort();
    };

    static TCollResult CheckCollision(const TQvVolumeItem& Item1, const TQvVolumeItem& Item2);
    // The enclosing cylinders meet.
    static bool CheckCylinderCollision(const TQvVolumeItem& Item1, const TQvVolumeItem& Item2);
    // Round, an exact cylinder along a world axis, against Box, a plain box along the axes,
    // whose boxes overlap.
    static bool RoundMeetsOrthoBox(const TQvVolumeItem& Round, const TQvVolumeItem& Box);
    // collTriangle when a triangle of one surface meets one of the other, or when the centre
    // of one item lies inside the other (a part within a part, or two equal parts in one place).
    static TCollResult CheckTriangleCollision(const TQvVolumeItem& Item1,
                                              const TQvVolumeItem& Item2);
    static TCollResult CheckTriangleCollision(const TQvVolumeItem& Item, const TTria& Tria);
    // Deep-check mode (while OnLogColl is set): every test runs to the end and reports.
    static void SetDeepCheck(TOnLogBeginEvent OnLogBegin, TOnLogCollEvent OnLogColl,
                             TOnLogBeginEvent OnLogEnd);
    static void ClrDeepCheck();
    static bool IsDeepCheck();
    // The mode belongs to the thread that set it; this scope suspends it on the calling thread,
    // so a test that must not report (a worker's or a fast check's) runs plain.
    class TPlainCheckScope {
    public:
        TPlainCheckScope();
        ~TPlainCheckScope();
        TPlainCheckScope(const TPlainCheckScope&) = delete;
        TPlainCheckScope& operator=(const TPlainCheckScope&) = delete;

    private:
        TOnLogBeginEvent FOnLogBegin;
        TOnLogCollEvent FOnLogColl;
        TOnLogBeginEvent FOnLogEnd;
    };
    // The centre of the local box, placed.
    TVector3D PlacedCenter() const;
    // P lies inside the placed volume by more than EpsOrientation.
    bool ContainsPoint(const TVector3D& P) const;
    // The surface the triangle stage tests: the quad list, or the local box of an item that has
    // a box but no kind.
    static std::unique_ptr<TQuadList> CollisionQuads(const TQvVolumeItem& Item);
    // ---- end of the collision tests ----

    TObject* Owner() const { return FOwner; }
    std::int64_t VolId() const { return FVolId; }
    TKind Kind() const { return FKind; }
    TState State() const { return FState; }
    const TMatrix& TM() const { return FTM; }
    const TLocalBox& LocalBox() const { return FLocalBox; }
    const TLocalCylinder& LocalCylinder() const { return FLocalCylinder; }
    const TGlobalBox& GlobalBox() const { return FGlobalBox; }
    double HCX() const { return FLocalBox.HCX; }
    double HCY() const { return FLocalBox.HCY; }
    double HCZ() const { return FLocalBox.HCZ; }
    double HDX() const { return FLocalBox.HDX; }
    double HDY() const { return FLocalBox.HDY; }
    double HDZ() const { return FLocalBox.HDZ; }
    double CX() const { return FGlobalBox.FXX + FGlobalBox.FCX; }
    double CY() const { return FGlobalBox.FYY + FGlobalBox.FCY; }
    double CZ() const { return FGlobalBox.FZZ + FGlobalBox.FCZ; }
    double DX() const { return FGlobalBox.FXX + FGlobalBox.FDX; }
    double DY() const { return FGlobalBox.FYY + FGlobalBox.FDY; }
    double DZ() const { return FGlobalBox.FZZ + FGlobalBox.FDZ; }

private:
    void MakeGlobalBox();
    // Fn of the local box or the local cylinder, by kind; nothing for kNone.
    template <class F> void ForShape(F&& Fn) const;

    TObject* FOwner = nullptr; // not owned
    std::int64_t FVolId = 0;
    TKind FKind = kNone;
    TState FState = sEmpty;
    TMatrix FTM = IdentityMatrix;
    TLocalBox FLocalBox;
    TLocalCylinder FLocalCylinder;
    TGlobalBox FGlobalBox;
};

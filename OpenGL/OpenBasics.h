// Basic GL drawables: the drawable tree with names, colours, draw modes and pick tags, a tuple
// array of doubles, quad strips, polygons and polylines drawn through the glx API.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DrawKernelTypes.h"
#include "OpenUtils.h"
#include "SysTypes.h"

// Declares a tree of drawables and the helpers that feed shapes to OpenGL. A parent owns its
// children through unique_ptr while a child only points back at its parent, so destroying a node
// destroys its whole subtree. A node can carry a callback of type TOGLDrawProcedure for what it
// draws, and the draw filter and view group are program-wide state shared by all trees. The shape
// helpers come in two kinds: immediate ones keep just the last few corners, persistent ones
// collect their points in TOGLValueArray so that they can be drawn again.
class TOpenGLObject;
using TOGLDrawProcedure = std::function<void(TFaceDrawMode)>;
// Asked before each child of a parent is drawn (with the parent); false stops the loop.
using TOpenGLDrawFilter = std::function<bool(TOpenGLObject* Parent)>;

class TOpenGLObject : public TObject {
    QV_CLASS(TOpenGLObject, TObject)
public:
    TOpenGLObject();
    ~TOpenGLObject() override;
    // Copying is off: the children have a single owner, and a copy's children would still name the
    // original as their parent.
    TOpenGLObject(const TOpenGLObject&) = delete;
    TOpenGLObject& operator=(const TOpenGLObject&) = delete;

    virtual std::string GetName() const { return FName; }
    virtual void SetName(const std::string& Value) { FName = Value; }
    // Not virtual, so it sets the stored name past whatever an override of SetName would do.
    void SetNameDirect(const std::string& Value) { FName = Value; }
    // Notification of colour and mode changes; changes nothing here.
    virtual void Invalidate() {}
    virtual void Draw();

    void CreateChildList(bool _FastDraw);
    // Stores the back pointer only; it neither adds this node to the parent's children nor removes
    // it from an earlier parent.
    void SetParent(TOpenGLObject* _Parent) { FParent = _Parent; }
    TOpenGLObject* Search(std::uint32_t SearchId);

    std::int32_t IdIntern() const { return FIdIntern; }
    TOpenGLObject* Parent() const { return FParent; }
    std::uint32_t ViewTag() const { return FViewTag; }
    // The tag packs two parts: the group in the low 4 bits (0 to 15) and the id in the 28 bits
    // above. A tag of 291 gives group 3 (291 & 15) and id 18 (291 >> 4).
    std::uint32_t ViewGroup() const { return FViewTag & 15; }
    std::uint32_t ViewId() const { return FViewTag >> 4; }
    const TBaseColor& Color() const { return FBaseColor; }
    void SetColor(const TBaseColor& Value);
    TFaceDrawMode DrawMode() const;
    // The stored mode as it is, which may be dmoParent, the value a node starts with.
    TFaceDrawMode OwnDrawMode() const { return FDrawMode; }
    void SetDrawMode(TFaceDrawMode Value);
    bool Error() const { return FError; }
    void SetError(bool Value) { FError = Value; }
    bool HasChildList() const { return FHasChildList; }
    bool FastDraw() const { return FFastDraw; }
    const TOGLDrawProcedure& OnDraw() const { return FOnDraw; }
    void SetOnDraw(TOGLDrawProcedure Value) { FOnDraw = std::move(Value); }

protected:
    int ChildCount() const { return static_cast<int>(FChildren.size()); }
    TOpenGLObject* Child(int I) const { return FChildren[static_cast<std::size_t>(I)].get(); }
    void AddChild(std::unique_ptr<TOpenGLObject> Obj);
    std::unique_ptr<TOpenGLObject> ExtractChild(int I);
    void DeleteChild(int I);
    void ClearChildren() { FChildren.clear(); }

private:
    std::int32_t FIdIntern;
    std::string FName;
    TOpenGLObject* FParent = nullptr; // not owned
    std::uint32_t FViewTag = 0;
    TFaceDrawMode FDrawMode = dmoParent;
    TBaseColor FBaseColor;
    bool FError = false;
    bool FHasChildList = false;
    bool FFastDraw = false;
    std::vector<std::unique_ptr<TOpenGLObject>> FChildren;
    TOGLDrawProcedure FOnDraw;
};

// The program-wide draw filter (none unless a subsystem sets it while it draws).
TOpenGLDrawFilter& OpenGLDrawFilter();
// The view group new drawables take (ngNone: no pick tags).
TNameGroup& OpenGLViewGroup();

class TOGLValueArray {
public:
    TOGLValueArray(std::int32_t Step, std::int32_t Round);
    std::int32_t N() const { return FN; }
    std::int32_t NAdd() const { return FNAdd; }
    std::int32_t NTupel() const { return FNTupel; }
    void Add(double X);
    void Add(double X, double Y);
    void Add(double X, double Y, double Z);
    void Add(double X, double Y, double Z, double W);
    void Add(const TVector3D& V) { Add(V[0], V[1], V[2]); }
    double GetArr(std::int32_t I) const;
    void SetArr(std::int32_t I, double Value);
    // P counts doubles, not tuples, and is not checked. The pointer leads into the vector's own
    // storage, so an Add that makes it grow leaves the pointer dangling.
    const double* GetPArr(std::int32_t P) const { return FArr.data() + P; }
    void GetTupel(std::int32_t I, double& V0, double& V1) const;
    void GetTupel(std::int32_t I, double& V0, double& V1, double& V2) const;
    void SetTupel(std::int32_t I, double V0, double V1);
    void SetTupel(std::int32_t I, double V0, double V1, double V2);
    TVector3D GetVector3D(std::int32_t I) const;
    void SetVector3D(std::int32_t I, const TVector3D& Value);
    void Swap();

    std::int32_t NStep;
    std::int32_t NRound;

private:
    void AddTuple(std::initializer_list<double> V);
    std::vector<double> FArr;
    std::int32_t FN = 0;
    std::int32_t FNAdd = 0;
    std::int32_t FNTupel = 0;
};

// Pairs of points; every two pairs make one quad, drawn at once.
class TOpenGLDrawQuads {
public:
    TOpenGLDrawQuads(bool Aussen, bool LinesOnly);
    void Vector(const TVector3D& V);
    void Vector(double X, double Y, double Z) { Vector(TVector3D{X, Y, Z}); }
    void ZVector(double X, double Y, double Z0, double Z1);

private:
    int N = 0;
    TVector3D Vect[4]{};
    bool FAussen;
    std::uint32_t FLineMode;
};

// A quad strip stored with smoothed normals, drawn many times.
class TOpenGLPersistentQuads {
public:
    explicit TOpenGLPersistentQuads(bool Aussen);
    void Vector(double X, double Y, double Z);
    void Vector(const TVector3D& V) { Vector(V[0], V[1], V[2]); }
    void ZVector(double X, double Y, double Z0, double Z1);
    void DrawFaces();
    void DrawLines();
    void DrawTopLines();
    std::int32_t Count() const { return FCount; }
    bool Cyclic() const { return FCyclic; }
    TVector3D Normal(std::int32_t I) const { return N.GetVector3D(I); }

private:
    void PrepareNormals();
    void DrawQuads(std::uint32_t Mode);
    bool FPrepared = false;
    bool FAussen;
    bool FCyclic = false;
    std::int32_t FCount = 0;
    TOGLValueArray P{32, 2147483647};
    TOGLValueArray N{32, 2147483647};
};

// An immediate polygon: begun on construction, its normal found from the first good corner,
// ended on destruction.
class TOpenGLDrawPoly {
public:
    TOpenGLDrawPoly(bool Aussen, std::uint32_t GLMode);
    ~TOpenGLDrawPoly();
    // A copy would end the same polygon a second time in its destructor.
    TOpenGLDrawPoly(const TOpenGLDrawPoly&) = delete;
    TOpenGLDrawPoly& operator=(const TOpenGLDrawPoly&) = delete;
    void Vector(const TVector3D& V3);
    void Vector(double X, double Y, double Z) { Vector(TVector3D{X, Y, Z}); }

private:
    void EmitOldest();
    int N = 0;
    TVector3D Vect[3]{};
    TVector3D Norm{};
    bool FAussen;
    bool FIsFirst = true;
    bool FHasNormal = false;
};

// A polyline kept as points with one direction vector, which is set on construction and cannot be
// changed later.
class TOpenGLPersistentPoly {
public:
    explicit TOpenGLPersistentPoly(const TVector3D& _Dir) : FDir(_Dir) {}
    void Add(const TVector3D& V) { P.Add(V); }
    void DrawLines();
    std::int32_t Count() const { return P.NAdd(); }

private:
    TOGLValueArray P{32, 2147483647};
    TVector3D FDir;
};

// A list of polylines with one direction vector for the list. The items are held by unique_ptr, so
// a pointer from GetItems stays good while the list grows.
class TOpenGLPersistentPolyList {
public:
    explicit TOpenGLPersistentPolyList(const TVector3D& _Dir) : FDir(_Dir) {}
    void Add(const TVector3D& V);
    // Only drops the current polyline and creates none, so calling it twice or after the last
    // point leaves no empty entry.
    void Next() { FCurrPoly = nullptr; }
    void DrawLines();
    int Count() const { return static_cast<int>(FItems.size()); }
    TOpenGLPersistentPoly* GetItems(int I) const {
        return FItems[static_cast<std::size_t>(I)].get();
    }

private:
    TVector3D FDir;
    std::vector<std::unique_ptr<TOpenGLPersistentPoly>> FItems;
    TOpenGLPersistentPoly* FCurrPoly = nullptr;
};

void OpenBasicsInitialize();
void OpenBasicsFinalize();

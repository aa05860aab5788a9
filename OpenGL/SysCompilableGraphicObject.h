// Geometry compiled once into GPU buffers and drawn many times: vertex, line and triangle sinks
// with group bases, siblings and de-duplication, and the 24-bit pick ids of colour picking.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "RtlClasses.h"
#include "SysColors.h"
#include "SysTypes.h"
#include "SysWin.h"

class TSysCompilableGraphicObject : public TObject {
    QV_CLASS(TSysCompilableGraphicObject, TObject)
public:
    QV_NESTED_ENUM(TSysCompilableGraphicObject, TMode, cgoNone, cgoFaces, cgoEdges, cgoLines,
                   cgoMesh, cgoPoints)
    QV_NESTED_ENUM(TSysCompilableGraphicObject, TShaderColorMode, scmStandard, scmPick,
                   scmDirShading, scmFaceEdges)

    struct TPickResult {
        std::int32_t FId = 0;
        TObject* FObj = nullptr; // not owned
        TVertex3D FVertex = ZeroVertex3D;
    };

    using TGroupDict = std::unordered_map<std::int32_t, std::int32_t>;
    using TLocalVertexDict = std::unordered_map<std::string, std::int32_t>;

    // Gives objects 24-bit pick ids; an id is also the colour R + G*256 + B*65536 in which the
    // object is drawn while colours are picked.
    class TPickIdDict : public TObject {
        QV_CLASS(TPickIdDict, TObject)
    public:
        // The object's id, made on first call. Never 0, the cleared background of a pick image.
        std::uint32_t FindOrCreate(TObject* _Obj);
        bool Release(TObject* _Obj);
        bool TryFindObject(std::uint32_t _PickId, TObject*& Res) const;
        int Count() const { return static_cast<int>(FObjDict.size()); }
        std::int32_t CurrPId() const { return FCurrPId; }

    private:
        std::unordered_map<std::uint32_t, TObject*> FPIdDict;
        std::unordered_map<const TObject*, std::uint32_t> FObjDict;
        std::int32_t FCurrPId = 0;
    };

    TSysCompilableGraphicObject() = default;

    void SetLocalColor(TColor Value) { FLocalColor = Value | 0xFF000000u; }
    void ClearLocalColor() { FLocalColor = 0; }
    void SetLocalPickId(std::int32_t Value) { FLocalPickId = Value; }
    void SetSibbling(TSysCompilableGraphicObject* _Sibbling) { FSibbling = _Sibbling; }

    void Prepare(const std::string& _Params);
    void Draw(TMode _Mode, const TSysVisuSettings* _VisuSettings, std::int32_t _DupCount);
    bool TryPick(const TVertex3D& _Vertex);

    void AddVertex(const TVertex3D& Vertex, TObject* Attr);
    // With de-duplication: the index of an equal vertex (true) or of the one just added.
    bool TryFindOrAddVertex(const TVertex3D& _V3, std::int32_t& Res);
    void AddLine(std::int32_t IdxI, std::int32_t IdxJ);
    void AddTriangle(std::int32_t IdxI, std::int32_t IdxJ, std::int32_t IdxK);

    // Starts de-duplication afresh; indices keep counting from the object's start.
    void CreateNextVertexBaseIdx();
    // True when the group is new and its vertices must be added now.
    bool CreateOrUpdateVertexBaseIdx(std::int32_t _GroupIdx);
    void UpdateVertexBaseIdxFromSibbling();

    TSysCompilableGraphicObject* Sibbling() const { return FSibbling; }
    std::int32_t VertexCount() const { return FVertexCount; }
    std::int32_t VertexBaseIdx() const { return FVertexBaseIdx; }
    const TGroupDict& GroupDict() const { return FGroupDict; }
    std::int32_t LocalPickId() const { return FLocalPickId; }
    std::uint32_t LocalColor() const { return FLocalColor; }
    const std::string& PrepareParams() const { return FPrepareParams; }
    const TVertex3D& PickVertex() const { return FPickVertex; }
    const TPickResult& PickResult() const { return FPickResult; }

protected:
    virtual void OnDraw() = 0;
    virtual void OnPick() = 0;
    virtual void OnAddVertex(const TVertex3D& Vertex, TObject* Attr) = 0;
    virtual void OnAddLine(std::int32_t IdxI, std::int32_t IdxJ) = 0;
    virtual void OnAddTriangle(std::int32_t IdxI, std::int32_t IdxJ, std::int32_t IdxK) = 0;
    virtual void OnPrepare() = 0;

    TMode FMode = cgoNone;
    const TSysVisuSettings* FSettings = nullptr; // borrowed
    std::int32_t FCurrDupCount = 0;
    std::int32_t FVertexCount = 0;
    std::int32_t FVertexBaseIdx = 0;
    TVertex3D FPickVertex = ZeroVertex3D;
    TPickResult FPickResult;
    std::uint32_t FLocalColor = 0;
    std::int32_t FLocalPickId = 0;
    TSysCompilableGraphicObject* FSibbling = nullptr; // borrowed
    TGroupDict FGroupDict;
    std::unique_ptr<TLocalVertexDict> FLocalVertexDict;
    std::string FPrepareParams;
};

// Bob Jenkins' lookup3 hashlittle.
std::uint32_t HashLittle(const void* Key, std::size_t Length, std::uint32_t InitVal);

// The program's one pick-id dictionary (module start to module end).
TSysCompilableGraphicObject::TPickIdDict& PickIdDictInstance();
bool PickIdDictExists();

void SysCompilableGraphicObjectInitialize();
void SysCompilableGraphicObjectFinalize();

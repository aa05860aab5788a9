// Indexed face and line records: shared vertices with index lists in which a negative entry
// ends a face or a line strip. Payload: a 10-value header (size, colour, then offset and count
// of the vectors, normals, vertex indices and normal indices), followed by the sections.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "OpenBinary.h"
#include "SysWin.h"

using TForEachVertexProcedure = std::function<void(const TVertex3D& V)>;

class TOpenBinaryIndexedBaseSet3D : public TOpenBinaryObject {
    QV_CLASS(TOpenBinaryIndexedBaseSet3D, TOpenBinaryObject)
public:
    QV_EXCEPTIONS(TOpenBinaryIndexedBaseSet3D);

    enum TState { stEmpty, stLoadVectors, stLoadNormals, stLoadVIdx, stLoadNIdx, stLoaded };
    enum TNormalState { stUndefined, stNoNormals, stHasNormals, stIdxNormals, stHelpNormals };
    static constexpr std::int32_t HeaderSize = 10;

    TOpenBinaryIndexedBaseSet3D(TOpenBinaryType _BinType, std::int32_t _Size);

    TColor ColorExt() const { return FColorExt; }
    TState State() const { return FState; }
    TNormalState NormalState() const { return FNormalState; }
    std::int32_t VectorCount() const { return FVectorCount; }
    std::int32_t NormalCount() const { return FNormalCount; }
    std::int32_t VIndexCount() const { return FVIndexCount; }
    std::int32_t NIndexCount() const { return FNIndexCount; }

    // Sections in this order; each may be skipped but never revisited.
    void OpenWrite(TColor _Color);
    void AddVector(const TVector3D& V3);
    void AddNormal(const TVector3D& N3);
    void AddVIndex(std::int32_t I);
    void AddNIndex(std::int32_t I);
    void CloseWrite();
    void SetColorExt(TColor Value);

    // eMinor for a vector or normal number outside its section.
    TVector3D GetVector(std::int32_t I);
    // Under normal indices: the normal at the first position of vector I in the index list.
    TVector3D GetNormal(std::int32_t I);
    std::int32_t GetVIndex(std::int32_t I);
    std::int32_t GetNIndex(std::int32_t I);
    std::int32_t ForEachVertex(const TForEachVertexProcedure& _Proc);
    void Clear();

    // The payload's header must lie inside it; eMinor otherwise.
    void AfterLoad() override;
    bool IsNear(const TVector3D&, double) override { return false; }
    virtual void RebuildNormals() = 0;

protected:
    // The normal drawn with the index-list entry at position P.
    TVector3D NormalAtPosition(std::int32_t P);
    // The vectors of the group that starts at Idx; Idx moves past it and one separator.
    bool GetGroup(std::int32_t& Idx, std::vector<TVector3D>& Arr);
    // eMinor for a vertex-index entry beyond the vectors.
    void CheckEntries();
    void EnterSection(TState S, std::int32_t& Offs);
    void DecideNormalState();
    TVector3D StoredNormal(std::int32_t N);
    TVector3D Triple(std::int32_t Offs, std::int32_t Count, std::int32_t I);

    TState FState = stEmpty;
    std::int32_t FHeaderSize = HeaderSize;
    TColor FColorExt = clNone;
    std::int32_t FVectorOffs = 0, FVectorCount = 0, FNormalOffs = 0, FNormalCount = 0;
    std::int32_t FVIndexOffs = 0, FVIndexCount = 0, FNIndexOffs = 0, FNIndexCount = 0;
    TNormalState FNormalState = stUndefined;
    std::vector<TVector3D> FHelpNormals;
};

class TOpenBinaryIndexedFaceSet3D : public TOpenBinaryIndexedBaseSet3D {
    QV_CLASS(TOpenBinaryIndexedFaceSet3D, TOpenBinaryIndexedBaseSet3D)
public:
    using TForEachTriangleProcedure =
        std::function<void(std::int32_t IdxI, std::int32_t IdxJ, std::int32_t IdxK)>;

    explicit TOpenBinaryIndexedFaceSet3D(std::int32_t Size = 0);
    bool GetTriangleFan(std::int32_t& Idx, std::vector<TVector3D>& Arr) {
        return GetGroup(Idx, Arr);
    }
    std::int32_t ForEachTriangle(const TForEachTriangleProcedure& _Proc);
    void RebuildNormals() override;
    // The whole set into a numbered text file in the temporary folder; its name.
    std::string Dump();
    void DumpLines(TStringList& SL);

private:
    void DrawFaces();
};

class TOpenBinaryIndexedLineSet3D : public TOpenBinaryIndexedBaseSet3D {
    QV_CLASS(TOpenBinaryIndexedLineSet3D, TOpenBinaryIndexedBaseSet3D)
public:
    using TForEachLineProcedure = std::function<void(const std::vector<std::int32_t>& L)>;

    explicit TOpenBinaryIndexedLineSet3D(std::int32_t Size = 0);
    bool GetLineStrip(std::int32_t& Idx, std::vector<TVector3D>& Arr) { return GetGroup(Idx, Arr); }
    std::int32_t ForEachLine(const TForEachLineProcedure& _Proc);
    void RebuildNormals() override { FNormalState = stNoNormals; }

private:
    void DrawLines();
};

// Binary display-list records and their container: a record is a drawable whose payload is a
// value stream; a list holds records and reads and writes the "OpenGL-Binary" file format.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "OpenBasics.h"
#include "OpenBinData.h"
#include "SysMath.h"

class TDrawStructure;
class TStringList;

QV_ENUM(TOpenBinaryType, obNone, obLineStripDummy, obNurbsDummy, obList, obDirect, obPolygon3D,
        obPolygon2D, obLibraryHeader, obBinaryPoints, obBinaryEdges, obBinaryConvexFaces,
        obPatchworkDummy, obLineStrips3D, obTFDHeader, obTriangles2D, obFace, obLines3D,
        ob5ByteHeaderList, obSketchDummy, obIndexedFaceSet, obIndexedLineSet)

// The 16-byte signature of a container file.
extern const char OpenBinarySignature[16];
extern const char* const IllegalOpenBinaryStructure;

using TCallBackEvent = std::function<void(TObject* Sender)>;

class TOpenBinaryDrawParams : public TObject {
    QV_CLASS(TOpenBinaryDrawParams, TObject)
public:
    TColor FaceColor = 0xFFFFFF;
    TColor InnerEdgesColor = 0x808080;
    TColor OuterEdgesColor = 0;
    std::int32_t OuterEdgesWidth = 2;
    void SetColors(TColor C);
};

class TOpenBinaryObject : public TOpenGLObject {
    QV_CLASS(TOpenBinaryObject, TOpenGLObject)
public:
    QV_EXCEPTIONS(TOpenBinaryObject);

    // A negative size S is the reader's negated payload length: Size() gives |S| div 8 and
    // nothing is presized.
    TOpenBinaryObject(TOpenBinaryType _BinType, std::int32_t _Size);

    TOpenBinaryType BinType() const { return FBinType; }
    std::int32_t Size() const { return FSize; }
    TOpenBinData& Data() const { return *FData; }
    // The payload as fixed values; eMinor for a compact payload.
    TOpenBinDataFixed& Fixed() const;
    bool MarkedNear() const { return FMarkedNear; }
    TOpenBinaryDrawParams* DrawParams() const { return FDrawParams; }
    std::int32_t SelectedSubItem() const { return FSelectedSubItem; }
    void SetSelectedSubItem(std::int32_t Value) { FSelectedSubItem = Value; }

    void Close() { FData->Close(); }
    void SaveToStrings(TStringList& SL, std::int32_t TabLevel);

    virtual void DoSaveToStrings(TStringList& SL, std::int32_t TabLevel);
    virtual void PrepareSave() {}
    virtual void AfterLoad() {}
    virtual void DoSaveAsSTL(TStream&) {}
    virtual bool IsNear(const TVector3D& VV, double RR);
    virtual void MarkNear(const TVector3D& VV, double RR);
    virtual void AssignDrawParams(TOpenBinaryDrawParams* _DrawParams) { FDrawParams = _DrawParams; }
    virtual void Draw2D(TDrawStructure& DS);
    virtual void SaveAsSTL(TStream& S);
    virtual void CutWithPlaneToStream(const TVector4D&, TStream&, std::uint8_t, TColor) {}
    virtual void CutWithEdgeToStream(const TVector3D&, const TVector3D&, TStream&, std::uint8_t,
                                     TColor) {}
    virtual void ForAllPoints(const TCallBackEvent&) {}
    virtual void ForAllEdges(const TCallBackEvent&) {}
    virtual void ForAllTriangles(const TCallBackEvent&) {}
    virtual void ForAllSubfaces(const TCallBackEvent&) {}
    virtual void RetrieveInfo(TStringList&) {}
    virtual bool CheckTriangleEdgePoint(std::int32_t N, const TVector2D& M2,
                                        const TVectorToVectorFunction& R3ToView,
                                        TPickPointResult& Res);
    virtual bool CheckTriangle(std::int32_t N, const TVector2D& M2,
                               const TVectorToVectorFunction& R3ToView, TPickPointResult& Res);

    // Dump lines.
    static void AddDumpLine(TStringList& SL, std::int32_t TabLevel, const std::string& S);
    void AddDumpValues(TStringList& SL, std::int32_t TabLevel, std::int32_t& Count,
                       const std::string& Label, std::int32_t K);
    void AddDumpValueRows(TStringList& SL, std::int32_t TabLevel, std::int32_t& Count,
                          const std::string& Label, std::int32_t K, std::int32_t Rows);
    void AddDumpTuples(TStringList& SL, std::int32_t TabLevel, std::int32_t& Count,
                       std::int32_t NTuples, std::int32_t K);

protected:
    // Values of a fixed payload that are really there (reads by index stay below it).
    std::int32_t FixedValues() const;
    // Reads the next value; false at the payload's end.
    bool TryNext(float& V);

    TOpenBinaryType FBinType;
    std::int32_t FSize;
    // The payload stands inside the record: a list read from a file makes thousands of them.
    std::variant<std::monostate, TOpenBinDataFixed, TOpenBinDataFlex> FPayload;
    TOpenBinData* FData = nullptr; // the payload's
    bool FMarkedNear = true;
    std::int32_t FSelectedSubItem = -1;
    TOpenBinaryDrawParams* FDrawParams = nullptr; // not owned
};

class TOpenBinaryList : public TOpenBinaryObject {
    QV_CLASS(TOpenBinaryList, TOpenBinaryObject)
public:
    QV_EXCEPTIONS(TOpenBinaryList);

    explicit TOpenBinaryList(bool _FastDraw);

    int Count() const { return ChildCount(); }
    // eMinor for an index outside the list or a child of another class.
    TOpenBinaryObject* GetItems(int I) const;
    TOpenBinaryObject* operator[](int I) const { return GetItems(I); }
    void Add(std::unique_ptr<TOpenBinaryObject> Obj);
    void Delete(int I);
    void Clear() { ClearChildren(); }
    std::unique_ptr<TOpenBinaryObject> Extract(int I);

    // NStart records are skipped, then NCount kept (0 or less: all up to the end mark).
    virtual void LoadFromStream(TStream& S, std::int32_t NStart, std::int32_t NCount);
    virtual void SaveToStream(TStream& S);
    // False on any failure; the records read so far stay in the list.
    bool LoadFromFile(const std::string& FileName, std::int32_t NStart, std::int32_t NCount);
    // Written atomically; false (and logged) on failure, the old file kept.
    bool SaveToFile(const std::string& FileName);

    void DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) override;
    void MarkNear(const TVector3D& VV, double RR) override;
    void AssignDrawParams(TOpenBinaryDrawParams* _DrawParams) override;
    void Draw2D(TDrawStructure& DS) override;
    void SaveAsSTL(TStream& S) override;
    void CutWithPlaneToStream(const TVector4D& H, TStream& S, std::uint8_t SourceId,
                              TColor Color) override;
    void CutWithEdgeToStream(const TVector3D& A, const TVector3D& B, TStream& S,
                             std::uint8_t SourceId, TColor Color) override;
    void ForAllPoints(const TCallBackEvent& CallBack) override;
    void ForAllEdges(const TCallBackEvent& CallBack) override;
    void ForAllTriangles(const TCallBackEvent& CallBack) override;
    void ForAllSubfaces(const TCallBackEvent& CallBack) override;
    void RetrieveInfo(TStringList& SL) override;

private:
    template <class F> void ForChildren(F Fn) {
        for (int i = 0; i < Count(); ++i) {
            Fn(*GetItems(i));
        }
    }
};

// The class of each loadable record kind; kinds without one are refused on load.
using TOpenBinaryFactory = std::function<std::unique_ptr<TOpenBinaryObject>(std::int32_t Size)>;
void RegisterOpenBinaryKind(TOpenBinaryType Kind, TOpenBinaryFactory Factory);
// Null for a kind without class.
std::unique_ptr<TOpenBinaryObject> CreateOpenBinaryObject(int Kind, std::int32_t Size);

class TOpenBinaryPoints : public TOpenBinaryObject {
    QV_CLASS(TOpenBinaryPoints, TOpenBinaryObject)
public:
    explicit TOpenBinaryPoints(std::int32_t Size = 0);
    void AddPoint(const TVector3D& P, const TVector3D& N, bool CheckDouble);
    std::int32_t Count() const;
    void GetPoint(std::int32_t I, TVector3D& P, TVector3D& N) const;
    void DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) override;
};

class TOpenBinaryEdges : public TOpenBinaryObject {
    QV_CLASS(TOpenBinaryEdges, TOpenBinaryObject)
public:
    explicit TOpenBinaryEdges(std::int32_t Size = 0);
    void AddEdge(const TVector3D& V1, const TVector3D& V2, bool CheckDouble);
    std::int32_t Count() const;
    void GetEdges(std::int32_t I, TVector3D& V1, TVector3D& V2) const;
    // Between the two, glx calls are interpreted and their lines end up here.
    void CompileBegin();
    void CompileEnd();
    // The raw payload into "<N>-<k>.dat" in the temporary folder.
    void Dump(const std::string& N);
    void DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) override;

private:
    void DrawEdges();
    std::int32_t FDump = 0;
};

class TOpenBinaryConvexFaces : public TOpenBinaryObject {
    QV_CLASS(TOpenBinaryConvexFaces, TOpenBinaryObject)
public:
    explicit TOpenBinaryConvexFaces(std::int32_t Size = 0);
    void BeginFace(const TVector3D& N);
    void AddFacePoint(const TVector3D& V);
    void EndFace();
    void AddTriangle(const TVector3D& A, const TVector3D& B, const TVector3D& C);
    void AddQuad(const TVector3D& N, const TVector3D& A, const TVector3D& B, const TVector3D& C,
                 const TVector3D& D);
    void AddRhombe(const TVector3D& A3, const TVector3D& B3, const TVector3D& D3);
    // Between the two, glx calls are interpreted and their faces end up here.
    void CompileBegin();
    void CompileEnd();
    bool CheckCollisionWithEdge(const TVector3D&, const TVector3D&) { return false; }
    void FirstFan() { FData->Reset(); }
    // Arr empty at the end (or for a face count below 1).
    void ReadFan(TVector3D& N3, std::vector<TVector3D>& Arr);
    // Every face from the start, read in place: Face(Count, Points) with the 3 * Count singles
    // of its points (SingleAt), the stored normal skipped; it ends where ReadFan ends.
    template <class F> void ForEachFace(F&& Face) {
        const std::uint8_t* data = FData->Memory();
        const std::int64_t size = FData->Size();
        std::int64_t at = 0;
        std::int32_t n;
        while (NextFace(data, size, at, n)) {
            Face(n, data + at - 12 * static_cast<std::int64_t>(n));
        }
        FData->SetPosition(at);
    }
    static float SingleAt(const std::uint8_t* Values, std::size_t I) {
        float v;
        std::memcpy(&v, Values + I * sizeof v, sizeof v);
        return v;
    }
    void DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) override;

private:
    // Steps At over the next record (count, normal, N points); false where ReadFan gives no
    // fan, At then past the count that ends it.
    static bool NextFace(const std::uint8_t* Data, std::int64_t Size, std::int64_t& At,
                         std::int32_t& N) {
        if (Size - At < 4) {
            return false;
        }
        const float c = SingleAt(Data + At, 0);
        At += 4;
        // Counts are whole numbers; only others need the rounding.
        N = std::fabs(c) < 16777216.0F && static_cast<float>(static_cast<std::int32_t>(c)) == c
                ? static_cast<std::int32_t>(c)
                : RoundedCount(c);
        if (N < 1 || (Size - At) / 4 < 3 + 3 * static_cast<std::int64_t>(N)) {
            return false;
        }
        At += (3 + 3 * static_cast<std::int64_t>(N)) * 4;
        return true;
    }
    static std::int32_t RoundedCount(float C);
    void DrawFaces();
    std::int32_t PCurrFace = 0;
    std::int32_t NCurrFace = 0;
    bool FFaceOpen = false;
};

class TOpenBinaryPolygon3D : public TOpenBinaryObject {
    QV_CLASS(TOpenBinaryPolygon3D, TOpenBinaryObject)
public:
    explicit TOpenBinaryPolygon3D(std::int32_t Size = 0);
    bool IsNear(const TVector3D& VV, double RR) override;
    void DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) override;

private:
    // The point count, limited to what the payload holds.
    std::int32_t PointCount() const;
    void DrawPolygon();
};

class TOpenBinaryPolygon2D : public TOpenBinaryObject {
    QV_CLASS(TOpenBinaryPolygon2D, TOpenBinaryObject)
public:
    explicit TOpenBinaryPolygon2D(std::int32_t Size = 0);
    bool IsNear(const TVector3D& VV, double RR) override;
    void Draw2D(TDrawStructure& DS) override;

private:
    std::int32_t PointCount() const;
    void DrawPolygon();
};

class TOpenBinaryTriangles2D : public TOpenBinaryObject {
    QV_CLASS(TOpenBinaryTriangles2D, TOpenBinaryObject)
public:
    explicit TOpenBinaryTriangles2D(std::int32_t Size = 0);
    bool IsNear(const TVector3D&, double) override { return true; }
    void Draw2D(TDrawStructure& DS) override;
    void MakeBinaryConvexFaces(TOpenBinaryConvexFaces& OB, const TMatrix& TM);

private:
    // Every group in order: its mode and vertices; stops at the payload's end.
    void
    ForGroups(const std::function<void(std::int32_t Mode, const std::vector<TVector2D>& P)>& Fn);
    void DrawTriangles();
};

class TOpenBinaryLines3D : public TOpenBinaryObject {
    QV_CLASS(TOpenBinaryLines3D, TOpenBinaryObject)
public:
    explicit TOpenBinaryLines3D(std::int32_t Size = 0);
    bool IsNear(const TVector3D&, double) override { return true; }
    void AddLine(TColor Color, const TVector3D& A, const TVector3D& B);
    // The closing -1.
    void Finish() { Fixed().AddInt(-1); }
    void DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) override;

private:
    void DrawLines();
};

class TOpenBinaryLineStrips3D : public TOpenBinaryObject {
    QV_CLASS(TOpenBinaryLineStrips3D, TOpenBinaryObject)
public:
    explicit TOpenBinaryLineStrips3D(std::int32_t Size = 0);
    bool IsNear(const TVector3D&, double) override { return true; }
    void AddStrip(const std::vector<TVector3D>& P);
    void DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) override;

private:
    void DrawStrips();
};

// Compiled geometry drawn from GPU buffers with the shared shader programs "Faces" and
// "Edges": client-side lists uploaded once into a vertex buffer and two index buffers of a
// vertex-array object, duplicates built on upload, the shader context and the draw transform
// tracker.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawKernel.h"
#include "SysBase.h"
#include "SysCompilableGraphicObject.h"
#include "SysMatrix4D.h"

// Collects geometry on the client and draws it from GPU buffers through two shader programs shared
// by the objects. A buffered object passes the vertices, lines and triangles of its add hooks to
// the one TBufferFaces it owns, whose vertex buffer serves a line index buffer and a triangle
// index buffer. Execute then draws with a given program and mode. The shader context counts its
// users, so compiled programs outlive a single buffer, and the transform tracker carries the
// matrix and inverse that drawing needs. GL object ids are held as plain integers, so ownership is
// tracked by flags and by calls made in pairs.
struct TGLXVector3D {
    float x = 0, y = 0, z = 0;
    // The casts are required, since brace initialisation refuses narrowing from double. A float
    // holds about seven significant digits: 16777217 becomes 16777216, so fine detail far from the
    // origin is lost here.
    static TGLXVector3D Create(const TVector3D& V) {
        return {static_cast<float>(V[0]), static_cast<float>(V[1]), static_cast<float>(V[2])};
    }
};

// One float per channel, unlike the packed bytes of a vertex colour. The default is black with
// zero alpha, so an opaque colour has to set a as well.
struct TGLXColor4D {
    float r = 0, g = 0, b = 0, a = 0;
};

// Four bytes red, green, blue, alpha, read together as i (little-endian: red lowest).
struct TGLXLocalColor4D {
    std::uint32_t i = 0;
    // Shifts the wanted byte down and lets the cast drop the rest. With i = 0x80FF4020, k = 0
    // gives 0x20 (red) and k = 3 gives 0x80 (alpha). k must stay within 0 to 3, because shifting a
    // 32-bit value by 32 or more is undefined.
    std::uint8_t Byte(int k) const { return static_cast<std::uint8_t>(i >> (8 * k)); }
};

// Memory image of one vertex in the GL buffer: v lies at byte 0, n at 12, c at 24 and p at 28.
// Reordering or resizing a field shifts those offsets, so the attribute layout has to change along
// with it.
struct TGLXVertex {
    TGLXVector3D v;     // position
    TGLXVector3D n;     // normal
    TGLXLocalColor4D c; // the owner's local colour
    TGLXLocalColor4D p; // the owner's local pick id as a colour
};
// Two vectors of 12 bytes plus two colours of 4 make 32. The check stops the build if padding or a
// new field changes the distance between vertices.
static_assert(sizeof(TGLXVertex) == 32);

// Items collected on the client, then uploaded into one GL buffer.
template <typename T> class TGLXBuffer {
public:
    TGLXBuffer() = default;
    ~TGLXBuffer();
    // A copy would hold the same FBufferId as the original, and two destructors would then answer
    // for one GL buffer. Sharing goes through Assign, which keeps track of who owns it.
    TGLXBuffer(const TGLXBuffer&) = delete;
    TGLXBuffer& operator=(const TGLXBuffer&) = delete;

    void Add(const T& _Item);
    const T& GetItem(std::int32_t _Idx) const;
    // Takes over another buffer's GL buffer without owning it.
    void Assign(const TGLXBuffer& _Buffer);
    void PrepareDuplicates(std::int32_t _MaxDupCount);
    // The items of the first _CurrDupCount copies, or all of them.
    std::int32_t GetCount(std::int32_t _CurrDupCount) const;
    void Initialize(bool _IsIndex);
    void Finalize();

    TInitState State() const { return FState; }
    std::int32_t Count() const { return FCount; }
    std::uint32_t ItemSizeId() const { return FItemSizeId; }
    std::uint32_t BufferId() const { return FBufferId; }
    bool External() const { return FExternal; }
    std::int32_t MaxDupCount() const { return FMaxDupCount; }
    std::int32_t DupSize() const { return FDupSize; }
    // Measures the client list itself, whereas Count() returns the separately stored FCount. The
    // two are independent values, so one must not be used in place of the other.
    std::size_t ClientCount() const { return FList.size(); }

private:
    TInitState FState = sCreated;
    std::vector<T> FList;
    std::int32_t FCount = 0;
    std::uint32_t FItemSizeId = 0;
    std::uint32_t FBufferId = 0;
    // Tells a GL buffer borrowed through Assign from an own one. A borrowed id must not be deleted
    // here, since the buffer it came from still uses it.
    bool FExternal = false;
    std::int32_t FMaxDupCount = 0;
    std::int32_t FDupSize = 0;
};

// Receives geometry through the protected add hooks and keeps it in a single TBufferFaces. The
// nested classes split the work: buffers hold geometry, programs hold shaders, and the shader
// context holds the programs that buffers have in common.
class TOpenBufferedObject : public TSysCompilableGraphicObject {
    QV_CLASS(TOpenBufferedObject, TSysCompilableGraphicObject)
public:
    QV_EXCEPTIONS(TOpenBufferedObject);

    class TProg;

    // Base of the drawable buffers. Public calls are not virtual and forward to protected Do
    // methods, so a derived buffer changes behaviour there and callers keep one interface.
    class TBuffer : public TDrawKernel::TInternalMemoryObject {
        QV_CLASS(TBuffer, TDrawKernel::TInternalMemoryObject)
    public:
        QV_NESTED_ENUM(TBuffer, TExecuteMode, emNone, emDrawTriangles, emDrawLines, emDrawPoints,
                       emPick)

        explicit TBuffer(TSysCompilableGraphicObject* _Owner) : FOwner(_Owner) {}
        ~TBuffer() override;

        void AddVertex(const TVector3D& _P3, const TVector3D& _N3) { DoAddVertex(_P3, _N3); }
        // Splits the vertex into position and normal, so both overloads end in the same
        // DoAddVertex and a derived buffer has just one method to implement.
        void AddVertex(const TVertex3D& _V3) { DoAddVertex(_V3.P, _V3.N); }
        void AddLine(std::int32_t _Idx1, std::int32_t _Idx2) { DoAddLine(_Idx1, _Idx2); }
        void AddTriangle(std::int32_t _Idx1, std::int32_t _Idx2, std::int32_t _Idx3) {
            DoAddTriangle(_Idx1, _Idx2, _Idx3);
        }
        // Only stores the number. It has no effect on GL until a later draw reads it, so it must
        // be set before Execute.
        void SetCurrDupCount(std::int32_t Value) { FCurrDupCount = Value; }
        void SetShaderColorMode(TShaderColorMode _Value) { DoSetShaderColorMode(_Value); }
        void SetGlobalColor(TColor _Color, double _A) { DoSetGlobalColor(_Color, _A); }
        void Execute(TProg* _Prog, TExecuteMode _Mode);
        // A test figure: a white centre with four coloured arms.
        void InitSampleData();

        TSysCompilableGraphicObject* Owner() const { return FOwner; }
        TProg* CurrProg() const { return FCurrProg; }
        TExecuteMode CurrMode() const { return FCurrMode; }
        std::int32_t CurrDupCount() const { return FCurrDupCount; }

    protected:
        void DoValidate() override;
        void DoInvalidate() override;
        // Empty by default, so a buffer kind without colour modes ignores the call. The global
        // colour below is pure virtual instead, which forces each concrete buffer to deal with it.
        virtual void DoSetShaderColorMode(TShaderColorMode _Value) {}
        virtual void DoSetGlobalColor(TColor _Color, double _A) = 0;
        virtual void DoAddVertex(const TVector3D& _P3, const TVector3D& _N3) = 0;
        virtual void DoAddLine(std::int32_t _Idx1, std::int32_t _Idx2) = 0;
        virtual void DoAddTriangle(std::int32_t _Idx1, std::int32_t _Idx2, std::int32_t _Idx3) = 0;
        virtual void DoExecute() = 0;

        // Counts this buffer as a user of the shader context once at most.
        void UseShaderContext();
        // Counterpart of UseShaderContext. FShaderUser remembers whether this buffer is counted,
        // which keeps the shared reference count balanced when either call is repeated.
        void LeaveShaderContext();

        // The owner has to outlive the buffer or at least its last use of this pointer, as nothing
        // here keeps the owner alive.
        TSysCompilableGraphicObject* FOwner; // not owned
        TProg* FCurrProg = nullptr;
        TExecuteMode FCurrMode = emNone;
        std::int32_t FCurrDupCount = 0;

    private:
        bool FShaderUser = false;
    };

    // Adds the vertex-array object and the colour state to a buffer. Creating buffers, describing
    // the vertex layout and releasing buffers are left to the derived class as three pure virtual
    // steps.
    class TBufferNormal : public TBuffer {
        QV_CLASS(TBufferNormal, TBuffer)
    public:
        using TBuffer::TBuffer;
        ~TBufferNormal() override;
        std::uint32_t VaoId() const;
        TShaderColorMode ShaderColorMode() const { return FShaderColorMode; }
        const TGLXColor4D& ShaderColorValue() const { return FShaderColorValue; }

    protected:
        void DoInitialize() override;
        void DoFinalize() override;
        void DoValidate() override;
        void DoInvalidate() override;
        void DoSetShaderColorMode(TShaderColorMode _Value) override { FShaderColorMode = _Value; }
        void DoSetGlobalColor(TColor _Color, double _A) override;
        virtual void CreateBuffers() = 0;
        // The attribute layout is recorded in whichever vertex-array object is bound, so that
        // object has to be bound before this step runs.
        virtual void SetupVertexLayout() = 0;
        virtual void ReleaseBuffers() = 0;
        // Makes the vertex-array object, or takes the sibling's.
        void MakeVao();
        TBufferNormal* SiblingBuffer() const;

        std::uint32_t FVaoId = 0;
        // Set apart from the id because the number alone cannot show whether the vertex-array
        // object is this buffer's own or its sibling's. Only the owner may delete it.
        bool FExternalVao = false;
        TShaderColorMode FShaderColorMode = scmStandard;
        // Opaque white until DoSetGlobalColor replaces it.
        TGLXColor4D FShaderColorValue{1, 1, 1, 1};
    };

    // Keeps each vertex once and lets lines and triangles refer to it by index. Both index lists
    // therefore depend on the order of FVtxBuffer; removing or reordering vertices would make them
    // point at wrong corners.
    class TBufferFaces : public TBufferNormal {
        QV_CLASS(TBufferFaces, TBufferNormal)
    public:
        using TBufferNormal::TBufferNormal;
        const TGLXBuffer<TGLXVertex>& VtxBuffer() const { return FVtxBuffer; }
        const TGLXBuffer<std::uint32_t>& IdxLines() const { return FIdxLines; }
        const TGLXBuffer<std::uint32_t>& IdxTriangles() const { return FIdxTriangles; }
        std::int32_t DupMax() const { return FDupMax; }
        const TMatrix4D& DupTM() const { return FDupTM; }

    protected:
        void DoAddVertex(const TVector3D& _P3, const TVector3D& _N3) override;
        void DoAddLine(std::int32_t _Idx1, std::int32_t _Idx2) override;
        void DoAddTriangle(std::int32_t _Idx1, std::int32_t _Idx2, std::int32_t _Idx3) override;
        void DoExecute() override;
        void CreateBuffers() override;
        void SetupVertexLayout() override;
        void ReleaseBuffers() override;

    private:
        // Takes the index buffer as a parameter, so lines and triangles go through the same
        // duplication. Indices of a copy must point at the vertices of that same copy, so the copy
        // counts of vertices and indices have to agree.
        void DuplicateIndices(TGLXBuffer<std::uint32_t>& Buffer);

        TGLXBuffer<TGLXVertex> FVtxBuffer;
        TGLXBuffer<std::uint32_t> FIdxLines;
        TGLXBuffer<std::uint32_t> FIdxTriangles;
        std::int32_t FDupMax = 0;
        TMatrix4D FDupTM;
    };

    // One linked shader program with its two shaders and uniform locations. The constructor stores
    // only the name; GL work belongs to Initialize and Finalize, which need a current GL context.
    class TProg : public TObject {
        QV_CLASS(TProg, TObject)
    public:
        explicit TProg(const std::string& _Name) : FName(_Name) {}
        ~TProg() override = default;
        void Initialize();
        void Finalize();

        const std::string& Name() const { return FName; }
        std::int32_t ProgramId() const { return FProgramId; }
        std::int32_t VertexShaderId() const { return FVertexShaderId; }
        std::int32_t FragmentShaderId() const { return FFragmentShaderId; }
        std::int32_t ModelViewMatrixUniformLocation() const {
            return FModelViewMatrixUniformLocation;
        }
        std::int32_t ProjectionMatrixUniformLocation() const {
            return FProjectionMatrixUniformLocation;
        }
        std::int32_t RayStartLocation() const { return FRayStartLocation; }
        std::int32_t RayVectorLocation() const { return FRayVectorLocation; }

    protected:
        // Hook for derived programs to look up further uniforms. Locations belong to a linked
        // program, so they cannot be fetched before linking and must be fetched again after a new
        // link.
        virtual void AfterLink() {}
        virtual void BeforeRelease() {}

        std::string FName;
        // Zero stands for no object: GL does not use 0 as the name of a created program or shader.
        std::int32_t FProgramId = 0;
        std::int32_t FVertexShaderId = 0;
        std::int32_t FFragmentShaderId = 0;
        // GL reports -1 for a uniform that is absent or was optimised away, and ignores uniform
        // writes to location -1. The default thus makes a write before the lookup harmless.
        std::int32_t FModelViewMatrixUniformLocation = -1;
        std::int32_t FProjectionMatrixUniformLocation = -1;
        std::int32_t FRayStartLocation = -1;
        std::int32_t FRayVectorLocation = -1;

    private:
        void Release();
    };

    class TProgNormal : public TProg {
        QV_CLASS(TProgNormal, TProg)
    public:
        using TProg::TProg;
        std::int32_t ColorModeLocation() const { return FColorModeLocation; }
        std::int32_t ColorValueLocation() const { return FColorValueLocation; }

    protected:
        void AfterLink() override;
        std::int32_t FColorModeLocation = -1;
        std::int32_t FColorValueLocation = -1;
    };

    class TProgFaces : public TProgNormal {
        QV_CLASS(TProgFaces, TProgNormal)
    public:
        using TProgNormal::TProgNormal;
    };

    class TProgEdges : public TProgNormal {
        QV_CLASS(TProgEdges, TProgNormal)
    public:
        using TProgNormal::TProgNormal;
    };

    // Owns both programs and counts the buffers using them. Each Initialize needs exactly one
    // matching Finalize: with two users the count runs 1, 2, 1, 0, and the programs go at the last
    // step.
    class TShaderContext : public TObject {
        QV_CLASS(TShaderContext, TObject)
    public:
        TShaderContext();
        ~TShaderContext() override;
        // The first user compiles both programs; later ones only count.
        void Initialize();
        // The last user deletes them.
        void Finalize();
        std::int32_t RefCount() const { return FRefCount; }
        // Dereferences without a test, so it may be called only while the program object exists.
        // The reference stays bound to the context and must not be kept beyond it.
        TProgFaces& ProgFaces() const { return *FProgFaces; }
        TProgEdges& ProgEdges() const { return *FProgEdges; }

    private:
        std::int32_t FRefCount = 0;
        std::unique_ptr<TProgFaces> FProgFaces;
        std::unique_ptr<TProgEdges> FProgEdges;
    };

    class THelper {
    public:
        static std::string ClassName() { return "TOpenBufferedObject.THelper"; }
        // Absorbs one pending GL error; a second one raises eSevere.
        static void ResetError();
        static void CheckError(const std::string& Msg);
        static void CheckError(std::string_view Msg, TVarRecs Args);
        [[noreturn]] static void RaiseError();
        static std::string GetShaderText(const std::string& _FileName);
        // Reports failure through its result and puts the shader id into Res, so a caller can
        // react to a failed shader; CreateShader returns the id directly and has no such result.
        static bool TryCreateShader(std::uint32_t _ShaderType, const std::string& _FileName,
                                    std::int32_t& Res);
        static std::int32_t CreateShader(std::uint32_t _ShaderType, const std::string& _FileName);
        static std::string glSlang_GetInfoLog(std::int32_t pShader);
        static std::int32_t GetUniformLocation(std::int32_t _ProgId, const std::string& _Name);
        // Packs the matrix into 16 contiguous floats, the form that glUniformMatrix4fv reads. The
        // array is returned by value, so it can be passed on without tying it to M.
        static std::array<float, 16> CreateFrom(const TMatrix& M);
        // "shader/<Name>.VertexShader.c" and the like: in the shader folder when one is set,
        // else in the resource folder, else in "Resources" beside the binaries.
        static std::string ShaderFileName(const std::string& _Name, const std::string& _Kind);
        static void SetShaderFolder(const std::string& Folder);
        static const std::string& LastShaderError();
        static void ClearLastShaderError();
    };

    TOpenBufferedObject();
    ~TOpenBufferedObject() override;

    std::int32_t Id() const { return FId; }
    TBufferFaces& Buffer() const { return *FBuffer; }
    // Asks the buffer, which is dereferenced without a test; FBuffer must therefore be set for the
    // object's whole life.
    bool Initialized() const { return FBuffer->Initialized(); }

protected:
    void OnDraw() override;
    // Deliberately draws nothing: this hook adds no picking output for a buffered object.
    void OnPick() override {}
    void OnAddVertex(const TVertex3D& Vertex, TObject* Attr) override;
    void OnAddLine(std::int32_t IdxI, std::int32_t IdxJ) override;
    void OnAddTriangle(std::int32_t IdxI, std::int32_t IdxJ, std::int32_t IdxK) override;
    void OnPrepare() override;

private:
    void InitializeBuffer();

    std::int32_t FId;
    std::unique_ptr<TBufferFaces> FBuffer;
};

// The transformation of the compiled objects being drawn, with its inverse for the ray
// uniforms of the shaders.
struct TDrawTransformTracker {
    // Starts false while both inverses are zero matrices. A zero matrix maps everything to one
    // point, so an inverse must not be used until this flag says it is valid.
    bool InverseValid = false;
    TMatrix4D Base;
    TMatrix4D BaseInverse{ZeroMatrix};
    TMatrix4D Current;
    TMatrix4D CurrentInverse{ZeroMatrix};

    static TDrawTransformTracker Create(const TMatrix4D& M);
    static TDrawTransformTracker Create(const TMatrix& M) { return Create(TMatrix4D(M)); }
    void Reset();
    // Turns a temporary into an lvalue, so Create(M).Self() can be passed where a non-const
    // reference is expected. That reference ends with the full expression and must not be stored.
    TDrawTransformTracker& Self() { return *this; }
    void MultMatrix(const TMatrix& M);
    void Scale(double X, double Y, double Z);
    void TranslateX(double V);
    void TranslateY(double V);
    void TranslateXYZ(double X, double Y, double Z);
    void RotateZ90();
    TVector3D InverseTransform(const TVector3D& P);
};

// Returns a reference to shared state, so a MultMatrix or Scale made through it stays in force for
// later draws until it is undone or replaced.
TDrawTransformTracker& CurrentDrawTransform();
// The one shader context (module start to module end).
TOpenBufferedObject::TShaderContext& ShaderContext();
// The number the last buffered object took.
std::int32_t OpenBufferedObjectCounter();

// Must run before the first use of ShaderContext, and the finalizer after the last one, since the
// context exists just between them.
void OpenBufferedObjectInitialize();
void OpenBufferedObjectFinalize();

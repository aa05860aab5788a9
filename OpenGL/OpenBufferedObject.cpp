// Buffered shader objects: client lists, GPU buffers, vertex-array objects, programs.
#include "OpenBufferedObject.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>

#include "OpenBinGL.h"
#include "RtlStrings.h"
#include "SysColors.h"
#include "SysHelper.h"
#include "SysLogger.h"
#include "SysRtti.h"
#include "SysWin.Files.h"
#include "SysWin.Scan.h"
#include "SysWin.h"
#include "SysWinDirs.h"

QV_RTTI_CLASS(OpenBufferedObject, TOpenBufferedObject) {}
QV_RTTI_NESTED_CLASS(OpenBufferedObject, TOpenBufferedObject::TBuffer,
                     "TOpenBufferedObject.TBuffer") {}
QV_RTTI_NESTED_CLASS(OpenBufferedObject, TOpenBufferedObject::TBufferNormal,
                     "TOpenBufferedObject.TBufferNormal") {}
QV_RTTI_NESTED_CLASS(OpenBufferedObject, TOpenBufferedObject::TBufferFaces,
                     "TOpenBufferedObject.TBufferFaces") {}
QV_RTTI_NESTED_CLASS(OpenBufferedObject, TOpenBufferedObject::TProg, "TOpenBufferedObject.TProg") {}
QV_RTTI_NESTED_CLASS(OpenBufferedObject, TOpenBufferedObject::TProgNormal,
                     "TOpenBufferedObject.TProgNormal") {}
QV_RTTI_NESTED_CLASS(OpenBufferedObject, TOpenBufferedObject::TProgFaces,
                     "TOpenBufferedObject.TProgFaces") {}
QV_RTTI_NESTED_CLASS(OpenBufferedObject, TOpenBufferedObject::TProgEdges,
                     "TOpenBufferedObject.TProgEdges") {}
QV_RTTI_NESTED_CLASS(OpenBufferedObject, TOpenBufferedObject::TShaderContext,
                     "TOpenBufferedObject.TShaderContext") {}

namespace {
using eMinor = TOpenBufferedObject::eMinor;
using eSevere = TOpenBufferedObject::eSevere;

// The programs are shared by the buffers through this one context. It is created by
// OpenBufferedObjectInitialize and counts its users, so shaders are compiled when the first buffer
// needs them and released when the last one leaves.
std::unique_ptr<TOpenBufferedObject::TShaderContext> GShaderContext;
// Follows the matrix moves made through MultMatrix, so that DoExecute can bring the view centre
// back into object coordinates for the shaders.
TDrawTransformTracker GCurrentDrawTransform;
std::int32_t GCounter = 0;
// Text of the last failed shader creation. TryCreateShader clears and fills it, and RaiseError
// turns it into an exception.
std::string GLastShaderError;
std::string GShaderFolder;

std::string ErrorText(GLenum Code) {
    const GLubyte* s = ::gluErrorString(Code);
    // gluErrorString returns null for a code it does not know, and building a std::string from
    // null is undefined, hence the empty text.
    return s ? reinterpret_cast<const char*>(s) : "";
}

template <typename T> constexpr std::uint32_t ItemSize() {
    return static_cast<std::uint32_t>(sizeof(T));
}
} // namespace

TDrawTransformTracker& CurrentDrawTransform() {
    return GCurrentDrawTransform;
}

TOpenBufferedObject::TShaderContext& ShaderContext() {
    // The context exists between OpenBufferedObjectInitialize and OpenBufferedObjectFinalize, so a
    // buffer must not ask for programs outside that span.
    QV_ASSERT_MSG(GShaderContext, "OpenBufferedObject not initialised");
    return *GShaderContext;
}

std::int32_t OpenBufferedObjectCounter() {
    return GCounter;
}

void OpenBufferedObjectInitialize() {
    // Creating the context only sets up the two program objects with their names. Compiling waits
    // for the first UseShaderContext, so no GL call is made by this file here.
    GShaderContext = std::make_unique<TOpenBufferedObject::TShaderContext>();
    GCurrentDrawTransform.Reset();
}

void OpenBufferedObjectFinalize() {
    // Buffers may outlive the context: LeaveShaderContext tests the pointer before it counts down.
    // GShaderFolder is left as it was set.
    GShaderContext.reset();
    GLastShaderError.clear();
}

// ---- GPU buffers ----

template <typename T> TGLXBuffer<T>::~TGLXBuffer() {
    // A buffer that was never uploaded, or is already finalized, holds no GL name to give back,
    // and Finalize would assert on it.
    if (FState == sInitialized) {
        Finalize();
    }
}

template <typename T> void TGLXBuffer<T>::Add(const T& _Item) {
    // Items can be added only before the upload, because Initialize moves the state on and empties
    // the list.
    QV_ASSERT(FState == sCreated);
    FList.push_back(_Item);
    // The count is kept apart from the list, since the list is emptied after the upload while
    // drawing still needs the number of items.
    ++FCount;
}

template <typename T> const T& TGLXBuffer<T>::GetItem(std::int32_t _Idx) const {
    // Works only until Initialize, which clears FList. An index that was valid before the upload
    // fails this check afterwards.
    QV_ASSERT(_Idx >= 0 && static_cast<std::size_t>(_Idx) < FList.size());
    return FList[static_cast<std::size_t>(_Idx)];
}

template <typename T> void TGLXBuffer<T>::Assign(const TGLXBuffer& _Buffer) {
    // Takes over the GL buffer name, not the data. FExternal then keeps Finalize from deleting the
    // name, so the source buffer has to stay alive as long as this one is drawn.
    FState = _Buffer.FState;
    FCount = _Buffer.FCount;
    FItemSizeId = _Buffer.FItemSizeId;
    FBufferId = _Buffer.FBufferId;
    FExternal = true;
}

template <typename T> void TGLXBuffer<T>::PrepareDuplicates(std::int32_t _MaxDupCount) {
    // May run once per buffer, and before the copies are added: the present count becomes the size
    // of one copy, and later Add calls raise FCount but not FDupSize.
    QV_ASSERT(FDupSize == 0 && FMaxDupCount == 0);
    FDupSize = FCount;
    FMaxDupCount = _MaxDupCount;
}

template <typename T> std::int32_t TGLXBuffer<T>::GetCount(std::int32_t _CurrDupCount) const {
    // Limits a draw to the first copies. With 36 indices per copy and a maximum of 5, a current
    // count of 2 gives 72. A negative count, one above 5, or a buffer without duplicates gives the
    // full FCount. A count of 0 is in range and draws nothing.
    if (FMaxDupCount > 1 && _CurrDupCount >= 0 && _CurrDupCount <= FMaxDupCount) {
        return _CurrDupCount * FDupSize;
    }
    return FCount;
}

template <typename T> void TGLXBuffer<T>::Initialize(bool _IsIndex) {
    // Uploads once. A buffer filled by Assign is refused, because it would lose the borrowed name
    // and replace it with one of its own.
    QV_ASSERT(FState == sCreated && !FExternal);
    const GLenum target = _IsIndex ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    if (_IsIndex) {
        // Index items must be 32 bits wide, since the type handed to glDrawElements is fixed to
        // GL_UNSIGNED_INT on the next line.
        QV_ASSERT((std::is_same_v<T, std::uint32_t>));
        FItemSizeId = GL_UNSIGNED_INT;
    }
    // An empty buffer still gets one item, so that a GL buffer always exists.
    const T zero{};
    const T* data = FList.empty() ? &zero : FList.data();
    // Only the upload size becomes 1 for an empty list. FCount stays 0, so GetCount returns 0 and
    // the placeholder item is not drawn.
    const std::size_t count = FList.empty() ? 1 : FList.size();
    GLuint id = 0;
    ::glGenBuffers(1, &id);
    FBufferId = id;
    ::glBindBuffer(target, id);
    ::glBufferData(target, static_cast<GLsizeiptr>(count * ItemSize<T>()), data, GL_STATIC_DRAW);
    ::glBindBuffer(target, 0);
    FState = sInitialized;
    // GL has copied the data in glBufferData, so the CPU copy can go. clear alone keeps the
    // capacity; shrink_to_fit asks for the memory back.
    FList.clear();
    FList.shrink_to_fit();
}

template <typename T> void TGLXBuffer<T>::Finalize() {
    QV_ASSERT(FState == sInitialized && FList.empty());
    // A borrowed name belongs to the buffer it was assigned from. It is only forgotten here, not
    // deleted.
    if (!FExternal && FBufferId != 0) {
        const GLuint id = FBufferId;
        ::glDeleteBuffers(1, &id);
    }
    FBufferId = 0;
    FCount = 0;
    FState = sFinalized;
}

// The template bodies live in this source file, so the item types used elsewhere must be
// instantiated here. A new item type needs its own line, or the linker will not find its methods.
template class TGLXBuffer<TGLXVertex>;
template class TGLXBuffer<std::uint32_t>;

// ---- Buffer ----

TOpenBufferedObject::TBuffer::~TBuffer() {
    // The derived part is already gone at this point, so the release is called directly and not
    // through the virtual DoInvalidate. If the buffer has left before, this does nothing.
    LeaveShaderContext();
}

void TOpenBufferedObject::TBuffer::UseShaderContext() {
    if (!FShaderUser) {
        // The flag is set after the call: when compiling throws, this buffer has not been counted
        // and must not count down later. Repeated calls by one buffer count once.
        ShaderContext().Initialize();
        FShaderUser = true;
    }
}

void TOpenBufferedObject::TBuffer::LeaveShaderContext() {
    // Invalidated buffers are no users any more: a later destruction must not count again.
    if (FShaderUser) {
        FShaderUser = false;
        // At shutdown the context may already be destroyed, and then there is no counter left to
        // lower.
        if (GShaderContext) {
            GShaderContext->Finalize();
        }
    }
}

void TOpenBufferedObject::TBuffer::DoValidate() {
    UseShaderContext();
}

void TOpenBufferedObject::TBuffer::DoInvalidate() {
    LeaveShaderContext();
}

void TOpenBufferedObject::TBuffer::Execute(TProg* _Prog, TExecuteMode _Mode) {
    FCurrProg = _Prog;
    FCurrMode = _Mode;
    // Clears the current program and mode even when DoExecute throws, so that no pointer to a
    // program is left behind between draws.
    struct TReset {
        TBuffer& B;
        ~TReset() {
            B.FCurrProg = nullptr;
            B.FCurrMode = emNone;
        }
    } reset{*this};
    DoExecute();
}

void TOpenBufferedObject::TBuffer::InitSampleData() {
    static const double Arms[4][4][2] = {
        {{-20, 80}, {20, 80}, {0, 80}, {0, 100}},
        {{-20, -80}, {20, -80}, {0, -80}, {0, -100}},
        {{-80, -20}, {-80, 20}, {-80, 0}, {-100, 0}},
        {{80, -20}, {80, 20}, {80, 0}, {100, 0}},
    };
    static const TColor ArmColors[4][4] = {
        {clLime, clBlue, clAqua, clRed},
        {clBlue, clLime, clAqua, clRed},
        {clLime, clBlue, clAqua, clRed},
        {clBlue, clLime, clAqua, clRed},
    };
    // Builds a cross of four arms around a centre vertex. The centre gets index 0, and arm i the
    // indices 4i+1 to 4i+4: two side points, the middle between them and the tip.
    const TVector3D n{0, 0, 0.1};
    FOwner->SetLocalColor(clWhite);
    AddVertex(ZeroVector3D, n);
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            FOwner->SetLocalColor(ArmColors[i][k]);
            AddVertex(TVector3D{Arms[i][k][0], Arms[i][k][1], 0}, n);
        }
    }
    for (int i = 0; i < 4; ++i) {
        // For arm 1, a is 4 and its vertices are 5 to 8. The first two triangles join the centre
        // to the halves 5-7 and 7-6 of the arm's base, the other two join these halves to the tip
        // 8. Together the arms give 17 vertices and 16 triangles.
        const int a = 4 * i;
        AddTriangle(0, a + 1, a + 3);
        AddTriangle(0, a + 3, a + 2);
        AddTriangle(a + 3, a + 1, a + 4);
        AddTriangle(a + 3, a + 4, a + 2);
    }
}

// ---- Normal buffer ----

TOpenBufferedObject::TBufferNormal::~TBufferNormal() {
    // A vertex array taken over from a sibling is the sibling's to delete. After DoInvalidate the
    // id is 0, so nothing is deleted for a context that is gone.
    if (FVaoId != 0 && !FExternalVao) {
        const GLuint id = FVaoId;
        ::glDeleteVertexArrays(1, &id);
    }
    FVaoId = 0;
    // Named with its class to state that no override of a derived class runs here. The base
    // destructor calls LeaveShaderContext again, which the user flag turns into a no-op.
    TBuffer::DoInvalidate();
}

TOpenBufferedObject::TBufferNormal* TOpenBufferedObject::TBufferNormal::SiblingBuffer() const {
    return static_cast<TBufferNormal*>(Sibbling());
}

std::uint32_t TOpenBufferedObject::TBufferNormal::VaoId() const {
    // Asks the sibling at each call instead of using the id stored by MakeVao, so a vertex array
    // the sibling has rebuilt after an invalidation is picked up. A chain of siblings is followed
    // to its end.
    if (TBufferNormal* s = SiblingBuffer()) {
        return s->VaoId();
    }
    return FVaoId;
}

void TOpenBufferedObject::TBufferNormal::MakeVao() {
    if (TBufferNormal* s = SiblingBuffer()) {
        // A sibling shares its vertices, so its attribute layout fits here too. Only the indices
        // differ, and DoExecute binds those for each draw.
        FVaoId = s->VaoId();
        FExternalVao = true;
        return;
    }
    GLuint id = 0;
    ::glGenVertexArrays(1, &id);
    ::glBindVertexArray(id);
    FVaoId = id;
    THelper::CheckError("Could not create \"VaoId\"");
    FExternalVao = false;
    // Must run while the new vertex array is bound, because the attribute pointers and enabled
    // flags are recorded in the bound object.
    SetupVertexLayout();
    ::glBindVertexArray(0);
}

void TOpenBufferedObject::TBufferNormal::DoInitialize() {
    THelper::ResetError();
    QV_ASSERT(DrawKernel() != nullptr);
    // Taken before the GL buffers are created, so a shader that fails to compile stops the
    // initialization before anything has been uploaded.
    UseShaderContext();
    QV_ASSERT(SiblingBuffer() != nullptr || FVaoId == 0);
    // Buffers come first: SetupVertexLayout, called from MakeVao, ties the attributes to the id of
    // the vertex buffer, which must exist by then.
    CreateBuffers();
    MakeVao();
}

void TOpenBufferedObject::TBufferNormal::DoFinalize() {
    // Frees the vertex and index buffers only. The vertex array stays until the destructor or an
    // invalidation.
    ReleaseBuffers();
}

void TOpenBufferedObject::TBufferNormal::DoValidate() {
    TBuffer::DoValidate();
    // DoInvalidate has set the id to 0, so the vertex array is built anew here. The vertex buffer
    // is used as it is; nothing is uploaded again.
    if (FVaoId == 0) {
        MakeVao();
    }
    QV_ASSERT(VaoId() != 0);
}

void TOpenBufferedObject::TBufferNormal::DoInvalidate() {
    TBuffer::DoInvalidate();
    // The context that held the vertex-array object is going away with it.
    FVaoId = 0;
}

void TOpenBufferedObject::TBufferNormal::DoSetGlobalColor(TColor _Color, double _A) {
    float r, g, b;
    ColorToRGBFloats(_Color, r, g, b);
    // Kept on the CPU side and sent as a uniform in DoExecute, so a new colour needs no change to
    // the vertex buffer.
    FShaderColorValue = {r, g, b, static_cast<float>(_A)};
}

// ---- Faces buffer ----

void TOpenBufferedObject::TBufferFaces::DoAddVertex(const TVector3D& _P3, const TVector3D& _N3) {
    TGLXVertex v;
    v.v = TGLXVector3D::Create(_P3);
    v.n = TGLXVector3D::Create(_N3);
    // The owner's colour and pick id are stored per vertex as they stand now. They must be set
    // before the vertex is added; a later change does not reach vertices already in the list.
    v.c.i = FOwner->LocalColor();
    v.p.i = static_cast<std::uint32_t>(FOwner->LocalPickId());
    FVtxBuffer.Add(v);
}

void TOpenBufferedObject::TBufferFaces::DoAddLine(std::int32_t _Idx1, std::int32_t _Idx2) {
    FIdxLines.Add(static_cast<std::uint32_t>(_Idx1));
    FIdxLines.Add(static_cast<std::uint32_t>(_Idx2));
}

void TOpenBufferedObject::TBufferFaces::DoAddTriangle(std::int32_t _Idx1, std::int32_t _Idx2,
                                                      std::int32_t _Idx3) {
    FIdxTriangles.Add(static_cast<std::uint32_t>(_Idx1));
    FIdxTriangles.Add(static_cast<std::uint32_t>(_Idx2));
    FIdxTriangles.Add(static_cast<std::uint32_t>(_Idx3));
}

void TOpenBufferedObject::TBufferFaces::DuplicateIndices(TGLXBuffer<std::uint32_t>& Buffer) {
    Buffer.PrepareDuplicates(FDupMax);
    // The indices of a further copy must point at that copy's vertices. With 8 vertices per copy,
    // index 3 becomes 11 in the second copy.
    const auto offset = static_cast<std::uint32_t>(FVtxBuffer.DupSize());
    const std::int32_t n = (FDupMax - 1) * Buffer.DupSize();
    for (std::int32_t k = 0; k < n; ++k) {
        // The source index k runs on into items appended by this same loop, so the offset adds up:
        // the third copy is made from the second, and 11 becomes 19.
        Buffer.Add(Buffer.GetItem(k) + offset);
    }
}

void TOpenBufferedObject::TBufferFaces::CreateBuffers() {
    THelper::ResetError();
    const std::string& params = FOwner->PrepareParams();
    FDupMax = static_cast<std::int32_t>(ScanCardinal("DupMax=", params, 0));
    FDupTM = TMatrix4D(ScanString("DupTM=", params, ""));
    // Copies are made only for at least two repeats with a matrix that moves something. Under an
    // identity matrix they would all lie on top of each other.
    const bool dup = FDupMax >= 2 && !FDupTM.IsIdentity();
    // With a sibling the vertices are the sibling's, so neither copying nor uploading is done for
    // them here. The index buffers below are always this object's own.
    if (!SiblingBuffer()) {
        if (dup) {
            FVtxBuffer.PrepareDuplicates(FDupMax);
            const std::int32_t n = (FDupMax - 1) * FVtxBuffer.DupSize();
            for (std::int32_t k = 0; k < n; ++k) {
                // As with the indices, k reaches into vertices appended earlier in this loop. The
                // matrix is therefore applied repeatedly: copy 2 is moved once, copy 3 twice. For
                // DupMax=4 and 10 vertices the loop runs 30 times and leaves 40.
                TGLXVertex v = FVtxBuffer.GetItem(k);
                const TVertex3D t = FDupTM.Transform(TVertex3D{
                    {v.v.x, v.v.y, v.v.z},
                    {v.n.x, v.n.y, v.n.z},
                });
                v.v = TGLXVector3D::Create(t.P);
                v.n = TGLXVector3D::Create(t.N);
                FVtxBuffer.Add(v);
            }
        }
        FVtxBuffer.Initialize(false);
        THelper::CheckError("Could not create \"VtxBuffer\"");
    }
    if (dup) {
        // Has to come before Initialize, which empties the lists and refuses further items.
        DuplicateIndices(FIdxLines);
        DuplicateIndices(FIdxTriangles);
    }
    FIdxLines.Initialize(true);
    THelper::CheckError("Could not create \"IdxLines\"");
    FIdxTriangles.Initialize(true);
    THelper::CheckError("Could not create \"IdxTriangles\"");
}

void TOpenBufferedObject::TBufferFaces::SetupVertexLayout() {
    ::glBindBuffer(GL_ARRAY_BUFFER, FVtxBuffer.BufferId());
    // Guards against padding: the vertex must be exactly two vectors and two packed colours, as
    // its memory is handed to GL unchanged.
    QV_ASSERT(sizeof(TGLXVector3D) * 2 + sizeof(TGLXLocalColor4D) * 2 == sizeof(TGLXVertex));
    GLint maxAttribs = 0;
    ::glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttribs);
    QV_ASSERT(maxAttribs >= 16);
    // The attribute numbers are a contract with the shader sources: 0 position, 1 normal, 2
    // colour, 3 pick id. Colour and pick id are four bytes each and are normalized, so a byte of
    // 255 arrives as 1.0 and 51 as 0.2. The buffer must be bound before the pointer calls, since
    // each of them records the current GL_ARRAY_BUFFER.
    constexpr GLsizei stride = sizeof(TGLXVertex);
    ::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(TGLXVertex, v)));
    ::glEnableVertexAttribArray(0);
    ::glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(TGLXVertex, n)));
    ::glEnableVertexAttribArray(1);
    ::glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(TGLXVertex, c)));
    ::glEnableVertexAttribArray(2);
    ::glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(TGLXVertex, p)));
    ::glEnableVertexAttribArray(3);
}

void TOpenBufferedObject::TBufferFaces::ReleaseBuffers() {
    // The state checks let this run after a partly failed CreateBuffers too: buffers that were not
    // uploaded are passed over, where Finalize would assert.
    if (!SiblingBuffer() && FVtxBuffer.State() == sInitialized) {
        FVtxBuffer.Finalize();
    }
    if (FIdxLines.State() == sInitialized) {
        FIdxLines.Finalize();
    }
    if (FIdxTriangles.State() == sInitialized) {
        FIdxTriangles.Finalize();
    }
}

void TOpenBufferedObject::TBufferFaces::DoExecute() {
    // Execute takes a plain TProg, so this cast relies on callers passing a TProgNormal or a class
    // derived from it. OnDraw passes the faces and edges programs of the shader context.
    auto* prog = static_cast<TProgNormal*>(FCurrProg);
    // Unbinds the vertex array and program on every way out, so that later drawing without shaders
    // is not affected by this draw.
    struct TUnbind {
        ~TUnbind() {
            ::glBindVertexArray(0);
            ::glUseProgram(0);
        }
    } unbind;
    ::glUseProgram(static_cast<GLuint>(prog->ProgramId()));
    // A location is -1 when the linked program has no active uniform of that name. The two
    // programs need not use the same uniforms, so each value is sent only where it is wanted.
    if (prog->ColorModeLocation() >= 0) {
        ::glUniform1i(prog->ColorModeLocation(), static_cast<GLint>(FShaderColorMode));
    }
    // glUniform4fv reads four floats starting at r, so the colour's fields must stay adjacent and
    // in the order red, green, blue, alpha.
    if (prog->ColorValueLocation() >= 0) {
        ::glUniform4fv(prog->ColorValueLocation(), 1, &FShaderColorValue.r);
    }
    // The matrices are read from the fixed-function stacks at draw time. glGetFloatv delivers them
    // in column order, which is what glUniformMatrix4fv expects with GL_FALSE.
    GLfloat m[16];
    if (prog->ProjectionMatrixUniformLocation() >= 0) {
        ::glGetFloatv(GL_PROJECTION_MATRIX, m);
        ::glUniformMatrix4fv(prog->ProjectionMatrixUniformLocation(), 1, GL_FALSE, m);
    }
    if (prog->ModelViewMatrixUniformLocation() >= 0) {
        ::glGetFloatv(GL_MODELVIEW_MATRIX, m);
        ::glUniformMatrix4fv(prog->ModelViewMatrixUniformLocation(), 1, GL_FALSE, m);
    }
    TDrawKernel* k = CurrentDrawKernel();
    if (prog->RayStartLocation() >= 0 && k) {
        // The view centre is brought into the coordinates of the stored vertices by undoing the
        // tracked moves, so the shader can compare it with untransformed positions.
        const TVector3D p = CurrentDrawTransform().InverseTransform(k->ViewCenter());
        const GLfloat v[3] = {static_cast<GLfloat>(p[0]), static_cast<GLfloat>(p[1]),
                              static_cast<GLfloat>(p[2])};
        ::glUniform3fv(prog->RayStartLocation(), 1, v);
    }
    if (prog->RayVectorLocation() >= 0 && k) {
        const TVector3D d = CurrentDrawTransform().BaseInverse.DirTransform(k->ViewDir());
        const GLfloat v[3] = {static_cast<GLfloat>(d[0]), static_cast<GLfloat>(d[1]),
                              static_cast<GLfloat>(d[2])};
        ::glUniform3fv(prog->RayVectorLocation(), 1, v);
    }
    ::glBindVertexArray(VaoId());
    // The element buffer is bound for each indexed draw, because the vertex array may be shared
    // with siblings that have other indices. The null pointer in glDrawElements then means offset
    // 0 in that buffer.
    switch (FCurrMode) {
    case emDrawTriangles:
        ::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FIdxTriangles.BufferId());
        ::glDrawElements(GL_TRIANGLES, FIdxTriangles.GetCount(FCurrDupCount),
                         FIdxTriangles.ItemSizeId(), nullptr);
        break;
    case emDrawLines:
        ::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FIdxLines.BufferId());
        ::glDrawElements(GL_LINES, FIdxLines.GetCount(FCurrDupCount), FIdxLines.ItemSizeId(),
                         nullptr);
        break;
    case emDrawPoints: {
        // With a sibling the vertices are the sibling's.
        const TBufferNormal* s = SiblingBuffer();
        // The count must come from the buffer that holds the vertices, while the number of copies
        // to show is still this object's own.
        const auto* faces = s ? static_cast<const TBufferFaces*>(s) : this;
        ::glDrawArrays(GL_POINTS, 0, faces->FVtxBuffer.GetCount(FCurrDupCount));
        break;
    }
    default:
        break;
    }
}

// ---- Programs ----

void TOpenBufferedObject::TProg::Initialize() {
    THelper::ResetError();
    FProgramId = static_cast<std::int32_t>(::glCreateProgram());
    try {
        auto attach = [&](GLenum type, const char* kind, std::int32_t& id) {
            // On failure TryCreateShader sets the id to 0 and keeps the text, which RaiseError
            // throws. Release then skips the missing shader.
            if (!THelper::TryCreateShader(type, THelper::ShaderFileName(FName, kind), id)) {
                THelper::RaiseError();
            }
            ::glAttachShader(static_cast<GLuint>(FProgramId), static_cast<GLuint>(id));
        };
        attach(GL_VERTEX_SHADER, "VertexShader", FVertexShaderId);
        attach(GL_FRAGMENT_SHADER, "FragmentShader", FFragmentShaderId);
        ::glLinkProgram(static_cast<GLuint>(FProgramId));
        GLint linked = GL_FALSE;
        ::glGetProgramiv(static_cast<GLuint>(FProgramId), GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            GLint n = 0;
            ::glGetProgramiv(static_cast<GLuint>(FProgramId), GL_INFO_LOG_LENGTH, &n);
            // The length reported by GL includes the closing zero, and the resize below cuts the
            // text at it. A length of 0 gives an empty log.
            std::string log(static_cast<std::size_t>(std::max(n, 0)), '\0');
            if (n > 0) {
                ::glGetProgramInfoLog(static_cast<GLuint>(FProgramId), n, nullptr, log.data());
                log.resize(std::strlen(log.c_str()));
            }
            throw eMinor(SafeFormat(
                "%s.%s: %s", {THelper::ClassName(), "LinkProgram", Trim(FName + ": " + log)}));
        }
        THelper::CheckError("Could not create the shaders");
    } catch (...) {
        // Frees the program and whatever shaders were attached before the failure, and sets the
        // ids to 0, so that Initialize can be tried again.
        Release();
        throw;
    }
    // Locations are valid only for a linked program and may change with the next link, so they are
    // read anew after each one.
    FModelViewMatrixUniformLocation = THelper::GetUniformLocation(FProgramId, "ModelViewMatrix");
    FProjectionMatrixUniformLocation = THelper::GetUniformLocation(FProgramId, "ProjectionMatrix");
    FRayStartLocation = THelper::GetUniformLocation(FProgramId, "RayStart");
    FRayVectorLocation = THelper::GetUniformLocation(FProgramId, "RayVector");
    // Lets derived programs look up further uniforms, as TProgNormal does for the colour mode and
    // value.
    AfterLink();
}

void TOpenBufferedObject::TProg::Release() {
    const auto prog = static_cast<GLuint>(FProgramId);
    for (std::int32_t* id : {&FVertexShaderId, &FFragmentShaderId}) {
        // An id of 0 means not created. Setting it back to 0 makes a second Release harmless,
        // which matters as both a failed Initialize and Finalize come here.
        if (*id != 0) {
            if (prog != 0) {
                ::glDetachShader(prog, static_cast<GLuint>(*id));
            }
            ::glDeleteShader(static_cast<GLuint>(*id));
            *id = 0;
        }
    }
    if (prog != 0) {
        ::glDeleteProgram(prog);
    }
    FProgramId = 0;
}

void TOpenBufferedObject::TProg::Finalize() {
    // Runs while the program still exists, so a derived class can use its id.
    BeforeRelease();
    THelper::ResetError();
    Release();
    THelper::CheckError("Could not destroy the shaders");
}

void TOpenBufferedObject::TProgNormal::AfterLink() {
    FColorModeLocation = THelper::GetUniformLocation(FProgramId, "ColorMode");
    FColorValueLocation = THelper::GetUniformLocation(FProgramId, "ColorValue");
}

// ---- Shader context ----

TOpenBufferedObject::TShaderContext::TShaderContext()
    : FProgFaces(std::make_unique<TProgFaces>("Faces")),
      FProgEdges(std::make_unique<TProgEdges>("Edges")) {}

TOpenBufferedObject::TShaderContext::~TShaderContext() = default;

void TOpenBufferedObject::TShaderContext::Initialize() {
    // Only the first user compiles. The count is raised at the end, so after an exception it is
    // still 0 and the next user tries again.
    if (FRefCount == 0) {
        FProgFaces->Initialize();
        try {
            FProgEdges->Initialize();
        } catch (...) {
            // Both programs exist or neither does. Without this step the next attempt would create
            // the faces program over the one still held.
            FProgFaces->Finalize();
            throw;
        }
    }
    ++FRefCount;
}

void TOpenBufferedObject::TShaderContext::Finalize() {
    QV_ASSERT(FRefCount > 0);
    // The last user frees the programs. With three buffers the count goes 3, 2, 1, 0, and only the
    // step to 0 deletes anything.
    if (--FRefCount == 0) {
        FProgFaces->Finalize();
        FProgEdges->Finalize();
    }
}

// ---- Helper ----

void TOpenBufferedObject::THelper::ResetError() {
    // glGetError returns one recorded error and clears it. An error left by earlier code is
    // dropped here, so that the next CheckError reports only what happened in between.
    GLenum first = ::glGetError();
    // A pending GL_INVALID_OPERATION is passed over and one more error may follow it. If yet
    // another is found after that, the state cannot be cleared and eSevere is thrown.
    if (first == GL_INVALID_OPERATION) {
        first = ::glGetError();
    }
    const GLenum rest = ::glGetError();
    if (rest != GL_NO_ERROR) {
        throw eSevere(SafeFormat("%s.%s: Error %d=%s konnte nicht aufgelöst werden (%d=%s)",
                                 {ClassName(), "ResetError", static_cast<int>(first),
                                  ErrorText(first), static_cast<int>(rest), ErrorText(rest)}));
    }
}

void TOpenBufferedObject::THelper::CheckError(const std::string& Msg) {
    // Reports one error from any GL call since the last ResetError, so the message names the step
    // and not the exact call.
    const GLenum e = ::glGetError();
    if (e != GL_NO_ERROR) {
        throw eMinor(SafeFormat("%s (%d=%s)", {Msg, static_cast<int>(e), ErrorText(e)}));
    }
}

void TOpenBufferedObject::THelper::CheckError(std::string_view Msg, TVarRecs Args) {
    CheckError(SafeFormat(Msg, Args));
}

void TOpenBufferedObject::THelper::RaiseError() {
    throw eMinor(GLastShaderError);
}

std::string TOpenBufferedObject::THelper::GetShaderText(const std::string& _FileName) {
    // Read in binary so the bytes arrive the same on each platform; line ends are then unified by
    // the replacement below.
    std::ifstream f(_FileName, std::ios::binary);
    if (!f) {
        throw eMinor(SafeFormat("%s.%s: Datei \"%s\" nicht gefunden",
                                {ClassName(), "GetShaderText", _FileName}));
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    return StringReplace(ss.str(), "\r\n", "\n");
}

bool TOpenBufferedObject::THelper::TryCreateShader(std::uint32_t _ShaderType,
                                                   const std::string& _FileName,
                                                   std::int32_t& Res) {
    // Cleared first, so the text left after a successful call is empty and does not stem from an
    // earlier failure.
    GLastShaderError.clear();
    try {
        Res = CreateShader(_ShaderType, _FileName);
        return true;
    } catch (const std::exception& e) {
        // Turns the exception into a stored text and a false result. This covers a missing file as
        // well as a compile error.
        GLastShaderError = ExceptionToText(e);
        Res = 0;
        return false;
    }
}

std::int32_t TOpenBufferedObject::THelper::CreateShader(std::uint32_t _ShaderType,
                                                        const std::string& _FileName) {
    const std::string text = GetShaderText(_FileName);
    const GLuint id = ::glCreateShader(_ShaderType);
    try {
        const GLchar* src = text.c_str();
        // The length is passed explicitly, so GL does not search for a closing zero.
        const auto len = static_cast<GLint>(text.size());
        ::glShaderSource(id, 1, &src, &len);
        ::glCompileShader(id);
        GLint ok = GL_FALSE;
        ::glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
        // The log is fetched even after success, because drivers may report warnings there. These
        // go to the logger, while a failed compile throws with the log as its message.
        const std::string log = Trim(glSlang_GetInfoLog(static_cast<std::int32_t>(id)));
        if (ok != GL_TRUE) {
            throw eMinor(SafeFormat("%s.%s: %s", {ClassName(), "CreateShader", log}));
        }
        if (!log.empty()) {
            GlobalLogger().Add(
                lcWarn, SafeFormat("%s.%s: %s: %s", {ClassName(), "CreateShader", _FileName, log}));
        }
    } catch (...) {
        ::glDeleteShader(id);
        throw;
    }
    return static_cast<std::int32_t>(id);
}

std::string TOpenBufferedObject::THelper::glSlang_GetInfoLog(std::int32_t pShader) {
    GLint n = 0;
    ::glGetShaderiv(static_cast<GLuint>(pShader), GL_INFO_LOG_LENGTH, &n);
    if (n <= 0) {
        return "";
    }
    std::string log(static_cast<std::size_t>(n), '\0');
    GLsizei written = 0;
    ::glGetShaderInfoLog(static_cast<GLuint>(pShader), n, &written, log.data());
    // written does not count the closing zero, so this drops it from the text.
    log.resize(static_cast<std::size_t>(std::max<GLsizei>(written, 0)));
    return log;
}

std::int32_t TOpenBufferedObject::THelper::GetUniformLocation(std::int32_t _ProgId,
                                                              const std::string& _Name) {
    // Gives -1 when the name is not an active uniform, which also happens when the shader compiler
    // removes an unused one. DoExecute skips such locations.
    return ::glGetUniformLocation(static_cast<GLuint>(_ProgId), _Name.c_str());
}

std::array<float, 16> TOpenBufferedObject::THelper::CreateFrom(const TMatrix& M) {
    std::array<float, 16> r{};
    for (std::size_t i = 0; i < 16; ++i) {
        r[i] = static_cast<float>(M[i]);
    }
    return r;
}

std::string TOpenBufferedObject::THelper::ShaderFileName(const std::string& _Name,
                                                         const std::string& _Kind) {
    // Name and kind make the file name: "Faces" and "VertexShader" give
    // shader/Faces.VertexShader.c.
    const std::string rel = SafeFormat("shader/%s.%s.c", {_Name, _Kind});
    // A folder set by SetShaderFolder wins and is not checked for the file. Next comes the
    // resource folder, if the file exists there, and last the Resources folder beside the
    // executable.
    if (!GShaderFolder.empty()) {
        return CombinePath(GShaderFolder, rel);
    }
    // The resource folder need not exist (a build tree), so it is read without its check.
    TStringList dirs;
    TSysWinDirs::DumpToList(dirs);
    const std::string resDir = dirs.Values("AppResDir");
    if (!resDir.empty()) {
        // The overload with an error code does not throw for an unreadable path; the search just
        // goes on to the last folder.
        std::error_code ec;
        const std::string res = CombinePath(resDir, rel);
        if (std::filesystem::exists(res, ec)) {
            return res;
        }
    }
    return CombinePath(CombinePath(ExeFolder(), "Resources"), rel);
}

void TOpenBufferedObject::THelper::SetShaderFolder(const std::string& Folder) {
    // Takes effect when shaders are next read. Programs already compiled stay in use until the
    // last buffer has left the shader context.
    GShaderFolder = Folder;
}

const std::string& TOpenBufferedObject::THelper::LastShaderError() {
    return GLastShaderError;
}

void TOpenBufferedObject::THelper::ClearLastShaderError() {
    GLastShaderError.clear();
}

// ---- Object ----

TOpenBufferedObject::TOpenBufferedObject()
    : FId(++GCounter), FBuffer(std::make_unique<TBufferFaces>(this)) {}

TOpenBufferedObject::~TOpenBufferedObject() {
    // The buffer is finalized while this object is still whole, as it refers back to its owner.
    // One that was never initialized or is already finalized is skipped.
    if (FBuffer->Initialized() && FBuffer->State() == sInitialized) {
        FBuffer->Finalize();
    }
    FBuffer.reset();
}

void TOpenBufferedObject::InitializeBuffer() {
    TDrawKernel::TInternalMemoryObject* sibling = nullptr;
    // Vertices are shared only with another buffered object. For no sibling or one of a different
    // class the cast gives null, and this object uploads its own.
    if (auto* s = dynamic_cast<TOpenBufferedObject*>(Sibbling())) {
        sibling = &s->Buffer();
    }
    FBuffer->Initialize(CurrentDrawKernel(), sibling);
}

void TOpenBufferedObject::OnPrepare() {
    if (!FBuffer->Initialized()) {
        InitializeBuffer();
    }
}

void TOpenBufferedObject::OnAddVertex(const TVertex3D& Vertex, TObject* Attr) {
    FBuffer->AddVertex(Vertex);
}

void TOpenBufferedObject::OnAddLine(std::int32_t IdxI, std::int32_t IdxJ) {
    FBuffer->AddLine(IdxI, IdxJ);
}

void TOpenBufferedObject::OnAddTriangle(std::int32_t IdxI, std::int32_t IdxJ, std::int32_t IdxK) {
    FBuffer->AddTriangle(IdxI, IdxJ, IdxK);
}

void TOpenBufferedObject::OnDraw() {
    // An object drawn without a preceding OnPrepare is uploaded now, at its first draw.
    if (!FBuffer->Initialized()) {
        InitializeBuffer();
    }
    QV_ASSERT(FBuffer->Initialized());
    TDrawKernel* k = CurrentDrawKernel();
    const bool colorPick = k && k->PickingInternal() == TDrawKernel::piColor;
    // Passed on before each draw, so the number of visible copies can change without a new upload.
    // GetCount turns it into an item count.
    FBuffer->SetCurrDupCount(FCurrDupCount);
    // Picking takes precedence over shading, because a shaded pixel could no longer be read back
    // as a pick id.
    TShaderColorMode colorMode = scmStandard;
    if (colorPick) {
        colorMode = scmPick;
    } else if (FSettings->FaceColorShading() > 0) {
        colorMode = scmDirShading;
    }
    FBuffer->SetShaderColorMode(colorMode);
    // Face colour and opacity are the default for the modes below. Edges and lines replace them
    // with the edge colour at full opacity, while mesh and points keep them.
    FBuffer->SetGlobalColor(FSettings->FaceColor(), FSettings->FaceOpacity());
    TShaderContext& sc = ShaderContext();
    switch (FMode) {
    case cgoFaces:
        FBuffer->Execute(&sc.ProgFaces(), TBuffer::emDrawTriangles);
        break;
    case cgoEdges:
        if (colorPick) {
            k->glxSetLineParams(4.0);
        } else {
            // Edges drawn in their colour while picking would hide the object's pick colour.
            FBuffer->SetShaderColorMode(scmFaceEdges);
            k->glxSetLineParams(lmFineSolid);
        }
        FBuffer->SetGlobalColor(FSettings->EdgeColor(), 1.0);
        FBuffer->Execute(&sc.ProgEdges(), TBuffer::emDrawLines);
        // Puts the line style back to solid, so the fine or wide style set above does not carry
        // over to what is drawn next.
        k->glxSetLineParams(lmSolid);
        break;
    case cgoLines:
        k->glxSetLineParams(5.0);
        FBuffer->SetGlobalColor(FSettings->EdgeColor(), 1.0);
        FBuffer->Execute(&sc.ProgEdges(), TBuffer::emDrawLines);
        break;
    case cgoMesh:
        k->glxSetLineParams(1.0);
        // The mesh draws the line indices with the faces program, so its lines are coloured as the
        // faces are.
        FBuffer->Execute(&sc.ProgFaces(), TBuffer::emDrawLines);
        break;
    case cgoPoints:
        FBuffer->Execute(&sc.ProgFaces(), TBuffer::emDrawPoints);
        break;
    default:
        break;
    }
}

// ---- Draw transform tracker ----

TDrawTransformTracker TDrawTransformTracker::Create(const TMatrix4D& M) {
    TDrawTransformTracker t;
    t.Base = M;
    t.BaseInverse = M.Inverse();
    t.Current = M;
    // The inverse of Current is left for InverseTransform to compute on demand, whereas
    // BaseInverse is computed at once because it is read directly.
    t.InverseValid = false;
    t.CurrentInverse.Clear();
    return t;
}

void TDrawTransformTracker::Reset() {
    Base.Reset();
    Current.Reset();
    InverseValid = false;
}

void TDrawTransformTracker::MultMatrix(const TMatrix& M) {
    // Through the glx layer, so that a recording holds the move too.
    glxMultMatrix(M);
    // Current must get the same matrix as GL, or InverseTransform would no longer undo what is
    // drawn. A move made on the GL matrix without this method is not seen by the tracker.
    Current = TMatrix4D(MultiplyMatrix(M, Current.FTM));
    // Several moves in a row only drop the cached inverse. It is computed once, at the next
    // InverseTransform, and not for each move.
    InverseValid = false;
}

void TDrawTransformTracker::Scale(double X, double Y, double Z) {
    // This and the methods below only build a matrix and go through MultMatrix, which keeps GL,
    // Current and the inverse flag in step.
    MultMatrix(TCreateMatrix::SXYZ(X, Y, Z));
}

void TDrawTransformTracker::TranslateX(double V) {
    MultMatrix(TCreateMatrix::TX(V));
}

void TDrawTransformTracker::TranslateY(double V) {
    MultMatrix(TCreateMatrix::TY(V));
}

void TDrawTransformTracker::TranslateXYZ(double X, double Y, double Z) {
    MultMatrix(TCreateMatrix::TXYZ(X, Y, Z));
}

void TDrawTransformTracker::RotateZ90() {
    MultMatrix(TCreateMatrix::RZ90());
}

TVector3D TDrawTransformTracker::InverseTransform(const TVector3D& P) {
    // The inverse is reused until the next move. Code that writes Current directly must also clear
    // InverseValid, or points are transformed with the old inverse.
    if (!InverseValid) {
        CurrentInverse = Current.Inverse();
        InverseValid = true;
    }
    return CurrentInverse.Transform(P);
}

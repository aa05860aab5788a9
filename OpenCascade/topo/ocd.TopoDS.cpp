// Shapes and exploration.
#include "ocd.TopoDS.h"

#include "ocd.TopoDS.gen.inc"

// Turns a general shape into a wrapper of a given kind by letting the kernel cast it and wrapping
// the pointer that comes back. The reference casts and the Create_ casts share the same bound
// entries and differ only in who holds the wrapper. OcdTopoDSInitialize has to fill E before the
// first cast.
TTopoDS::TEntries TTopoDS::E;
// Counts downwards: 0 is unbound, -1 follows the first Bind and -2 a second one.
int32_t TTopoDS::FInitCount = 0;

namespace {
// The wrapper is bound only after the kernel accepted the cast.
template <class W, class Fn> W& Cast(const TOcdEntry<Fn>& entry, const TTopoDS_Shape& S) {
    // One wrapper per kind and thread: after Face(a) and then Face(b) on one thread, both
    // references show b.
    thread_local W wrapper;
    const void* shape = entry(S);
    // false makes the wrapper a view that does not own the shape, so S's kernel shape must outlive
    // its use.
    wrapper.CreateInstance(shape, false);
    return wrapper;
}
template <class W, class Fn>
std::unique_ptr<W> CreateCast(const TOcdEntry<Fn>& entry, const TTopoDS_Shape& S) {
    auto result = std::make_unique<W>();
    // If the kernel refuses the cast, the exception leaves here and result frees the new wrapper.
    result->CreateInstance(entry(S), false);
    return result;
}
} // namespace

TTopoDS_Vertex& TTopoDS::Vertex(const TTopoDS_Shape& S) {
    return Cast<TTopoDS_Vertex>(E.N01_Vertex, S);
}
TTopoDS_Edge& TTopoDS::Edge(const TTopoDS_Shape& S) {
    return Cast<TTopoDS_Edge>(E.N03_Edge, S);
}
TTopoDS_Wire& TTopoDS::Wire(const TTopoDS_Shape& S) {
    return Cast<TTopoDS_Wire>(E.N05_Wire, S);
}
TTopoDS_Face& TTopoDS::Face(const TTopoDS_Shape& S) {
    return Cast<TTopoDS_Face>(E.N07_Face, S);
}
TTopoDS_Shell& TTopoDS::Shell(const TTopoDS_Shape& S) {
    return Cast<TTopoDS_Shell>(E.N09_Shell, S);
}
TTopoDS_Solid& TTopoDS::Solid(const TTopoDS_Shape& S) {
    return Cast<TTopoDS_Solid>(E.N11_Solid, S);
}
TTopoDS_CompSolid& TTopoDS::CompSolid(const TTopoDS_Shape& S) {
    return Cast<TTopoDS_CompSolid>(E.N13_CompSolid, S);
}
TTopoDS_Compound& TTopoDS::Compound(const TTopoDS_Shape& S) {
    return Cast<TTopoDS_Compound>(E.N15_Compound, S);
}

std::unique_ptr<TTopoDS_Vertex> TTopoDS::Create_Vertex(const TTopoDS_Shape& S) {
    return CreateCast<TTopoDS_Vertex>(E.N01_Vertex, S);
}
std::unique_ptr<TTopoDS_Edge> TTopoDS::Create_Edge(const TTopoDS_Shape& S) {
    return CreateCast<TTopoDS_Edge>(E.N03_Edge, S);
}
std::unique_ptr<TTopoDS_Wire> TTopoDS::Create_Wire(const TTopoDS_Shape& S) {
    return CreateCast<TTopoDS_Wire>(E.N05_Wire, S);
}
std::unique_ptr<TTopoDS_Face> TTopoDS::Create_Face(const TTopoDS_Shape& S) {
    return CreateCast<TTopoDS_Face>(E.N07_Face, S);
}
std::unique_ptr<TTopoDS_Shell> TTopoDS::Create_Shell(const TTopoDS_Shape& S) {
    return CreateCast<TTopoDS_Shell>(E.N09_Shell, S);
}
std::unique_ptr<TTopoDS_Solid> TTopoDS::Create_Solid(const TTopoDS_Shape& S) {
    return CreateCast<TTopoDS_Solid>(E.N11_Solid, S);
}
std::unique_ptr<TTopoDS_CompSolid> TTopoDS::Create_CompSolid(const TTopoDS_Shape& S) {
    return CreateCast<TTopoDS_CompSolid>(E.N13_CompSolid, S);
}
std::unique_ptr<TTopoDS_Compound> TTopoDS::Create_Compound(const TTopoDS_Shape& S) {
    return CreateCast<TTopoDS_Compound>(E.N15_Compound, S);
}

void TTopoDS::Bind() {
    // Only the step from 0 to -1 binds; a nested call just counts.
    if (--FInitCount != -1) {
        return;
    }
    TOcdBinder b(4, "TTopoDS");
    b.Bind(E.N00_FreeHandle, "00_FreeHandle");
    b.Bind(E.N01_Vertex, "01_Vertex");
    b.Bind(E.N03_Edge, "03_Edge");
    b.Bind(E.N05_Wire, "05_Wire");
    b.Bind(E.N07_Face, "07_Face");
    b.Bind(E.N09_Shell, "09_Shell");
    b.Bind(E.N11_Solid, "11_Solid");
    b.Bind(E.N13_CompSolid, "13_CompSolid");
    b.Bind(E.N15_Compound, "15_Compound");
}
void TTopoDS::Unbind() {
    // Only counts back; once the count is 0 again, the next Bind looks the entries up anew.
    ++FInitCount;
}

void OcdTopoDSInitialize() {
    OcdTopoDSBindClasses();
    TTopoDS::Bind();
}
void OcdTopoDSFinalize() {
    // Reverse order of the start: the casts go before the shape classes they return.
    TTopoDS::Unbind();
    OcdTopoDSUnbindClasses();
}

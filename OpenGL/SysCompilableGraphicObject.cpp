// Compilable graphic objects and the program-wide pick-id dictionary.
#include "SysCompilableGraphicObject.h"

#include <memory>

#include "SysBase.h"
#include "SysRtti.h"

// Gives objects 24-bit pick ids and numbers the vertices that compilable graphic objects emit. The
// dictionary maps objects to ids and back, and exists only between the module's initialise and
// finalise calls. Prepare, Draw and TryPick store their arguments in fields and then call the
// matching virtual-style On method. Vertices are either shared through a local dictionary or added
// plainly with a base index per group; the assertions keep the two ways apart.
QV_RTTI_CLASS(SysCompilableGraphicObject, TSysCompilableGraphicObject) {}
QV_RTTI_NESTED_CLASS(SysCompilableGraphicObject, TSysCompilableGraphicObject::TPickIdDict,
                     "TSysCompilableGraphicObject.TPickIdDict") {}

namespace {
std::unique_ptr<TSysCompilableGraphicObject::TPickIdDict> GPickIdDict;

// k must lie between 1 and 31, because a shift by 32 is undefined.
constexpr std::uint32_t Rot(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

void Mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
    a -= c, a ^= Rot(c, 4), c += b;
    b -= a, b ^= Rot(a, 6), a += c;
    c -= b, c ^= Rot(b, 8), b += a;
    a -= c, a ^= Rot(c, 16), c += b;
    b -= a, b ^= Rot(a, 19), a += c;
    c -= b, c ^= Rot(b, 4), b += a;
}

void Final(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
    c ^= b, c -= Rot(b, 14);
    a ^= c, a -= Rot(c, 11);
    b ^= a, b -= Rot(a, 25);
    c ^= b, c -= Rot(b, 16);
    a ^= c, a -= Rot(c, 4);
    b ^= a, b -= Rot(a, 14);
    c ^= b, c -= Rot(b, 24);
}

// Builds the value byte by byte, low byte first, so neither alignment nor the host's byte order
// matters: bytes 1 and 2 give 513. At most four bytes are read even when n is larger.
std::uint32_t Word(const std::uint8_t* k, std::size_t n) {
    std::uint32_t w = 0;
    for (std::size_t i = 0; i < n && i < 4; ++i) {
        w += static_cast<std::uint32_t>(k[i]) << (8 * i);
    }
    return w;
}
} // namespace

std::uint32_t HashLittle(const void* Key, std::size_t Length, std::uint32_t InitVal) {
    const auto* k = static_cast<const std::uint8_t*>(Key);
    std::uint32_t a, b, c;
    a = b = c = 0xdeadbeef + static_cast<std::uint32_t>(Length) + InitVal;
    // The comparison is strict so that the last 1 to 12 bytes are left for Final: a key of 24
    // bytes runs Mix once and keeps 12.
    while (Length > 12) {
        a += Word(k, 4);
        b += Word(k + 4, 4);
        c += Word(k + 8, 4);
        Mix(a, b, c);
        Length -= 12;
        k += 12;
    }
    // Reached only for an empty key, since the loop leaves at least one byte.
    if (Length == 0) {
        return c;
    }
    a += Word(k, Length);
    if (Length > 4) {
        b += Word(k + 4, Length - 4);
    }
    if (Length > 8) {
        c += Word(k + 8, Length - 8);
    }
    Final(a, b, c);
    return c;
}

// ---- Pick ids ----

std::uint32_t TSysCompilableGraphicObject::TPickIdDict::FindOrCreate(TObject* _Obj) {
    auto it = FObjDict.find(_Obj);
    if (it != FObjDict.end()) {
        return it->second;
    }
    // The counter starts again at 1 after passing the 24-bit range.
    if (FCurrPId > 0xFFFFFF) {
        FCurrPId = 0;
    }
    ++FCurrPId;
    const std::uint32_t counter = static_cast<std::uint32_t>(FCurrPId);
    // Spelling out the bytes gives the same hash input on every byte order.
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(counter), static_cast<std::uint8_t>(counter >> 8),
        static_cast<std::uint8_t>(counter >> 16), static_cast<std::uint8_t>(counter >> 24)};
    std::uint32_t key = 0;
    for (std::uint32_t seed = 0;; ++seed) {
        key = HashLittle(bytes, 4, seed) & 0xFFFFFF;
        // Id 0 is never handed out, and a key already in use is hashed again with the next seed.
        if (key != 0 && !FPIdDict.contains(key)) {
            break;
        }
    }
    // Both maps must change together, or lookups by object and by id would disagree.
    FObjDict.emplace(_Obj, key);
    FPIdDict.emplace(key, _Obj);
    return key;
}

bool TSysCompilableGraphicObject::TPickIdDict::Release(TObject* _Obj) {
    auto it = FObjDict.find(_Obj);
    if (it == FObjDict.end()) {
        return false;
    }
    // The id is read through the iterator, so this erase has to come before the one that
    // invalidates it.
    FPIdDict.erase(it->second);
    FObjDict.erase(it);
    return true;
}

bool TSysCompilableGraphicObject::TPickIdDict::TryFindObject(std::uint32_t _PickId,
                                                             TObject*& Res) const {
    auto it = FPIdDict.find(_PickId);
    Res = it == FPIdDict.end() ? nullptr : it->second;
    return Res != nullptr;
}

TSysCompilableGraphicObject::TPickIdDict& PickIdDictInstance() {
    QV_ASSERT_MSG(GPickIdDict, "SysCompilableGraphicObject not initialised");
    return *GPickIdDict;
}

bool PickIdDictExists() {
    return GPickIdDict != nullptr;
}

void SysCompilableGraphicObjectInitialize() {
    GPickIdDict = std::make_unique<TSysCompilableGraphicObject::TPickIdDict>();
}

void SysCompilableGraphicObjectFinalize() {
    GPickIdDict.reset();
}

// ---- Compilable objects ----

void TSysCompilableGraphicObject::Prepare(const std::string& _Params) {
    FPrepareParams = _Params;
    OnPrepare();
}

// Only the pointer to the settings is kept, so they must stay alive as long as the object may read
// them.
void TSysCompilableGraphicObject::Draw(TMode _Mode, const TSysVisuSettings* _VisuSettings,
                                       std::int32_t _DupCount) {
    QV_ASSERT(_VisuSettings != nullptr);
    FMode = _Mode;
    FSettings = _VisuSettings;
    FCurrDupCount = _DupCount;
    OnDraw();
}

bool TSysCompilableGraphicObject::TryPick(const TVertex3D& _Vertex) {
    FPickVertex = _Vertex;
    // Clears the previous hit, so a pick that finds nothing cannot report an old one.
    FPickResult = TPickResult();
    OnPick();
    return FPickResult.FId > 0 || FPickResult.FObj != nullptr;
}

void TSysCompilableGraphicObject::AddVertex(const TVertex3D& Vertex, TObject* Attr) {
    // Plain adding is barred for an object with a sibling or a local dictionary, whose indices
    // come from elsewhere.
    QV_ASSERT(FSibbling == nullptr && !FLocalVertexDict);
    OnAddVertex(Vertex, Attr);
    ++FVertexCount;
}

// Vertices whose position agrees to 3 decimals and normal to 6 share one index. The result is true
// when the vertex was already there; CreateNextVertexBaseIdx must have been called first.
bool TSysCompilableGraphicObject::TryFindOrAddVertex(const TVertex3D& _V3, std::int32_t& Res) {
    QV_ASSERT(FLocalVertexDict);
    const std::string key =
        SafeFormat("x%s y%s z%s u%s v%s w%s",
                   {FloatToStrTrimmed(_V3.P[0], 3), FloatToStrTrimmed(_V3.P[1], 3),
                    FloatToStrTrimmed(_V3.P[2], 3), FloatToStrTrimmed(_V3.N[0], 6),
                    FloatToStrTrimmed(_V3.N[1], 6), FloatToStrTrimmed(_V3.N[2], 6)});
    // The count before adding is the index the new vertex will get.
    auto [it, added] = FLocalVertexDict->try_emplace(key, FVertexCount);
    Res = it->second;
    if (!added) {
        return true;
    }
    OnAddVertex(_V3, nullptr);
    ++FVertexCount;
    return false;
}

// Indices are relative to the current group: with a base of 100, 0 and 1 become 100 and 101.
void TSysCompilableGraphicObject::AddLine(std::int32_t IdxI, std::int32_t IdxJ) {
    OnAddLine(FVertexBaseIdx + IdxI, FVertexBaseIdx + IdxJ);
}

void TSysCompilableGraphicObject::AddTriangle(std::int32_t IdxI, std::int32_t IdxJ,
                                              std::int32_t IdxK) {
    OnAddTriangle(FVertexBaseIdx + IdxI, FVertexBaseIdx + IdxJ, FVertexBaseIdx + IdxK);
}

void TSysCompilableGraphicObject::CreateNextVertexBaseIdx() {
    QV_ASSERT(FVertexBaseIdx == 0);
    if (FLocalVertexDict) {
        // Later vertices are no longer merged with earlier ones, while the vertex count runs on.
        FLocalVertexDict->clear();
    } else {
        // The first call must come before any vertex is added.
        QV_ASSERT(FVertexCount == 0);
        FLocalVertexDict = std::make_unique<TLocalVertexDict>();
    }
}

// True means the group is new and its vertices still have to be added. A group first seen at 24
// vertices gets base 24, and gets it again, with false, on later calls.
bool TSysCompilableGraphicObject::CreateOrUpdateVertexBaseIdx(std::int32_t _GroupIdx) {
    QV_ASSERT(!FLocalVertexDict);
    auto [it, added] = FGroupDict.try_emplace(_GroupIdx, FVertexCount);
    FVertexBaseIdx = it->second;
    return added;
}

void TSysCompilableGraphicObject::UpdateVertexBaseIdxFromSibbling() {
    QV_ASSERT(FSibbling != nullptr);
    // Copies the base as it is now, so the call must be repeated after the sibling changes group.
    FVertexBaseIdx = FSibbling->FVertexBaseIdx;
}

// Binary display-list records and their container.
#include "OpenBinary.h"
#include "SysRtti.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "DrawKernel.h"
#include "OpenBinIndexedItems.h"
#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "SysDraw2D.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysStream.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

// Turns records of plain numbers into drawings and moves them to and from a binary container. A
// record keeps its payload as a stream of 4-byte values or in a compact form; builder methods
// append to it, and drawing, nearness tests and dumps decode it again by the same layout. A list
// owns records as children and passes calls on to them, and loading asks a table of factories for
// the class that fits a stored kind. Many readers share the payload's single read cursor, so it
// has to be reset before a sequential pass. Counts found in a payload are checked against the
// values present before the points behind them are read.
QV_RTTI_CLASS(OpenBinary, TOpenBinaryDrawParams) {}
QV_RTTI_CLASS(OpenBinary, TOpenBinaryObject) {}
QV_RTTI_CLASS(OpenBinary, TOpenBinaryList) {}
QV_RTTI_CLASS(OpenBinary, TOpenBinaryPoints) {}
QV_RTTI_CLASS(OpenBinary, TOpenBinaryEdges) {}
QV_RTTI_CLASS(OpenBinary, TOpenBinaryConvexFaces) {}
QV_RTTI_CLASS(OpenBinary, TOpenBinaryPolygon3D) {}
QV_RTTI_CLASS(OpenBinary, TOpenBinaryPolygon2D) {}
QV_RTTI_CLASS(OpenBinary, TOpenBinaryTriangles2D) {}
QV_RTTI_CLASS(OpenBinary, TOpenBinaryLines3D) {}
QV_RTTI_CLASS(OpenBinary, TOpenBinaryLineStrips3D) {}

// Exactly 16 bytes with no terminating zero, and with zeros inside, so it has to be handled by
// length and not as a C string.
const char OpenBinarySignature[16] = {'O', 'p', 'e', 'n', 'G', 'L', '-', 'B',
                                      'i', 'n', 'a', 'r', 'y', 0,   0,   0x1A};
const char* const IllegalOpenBinaryStructure = "illegal OpenBinary-structure";

namespace {
// SaveToStream hands payloads to the stream in pieces of at most this many bytes.
constexpr std::int64_t CopyBlock = 1048576;

// A negative level gives no tabs; cast to size_t unchecked, it would become a huge length.
std::string Tabs(std::int32_t N) {
    return std::string(static_cast<std::size_t>(N < 0 ? 0 : N), '\t');
}

// Counts are stored as floats, so a damaged payload can hold a value far outside the 32-bit range.
// The clamp makes such a count saturate, and the callers' checks against the remaining payload
// then reject or limit it.
std::int32_t RoundInt(double V) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(RoundHalfAway(V), std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

TVector3D V3(TOpenBinDataFixed& D, std::int32_t I) {
    return {D.GetArr(I), D.GetArr(I + 1), D.GetArr(I + 2)};
}

void VertexAt(TOpenBinDataFixed& D, std::int32_t I) {
    glxVertex3f(D.GetArr(I), D.GetArr(I + 1), D.GetArr(I + 2));
}

// The table is built on first use, so RegisterOpenBinaryKind can be called from another file's
// static initialisation without depending on the order in which files are initialised.
std::map<int, TOpenBinaryFactory>& Kinds() {
    static std::map<int, TOpenBinaryFactory> kinds = [] {
        std::map<int, TOpenBinaryFactory> k;
        k[obDirect] = [](std::int32_t S) { return std::make_unique<TOpenBinaryDirect>(S); };
        k[obPolygon3D] = [](std::int32_t S) { return std::make_unique<TOpenBinaryPolygon3D>(S); };
        k[obPolygon2D] = [](std::int32_t S) { return std::make_unique<TOpenBinaryPolygon2D>(S); };
        k[obBinaryPoints] = [](std::int32_t S) { return std::make_unique<TOpenBinaryPoints>(S); };
        k[obBinaryEdges] = [](std::int32_t S) { return std::make_unique<TOpenBinaryEdges>(S); };
        k[obBinaryConvexFaces] = [](std::int32_t S) {
            return std::make_unique<TOpenBinaryConvexFaces>(S);
        };
        k[obLineStrips3D] = [](std::int32_t S) {
            return std::make_unique<TOpenBinaryLineStrips3D>(S);
        };
        k[obTriangles2D] = [](std::int32_t S) {
            return std::make_unique<TOpenBinaryTriangles2D>(S);
        };
        k[obLines3D] = [](std::int32_t S) { return std::make_unique<TOpenBinaryLines3D>(S); };
        k[obIndexedFaceSet] = [](std::int32_t S) {
            return std::make_unique<TOpenBinaryIndexedFaceSet3D>(S);
        };
        k[obIndexedLineSet] = [](std::int32_t S) {
            return std::make_unique<TOpenBinaryIndexedLineSet3D>(S);
        };
        return k;
    }();
    return kinds;
}

[[noreturn]] void RaiseIllegal() {
    throw TOpenBinaryList::eMinor(IllegalOpenBinaryStructure);
}
} // namespace

// Registering a kind that is already in the table replaces its factory, and later loads then
// create the new class.
void RegisterOpenBinaryKind(TOpenBinaryType Kind, TOpenBinaryFactory Factory) {
    Kinds()[Kind] = std::move(Factory);
}

// Looks the kind up with find because operator[] would insert an empty factory for an unknown
// kind, and calling that would throw. Kind comes straight from a file and may be any number.
std::unique_ptr<TOpenBinaryObject> CreateOpenBinaryObject(int Kind, std::int32_t Size) {
    auto it = Kinds().find(Kind);
    return it == Kinds().end() ? nullptr : it->second(Size);
}

// Edges get the inverse of the face color so that they stand out from it; the edge width is left
// as it is.
void TOpenBinaryDrawParams::SetColors(TColor C) {
    FaceColor = C;
    InnerEdgesColor = InvertColor(C);
    OuterEdgesColor = InvertColor(C);
}

// ---- TOpenBinaryObject ----

TOpenBinaryObject::TOpenBinaryObject(TOpenBinaryType _BinType, std::int32_t _Size)
    : FBinType(_BinType), FSize(_Size >= 0 ? _Size : -(_Size / 8)) {
    // These two kinds carry the compact payload, the others fixed 4-byte values. FData points into
    // this record's own FPayload, so emplacing another alternative later would leave it dangling.
    // For a reader's _Size of -800, FSize becomes 100.
    if (_BinType == obDirect || _BinType == obTFDHeader) {
        FData = &FPayload.emplace<TOpenBinDataFlex>();
    } else {
        FData = &FPayload.emplace<TOpenBinDataFixed>();
    }
    // A record being read gets memory of its payload's length as the payload arrives.
    if (_Size > 0) {
        FData->SetSize(FSize);
    }
}

// The cast doubles as the check that the payload is of the fixed kind. The method is const yet
// returns a writable payload, since FData is a pointer; this lets const readers such as GetPoint
// use it.
TOpenBinDataFixed& TOpenBinaryObject::Fixed() const {
    auto* f = dynamic_cast<TOpenBinDataFixed*>(FData);
    if (!f) {
        throw eMinor("Invalid class typecast: " + FData->ClassName());
    }
    return *f;
}

// Takes the smaller of the payload's own value count and the whole 4-byte values its size allows,
// so 26 bytes count as at most 6 values and the two odd bytes are ignored.
std::int32_t TOpenBinaryObject::FixedValues() const {
    return std::min<std::int32_t>(FData->N(), static_cast<std::int32_t>(FData->Size() / 4));
}

// One to three bytes left over count as the end too. V keeps its old value when the result is
// false.
bool TOpenBinaryObject::TryNext(float& V) {
    if (FData->Remaining() < 4) {
        return false;
    }
    V = FData->GetValue();
    return true;
}

// The heading has to be the last line in SL when DoSaveToStrings runs, because a list appends its
// item count to that line. The reset lets the overrides read from the first value, wherever the
// cursor stood before.
void TOpenBinaryObject::SaveToStrings(TStringList& SL, std::int32_t TabLevel) {
    SL.Add(Tabs(TabLevel) + TEnum<TOpenBinaryType>::Name(FBinType) +
           " NData=" + std::to_string(FData->Size()));
    FData->Reset();
    DoSaveToStrings(SL, TabLevel + 1);
}

// Default dump for kinds without a layout of their own: up to 15 values a line, so 32 values give
// lines of 15, 15 and 2. AddDumpValues advances count, which is what ends the loop; the Remaining
// test also stops it when the payload runs out first.
void TOpenBinaryObject::DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) {
    std::int32_t count = 0;
    std::int32_t n = dynamic_cast<TOpenBinDataFixed*>(FData) ? FixedValues() : FData->N();
    while (count < n && FData->Remaining() > 0) {
        AddDumpValues(SL, TabLevel, count, "", std::min(15, n - count));
    }
}

// A text that is empty or starts with a blank or control character gets a leading dot, so its own
// blanks don't run into the indentation. The unsigned cast matters for bytes from 0x80 up, which
// would be negative where char is signed and pass as control characters.
void TOpenBinaryObject::AddDumpLine(TStringList& SL, std::int32_t TabLevel, const std::string& S) {
    std::string s = S;
    if (s.empty() || static_cast<unsigned char>(s[0]) <= ' ') {
        s = "." + s;
    }
    SL.Add(Tabs(TabLevel) + s);
}

// Reads K values from the cursor without testing for the payload's end, so the caller has to limit
// K. Count is a running total that the caller can use as its loop variable.
void TOpenBinaryObject::AddDumpValues(TStringList& SL, std::int32_t TabLevel, std::int32_t& Count,
                                      const std::string& Label, std::int32_t K) {
    std::string s = Label;
    for (std::int32_t i = 0; i < K; ++i) {
        s += FloatToStrAligned(FData->GetValue(), 8, 3);
    }
    Count += K;
    AddDumpLine(SL, TabLevel, s);
}

// Row numbers start at 0 and are joined to the label, as in "Punkt0", "Punkt1".
void TOpenBinaryObject::AddDumpValueRows(TStringList& SL, std::int32_t TabLevel,
                                         std::int32_t& Count, const std::string& Label,
                                         std::int32_t K, std::int32_t Rows) {
    for (std::int32_t i = 0; i < Rows; ++i) {
        AddDumpValues(SL, TabLevel, Count, Label + std::to_string(i), K);
    }
}

// Packs tuples into lines and starts a new line when the present one and the next tuple together
// exceed 80 characters. A tuple is not split, so a very long one stands alone on its line. The
// caller guarantees that NTuples * K values follow the cursor.
void TOpenBinaryObject::AddDumpTuples(TStringList& SL, std::int32_t TabLevel, std::int32_t& Count,
                                      std::int32_t NTuples, std::int32_t K) {
    std::string line;
    for (std::int32_t t = 0; t < NTuples; ++t) {
        std::string tuple;
        for (std::int32_t i = 0; i < K; ++i) {
            tuple += (i ? "," : "") + FormatFloatAligned(FData->GetValue(), 0, 3, false, true);
        }
        Count += K;
        if (!line.empty() && line.size() + tuple.size() > 80) {
            SL.Add(line + ";");
            line.clear();
        }
        line = line.empty() ? Tabs(TabLevel) + " (" + tuple + ")" : line + ";(" + tuple + ")";
    }
    if (!line.empty()) {
        SL.Add(line);
    }
}

// Kinds that don't override this are unmarked by a MarkNear with any radius other than 0.
bool TOpenBinaryObject::IsNear(const TVector3D&, double) {
    return false;
}

// A radius of exactly 0 lifts the filter and marks the record without asking IsNear. The mark
// stays until the next call and decides whether SaveAsSTL and several of the draw methods do
// anything.
void TOpenBinaryObject::MarkNear(const TVector3D& VV, double RR) {
    FMarkedNear = RR == 0 ? true : IsNear(VV, RR);
}

void TOpenBinaryObject::Draw2D(TDrawStructure&) {}

// Derived classes override DoSaveAsSTL and so get the nearness filter for free; overriding this
// method instead, as the list does, bypasses it.
void TOpenBinaryObject::SaveAsSTL(TStream& S) {
    if (FMarkedNear) {
        DoSaveAsSTL(S);
    }
}

// Clears Res even though nothing is hit, so that a caller reusing the result does not see an
// earlier pick.
bool TOpenBinaryObject::CheckTriangleEdgePoint(std::int32_t, const TVector2D&,
                                               const TVectorToVectorFunction&,
                                               TPickPointResult& Res) {
    Res.Clear();
    return false;
}

bool TOpenBinaryObject::CheckTriangle(std::int32_t, const TVector2D&,
                                      const TVectorToVectorFunction&, TPickPointResult& Res) {
    Res.Clear();
    return false;
}

// ---- TOpenBinaryList ----

TOpenBinaryList::TOpenBinaryList(bool _FastDraw) : TOpenBinaryObject(obList, 0) {
    CreateChildList(_FastDraw);
}

// The class check is needed because children are held as the more general TOpenGLObject. For an
// empty list the message shows the range as 0..-1.
TOpenBinaryObject* TOpenBinaryList::GetItems(int I) const {
    if (I < 0 || I >= Count()) {
        throw eMinor(SafeFormat("Index %d nicht gültig (0..%d)", {I, Count() - 1}));
    }
    auto* o = dynamic_cast<TOpenBinaryObject*>(Child(I));
    if (!o) {
        throw eMinor("Invalid class typecast: " + Child(I)->ClassName());
    }
    return o;
}

// The parent is set first because Obj is empty once it has been moved. Obj must not be null.
void TOpenBinaryList::Add(std::unique_ptr<TOpenBinaryObject> Obj) {
    Obj->SetParent(this);
    AddChild(std::move(Obj));
}

// GetItems is called just for its checks: a bad index throws before anything is removed.
void TOpenBinaryList::Delete(int I) {
    GetItems(I);
    DeleteChild(I);
}

// The check by GetItems is what makes the static_cast further down valid. The parent link is
// cleared because the record now belongs to the caller and may outlive the list.
std::unique_ptr<TOpenBinaryObject> TOpenBinaryList::Extract(int I) {
    GetItems(I);
    std::unique_ptr<TOpenGLObject> o = ExtractChild(I);
    o->SetParent(nullptr);
    return std::unique_ptr<TOpenBinaryObject>(static_cast<TOpenBinaryObject*>(o.release()));
}

// Writes a marker byte, then for each record one byte of kind, four bytes of length and the
// payload. A record with 24 payload bytes thus takes 29 bytes.
void TOpenBinaryList::SaveToStream(TStream& S) {
    WriteByte(S, ob5ByteHeaderList);
    std::vector<std::uint8_t> buf;
    for (int i = 0; i < Count(); ++i) {
        TOpenBinaryObject& o = *GetItems(i);
        TOpenBinData& d = o.Data();
        d.Reset();
        // Has to come before the size is taken, since an override may still change the payload and
        // the length is written ahead of it.
        o.PrepareSave();
        std::int64_t len = d.Size();
        WriteByte(S, o.BinType());
        WriteInt32(S, static_cast<std::int32_t>(len));
        d.Reset();
        for (std::int64_t done = 0; done < len;) {
            std::int64_t n = std::min(len - done, CopyBlock);
            S.WriteBuffer(d.Memory() + done, n);
            done += n;
        }
    }
    // The end mark is a header with kind 0 and length 0; LoadFromStream stops at it.
    WriteByte(S, 0);
    WriteInt32(S, 0);
}

// Reads either of two header forms, told apart by the first byte. With NStart 2 and NCount 3, the
// first two records are skipped, the next three loaded, and the loop ends as both counters reach
// 0. With both at 0, NCount drops to -1 at the first record and so no longer stops the loop, which
// then runs to the end mark.
void TOpenBinaryList::LoadFromStream(TStream& S, std::int32_t NStart, std::int32_t NCount) {
    std::int64_t start = S.Position();
    std::uint8_t b = 0;
    bool five = S.Read(&b, 1) == 1 && b == ob5ByteHeaderList;
    if (!five) {
        // Without the marker, the byte just read is already part of the first record's header and
        // has to be read again.
        S.SetPosition(start);
    }
    std::int64_t size = S.Size();
    do {
        int kind;
        std::int64_t len;
        if (five) {
            std::uint8_t h[5];
            if (S.Read(h, 5) != 5) {
                RaiseIllegal();
            }
            std::int32_t l;
            std::memcpy(&l, h + 1, 4);
            kind = h[0];
            len = l;
        } else {
            std::uint32_t w;
            if (S.Read(&w, 4) != 4) {
                RaiseIllegal();
            }
            // The short header packs both fields into one word: the low byte is the kind, the
            // upper 24 bits the length. A word of 0x0000180A means kind 10 with 24 payload bytes.
            kind = static_cast<int>(w & 0xFF);
            len = w >> 8;
        }
        // A length from the file is checked before anything is made for it.
        if (len < 0 || len > size - S.Position()) {
            RaiseIllegal();
        }
        if (NStart > 0) {
            // Skipped records are passed over by length alone, so their kind need not be known.
            // The continue jumps to the loop condition, not to the top of the body.
            S.Seek(len, TSeekOrigin::soCurrent);
            --NStart;
            continue;
        }
        --NCount;
        if (kind == obNone || kind == obLibraryHeader) {
            break;
        }
        std::unique_ptr<TOpenBinaryObject> obj;
        // The list marker is no record kind, so obj stays null and the load is refused below. The
        // length is passed negated to tell the constructor not to reserve memory; the payload is
        // filled from the stream afterwards.
        if (kind != ob5ByteHeaderList) {
            obj = CreateOpenBinaryObject(kind, static_cast<std::int32_t>(-len));
        }
        if (!obj) {
            RaiseIllegal();
        }
        try {
            // The cursor goes back to the start after filling, so AfterLoad finds the payload
            // ready to be read from its first value.
            obj->Data().SetPosition(0);
            obj->Data().Add(S, len);
            obj->Data().SetSize(len);
            obj->Data().Reset();
            obj->AfterLoad();
        } catch (const Exception& e) {
            // Errors while filling or in AfterLoad come out as the list's own exception, with the
            // original class and message kept in the text. The unfinished record is not yet in the
            // list and is freed with obj.
            throw eMinor(SafeFormat("%s (Error %s: %s",
                                    {IllegalOpenBinaryStructure, e.ClassName(), e.Message()}));
        } catch (const std::exception& e) {
            throw eMinor(SafeFormat("%s (Error %s: %s",
                                    {IllegalOpenBinaryStructure, "Exception", e.what()}));
        }
        // Added last, so the list receives completely loaded records and keeps the earlier ones if
        // a later one fails.
        Add(std::move(obj));
    } while (NStart != 0 || NCount != 0);
}

bool TOpenBinaryList::LoadFromFile(const std::string& FileName, std::int32_t NStart,
                                   std::int32_t NCount) {
    try {
        // The records are read through the file stream's buffer straight into their own
        // memory: no copy of the whole file is made on the way.
        TFileStream fs(FileName, fmOpenRead | fmShareDenyNone);
        char signature[16];
        // memcmp is needed since the signature contains zero bytes, at which a string comparison
        // would stop. A file shorter than 16 bytes is refused here as well.
        if (fs.Read(signature, 16) != 16 || std::memcmp(signature, OpenBinarySignature, 16) != 0) {
            throw eMinor(TranslateText("illegal OpenGL binary format"));
        }
        LoadFromStream(fs, NStart, NCount);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The whole container is built in memory first, so an exception from a record's PrepareSave comes
// before the target file is touched.
bool TOpenBinaryList::SaveToFile(const std::string& FileName) {
    try {
        TMemoryStream ms;
        ms.WriteBuffer(OpenBinarySignature, 16);
        SaveToStream(ms);
        SaveFileBytesAtomic(FileName, std::string_view(reinterpret_cast<const char*>(ms.Memory()),
                                                       static_cast<std::size_t>(ms.Size())));
        return true;
    } catch (const std::exception& e) {
        GlobalLogger().Add(e);
        return false;
    }
}

// Expects the last line of SL to be this list's heading, as SaveToStrings leaves it. TabLevel is
// already one deeper than that heading, which indents the records below it.
void TOpenBinaryList::DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) {
    if (SL.Count() > 0) {
        SL.SetStrings(SL.Count() - 1, SL[SL.Count() - 1] + " NItems=" + std::to_string(Count()));
    }
    ForChildren([&](TOpenBinaryObject& o) { o.SaveToStrings(SL, TabLevel); });
}

// Sets the marks of the records but leaves the list's own mark alone; its drawing and export calls
// go to the records, where the marks are tested.
void TOpenBinaryList::MarkNear(const TVector3D& VV, double RR) {
    ForChildren([&](TOpenBinaryObject& o) { o.MarkNear(VV, RR); });
}

// The base call keeps the pointer for the list itself. Add does not hand it on, so records added
// later need another call.
void TOpenBinaryList::AssignDrawParams(TOpenBinaryDrawParams* _DrawParams) {
    TOpenBinaryObject::AssignDrawParams(_DrawParams);
    ForChildren([&](TOpenBinaryObject& o) { o.AssignDrawParams(_DrawParams); });
}

void TOpenBinaryList::Draw2D(TDrawStructure& DS) {
    ForChildren([&](TOpenBinaryObject& o) { o.Draw2D(DS); });
}

void TOpenBinaryList::SaveAsSTL(TStream& S) {
    ForChildren([&](TOpenBinaryObject& o) { o.SaveAsSTL(S); });
}

void TOpenBinaryList::CutWithPlaneToStream(const TVector4D& H, TStream& S, std::uint8_t SourceId,
                                           TColor Color) {
    ForChildren([&](TOpenBinaryObject& o) { o.CutWithPlaneToStream(H, S, SourceId, Color); });
}

void TOpenBinaryList::CutWithEdgeToStream(const TVector3D& A, const TVector3D& B, TStream& S,
                                          std::uint8_t SourceId, TColor Color) {
    ForChildren([&](TOpenBinaryObject& o) { o.CutWithEdgeToStream(A, B, S, SourceId, Color); });
}

void TOpenBinaryList::ForAllPoints(const TCallBackEvent& CallBack) {
    ForChildren([&](TOpenBinaryObject& o) { o.ForAllPoints(CallBack); });
}

void TOpenBinaryList::ForAllEdges(const TCallBackEvent& CallBack) {
    ForChildren([&](TOpenBinaryObject& o) { o.ForAllEdges(CallBack); });
}

void TOpenBinaryList::ForAllTriangles(const TCallBackEvent& CallBack) {
    ForChildren([&](TOpenBinaryObject& o) { o.ForAllTriangles(CallBack); });
}

void TOpenBinaryList::ForAllSubfaces(const TCallBackEvent& CallBack) {
    ForChildren([&](TOpenBinaryObject& o) { o.ForAllSubfaces(CallBack); });
}

void TOpenBinaryList::RetrieveInfo(TStringList& SL) {
    ForChildren([&](TOpenBinaryObject& o) { o.RetrieveInfo(SL); });
}

// ---- Points ----

TOpenBinaryPoints::TOpenBinaryPoints(std::int32_t) : TOpenBinaryObject(obBinaryPoints, 0) {}

// A point takes six values, position then normal; an incomplete point at the end is not counted.
std::int32_t TOpenBinaryPoints::Count() const {
    return FixedValues() / 6;
}

// With CheckDouble, a point is dropped if one with exactly the same position and normal exists: a
// sum of squares is 0 just when both distances are. The scan covers the points stored so far, so
// building a large set this way takes quadratic time.
void TOpenBinaryPoints::AddPoint(const TVector3D& P, const TVector3D& N, bool CheckDouble) {
    if (CheckDouble) {
        for (std::int32_t i = 0; i < Count(); ++i) {
            TVector3D p, n;
            GetPoint(i, p, n);
            if (SquaredDistance3D(p, P) + SquaredDistance3D(n, N) == 0) {
                return;
            }
        }
    }
    FData->Add(P);
    FData->Add(N);
}

void TOpenBinaryPoints::GetPoint(std::int32_t I, TVector3D& P, TVector3D& N) const {
    P = V3(Fixed(), 6 * I);
    N = V3(Fixed(), 6 * I + 3);
}

void TOpenBinaryPoints::DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) {
    std::int32_t count = 0;
    AddDumpTuples(SL, TabLevel, count, Count(), 6);
}

// ---- Edges ----

TOpenBinaryEdges::TOpenBinaryEdges(std::int32_t) : TOpenBinaryObject(obBinaryEdges, 0) {
    // The callback captures this, so it is valid just for this object at its present address. The
    // other drawable kinds here hook up their drawing in the same way.
    SetOnDraw([this](TFaceDrawMode) { DrawEdges(); });
}

std::int32_t TOpenBinaryEdges::Count() const {
    return FixedValues() / 6;
}

// Edges shorter than 1e-6 are dropped silently, so Count() may not grow with a call. With
// CheckDouble an edge also counts as present when its ends are stored in reverse order.
void TOpenBinaryEdges::AddEdge(const TVector3D& V1, const TVector3D& V2, bool CheckDouble) {
    if (Distance3D(V1, V2) < 1e-6) {
        return;
    }
    if (CheckDouble) {
        for (std::int32_t i = 0; i < Count(); ++i) {
            TVector3D a, b;
            GetEdges(i, a, b);
            if ((SquaredDistance3D(a, V1) == 0 && SquaredDistance3D(b, V2) == 0) ||
                (SquaredDistance3D(a, V2) == 0 && SquaredDistance3D(b, V1) == 0)) {
                return;
            }
        }
    }
    FData->Add(V1);
    FData->Add(V2);
}

void TOpenBinaryEdges::GetEdges(std::int32_t I, TVector3D& V1, TVector3D& V2) const {
    V1 = V3(Fixed(), 6 * I);
    V2 = V3(Fixed(), 6 * I + 3);
}

void TOpenBinaryEdges::CompileBegin() {
    BeginGlxEdgesLight(*this);
}

void TOpenBinaryEdges::CompileEnd() {
    EndGlxEdgesLight();
}

// Reads by index up to Count(), so a cut-off last edge is left out. The nearness mark is not
// consulted.
void TOpenBinaryEdges::DrawEdges() {
    TOpenBinDataFixed& d = Fixed();
    glxLineBegin(GLPrim::Lines, 1.0, lmFineSolid);
    for (std::int32_t i = 0, n = Count(); i < n; ++i) {
        VertexAt(d, 6 * i);
        VertexAt(d, 6 * i + 3);
    }
    glxLineEnd();
}

// The number counts up per record, so repeated dumps under one name give "<N>-1.dat", "<N>-2.dat".
// Two records dumped under the same name share file names. The read position is put back, so a
// dump can be made in the middle of a pass.
void TOpenBinaryEdges::Dump(const std::string& N) {
    ++FDump;
    std::int64_t pos = FData->Position();
    SaveFileBytesAtomic(CombinePath(AppTempDir(), SafeFormat("%s-%d.dat", {N, FDump})),
                        std::string_view(reinterpret_cast<const char*>(FData->Memory()),
                                         static_cast<std::size_t>(FData->Size())));
    FData->SetPosition(pos);
}

void TOpenBinaryEdges::DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) {
    std::int32_t count = 0;
    AddDumpTuples(SL, TabLevel, count, Count(), 6);
}

// ---- Convex faces ----

TOpenBinaryConvexFaces::TOpenBinaryConvexFaces(std::int32_t Size)
    : TOpenBinaryObject(obBinaryConvexFaces, Size) {
    SetOnDraw([this](TFaceDrawMode) { DrawFaces(); });
}

// Writes a 0 in place of the point count, which is unknown yet, and remembers its index so EndFace
// can fill it in. A face is stored as count, normal, points; a triangle thus takes 1 + 3 + 9 = 13
// values. Faces can't be nested.
void TOpenBinaryConvexFaces::BeginFace(const TVector3D& N) {
    QV_ASSERT_MSG(!FFaceOpen, "BeginFace");
    PCurrFace = FData->N();
    Fixed().AddArr(0);
    FData->Add(N);
    FFaceOpen = true;
}

// Call it between BeginFace and EndFace; the points are appended right behind the normal, so
// nothing else may be added to the payload meanwhile.
void TOpenBinaryConvexFaces::AddFacePoint(const TVector3D& V) {
    FData->Add(V);
    ++NCurrFace;
}

// Replaces the placeholder with the real count. NCurrFace is zeroed here and not in BeginFace, so
// skipping this call would carry the points over into the next count.
void TOpenBinaryConvexFaces::EndFace() {
    QV_ASSERT_MSG(FFaceOpen && NCurrFace > 1, "EndFace");
    FFaceOpen = false;
    Fixed().SetArr(PCurrFace, static_cast<float>(NCurrFace));
    NCurrFace = 0;
}

// The corner order decides the normal: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and swapping the
// last two turns it round.
void TOpenBinaryConvexFaces::AddTriangle(const TVector3D& A, const TVector3D& B,
                                         const TVector3D& C) {
    BeginFace(NormalizedCross3D(SubtractVector3D(B, A), SubtractVector3D(C, A)));
    AddFacePoint(A);
    AddFacePoint(B);
    AddFacePoint(C);
    EndFace();
}

// N is stored as given, without a check against the corners, which have to follow one another
// around the outline.
void TOpenBinaryConvexFaces::AddQuad(const TVector3D& N, const TVector3D& A, const TVector3D& B,
                                     const TVector3D& C, const TVector3D& D) {
    BeginFace(N);
    AddFacePoint(A);
    AddFacePoint(B);
    AddFacePoint(C);
    AddFacePoint(D);
    EndFace();
}

// Takes three corners of a parallelogram and computes the one opposite A3. From (0,0,0), (2,0,0)
// and (0,1,0) it adds (2,1,0), with normal (0,0,1). If the normal comes back with practically no
// length, no face is added.
void TOpenBinaryConvexFaces::AddRhombe(const TVector3D& A3, const TVector3D& B3,
                                       const TVector3D& D3) {
    TVector3D n = NormalizedCross3D(SubtractVector3D(B3, A3), SubtractVector3D(D3, A3));
    if (VectorLength3D(n) <= 1e-6) {
        return;
    }
    AddQuad(n, A3, B3, AddVector3D(B3, SubtractVector3D(D3, A3)), D3);
}

void TOpenBinaryConvexFaces::CompileBegin() {
    BeginGlxFacesLight(*this);
}

void TOpenBinaryConvexFaces::CompileEnd() {
    EndGlxFacesLight();
}

// Gives NextFace, which is inline in the header, access to RoundInt, which is local to this file.
std::int32_t TOpenBinaryConvexFaces::RoundedCount(float C) {
    return RoundInt(C);
}

// Sequential reader: call FirstFan, then this until Arr comes back empty. N3 is left unchanged in
// that last call.
void TOpenBinaryConvexFaces::ReadFan(TVector3D& N3, std::vector<TVector3D>& Arr) {
    Arr.clear();
    const std::uint8_t* data = FData->Memory();
    std::int64_t at = FData->Position();
    std::int32_t n;
    const bool face = NextFace(data, FData->Size(), at, n);
    // Set even without a face, so the cursor ends up behind the count that stopped the reading.
    FData->SetPosition(at);
    if (!face) {
        return;
    }
    // NextFace has already moved past the record, so this steps back to its normal. For a triangle
    // that is (3 + 9) * 4 = 48 bytes; its points start at value 3 from there.
    const std::uint8_t* r = data + at - (3 + 3 * static_cast<std::int64_t>(n)) * 4;
    for (std::size_t k = 0; k < 3; ++k) {
        N3[k] = SingleAt(r, k);
    }
    Arr.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < Arr.size(); ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            Arr[i][k] = SingleAt(r, 3 + 3 * i + k);
        }
    }
}

// A count below 1 is passed over as a single value and the next value is taken as a count, whereas
// ReadFan ends there.
void TOpenBinaryConvexFaces::DrawFaces() {
    FData->Reset();
    float c;
    while (TryNext(c)) {
        std::int32_t n = RoundInt(c);
        if (n < 1) {
            continue;
        }
        // A face cut short ends the drawing.
        if (FData->Remaining() / 4 < 3 + 3 * static_cast<std::int64_t>(n)) {
            break;
        }
        glxBegin(GLPrim::Polygon);
        // Read into variables one by one because C++ does not fix the order in which function
        // arguments are evaluated; GetValue calls inside the glx call could swap the coordinates.
        float x = FData->GetValue(), y = FData->GetValue(), z = FData->GetValue();
        glxNormal3f(x, y, z);
        for (std::int32_t i = 0; i < n; ++i) {
            x = FData->GetValue();
            y = FData->GetValue();
            z = FData->GetValue();
            glxVertex3f(x, y, z);
        }
        glxEnd();
    }
}

void TOpenBinaryConvexFaces::DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) {
    std::int32_t count = 0;
    float c;
    while (TryNext(c)) {
        std::int32_t n = RoundInt(c);
        ++count;
        if (n < 0 || FData->Remaining() / 4 < 3 + 3 * static_cast<std::int64_t>(n)) {
            break;
        }
        // One tuple more than there are points, since the normal stands in front of them.
        AddDumpTuples(SL, TabLevel, count, n + 1, 3);
    }
}

// ---- 3D polygon ----

TOpenBinaryPolygon3D::TOpenBinaryPolygon3D(std::int32_t Size)
    : TOpenBinaryObject(obPolygon3D, Size) {
    SetOnDraw([this](TFaceDrawMode) { DrawPolygon(); });
}

// Layout is count, three normal values, then three per point. With 16 values present, a stored
// count of 10 is cut to (16 - 4) / 3 = 4. The early return also keeps the upper bound from falling
// below 0, for which std::clamp is undefined.
std::int32_t TOpenBinaryPolygon3D::PointCount() const {
    std::int32_t values = FixedValues();
    if (values < 4) {
        return 0;
    }
    return std::clamp(RoundInt(Fixed().GetArr(0)), 0, (values - 4) / 3);
}

void TOpenBinaryPolygon3D::DrawPolygon() {
    std::int32_t n = PointCount();
    if (!FMarkedNear || n < 2) {
        return;
    }
    TOpenBinDataFixed& d = Fixed();
    glxBegin(GLPrim::Polygon);
    glxNormal3f(d.GetArr(1), d.GetArr(2), d.GetArr(3));
    for (std::int32_t i = 0; i < n; ++i) {
        VertexAt(d, 4 + 3 * i);
    }
    glxEnd();
}

// Measures to the corners alone: a place in the middle of a large polygon is not near if each
// corner is farther away than RR.
bool TOpenBinaryPolygon3D::IsNear(const TVector3D& VV, double RR) {
    for (std::int32_t i = 0, n = PointCount(); i < n; ++i) {
        if (Distance3D(V3(Fixed(), 4 + 3 * i), VV) <= RR) {
            return true;
        }
    }
    return false;
}

// Without the four leading values the dump would read past the payload, so a shorter record adds
// no lines below its heading.
void TOpenBinaryPolygon3D::DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) {
    std::int32_t n = PointCount();
    if (FixedValues() < 4) {
        return;
    }
    FData->Reset();
    std::int32_t count = 0;
    AddDumpValues(SL, TabLevel, count, "Punkte", 1);
    AddDumpValues(SL, TabLevel, count, "Normale", 3);
    AddDumpValueRows(SL, TabLevel, count, "Punkt", 3, n);
}

// ---- 2D polygon ----

TOpenBinaryPolygon2D::TOpenBinaryPolygon2D(std::int32_t Size)
    : TOpenBinaryObject(obPolygon2D, Size) {
    SetOnDraw([this](TFaceDrawMode) { DrawPolygon(); });
}

// Here the count is followed directly by x, y pairs, with no normal. Nine values hold at most (9 -
// 1) / 2 = 4 points.
std::int32_t TOpenBinaryPolygon2D::PointCount() const {
    std::int32_t values = FixedValues();
    if (values < 1) {
        return 0;
    }
    return std::clamp(RoundInt(Fixed().GetArr(0)), 0, (values - 1) / 2);
}

// The layout holds no normal and none is set here, so the polygon is drawn with the normal in
// force at the time.
void TOpenBinaryPolygon2D::DrawPolygon() {
    std::int32_t n = PointCount();
    if (!FMarkedNear || n < 2) {
        return;
    }
    TOpenBinDataFixed& d = Fixed();
    glxBegin(GLPrim::Polygon);
    for (std::int32_t i = 0; i < n; ++i) {
        glxVertex2f(d.GetArr(1 + 2 * i), d.GetArr(2 + 2 * i));
    }
    glxEnd();
}

// The corners count as lying at z = 0, so the height of VV enters the distance: corner (3,0) is 4
// away from (3,0,4).
bool TOpenBinaryPolygon2D::IsNear(const TVector3D& VV, double RR) {
    TOpenBinDataFixed& d = Fixed();
    for (std::int32_t i = 0, n = PointCount(); i < n; ++i) {
        if (Distance3D({d.GetArr(1 + 2 * i), d.GetArr(2 + 2 * i), 0}, VV) <= RR) {
            return true;
        }
    }
    return false;
}

void TOpenBinaryPolygon2D::Draw2D(TDrawStructure& DS) {
    std::int32_t n = PointCount();
    if (!FMarkedNear || n < 2) {
        return;
    }
    TOpenBinDataFixed& d = Fixed();
    // The point count is announced up front, so the loop has to deliver exactly n points.
    DS.DrawPolygonBegin(n, DrawMode() == dmoMesh);
    for (std::int32_t i = 0; i < n; ++i) {
        DS.DrawPolygonPoint(d.GetArr(1 + 2 * i), d.GetArr(2 + 2 * i));
    }
    DS.DrawPolygonEnd();
}

// ---- 2D triangles ----

namespace {
// The triangles of a group; Alternate turns every odd strip triangle round.
template <class F>
void GroupTriangles(std::int32_t Mode, const std::vector<TVector2D>& P, bool Alternate, F Fn) {
    // The modes are the OpenGL primitive codes: 4 separate triangles, 5 a strip, 6 a fan around
    // the first point. A strip of five points with Alternate gives P0 P1 P2, P3 P2 P1, P2 P3 P4.
    // Other modes give no triangles.
    std::size_t n = P.size();
    if (Mode == 4) {
        // Written as k + 2 < n because n - 2 would wrap around for fewer than two points. Points
        // left over after the last full triple are ignored.
        for (std::size_t k = 0; k + 2 < n; k += 3) {
            Fn(P[k], P[k + 1], P[k + 2]);
        }
    } else if (Mode == 5) {
        for (std::size_t k = 2; k < n; ++k) {
            if (Alternate && k % 2 == 1) {
                Fn(P[k], P[k - 1], P[k - 2]);
            } else {
                Fn(P[k - 2], P[k - 1], P[k]);
            }
        }
    } else if (Mode == 6) {
        for (std::size_t k = 2; k < n; ++k) {
            Fn(P[0], P[k - 1], P[k]);
        }
    }
}
} // namespace

TOpenBinaryTriangles2D::TOpenBinaryTriangles2D(std::int32_t Size)
    : TOpenBinaryObject(obTriangles2D, Size) {
    SetOnDraw([this](TFaceDrawMode) { DrawTriangles(); });
}

// A group is count, mode, then count pairs, so six points take 14 values. The vector passed to Fn
// is reused for the next group and must not be kept by reference, and Fn must not move the
// payload's cursor.
void TOpenBinaryTriangles2D::ForGroups(
    const std::function<void(std::int32_t Mode, const std::vector<TVector2D>& P)>& Fn) {
    FData->Reset();
    std::vector<TVector2D> pts;
    float fn, fm;
    while (TryNext(fn) && TryNext(fm)) {
        std::int32_t n = RoundInt(fn);
        std::int32_t m = RoundInt(fm);
        // Such a group consists of its two leading values alone, and reading goes on right behind
        // them.
        if (n <= 0) {
            continue;
        }
        if (FData->Remaining() / 4 < 2 * static_cast<std::int64_t>(n)) {
            break;
        }
        pts.resize(static_cast<std::size_t>(n));
        for (TVector2D& p : pts) {
            p[0] = FData->GetValue();
            p[1] = FData->GetValue();
        }
        // Groups of mode 0 are skipped after their points have been read, which keeps the cursor
        // in step for the next group.
        if (m != 0) {
            Fn(m, pts);
        }
    }
}

// The stored mode goes to glxBegin unchanged, so groups that are not triangles can be drawn here,
// while Draw2D and MakeBinaryConvexFaces pass them over.
void TOpenBinaryTriangles2D::DrawTriangles() {
    ForGroups([](std::int32_t m, const std::vector<TVector2D>& P) {
        glxBegin(static_cast<std::uint32_t>(m));
        glxNormal3f(0, 0, 1);
        for (const TVector2D& p : P) {
            glxVertex2f(static_cast<float>(p[0]), static_cast<float>(p[1]));
        }
        glxEnd();
    });
}

// Strip triangles are passed on in stored order, so their direction alternates; no normal is
// derived from it here.
void TOpenBinaryTriangles2D::Draw2D(TDrawStructure& DS) {
    ForGroups([&](std::int32_t m, const std::vector<TVector2D>& P) {
        GroupTriangles(m, P, false,
                       [&](const TVector2D& A, const TVector2D& B, const TVector2D& C) {
                           DS.DrawTriangle(A, B, C);
                       });
    });
}

// Alternate is on because AddTriangle derives the normal from the corner order; otherwise
// neighbouring strip triangles would face opposite ways. The points are placed at z = 0 before TM
// is applied. OB must not have a face open.
void TOpenBinaryTriangles2D::MakeBinaryConvexFaces(TOpenBinaryConvexFaces& OB, const TMatrix& TM) {
    auto t = [&](const TVector2D& p) { return TransformPoint3D({p[0], p[1], 0}, TM); };
    ForGroups([&](std::int32_t m, const std::vector<TVector2D>& P) {
        GroupTriangles(m, P, true, [&](const TVector2D& A, const TVector2D& B, const TVector2D& C) {
            OB.AddTriangle(t(A), t(B), t(C));
        });
    });
}

// ---- 3D lines ----

TOpenBinaryLines3D::TOpenBinaryLines3D(std::int32_t Size) : TOpenBinaryObject(obLines3D, Size) {
    SetOnDraw([this](TFaceDrawMode) { DrawLines(); });
}

// A segment is seven values: the color as an integer, then both ends. A color equal to -1 as an
// integer would be taken for the end mark by DrawLines.
void TOpenBinaryLines3D::AddLine(TColor Color, const TVector3D& A, const TVector3D& B) {
    Fixed().AddInt(static_cast<std::int32_t>(Color));
    FData->Add(A);
    FData->Add(B);
}

// The lines are shifted by the view direction and given the opposite normal, so the result depends
// on the view at the time of the call. The shift stays inside the matrix push and pop.
void TOpenBinaryLines3D::DrawLines() {
    if (!FMarkedNear) {
        return;
    }
    TOpenBinDataFixed& d = Fixed();
    TVector3D v = CurrentDrawKernel()->ViewDir();
    glxPushMatrix();
    glxTranslate3(v);
    glxBegin(GLPrim::Lines);
    glxNormal3(NegateVector3D(v));
    std::int32_t values = d.ValueCount();
    // Segments until the -1 or the payload's end.
    for (std::int32_t i = 0; i < values; i += 7) {
        std::int32_t c = d.GetInt(i);
        // With two segments and the end mark there are 15 values, and the -1 is met at i = 14. The
        // second test drops a segment that is cut short.
        if (c == -1 || i + 7 > values) {
            break;
        }
        glxSetWinColor(static_cast<TColor>(c));
        VertexAt(d, i + 1);
        VertexAt(d, i + 4);
    }
    glxEnd();
    glxPopMatrix();
}

void TOpenBinaryLines3D::DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) {
    AddDumpLine(SL, TabLevel, ClassName() + " fehlt noch");
}

// ---- 3D line strips ----

TOpenBinaryLineStrips3D::TOpenBinaryLineStrips3D(std::int32_t Size)
    : TOpenBinaryObject(obLineStrips3D, Size) {
    SetOnDraw([this](TFaceDrawMode) { DrawStrips(); });
}

// Stores the number of points as an integer, then the points. P must not be empty, because
// DrawStrips takes a count of 0 as the end.
void TOpenBinaryLineStrips3D::AddStrip(const std::vector<TVector3D>& P) {
    Fixed().AddInt(static_cast<std::int32_t>(P.size()));
    for (const TVector3D& p : P) {
        FData->Add(p);
    }
}

void TOpenBinaryLineStrips3D::DrawStrips() {
    if (!FMarkedNear) {
        return;
    }
    TOpenBinDataFixed& d = Fixed();
    TVector3D v = CurrentDrawKernel()->ViewDir();
    std::int32_t values = d.ValueCount();
    for (std::int32_t i = 0; i < values;) {
        std::int32_t n = d.GetInt(i++);
        // At this point i is already past the count, so values - i is what is left for the points.
        // The product is formed in 64 bits, as a large count times 3 could overflow 32. A strip of
        // three points takes ten values in all.
        if (n == 0 || (n > 0 && static_cast<std::int64_t>(n) * 3 > values - i)) {
            break;
        }
        glxPushMatrix();
        glxTranslate3(v);
        glxBegin(GLPrim::LineStrip);
        glxNormal3(NegateVector3D(v));
        for (std::int32_t k = 0; k < n; ++k, i += 3) {
            VertexAt(d, i);
        }
        glxEnd();
        glxPopMatrix();
    }
}

void TOpenBinaryLineStrips3D::DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) {
    AddDumpLine(SL, TabLevel, ClassName() + " fehlt noch");
}

// The byte-code player and dump.
#include "OpenBinGL.Direct.h"
#include "SysRtti.h"

#include <algorithm>
#include <type_traits>

#include "OpenBinGL.h"
#include "SysStream.h"
#include "SysTMS.h"
#include "SysWin.h"

// Plays recorded byte code through the glx calls and can also dump it as text. Execute reads an
// opcode with TReader, hands it to PlayOne, which reads that opcode's operands and makes the call,
// and goes on until the data ends. The stream holds no instruction lengths, so each instruction
// must be read with exactly the operands it was written with, or the next operand is taken for an
// opcode. DoSaveToStrings walks the same bytes but takes operand kinds from OpenBinaryOperands, so
// table and player must agree. PlayDepth, shared by all records, limits how deep they nest.
QV_RTTI_CLASS(OpenBinGL, TOpenBinaryDirect) {}

namespace {
const char* const InvalidStructure = "ungültige TOpenBinaryDirect-Struktur (Pos=%d Size=%d)";
// Indexed by the OpenGL primitive value, GL_POINTS being 0 and GL_POLYGON 9, so the order must
// stay.
const char* const PrimNames[10] = {
    "GL_POINTS",         "GL_LINES",        "GL_LINE_LOOP", "GL_LINE_STRIP", "GL_TRIANGLES",
    "GL_TRIANGLE_STRIP", "GL_TRIANGLE_FAN", "GL_QUADS",     "GL_QUAD_STRIP", "GL_POLYGON"};

int PlayDepth = 0;

// Half away from zero, saturating for values beyond the integer range.
std::int64_t RoundAway(float V) {
    return RoundHalfAway(V);
}

// Sequential reading of operands straight from the stream's memory; forms other than the
// common short ones go through the stream's own decoding.
class TReader {
public:
    // Memory pointer and size are taken once, so the record must not be written to or resized
    // while the reader is in use.
    explicit TReader(TOpenBinDataFlex& D) : FD(D), FMem(D.Memory()), FSize(D.Size()) {}
    std::int64_t Pos = 0;
    bool AtEnd() const { return Pos >= FSize; }
    std::int64_t Size() const { return FSize; }

    // A value: the one-byte whole numbers (opcodes, most operands) in line, the other forms in
    // Tagged.
    float N() { return Small() ? static_cast<std::int8_t>(FMem[Pos++]) : Tagged(); }
    // A whole number: a one-byte form needs no rounding.
    std::int64_t W() {
        return Small() ? static_cast<std::int8_t>(FMem[Pos++]) : RoundAway(Tagged());
    }
    std::int32_t I() { return static_cast<std::int32_t>(W()); }
    bool B() { return N() > 0; }
    // Keeps the low byte and reads it as signed, so both -1 and 255 give -1.
    std::int8_t F() { return static_cast<std::int8_t>(static_cast<std::uint8_t>(I() & 0xFF)); }
    TLineMode P() {
        std::int32_t v = I();
        if (v < 0 || v >= TEnum<TLineMode>::Count()) {
            TEnum<TLineMode>::Name(v); // raises the enumeration's range error
        }
        return static_cast<TLineMode>(v);
    }
    std::string S() {
        return Through([this] { return ReadCompactString(FD); });
    }

private:
    // Bytes 0 to 100 stand for themselves and 156 to 255 for -100 to -1, which is what the cast to
    // int8_t yields: 156 - 256 = -100. The bytes between are left to Tagged.
    bool Small() const { return Pos < FSize && (FMem[Pos] <= 100 || FMem[Pos] >= 156); }
    [[gnu::noinline]] float Tagged() {
        if (Pos < FSize) {
            const std::uint8_t t = FMem[Pos];
            // One payload byte on top of 101, the tag giving the sign: 123 followed by 9 is 110,
            // 133 followed by 9 is -110. This covers sizes 101 to 356. If the payload is cut off,
            // the test fails and the stream's own decoding deals with it.
            if ((t == 123 || t == 133) && Pos + 1 < FSize) {
                const float v = 101.0f + FMem[Pos + 1];
                Pos += 2;
                return t == 123 ? v : -v;
            }
            // Two or three payload bytes, lowest first, again with the sign in the tag. 124, 0, 6
            // gives m = 1536, then 1536 / 1024 * 1000 + 0.5 = 1500.5, cut to 1500 and scaled to
            // 1.5.
            const bool two = (t == 124 || t == 132) && Pos + 2 < FSize;
            const bool three = (t == 125 || t == 131) && Pos + 3 < FSize;
            if (two || three) {
                // m / 1024 to 3 decimals, half away from zero, as the stream's decoding does.
                const int m =
                    FMem[Pos + 1] | (FMem[Pos + 2] << 8) | (three ? FMem[Pos + 3] << 16 : 0);
                Pos += three ? 4 : 3;
                // Times 0.001 rather than divided by 1000: the double may differ in its last
                // bit, the single it gives never does (checked for every 24-bit payload).
                const double r =
                    static_cast<double>(static_cast<std::int64_t>(m / 1024.0 * 1000 + 0.5)) * 0.001;
                return static_cast<float>(t == 124 || t == 125 ? r : -r);
            }
        }
        return Through([this] { return ReadCompactSingle(FD); });
    }
    // The reader and the stream keep separate positions, so the position is handed over before the
    // call and fetched back after it. It is fetched after a failure too, because the error text of
    // Execute and of the dump reports Pos.
    template <class F> std::invoke_result_t<F> Through(F Read) {
        FD.SetPosition(Pos);
        try {
            auto v = Read();
            Pos = FD.Position();
            return v;
        } catch (...) {
            Pos = FD.Position();
            throw;
        }
    }
    TOpenBinDataFlex& FD;
    const std::uint8_t* FMem;
    std::int64_t FSize;
};

// The work of a record that draws cell by cell is bounded, so that a few bytes cannot keep the
// player busy for seconds: the cells of all its plates times the hole segments each cell draws.
constexpr std::int64_t MaxRasterWork = 500000;

struct TRasterPlate {
    std::int64_t Cols, Rows, Segments;
};

// Adds up the work of the plates and throws when it passes the bound. Four plates of 100 by 100
// cells with 3 segments make 120000 and pass.
void CheckRaster(int Op, std::initializer_list<TRasterPlate> Plates) {
    std::int64_t work = 0;
    for (const TRasterPlate& p : Plates) {
        // A count below 1 draws no cell.
        if (p.Cols < 1 || p.Rows < 1 || p.Segments < 1) {
            continue;
        }
        // Each factor within the bound keeps the product in range.
        const bool inRange =
            p.Cols <= MaxRasterWork && p.Rows <= MaxRasterWork && p.Segments <= MaxRasterWork;
        // Three factors of at most 500000 multiply to at most 1.25e17, well inside 64 bits. The
        // sum is tested after each plate, so it cannot pile up past the bound by more than one
        // product.
        if (inRange) {
            work += p.Cols * p.Rows * p.Segments;
        }
        if (!inRange || work > MaxRasterWork) {
            throw TOpenBinaryDirect::eMinor(
                SafeFormat("%s: Rastergröße zu groß", {TEnum<TOpenBinaryCalls>::Name(Op)}));
        }
    }
}

// The six faces of a massive cuboid: per cell a segment and a wall for each cell of depth.
void CheckMassiveCuboid(int Op, std::int64_t X, std::int64_t Y, std::int64_t Z) {
    // The segment itself plus one wall per cell of depth; a negative depth counts as 0.
    const auto d = [](std::int64_t v) { return 1 + std::max<std::int64_t>(v, 0); };
    // Opposite faces are equal, hence the pairs. For 50 by 50 by 50 each face costs 50 * 50 * 51 =
    // 127500, so the sum passes 500000 at the fourth face and the cuboid is refused; 10 by 10 by
    // 10 costs 6600.
    CheckRaster(
        Op, {{Y, Z, d(X)}, {Y, Z, d(X)}, {X, Z, d(Y)}, {X, Z, d(Y)}, {X, Y, d(Z)}, {X, Y, d(Z)}});
}

// A plate with holes through draws three segments per cell.
constexpr std::int64_t HolePlateSegments = 3;

// The reader decodes the compact form only, so a record holding any other data class is refused
// here.
TOpenBinDataFlex& Flex(TOpenBinData& D) {
    auto* f = dynamic_cast<TOpenBinDataFlex*>(&D);
    if (!f) {
        throw TOpenBinaryDirect::eMinor("Invalid class typecast: " + D.ClassName());
    }
    return *f;
}

// Reads the operands of one opcode and makes its call. Where a call takes several, they go into
// locals first: initialisers run left to right, whereas C++ leaves the order of function arguments
// open, and the reads must follow the stream. Only one read may stay inside a call.
void PlayOne(int Op, TReader& r) {
    switch (Op) {
    // Neither has operands, and playing goes on behind them; the dump, by contrast, ends at
    // obglNone.
    case obglNone:
    case obglxClearText:
        break;
    case obglBegin:
        glxBegin(static_cast<std::uint32_t>(r.I()));
        break;
    case obglNormal3: {
        float x = r.N(), y = r.N(), z = r.N();
        glxNormal3f(x, y, z);
        break;
    }
    case obglVertex3: {
        float x = r.N(), y = r.N(), z = r.N();
        glxVertex3f(x, y, z);
        break;
    }
    case obglVertex2: {
        float x = r.N(), y = r.N();
        glxVertex2f(x, y);
        break;
    }
    case obglEnd:
        glxEnd();
        break;
    case obglPushMatrix:
        glxPushMatrix();
        break;
    case obglPopMatrix:
        glxPopMatrix();
        break;
    case obglScale3: {
        float x = r.N(), y = r.N(), z = r.N();
        glxScale3f(x, y, z);
        break;
    }
    case obglTranslate3: {
        float x = r.N(), y = r.N(), z = r.N();
        glxTranslate3f(x, y, z);
        break;
    }
    case obglRotate3: {
        float a = r.N(), x = r.N(), y = r.N(), z = r.N();
        glxRotate3(a, x, y, z);
        break;
    }
    case obglMultMatrix: {
        TMatrix m;
        for (double& v : m) {
            v = r.N();
        }
        glxMultMatrix(m);
        break;
    }
    case obglLineWidth:
        // The width is rounded to a whole number, half away from zero, so 1.5 becomes 2; the dump
        // shows it the same way.
        glxLineWidth(static_cast<float>(r.I()));
        break;
    case obglPushName: {
        // The 32-bit name comes as low and high 16-bit halves, since a float holds whole numbers
        // exactly only up to 2^24. Low 5 and high 2 give 2 * 65536 + 5 = 131077.
        std::uint32_t lo = static_cast<std::uint32_t>(r.I());
        std::uint32_t hi = static_cast<std::uint32_t>(r.I());
        glxPushName(hi * 65536 + lo);
        break;
    }
    case obglPopName:
        glxPopName();
        break;
    case obglxClearColorTable:
        glxClearColorTable();
        break;
    case obglxWriteColorTable: {
        std::int32_t i = r.I();
        float red = r.N(), g = r.N(), b = r.N();
        glxWriteColorTable(i, red, g, b);
        break;
    }
    case obglxSetColorAbs:
        glxSetColorAbs(r.I());
        break;
    case obglxSetColorRel:
        glxSetColorRel(r.N());
        break;
    case obglxSetColorRelBlack:
        glxSetColorRelBlack();
        break;
    case obglxSetColorRelWhite:
        glxSetColorRelWhite();
        break;
    case obglxSetColorRelBlackWhite:
        glxSetColorRelBlackWhite();
        break;
    case obglxCallMacro:
        glxCallMacro(r.I());
        break;
    case obglxCallLib:
        glxCallLib(r.I());
        break;
    case obglxComment:
        glxComment(r.S());
        break;
    case obglxLabel: {
        float x = r.N(), y = r.N(), z = r.N();
        glxLabel(x, y, z, r.S());
        break;
    }
    case obglxScaledLabel: {
        float x = r.N(), y = r.N(), z = r.N();
        std::string t = r.S();
        float s = r.N(), f = r.N();
        glxScaledLabel(x, y, z, t, s, f);
        break;
    }
    case obglxSetText:
        glxSetText(r.S());
        break;
    case obglxPushTextParams: {
        double v[10];
        for (double& d : v) {
            d = r.N();
        }
        glxPushTextParams(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                          static_cast<std::uint8_t>(r.I()));
        break;
    }
    case obglxSetTextMirrored:
        glxSetTextMirrored(r.B());
        break;
    case obglxDrawText:
        glxDrawText(r.B());
        break;
    case obglxBohrungsSegment:
        glxBohrungsSegment();
        break;
    case obglxBohrungsWandInnen:
        glxBohrungsWandInnen();
        break;
    case obglxBohrungsWandAussen:
        glxBohrungsWandAussen();
        break;
    case obglxBohrungsWand3D:
        glxBohrungsWand3D();
        break;
    case obglxBohrungsDeckel:
        glxBohrungsDeckel();
        break;
    case obglxBohrungsKreuz3D:
        glxBohrungsKreuz3D();
        break;
    case obglxBohrungsKante2D:
        glxBohrungsKante2D();
        break;
    case obglxBohrungsKante3D:
        glxBohrungsKante3D();
        break;
    case obglxORahmen:
    case obglxLRahmen: {
        float w = r.N(), h = r.N(), b = r.N();
        std::int8_t f = r.F();
        (Op == obglxORahmen ? glxORahmen : glxLRahmen)(w, h, b, f);
        break;
    }
    case obglxURahmen: {
        float w = r.N(), hl = r.N(), hr = r.N(), b = r.N();
        glxURahmen(w, hl, hr, b, r.F());
        break;
    }
    case obglxRechteck: {
        float x0 = r.N(), y0 = r.N(), x1 = r.N(), y1 = r.N();
        glxRechteck(x0, y0, x1, y1, r.F());
        break;
    }
    case obglxKreis: {
        float rad = r.N(), x = r.N(), y = r.N(), z = r.N();
        glxKreis(rad, x, y, z, r.F());
        break;
    }
    case obglxKreuz: {
        float s = r.N(), x = r.N(), y = r.N(), z = r.N();
        glxKreuz(s, x, y, z);
        break;
    }
    case obglxKugel:
        glxKugel(r.N());
        break;
    case obglxKugelGitter:
        glxKugelGitter(r.N());
        break;
    case obglxTube:
    case obglxTubeGrid: {
        float b = r.N(), t = r.N(), h = r.N();
        (Op == obglxTube ? glxTube : glxTubeGrid)(b, t, h);
        break;
    }
    case obglxTubeSequence:
        glxTubeSequence(r.S());
        break;
    case obglxTubeSequenceGrid:
        glxTubeSequenceGrid(r.S());
        break;
    case obglxCubicSphere:
        glxCubicSphere(r.N());
        break;
    case obglxCubicSphereGrid:
        glxCubicSphereGrid(r.N());
        break;
    case obglxLineBegin: {
        std::uint32_t m = static_cast<std::uint32_t>(r.I());
        double w = r.N();
        glxLineBegin(m, w, r.P());
        break;
    }
    case obglxLineEnd:
        glxLineEnd();
        break;
    case obglxCubeFaces:
        glxCubeFaces();
        break;
    case obglxCubeEdges:
        glxCubeEdges();
        break;
    case obglxCubeFacesOpenOuter:
        glxCubeFacesOpenOuter();
        break;
    case obglxCubeFacesOpenInner:
        glxCubeFacesOpenInner();
        break;
    case obglxCubeEdgesInner:
        glxCubeEdgesInner();
        break;
    case obglxChamferedCube: {
        double v[7];
        for (double& d : v) {
            d = r.N();
        }
        glxChamferedCube(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        break;
    }
    case obglxDeltaFaces:
        glxDeltaFaces(r.N());
        break;
    case obglxDeltaEdges:
        glxDeltaEdges(r.N());
        break;
    case obglxPushXMinus:
        glxPushXMinus(r.N());
        break;
    case obglxPushXPlus:
        glxPushXPlus(r.N());
        break;
    case obglxPushYMinus:
        glxPushYMinus();
        break;
    case obglxPushYPlus: {
        double x = r.N(), y = r.N();
        glxPushYPlus(x, y);
        break;
    }
    case obglxPushZMinus:
        glxPushZMinus(r.N());
        break;
    case obglxPushZPlus:
        glxPushZPlus(r.N());
        break;
    case obglxQuaderMassivFacesDetailed:
    case obglxQuaderMassivEdgesDetailed:
    case obglxQuaderMassivFacesNormal:
    case obglxQuaderMassivEdgesNormal:
    case obglxQuaderLightFacesDetailed:
    case obglxQuaderLightEdgesDetailed:
    case obglxQuaderLightFacesNormal:
    case obglxQuaderLightEdgesNormal: {
        std::int32_t x = r.I(), y = r.I(), z = r.I();
        // The work is checked before fn is called, so a refused cuboid draws nothing.
        if (Op == obglxQuaderMassivFacesDetailed || Op == obglxQuaderMassivEdgesDetailed) {
            CheckMassiveCuboid(Op, x, y, z);
        } else if (Op == obglxQuaderLightFacesDetailed) {
            // Hole plates on the four sides; bottom and top are frames.
            const std::int64_t s = HolePlateSegments;
            // For x 100, y 20 and z 50 this makes 2 * 3000 + 2 * 15000 = 36000.
            CheckRaster(Op, {{y, z, s}, {y, z, s}, {x, z, s}, {x, z, s}});
        }
        using TFn = void (*)(std::int32_t, std::int32_t, std::int32_t);
        // The last alternative is taken without a test. A case label added above needs its own
        // branch here, or it would be drawn as glxQuaderLightEdgesNormal.
        TFn fn = Op == obglxQuaderMassivFacesDetailed   ? glxQuaderMassivFacesDetailed
                 : Op == obglxQuaderMassivEdgesDetailed ? glxQuaderMassivEdgesDetailed
                 : Op == obglxQuaderMassivFacesNormal   ? glxQuaderMassivFacesNormal
                 : Op == obglxQuaderMassivEdgesNormal   ? glxQuaderMassivEdgesNormal
                 : Op == obglxQuaderLightFacesDetailed  ? glxQuaderLightFacesDetailed
                 : Op == obglxQuaderLightEdgesDetailed  ? glxQuaderLightEdgesDetailed
                 : Op == obglxQuaderLightFacesNormal    ? glxQuaderLightFacesNormal
                                                        : glxQuaderLightEdgesNormal;
        fn(x, y, z);
        break;
    }
    case obglxQuaderOpenFacesDetailed:
    case obglxQuaderOpenEdgesDetailed:
    case obglxQuaderOpenFacesNormal:
    case obglxQuaderOpenEdgesNormal: {
        std::int32_t hl = r.I(), w = r.I(), hr = r.I(), l = r.I();
        if (Op == obglxQuaderOpenFacesDetailed) {
            // Hole plates on the left, the bottom and (a channel) the right.
            const std::int64_t s = HolePlateSegments;
            // A right side of 0 adds nothing, as CheckRaster skips counts below 1.
            CheckRaster(Op, {{hl, l, s}, {w, l, s}, {hr, l, s}});
        }
        using TFn = void (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t);
        TFn fn = Op == obglxQuaderOpenFacesDetailed   ? glxQuaderOpenFacesDetailed
                 : Op == obglxQuaderOpenEdgesDetailed ? glxQuaderOpenEdgesDetailed
                 : Op == obglxQuaderOpenFacesNormal   ? glxQuaderOpenFacesNormal
                                                      : glxQuaderOpenEdgesNormal;
        fn(hl, w, hr, l);
        break;
    }
    case obglxMemoBitmapInit: {
        std::int32_t l = r.I(), c = r.I(), b = r.I();
        glxMemoBitmapInit(l, c, b, r.S());
        break;
    }
    case obglxMemoBitmapAdd:
        glxMemoBitmapAdd(r.S());
        break;
    case obglxMemoBitmapDraw: {
        float x = r.N(), y = r.N(), z = r.N();
        glxMemoBitmapDraw(x, y, z);
        break;
    }
    case obglxSetFaceMode:
        glxSetFaceMode();
        break;
    case obglxSetLineMode:
        glxSetLineMode();
        break;
    case obglxSaveColor:
        glxSaveColor();
        break;
    case obglxRestoreColor:
        glxRestoreColor();
        break;
    case obglxPushColorAttributes: {
        double a = r.N(), d = r.N();
        glxPushColorAttributes(a, d);
        break;
    }
    case obglxPopColorAttributes:
        glxPopColorAttributes();
        break;
    default:
        throw TOpenBinaryDirect::eMinor(TEnum<TOpenBinaryCalls>::Name(Op));
    }
}
} // namespace

TOpenBinaryDirect::TOpenBinaryDirect(std::int32_t Size) : TOpenBinaryObject(obDirect, Size) {
    // The mode passed in is not used: drawing is the same Execute for each mode. The lambda holds
    // this, so it must not outlive the object.
    SetOnDraw([this](TFaceDrawMode) { Execute(); });
}

// Recording goes into FData until CompileEnd, and the record must not be played in between, which
// Execute asserts.
void TOpenBinaryDirect::CompileBegin() {
    GlxBeginRecording(*FData);
}

void TOpenBinaryDirect::CompileEnd() {
    GlxEndRecording();
}

void TOpenBinaryDirect::Execute() {
    TOpenBinDataFlex& d = Flex(*FData);
    // Tested before the count is raised, so at most MaxMacroDepth plays run at once; a macro that
    // calls itself ends here instead of exhausting the stack.
    if (PlayDepth >= MaxMacroDepth) {
        throw eMinor(
            SafeFormat("obglxCallMacro: Makros zu tief verschachtelt (%d)", {MaxMacroDepth}));
    }
    struct TDepth {
        // Counts through a constructor and destructor so that the depth drops again when playing
        // throws; otherwise each failed record would use up one level for good.
        TDepth() { ++PlayDepth; }
        ~TDepth() { --PlayDepth; }
    } depth;
    // Playing a record into itself would read what it writes.
    QV_ASSERT_MSG(GlxRecordStream() != FData, "TOpenBinaryDirect.Execute");
    TReader r(d);
    const std::int64_t size = r.Size();
    while (!r.AtEnd()) {
        // Stays -1 until an opcode is accepted; the last handler below reports an error before
        // that under obglError.
        int op = -1;
        try {
            // Checked as 64 bits before it is narrowed, so a huge number cannot wrap into a valid
            // opcode.
            std::int64_t v = r.W();
            if (v < 0 || v >= OpenBinaryCallCount) {
                throw eMinor(SafeFormat(InvalidStructure, {r.Pos, size}));
            }
            op = static_cast<int>(v);
            PlayOne(op, r); // reserved opcodes have no case and are refused there
        } catch (const eMinor&) {
            // Already worded here or in a nested record; passed on as it is, ahead of the general
            // handler that would wrap it once more.
            throw;
        } catch (const TSysStream::eMinor&) {
            // A value cut short or of no known form.
            throw eMinor(SafeFormat(InvalidStructure, {r.Pos, size}));
        } catch (const Exception& e) {
            // A call the current state refuses (an assertion, a range error of the data).
            std::string name = op >= 0 ? TEnum<TOpenBinaryCalls>::Name(op) : "obglError";
            throw eMinor(SafeFormat("%s (Error %s: %s", {name, e.ClassName(), e.Message()}));
        }
    }
}

// Appends one line per instruction to SL without making glx calls. Lines added before an error
// stay in the list.
void TOpenBinaryDirect::DoSaveToStrings(TStringList& SL, std::int32_t TabLevel) {
    TOpenBinDataFlex& d = Flex(*FData);
    TReader r(d);
    const std::string tabs(static_cast<std::size_t>(TabLevel < 0 ? 0 : TabLevel), '\t');
    try {
        while (!r.AtEnd()) {
            std::int64_t v = RoundHalfAway(r.N());
            int op = v >= 0 && v < OpenBinaryCallCount ? static_cast<int>(v) : obglError;
            std::string line =
                tabs + (op != obglError || v == obglError ? TEnum<TOpenBinaryCalls>::Name(op)
                                                          : SafeFormat("illg. cmd=%d", {v}));
            if (op == obglNone) {
                // The dump ends at the first obglNone and adds no line for it.
                return;
            }
            // The reserved opcodes of the cuboids are let through and dumped with three operands
            // from the table.
            if (op == obglxOpenLEdges || op == obglxOpenUEdges || op == obglError) {
                throw eMinor(TEnum<TOpenBinaryCalls>::Name(op));
            }
            if (op == obglBegin) {
                std::int32_t m = r.I();
                // A value outside 0 to 9 has no name and is shown as a number: 7 gives (GL_QUADS),
                // 12 gives (12).
                line +=
                    " (" + std::string(m >= 0 && m < 10 ? PrimNames[m] : std::to_string(m)) + ")";
            } else if (op == obglPushName) {
                std::uint32_t lo = static_cast<std::uint32_t>(r.I());
                std::uint32_t hi = static_cast<std::uint32_t>(r.I());
                line += SafeFormat(" $%x", {static_cast<std::int64_t>(hi * 65536 + lo)});
            } else if (op == obglMultMatrix) {
                TMatrix m;
                for (double& e : m) {
                    e = r.N();
                }
                line += " " + MatrixToTMSText(m);
            } else if (op == obglLineWidth) {
                line += " " + std::to_string(r.I());
            } else {
                // Only texts need their own read. The other kinds are all stored as numbers, so a
                // Boolean, face direction or line pattern appears as its plain value, and no range
                // check applies. NNNS gives three numbers and a quoted text.
                for (const char* k = OpenBinaryOperands(op); *k; ++k) {
                    line += *k == 'S' ? " '" + r.S() + "'" : " " + FloatToStrDec3(r.N());
                }
            }
            // Added only once the operands are read, so a cut-off instruction leaves no half line.
            SL.Add(line);
        }
    } catch (const TSysStream::eMinor&) {
        throw eMinor(SafeFormat(InvalidStructure, {r.Pos, r.Size()}));
    }
}

// Value types of the drawing interface: its enumerations, pick names and results, the table of
// pickable objects, the 24-bit bitmap, and the panel, font and text-raster interfaces.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "RtlClasses.h"
#include "SysColors.h"
#include "SysPixel.h"
#include "SysKernel.h"
#include "SysObj.h"

QV_ENUM(TLightMode, lmOff, lmOn, lmWhite, lmBlack, lmText)
QV_ENUM(TLineMode, lmSolid, lmDashed, lmDotted, lmDashDotted, lmFineSolid, lmFineDashed,
        lmFineDotted, lmFineDashDotted)
// Depth-range shift: surfaces behind, faces neutral, lines in front.
QV_ENUM(TFaceMode, fMinus, fZero, fPlus)
QV_ENUM(TNameGroup, ngNone, ngCorner, ngPoint, ngEdge, ngTriangle, ngIdx, ngIdx2, ngFace, ngAppl,
        ngRecord, ngObject)
// The id an ngRecord pick name carries.
QV_ENUM(TPushRecordId, idNone, idCellPoint, idCellQuad)
QV_ENUM(TDoubleBufferMode, dbOff, dbDriver, dbApplication)

constexpr int NameGroupCount = 11;

// Primitive modes, with the values of the GL constants of the same meaning (kept apart from
// the GL header's macros so that core code needs no GL header).
namespace GLPrim {
constexpr std::uint32_t Points = 0x0000;
constexpr std::uint32_t Lines = 0x0001;
constexpr std::uint32_t LineLoop = 0x0002;
constexpr std::uint32_t LineStrip = 0x0003;
constexpr std::uint32_t Triangles = 0x0004;
constexpr std::uint32_t TriangleStrip = 0x0005;
constexpr std::uint32_t TriangleFan = 0x0006;
constexpr std::uint32_t Quads = 0x0007;
constexpr std::uint32_t QuadStrip = 0x0008;
constexpr std::uint32_t Polygon = 0x0009;
} // namespace GLPrim

// The cube that stands in for a sphere: outer normal and corners of each side, half edge 1.
struct TCubicSphereSide {
    float N[3];
    float V[4][3];
};
extern const TCubicSphereSide CubicSphereSides[6];

// A pick name: the group in the low 4 bits, the id in the 28 bits above.
std::uint32_t MakePickName(TNameGroup Group, std::uint32_t Id);
void SplitPickName(std::uint32_t Name, TNameGroup& Group, std::uint32_t& Id);
// A group that the two names after it complete with an object number (high, then low half).
bool IsObjectNameGroup(TNameGroup Group);

// Objects that may be named by a pick: each gets a number that never repeats while the
// program runs, and picks turn numbers back into objects only through this table, so a name
// read from the select buffer can never become a pointer to something else. An object must
// leave the table before it is freed.
class TPickableObjects {
public:
    // The object's number, made on first call; 0 for no object.
    static std::uint64_t FindOrAdd(TObject* Obj);
    // 0 when the object is not in the table.
    static std::uint64_t Find(const TObject* Obj);
    static bool Remove(const TObject* Obj);
    static bool TryFind(std::uint64_t Number, TObject*& Res);
    static int Count();
    static std::uint32_t High(std::uint64_t Number) {
        return static_cast<std::uint32_t>(Number >> 32);
    }
    static std::uint32_t Low(std::uint64_t Number) { return static_cast<std::uint32_t>(Number); }
    static std::uint64_t Join(std::uint32_t High, std::uint32_t Low) {
        return (static_cast<std::uint64_t>(High) << 32) | Low;
    }
};

// Leaves the table of pickable objects when destroyed; pickable classes hold one.
class TPickableObjectEntry {
public:
    explicit TPickableObjectEntry(TObject* Owner) : FOwner(Owner) {}
    ~TPickableObjectEntry() { TPickableObjects::Remove(FOwner); }
    TPickableObjectEntry(const TPickableObjectEntry&) = delete;
    TPickableObjectEntry& operator=(const TPickableObjectEntry&) = delete;
    std::uint64_t Number() const { return TPickableObjects::FindOrAdd(FOwner); }

private:
    TObject* FOwner;
};

struct TPickResult {
    std::string FAsString;
    TNameGroup MainGroup = ngNone;
    // Found through the table of pickable objects or the pick-id dictionary only; not owned.
    TObject* Addr = nullptr;
    std::array<std::int32_t, NameGroupCount> Id{};
    // Window coordinates, origin bottom left.
    std::int32_t MouseX = 0;
    std::int32_t MouseY = 0;

    const std::string& AsString() const { return FAsString; }
    // Every field zero, every Id 0 (EmptyPickResult has -1 instead).
    void Clear();
    // "ngEdge=5;ngNone=0 Addr=$... Mouse=(x,y)": the groups present, ngObject first.
    void ValidateAsString();
};

// The no-hit value: every Id -1.
const TPickResult& EmptyPickResult();

// A 24-bit true-RGB bitmap laid out as GL_RGB / GL_UNSIGNED_BYTE takes and gives it: rows
// stored bottom row first, each padded to 4 bytes, bytes red, green, blue. Pixel coordinates
// count rows from the top, as on a canvas.
class TBitmap24 {
public:
    TBitmap24() = default;
    TBitmap24(int Width, int Height) { SetSize(Width, Height); }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    int RowStride() const { return (FWidth * 3 + 3) & ~3; }
    // New pixels are black; kept pixels keep their place from the top left.
    void SetSize(int Width, int Height);
    void Clear() { SetSize(0, 0); }
    // The bottom row, where GL starts reading and writing.
    std::uint8_t* Bits() { return FData.data(); }
    const std::uint8_t* Bits() const { return FData.data(); }
    std::size_t ByteCount() const { return FData.size(); }
    // Row Y counted from the top.
    std::uint8_t* ScanLine(int Y);
    const std::uint8_t* ScanLine(int Y) const;

    bool Contains(int X, int Y) const { return X >= 0 && Y >= 0 && X < FWidth && Y < FHeight; }
    TColor Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, TColor Color);
    // Pixels of the rectangle inside the bitmap; Right and Bottom excluded.
    void FillRect(const TPixelRect& Rect, TColor Color);
    void Fill(TColor Color) { FillRect({0, 0, FWidth, FHeight}, Color); }
    // Sizes the bitmap and fills it row by row with the three-colour gradient.
    void FillGradient3(TColor Top, TColor Middle, TColor Bottom, int Width, int Height);

    // Transparency as drawing takes it: with TransparentAuto the bottom-left pixel's colour.
    bool Transparent = false;
    bool TransparentAuto = true;
    TColor TransparentColor = 0;
    TColor EffectiveTransparentColor() const;

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint8_t> FData;
};

// The window a kernel draws into: its client size in logical pixels and the scale factor of
// the monitor that shows it.
class TDrawPanel {
public:
    virtual ~TDrawPanel() = default;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual double ScaleFactor() const { return 1.0; }
};

// A font of screen labels, known by its text form ("Name" /Size=10 /Color=$0 /Style=B).
class TDrawFont {
public:
    virtual ~TDrawFont() = default;
    virtual std::string FontText() const = 0;
};

// Measures and writes text lines into bitmaps. The core answers with fixed cells and writes
// nothing; the GUI installs a raster that uses real fonts.
class TTextRaster {
public:
    virtual ~TTextRaster() = default;
    virtual TPixelPoint TextExtent(const TSysFontParams& Font, const std::string& Text) const;
    // Writes the line with its top-left corner at X, Y in the font's colour.
    virtual void TextOut(TBitmap24& Bitmap, int X, int Y, const TSysFontParams& Font,
                         const std::string& Text) const;
};

// The installed raster (the core's when none is installed); Install(nullptr) restores it.
const TTextRaster& TextRaster();
void InstallTextRaster(std::unique_ptr<TTextRaster> Raster);

void DrawKernelTypesInitialize();
void DrawKernelTypesFinalize();

// Value types of the drawing interface.
#include "DrawKernelTypes.h"

#include <algorithm>
#include <cstring>

#include "RtlStrings.h"
#include "SysBase.h"
#include "SysWin.h"

// Supplies the value types that drawing and picking share: packed pick names, numbers for pickable
// objects, pick results, a 24-bit bitmap and text measuring. A name holds its group in the low 4
// bits and its id in the upper 28, so group 2 with id 5 packs to 82 and splits back into both.
// Objects travel through a select buffer as numbers, which resolve through a table that exists
// between DrawKernelTypesInitialize and DrawKernelTypesFinalize. The text raster can be replaced
// at run time, with a built-in one as fallback.
std::uint32_t MakePickName(TNameGroup Group, std::uint32_t Id) {
    return (Id << 4) | (static_cast<std::uint32_t>(Group) & 0xF);
}

void SplitPickName(std::uint32_t Name, TNameGroup& Group, std::uint32_t& Id) {
    // A low nibble beyond the enumeration cannot come from our own names; read it as no group.
    const std::uint32_t g = Name & 0xF;
    Group = g < NameGroupCount ? static_cast<TNameGroup>(g) : ngNone;
    Id = Name >> 4;
}

// Names of these groups are followed by two entries with an object number; the decoder and the
// pick log both depend on that.
bool IsObjectNameGroup(TNameGroup Group) {
    return Group == ngAppl || Group == ngRecord || Group == ngObject;
}

// ---- Table of pickable objects ----

namespace {
// The two maps mirror each other: a pair is added to or removed from both. Last only grows.
struct TPickableTable {
    std::unordered_map<const TObject*, std::uint64_t> ByObject;
    std::unordered_map<std::uint64_t, TObject*> ByNumber;
    std::uint64_t Last = 0;
};
std::unique_ptr<TPickableTable> GPickable;

TPickableTable& Pickable() {
    QV_ASSERT_MSG(GPickable, "DrawKernelTypes not initialised");
    return *GPickable;
}

std::unique_ptr<TTextRaster> GTextRaster;
const TTextRaster GCoreTextRaster;
} // namespace

// An object keeps its number until it is removed. Null gives 0, which no object gets because
// counting starts at 1.
std::uint64_t TPickableObjects::FindOrAdd(TObject* Obj) {
    if (!Obj) {
        return 0;
    }
    TPickableTable& t = Pickable();
    auto it = t.ByObject.find(Obj);
    if (it != t.ByObject.end()) {
        return it->second;
    }
    // Numbers are not used again, so an old one cannot lead to a newer object.
    const std::uint64_t n = ++t.Last;
    t.ByObject.emplace(Obj, n);
    t.ByNumber.emplace(n, Obj);
    return n;
}

// Returns 0 for an unknown object and, unlike FindOrAdd, does not add it.
std::uint64_t TPickableObjects::Find(const TObject* Obj) {
    if (!GPickable) {
        return 0;
    }
    auto it = GPickable->ByObject.find(Obj);
    return it == GPickable->ByObject.end() ? 0 : it->second;
}

// The table holds plain pointers, so an object must be removed before it is destroyed.
bool TPickableObjects::Remove(const TObject* Obj) {
    // Objects may outlive the module at shutdown; there is nothing left to remove then.
    if (!GPickable) {
        return false;
    }
    auto it = GPickable->ByObject.find(Obj);
    if (it == GPickable->ByObject.end()) {
        return false;
    }
    // Goes first, because the number is read through the iterator that the next erase invalidates.
    GPickable->ByNumber.erase(it->second);
    GPickable->ByObject.erase(it);
    return true;
}

bool TPickableObjects::TryFind(std::uint64_t Number, TObject*& Res) {
    Res = nullptr;
    if (!GPickable) {
        return false;
    }
    auto it = GPickable->ByNumber.find(Number);
    if (it == GPickable->ByNumber.end()) {
        return false;
    }
    Res = it->second;
    return true;
}

int TPickableObjects::Count() {
    return GPickable ? static_cast<int>(GPickable->ByObject.size()) : 0;
}

// ---- Pick results ----

void TPickResult::Clear() {
    FAsString.clear();
    MainGroup = ngNone;
    Addr = nullptr;
    // Zero counts as a real id in ValidateAsString; EmptyPickResult uses -1 for a group without
    // one.
    Id.fill(0);
    MouseX = 0;
    MouseY = 0;
}

// Lists the groups from highest to lowest and leaves out negative ids. The text is a snapshot, so
// call this again after changing a field.
void TPickResult::ValidateAsString() {
    std::string groups;
    for (int g = NameGroupCount - 1; g >= 0; --g) {
        if (Id[static_cast<std::size_t>(g)] >= 0) {
            AppendFormatWithSeparator(
                groups, ";", "%s=%d",
                {TEnum<TNameGroup>::Name(g), Id[static_cast<std::size_t>(g)]});
        }
    }
    const auto addr = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Addr));
    FAsString =
        SafeFormat("%s Addr=$%s Mouse=(%d,%d)", {groups, IntToHex(addr, 16), MouseX, MouseY});
}

const TPickResult& EmptyPickResult() {
    static const TPickResult empty = [] {
        TPickResult r;
        r.Id.fill(-1);
        return r;
    }();
    return empty;
}

// ---- Bitmap ----

void TBitmap24::SetSize(int Width, int Height) {
    Width = std::max(Width, 0);
    Height = std::max(Height, 0);
    if (Width == FWidth && Height == FHeight) {
        return;
    }
    // The old pixels are swapped aside and their overlap copied back row by row, as stride and row
    // positions change with the size. New area is 0.
    TBitmap24 old;
    std::swap(old.FWidth, FWidth);
    std::swap(old.FHeight, FHeight);
    std::swap(old.FData, FData);
    FWidth = Width;
    FHeight = Height;
    FData.assign(static_cast<std::size_t>(RowStride()) * static_cast<std::size_t>(FHeight), 0);
    const int w = std::min(FWidth, old.FWidth);
    const int h = std::min(FHeight, old.FHeight);
    for (int y = 0; y < h; ++y) {
        std::memcpy(ScanLine(y), old.ScanLine(y), static_cast<std::size_t>(w) * 3);
    }
}

// Row 0 is the top of the picture but lies last in memory: at height 10, Y = 0 is stored row 9 and
// Y = 9 is row 0.
std::uint8_t* TBitmap24::ScanLine(int Y) {
    QV_ASSERT(Y >= 0 && Y < FHeight);
    return FData.data() + static_cast<std::size_t>(FHeight - 1 - Y) * RowStride();
}

const std::uint8_t* TBitmap24::ScanLine(int Y) const {
    QV_ASSERT(Y >= 0 && Y < FHeight);
    return FData.data() + static_cast<std::size_t>(FHeight - 1 - Y) * RowStride();
}

TColor TBitmap24::Pixel(int X, int Y) const {
    QV_ASSERT(Contains(X, Y));
    // Three bytes per pixel in the order red, green, blue, which matches GL_RGB.
    const std::uint8_t* p = ScanLine(Y) + 3 * X;
    return RGBToColor(p[0], p[1], p[2]);
}

void TBitmap24::SetPixel(int X, int Y, TColor Color) {
    QV_ASSERT(Contains(X, Y));
    std::uint8_t* p = ScanLine(Y) + 3 * X;
    ColorToRGBBytes(Color, p[0], p[1], p[2]);
}

// Right and Bottom are exclusive, and the rectangle is clipped to the bitmap.
void TBitmap24::FillRect(const TPixelRect& Rect, TColor Color) {
    const int x0 = std::max(Rect.Left, 0), x1 = std::min(Rect.Right, FWidth);
    const int y0 = std::max(Rect.Top, 0), y1 = std::min(Rect.Bottom, FHeight);
    std::uint8_t rgb[3];
    ColorToRGBBytes(Color, rgb[0], rgb[1], rgb[2]);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* p = ScanLine(y) + 3 * x0;
        for (int x = x0; x < x1; ++x, p += 3) {
            std::memcpy(p, rgb, 3);
        }
    }
}

void TBitmap24::FillGradient3(TColor Top, TColor Middle, TColor Bottom, int Width, int Height) {
    SetSize(Width, Height);
    for (int y = 0; y < FHeight; ++y) {
        FillRect({0, y, FWidth, y + 1}, Gradient3RowColor(Top, Middle, Bottom, FHeight, y));
    }
}

TColor TBitmap24::EffectiveTransparentColor() const {
    if (TransparentAuto) {
        // The automatic colour is that of the bottom left pixel.
        return Empty() ? 0 : Pixel(0, FHeight - 1);
    }
    return TransparentColor;
}

// ---- Text raster ----

namespace {
// Cells of a font of Size points on a 96 dpi screen.
int CellHeight(const TSysFontParams& Font) {
    // Size 9 is 12 pixels; times 1.2 that is 14.4, so the cell is 14 high.
    return std::max(1, RoundHalfAwayToInt(Font.Size * 96.0 / 72.0 * 1.2));
}
int CellWidth(const TSysFontParams& Font) {
    // Size 9 gives 12 * 0.6 = 7.2, so 7 wide.
    return std::max(1, RoundHalfAwayToInt(Font.Size * 96.0 / 72.0 * 0.6));
}
int CodePointCount(const std::string& Text) {
    // Skips UTF-8 continuation bytes, so a letter of two bytes counts once.
    return static_cast<int>(std::count_if(Text.begin(), Text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}
} // namespace

// Treats the text as one line of equal cells: five letters at size 9 measure 35 by 14.
TPixelPoint TTextRaster::TextExtent(const TSysFontParams& Font, const std::string& Text) const {
    return {CodePointCount(Text) * CellWidth(Font), CellHeight(Font)};
}

// The built-in raster measures but draws nothing.
void TTextRaster::TextOut(TBitmap24&, int, int, const TSysFontParams&, const std::string&) const {}

const TTextRaster& TextRaster() {
    // The reference holds until another raster is installed or the module is finalised.
    return GTextRaster ? *GTextRaster : GCoreTextRaster;
}

// Takes ownership; null brings back the built-in raster.
void InstallTextRaster(std::unique_ptr<TTextRaster> Raster) {
    GTextRaster = std::move(Raster);
}

void DrawKernelTypesInitialize() {
    GPickable = std::make_unique<TPickableTable>();
}

void DrawKernelTypesFinalize() {
    // Find, Remove, TryFind and Count still answer after this, as for an empty table.
    GPickable.reset();
    GTextRaster.reset();
}

// Sides of the cube from -1 to 1: the outward normal, then four corners in ring order. Seen from
// outside the rings do not all turn the same way, so take the normal from the table and not from
// the winding.
const TCubicSphereSide CubicSphereSides[6] = {
    {{0, 0, -1}, {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}},
    {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
    {{0, -1, 0}, {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}},
    {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
    {{-1, 0, 0}, {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}},
    {{1, 0, 0}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
};

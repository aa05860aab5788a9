// Tests of the discretisation, colour and progress exports of GeoBridge6, called by name
// through dlopen.
#include "BridgeTestSupport.h"
#include "GeoBridge6.h"
#include "QuantityNameOfColor.h"

#include <cstring>

namespace {

using qvtest::ThrownMessage;
using qvtest::ThrownType;

// Holds one library handle for the whole suite, opened before the first test. G6 reads Lib6 by
// name, so the macro works inside tests of this fixture.
class GeoBridge6 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Lib6 = qvtest::OpenBridge("GeoBridge6.so"); }
    static void* Lib6;
};
void* GeoBridge6::Lib6 = nullptr;

// Builds both the function type and the symbol from one token: G6(Quantity_Color_21_Red) casts to
// Quantity_Color_21_Red_fn and looks up "_Quantity_Color_21_Red". A wrong type alias would go
// unnoticed by the lookup, as the symbol carries the name alone.
#define G6(name) qvtest::BindExport<name##_fn>(Lib6, "_" #name)

TEST_F(GeoBridge6, DiscretisationResultsBeforeAComputationRaise) {
    void* abscissa = G6(GCPnts_UniformAbscissa_01_CreateHandle)();
    // Kept as a lambda because both checks below run the call again, each catching its own
    // exception.
    auto nbPoints = [&] { G6(GCPnts_UniformAbscissa_19_NbPoints)(abscissa); };
    EXPECT_EQ(ThrownType(nbPoints), "StdFail_NotDone");
    EXPECT_EQ(ThrownMessage(nbPoints), "GCPnts_UniformAbscissa::NbPoints()");
    G6(GCPnts_UniformAbscissa_00_FreeHandle)(abscissa);
}

// The colour names in the exports' numbering, as the program's enumeration has them.
enum TName {
// Enumerators count from 0 in list order, so an entry's position in the list is its exported
// number.
#define QV_NAME(name) name,
    QV_QUANTITY_NAME_OF_COLOR(QV_NAME)
#undef QV_NAME
};

TEST_F(GeoBridge6, ColoursKeepSrgbAndTheOlderNumbering) {
    // Pins three positions and the length at compile time; an entry inserted before RED shifts it
    // and stops the build.
    static_assert(BEIGE == 16 && BLUE1 == 22 && RED == 412 &&
                  QV_QUANTITY_NAME_OF_COLOR_COUNT == 517);
    struct Case {
        const char* why;
        int32_t name;
        double red, green, blue;
    };
    const Case cases[] = {
        {"beige, whose linear red differs", BEIGE, 0.9608, 0.9608, 0.8627},
        {"an alias of newer kernels keeps its number", BLUE1, 0, 0, 1},
        {"the numbered grays in their older order", GRAY10, 0.1020, 0.1020, 0.1020},
        {"white, last", WHITE, 1, 1, 1},
    };
    // The tolerance of 1e-4 fits the four decimals of the table: 245 / 255 = 0.96078 is written as
    // 0.9608.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        void* colour = G6(Quantity_Color_02_CreateHandle)(c.name);
        EXPECT_NEAR(G6(Quantity_Color_21_Red)(colour), c.red, 1e-4);
        EXPECT_NEAR(G6(Quantity_Color_13_Green)(colour), c.green, 1e-4);
        EXPECT_NEAR(G6(Quantity_Color_12_Blue)(colour), c.blue, 1e-4);
        EXPECT_EQ(G6(Quantity_Color_20_Name_)(colour), c.name);
        G6(Quantity_Color_00_FreeHandle)(colour);
    }
    EXPECT_EQ(G6(Quantity_Color_27_Name_)(1, 0, 0), RED);
    EXPECT_STREQ(G6(Quantity_Color_28_StringName)(BLUE1), "BLUE");
    // Starts at -1, outside the numbering, so an output left unwritten cannot pass for BEIGE.
    int32_t found = -1;
    EXPECT_EQ(G6(Quantity_Color_29_ColorFromName)("beige", &found), 1);
    EXPECT_EQ(found, BEIGE);
    // With 517 names the last number is 516, so 517 is the first one out of range.
    EXPECT_EQ(ThrownType([&] { G6(Quantity_Color_02_CreateHandle)(517); }), "Standard_RangeError");

    // RGB 0 and HLS 1, as older kernels numbered them; RGB values are sRGB both ways.
    void* mixed = G6(Quantity_Color_03_CreateHandle)(0.5, 0.25, 1, 0);
    double r = 0, g = 0, b = 0;
    G6(Quantity_Color_24_Values)(mixed, &r, &g, &b, 0);
    EXPECT_NEAR(r, 0.5, 1e-6);
    EXPECT_NEAR(g, 0.25, 1e-6);
    void* other = G6(Quantity_Color_03_CreateHandle)(0.5, 0.25, 0.5, 0);
    // The two colours differ in blue alone, 1 against 0.5, so the distance is that difference.
    EXPECT_NEAR(G6(Quantity_Color_10_Distance)(mixed, other), 0.5, 1e-6);
    double hue = 0, light = 0, saturation = 0;
    G6(Quantity_Color_24_Values)(mixed, &hue, &light, &saturation, 1);
    void* back = G6(Quantity_Color_03_CreateHandle)(hue, light, saturation, 1);
    EXPECT_NEAR(G6(Quantity_Color_21_Red)(back), 0.5, 1e-6);
    EXPECT_NEAR(G6(Quantity_Color_12_Blue)(back), 1, 1e-6);
    G6(Quantity_Color_00_FreeHandle)(back);
    EXPECT_EQ(ThrownType([&] {
                  G6(Quantity_Color_03_CreateHandle)
                  (0, 0, 0, 2);
              }),
              "Standard_RangeError");
    // Packed colours are sRGB bytes both ways.
    G6(Quantity_Color_36_Argb2color)(0x80FF40, other);
    // The red byte is the highest of the three, 0x80 = 128. The call above overwrote the existing
    // colour in place.
    EXPECT_NEAR(G6(Quantity_Color_21_Red)(other), 128 / 255.0, 1e-6);
    int32_t argb = 0;
    G6(Quantity_Color_35_Color2argb)(other, &argb);
    EXPECT_EQ(argb, 0x80FF40);
    G6(Quantity_Color_00_FreeHandle)(other);
    G6(Quantity_Color_00_FreeHandle)(mixed);
}

TEST_F(GeoBridge6, ProgressScaleMapsItsRangeOntoItsSpan) {
    void* scale = G6(Message_ProgressScale_01_CreateHandle)();
    EXPECT_EQ(G6(Message_ProgressScale_08_GetMax)(scale), 100);
    G6(Message_ProgressScale_14_SetScale)(scale, 0, 10, 1, 0);
    G6(Message_ProgressScale_15_SetSpan)(scale, 0.2, 0.6);
    // 5 is halfway through 0 to 10, hence halfway through the span: 0.2 + 0.5 * 0.4 = 0.4.
    EXPECT_NEAR(G6(Message_ProgressScale_18_LocalToBase)(scale, 5), 0.4, 1e-12);
    EXPECT_NEAR(G6(Message_ProgressScale_19_BaseToLocal)(scale, 0.4), 5, 1e-12);
    // 20 lies beyond the maximum of 10 and is held at the end of the span.
    EXPECT_EQ(G6(Message_ProgressScale_18_LocalToBase)(scale, 20), 0.6);
    // The maximum no longer ends the span: 10 now reaches half of it, 0.2 + 0.4 * 10 / (10 + 10) =
    // 0.4.
    G6(Message_ProgressScale_12_SetInfinite)(scale, 1);
    // An infinite range approaches the end of its span along a hyperbola.
    EXPECT_NEAR(G6(Message_ProgressScale_18_LocalToBase)(scale, 10), 0.4, 1e-12);
    G6(Message_ProgressScale_00_FreeHandle)(scale);
}

} // namespace

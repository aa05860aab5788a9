// Tests of the colour dialog's custom colours: where a chosen colour goes, and the slots'
// storage in both sources.
#include <gtest/gtest.h>

#include "SysDialogs.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"

namespace {

// Fills the slots with Rest and then overwrites those listed in Set. Slots({{0, "FF"}}) has "FF"
// in slot 0 and the free marker elsewhere. The indices are not checked, so they must lie within
// the array.
TCustomColors Slots(std::initializer_list<std::pair<int, const char*>> Set,
                    const char* Rest = FreeCustomColor) {
    TCustomColors c;
    c.fill(Rest);
    for (auto [i, v] : Set) {
        c[i] = v;
    }
    return c;
}

TEST(TSysDialogsTest, AChosenColourTakesTheFirstFreeSlot) {
    struct {
        const char* Why;
        TCustomColors Before;
        TColor Chosen;
        TCustomColors After;
    } rows[] = {
        {"first free slot", Slots({{0, "FF"}}), 0x884444, Slots({{0, "FF"}, {1, "884444"}})},
        {"already there, other case", Slots({{3, "abc"}}), 0xABC, Slots({{3, "abc"}})},
        {"empty slots are not free", Slots({{5, FreeCustomColor}}, ""), 0x12,
         Slots({{5, "12"}}, "")},
        {"all in use", Slots({}, "1"), 0x2, Slots({}, "1")},
    };
    // The reference is needed because the merge changes Before in place, and the result is then
    // compared with After.
    for (auto& r : rows) {
        MergeCustomColor(r.Before, r.Chosen);
        EXPECT_EQ(r.Before, r.After) << r.Why;
    }
    // The keys are lettered from A, so index 15 gives P.
    EXPECT_EQ(CustomColorKey(15), "ColorP");
}

TEST(TSysDialogsTest, SlotsRoundTripInBothSources) {
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Dialogs", "", 0);
    // The mode outlives this test, so it is remembered here and put back at the end.
    const int mode = RegistryMode();
    SetRegistryMode(rkRegistry);
    for (bool registry : {true, false}) {
        // In the second pass this also shows that the values written to the first source do not
        // turn up in the other one.
        EXPECT_EQ(ReadCustomColors(registry), Slots({}, "")) << "never stored: empty";
        const TCustomColors c = Slots({{0, "FF00"}, {15, "1"}});
        WriteCustomColors(registry, c);
        EXPECT_EQ(ReadCustomColors(registry), c) << registry;
    }
    FreeAppSettings();
    SetRegistryMode(mode);
}

} // namespace

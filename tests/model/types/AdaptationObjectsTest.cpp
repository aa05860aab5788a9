// Directions of vectors at the 45 degree boundaries between them.
#include <gtest/gtest.h>

#include "AdaptationObjects.h"

namespace {
// Runs a table of vectors through TDirHelper::FromVector and compares each result with the
// expected direction; the trace text names the failing row.
struct TDirCase {
    const char* Why;
    TVector3D V;
    TDir Expected;
};

// Most limits are tested from both sides: (1, 1, 0) lies exactly at 45 degrees and gives YP, while
// (1, 0.999, 0) lies at about 44.97 and gives XP. At azimuth 135 and -135 the limit itself belongs
// to XM.
TEST(AdaptationObjects, FromVectorDecidesAtTheBoundariesInItsOrder) {
    const TDirCase cases[] = {
        {"zero vector", {0, 0, 0}, dirUndefined},
        {"components within 1e-6 count as zero", {1e-7, -1e-7, 0}, dirUndefined},
        {"axis X", {5, 0, 0}, dirXP},
        {"azimuth 45 is not below 45", {1, 1, 0}, dirYP},
        {"just below azimuth 45", {1, 0.999, 0}, dirXP},
        {"azimuth -45 is YM", {1, -1, 0}, dirYM},
        {"just above azimuth -45", {1, -0.999, 0}, dirXP},
        {"azimuth 135 is XM", {-1, 1, 0}, dirXM},
        {"just below azimuth 135", {-0.999, 1, 0}, dirYP},
        {"azimuth -135 is XM", {-1, -1, 0}, dirXM},
        {"just above azimuth -135", {-0.999, -1, 0}, dirYM},
        {"azimuth 180", {-1, 0, 0}, dirXM},
        {"elevation 45 is ZP", {1, 0, 1}, dirZP},
        {"just below elevation 45", {1, 0, 0.999}, dirXP},
        {"elevation -45 is ZM", {0, 1, -1}, dirZM},
        {"just above elevation -45", {0, 1, -0.999}, dirYP},
        {"a tiny X does not tip the Z axis", {1e-7, 0, -3}, dirZM},
    };
    for (const TDirCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Compared as text so that a failure shows direction names.
        EXPECT_EQ(TDirHelper::ToString(TDirHelper::FromVector(c.V)),
                  TDirHelper::ToString(c.Expected));
    }
}
} // namespace

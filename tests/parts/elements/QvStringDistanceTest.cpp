// The Levenshtein distance over UTF-16 code units.
#include <gtest/gtest.h>

#include "QvStringDistance.h"

namespace {
TEST(QvStringDistance, Table) {
    struct TCase {
        const char* A;
        const char* B;
        int Expected;
    };
    const TCase cases[] = {
        {"", "abc", 3},
        {"abc", "abc", 0},
        {"abc", "acb", 2}, // a transposition is two operations
        {"abc", "Abc", 1}, // case counts
        {"QUADER 25X25", "QUADER 25X50", 2},
        {"kitten", "sitting", 3},
        {"Maß", "Mass", 2},                          // ß is one code unit
        {"a\xF0\x9D\x84\x9E", "a", 2},               // U+1D11E is two code units
        {"\xF0\x9D\x84\x9E", "\xF0\x9D\x84\xA0", 1}, // same high surrogate
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.A << " / " << c.B);
        EXPECT_EQ(LevenshteinDistance(c.A, c.B), c.Expected);
        EXPECT_EQ(LevenshteinDistance(c.B, c.A), c.Expected) << "symmetric";
    }
}

TEST(QvStringDistance, InterfaceAndMatrix) {
    const std::shared_ptr<IStringDistance> d = CreateLevenshteinDistance();
    EXPECT_EQ(d->Distance("Winkel", "Winkl"), 1);
    const Matrix<int> m = NewMatrix(2, 3);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1], (std::vector<int>{0, 0, 0}));
}
} // namespace

// The Levenshtein distance over UTF-16 code units.
#include "QvStringDistance.h"

#include <algorithm>
#include <string>

#include "RtlStrings.h"

// Computes the edit distance of two UTF-8 names after converting both to UTF-16, filling a table
// whose cell i, j holds the cost of turning the first i units of A into the first j units of B.
// The free function makes a new calculator for its call.
int TLevenshteinDistance::Distance(std::string_view A, std::string_view B) {
    const std::u16string a = Utf8ToUtf16(A);
    const std::u16string b = Utf8ToUtf16(B);
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    Matrix<int> d = NewMatrix(n + 1, m + 1);
    for (int i = 0; i <= n; ++i) {
        // Reaching an empty text takes i deletions, which seeds the recurrence below.
        d[i][0] = i;
    }
    for (int j = 0; j <= m; ++j) {
        d[0][j] = j;
    }
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
        }
    }
    return d[n][m];
}

std::shared_ptr<IStringDistance> CreateLevenshteinDistance() {
    return std::make_shared<TLevenshteinDistance>();
}

int LevenshteinDistance(std::string_view A, std::string_view B) {
    return CreateLevenshteinDistance()->Distance(A, B);
}

Matrix<int> NewMatrix(int Rows, int Columns) {
    return Matrix<int>(static_cast<std::size_t>(Rows),
                       std::vector<int>(static_cast<std::size_t>(Columns), 0));
}

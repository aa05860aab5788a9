// How far two names are apart: the string-distance interface and its Levenshtein form.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

template <class T> using Matrix = std::vector<std::vector<T>>;

class IStringDistance {
public:
    virtual ~IStringDistance() = default;
    virtual int Distance(std::string_view A, std::string_view B) = 0;
};

// Unit costs; characters compared as UTF-16 code units, exactly (no case folding).
class TLevenshteinDistance : public IStringDistance {
public:
    int Distance(std::string_view A, std::string_view B) override;
};

std::shared_ptr<IStringDistance> CreateLevenshteinDistance();
int LevenshteinDistance(std::string_view A, std::string_view B);
// Rows x Columns, all 0.
Matrix<int> NewMatrix(int Rows, int Columns);

// One article of a prepared article list, its sort order and the list that is filled, closed
// and then searched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SysBase.h"
#include "SysKernel.h"
#include "SysRtti.Base.h"

// An article as its key describes it: length, width and height right-aligned in six places,
// then the sub-type letter and the article number.
class TQEntry : public TObject {
    QV_CLASS(TQEntry, TObject)
public:
    // The key of an article; the numbers with up to three decimals.
    static std::string MakeKey(double L, double B, double H, char SubTyp, const std::string& ArtNr);
    // Reads the key; a size that is no whole number raises EConvertError.
    void Initialize(const std::string& Key);

    std::string FKey;
    std::int32_t FL0 = 0;
    std::int32_t FB0 = 0;
    std::int32_t FH0 = 0;
    char FSubTyp = 0;
    // The sub-type letter followed by the article number.
    std::string FArtNr;
};

// Orders entries by their keys without regard to case: by length, width, height, letter and
// article number while the sizes fit into their six places.
class TQEntryComparer : public TObject {
    QV_CLASS(TQEntryComparer, TObject)
public:
    int Compare(const TQEntry& A, const TQEntry& B) const;
};

class TQList : public TObject {
    QV_CLASS(TQList, TObject)
public:
    QV_NESTED_ENUM(TQList, TState, stNone, stOpen, stClosed)

    void Open();
    void Add(const std::string& Key);
    // Sorts the entries.
    void Close();
    TState State() const { return FState; }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TQEntry& Items(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }

private:
    std::vector<std::unique_ptr<TQEntry>> FItems;
    TState FState = stNone;
    TQEntryComparer FComp;
};

void QvQueryEntryInitialize();

// Generic containers: filters that keep the best candidates by score, and 2D arrays.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "SysBase.h"
#include "SysWin.h"

// One kept candidate: its number among all offered candidates, the candidate and its score.
template <typename T> class TBestItemResult {
public:
    virtual ~TBestItemResult() = default;
    void Init(int Idx, const T& Item, double Value) {
        FIdx = Idx;
        FItem = Item;
        FValue = Value;
    }
    int Idx() const { return FIdx; }
    const T& Item() const { return FItem; }
    double Value() const { return FValue; }

protected:
    int FIdx = 0;
    T FItem{};
    double FValue = 0;
};

// Keeps the MaxItemCount best candidates, best first: the largest scores when Maximize, else
// the smallest. Equal scores keep their order of arrival; a score that is not a number never
// beats a kept one.
template <typename T, typename R = TBestItemResult<T>> class TBestItemFilterCustom {
public:
    using TGetValue = std::function<double(const T&)>;
    using TGetInclude = std::function<bool(const T&)>;

    TBestItemFilterCustom(int MaxItemCount, bool Maximize)
        : FMaxItemCount(MaxItemCount), FMaximize(Maximize) {
        QV_ASSERT_MSG(MaxItemCount >= 1, "TBestItemFilterCustom.Create");
    }
    virtual ~TBestItemFilterCustom() = default;

    int CheckIdx() const { return FCheckIdx; }
    int MaxItemCount() const { return FMaxItemCount; }
    bool Maximize() const { return FMaximize; }
    const std::vector<std::unique_ptr<R>>& List() const { return FList; }

    // Offers one candidate; true when it was kept, with Res its new result.
    bool CheckAndAdd(const T& Obj, double Value, R*& Res) {
        Res = nullptr;
        const int count = static_cast<int>(FList.size());
        int pos = -1;
        for (int i = 0; i < count && pos < 0; ++i) {
            const double kept = FList[i]->Value();
            if (FMaximize ? Value > kept : Value < kept) {
                pos = i;
            }
        }
        if (pos < 0 && count < FMaxItemCount) {
            pos = count;
        }
        if (pos >= 0) {
            auto result = std::make_unique<R>();
            result->Init(FCheckIdx, Obj, Value);
            Res = result.get();
            FList.insert(FList.begin() + pos, std::move(result));
            if (static_cast<int>(FList.size()) > FMaxItemCount) {
                FList.pop_back();
            }
        }
        ++FCheckIdx;
        return Res != nullptr;
    }
    bool CheckAndAdd(const T& Obj, double Value) {
        R* res = nullptr;
        return CheckAndAdd(Obj, Value, res);
    }

    bool ExistsBest() const { return !FList.empty(); }
    bool ExistsBestIdx(int& Idx) const {
        Idx = ExistsBest() ? FList.front()->Idx() : -1;
        return ExistsBest();
    }
    bool ExistsBestItem(T& Item) const {
        Item = ExistsBest() ? FList.front()->Item() : T{};
        return ExistsBest();
    }
    bool ExistsBestResult(R*& Res) const {
        Res = ExistsBest() ? FList.front().get() : nullptr;
        return ExistsBest();
    }
    int BestIdx() const {
        int idx = -1;
        ExistsBestIdx(idx);
        return idx;
    }
    T BestItem() const {
        T item{};
        ExistsBestItem(item);
        return item;
    }
    R* BestResult() const { return ExistsBest() ? FList.front().get() : nullptr; }

    // Offers every candidate of Range that Include accepts (all when Include is empty); Res is
    // the best item. Earlier results and the candidate count carry over.
    template <typename Range>
    bool TryExecute(const Range& Enum, const TGetInclude& Include, const TGetValue& GetValue,
                    T& Res) {
        for (const auto& candidate : Enum) {
            if (!Include || Include(candidate)) {
                CheckAndAdd(candidate, GetValue(candidate));
            }
        }
        Res = BestItem();
        return ExistsBest();
    }
    template <typename Range>
    bool TryExecute(const Range& Enum, const TGetValue& GetValue, T& Res) {
        return TryExecute(Enum, TGetInclude(), GetValue, Res);
    }
    template <typename Range>
    T Execute(const Range& Enum, const TGetInclude& Include, const TGetValue& GetValue) {
        T res{};
        TryExecute(Enum, Include, GetValue, res);
        return res;
    }
    template <typename Range> T Execute(const Range& Enum, const TGetValue& GetValue) {
        return Execute(Enum, TGetInclude(), GetValue);
    }

private:
    int FCheckIdx = 0;
    int FMaxItemCount;
    bool FMaximize;
    std::vector<std::unique_ptr<R>> FList;
};

template <typename T> using TBestItemFilter = TBestItemFilterCustom<T, TBestItemResult<T>>;

// A rectangular NCount x MCount array kept row by row: element (I, J) is entry J + I * MCount.
template <typename T> class TArray2D {
public:
    QV_EXCEPTIONS_NAMED("TArray2D");

    int NCount() const { return FNCount; }
    int MCount() const { return FMCount; }
    bool IsValid() const {
        return static_cast<std::size_t>(FNCount) * static_cast<std::size_t>(FMCount) ==
               FList.size();
    }
    void Init(int NCount, int MCount) {
        QV_ASSERT_MSG(NCount >= 0 && MCount >= 0, "TArray2D.Init");
        FNCount = NCount;
        FMCount = MCount;
        FList.assign(static_cast<std::size_t>(NCount) * static_cast<std::size_t>(MCount), T{});
    }
    void Clear() {
        FNCount = 0;
        FMCount = 0;
        FList.clear();
    }
    const T& GetItems(int I, int J) const { return FList[IndexOf(I, J)]; }
    void SetItems(int I, int J, const T& Value) { FList[IndexOf(I, J)] = Value; }
    const std::vector<T>& List() const { return FList; }
    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

    // Transposes: rows become columns.
    void Swap() {
        std::vector<T> list;
        list.reserve(FList.size());
        for (int j = 0; j < FMCount; ++j) {
            for (int i = 0; i < FNCount; ++i) {
                list.push_back(FList[IndexOf(i, j)]);
            }
        }
        std::swap(FNCount, FMCount);
        FList = std::move(list);
    }

private:
    std::size_t IndexOf(int I, int J) const {
        QV_ASSERT_MSG(IsValid(), "TArray2D.IsValid");
        if (I < 0 || I >= FNCount || J < 0 || J >= FMCount) {
            throw eMinor(
                SafeFormat("idx out of range i=%d j=%d n=%d m=%d", {I, J, FNCount, FMCount}));
        }
        return static_cast<std::size_t>(J) +
               static_cast<std::size_t>(I) * static_cast<std::size_t>(FMCount);
    }

    int FNCount = 0;
    int FMCount = 0;
    std::vector<T> FList;
};

// Items keyed by their position rounded to three decimals plus a sub-id, so that several items
// (points with different normals) may share one position. Every item has a running index in
// the order added. T gives its position by P3() and moves by Transform(matrix).
template <typename T> class TSysVector3DDictionary {
public:
    // "x=%s y=%s z=%s sid=%d" with the rounded coordinates.
    static std::string MakeKey(const TVector3D& P, int Sid) {
        return SafeFormat("x=%s y=%s z=%s sid=%d",
                          {FloatToStrDec3(P[0]), FloatToStrDec3(P[1]), FloatToStrDec3(P[2]), Sid});
    }

    // The item at P with sub-id 0; Sid is set to 0.
    bool TryFindFirst(const TVector3D& P, int& Sid, int& Index) const {
        Sid = 0;
        return TryFind(P, Sid, Index);
    }
    // The item at P with the sub-id after Sid; Sid is advanced.
    bool TryFindNext(const TVector3D& P, int& Sid, int& Index) const {
        ++Sid;
        return TryFind(P, Sid, Index);
    }
    // Adds under sub-id 0 (which must be free); the item's running index.
    int AddAsFirst(std::unique_ptr<T> Item) { return AddAs(0, std::move(Item)); }
    // Adds under Sid (the first free one TryFindNext stopped at).
    int AddAsNext(int Sid, std::unique_ptr<T> Item) { return AddAs(Sid, std::move(Item)); }

    // Moves every item and files it again under its new position, in index order.
    template <class TM> void Transform(const TM& M) {
        FDict.clear();
        for (auto& item : FList) {
            item->Transform(M);
        }
        for (int i = 0; i < Count(); ++i) {
            int sid = 0;
            while (FDict.count(MakeKey(FList[i]->P3(), sid))) {
                ++sid;
            }
            FDict.emplace(MakeKey(FList[i]->P3(), sid), i);
        }
    }

    int Count() const { return static_cast<int>(FList.size()); }
    T& operator[](int Index) { return *FList.at(static_cast<std::size_t>(Index)); }
    const T& operator[](int Index) const { return *FList.at(static_cast<std::size_t>(Index)); }
    void Clear() {
        FDict.clear();
        FList.clear();
    }

private:
    bool TryFind(const TVector3D& P, int Sid, int& Index) const {
        auto it = FDict.find(MakeKey(P, Sid));
        Index = it == FDict.end() ? -1 : it->second;
        return it != FDict.end();
    }
    int AddAs(int Sid, std::unique_ptr<T> Item) {
        QV_ASSERT(Item != nullptr);
        const bool added = FDict.emplace(MakeKey(Item->P3(), Sid), Count()).second;
        QV_ASSERT_MSG(added, "TSysVector3DDictionary: sub-id in use");
        FList.push_back(std::move(Item));
        return Count() - 1;
    }

    std::unordered_map<std::string, int> FDict;
    std::vector<std::unique_ptr<T>> FList;
};

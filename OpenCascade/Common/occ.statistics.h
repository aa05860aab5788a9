// Where the inner edges of a part's tessellation lie: height band, direction around the part's
// centre and face angle, sorted from top to bottom and around the part.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SysMath.h"
#include "occ.tess.base.h"

class TOccEdgeStatItem : public TObject {
    QV_CLASS(TOccEdgeStatItem, TObject)
public:
    // Higher ZMax first, then higher ZMin, then lower XYDeg.
    class TComparerMain {
    public:
        int Compare(const TOccEdgeStatItem* Left, const TOccEdgeStatItem* Right) const;
        bool operator()(const TOccEdgeStatItem* Left, const TOccEdgeStatItem* Right) const {
            return Compare(Left, Right) < 0;
        }
    };

    // Vol is the part's point statistics (the tessellation's box).
    TOccEdgeStatItem(TOccTessEdge* Edge, const TSysPointStatRec& Vol);
    TOccTessEdge* Edge() const { return FEdge; }
    int32_t ZMax() const { return FZMax; }
    int32_t ZMin() const { return FZMin; }
    int32_t XYDeg() const { return FXYDeg; }
    const TSysPointStatRec& PointStat() const { return FPointStat; }
    const TStatRec& AngleStat() const { return FAngleStat; }
    const TStatRec& LongStat() const { return FLongStat; }
    const TStatRec& LatStat() const { return FLatStat; }
    const std::string& Info() const { return FInfo; }

    // The middle longitude of a run of longitudes (0..360), across the seam when it is wider
    // than 180.
    static int32_t XYDegOf(const TStatRec& LongStat);

private:
    TOccTessEdge* FEdge;
    int32_t FZMax = 0;
    int32_t FZMin = 0;
    int32_t FXYDeg = 0;
    TSysPointStatRec FPointStat;
    TStatRec FAngleStat;
    TStatRec FLongStat;
    TStatRec FLatStat;
    std::string FInfo;
};

// The program's one comparer of edge statistics.
const TOccEdgeStatItem::TComparerMain& OccEdgeStatComparer();

class TOccEdgeStatList : public TObject {
    QV_CLASS(TOccEdgeStatList, TObject)
public:
    explicit TOccEdgeStatList(TOccTesselation* Tesselation) : FTesselation(Tesselation) {}
    // An item per edge between at least two faces; True when there is one.
    bool Execute();
    int Count() const { return static_cast<int>(FList.size()); }
    TOccEdgeStatItem* Items(int Idx) const { return FList.at(Idx).get(); }
    std::vector<std::unique_ptr<TOccEdgeStatItem>>& List() { return FList; }
    void Sort();

private:
    TOccTesselation* FTesselation;
    std::vector<std::unique_ptr<TOccEdgeStatItem>> FList;
};

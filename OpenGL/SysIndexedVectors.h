// A set of distinct vectors, merged at a resolution of 0.001 through their key text, with an
// index list referring to them (-1 separates groups).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SysRtti.h"
#include "SysWin.h"

class TSysIndexedVectors : public TObject {
    QV_CLASS(TSysIndexedVectors, TObject)
public:
    std::int32_t VCount() const { return static_cast<std::int32_t>(FVectorList.size()); }
    const std::string& GetVValues(std::int32_t I) const { return FVectorList.at(I); }
    std::int32_t ICount() const { return static_cast<std::int32_t>(FIndexList.size()); }
    std::int32_t GetIValues(std::int32_t I) const { return FIndexList.at(I); }

    // The vector's number, added when new.
    std::int32_t GetPointIndex(const TVector3D& V);
    std::int32_t AddIndex(const TVector3D& V);
    void AddIndex(std::int32_t I) { FIndexList.push_back(I); }
    void AddGroup() { FIndexList.push_back(-1); }

    static std::string KeyText(const TVector3D& V);
    // Missing tokens keep the coordinates of Def.
    static TVector3D StringToVector3D(const std::string& S, const TVector3D& Def);
    static TVector3D StringToVector3D(const std::string& S);

private:
    std::map<std::string, std::int32_t> FVectorIndex;
    std::vector<std::string> FVectorList;
    std::vector<std::int32_t> FIndexList;
};

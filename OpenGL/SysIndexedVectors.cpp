/*
 * Merges vectors through their text form. GetPointIndex looks the key text up in an ordered map
 * and numbers a new key by its place in the value list, so map and list must grow together.
 * AddIndex also records that number in the index list, and StringToVector3D turns blank-separated
 * text back into coordinates.
 */
#include "SysIndexedVectors.h"

QV_RTTI_CLASS(SysIndexedVectors, TSysIndexedVectors) {}

std::string TSysIndexedVectors::KeyText(const TVector3D& V) {
    return FloatToStrDec3(V[0]) + " " + FloatToStrDec3(V[1]) + " " + FloatToStrDec3(V[2]);
}

std::int32_t TSysIndexedVectors::GetPointIndex(const TVector3D& V) {
    std::string key = KeyText(V);
    // VCount() is read before the push below, so a new key gets the position it is about to take;
    // a duplicate changes neither container.
    auto [it, added] = FVectorIndex.emplace(key, VCount());
    if (added) {
        FVectorList.push_back(std::move(key));
    }
    return it->second;
}

std::int32_t TSysIndexedVectors::AddIndex(const TVector3D& V) {
    std::int32_t i = GetPointIndex(V);
    FIndexList.push_back(i);
    return i;
}

TVector3D TSysIndexedVectors::StringToVector3D(const std::string& S, const TVector3D& Def) {
    TVector3D r = Def;
    std::string rest = S;
    for (int i = 0; i < 3 && !rest.empty(); ++i) {
        const std::string src = rest;
        std::string tok = NextToken(src, rest, ' ');
        // An empty token still uses up its coordinate, which then keeps the value from Def.
        if (!tok.empty()) {
            r[i] = StrToFloatDotDef(tok, true, 0.0);
        }
    }
    return r;
}

TVector3D TSysIndexedVectors::StringToVector3D(const std::string& S) {
    return StringToVector3D(S, TVector3D{0, 0, 0});
}

// Directions of adaptation vectors.
#include "AdaptationObjects.h"

#include <cmath>
#include <numbers>

namespace {
// Components this close to 0 count as 0, so that a vector on an axis never tips over.
double Snapped(double V) {
    return std::fabs(V) <= 1e-6 ? 0.0 : V;
}
} // namespace

TDir TDirHelper::FromXYZ(double X, double Y, double Z) {
    X = Snapped(X);
    Y = Snapped(Y);
    Z = Snapped(Z);
    if (X == 0 && Y == 0 && Z == 0) {
        return dirUndefined;
    }
    const double ToDeg = 180.0 / std::numbers::pi;
    const double Azimuth = std::atan2(Y, X) * ToDeg;
    const double Elevation = std::atan2(Z, std::sqrt(X * X + Y * Y)) * ToDeg;
    if (Elevation <= -45) {
        return dirZM;
    }
    if (Elevation >= 45) {
        return dirZP;
    }
    if (Azimuth <= -135) {
        return dirXM;
    }
    if (Azimuth <= -45) {
        return dirYM;
    }
    if (Azimuth < 45) {
        return dirXP;
    }
    if (Azimuth < 135) {
        return dirYP;
    }
    return dirXM;
}

// The faces of the primitive solids.
#include "SysPrimitiveMesh.h"

#include <cmath>
#include <numbers>

namespace {
// Cuts a ball, a box and a cylinder or cone into flat polygons and hands each to the caller's sink
// as soon as it is complete. The round shapes share one angular step of 360 / 24 = 15 degrees, so
// neighbouring faces compute their common corners with the same formula. The order of the corners
// carries the outward side, so reordering a list turns its face inside out.
constexpr int Sides = 24, Bands = 12;

double Angle(int Step) {
    return 2 * std::numbers::pi * Step / Sides;
}
} // namespace

void GlobeFaces(const TVector3D& Centre, double Radius, const TPolygonSink& Face) {
    const auto at = [&](int Band, int Meridian) {
        // Band 0 is the pole at +90 degrees and band 12 the one at -90, in steps of 15.
        const double lat = std::numbers::pi * (0.5 - double(Band) / Bands);
        return TVector3D{Centre[0] + Radius * std::cos(lat) * std::cos(Angle(Meridian)),
                         Centre[1] + Radius * std::cos(lat) * std::sin(Angle(Meridian)),
                         Centre[2] + Radius * std::sin(lat)};
    };
    std::vector<TVector3D> face;
    for (int b = 0; b < Bands; ++b) {
        for (int m = 0; m < Sides; ++m) {
            face.clear();
            // Down the meridian, then east: outward.
            face.push_back(at(b, m));
            face.push_back(at(b + 1, m));
            // At a pole both meridians meet in one point, so the corner that would be doubled is
            // left out.
            if (b + 1 < Bands) {
                face.push_back(at(b + 1, m + 1));
            }
            if (b > 0) {
                face.push_back(at(b, m + 1));
            }
            // The vector is reused for the next face; a sink that keeps the corners must copy
            // them.
            Face(face);
        }
    }
}

void BoxFaces(const TVector3D& Size, const TPolygonSink& Face) {
    const double x = Size[0] / 2, y = Size[1] / 2, z = Size[2] / 2;
    const TVector3D c[8] = {{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z},
                            {-x, -y, z},  {x, -y, z},  {x, y, z},  {-x, y, z}};
    static constexpr int Quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                        {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& q : Quads) {
        Face({c[q[0]], c[q[1]], c[q[2]], c[q[3]]});
    }
}

void FrustumFaces(double BottomRadius, double TopRadius, double Height, const TPolygonSink& Face) {
    const double y0 = -Height / 2, y1 = Height / 2;
    const auto at = [](double R, double Y, int Step) {
        return TVector3D{R * std::sin(Angle(Step)), Y, R * std::cos(Angle(Step))};
    };
    std::vector<TVector3D> bottom, top;
    for (int s = 0; s < Sides; ++s) {
        std::vector<TVector3D> side = {at(BottomRadius, y0, s), at(BottomRadius, y0, s + 1),
                                       at(TopRadius, y1, s + 1)};
        if (TopRadius > 0) {
            side.push_back(at(TopRadius, y1, s));
        }
        Face(side);
        // Counted down, because rising steps run counter-clockwise only when seen from above.
        bottom.push_back(at(BottomRadius, y0, Sides - s));
        top.push_back(at(TopRadius, y1, s));
    }
    if (BottomRadius > 0) {
        Face(bottom);
    }
    if (TopRadius > 0) {
        Face(top);
    }
}

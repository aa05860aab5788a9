// Tube sequences: the outline of a rotationally symmetric part as (radius, height) points
// read from a short text such as "R10H0;R10H20;R5H20".
#include "SysTubeSeq.h"

#include <cstdint>

#include "SysGeom3D.h"
#include "SysRtti.h"

// Parses an outline text in a single pass: Init collects one number per letter, and a semicolon or
// the end of the text hands the current point to EndPoint, which stores it and cuts the corner
// before it if asked. The current point is carried over, so a coordinate left out keeps its last
// value.
QV_RTTI_CLASS(SysTubeSeq, TSysTubeSeqParams) {}

// A corner is cut when the point after it arrives, as only then both its edges are known.
// "R10H0;R10H20;F2R5H20" turns (10, 20) into (10, 18) and (8, 20), then adds (5, 20).
void TSysTubeSeqParams::EndPoint(double& Chamfer) {
    std::size_t n = FPoints.size();
    if (Chamfer > 0 && n >= 2) {
        TVector2D a = FPoints[n - 2];
        TVector2D b = FPoints[n - 1];
        FPoints[n - 1] = PointPlusVector2D(b, Chamfer, Direction2D(b, a));
        FPoints.push_back(PointPlusVector2D(b, Chamfer, Direction2D(b, FCurrPoint)));
    }
    FPoints.push_back(FCurrPoint);
    FMaxRadius = std::max(FMaxRadius, FCurrPoint[0]);
    Chamfer = 0;
}

void TSysTubeSeqParams::Init(std::string_view _ParamStr) {
    FCurrPoint = {0, 0};
    FPoints.clear();
    double chamfer = 0;
    char letter = 0;
    double v = 0;
    int s = 0;
    // Digits beyond this divisor no longer change a double.
    constexpr std::int64_t MaxDivisor = 1000000000000000000;
    std::int64_t q = 0;
    auto reset = [&](char L) {
        letter = L;
        v = 0;
        s = 0;
        q = 0;
    };
    auto apply = [&] {
        // No sign, digit or dot since the letter: the old value stays.
        if (s == 0) {
            return;
        }
        double x = v * s;
        switch (letter) {
        case 'M':
            FBaseRadius = x;
            break;
        case 'F':
            chamfer = x;
            break;
        case 'R':
            FCurrPoint[0] = x;
            break;
        case 'D':
            FCurrPoint[0] = x / 2;
            break;
        case 'H':
            FCurrPoint[1] = x;
            break;
        default:
            break;
        }
    };
    for (char c : _ParamStr) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c == '+' || c == '-') {
            if (s == 0) {
                s = c == '+' ? 1 : -1;
            }
        } else if (c == '.') {
            s = s == 0 ? 1 : s;
            q = q == 0 ? 1 : q;
        } else if (c >= '0' && c <= '9') {
            s = s == 0 ? 1 : s;
            int d = c - '0';
            if (q == 0) {
                v = v * 10 + d;
            } else if (q < MaxDivisor) {
                // For ".25", q goes 1, 10, 100 and v becomes 0.2, then 0.25.
                q *= 10;
                v += static_cast<double>(d) / static_cast<double>(q);
            }
        } else if (c == 'M' || c == 'F' || c == 'R' || c == 'D' || c == 'H') {
            apply();
            reset(c);
        } else if (c == ';') {
            apply();
            EndPoint(chamfer);
            reset(0);
        } else {
            // The letter is dropped too, so the 10 in "R 10" is ignored.
            apply();
            reset(0);
        }
    }
    apply();
    EndPoint(chamfer);
    if (FBaseRadius == 0) {
        FBaseRadius = FMaxRadius;
    }
}

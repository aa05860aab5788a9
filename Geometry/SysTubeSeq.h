// Tube sequences: the outline of a rotationally symmetric part as (radius, height) points
// read from a short text such as "R10H0;R10H20;R5H20".
#pragma once

#include <string_view>
#include <vector>

#include "RtlClasses.h"
#include "SysWin.h"

class TSysTubeSeqParams : public TObject {
    QV_CLASS(TSysTubeSeqParams, TObject)
public:
    // Letters M (base radius), R (radius), D (diameter), H (height), F (chamfer at the previous
    // point), ";" ends a point; values not given keep those of the previous point.
    void Init(std::string_view _ParamStr);

    double BaseRadius() const { return FBaseRadius; }
    // X = radius, Y = height, in text order.
    const std::vector<TVector2D>& Points() const { return FPoints; }

private:
    void EndPoint(double& Chamfer);

    double FBaseRadius = 0;
    double FMaxRadius = 0;
    TVector2D FCurrPoint{0, 0};
    std::vector<TVector2D> FPoints;
};

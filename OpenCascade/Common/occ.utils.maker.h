// Part objects for simple primitives, named after their parameters.
#pragma once

#include <memory>
#include <string>

#include "SysWin.h"
#include "occ.classes.h"

class TOccMaker {
public:
    // A face on the plane through P3 with normal D3 over XMin..XMax and YMin..YMax.
    static bool MakeRect(const TVector3D& P3, const TVector3D& D3, double XMin, double XMax,
                         double YMin, double YMax, std::unique_ptr<TOccObject>& Res);
    // An empty compound named after the calling thread's last maker; always true.
    static bool MakeDummy(std::unique_ptr<TOccObject>& Res);

    // The calling thread's last maker name, set before any check.
    static const std::string& MakerName();
    // Values count as dimensions when above 1e-6.
    static bool IsPositiveDim(double Value) { return Value > 1e-6; }
    // "box dx%s dy%s dz%s" and its kin: up to three decimals, no trailing zeros.
    static std::string NameFmt(std::string_view Fmt, std::initializer_list<double> Values);
};

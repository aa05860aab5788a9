// The length of a curve handle, measured on an adaptor over the curve's whole range.
#include "ocd.CurveLength.h"

#include "SysWin.h"
#include "ocd.GCPnts.h"
#include "ocd.GeomAdaptor.h"

double CalcCurveLength(const THandle_Geom_Curve* C) {
    if (!C) {
        return 0.0;
    }
    // The adaptor is freed with its owner also when the kernel raises.
    const auto adaptor = TGeomAdaptor_Curve::Create(*C);
    const double u1 = adaptor->FirstParameter();
    const double u2 = adaptor->LastParameter();
    const double length = TGCPnts_AbscissaPoint::Length(*adaptor, u1, u2, 1e-6);
    return IsInRangeEps(length, 1e-6, 1000000.0, 1e-6) ? length : 0.0;
}

// Local surface properties as plain records.
#include "occ.tools.props.h"

QV_RTTI_CLASS(occ.tools.props, TOccSurfacePropsObj) {}

double TOccSurfaceProps::TRes::CurvatureDeviation() const {
    const double x = (FCurvMax - FCurvMin) / 1e-4;
    QV_ASSERT_MSG(x >= 0, "TOccSurfaceProps.TRes.CurvatureDeviation: FCurvMax below FCurvMin");
    return x / (x + 1);
}

// The test part kinds' registration and the box check.
#include "QvBaseTestSupport.h"

#include "SysWin.h"

namespace QvBaseTest {
// Defines the runtime type information of the test part kinds, makes them known to the class
// registry on request, and compares an element's global box with expected corners.
QV_RTTI_CLASS(QvBaseTest, TQvTestPart) {}
QV_RTTI_CLASS(QvBaseTest, TFixturePart) {}
QV_RTTI_CLASS(QvBaseTest, TQvTestContainer) {}
QV_RTTI_CLASS(QvBaseTest, TQvTestMirrored) {}
QV_RTTI_CLASS(QvBaseTest, TQvTestBadWriter) {}

void RegisterTestKinds() {
    RegisterRttiTypes<TQvTestPart, TFixturePart, TQvTestContainer, TQvTestMirrored,
                      TQvTestBadWriter>();
    TSysClassMgr<>::RegisterUnit("QvBaseTest");
}
} // namespace QvBaseTest

// Checks the lower and upper corner axis by axis and stops at the first deviation. The failure
// text still shows both boxes in full, so a wrong turn or shift can be read from it.
testing::AssertionResult HasBox(TQvElement& E, const TVector3D& Min, const TVector3D& Max) {
    const TVector3D lo = E.MinVector(), hi = E.MaxVector();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(lo[i] - Min[i]) > 1e-6 || std::abs(hi[i] - Max[i]) > 1e-6) {
            auto text = [](const TVector3D& v) {
                return FloatToStrDec3(v[0]) + " " + FloatToStrDec3(v[1]) + " " +
                       FloatToStrDec3(v[2]);
            };
            return testing::AssertionFailure() << "box " << text(lo) << " .. " << text(hi)
                                               << ", expected " << text(Min) << " .. " << text(Max);
        }
    }
    return testing::AssertionSuccess();
}

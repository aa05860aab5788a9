// Checks shared by the positioning-kit tests.
#include "QvKolbrinTestSupport.h"

#include <cmath>
#include <sstream>

#include "QvZylinder.h"

namespace {
// Compares boxes and points of kit elements and turns their children, screws and recorded draw
// calls into plain texts that a test can compare in one step. The geometry checks return an
// assertion result, so a failure shows the class with actual and expected values.
std::string V(const TVector3D& P) {
    std::ostringstream s;
    s << "(" << P[0] << ", " << P[1] << ", " << P[2] << ")";
    return s.str();
}
// Each component must differ by less than 1e-6; a NaN makes the comparison false and so counts as
// a mismatch.
bool Near(const TVector3D& A, const TVector3D& B) {
    return std::abs(A[0] - B[0]) < 1e-6 && std::abs(A[1] - B[1]) < 1e-6 &&
           std::abs(A[2] - B[2]) < 1e-6;
}
} // namespace

testing::AssertionResult HasBox(const TQvElement& E, const TVector3D& C, const TVector3D& D) {
    // Only the first volume item is looked at, in its own local coordinates; further volumes do
    // not affect the result.
    const auto& b = E.FirstVolumeItem().LocalBox();
    const TVector3D c{b.HCX, b.HCY, b.HCZ}, d{b.HDX, b.HDY, b.HDZ};
    if (Near(c, C) && Near(d, D)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << E.ClassName() << " box " << V(c) << " to " << V(d)
                                       << ", expected " << V(C) << " to " << V(D);
}

testing::AssertionResult HasTop(const TQvElement& E, const TVector3D& P) {
    if (Near(E.StackPlus(), P)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << E.ClassName() << " top " << V(E.StackPlus()) << ", expected " << V(P);
}

std::unique_ptr<TQvElement> CreateByName(const std::string& ClassName, const std::string& CParam) {
    return TQvElement::CreateByClassName(ClassName, CParam);
}

std::string ChildClasses(const TQvElement& E) {
    std::string s;
    for (int i = 0; i < E.ChildCount(); ++i) {
        if (!s.empty()) {
            s += " ";
        }
        s += E.Child(i)->ClassName();
    }
    return s;
}

std::string ScrewKeys(const TQvElement& E) {
    std::string s;
    for (int i = 0; i < E.ChildCount(); ++i) {
        // Children of other types are skipped without a trace, so the keys do not tell a screw's
        // child index.
        if (const auto* sc = dynamic_cast<const TQvSchraube*>(E.Child(i))) {
            s += (s.empty() ? "" : " ") + sc->Key();
        }
    }
    return s;
}

std::vector<std::string> RecordedLines(const std::vector<std::string>& Recorded,
                                       const std::string& Code) {
    std::vector<std::string> res;
    for (const std::string& l : Recorded) {
        // rfind with position 0 tests the start of the line only.
        if (l.rfind(Code, 0) == 0) {
            res.push_back(l);
        }
    }
    return res;
}

std::vector<std::string> CaptionTexts(const std::vector<std::string>& Recorded) {
    return RecordedLines(Recorded, "obglxSetText");
}

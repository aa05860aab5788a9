// Readers of the creation parameters shared by the kit's part kinds.
#include "QvKinParams.h"

#include <cmath>

// These readers turn a part's creation parameters into checked values, and report a bad text as
// the element's eMinor with its class name in the message. The profile readers build on each
// other: KinParamRasterRequired takes its profile from KinParamProfil, which passes its fixed key
// to KinParamProfilByKey.
TQvProfile KinParamProfil(const TQvElement& E) {
    return KinParamProfilByKey(E, "Profil=");
}

TQvProfile KinParamProfilByKey(const TQvElement& E, const std::string& Key) {
    const std::string text = E.GetParamStr(Key);
    const TQvProfile p = StrToQvProfile(text, apUnknown);
    if (p == apUnknown) {
        throw TQvElement::eMinor(
            SafeFormat("%s: unbekanntes Profil \"%s\"", {E.ClassName(), text}));
    }
    return p;
}

double KinParamRasterRequired(const TQvElement& E) {
    const TQvProfile p = KinParamProfil(E);
    const double r = QvProfileRastermass(p);
    if (!(r > 0)) {
        throw TQvElement::eMinor(SafeFormat("%s: Profil \"%s\" ohne Raster",
                                            {E.ClassName(), TQvProfileHelper::ToString(p)}));
    }
    return r;
}

double KinParamSize(const TQvElement& E, const std::string& Key, double Default) {
    const double v = E.GetParamFloat(Key, Default);
    // The negated comparison also catches NaN, for which every ordered comparison is false. The
    // sign is not checked: -100000 passes like 100000, so a caller that needs a positive size must
    // test for it.
    if (!(std::fabs(v) <= 100000)) {
        throw TQvElement::eMinor(
            SafeFormat("%s: %s%s ungültig", {E.ClassName(), Key, FloatToStrDec3(v)}));
    }
    return v;
}

bool IsOutsideOrientation(TOrientation O) {
    switch (O) {
    case orLeftbound:
    case orRightBound:
    case orLeft:
    case orRight:
    case orLeftOverlapCover:
    case orRightOverlapCover:
    case orLeftOverlap:
    case orRightOverlap:
        return true;
    default:
        return false;
    }
}

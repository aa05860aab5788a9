// Creation of elements from parameter texts, the parameter accessors, the additional
// parameters and the one-line element text.
#include "QvBase.h"

#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysWin.Scan.h"

std::unique_ptr<TQvElement> TQvElement::CreateByParam(TClass Cls, const std::string& CParam) {
    QV_ASSERT(Cls && Cls->InheritsFrom(StaticClass()));
    std::unique_ptr<TQvElement> e(static_cast<TQvElement*>(Cls->Create().release()));
    e->ReadCParam(CParam);
    return e;
}

std::unique_ptr<TQvElement> TQvElement::TryCreateByParam(std::string_view ClassName,
                                                         const std::string& CParam) {
    const TRttiClass* cls = nullptr;
    if (!TSysClassMgr<TQvElement>::TryGetClass(ClassName, cls) || !cls->CanCreate()) {
        return nullptr;
    }
    return CreateByParam(cls, CParam);
}

void TQvElement::ReadCParam(const std::string& CParam) {
    FCParam = TrimBlanks(CParam);
    const std::string name = GetParamStr("Name=");
    if (!name.empty()) {
        SetName(name);
    }
    const int n = GetParamInt("N", 0);
    if (n > 0) {
        FBaseArtNr = IntToStr(n);
    }
    FWrlName = GetParamStr("Wrl");
    try {
        OnCreateByParam();
    } catch (...) {
        OnCreateByParamError();
        throw;
    }
}

void TQvElement::AfterCreateByParam() {
    try {
        OnAfterCreateByParam();
    } catch (...) {
        OnAfterCreateByParamError();
        throw;
    }
}

namespace {
// "D20 35": a plain number after the first blank of "Par=".
bool TryNumberAfterBlank(const std::string& Par, double& Value) {
    const std::string second = NthToken(Par, 2, 0);
    if (second.empty() || !IsFloatText(second)) {
        return false;
    }
    Value = StrToFloatDotDef(second, false, 0);
    return true;
}
} // namespace

void TQvElement::OnCreateByParam() {
    QV_ASSERT_MSG(!IsContainer(), "TQvElement.OnCreateByParam: a container reads its own");
    int res = 0;
    TQvProfile p = FProfil;
    const std::string bez = GetParamStr("Bez=");
    const std::string par = GetParamStr("Par=");
    double l = GetParamFloat("L", 0), b = GetParamFloat("B", 0), h = GetParamFloat("H", 0);
    bool vZero = std::abs(l * b * h) <= 1e-6;
    if (p == apNone) {
        // The profile comes from a file: an unknown one is the file's fault, not a broken rule.
        const std::string text = GetParamStr("Profil=");
        p = StrToQvProfile(text, apUnknown);
        if (p == apUnknown) {
            throw eMinor(SafeFormat("%s: unbekanntes Profil \"%s\"", {ClassName(), text}));
        }
    }
    // The stacking keys go in after the initialiser, which would set StackPlus again.
    std::string stackPlus, stackOffsSeq;
    const bool hasStackPlus = TryScanString("StackPlus=", FCParam, stackPlus);
    const bool hasStackOffsSeq = TryScanString("StackOffsSeq=", FCParam, stackOffsSeq);
    if (vZero) {
        const double d = std::max(QvProfileRastermass(p), 10.0);
        for (double* v : {&l, &b, &h}) {
            if (IsNearZero(*v, 1e-6)) {
                *v = d;
            }
        }
    }
    auto finish = [&] {
        SetTag(tgHasError, vZero);
        GlobalLogger().Add(
            lcInfo,
            "%s ClassName=%s IdCreate=%0.4d Res=%d Profil=%s Bez=\"%s\" Par=\"%s\" vZero=%s L=%s "
            "B=%s H=%s",
            {"TQvElement.OnCreateByParam", ClassName(), IdCreate(), res, TEnum<TQvProfile>::Name(p),
             bez, par, BoolVarToStr(vZero), FloatToStrDec3(l), FloatToStrDec3(b),
             FloatToStrDec3(h)});
    };
    try {
        std::string flex;
        if (TryScanString("FlexDim=", FCParam, flex)) {
            InitFlexDim(bez, p, ReadVector3D(flex, "C"), ReadVector3D(flex, "D"));
            res = 1;
        } else if (!par.empty()) {
            double d = 0, x = 0, v = 0;
            const int pair = TScan::TryScanValuePair("D", "X", par, d, x);
            if (pair == 1) {
                if (TryScanFloat("H", par, v)) {
                    InitXYSym("", p, d, d, v);
                    vZero = false;
                    res = 3;
                } else if (TryScanFloat("L", par, v)) {
                    InitXYSym("", p, d, d, v);
                    vZero = false;
                    res = 4;
                } else if (TryNumberAfterBlank(par, v)) {
                    InitXYSym("", p, d, d, v);
                    vZero = false;
                    res = 5;
                } else {
                    InitXYSym("", p, d, d, h);
                    res = 6;
                }
            } else if (pair == 3) {
                InitXYSym("", p, d, d, x);
                vZero = false;
                res = 7;
            } else if (TryScanFloat("M", par, v)) {
                InitXYSym("", p, v, v, h);
                res = 8;
            } else {
                InitLWH("", p, l, b, h);
            }
        } else {
            InitLWH("", p, l, b, h);
            if (vZero) {
                FStackPlus = ZeroVector3D;
            }
            res = 2;
        }
    } catch (...) {
        finish();
        throw;
    }
    if (hasStackPlus) {
        FStackMinus = ZeroVector3D;
        FStackPlus = ReadVector3D(stackPlus, "");
    }
    if (hasStackOffsSeq) {
        FStackOffsSeq = stackOffsSeq;
    }
    finish();
}

std::string TQvElement::GetParamStr(const std::string& Key, const std::string& Default) const {
    std::string v = ScanString(Key, FCParam);
    return v.empty() ? Default : v;
}

double TQvElement::GetParamFloat(const std::string& Key, double Default) const {
    return ScanFloat(Key, FCParam, Default);
}

int TQvElement::GetParamInt(const std::string& Key, int Default) const {
    return ScanInteger(Key, FCParam, Default);
}

bool TQvElement::GetParamBool(const std::string& Key, bool Default) const {
    return ScanBool(Key, FCParam, Default);
}

TQvProfile TQvElement::GetParamProfilByKey(const std::string& Key) const {
    const std::string text = GetParamStr(Key);
    const TQvProfile p = StrToQvProfile(text, apUnknown);
    QV_ASSERT_MSG(p != apUnknown, SafeFormat("%s: unbekanntes Profil \"%s\"", {ClassName(), text}));
    return p;
}

double TQvElement::GetParamRastermass() const {
    return QvProfileRastermass(GetParamProfil());
}

TQvAlign TQvElement::GetParamAlign(const std::string& Key) const {
    return StrToQvAlign(GetParamStr(Key));
}

std::string TQvElement::OnGetAdditionalQvParams() {
    return FWrlName.empty() ? std::string() : SafeFormat("Wrl=\"%s\"", {FWrlName});
}

void TQvElement::ExecuteAdditionalQvParams(const std::string& CParam) {
    FCParam = CParam;
    OnExecuteAdditionalQvParams();
}

void TQvElement::GetKolbrinSetStripParams(TQvElement& Pin, TStringList& ResSL) {
    ResSL.Clear();
    TCoordSystem3D cs;
    MatrixToCoordSystem(MultiplyMatrix(Pin.TM(), TMI()), cs);
    OnGetKolbrinSetStripParams(ResSL, cs);
}

std::string TQvElement::SaveToString() {
    return ClassName() + "|tag id color|" + TransformSeq() + "|" + OnSaveToString();
}

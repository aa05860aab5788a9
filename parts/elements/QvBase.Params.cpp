// Creation of elements from parameter texts, the parameter accessors, the additional
// parameters and the one-line element text.
#include "QvBase.h"

#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysWin.Scan.h"

namespace {
// A lower unit's refusal of a value read from the creation text (a polygon beyond the stream
// limit, say) is the element's minor error: the part is not built, the design's others are.
TQvElement::eMinor AsElementError(const TQvElement& Element, const EMinorBase& E) {
    return TQvElement::eMinor(SafeFormat("%s: %s", {Element.ClassName(), std::string(E.what())}));
}

// A creation step whose failure, of whatever kind, first gives the element its error hook.
template <class TStep, class TOnError>
void RunCreationStep(const TQvElement& Element, TStep&& Step, TOnError&& OnError) {
    try {
        Step();
    } catch (const TQvElement::eMinor&) {
        OnError();
        throw;
    } catch (const EMinorBase& e) {
        OnError();
        throw AsElementError(Element, e);
    } catch (...) {
        OnError();
        throw;
    }
}
} // namespace

std::unique_ptr<TQvElement> TQvElement::CreateByParam(TClass Cls, const std::string& CParam) {
    QV_ASSERT(Cls && Cls->InheritsFrom(StaticClass()));
    std::unique_ptr<TQvElement> e(static_cast<TQvElement*>(Cls->Create().release()));
    e->ReadCParam(CParam);
    return e;
}

std::unique_ptr<TQvElement> TQvElement::CreateByClassName(std::string_view ClassName,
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
    RunCreationStep(
        *this, [this] { OnCreateByParam(); }, [this] { OnCreateByParamError(); });
}

void TQvElement::AfterCreateByParam() {
    RunCreationStep(
        *this, [this] { OnAfterCreateByParam(); }, [this] { OnAfterCreateByParamError(); });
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

// What the base reader read and decided; logged at its end.
struct TQvElement::TBaseParams {
    std::string Bez, Par;
    TQvProfile Profil = apNone;
    double L = 0, B = 0, H = 0;
    bool VZero = false;
    int Res = 0;
};

void TQvElement::OnCreateByParam() {
    QV_ASSERT_MSG(!IsContainer(), "TQvElement.OnCreateByParam: a container reads its own");
    TBaseParams q;
    q.Profil = FProfil;
    q.Bez = GetParamStr("Bez=");
    q.Par = GetParamStr("Par=");
    q.L = GetParamFloat("L", 0);
    q.B = GetParamFloat("B", 0);
    q.H = GetParamFloat("H", 0);
    q.VZero = std::abs(q.L * q.B * q.H) <= 1e-6;
    if (q.Profil == apNone) {
        // The profile comes from a file: an unknown one is the file's fault, not a broken rule.
        const std::string text = GetParamStr("Profil=");
        q.Profil = StrToQvProfile(text, apUnknown);
        if (q.Profil == apUnknown) {
            throw eMinor(SafeFormat("%s: unbekanntes Profil \"%s\"", {ClassName(), text}));
        }
    }
    if (q.VZero) {
        const double d = std::max(QvProfileRastermass(q.Profil), 10.0);
        for (double* v : {&q.L, &q.B, &q.H}) {
            if (IsNearZero(*v, 1e-6)) {
                *v = d;
            }
        }
    }
    try {
        InitByBaseParams(q);
    } catch (...) {
        LogBaseParams(q);
        throw;
    }
    ApplyStackKeys();
    LogBaseParams(q);
}

void TQvElement::InitByBaseParams(TBaseParams& Q) {
    std::string flex;
    if (TryScanString("FlexDim=", FCParam, flex)) {
        InitFlexDim(Q.Bez, Q.Profil, ReadVector3D(flex, "C"), ReadVector3D(flex, "D"));
        Q.Res = 1;
    } else if (!Q.Par.empty()) {
        InitByPar(Q);
    } else {
        InitLWH("", Q.Profil, Q.L, Q.B, Q.H);
        if (Q.VZero) {
            FStackPlus = ZeroVector3D;
        }
        Q.Res = 2;
    }
}

// The diameter forms of "Par=": D with H, L or a plain number, D alone, DX, M, or none.
void TQvElement::InitByPar(TBaseParams& Q) {
    double d = 0, x = 0, v = 0;
    const int pair = TScan::TryScanValuePair("D", "X", Q.Par, d, x);
    auto sym = [&](double Dia, double H, int Res, bool Sized) {
        InitXYSym("", Q.Profil, Dia, Dia, H);
        Q.Res = Res;
        Q.VZero = Q.VZero && !Sized;
    };
    if (pair == 1) {
        if (TryScanFloat("H", Q.Par, v)) {
            sym(d, v, 3, true);
        } else if (TryScanFloat("L", Q.Par, v)) {
            sym(d, v, 4, true);
        } else if (TryNumberAfterBlank(Q.Par, v)) {
            sym(d, v, 5, true);
        } else {
            sym(d, Q.H, 6, false);
        }
    } else if (pair == 3) {
        sym(d, x, 7, true);
    } else if (TryScanFloat("M", Q.Par, v)) {
        sym(v, Q.H, 8, false);
    } else {
        InitLWH("", Q.Profil, Q.L, Q.B, Q.H);
        Q.Res = 0;
    }
}

// The stacking keys go in after the initialiser, which sets StackPlus itself.
void TQvElement::ApplyStackKeys() {
    std::string text;
    if (TryScanString("StackPlus=", FCParam, text)) {
        FStackMinus = ZeroVector3D;
        FStackPlus = ReadVector3D(text, "");
    }
    if (TryScanString("StackOffsSeq=", FCParam, text)) {
        FStackOffsSeq = text;
    }
}

void TQvElement::LogBaseParams(const TBaseParams& Q) {
    SetTag(tgHasError, Q.VZero);
    GlobalLogger().Add(lcInfo,
                       "%s ClassName=%s IdCreate=%0.4d Res=%d Profil=%s Bez=\"%s\" Par=\"%s\" "
                       "vZero=%s L=%s B=%s H=%s",
                       {"TQvElement.OnCreateByParam", ClassName(), IdCreate(), Q.Res,
                        TEnum<TQvProfile>::Name(Q.Profil), Q.Bez, Q.Par, BoolVarToStr(Q.VZero),
                        FloatToStrDec3(Q.L), FloatToStrDec3(Q.B), FloatToStrDec3(Q.H)});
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
    // The text comes from element lines and the article database.
    if (p == apUnknown) {
        throw eMinor(SafeFormat("%s: unbekanntes Profil \"%s\"", {ClassName(), text}));
    }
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

// Variators, the variable molecules and the unit's start.
#include "QvIndicons.h"

#include <cmath>

#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysRtti.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

// Holds adjustable shifts and turns as stack elements and turns each value into the matrix that
// element adds to the stack. A new value normally passes limits and grid in SetValue and ends in
// SetValueLinear, which stores it and reports the change; turns are reduced to a smaller angle
// before that. The list functions and the molecules read the values back as text for messages and
// for the ini file. Kin molecules also number their parts and derive three angles from the stack
// reference. QvIndiconsInitialize registers the classes and then the unit.
QV_RTTI_CLASS(QvIndicons, TQvVariator) {}
QV_RTTI_CLASS(QvIndicons, TQvVariatorTranslate) {}
QV_RTTI_CLASS(QvIndicons, TQvVariatorTranslateX) {}
QV_RTTI_CLASS(QvIndicons, TQvVariatorTranslateY) {}
QV_RTTI_CLASS(QvIndicons, TQvVariatorTranslateZ) {}
QV_RTTI_CLASS(QvIndicons, TQvVariatorRotate) {}
QV_RTTI_CLASS(QvIndicons, TQvVariatorRotateX) {}
QV_RTTI_CLASS(QvIndicons, TQvVariatorRotateY) {}
QV_RTTI_CLASS(QvIndicons, TQvVariatorRotateZ) {}
QV_RTTI_CLASS(QvIndicons, TQvVarMolecule) {}
QV_RTTI_CLASS(QvIndicons, TQvDynMolecule) {}
QV_RTTI_CLASS(QvIndicons, TQvKinMolecule) {}
QV_RTTI_CLASS(QvIndicons, TQvEigenrotation) {}

void RegisterQvIndiconsOperators();
void RegisterQvIndiconsData();

void QvIndiconsInitialize() {
    // These thirteen classes match the QV_RTTI_CLASS entries at the top; a class added to one list
    // belongs in the other too.
    RegisterRttiTypes<TQvVariator, TQvVariatorTranslate, TQvVariatorTranslateX,
                      TQvVariatorTranslateY, TQvVariatorTranslateZ, TQvVariatorRotate,
                      TQvVariatorRotateX, TQvVariatorRotateY, TQvVariatorRotateZ, TQvVarMolecule,
                      TQvDynMolecule, TQvKinMolecule, TQvEigenrotation>();
    RegisterQvIndiconsData();
    RegisterQvIndiconsOperators();
    TSysClassMgr<>::RegisterUnit("QvIndicons");
}

void QvIndiconsFinalize() {}

// ---- TQvVariator ----

TQvVariator::TQvVariator() {
    TagAsVariator();
}

TQvVariator::TQvVariator(const std::string& Name, double Min, double Max, double Default,
                         double Step) {
    // Init runs inside the base constructor here, so its SetValue call resolves to TQvVariator's
    // own version. The angle reduction of TQvVariatorRotate takes part when Init is called on a
    // finished object.
    Init(Name, Min, Max, Default, Step);
    TagAsVariator();
}

void TQvVariator::TagAsVariator() {
    SetTag(tgNoWrite);
    SetTag(tgNoCollision);
    SetTag(tgUnsichtbar);
    SetTag(tgNoVerbinder);
    SetDrawMode(dmNone);
}

void TQvVariator::Init(const std::string& Name, double Min, double Max, double Default,
                       double Step) {
    TQvElement::Init(Name, apNone, true);
    SetDrawMode(dmNone);
    FMinValue = Min;
    FMaxValue = Max;
    // Two zero limits mean no limits at all; a range such as 0 to 3 or -30 to 0 switches the
    // clamping on.
    FMinMax = Min != 0 || Max != 0;
    // A negative Step carries two facts: -2.5 gives a step of 2.5 and makes 2.5 the grid for
    // SetValue.
    FStepFixed = Step < 0;
    FStepDefault = std::fabs(Step);
    // A Step of 0 picks its width from the range: 0 to 3 gives 1, while 0 to 100 or no range gives
    // 5.
    if (FStepDefault == 0) {
        const double span = Max - Min;
        FStepDefault = span == 0 || span >= 5 ? 5 : 1;
    }
    FStep = FStepDefault;
    SetValue(Default);
}

namespace {
// |X| to the nearest multiple of Grid, the sign kept.
double SnapAbs(double X, double Grid) {
    // With Grid 2.5, an X of -6 is 2.4 grid widths, rounded to 2, so the result is -5.
    const double a = static_cast<double>(RoundHalfAway(std::fabs(X) / Grid)) * Grid;
    return X < 0 ? -a : a;
}
} // namespace

void TQvVariator::SetValue(double X) {
    if (FMinMax) {
        X = std::max(X, FMinValue);
        X = std::min(X, FMaxValue);
    }
    if (FStepFixed && FStepDefault > 0) {
        X = SnapAbs(X, FStepDefault);
    }
    SetValueLinear(X);
}

void TQvVariator::SetValueLinear(double X) {
    // A change below 1e-6 is dropped without an event, so setting the present value again does not
    // set off the handler.
    if (std::fabs(X - FValue) < 1e-6) {
        return;
    }
    FValue = X;
    if (FOnChange) {
        FOnChange(this);
    }
}

void TQvVariator::AddStep(int Sign) {
    // Finds the fewest decimals, 1 to 5, that hold the step exactly, and rounds the sum to them so
    // binary remainders do not pile up over many steps. A step of 0.25 gives d = 2; a step with
    // more decimals keeps 6.
    int d = 6;
    for (int i = 1; i <= 5; ++i) {
        if (RoundToDecimals(FStep, i) == FStep) {
            d = i;
            break;
        }
    }
    SetValue(RoundToDecimals(FValue + Sign * FStep, d));
}

void TQvVariator::SetStep(double X) {
    FStep = FStepFixed && FStepDefault > 0 ? SnapAbs(X, FStepDefault) : X;
}

bool TQvVariator::Fixed() const {
    return FFixedManu || FFixedCalc || FFixedTemp || FFixedSecondary != fsmNone ||
           Tagged(tgLocked) || Tagged(tgTempLocked);
}

std::string TQvVariator::Text(int Genauigkeit, bool Mass) const {
    // The calculated mark wins over the temporary one. The other reasons for being fixed leave no
    // trace in this text.
    const std::string fmt = FFixedCalc ? "[%s%s]" : FFixedTemp ? "(%s%s)" : "%s%s";
    return SafeFormat(fmt, {FloatToStrTrim(FValue, Genauigkeit), Mass ? Masseinheit() : ""});
}

bool TQvVariator::CanChangeValueTo(double V) const {
    if (FMinValue == 0 && FMaxValue == 0) {
        return true;
    }
    // The margin lets a computed value through that misses a limit by mere rounding.
    return FMinValue - 1e-6 <= V && V <= FMaxValue + 1e-6;
}

bool TQvVariator::CheckAndSetFixedValue(const std::string& Key, const std::string& Params) {
    double v = 0;
    if (!TryScanFloat(Key, Params, v)) {
        return false;
    }
    // The number still goes through limits and grid, so the value locked in can differ from the
    // one in Params.
    SetValue(v);
    SetTag(tgLocked);
    return true;
}

void TQvVariator::ForceValueStepwiseIntoRange(double Step, double Min, double Max) {
    QV_ASSERT_MSG(Step > 0, "TQvVariator.ForceValueStepwiseIntoRange: step not above 0");
    // A zero, negative or NaN step would keep the loops below from ending.
    if (!(Step > 0)) {
        return;
    }
    // With a step of 360 and a range of -180 to 180, -190 becomes 170. The downward loop comes
    // second, so Max holds at the end even if the range is narrower than the step.
    while (Min > FValue) {
        FValue += Step;
    }
    while (Max < FValue) {
        FValue -= Step;
    }
}

void TQvVariator::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvElement::AssignFrom(Base, NewName);
    const auto& s = static_cast<const TQvVariator&>(Base);
    // The value goes straight into the field, so copying sets off no change event. The handler,
    // saved value, delta and secondary mode are not taken from the source here.
    FValue = s.FValue;
    FMinMax = s.FMinMax;
    FMinValue = s.FMinValue;
    FMaxValue = s.FMaxValue;
    FFixedCalc = s.FFixedCalc;
    FFixedManu = s.FFixedManu;
    FFixedTemp = s.FFixedTemp;
    FStep = s.FStep;
    FStepDefault = s.FStepDefault;
    FStepFixed = s.FStepFixed;
    SetDrawMode(dmNone);
}

std::string TQvVariator::OnGetAdditionalQvParams() {
    // OnExecuteAdditionalQvParams reads these keys back, so the two methods must change together.
    return TrimBlanks(TQvElement::OnGetAdditionalQvParams() + " " +
                      SafeFormat("Value=%s Fixed=%s",
                                 {FloatToStrTrim(FValue, 6), FFixedManu ? "True" : "False"}));
}

void TQvVariator::OnExecuteAdditionalQvParams() {
    TQvElement::OnExecuteAdditionalQvParams();
    // The stored number skips limits and grid, which these parameters do not carry, and so comes
    // back as written. A missing key gives 0.
    SetValueLinear(GetParamFloat("Value=", 0));
    FFixedManu = GetParamBool("Fixed=", false);
}

TMatrix TQvVariatorTranslateX::GetStackTM() {
    // The stack gets the opposite of the value: 10 moves by -10 along X. The Y, Z and turning
    // variators follow the same sign rule.
    return TranslationMatrixXYZ(-Value(), 0, 0);
}
TMatrix TQvVariatorTranslateY::GetStackTM() {
    return TranslationMatrixXYZ(0, -Value(), 0);
}
TMatrix TQvVariatorTranslateZ::GetStackTM() {
    return TranslationMatrixXYZ(0, 0, -Value());
}

void TQvVariatorRotate::SetValue(double X) {
    // Reducing comes before the limits: 350 with limits of -45 and 45 becomes -10, where clamping
    // first would give 45.
    X = FloatModSigned(X, 360);
    if (X > 180) {
        X -= 360;
    }
    TQvVariator::SetValue(X);
}

namespace {
TMatrix AxisTurn(int Axis, double Deg) {
    const double r = -Deg * M_PI / 180;
    const double s = std::sin(r), c = std::cos(r);
    switch (Axis) {
    case 0:
        return RotationMatrixXSinCos(s, c);
    case 1:
        return RotationMatrixYSinCos(s, c);
    default:
        return RotationMatrixZSinCos(s, c);
    }
}
} // namespace

TMatrix TQvVariatorRotateX::GetStackTM() {
    return AxisTurn(0, Value());
}
TMatrix TQvVariatorRotateY::GetStackTM() {
    return AxisTurn(1, Value());
}
TMatrix TQvVariatorRotateZ::GetStackTM() {
    return AxisTurn(2, Value());
}

// ---- Lists of variators ----

std::unique_ptr<TQvVariatorList> UnfixedVariators(const TQvVariatorList& List) {
    auto r = std::make_unique<TQvVariatorList>();
    for (TQvVariator* v : List) {
        if (!v->Fixed()) {
            r->push_back(v);
        }
    }
    return r;
}

std::string VariatorsInfoText(const TQvVariatorList& List) {
    std::string r;
    for (TQvVariator* v : List) {
        if (v->Tagged(tgLocked)) {
            continue;
        }
        if (!r.empty()) {
            r += '\r';
        }
        r += SafeFormat("%s = %s", {v->Name(), v->Text(3, true)});
    }
    return r;
}

std::string VariatorsStateText(const TQvVariatorList& List, bool SkipFixed) {
    std::string r;
    for (TQvVariator* v : List) {
        std::string mark;
        if (v->Fixed()) {
            if (SkipFixed) {
                continue;
            }
            // A manually fixed and locked shift A at 5 is written as #MtgL#A=5mm; a variator fixed
            // solely by its secondary mode gets the empty mark ##.
            mark = "#";
            mark += v->FixedTemp() ? "T" : "";
            mark += v->FixedCalc() ? "C" : "";
            mark += v->FixedManu() ? "M" : "";
            mark += v->Tagged(tgLocked) ? "tgL" : "";
            mark += v->Tagged(tgTempLocked) ? "tgT" : "";
            mark += "#";
        }
        if (!r.empty()) {
            r += ';';
        }
        r += SafeFormat("%s%s=%s", {mark, v->Name(), v->Text(6, true)});
    }
    return r;
}

// ---- Variable molecules ----

TQvVarMolecule::TQvVarMolecule() {
    SetTag(tgMolecule);
}

TQvVarMolecule::TQvVarMolecule(const std::string& Name, TQvProfile Profil, bool Persistent)
    : TQvStackContainer(Name, Profil, Persistent) {
    SetTag(tgMolecule);
}

void TQvVarMolecule::SetSelectedInt(std::int16_t Value, bool Recursive) {
    if (Value != 1 || Recursive) {
        TQvStackContainer::SetSelectedInt(Value, Recursive);
        return;
    }
    // A plain selection is split: the molecule itself gets 2, and its last child that is neither
    // variator nor dummy gets 1.
    TQvStackContainer::SetSelectedInt(2, false);
    for (int i = Count() - 1; i >= 0; --i) {
        TQvElement* e = GetElement(i);
        if (e && !dynamic_cast<TQvVariator*>(e) && !e->IsDummy()) {
            e->SetSelectedInt(1, false);
            return;
        }
    }
}

void TQvVarMolecule::WriteVariators(TSysIniFile& File) {
    const std::string s = QvWriteSection(*this);
    auto l = TQvVariatorList::CreateFrom(*this, true);
    File.WriteInteger(s, "VN", static_cast<int>(l->size()));
    int n = 0;
    for (TQvVariator* v : *l) {
        ++n;
        File.WriteString(s, "V" + IntToStr(n), v->Name() + "=" + v->Text(3, true));
    }
}

TQvDynMolecule::TQvDynMolecule() {
    AdjustTags();
}

TQvDynMolecule::TQvDynMolecule(const std::string& Name, TQvProfile Profil, bool Persistent)
    : TQvVarMolecule(Name, Profil, Persistent) {
    AdjustTags();
}

void TQvDynMolecule::AdjustTags() {
    QV_ASSERT_MSG(Tagged(tgMolecule), "TQvDynMolecule: tgMolecule not set by the base");
    SetTag(tgNoWriteExpand);
    SetTag(tgNoSubtree);
    ClrTag(tgMolecule);
}

namespace {
std::string VectorText(const TVector3D& V) {
    return FloatToStrDec3(V[0]) + " " + FloatToStrDec3(V[1]) + " " + FloatToStrDec3(V[2]);
}
} // namespace

void TQvDynMolecule::DoWrite(TSysIniFile& File) {
    WriteTyp(File, "MDyn");
    TQvElement* placed = nullptr;
    // Searching from the end, the last child that is neither variator nor dummy supplies the
    // matrices. One such child is expected; with none, just the type and the variators are
    // written.
    for (int i = Count() - 1; i >= 0; --i) {
        TQvElement* e = GetElement(i);
        if (!e || dynamic_cast<TQvVariator*>(e) || e->IsDummy()) {
            continue;
        }
        QV_ASSERT_MSG(placed == nullptr, "TQvDynMolecule.DoWrite: more than one placed child");
        if (!placed) {
            placed = e;
        }
    }
    if (placed) {
        const std::string s = QvWriteSection(*this);
        File.WriteString(s, "TM", MatrixToText(placed->TM()));
        File.WriteString(s, "Center", VectorText(placed->Center()));
        File.WriteString(s, "CTra", MatrixToText(placed->CatiaTM()));
    }
    WriteVariators(File);
}

TQvKinMolecule::TQvKinMolecule() {
    QV_ASSERT_MSG(Tagged(tgMolecule), "TQvKinMolecule: tgMolecule not set by the base");
    ClrTag(tgMolecule);
}

TQvKinMolecule::TQvKinMolecule(const std::string& Name, TQvProfile Profil, bool Persistent)
    : TQvVarMolecule(Name, Profil, Persistent) {
    QV_ASSERT_MSG(Tagged(tgMolecule), "TQvKinMolecule: tgMolecule not set by the base");
    ClrTag(tgMolecule);
}

void TQvKinMolecule::DoWrite(TSysIniFile& File) {
    WriteTyp(File, "MKin");
    WriteVariators(File);
}

void TQvKinMolecule::AssignRootAndSubArtNr(const std::string& Text) {
    TQvList<TQvElement> parts;
    parts.AddFrom(*this, TQvList<TQvElement>::TCondition([](TQvElement* e) {
        return e->Tagged(tgNeedsRootArtNr);
    }),
                  true);
    QV_ASSERT_MSG(parts.size() >= 2, "TQvKinMolecule.AssignRootAndSubArtNr: fewer than two parts");
    std::size_t pos = 0;
    auto nextToken = [&]() {
        while (pos < Text.size() && std::isspace(static_cast<unsigned char>(Text[pos]))) {
            ++pos;
        }
        const std::size_t b = pos;
        while (pos < Text.size() && !std::isspace(static_cast<unsigned char>(Text[pos]))) {
            ++pos;
        }
        return Text.substr(b, pos - b);
    };
    const int n = static_cast<int>(parts.size());
    for (int i = 0; i < n; ++i) {
        TQvElement* p = parts[static_cast<std::size_t>(i)];
        // A token is used up even if the part already has a number, so tokens stay matched to
        // parts by position. With base number A, text "B C" and three parts without numbers, the
        // parts get B, C and A__3.
        std::string sub = nextToken();
        if (sub.empty()) {
            sub = BaseArtNr() + "__" + IntToStr(i + 1);
        }
        if (p->BaseArtNr().empty()) {
            p->SetBaseArtNr(sub);
        }
        p->SetRootArtNr(BaseArtNr(), i == 0 ? subFirst : i == n - 1 ? subLast : subMid);
    }
}

namespace {
// Brings 270 to -90; both -180 and 180 stay as they are.
double AngleIntoHalfTurns(double Deg) {
    while (Deg > 180) {
        Deg -= 360;
    }
    while (Deg < -180) {
        Deg += 360;
    }
    return Deg;
}
double Round6(double X) {
    const double r = RoundToDecimals(X, 6);
    // A rounded -0.0 compares equal to 0 and is returned as a plain 0, which keeps a stray minus
    // sign out of printed angles.
    return r == 0 ? 0 : r;
}
} // namespace

void TQvKinMolecule::CalcDrehSchwenkAngles(double& Dreh, double& Schwenk, double& Eigen) {
    Dreh = Schwenk = Eigen = 0;
    QV_ASSERT_MSG(StackRef() != nullptr, "TQvKinMolecule.CalcDrehSchwenkAngles: no stack ref");
    if (!StackRef()) {
        return;
    }
    const TMatrix m = StackRef()->TM();
    TVector3D u = MatrixXAxis(m), w = MatrixZAxis(m);
    // The vector a is the direction of the alignment found for the Z axis. Turning a onto the
    // global Z carries u and w along, so the angles below are measured against that alignment.
    const TVector3D a = TQvAlignHelper::AsVector(TQvAlignHelper::FromVector(w));
    const TVector3D z{0, 0, 1};
    const double dot = std::clamp(DotProduct3D(a, z), -1.0, 1.0);
    TVector3D axis = CrossProduct3D(a, z);
    // With a pointing straight down the cross product vanishes and gives no axis, so X serves for
    // the half turn. The dot test keeps out the upright case, which needs no turn.
    if (dot < -0.5 && VectorLength(axis) < 1e-9) {
        axis = TVector3D{1, 0, 0};
    }
    if (VectorLength(axis) > 1e-9) {
        const double ang = std::acos(dot);
        u = RotateAroundAxis3D(u, axis, ang);
        w = RotateAroundAxis3D(w, axis, ang);
    }
    const double theta = std::acos(std::clamp(w[2], -1.0, 1.0));
    QV_ASSERT_MSG(theta >= 0, "TQvKinMolecule.CalcDrehSchwenkAngles: negative polar angle");
    const bool tilted = std::sin(theta) > 1e-9;
    // Without tilt, phi and psi would turn about the same axis, so phi stays 0 and psi takes the
    // whole turn.
    const double phi = tilted ? std::atan2(w[1], w[0]) : 0;
    double psi = 0;
    if (tilted) {
        // v is the Y axis. sin(theta) scales both atan2 arguments alike and drops out, which
        // leaves the turn about the tilted axis.
        const TVector3D v = CrossProduct3D(w, u);
        psi = std::atan2(v[2], -u[2]);
    } else {
        psi = std::atan2(u[1], u[0]) - phi;
    }
    const double deg = 180 / M_PI;
    // The half turn on phi and the sign change on theta together leave the axis pointing the same
    // way. With an upright, unturned reference phi, theta and psi are 0, and the results are 180,
    // 0 and 360.
    Dreh = Round6(AngleIntoHalfTurns(phi * deg + 180));
    Schwenk = Round6(-theta * deg);
    Eigen = Round6(AngleIntoHalfTurns(psi * deg + 180) + 180);
}

void TQvEigenrotation::Init(const std::string& Name, double RotDeg, double Offset,
                            bool WithVariator) {
    TQvElement::Init(Name, apNone, true);
    FRotDeg = RotDeg;
    FOffset = Offset;
    AddRef(new TQvDummy("Dummy-Oben", apNone, 0, 0, 0), -1);
    FRotVar = nullptr;
    if (WithVariator) {
        // Zero limits leave the turn unlimited, and the negative step puts it on a 2.5 degree
        // grid.
        auto* v = new TQvVariatorRotateZ("Eigen", 0, 0, 0, -2.5);
        v->SetTag(tgLocked);
        AddRef(v, -1);
        FRotVar = v;
    }
    auto* unten = new TQvDummy("Dummy-Unten", apNone, 0, 0, 0);
    if (Offset != 0) {
        // Shift, turn, shift back: the turn runs about a point moved by Offset in X and Y, not
        // about the stack axis. RotDeg 90 and Offset 25 give a sequence like X-25 Y-25 RZ90 X25
        // Y25.
        unten->SetStackOffsSeq(
            SafeFormat("X%0:s Y%0:s RZ%1:s X%2:s Y%2:s",
                       {FloatToStrDec3(-Offset), FloatToStrDec3(RotDeg), FloatToStrDec3(Offset)}));
    } else {
        unten->SetStackOffsSeq(SafeFormat("RZ%s", {FloatToStrDec3(RotDeg)}));
    }
    AddRef(unten, -1);
}

void TQvEigenrotation::OnCreateByParam() {
    TQvKinMolecule::OnCreateByParam();
    const std::string par = GetParamStr("Par=");
    Init(TranslateText("Eigenrotation"), ScanFloat("RZ", par, 0), ScanFloat("TXY", par, 0),
         GetParamBool("Var=", false));
}

std::string QvReverseStackVariatorName(TQvVariatorClass Cls, const std::string& StackClassName) {
    const std::string cn = Cls ? Cls->Name() : std::string();
    std::string axis = cn.empty() ? std::string() : cn.substr(cn.size() - 1);
    if (Cls && Cls->InheritsFrom(TQvVariatorRotate::StaticClass())) {
        // For a stack class named TQvStand, TQvVariatorRotateZ gives RZ-Stand and
        // TQvVariatorTranslateX gives X-Stand.
        axis = "R" + axis;
    }
    return SafeFormat("%s-%s", {axis, StackClassName.size() > 3 ? StackClassName.substr(3) : ""});
}

// Transformation sequences: the readable text form of placement matrices ("RX90 RZ90 X10").
#include "SysTMS.h"

#include <cmath>

#include "SysRtti.h"

// Converts between 4x4 matrices, lists of elementary transform items and their text. Text is split
// into tokens that become items, and TM multiplies the items' matrices from left to right, so the
// first item acts on a point first. The way back decomposes a matrix into one value per transform
// type and then drops the neutral ones. List changes are reported through Changed, which stays
// quiet while an update is open, so each BeginUpdate needs its EndUpdate even when an exception
// passes. The last functions express an orientation as tilt, azimuth and roll, using the same
// decomposition.
QV_RTTI_CLASS(SysTMS, TTransformItem) {}
QV_RTTI_CLASS(SysTMS, TTransformSeq) {}

namespace {

struct TTransTypeInfo {
    std::string_view Code;
    std::string_view Name;
};

// Indexed by the TTransType value, so the rows must keep the order of the enumeration. The range
// tests below and the axis offsets such as t - ttScaleX rely on the same order.
constexpr TTransTypeInfo TransTypeInfos[TransTypeCount] = {
    {"SX", "ttScaleX"},       {"SY", "ttScaleY"},       {"SZ", "ttScaleZ"},
    {"SYX", "ttShearYX"},     {"SZX", "ttShearZX"},     {"SZY", "ttShearZY"},
    {"RX", "ttRotateX"},      {"RY", "ttRotateY"},      {"RZ", "ttRotateZ"},
    {"X", "ttTranslateX"},    {"Y", "ttTranslateY"},    {"Z", "ttTranslateZ"},
    {"PX", "ttPerspectiveX"}, {"PY", "ttPerspectiveY"}, {"PZ", "ttPerspectiveZ"},
    {"PW", "ttPerspectiveW"},
};

bool IsScale(TTransType T) {
    return T <= ttScaleZ;
}
bool IsShear(TTransType T) {
    return T >= ttShearYX && T <= ttShearZY;
}
bool IsRotation(TTransType T) {
    return T >= ttRotateX && T <= ttRotateZ;
}
bool IsTranslation(TTransType T) {
    return T >= ttTranslateX && T <= ttTranslateZ;
}

// Sine and cosine of a sequence rotation, exact at multiples of 90 degrees.
double SnapUnitValue(double V) {
    // The sine of 180 degrees comes out near 1e-16, not 0, and such residues would spread through
    // the matrix products. Near 1 the cosine is flat, so it already snaps for angles below about
    // 0.008 degrees, while the sine keeps its value there.
    if (IsNearZero(V, 1e-8)) {
        return 0;
    }
    if (IsNearOne(V, 1e-8)) {
        return 1;
    }
    if (IsNearZero(V + 1, 1e-8)) {
        return -1;
    }
    return V;
}

// The result lies strictly between -360 and 360 and keeps its sign: 450 becomes 90, -450 becomes
// -90 and 360 becomes 0.
double NormalizeRotation(double V) {
    if (std::fabs(V) >= 3600) {
        return std::fmod(V, 360); // a bounded loop; the subtractions below would take ages
    }
    while (V >= 360) {
        V -= 360;
    }
    while (V <= -360) {
        V += 360;
    }
    return V;
}

TMatrix ItemMatrix(const TTransformItem& Item) {
    TTransType t = Item.Trans;
    double v = Item.Value;
    if (IsScale(t)) {
        TVector3D s{1, 1, 1};
        s[t - ttScaleX] = v;
        return ScaleMatrixV(s);
    }
    if (IsShear(t)) {
        return t == ttShearYX   ? ShearMatrixYX(v)
               : t == ttShearZX ? ShearMatrixZX(v)
                                : ShearMatrixZY(v);
    }
    if (IsRotation(t)) {
        double r = v * DegToRadFactor;
        double s = SnapUnitValue(std::sin(r));
        double c = SnapUnitValue(std::cos(r));
        return t == ttRotateX   ? RotationMatrixXSinCos(s, c)
               : t == ttRotateY ? RotationMatrixYSinCos(s, c)
                                : RotationMatrixZSinCos(s, c);
    }
    if (IsTranslation(t)) {
        TVector3D d{0, 0, 0};
        d[t - ttTranslateX] = v;
        return TranslationMatrixV(d);
    }
    // Perspective items have no matrix here and end at this assertion.
    QV_ASSERT_MSG(false, SafeFormat("transform item \"%s\" not supported", {TransTypeName(t)}));
    return IdentityMatrix;
}

} // namespace

std::string_view TransTypeCode(TTransType T) {
    return TransTypeInfos[T].Code;
}
std::string_view TransTypeName(TTransType T) {
    return TransTypeInfos[T].Name;
}

// ---- TTransformItem ----

std::string TTransformItem::Text() const {
    std::string value = FloatToStrTrimmed(Value, 6);
    switch (Item) {
    case tiTransform:
        // The neutral test looks at the formatted text, so a value that differs from 1 or 0 only
        // beyond the printed digits is left out too.
        if (value == (IsScale(Trans) ? "1" : "0")) {
            return "";
        }
        return std::string(TransTypeCode(Trans)) + value;
    case tiSplit:
        return "|";
    case tiCall:
        return value == "-1" ? "" : "C" + value;
    case tiNone:
        break;
    }
    return "";
}

// Letters and number characters are collected separately and other characters are skipped, so
// "rz-90" gives the code RZ and the value -90. An exponent is not understood: in "X1e3" the e
// joins the code, and XE matches nothing.
void TTransformItem::SetText(std::string_view S) {
    std::string number;
    std::string code;
    for (std::size_t i = 0; i < S.size(); ++i) {
        char c = S[i];
        if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            number += c;
        } else if (c >= 'a' && c <= 'z') {
            code += static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            code += c;
        } else if (c == '|') {
            QV_ASSERT_MSG(i == 0, "\"|\" inside a transformation item");
            code += c;
        }
    }
    // A code without a number gets the value 0.
    Value = number.empty() ? 0 : StrToFloatDotDef(number, false, 0);
    Item = tiTransform;
    if (code == "C") {
        Item = tiCall;
        return;
    }
    if (code == "|") {
        Item = tiSplit;
        return;
    }
    // Stops before the perspective codes, so a text such as "PX5" ends as tiNone and
    // SetItemsFromText drops it.
    for (int t = 0; t < ttPerspectiveX; ++t) {
        if (code == TransTypeInfos[t].Code) {
            Trans = static_cast<TTransType>(t);
            return;
        }
    }
    Item = tiNone;
}

// ---- TTransformSeq ----

TTransformSeq::TTransformSeq(const TMatrix& M) {
    SetTM(M);
}
TTransformSeq::TTransformSeq(std::string_view Seq) {
    SetText(Seq);
}

TTransformItem& TTransformSeq::Items(int I) {
    QV_ASSERT(I >= 0 && I < Count());
    return *FItems[static_cast<std::size_t>(I)];
}
const TTransformItem& TTransformSeq::Items(int I) const {
    QV_ASSERT(I >= 0 && I < Count());
    return *FItems[static_cast<std::size_t>(I)];
}
void TTransformSeq::SetItems(int I, std::unique_ptr<TTransformItem> Item) {
    QV_ASSERT(I >= 0 && I < Count() && Item);
    FItems[static_cast<std::size_t>(I)] = std::move(Item);
    Changed();
}

void TTransformSeq::Changed() {
    if (FUpdateCount == 0 && OnChange) {
        OnChange(*this);
    }
}
// Closing the outermost update notifies once, whether or not anything changed in between.
void TTransformSeq::EndUpdate() {
    if (--FUpdateCount == 0) {
        Changed();
    }
}

// Clearing an empty sequence notifies nobody.
void TTransformSeq::Clear() {
    if (FItems.empty()) {
        return;
    }
    FItems.clear();
    Changed();
}
void TTransformSeq::Delete(int I) {
    QV_ASSERT(I >= 0 && I < Count());
    FItems.erase(FItems.begin() + I);
    Changed();
}
void TTransformSeq::InsertItem(int I, std::unique_ptr<TTransformItem> Item) {
    QV_ASSERT(I >= 0 && I <= Count());
    FItems.insert(FItems.begin() + I, std::move(Item));
    Changed();
}
void TTransformSeq::Insert(int I, TTransType T, double V) {
    InsertItem(I, std::make_unique<TTransformItem>(T, V));
}
void TTransformSeq::Add(TTransType T, double V) {
    Insert(Count(), T, V);
}
// Placed in front, the new item acts before the present ones.
void TTransformSeq::AddReverse(TTransType T, double V) {
    Insert(0, T, V);
}

void TTransformSeq::SetItemsFromText(std::string_view S, bool Reverse) {
    BeginUpdate();
    try {
        Clear();
        std::string rest;
        for (char c : S) {
            // A split needs no blanks around it in the input: "X10|RZ90" becomes "X10 | RZ90" and
            // yields three items.
            if (c == '|') {
                rest += " | ";
            } else {
                rest += c;
            }
        }
        while (!rest.empty()) {
            auto item = std::make_unique<TTransformItem>();
            if (rest[0] == '|') {
                item->SetText("|");
                rest = Trim(std::string_view(rest).substr(1));
            } else {
                item->SetText(NextToken(rest, rest, 0));
            }
            if (item->Item != tiNone) {
                // Inserting each item at the front reverses the order without a second pass.
                InsertItem(Reverse ? 0 : Count(), std::move(item));
            }
        }
    } catch (...) {
        // Without this the update count would stay raised and the sequence would never notify
        // again. Items read before the exception remain.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TTransformSeq::SetText(std::string_view S) {
    SetItemsFromText(S, false);
}
void TTransformSeq::SetReverseText(std::string_view S) {
    SetItemsFromText(S, true);
}

std::string TTransformSeq::JoinTexts(bool Reverse) const {
    std::string r;
    for (int k = 0; k < Count(); ++k) {
        std::string t = Items(Reverse ? Count() - 1 - k : k).Text();
        if (!t.empty()) {
            AppendWithBlank(r, t);
        }
    }
    return r;
}
std::string TTransformSeq::Text() const {
    return JoinTexts(false);
}
std::string TTransformSeq::ReverseText() const {
    return JoinTexts(true);
}

// Example: "X10 RZ90" takes the origin to (10, 0, 0) and then to (0, 10, 0), while "RZ90 X10"
// takes it to (10, 0, 0).
TMatrix TTransformSeq::TM() const {
    TMatrix m = IdentityMatrix;
    for (const auto& item : FItems) {
        // Splits and calls add nothing to the matrix. A value near 0 is skipped for scales as
        // well, so "SX0" leaves the size as it is.
        if (item->Item != tiTransform || IsNearZero(item->Value, 1e-6)) {
            continue;
        }
        m = MultiplyMatrix(m, ItemMatrix(*item));
    }
    return m;
}

void TTransformSeq::SetTM(const TMatrix& M) {
    BeginUpdate();
    try {
        Clear();
        TTransformations tran;
        // When the matrix cannot be decomposed the sequence stays empty, and TM then returns the
        // identity.
        if (DecomposeMatrix(M, tran)) {
            // The enumeration order is also the order of application that DecomposeMatrix assumes:
            // scale, shear, rotate, translate. Adding the values in another order would rebuild a
            // different matrix.
            for (int t = 0; t < TransTypeCount; ++t) {
                double v = tran[t];
                if (IsRotation(static_cast<TTransType>(t))) {
                    v *= RadToDegFactor;
                }
                Add(static_cast<TTransType>(t), v);
            }
        }
        Optimize();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

namespace {

// Runs Action with the sequence's change callback taken off, and puts it back.
template <typename TAction> void Silently(TTransformSeq& Seq, TAction Action) {
    auto handler = std::move(Seq.OnChange);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    Seq.OnChange = nullptr;
    try {
        Action();
    } catch (...) {
        Seq.OnChange = std::move(handler);
        throw;
    }
    Seq.OnChange = std::move(handler);
}

} // namespace

void TTransformSeq::SetTextSilent(std::string_view S) {
    Silently(*this, [&] { SetText(S); });
}
void TTransformSeq::ClearSilent() {
    Silently(*this, [&] { Clear(); });
}

// Merges each item with later ones of its type, as long as nothing but commuting translations lies
// between them; splits and calls act as barriers. In "X10 Y5 X-10" the X values add up to 0 and
// only Y5 remains.
bool TTransformSeq::OptimizePass() {
    bool changed = false;
    int i = 0;
    while (i < Count()) {
        // The reference survives Delete(j) because the list holds pointers, and erasing one moves
        // the pointers but not the items.
        TTransformItem& a = Items(i);
        if (a.Item != tiTransform) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < Count() && Items(j).Item == tiTransform) {
            const TTransformItem& b = Items(j);
            if (b.Trans == a.Trans) {
                if (IsScale(a.Trans)) {
                    a.Value *= b.Value;
                } else {
                    a.Value += b.Value;
                }
                if (IsRotation(a.Trans)) {
                    a.Value = NormalizeRotation(a.Value);
                }
                Delete(j);
                changed = true;
            } else if (IsTranslation(a.Trans) && IsTranslation(b.Trans)) {
                ++j; // translations along different axes commute
            } else {
                break;
            }
        }
        // The comparison is exact, so a scale of 1.0000000001 stays in the list even if its text
        // is empty. After a deletion i stays put, as the next item has moved into its place.
        if ((IsScale(a.Trans) && a.Value == 1) || a.Value == 0) {
            Delete(i);
            changed = true;
        } else {
            ++i;
        }
    }
    return changed;
}

// Removing an item can make its neighbours adjacent: "RZ30 X10 X-10 RZ60" first becomes "RZ30
// RZ60" and only the next pass makes RZ90. The loop ends because each pass that returns true has
// deleted at least one item. Outside an open update, every deletion notifies.
void TTransformSeq::Optimize() {
    while (OptimizePass()) {
    }
}

// The trip through the matrix leaves at most one item per type, in the fixed order; splits and
// calls are lost.
void TTransformSeq::Normalize() {
    SetTM(TM());
}

void TTransformSeq::Invert() {
    QV_ASSERT_MSG(false, "noch nicht getestet");
    SetText(ReverseText());
    for (auto& item : FItems) {
        if (item->Item != tiTransform) {
            continue;
        }
        if (IsScale(item->Trans)) {
            item->Value = item->Value == 0 ? 0 : 1 / item->Value;
        } else {
            item->Value = -item->Value;
        }
    }
}

// ---- One-call conversions ----

std::string MatrixToTMSText(const TMatrix& M) {
    // DecomposeMatrix divides by M[15]. The identity gives an empty text, which
    // MatrixToTiltAzimuthRollRad uses as its test for equality.
    if (IsNearZero(M[15], 1e-6)) {
        return "invalid";
    }
    TTransformSeq seq(M);
    seq.Optimize();
    return seq.Text();
}

TMatrix TMSTextToMatrix(std::string_view S) {
    TTransformSeq seq(S);
    seq.Optimize();
    return seq.TM();
}

TMatrix TMSFormatToMatrix(std::string_view Fmt, TVarRecs Args) {
    return TMSTextToMatrix(SafeFormat(Fmt, Args));
}

// Entries 0 to 2 are the rotations about X, Y and Z in degrees, 3 to 5 the offsets. Scales and
// shears are dropped, and whatever Optimize removed stays 0.
std::array<double, 6> MatrixToAnglesAndOffset(const TMatrix& M) {
    std::array<double, 6> r{};
    TTransformSeq seq(M);
    seq.Optimize();
    for (int i = 0; i < seq.Count(); ++i) {
        const TTransformItem& item = seq.Items(i);
        if (item.Item == tiTransform && item.Trans >= ttRotateX && item.Trans <= ttTranslateZ) {
            r[item.Trans - ttRotateX] = item.Value;
        }
    }
    return r;
}

// Takes the matrix apart as scale, shear, rotation about X, Y and Z, then translation, with angles
// in radians. Returns false and leaves Tran untouched when M[15] is 0 or the matrix without its
// perspective column is singular.
bool DecomposeMatrix(const TMatrix& M, TTransformations& Tran) {
    TMatrix l = M;
    if (l[15] == 0) {
        return false;
    }
    double w = l[15];
    for (double& v : l) {
        v /= w;
    }
    TMatrix p = l;
    p[3] = p[7] = p[11] = 0;
    p[15] = 1;
    if (DeterminantMatrix(p) == 0) {
        return false;
    }
    Tran.fill(0);
    if (l[3] != 0 || l[7] != 0 || l[11] != 0) {
        TVector4D rhs{l[3], l[7], l[11], l[15]};
        InvertMatrixInPlace(p);
        TransposeMatrixInPlace(p);
        TVector4D persp = TransformVector4D(rhs, p);
        for (int i = 0; i < 4; ++i) {
            Tran[ttPerspectiveX + i] = persp[i];
        }
        l[3] = l[7] = l[11] = 0;
        l[15] = 1;
    }
    // Translation comes last in the sequence, so the bottom row holds it unchanged by rotation or
    // scale.
    for (int i = 0; i < 3; ++i) {
        Tran[ttTranslateX + i] = l[12 + i];
        l[12 + i] = 0;
    }
    TVector3D r0{l[0], l[1], l[2]};
    TVector3D r1{l[4], l[5], l[6]};
    TVector3D r2{l[8], l[9], l[10]};
    double s0 = NormalizeDoubles(r0);
    // Gram-Schmidt on the rows: each loses its share along the earlier axes, and that share
    // becomes the shear. With rows (2, 0, 0) and (3, 4, 0), h is 3, s1 is 4 and the shear 0.75; 4
    // * (0.75, 1, 0) gives back (3, 4, 0).
    double h = DotProduct3D(r0, r1);
    r1 = Combine2Vectors3D(1, r1, -h, r0);
    double s1 = NormalizeDoubles(r1);
    double h2 = DotProduct3D(r0, r2);
    r2 = Combine2Vectors3D(1, r2, -h2, r0);
    double h3 = DotProduct3D(r1, r2);
    r2 = Combine2Vectors3D(1, r2, -h3, r1);
    double s2 = NormalizeDoubles(r2);
    // Divided by the following scale itself, so that the sequence rebuilds the matrix.
    Tran[ttShearYX] = h / s1;
    Tran[ttShearZX] = h2 / s2;
    Tran[ttShearZY] = h3 / s2;
    Tran[ttScaleX] = s0;
    Tran[ttScaleY] = s1;
    Tran[ttScaleZ] = s2;
    // A negative triple product means a mirrored frame, which no rotation can produce. Flipping
    // both scales and axes leaves their products unchanged, so a mirror in X alone comes out as
    // three scales of -1 with a half turn about X.
    if (DotProduct3D(r0, CrossProduct3D(r1, r2)) < 0) {
        for (int i = ttScaleX; i <= ttScaleZ; ++i) {
            Tran[i] = -Tran[i];
        }
        r0 = NegateVector3D(r0);
        r1 = NegateVector3D(r1);
        r2 = NegateVector3D(r2);
    }
    Tran[ttRotateY] = std::asin(-r0[2]);
    // With Y at 90 or -90 degrees, X and Z turn about the same axis and only their combination is
    // defined, so Z is set to 0 and X takes the whole turn.
    if (r0[2] == -1) {
        Tran[ttRotateX] = std::atan2(r1[0], r1[1]);
        Tran[ttRotateZ] = 0;
    } else if (r0[2] == 1) {
        Tran[ttRotateX] = -std::atan2(r1[0], r1[1]);
        Tran[ttRotateZ] = 0;
    } else {
        // The cosine of the Y angle is positive here and cancels out of both quotients, so atan2
        // finds the right quadrant.
        Tran[ttRotateX] = std::atan2(r1[2], r2[2]);
        Tran[ttRotateZ] = std::atan2(r0[1], r0[0]);
    }
    return true;
}

// ---- Tilt, azimuth and roll ----

bool DirToTiltAzimuthRad(const TVector3D& Dir, double& Tilt, double& Azimuth, double& Roll) {
    TVector3D d = Dir;
    double l = NormalizeDoubles(d);
    // Tilt is measured from +Z: 0 along it, a quarter turn in the XY plane and a half turn along
    // -Z.
    Tilt = M_PI / 2 - std::atan2(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1]));
    Azimuth = std::atan2(d[1], d[0]);
    Roll = 0;
    return l > 1e-12;
}

// Roll turns about Z first, tilt then leans Z towards X, and azimuth swings it about Z. With tilt
// and azimuth both a quarter turn, Z goes to X and then to Y.
TMatrix TiltAzimuthRollToMatrix(double Tilt, double Azimuth, double Roll) {
    return MultiplyMatrix(
        MultiplyMatrix(RotationMatrixRad(UnitZ3D, Roll), RotationMatrixRad(UnitY3D, Tilt)),
        RotationMatrixRad(UnitZ3D, Azimuth));
}

bool MatrixToTiltAzimuthRollRad(const TMatrix& M, double& Tilt, double& Azimuth, double& Roll) {
    bool r = DirToTiltAzimuthRad(TransformDirection3D(UnitZ3D, M), Tilt, Azimuth, Roll);
    // Tilt and azimuth already account for the Z axis, so taking them out of M leaves a pure turn
    // about Z, the roll. The assertions below check that no X or Y rotation remains.
    TMatrix v = MultiplyByInverse(M, TiltAzimuthRollToMatrix(Tilt, Azimuth, 0));
    TTransformations tran;
    bool ok = DecomposeMatrix(v, tran);
    QV_ASSERT_MSG(ok, "MatrixToTiltAzimuthRoll: no decomposition");
    // Reached only if the assertion returns; Roll then keeps the 0 set by DirToTiltAzimuthRad.
    if (!ok) {
        return r;
    }
    Roll = tran[ttRotateZ];
    QV_ASSERT_MSG(
        IsNearZero(tran[ttRotateY], 1e-6),
        SafeFormat("Seq=%s RotY=%f", {MatrixToTMSText(v), tran[ttRotateY] * RadToDegFactor}));
    QV_ASSERT_MSG(
        IsNearZero(tran[ttRotateX], 1e-6),
        SafeFormat("Seq=%s RotX=%f", {MatrixToTMSText(v), tran[ttRotateX] * RadToDegFactor}));
    TMatrix check = TiltAzimuthRollToMatrix(Tilt, Azimuth, Roll);
    // An offset or a scale in M also makes this text non-empty, so in that case only the Z axes
    // have to agree.
    if (!MatrixToTMSText(MultiplyByInverse(check, M)).empty()) {
        QV_ASSERT_MSG(AngleDeg3D(TransformDirection3D(UnitZ3D, M),
                                 TransformDirection3D(UnitZ3D, check)) < 0.001,
                      "MatrixToTiltAzimuthRoll: Z axes differ");
    }
    return r;
}

// The angles are converted even when the result is false, which means that the Z axis of M had
// practically no length.
bool MatrixToTiltAzimuthRollDeg(const TMatrix& M, double& Tilt, double& Azimuth, double& Roll) {
    bool r = MatrixToTiltAzimuthRollRad(M, Tilt, Azimuth, Roll);
    Tilt *= RadToDegFactor;
    Azimuth *= RadToDegFactor;
    Roll *= RadToDegFactor;
    return r;
}

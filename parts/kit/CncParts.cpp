// The CNC base system. A base is built top down: the adapter plate the console stands on, the
// stroke module when there is a stroke, the cable-direction variator, the bushing and the slide.
#include "CncParts.h"

#include <cmath>

#include "DrawKernel.h"
#include "QvDrawBasics.h"
#include "QvDrawParts.h"
#include "QvKinParams.h"
#include "QvUtils.h"
#include "SysClassMgr.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Builds and places a CNC base on its plate, links it to its cable and writes the result out.
// TCncBasis::Init creates the child parts; the accessors look them up again by class on each call.
// CNCBasisAusrichtung ties a base to its plate, and SetKabel and SetBuchsen link base, cable and
// bushings by the shared name prefix before the hyphen. Dest and DoWrite depend on those links, so
// these calls come before writing. DBDimensionen and OnCreateByParam are a pair: the keys one
// writes are the keys the other reads.
QV_RTTI_CLASS(CncParts, TCncGrundplatte) {}
QV_RTTI_CLASS(CncParts, TCncBuchse) {}
QV_RTTI_CLASS(CncParts, TCncAdapter) {}
QV_RTTI_CLASS(CncParts, TCncHubStator) {}
QV_RTTI_CLASS(CncParts, TCncHubModul) {}
QV_RTTI_CLASS(CncParts, TCncPlanarSchlitten) {}
QV_RTTI_CLASS(CncParts, TCncBasis) {}
QV_RTTI_CLASS(CncParts, TCncKabel) {}

namespace {
std::string Quoted(const std::string& S) {
    return "\"" + S + "\"";
}

// Returns null when the container has no such child, so callers must test the result. The pointer
// belongs to the container.
template <class T> T* FirstChildOf(const TQvContainer& C) {
    T* r = nullptr;
    TryFindFirst<T>(&C, r, false);
    return r;
}
} // namespace

// ---- Base plate ----

void TCncGrundplatte::Init(const std::string& Name, TQvProfile Profil, double Length, double Width,
                           double MinAbstand) {
    TQvQRElement::Init(Name, Profil);
    SetColorValue(QvColorGray);
    SetBoxLWH(Length, Width, RasterMass());
    FMinAbstand = MinAbstand;
}

void TCncGrundplatte::DoDraw() {
    DrawRasterBox(Len(), Wid(), Hei(), 0, Name());
}

void TCncGrundplatte::DoWrite(TSysIniFile& File) {
    TQvQRElement::DoWrite(File);
    // the CAD output knows the plate by the measuring machine's code
    WriteTypLBH(File, "DEAGP");
}

std::string TCncGrundplatte::DBDimensionen() const {
    // The keys P, L, B and A must stay in step with OnCreateByParam, which rebuilds the plate from
    // them. The height is not written because Init takes it from the profile's raster.
    return SafeFormat("P=%s L=%s B=%s A=%s",
                      {Quoted(TQvProfileHelper::ToString(Profil())), FloatToStrDec3(Len()),
                       FloatToStrDec3(Wid()), FloatToStrDec3(FMinAbstand)});
}

// The plate, the bushing and the cable read their own keys only: their texts carry no
// "Profil=" for the element model's reader.
void TCncGrundplatte::OnCreateByParam() {
    const TQvProfile p = KinParamProfilByKey(*this, "P=");
    Init(Name(), p, KinParamSize(*this, "L=", 0), KinParamSize(*this, "B=", 0),
         KinParamSize(*this, "A=", 0));
}

// Offers a grid of docks over the plate, one raster step apart along its two in-plane axes.
// Profiles outside the CNC range get none.
void TCncGrundplatte::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    if (SollProfil < apCncMin || SollProfil > apCncMax) {
        return;
    }
    const double w = QvProfileWidth(Profil()), r = QvProfileRastermass(Profil());
    // Written as a negated comparison so that a NaN raster is refused along with zero and negative
    // ones; r is the divisor below.
    if (!(r > 0)) {
        return;
    }
    const TQvAlign a = Align();
    TQvAlign u, v;
    TQvAlignHelper::OtherAxes(a, u, v);
    struct TAxis {
        TQvAlign A;
        int N;
        double Start;
    } axes[2] = {{u, 0, 0}, {v, 0, 0}};
    for (TAxis& x : axes) {
        const double l = Length(x.A);
        // Counts the fields of width w that fit at steps of r. With l = 520, w = 100 and r = 50
        // this is trunc(470 / 50) = 9.
        const int n = static_cast<int>(std::trunc((l - w + r) / r));
        if (n < 1) {
            x.N = 1;
            x.Start = l / 2;
        } else {
            x.N = n;
            // Splits the remainder evenly between both ends. In the same example (520 - 100 - 8 *
            // 50) / 2 = 10, so the fields start at 10 to 410 and the last one ends at 510, 10
            // short of the edge.
            x.Start = (l - w - (n - 1) * r) / 2;
        }
    }
    TQvDock proto(Name(), Profil(), a, this, false, false);
    for (int i = 0; i < axes[0].N; ++i) {
        for (int j = 0; j < axes[1].N; ++j) {
            auto d = std::make_unique<TQvDock>(Name(), Profil(), a, this, false, false);
            d->Transform(proto.TM());
            d->Move(axes[0].Start + i * r, axes[0].A);
            d->Move(axes[1].Start + j * r, axes[1].A);
            // The list takes ownership; d is empty afterwards.
            SL.Add(std::move(d));
        }
    }
}

void TCncGrundplatte::MakeMesspunktCsvInfo(TStringList& SL, const TMatrix& BasisTM) {
    const TVector3D o = VV();
    SL.Add(AppendMeasurePointCsv(PartListInfo(), TVector4D{o[0], o[1], o[2], 0}, BasisTM));
}

// ---- Sub-parts ----

void TCncBuchse::Init(const std::string& Name, double D, double H) {
    InitXYSym(Name, apNone, D, D, H);
    SetTag(tgNoVolume);
    SetTag(tgNoCollision);
    SetTag(tgNoWrite);
    SetColorValue(QvColorRed);
}

void TCncBuchse::DoDraw() {
    DrawHollowTube(Wid(), 0, Wid(), 0, Hei());
}

std::string TCncBuchse::DBDimensionen() const {
    return SafeFormat("D=%s H=%s", {FloatToStrDec3(Len()), FloatToStrDec3(Hei())});
}

void TCncBuchse::OnCreateByParam() {
    // The defaults 10 and 38 are the size TCncBasis::Init gives its own bushing, so a text without
    // keys yields the same part.
    Init(Name(), KinParamSize(*this, "D=", 10), KinParamSize(*this, "H=", 38));
}

void TCncAdapter::DoDraw() {
    const double l = Len() / 2, w = Wid() / 2;
    const bool names = CurrentDrawKernel()->DrawNames() && Parent();
    // The box is centred on the local origin in X and Y, matching the symmetric creation in
    // TCncBasis::Init. The label is the parent's name, as the adapter itself is just called "A".
    DrawVolumeBox(-l, -w, 0, l, w, Hei(), names ? Parent()->Name() : std::string());
}

void TCncAdapter::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    // Unlike the plate, which accepts the whole CNC range, the adapter offers its dock for its own
    // profile only.
    if (SollProfil != Profil()) {
        return;
    }
    // Made without a master, which would dock it on the adapter already: the move and the
    // transform below would then place it a second time, twice as far from the origin.
    auto d = std::make_unique<TQvDock>(Name(), Profil(), alZ, nullptr, false, false);
    d->SetMasterQv(this);
    // The order matters: the move is in the adapter's local coordinates, to the minus corner of
    // its top face, and the transform then carries that point to the adapter's placement.
    d->Move(-Len() / 2, -Wid() / 2, Hei());
    d->Transform(TM());
    SL.Add(std::move(d));
}

void TCncHubStator::DoDraw() {
    DrawStrokeBlock(Len(), Hei());
}

void TCncHubModul::DoDraw() {
    DrawStrokeBlock(Len(), Hei());
}

void TCncPlanarSchlitten::Init(const std::string& Name, TQvProfile Profil, double BasisLaenge,
                               double GrundHoehe) {
    // centred under the stroke module and the adapter it carries, whatever the cable's direction
    InitXYSym(Name, Profil, BasisLaenge, BasisLaenge, GrundHoehe);
    SetTag(tgDrawName);
    SetColorValue(QvColorOlive);
    SetDichte(0);
}

// ---- The base ----

namespace {
// Gives up ownership of the new element, so the caller must hand the raw pointer on at once, as
// the AddRef calls in Init do.
TQvElement* SymBox(TQvElement::TClass Cls, const std::string& Name, TQvProfile Profil, double L,
                   double H, const TBaseColor& Color) {
    TQvElement* e = TQvElement::CreateXYSym(Cls, Name, Profil, L, L, H).release();
    e->SetColorValue(Color);
    e->SetDichte(0);
    return e;
}
} // namespace

// The order of the steps is binding: the children come first, then the cable angle and the stroke,
// which look up their variators among them, and last the measures taken from the finished stack.
void TCncBasis::Init(const std::string& Name, TQvProfile Profil, double BasisL, double MaxHub,
                     TQvAlign KabelRichtung, double XHome, double YHome, int XId) {
    TQvElement::Init(Name, Profil, true);
    // a negative stroke is no stroke module, for the accessors as for the children
    FMaxHub = MaxHub > 0 ? MaxHub : 0;
    FGrundHoehe = 38;
    FKAlign = KabelRichtung;
    FTableId = XId;
    // written as one section, which the CNC window reads
    SetTag(tgNoWriteExpand);
    // The article number holds the base length rounded to a whole number: 249.5 gives "CNC-250".
    SetBaseArtNr("CNC-" + IntToStr(RoundHalfAway(BasisL)));
    const double w = QvProfileWidth(Profil), r = QvProfileRastermass(Profil);

    TQvElement* a =
        TQvElement::CreateXYSym(TCncAdapter::StaticClass(), "A", Profil, w, w, r).release();
    a->SetTag(tgRahmen);
    AddRef(a, -1);
    if (HasHubModul()) {
        AddRef(SymBox(TCncHubStator::StaticClass(), TranslateText("HubStator"), apNone, 64,
                      FMaxHub + 10, QvColorOlive),
               -1);
        AddRef(new TQvVariatorTranslateZ(TranslateText("Hub"), 0, FMaxHub, 0, 0), -1);
        // the moving body reaches up to the adapter over the stator
        TQvElement* m = SymBox(TCncHubModul::StaticClass(), TranslateText("HubModul"), apNone, 110,
                               237, QvColorOlive);
        // The extra is the module height less the stator height. A stroke of 100 gives a stator of
        // 110 and an extra of 127; at a stroke of 227 it is 0, and above that it is negative.
        m->SetStackPlus(TVector3D{0, 0, 237 - (FMaxHub + 10)});
        AddRef(m, -1);
    }
    AddRef(new TQvVariatorRotateZ(TranslateText("Kabelrichtung"), 0, 0, 0, 90), -1);
    AddRef(new TCncBuchse("Buchse", 10, 38), -1);
    AddRef(new TCncPlanarSchlitten(Name, Profil, BasisL, FGrundHoehe), -2);

    ApplyKabelAngle();
    // Rebuilds the stack even without a stroke module, so the length taken next is that of the
    // retracted base.
    SetHub(0);
    // Kept because DBDimensionen writes it as "Z=", from which OnCreateByParam takes this move
    // back.
    FZMove = Length(alZ);
    Move(FZMove, alZ);
    TCncPlanarSchlitten* s = Schlitten();
    // From the slide to the adapter, then half a raster step towards minus X and Y and one step
    // up, which is the adapter's height. With r = 50 a difference of (0, 0, 40) becomes (-25, -25,
    // 90).
    FMeasureOffset = SubtractVector3D(a->VV(), s->VV());
    FMeasureOffset[0] -= r / 2;
    FMeasureOffset[1] -= r / 2;
    FMeasureOffset[2] += r;
    FHome = TVector3D{XHome, YHome, 0};
    TCncBuchse* b = Buchse();
    // The bushing's centre measured from the slide's minus X and minus Y sides. It is taken after
    // the cable angle is set.
    FLine = TVector3D{b->NMitte(alX) - s->NMinus(alX), b->NMitte(alY) - s->NMinus(alY), 0};
}

// Turns the cable variator to FKAlign; the angle grows in the order X, -Y, -X, Y. alX takes the
// default branch with 0. Without a variator nothing happens.
void TCncBasis::ApplyKabelAngle() {
    // alNone shows 0 until a plate has chosen the direction
    double angle = 0;
    switch (FKAlign) {
    case alYMinus:
        angle = 90;
        break;
    case alXMinus:
        angle = 180;
        break;
    case alY:
        angle = 270;
        break;
    default:
        break;
    }
    if (TQvVariatorRotateZ* v = VarKabel()) {
        v->SetValue(angle);
    }
}

TCncAdapter* TCncBasis::Adapter() const {
    return FirstChildOf<TCncAdapter>(*this);
}
TCncHubModul* TCncBasis::HubModul() const {
    return FirstChildOf<TCncHubModul>(*this);
}
TCncHubStator* TCncBasis::HubStator() const {
    return FirstChildOf<TCncHubStator>(*this);
}
TCncPlanarSchlitten* TCncBasis::Schlitten() const {
    return FirstChildOf<TCncPlanarSchlitten>(*this);
}
TCncBuchse* TCncBasis::Buchse() const {
    return FirstChildOf<TCncBuchse>(*this);
}
TQvVariatorTranslateZ* TCncBasis::VarHub() const {
    return FirstChildOf<TQvVariatorTranslateZ>(*this);
}
TQvVariatorRotateZ* TCncBasis::VarKabel() const {
    return FirstChildOf<TQvVariatorRotateZ>(*this);
}
double TCncBasis::BasisDurchmesser() const {
    TCncPlanarSchlitten* s = Schlitten();
    return s ? s->Len() : 0;
}
double TCncBasis::CncRasterMass() const {
    TCncPlanarSchlitten* s = Schlitten();
    return s ? s->RasterMass() : 0;
}

// Reads 0 for a base without a stroke module, so callers can add it without asking first.
double TCncBasis::Hub() {
    TQvVariatorTranslateZ* v = VarHub();
    return HasHubModul() && v ? v->Value() : 0;
}

// Changes the stroke and shifts the whole base by the difference. Without a stroke module it only
// rebuilds the stack.
void TCncBasis::SetHub(double Value) {
    TQvVariatorTranslateZ* v = VarHub();
    if (!HasHubModul() || !v) {
        StackRebuild();
        return;
    }
    const double old = v->Value();
    v->SetValue(Value);
    StackRebuild();
    // Reads the value back, so the shift follows what the variator now holds and not the request.
    // From 20 to 50 the base moves 30 along the stator's axis. Init adds the stator together with
    // the variator, so it exists here.
    Move(v->Value() - old, HubStator()->Align());
}

// Not a plain getter: while the direction is open and a plate is linked, it chooses the plate side
// nearest to the variator, stores it and turns the cable. Later calls return the stored choice.
TQvAlign TCncBasis::KAlign() {
    if (FKAlign != alNone || !FGrundplatte || !VarKabel()) {
        return FKAlign;
    }
    TQvAlign best = alNone;
    double bestD = 0;
    for (TQvAlign a : {alX, alXMinus, alY, alYMinus}) {
        const double d = std::fabs(VarKabel()->NValue(a) - FGrundplatte->NValue(a));
        // The strict comparison lets the earlier direction win a tie. Gaps of 400, 100, 250 and
        // 250 for X, -X, Y and -Y choose -X.
        if (best == alNone || d < bestD) {
            best = a;
            bestD = d;
        }
    }
    FKAlign = best;
    ApplyKabelAngle();
    return FKAlign;
}

// Numbers the sides from 1 at -Y by way of X and Y to 4 at -X. It reads the field directly, so an
// open direction gives 0 until KAlign has settled it.
int TCncBasis::Side() const {
    switch (FKAlign) {
    case alYMinus:
        return 1;
    case alX:
        return 2;
    case alY:
        return 3;
    case alXMinus:
        return 4;
    default:
        return 0;
    }
}

TVector3D TCncBasis::Size() {
    return TVector3D{Length(alX), Length(alY), Length(alZ)};
}

// The home position plus the offset between the two bushings, measured along the plate's own axes,
// with the stroke as Z. If a link is missing, the result is home and stroke alone.
TVector3D TCncBasis::Dest() {
    TVector3D r{FHome[0], FHome[1], Hub()};
    if (!FKabel || !FKabel->BSchlitten() || !FKabel->BGrundplatte() || !FGrundplatte) {
        return r;
    }
    const TVector3D v = SubtractVector3D(FKabel->BSchlitten()->VV(), FKabel->BGrundplatte()->VV());
    const TVector3D x = Normalized3D(MatrixXAxis(FGrundplatte->TM()));
    const TVector3D y = Normalized3D(MatrixYAxis(FGrundplatte->TM()));
    // Projecting onto the plate's axes keeps the result right for a turned plate. With home X =
    // 100, an offset of (300, 0, 0) gives 400 if the plate's X axis is the world's, but leaves 100
    // if it points along world Y.
    r[0] += DotProduct3D(x, v);
    r[1] += DotProduct3D(y, v);
    return r;
}

double TCncBasis::AufbauHoehe() {
    TCncAdapter* a = Adapter();
    if (!a) {
        return Hub();
    }
    const TQvAlign al = a->Align();
    const int axis = TQvAlignHelper::AxisIndex(al);
    // The absolute value makes the result independent of which way the adapter faces. A reference
    // at 500, the adapter's face at 380 and a stroke of 20 give 140.
    return std::fabs(FAufbauRefP[axis] - a->NValue(al)) + Hub();
}

TQvAlign TCncBasis::GetAlign() {
    TCncAdapter* a = Adapter();
    return a ? a->Align() : TQvKinMolecule::GetAlign();
}

void TCncBasis::CNCBasisAusrichtung(TCncGrundplatte& GP) {
    // Must be set before KAlign is called below, which needs the plate to choose a direction.
    FGrundplatte = &GP;
    Connect(GP, alXMinus, cnInnen);
    Connect(GP, alYMinus, cnInnen);
    // Both connections put the base into the plate's minus X, minus Y corner, so FHome counts from
    // there. The move must also precede KAlign, which measures the distances to the plate's sides.
    Move(FHome);
    // The axis across the cable: for a cable along X the check is made along Y. A base outside the
    // plate stays where it is, with a message and an error tag.
    const TQvAlign t = TQvAlignHelper::ThirdAxis(KAlign(), alZ);
    if (IsOutsideOrientation(Orientation(GP, t))) {
        BuilderMessages2().Add(
            TranslateFormat("%s ist ausserhalb der Grundplatte plaziert", {Name()}));
        SetTag(tgHasError);
    }
}

void TCncBasis::SetKabel() {
    TQvContainer* p = dynamic_cast<TQvContainer*>(Parent());
    if (!p) {
        return;
    }
    // The hyphen belongs to the prefix, so base "C1" does not pick up "C10-Kabel". The first match
    // wins; without one FKabel keeps its value.
    const std::string prefix = Name() + "-";
    for (int i = 0; i < p->Count(); ++i) {
        if (auto* k = dynamic_cast<TCncKabel*>(p->GetElement(i));
            k && StartsWithText(prefix, k->Name())) {
            FKabel = k;
            return;
        }
    }
}

std::string TCncBasis::PartListInfo() {
    return Name() + " " + TranslateText("Hub") + "=" + FloatToStrDec3(Hub());
}

std::string TCncBasis::StatusInfo() {
    return SafeFormat("%s (%s) %s %s%s %s%s %s%s",
                      {Name(), ClassName(), PositionInfo(), TranslateText("Raster="),
                       FloatToStrComma(CncRasterMass(), 0, false, false), TranslateText("Hub="),
                       FloatToStrComma(Hub(), 3, false, false), TranslateText("Gesamthöhe="),
                       FloatToStrComma(Length(Align()), 3, false, false)});
}

std::string TCncBasis::DBDimensionen() const {
    // Needed because KAlign and Hub are not const. Writing the text can therefore settle an open
    // cable direction.
    auto* self = const_cast<TCncBasis*>(this);
    return SafeFormat("P=%s L=%s M=%s K=%s XH=%s YH=%s XL=%s YL=%s Z=%s N=%d Hub=%s",
                      {Quoted(TQvProfileHelper::ToString(Profil())),
                       FloatToStrDec3(BasisDurchmesser()), FloatToStrDec3(FMaxHub),
                       Quoted(QvAlignToStr(self->KAlign())), FloatToStrDec3(FHome[0]),
                       FloatToStrDec3(FHome[1]), FloatToStrDec3(FLine[0]), FloatToStrDec3(FLine[1]),
                       FloatToStrDec3(FZMove), FTableId, FloatToStrDec3(self->Hub())});
}

void TCncBasis::OnCreateByParam() {
    TQvKinMolecule::OnCreateByParam();
    const TQvProfile p = KinParamProfilByKey(*this, "P=");
    const TQvAlign k = StrToQvAlign(GetParamStr("K="));
    const double l = KinParamSize(*this, "L=", 0);
    // Refuses NaN as well as zero and negative lengths.
    if (!(l > 0)) {
        throw eMinor(SafeFormat("TCncBasis: L=%s ungültig", {FloatToStrDec3(l)}));
    }
    Init("", p, l, KinParamSize(*this, "M=", 0), k, KinParamSize(*this, "XH=", 0),
         KinParamSize(*this, "YH=", 0), GetParamInt("N=", 0));
    // Replaces the line Init has just computed, so it has to follow Init.
    FLine = TVector3D{KinParamSize(*this, "XL=", 0), KinParamSize(*this, "YL=", 0), 0};
    const double hub = KinParamSize(*this, "Hub=", 0);
    // Undoes the lift made by Init. With FZMove and Z at 300 and a stroke of 50, the base goes up
    // 300, down 350 here and up 50 in SetHub, which ends at 0.
    Move(-(KinParamSize(*this, "Z=", 0) + hub), alZ);
    SetHub(hub);
}

void TCncBasis::DoWrite(TSysIniFile& File) {
    // no type code: the CNC window finds the base by its class
    const std::string s = QvWriteSection(*this);
    File.WriteVector3D(s, "Home", FHome);
    File.WriteVector3D(s, "Size", Size());
    File.WriteVector3D(s, "Line", FLine);
    // Equals the home position plus stroke unless SetKabel, the cable's SetBuchsen and
    // CNCBasisAusrichtung have run before.
    File.WriteVector3D(s, "Dest", Dest());
    File.WriteVector3D(s, "Measure", FMeasureOffset);
    File.WriteValue(s, "Corr", AufbauHoehe());
    File.WriteInteger(s, "Side", Side());
}

void TCncBasis::MakeMesspunktCsvInfo(TStringList& SL, const TMatrix& BasisTM) {
    SL.Add(PartListInfo());
}

void TCncBasis::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKinMolecule::AssignFrom(Base, NewName);
    // The cast is unchecked, so Base must be a TCncBasis.
    const auto& s = static_cast<const TCncBasis&>(Base);
    FMaxHub = s.FMaxHub;
    FGrundHoehe = s.FGrundHoehe;
    FKAlign = s.FKAlign;
    FInUse = s.FInUse;
    FHome = s.FHome;
    FLine = s.FLine;
    FAufbauRefP = s.FAufbauRefP;
    FMeasureOffset = s.FMeasureOffset;
    FTableId = s.FTableId;
    FZMove = s.FZMove;
    // links to plate and cable are the frame creator's, not the copy's
    FKabel = nullptr;
    FGrundplatte = nullptr;
}

// ---- The cable ----

void TCncKabel::Init(const std::string& Name, TCncBuchse* AnGrundplatte, TCncBuchse* AnSchlitten) {
    // The name ties the cable to its base: SetKabel and SetBuchsen both search by the part before
    // the hyphen. The size is zero because the strands are drawn in EndDraw.
    InitLWH(Name + "-" + TranslateText("Kabel"), apNone, 0, 0, 0);
    SetColorValue(QvColorRed);
    SetTag(tgNoWrite);
    FBU1 = AnGrundplatte;
    FBU2 = AnSchlitten;
}

void TCncKabel::OnCreateByParam() {
    // The bushings stay null, and EndDraw draws no strands, until SetBuchsen has found them.
    Init("", nullptr, nullptr);
}

void TCncKabel::SetBuchsen() {
    std::string base, rest;
    // Splits at the first hyphen, so a base name must not contain one: "C1-Kabel" gives "C1", but
    // "C-1-Kabel" would give "C".
    QV_ASSERT_MSG(SplitAtFirst(Name(), "-", base, rest), "TCncKabel.SetBuchsen: " + Name());
    TQvContainer* p = dynamic_cast<TQvContainer*>(Parent());
    if (!p) {
        return;
    }
    for (int i = 0; i < p->Count(); ++i) {
        if (auto* b = dynamic_cast<TCncBasis*>(p->GetElement(i)); b && b->Name() == base) {
            // The slide's end is the bushing inside the base, found by the exact base name. The
            // plate's end, below, is a bushing beside the cable in the same container, found by
            // prefix.
            FBU2 = b->Buchse();
            break;
        }
    }
    const std::string prefix = base + "-";
    for (int i = 0; i < p->Count(); ++i) {
        if (auto* b = dynamic_cast<TCncBuchse*>(p->GetElement(i));
            b && StartsWithText(prefix, b->Name())) {
            FBU1 = b;
            break;
        }
    }
}

void TCncKabel::EndDraw() {
    TQvElement::EndDraw();
    if (!FBU1 || !FBU2) {
        return;
    }
    // ten strands 3 mm apart down both bushings
    TVector3D p[2], step[2];
    TCncBuchse* b[2] = {FBU1, FBU2};
    for (int k = 0; k < 2; ++k) {
        const TVector3D z = TransformedDirection(TVector3D{0, 0, 1}, b[k]->TM());
        // Starts at the top of each bushing and follows that bushing's own axis, so tilted
        // bushings work too. The tenth strand lies 9 * 3 = 27 below the top, within the standard
        // height of 38.
        p[k] = AddVector3D(b[k]->VV(), ScaleVector3D(z, b[k]->Hei()));
        step[k] = ScaleVector3D(z, -3);
    }
    for (int i = 0; i < 10; ++i) {
        glxConnectorLine(p[0], p[1], Color(), 3);
        p[0] = AddVector3D(p[0], step[0]);
        p[1] = AddVector3D(p[1], step[1]);
    }
}

void CncPartsInitialize() {
    // Lists the same eight classes as the QV_RTTI_CLASS lines at the top; a new part belongs in
    // both places.
    RegisterRttiTypes<TCncGrundplatte, TCncBuchse, TCncAdapter, TCncHubStator, TCncHubModul,
                      TCncPlanarSchlitten, TCncBasis, TCncKabel>();
    TSysClassMgr<>::RegisterUnit("CncParts");
}

void CncPartsFinalize() {}

// Adaptation elements, their groups and reference groups.
#include "QvAdaptation.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "IAComm.h"
#include "QvKugelAdapter.h"
#include "QvModelServices.h"
#include "QvParts2.h"
#include "QvOccElement.h"
#include "QvQuader.h"
#include "QvStrings.h"
#include "SysGeom3D.h"
#include "SysRtti.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "RtlStrings.h"
#include "SysWin.Scan.h"
#include "SysWin.h"

// Ties one adaptation record of the design to an element tree that can be placed, grouped, drawn
// and measured. A group's AddAda creates the element, binds the record with InitAdaObj and then
// calls Initialize, which takes position and profiles from that record. LoadFromStrings later
// fills the element with console parts, collects their variators and stacks them. The record is
// shared state: status and a position found by RelativeMove are written back to it, so it has to
// live as long as the elements that point to it. Groups answer questions about all their
// adaptations together, such as main direction, common raster and centre.
QV_RTTI_CLASS(QvAdaptation, TQvCustomAdaptation) {}
QV_RTTI_CLASS(QvAdaptation, TQvAdaptation) {}
QV_RTTI_CLASS(QvAdaptation, TQvFreestyleAdaptation) {}
QV_RTTI_CLASS(QvAdaptation, TQvAdaptationGroup) {}
QV_RTTI_CLASS(QvAdaptation, TQvAdaReferenceGroup) {}

namespace {
// Saving and restoring settings both number the variators by their place in this list, so V0, V1
// and so on fit only a tree with the same variators in the same order.
std::unique_ptr<TQvVariatorList> VariatorsBelow(const TQvContainer& C) {
    return TQvVariatorList::CreateFrom(C, true);
}

// The common box of the elements' global boxes; false for none.
bool CommonCentre(const std::vector<TQvElement*>& L, TVector3D& P) {
    // P stays untouched for an empty list, so that callers can put in a centre of their own.
    if (L.empty()) {
        return false;
    }
    TVector3D lo = L.front()->MinVector(), hi = L.front()->MaxVector();
    for (TQvElement* e : L) {
        const TVector3D a = e->MinVector(), b = e->MaxVector();
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], a[i]);
            hi[i] = std::max(hi[i], b[i]);
        }
    }
    // The middle of the common box, not the mean of the centres: spans 0..10, 0..10 and 90..100 on
    // one axis give 50, where the mean would be 35. Several elements at one place therefore do not
    // pull the point towards them.
    for (int i = 0; i < 3; ++i) {
        P[i] = (lo[i] + hi[i]) / 2;
    }
    return true;
}

// An undefined profile becomes apNone, the value Initialize tests for before it looks for a
// substitute.
TQvProfile QvProfileOfPf(TProfil P) {
    return P == pfUndefined ? apNone : ProfilToQvProfile(P);
}
} // namespace

// ---- TQvCustomAdaptation ----

TQvCustomAdaptation::TQvCustomAdaptation() {
    SetTag(tgGroup);
    SetTag(tgPropertyRootName);
}

void TQvCustomAdaptation::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvStackContainer::AssignFrom(Base, NewName);
    // A base of another class hands over only what the stack container copies; the initial
    // settings then stay as they are.
    if (const auto* src = dynamic_cast<const TQvCustomAdaptation*>(&Base)) {
        FInitialVariatorSettings = src->FInitialVariatorSettings;
    }
}

TQvRefPunkt* TQvCustomAdaptation::GetRefPunkt() const {
    TQvRefPunkt* r = nullptr;
    return TryFindFirst(this, r, false) ? r : nullptr;
}

TQvFrameConnector* TQvCustomAdaptation::GetFirstFrameConnector() const {
    TQvFrameConnector* r = nullptr;
    return TryFindFirst(this, r, false) ? r : nullptr;
}

TQvFrameDestinator* TQvCustomAdaptation::GetFirstFrameDestinator() const {
    TQvFrameConnector* c = GetFirstFrameConnector();
    return c ? c->Dest() : nullptr;
}

// Writes the count first and then one value per variator, in the form N=2;V0=..;V1=.., because
// SetVariatorSettings uses the count to tell whether the text fits its destination.
std::string TQvCustomAdaptation::GetVariatorSettings(const TQvContainer& Source) {
    auto l = VariatorsBelow(Source);
    std::string r = "N=" + IntToStr(static_cast<int>(l->size()));
    for (std::size_t i = 0; i < l->size(); ++i) {
        r += SafeFormat(";V%d=%s", {static_cast<int>(i), FloatToStrTrim((*l)[i]->Value(), 6)});
    }
    return r;
}

// Applies a text written by GetVariatorSettings to the variators of Dest. An empty text, one
// without a readable N or one whose N differs from the number of variators changes nothing and
// reports nothing. A value that is missing or unreadable counts as 0.
void TQvCustomAdaptation::SetVariatorSettings(const std::string& Value, TQvContainer& Dest) {
    if (Value.empty()) {
        return;
    }
    TStringList items;
    std::size_t b = 0;
    // The bound includes the size itself, so a text ending in a semicolon yields one last empty
    // item and then leaves through the break.
    while (b <= Value.size()) {
        const std::size_t e = Value.find(';', b);
        items.Add(TrimBlanks(Value.substr(b, e == std::string::npos ? e : e - b)));
        if (e == std::string::npos) {
            break;
        }
        b = e + 1;
    }
    auto l = VariatorsBelow(Dest);
    // Minus one matches no list size, so a text without a readable count is turned away by the
    // comparison below.
    int n = -1;
    if (!TryStrToInt(items.Values("N"), n)) {
        n = -1;
    }
    if (n != static_cast<int>(l->size())) {
        return;
    }
    bool changed = false;
    for (std::size_t i = 0; i < l->size(); ++i) {
        const double v =
            StrToFloatDotDef(items.Values("V" + IntToStr(static_cast<int>(i))), false, 0);
        // Smaller differences come from writing the value as text; ignoring them spares a rebuild
        // when nothing has really changed.
        if (std::abs(v - (*l)[i]->Value()) >= 1e-6) {
            (*l)[i]->SetValue(v);
            changed = true;
        }
    }
    // One rebuild after all values are set, and only if one of them changed. A destination that is
    // no stack container keeps the new values without a rebuild.
    if (auto* s = dynamic_cast<TQvStackContainer*>(&Dest); changed && s) {
        s->StackRebuild();
    }
}

// Sets or clears the temporary lock on rotating variators only; other kinds stay free to move. It
// works on the collected variator list, so parts added since that list was filled are not reached.
void TQvCustomAdaptation::FixRotationVariators(bool DoFix) {
    for (TQvVariator* v : FVariatorList) {
        if (dynamic_cast<TQvVariatorRotate*>(v)) {
            v->SetTag(tgTempLocked, DoFix);
        }
    }
}

void TQvCustomAdaptation::SetRefIdFromName() {
    const std::string& n = Name();
    // Only the part before the last # is read for digits: of "Ada-07#2" it is "Ada-07", so the
    // number behind the # does not get into the id. A name without # is read whole.
    const std::size_t p = n.rfind('#');
    FRefId = static_cast<int>(DigitsToInt(p == std::string::npos ? n : n.substr(0, p)));
}

void TQvCustomAdaptation::SetError(const std::string& Msg, bool External) {
    SetStatus(External ? astErrorExternal : astErrorInternal);
    TBuilderLogTicket::CreateAndSend(lcError, TranslateText(Msg));
}

// The format is translated before the arguments go in, so one translation serves all names and
// values. This form always counts as an internal error.
void TQvCustomAdaptation::SetError(std::string_view Fmt, TVarRecs Args) {
    SetStatus(astErrorInternal);
    TBuilderLogTicket::CreateAndSend(lcError, TranslateFormat(std::string(Fmt), Args));
}

// ---- TQvAdaptation ----

TQvAdaptation::TQvAdaptation() = default;

TQvAdaptation::~TQvAdaptation() = default;

// Binds the record and has to run before Initialize. With OwnsAdaObj the element frees the record
// together with itself; otherwise the record belongs to someone else and must outlive the element.
// A record owned from an earlier call is freed here.
void TQvAdaptation::InitAdaObj(TAdaObj* AdaObj, bool OwnsAdaObj, TFrameSideMode SideMode) {
    QV_ASSERT_MSG(SideMode == sm_Undefined || TFrameSideModeHelper::IsSingleSide(SideMode),
                  "TQvAdaptation.InitAdaObj: Seitenmodus " + TEnum<TFrameSideMode>::Name(SideMode));
    QV_ASSERT(AdaObj != nullptr);
    FAdaObj = AdaObj;
    FOwnedAdaObj.reset(OwnsAdaObj ? AdaObj : nullptr);
    FSideMode = SideMode;
    // A name already set wins; otherwise the record's id makes one, padded to two digits, so id 7
    // gives "Ada-07".
    const std::string name = Name().empty() ? SafeFormat("Ada-%.2d", {AdaObj->RefId()}) : Name();
    Init(name, QvProfileOfPf(AdaObj->BaseProfile()), true);
}

// Takes id, visibility, position and profiles from the bound record. The first indicator line
// decides the position if there is one, else the record's X, Y and Z values do.
void TQvAdaptation::Initialize() {
    QV_ASSERT(FAdaObj != nullptr);
    FRefId = FAdaObj->RefId();
    if (!FAdaObj->Aktiv()) {
        SetTag(tgUnsichtbar);
    }
    // This choice also decides the position, which is read from the first line of the list taken
    // here.
    FIndicons.Assign(FAdaObj->IsRovedid ? FAdaObj->IndiSL : FAdaObj->StndSL);
    if (FIndicons.Empty()) {
        FAbs = TVector3D{FAdaObj->XVal(), FAdaObj->YVal(), FAdaObj->ZVal()};
    } else {
        FAbs = RefPointLinePosition(FIndicons[0]);
    }
    FRef = FAbs;
    InitKProfile();
    // A record without a base profile takes the console's last stage instead, which is why the
    // stages have to be filled first.
    if (Profil() == apNone) {
        InitProfil(FKProfile.GetByStufe(TKonsolenProfile::kpAbAdaption));
    }
    // The profiles come from the design file: a record without any reports, never asserts.
    if (Profil() == apNone) {
        throw eMinor(SafeFormat("TQvAdaptation.Initialize: %s ohne Profil", {Name()}));
    }
}

// Fills the console stages from the frame outwards, each undefined stage taking over the one
// before it. If only KPF2 is set, kpAbRahmen keeps the profile derived from the frame, while
// kpZwischen, kpZurAdaption and kpAbAdaption all get KPF2.
void TQvAdaptation::InitKProfile() {
    using K = TKonsolenProfile;
    TQvProfile r = QvProfileOfPf(FAdaObj->FrameProfile());
    TBaseModel* bm = FAdaObj->BaseModel();
    if (bm && bm->FrameRectangleOption() > 0 && TQvProfileHelper::HasLowered(r)) {
        r = TQvProfileHelper::Lowered(r);
    }
    FKProfile.SetByStufe(K::kpRahmen, r);
    // The frame stage keeps its own profile. For frames of these three families the console starts
    // with the counterpart FindQEMProfile returns, or with apNone if it finds none; later stages
    // inherit that until one is defined.
    TQvProfile v = r;
    if ((v > apZUKMin && v < apZUKMax) || (v > apYRXMin && v < apYRXMax) ||
        (v > apQOBMin && v < apQOBMax)) {
        TQvProfile q = apNone;
        v = FindQEMProfile(q, v) ? q : apNone;
    }
    auto stage = [&](TProfil P, TQvProfile Prev) {
        return P == pfUndefined ? Prev : QvProfileOfPf(P);
    };
    FKProfile.SetByStufe(K::kpAbRahmen, stage(FAdaObj->KPF1, v));
    FKProfile.SetByStufe(K::kpZwischen, stage(FAdaObj->KPF2, FKProfile.GetByStufe(K::kpAbRahmen)));
    FKProfile.SetByStufe(K::kpZurAdaption,
                         stage(FAdaObj->KPF3, FKProfile.GetByStufe(K::kpZwischen)));
    FKProfile.SetByStufe(K::kpAbAdaption,
                         stage(FAdaObj->KPF4, FKProfile.GetByStufe(K::kpZurAdaption)));
    const TBuildVariant1 b = FAdaObj->BuildVariant1();
    // Comes after kpAbAdaption has been derived, so a KPF3 still reaches that last stage when KPF4
    // is undefined, although kpZurAdaption itself falls back to kpZwischen here. Moved further up,
    // it would cut KPF3 off from both.
    if (b == bvKolbrinGrid1 || b == bvKolbrinGrid2 || b == bvKolbrinGrid3) {
        FKProfile.SetByStufe(K::kpZurAdaption, FKProfile.GetByStufe(K::kpZwischen));
    }
}

// Replaces the whole content, including the notes on carrier and pairing left from the previous
// console. The variators are collected once the parts exist, and the first rebuild places the
// parts before the half-raster check compares their orientations.
void TQvAdaptation::LoadFromStrings(const TStringList& SL) {
    Clear();
    FCarrier.clear();
    FStandsOn.clear();
    FUnpaired.clear();
    FUnpairedWhy.clear();
    FillContainerFromStrings(*this, SL, icStandard);
    InitializeAfterLoadFromStringList();
    StackRebuild();
    // Handing over an offset changes how the parts stack, so they are placed again, but only when
    // a block really took one.
    if (HandHalfRasterToBlock()) {
        StackRebuild();
    }
    TQvModelServices::SpannDruck(*this, *this);
    // Saved last, so that the stored settings describe the finished stack.
    SaveInitialVariatorSettings();
}

// Transforms the origin and a point one unit up and takes the difference, which removes the
// position and leaves the direction of the element's own Z axis. A turn about the vertical passes;
// a tilted or upside-down element does not.
bool TQvAdaptation::StandsLevel(const TQvElement& E) {
    const TVector3D o = TransformPoint3D(ZeroVector3D, E.TM());
    const TVector3D up = SubtractVector3D(TransformPoint3D({0, 0, 1}, E.TM()), o);
    return std::abs(up[0]) < 1e-6 && std::abs(up[1]) < 1e-6 && up[2] > 0;
}

// Returns the tuning block stacked on the link if both share a raster and the block stands square
// on the link's face, otherwise null.
TQvCustomAbstimmblock* TQvAdaptation::SquareBlockOnLink(TQvFrameConnector& FC) {
    auto* block = dynamic_cast<TQvCustomAbstimmblock*>(FC.StackRef());
    if (!block || TQvProfileHelper::Rastermass(FC.Profil()) != block->RasterMass()) {
        return nullptr;
    }
    // The link faces away from its console along its -z; a link facing along an axis of the
    // base holds the block square on its raster when the block's up is that face's normal.
    const auto axis = [](const TQvElement& E) {
        const TVector3D o = TransformPoint3D(ZeroVector3D, E.TM());
        return SubtractVector3D(TransformPoint3D({0, 0, 1}, E.TM()), o);
    };
    const TVector3D out = axis(FC), up = axis(*block);
    // Counts the components of length one: a direction like (0, -1, 0) gives 1, a slanted one like
    // (0.71, 0.71, 0) gives 0 and is refused.
    int along = 0;
    for (int k = 0; k < 3; ++k) {
        along += std::abs(std::abs(out[k]) - 1) < 1e-6 ? 1 : 0;
    }
    // The link's z points back into the face, so the block's up has to be its exact opposite: (0,
    // 0, -1) and (0, 0, 1) add up to zero and pass.
    return along == 1 && VectorLength3D(AddVector3D(out, up)) < 1e-6 ? block : nullptr;
}

// A frame link left with the half-raster offset puts the first bore of the console's top cuboid
// under the contact's axis. A tuning block right above it stands with its corner on that axis, so
// the cuboid's bore would come under the block's corner and the block hang half off the cuboid:
// the block takes the offset instead, the contact stands in the block's first bore, and block and
// cuboid stand bore over bore. The link itself stays where it was.
bool TQvAdaptation::HandHalfRasterToBlock() {
    // A true result tells the caller to rebuild the stack, since only the offsets have changed so
    // far.
    bool moved = false;
    for (int i = 0; i < Count(); ++i) {
        auto* fc = dynamic_cast<TQvFrameConnector*>(GetElement(i));
        TQvCustomAbstimmblock* block = fc ? SquareBlockOnLink(*fc) : nullptr;
        if (block && fc->HandHalfRasterTo(*block)) {
            moved = true;
        }
    }
    return moved;
}

void TQvAdaptation::InitializeAfterLoadFromStringList() {
    if (FAdaObj) {
        TQvOccElement::AssignFileNames(*this, FAdaObj->LocalDir(), false);
    }
    // Emptied first because the list would otherwise still name variators of the parts that were
    // replaced.
    FVariatorList.clear();
    FVariatorList.AddFrom(*this, true);
}

// The status is kept in the record, so an element without one drops it.
void TQvAdaptation::SetStatusInt(TAdaStatus Value) {
    if (FAdaObj) {
        FAdaObj->SetStatus(Value);
    }
}

std::string TQvAdaptation::ExtName() const {
    const std::string b = Bemerkung();
    return b.empty() ? Name() : SafeFormat("%s (%s)", {b, Name()});
}

// Moves the adaptation to a place relative to the element whose property name the record gives. A
// clone of the first dock is connected to the target, and the whole adaptation follows by the
// distance between clone and dock. A missing target, dock or reference point is reported and
// leaves the position alone.
void TQvAdaptation::RelativeMove(TQvContainer* Target) {
    if (!Target || !FAdaObj) {
        return;
    }
    auto fail = [this](const std::string& Msg) {
        const std::string t = TranslateText(Msg);
        BuilderMessages().Add(t);
        SetError(t, false);
    };
    const std::string prop = FAdaObj->FixBuild.PropertyName();
    TQvQRElement* target = FindFirstWhere<TQvQRElement>(
        Target, [&prop](TQvQRElement* e) { return SameText(e->PropertyName(), prop); });
    if (!target) {
        fail(
            SafeFormat("Adaption %s: relative Zielposition \"%s\" nicht gefunden", {Name(), prop}));
        return;
    }
    TQvAndock* dock = nullptr;
    if (!TryFindFirst(this, dock, false)) {
        fail(SafeFormat("Adaption %s: keine Rahmenverknüpfer gefunden", {Name()}));
        return;
    }
    TQvRefPunkt* rp = GetRefPunkt();
    if (!rp) {
        fail(SafeFormat("Adaption %s: Referenzpunkt fehlt", {Name()}));
        return;
    }
    std::unique_ptr<TQvElement> c = TQvElement::Clone(*dock);
    // The dock is set against the target in direction d; a and b become the two axes left for the
    // sideways position. With d along Y and a target along X, a is X and b the Z axis; with both
    // along X, the other two axes remain.
    const TQvAlign d = TQvAlignHelper::Negated(dock->Align());
    const TQvAlign t = TQvAlignHelper::Positive(target->Align());
    TQvAlign a = alNone, b = alNone;
    if (TQvAlignHelper::Positive(d) == t) {
        TQvAlignHelper::OtherAxes(d, a, b);
    } else {
        a = t;
        b = TQvAlignHelper::ThirdAxis(d, t);
    }
    c->Connect(*target, d, cnInnen);
    // Dir picks the place along the axis: negative connects towards its negative end, zero
    // centres, positive connects towards its positive end.
    auto side = [&](TQvAlign Axis, int Dir) {
        if (Dir < 0) {
            c->Connect(*target, TQvAlignHelper::Negated(Axis), cnInnen);
        } else if (Dir == 0) {
            c->Connect(*target, Axis, cnMitte);
        } else {
            c->Connect(*target, Axis, cnInnen);
        }
    };
    side(a, FAdaObj->FixBuild.RelDir1());
    side(b, FAdaObj->FixBuild.RelDir2());
    // Taken before both moves, so that the shift to the target and the extra offset from the
    // options are judged together.
    const TVector3D before = rp->Center();
    Move(SubtractVector3D(c->Center(), dock->Center()));
    const std::string& o = FAdaObj->Options();
    Move(ScanFloat("TX", o, 0), ScanFloat("TY", o, 0), ScanFloat("TZ", o, 0));
    const TVector3D after = rp->Center();
    bool moved = false;
    for (int i = 0; i < 3; ++i) {
        moved = moved || std::abs(after[i] - before[i]) > 1e-6;
    }
    // Running again with an unchanged target ends at the same point, so the record is not
    // rewritten and no view refresh is sent.
    if (moved) {
        FAdaObj->X = FloatToStrDec3(after[0]);
        FAdaObj->Y = FloatToStrDec3(after[1]);
        FAdaObj->Z = FloatToStrDec3(after[2]);
        TSysTicket::SendAndFree(
            std::make_unique<TSysStringTicket>(this, "cmd.RefreshView", FAdaObj));
    }
}

// The search starts with E itself and climbs. A reference group ends it with the adaptation it
// stands for, even if that is null; without a hit the result is null.
TQvAdaptation* TQvAdaptation::FindAssociatedParent(const TQvElement* E) {
    for (; E; E = E->Parent()) {
        if (auto* a = dynamic_cast<const TQvAdaptation*>(E)) {
            return const_cast<TQvAdaptation*>(a);
        }
        if (auto* g = dynamic_cast<const TQvAdaReferenceGroup*>(E)) {
            return g->RefAda();
        }
    }
    return nullptr;
}

bool TQvAdaptation::AssociatedParentIsFixed(const TQvElement* E) {
    return TAdaObj::FixedOf(AdaObjOf(FindAssociatedParent(E)));
}

std::string TQvAdaptation::StatusInfo() {
    return TQvCustomAdaptation::StatusInfo() + " (" + Bemerkung() + ")";
}

std::string TQvAdaptation::PartListInfo() {
    return TQvCustomAdaptation::PartListInfo() + " " + TreeInfo();
}

std::string TQvAdaptation::TreeInfo() {
    std::string r = TQvCustomAdaptation::TreeInfo();
    std::string b = Bemerkung();
    if (!b.empty()) {
        const std::size_t l = b.find('<');
        // Without an opening bracket g also becomes npos, so only a complete pair is cut out:
        // "left <x1>" is shown as "left", while a lone < stays in the text.
        const std::size_t g = l == std::string::npos ? l : b.find('>', l);
        if (g != std::string::npos) {
            b.erase(l, g - l + 1);
        }
        b = TrimBlanks(b);
        if (!b.empty()) {
            r = SafeFormat("%s (%s)", {r, b});
        }
    }
    if (FAdaObj && !FAdaObj->Aktiv()) {
        r += " n.a.";
    }
    if (FAdaObj && FAdaObj->FixBuild.Mode() != TFixBuild::fixNone) {
        r +=
            " " + SafeFormat("%s=%s", {TEnum<TFixBuild::TMode>::ShortName(FAdaObj->FixBuild.Mode()),
                                       FAdaObj->FixBuild.PropertyName()});
    }
    return r;
}

// Children are checked in order and the first contact ball ends the search: a single tip gives one
// line, a double ball two. Without balls the first reference point is written with radius 0;
// without that, nothing is added.
void TQvAdaptation::MakeMesspunktCsvInfo(TStringList& SL, const TMatrix& BasisTM) {
    const auto add = [&](const std::string& Text, const TVector3D& C, double R) {
        SL.Add(AppendMeasurePointCsv(Text, TVector4D{C[0], C[1], C[2], R}, BasisTM));
    };
    // Ball has to hold four values, the centre's x, y and z followed by the radius.
    const auto addBall = [&](const std::string& Text, const std::vector<double>& Ball) {
        add(Text, TVector3D{Ball[0], Ball[1], Ball[2]}, Ball[3]);
    };
    // The contact balls measure the console; the reference point only when there are none.
    TQvRefPunkt* ref = nullptr;
    for (int i = 0; i < Count(); ++i) {
        TQvElement* e = GetElement(i);
        if (auto* tip = dynamic_cast<TQvKugelspitze*>(e)) {
            const TQvAnlageKugel k = tip->AnlageKugel();
            add(tip->PartListInfo(), k.Center, k.Radius);
            return;
        }
        if (auto* ada = dynamic_cast<TQvDoppelKugelAda*>(e)) {
            const std::string text = ada->PartListInfo();
            addBall(text + " unten", ada->AnlageKugelUnten());
            addBall(text + " oben", ada->AnlageKugelOben());
            return;
        }
        if (!ref) {
            ref = dynamic_cast<TQvRefPunkt*>(e);
        }
    }
    if (ref) {
        add(PartListInfo(), ref->Center(), 0);
    }
}

void TQvAdaptation::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvCustomAdaptation::AssignFrom(Base, NewName);
    if (const auto* src = dynamic_cast<const TQvAdaptation*>(&Base)) {
        // The copy shares the record but not its ownership. If the source owns the record, the
        // copy must not outlive the source.
        FAdaObj = src->FAdaObj;
        FRefId = src->FRefId;
        FAbs = src->FAbs;
        FRef = src->FRef;
        FKProfile = src->FKProfile;
        FIndicons.Assign(src->FIndicons);
        FCncPlatte = src->FCncPlatte;
        FCncBasis = src->FCncBasis;
        FCarrier = src->FCarrier;
        FStandsOn = src->FStandsOn;
        FUnpaired = src->FUnpaired;
        FUnpairedWhy = src->FUnpairedWhy;
        FClampTurn = src->FClampTurn;
        FClampTurnedFrom = src->FClampTurnedFrom;
    }
}

// BeginDraw and EndDraw each ask for visibility, so it must not change between the two, or the
// base calls would no longer pair up.
void TQvAdaptation::BeginDraw() {
    if (Visible()) {
        TQvCustomAdaptation::BeginDraw();
    }
}

void TQvAdaptation::EndDraw() {
    if (Visible()) {
        TQvCustomAdaptation::EndDraw();
    }
}

// ---- TQvFreestyleAdaptation ----

TQvFreestyleAdaptation::TQvFreestyleAdaptation(const TQvFreeStyleGroupAda* Group) {
    // Without a group the switches keep their defaults.
    if (Group) {
        FMussAnRahmen = Group->MussAnRahmen;
        FNoYMerging = Group->NoYMerging;
        FStreben = Group->Streben;
        FStumpf = Group->Stumpf;
    }
}

// ---- TQvAdaptationGroup ----

TQvAdaptationGroup::TQvAdaptationGroup() {
    SetTag(tgGroup);
}

TQvAdaptationGroup::TQvAdaptationGroup(const std::string& Name, TGroupType GTyp)
    : TQvAdaptationGroup() {
    Init(Name, GTyp);
}

void TQvAdaptationGroup::Init(const std::string& Name, TGroupType GTyp) {
    TQvElement::Init(Name, apNone, true);
    FGTyp = GTyp;
}

// Creates the element for one side of the frame and inserts it into the group. Relative and
// left-plus adaptations use the design's record directly; the other three sides get a shifted or
// mirrored copy that the new element owns. Group type and side mode have to match, which is
// asserted.
TQvAdaptation& TQvAdaptationGroup::AddAda(TBaseModel::TAdaptation& AdaObj, TGroupType GroupType,
                                          TFrameSideMode SideMode) {
    TBaseModel::TAdaptation* rec = &AdaObj;
    std::unique_ptr<TBaseModel::TAdaptation> copy;
    const char* letter = "";
    auto require = [&](TFrameSideMode M) {
        QV_ASSERT_MSG(SideMode == M, "TQvAdaptationGroup.AddAda: Seitenmodus " +
                                         TEnum<TFrameSideMode>::Name(SideMode));
    };
    switch (GroupType) {
    case gtRelative:
        require(sm_Undefined);
        break;
    case gtLeftPlus:
        require(sm_LeftPlus);
        letter = "a";
        break;
    case gtLeftMinus:
        require(sm_LeftMinus);
        copy = AdaObj.CreateCopy(true);
        copy->YShift();
        copy->YMirror();
        letter = "c";
        break;
    case gtRightPlus:
        require(sm_RightPlus);
        copy = AdaObj.CreateCopy(true);
        copy->YMirror();
        letter = "b";
        break;
    case gtRightMinus:
        require(sm_RightMinus);
        copy = AdaObj.CreateCopy(true);
        copy->YShift();
        letter = "d";
        break;
    default:
        QV_ASSERT_MSG(false, "TQvAdaptationGroup.AddAda: Gruppentyp " +
                                 TEnum<TGroupType>::Name(GroupType));
    }
    if (copy) {
        TQvModelServices::UpdateRefDir(*copy, copy->StndSL);
        // From here on the copy stands for the adaptation; the original is needed only for its
        // place in the list.
        rec = copy.get();
    }
    auto e = std::make_unique<TQvAdaptation>();
    e->InitAdaObj(rec, copy != nullptr, SideMode);
    // The element already owns the copy, so the local pointer has to let go before Initialize,
    // which throws for a record without a profile; otherwise both would free it.
    copy.release();
    e->Initialize();
    // Appended after Initialize, so the sides of one adaptation can be told apart: "Ada-07"
    // becomes "Ada-07c" on the left-minus side, while a relative one keeps its plain name.
    e->SetName(e->Name() + letter);
    const int prio = e->PrioritaetKonsole();
    // Priority 1 gives group 1 and priority 2 gives 3; left-plus and right-minus go one higher, to
    // 2 and 4. A priority below 1 starts from 0.
    int dea = prio < 1 ? 0 : 2 * prio - 1;
    if (GroupType == gtLeftPlus || GroupType == gtRightMinus) {
        ++dea;
    }
    e->SetDeaGroup(dea);
    // A copy is in no list: the original's index places it.
    const int idx = std::clamp(AdaObj.OwnerIdx(), 0, Count());
    TQvAdaptation* res = e.get();
    Insert(idx, e.release());
    // The first active adaptation to be mirrored becomes the group's reference, and later ones do
    // not replace it.
    if (!FRefAda && TBaseModel::TAdaptation::AktivOf(rec) && res->DoMirror()) {
        FRefAda = res;
    }
    return *res;
}

void TQvAdaptationGroup::AssignMainDir(TAusrichtungAmRahmen A) {
    switch (A) {
    case amaY: {
        // For Y the mean reference position decides the sign: 30 and -10 average 10 and give alY.
        // A mean of zero or less, or a group without adaptations, gives alYMinus.
        double sum = 0;
        int n = 0;
        for (int i = 0; i < Count(); ++i) {
            if (auto* a = dynamic_cast<TQvAdaptation*>(GetElement(i))) {
                sum += a->RefY();
                ++n;
            }
        }
        FAnlagerichtung = n > 0 && sum / n > 0 ? alY : alYMinus;
        break;
    }
    case amaXP:
        FAnlagerichtung = alX;
        break;
    case amaXM:
        FAnlagerichtung = alXMinus;
        break;
    case amaZP:
        FAnlagerichtung = alZ;
        break;
    case amaZM:
        FAnlagerichtung = alZMinus;
        break;
    default:
        QV_ASSERT_MSG(false, "TQvAdaptationGroup.AssignMainDir: amaUndefined");
    }
}

namespace {
std::vector<TQvElement*> DockingPoints(const TQvContainer& G) {
    TQvList<TQvElement> l;
    l.AddFrom(G, TQvList<TQvElement>::TCondition([](TQvElement* e) {
                  return dynamic_cast<TQvHilfsPunkt*>(e) || dynamic_cast<TQvFrameConnector*>(e);
              }),
              true);
    return {l.begin(), l.end()};
}
} // namespace

// The raster shared by the docking points, or 0 if there are none or if they differ; a caller
// cannot tell these two cases apart.
double TQvAdaptationGroup::AndockRastermass() const {
    const std::vector<TQvElement*> l = DockingPoints(*this);
    if (l.empty()) {
        return 0;
    }
    const double r = l.front()->RasterMass();
    for (TQvElement* e : l) {
        if (e->RasterMass() != r) {
            return 0;
        }
    }
    return r;
}

// Uses helper points and frame connectors, whereas RefpunktMitte uses reference points; both fall
// back to the group's own centre when there are none.
void TQvAdaptationGroup::AndockMitte(TVector3D& Point) {
    if (!CommonCentre(DockingPoints(*this), Point)) {
        Point = Center();
    }
}

void TQvAdaptationGroup::RefpunktMitte(TVector3D& Point) {
    TQvList<TQvRefPunkt> l;
    l.AddFrom(*this, true);
    if (!CommonCentre({l.begin(), l.end()}, Point)) {
        Point = Center();
    }
}

std::string TQvAdaptationGroup::StatusInfo() {
    return TQvGroup::StatusInfo() + " " + QvAlignToStr(FAnlagerichtung);
}

// ---- TQvAdaReferenceGroup ----

bool TQvAdaReferenceGroup::Visible() const {
    // The group has no visibility of its own but follows the record of the adaptation it refers
    // to, so its drawing is switched on and off with that adaptation.
    return TBaseModel::TAdaptation::VisibleOf(TQvAdaptation::AdaObjOf(FRefAda));
}

void TQvAdaReferenceGroup::BeginDraw() {
    if (Visible()) {
        TQvGroup::BeginDraw();
    }
}

void TQvAdaReferenceGroup::EndDraw() {
    if (Visible()) {
        TQvGroup::EndDraw();
    }
}

void QvAdaptationInitialize() {
    RegisterRttiTypes<TQvAdaptation, TQvFreestyleAdaptation, TQvAdaptationGroup,
                      TQvAdaReferenceGroup>();
    TSysClassMgr<>::RegisterUnit("QvAdaptation");
}

void QvAdaptationFinalize() {}

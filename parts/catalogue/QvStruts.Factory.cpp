// The strut factory: picking the two ends of a universal strut, checking and proposing it.
#include <cmath>

#include "QvStruts.h"
#include "QvZylinder.h"
#include "SysWin.h"
#include "SysTMS.h"

// Turns two picks into a universal strut and keeps what it shows as its own children. SetPoint
// files each pick under its element, makes it end A or end B, rebuilds the proposal and recolours
// the pick points. Until the two ends fit, the children are end marks and a check cylinder; once
// they fit, a real strut built on a temporary parameter set takes their place. The items live in
// FDict, and FItemA and FItemB only point into it. Init has to set the mode before picks arrive,
// since proposal and colours both depend on it.
QV_RTTI_CLASS(QvStruts, TQvStrutFactory) {}
QV_RTTI_NESTED_CLASS(QvStruts, TQvStrutFactory::TItem, "TQvStrutFactory.TItem") {}

namespace {
TLocalPickPoint::TList& PickPointsOf(TQvElement& E) {
    QV_ASSERT_MSG(E.SelectedPickPointList() != nullptr,
                  "TQvStrutFactory: " + E.Name() + " hat keine Pickpunkte");
    return *E.SelectedPickPointList();
}
// Reduces the element's profile to the single classic profile of the same raster. A raster index
// outside 1 to 4 gives apNone, and the tip offsets are then computed for apNone.
TQvProfile SingleClassicProfile(const TQvElement& E) {
    const int raster = TQvProfileHelper::RasterIndex(E.Profil());
    return raster >= 1 && raster <= 4 ? ClassicProfileOf(E.RasterMass(), 1) : apNone;
}
} // namespace

// ---- TItem ----

TQvStrutFactory::TItem::TItem(TQvElement* AQvE)
    : FQvE(AQvE), FProfil(SingleClassicProfile(*AQvE)),
      FIsFlex(AQvE->SelectedFromDialog() == TQvElement::sdStrutUni1) {}

// The kind was fixed in the constructor from the element's own dialog mode, not from the mode of
// the factory.
double TQvStrutFactory::TItem::Offset() const {
    return FIsFlex ? TQvStrutUniBase::FlexOffset(FProfil) : TQvStrutUniBase::FixedOffset(FProfil);
}

// The tip at the place really picked: FTM is the frame handed to SetPoint.
TVertex3D TQvStrutFactory::TItem::GetOwnTipVertex() const {
    const TVector3D z = FTM.GetZDir();
    return TVertex3D{PointPlusVector3D(FTM.GetPosition(), Offset(), z), z};
}

// The tip a strut would get at a pick point not yet chosen. The normal is normalised after the
// transformation because Offset() is a length, which a scaled normal would falsify.
TVertex3D TQvStrutFactory::TItem::GetQveTipVertex(const TLocalPickPoint& PickPoint) const {
    const TVector3D p = TransformPoint3D(PickPoint.P(), FQvE->TM());
    const TVector3D z = TransformDirectionNormalized3D(PickPoint.N(), FQvE->TM());
    return TVertex3D{PointPlusVector3D(p, Offset(), z), z};
}

// Stores the frame twice as text, once relative to the element and once as it stands.
// TryGetPointDirs later reads only the global text.
TQvStrutUniBase::TPoint TQvStrutFactory::TItem::GetPoint() const {
    TQvStrutUniBase::TPoint res;
    res.Init(FQvE->Name(), FProfil, MatrixToTMSText(TMatrix4D(FQvE->TM()).LocalTM(FTM).FTM),
             MatrixToTMSText(FTM.FTM));
    return res;
}

// ---- TQvStrutFactory ----

TQvStrutFactory::TQvStrutFactory() = default;

TQvStrutFactory::~TQvStrutFactory() {
    // The proposal references the temporary set: it goes first.
    DeleteProposal();
}

void TQvStrutFactory::Init(TSelectedFromDialog ASelectedFromDialog) {
    Clear();
    FSelectedFromDialog = ASelectedFromDialog;
}

void TQvStrutFactory::DeleteProposal() {
    // Deleting from the back keeps the remaining indices valid.
    while (Count() > 0) {
        TQvGroup::Delete(Count() - 1);
    }
    FTmpParams.reset();
}

void TQvStrutFactory::Clear() {
    DeleteProposal();
    FDict.clear();
    FCurrPoint = ptNone;
    FReady = false;
    // The items died with FDict, so the pointers are reset directly: SetItemA would still reach
    // into the old item to deselect its element.
    FItemA = nullptr;
    FItemB = nullptr;
    SetEditBase(nullptr);
}

// Unlike Clear this keeps FDict and the mode. ResetPickPointColors needs the entries to find the
// elements whose points were coloured.
void TQvStrutFactory::ResetParams() {
    SetEditBase(nullptr);
    SetItemA(nullptr);
    SetItemB(nullptr);
    UpdateProposal();
    ResetPickPointColors();
}

void TQvStrutFactory::SetItemA(TItem* Value) {
    if (Value == FItemA) {
        return;
    }
    if (FItemA) {
        FItemA->QvE()->SetSelected(false);
    }
    FItemA = Value;
    if (FItemA) {
        FItemA->QvE()->SetSelected(true);
    }
}

// Hides the strut being edited and shows the former one again. The former strut must still exist
// at this call, since its tag is cleared here.
void TQvStrutFactory::SetEditBase(TQvStrutUniBase* Value) {
    if (Value == FEditBase) {
        return;
    }
    if (FEditBase) {
        FEditBase->ClrTag(tgUnsichtbar);
    }
    FEditBase = Value;
    if (FEditBase) {
        FEditBase->SetTag(tgUnsichtbar);
    }
}

// The first pick, another pick on A's element or ForceMaster sets end A; any other pick sets B.
// Example: picks on E1, E2 and E1 again set A, then B, then A with a new frame, while B stays.
void TQvStrutFactory::SetPoint(TQvElement* QvE, const TMatrix4D& ATM, bool ForceMaster) {
    const TPoint pt = ForceMaster || !FItemA || FItemA->QvE() == QvE ? ptA : ptB;
    TItem* item = nullptr;
    for (auto& [e, i] : FDict) {
        if (e == QvE) {
            item = i.get();
        }
    }
    if (!item) {
        // The item is held by a unique_ptr, so FItemA and FItemB stay valid when FDict grows.
        FDict.emplace_back(QvE, std::make_unique<TItem>(QvE));
        item = FDict.back().second.get();
    }
    item->Init(ATM);
    if (pt == ptA) {
        SetItemA(item);
    } else {
        SetItemB(item);
    }
    // Needed even if SetItemA saw no change: a known element keeps its item but has just received
    // a new frame.
    UpdateProposal();
    if (FSelectedFromDialog == sdStrutUni1) {
        MarkStartPoints(true);
        MarkEndPointsFlex();
    } else if (FSelectedFromDialog == sdStrutUni2) {
        MarkStartPoints(false);
        MarkEndPointsFixed();
    }
    FCurrPoint = pt;
}

// Starts from nothing at each call, so FReady becomes true only when both ends are set and the
// check of the current mode passes. After a failed check the marks and the cylinder stay as
// feedback; after a passed one the selected strut replaces them.
void TQvStrutFactory::UpdateProposal() {
    FReady = false;
    DeleteProposal();
    if (FSelectedFromDialog == sdStrutUni1 || FSelectedFromDialog == sdStrutUni2) {
        const bool flex = FSelectedFromDialog == sdStrutUni1;
        for (const auto& [name, item] : {std::pair{"A", FItemA}, std::pair{"B", FItemB}}) {
            if (item) {
                AddEndMark(name, *item, flex);
            }
        }
        // With only one end set its mark stands alone and nothing is checked.
        if (Count() == 2) {
            FReady = flex ? CheckFlexProposal() : CheckFixedProposal();
        }
    } else {
        QV_ASSERT_MSG(FSelectedFromDialog == sdNone,
                      "TQvStrutFactory.UpdateProposal: Modus " +
                          TEnum<TSelectedFromDialog>::Name(FSelectedFromDialog));
    }
    if (!FReady) {
        return;
    }
    DeleteProposal();
    FTmpParams = std::make_unique<TQvStrutUniBase::TParams>("tmp");
    FTmpParams->Init(FSelectedFromDialog == sdStrutUni1 ? TQvStrutUniBase::sukFlex
                                                        : TQvStrutUniBase::sukFixed,
                     FItemA->GetPoint(), FItemB->GetPoint());
    std::unique_ptr<TQvStrutUniBase> strut = CreateStrut(*FTmpParams);
    strut->SetSelected(true);
    Add(strut.release());
}

// The raster r scales the mark. With r = 40 the flexible contour of A gets the values 40, 40, 20
// and 60, that of B 40, 40, 18, 22 and 60.
void TQvStrutFactory::AddEndMark(const std::string& AName, const TItem& Item, bool Flex) {
    const double r = TQvProfileHelper::Rastermass(Item.Profil());
    const auto d = [](double V) { return FloatToStrDec3(V); };
    const bool a = AName == "A";
    // B's mark has a groove (flexible) or a second step (fixed).
    std::string def;
    if (Flex) {
        def = a ? SafeFormat("M%sH0;D%sH%s;D0H%s", {d(r), d(r), d(r / 2), d(1.5 * r)})
                : SafeFormat("M%sH0;D%sH%s;H%s;D0H%s",
                             {d(r), d(r), d(0.45 * r), d(0.55 * r), d(1.5 * r)});
    } else {
        def = a ? SafeFormat("M-1H0;D%s;H%s;H%s;D0", {d(r), d(r / 3), d(r)})
                : SafeFormat("M-1H0;D%s;H%s;H%s;H%s;D0", {d(r), d(0.3 * r), d(r / 3 * 1.1), d(r)});
    }
    auto mark = std::make_unique<TQvCylindricBase>();
    mark->Init(AName, def, r, 2 * r);
    if (!Flex) {
        mark->RZ(45);
    }
    mark->Transform(Item.TM().FTM);
    mark->SetColorValue(QvColorGreen);
    Add(mark.release());
}

bool TQvStrutFactory::AddCheckCylinder(double Diam, const TVector3D& A, const TVector3D& B,
                                       const TBaseColor& Color) {
    TVector3D dir;
    double dist = 0;
    double az = 0, tilt = 0;
    if (!TryDirection3D(A, B, dir, dist) || !DirToAnglesRad(dir, az, tilt)) {
        return false;
    }
    // The cylinder is made along z from 0 to dist, so it is turned first and moved to A
    // afterwards; the other order would swing it about the origin.
    auto c = CreateCylinderPart("C", Diam, dist);
    c->Transform(AnglesToMatrixRad(az, tilt, 0));
    c->Move(A);
    c->SetColorValue(Color);
    // Goes between the two marks, so that First() is still A's mark and Last() still B's.
    Insert(1, c.release());
    return true;
}

// Reports angle and length separately: a mark turns red for a bad angle at its end, the cylinder
// maroon when the gap is too short and royal blue when it is too long. The result is true only if
// both angles and the length pass.
bool TQvStrutFactory::CheckFlexProposal() {
    QV_ASSERT_MSG(FSelectedFromDialog == sdStrutUni1, "TQvStrutFactory.CheckFlexProposal");
    const TVector3D pa = FItemA->TM().GetPosition();
    const TVector3D pb = FItemB->TM().GetPosition();
    bool angles = true;
    // Only the angle bit counts here, measured between the picked positions. The length is judged
    // below between the offset tips.
    if (!(FlexAngleClass(pa, pb, FItemA->TM().GetZDir()) & 1)) {
        First()->SetColorValue(QvColorRed);
        angles = false;
    }
    if (!(FlexAngleClass(pb, pa, FItemB->TM().GetZDir()) & 1)) {
        Last()->SetColorValue(QvColorRed);
        angles = false;
    }
    const TVector3D a = PointPlusVector3D(pa, TQvStrutUniBase::FlexOffset(FItemA->Profil()),
                                          FItemA->TM().GetZDir());
    const TVector3D b = PointPlusVector3D(pb, TQvStrutUniBase::FlexOffset(FItemB->Profil()),
                                          FItemB->TM().GetZDir());
    // Coinciding tips have no direction, so no cylinder could be placed between them.
    if (Distance3D(a, b) <= 1e-6) {
        return false;
    }
    const TQvStrutUniBase::TTubeParams tp = TQvStrutUniBase::TubeParamsFlex(a, b);
    const TBaseColor& color =
        tp.ErrToShort ? QvColorMaroon : (tp.ErrToLong ? QvColorRoyalBlue : QvColorDarkGreen);
    if (!AddCheckCylinder(tp.Diam / 2, a, b, color)) {
        return false;
    }
    return !tp.ErrToShort && !tp.ErrToLong && angles;
}

bool TQvStrutFactory::CheckFixedProposal() {
    const TVector3D a =
        PointPlusVector3D(FItemA->TM().GetPosition(),
                          TQvStrutUniBase::FixedOffset(FItemA->Profil()), FItemA->TM().GetZDir());
    const TVector3D b =
        PointPlusVector3D(FItemB->TM().GetPosition(),
                          TQvStrutUniBase::FixedOffset(FItemB->Profil()), FItemB->TM().GetZDir());
    if (Distance3D(a, b) <= 1e-6) {
        return false;
    }
    // The profile of A sets the raster for the length steps and, below, for the cylinder's
    // diameter.
    const TQvStrutUniBase::TTubeParams tp =
        TQvStrutUniBase::TubeParamsFixed(a, b, FItemA->Profil());
    const TBaseColor& color =
        tp.ErrToLong ? QvColorRoyalBlue
                     : (tp.ErrToShort || tp.ErrRaster ? QvColorMaroon : QvColorDarkGreen);
    const double r = TQvProfileHelper::Rastermass(FItemA->Profil());
    if (!AddCheckCylinder(r / 2, a, b, color)) {
        return false;
    }
    return !tp.ErrToLong && !tp.ErrToShort && !tp.ErrRaster;
}

std::unique_ptr<TQvStrutUniBase> TQvStrutFactory::CreateStrut(TQvStrutUniBase::TParams& Params) {
    std::unique_ptr<TQvStrutUniBase> res;
    if (Params.FKind == TQvStrutUniBase::sukFlex) {
        res = std::make_unique<TQvStrutUniFlex>();
    } else if (Params.FKind == TQvStrutUniBase::sukFixed) {
        res = std::make_unique<TQvStrutUniFixed>();
    } else {
        QV_ASSERT_MSG(false, "TQvStrutFactory.CreateStrut: Art " +
                                 TEnum<TQvStrutUniBase::TKind>::Name(Params.FKind));
        return nullptr;
    }
    // The set must be attached before Init, which takes the name and the end points from it. The
    // strut gets only a pointer, so Params has to outlive it.
    res->SetParams(&Params);
    res->Init();
    return res;
}

// Rates the end at P with normal N against a partner at Q. Below 410 TubeParamsFlex also reports
// too short. Example: with N = z and Q lying 300 across and 400 up, the angle is 36.87 degrees and
// the distance 500, so both conditions hold.
TxBool TQvStrutFactory::FlexAngleClass(const TVector3D& P, const TVector3D& Q, const TVector3D& N) {
    TVector3D dir;
    double dist = 0;
    if (!TryDirection3D(P, Q, dir, dist) || dist <= 1e-6) {
        return xNone;
    }
    const double angle = AngleDeg3D(N, dir);
    return MakeXBool(angle >= 24.25 - 1e-6 && angle <= 90 + 1e-6, dist >= 410);
}

// C is a cosine. The slopes of a 3-4-5 triangle, 0.8 and 0.6, give 1 if their sign matches Sign; a
// right angle gives 2, everything else 0.
int TQvStrutFactory::FixedAngleClass(double C, double Sign) {
    if (std::abs(C - 0.8 * Sign) < 1e-6 || std::abs(C - 0.6 * Sign) < 1e-6) {
        return 1;
    }
    return std::abs(C) <= 1e-6 ? 2 : 0;
}

bool TQvStrutFactory::IsFixedPairValid(const TVertex3D& VA, const TVertex3D& VB,
                                       TQvProfile Profil) {
    TVector3D d;
    double dist = 0;
    if (!TryDirection3D(VA.P, VB.P, d, dist) || dist <= 1e-6) {
        return false;
    }
    const TQvStrutUniBase::TTubeParams tp = TQvStrutUniBase::TubeParamsFixed(VA.P, VB.P, Profil);
    if (tp.ErrToShort || tp.ErrToLong || tp.ErrRaster) {
        return false;
    }
    // d runs from A to B, so a normal at B that faces A has a negative cosine, hence the -1 below.
    // With d = (0.8, 0, 0.6), the normal z at A gives 0.6 and the normal -x at B gives -0.8: class
    // 1 at both ends.
    const int ca = FixedAngleClass(CosAngle3D(d, VA.N), 1);
    const int cb = FixedAngleClass(CosAngle3D(d, VB.N), -1);
    if (ca == 0 || cb == 0) {
        return false;
    }
    // With both normals square to the line, a line along a single axis is refused. From (0, 0, 0)
    // to (200, 0, 0) one coordinate differs: false. To (120, 160, 0) two differ: true.
    if (ca == 2 && cb == 2) {
        int differ = 0;
        for (int i = 0; i < 3; ++i) {
            differ += std::abs(VA.P[i] - VB.P[i]) > 1e-6 ? 1 : 0;
        }
        return differ > 1;
    }
    return true;
}

// ---- Pick-point colours ----

std::vector<TQvStrutFactory::TItem*> TQvStrutFactory::OtherItems() const {
    std::vector<TItem*> res;
    for (const auto& [e, i] : FDict) {
        if (i.get() != FItemA) {
            res.push_back(i.get());
        }
    }
    return res;
}

// A point of A's element turns green as soon as one point on another element could be its partner,
// and stays grey otherwise. The first hit ends the search for that point.
void TQvStrutFactory::MarkStartPoints(bool Flex) {
    if (!FItemA) {
        return;
    }
    const int raster = TQvProfileHelper::RasterIndex(FItemA->Profil());
    for (const auto& pa : PickPointsOf(*FItemA->QvE())) {
        pa->SetColorGroup(TLocalPickItem::cgGray);
        const TVertex3D ta = FItemA->GetQveTipVertex(*pa);
        bool found = false;
        for (TItem* other : OtherItems()) {
            // A fixed strut needs the same raster index at both ends, a flexible one may join
            // different rasters.
            if (found || (!Flex && TQvProfileHelper::RasterIndex(other->Profil()) != raster)) {
                continue;
            }
            for (const auto& pb : PickPointsOf(*other->QvE())) {
                const TVertex3D tb = other->GetQveTipVertex(*pb);
                const bool good = Flex ? FlexAngleClass(ta.P, tb.P, ta.N) == xBoth &&
                                             FlexAngleClass(tb.P, ta.P, tb.N) == xBoth
                                       : IsFixedPairValid(ta, tb, FItemA->Profil());
                if (good) {
                    pa->SetColorGroup(TLocalPickItem::cgGreen);
                    found = true;
                    break;
                }
            }
        }
    }
}

// Green fits at both ends, yellow fits at the end point but not at A, red fails at the end point
// itself. A distance below 410 fails both tests and so gives red.
void TQvStrutFactory::MarkEndPointsFlex() {
    if (!FItemA) {
        return;
    }
    const TVertex3D own = FItemA->GetOwnTipVertex();
    for (TItem* other : OtherItems()) {
        QV_ASSERT_MSG(other->QvE()->SelectedFromDialog() == FSelectedFromDialog,
                      "TQvStrutFactory.MarkEndPointsFlex: " + other->QvE()->Name());
        for (const auto& pb : PickPointsOf(*other->QvE())) {
            const TVertex3D tb = other->GetQveTipVertex(*pb);
            const bool a = FlexAngleClass(own.P, tb.P, own.N) == xBoth;
            const bool b = FlexAngleClass(tb.P, own.P, tb.N) == xBoth;
            pb->SetColorGroup(a && b ? TLocalPickItem::cgGreen
                                     : (b ? TLocalPickItem::cgYellow : TLocalPickItem::cgRed));
        }
    }
}

void TQvStrutFactory::MarkEndPointsFixed() {
    if (!FItemA) {
        return;
    }
    const TVertex3D own = FItemA->GetOwnTipVertex();
    for (TItem* other : OtherItems()) {
        for (const auto& pb : PickPointsOf(*other->QvE())) {
            // There is no yellow here, because IsFixedPairValid judges both ends at once.
            pb->SetColorGroup(IsFixedPairValid(own, other->GetQveTipVertex(*pb), FItemA->Profil())
                                  ? TLocalPickItem::cgGreen
                                  : TLocalPickItem::cgGray);
        }
    }
}

void TQvStrutFactory::ResetPickPointColors() {
    for (const auto& [e, i] : FDict) {
        for (const auto& p : PickPointsOf(*e)) {
            p->SetColorGroup(TLocalPickItem::cgBlue);
        }
    }
}

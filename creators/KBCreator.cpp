/*
 * Runs the console steps in a fixed order over the adaptations that CheckAndAdd collected. A run
 * first puts foot plates under consoles whose master is a raster base plate and ends there if
 * there were any; otherwise it prepares the top positions, looks for cross adaptor collisions,
 * resizes the foot plates and finally checks the connection checkers. The later steps work on what
 * the earlier ones left in the model's containers, and report problems by tagging elements. The
 * correction classes at the top carry the offsets that arise when a frame destinator gets a new
 * master.
 */
#include "KBCreator.h"

#include <cmath>

#include "FPCreator.h"
#include "QvGrundplatte.h"
#include "QvUtils.h"
#include "SysClassMgr.h"
#include "SysGeom3D.h"

bool KBCreatorDisable = false;
bool KonsolenLaenge10mm = false;

QV_RTTI_CLASS(KBCreator, TKBCreator) {}

// ---- Correction ----

void TKBCreator::TCorr::Clear() {
    FState = psNone;
    FValue = TVector3D{0, 0, 0};
}

// Accepts a value only in the empty state, so a correction in use has to be cleared first.
void TKBCreator::TCorr::Init(const TVector3D& Value) {
    QV_ASSERT(FState == psNone);
    FValue = Value;
    FState = psGlobal;
}

void TKBCreator::TCorr::PushToLocalFrom(const TQvElement& E) {
    QV_ASSERT(FState == psGlobal);
    // The matrix is kept so that PopToGlobal turns the value back with the same axes, even if the
    // element has been moved or turned in between.
    FTM = E.TM();
    FValue = TransformDirection3D(FValue, InvertMatrix(FTM));
    FState = psLocal;
}

void TKBCreator::TCorr::PopToGlobal() {
    QV_ASSERT(FState == psLocal);
    FValue = TransformDirection3D(FValue, FTM);
    FState = psGlobal;
}

// The pointer leads to the one stored value, so writing through it changes the correction. It is
// meaningful in local axes only until the next PopToGlobal.
TKBCreator::TCorr::PVector3D TKBCreator::TCorr::Local() {
    QV_ASSERT(FState == psLocal);
    return &FValue;
}

TKBCreator::TCorr::PVector3D TKBCreator::TCorr::Global() {
    QV_ASSERT(FState == psGlobal);
    return &FValue;
}

// ---- Frame destinators ----

void TKBCreator::TFrameDestItem::Init(TQvFrameDestinator* FrameDest) {
    FFrameDest = FrameDest;
    FCorr.Clear();
    FCorr.Init(TVector3D{0, 0, 0});
}

bool TKBCreator::TFrameDestItem::CheckAndChangeMasterQv(TQvElement* Old, TQvElement* New) {
    if (!FFrameDest || !Old || FFrameDest->MasterQv() != Old) {
        return false;
    }
    // One exchange per item: FChanged is not reset here, so a second match would trip the
    // assertion.
    QV_ASSERT(!FChanged);
    const TVector3D n = New->Position(), o = Old->Position();
    FCorr.Clear();
    // The correction is the way from the old master to the new one: from (10, 0, 0) to (10, 0, 5)
    // it is (0, 0, 5).
    FCorr.Init(TVector3D{n[0] - o[0], n[1] - o[1], n[2] - o[2]});
    FChanged = true;
    FFrameDest->SetMasterQv(New);
    return true;
}

bool TKBCreator::TFrameDestItem::TList::CheckAndChangeMasterQv(TQvElement* Old, TQvElement* New) {
    bool res = false;
    for (TFrameDestItem* item : *this) {
        // The call stands left of the "||" so that it runs for every item; the other way round,
        // the first change would keep the rest from being asked.
        res = item->CheckAndChangeMasterQv(Old, New) || res;
    }
    return res;
}

// ---- Creator ----

bool TKBCreator::CheckAndAdd(TQvCustomAdaptation& Ada, TQvGroup& KList) {
    if (!Ada.KProfile().HasKolbrinProfile()) {
        return false;
    }
    auto item = std::make_unique<TAdaItem>(*this);
    if (!item->Init(Ada, KList)) {
        // The item entered its destinator into the list; it must not outlive the item.
        std::erase(FFrameDestList, &item->LocalExtra());
        return false;
    }
    FAdaList.push_back(std::move(item));
    return true;
}

bool TKBCreator::Execute() {
    if (KBCreatorDisable) {
        return false;
    }
    bool plates = false;
    for (const auto& item : FAdaList) {
        if (dynamic_cast<TQvGrundplatteRasterCustom*>(item->MasterQv())) {
            // As in the list of frame destinators, the call comes first so that each matching
            // console gets its step.
            plates = AddFootplate(*item) || plates;
        }
    }
    if (plates) {
        return false;
    }
    int prepared = 0;
    // All items are prepared before the first collision check, so that each check sees the
    // finished neighbours.
    for (const auto& item : FAdaList) {
        prepared += item->CheckAndPrepareKTRX() ? 1 : 0;
    }
    for (const auto& item : FAdaList) {
        if (item->CheckCrossAdaCollisions()) {
            item->CustomAda()->SetError("Kollision am Kreuzadapter", false);
        }
    }
    ResizeFootplates();
    CheckCalcAdaptors();
    return prepared > 0;
}

// The console's first element gives the plate its matrix and its centre, so the list must not be
// empty. The plate starts in size 200; ResizeFootplates settles the size in a run that adds no
// plates.
bool TKBCreator::AddFootplate(TAdaItem& Item) {
    TQvGroup& klist = *Item.KList();
    TQvElement* ref = klist.First();
    const TQvProfile profil = TFPCreator::FirstProfile(klist);
    std::string groupName, plateName;
    TFPCreator::GetNewFootplateNames(FOwner, groupName, plateName);
    std::unique_ptr<TQvKTRX_Footplate> plate =
        CreateFootplate(200, profil, FOwner.BaseModel()->FootPlateType);
    if (!plate) {
        return true;
    }
    plate->SetName(plateName);
    plate->SetTM(ref->TM());
    TQvAlign a1, a2;
    TQvAlignHelper::OtherAxes(plate->Align(), a1, a2);
    plate->Connect(*ref, a1, cnMitte);
    plate->Connect(*ref, a2, cnMitte);
    plate->SetTag(tgHasError);
    auto group = std::make_unique<TQvGroup>(groupName, apNone, true);
    group->Add(std::move(plate));
    FOwner.Container(gacFussplatten).Add(std::move(group));
    return true;
}

std::unique_ptr<TQvKTRX_Footplate> TKBCreator::CreateFootplate(int Size, TQvProfile Profil,
                                                               TFootPlateType FootplateClass) {
    // Size and suffix form the type name: 200 with fplKBWQJ gives "200WQJ", a type without a
    // suffix just "200". Callers have to expect null.
    const char* suffix = FootplateClass == fplKBWQJ   ? "WQJ"
                         : FootplateClass == fplKBOQZ ? "OQZ"
                                                      : "";
    return TQvKTRXFactory::CreateBy<TQvKTRX_Footplate>("%d%s", {Size, suffix}, Profil);
}

namespace {
// Appends to Res without clearing it, which lets CheckCalcAdaptors gather several containers in
// one vector.
template <class T> void Collect(TQvContainer& C, std::vector<T*>& Res) {
    C.ForEachElementDo(
        [&](TQvElement& E) {
            if (auto* t = dynamic_cast<T*>(&E)) {
                Res.push_back(t);
            }
        },
        true);
}

bool IsCover(TOrientation O) {
    return O == orCover || O == orLeftPartialCover || O == orRightPartialCover ||
           O == orPartialCover;
}

bool IsBeside(TOrientation O) {
    return O == orLeftbound || O == orRightBound || O == orLeft || O == orRight;
}

// A checker that the plate covers along its Y axis but neither leaves beside it nor covers
// along X stands half on the plate.
bool Conflicts(TQvKTRX_Footplate& Plate, const std::vector<TQvKTRX_CalcAdaptor*>& Checkers) {
    // The axes follow the plate's own matrix, so a turned plate is judged by its own X and Y.
    const TQvAlign ax = TQvAlignHelper::FromTransformedAxis(alX, Plate.TM());
    const TQvAlign ay = TQvAlignHelper::FromTransformedAxis(alY, Plate.TM());
    for (TQvKTRX_CalcAdaptor* c : Checkers) {
        const TOrientation oy = Plate.Orientation(*c, TQvAlignHelper::Positive(ay));
        const TOrientation ox = Plate.Orientation(*c, TQvAlignHelper::Positive(ax));
        if (IsCover(oy) && !IsBeside(ox) && !IsCover(ox)) {
            return true;
        }
    }
    return false;
}

// The new plate takes over name, matrix and centre, and the connectors later derive their names
// from it. It is not yet in any group, so the caller can test it and drop it again; null leaves
// the old plate in use.
std::unique_ptr<TQvKTRX_Footplate> Replacement(TQvKTRX_Footplate& Old, int Size,
                                               TFootPlateType Type) {
    std::unique_ptr<TQvKTRX_Footplate> p = TKBCreator::CreateFootplate(Size, Old.Profil(), Type);
    if (p) {
        p->SetName(Old.Name());
        p->SetTM(Old.TM());
        p->CenterTo(Old);
    }
    return p;
}
} // namespace

void TKBCreator::ResizeFootplates() {
    std::vector<TQvKTRX_Footplate*> plates;
    std::vector<TQvKTRX_CalcAdaptor*> checkers;
    Collect(FOwner.Container(gacFussplatten), plates);
    Collect(FOwner.Container(gacKonsolen), checkers);
    const TFootPlateType type = FOwner.BaseModel()->FootPlateType;
    for (TQvKTRX_Footplate* plate : plates) {
        auto* group = dynamic_cast<TQvGroup*>(plate->Parent());
        if (!group || group->IndexOf(plate) < 0) {
            QV_ASSERT_MSG(false, "TKBCreator.ResizeFootplates");
            return;
        }
        // The plate is taken out before the group is cleared, otherwise it would be destroyed with
        // the connectors.
        std::unique_ptr<TQvKTRX_Footplate> keep(
            static_cast<TQvKTRX_Footplate*>(group->Extract(plate)));
        // The connectors of an earlier run go with the group's other elements.
        group->Clear();
        // A plate below 260 grows to size 300 only if it conflicts with a checker. A longer one
        // shrinks to 200 only if the small plate would be free of conflicts, so the small size is
        // preferred.
        if (keep->Len() < 260) {
            if (Conflicts(*keep, checkers)) {
                if (auto p = Replacement(*keep, 300, type)) {
                    keep = std::move(p);
                }
            }
        } else if (auto small = Replacement(*keep, 200, type);
                   small && !Conflicts(*small, checkers)) {
            keep = std::move(small);
        }
        // Added to the emptied group, the plate is its first element, which AddFootplateConnectors
        // relies on.
        group->Add(std::move(keep));
        AddFootplateConnectors(*group);
    }
}

void TKBCreator::AddFootplateConnectors(TQvGroup& Group) {
    TQvElement* plate = Group.First();
    const bool wqj = plate->ClassName() == "TQvKTRX_Footplate200WQJ" ||
                     plate->InheritsFrom(TQvKTRX_Footplate200WQJ::StaticClass());
    // The centre in the plate's own coordinates: the corner offsets are added there, and the
    // plate's matrix then carries each connector into place, so a turned plate needs no special
    // case.
    const TVector3D c = TransformPoint3D(plate->Center(), plate->TMI());
    const double offs[4][2] = {{100, 100}, {100, -100}, {-100, -100}, {-100, 100}};
    TQvElement* above = Group.Parent() ? Group.Parent()->Parent() : nullptr;
    bool firstN = true;
    for (int n = 0; n < 4; ++n) {
        // Even corners, (100, 100) and (-100, -100), get the P kind, the other diagonal the N
        // kind. On a WQJ plate corner 1 gets WQJ1 and corner 3 WQJ2.
        const bool p = n % 2 == 0;
        std::string cls;
        if (wqj) {
            cls =
                p ? "TQvKTRX_FootplateConnectorWQJ3"
                  : (firstN ? "TQvKTRX_FootplateConnectorWQJ1" : "TQvKTRX_FootplateConnectorWQJ2");
        } else {
            cls = p ? "TQvKTRX_FootplateConnectorP" : "TQvKTRX_FootplateConnectorN";
        }
        // Cleared before the class lookup, so an unregistered class at corner 1 does not shift the
        // name used at corner 3.
        if (!p) {
            firstN = false;
        }
        const TRttiClass* rc = nullptr;
        if (!TSysClassMgr<TQvElement>::TryGetClass(cls, rc) || !rc->CanCreate()) {
            QV_ASSERT_MSG(false, SafeFormat("%s.RegisterRTTI fehlt", {cls}));
            continue;
        }
        std::unique_ptr<TQvElement> e(static_cast<TQvElement*>(rc->Create().release()));
        e->SetName(SafeFormat("%s-%s-%d", {plate->Name(), p ? "P" : "N", n}));
        e->Move(c[0] + offs[n][0], c[1] + offs[n][1], plate->Hei());
        e->Transform(plate->TM());
        e->SetWinColor(0x008000);
        TQvElement* hit = nullptr;
        // Tested before the connector joins the group, while it is not yet among the elements
        // under the container it is tested against.
        if (above && e->FirstCollision(above, hit) && hit) {
            e->SetTag(tgHasCollision);
            hit->SetTag(tgHasCollision);
        }
        Group.Add(std::move(e));
    }
}

void TKBCreator::CheckCalcAdaptors() {
    std::vector<TQvElement*> set;
    for (TGetQvContainer g : {gacRahmen, gacFussplatten, gacFuesse, gacExtern}) {
        Collect(FOwner.Container(g), set);
    }
    // From the consoles only the cuboids count as possible obstacles or supports, not their other
    // elements.
    std::vector<TQvQuader*> cuboids;
    Collect(FOwner.Container(gacKonsolen), cuboids);
    set.insert(set.end(), cuboids.begin(), cuboids.end());
    for (const auto& item : FAdaList) {
        TQvGroup& klist = *item->KList();
        TQvKTRX_CalcAdaptor* checker = nullptr;
        // Only the first checker in the list is examined.
        for (int i = 0; i < klist.Count() && !checker; ++i) {
            checker = dynamic_cast<TQvKTRX_CalcAdaptor*>(klist.GetElement(i));
        }
        if (!checker) {
            continue;
        }
        TQvElement* own = checker->Parent();
        for (TQvElement* e : set) {
            TQvElement* hit = nullptr;
            if (e == checker || !checker->FirstCollisionDetailed(e, hit) || !hit) {
                continue;
            }
            // Contact within the checker's own parent belongs to the construction and is not
            // reported.
            if (own && hit->IsDescendantOf(own)) {
                continue;
            }
            checker->SetTag(tgHasCollision);
            hit->SetTag(tgHasCollision);
        }
        const TQvAlign a = checker->Align();
        TQvAlign a1, a2;
        TQvAlignHelper::OtherAxes(a, a1, a2);
        bool supported = false;
        for (TQvElement* e : set) {
            if (e == checker || e->IsContainer()) {
                continue;
            }
            const double d1 = checker->InnerDistance(*e, a1), d2 = checker->InnerDistance(*e, a2);
            // Carried means touching along the checker's axis and overlapping its full length on
            // both other axes. A 40 by 40 checker needs overlaps of 40 and 40 from a single
            // element; two neighbours giving 20 each leave it tagged as an error.
            if (std::abs(checker->InnerDistance(*e, a)) <= 1e-6 && d1 > 1e-6 && d2 > 1e-6 &&
                std::abs(d1 - checker->Length(a1)) <= 1e-6 &&
                std::abs(d2 - checker->Length(a2)) <= 1e-6) {
                supported = true;
                break;
            }
        }
        if (!supported) {
            checker->SetTag(tgHasError);
        }
    }
}

std::string TKBCreator::SafeFileNamePart(const std::string& Name) {
    std::string res;
    for (std::size_t i = 0; i < Name.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up are kept; as negative values they would fall under
        // the test for control characters.
        const unsigned char ch = static_cast<unsigned char>(Name[i]);
        // A pair of dots becomes one underscore and a single dot stays: "a.b" is unchanged,
        // "A/../B" becomes "A___B".
        if (Name.compare(i, 2, "..") == 0) {
            res += "_";
            ++i;
        } else if (ch == '/' || ch == '\\' || ch < 0x20 || ch == 0x7f) {
            res += "_";
        } else {
            res += Name[i];
        }
    }
    return res;
}

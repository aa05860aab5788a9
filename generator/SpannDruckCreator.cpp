// The clamp connection adjustment of a console tree.
#include "SpannDruckCreator.h"

#include <cmath>

#include "QvSpannDruck.h"
#include "SpannDruckUtils.h"
#include "SysGeom3D.h"
#include "SysWin.Tools.h"

// Fits a clamp sheet to its clamp: the offset between their connection points is measured in the
// sheet's own axes and taken up by another sheet size, by shifted variators, or by both in turn.
// An instance first locates its elements in the tree, then each step measures the offset afresh
// and leaves its outcome in FRes. The tree is rebuilt after a change, so the second step works on
// what the first left over.
bool TSpannDruckCreator::Execute(TQvTreeContainer& Indicons, TQvVariatorList& VariatorList,
                                 TxBool Mode) {
    TSpannDruckCreator c;
    c.Initialize(Indicons, VariatorList);
    return c.Execute(Mode);
}

void TSpannDruckCreator::Initialize(TQvTreeContainer& Indicons, TQvVariatorList& VariatorList) {
    FIndicons = &Indicons;
    FVariatorList = &VariatorList;
}

// Each step sets FRes anew, so with xBoth the answer is the variator step's alone.
bool TSpannDruckCreator::Execute(TxBool Mode) {
    QV_ASSERT_MSG(FRes == rNone, "TSpannDruckCreator.Execute: second run");
    if (!FindParts()) {
        return false;
    }
    if (Mode == xLeft || Mode == xBoth) {
        SheetStep();
    }
    if (Mode == xRight || Mode == xBoth) {
        VariatorStep();
    }
    return FRes == rOkUnchanged || FRes == rOkChanged;
}

bool TSpannDruckCreator::FindParts() {
    QV_ASSERT(FIndicons);
    // The first element of each type in tree order is kept; later ones are ignored.
    for (int i = 0; i < FIndicons->Count(); ++i) {
        TQvElement* e = FIndicons->GetElement(i);
        if (!FSpannerblech) {
            FSpannerblech = dynamic_cast<TQvSpannerblech*>(e);
        }
        if (!FSpannerblechRefP) {
            FSpannerblechRefP = dynamic_cast<TQvSpannerblechRefP*>(e);
        }
        if (!FSpannerRefP) {
            FSpannerRefP = dynamic_cast<TQvSpannerRefP*>(e);
        }
    }
    return FSpannerblech && FSpannerblechRefP && FSpannerRefP && FindLocalRoot();
}

bool TSpannDruckCreator::FindLocalRoot() {
    FLocalRoot = nullptr;
    // A chain longer than the tree holds elements loops.
    int left = FIndicons->Count() + 1;
    // Follows the StackRef links to the element directly on a reference point: for clamp point, A,
    // B, reference point it is B.
    for (TQvElement* e = FSpannerRefP; e && e->StackRef() && left > 0; e = e->StackRef(), --left) {
        if (dynamic_cast<TQvRefPunkt*>(e->StackRef())) {
            FLocalRoot = e;
            return true;
        }
    }
    return false;
}

namespace {
TVector3D Origin(const TQvElement& E) {
    return TransformPoint3D(ZeroVector3D, E.TM());
}
} // namespace

bool TSpannDruckCreator::Gap(double& DX, double& DZ) {
    DX = DZ = 0;
    const TVector3D clamp = Origin(*FSpannerRefP), sheet = Origin(*FSpannerblechRefP);
    if (Distance3D(clamp, sheet) <= 1e-6) {
        FRes = rNone;
        return false;
    }
    // In the axes of the sheet's item both points must lie in the plane Y = 0, as neither step can
    // close a Y offset. With the clamp point at (52, 0, 30) and the sheet point at (47, 0, 28), DX
    // is 5 and DZ is 2.
    const TMatrix toItem = InvertMatrix(FSpannerblech->Item()->TM());
    const TVector3D c = TransformPoint3D(clamp, toItem), s = TransformPoint3D(sheet, toItem);
    QV_ASSERT_MSG(std::fabs(c[1]) <= 1e-6, "TSpannDruckCreator: clamp point off the sheet plane");
    QV_ASSERT_MSG(std::fabs(s[1]) <= 1e-6, "TSpannDruckCreator: sheet point off the sheet plane");
    DX = c[0] - s[0];
    DZ = c[2] - s[2];
    if (std::fabs(DX) <= 1e-6 && std::fabs(DZ) <= 1e-6) {
        FRes = rOkUnchanged;
        return false;
    }
    return true;
}

void TSpannDruckCreator::SheetStep() {
    FRes = rNone;
    double dx = 0, dz = 0;
    if (!Gap(dx, dz)) {
        return;
    }
    // A 47 x 38 sheet with DX 5 and DZ -3 asks for 52 x 35. The catalogue may answer with another
    // size, so a remainder can stay.
    const double len = FSpannerblech->Len() + dx, hei = FSpannerblech->Hei() + dz;
    const TSpannerblechUtils::TItem item =
        TSpannerblechUtils::GetSpannerblech(len, FSpannerblech->Wid(), hei);
    // No catalogue gives no entry: the sheet stays rather than becoming one of size 0. A
    // catalogue sheet of exactly the wanted size is taken; only the sheet already there stays.
    if (item.Empty() || (item.ArtNr == FSpannerblech->BaseArtNr() &&
                         item.L == FSpannerblech->Len() && item.H == FSpannerblech->Hei())) {
        return;
    }
    FSpannerblech->ChangeItem(item.ArtNr, item.L, item.B, item.H);
    FIndicons->StackRebuild();
}

void TSpannDruckCreator::VariatorStep() {
    FRes = rNone;
    double dx = 0, dz = 0;
    if (!Gap(dx, dz)) {
        return;
    }
    // Without the developer switch nothing moves, and nothing is reported as moved.
    if (!IsDevelopTN()) {
        return;
    }
    MoveBoth(dx, dz);
}

void TSpannDruckCreator::MoveBoth(double DX, double DZ) {
    if (!FLocalRoot && !FindLocalRoot()) {
        FRes = rFailStructure;
        return;
    }
    double restX = 0, restZ = 0;
    // Z is tried even if X fails, and the rebuild follows in either case, since a failed direction
    // may have moved part of the way.
    const bool okX = MoveVariators(TQvVariatorTranslateX::StaticClass(), DX, restX);
    const bool okZ = MoveVariators(TQvVariatorTranslateZ::StaticClass(), DZ, restZ);
    FIndicons->StackRebuild();
    FRes = okX && okZ ? rOkChanged : okX ? rFailZ : okZ ? rFailX : rFailXZ;
}

bool TSpannDruckCreator::MoveVariators(TQvVariatorClass VariatorClass, double Delta, double& Rest) {
    const int s = std::fabs(Delta) <= 1e-6 ? 0 : Delta > 0 ? 1 : -1;
    double rest = std::fabs(Delta);
    Rest = s * rest;
    if (s == 0) {
        return true;
    }
    QV_ASSERT_MSG(FLocalRoot, "TSpannDruckCreator.MoveVariators: no local root");
    std::vector<TQvVariator*> candidates;
    for (TQvVariator* v : *FVariatorList) {
        if (v->InheritsFrom(VariatorClass) && v->FixedSecondary() != TQvVariator::fsmNone) {
            candidates.push_back(v);
        }
    }
    if (candidates.empty()) {
        return false;
    }
    // Whole ten-thousandths let each target be rounded to a fixed grid, so repeated 0.1 mm moves
    // build up no binary error. With one candidate and Delta 2.35, two moves of 1 leave 0.35 and
    // three of 0.1 leave 0.05: Rest is 0.05, the result true.
    std::int64_t step = 10000; // in 0.0001 mm
    int hits = 0;
    bool moved = true;
    // A pass in which no candidate accepts its target ends the loop.
    while (moved && rest >= step / 10000.0 - 1e-6) {
        moved = false;
        for (TQvVariator* v : candidates) {
            // A positive Delta raises the value for fsmNegative and lowers it otherwise: 12.3
            // becomes 13.3 or 11.3 in a 1 mm step.
            const int dir = v->FixedSecondary() == TQvVariator::fsmNegative ? 1 : -1;
            const double target =
                static_cast<double>(std::llround(v->Value() * 10000 + s * dir * step)) / 10000;
            if (v->CanChangeValueTo(target)) {
                v->SetValue(target);
                rest -= step / 10000.0;
                moved = true;
            }
            // The step shrinks in the middle of a pass, so the candidates after this one already
            // move by 0.1 mm.
            if (rest < step / 10000.0 - 1e-6) {
                if (++hits == 2) {
                    Rest = s * rest;
                    return true;
                }
                step = std::llround(step / 10.0);
            }
        }
    }
    Rest = s * rest;
    return false;
}

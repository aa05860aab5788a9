// Foot plates and their connectors.
#include "QvKolbrin.Footplate.h"

#include "QvKinParams.h"

#include "QvKolbrin.Fittings.h"
#include "SysGenerics.h"
#include "SysWin.Messages.h"

// Builds foot plates in two layers: the common base sets colour and tags, then a leaf class gives
// the box, so the leaf's box call has to follow the base call. A finished plate tells where a
// frame may dock on its top face, whether an attached adaptor falls outside it, and where locating
// strips may sit. Strip points are chosen by their distance to a given frame and written through a
// shared helper, which advances the caller's number so that the variants of several points stay
// consecutive.
void KTRXAddStripVariants(TQvElement& E, TStringList& ResSL, TQvAlign A, double X, double Y,
                          int& Number) {
    for (double rz : {0.0, 180.0}) {
        ResSL.Add(
            SafeFormat("Var%d=\"%s\"", {Number++, E.CreateSideAlignedTMS(A, false, rz, X, Y)}));
    }
}

void TQvKTRX_Footplate::AfterConstruction() {
    TQvKTRXWithStdCaption::AfterConstruction();
    FList.clear();
    SetWinColor(0xE16941);
    SetTag(tgPropertiesApplied);
    ClrTag(tgNoCollision);
    SetTag(tgNoVolume);
}

void TQvKTRX_Footplate::MakeFrameDests(TQvDockList& List, TQvProfile SollProfil) {
    const TQvProfile p = TQvProfileHelper::Compatible(Profil(), SollProfil);
    TQvDock dock(Name(), p, alZ, nullptr, false, false);
    dock.SetMasterQv(this);
    // Lifting the template once puts the clones on the top face. They are shifted in plate
    // coordinates and only then transformed by TM(), so the raster turns with the plate. With r =
    // 40 the docks run from x = -20 to 140 and from y = 20 to 100.
    dock.Move(Hei(), alZ);
    const double r = TQvProfileHelper::Rastermass(SollProfil);
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 2; ++j) {
            std::unique_ptr<TQvDock> d(static_cast<TQvDock*>(TQvElement::Clone(dock).release()));
            d->Move(i * r - 20, alX);
            d->Move(20 + j * r, alY);
            d->Transform(TM());
            d->SetSortKey(SafeFormat("%d.%d", {i, j}));
            List.Add(std::move(d));
        }
    }
}

bool TQvKTRX_Footplate::CheckOverlap() {
    // Takes the plate's X axis as it lies after the transformation; the first adaptor outside
    // decides, and an empty list gives false.
    const TQvAlign axis = TQvAlignHelper::FromTransformedAxis(alX, TM());
    for (TQvKTRX_CrossAdaptor* a : FList) {
        if (IsOutsideOrientation(Orientation(*a, axis))) {
            return true;
        }
    }
    return false;
}

void TQvKTRX_Footplate::OnGetKolbrinSetStripParams(TStringList& ResSL, const TCoordSystem3D& CS) {
    TQvKTRXWithStdCaption::OnGetKolbrinSetStripParams(ResSL, CS);
    const double r = RasterMass();
    const TQvAlign align = QvAlignOfVector(CS.FW);
    TBestItemFilterCustom<TVector3D> best(2, false);
    const double h = Hei() - 1.5;
    // The first point of each row is always offered.
    for (double x = 20; x == 20 || x <= Len() - 20 + 1e-6; x += 2 * r) {
        for (double y = 60; y == 60 || y <= Wid() - 60 + 1e-6; y += r) {
            const TVector3D p{x, y, h};
            best.CheckAndAdd(p, Distance3D(p, CS.FP));
            // A raster of zero would never advance either loop, so a single point is taken and
            // both loops end.
            if (r <= 0) {
                break;
            }
        }
        if (r <= 0) {
            break;
        }
    }
    ResSL.Add(SafeFormat(TranslateText("Class=TQvKTRX_AbsteckleisteKB%s"), {FloatToStrDec3(r)}));
    int n = 1;
    for (const auto& res : best.List()) {
        // A point uses two numbers, so n runs 1, 3, 5: at most two points are written, as Var1 to
        // Var4.
        if (n > 4) {
            break;
        }
        KTRXAddStripVariants(*this, ResSL, align, res->Item()[0], res->Item()[1], n);
    }
}

namespace {
void PlateBox(TQvElement& E, const char* Name, const TVector3D& C, const TVector3D& D) {
    KTRXFlexBox(E, TranslateText(Name), C, D);
}
} // namespace

void TQvKTRX_Footplate200::AfterConstruction() {
    TQvKTRX_Footplate::AfterConstruction();
    PlateBox(*this, "200er-Fußplatte Kolbrin", {-10, -10, 0}, {210, 210, 20});
}
void TQvKTRX_Footplate200OQZ::AfterConstruction() {
    TQvKTRX_Footplate::AfterConstruction();
    PlateBox(*this, "200er-Fußplatte Kolbrin OQZ", {-20, -20, 0}, {220, 220, 20});
}
void TQvKTRX_Footplate200WQJ::AfterConstruction() {
    TQvKTRX_Footplate::AfterConstruction();
    PlateBox(*this, "200er-Fußplatte Kolbrin WQJ", {-20, -20, 0}, {220, 220, 20});
}
void TQvKTRX_Footplate300::AfterConstruction() {
    TQvKTRX_Footplate::AfterConstruction();
    PlateBox(*this, "300er-Fußplatte Kolbrin", {-50, -10, 0}, {250, 210, 20});
}
void TQvKTRX_Footplate300OQZ::AfterConstruction() {
    TQvKTRX_Footplate::AfterConstruction();
    PlateBox(*this, "300er-Fußplatte Kolbrin OQZ", {-50, -20, 0}, {250, 220, 20});
}
void TQvKTRX_Footplate300WQJ::AfterConstruction() {
    // The parent sets the 240 x 240 box first; the call below replaces it with 300 x 240.
    TQvKTRX_Footplate200WQJ::AfterConstruction();
    PlateBox(*this, "300er-Fußplatte Kolbrin WQJ", {-50, -20, 0}, {250, 220, 20});
}

void TQvKTRX_FootplateConnector::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    InitXYSym(TranslateText("Absteckung für Kolbrin-Fußplatte auf Rasterplatte"), apNone, 32, 32,
              37.5);
    ClrTag(tgNoCollision);
}

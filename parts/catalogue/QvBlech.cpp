// The sheet part's chain: undo the reference's rotation, turn Z onto the normal, the plate,
// back by the ball radius, turn back, restore the rotation, the ball radius along its Z axis.
#include "QvBlech.h"

#include <cmath>

#include "CatalogueModules.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "SysWin.h"
#include "SysWin.Messages.h"

// Models a piece of sheet and its support ball as a chain of seven children, most of them
// invisible dummies that only carry a stacking offset. Init builds the chain from thickness,
// diameters and normal, and remembers the places of the two dummies that depend on the reference
// element. BeforeStackRebuild fills those two with the reference's current rotation and its
// inverse, so the sheet keeps its own direction however the reference is turned.
QV_RTTI_CLASS(QvBlech, TQvBlech) {}
QV_RTTI_NESTED_CLASS(QvBlech, TQvBlech::TDrawElement, "TQvBlech.TDrawElement") {}

namespace {
std::unique_ptr<TQvDummy> ChainDummy(const std::string& Name, const std::string& Offs) {
    auto d = std::make_unique<TQvDummy>(Name, apNone, 0, 0, 0);
    d->SetStackOffsSeq(Offs);
    return d;
}

bool IsUsableNormal(const TVector3D& N) {
    // The finite test is needed besides the length, because a length that is not a number also
    // compares as unequal to 0.
    return std::isfinite(N[0]) && std::isfinite(N[1]) && std::isfinite(N[2]) &&
           VectorLength3D(N) != 0;
}
} // namespace

// ---- TQvBlech::TDrawElement ----

void TQvBlech::TDrawElement::DoDraw() {
    if (DZ() - CZ() > 0) {
        TQvElement::DoDraw();
    }
}

// ---- TQvBlech ----

void TQvBlech::Init(const std::string& AName, double Dicke0, double DMFlaeche0, double DMAnlage0,
                    const TVector3D& Normale0) {
    Clear();
    FDicke = Dicke0;
    FDMFlaeche = DMFlaeche0;
    FDMAnlage = DMAnlage0;
    // A normal that is no direction (also one read as not finite) points up.
    FNormale = IsUsableNormal(Normale0) ? Normale0 : TVector3D{0, 0, 1};
    TQvElement::Init(AName, apNone, true);
    // Built at the origin, so the matrix only turns. Its inverse further down then cancels the
    // turn without adding a shift.
    const TMatrix dir = MatrixFromPosDir(ZeroVector3D, FNormale);
    // Taken just before the dummy is added, so it is that child's index: 0 after Clear.
    // FRestoreIndex is taken the same way and becomes 5.
    FNeutralizeIndex = Count();
    AddRef(ChainDummy("AR-", "").release(), -1);
    AddRef(ChainDummy(TranslateText("Richtung"), MatrixToTMSText(dir)).release(), -1);
    auto plate = std::make_unique<TDrawElement>();
    plate->InitXYSym(TranslateText("Blech"), apNone, FDMFlaeche, FDMFlaeche, FDicke);
    AddRef(plate.release(), -1);
    AddRef(
        ChainDummy(TranslateText("Kugelradius-"), "Z" + FloatToIntText(FDMAnlage * -0.5)).release(),
        -1);
    AddRef(ChainDummy(TranslateText("Richtung"), MatrixToTMSText(InvertMatrix(dir))).release(), -1);
    FRestoreIndex = Count();
    AddRef(ChainDummy("AR+", "").release(), -1);
    AddRef(ChainDummy(TranslateText("Kugelradius+"), "Z" + FloatToIntText(FDMAnlage / 2)).release(),
           -1);
}

TVector3D TQvBlech::Oben() {
    TQvElement* e = First();
    return e ? e->VV() : ZeroVector3D;
}

std::string TQvBlech::StatusInfo() {
    // The last child but one is the AR+ dummy, before the final step by the ball radius, hence the
    // uncorrected position. Adding a child at the end of the chain would break this.
    TQvElement* ar = Count() >= 2 ? GetElement(Count() - 2) : nullptr;
    const TVector3D p = ar ? ar->VV() : ZeroVector3D;
    return Name() + " " + TranslateText("Anlagekugel unkorrigiert") + " " +
           VectorToText3D(p, "", false, 0, 0) + " R" + FloatToStrDec3(FDMAnlage / 2);
}

void TQvBlech::BeforeStackRebuild() {
    TQvDynMolecule::BeforeStackRebuild();
    TQvElement* ref = StackRef();
    const bool indexesOk = FRestoreIndex >= 0 && FRestoreIndex < Count() && FNeutralizeIndex >= 0 &&
                           FNeutralizeIndex < Count();
    // Without a reference, or before Init has set the indexes, the offsets stay as they are.
    if (!ref || !indexesOk) {
        return;
    }
    TMatrix m = ref->TM();
    // Drops the shift and keeps the rotation, so the reference's position does not enter the chain
    // twice.
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
    if (TQvElement* r = GetElement(FRestoreIndex)) {
        // Must be written before the matrix is inverted in place, since the neutralizing dummy
        // takes the inverse.
        r->SetStackOffsSeq(MatrixToTMSText(m));
    }
    InvertMatrixInPlace(m);
    if (TQvElement* n = GetElement(FNeutralizeIndex)) {
        n->SetStackOffsSeq(MatrixToTMSText(m));
    }
}

void TQvBlech::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvDynMolecule::AssignFrom(Base, NewName);
    if (const auto* b = dynamic_cast<const TQvBlech*>(&Base)) {
        FDicke = b->FDicke;
        FDMFlaeche = b->FDMFlaeche;
        FDMAnlage = b->FDMAnlage;
        FNormale = b->FNormale;
        // Places in the chain, not pointers, so they address the copy's own children.
        FNeutralizeIndex = b->FNeutralizeIndex;
        FRestoreIndex = b->FRestoreIndex;
    }
}

void TQvBlech::OnCreateByParam() {
    // Missing components read as 0, and Init turns a normal of length 0 into (0, 0, 1).
    const TVector3D n{GetParamFloat("NX", 0), GetParamFloat("NY", 0), GetParamFloat("NZ", 0)};
    Init(TranslateText("Blech"), GetParamFloat("DD", 0), GetParamFloat("DF", 0),
         GetParamFloat("DK", 0), n);
    if (GetParamFloat("FIX", 0) > 0) {
        SetTag(tgFixedDimensions);
    }
}

void QvBlechInitialize() {
    // The plate class is made known to the type registry only. It is not a catalogue kind, as it
    // has no use outside the chain.
    RegisterRttiTypes<TQvBlech::TDrawElement>();
    RegisterCatalogueUnit<TQvBlech>("QvBlech");
}

void QvBlechFinalize() {}

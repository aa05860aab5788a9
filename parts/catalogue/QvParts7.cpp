// Composed catalogue parts built from local cylinders.
#include "QvParts7.h"

#include "QvPartsLocal.h"
#include "SysClassMgr.h"

QV_RTTI_CLASS(QvParts7, TQvSBAdapter) {}

void TQvSBAdapter::Init(const std::string& AName, double DA, double DB, double H) {
    TQvElement::Init(AName, apNone, true);
    SetTag(tgMolecule);
    auto* e1 = new TQvZylinderLocal("E1", DA, 0, DA, 0, H);
    e1->SetLabelText(AName);
    Add(e1);
    auto* e2 = new TQvZylinderLocal("E2", DB, 0, DB, 0, 5);
    e2->TZ(H);
    Add(e2);
    SetStackPlus(TVector3D{0, 0, H});
}

void TQvSBAdapter::OnCreateByParam() {
    TQvContainer::OnCreateByParam();
    Init(BaseArtNr(), GetParamFloat("DA", 0), GetParamFloat("DB", 0), GetParamFloat("H", 0));
}

void QvParts7Initialize() {
    RegisterRttiTypes<TQvSBAdapter>();
    TSysClassMgr<>::RegisterUnit("QvParts7");
}

void QvParts7Finalize() {}

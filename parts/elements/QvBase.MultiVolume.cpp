// Multi-volume elements: a collision volume of several boxes, cylinders and cones, and a
// library entry compiled at the light level only.
#include <cmath>

#include "QvBase.h"
#include "SysClassMgr.h"
#include "SysRtti.h"

QV_RTTI_CLASS(QvBase, TQvMultiVolume) {}
QV_RTTI_CLASS(QvBase, TQvElementWithBaseArtnr) {}

TQvMultiVolume::TQvMultiVolume() {
    SetMakeDrawModes({dcLight});
}

void TQvMultiVolume::Init(const std::string& Name) {
    TQvElement::Init(Name, apNone, true);
    InitVolume();
}

void TQvMultiVolume::InitVolume() {
    VolumeList().Clear();
    Invalidate();
}

void TQvMultiVolume::InitVolume(const std::string& Name) {
    SetName(Name);
    InitVolume();
}

void TQvMultiVolume::InitVolume(const std::string& Name, double LL, double BB, double HH) {
    InitVolume(Name);
    SetLWH(RoundToDecimals(LL, 3), RoundToDecimals(BB, 3), RoundToDecimals(HH, 3));
}

TQvVolumeItem& TQvMultiVolume::AddItem() {
    TQvVolumeItem& item = *AddNewVolumeItem();
    Invalidate(); // the new item is placed with the next validation
    return item;
}

TQvVolumeItem& TQvMultiVolume::AddCylR(const TVector3D& Pnt, const TVector3D& DirLen, double Rad) {
    return AddConeR(Pnt, DirLen, Rad, Rad);
}

TQvVolumeItem& TQvMultiVolume::AddConeR(const TVector3D& Pnt, const TVector3D& DirLen, double Rad1,
                                        double Rad2) {
    TQvVolumeItem& item = AddItem();
    // The enclosing box of the cone along any axis: the end circles reach sqrt(1 - d_i^2)
    // times their radius across axis i. Along +Z this is the box the cone itself would set.
    const TVector3D d = Normalized3D(DirLen);
    const TVector3D q = AddVector3D(Pnt, DirLen);
    for (const auto& [p, r] : {std::pair{Pnt, Rad1}, std::pair{q, Rad2}}) {
        TVector3D e;
        for (int i = 0; i < 3; ++i) {
            e[i] = r * std::sqrt(std::max(0.0, 1 - d[i] * d[i]));
        }
        item.AddLocalBox(SubtractVector3D(p, e), AddVector3D(p, e));
    }
    item.InitCone(Pnt, DirLen, Rad1, Rad2);
    return item;
}

TQvVolumeItem& TQvMultiVolume::AddBox(double CX, double CY, double CZ, double DX, double DY,
                                      double DZ) {
    TQvVolumeItem& item = AddItem();
    item.InitOrAddToLocalBox(CX, CY, CZ, DX, DY, DZ);
    return item;
}

void RegisterQvBaseMultiVolume() {
    RegisterRttiTypes<TQvMultiVolume, TQvElementWithBaseArtnr>();
}

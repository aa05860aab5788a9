// The small fittings of the positioning kit: cover plates, locating clips and strips, T-slot
// nuts and anchors, the anti-rotation piece, pin bush, centring plate, clamping angle, pressure
// piece, double nut, the cross-adaptor extensions and the stack-calculation marker.
#pragma once

#include "QvKolbrin.h"

QV_KTRX_OWN_CLASS(TQvKTRX_CoverPlate, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Absteckklammer, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Absteckklammer_25D, TQvKTRX_Absteckklammer)
QV_KTRX_OWN_CLASS(TQvKTRX_Absteckklammer_40D, TQvKTRX_Absteckklammer)
QV_KTRX_OWN_CLASS(TQvKTRX_Absteckleiste, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_AbsteckleisteKB25, TQvKTRX_Absteckleiste)
QV_KTRX_OWN_CLASS(TQvKTRX_AbsteckleisteKB40, TQvKTRX_Absteckleiste)
QV_KTRX_OWN_CLASS(TQvKTRX_AbsteckleisteQv25, TQvKTRX_Absteckleiste)
QV_KTRX_OWN_CLASS(TQvKTRX_AbsteckleisteQv40, TQvKTRX_Absteckleiste)
QV_KTRX_OWN_CLASS(TQvKTRX_AbsteckleisteStirnKB25, TQvKTRX_Absteckleiste)
QV_KTRX_OWN_CLASS(TQvKTRX_AbsteckleisteStirnKB40, TQvKTRX_Absteckleiste)
QV_KTRX_OWN_CLASS(TQvKTRX_AbsteckleisteDummy, TQvKTRX_Absteckleiste)
QV_KTRX_OWN_CLASS(TQvKTRX_TSlotNutShort, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_TSlotNutDouble, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_TSlotAnchor, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_TSlotAnchor_25, TQvKTRX_TSlotAnchor)
QV_KTRX_OWN_CLASS(TQvKTRX_TSlotAnchor_40, TQvKTRX_TSlotAnchor)
QV_KTRX_OWN_CLASS(TQvKTRX_TSlotAdjust, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Zapfenbuchse, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_CenterPlate, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossClamp, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossPiece, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_Fixierung3Schwenk, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaExtension, TQvKTRX)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaExtensionShort, TQvKTRX_CrossAdaExtension)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaExtensionLong, TQvKTRX_CrossAdaExtension)

// The invisible stack-calculation marker; it takes none of the default keys of a line.
class TQvKTRX_StackCalc : public TQvKTRX {
    QV_CLASS(TQvKTRX_StackCalc, TQvKTRX)
    QV_KTRX_CTORS(TQvKTRX_StackCalc, TQvKTRX)
protected:
    void AfterConstruction() override;
    void OnCreateByParam() override {}
};

// The local box from C to D under the element's current name, keeping its profile.
void KTRXFlexBox(TQvElement& E, const std::string& Name, const TVector3D& C, const TVector3D& D);

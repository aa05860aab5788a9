// The flat connecting parts of the kit: the intermediate plates of a cross adaptor, the
// connector plate with its class by profile, the support's connector plate and the
// connection checker the creators draw while they test a connection.
#pragma once

#include "QvKolbrin.h"

class TQvKTRX_CrossAdaptorPlate : public TQvKTRX {
    QV_CLASS(TQvKTRX_CrossAdaptorPlate, TQvKTRX)
    QV_KTRX_CTORS(TQvKTRX_CrossAdaptorPlate, TQvKTRX)
public:
    static double GetHeight(TQvProfile Profile);
    TQvProfile DestProfile() const { return FDestProfile; }

protected:
    void AfterConstruction() override;
    void MakeCaption() override;
    void OnGetKolbrinSetStripParams(TStringList& ResSL, const TCoordSystem3D& CS) override;
    TQvProfile FDestProfile = apNone;
};

QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorPlateShort, TQvKTRX_CrossAdaptorPlate)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorPlateMedium, TQvKTRX_CrossAdaptorPlate)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorPlateLong, TQvKTRX_CrossAdaptorPlate)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorPlateShort_25D, TQvKTRX_CrossAdaptorPlateShort)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorPlateShort_40D, TQvKTRX_CrossAdaptorPlateShort)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorPlateShort_40D_25D, TQvKTRX_CrossAdaptorPlateShort)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorPlateMedium_40D, TQvKTRX_CrossAdaptorPlateMedium)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorPlateLong_25D, TQvKTRX_CrossAdaptorPlateLong)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorPlateLong_40D, TQvKTRX_CrossAdaptorPlateLong)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorPlateLong_40D_25D, TQvKTRX_CrossAdaptorPlateLong)

class TQvKTRX_ConnectorPlate : public TQvKTRX {
    QV_CLASS(TQvKTRX_ConnectorPlate, TQvKTRX)
    QV_KTRX_CTORS(TQvKTRX_ConnectorPlate, TQvKTRX)
public:
    using TClass = const TRttiClass*;
    // The plate leaf of a 25 or 40 profile line; eSevere for any other profile.
    static TClass GetPlateClass(TQvProfile Profile);
    static double GetHeight(TQvProfile) { return 10; }

protected:
    void AfterConstruction() override;
    void MakeCaption() override;
};

class TQvKTRX_ConnectorAuflager : public TQvKTRX {
    QV_CLASS(TQvKTRX_ConnectorAuflager, TQvKTRX)
    QV_KTRX_CTORS(TQvKTRX_ConnectorAuflager, TQvKTRX)
protected:
    void AfterConstruction() override;
    void MakeCaption() override;
};

// Drawn only while tagged with an error or a collision; never written, no volume.
class TQvKTRX_CalcAdaptor : public TQvKTRX {
    QV_CLASS(TQvKTRX_CalcAdaptor, TQvKTRX)
    QV_KTRX_CTORS(TQvKTRX_CalcAdaptor, TQvKTRX)
public:
    void DoDraw() override;

protected:
    void AfterConstruction() override;
    bool BeforeKernelDrawing() override;
};

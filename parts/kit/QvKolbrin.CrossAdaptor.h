// Cross adaptors: a molecule across a kit profile of the destination that carries a kit or a
// classic profile, built from boxes sized by the rasters and its length class, with the four
// caption texts printed on its base plate.
#pragma once

#include <string>

#include "QvKolbrin.h"

class TQvKTRX_CrossAdaptor : public TQvKTRXMolecule {
    QV_CLASS(TQvKTRX_CrossAdaptor, TQvKTRXMolecule)
    QV_KTRX_CTORS(TQvKTRX_CrossAdaptor, TQvKTRXMolecule)
public:
    class TBase;

    static double GetFrontHeight(TQvProfile Profile);
    static double GetSideHeight(TQvProfile Profile);

    TQvProfile DestProfile() const { return FDestProfile; }
    const TVector3D& OffsMinus() const { return FOffsMinus; }
    const TVector3D& OffsPlus() const { return FOffsPlus; }
    double OffsMeasure() const { return FOffsMeasure; }
    std::string CaptionUpper1, CaptionUpper2, CaptionLower1, CaptionLower2;

    void DrawFlexCaption() override;

protected:
    void AfterConstruction() override;
    void OnCreateByParam() override;
    std::string OnGetAdditionalQvParams() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    // A sub-element box from C to D named after the adaptor ("%s" + Suffix); a base plate is
    // a TBase with the flexible length N x R.
    TQvElement& AddBox(const char* Suffix, const TVector3D& C, const TVector3D& D, bool Base,
                       double FlexLen);
    // The kit adaptor of length class N.
    void BuildKit(int N, const char* LengthWord);
    // The classic-profile adaptor of length class N: variant A, B or C by the two rasters.
    void BuildClassic(int N, const char* LengthWord);

    TQvProfile FDestProfile = apNone;
    TVector3D FOffsMinus = ZeroVector3D;
    TVector3D FOffsPlus = ZeroVector3D;
    double FOffsMeasure = 0;
};

// The base plate of an adaptor: prints the adaptor's captions.
class TQvKTRX_CrossAdaptor::TBase : public TQvElement {
    QV_CLASS(TQvKTRX_CrossAdaptor::TBase, TQvElement)
public:
    TBase() = default;
    TBase(TQvKTRX_CrossAdaptor* Owner, double FlexLen) : FOwner(Owner), FFlexLen(FlexLen) {}
    // The adaptor holding the plate (also for a clone, which the source's owner does not hold).
    TQvKTRX_CrossAdaptor* Owner() const;
    double FlexLen() const { return FFlexLen; }
    void DrawFlexCaption() override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;

private:
    TQvKTRX_CrossAdaptor* FOwner = nullptr;
    double FFlexLen = 0;
};

QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorKB40, TQvKTRX_CrossAdaptor)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorShort, TQvKTRX_CrossAdaptorKB40)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorLong, TQvKTRX_CrossAdaptorKB40)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorQv25, TQvKTRX_CrossAdaptor)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorShortQv25D, TQvKTRX_CrossAdaptorQv25)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorLongQv25D, TQvKTRX_CrossAdaptorQv25)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorQv40, TQvKTRX_CrossAdaptor)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorShortQv40D, TQvKTRX_CrossAdaptorQv40)
QV_KTRX_OWN_CLASS(TQvKTRX_CrossAdaptorLongQv40D, TQvKTRX_CrossAdaptorQv40)

// Z adjusters: the part of a console's height below the raster of the parts above it, taken up
// by a stack of 1, 2, 4 and 7 mm spacers, a threaded face plate or a slot-nut attachment; and
// the face cuboid on the 10 mm raster that stands with them.
#pragma once

#include <string>

#include "AdaptationObjects.h"
#include "QvKolbrin.h"

class TQvKTRX_ZVerstellSpacer : public TQvKTRXWithStdCaption {
    QV_CLASS(TQvKTRX_ZVerstellSpacer, TQvKTRXWithStdCaption)
    QV_KTRX_CTORS(TQvKTRX_ZVerstellSpacer, TQvKTRXWithStdCaption)
public:
    virtual double GetActivatedHeight() const { return 0; }
    double ActivatedHeight() const { return GetActivatedHeight(); }
    bool Active() const { return !Tagged(tgUnsichtbar); }
    // Active: the profile's width squared times the spacer's height, else flat and invisible.
    void SetActive(bool B);

protected:
    void AfterConstruction() override;
};

#define QV_KTRX_SPACER_CLASS(Class, H)                                                             \
    class Class : public TQvKTRX_ZVerstellSpacer {                                                 \
        QV_CLASS(Class, TQvKTRX_ZVerstellSpacer)                                                   \
        QV_KTRX_CTORS(Class, TQvKTRX_ZVerstellSpacer)                                              \
    public:                                                                                        \
        double GetActivatedHeight() const override { return H; }                                   \
    };
QV_KTRX_SPACER_CLASS(TQvKTRX_ZVerstellSpacer1, 1)
QV_KTRX_SPACER_CLASS(TQvKTRX_ZVerstellSpacer2, 2)
QV_KTRX_SPACER_CLASS(TQvKTRX_ZVerstellSpacer4, 4)
QV_KTRX_SPACER_CLASS(TQvKTRX_ZVerstellSpacer7, 7)
#undef QV_KTRX_SPACER_CLASS

// The spacer stack: any subset of the four spacers, so every whole millimetre from 0 to 14.
class TQvKTRX_ZVerstell1247 : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_ZVerstell1247, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_ZVerstell1247, TQvKTRXKinMolecule)
public:
    double ActiveHeight() const { return FActiveHeight; }
    // Whole millimetres only, the largest spacers first.
    void SetActiveHeight(double V);
    void InitStructure();
    TQvKTRX_ZVerstellSpacer* Spacer(int Height) const;

protected:
    void AfterConstruction() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    // The solver adjusts on a stack without spacers.
    void OnBeforePreAdjustment() override;

private:
    double FActiveHeight = 0;
    TQvKTRX_ZVerstellSpacer* FSpacer1 = nullptr;
    TQvKTRX_ZVerstellSpacer* FSpacer2 = nullptr;
    TQvKTRX_ZVerstellSpacer* FSpacer4 = nullptr;
    TQvKTRX_ZVerstellSpacer* FSpacer7 = nullptr;
};

class TQvKTRX_ZVerstell : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_ZVerstell, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_ZVerstell, TQvKTRXKinMolecule)
public:
    TVerstellZ SubType() const { return FSubType; }
    double GetActiveHeight() const;
    double ActiveHeight() const { return GetActiveHeight(); }
    // 40 for the slot-nut attachment, else 10.
    double GetRasterLen() const;
    double RasterLen() const { return GetRasterLen(); }
    // Splits Hei into what the adjuster takes (Done) and what the raster parts build (Remain);
    // true when the adjuster takes something.
    bool Execute(double Hei, double& Done, double& Remain);
    void InitSubTyp(const std::string& Name, TVerstellZ SubType, double ActiveHeight);

protected:
    void OnAfterCreateByParam() override;
    std::string OnGetAdditionalQvParams() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;

private:
    void BuildSubType(TVerstellZ SubType, double ActiveHeight);
    void SetAdjusterActiveHeight(double V);
    TQvKTRX_ZVerstell1247* SpacerStack() const;
    TVerstellZ FSubType = vzUndefined;
};

class TQvKTRX_StirnquaderZVerstell : public TQvKTRXKinMolecule {
    QV_CLASS(TQvKTRX_StirnquaderZVerstell, TQvKTRXKinMolecule)
    QV_KTRX_CTORS(TQvKTRX_StirnquaderZVerstell, TQvKTRXKinMolecule)
public:
    double GetMinLen() const { return 10; }
    double MinLen() const { return GetMinLen(); }

protected:
    void AfterConstruction() override;
    void OnCreateByParam() override;

private:
    // The cuboid of MinLen + 10 K.
    void Build(int K);
};

// Small turned parts defined about their own axis: a tube or truncated cone standing on its
// base circle, with an optional label on its side, and a ball centred on the local origin.
#pragma once

#include <string>

#include "QvBase.h"

// The colour local parts take when created.
const TBaseColor& QvLocalPartColor();

class TQvZylinderLocal : public TQvQElement {
    QV_CLASS(TQvZylinderLocal, TQvQElement)
public:
    TQvZylinderLocal() = default;
    // Outer and inner diameter at the bottom, at the top, and the length.
    TQvZylinderLocal(const std::string& AName, double AD1, double ID1, double AD2, double ID2,
                     double L);

    double DA1 = 0, DA2 = 0, DI1 = 0, DI2 = 0, LL = 0;
    const std::string& LabelText() const { return FLabelText; }
    void SetLabelText(const std::string& Value) { FLabelText = Value; }
    double LabelRotation() const { return FLabelRotation; }
    void SetLabelRotation(double Value) { FLabelRotation = Value; }
    double LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(double Value) { FLabelPosition = Value; }
    // The label's size: the length's fifth rounded, at most 5.
    double LabelSize() const;
    // "DA1", "DA2" and "Hoehe" into the section, also for a part that is written for it.
    void WriteSizes(TSysIniFile& File, const std::string& Section) const;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void DoWrite(TSysIniFile& File) override;

private:
    std::string FLabelText;
    double FLabelRotation = 0;
    double FLabelPosition = 0;
};

class TQvKugelLocal : public TQvQElement {
    QV_CLASS(TQvKugelLocal, TQvQElement)
public:
    TQvKugelLocal() = default;
    TQvKugelLocal(const std::string& AName, double D);

    double DD = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    // A ball writes no keys of its own.
    void DoWrite(TSysIniFile& File) override {}
};

void QvPartsLocalInitialize();
void QvPartsLocalFinalize();

// The cuboid adapter: a square plate on the end of the lower profile with a bore dock of the
// upper profile on top, where a console changes its profile.
#pragma once

#include <string>

#include "QvBase.h"
#include "QvDocks.h"

class TQvQAdapterPlatte : public TQvElement {
    QV_CLASS(TQvQAdapterPlatte, TQvElement)
public:
    TQvQAdapterPlatte() = default;
    TQvQAdapterPlatte(const std::string& Name, TQvProfile Profil) : TQvElement(Name, Profil) {}

protected:
    void DoWrite(TSysIniFile& File) override { WriteTypLBH(File, "AD"); }
    void MakeCaption() override;
};

class TQvQAdapter : public TQvMoleculeWriteExplode {
    QV_CLASS(TQvQAdapter, TQvMoleculeWriteExplode)
public:
    TQvQAdapter() = default;
    // A negative height asks for the default height of the lower profile.
    TQvQAdapter(const std::string& Name, TQvProfile Profil1, TQvProfile Profil2, double Hei,
                TQvAlign Wohin);
    void Init(const std::string& Name, TQvProfile Profil1, TQvProfile Profil2, double Hei,
              TQvAlign Wohin);
    using TQvElement::Init;

    TQvProfile Profil1() const { return FProfil1; }
    TQvProfile Profil2() const { return FProfil2; }
    // The dock of the upper profile, child 1; an element stacked on the adapter starts there.
    TQvQNoppen* Bohrungen() const { return FBohrungen; }
    TQvQAdapterPlatte* Platte() const;
    // Fed back as creation parameters, the text rebuilds the same adapter.
    std::string DBDimensionen() const override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;

private:
    void BuildParts(double Hei);
    TQvProfile FProfil1 = apNone;
    TQvProfile FProfil2 = apNone;
    TQvQNoppen* FBohrungen = nullptr;
};

void QvAdapterInitialize();
void QvAdapterFinalize();

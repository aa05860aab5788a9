// The CNC base system: the base plate, the base with its adapter plate, optional stroke module,
// cable-direction variator, cable bushing and planar slide, and the cable between the bushing at
// the base's home on the plate and the one on the slide.
#pragma once

#include <string>

#include "QvDocks.h"
#include "QvIndicons.h"
#include "QvQuader.h"

class TCncKabel;

class TCncGrundplatte : public TQvQRElement {
    QV_CLASS(TCncGrundplatte, TQvQRElement)
public:
    TCncGrundplatte() = default;
    TCncGrundplatte(const std::string& Name, TQvProfile Profil, double Length, double Width,
                    double MinAbstand) {
        Init(Name, Profil, Length, Width, MinAbstand);
    }
    void Init(const std::string& Name, TQvProfile Profil, double Length, double Width,
              double MinAbstand);
    using TQvQRElement::Init;
    double MinAbstand() const { return FMinAbstand; }
    void DoDraw() override;
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvQRElement::MakeFrameDests;
    std::string DBDimensionen() const override;
    void MakeMesspunktCsvInfo(TStringList& SL, const TMatrix& BasisTM) override;

protected:
    void DoWrite(TSysIniFile& File) override;
    void OnCreateByParam() override;

private:
    double FMinAbstand = 0;
};

// A cable bushing: a tube of diameter D and height H centred in X and Y.
class TCncBuchse : public TQvElement {
    QV_CLASS(TCncBuchse, TQvElement)
public:
    TCncBuchse() = default;
    TCncBuchse(const std::string& Name, double D, double H) { Init(Name, D, H); }
    void Init(const std::string& Name, double D, double H);
    using TQvElement::Init;
    void DoDraw() override;
    std::string DBDimensionen() const override;

protected:
    void OnCreateByParam() override;
};

class TCncAdapter : public TQvElement {
    QV_CLASS(TCncAdapter, TQvElement)
public:
    using TQvElement::TQvElement;
    void DoDraw() override;
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
};

// The fixed and the moving body of the stroke module.
class TCncHubStator : public TQvElement {
    QV_CLASS(TCncHubStator, TQvElement)
public:
    using TQvElement::TQvElement;
    void DoDraw() override;
};

class TCncHubModul : public TQvElement {
    QV_CLASS(TCncHubModul, TQvElement)
public:
    using TQvElement::TQvElement;
    void DoDraw() override;
};

class TCncPlanarSchlitten : public TQvElement {
    QV_CLASS(TCncPlanarSchlitten, TQvElement)
public:
    TCncPlanarSchlitten() = default;
    TCncPlanarSchlitten(const std::string& Name, TQvProfile Profil, double BasisLaenge,
                        double GrundHoehe) {
        Init(Name, Profil, BasisLaenge, GrundHoehe);
    }
    void Init(const std::string& Name, TQvProfile Profil, double BasisLaenge, double GrundHoehe);
    using TQvElement::Init;
};

class TCncBasis : public TQvKinMolecule {
    QV_CLASS(TCncBasis, TQvKinMolecule)
public:
    using TQvKinMolecule::TQvKinMolecule;
    // MaxHub 0 or less builds no stroke module; KabelRichtung alNone lets the plate choose.
    void Init(const std::string& Name, TQvProfile Profil, double BasisL, double MaxHub,
              TQvAlign KabelRichtung, double XHome, double YHome, int XId);
    using TQvElement::Init;

    double MaxHub() const { return FMaxHub; }
    bool HasHubModul() const { return FMaxHub > 0; }
    double Hub();
    void SetHub(double Value);
    // The stored direction, or the plate edge nearest to the cable variator, chosen once.
    TQvAlign KAlign();
    bool InUse() const { return FInUse; }
    void SetInUse(bool V) { FInUse = V; }
    const TVector3D& Home() const { return FHome; }
    const TVector3D& Line() const { return FLine; }
    void SetLine(const TVector3D& V) { FLine = V; }
    TCncKabel* Kabel() const { return FKabel; }
    void SetKabel(TCncKabel* K) { FKabel = K; }
    TCncGrundplatte* Grundplatte() const { return FGrundplatte; }
    const TVector3D& AufbauRefP() const { return FAufbauRefP; }
    void SetAufbauRefP(const TVector3D& V) { FAufbauRefP = V; }
    const TVector3D& MeasureOffset() const { return FMeasureOffset; }
    int TableId() const { return FTableId; }
    double ZMove() const { return FZMove; }

    TCncAdapter* Adapter() const;
    TCncHubModul* HubModul() const;
    TCncHubStator* HubStator() const;
    TCncPlanarSchlitten* Schlitten() const;
    TCncBuchse* Buchse() const;
    TQvVariatorTranslateZ* VarHub() const;
    TQvVariatorRotateZ* VarKabel() const;
    double BasisDurchmesser() const;
    double CncRasterMass() const;
    TVector3D Size();
    TVector3D Dest();
    int Side() const;
    double AufbauHoehe();

    void SetGrundplatte(TCncGrundplatte* GP) { FGrundplatte = GP; }
    void CNCBasisAusrichtung(TCncGrundplatte& GP);
    // The sibling cable whose name begins with the base's name and "-".
    void SetKabel();

    std::string StatusInfo() override;
    std::string PartListInfo() override;
    std::string DBDimensionen() const override;
    void MakeMesspunktCsvInfo(TStringList& SL, const TMatrix& BasisTM) override;

protected:
    TQvAlign GetAlign() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void DoWrite(TSysIniFile& File) override;
    void OnCreateByParam() override;

private:
    void ApplyKabelAngle();
    double FMaxHub = 0;
    double FGrundHoehe = 38;
    TQvAlign FKAlign = alNone;
    bool FInUse = false;
    TVector3D FHome{}, FLine{};
    TCncKabel* FKabel = nullptr;
    TCncGrundplatte* FGrundplatte = nullptr;
    TVector3D FAufbauRefP{}, FMeasureOffset{};
    int FTableId = 0;
    double FZMove = 0;
};

class TCncKabel : public TQvElement {
    QV_CLASS(TCncKabel, TQvElement)
public:
    TCncKabel() = default;
    TCncKabel(const std::string& Name, TCncBuchse* AnGrundplatte, TCncBuchse* AnSchlitten) {
        Init(Name, AnGrundplatte, AnSchlitten);
    }
    void Init(const std::string& Name, TCncBuchse* AnGrundplatte, TCncBuchse* AnSchlitten);
    using TQvElement::Init;
    TCncBuchse* BGrundplatte() const { return FBU1; }
    TCncBuchse* BSchlitten() const { return FBU2; }
    // Finds both bushings again among the siblings by the base name before the first "-".
    void SetBuchsen();
    void DoDraw() override {}

protected:
    void EndDraw() override;
    void OnCreateByParam() override;

private:
    TCncBuchse* FBU1 = nullptr;
    TCncBuchse* FBU2 = nullptr;
};

void CncPartsInitialize();
void CncPartsFinalize();

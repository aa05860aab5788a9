// The measuring-machine base system: the base plate and the column base, a chain of a cross
// rotation, an adapter body of one of three generations, a rod, a stroke and the column.
#pragma once

#include <string>

#include "AdaptationObjects.h"
#include "QvDocks.h"
#include "QvIndicons.h"
#include "QvKoerper.h"
#include "QvQuader.h"

class TDeaGrundplatte : public TQvQRElement {
    QV_CLASS(TDeaGrundplatte, TQvQRElement)
public:
    TDeaGrundplatte() = default;
    TDeaGrundplatte(const std::string& Name, TQvProfile Profil, double Length, double Width) {
        Init(Name, Profil, Length, Width);
    }
    // Length and width rounded up to the raster, a margin added on every side.
    void Init(const std::string& Name, TQvProfile Profil, double Length, double Width);
    using TQvQRElement::Init;
    double Rand() const { return FRand; }
    void DoDraw() override;
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvQRElement::MakeFrameDests;

protected:
    void DoWrite(TSysIniFile& File) override;

private:
    double FRand = 0;
};

class TDeaSaeule : public TQvElement {
    QV_CLASS(TDeaSaeule, TQvElement)
public:
    TDeaSaeule() = default;
    TDeaSaeule(const std::string& Name, TQvProfile Profil, double BasisDurchmesser,
               double GrundHoehe);
    void DoDraw() override;
};

class TDeaStange : public TQvElement {
    QV_CLASS(TDeaStange, TQvElement)
public:
    TDeaStange() = default;
    TDeaStange(double Durchmesser, double MaxHub, double Pin);
    double Pin() const { return FPin; }
    void DoDraw() override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;

private:
    double FPin = 0;
};

// The adapter body of extruded plates; FTop and FBack carry the frame destinations.
class TDeaAdapterKoerper : public TQvKoerper {
    QV_CLASS(TDeaAdapterKoerper, TQvKoerper)
public:
    using TQvKoerper::TQvKoerper;
    TMatrix QvxToCatiaTM() override;
    TVector3D CadenasToQVXMove{};
    double XMitte = 0, YMitte = 0, ZMitte = 0;
    TQvFlaeche* FTop = nullptr;
    int NXTop = 0, NYTop = 0;
    TQvFlaeche* FBack = nullptr;
    int NXBack = 0, NYBack = 0;
    double FTopVersatz = 0;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
};

class TDeaBasis : public TQvKinMolecule {
    QV_CLASS(TDeaBasis, TQvKinMolecule)
public:
    using TQvKinMolecule::TQvKinMolecule;
    // Profil chooses the adapter body (apQv16D, apQv25D, apQv40D); Hub is the stroke range.
    void Init(const std::string& Name, TQvProfile Profil, TDeaAdapterTyp AdapterTyp,
              double GrundHoehe, double Hub, double BasisDM, double MinAbstand);
    using TQvElement::Init;

    // The usable stroke: 0.9 of the range given.
    double MaxHub() const { return 0.9 * FMaxHub; }
    double GivenMaxHub() const { return FMaxHub; }
    double GrundHoehe() const { return FGrundHoehe; }
    double Zwischenmass() const { return FZwischenmass; }
    double MinAbstand() const { return FMinAbstand; }
    TDeaAdapterTyp AdapterTyp() const { return FAdapterTyp; }
    bool Gerastert() const { return FGerastert; }
    void SetGerastert(bool Value);
    double Hub();
    void SetHub(double Value);
    double RotationZ();
    void SetRotationZ(double Value);
    double BasisDurchmesser();
    double DeaRasterMass();

    TQvVariatorRotateZ* VarQuer() const;
    TDeaAdapterKoerper* Adapter() const;
    TDeaStange* Stange() const;
    TQvVariatorTranslateZ* VarHub() const;
    TDeaSaeule* Saeule() const;

    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    std::string StatusInfo() override;
    std::string DBDimensionen() const override;
    TMatrix QvxToCatiaTM() override;

protected:
    TQvAlign GetAlign() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void DoWrite(TSysIniFile& File) override;
    void OnCreateByParam() override;

private:
    void SetHubValue(double Value, bool Rastered);
    void AddFaceDests(TQvDockList& SL, TQvFlaeche& Face, int NX, int NY, double Offset);
    double FMaxHub = 0;
    double FGrundHoehe = 0;
    double FKugelDM = 12.7;
    double FZwischenmass = 0;
    double FMinAbstand = 0;
    bool FGerastert = true;
    TDeaAdapterTyp FAdapterTyp = deaUndefined;
};

// The adapter body for a type and a profile; the messages of a fallback go to the builder log.
std::unique_ptr<TDeaAdapterKoerper> CreateDeaAdapter(TDeaAdapterTyp Typ, TQvProfile Profil);

void DeaPartsInitialize();
void DeaPartsFinalize();

// Base plates: the flat raster elements a fixture stands on, the grid plate of the main line
// and the bored raster and sandwich plates with their bore grid.
#pragma once

#include <memory>
#include <string>

#include "QvQuader.h"

class TQvGrundplatte : public TQvQRElement {
    QV_CLASS(TQvGrundplatte, TQvQRElement)
public:
    bool HasAdaptors() const { return FHasAdaptors; }
    void SetHasAdaptors(bool Value) { FHasAdaptors = Value; }
    // Nothing unless all counts are non-zero; on the four sides, or bottom and top for one
    // cell of height.
    void DrawPlateCaption(double S, int NX, int NY, int NZ);

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    std::string GetCaption() const override;
    // Lengths swapped when the width exceeds the length: turned back over the asked footprint.
    void TurnIfSwapped(bool Swapped, double W);
    bool FHasAdaptors = false;
};

class TQvGrundplatteGP : public TQvGrundplatte {
    QV_CLASS(TQvGrundplatteGP, TQvGrundplatte)
public:
    TQvGrundplatteGP() = default;
    TQvGrundplatteGP(const std::string& Name, TQvProfile Profil, double L, double W,
                     TQvQCreateMode Mode) {
        Init(Name, Profil, L, W, Mode);
    }
    void Init(const std::string& Name, TQvProfile Profil, double L, double W, TQvQCreateMode Mode);
    using TQvQRElement::Init;
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvQRElement::MakeFrameDests;
    void MakeStrebdocks(TObjectListX& List) override;
    void MakePoints(TLocalPickPoint::TList& SL) override;
    void MakePointsRaster(TLocalPickPoint::TList& SL) override { MakePoints(SL); }

protected:
    void MakeFacesNormal() override;
    void MakeFacesDetailed() override;
    void MakeEdgesNormal() override;
    void MakeEdgesDetailed() override;
    void MakeCaption() override;
    void DoWrite(TSysIniFile& File) override;
    void OnCreateByParam() override;

private:
    void InitFlexData();
};

class TQvGrundplatteRasterCustom : public TQvGrundplatte {
    QV_CLASS(TQvGrundplatteRasterCustom, TQvGrundplatte)
public:
    // A diameter of 0 lets the plate take half the raster beneath its profile.
    void Init(const std::string& Name, TQvProfile Profil, double L, double W, double H,
              double Durchmesser);
    using TQvQRElement::Init;
    double BDurchmesser() const { return FBDurchmesser; }
    double BAbstand() const { return FBAbstand; }
    double BXOffs() const { return FBXOffs; }
    double BYOffs() const { return FBYOffs; }
    int NBX() const { return FNBX; }
    int NBY() const { return FNBY; }
    double RNMinus(TQvAlign A) override;
    double RNPlus(TQvAlign A) override;
    std::string DBDimensionen() const override;
    // The bore indices nearest to E's centre; false for a plate without spacing.
    bool GetFieldCoords(TQvElement& E, int& I, int& J);
    void BoreFrameDests(TQvDockList& SL, TQvProfile T, bool Top);
    // Which plates look up an article number.
    virtual bool LooksUpArticle() const { return false; }

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    virtual void InitFlexData() = 0;
    void WriteBores(TSysIniFile& File, const std::string& Typ);
    void ReadParams(double DefaultHeight);
    void ReadPlateProfile(TQvProfile& Profile, double& Bore) const;
    double BoreOffset(TQvAlign A);

    double FBDurchmesser = 0;
    double FBAbstand = 0;
    double FBXOffs = 0;
    double FBYOffs = 0;
    int FNBX = 0;
    int FNBY = 0;
};

class TQvGrundplatteRP : public TQvGrundplatteRasterCustom {
    QV_CLASS(TQvGrundplatteRP, TQvGrundplatteRasterCustom)
public:
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvQRElement::MakeFrameDests;
    void MakeStrebdocks(TObjectListX& List) override;
    void MakePoints(TLocalPickPoint::TList& SL) override;
    // One frame destination per bore on the top; the caller owns list and docks.
    std::unique_ptr<TQvDockList> CreatePosFields();
    bool LooksUpArticle() const override;

protected:
    void MakeCaption() override;
    void DoWrite(TSysIniFile& File) override;
    void OnCreateByParam() override;
    void InitFlexData() override;
};

class TQvGrundplatteSW : public TQvGrundplatteRasterCustom {
    QV_CLASS(TQvGrundplatteSW, TQvGrundplatteRasterCustom)
public:
    void DoDraw() override;
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvQRElement::MakeFrameDests;
    void MakeStrebdocks(TObjectListX& List) override;
    void MakePoints(TLocalPickPoint::TList& SL) override;
    // The drawing's caption: the article number, else length, width and height.
    std::string DrawCaptionText() const;

protected:
    void DoWrite(TSysIniFile& File) override;
    void OnCreateByParam() override;
    void InitFlexData() override {}
};

// The colour base plates take.
const TBaseColor& BasePlateColor();

void QvGrundplatteInitialize();
void QvGrundplatteFinalize();

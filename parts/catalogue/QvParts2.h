// The rests and contact elements (tips, reference ball, prism block, foot, crane eye, roller,
// gap setter, sign, locating pin, hold-down mount), the legacy clamps, the tuning blocks, the
// cylinder rest and the load block of the fitting-piece line.
#pragma once

#include <string>

#include "QvBase.h"
#include "QvDrawParts.h"
#include "QvParts1.h"

// ---- Rests (QvParts2.cpp) ----

// The contact ball of a ball tip in model coordinates.
struct TQvAnlageKugel {
    TVector3D Center = ZeroVector3D;
    double Radius = 0;
};

class TQvKugelspitze : public TQvAnlage {
    QV_CLASS(TQvKugelspitze, TQvAnlage)
public:
    void Init(const std::string& AName, double K, double D1, double D2, double L, int Typ);
    using TQvAnlage::Init;
    // Ball diameter, shank and foot diameter, length and the drawn variant.
    double KK = 0, DD1 = 0, DD2 = 0, LL = 0;
    int TTyp = 0;

    TQvAnlageKugel AnlageKugel();
    std::string StatusInfo() override;
    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;
    void MakePoints(TLocalPickPoint::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

// The sprung self-centring tip; the two centring tips below share its fields.
class TQvSpitzeFE : public TQvAnlage {
    QV_CLASS(TQvSpitzeFE, TQvAnlage)
public:
    void Init(const std::string& AName, double D1, double D2, double L);
    using TQvAnlage::Init;
    double DD1 = 0, DD2 = 0, LL = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvSpitzeF1 : public TQvAnlage {
    QV_CLASS(TQvSpitzeF1, TQvAnlage)
public:
    void Init(const std::string& AName, double D1, double D2, double L);
    using TQvAnlage::Init;
    double DD1 = 0, DD2 = 0, LL = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvSpitzeF2 : public TQvAnlage {
    QV_CLASS(TQvSpitzeF2, TQvAnlage)
public:
    void Init(const std::string& AName, double D1, double L);
    using TQvAnlage::Init;
    double DD1 = 0, LL = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvRefKugel : public TQvAnlage {
    QV_CLASS(TQvRefKugel, TQvAnlage)
public:
    void Init(const std::string& AName, double D1, double L);
    using TQvAnlage::Init;
    double DD1 = 0, LL = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

// The mount of a hold-down column: its box hangs below the origin.
class TQvAufnNied : public TQvAnlage {
    QV_CLASS(TQvAufnNied, TQvAnlage)
public:
    void Init(const std::string& Name, double Len, double Wid, double Hei);
    using TQvAnlage::Init;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvKranoese : public TQvAnlage {
    QV_CLASS(TQvKranoese, TQvAnlage)
public:
    TQvKranoese();
    // H is not used.
    void Init(const std::string& AName, double D, double H);
    using TQvAnlage::Init;
    double DD = 0;

    // The ring nut without a name; a named crane eye, as the article lookup makes it, shows its
    // box, since its diameter is never set.
    void DoDraw() override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
};

class TQvFuss : public TQvAnlage {
    QV_CLASS(TQvFuss, TQvAnlage)
public:
    TQvFuss();

protected:
    void OnCreateByParam() override;
};

class TQvBockrolle : public TQvAnlage {
    QV_CLASS(TQvBockrolle, TQvAnlage)
public:
    // G: the raster the roller's lower docking point moves back by.
    void Init(const std::string& AName, double G, double D);
    using TQvAnlage::Init;
    double DD = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvFugrion : public TQvAnlage {
    QV_CLASS(TQvFugrion, TQvAnlage)
public:
    void Init(const std::string& AName, double D, double H);
    using TQvAnlage::Init;
    double DD = 0, HH = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvSchild : public TQvAnlage {
    QV_CLASS(TQvSchild, TQvAnlage)
public:
    TQvSchild();
    void Init(const std::string& AName, double Length, double Width, double Height,
              const std::string& T);
    using TQvAnlage::Init;
    std::string TT;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvAbstecker : public TQvAnlage {
    QV_CLASS(TQvAbstecker, TQvAnlage)
public:
    TQvAbstecker();
    void Init(const std::string& AName, double Length, double Width, double Height, double L1,
              double D, double R);
    using TQvAnlage::Init;
    // Pin position, pin diameter, height; RR is kept but not drawn.
    double LL1 = 0, DD = 0, HH = 0, RR = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

// A block with a V-groove along X: a cylindrical workpiece rests in the groove's bottom.
class TQvPrismenblock : public TQvAnlage {
    QV_CLASS(TQvPrismenblock, TQvAnlage)
public:
    void Init(const std::string& AName, double Length, double Width, double Height, double Delta);
    using TQvAnlage::Init;
    // The groove depth, never negative.
    double DD = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

// ---- Legacy clamps (QvParts2.Clamps.cpp) ----

// The older clamps: single elements without collision volume, drawn by their routine.
class TQvSpannerLegacy : public TQvElement {
    QV_CLASS(TQvSpannerLegacy, TQvElement)
public:
    // An element without base article number is the element's minor error. Flex: the box from
    // (-Wid, -Wid, 0) to (Len, Wid, Hei), else (0, 0, 0)-(Len, Wid, Hei).
    void InitSpanner(double Len, double Wid, double Hei, bool Flex);
};

// The four toggle clamps share their fields and differ in the upper docking point, the type
// code and the drawing.
class TQvKniehebel : public TQvSpannerLegacy {
    QV_CLASS(TQvKniehebel, TQvSpannerLegacy)
public:
    void Init(double L1, double M, double H, double L2, double B, double L3, double Screw,
              double Hor, bool NoWrite);
    using TQvElement::Init;
    std::string NN;
    double LL1 = 0, MM = 0, HH = 0, LL2 = 0, BB = 0, LL3 = 0, BSCREW = 0, BHOR = 0;

    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    TToggleClampDims Dims() const;
    virtual TVector3D KindStackPlus() const = 0;
    virtual const char* KindTyp() const = 0;
    // Kinds 2 and 3 have no horizontal lever.
    virtual bool HasHor() const { return true; }
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvKniehebel1 : public TQvKniehebel {
    QV_CLASS(TQvKniehebel1, TQvKniehebel)
public:
    void DoDraw() override;

protected:
    TVector3D KindStackPlus() const override { return {2 * MM - LL1, 0, HH - 2 * MM}; }
    const char* KindTyp() const override { return "K1"; }
};

class TQvKniehebel2 : public TQvKniehebel {
    QV_CLASS(TQvKniehebel2, TQvKniehebel)
public:
    void DoDraw() override;

protected:
    TVector3D KindStackPlus() const override { return {2 * MM - LL1, 0, 0}; }
    const char* KindTyp() const override { return "K2"; }
    bool HasHor() const override { return false; }
};

class TQvKniehebel3 : public TQvKniehebel {
    QV_CLASS(TQvKniehebel3, TQvKniehebel)
public:
    void DoDraw() override;

protected:
    TVector3D KindStackPlus() const override { return {2 * MM - LL1, 0, HH - 2 * MM}; }
    const char* KindTyp() const override { return "K3"; }
    bool HasHor() const override { return false; }
};

// Written with the type code of kind 1.
class TQvKniehebel4 : public TQvKniehebel {
    QV_CLASS(TQvKniehebel4, TQvKniehebel)
public:
    void DoDraw() override;

protected:
    TVector3D KindStackPlus() const override { return {2 * MM - LL1, 0, HH}; }
    const char* KindTyp() const override { return "K1"; }
};

class TQvKlemmhalter : public TQvSpannerLegacy {
    QV_CLASS(TQvKlemmhalter, TQvSpannerLegacy)
public:
    void Init(double D, double H, double B);
    using TQvElement::Init;
    double DD = 0, HH = 0, BB = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvNiederhalter : public TQvSpannerLegacy {
    QV_CLASS(TQvNiederhalter, TQvSpannerLegacy)
public:
    void Init(double Len, double Wid, double Hei);
    using TQvElement::Init;
    std::string NN;
    // As drawn from its box, which reaches back from the origin by the block's half-width.
    THoldDownShape Shape() const;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvPratze : public TQvSpannerLegacy {
    QV_CLASS(TQvPratze, TQvSpannerLegacy)
public:
    void Init(double Length, double Width, double Height, double M);
    using TQvElement::Init;
    std::string NN;
    double MM = 0;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

// Needs no article, stays yellow and takes part in collisions.
class TQvSauger : public TQvSpannerLegacy {
    QV_CLASS(TQvSauger, TQvSpannerLegacy)
public:
    void Init(const std::string& AName, double D1, double D2, double L1, double L2);
    using TQvElement::Init;
    double DD1 = 0, DD2 = 0, LL1 = 0, LL2 = 0;

    void DoDraw() override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
};

// ---- Tuning blocks, cylinder rest and load block (QvParts2.Blocks.cpp) ----

// A plain block that sets a console's height.
class TQvCustomAbstimmblock : public TQvQElement {
    QV_CLASS(TQvCustomAbstimmblock, TQvQElement)
public:
    // Without an article the width chooses one, else the dimension key names the block.
    void Init(const std::string& AName, TQvProfile Profil, double Length, double Width,
              double Height);
    using TQvElement::Init;

    void DoDraw() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;
    // One laid as a frame part (a machine base's carrier) takes the console above it on its
    // top; one in an adaptation offers nothing.
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvElement::MakeFrameDests;

protected:
    // "H" is the length along X and "L" the height.
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
    void MakeCaption() override;
};

class TQvAbstimmblockStd : public TQvCustomAbstimmblock {
    QV_CLASS(TQvAbstimmblockStd, TQvCustomAbstimmblock)
};

// Its height follows the raster of its profile (25, 40 or 50; any other is the element's minor
// error), once its construction has finished.
class TQvAbstimmblockShim : public TQvCustomAbstimmblock {
    QV_CLASS(TQvAbstimmblockShim, TQvCustomAbstimmblock)
public:
    TQvAbstimmblockShim() = default;
    TQvAbstimmblockShim(const std::string& AName, TQvProfile Profil, double Length, double Width);
    void InitShimHeight(double Height, double A);

protected:
    void OnCreateByParam() override;

private:
    void AfterConstruction();
};

// A turned part with its label: datum buttons, spacers and hold-down columns.
class TQvZylinderAnlage : public TQvMolecule {
    QV_CLASS(TQvZylinderAnlage, TQvMolecule)
public:
    void Init(const std::string& Name, const std::string& ArtNr, double AD1, double ID1, double AD2,
              double ID2, double Len, double LabelPos, double LabelRot, bool NoWrite);
    using TQvElement::Init;

protected:
    // An "N" that differs from the base article number is the element's minor error.
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

// The load block of the fitting-piece line: two rasters by two by one.
class TQvPSLastbock : public TQvElement {
    QV_CLASS(TQvPSLastbock, TQvElement)
protected:
    void OnCreateByParam() override;
};

void QvParts2Initialize();
void QvParts2Finalize();

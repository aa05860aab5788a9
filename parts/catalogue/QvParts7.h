// Catalogue parts composed at creation from plate bodies, local cylinders, balls and polyhedra:
// prisms and delta blocks, vice and jaw chuck with their spacers, attachments on the 24 mm
// mount, pressure pieces of toggle clamps, hook clamp units and the clamp with joint.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "QvBase.h"
#include "QvIndicons.h"
#include "QvKoerper.h"
#include "QvOccElement.h"
#include "QvPartsLocal.h"

// ---- Building blocks -------------------------------------------------------------------------

// A plate body of plain faces whose outline plate (named Plate, "A" unless a kind names it)
// runs through the points, extruded by H. Its children are then the outline plate, one wall per
// edge in outline order, and the cover.
std::unique_ptr<TQvKoerper> CreatePlateBody(const std::string& Name,
                                            std::initializer_list<TVector2D> Outline, double H,
                                            const std::string& Plate = "A");
// Wall K (1 for the edge from the first point); null when the outline has fewer walls, as a
// degenerate outline whose zero-length edges grow none.
TQvFlaeche* PlateWall(const TQvKoerper& B, int K);
// The last wall, the edge back to the first point; null for none.
TQvFlaeche* LastPlateWall(const TQvKoerper& B);
// A bore of radius and depth RM/4 with its bottom, on a raster of RM.
void AddRasterBore(TQvFlaeche* F, double X, double Y, double RM);
// A stud of radius and height RM/4.
void AddRasterStud(TQvFlaeche* F, double X, double Y, double RM);
// The name at (RM/16, RM/16), RM/8 high; an empty name engraves nothing.
void EngraveName(TQvFlaeche* F, const std::string& Name, double RM);
// A count of raster cells from a size: rounded half away from zero, 0 for a negative or
// non-finite size, and never more than a part of kit sizes holds.
int RasterCount(double Value);
// A type or count read as a number, rounded half away from zero; 0 beyond any count.
int RoundedParam(double V);
// The size under Key (default 0) of a part whose bore grid follows its sizes; one beyond a
// metre, four times the catalogue's largest, is the element's minor error naming it.
double GetParamGridSize(const TQvElement& E, const std::string& Key);
// A local cylinder (outer and inner diameter at the bottom, at the top, length) moved up by Z;
// labelled with Label unless it is empty.
std::unique_ptr<TQvZylinderLocal> CreateLocalTube(const std::string& Name, double DA1, double DI1,
                                                  double DA2, double DI2, double L, double Z = 0,
                                                  const std::string& Label = "");

// ---- Prisms, delta blocks and reducing plate -------------------------------------------------

class TQvPrismaClassic : public TQvDiverseMol {
    QV_CLASS(TQvPrismaClassic, TQvDiverseMol)
public:
    // W 120 cuts the 120 degree groove, any other the 90 degree one.
    void Init(const std::string& AName, double RM, double L, double H, double B, double W);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvDeltablockClassic : public TQvDiverseMol {
    QV_CLASS(TQvDeltablockClassic, TQvDiverseMol)
public:
    // H the outline's length, B the extrusion, L the ridge height.
    void Init(const std::string& AName, double RM, double H, double B, double L, double W);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvKleinprisma : public TQvDiverseMol {
    QV_CLASS(TQvKleinprisma, TQvDiverseMol)
public:
    // T 1 one insert in the middle, 2 two inserts, 3 two at the sides; any other T leaves the
    // first insert unplaced.
    void Init(const std::string& AName, double RM, int T);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvReduzierplatte : public TQvDiverseMol {
    QV_CLASS(TQvReduzierplatte, TQvDiverseMol)
public:
    void Init(const std::string& AName, double RM);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

// ---- Vice, jaw chuck and spacers -------------------------------------------------------------

class TQvSchraubstock : public TQvDiverseMol {
    QV_CLASS(TQvSchraubstock, TQvDiverseMol)
public:
    // L the length, H the width across, B the height of the fixed jaw.
    void Init(const std::string& AName, double RM, double L, double H, double B);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvBackenfutter : public TQvDiverseMol {
    QV_CLASS(TQvBackenfutter, TQvDiverseMol)
public:
    // D the chuck's diameter, H the height over the jaw tips, NB above 3 six jaws, else three.
    void Init(const std::string& AName, double RM, double D, double H, int NB);
    using TQvDiverseMol::Init;
    double FH = 0;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    // The container's points, then the foot and the top of the axis, looking down and up.
    void MakePointsAdditional(TOpenBinaryPoints& OB) override;
};

class TQvSBDistanz : public TQvDiverseMol {
    QV_CLASS(TQvSBDistanz, TQvDiverseMol)
public:
    void Init(const std::string& AName);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvSBAdapter : public TQvDiverseMol {
    QV_CLASS(TQvSBAdapter, TQvDiverseMol)
public:
    // A cylinder "E1" of diameter DA and height H labelled AName, a spigot "E2" of diameter DB
    // and height 5 on top; the next part stands at H.
    void Init(const std::string& AName, double DA, double DB, double H);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

// ---- Attachments on the 24 mm mount ----------------------------------------------------------

class TQvPrismenaufsatz : public TQvDiverseMol {
    QV_CLASS(TQvPrismenaufsatz, TQvDiverseMol)
public:
    // W 90 the 90 degree halves, any other the 120 degree ones.
    void Init(const std::string& AName, double W);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMesserPrisma : public TQvDiverseMol {
    QV_CLASS(TQvMesserPrisma, TQvDiverseMol)
public:
    void Init(const std::string& AName, double W);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvAufsatzteil : public TQvDiverseMol {
    QV_CLASS(TQvAufsatzteil, TQvDiverseMol)
public:
    // W 90 the three-quarter ring, any other the half ring.
    void Init(const std::string& AName, double W);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMagnethalter : public TQvDiverseMol {
    QV_CLASS(TQvMagnethalter, TQvDiverseMol)
public:
    void Init(const std::string& AName);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvFormkappe : public TQvDiverseMol {
    QV_CLASS(TQvFormkappe, TQvDiverseMol)
public:
    // M the thread size, D the cap's diameter.
    void Init(const std::string& AName, double M, double D);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvQuaderhalter : public TQvDiverseMol {
    QV_CLASS(TQvQuaderhalter, TQvDiverseMol)
public:
    void Init(const std::string& AName);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

// ---- Pressure pieces and hook clamp units ----------------------------------------------------

class TQvKnieDruckF : public TQvDiverseMol {
    QV_CLASS(TQvKnieDruckF, TQvDiverseMol)
public:
    // M the thread, D the head's diameter; NoWrite keeps it out of the project file.
    void Init(const std::string& AName, double M, double D, bool NoWrite);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvKnieSegDruck : public TQvDiverseMol {
    QV_CLASS(TQvKnieSegDruck, TQvDiverseMol)
public:
    void Init(const std::string& AName);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvKnieDoppelDruck : public TQvDiverseMol {
    QV_CLASS(TQvKnieDoppelDruck, TQvDiverseMol)
public:
    // Typ 1 and 2 a tongue 12 and 6 thick, 3 and 4 a pin; 4 the larger body.
    void Init(const std::string& AName, int Typ);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvHakenBase : public TQvMoleculeWriteExplode {
    QV_CLASS(TQvHakenBase, TQvMoleculeWriteExplode)
public:
    // D the column's diameter, H the height; the articles of the configuration's
    // [HakenFlacharm] build the flat arm.
    void Init(const std::string& AName, double D, double H);
    using TQvMoleculeWriteExplode::Init;
    // Its own section first, then its children's.
    void WriteQVX(TSysIniFile& File, int& N) override;

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvHakenTop : public TQvDiverseMol {
    QV_CLASS(TQvHakenTop, TQvDiverseMol)
public:
    TQvHakenTop() = default;
    TQvHakenTop(const std::string& AName, double D, double L) { Init(AName, D, L); }
    void Init(const std::string& AName, double D, double L);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvHakenRing : public TQvDiverseMol {
    QV_CLASS(TQvHakenRing, TQvDiverseMol)
public:
    TQvHakenRing() = default;
    TQvHakenRing(const std::string& AName, double DA, double DI, double H) {
        Init(AName, DA, DI, H);
    }
    void Init(const std::string& AName, double DA, double DI, double H);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvHakenTopRing : public TQvMoleculeWriteExplode {
    QV_CLASS(TQvHakenTopRing, TQvMoleculeWriteExplode)
public:
    // A top body of diameter DB and height L on a ring DB + 20 wide and H high.
    void Init(const std::string& AName, double DB, double L, double H);
    using TQvMoleculeWriteExplode::Init;

protected:
    void OnCreateByParam() override;
};

// ---- Clamp with joint ------------------------------------------------------------------------

class TQvKlemmzwinge : public TQvKinMolecule {
    QV_CLASS(TQvKlemmzwinge, TQvKinMolecule)
public:
    // L 25 the small clamp, any other the large one; Typ 0 the flat jaw, 1 the mount jaw, any
    // other the "Y-Rotation" variator in the jaw's place.
    void Init(const std::string& AName, double L, int Typ);
    using TQvKinMolecule::Init;

protected:
    void OnCreateByParam() override;
};

// ---- Bolts with turned profiles --------------------------------------------------------------

class TQvBolzenMitBund : public TQvMoleculeWriteExplode {
    QV_CLASS(TQvBolzenMitBund, TQvMoleculeWriteExplode)
public:
    // The simple stepped bolt of an article: collar DA × L2 under the bolt DB × L1.
    void InitStep(const std::string& N, double DA, double DB, double L1, double L2);
    // The turned bolt; X the pin kind at its foot, Z the lift of its parts.
    void InitIndi(double DA, double DB, double L1, double L2, double F, double W, double M,
                  double T, int X, double Z);
    using TQvMoleculeWriteExplode::Init;

protected:
    void OnCreateByParam() override;
};

class TQvBolzenOhneBund : public TQvMoleculeWriteExplode {
    QV_CLASS(TQvBolzenOhneBund, TQvMoleculeWriteExplode)
public:
    void Init(double DA, double DB, double L, double F, double W, double M, double T, int X,
              double Z);
    using TQvMoleculeWriteExplode::Init;

protected:
    void OnCreateByParam() override;
};

// ---- YBQ series ------------------------------------------------------------------------------

class TQvYBQQuader : public TQvDiverseMol {
    QV_CLASS(TQvYBQQuader, TQvDiverseMol)
public:
    // S the square's side, Hq the height.
    void Init(const std::string& AName, double G, double S, double Hq);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvYBQAdapter : public TQvDiverseMol {
    QV_CLASS(TQvYBQAdapter, TQvDiverseMol)
public:
    void Init(const std::string& AName, double G, double L);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvYBQPassstueck : public TQvDiverseMol {
    QV_CLASS(TQvYBQPassstueck, TQvDiverseMol)
public:
    void Init(const std::string& AName, double G, double L);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvYBQFussplatte : public TQvDiverseMol {
    QV_CLASS(TQvYBQFussplatte, TQvDiverseMol)
public:
    // Q the size of the cuboid that stands on it.
    void Init(const std::string& AName, double G, double L, double B, double H, double Q);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvYBQAdapterplatte : public TQvDiverseMol {
    QV_CLASS(TQvYBQAdapterplatte, TQvDiverseMol)
public:
    void Init(const std::string& AName, double G, double L, double B, double H, double Q);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

class TQvYBQBasisplatte : public TQvDiverseMol {
    QV_CLASS(TQvYBQBasisplatte, TQvDiverseMol)
public:
    void Init(const std::string& AName, double G);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

// ---- Units, main mount and legacy screw ------------------------------------------------------

class TQvUnit : public TQvDiverseMol {
    QV_CLASS(TQvUnit, TQvDiverseMol)
public:
    // U the length, W the width, Hu the height; Typ 1 to 4 and 11 to 14.
    void Init(const std::string& AName, double U, double W, double Hu, int Typ, int RotSp);
    using TQvDiverseMol::Init;
    int RotSP = 0;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;

private:
    void InitVariantA(const std::string& AName, double U, double W, double Hu, int Typ);
    void InitVariantB(const std::string& AName, double Hu, int Typ);
};

class TQvUnitExtension : public TQvDiverseMol {
    QV_CLASS(TQvUnitExtension, TQvDiverseMol)
public:
    void Init(const std::string& AName);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvStandardHauptaufnahme : public TQvElement {
    QV_CLASS(TQvStandardHauptaufnahme, TQvElement)
public:
    // L 0 takes B; Typ 0 to 2 the mounting positions, any other none.
    void Init(const std::string& AName, double L, double B, double H, int Typ);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvSchraubeDeprecated : public TQvDiverseMol {
    QV_CLASS(TQvSchraubeDeprecated, TQvDiverseMol)
public:
    void Init(const std::string& AName, double DA, double DB, double L);
    using TQvDiverseMol::Init;

protected:
    void OnCreateByParam() override;
};

// ---- Parametric kernel solids ----------------------------------------------------------------

// A kernel solid built from its molecule's creation text, written with its sizes and the shape
// file the exports read.
class TQvOccParametricSolid : public TQvOccParametric {
    QV_CLASS(TQvOccParametricSolid, TQvOccParametric)
protected:
    void DoWrite(TSysIniFile& File) override;
};

class TQvSchwertstift : public TQvMoleculeWriteExplode {
    QV_CLASS(TQvSchwertstift, TQvMoleculeWriteExplode)
public:
    class TSolid : public TQvOccParametricSolid {
        QV_CLASS(TSolid, TQvOccParametricSolid)
    public:
        void CreateWorkpieceShape(TOccObject& Obj) override;
    };
    void Init(const std::string& AName, const std::string& Params);
    using TQvMoleculeWriteExplode::Init;

protected:
    void OnCreateByParam() override;
};

class TQvKreuz : public TQvMoleculeWriteExplode {
    QV_CLASS(TQvKreuz, TQvMoleculeWriteExplode)
public:
    class TSolid : public TQvOccParametricSolid {
        QV_CLASS(TSolid, TQvOccParametricSolid)
    public:
        void CreateWorkpieceShape(TOccObject& Obj) override;
    };
    void Init(const std::string& AName, const std::string& Params);
    using TQvMoleculeWriteExplode::Init;

protected:
    void OnCreateByParam() override;
};

class TQvSpannGlocke : public TQvMoleculeWriteExplode {
    QV_CLASS(TQvSpannGlocke, TQvMoleculeWriteExplode)
public:
    class TSolid : public TQvOccParametricSolid {
        QV_CLASS(TSolid, TQvOccParametricSolid)
    public:
        void CreateWorkpieceShape(TOccObject& Obj) override;
    };
    void Init(const std::string& AName, const std::string& Params);
    using TQvMoleculeWriteExplode::Init;

protected:
    void OnCreateByParam() override;
};

void QvParts7Initialize();
void QvParts7Finalize();

// Plates and bodies: a plate is an element whose geometry is one structured face in its local
// XY plane (outline by points and arcs, bores, studs, texts); a body is a molecule of plates
// that grows side walls and a cover from its base plate.
#pragma once

#include <memory>
#include <string>

#include "OpenStrucFace.h"
#include "QvBase.h"

class TQvDockList;

class TQvFlaeche : public TQvElement {
    QV_CLASS(TQvFlaeche, TQvElement)
public:
    TQvFlaeche();
    explicit TQvFlaeche(const std::string& Name);
    ~TQvFlaeche() override;
    static std::unique_ptr<TQvFlaeche> CreateFromStream(TStream& S);
    // The plate takes F as its face.
    static std::unique_ptr<TQvFlaeche> CreateWithFace(std::unique_ptr<TStrucFace> F);
    static std::unique_ptr<TQvFlaeche> Clone(const TQvFlaeche& P, const std::string& Name);

    TStrucFace& Face() const { return *FFace; }
    // The outline contour points are added to; null for a face read or handed over.
    TFaceContour* Outline() const { return FOutline; }
    bool DestinatorsActive() const { return FDestinatorsActive; }
    void SetDestinatorsActive(bool Value) { FDestinatorsActive = Value; }

    void AddPunkt(double X0, double Y0);
    // WGrad degrees about (MX, MY) from the last outline point, N360 steps a full circle.
    void AddBogen(double MX, double MY, double WGrad, int N360);
    void AddNoppe(double X0, double Y0, double R0, double T0);
    void AddBohrung(double X0, double Y0, double R0, double T0, bool Deckel);
    void AddQuadBohrung(double X1, double Y1, double X2, double Y2, double T0, bool Deckel);
    // Nothing for an empty text; height 0 becomes 5.
    void AddBezeichnung(double X0, double Y0, const std::string& T0, double H0, double W0);
    std::unique_ptr<TStringList> CreateOutlineStrings() { return FFace->CreateOutlineStrings(); }
    // Frame-destination docks on the groups of raster bores of the target profile.
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void MakeFacesLight(TOpenBinaryConvexFaces& OB) override;
    void MakeFacesNormal() override;
    void MakeFacesDetailed() override;
    void MakeLinesNormal() override;
    void MakeEdgesLight(TOpenBinaryEdges& OB) override;
    void MakeEdgesNormal() override;
    void MakeEdgesDetailed() override;
    void MakePointsStandard(TOpenBinaryPoints& OB) override;
    void MakePointsAdditional(TOpenBinaryPoints& OB) override;
    void MakeCaption() override;

private:
    void InitPlate(const std::string& Name, std::unique_ptr<TStrucFace> F);
    void AddCircleContour(TFaceObjectClass Mode, double X, double Y, double R, double T);
    void AddRectContour(TFaceObjectClass Mode, double X1, double Y1, double X2, double Y2,
                        double T);
    std::unique_ptr<TStrucFace> FFace;
    TFaceContour* FOutline = nullptr;
    bool FDestinatorsActive = false;
};

class TQvKoerper : public TQvMolecule {
    QV_CLASS(TQvKoerper, TQvMolecule)
public:
    TQvKoerper();
    // ComplexFaces: walls from the base plate's exploded faces, else one plate per edge.
    TQvKoerper(const std::string& Name, TQvProfile Profil, bool ComplexFaces);
    void Init(const std::string& Name, TQvProfile Profil, bool ComplexFaces);
    using TQvElement::Init;

    bool ComplexFaces() const { return FComplexFaces; }
    TQvFlaeche* AddFlaeche(const std::string& FName, int CVar);
    // F's pending outline points are taken into its face first.
    TQvFlaeche* AddFlaecheLike(TQvFlaeche& F, const std::string& FName, int CVar);
    TQvFlaeche* AddFlaecheFromStream(const std::string& FName, TStream& S, int CVar);
    TQvFlaeche* AddFlaecheWithFace(const std::string& FName, std::unique_ptr<TStrucFace> F,
                                   int CVar);
    // Walls of height H round the last plate, a cover on them, the base turned face down.
    void Aufziehen(double H, const std::string& Beschriftung);
    // A child of another class raises the cast error.
    TQvFlaeche* GetFlaeche(int I) const;
    TQvFlaeche* First() const { return GetFlaeche(0); }
    TQvFlaeche* Last() const { return GetFlaeche(Count() - 1); }
    using TQvMolecule::Add;
    // Plates come in through the adding operations only: an assertion.
    void Add();

private:
    TQvFlaeche* AddPlate(std::unique_ptr<TQvFlaeche> F, int CVar);
    void AddComplexWalls(TQvFlaeche& Base, double H);
    void AddSimpleWalls(TQvFlaeche& Base, double H, const std::string& Beschriftung);
    bool FComplexFaces = false;
};

void QvKoerperInitialize();
void QvKoerperFinalize();

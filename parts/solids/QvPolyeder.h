// Polyhedron elements: an element whose geometry is one convex polyhedron in its local frame,
// with bores, studs, raster fields, slots, grooves and texts on the plane added last; and a
// fixed test body of a cube cut by three planes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "OpenPolyeder.h"
#include "QvBase.h"

class TQvPolyeder : public TQvElement {
    QV_CLASS(TQvPolyeder, TQvElement)
public:
    TQvPolyeder();
    explicit TQvPolyeder(const std::string& Name);
    ~TQvPolyeder() override;
    void Init(const std::string& Name);
    using TQvElement::Init;
    void Clear();

    TPolyeder& Polyeder() const { return *FPolyeder; }
    int Count() const { return FPolyeder->Count(); }
    int HNFCount() const { return FPolyeder->PlanesCount(); }
    TVector4D LocalHNF(int I) const { return FPolyeder->Planes(I).HNF(); }
    TVector4D GlobalHNF(int I) const;
    // The plane added last; curves and texts go onto it. None raises the list error.
    TPolyPlane& CurrPlane() const { return FPolyeder->Planes(FPolyeder->PlanesCount() - 1); }
    const std::vector<std::unique_ptr<TFaceText>>& Texts() const { return FFaceTextList; }

    void AddPlane(const std::string& Name, double PX, double PY, double PZ, double NX, double NY,
                  double NZ);
    void AddPlane(const std::string& Name, const TVector3D& P, const TVector3D& N);
    void AddPlane(const std::string& Name, const TVector3D& P, const TVector3D& A,
                  const TVector3D& B);
    // Six planes "<Name>-Z-" ... "<Name>-Y+"; the X planes carry the Y normals and the other
    // way round, and the last is the one with normal (1, 0, 0).
    void AddQuader(const std::string& Name, double X, double Y, double Z, double L, double B,
                   double H);
    // V in local coordinates.
    double SurfaceDistance(const TVector3D& V) const { return FPolyeder->Distance(V, true); }
    bool Outside(const TVector3D& V) const { return FPolyeder->Distance(V, false) > 0; }

    void AddCurveOrigin(const TVector3D& Q) { CurrPlane().AddCurveOrigin(Q); }
    void AddCurveDirection(const TVector3D& U) { CurrPlane().AddCurveDirection(U); }
    void AddCurveDirection(const TVector3D& U, const TVector3D& V) {
        CurrPlane().AddCurveDirection(U, V);
    }
    void AddCurveBegin(TFaceObjectClass Mode, double Z) { CurrPlane().AddCurveBegin(Mode, Z); }
    void AddCurvePoint(double X, double Y) { CurrPlane().AddCurvePoint(X, Y); }
    void AddCurveEnd() { CurrPlane().AddCurveEnd(); }

    void AddZylinder(TFaceObjectClass Mode, double XM, double YM, double R, double T);
    void AddNoppe(double XM, double YM, double R, double T);
    void AddBohrung(double XM, double YM, double R, double T, bool Deckel);
    void AddRasterZylinderfeld(TFaceObjectClass Mode, const TVector3D& P, const TVector3D& A,
                               const TVector3D& B, int X1, int Y1, int X2, int Y2, double RM,
                               double Hoehe);
    void AddRasterNoppenfeld(const TVector3D& P, const TVector3D& A, const TVector3D& B, int X1,
                             int Y1, int X2, int Y2, double RM, double Hoehe);
    void AddRasterBohrungsfeld(const TVector3D& P, const TVector3D& A, const TVector3D& B, int X1,
                               int Y1, int X2, int Y2, double RM, double Tiefe, bool Deckel);
    // End arcs of Rundung degrees round the centres.
    void AddLangloch(double XM1, double YM1, double XM2, double YM2, double R, double T,
                     bool Deckel, double Rundung);
    void AddRasterLangloch(const TVector3D& P, const TVector3D& A, const TVector3D& B, int X1,
                           int Y1, int X2, int Y2, double RM, double Tiefe, bool Deckel,
                           double Rundung);
    // H0 must be above 0.
    void AddBezeichnung(double X, double Y, const std::string& T, double H0, double W0);

    // A groove: a bore round a path of points and arcs, Len the arc step (0: R).
    void AddGrooveBegin(double R, double T, bool Cover, double Len);
    void AddGroovePoint(double X, double Y);
    void AddGrooveLeft(double X, double Y, double MX, double MY) { AddGrooveArc(X, Y, MX, MY, 1); }
    void AddGrooveRight(double X, double Y, double MX, double MY) {
        AddGrooveArc(X, Y, MX, MY, -1);
    }
    void AddGrooveEnd();
    const std::vector<TVector3D>& GroovePath() const { return GV; }

    void MakeCorners(TLocalPickCorner::TList& SL) override;
    void MakeECPoints(TStringList& SL) override;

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
    void RebuildLocalBox();
    void RasterFrame(const TVector3D& P, const TVector3D& A, const TVector3D& B, double RM);
    void AddGrooveArc(double X, double Y, double MX, double MY, int Sign);
    std::unique_ptr<TPolyeder> FPolyeder;
    std::vector<std::unique_ptr<TFaceText>> FFaceTextList;
    double GR = 0, GT = 0, GL = 0;
    bool GC = false;
    std::vector<TVector3D> GV;
    TVector3D GP{0, 0, 0};
};

class TQvPolyTest : public TQvPolyeder {
    QV_CLASS(TQvPolyTest, TQvPolyeder)
public:
    TQvPolyTest() = default;
    void Init(const std::string& AName, double D);
    using TQvPolyeder::Init;

protected:
    void OnCreateByParam() override;
};

void QvPolyederInitialize();
void QvPolyederFinalize();

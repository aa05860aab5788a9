// The sheet part: a piece of the workpiece's sheet at a support point with the ball that
// touches it, a chain of children whose stacking offsets end at a fixed place beside the ball.
#pragma once

#include <string>

#include "QvIndicons.h"

class TQvBlech : public TQvDynMolecule {
    QV_CLASS(TQvBlech, TQvDynMolecule)
public:
    // The visible plate; a plate of no thickness is not drawn.
    class TDrawElement : public TQvElement {
        QV_CLASS(TDrawElement, TQvElement)
    public:
        void DoDraw() override;
        void MakeCorners(TLocalPickCorner::TList& SL) override {}
    };

    // A normal of length 0 stands for (0, 0, 1).
    void Init(const std::string& AName, double Dicke0, double DMFlaeche0, double DMAnlage0,
              const TVector3D& Normale0);
    using TQvDynMolecule::Init;

    double Dicke() const { return FDicke; }
    const TVector3D& Normale() const { return FNormale; }
    double DMFlaeche() const { return FDMFlaeche; }
    double DMAnlage() const { return FDMAnlage; }
    // The stand point on the sheet's outer face; the origin without children.
    TVector3D Oben();
    std::string StatusInfo() override;
    void BeforeStackRebuild() override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;

private:
    double FDicke = 0;
    double FDMFlaeche = 0;
    double FDMAnlage = 0;
    TVector3D FNormale = {0, 0, 1};
    int FNeutralizeIndex = -1;
    int FRestoreIndex = -1;
};

void QvBlechInitialize();
void QvBlechFinalize();

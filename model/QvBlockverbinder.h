// The block connector: a cube of one profile width joining profile cuboids at a node of the
// frame, fastened by a threaded insert and a screw below its centre.
#pragma once

#include <string>

#include "QvBase.h"
#include "QvDocks.h"
#include "QvUtils.h"

class TQvBlockverbinder : public TQvElement {
    QV_CLASS(TQvBlockverbinder, TQvElement)
public:
    class TGewindeeinsatz;
    TQvBlockverbinder() { SetTag(tgNoVerbinder); }
    TQvBlockverbinder(const std::string& Name, TQvProfile Profil) : TQvBlockverbinder() {
        Init(Name, Profil);
    }
    void Init(const std::string& Name, TQvProfile Profil);
    using TQvElement::Init;

    const TBlockSituation& Situation() const { return FSituation; }
    void SetSituation(const TBlockSituation& S) { FSituation = S; }
    // Turns the cube by its rotation from a reset transform, about its unchanged centre.
    void AssignBlockRotation();
    // The insert two rasters and the screw 0.875 rasters below the centre, turned by Rotation,
    // into the connector's parent container.
    void AddGewindeeinsatz(const std::string& Rotation);
    // Docks of the wanted profile on all six faces: X+, X-, Y+, Y-, Z+, Z-.
    void MakeFrameDests(TQvDockList& List, TQvProfile SollProfil) override;
    using TQvElement::MakeFrameDests;
    // The chamfered cube in the element colour, its bevel scaled with the raster.
    void DoDraw() override;
    // The article text on all six faces; none below half a raster in any direction.
    void MakeCaption() override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void DoWrite(TSysIniFile& File) override;

private:
    TBlockSituation FSituation;
};

class TQvBlockverbinder::TGewindeeinsatz : public TQvElement {
    QV_CLASS(TGewindeeinsatz, TQvElement)
public:
    TGewindeeinsatz() { SetTag(tgNoCollision); }
    // The insert of the classic profile of that size; "unknown" as article for other sizes.
    void Init(TQvProfile Profil);
    using TQvElement::Init;
};

void QvBlockverbinderInitialize();
void QvBlockverbinderFinalize();

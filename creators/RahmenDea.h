// The measuring-machine base: a DEA base plate with all columns of the machine, which the
// correction before the consoles assigns to clusters of docking blocks and places.
#pragma once

#include <memory>
#include <string>

#include "ModelQv.h"

class TDeaBasis;

// Column assignment: 0 by distance in the plate's plane, 1 by distance in space, 2 by group.
unsigned char& DeaClusterMode();

// The docking blocks one column serves.
class TDeaCluster : public TObject {
    QV_CLASS(TDeaCluster, TObject)
public:
    TDeaCluster();
    ~TDeaCluster() override;
    void Add(std::unique_ptr<TQvElement> Andock, bool DoFixCenter, int Group);
    TVector3D Center(TQvAlign A) const;
    TQvAlign AnlageRichtung() const;
    int Group() const { return FGroup; }

    bool HasFixedCenter = false;
    TVector3D FixedCenter{};
    int FGroup = 0;
    std::unique_ptr<TQvContainer> ADListe;
    TDeaBasis* DeaBasis = nullptr;
};

void DeaRahmenKorrekturVK(TObject& Model, TStringList& AndockListe);

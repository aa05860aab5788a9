// The CNC base system: a base plate on which planar sliders carry the adaptations. The
// correction before the consoles groups the docking blocks into one cluster per slider, gives
// each cluster a slider, places it with stroke and spacers, untangles the cables and reports
// collisions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ModelQv.h"

class TCncBasis;
class TQvAdaptation;
class TQvFrameConnector;

// The docking blocks one slider serves.
class TCncCluster : public TObject {
    QV_CLASS(TCncCluster, TObject)
public:
    TCncCluster() : TCncCluster(0) {}
    explicit TCncCluster(int XId);
    ~TCncCluster() override;
    void Add(std::unique_ptr<TQvElement> Andock, TQvAdaptation* Aufbau, TQvFrameConnector* FC);
    TVector3D Center();
    TVector3D Length();
    TCncBasis* CncBasis() const { return FCncBasis; }
    // Tells every adaptation of the cluster its slider and plate.
    void SetCncBasis(TCncBasis* Value);

    bool HasFixedCenter = false;
    TVector3D FixedCenter{0, 0, 0};
    int DestTableId = 0;
    std::unique_ptr<TQvContainer> ADListe;
    std::unique_ptr<TQvContainer> AufbauListe;
    TQvFrameConnector* FirstFC = nullptr;

private:
    TCncBasis* FCncBasis = nullptr;
};

void CncRahmenKorrekturVK(TObject& Model, TStringList& AndockListe);

namespace RahmenCNC {
// Cost[b][c] for base b and cluster c, with no more clusters than bases: the base of each
// cluster, no base twice, with the least total cost.
std::vector<int> LeastDistanceAssignment(const std::vector<std::vector<double>>& Cost,
                                         int Clusters);
// Table id, destination (cluster index) and fixed id, then the home bushing and the slider
// in the plane of the base, tab-separated.
std::string CableLine(TCncBasis& B, std::size_t Dest, int Fixed);
} // namespace RahmenCNC

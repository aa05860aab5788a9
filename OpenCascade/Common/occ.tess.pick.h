// Picking on tessellations: the perpendicular foot on a face or edge and the faces met at a
// pick point, nearest first.
#pragma once

#include <memory>
#include <vector>

#include "occ.tess.base.h"

class TOccTesselation::TFacePicker : public TObject {
    QV_CLASS(TFacePicker, TObject)
public:
    class TItem : public TObject {
        QV_CLASS(TItem, TObject)
    public:
        TOccTessFace* Face = nullptr;
        TVertex3D Vertex = ZeroVertex3D; // the foot point found
        double Dist = 0;                 // from the pick point
        bool OnFace = false;             // refined on the kernel face
    };

    explicit TFacePicker(TOccTesselation* Owner) : FOwner(Owner) {}
    // True when at least one face holds a foot of the pick ray.
    bool Execute(const TVertex3D& Vertex);
    int Count() const { return static_cast<int>(FList.size()); }
    TItem& Items(int I) const { return *FList.at(I); }
    TItem& First() const { return *FList.front(); }
    TItem& Last() const { return *FList.back(); }
    const TVertex3D& Vertex() const { return FVertex; }

private:
    TOccTesselation* FOwner;
    TVertex3D FVertex = ZeroVertex3D;
    std::vector<std::unique_ptr<TItem>> FList;
};

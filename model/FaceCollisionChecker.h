// The fast check of the builder: marks every element of a list that touches the workpiece,
// optionally spread over the thread pool.
#pragma once

#include <vector>

#include "FaceData.h"
#include "QvBase.h"

class TFaceCollisionChecker : public TObject {
    QV_CLASS(TFaceCollisionChecker, TObject)
public:
    TFaceCollisionChecker() = default;

    // Face data of the face data window; never owned here.
    TFaceDataList& FaceDataList() { return FFaceDataList; }
    std::vector<TQvElement*>& SourceList() { return FSourceList; }

    void Execute(bool UseMultiThreading);
    void CheckElement(TQvElement& E);
    void Check(TQvElement& E, const TFaceData& FaceData);
    // Whether the faces run more than Allowance into a ball: a ball that only touches them
    // passes. A rest's ball lies at the workpiece's surface, never wholly inside it.
    static bool BallMeets(const TVector3D& Centre, double Radius, const TFaceData& FaceData,
                          double Allowance);

private:
    TFaceDataList FFaceDataList{false};
    std::vector<TQvElement*> FSourceList;
};

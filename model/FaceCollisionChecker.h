// The fast check of the builder: marks every element of a list that touches the workpiece,
// optionally spread over the thread pool.
#pragma once

#include <memory>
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
    // Which triangles of the faces a test takes: those whose box meets what it tests, or every
    // one (the same answer, slower: what the first is measured and checked against).
    enum class TTriangles { Near, Every };
    // Whether the faces run more than Allowance into a ball: a ball that only touches them
    // passes. A rest's ball lies at the workpiece's surface, never wholly inside it. Exact, the
    // workpiece's own shape, decides where the tessellation alone would meet the ball.
    static bool BallMeets(const TVector3D& Centre, double Radius, const TFaceData& FaceData,
                          double Allowance, const TTopoDS_Shape* Exact = nullptr,
                          TTriangles Triangles = TTriangles::Near);
    // A plane through At; Normal is of unit length.
    struct TPlane {
        TVector3D At, Normal;
    };
    // Whether E's volume drawn in by Allowance meets the faces: a part made to touch the
    // workpiece (a rest, a pressure piece) may sit in it by that much. With Before, only the
    // part of E's cylinders before that plane counts: a pin's collar under the face its shank
    // enters, whose volume is the pin's envelope.
    static bool Meets(TQvElement& E, const TFaceData& FaceData, double Allowance,
                      const TPlane* Before = nullptr, TTriangles Triangles = TTriangles::Near);
    // Whether P lies inside the solid the faces close: a part wholly inside the workpiece
    // crosses none of its faces.
    static bool Encloses(const TFaceData& FaceData, const TVector3D& P,
                         TTriangles Triangles = TTriangles::Near);

    // While it lives, the tests of the face data's near triangles find them in a tree of boxes
    // instead of looking at every triangle: the same answers, for the many tests of a large
    // workpiece. The face data's tessellation must not change meanwhile.
    class TIndexScope {
    public:
        explicit TIndexScope(const TFaceData& FaceData);
        ~TIndexScope();
        TIndexScope(const TIndexScope&) = delete;
        TIndexScope& operator=(const TIndexScope&) = delete;

    private:
        const TFaceData& FFaceData;
    };

private:
    TFaceDataList FFaceDataList{false};
    std::vector<TQvElement*> FSourceList;
};

// Transformation sequences: the readable text form of placement matrices ("RX90 RZ90 X10").
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RtlClasses.h"
#include "SysGeom3D.h"

enum TTransType {
    ttScaleX,
    ttScaleY,
    ttScaleZ,
    ttShearYX,
    ttShearZX,
    ttShearZY,
    ttRotateX,
    ttRotateY,
    ttRotateZ,
    ttTranslateX,
    ttTranslateY,
    ttTranslateZ,
    ttPerspectiveX,
    ttPerspectiveY,
    ttPerspectiveZ,
    ttPerspectiveW,
};
constexpr int TransTypeCount = 16;

// The text code of a kind ("SX", "RZ", "X", ...) and its declared name ("ttRotateZ").
std::string_view TransTypeCode(TTransType T);
std::string_view TransTypeName(TTransType T);

// Decomposed matrix by kind; rotations in radians.
using TTransformations = std::array<double, TransTypeCount>;

enum TTransformItemType { tiNone, tiTransform, tiSplit, tiCall };

class TTransformItem : public TObject {
    QV_CLASS(TTransformItem, TObject)
public:
    TTransformItem() = default;
    TTransformItem(TTransType T, double V) : Item(tiTransform), Trans(T), Value(V) {}

    // Empty for a value that prints as the kind's neutral value.
    std::string Text() const;
    // Reads one token; letters and digits may be mixed ("90rx" is RX90).
    void SetText(std::string_view S);

    TTransformItemType Item = tiNone;
    TTransType Trans = ttScaleX;
    double Value = 0; // degrees for rotations
};

// The items of a sequence in the order they act, owned by it.
class TTransformSeq : public TObject {
    QV_CLASS(TTransformSeq, TObject)
public:
    explicit TTransformSeq(const TMatrix& M);
    explicit TTransformSeq(std::string_view Seq = "");

    int Count() const { return static_cast<int>(FItems.size()); }
    TTransformItem& Items(int I);
    const TTransformItem& Items(int I) const;
    void SetItems(int I, std::unique_ptr<TTransformItem> Item);

    std::string Text() const;
    void SetText(std::string_view S);
    // The items from the last to the first.
    std::string ReverseText() const;
    void SetReverseText(std::string_view S);
    TMatrix TM() const;
    void SetTM(const TMatrix& M);

    void SetTextSilent(std::string_view S);
    void ClearSilent();
    void Clear();
    void Delete(int I);
    void Insert(int I, TTransType T, double V);
    void Add(TTransType T, double V);
    void AddReverse(TTransType T, double V);

    // Merges neighbours of one kind, drops neutral items; repeated until nothing changes.
    void Optimize();
    // Rewrites the sequence in the fixed order of the decomposition.
    void Normalize();
    void Invert();

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    // Fires after every change outside a begin/end bracket.
    std::function<void(TTransformSeq&)> OnChange;

private:
    void Changed();
    void SetItemsFromText(std::string_view S, bool Reverse);
    void InsertItem(int I, std::unique_ptr<TTransformItem> Item);
    std::string JoinTexts(bool Reverse) const;
    bool OptimizePass();

    std::vector<std::unique_ptr<TTransformItem>> FItems;
    int FUpdateCount = 0;
};

// "invalid" for M[3][3] near 0, else the optimised sequence text.
std::string MatrixToTMSText(const TMatrix& M);
TMatrix TMSTextToMatrix(std::string_view S);
TMatrix TMSFormatToMatrix(std::string_view Fmt, TVarRecs Args);
// Rotations X, Y, Z in degrees, then the translation.
std::array<double, 6> MatrixToAnglesAndOffset(const TMatrix& M);
// Scale, shear, rotations X, Y, Z, translation and perspective; false for M[3][3] = 0 or a
// singular 3x3 part.
bool DecomposeMatrix(const TMatrix& M, TTransformations& Tran);

bool DirToTiltAzimuthRad(const TVector3D& Dir, double& Tilt, double& Azimuth, double& Roll);
TMatrix TiltAzimuthRollToMatrix(double Tilt, double Azimuth, double Roll);
bool MatrixToTiltAzimuthRollRad(const TMatrix& M, double& Tilt, double& Azimuth, double& Roll);
bool MatrixToTiltAzimuthRollDeg(const TMatrix& M, double& Tilt, double& Azimuth, double& Roll);

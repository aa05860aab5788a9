// Structured faces: a plane frame holding classified 2D contours (outline, cuts, bores, studs,
// direct additions and subtractions, intersections), engraved texts and destinator points,
// tessellated into a light, a normal and a detailed variant and drawn with walls and caps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "OpenFace.h"
#include "OpenObject.h"
#include "RtlClasses.h"
#include "SysGeom3D.h"

class TOpenBinaryConvexFaces;
class TOpenBinaryEdges;
class TOpenBinaryList;
class TOpenBinaryPoints;
class TOpenGLPersistentPolyList;
class TOpenGLPersistentQuads;

// The ordinals are the record classes of the face stream.
QV_ENUM(TFaceObjectClass, focNone, focOutline, focDetailedOutline, focCut, focDetailedCut,
        focOpenBoring, focClosedBoring, focOpenNap, focClosedNap, focText, focAddDirect,
        focSubDirect, focDestinatorPoint, focIntersect)

// One byte of draw classes; the empty set means every class.
using TDrawClassSet = TOpenObjectMakeDrawModes;

// The classes each variant combines, one bit per class ordinal; 0 takes every class.
constexpr std::uint16_t StrucFaceMaskLight = 11266;
constexpr std::uint16_t StrucFaceMaskNormal = 11274;
constexpr std::uint16_t StrucFaceMaskDetailed = 0;

class TFaceDestinatorPoint : public TObject {
    QV_CLASS(TFaceDestinatorPoint, TObject)
public:
    TFaceDestinatorPoint(double AX, double AY, double AR) : X(AX), Y(AY), R(AR) {}
    double X, Y, R;
    // Working flag of the frame-destination search.
    bool InUse = false;
    // The key of the point moved by (DX, DY): X, Y and R as sort texts, joined by blanks.
    std::string SortStr(double DX, double DY) const;
    std::string SortStr() const { return SortStr(0, 0); }
};

class TFaceText : public TObject {
    QV_CLASS(TFaceText, TObject)
public:
    // H must be above 0; W in degrees. Face places the text in its plane when it is a
    // structured face; any other object leaves it in the XY plane.
    TFaceText(double X, double Y, const std::string& T, double H, double W, const TObject* Face);
    static std::unique_ptr<TFaceText> Clone(const TFaceText& FT);
    const TMatrix& TM() const { return FTM; }
    const std::string& Text() const { return FText; }
    // The creation values, which the stream writer needs.
    double X() const { return FX; }
    double Y() const { return FY; }
    double H() const { return FH; }
    double W() const { return FW; }
    void Draw(bool IsLocalMirrored) const;
    void Transform(const TMatrix& TM);

private:
    TFaceText() = default;
    TMatrix FTM = IdentityMatrix;
    std::string FText;
    double FX = 0, FY = 0, FH = 0, FW = 0;
};

// A contour is itself a planar face; points collect in a pending polygon until preparation.
class TFaceContour : public TOpenFace {
    QV_CLASS(TFaceContour, TOpenFace)
public:
    // A height shorter than 1e-6 becomes (0, 0, 1).
    TFaceContour(TFaceObjectClass Mode, const TVector3D& Height);
    ~TFaceContour() override;
    // Mode, height and outline loops; pending points stay behind.
    static std::unique_ptr<TFaceContour> Clone(TFaceContour& FC);

    TFaceObjectClass Mode() const { return FMode; }
    const TVector3D& Height() const { return FHeight; }
    void SetHeight(const TVector3D& H) { FHeight = H; }
    const TOpenPolygon* Poly() const { return FPoly.get(); }
    bool Prepared() const { return FPrepared; }
    // The centre of the outline vertices.
    TVector3D CVector();
    const TOpenGLPersistentQuads* Wall() const { return FWall.get(); }
    const TOpenGLPersistentPolyList* Border() const { return FBorder.get(); }
    const TOpenFace* Cap() const { return FCap.get(); }

    using TOpenFace::Add;
    void Add(const TVector2D& P);
    void Add(double X, double Y) { Add(TVector2D{X, Y}); }
    void Prepare1();
    // Face is the normal variant, which a detailed cut's border follows.
    void Prepare2(const TVector3D& P, const TVector3D& U, const TVector3D& V, const TVector3D& N,
                  TOpenFace& Face);
    void UnPrepare();
    // Outline loops and pending points dropped.
    void ClearContour();
    void DrawWallFaces(const TVector3D& P, const TVector3D& A, const TVector3D& B,
                       const TVector3D& N) const;
    void DrawWallLines() const;

private:
    TFaceObjectClass FMode;
    TVector3D FHeight;
    std::unique_ptr<TOpenGLPersistentQuads> FWall;
    std::unique_ptr<TOpenGLPersistentPolyList> FBorder;
    std::unique_ptr<TOpenFace> FCap;
    std::unique_ptr<TOpenPolygon> FPoly;
    bool FPrepared = false;
};

class TStrucFace : public TObject {
    QV_CLASS(TStrucFace, TObject)
public:
    QV_EXCEPTIONS(TStrucFace);
    using TList = std::vector<std::unique_ptr<TStrucFace>>;

    TStrucFace(const TVector3D& P, const TVector3D& A, const TVector3D& B,
               TDrawClassSet DrawClasses);
    ~TStrucFace() override;
    TStrucFace(const TStrucFace&) = delete;
    TStrucFace& operator=(const TStrucFace&) = delete;
    static std::unique_ptr<TStrucFace> Create3P(const TVector3D& P1, const TVector3D& P2,
                                                const TVector3D& P3, TDrawClassSet DrawClasses);
    // Bad data raises eMinor (or the planar face's or stream's).
    static std::unique_ptr<TStrucFace> CreateFromStream(TStream& S);
    // Frame, contours, texts and destinator points; draw classes empty, unprepared.
    static std::unique_ptr<TStrucFace> Clone(TStrucFace& SF);

    const TVector3D& P() const { return FPVector; }
    const TVector3D& A() const { return FAVector; }
    const TVector3D& B() const { return FBVector; }
    const TVector3D& N() const { return FNVector; }
    // A new frame for the contours as they stand; the face is unprepared.
    void SetFrame(const TVector3D& P, const TVector3D& A, const TVector3D& B);
    TDrawClassSet DrawClasses() const { return FDrawClasses; }
    void SetDrawClasses(TDrawClassSet Value) { FDrawClasses = Value; }
    const TMatrix& ExplodeTM() const { return FExplodeTM; }
    bool Prepared() const { return FPrepared; }
    void SetPrepared(bool Value);
    bool HasDrawClass(TDrawClass DC);

    int Count() const { return static_cast<int>(FContours.size()); }
    // A wrong index raises the list error.
    TFaceContour& Contour(int I) const;
    int TextCount() const { return static_cast<int>(FText.size()); }
    TFaceText& Text(int I) const;
    TFaceContour& Add(std::unique_ptr<TFaceContour> C);
    TFaceText& Add(std::unique_ptr<TFaceText> T);
    // Only contours and texts belong to a face: an assertion.
    void Add(TObject* Obj);
    // A point whose key is held already raises the list's duplicate error; the earlier stays.
    void AddDestinatorPoint(double X, double Y, double R);
    void ClearDestinatorPoints();
    const TStringList& DestinatorPoints() const { return FDestinatorPoints; }
    TFaceDestinatorPoint& DestinatorPoint(int I) const;

    // The variants, present while prepared.
    TOpenFace* FaceLight() const { return FFaceLight.get(); }
    TOpenFace* FaceNormal() const { return FFaceNormal.get(); }
    TOpenFace* FaceDetail() const { return FFaceDetail.get(); }
    // Contours of the classes in Mask (0: all) combined in list order and tessellated.
    std::unique_ptr<TOpenFace> CreateClassFace(std::uint16_t Mask) const;

    // Side walls of height H for a body, appended to List.
    void AddExplodedFaces(TList& List, double H);
    std::unique_ptr<TStringList> CreateOutlineStrings();

    void LoadFromStream(TStream& S);
    // The reader's format, version 502: contours, then texts, then destinator points.
    void SaveToStream(TStream& S);

    void MakeFacesDetailed(const TMatrix& TM);
    void MakeEdgesDetailed(const TMatrix& TM);
    void MakeFacesNormal(const TMatrix& TM);
    void MakeLinesNormal(const TMatrix& TM);
    void MakeEdgesNormal(const TMatrix& TM);
    void MakeFacesLight(TOpenBinaryConvexFaces& OB, const TMatrix& TM);
    void MakeEdgesLight(TOpenBinaryEdges& OB, const TMatrix& TM);
    void MakePointsStandard(TOpenBinaryPoints& OB, const TMatrix& TM);
    void MakePointsAdditional(TOpenBinaryPoints& OB, const TMatrix& TM);
    void MakeCaption(const TMatrix& TM);
    TVector3D LocalToWorld(const TVector3D& Local, const TMatrix& TM) const;

private:
    TVector3D Mapped(const TVector2D& Q, const TMatrix& TM) const;
    void LoadRecord(TStream& S, int Class);

    TDrawClassSet FDrawClasses;
    TVector3D FPVector, FAVector, FBVector, FNVector;
    std::vector<std::unique_ptr<TFaceContour>> FContours;
    std::vector<std::unique_ptr<TFaceText>> FText;
    std::unique_ptr<TOpenBinaryList> FTessList;
    bool FPrepared = false;
    TMatrix FExplodeTM = IdentityMatrix;
    std::unique_ptr<TOpenFace> FFaceDetail, FFaceNormal, FFaceLight;
    TStringList FDestinatorPoints{true};
};

// The frame of a plane: origin P, X along A, Z along A x B, Y completing it.
TMatrix PlaneFrameMatrix(const TVector3D& P, const TVector3D& A, const TVector3D& B);

// Item I of a list of owned or borrowed objects; a wrong index raises the list error.
[[noreturn]] void RaiseStrucIndexError(int I);
template <class L> auto& StrucItemAt(const L& List, int I) {
    if (I < 0 || I >= static_cast<int>(List.size())) {
        RaiseStrucIndexError(I);
    }
    return *List[static_cast<std::size_t>(I)];
}

void OpenStrucFaceInitialize();
void OpenStrucFaceFinalize();

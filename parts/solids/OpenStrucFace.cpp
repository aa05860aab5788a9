// Structured faces: contours, texts, destinator points, the three variants and the stream.
#include "OpenStrucFace.h"

#include <cmath>

#include "OpenBasics.h"
#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "OpenUtils.h"
#include "SysStream.h"
#include "SysTMS.h"
#include "SysWin.h"

// Builds a planar face from an ordered list of contours that add to it, cut it or intersect it,
// and draws it at three levels of detail. Contours, texts and destinator points are added or read
// from a stream. The first drawing call that needs them then prepares three planar variants, plus
// walls, caps and borders for certain contour modes. Geometry stays in plane coordinates until it
// is drawn, when the point P, the vectors A and B and the unit normal N carry it into space.
// Adding a contour or text, or changing the frame, discards the prepared state, and the next use
// rebuilds it.
QV_RTTI_CLASS(OpenStrucFace, TFaceDestinatorPoint) {}
QV_RTTI_CLASS(OpenStrucFace, TFaceText) {}
QV_RTTI_CLASS(OpenStrucFace, TFaceContour) {}
QV_RTTI_CLASS(OpenStrucFace, TStrucFace) {}

namespace {
// U and V keep their lengths, so plane coordinates count in multiples of them: with P (1,0,0), U
// (2,0,0) and V (0,3,0), the point (0.5, 1) lands at (2,3,0).
TVector3D InPlane(const TVector3D& P, const TVector3D& U, const TVector3D& V, const TVector2D& Q) {
    return PointPlus2Vectors3D(P, Q[0], U, Q[1], V);
}
// Depends on the enumeration order: the boring and nap modes must stay adjacent, with
// focOpenBoring first and focClosedNap last. A mode inserted between them would be given a wall in
// Prepare2.
bool IsBoreOrStud(TFaceObjectClass M) {
    return M >= focOpenBoring && M <= focClosedNap;
}
bool IsBore(TFaceObjectClass M) {
    return M == focOpenBoring || M == focClosedBoring;
}
bool IsStud(TFaceObjectClass M) {
    return M == focOpenNap || M == focClosedNap;
}
// Draws between a push and a pop of TM, or straight when TM is the identity.
template <class Fn> void WithMatrix(const TMatrix& TM, Fn&& Draw) {
    const bool push = !MatrixToTMSText(TM).empty();
    if (push) {
        glxPushMatrix();
        glxMultMatrix(TM);
    }
    Draw();
    if (push) {
        glxPopMatrix();
    }
}
} // namespace

// ---- TFaceDestinatorPoint ----

std::string TFaceDestinatorPoint::SortStr(double DX, double DY) const {
    // The text serves as sort key and as identity: two points whose shifted X, shifted Y and R
    // format alike count as the same point in the destinator list. DX and DY move the position,
    // while R enters unchanged.
    return FloatToSortText(X + DX, 5, 3) + " " + FloatToSortText(Y + DY, 5, 3) + " " +
           FloatToSortText(R, 5, 3);
}

// ---- TFaceText ----

TFaceText::TFaceText(double X, double Y, const std::string& T, double H, double W,
                     const TObject* Face)
    : FText(T), FX(X), FY(Y), FH(H), FW(W) {
    QV_ASSERT(H > 0);
    // The left factor acts first: the text is scaled by its height, turned by W degrees about the
    // normal, moved to X, Y and one unit off the plane, and last carried into the face's frame.
    // Changing the order would scale or turn the offset as well.
    TMatrix m = MultiplyMatrix(ScaleMatrixXYZ(H, H, H), AxisRotationMatrix(2, W * DegToRadFactor));
    m = MultiplyMatrix(m, TranslationMatrixXYZ(X, Y, 1));
    // A null Face or an object of another class fails the cast, and the text then stays in the
    // plain XY frame.
    if (const auto* f = dynamic_cast<const TStrucFace*>(Face)) {
        m = MultiplyMatrix(m, PlaneFrameMatrix(f->P(), f->A(), f->B()));
    }
    FTM = m;
}

// Copies the finished matrix instead of computing it again from position, height and angle, so any
// Transform applied to the source carries over.
std::unique_ptr<TFaceText> TFaceText::Clone(const TFaceText& FT) {
    std::unique_ptr<TFaceText> t(new TFaceText());
    t->FTM = FT.FTM;
    t->FText = FT.FText;
    t->FX = FT.FX;
    t->FY = FT.FY;
    t->FH = FT.FH;
    t->FW = FT.FW;
    return t;
}

void TFaceText::Draw(bool IsLocalMirrored) const {
    glxUseBlackWhiteColor();
    glxPushMatrix();
    glxMultMatrix(FTM);
    glxSetText(FText);
    glxDrawText(IsLocalMirrored);
    glxPopMatrix();
    // Text is drawn in black or white, so the current base colour is set again for whatever is
    // drawn next.
    glxSetBaseColor(CurrentBaseColor(), 0);
}

void TFaceText::Transform(const TMatrix& TM) {
    // TM acts after the placement already held, so repeated calls accumulate. Position, height and
    // angle keep the values given at construction.
    FTM = MultiplyMatrix(FTM, TM);
}

// ---- TFaceContour ----

TFaceContour::TFaceContour(TFaceObjectClass Mode, const TVector3D& Height)
    : FMode(Mode), FHeight(VectorLength3D(Height) < 1e-6 ? TVector3D{0, 0, 1} : Height) {}

TFaceContour::~TFaceContour() = default;

std::unique_ptr<TFaceContour> TFaceContour::Clone(TFaceContour& FC) {
    auto c = std::make_unique<TFaceContour>(FC.FMode, FC.FHeight);
    c->AddFace(FC);
    return c;
}

TVector3D TFaceContour::CVector() {
    // Averages the extents in X and Y rather than the vertices, so unevenly spaced points along
    // the outline do not pull the centre to one side. The result is in plane coordinates.
    return {DimX().Mean(), DimY().Mean(), 0};
}

// The first point opens a polygon and later ones extend it. They stay in FPoly until Prepare1
// hands them to the face. Wall, border and cap come from the earlier points, so they are dropped
// first.
void TFaceContour::Add(const TVector2D& P) {
    if (FPrepared) {
        UnPrepare();
    }
    if (!FPoly) {
        FPoly = std::make_unique<TOpenPolygon>();
        FPoly->Start(P, 0);
    } else {
        FPoly->AddEdge(P);
    }
}

// Moves the collected polygon into the contour's own loops. With FPoly empty again, the next Add
// starts a new loop, so one contour can hold several. Without pending points the call does
// nothing.
void TFaceContour::Prepare1() {
    if (FPoly) {
        TOpenFace::Add(*FPoly);
        FPoly.reset();
    }
}

// Builds what the mode needs beyond the flat face: a wall for borings and naps, a cap for the
// closed ones, a border for detailed cuts. All of it uses the first polygon of the outlined
// contour. Prepare1 must have run, or the points are not in the contour yet, and Face must be
// finished because a detailed cut reads it.
void TFaceContour::Prepare2(const TVector3D& P, const TVector3D& U, const TVector3D& V,
                            const TVector3D& N, TOpenFace& Face) {
    if (FPrepared) {
        return;
    }
    Outline();
    auto polys = CreatePolyList2D();
    if (!polys.empty()) {
        const TOpenPolygon& poly = *polys.front();
        if (IsBoreOrStud(FMode)) {
            FWall = std::make_unique<TOpenGLPersistentQuads>(false);
            // The bound is inclusive: a Count() of 4 gives five pairs of base and top points,
            // which is what a closed ring of four quads needs.
            for (int i = 0; i <= poly.Count(); ++i) {
                const TVector3D q = InPlane(P, U, V, poly.GetVectors(i));
                FWall->Vector(q);
                // FHeight is added to a point already in space, so it is a spatial vector and not
                // a multiple of the frame's directions.
                FWall->Vector(AddVector3D(q, FHeight));
            }
        } else if (FMode == focDetailedCut) {
            // Works on a copy, leaving Face untouched. Intersecting it with the cut limits the
            // border to the part of the cut lying on the face.
            TOpenFace cut;
            cut.AddFace(Face);
            cut.Intersect(poly);
            cut.Outline();
            FBorder = cut.CreateOutlineList3D(P, U, V, N);
        }
        if (FMode == focClosedBoring || FMode == focClosedNap) {
            FCap = std::make_unique<TOpenFace>();
            FCap->Add(poly);
            FCap->Tesselate();
        }
    }
    // Set even when the contour yields no polygon; the drawing methods then find no wall or border
    // and do nothing.
    FPrepared = true;
}

void TFaceContour::UnPrepare() {
    FWall.reset();
    FBorder.reset();
    FCap.reset();
    FPrepared = false;
}

void TFaceContour::ClearContour() {
    UnPrepare();
    FPoly.reset();
    Clear();
}

void TFaceContour::DrawWallFaces(const TVector3D& P, const TVector3D& A, const TVector3D& B,
                                 const TVector3D& N) const {
    if (!FWall) {
        return;
    }
    FWall->DrawFaces();
    // A cap implies a wall, since both closed modes lie in the boring and nap range, so the early
    // return above never hides a cap. The cap is stored flat in the base plane and shifted by
    // FHeight while drawn. The relative colour is put back to 0 afterwards.
    if (FCap) {
        glxSetColorRel(-20);
        glxPushMatrix();
        glxTranslate3(FHeight);
        FCap->DrawFace3D(P, A, B, N);
        glxPopMatrix();
        glxSetColorRel(0);
    }
}

void TFaceContour::DrawWallLines() const {
    // Wall and border exclude each other, as Prepare2 builds at most one of them for a mode.
    if (FWall) {
        FWall->DrawTopLines();
    } else if (FBorder) {
        FBorder->DrawLines();
    }
}

// ---- TStrucFace: construction and lists ----

TStrucFace::TStrucFace(const TVector3D& P, const TVector3D& A, const TVector3D& B,
                       TDrawClassSet DrawClasses)
    : FDrawClasses(DrawClasses), FPVector(P), FAVector(A), FBVector(B),
      FNVector(NormalizedCross3D(A, B)), FTessList(std::make_unique<TOpenBinaryList>(false)) {
    FDestinatorPoints.SetCaseSensitive(false);
    FDestinatorPoints.SetSorted(true);
    // Adding a point whose key is already present raises EListError, which LoadRecord relies on to
    // report duplicates.
    FDestinatorPoints.SetDuplicates(TDuplicates::dupError);
}

TStrucFace::~TStrucFace() = default;

void TStrucFace::SetFrame(const TVector3D& P, const TVector3D& A, const TVector3D& B) {
    // Walls and borders hold points computed in the old frame, so the prepared state has to go
    // before the vectors change.
    SetPrepared(false);
    FPVector = P;
    FAVector = A;
    FBVector = B;
    FNVector = NormalizedCross3D(A, B);
}

// P1 becomes the origin and the differences become the directions, so plane coordinates (1,0) give
// P2 and (0,1) give P3. The three points must not lie on one line, or there is no normal.
std::unique_ptr<TStrucFace> TStrucFace::Create3P(const TVector3D& P1, const TVector3D& P2,
                                                 const TVector3D& P3, TDrawClassSet DrawClasses) {
    return std::make_unique<TStrucFace>(P1, SubtractVector3D(P2, P1), SubtractVector3D(P3, P1),
                                        DrawClasses);
}

std::unique_ptr<TStrucFace> TStrucFace::CreateFromStream(TStream& S) {
    // The stream carries no frame, so the face starts in the XY plane. If reading throws, the
    // half-filled face is freed with its pointer.
    auto f = std::make_unique<TStrucFace>(TVector3D{0, 0, 0}, TVector3D{1, 0, 0},
                                          TVector3D{0, 1, 0}, TDrawClassSet());
    f->LoadFromStream(S);
    return f;
}

std::unique_ptr<TStrucFace> TStrucFace::Clone(TStrucFace& SF) {
    auto f = std::make_unique<TStrucFace>(SF.FPVector, SF.FAVector, SF.FBVector, TDrawClassSet());
    f->FNVector = SF.FNVector;
    for (auto& c : SF.FContours) {
        f->Add(TFaceContour::Clone(*c));
    }
    for (auto& t : SF.FText) {
        f->Add(TFaceText::Clone(*t));
    }
    for (int i = 0; i < SF.FDestinatorPoints.Count(); ++i) {
        const TFaceDestinatorPoint& d = SF.DestinatorPoint(i);
        f->AddDestinatorPoint(d.X, d.Y, d.R);
    }
    return f;
}

TFaceContour& TStrucFace::Contour(int I) const {
    return StrucItemAt(FContours, I);
}

TFaceText& TStrucFace::Text(int I) const {
    return StrucItemAt(FText, I);
}

TFaceContour& TStrucFace::Add(std::unique_ptr<TFaceContour> C) {
    // The variants are computed from the whole contour list, so a new contour makes them stale.
    // The returned reference stays valid while the list grows, because the list holds pointers.
    SetPrepared(false);
    FContours.push_back(std::move(C));
    return *FContours.back();
}

TFaceText& TStrucFace::Add(std::unique_ptr<TFaceText> T) {
    SetPrepared(false);
    FText.push_back(std::move(T));
    return *FText.back();
}

void TStrucFace::Add(TObject* Obj) {
    // Items have to come through the typed overloads; arriving here is a programming error.
    QV_ASSERT(false);
}

void TStrucFace::AddDestinatorPoint(double X, double Y, double R) {
    auto d = std::make_unique<TFaceDestinatorPoint>(X, Y, R);
    // Ownership passes to the list only once the insertion has succeeded; on a duplicate the
    // exception leaves d to free the point. Prepared variants stay, as destinator points play no
    // part in them.
    FDestinatorPoints.AddObject(d->SortStr(), d.get());
    d.release();
}

void TStrucFace::ClearDestinatorPoints() {
    FDestinatorPoints.Clear();
}

TFaceDestinatorPoint& TStrucFace::DestinatorPoint(int I) const {
    // The cast relies on the list holding nothing but the objects AddDestinatorPoint puts there.
    return *static_cast<TFaceDestinatorPoint*>(FDestinatorPoints.Objects(I));
}

// ---- Variants ----

std::unique_ptr<TOpenFace> TStrucFace::CreateClassFace(std::uint16_t Mask) const {
    // Applies the contours in list order, so the sequence matters: a cut acts on what has been
    // built up to that point. focOpenNap takes its outline out of the face, whereas focClosedNap
    // reaches the default branch and leaves the face as it is.
    auto f = std::make_unique<TOpenFace>();
    const TFaceContour* prev = nullptr;
    for (const auto& c : FContours) {
        const TFaceObjectClass m = c->Mode();
        // Each bit of the mask stands for the mode with that number, and 0 admits all modes. A
        // mask of 6, binary 110, keeps modes 1 and 2 and skips 3. A contour skipped here does not
        // become prev, so it does not interrupt a run of intersections.
        if (Mask != 0 && (Mask >> m & 1u) == 0) {
            continue;
        }
        // Only the first of a run of intersections acts.
        if (m == focIntersect && prev && prev->Mode() == focIntersect) {
            continue;
        }
        switch (m) {
        case focOutline:
        case focDetailedOutline:
        case focAddDirect:
            f->AddFace(*c);
            break;
        case focCut:
        case focDetailedCut:
        case focOpenBoring:
        case focClosedBoring:
        case focOpenNap:
        case focSubDirect:
            f->SubFace(*c);
            break;
        case focIntersect:
            // Finished at once: the planar face batches like operations, and a batch of
            // intersections keeps what two of its loops cover, not what all do.
            f->IntersectFace(*c);
            f->Outline();
            break;
        default:
            break;
        }
        prev = c.get();
    }
    f->Tesselate();
    return f;
}

// Switches the cached state on or off; asking for the state already held costs nothing. Going to
// false frees the variants and the contours' extras, so references to them must not be kept across
// a change to the face.
void TStrucFace::SetPrepared(bool Value) {
    if (Value == FPrepared) {
        return;
    }
    if (FPrepared) {
        FFaceLight.reset();
        FFaceNormal.reset();
        FFaceDetail.reset();
        for (auto& c : FContours) {
            c->UnPrepare();
        }
    }
    FPrepared = Value;
    if (!Value) {
        return;
    }
    // The order of the three steps is fixed: pending points must be in all contours before the
    // variants are computed, and the normal variant must exist before Prepare2 cuts detailed
    // borders from it.
    for (auto& c : FContours) {
        c->Prepare1();
    }
    FFaceLight = CreateClassFace(StrucFaceMaskLight);
    FFaceNormal = CreateClassFace(StrucFaceMaskNormal);
    FFaceDetail = CreateClassFace(StrucFaceMaskDetailed);
    for (auto& c : FContours) {
        c->Prepare2(FPVector, FAVector, FBVector, FNVector, *FFaceNormal);
    }
}

bool TStrucFace::HasDrawClass(TDrawClass DC) {
    // Prepares even when the answer is false, so a caller that gets true can use the variants at
    // once.
    SetPrepared(true);
    return FDrawClasses.Makes(DC);
}

std::unique_ptr<TStringList> TStrucFace::CreateOutlineStrings() {
    SetPrepared(true);
    return FFaceDetail->CreateQvStringlistFromOutline(true);
}

// ---- Exploded faces ----

void TStrucFace::AddExplodedFaces(TList& List, double H) {
    SetPrepared(true);
    int outlines = 0, cuts = 0, details = 0;
    for (const auto& c : FContours) {
        const TFaceObjectClass m = c->Mode();
        outlines += m == focOutline || m == focAddDirect;
        cuts += m == focCut || m == focSubDirect;
        details += m == focDetailedOutline || m == focDetailedCut;
    }
    if (outlines == 0) {
        return;
    }
    std::vector<std::pair<TOpenFace*, TDrawClassSet>> variants;
    // Variants that cannot differ by these counts share one set of walls. One outline plus one
    // focCut gives cuts 1 and details 0: the light walls serve dcLight, and the normal walls serve
    // dcNormal and dcDetailed together.
    if (cuts == 0 && details == 0) {
        variants = {{FFaceLight.get(), {}}};
    } else if (cuts == 0) {
        variants = {{FFaceLight.get(), {dcLight, dcNormal}}, {FFaceDetail.get(), {dcDetailed}}};
    } else if (details == 0) {
        variants = {{FFaceLight.get(), {dcLight}}, {FFaceNormal.get(), {dcNormal, dcDetailed}}};
    } else {
        variants = {{FFaceLight.get(), {dcLight}},
                    {FFaceNormal.get(), {dcNormal}},
                    {FFaceDetail.get(), {dcDetailed}}};
    }
    for (auto& [face, classes] : variants) {
        TVector2D a{0, 0}, b{0, 0};
        face->ResetEdgeList2D();
        while (face->NextEdge2D(a, b)) {
            const TVector3D a3{a[0], a[1], 0}, b3{b[0], b[1], 0};
            const TVector3D d = SubtractVector3D(b3, a3);
            // A zero edge or zero height would leave the wall's frame without a normal.
            if (VectorLength3D(d) == 0 || H == 0) {
                continue;
            }
            // The frame starts at the edge's first point, with x along the edge and y along the
            // height. For the edge (0,0) to (4,0) and H 3 the corners become (0,0), (4,0), (4,3)
            // and (0,3). A negative H turns y round too, so the local corners stay the same.
            const TMatrix f = PlaneFrameMatrix(a3, d, {0, 0, H});
            const TMatrix inv = InvertMatrix(f);
            auto wall = std::make_unique<TStrucFace>(TVector3D{0, 0, 0}, TVector3D{1, 0, 0},
                                                     TVector3D{0, 1, 0}, classes);
            auto& c = wall->Add(std::make_unique<TFaceContour>(focOutline, TVector3D{0, 0, 1}));
            for (const TVector3D& q :
                 {a3, b3, TVector3D{b[0], b[1], H}, TVector3D{a[0], a[1], H}}) {
                const TVector3D l = TransformPoint3D(q, inv);
                c.Add(l[0], l[1]);
            }
            // The wall itself lies in the XY plane; this matrix is what takes it back to its edge.
            wall->FExplodeTM = f;
            List.push_back(std::move(wall));
        }
    }
}

// ---- Stream ----

void TStrucFace::LoadFromStream(TStream& S) {
    // A stream already at its end counts as version 0 and is refused like an outdated one. Records
    // are appended, so contents the face already has remain.
    const std::uint16_t version = S.Position() >= S.Size() ? 0 : ReadWord(S);
    if (version < 502) {
        throw eMinor("illg. face data version");
    }
    while (S.Position() < S.Size()) {
        // A record opens with two words: the class in the low byte of the first, and a second that
        // is read and ignored. focNone ends the face, so other data may follow it in the same
        // stream; running out of data between records ends it too.
        const int cls = ReadWord(S) & 0xFF;
        ReadWord(S);
        if (cls == focNone) {
            break;
        }
        if (cls > focIntersect) {
            throw eMinor(
                SafeFormat("TStrucFace.LoadFromStream: unbekannte Klasse %d an Position %d",
                           {cls, static_cast<int>(S.Position())}));
        }
        LoadRecord(S, cls);
    }
}

void TStrucFace::LoadRecord(TStream& S, int Class) {
    if (Class == focText) {
        const double x = ReadDouble(S);
        const double y = ReadDouble(S);
        const std::string t = ReadCompactString(S);
        const double h = ReadCompactSingle(S);
        const double w = ReadCompactSingle(S);
        // A file's height is checked here; the text's own check is an assertion.
        if (!(h > 0)) {
            throw eMinor(SafeFormat("TStrucFace.LoadFromStream: Texthöhe %s", {FloatToStrDec3(h)}));
        }
        // Passing this places the text in the frame the face has at this moment.
        Add(std::make_unique<TFaceText>(x, y, t, h, w, this));
    } else if (Class == focDestinatorPoint) {
        const double x = ReadCompactSingle(S);
        const double y = ReadCompactSingle(S);
        const double r = ReadCompactSingle(S);
        try {
            AddDestinatorPoint(x, y, r);
        } catch (const EListError&) {
            // Turns the list's duplicate error into eMinor, the type the other checks of the
            // loader throw.
            throw eMinor(SafeFormat("TStrucFace.LoadFromStream: doppelter Zielpunkt %s",
                                    {TFaceDestinatorPoint(x, y, r).SortStr()}));
        }
    } else {
        auto c = std::make_unique<TFaceContour>(static_cast<TFaceObjectClass>(Class),
                                                TVector3D{0, 0, 1});
        c->LoadFromStream(S);
        Add(std::move(c));
    }
}

void TStrucFace::SaveToStream(TStream& S) {
    // Moves points still pending in a contour into its loops, so that they are there when the
    // contour is written.
    SetPrepared(true);
    WriteWord(S, 502);
    for (auto& c : FContours) {
        WriteWord(S, static_cast<std::uint16_t>(c->Mode()));
        WriteWord(S, 0);
        c->SaveToStream(S);
    }
    for (auto& t : FText) {
        WriteWord(S, focText);
        WriteWord(S, 0);
        WriteDouble(S, t->X());
        WriteDouble(S, t->Y());
        WriteCompactString(S, t->Text());
        WriteExactSingle(S, static_cast<float>(t->H()));
        WriteExactSingle(S, static_cast<float>(t->W()));
    }
    for (int i = 0; i < FDestinatorPoints.Count(); ++i) {
        const TFaceDestinatorPoint& d = DestinatorPoint(i);
        WriteWord(S, focDestinatorPoint);
        WriteWord(S, 0);
        WriteExactSingle(S, static_cast<float>(d.X));
        WriteExactSingle(S, static_cast<float>(d.Y));
        WriteExactSingle(S, static_cast<float>(d.R));
    }
    // The closing focNone record tells the loader where the face ends when the stream goes on.
    WriteWord(S, focNone);
    WriteWord(S, 0);
}

// ---- Drawing ----

TVector3D TStrucFace::Mapped(const TVector2D& Q, const TMatrix& TM) const {
    return TransformPoint3D(InPlane(FPVector, FAVector, FBVector, Q), TM);
}

// The first two coordinates count in lengths of A and B, while the third is a true distance along
// the unit normal.
TVector3D TStrucFace::LocalToWorld(const TVector3D& Local, const TMatrix& TM) const {
    return TransformPoint3D(
        PointPlus3Vectors3D(FPVector, Local[0], FAVector, Local[1], FBVector, Local[2], FNVector),
        TM);
}

void TStrucFace::MakeFacesDetailed(const TMatrix& TM) {
    if (!HasDrawClass(dcDetailed)) {
        return;
    }
    WithMatrix(TM, [&] {
        FFaceDetail->DrawFace3D(FPVector, FAVector, FBVector, FNVector);
        // Contours without a wall return at once, so the loop needs no test of the mode.
        for (const auto& c : FContours) {
            c->DrawWallFaces(FPVector, FAVector, FBVector, FNVector);
        }
    });
}

void TStrucFace::MakeEdgesDetailed(const TMatrix& TM) {
    if (HasDrawClass(dcDetailed) && !FFaceDetail->OutlineList().empty()) {
        WithMatrix(TM, [&] { FFaceDetail->DrawOutline3D(FPVector, FAVector, FBVector, FNVector); });
    }
}

void TStrucFace::MakeFacesNormal(const TMatrix& TM) {
    if (HasDrawClass(dcNormal)) {
        WithMatrix(TM, [&] { FFaceNormal->DrawFace3D(FPVector, FAVector, FBVector, FNVector); });
    }
}

void TStrucFace::MakeEdgesNormal(const TMatrix& TM) {
    if (HasDrawClass(dcNormal) && !FFaceNormal->OutlineList().empty()) {
        WithMatrix(TM, [&] { FFaceNormal->DrawOutline3D(FPVector, FAVector, FBVector, FNVector); });
    }
}

void TStrucFace::MakeLinesNormal(const TMatrix& TM) {
    // Prepares directly instead of asking HasDrawClass, so these lines do not depend on the face's
    // draw classes.
    SetPrepared(true);
    WithMatrix(TM, [&] {
        for (const auto& c : FContours) {
            const TFaceObjectClass m = c->Mode();
            if (m == focDetailedOutline || m == focDetailedCut || IsBoreOrStud(m)) {
                c->DrawWallLines();
            }
        }
    });
}

void TStrucFace::MakeFacesLight(TOpenBinaryConvexFaces& OB, const TMatrix& TM) {
    if (!HasDrawClass(dcLight)) {
        return;
    }
    // Gives all triangles one winding, whatever order they arrive in. For A (0,0), B (2,0), C
    // (0,1) the cross product is 2, so they go out as A, B, C; a mirroring TM flips the sign and
    // they go out as C, B, A. Slivers with a cross product up to 1e-6 are dropped.
    const int mirrored = IsMatrixMirrored(TM) ? -1 : 1;
    FFaceLight->ForAllTriangles(nullptr, [&](TObject*, const TVector2D& A, const TVector2D& B,
                                             const TVector2D& C, TOpenFaceCBTMode) {
        const double cross = (B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0]);
        const int s = (std::abs(cross) <= 1e-6 ? 0 : cross > 0 ? 1 : -1) * mirrored;
        if (s > 0) {
            OB.AddTriangle(Mapped(A, TM), Mapped(B, TM), Mapped(C, TM));
        } else if (s < 0) {
            OB.AddTriangle(Mapped(C, TM), Mapped(B, TM), Mapped(A, TM));
        }
        return true;
    });
}

void TStrucFace::MakeEdgesLight(TOpenBinaryEdges& OB, const TMatrix& TM) {
    if (!HasDrawClass(dcLight)) {
        return;
    }
    FFaceLight->ForAllEdges(nullptr, [&](TObject*, const TVector2D& A, const TVector2D& B) {
        OB.AddEdge(Mapped(A, TM), Mapped(B, TM), false);
        return true;
    });
}

void TStrucFace::MakePointsStandard(TOpenBinaryPoints& OB, const TMatrix& TM) {
    if (!HasDrawClass(dcLight)) {
        return;
    }
    FFaceLight->ForAllPoints(nullptr, [&](TObject*, const TVector2D& P) {
        OB.AddPoint(Mapped(P, TM), {0, 0, 0}, false);
        return true;
    });
}

void TStrucFace::MakePointsAdditional(TOpenBinaryPoints& OB, const TMatrix& TM) {
    for (const auto& c : FContours) {
        const TFaceObjectClass m = c->Mode();
        // A bore gives its centre on the plane, pointing against its height; a stud gives the
        // centre of its far end, pointing along it. In the XY frame at the origin, with centre
        // (2,1) and height (0,0,5), the bore yields (2,1,0) facing (0,0,-1) and the stud (2,1,5)
        // facing (0,0,1).
        if (IsBore(m)) {
            OB.AddPoint(LocalToWorld(c->CVector(), TM),
                        TransformDirectionNormalized3D(NegateVector3D(c->Height()), TM), false);
        } else if (IsStud(m)) {
            const TVector3D cv = c->CVector();
            const TVector3D local = AddVector3D(
                PointPlus2Vectors3D(FPVector, cv[0], FAVector, cv[1], FBVector), c->Height());
            OB.AddPoint(TransformPoint3D(local, TM),
                        TransformDirectionNormalized3D(c->Height(), TM), false);
        }
    }
}

void TStrucFace::MakeCaption(const TMatrix& TM) {
    SetPrepared(true);
    if (FText.empty()) {
        return;
    }
    const bool mirrored = IsMatrixMirrored(TM);
    glxPushMatrix();
    // TM alone is enough here, because each text's own matrix already contains the face's frame.
    glxMultMatrix(TM);
    for (const auto& t : FText) {
        t->Draw(mirrored);
    }
    glxPopMatrix();
}

// Builds an orthonormal frame: x along A, z normal to both vectors, y completed from those two. B
// merely picks the side, so A (2,0,0) with a slanted B (1,3,0) still gives y (0,1,0). Lengths are
// lost, so coordinates in this frame are true distances. A and B must not be parallel. The axes
// fill the matrix in groups of four, with the origin at 12 to 14.
TMatrix PlaneFrameMatrix(const TVector3D& P, const TVector3D& A, const TVector3D& B) {
    const TVector3D x = Normalized3D(A);
    const TVector3D z = NormalizedCross3D(A, B);
    const TVector3D y = CrossProduct3D(z, x);
    TMatrix m = IdentityMatrix;
    for (int k = 0; k < 3; ++k) {
        m[k] = x[k];
        m[4 + k] = y[k];
        m[8 + k] = z[k];
        m[12 + k] = P[k];
    }
    return m;
}

void RaiseStrucIndexError(int I) {
    throw EListError(SafeFormat("Listenindex überschreitet das Maximum (%d)", {I}));
}

void OpenStrucFaceInitialize() {
    RegisterRttiTypes<TFaceDestinatorPoint, TFaceText, TFaceContour, TStrucFace>();
}
void OpenStrucFaceFinalize() {}

// Plates and bodies: outlines, arcs, bores, studs, texts, walls, cover and frame destinations.
#include "QvKoerper.h"

#include <cmath>

#include "QvDocks.h"
#include "SysClassMgr.h"
#include "SysRtti.h"
#include "SysWin.Messages.h"

// Builds bodies from flat plates. A TQvFlaeche wraps one TStrucFace with outline, bores, naps and
// texts in its own plane, and a TQvKoerper is a container of such plates. A caller adds a plate,
// draws its outline with AddPunkt and AddBogen, and Aufziehen then raises the last plate to a body
// by adding walls and a lid. The AddFlaeche methods all go through AddPlate, which sets colour and
// article number. Round contours can leave destinator points on the face, from which
// MakeFrameDests later makes docks; drawing is passed on to the face.
QV_RTTI_CLASS(QvKoerper, TQvFlaeche) {}
QV_RTTI_CLASS(QvKoerper, TQvKoerper) {}

namespace {
std::unique_ptr<TStrucFace> NewPlateFace() {
    return std::make_unique<TStrucFace>(TVector3D{0, 0, 0}, TVector3D{1, 0, 0}, TVector3D{0, 1, 0},
                                        TDrawClassSet());
}
} // namespace

// ---- TQvFlaeche ----

TQvFlaeche::TQvFlaeche() {
    InitPlate("", NewPlateFace());
    // Must follow InitPlate, which clears FOutline. The pointer only refers to the contour; the
    // face owns it.
    FOutline = &FFace->Add(std::make_unique<TFaceContour>(focOutline, TVector3D{0, 0, 1}));
}

TQvFlaeche::TQvFlaeche(const std::string& Name) : TQvFlaeche() {
    SetName(Name);
}

TQvFlaeche::~TQvFlaeche() = default;

void TQvFlaeche::InitPlate(const std::string& Name, std::unique_ptr<TStrucFace> F) {
    TQvElement::Init(Name, apNone, true);
    AddLocalOrigin();
    FFace = std::move(F);
    FOutline = nullptr;
    SetTag(tgNoVerbinder);
}

std::unique_ptr<TQvFlaeche> TQvFlaeche::CreateFromStream(TStream& S) {
    return CreateWithFace(TStrucFace::CreateFromStream(S));
}

// The constructor's own face and outline are replaced by F. FOutline then stays null, so AddPunkt
// and AddBogen cannot be used on such a plate and run into their assertions.
std::unique_ptr<TQvFlaeche> TQvFlaeche::CreateWithFace(std::unique_ptr<TStrucFace> F) {
    auto p = std::make_unique<TQvFlaeche>();
    p->InitPlate("", std::move(F));
    return p;
}

std::unique_ptr<TQvFlaeche> TQvFlaeche::Clone(const TQvFlaeche& P, const std::string& Name) {
    return std::unique_ptr<TQvFlaeche>(
        static_cast<TQvFlaeche*>(TQvElement::Clone(P, Name).release()));
}

void TQvFlaeche::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvElement::AssignFrom(Base, NewName);
    if (const auto* src = dynamic_cast<const TQvFlaeche*>(&Base)) {
        FFace = TStrucFace::Clone(*src->FFace);
        FOutline = nullptr;
        // The outline pointer must refer to the copied face, not to the source's. It is found
        // again by position, which relies on the copy keeping the order of the contours. A source
        // without outline leaves it null.
        for (int i = 0; src->FOutline && i < src->FFace->Count(); ++i) {
            if (&src->FFace->Contour(i) == src->FOutline) {
                FOutline = &FFace->Contour(i);
            }
        }
        FDestinatorsActive = src->FDestinatorsActive;
    }
}

void TQvFlaeche::AddPunkt(double X0, double Y0) {
    QV_ASSERT(FOutline);
    FOutline->Add(X0, Y0);
    // The point is also kept as a local point of the element, at height 0 in the plate's plane.
    AddLocalPnt(X0, Y0, 0);
}

void TQvFlaeche::AddBogen(double MX, double MY, double WGrad, int N360) {
    QV_ASSERT(N360 > 0);
    QV_ASSERT(std::abs(WGrad) > 1e-6);
    QV_ASSERT(FOutline && FOutline->Poly());
    const TOpenPolygon& poly = *FOutline->Poly();
    // Count is the index of the last point, not the number of points. The arc starts at that
    // point, so the outline needs one already, and its distance from the centre gives the radius.
    const TVector2D s = poly.GetVectors(poly.Count());
    const double dx = s[0] - MX, dy = s[1] - MY;
    const double r = std::hypot(dx, dy);
    double phi = std::atan2(dy, dx);
    if (phi < 0) {
        phi += 2 * M_PI;
    }
    // N360 is the number of steps for a full circle, and partial steps are rounded up. 90 degrees
    // at 24 gives 6 steps of 15; 100 degrees gives 7 steps of about 14.3, so the arc still ends
    // exactly at its angle. A negative WGrad turns clockwise.
    const int n = static_cast<int>(std::ceil(std::abs(WGrad) * N360 / 360));
    const double delta = WGrad / n * DegToRadFactor;
    // The start point is already in the outline, so each step turns first and then adds.
    for (int i = 0; i < n; ++i) {
        phi += delta;
        AddPunkt(MX + r * std::cos(phi), MY + r * std::sin(phi));
    }
}

void TQvFlaeche::AddCircleContour(TFaceObjectClass Mode, double X, double Y, double R, double T) {
    auto c = std::make_unique<TFaceContour>(Mode, TVector3D{0, 0, T});
    // Circles become polygons with 24 corners, 15 degrees apart.
    for (int k = 0; k < 24; ++k) {
        const double phi = k * 15 * DegToRadFactor;
        c->Add(X + R * std::cos(phi), Y + R * std::sin(phi));
    }
    FFace->Add(std::move(c));
    // Only circles made while the flag is set are recorded for MakeFrameDests; rectangular
    // contours never are.
    if (FDestinatorsActive) {
        FFace->AddDestinatorPoint(X, Y, R);
    }
}

void TQvFlaeche::AddRectContour(TFaceObjectClass Mode, double X1, double Y1, double X2, double Y2,
                                double T) {
    auto c = std::make_unique<TFaceContour>(Mode, TVector3D{0, 0, T});
    c->Add(X1, Y1);
    c->Add(X2, Y1);
    c->Add(X2, Y2);
    c->Add(X1, Y2);
    FFace->Add(std::move(c));
}

void TQvFlaeche::AddNoppe(double X0, double Y0, double R0, double T0) {
    AddCircleContour(focClosedNap, X0, Y0, R0, T0);
}

void TQvFlaeche::AddBohrung(double X0, double Y0, double R0, double T0, bool Deckel) {
    // Bores go down from the face, hence the negated depth, while naps rise with a positive one. A
    // cover needs a positive depth; without it the bore counts as open whatever Deckel says.
    AddCircleContour(Deckel && T0 > 0 ? focClosedBoring : focOpenBoring, X0, Y0, R0, -T0);
}

void TQvFlaeche::AddQuadBohrung(double X1, double Y1, double X2, double Y2, double T0,
                                bool Deckel) {
    AddRectContour(Deckel && T0 > 0 ? focClosedBoring : focOpenBoring, X1, Y1, X2, Y2, -T0);
}

void TQvFlaeche::AddBezeichnung(double X0, double Y0, const std::string& T0, double H0, double W0) {
    if (T0.empty()) {
        return;
    }
    // A text height of 0 is replaced by 5.
    FFace->Add(std::make_unique<TFaceText>(X0, Y0, T0, H0 == 0 ? 5 : H0, W0, FFace.get()));
}

void TQvFlaeche::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    const int n = QvProfileNRaster(SollProfil);
    const double r = QvProfileRastermass(SollProfil);
    const TStringList& pts = FFace->DestinatorPoints();
    auto point = [&](int I) -> TFaceDestinatorPoint& { return FFace->DestinatorPoint(I); };
    // Looks up the point K rasters in X and L rasters in Y away from Q, or gives null. The key is
    // built from the shifted position, so only a bore on exactly the expected grid place is found.
    auto find = [&](const TFaceDestinatorPoint& Q, int K, int L) -> TFaceDestinatorPoint* {
        int idx = 0;
        return pts.Find(Q.SortStr(K * r, L * r), idx) ? &point(idx) : nullptr;
    };
    auto dock = [&](double X, double Y, int NX, int NY) {
        // The dock covers NX x NY rasters. It is placed in face coordinates first and then
        // transformed with the plate.
        std::unique_ptr<TQvDock> d = TQvDock::CreateXY(Name(), SollProfil, this, NX * r, NY * r);
        d->ClrTag(tgUnsichtbar);
        d->Move(X, Y, 0);
        d->Transform(TM());
        SL.Add(std::move(d));
    };
    // Only bores whose radius is exactly a quarter of the raster start a dock: 6.25 for a raster
    // of 25.
    auto isRasterBore = [&](const TFaceDestinatorPoint& Q) { return Q.R == r / 4; };
    // The marks lie on the face and survive a call, so an earlier run with another profile must be
    // wiped out first.
    for (int i = 0; i < pts.Count(); ++i) {
        point(i).InUse = false;
    }
    for (int i = 0; i < pts.Count(); ++i) {
        TFaceDestinatorPoint& q = point(i);
        if (!isRasterBore(q)) {
            continue;
        }
        if (n == 1) {
            q.InUse = true;
            dock(q.X, q.Y, 1, 1);
            continue;
        }
        std::vector<TFaceDestinatorPoint*> found;
        bool alongX = false, alongY = false;
        // Takes q as the lower left corner of an n x n block and collects the other bores in it.
        // The block need not be full: it counts as soon as bores lie off q in both directions, so
        // for n = 2 the diagonal neighbour alone is enough.
        for (int k = 0; k < n; ++k) {
            for (int l = 0; l < n; ++l) {
                TFaceDestinatorPoint* p = (k || l) ? find(q, k, l) : nullptr;
                if (p) {
                    found.push_back(p);
                    alongX |= k > 0;
                    alongY |= l > 0;
                }
            }
        }
        if (alongX && alongY) {
            dock(q.X, q.Y, n, n);
            for (TFaceDestinatorPoint* p : found) {
                p->InUse = true;
            }
        }
        // Covers a block whose lower left corner has no bore and from which the search above could
        // never start. Here q is the lower right bore and p the one above the missing corner, so
        // the dock begins one raster to the left of q.
        if (!find(q, -1, 0)) {
            if (TFaceDestinatorPoint* p = find(q, -1, 1)) {
                dock(q.X - r, q.Y, n, n);
                p->InUse = true;
                if (TFaceDestinatorPoint* up = find(q, 0, 1)) {
                    up->InUse = true;
                }
            }
        }
    }
    // With n = 1 each raster bore already has its dock, and the strips below would have nothing to
    // add.
    if (n < 2) {
        return;
    }
    // Places one strip, n x 1 along a row or 1 x n along a column, if at least one further bore
    // lies within reach of P in that direction.
    auto line = [&](const TFaceDestinatorPoint& P, bool Row) {
        for (int a = 1; a < n; ++a) {
            if (find(P, Row ? a : 0, Row ? 0 : a)) {
                dock(P.X, P.Y, Row ? n : 1, Row ? 1 : n);
                return;
            }
        }
    };
    // A second pass, because it needs the marks of all blocks. It handles the raster bores that no
    // block has marked.
    for (int i = 0; i < pts.Count(); ++i) {
        TFaceDestinatorPoint& q = point(i);
        if (!isRasterBore(q) || q.InUse) {
            continue;
        }
        line(q, true);
        line(q, false);
        // A marked neighbour to the left or below is skipped as a starting point in this pass, so
        // the strip that begins there and reaches q is tried from here.
        if (TFaceDestinatorPoint* p = find(q, -1, 0); p && p->InUse) {
            line(*p, true);
        }
        if (TFaceDestinatorPoint* p = find(q, 0, -1); p && p->InUse) {
            line(*p, false);
        }
    }
}

// The face keeps its contours in its own plane, so this and the following drawing methods hand it
// the plate's matrix along.
void TQvFlaeche::MakeFacesLight(TOpenBinaryConvexFaces& OB) {
    FFace->MakeFacesLight(OB, TM());
}
void TQvFlaeche::MakeFacesNormal() {
    FFace->MakeFacesNormal(TM());
}
void TQvFlaeche::MakeFacesDetailed() {
    FFace->MakeFacesDetailed(TM());
}
void TQvFlaeche::MakeLinesNormal() {
    FFace->MakeLinesNormal(TM());
}
void TQvFlaeche::MakeEdgesLight(TOpenBinaryEdges& OB) {
    FFace->MakeEdgesLight(OB, TM());
}
void TQvFlaeche::MakeEdgesNormal() {
    FFace->MakeEdgesNormal(TM());
}
void TQvFlaeche::MakeEdgesDetailed() {
    FFace->MakeEdgesDetailed(TM());
}
void TQvFlaeche::MakePointsStandard(TOpenBinaryPoints& OB) {
    FFace->MakePointsStandard(OB, TM());
}
void TQvFlaeche::MakePointsAdditional(TOpenBinaryPoints& OB) {
    FFace->MakePointsAdditional(OB, TM());
}
void TQvFlaeche::MakeCaption() {
    FFace->MakeCaption(TM());
}

// ---- TQvKoerper ----

TQvKoerper::TQvKoerper() {
    // Default construction does not go through Init, so the tag is set here too.
    SetTag(tgNoListRecursion);
}

TQvKoerper::TQvKoerper(const std::string& Name, TQvProfile Profil, bool ComplexFaces)
    : TQvKoerper() {
    Init(Name, Profil, ComplexFaces);
}

void TQvKoerper::Init(const std::string& Name, TQvProfile Profil, bool ComplexFaces) {
    TQvElement::Init(Name, Profil, true);
    SetTag(tgNoListRecursion);
    FComplexFaces = ComplexFaces;
}

void TQvKoerper::Add() {
    // The Add without arguments is closed for bodies; plates come in through the AddFlaeche
    // methods.
    QV_ASSERT(false);
}

TQvFlaeche* TQvKoerper::GetFlaeche(int I) const {
    TQvElement* e = GetElement(I);
    auto* f = dynamic_cast<TQvFlaeche*>(e);
    // A missing element and one of another class both end in the exception, so callers get a valid
    // plate or none at all.
    if (!f) {
        throw EInvalidCast(std::string(e ? e->ClassName() : "nil") +
                           " ist nicht vom geforderten Typ TQvFlaeche");
    }
    return f;
}

TQvFlaeche* TQvKoerper::AddPlate(std::unique_ptr<TQvFlaeche> F, int CVar) {
    F->SetColorValue(GetColor().BColor(CVar));
    if (!ArtNr().empty()) {
        // Count is read before the plate goes in, so the suffix is the number of elements already
        // there: the third one gets "#2".
        F->SetBaseArtNr(BaseArtNr() + "#" + std::to_string(Count()));
    }
    return TQvContainer::Add(std::move(F));
}

TQvFlaeche* TQvKoerper::AddFlaeche(const std::string& FName, int CVar) {
    return AddPlate(std::make_unique<TQvFlaeche>(FName), CVar);
}

TQvFlaeche* TQvKoerper::AddFlaecheLike(TQvFlaeche& F, const std::string& FName, int CVar) {
    // This changes the source as well: its face stays marked as prepared after the copy.
    // AddSimpleWalls refuses such a face, so walls have to be made before the plate is copied.
    F.Face().SetPrepared(true);
    return AddPlate(TQvFlaeche::Clone(F, FName), CVar);
}

TQvFlaeche* TQvKoerper::AddFlaecheFromStream(const std::string& FName, TStream& S, int CVar) {
    auto f = TQvFlaeche::CreateFromStream(S);
    if (!FName.empty()) {
        f->SetName(FName);
    }
    return AddPlate(std::move(f), CVar);
}

TQvFlaeche* TQvKoerper::AddFlaecheWithFace(const std::string& FName, std::unique_ptr<TStrucFace> F,
                                           int CVar) {
    auto f = TQvFlaeche::CreateWithFace(std::move(F));
    if (!FName.empty()) {
        f->SetName(FName);
    }
    return AddPlate(std::move(f), CVar);
}

void TQvKoerper::Aufziehen(double H, const std::string& Beschriftung) {
    // The body needs at least one plate, since the last one is taken as base without a check. The
    // reference is fetched before walls and lid are added, because Last would then give another
    // plate.
    TQvFlaeche& base = *Last();
    if (base.Face().Count() == 0) {
        return;
    }
    // The caption is used for simple walls only; complex ones ignore it.
    if (FComplexFaces) {
        AddComplexWalls(base, H);
    } else {
        AddSimpleWalls(base, H, Beschriftung);
    }
    // The lid is a copy of the base raised by H. It comes after the walls because copying marks
    // the base's face as prepared.
    AddFlaecheLike(base, TranslateText("Deckel"), 0)->Move(0, 0, H);
    base.SZ();
}

void TQvKoerper::AddComplexWalls(TQvFlaeche& Base, double H) {
    TStrucFace::TList walls;
    Base.Face().AddExplodedFaces(walls, H);
    int i = 1;
    for (auto& w : walls) {
        // The matrix must be read before the face is moved into the new plate, after which w is
        // empty.
        const TMatrix tm = w->ExplodeTM();
        AddFlaecheWithFace(TranslateText("Wand") + " " + std::to_string(i++), std::move(w), 0)
            ->Transform(tm);
    }
    Base.Face().SetPrepared(false);
}

void TQvKoerper::AddSimpleWalls(TQvFlaeche& Base, double H, const std::string& Beschriftung) {
    QV_ASSERT(!Base.Face().Prepared());
    QV_ASSERT(Base.Outline() && Base.Outline()->Poly());
    const TOpenPolygon& poly = *Base.Outline()->Poly();
    const int count = poly.Count();
    int n = 1;
    // Count is the last index, so the loop includes it, and the modulo closes the outline. For
    // four corners Count is 3 and the edges are 0-1, 1-2, 2-3 and 3-0.
    for (int i = 0; i <= count; ++i) {
        const TVector2D p1 = poly.GetVectors(i);
        const TVector2D p2 = poly.GetVectors((i + 1) % (count + 1));
        const double l = std::hypot(p2[0] - p1[0], p2[1] - p1[1]);
        // Coinciding points give no wall. Without this the sine and cosine below would divide by
        // zero. The wall number advances only for walls actually made.
        if (l <= 0) {
            continue;
        }
        TQvFlaeche& w = *AddFlaeche(TranslateFormat("Wand %d", {n++}), 0);
        w.AddPunkt(0, 0);
        w.AddPunkt(0, H);
        w.AddPunkt(l, H);
        w.AddPunkt(l, 0);
        if (!Beschriftung.empty()) {
            // The caption scales with the wall: at H = 20 it sits at (5, 5) with a height of 10.
            w.AddBezeichnung(H / 4, H / 4, Beschriftung, H / 2, 0);
        }
        // The wall is drawn flat with its lower edge on the X axis from 0 to l, then stood up,
        // turned into the direction of the edge and moved to p1. The turn is about the origin, so
        // the move must come last. An edge from (100, 0) to (100, 50) has l = 50, sine 1 and
        // cosine 0.
        w.RX90();
        w.Transform(RotationMatrixZSinCos((p2[1] - p1[1]) / l, (p2[0] - p1[0]) / l));
        w.Move(p1[0], p1[1], 0);
    }
}

void QvKoerperInitialize() {
    RegisterRttiTypes<TQvFlaeche, TQvKoerper>();
    TSysClassMgr<>::RegisterUnit("QvKoerper");
}
void QvKoerperFinalize() {}

// The measuring-machine parts. A column base is built top down: cross rotation, adapter body,
// rod, stroke and column, each stacked on the one before.
#include "DeaParts.h"

#include <cmath>
#include <functional>

#include "DrawKernel.h"
#include "QvDrawBasics.h"
#include "QvDrawParts.h"
#include "QvKinParams.h"
#include "QvUtils.h"
#include "SysClassMgr.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Models a rastered base plate and a measuring column whose stroke and cross rotation can be
// changed, and works out the docks where other parts attach. Adapter shapes are plain data tables
// that one builder turns into solids. The column base takes such a solid, adds two variators, a
// rod and a column as children, and from then on finds them by their index. Stroke changes go
// through one method that snaps the value, rebuilds the stack and shifts the base. The text
// written for the database holds the parameters that the creation code reads back, so both must
// change together.
QV_RTTI_CLASS(DeaParts, TDeaGrundplatte) {}
QV_RTTI_CLASS(DeaParts, TDeaSaeule) {}
QV_RTTI_CLASS(DeaParts, TDeaStange) {}
QV_RTTI_CLASS(DeaParts, TDeaAdapterKoerper) {}
QV_RTTI_CLASS(DeaParts, TDeaBasis) {}

namespace {
// Clones of a prototype dock on a grid: Start + i·StepU + j·StepV.
void AddDockGrid(TQvDockList& SL, const TQvDock& Proto, const TVector3D& Start,
                 const TVector3D& StepU, int NU, const TVector3D& StepV, int NV) {
    // A count of zero or less gives no docks, and AddFaceDests relies on this when a profile is
    // too wide for its face.
    for (int i = 0; i < NU; ++i) {
        for (int j = 0; j < NV; ++j) {
            std::unique_ptr<TQvElement> c = TQvElement::Clone(Proto);
            c->Move(AddVectors3D(Start, ScaleVector3D(StepU, i), ScaleVector3D(StepV, j)));
            // Clone returns the general element type; the cast holds because the prototype is
            // itself a TQvDock. The list takes over ownership.
            SL.Add(std::unique_ptr<TQvDock>(static_cast<TQvDock*>(c.release())));
        }
    }
}
} // namespace

// ---- Base plate ----

void TDeaGrundplatte::Init(const std::string& Name, TQvProfile Profil, double Length,
                           double Width) {
    TQvQRElement::Init(Name, Profil);
    SetColorValue(QvColorGray);
    const double r = RasterMass();
    // The margin is kept in a field because MakeFrameDests has to subtract it again to find the
    // usable area. It is added on both sides of length and width, while the plate's height is one
    // raster step.
    FRand = RoundToGrid(TQvProfileHelper::BaseGrid(Profil), r, 0, +1);
    const double l = RoundToGrid(Length, r, 0, +1) + 2 * FRand;
    const double w = RoundToGrid(Width, r, 0, +1) + 2 * FRand;
    SetBoxLWH(l, w, r);
}

void TDeaGrundplatte::DoDraw() {
    DrawRasterBox(Len(), Wid(), Hei(), 0, Name());
}

void TDeaGrundplatte::DoWrite(TSysIniFile& File) {
    TQvQRElement::DoWrite(File);
    WriteTypLBH(File, "DEAGP");
}

void TDeaGrundplatte::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    const double r = RasterMass();
    // Only profiles in the apDea range get docks on the plate. The negated comparison also rejects
    // a raster that is not a number, which would otherwise reach the division below.
    if (SollProfil < apDeaMin || SollProfil > apDeaMax || !(r > 0)) {
        return;
    }
    const TQvAlign a = Align();
    TQvAlign u, v;
    TQvAlignHelper::OtherAxes(a, u, v);
    // Counts grid points, not gaps, hence the added one: a usable length of 100 at raster 25 gives
    // 5 docks. Rounding absorbs small floating-point errors in the quotient.
    auto count = [&](TQvAlign x) { return RoundHalfAwayToInt((Length(x) - 2 * FRand) / r) + 1; };
    TQvDock proto(Name(), Profil(), a, this, false, false);
    const TVector3D du = TQvAlignHelper::ScaledVector(u, r),
                    dv = TQvAlignHelper::ScaledVector(v, r);
    // The first dock sits one margin in from the edge on both axes, and the last one ends up the
    // same margin before the far edge.
    const TVector3D start =
        AddVector3D(TQvAlignHelper::ScaledVector(u, FRand), TQvAlignHelper::ScaledVector(v, FRand));
    AddDockGrid(SL, proto, start, du, count(u), dv, count(v));
}

// ---- Column and rod ----

TDeaSaeule::TDeaSaeule(const std::string& Name, TQvProfile Profil, double BasisDurchmesser,
                       double GrundHoehe) {
    InitXYSym(Name, Profil, BasisDurchmesser, BasisDurchmesser, GrundHoehe);
    SetColorValue(QvColorOlive);
    SetDichte(0);
}

void TDeaSaeule::DoDraw() {
    DrawMeasuringColumn(Len(), Hei(), Name());
}

TDeaStange::TDeaStange(double Durchmesser, double MaxHub, double Pin) : FPin(Pin) {
    // The rod is as long as the full stroke plus the pin, whatever the current stroke is. Its name
    // starts empty and is filled by TDeaBasis::SetHubValue.
    InitXYSym("", apNone, Durchmesser, Durchmesser, MaxHub + Pin);
    SetColorValue(QvColorOlive);
    SetDichte(0);
}

void TDeaStange::DoDraw() {
    DrawMeasuringRod(Len(), Hei(), FPin, Name());
}

void TDeaStange::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvElement::AssignFrom(Base, NewName);
    // The drawing needs the pin length separately from the total height, so a copy without it
    // would be drawn wrongly. The cast requires that Base is a TDeaStange.
    FPin = static_cast<const TDeaStange&>(Base).FPin;
}

// ---- Adapter bodies ----

TMatrix TDeaAdapterKoerper::QvxToCatiaTM() {
    // The translation differs by body and comes from its definition table, so the result is only
    // meaningful after BuildBody or AssignFrom has set it.
    return MultiplyMatrix(TCreateMatrix::RZ90(), TCreateMatrix::TXYZ(CadenasToQVXMove));
}

void TDeaAdapterKoerper::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKoerper::AssignFrom(Base, NewName);
    const auto& s = static_cast<const TDeaAdapterKoerper&>(Base);
    CadenasToQVXMove = s.CadenasToQVXMove;
    XMitte = s.XMitte;
    YMitte = s.YMitte;
    ZMitte = s.ZMitte;
    // The face pointers refer to faces of the body itself. A copy must point to its own
    // corresponding faces, as plain pointer copies would still refer to the source body and dangle
    // once that is gone.
    FTop = ClonedChild<TQvFlaeche>(s, *this, s.FTop);
    FBack = ClonedChild<TQvFlaeche>(s, *this, s.FBack);
    NXTop = s.NXTop;
    NYTop = s.NYTop;
    NXBack = s.NXBack;
    NYBack = s.NYBack;
    FTopVersatz = s.FTopVersatz;
}

namespace {
// Face is the index passed to GetFlaeche on the finished solid, and X and Y are positions on that
// face. Changing an outline's number of points can shift the indices that bores and labels use.
struct TBore {
    int Face;
    double X, Y;
};
struct TLabel {
    int Face;
    double X, Y, Angle;
};
// The old bodies fill this by position, so a member added or moved here must be matched in each of
// their initialiser lists.
struct TBodyDef {
    std::string Name, ArtNr;
    std::vector<TVector2D> OutlineA;
    double HeightA;
    // the second block of the new bodies; empty for the old ones
    std::vector<TVector2D> OutlineB;
    double HeightB;
    double Radius;
    std::vector<TBore> Bores;
    double LabelHeight;
    std::vector<TLabel> Labels;
    bool LabelsAfterTurn;
    TVector3D Mitte, CadenasMove, FinalMove;
    // The counts are raster steps along the face's two axes. A negative count makes AddFaceDests
    // start at the far end of the face and run back. A negative BackFace means the body has no
    // back docks.
    int TopNX, TopNY, BackFace, BackNX, BackNY;
};

// Bores at (X(i), Y(j)) for i, j from 1.
void Grid(std::vector<TBore>& B, int Face, int NI, int NJ, const std::function<double(int)>& X,
          const std::function<double(int)>& Y) {
    for (int i = 1; i <= NI; ++i) {
        for (int j = 1; j <= NJ; ++j) {
            B.push_back({Face, X(i), Y(j)});
        }
    }
}

TBodyDef Old16() {
    TBodyDef d{"DEA-Five-16-alt",
               "90644",
               {{44.5, 0}, {44.5, 80}, {0, 80}, {0, 43.5}, {16.5, 43.5}, {16.5, 0}},
               48,
               {},
               0,
               4,
               {},
               0,
               {},
               false,
               {0, 9.75, 6.02},
               {},
               {},
               -2,
               3,
               1,
               5,
               3};
    // Bore centres lie at half raster steps: 8, 24, 40, 56 and 72 for i from 1 to 5, which fills
    // the outline's height of 80 evenly.
    auto r = [](int i) { return 16.0 * i - 8; };
    auto c = [](double v) { return [v](int) { return v; }; };
    Grid(d.Bores, 0, 1, 5, c(40), r);
    Grid(d.Bores, 1, 5, 3, r, r);
    Grid(d.Bores, 2, 2, 3, r, r);
    Grid(d.Bores, 6, 1, 3, c(20), r);
    Grid(d.Bores, 7, 1, 5, c(40), r);
    return d;
}

TBodyDef Old25() {
    TBodyDef d{"DEA-Five-25-alt",
               "90653",
               {{50, 0}, {50, 75}, {0, 75}, {0, 42.5}, {17, 42.5}, {17, 0}},
               50,
               {},
               0,
               6.25,
               {},
               6.25,
               {{7, 6.25, 47.5, 0}, {0, 6.25, 47.5, 0}, {1, 47.5, 37.5, 270}, {3, 27.5, 6.25, 90}},
               false,
               {0, 12.5, 3.15},
               {},
               {},
               -2,
               2,
               1,
               3,
               2};
    // Gives 12.5, 37.5 and 62.5, so three bores fit the outline's height of 75 and two fit the
    // body's 50.
    auto r = [](int i) { return 25.0 * i - 12.5; };
    auto c = [](double v) { return [v](int) { return v; }; };
    Grid(d.Bores, 0, 1, 3, c(37.5), r);
    Grid(d.Bores, 1, 3, 2, r, r);
    Grid(d.Bores, 2, 2, 2, r, r);
    Grid(d.Bores, 6, 1, 2, c(19.5), r);
    Grid(d.Bores, 7, 1, 3, c(37.5), r);
    return d;
}

TBodyDef Old40() {
    TBodyDef d{"DEA-Five-40-alt",
               "90668",
               {{80, 0}, {80, 120}, {0, 120}, {0, 80}, {32, 80}, {32, 0}},
               80,
               {},
               0,
               10,
               {},
               5,
               {{7, 10, 82, 0}, {0, 10, 82, 0}, {1, 82, 60, 270}, {3, 37, 10, 90}},
               true,
               {0, 12.5, 30.65},
               {},
               {},
               -2,
               2,
               1,
               2,
               2};
    auto r = [](int i) { return 40.0 * i - 20; };
    auto c = [](double v) { return [v](int) { return v; }; };
    for (int face : {0, 7}) {
        Grid(d.Bores, face, 1, 3, c(60), r);
        // In outline coordinates this single bore lies in the side arm, which spans x 0 to 32 and
        // y 80 to 120. A full second column would put bores at y 20 and 60, where the outline is
        // cut away.
        d.Bores.push_back({face, 20, 100});
    }
    Grid(d.Bores, 1, 3, 2, r, r);
    Grid(d.Bores, 2, 2, 2, r, r);
    Grid(d.Bores, 3, 1, 2, c(20), r);
    Grid(d.Bores, 6, 1, 2, c(20), r);
    return d;
}

// The new bodies: a block and an outline "B" below it; q is the raster quarter step.
TBodyDef NewBody(bool Big, const std::string& ArtNr) {
    // s is two raster steps, k half a step and m one and a half: 50, 12.5 and 37.5 for raster 25,
    // or 80, 20 and 60 for raster 40. The bore pattern for both sizes is written in k and m.
    const double s = Big ? 80 : 50, k = Big ? 20 : 12.5, m = Big ? 60 : 37.5;
    // Default construction leaves the numeric members without a value, so each one must be
    // assigned before the return. This also applies to members added later.
    TBodyDef d;
    d.Name = "DEA-Five-25-neu"; // the 40 body carries the 25 body's name
    d.ArtNr = ArtNr;
    d.OutlineA = Big ? std::vector<TVector2D>{{80, 60}, {80, 100}, {0, 100}, {0, 60}}
                     : std::vector<TVector2D>{{50, 45}, {50, 70}, {0, 70}, {0, 45}};
    d.HeightA = s;
    d.OutlineB = {{s, 0},
                  {s, Big ? 60 : 45.0},
                  {0, Big ? 60 : 45.0},
                  {0, 7.5},
                  {5, 7.5},
                  {5, 28},
                  {31.8, 28},
                  {31.8, 0}};
    d.HeightB = Big ? 70 : 40;
    d.Radius = Big ? 10 : 6.25;
    // Halfway up block A's outline: between 45 and 70 that is 57.5, between 60 and 100 it is 80.
    const double top = Big ? 80 : 57.5;
    for (int face : {5, 0}) {
        d.Bores.push_back({face, k, top});
        d.Bores.push_back({face, m, top});
    }
    for (int face : {1, 3}) {
        d.Bores.push_back({face, k, k});
        d.Bores.push_back({face, k, m});
    }
    for (auto [x, y] : {std::pair{k, k}, {k, m}, {m, k}, {m, m}}) {
        d.Bores.push_back({2, x, y});
    }
    d.LabelHeight = Big ? 10 : 6.25;
    // These face numbers go beyond those used for the bores and count faces that exist only once
    // outline B has been added as well.
    d.Labels = Big ? std::vector<TLabel>{{15, 10, 40, 0},
                                         {6, 10, 40, 0},
                                         {7, 40, 60, 270},
                                         {9, 20, 10, 90}}
                   : std::vector<TLabel>{{15, 6.25, 32.5, 0},
                                         {6, 6.25, 32.5, 0},
                                         {7, 32.5, 37.5, 270},
                                         {9, 12.5, 6.25, 90}};
    d.LabelsAfterTurn = false;
    d.Mitte = Big ? TVector3D{0, 0, 12.5} : TVector3D{25, 25, 12.5};
    d.CadenasMove = Big ? TVector3D{} : TVector3D{25, -25, 12.5};
    // Applied after both turns, so it is given in the turned axes. The 70 is the top edge of the
    // small outline A.
    d.FinalMove = Big ? TVector3D{} : TVector3D{-25, -25, -(70 - 12.5)};
    d.TopNX = -2;
    d.TopNY = 2;
    // Leaves FBack unset, so TDeaBasis::MakeFrameDests offers docks on the top face only.
    d.BackFace = -1;
    d.BackNX = d.BackNY = 0;
    return d;
}

void AddOutline(TQvKoerper& K, const std::string& Name, const std::vector<TVector2D>& Points,
                double H) {
    TQvFlaeche* f = K.AddFlaeche(Name, 0);
    for (const TVector2D& p : Points) {
        f->AddPunkt(p[0], p[1]);
    }
    K.Aufziehen(H, "");
}

// Turns a definition into a finished body. The order matters: outlines first, since bores and
// labels address faces by index, then the turns, then the final move. The centre and dock data are
// stored as given and are not transformed by these steps.
std::unique_ptr<TDeaAdapterKoerper> BuildBody(const TBodyDef& D) {
    auto k = std::make_unique<TDeaAdapterKoerper>(D.Name, apNone, false);
    k->SetBaseArtNr(D.ArtNr);
    AddOutline(*k, "A", D.OutlineA, D.HeightA);
    if (!D.OutlineB.empty()) {
        // Shifts the existing block while B is added at zero, then shifts both back. B is 10 lower
        // than A, so with extrusion running upwards A covers -5 to 45 around B at 0 to 40, leaving
        // B inset by 5 at each end.
        k->Move(0, 0, -5);
        AddOutline(*k, "B", D.OutlineB, D.HeightB);
        k->Move(0, 0, 5);
    }
    for (const TBore& b : D.Bores) {
        // The returned face is used directly, so each index in the table must exist on the solid
        // at this point.
        k->GetFlaeche(b.Face)->AddBohrung(b.X, b.Y, D.Radius, D.Radius, true);
    }
    auto labels = [&] {
        for (const TLabel& l : D.Labels) {
            k->GetFlaeche(l.Face)->AddBezeichnung(l.X, l.Y, D.ArtNr, D.LabelHeight, l.Angle);
        }
    };
    if (!D.LabelsAfterTurn) {
        labels();
    }
    // Rotations do not commute; swapping these two would leave the body in another orientation,
    // and the final move would no longer fit.
    k->RX90();
    k->RZ90();
    if (D.LabelsAfterTurn) {
        labels();
    }
    k->Move(D.FinalMove);
    k->XMitte = D.Mitte[0];
    k->YMitte = D.Mitte[1];
    k->ZMitte = D.Mitte[2];
    k->CadenasToQVXMove = D.CadenasMove;
    // The body keeps ownership of this face; the pointer only marks where the top docks go. Index
    // 2 holds for the old and new outlines alike.
    k->FTop = k->GetFlaeche(2);
    k->NXTop = D.TopNX;
    k->NYTop = D.TopNY;
    if (D.BackFace >= 0) {
        k->FBack = k->GetFlaeche(D.BackFace);
        k->NXBack = D.BackNX;
        k->NYBack = D.BackNY;
    }
    return k;
}

// Picks the old body for the profile. An unsupported profile produces a message and the 25 body,
// so the caller gets a usable body in each case.
std::unique_ptr<TDeaAdapterKoerper> OldBody(TQvProfile Profil) {
    switch (Profil) {
    case apQv16D:
        return BuildBody(Old16());
    case apQv40D:
        return BuildBody(Old40());
    case apQv25D:
        return BuildBody(Old25());
    default:
        BuilderMessages2().Add(
            TranslateFormat("DEA-Adapter (Alt) für %s nicht zulässig - DEA-Adapter-25 (Alt) "
                            "verwendet",
                            {TQvProfileHelper::ToString(Profil)}));
        return BuildBody(Old25());
    }
}
} // namespace

// Never returns null. The new and tolerance types exist for profiles 25 and 40; for others a
// message is added and the old body is used. For example, deaNeu with apQv16D reports once and
// returns the old 16 body, while a profile the old bodies lack as well reports twice.
std::unique_ptr<TDeaAdapterKoerper> CreateDeaAdapter(TDeaAdapterTyp Typ, TQvProfile Profil) {
    if (Typ == deaNeu || Typ == deaTol) {
        const bool neu = Typ == deaNeu;
        if (Profil == apQv25D) {
            return BuildBody(NewBody(false, neu ? "90682" : "98529"));
        }
        if (Profil == apQv40D) {
            return BuildBody(NewBody(true, neu ? "91511" : "xxxxx"));
        }
        BuilderMessages2().Add(TranslateFormat(
            neu ? "DEA-Adapter (Neu) für %s nicht definiert - DEA-Adapter (Alt) verwendet"
                : "DEA-Adapter (Tol) für %s nicht definiert - DEA-Adapter (Alt) verwendet",
            {TQvProfileHelper::ToString(Profil)}));
    }
    return OldBody(Profil);
}

// ---- Column base ----

void TDeaBasis::Init(const std::string& Name, TQvProfile Profil, TDeaAdapterTyp AdapterTyp,
                     double GrundHoehe, double Hub, double BasisDM, double MinAbstand) {
    // The children must be added in exactly the order used below, because VarQuer, Adapter,
    // Stange, VarHub and Saeule look them up at indices 0 to 4.
    TQvElement::Init(Name, Profil, true);
    FGerastert = true;
    // a negative range would keep the rastered stroke from ever settling
    FMaxHub = Hub > 0 ? Hub : 0;
    FGrundHoehe = GrundHoehe;
    FKugelDM = 12.7;
    FMinAbstand = MinAbstand;
    FAdapterTyp = AdapterTyp;
    SetTag(tgNoWriteExpand);

    AddRef(new TQvVariatorRotateZ(TranslateText("Quer"), 0, 0, 0, 0), -1);
    std::unique_ptr<TDeaAdapterKoerper> a = CreateDeaAdapter(AdapterTyp, Profil);
    a->SetColorValue(QvColorGray);
    FZwischenmass = a->ZMitte;
    a->Freeze();
    TVector3D sp = a->StackPlus();
    // Makes the next element start at the adapter's centre height rather than at the step the body
    // had by itself.
    sp[2] = a->ZMitte;
    a->SetStackPlus(sp);
    // Releasing leaves the local pointer null, so everything read from or set on the adapter has
    // to come before this line.
    AddRef(a.release(), -1);
    auto* rod = new TDeaStange(25, MaxHub(), 120);
    AddRef(rod, -1);
    AddRef(new TQvVariatorTranslateZ(TranslateText("Hub"), 0, FMaxHub, 0, 0), -1);
    auto* col = new TDeaSaeule(Name, Profil, BasisDM, GrundHoehe - 120);
    TVector3D cp = col->StackPlus();
    // Cancels the part of the rod that lies inside the column. With GrundHoehe 300 and MaxHub 50
    // the rod is 170 high and the column 180, yet the column's step is 130. If the rod's step
    // equals its height, both add up to 300 at zero stroke.
    cp[2] = GrundHoehe - rod->Hei();
    col->SetStackPlus(cp);
    AddRef(col, -1);
    // Comes last because SetHubValue returns without effect until both column and stroke variator
    // exist. As rastering is on, the resulting stroke can be above zero.
    SetHub(0);
}

// Like the four lookups after it, yields null while the child is not yet there or has another
// type, so callers must check.
TQvVariatorRotateZ* TDeaBasis::VarQuer() const {
    return Count() > 0 ? dynamic_cast<TQvVariatorRotateZ*>(GetElement(0)) : nullptr;
}
TDeaAdapterKoerper* TDeaBasis::Adapter() const {
    return Count() > 1 ? dynamic_cast<TDeaAdapterKoerper*>(GetElement(1)) : nullptr;
}
TDeaStange* TDeaBasis::Stange() const {
    return Count() > 2 ? dynamic_cast<TDeaStange*>(GetElement(2)) : nullptr;
}
TQvVariatorTranslateZ* TDeaBasis::VarHub() const {
    return Count() > 3 ? dynamic_cast<TQvVariatorTranslateZ*>(GetElement(3)) : nullptr;
}
TDeaSaeule* TDeaBasis::Saeule() const {
    return Count() > 4 ? dynamic_cast<TDeaSaeule*>(GetElement(4)) : nullptr;
}

double TDeaBasis::Hub() {
    return VarHub() ? VarHub()->Value() : 0;
}

void TDeaBasis::SetHub(double Value) {
    SetHubValue(Value, FGerastert);
}

// Sets the stroke and keeps the stack, the rod's name and the base's position in step with it.
// With Rastered, the total length of base height plus stroke is put on the raster, not the stroke
// itself.
void TDeaBasis::SetHubValue(double X, bool Rastered) {
    TDeaSaeule* col = Saeule();
    TQvVariatorTranslateZ* var = VarHub();
    if (!col || !var) {
        return;
    }
    const TQvAlign a = col->Align();
    const double r = DeaRasterMass();
    QV_ASSERT_MSG(r > 0, "TDeaBasis.Hub: no raster");
    double v = X;
    if (Rastered) {
        const double h = FGrundHoehe;
        // Suppose base height is 310, raster 50 and X 0. If RoundRaster gives 300, v is -10, and
        // the correction below lifts it by one step to 40, for a total length of 350.
        v = RoundRaster(h + X, a, -1) - h;
        // whole raster steps at once, the same as stepping one by one
        if (MaxHub() < v) {
            v -= std::ceil((v - MaxHub()) / r) * r;
        }
        // Runs after the upper limit and therefore wins over it. If no raster position lies
        // between 0 and MaxHub, v ends above MaxHub and the message follows.
        if (v < 0) {
            v += std::ceil(-v / r) * r;
        }
    }
    // The message does not stop the change: the value is still passed on to the variator.
    if (MaxHub() < v) {
        BuilderMessages3().Add(
            Name() + ": " +
            TranslateText("Hub zu groß, Rasterposition kann nicht erreicht werden"));
    }
    // Must be taken before the variator is set, since it needs the old stroke.
    const double d = v - var->Value();
    var->SetValue(v);
    if (TDeaStange* rod = Stange()) {
        // The rod is drawn with its name, which carries the stroke, so its library entry is reset
        // after renaming.
        rod->SetName(FloatToStrDec3(v));
        rod->ResetLibEntry();
    }
    StackRebuild();
    // Moves the whole base by the change in stroke along the column's axis. OnCreateByParam has to
    // offset this movement.
    Move(d, a);
}

void TDeaBasis::SetGerastert(bool Value) {
    FGerastert = Value;
    // Applies the current stroke again: switching rastering on snaps it to the raster, switching
    // it off leaves it as it is.
    SetHub(Hub());
}

double TDeaBasis::RotationZ() {
    return VarQuer() ? VarQuer()->Value() : 0;
}

void TDeaBasis::SetRotationZ(double Value) {
    if (TQvVariatorRotateZ* v = VarQuer()) {
        v->SetValue(Value);
        StackRebuild();
    }
}

double TDeaBasis::BasisDurchmesser() {
    return Saeule() ? Saeule()->Len() : 0;
}

double TDeaBasis::DeaRasterMass() {
    return Saeule() ? Saeule()->RasterMass() : 0;
}

TQvAlign TDeaBasis::GetAlign() {
    // The column decides the direction; the inherited answer is needed while the column has not
    // been added yet.
    return Saeule() ? Saeule()->Align() : TQvKinMolecule::GetAlign();
}

TMatrix TDeaBasis::QvxToCatiaTM() {
    return Saeule() ? Saeule()->QvxToCatiaTM() : TQvKinMolecule::QvxToCatiaTM();
}

// Places docks on one adapter face, in a grid counted in raster steps. The sign of NX and NY
// selects the end of the face to start from, and Offset shifts the grid along the face's X axis.
void TDeaBasis::AddFaceDests(TQvDockList& SL, TQvFlaeche& Face, int NX, int NY, double Offset) {
    const double r = DeaRasterMass();
    const int m = QvProfileNRaster(Profil());
    TQvDock proto(Face.Name(), Profil(), Face.Align(), &Face, false, false);
    const TVector3D e = Face.LengthVector();
    auto axis = [&](const TVector3D& x, int n, TVector3D& start, TVector3D& step) {
        // Absolute components make the step run towards positive coordinates even if the face's
        // axis points the other way.
        const TVector3D ax{std::fabs(x[0]), std::fabs(x[1]), std::fabs(x[2])};
        step = ScaleVector3D(ax, r);
        start = TVector3D{};
        if (n < 0) {
            // Starts at the far end, less the m steps the profile takes up. With a length of 80,
            // raster 16, m 1 and n -2, the docks sit at 64 and 48.
            start = SubtractVector3D(ScaleVector3D(x, DotProduct3D(x, e)), ScaleVector3D(step, m));
            step = ScaleVector3D(step, -1);
        }
    };
    const TVector3D x = MatrixXAxis(Face.TM()), y = MatrixYAxis(Face.TM());
    TVector3D sx, stx, sy, sty;
    axis(x, NX, sx, stx);
    axis(y, NY, sy, sty);
    sx = AddVector3D(sx, ScaleVector3D(x, Offset));
    // A profile taking m steps has fewer places to go: with 2 steps there are two positions for m
    // 1, one for m 2 and none for m 3.
    const int nx = std::abs(NX) - m + 1, ny = std::abs(NY) - m + 1;
    AddDockGrid(SL, proto, AddVector3D(sx, sy), stx, nx, sty, ny);
}

void TDeaBasis::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    TDeaAdapterKoerper* a = Adapter();
    // Column docks require exactly the base's own profile, unlike the plate, which accepts a
    // range.
    if (SollProfil != Profil() || !a || !a->FTop || !(DeaRasterMass() > 0)) {
        return;
    }
    AddFaceDests(SL, *a->FTop, a->NXTop, a->NYTop, a->FTopVersatz);
    if (a->FBack) {
        AddFaceDests(SL, *a->FBack, a->NXBack, a->NYBack, 0);
    }
}

std::string TDeaBasis::StatusInfo() {
    auto c = [](double v, int n) { return FloatToStrComma(v, n, false, false); };
    return TranslateFormat("%s.%s Raster=%s Grundhöhe=%s Hub=%s BasisDM=%s MinAbstand=%s "
                           "AdapterZM=%s Gesamthöhe=%s",
                           {ClassName(), Name(), c(DeaRasterMass(), 0), c(FGrundHoehe, 0),
                            c(Hub(), 3), c(BasisDurchmesser(), 0), c(FMinAbstand, 0),
                            c(FZwischenmass, 3), c(Length(Align()), 3)});
}

std::string TDeaBasis::DBDimensionen() const {
    // The getters used for stroke, rotation and diameter are not const, though they only read.
    auto* self = const_cast<TDeaBasis*>(this);
    // Keys and units must match what OnCreateByParam reads. Typ is stored as a number, so
    // reordering TDeaAdapterTyp would change the meaning of stored entries. The raster switch is
    // not included; a recreated base starts with it on.
    return SafeFormat("P=\"%s\" GH=%s MH=%s DM=%s MA=%s Rot=%s Hub=%s Typ=%d",
                      {TQvProfileHelper::ToString(Profil()), FloatToStrDec3(FGrundHoehe),
                       FloatToStrDec3(FMaxHub), FloatToStrDec3(self->BasisDurchmesser()),
                       FloatToStrDec3(FMinAbstand), FloatToStrDec3(self->RotationZ()),
                       FloatToStrDec3(self->Hub()), static_cast<int>(FAdapterTyp)});
}

void TDeaBasis::OnCreateByParam() {
    TQvKinMolecule::OnCreateByParam();
    const TQvProfile p = KinParamProfilByKey(*this, "P=");
    const int typ = GetParamInt("Typ=", 0);
    // Checked before the cast to the enum, so only values from 0 to deaTol get through. A missing
    // key counts as 0.
    if (typ < 0 || typ > static_cast<int>(deaTol)) {
        throw eMinor(SafeFormat("TDeaBasis: Typ=%d ungültig", {typ}));
    }
    // Has to come before Init, whose closing SetHub(0) asserts a raster above zero.
    if (!(QvProfileRastermass(p) > 0)) {
        throw eMinor(
            SafeFormat("TDeaBasis: Profil \"%s\" ohne Raster", {TQvProfileHelper::ToString(p)}));
    }
    Init("DIZUrir", p, static_cast<TDeaAdapterTyp>(typ), KinParamSize(*this, "GH=", 0),
         KinParamSize(*this, "MH=", 0), KinParamSize(*this, "DM=", 0),
         KinParamSize(*this, "MA=", 0));
    const double rot = KinParamSize(*this, "Rot=", 0), hub = KinParamSize(*this, "Hub=", 0);
    // Offsets the shifts made by SetHubValue. If Init settled on stroke 40 and the stored one is
    // 30, a column along alZ moves by 40, then -30, then -10, which leaves the base where it
    // started.
    Move(-hub, alZ);
    SetRotationZ(rot);
    // Without rastering, so that a stored stroke off the raster is restored exactly.
    SetHubValue(hub, false);
}

void TDeaBasis::DoWrite(TSysIniFile& File) {
    TQvKinMolecule::DoWrite(File);
    const std::string s = QvWriteSection(*this);
    const double hub = Hub();
    File.WriteString(s, "Typ", "DEA5+Adapter");
    File.WriteValue(s, "Laenge", FGrundHoehe + hub);
    File.WriteValue(s, "Hoehe", FGrundHoehe - 220);
    File.WriteValue(s, "Hub", hub);
    if (TDeaSaeule* col = Saeule()) {
        // the bill of materials weighs the column by it
        File.WriteValue(s, "Durchm", col->Len());
        File.WriteString(s, "CTraH",
                         MatrixToText(MultiplyMatrix(
                             TCreateMatrix::TXYZ(TVector3D{0, 0, FGrundHoehe - 220}), col->TM())));
        const TQvAlign a = Align();
        // Distance from the column's origin to the ball centre: base height 300, stroke 25 and
        // ball diameter 12.7 give 318.65. For a negative direction the sign flips, so that adding
        // it to the column's position still works.
        double k = FGrundHoehe + hub - FKugelDM / 2;
        if (TQvAlignHelper::IsNegative(a)) {
            k = -k;
        }
        File.WriteValue(s, "KMitte1", col->Position(a) + k);
        File.WriteValue(s, "KHoehe", k);
    }
    if (TDeaAdapterKoerper* ad = Adapter()) {
        File.WriteString(s, "CTraA", MatrixToText(ad->CatiaTM()));
        File.WriteString(s, "ArtNr", ad->BaseArtNr());
    }
}

void TDeaBasis::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKinMolecule::AssignFrom(Base, NewName);
    // Only plain values need copying, because the children are looked up by index on each call and
    // no child pointers are stored.
    const auto& s = static_cast<const TDeaBasis&>(Base);
    FMaxHub = s.FMaxHub;
    FGrundHoehe = s.FGrundHoehe;
    FKugelDM = s.FKugelDM;
    FZwischenmass = s.FZwischenmass;
    FMinAbstand = s.FMinAbstand;
    FGerastert = s.FGerastert;
    FAdapterTyp = s.FAdapterTyp;
}

void DeaPartsInitialize() {
    // A new part class needs an entry here in addition to its QV_RTTI_CLASS line at the top.
    RegisterRttiTypes<TDeaGrundplatte, TDeaSaeule, TDeaStange, TDeaAdapterKoerper, TDeaBasis>();
    TSysClassMgr<>::RegisterUnit("DeaParts");
}

void DeaPartsFinalize() {}

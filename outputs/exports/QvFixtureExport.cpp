// The program's exporter of the built fixture.
#include "QvFixtureExport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>

#include "BaseModelObjects.h"
#include "ExportStep.h"
#include "GlobalQv.h"
#include "OpenFace.h"
#include "OpenIGESWriter.h"
#include "OpenSTLWriter.h"
#include "QvBase.h"
#include "QvDrawParts.h"
#include "QvKinRobot.h"
#include "QvKoerper.h"
#include "QvOccElement.h"
#include "QvParts2.h"
#include "QvPartsLocal.h"
#include "QvStepAssembly.h"
#include "QvVRMLExport.h"
#include "QvZylinder.h"
#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysGeom3D.h"
#include "SysProject.h"
#include "SysStream.h"
#include "SysTubeSeq.h"
#include "SysWin.Messages.h"
#include "SysWin.Files.h"
#include "occ.classes.h"
#include "occ.helper.h"
#include "occ.reader.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"
#include "ocd.BRepOffsetAPI.h"
#include "ocd.TopExp.h"

QV_RTTI_CLASS(QvFixtureExport, TQvFixtureExport) {}

namespace {

using TExportKind = TExportStep::TExportKind;

// Elements write their library entries, which a build without a view has not compiled yet.
void PrepareEntries(TQvElement& E) {
    if (!E.IsContainer()) {
        if (!E.LibEntry()) {
            E.PrepareDraw();
        }
        return;
    }
    for (int i = 0; i < E.ChildCount(); ++i) {
        if (TQvElement* c = E.Child(i)) {
            PrepareEntries(*c);
        }
    }
}

// The model's containers, all group flags, ready to write; raises when no builder model is
// there.
std::unique_ptr<TQvListe> ContainerList() {
    TModelQv* model = TGlobalQv::Model();
    if (!model) {
        throw TQvFixtureExport::eMinor("Kein Modell zum Exportieren");
    }
    auto list = model->CreateContainerList(TGetQvContainerSet::All());
    for (int i = 0; i < list->ChildCount(); ++i) {
        if (TQvElement* c = list->Child(i)) {
            PrepareEntries(*c);
        }
    }
    return list;
}

std::unique_ptr<TOccObject> SolidOf(const TQvVolumeItem& V) {
    std::unique_ptr<TOccObject> r;
    switch (V.Kind()) {
    case TQvVolumeItem::kNone:
        // A box set without a kind is a box, as for the collision tests.
        if (!V.LocalBox().FInitialized) {
            return nullptr;
        }
        [[fallthrough]];
    case TQvVolumeItem::kBox:
    case TQvVolumeItem::kBoxWithCylApprox: {
        const TQvVolumeItem::TLocalBox& b = V.LocalBox();
        TOccMaker::MakeBox(b.Corner(), {b.ExtentX(), b.ExtentY(), b.ExtentZ()}, r);
        break;
    }
    case TQvVolumeItem::kConeWithCylApprox:
    case TQvVolumeItem::kCylFit: {
        const TQvVolumeItem::TLocalCylinder& c = V.LocalCylinder();
        const double h = VectorLength3D(c.FD3);
        if (!TOccMaker::IsPositiveDim(h)) {
            return nullptr;
        }
        const TVector3D n = ScaleVector3D(c.FD3, 1 / h);
        if (std::abs(c.FRadius1 - c.FRadius2) < 1e-6) {
            TOccMaker::MakeCylinder(c.FP3, n, c.FRadius1, h, r);
        } else {
            TOccMaker::MakeCone(c.FP3, n, c.FRadius1, c.FRadius2, h, r);
        }
        break;
    }
    }
    if (r) {
        r->Move(V.TM());
    }
    return r;
}

// The fixture's containers as sub-assemblies, their parts as solids.
class TAssemblyWalk {
public:
    explicit TAssemblyWalk(TQvStepAssembly& A) : FA(A) {}

    void Container(TQvElement& C, int Parent) {
        if (!TExportStep::HasExportableElement(C)) {
            return;
        }
        const int group = FA.AddAssembly(Parent, C.Name());
        for (int i = 0; i < C.ChildCount(); ++i) {
            TQvElement* c = C.Child(i);
            if (!c) {
                continue;
            }
            switch (TExportStep::ElementExportKind(*c)) {
            case TExportKind::ekItem:
            case TExportKind::ekMolecule:
                Item(*c, group);
                break;
            case TExportKind::ekContainer:
                Container(*c, group);
                break;
            case TExportKind::ekSkip:
                break;
            }
        }
    }

private:
    void Item(TQvElement& E, int Group) {
        if (E.Tagged(tgUnsichtbar) || !E.GlobalShowModeVisible()) {
            return;
        }
        const auto solid = TQvFixtureExport::PartSolid(E);
        if (!solid) {
            GlobalLogger().Info("STEP-Export: %s ohne Volumen", {TExportStep::ElementIdName(E)});
            return;
        }
        // The part list's name; a part without one is told by its class, as in FreeCAD's
        // export.
        const std::string name = Trim(E.Name());
        FA.AddPart(*solid->Shape(), E.FaceWinColor(), name.empty() ? E.ClassName() : name, Group);
    }

    TQvStepAssembly& FA;
};

// The enabled STEP face files of the design, each read by the kernel.
void AddWorkpiece(TQvStepAssembly& A) {
    if (!HasCurrentBaseModel()) {
        return;
    }
    const TFacePropList& faces = CurrentBaseModel()->FacePropList;
    int group = -1;
    for (int i = 0; i < faces.Count(); ++i) {
        const TFaceProp& f = faces.Items(i);
        if (!f.Enabled() || !f.IsStepFile()) {
            continue;
        }
        // An unreadable face file raises, naming it: a STEP file without its workpiece would
        // look complete.
        const auto shape = TCommonReader::SmartExecute(f.FileName());
        if (group < 0) {
            group = A.AddAssembly();
        }
        A.AddPart(*shape, f.Color(), ExtractFileName(f.FileName()), group);
    }
}

template <class THandler> void WriteItems(THandler& Handler) {
    const auto list = ContainerList();
    for (int i = 0; i < list->ChildCount(); ++i) {
        if (TQvElement* c = list->Child(i)) {
            if constexpr (std::is_same_v<THandler, TSTLHandler>) {
                c->SaveToSTL(Handler);
            } else {
                c->SaveToIGES(Handler);
            }
        }
    }
}

std::unique_ptr<TQvFixtureExport> GExporter;

} // namespace

namespace {
// The kernel's union is a compound; a part of one solid becomes that solid, so that the STEP
// file holds it as a part and not as an assembly of one.
void TakeSingleSolid(TOccObject& Obj) {
    std::unique_ptr<TTopoDS_Shape> single;
    int n = 0;
    for (auto ex = TTopExp_Explorer::Create(*Obj.Shape(), TopAbs_SOLID, TopAbs_SHAPE); ex->More();
         ex->Next()) {
        if (++n == 1) {
            single = ex->Current().Create_Copy();
        }
    }
    if (n == 1) {
        Obj.AssignShape(*single);
    }
}

bool HasSolid(const TOccObject* Obj) {
    if (!Obj || !Obj->Shape() || Obj->Shape()->IsNull()) {
        return false;
    }
    return TTopExp_Explorer::Create(*Obj->Shape(), TopAbs_SOLID, TopAbs_SHAPE)->More();
}

// Into R, the union so far.
bool FuseInto(std::unique_ptr<TOccObject>& R, std::unique_ptr<TOccObject> S) {
    if (!R) {
        R = std::move(S);
        return true;
    }
    std::unique_ptr<TOccObject> fused;
    if (!TOccBoolOps::Fuse(*R, *S, fused) || !fused) {
        return false;
    }
    R = std::move(fused);
    TakeSingleSolid(*R);
    return true;
}

// A body turned about Z from Z0 to Z0 + H, radius R0 below and R1 above.
std::unique_ptr<TOccObject> Frustum(double Z0, double H, double R0, double R1) {
    std::unique_ptr<TOccObject> r;
    const TVector3D at{0, 0, Z0}, up{0, 0, 1};
    const bool ok = std::abs(R0 - R1) < 1e-9 ? TOccMaker::MakeCylinder(at, up, R0, H, r)
                                             : TOccMaker::MakeCone(at, up, R0, R1, H, r);
    return ok ? std::move(r) : nullptr;
}

// Steps of a turned profile thinner than this are drawing marks (the 0.01 mm edge breaks), not
// material the kernel should cut into slivers.
constexpr double ThinnestStep = 0.05;

// The solid that a turned profile ("r z" points about the element's Z) sweeps: closed over the
// axis from its first height to its last, as it is drawn. Each band between two heights of
// the profile is a set of nested rings, whose edges the band crosses; a point lies inside when
// an odd number of them lies farther out.
std::unique_ptr<TOccObject> TurnedSolid(const std::string& Def) {
    TSysTubeSeqParams seq;
    seq.Init(Def);
    std::vector<TVector2D> pts = seq.Points();
    if (pts.size() < 2) {
        return nullptr;
    }
    pts.insert(pts.begin(), TVector2D{0, pts.front()[1]});
    pts.push_back({0, pts.back()[1]});
    std::vector<double> heights;
    for (const TVector2D& p : pts) {
        heights.push_back(p[1]);
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end(),
                              [](double A, double B) { return std::abs(A - B) < 1e-9; }),
                  heights.end());
    std::unique_ptr<TOccObject> res;
    for (std::size_t k = 0; k + 1 < heights.size(); ++k) {
        const double z0 = heights[k], z1 = heights[k + 1];
        if (z1 - z0 < ThinnestStep) {
            continue;
        }
        // The radii at both heights of every edge across the band, the farthest out first.
        std::vector<std::pair<double, double>> rings;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const TVector2D& a = pts[i];
            const TVector2D& b = pts[(i + 1) % pts.size()];
            if (std::min(a[1], b[1]) > z0 + 1e-9 || std::max(a[1], b[1]) < z1 - 1e-9) {
                continue;
            }
            const auto at = [&](double Z) {
                return a[0] + (b[0] - a[0]) * (Z - a[1]) / (b[1] - a[1]);
            };
            const double r0 = std::abs(at(z0)), r1 = std::abs(at(z1));
            if (r0 > 1e-9 || r1 > 1e-9) {
                rings.push_back({r0, r1});
            }
        }
        std::sort(rings.begin(), rings.end(), [](const auto& A, const auto& B) {
            return A.first + A.second > B.first + B.second;
        });
        for (std::size_t i = 0; i < rings.size(); i += 2) {
            auto band = Frustum(z0, z1 - z0, rings[i].first, rings[i].second);
            if (!band) {
                return nullptr;
            }
            if (i + 1 < rings.size()) {
                const auto& in = rings[i + 1];
                auto hole = Frustum(z0, z1 - z0, in.first, in.second);
                std::unique_ptr<TOccObject> ring;
                if (!hole || !TOccBoolOps::Cut(*band, *hole, ring) || !ring) {
                    return nullptr;
                }
                band = std::move(ring);
            }
            if (!FuseInto(res, std::move(band))) {
                return nullptr;
            }
        }
    }
    return res;
}

// A ball tip as it is drawn: its turned bands from the foot up and the ball on top. Its volume
// item is the box around it, which an oblique face that only the ball touches runs into.
std::unique_ptr<TOccObject> BallTipSolid(const TQvKugelspitze& T) {
    const TBallTipShape s = BallTipShape(T.KK, T.DD1, T.DD2, T.LL, T.TTyp);
    std::unique_ptr<TOccObject> res;
    const auto add = [&](std::unique_ptr<TOccObject> Part) {
        return Part && FuseInto(res, std::move(Part));
    };
    double z = 0;
    for (const TBallTipShape::TBand& b : s.Bands) {
        if (b.H >= ThinnestStep && !add(Frustum(z, b.H, b.D0 / 2, b.D1 / 2))) {
            return nullptr;
        }
        z += b.H;
    }
    std::unique_ptr<TOccObject> ball;
    if (!TOccMaker::IsPositiveDim(s.BallD) ||
        !TOccMaker::MakeSphere({0, 0, z}, {0, 0, 1}, s.BallD / 2, ball) || !add(std::move(ball))) {
        return nullptr;
    }
    if (s.StemD > 0 && !add(Frustum(z - s.StemDrop, s.StemH, s.StemD / 2, s.StemD / 2))) {
        return nullptr;
    }
    return res;
}

// A local cylinder as it is drawn: a tube turned about Z over its length (below its origin for
// a negative one), its bore cut out where it has one. Its volume item is the square box around it.
std::unique_ptr<TOccObject> TubeSolid(const TQvZylinderLocal& T) {
    const double z0 = std::min(0.0, T.LL), h = std::abs(T.LL);
    if (!TOccMaker::IsPositiveDim(h)) {
        return nullptr;
    }
    auto outer = Frustum(z0, h, T.DA1 / 2, T.DA2 / 2);
    if (!outer || (T.DI1 <= 0 && T.DI2 <= 0)) {
        return outer;
    }
    auto bore = Frustum(z0, h, T.DI1 / 2, T.DI2 / 2);
    std::unique_ptr<TOccObject> tube;
    if (!bore || !TOccBoolOps::Cut(*outer, *bore, tube)) {
        return nullptr;
    }
    return tube;
}

// The plane face inside a closed polygon; null when the kernel makes none.
std::unique_ptr<TOccObject> PolygonFace(const std::vector<TVector3D>& Points) {
    auto wire = TBRepBuilderAPI_MakeWire::Create();
    int edges = 0;
    for (std::size_t i = 0; i < Points.size(); ++i) {
        const TVector3D& a = Points[i];
        const TVector3D& b = Points[(i + 1) % Points.size()];
        if (!TOccMaker::IsPositiveDim(VectorLength3D(SubtractVector3D(b, a)))) {
            continue;
        }
        wire->Add(*MakeEdgeBetween(*MakeVertex(a), *MakeVertex(b)));
        ++edges;
    }
    if (edges < 3 || !wire->IsDone()) {
        return nullptr;
    }
    auto face = TBRepBuilderAPI_MakeFace::Create(wire->Wire(), true);
    if (!face->IsDone()) {
        return nullptr;
    }
    auto r = std::make_unique<TOccObject>();
    r->AssignShape(face->Shape());
    return r;
}

// A plate's outline of one loop in the model, from its points or, once it is drawn, from its
// face; empty for a plate read or handed over without one.
std::vector<TVector3D> OutlineInModel(TQvElement* E) {
    std::vector<TVector3D> r;
    auto* plate = dynamic_cast<TQvFlaeche*>(E);
    TFaceContour* outline = plate ? plate->Outline() : nullptr;
    if (!outline) {
        return r;
    }
    std::vector<std::unique_ptr<TOpenPolygon>> loops;
    const TPolygon2D* poly = outline->Poly();
    if (!poly) {
        loops = outline->CreatePolyList2D();
        poly = loops.size() == 1 ? loops.front().get() : nullptr;
    }
    for (int i = 0; poly && i < poly->PointCount(); ++i) {
        r.push_back(TransformPoint2D3D(poly->GetVectors(i), plate->TM()));
    }
    return r;
}

// A body grown from its base plate, its cover the same outline moved along the walls, is the
// prism of that outline: a slide's halves are T and U sections reaching into each other's
// groove, which their boxes would fill.
std::unique_ptr<TOccObject> GrownBodySolid(TQvKoerper& K) {
    if (K.ChildCount() < 3) {
        return nullptr;
    }
    const std::vector<TVector3D> base = OutlineInModel(K.Child(0));
    const std::vector<TVector3D> cover = OutlineInModel(K.Child(K.ChildCount() - 1));
    if (base.size() < 3 || base.size() != cover.size()) {
        return nullptr;
    }
    const TVector3D along = SubtractVector3D(cover[0], base[0]);
    if (!TOccMaker::IsPositiveDim(VectorLength3D(along))) {
        return nullptr;
    }
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (VectorLength3D(SubtractVector3D(SubtractVector3D(cover[i], base[i]), along)) > 1e-6) {
            return nullptr;
        }
    }
    std::unique_ptr<TOccObject> r;
    const auto face = PolygonFace(base);
    if (!face || !TOccMaker::MakePrism(*face, along, r) || !HasSolid(r.get())) {
        return nullptr;
    }
    TakeSingleSolid(*r);
    return r;
}

// A body of plates is drawn as faces and has no volume items. Any other than a grown one is the
// box its plates enclose, which its turns by quarters keep parallel to the axes (an adapter
// plate).
std::unique_ptr<TOccObject> BodySolid(TQvKoerper& K) {
    K.MakeValid();
    if (auto grown = GrownBodySolid(K)) {
        return grown;
    }
    const TVector3D lo{K.NMinus(alX), K.NMinus(alY), K.NMinus(alZ)};
    const TVector3D hi{K.NPlus(alX), K.NPlus(alY), K.NPlus(alZ)};
    std::unique_ptr<TOccObject> r;
    const TVector3D size = SubtractVector3D(hi, lo);
    if (TOccMaker::IsPositiveDim(size[0]) && TOccMaker::IsPositiveDim(size[1]) &&
        TOccMaker::IsPositiveDim(size[2]) && TOccMaker::MakeBox(lo, size, r)) {
        return r;
    }
    return nullptr;
}

// The hold-down spring as it is drawn: its block and its arm down to the tip.
std::unique_ptr<TOccObject> HoldDownSolid(const TQvNiederhalter& N) {
    const THoldDownShape s = N.Shape();
    std::unique_ptr<TOccObject> block;
    if (!TOccMaker::MakeBox({-s.B, -s.B, 0}, {2 * s.B, 2 * s.B, 2 * s.B}, block)) {
        return nullptr;
    }
    auto loft = TBRepOffsetAPI_ThruSections::Create(true, true, 1e-6);
    for (const THoldDownShape::TSection& c : {s.Root, s.Tip}) {
        const double w = c.HalfWidth;
        auto wire = TBRepBuilderAPI_MakeWire::Create();
        const TVector3D corners[] = {
            {c.X, -w, c.Z0}, {c.X, w, c.Z0}, {c.X, w, c.Z1}, {c.X, -w, c.Z1}};
        for (int i = 0; i < 4; ++i) {
            wire->Add(*MakeEdgeBetween(*MakeVertex(corners[i]), *MakeVertex(corners[(i + 1) % 4])));
        }
        loft->AddWire(wire->Wire());
    }
    loft->Build();
    if (!loft->IsDone()) {
        return nullptr;
    }
    auto arm = std::make_unique<TOccObject>();
    arm->AssignShape(loft->Shape());
    return FuseInto(block, std::move(arm)) ? std::move(block) : nullptr;
}

// The element's real shape where it has one: the kernel shape of a kernel-shape element, the
// turned profile of a turned part or screw, a ball tip's body, a local cylinder's tube, a
// hold-down spring's block and arm. Their volume items are envelopes (a pin's collar diameter over
// its whole length, a screw's on the side away from its thread) or, for the spring, a box that
// misses the arm's tip.
std::unique_ptr<TOccObject> RealSolid(TQvElement& E) {
    std::unique_ptr<TOccObject> r;
    if (auto* occ = dynamic_cast<TQvOccElement*>(&E)) {
        TOccObject* own = occ->OccObject();
        if (HasSolid(own)) {
            r = std::make_unique<TOccObject>(E.Name());
            r->Assign(own);
        }
    } else if (auto* turned = dynamic_cast<TQvCylindricBase*>(&E)) {
        r = TurnedSolid(turned->Def());
    } else if (auto* tip = dynamic_cast<TQvKugelspitze*>(&E)) {
        r = BallTipSolid(*tip);
    } else if (auto* tube = dynamic_cast<TQvZylinderLocal*>(&E)) {
        r = TubeSolid(*tube);
    } else if (const auto* spring = dynamic_cast<TQvNiederhalter*>(&E)) {
        r = HoldDownSolid(*spring);
    }
    if (!HasSolid(r.get())) {
        return nullptr;
    }
    TakeSingleSolid(*r);
    r->Move(E.TM());
    return r;
}
} // namespace

namespace {
bool Hidden(const TQvElement& E) {
    for (const TQvElement* p = &E; p; p = p->Parent()) {
        if (p->Tagged(tgUnsichtbar)) {
            return true;
        }
    }
    return false;
}

// The robot base plate with the bores its robots' locating spigots stand in. The rest of its
// raster's bores are left out, as on every raster element, which the file holds as its box.
void BoreUnderRobots(TQvKinRobotGrundplatte& Plate, std::unique_ptr<TOccObject>& Solid) {
    TQvElement* root = &Plate;
    while (root->Parent()) {
        root = root->Parent();
    }
    Plate.MakeValid();
    const TVector3D lo = Plate.MinVector(), hi = Plate.MaxVector();
    TQvList<TQvZylinderLocal> cylinders;
    cylinders.AddFrom(*root, true);
    for (TQvZylinderLocal* c : cylinders) {
        if (!Solid || !TQvKinRobotBase::TQvSegment::IsSpigot(*c) || Hidden(*c)) {
            continue;
        }
        c->MakeValid();
        const TVector3D a = c->MinVector(), b = c->MaxVector(), m = c->Center();
        if (a[0] > hi[0] || b[0] < lo[0] || a[1] > hi[1] || b[1] < lo[1] || a[2] >= hi[2] ||
            b[2] <= lo[2]) {
            continue;
        }
        // a hundredth wider, so that spigot and bore share no face
        std::unique_ptr<TOccObject> bore, cut;
        if (TOccMaker::MakeCylinder({m[0], m[1], lo[2] - 1}, {0, 0, 1}, (b[0] - a[0]) / 2 + 0.005,
                                    hi[2] - lo[2] + 2, bore) &&
            TOccBoolOps::Cut(*Solid, *bore, cut) && cut) {
            TakeSingleSolid(*cut);
            Solid = std::move(cut);
        }
    }
}
} // namespace

std::unique_ptr<TOccObject> TQvFixtureExport::PartSolid(TQvElement& E) {

    if (auto* body = dynamic_cast<TQvKoerper*>(&E)) {
        return BodySolid(*body);
    }
    // A molecule is one part of its leaves, each of them by its real shape where it has one.
    std::vector<TQvElement*> leaves;
    std::function<void(TQvElement&)> walk = [&](TQvElement& C) {
        for (int i = 0; i < C.ChildCount(); ++i) {
            if (TQvElement* c = C.Child(i)) {
                if (c->IsContainer() && !dynamic_cast<TQvKoerper*>(c)) {
                    walk(*c);
                } else {
                    leaves.push_back(c);
                }
            }
        }
    };
    if (dynamic_cast<TQvMolecule*>(&E)) {
        walk(E);
    } else {
        leaves.push_back(&E);
    }
    std::unique_ptr<TOccObject> r;
    const auto add = [&](std::unique_ptr<TOccObject> S) {
        if (S && !FuseInto(r, std::move(S))) {
            throw eMinor(
                TranslateFormat("Volumen von %s nicht vereinigt", {TExportStep::ElementIdName(E)}));
        }
    };
    for (TQvElement* leaf : leaves) {
        if (auto* body = dynamic_cast<TQvKoerper*>(leaf)) {
            add(BodySolid(*body));
            continue;
        }
        leaf->MakeValid(); // places the volumes at the element
        if (auto real = RealSolid(*leaf)) {
            add(std::move(real));
            continue;
        }
        for (const auto& v : leaf->VolumeList()) {
            add(SolidOf(*v));
        }
    }
    if (auto* plate = dynamic_cast<TQvKinRobotGrundplatte*>(&E)) {
        BoreUnderRobots(*plate, r);
    }
    return r;
}

void TQvFixtureExport::SaveVRML(TDrawKernel& Kernel, const std::string& FileName, bool UseProto,
                                const std::vector<std::string>& Prolog) {
    const auto list = ContainerList();
    TFileStream stream(FileName, fmCreate | fmShareExclusive);
    if (UseProto) {
        TStringList lines;
        for (const std::string& l : Prolog) {
            lines.Add(l);
        }
        SaveViewToVRMLProto(Kernel, lines, list.get(), stream);
    } else {
        SaveViewToVRMLDirect(Kernel, list.get(), stream);
    }
    stream.Flush();
}

void TQvFixtureExport::SaveSTL(const std::string& FileName, bool Ascii) {
    if (Ascii) {
        TStringStream text;
        {
            TSTLHandler handler(text, true);
            WriteItems(handler);
        }
        SaveFileBytesAtomic(FileName, text.DataString());
        return;
    }
    TFileStream stream(FileName, fmCreate | fmShareExclusive);
    TSTLHandler handler(stream, false);
    WriteItems(handler);
    // the end written and on the disk here, where a failure reaches the caller
    handler.Finish();
    stream.Flush();
}

void TQvFixtureExport::SaveIGES(const std::string& FileName) {
    TFileStream stream(FileName, fmCreate | fmShareExclusive);
    TIGESHandler handler(stream, GetMainProjectFileName(), "Qv-Tessaro IGES-Export");
    WriteItems(handler);
    handler.Finish();
    stream.Flush();
}

void TQvFixtureExport::ExportStep(const std::string& FileName, bool) {
    const auto list = ContainerList();
    TQvStepAssembly assembly;
    TAssemblyWalk walk(assembly);
    for (int i = 0; i < list->ChildCount(); ++i) {
        if (TQvElement* c = list->Child(i)) {
            walk.Container(*c, TQvStepAssembly::kRoot);
        }
    }
    AddWorkpiece(assembly);
    assembly.SaveToFile(FileName);
    GlobalLogger().Info("STEP-Export: %d Teile in %s", {assembly.PartCount(), FileName});
}

void QvFixtureExportInitialize() {
    GExporter = std::make_unique<TQvFixtureExport>();
    TQvViewExporter::SetProgram(GExporter.get());
}

void QvFixtureExportFinalize() {
    if (TQvViewExporter::Program() == GExporter.get()) {
        TQvViewExporter::SetProgram(nullptr);
    }
    GExporter.reset();
}

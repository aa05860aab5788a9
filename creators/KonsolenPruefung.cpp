// The closing check of a build: the consoles of the active adaptations, against the workpiece
// faces and against every part that is not their own.
#include "KonsolenPruefung.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "AnlagenTraeger.h"
#include "Aufbau.h"
#include "CollisionChecker.h"
#include "FaceCollisionChecker.h"
#include "FaceData.h"
#include "IAComm.h"
#include "KonsolenVarianten.h"
#include "QvAdaptation.h"
#include "QvIndicons.h"
#include "QvModelServices.h"
#include "QvBlech.h"
#include "QvParts2.h"
#include "QvParts7.h"
#include "QvOccElement.h"
#include "QvPassStueck.h"
#include "QvSpannDruck.h"
#include "QvUtils.h"
#include "QvZylinder.h"
#include "RahmenSysteme.h"
#include "SysLogger.h"
#include "SysTubeSeq.h"
#include "SysWin.Messages.h"
#include "occ.helper.h"
#include "occ.tools.props.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"

namespace {
// How far a rest's ball may sit in the workpiece: the tolerance of a contact point.
constexpr double BallAllowance = 0.1;
// How far a part made to touch the workpiece may sit in it: the contact's tolerance and the
// workpiece's tessellation, whose chords cut a bore's wall by up to a tenth.
constexpr double ContactAllowance = 0.25;
// The steps in which a pressure piece is lifted onto a curved sheet.
constexpr double LiftStep = 0.05;
// The kit's longest cuboid: a point farther from every part of the frame no console reaches.
constexpr double KitReach = 3000;

using TSolid = TConsoleFit::TSolid;
using TSolids = TConsoleFit::TSolids;

// The box around the frame's parts; false for a design without a frame.
bool FrameBox(TModelQv& Model, TVector3D& Lo, TVector3D& Hi) {
    TSolids frame;
    TConsoleFit::AddSolids(Model.Rahmen(), frame);
    if (frame.empty()) {
        return false;
    }
    Lo = frame.front().Lo;
    Hi = frame.front().Hi;
    for (const TSolid& f : frame) {
        for (int k = 0; k < 3; ++k) {
            Lo[k] = std::min(Lo[k], f.Lo[k]);
            Hi[k] = std::max(Hi[k], f.Hi[k]);
        }
    }
    return true;
}

void AddSolids(TQvElement& Root, TSolids& Res, bool Marked = false) {
    TConsoleFit::AddSolids(Root, Res, Marked);
}

bool IsPressurePiece(const TQvElement& E) {
    return dynamic_cast<const TQvKnieDruck*>(&E) || dynamic_cast<const TQvKnieRingDruck*>(&E) ||
           dynamic_cast<const TQvKnieGabelDruck*>(&E) ||
           dynamic_cast<const TQvGabeldruckstueck*>(&E) || dynamic_cast<const TQvKnieDruckF*>(&E) ||
           dynamic_cast<const TQvKnieSegDruck*>(&E) || dynamic_cast<const TQvKnieDoppelDruck*>(&E);
}

// A rest of A made from its dimensions, a plain solid laid on the face: a face rest's block, a
// line rest's ridge box.
bool IsRestFromDimensions(const TQvElement& E, const TQvAdaptation& A) {
    if (E.Parent() != &A) {
        return false;
    }
    return dynamic_cast<const TQvOccDeltablock*>(&E) ||
           (TBaseModel::TAdaptation::AnlageOf(A.AdaObj()) == anFlach &&
            (dynamic_cast<const TQvOccCylinderRect*>(&E) ||
             dynamic_cast<const TQvOccCylinderCirc*>(&E)));
}

// How far from a part's box the adaptation's point may lie and still be the part's contact.
constexpr double PointOnPart = 0.01;

// What a part of the adaptation is made to touch the workpiece with.
enum class TContact { None, Ball, Touch, Pin, Cut, Workpiece };
// Whether the part of A that P is stands at A's point: a catalogue rest, prism or stop that the
// adaptation carries to its contact.
bool AtContactPoint(TQvElement& P, const TQvAdaptation& A) {
    const TBaseModel::TAdaptation* rec = A.AdaObj();
    if (!rec || P.Parent() != &A) {
        return false;
    }
    const TVector3D at{{rec->XVal(), rec->YVal(), rec->ZVal()}}, lo = P.MinVector(),
                                                                 hi = P.MaxVector();
    for (int k = 0; k < 3; ++k) {
        if (at[k] < lo[k] - PointOnPart || at[k] > hi[k] + PointOnPart) {
            return false;
        }
    }
    return true;
}

TContact ContactOf(TQvElement& E, const TQvAdaptation& A) {
    for (TQvElement* p = &E; p && p != &A; p = p->Parent()) {
        if (dynamic_cast<const TQvKugelspitze*>(p)) {
            return TContact::Ball;
        }
        // the fitting piece is cut to the workpiece's surface after the build
        if (dynamic_cast<const TQvCustomPassstueck*>(p)) {
            return TContact::Cut;
        }
        // a piece of the workpiece's sheet drawn at the contact
        if (dynamic_cast<const TQvBlech*>(p)) {
            return TContact::Workpiece;
        }
        if (dynamic_cast<const TQvBolzenMitBund*>(p) || dynamic_cast<const TQvBolzenOhneBund*>(p) ||
            dynamic_cast<const TQvSchwertstift*>(p)) {
            return TContact::Pin;
        }
        if (IsRestFromDimensions(*p, A) || dynamic_cast<const TQvAnlage*>(p) ||
            IsPressurePiece(*p) || dynamic_cast<const TQvSpannGlocke*>(p) ||
            AtContactPoint(*p, A)) {
            return TContact::Touch;
        }
    }
    return TContact::None;
}

// A rest of A made from its dimensions, a block the fixture builder machines himself; null for
// any other part (a catalogue rest comes as it is).
TQvOccElement* MachinableRest(TQvElement& E, const TQvAdaptation& A) {
    auto* occ = dynamic_cast<TQvOccElement*>(&E);
    return occ && E.BaseArtNr().empty() && IsRestFromDimensions(E, A) ? occ : nullptr;
}

// The solid E shows, where it stands.
std::unique_ptr<TOccObject> PlacedSolid(TQvOccElement& E) {
    if (!E.GetOccValid()) {
        return nullptr;
    }
    auto r = std::make_unique<TOccObject>("placed");
    r->Assign(E.OccObject());
    r->Move(E.TM());
    return r;
}

bool HasSolids(const TTopoDS_Shape* S) {
    return S && !S->IsNull() && !EnumerateSolids(*S).Empty();
}

// A volume a machined solid may share with the workpiece: the kernel's common of faces that
// only touch leaves slivers far below a cubic millimetre.
constexpr double SharedVolume = 1.0;

// Placed with the workpiece's solids cut out of it; a face of no solid has no inside to cut away.
// Null where the kernel refuses a cut.
std::unique_ptr<TOccObject> CutByWorkpiece(const TOccObject& Placed, TWorkpieceFaces& Workpiece) {
    auto res = std::make_unique<TOccObject>("cut");
    res->Assign(&Placed);
    for (TFaceData* fd : Workpiece.Faces()) {
        const TTopoDS_Shape* exact = Workpiece.Exact(*fd);
        if (!HasSolids(exact)) {
            continue;
        }
        TOccObject w("workpiece");
        w.AssignShape(*exact);
        std::unique_ptr<TOccObject> next;
        if (!TOccBoolOps::Cut(*res, w, next) || !next || !next->Shape()) {
            return nullptr;
        }
        res = std::move(next);
    }
    return res;
}

// Whether the solid of a machined part runs into the workpiece: what the workpiece cuts off it
// is what they share. A cut the kernel refuses is no proof that the two are apart.
bool SolidEntersWorkpiece(const TOccObject& Placed, TWorkpieceFaces& Workpiece) {
    const auto outside = CutByWorkpiece(Placed, Workpiece);
    return !outside ||
           OccShapeVolume(*Placed.Shape()) - OccShapeVolume(*outside->Shape()) > SharedVolume;
}

// Whether a solid of Root runs more than Allowance into the workpiece.
bool EntersWorkpiece(TQvElement& Root, const TFaceDataList& Faces, double Allowance) {
    TSolids solids;
    TConsoleFit::AddSolids(Root, solids, true, true);
    for (const TSolid& s : solids) {
        for (TFaceData* fd : Faces) {
            if (TFaceCollisionChecker::Meets(*s.E, *fd, Allowance)) {
                return true;
            }
        }
    }
    return false;
}

// Whether a box of E, drawn in by Allowance on every side, shares more than a sliver with the
// workpiece's solid. A part that only bears on a curved sheet is judged so: the chords of the
// sheet's tessellation stand off its face by more than a contact's tolerance. A volume that is
// no box counts as entering.
bool BoxesEnterWorkpiece(TQvElement& E, TWorkpieceFaces& Workpiece, double Allowance) {
    E.MakeValid();
    for (const auto& item : E.VolumeList()) {
        const TQvVolumeItem::TLocalBox& b = item->LocalBox();
        if (item->Kind() != TQvVolumeItem::kBox && item->Kind() != TQvVolumeItem::kNone) {
            return true;
        }
        if (!b.FInitialized) {
            continue;
        }
        TVector3D lo = b.Corner(), size{{b.ExtentX(), b.ExtentY(), b.ExtentZ()}};
        for (int k = 0; k < 3; ++k) {
            const double d = std::min(Allowance, size[k] / 2 - 1e-3);
            lo[k] += d;
            size[k] -= 2 * d;
        }
        std::unique_ptr<TOccObject> box;
        if (!TOccMaker::MakeBox(lo, size, box) || !box) {
            return true;
        }
        box->Move(item->TM());
        if (SolidEntersWorkpiece(*box, Workpiece)) {
            return true;
        }
    }
    return false;
}

// Whether E belongs to a pressure piece of A.
bool InPressurePiece(const TQvElement& E, const TQvAdaptation& A) {
    for (const TQvElement* p = &E; p && p != &A; p = p->Parent()) {
        if (IsPressurePiece(*p)) {
            return true;
        }
    }
    return false;
}

// Whether E is a part of A's clamp: its pressure piece or what stands on it.
bool InClamp(const TQvElement& E, const TQvAdaptation& A) {
    for (const TQvElement* p = &E; p && p != &A; p = p->Parent()) {
        for (const TQvElement* s = p; s; s = s->StackRef()) {
            if (IsPressurePiece(*s)) {
                return true;
            }
        }
    }
    return false;
}

// Whether one of Solids runs into the workpiece beyond Allowance: the chords' test first, the
// workpiece's solid deciding where they find it in.
bool SolidsEnterWorkpiece(const TSolids& Solids, TWorkpieceFaces& Workpiece, double Allowance) {
    for (const TSolid& s : Solids) {
        for (TFaceData* fd : Workpiece.Faces()) {
            if (TFaceCollisionChecker::Meets(*s.E, *fd, Allowance) &&
                BoxesEnterWorkpiece(*s.E, Workpiece, Allowance)) {
                return true;
            }
        }
    }
    return false;
}

// Whether a pressure piece runs into the workpiece beyond its contact's tolerance.
bool PieceEntersWorkpiece(TQvElement& Piece, TWorkpieceFaces& Workpiece) {
    TSolids solids;
    TConsoleFit::AddSolids(Piece, solids, true, true);
    return SolidsEnterWorkpiece(solids, Workpiece, ContactAllowance);
}

bool BoxesOverlap(const TSolid& A, const TSolid& B) {
    for (int k = 0; k < 3; ++k) {
        if (A.Lo[k] > B.Hi[k] || B.Lo[k] > A.Hi[k]) {
            return false;
        }
    }
    return true;
}

// a part made from its parameters has no name of its own
std::string NameOf(const TQvElement& E) {
    return E.Name().empty() ? E.ArtNrOrDimStr() : E.Name();
}

// The part of A that E is a solid of, as the part list names it; E itself outside A.
const TQvElement& PartOf(const TQvElement& E, const TQvAdaptation& A) {
    const TQvElement* part = &E;
    for (const TQvElement* p = &E; p; p = p->Parent()) {
        if (p == &A) {
            return *part;
        }
        part = p;
    }
    return E;
}

std::string Info(TQvElement& E) {
    TQvElement* p = E.Parent();
    return p && !p->Name().empty() ? SafeFormat("%s (%s)", {E.Name(), p->Name()}) : E.Name();
}

// The part of A that E is a solid of by its name; a group of no name (a pin's, a robot's),
// which the bill does not list, by the named part E belongs to, and never by no name.
std::string PartNameOf(const TQvElement& E, const TQvAdaptation& A) {
    if (std::string n = NameOf(PartOf(E, A)); !n.empty()) {
        return n;
    }
    for (const TQvElement* p = &E; p && p != &A; p = p->Parent()) {
        if (std::string n = NameOf(*p); !n.empty()) {
            return n;
        }
    }
    return E.ClassName();
}

// A solid of another adaptation by the part it belongs to, with that adaptation's name.
std::string PartName(TQvElement& E) {
    for (TQvElement* p = E.Parent(); p; p = p->Parent()) {
        if (auto* a = dynamic_cast<TQvAdaptation*>(p)) {
            return SafeFormat("%s (%s)", {PartNameOf(E, *a), a->Name()});
        }
    }
    return Info(E);
}

// The face A's point lies on, its normal into the workpiece.
TFaceCollisionChecker::TPlane ContactPlane(const TQvAdaptation& A) {
    const TBaseModel::TAdaptation* rec = A.AdaObj();
    TVector3D n{{0, 0, 1}};
    if (rec) {
        const TVector3D d{{rec->UVal(), rec->VVal(), rec->WVal()}};
        if (VectorLength3D(d) > 1e-6) {
            n = ScaleVector3D(d, 1 / VectorLength3D(d));
        }
    }
    return {rec ? TVector3D{{rec->XVal(), rec->YVal(), rec->ZVal()}} : ZeroVector3D, n};
}

// How far the stop part E belongs to stands past the face its point lies on. A stop bears on
// the face with its docking point; a part whose solid goes on beyond it (an attachment part's
// ring) stands that far in a workpiece that does not end at the point, on any console.
double StopReachBeyondFace(TQvElement& E, const TQvAdaptation& A) {
    if (TBaseModel::TAdaptation::AnlageOf(A.AdaObj()) != anStop ||
        dynamic_cast<const TQvQuader*>(&E) || ContactOf(E, A) != TContact::Touch) {
        return 0;
    }
    TQvElement* part = &E;
    while (part->Parent() && part->Parent() != &A) {
        part = part->Parent();
    }
    const TFaceCollisionChecker::TPlane face = ContactPlane(A);
    const TVector3D lo = part->MinVector(), hi = part->MaxVector();
    double reach = 0;
    for (int k = 0; k < 8; ++k) {
        const TVector3D c{{k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]}};
        reach = std::max(reach, DotProduct3D(SubtractVector3D(c, face.At), face.Normal));
    }
    return reach;
}

// The fitting piece E is a solid of, or null.
TQvCustomPassstueck* PieceOf(TQvElement& E, const TQvAdaptation& A) {
    for (TQvElement* p = &E; p && p != &A; p = p->Parent()) {
        if (auto* ps = dynamic_cast<TQvCustomPassstueck*>(p)) {
            return ps;
        }
    }
    return nullptr;
}

// Whether the fitting piece, as it is machined from its blank down to what it carries, runs
// into the workpiece by more than a contact's tolerance: the tessellation first, the kernel's
// solid deciding where it finds the piece in.
bool FittingPieceEntersWorkpiece(TQvCustomPassstueck& PS, TWorkpieceFaces& Workpiece) {
    for (const std::unique_ptr<TQvElement>& block : TKResList::MachinedStandIns(PS)) {
        block->MakeValid();
        for (TFaceData* fd : Workpiece.Faces()) {
            if (Workpiece.NearFace(*fd, block->MinVector(), block->MaxVector()) &&
                TFaceCollisionChecker::Meets(*block, *fd, ContactAllowance) &&
                BoxesEnterWorkpiece(*block, Workpiece, ContactAllowance)) {
                return true;
            }
        }
    }
    return false;
}

// Whether E, drawn in by Allowance, meets a face of the workpiece; Before as the face checker
// takes it.
bool MeetsFaces(TQvElement& E, TWorkpieceFaces& Workpiece, double Allowance,
                const TFaceCollisionChecker::TPlane* Before = nullptr) {
    E.MakeValid();
    for (TFaceData* fd : Workpiece.Faces()) {
        if (Workpiece.NearFace(*fd, E.MinVector(), E.MaxVector()) &&
            TFaceCollisionChecker::Meets(E, *fd, Allowance, Before)) {
            return true;
        }
    }
    return false;
}
} // namespace

void TConsoleFit::AddSolids(TQvElement& Root, TSolids& Res, bool Marked, bool Self) {
    TQvList<TQvElement> all;
    all.AddFrom(Root, true);
    if (Self) {
        all.insert(all.begin(), &Root);
    }
    for (TQvElement* e : all) {
        if (TKonsolenPruefung::TakesPart(*e, Marked)) {
            e->MakeValid();
            Res.push_back({e, e->MinVector(), e->MaxVector()});
        }
    }
}

void TConsoleFit::AddFittingPieces(TQvElement& Root, TSolids& Res) {
    TQvList<TQvCustomPassstueck> pieces;
    pieces.AddFrom(Root, true);
    for (TQvCustomPassstueck* ps : pieces) {
        const bool listed = std::any_of(Res.begin(), Res.end(), [&](const TSolid& S) {
            return S.E == ps || S.E->IsDescendantOf(ps);
        });
        if (ps->Base() && !listed) {
            ps->MakeValid();
            Res.push_back({ps, ps->MinVector(), ps->MaxVector()});
        }
    }
}

TQvElement* TConsoleFit::SolidsHit(const TSolids& Solids) {
    TFaceDataList& faces = FWorkpiece.Faces();
    TFaceCollisionChecker checker;
    for (const TSolid& s : Solids) {
        // a mark left by an earlier test is no hit of this one, and stays
        const bool marked = s.E->Tagged(tgHasCollision);
        s.E->ClrTag(tgHasCollision);
        for (TFaceData* fd : faces) {
            if (FWorkpiece.NearFace(*fd, s.Lo, s.Hi)) {
                checker.Check(*s.E, *fd);
            }
        }
        if (s.E->Tagged(tgHasCollision)) {
            return s.E;
        }
        s.E->SetTag(tgHasCollision, marked);
    }
    // a solid wholly inside the workpiece meets none of its faces
    for (const TSolid& s : Solids) {
        if (Enclosed(s)) {
            return s.E;
        }
    }
    return nullptr;
}

bool TConsoleFit::Enclosed(const TSolid& S) {
    for (const auto& item : S.E->VolumeList()) {
        for (TFaceData* fd : FWorkpiece.Faces()) {
            if (FWorkpiece.NearFace(*fd, S.Lo, S.Hi) &&
                TFaceCollisionChecker::Encloses(*fd, item->PlacedCenter())) {
                S.E->SetTag(tgHasCollision);
                return true;
            }
        }
    }
    return false;
}

TQvElement* TConsoleFit::WorkpieceHit(const TQvAdaptation& A, const TSolids& Console,
                                      const TSolids& Parts) {
    // the console's cuboids touch nothing of the workpiece
    if (TQvElement* hit = SolidsHit(Console)) {
        return hit;
    }
    TFaceDataList& faces = FWorkpiece.Faces();
    // The rest touches the workpiece by design; its ball must still not run into it (an
    // upright tip under an oblique face does).
    std::vector<TQvKugelspitze*> tips;
    for (const TSolid& s : Parts) {
        for (TQvElement* p = s.E; p && p != &A; p = p->Parent()) {
            if (auto* t = dynamic_cast<TQvKugelspitze*>(p);
                t && std::find(tips.begin(), tips.end(), t) == tips.end()) {
                tips.push_back(t);
            }
        }
    }
    for (TQvKugelspitze* t : tips) {
        const TQvAnlageKugel k = t->AnlageKugel();
        for (TFaceData* fd : faces) {
            if (TFaceCollisionChecker::BallMeets(k.Center, k.Radius, *fd, BallAllowance,
                                                 FWorkpiece.Exact(*fd))) {
                t->SetTag(tgHasCollision);
                return t;
            }
        }
    }
    // Every other part by the contact it is made for: a fitting piece as it is machined.
    const TFaceCollisionChecker::TPlane face = ContactPlane(A);
    std::vector<TQvCustomPassstueck*> pieces;
    for (const TSolid& s : Parts) {
        const TContact c = ContactOf(*s.E, A);
        if (c == TContact::Ball || c == TContact::Workpiece) {
            continue;
        }
        if (c == TContact::Cut) {
            TQvCustomPassstueck* ps = PieceOf(*s.E, A);
            if (ps && std::find(pieces.begin(), pieces.end(), ps) == pieces.end()) {
                pieces.push_back(ps);
                if (FittingPieceEntersWorkpiece(*ps, FWorkpiece)) {
                    s.E->SetTag(tgHasCollision);
                    return s.E;
                }
            }
            continue;
        }
        // A rest machined to the face bears on it with its solid, no longer its box; so
        // does a line rest, whose roof leaves the upper edges of its box empty.
        if (auto* occ = dynamic_cast<TQvOccElement*>(s.E);
            occ && (occ->Machined() || dynamic_cast<TQvOccDeltablock*>(occ))) {
            // the workpiece cut out of it where it stands shares nothing with it
            if (occ->CutByWorkpieceHere(FWorkpiece.Signature())) {
                continue;
            }
            auto placed = PlacedSolid(*occ);
            if (!placed || SolidEntersWorkpiece(*placed, FWorkpiece)) {
                s.E->SetTag(tgHasCollision);
                return s.E;
            }
            continue;
        }
        const double allowance = c == TContact::None ? 0 : ContactAllowance;
        if (MeetsFaces(*s.E, FWorkpiece, allowance, c == TContact::Pin ? &face : nullptr) &&
            (!InPressurePiece(*s.E, A) || BoxesEnterWorkpiece(*s.E, FWorkpiece, allowance))) {
            s.E->SetTag(tgHasCollision);
            return s.E;
        }
    }
    // A part wholly inside the workpiece meets none of its faces.
    for (const TSolid& s : Parts) {
        // a pin's volume stands in its hole, the sheet's piece is the workpiece
        const TContact c = ContactOf(*s.E, A);
        const auto* occ = dynamic_cast<const TQvOccElement*>(s.E);
        if (c != TContact::Pin && c != TContact::Workpiece && c != TContact::Cut &&
            !(occ && occ->Machined()) && Enclosed(s)) {
            return s.E;
        }
    }
    return nullptr;
}

namespace {
// The screw as it is drawn: its turned profile's steps along its axis, each a height range and
// a radius (thread, head).
struct TScrewStep {
    double H0, H1, R;
};
std::vector<TScrewStep> ScrewSteps(const TQvSchraube& Screw) {
    TSysTubeSeqParams seq;
    seq.Init(Screw.Def());
    std::vector<TScrewStep> res;
    const auto& pts = seq.Points();
    for (std::size_t k = 1; k < pts.size(); ++k) {
        res.push_back({pts[k - 1][1], pts[k][1], std::max(pts[k - 1][0], pts[k][0])});
    }
    return res;
}

// Whether a step of the screw reaches into the cuboid by more than a contact's tolerance beside
// its bores: the kit's cuboids are bored through along their three axes at the middle of each
// raster cell, half a raster wide, and a screw stands in one only along its axis.
bool ScrewEntersCuboid(const TQvSchraube& Screw, TQvElement& Cuboid) {
    const double r = TQvProfileHelper::Rastermass(Cuboid.Profil());
    for (const auto& item : Cuboid.VolumeList()) {
        if (TConsoleFit::ScrewEntersBox(Screw, item->LocalBox(), item->TM(), r)) {
            return true;
        }
    }
    return false;
}
} // namespace

bool TConsoleFit::ScrewEntersBox(const TQvSchraube& Screw, const TQvVolumeItem::TLocalBox& q,
                                 const TMatrix& BoxTM, double r) {
    const std::vector<TScrewStep> steps = ScrewSteps(Screw);
    const TMatrix toCuboid = MultiplyMatrix(Screw.TM(), InvertMatrix(BoxTM));
    const double lo[3] = {q.HCX, q.HCY, q.HCZ}, hi[3] = {q.HDX, q.HDY, q.HDZ};
    for (const TScrewStep& st : steps) {
        const TVector3D a = TransformPoint3D(TVector3D{{0, 0, st.H0}}, toCuboid);
        const TVector3D b = TransformPoint3D(TVector3D{{0, 0, st.H1}}, toCuboid);
        const TVector3D d = SubtractVector3D(b, a);
        const double len = VectorLength3D(d), radius = st.R;
        bool enters = len > 0;
        for (int k = 0; k < 3 && enters; ++k) {
            // the step's round side reaches out across its axis only
            const double along = d[k] / len;
            const double w = radius * std::sqrt(std::max(0.0, 1 - along * along));
            enters = std::min(a[k], b[k]) - w < hi[k] - ContactAllowance &&
                     std::max(a[k], b[k]) + w > lo[k] + ContactAllowance;
        }
        if (!enters) {
            continue;
        }
        bool inBore = r > 0 && radius <= r / 4 + 1e-3;
        for (int k = 0; k < 3 && inBore; ++k) {
            if (std::abs(std::abs(d[k]) - len) < 1e-6 * len) {
                continue;
            }
            // across the bore's axis: on the middle of a raster cell
            const double cell = (a[k] - lo[k]) / r;
            inBore = std::abs(d[k] / len) < 1e-6 &&
                     std::abs(cell - std::floor(cell) - 0.5) * r < ContactAllowance;
        }
        if (!inBore) {
            return true;
        }
    }
    return false;
}

void TConsoleFit::AddScrews(TQvElement& Root, TSolids& Res) {
    TQvList<TQvSchraube> screws;
    screws.AddFrom(Root, true);
    for (TQvSchraube* e : screws) {
        if (e->Tagged(TQvTagSet{tgNoVolume, tgUnsichtbar})) {
            continue;
        }
        // its box as drawn: the volume it is given stands on the other side of its head
        e->MakeValid();
        TSolid s{e, {{1e30, 1e30, 1e30}}, {{-1e30, -1e30, -1e30}}};
        for (const TScrewStep& st : ScrewSteps(*e)) {
            for (const double h : {st.H0, st.H1}) {
                const TVector3D p = TransformPoint3D(TVector3D{{0, 0, h}}, e->TM());
                for (int k = 0; k < 3; ++k) {
                    s.Lo[k] = std::min(s.Lo[k], p[k] - st.R);
                    s.Hi[k] = std::max(s.Hi[k], p[k] + st.R);
                }
            }
        }
        if (s.Lo[0] <= s.Hi[0]) {
            Res.push_back(s);
        }
    }
}

std::vector<TQvElement*> TConsoleFit::CncSpacers(TModelQv& Model, const TQvAdaptation& A,
                                                 bool Laid) {
    std::vector<TQvElement*> res;
    if (!A.CncBasis() || A.CncBasis()->Name().empty()) {
        return res;
    }
    const std::string& base = A.CncBasis()->Name();
    const std::string prefix = base + "-";
    TQvContainer& kons = Model.Konsolen();
    for (int i = 0; i < kons.Count(); ++i) {
        TQvElement* e = kons.GetElement(i);
        if (e && !e->IsContainer() && e->Name().starts_with(prefix) &&
            !TBaseCarrier::LaidForAnother(base, e->Name(), A.Name()) &&
            (Laid || TBaseCarrier::Spacer(base, e->Name())) && TKonsolenPruefung::TakesPart(*e)) {
            e->MakeValid();
            res.push_back(e);
        }
    }
    return res;
}

TConsoleFit::TFault TConsoleFit::OwnConsoleHit(const TSolids& Parts, const TSolids& Console) {
    const TEpsOrientationScope eps(ContactAllowance);
    for (const TSolid& s : Parts) {
        const auto* screw = dynamic_cast<const TQvSchraube*>(s.E);
        for (const TSolid& o : Console) {
            if (dynamic_cast<TQvQuader*>(o.E) && BoxesOverlap(s, o) &&
                (screw ? ScrewEntersCuboid(*screw, *o.E) : s.E->Collision(o.E))) {
                s.E->SetTag(tgHasCollision);
                o.E->SetTag(tgHasCollision);
                return {TWhat::OwnConsole, s.E, o.E};
            }
        }
    }
    return {};
}

TConsoleFit::TFault TConsoleFit::OtherPartsHit(const TSolids& Parts, const TSolids& Others) {
    const TEpsOrientationScope eps(TCollisionChecker::CheckEps);
    for (const TSolid& s : Parts) {
        for (const TSolid& o : Others) {
            if (BoxesOverlap(s, o) && s.E->Collision(o.E)) {
                return {TWhat::Other, s.E, o.E};
            }
        }
    }
    return {};
}

TConsoleFit::TFault TConsoleFit::Check(const TQvAdaptation& A, const TSolids& Console,
                                       const TSolids& Placed, const TSolids& All,
                                       const TSolids& Others) {
    if (TQvElement* hit = WorkpieceHit(A, Console, Placed)) {
        return {TWhat::Workpiece, hit, nullptr};
    }
    if (TFault f = OwnConsoleHit(All, Console)) {
        return f;
    }
    if (TFault f = OtherPartsHit(Placed, Others)) {
        return f;
    }
    TFault f = OtherPartsHit(Console, Others);
    if (f) {
        f.What = TWhat::ConsoleOther;
    }
    return f;
}

std::string TConsoleFit::Text(const TQvAdaptation& A, const TFault& F) {
    switch (F.What) {
    case TWhat::Workpiece:
        // the clamp stands at the contact whatever console is taken
        if (InClamp(*F.Part, A)) {
            return TranslateFormat("Adaption %s: Spanner kollidiert mit dem Werkstück (%s)",
                                   {A.Name(), PartNameOf(*F.Part, A)});
        }
        if (const double reach = StopReachBeyondFace(*F.Part, A); reach > ContactAllowance) {
            return TranslateFormat(
                "Adaption %s: Anschlag %s ragt %s mm über seine Anlage "
                "hinaus ins Werkstück",
                {A.Name(), PartNameOf(*F.Part, A), FloatToStrDec3(std::round(reach * 10) / 10)});
        }
        return TranslateFormat("Adaption %s: Konsole kollidiert mit dem Werkstück (%s)",
                               {A.Name(), PartNameOf(*F.Part, A)});
    case TWhat::OwnConsole:
        return TranslateFormat("Adaption %s: %s kollidiert mit der eigenen Konsole (%s)",
                               {A.Name(), PartNameOf(*F.Part, A), NameOf(*F.With)});
    case TWhat::Other:
        return TranslateFormat("Adaption %s: %s kollidiert mit %s",
                               {A.Name(), PartNameOf(*F.Part, A), PartName(*F.With)});
    case TWhat::ConsoleOther:
        return TranslateFormat("Adaption %s: Konsole kollidiert mit %s",
                               {A.Name(), PartName(*F.With)});
    case TWhat::None:
        break;
    }
    return {};
}

namespace {

class TCheck {
public:
    explicit TCheck(TModelQv& Model) : FModel(Model), FWorkpiece(Model), FFit(FWorkpiece) {}

    std::vector<TKonsolenMangel> Execute(std::vector<TKonsolenMangel>* Notes) {
        TQvList<TQvAdaptation> adas;
        adas.AddFrom(FModel.Adaptionen(), true);
        // An adaptation the creator left short is named already; its console and parts in the
        // way of another would make that one fail as well.
        for (TQvAdaptation* a : adas) {
            if (a->Failed()) {
                FLeftShort.push_back(a);
                for (TQvElement* g : ConsoleGroups(*a)) {
                    FLeftShort.push_back(g);
                }
                // and the block a machine base's plate carries for it
                for (TQvElement* e : TBaseCarrier::LaidFor(FModel, a->Name())) {
                    FLeftShort.push_back(e);
                }
            }
        }
        // a carried rest after its carrier, whose console it needs
        for (const bool carried : {false, true}) {
            for (TQvAdaptation* a : adas) {
                if (TBaseModel::TAdaptation::AktivOf(a->AdaObj()) && !a->OnlyAda() &&
                    a->Carrier().empty() != carried) {
                    CheckAdaptation(*a);
                    FChecked.push_back(a);
                }
            }
        }
        CheckFrame();
        for (TQvAdaptation* a : adas) {
            if (a->Failed()) {
                for (TQvElement* g : ConsoleGroups(*a)) {
                    HideFailedConsole(*g);
                }
            }
        }
        std::stable_sort(FFaults.begin(), FFaults.end(),
                         [&](const TKonsolenMangel& L, const TKonsolenMangel& R) {
                             return Position(adas, L.Adaptation) < Position(adas, R.Adaptation);
                         });
        if (Notes) {
            Notes->insert(Notes->end(), FNotes.begin(), FNotes.end());
        }
        return std::move(FFaults);
    }

private:
    // The console groups built for A: one per frame connector.
    std::vector<TQvElement*> ConsoleGroups(TQvAdaptation& A) const {
        std::vector<TQvElement*> res;
        TQvContainer& kons = FModel.Konsolen();
        for (int i = 0; i < kons.Count(); ++i) {
            TQvElement* g = kons.GetElement(i);
            auto* ref = dynamic_cast<TQvAdaReferenceGroup*>(g);
            if (g && ((ref && ref->RefAda() == &A) || g->Name() == A.Name())) {
                res.push_back(g);
            }
        }
        return res;
    }

    void CheckAdaptation(TQvAdaptation& A) {
        // A point no console can reach gets its reason, which the creator's message lacks; a
        // console that reached one all the same stands in the rail or below the base.
        const std::string why = OutOfReach(A);
        if (!why.empty()) {
            Fault(A, why);
        }
        // The console creator left it short and said so; the build's status follows it.
        if (A.Failed()) {
            MarkWhatStoppedIt(A);
            FFaults.push_back(
                {A.Name(), NamingFrame(FModel, A.Name(),
                                       TranslateFormat("Adaption %s: keine Konsole", {A.Name()}))});
            return;
        }
        if (!A.Carrier().empty()) {
            CheckCarried(A);
            return;
        }
        std::vector<TQvElement*> groups = ConsoleGroups(A);
        TSolids own;
        for (TQvElement* g : groups) {
            AddSolids(*g, own);
        }
        for (TQvElement* q : TConsoleFit::CncSpacers(FModel, A)) {
            groups.push_back(q);
            own.push_back({q, q->MinVector(), q->MaxVector()});
        }
        // A console of no length stands the adaptation on the dock it touches; its parts are
        // checked all the same.
        if (own.empty() && !StandsOnADock(groups)) {
            Fault(A, TranslateFormat("Adaption %s: keine Konsole", {A.Name()}));
            return;
        }
        TSolids parts;
        AddSolids(A, parts);
        if (A.ClampTurn() != 0 && !A.ClampTurnedFrom().empty()) {
            Note(A, TranslateFormat("Spanner der Adaption %s um %s° gedreht (Sp.-Rot. %s), "
                                    "er stand in Adaption %s",
                                    {A.Name(), IntToStr(A.ClampTurn()),
                                     IntToStr(A.AdaObj()->RotSpanner), A.ClampTurnedFrom()}));
        } else if (A.ClampTurn() != 0) {
            Note(A, TranslateFormat(
                        "Spanner der Adaption %s um %s° gedreht (Sp.-Rot. %s), "
                        "er lief ins Werkstück",
                        {A.Name(), IntToStr(A.ClampTurn()), IntToStr(A.AdaObj()->RotSpanner)}));
        }
        // a piece the designer did not choose, which the bill lists all the same
        if (A.AdaObj() && A.AdaObj()->Pass == psNone &&
            std::any_of(parts.begin(), parts.end(),
                        [&](const TSolid& S) { return ContactOf(*S.E, A) == TContact::Cut; })) {
            Note(A, TranslateFormat("Passstück eingesetzt: Adaption %s ('kein Passstück' "
                                    "gewählt) nimmt damit ihren Rasterversatz auf",
                                    {A.Name()}));
        }
        for (const TSolid& s : parts) {
            if (TQvOccElement* rest = MachinableRest(*s.E, A); rest && rest->Machined()) {
                // no fault: not said as the faults are, "Adaption ...:"
                Note(A, TranslateFormat("Auflage %s der Adaption %s an die Bauteilfläche "
                                        "angearbeitet",
                                        {NameOf(*rest), A.Name()}));
            }
        }
        TSolids tested = parts;
        TConsoleFit::AddFittingPieces(A, tested);
        if (TQvElement* hit = FFit.WorkpieceHit(A, own, tested)) {
            Mark(PartOf(*hit, A));
            Fault(A, TConsoleFit::Text(A, {TConsoleFit::TWhat::Workpiece, hit, nullptr}));
        }
        if (TQvElement* other = PartHit(A, groups, own)) {
            Fault(A, TConsoleFit::Text(A, {TConsoleFit::TWhat::ConsoleOther, nullptr, other}));
        }
        // Two rests whose contacts stand in each other are served by no console.
        if (const TConsoleFit::TFault f = TConsoleFit::OtherPartsHit(parts, CheckedBefore(A))) {
            const TQvAdaptation* o = TQvAdaptation::FindAssociatedParent(f.With);
            std::string text = TConsoleFit::Text(A, f);
            if (o && A.Unpaired() == o->Name()) {
                text +=
                    " " + TranslateFormat("(keine Trägerplatte für beide: %s)", {A.UnpairedWhy()});
            }
            Mark(PartOf(*f.Part, A));
            Fault(A, text);
        }
        TSolids held = parts;
        TConsoleFit::AddScrews(A, held);
        if (const TConsoleFit::TFault f = TConsoleFit::OwnConsoleHit(held, own)) {
            Mark(PartOf(*f.Part, A));
            Mark(*f.With);
            Fault(A, TConsoleFit::Text(A, f));
        }
    }

    // The console a refused search left standing: the part that stopped it is drawn marked, as
    // a fault found here is; the search has said why already.
    void MarkWhatStoppedIt(TQvAdaptation& A) {
        TSolids own;
        for (TQvElement* g : ConsoleGroups(A)) {
            AddSolids(*g, own);
        }
        TSolids parts;
        AddSolids(A, parts);
        TConsoleFit::AddFittingPieces(A, parts);
        TSolids held = parts;
        TConsoleFit::AddScrews(A, held);
        if (TQvElement* hit = FFit.WorkpieceHit(A, own, parts)) {
            Mark(PartOf(*hit, A));
        } else if (const TConsoleFit::TFault f = TConsoleFit::OwnConsoleHit(held, own)) {
            Mark(PartOf(*f.Part, A));
            Mark(*f.With);
        }
    }

    // The frame stands clear of the workpiece as well: a workpiece placed through a rail or a
    // post would be built on without a word.
    void CheckFrame() {
        TSolids frame;
        AddSolids(FModel.Rahmen(), frame);
        if (TQvElement* hit = FFit.SolidsHit(frame)) {
            const std::string text =
                TranslateFormat("Rahmen: %s kollidiert mit dem Werkstück", {Info(*hit)});
            BuilderMessages().Add(text);
            TBuilderLogTicket::CreateAndSend(lcError, text);
            FFaults.push_back({"", text});
        }
    }

    // A rest that stands on another's console: its parts clear of the workpiece, bar the
    // contact they are made for, and of every part but the plate it stands on beside its
    // carrier's contact and what carries them (the two were kept apart in plan when it was
    // carried); the carrier's clamp counts as any other part.
    void CheckCarried(TQvAdaptation& A) {
        TSolids parts;
        AddSolids(A, parts);
        TSolids tested = parts;
        TConsoleFit::AddFittingPieces(A, tested);
        if (TQvElement* hit = FFit.WorkpieceHit(A, {}, tested)) {
            Mark(PartOf(*hit, A));
            Fault(A, TConsoleFit::Text(A, {TConsoleFit::TWhat::Workpiece, hit, nullptr}));
        }
        std::vector<TQvElement*> carrier;
        TQvList<TQvAdaptation> adas;
        adas.AddFrom(FModel.Adaptionen(), true);
        for (TQvAdaptation* a : adas) {
            if (a->Name() == A.Carrier()) {
                if (a->Failed()) {
                    // its own fault is its carrier's, which is named too
                    Fault(A, TranslateFormat("Adaption %s: keine Konsole (sie steht auf der "
                                             "Trägerplatte von Adaption %s, die keine hat)",
                                             {A.Name(), a->Name()}));
                    return;
                }
                for (int i = 0; i < a->Count(); ++i) {
                    if (TQvElement* e = a->GetElement(i); e && TAnlagenTraeger::Carries(*e, *a)) {
                        carrier.push_back(e);
                    }
                }
            }
        }
        if (TQvElement* other = PartHit(A, carrier, parts)) {
            Fault(A, TConsoleFit::Text(A, {TConsoleFit::TWhat::ConsoleOther, nullptr, other}));
        }
    }

    static std::ptrdiff_t Position(const TQvList<TQvAdaptation>& Adas, const std::string& Name) {
        const auto it = std::find_if(Adas.begin(), Adas.end(),
                                     [&](const TQvAdaptation* A) { return A->Name() == Name; });
        return it - Adas.begin();
    }

    // Why no console can reach A's point, or nothing where one might.
    std::string OutOfReach(TQvAdaptation& A) {
        TBaseModel::TAdaptation* rec = A.AdaObj();
        if (!rec) {
            return {};
        }
        const TVector3D p{{rec->XVal(), rec->YVal(), rec->ZVal()}};
        TVector3D lo, hi;
        if (!FrameBox(FModel, lo, hi)) {
            return {};
        }
        if (TQvElement* rail = TKonsolenPruefung::FramePartAt(FModel, p)) {
            return TranslateFormat("Adaption %s: der Punkt liegt im Rahmen (%s)",
                                   {A.Name(), Info(*rail)});
        }
        if (p[2] < lo[2]) {
            return TranslateFormat("Adaption %s: der Punkt liegt unter dem Rahmen", {A.Name()});
        }
        if (const double d = TKonsolenPruefung::DistanceBeyondReach(FModel, p); d > 0) {
            return TranslateFormat(
                "Adaption %s: der Punkt liegt außerhalb der Reichweite der Konsolen (%s mm vom "
                "Rahmen)",
                {A.Name(), FloatToStrDec3(std::round(d))});
        }
        return {};
    }

    static bool StandsOnADock(const std::vector<TQvElement*>& Groups) {
        for (TQvElement* g : Groups) {
            TQvList<TQvFrameDestinator> fd;
            fd.AddFrom(*g, true);
            if (!fd.empty()) {
                return true;
            }
        }
        return false;
    }

    // The first solid of the fixture, outside A and its console, that one of Own runs into.
    TQvElement* PartHit(TQvAdaptation& A, const std::vector<TQvElement*>& Groups,
                        const TSolids& Own) const {
        TSolids others;
        // Struts are fastened onto the consoles they brace: their volumes meet by design.
        auto mine = [&](TQvElement* E) {
            for (TQvElement* p = E; p; p = p->Parent()) {
                if (p == &A || p == &FModel.StrebenStd() || p == &FModel.StrebenUni() ||
                    std::find(Groups.begin(), Groups.end(), p) != Groups.end() ||
                    std::find(FLeftShort.begin(), FLeftShort.end(), p) != FLeftShort.end()) {
                    return true;
                }
            }
            return false;
        };
        for (TQvContainer* root : {&FModel.Aufbau(), &FModel.Adaptionen()}) {
            TSolids all;
            AddSolids(*root, all);
            for (const TSolid& s : all) {
                if (!mine(s.E)) {
                    others.push_back(s);
                }
            }
        }
        const TEpsOrientationScope eps(TCollisionChecker::CheckEps);
        for (const TSolid& s : Own) {
            for (const TSolid& o : others) {
                if (BoxesOverlap(s, o) && s.E->Collision(o.E)) {
                    s.E->SetTag(tgHasCollision);
                    o.E->SetTag(tgHasCollision);
                    return o.E;
                }
            }
        }
        return nullptr;
    }

    // The parts of the adaptations checked before, bar those A carries on its plate: of two
    // the later one is named. Fitting pieces and tuning blocks count with their blanks, as
    // they are built and exported.
    TSolids CheckedBefore(TQvAdaptation& A) const {
        TSolids all, others;
        AddSolids(FModel.Adaptionen(), all);
        for (const TSolid& s : all) {
            const TQvAdaptation* a = TQvAdaptation::FindAssociatedParent(s.E);
            if (a && !TAnlagenTraeger::Paired(*a, A) &&
                std::find(FChecked.begin(), FChecked.end(), a) != FChecked.end() &&
                std::find(FLeftShort.begin(), FLeftShort.end(), a) == FLeftShort.end()) {
                others.push_back(s);
            }
        }
        return others;
    }

    // The part of the failed adaptation that a fault names is drawn marked (the view's faulty
    // colour), with all it holds, so that the designer sees where it stands, also when its
    // console is hidden (tgHasError); the next build of the adaptation makes it anew. Another
    // adaptation's part is left as it is: it is not built again.
    static void Mark(const TQvElement& Part) {
        auto& e = const_cast<TQvElement&>(Part);
        const auto mark = [](TQvElement& E) {
            E.SetTag(tgHasCollision);
            E.SetTag(tgHasError);
        };
        mark(e);
        if (auto* c = dynamic_cast<TQvContainer*>(&e)) {
            c->ForEachElementDo(mark, true);
        }
    }

    // A failed console stands where the search gave up, often far off the fixture: none of it
    // is shown or exported, but for the marked part, which the view draws all the same.
    static void HideFailedConsole(TQvElement& Group) {
        auto* c = dynamic_cast<TQvContainer*>(&Group);
        if (!c) {
            Group.SetTag(tgUnsichtbar);
            return;
        }
        c->ForEachElementDo(
            [](TQvElement& E) {
                if (E.IsContainer()) {
                    return;
                }
                // a colliding part, however found, stays in sight
                if (E.Tagged(tgHasCollision)) {
                    E.SetTag(tgHasError);
                }
                E.SetTag(tgUnsichtbar);
            },
            true);
    }

    // what the build did to the design's parts: said in the information list
    void Note(const TQvAdaptation& A, const std::string& Text) {
        FNotes.push_back({A.Name(), NamingFrame(FModel, A.Name(), Text)});
    }

    void Fault(TQvAdaptation& A, const std::string& Text) {
        const std::string text = NamingFrame(FModel, A.Name(), Text);
        BuilderMessages().Add(text);
        TBuilderLogTicket::CreateAndSend(lcError, text);
        A.SetStatus(astErrorExternal);
        FFaults.push_back({A.Name(), text});
    }

    TModelQv& FModel;
    TWorkpieceFaces FWorkpiece;
    TConsoleFit FFit;
    std::vector<TKonsolenMangel> FFaults, FNotes;
    std::vector<TQvElement*> FLeftShort;
    std::vector<const TQvAdaptation*> FChecked;
};
} // namespace

double TKonsolenPruefung::DistanceBeyondReach(TModelQv& Model, const TVector3D& P) {
    TVector3D lo, hi;
    if (!FrameBox(Model, lo, hi)) {
        return 0;
    }
    double d2 = 0;
    for (int k = 0; k < 3; ++k) {
        const double d = std::max({lo[k] - P[k], 0.0, P[k] - hi[k]});
        d2 += d * d;
    }
    const double d = std::sqrt(d2);
    return d > KitReach ? d : 0;
}

TQvElement* TKonsolenPruefung::FramePartAt(TModelQv& Model, const TVector3D& P) {
    TSolids frame;
    AddSolids(Model.Rahmen(), frame);
    for (const TSolid& f : frame) {
        for (const auto& item : f.E->VolumeList()) {
            if (item->ContainsPoint(P)) {
                return f.E;
            }
        }
    }
    return nullptr;
}

// The console search marks the parts of the adaptation it builds for (tgTempNoCollision), so
// that its console may pass through them; against the workpiece, which the build tests while
// they are marked, they count all the same (Marked).
bool TKonsolenPruefung::TakesPart(const TQvElement& E, bool Marked) {
    return !E.IsContainer() && !E.IsDummy() &&
           !E.Tagged(TQvTagSet{tgNoVolume, tgUnsichtbar, tgNoCollision}) &&
           (Marked || !E.Tagged(tgTempNoCollision));
}

TWorkpieceFaces::TWorkpieceFaces(TModelQv& Model) : FModel(Model) {}

TWorkpieceFaces::~TWorkpieceFaces() = default;

const TTopoDS_Shape* TWorkpieceFaces::Exact(const TFaceData& FD) {
    auto [it, fresh] = FExact.try_emplace(&FD);
    if (fresh) {
        it->second = FD.ExactShape();
    }
    return it->second.get();
}

bool TWorkpieceFaces::NearFace(const TFaceData& FD, const TVector3D& Lo, const TVector3D& Hi) {
    auto [it, fresh] = FBoxes.try_emplace(&FD);
    if (fresh) {
        TVector3D lo{{1e30, 1e30, 1e30}}, hi{{-1e30, -1e30, -1e30}};
        for (const auto& face : FD.TessFaces()) {
            for (const auto& fan : face->TriaFanList()) {
                TFaceData::ForEachTriangle(
                    *face, *fan, [&](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
                        for (const TVector3D* v : {&A, &B, &C}) {
                            for (int k = 0; k < 3; ++k) {
                                lo[k] = std::min(lo[k], (*v)[k]);
                                hi[k] = std::max(hi[k], (*v)[k]);
                            }
                        }
                    });
            }
        }
        it->second = {lo, hi};
    }
    const auto& [lo, hi] = it->second;
    for (int k = 0; k < 3; ++k) {
        if (Lo[k] > hi[k] + 1e-6 || Hi[k] < lo[k] - 1e-6) {
            return false;
        }
    }
    return true;
}

std::string TWorkpieceFaces::Signature() {
    std::string res;
    for (TFaceData* fd : Faces()) {
        const std::string file = fd->Props() ? fd->Props()->FileName() : std::string();
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        const auto time = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
        res += file + '\n' + std::to_string(ec ? 0 : size) + ' ' + std::to_string(ec ? 0 : time) +
               '\n';
    }
    return res;
}

namespace {
constexpr int IndexedTriangles = 10000;

int TriangleCount(const TFaceData& FD) {
    int n = 0;
    for (const auto& face : FD.TessFaces()) {
        for (const auto& fan : face->TriaFanList()) {
            TFaceData::ForEachTriangle(
                *face, *fan, [&n](const TVector3D&, const TVector3D&, const TVector3D&) { ++n; });
        }
    }
    return n;
}
} // namespace

TFaceDataList& TWorkpieceFaces::Faces() {
    if (!FFaces) {
        // the window's load, when it has one
        FFaces = std::make_unique<TFaceDataList>(true, true);
        TBaseModel* b = FModel.BaseModel();
        for (int i = 0; b && i < b->FacePropList.Count(); ++i) {
            // A file that cannot be read is the face data window's to report.
            if (TFaceData* fd = FFaces->FindOrCreate(&b->FacePropList.Items(i))) {
                fd->Obj().TryValidateTess();
                // every test of a part would look at each of a large mesh's triangles
                if (TriangleCount(*fd) >= IndexedTriangles) {
                    FIndexes.push_back(std::make_unique<TFaceCollisionChecker::TIndexScope>(*fd));
                }
            }
        }
    }
    return *FFaces;
}

namespace {
std::vector<TQvElement*> PressurePieces(const TQvList<TQvElement>& All) {
    std::vector<TQvElement*> res;
    for (TQvElement* e : All) {
        if (IsPressurePiece(*e)) {
            res.push_back(e);
        }
    }
    return res;
}

// Whether what Piece carries, the clamp above all, stays wholly out of the workpiece.
bool CarriedClear(TQvElement& Piece, const TQvList<TQvElement>& All, TWorkpieceFaces& Workpiece) {
    const TFaceDataList& Faces = Workpiece.Faces();
    for (TQvElement* e : All) {
        if (e != &Piece && e->IsStackDescendantOf(&Piece) && !IsPressurePiece(*e) &&
            EntersWorkpiece(*e, Faces, 0)) {
            return false;
        }
    }
    return true;
}

// What of Piece and what it carries stands in Others, the other adaptations' parts, as the
// closing check tests parts against parts; none without Others.
TConsoleFit::TFault OthersHit(TQvElement& Piece, TQvAdaptation& A, const TSolids* Others) {
    if (!Others || Others->empty()) {
        return {};
    }
    TSolids parts, branch;
    TConsoleFit::AddSolids(A, parts);
    for (const TSolid& s : parts) {
        if (s.E == &Piece || s.E->IsDescendantOf(&Piece) || s.E->IsStackDescendantOf(&Piece)) {
            branch.push_back(s);
        }
    }
    return TConsoleFit::OtherPartsHit(branch, *Others);
}

bool ClearOfOthers(TQvElement& Piece, TQvAdaptation& A, const TSolids* Others) {
    return !OthersHit(Piece, A, Others);
}

// Whether Piece stays out of the workpiece bar its contact, and what it carries wholly, and
// both out of Others: the cheap tests before the kernel's cuts of the piece.
bool Clear(TQvElement& Piece, const TQvList<TQvElement>& All, TWorkpieceFaces& Workpiece,
           TQvAdaptation& A, const TSolids* Others) {
    return CarriedClear(Piece, All, Workpiece) && ClearOfOthers(Piece, A, Others) &&
           !PieceEntersWorkpiece(Piece, Workpiece);
}

// Piece placed by Offset before its own offsets Seq, and A built anew; no offset puts it back.
void OffsetPiece(TQvAdaptation& A, TQvElement& Piece, const std::string& Seq,
                 const std::string& Offset) {
    Piece.SetStackOffsSeq(Offset.empty() ? Seq : Trim(Offset + " " + Seq));
    A.StackRebuild();
}

// Piece, running into the workpiece, moved along its length as the clamp's X offset moves it to
// the nearest place where it is clear, a quarter raster at a time up to a raster and a half:
// the shift, or empty with the piece left where it was.
std::string MoveClear(TQvAdaptation& A, TQvElement& Piece, const TQvList<TQvElement>& All,
                      TWorkpieceFaces& Workpiece, const TSolids* Others = nullptr) {
    const std::string seq = Piece.StackOffsSeq();
    for (int k = 1; k <= 6; ++k) {
        for (const int sign : {-1, 1}) {
            const std::string shift = "X" + FloatToStrDec3(sign * 6.25 * k);
            OffsetPiece(A, Piece, seq, shift);
            if (Clear(Piece, All, Workpiece, A, Others)) {
                return shift;
            }
        }
    }
    OffsetPiece(A, Piece, seq, "");
    return {};
}

// Piece, bearing on a curved sheet with its box where the sheet rises under it within the
// contact's tolerance, lifted along its height, as the clamp's Z offset lifts it, until it only
// touches the sheet's highest point under it: the lift, or empty where it stays.
std::string LiftOntoWorkpiece(TQvAdaptation& A, TQvElement& Piece, TWorkpieceFaces& Workpiece) {
    TSolids solids;
    AddSolids(Piece, solids, true);
    const auto shares = [&] { return SolidsEnterWorkpiece(solids, Workpiece, 0); };
    if (!shares()) {
        return {};
    }
    const std::string seq = Piece.StackOffsSeq();
    for (int k = 1; k * LiftStep <= ContactAllowance + 1e-9; ++k) {
        const std::string lift = "Z" + FloatToStrDec3(k * LiftStep);
        OffsetPiece(A, Piece, seq, lift);
        if (!shares()) {
            return lift;
        }
    }
    OffsetPiece(A, Piece, seq, "");
    return {};
}

// The turns of a clamp that the design's clamp rotation takes, the smallest first.
constexpr int TurnStep = 5;
} // namespace

bool TKonsolenPruefung::MovePressurePiecesOffWorkpiece(TQvAdaptation& A,
                                                       TWorkpieceFaces& Workpiece) {
    TQvList<TQvElement> all;
    all.AddFrom(A, true);
    const std::vector<TQvElement*> pieces = PressurePieces(all);
    if (pieces.empty() || Workpiece.Faces().Count() == 0) {
        return false;
    }
    bool moved = false;
    for (TQvElement* p : pieces) {
        // A clamp's body in the workpiece with its piece clear is turned before the build.
        if (!PieceEntersWorkpiece(*p, Workpiece)) {
            continue;
        }
        if (const std::string shift = MoveClear(A, *p, all, Workpiece); !shift.empty()) {
            moved = true;
            if (GlobalLoggerExists()) {
                GlobalLogger().Info("%s: Druckstück um %s verschoben, es lief ins Werkstück",
                                    {A.Name(), shift});
            }
        }
    }
    for (TQvElement* p : pieces) {
        if (const std::string lift = LiftOntoWorkpiece(A, *p, Workpiece); !lift.empty()) {
            moved = true;
            if (GlobalLoggerExists()) {
                GlobalLogger().Info("%s: Druckstück um %s angehoben, es lag im Werkstück",
                                    {A.Name(), lift});
            }
        }
    }
    return moved;
}

int TKonsolenPruefung::TurnClampOffWorkpiece(TQvAdaptation& A, TWorkpieceFaces& Workpiece) {
    TBaseModel::TAdaptation* rec = A.AdaObj();
    A.SetClampTurn(0);
    // The designer's own console list is his to turn, and a fixed adaptation is not built.
    if (!rec || rec->IsRovedid || rec->Fixed() || rec->Spanner != AdaptationObjects::clKnieh ||
        Workpiece.Faces().Count() == 0) {
        return 0;
    }
    TQvList<TQvElement> all;
    all.AddFrom(A, true);
    const std::vector<TQvElement*> pieces = PressurePieces(all);
    if (pieces.size() != 1) {
        return 0;
    }
    TQvElement& piece = *pieces.front();
    const std::string seq = piece.StackOffsSeq();
    // The other adaptations' parts as they stand at their contacts, the clamps turned before
    // this one with them: a turn that frees the clamp of the workpiece only to put it into a
    // neighbour's rest is refused by the closing check.
    TSolids others;
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(Workpiece.Model().Adaptionen(), true);
    for (TQvAdaptation* a : adas) {
        if (a != &A && TBaseModel::TAdaptation::AktivOf(a->AdaObj()) && !a->OnlyAda()) {
            AddSolids(*a, others);
        }
    }
    // Turned about the contact's normal, as the clamp rotation turns it, and moved along its
    // length where that frees it, as the build moves it once the console stands. Each turn's
    // own test is made once: the kernel's cuts against the workpiece's faces are the cost of
    // the search, and moving is tried at a turn only where the piece itself enters.
    std::map<int, bool> enters;
    const auto turned = [&](int Turn) {
        OffsetPiece(A, piece, seq, Turn == 0 ? "" : "RZ" + std::to_string(Turn));
    };
    const auto clearAt = [&](int Turn) {
        turned(Turn);
        if (!CarriedClear(piece, all, Workpiece) || !ClearOfOthers(piece, A, &others)) {
            return false;
        }
        const bool in = PieceEntersWorkpiece(piece, Workpiece);
        enters[Turn] = in;
        return !in;
    };
    const auto movedClearAt = [&](int Turn) {
        const auto known = enters.find(Turn);
        if (known != enters.end() && !known->second) {
            return false;
        }
        turned(Turn);
        if (known == enters.end() && !PieceEntersWorkpiece(piece, Workpiece)) {
            return false;
        }
        return !MoveClear(A, piece, all, Workpiece, &others).empty();
    };
    // where the clamp as set stands clear of the workpiece, the neighbour it stands in
    turned(0);
    const TQvAdaptation* inWay = nullptr;
    if (CarriedClear(piece, all, Workpiece)) {
        if (const TConsoleFit::TFault f = OthersHit(piece, A, &others);
            f && !PieceEntersWorkpiece(piece, Workpiece)) {
            inWay = TQvAdaptation::FindAssociatedParent(f.With);
        }
    }
    int turn = 0;
    if (!clearAt(0) && !movedClearAt(0)) {
        // pressing right over the rest first, then moved along its length
        for (int i = 0; i < 2 && turn == 0; ++i) {
            for (int d = TurnStep; d <= 180 && turn == 0; d += TurnStep) {
                for (const int t : {d, -d}) {
                    if (t != -180 && (i == 0 ? clearAt(t) : movedClearAt(t))) {
                        turn = t;
                        break;
                    }
                }
            }
        }
    }
    // A clamp no turn frees of the workpiece is refused for it; standing in a neighbour's part
    // as well, it is turned out of that one's way, so that the neighbour is not refused with it.
    if (turn == 0) {
        turned(0);
        if (const TConsoleFit::TFault f = OthersHit(piece, A, &others)) {
            inWay = TQvAdaptation::FindAssociatedParent(f.With);
            for (int d = TurnStep; d <= 180 && turn == 0; d += TurnStep) {
                for (const int t : {d, -d}) {
                    turned(t);
                    if (t != -180 && ClearOfOthers(piece, A, &others)) {
                        turn = t;
                        break;
                    }
                }
            }
        }
    }
    OffsetPiece(A, piece, seq, "");
    if (turn == 0) {
        return 0;
    }
    // The design takes the turn, and the adaptation is built from its list anew: the part list,
    // the bill and the saved design show the clamp as it stands.
    const int before = rec->RotSpanner;
    rec->RotSpanner = ((before + turn) % 360 + 360) % 360;
    if (!TQvModelServices::StandardList(*rec)) {
        rec->RotSpanner = before;
        return 0;
    }
    A.Indicons().Assign(rec->StndSL);
    A.LoadFromStrings(A.Indicons());
    A.SetClampTurn(turn, inWay ? inWay->Name() : std::string());
    if (GlobalLoggerExists()) {
        if (!A.ClampTurnedFrom().empty()) {
            GlobalLogger().Info("%s: Spanner um %d° gedreht (Sp.-Rot. %d), er stand in %s",
                                {A.Name(), turn, rec->RotSpanner, A.ClampTurnedFrom()});
        } else {
            GlobalLogger().Info("%s: Spanner um %d° gedreht (Sp.-Rot. %d), er lief ins Werkstück",
                                {A.Name(), turn, rec->RotSpanner});
        }
    }
    return turn;
}

namespace {
// A face rest's point keeps a quarter of the face's half width from its edge, a line rest's a
// quarter of the ridge's half length from its end.
constexpr double RestHold = 0.75;

// The world axis (0 for X, 1 for Y) along which E's own axis K runs, -1 where it runs along
// neither: a part turned about the vertical by a right angle lies along the world's axes.
int WorldAxis(const TQvElement& E, int K) {
    const TVector3D o = TransformPoint3D(ZeroVector3D, E.TM());
    TVector3D u{};
    u[K] = 1;
    const TVector3D d = SubtractVector3D(TransformPoint3D(u, E.TM()), o);
    for (int w = 0; w < 2; ++w) {
        if (std::abs(std::abs(d[w]) - 1) < 1e-6) {
            return w;
        }
    }
    return -1;
}

// How far the rest may move off its contact along its own X and Y; false for a part that is no
// face or line rest made from its dimensions, or one that does not stand upright.
bool RestTravel(TQvElement& E, const TQvAdaptation& A, double& X, double& Y) {
    if (!MachinableRest(E, A) || WorldAxis(E, 0) < 0 || WorldAxis(E, 1) < 0) {
        return false;
    }
    const TVector3D o = TransformPoint3D(ZeroVector3D, E.TM());
    if (TransformPoint3D({0, 0, 1}, E.TM())[2] - o[2] < 1 - 1e-6) {
        return false;
    }
    if (dynamic_cast<const TQvOccDeltablock*>(&E)) {
        X = RestHold * E.Len() / 2;
        Y = 0;
    } else if (auto* c = dynamic_cast<const TQvOccCylinderCirc*>(&E)) {
        // the point within the round face whichever way the rest moves
        X = Y = RestHold * std::min(c->DiameterA(), c->DiameterB()) / 2 / std::sqrt(2.0);
    } else {
        X = RestHold * E.Len() / 2;
        Y = RestHold * E.Wid() / 2;
    }
    return true;
}

// What the rest stands on: the part hung on it whose top its foot meets.
TQvElement* RestCarrier(TQvElement& Rest, TQvAdaptation& A) {
    for (int i = 0; i < A.Count(); ++i) {
        TQvElement* e = A.GetElement(i);
        if (!e || e->StackRef() != &Rest ||
            !(dynamic_cast<TQvFrameConnector*>(e) || dynamic_cast<TQvCustomAbstimmblock*>(e) ||
              dynamic_cast<TQvCustomPassstueck*>(e))) {
            continue;
        }
        e->MakeValid();
        Rest.MakeValid();
        // a fitting piece's blank stands above its top until its solid is made
        const double top = e->MaxVector()[2], foot = Rest.MinVector()[2];
        if (std::abs(top - foot) < 0.01 ||
            (dynamic_cast<TQvCustomPassstueck*>(e) && foot > e->MinVector()[2] && foot < top)) {
            return e;
        }
    }
    return nullptr;
}

// The move along one axis that brings the foot Lo..Hi onto the carrier From..To: over its
// middle where the contact allows it (a rest screwed into the carrier's bores), else just far
// enough; none where the foot lies on it already or cannot be brought onto it.
double OntoCarrier(double Lo, double Hi, double From, double To, double Travel) {
    constexpr double Eps = 1e-3;
    if (Lo >= From - Eps && Hi <= To + Eps) {
        return 0;
    }
    const double middle = (From + To) / 2 - (Lo + Hi) / 2;
    if (std::abs(middle) <= Travel + Eps) {
        return middle;
    }
    if (Hi - Lo > To - From) {
        return 0;
    }
    const double least = Lo < From ? From - Lo : To - Hi;
    return std::abs(least) <= Travel + Eps ? least : 0;
}

// The move in plan that brings R's foot onto the plan From..To; false for a part that is no face
// or line rest that may move.
bool RestShift(TQvElement& R, const TQvAdaptation& A, const TVector3D& From, const TVector3D& To,
               TVector3D& Shift) {
    double travel[2] = {0, 0};
    if (!RestTravel(R, A, travel[0], travel[1])) {
        return false;
    }
    R.MakeValid();
    const TVector3D lo = R.MinVector(), hi = R.MaxVector();
    Shift = {};
    for (int k = 0; k < 2; ++k) {
        const int w = WorldAxis(R, k);
        Shift[w] = OntoCarrier(lo[w], hi[w], From[w], To[w], travel[k]);
    }
    return true;
}
} // namespace

bool TKonsolenPruefung::RestFitsOn(TQvElement& Rest, const TQvAdaptation& A, const TVector3D& Lo,
                                   const TVector3D& Hi) {
    TVector3D shift{};
    if (!RestShift(Rest, A, Lo, Hi, shift)) {
        return true;
    }
    constexpr double Eps = 1e-3;
    const TVector3D lo = Rest.MinVector(), hi = Rest.MaxVector();
    for (int k = 0; k < 2; ++k) {
        if (lo[k] + shift[k] < Lo[k] - Eps || hi[k] + shift[k] > Hi[k] + Eps) {
            return false;
        }
    }
    return true;
}

bool TKonsolenPruefung::CentreRestsOnCarriers(TQvAdaptation& A) {
    bool moved = false;
    for (int i = 0; i < A.Count(); ++i) {
        TQvElement* r = A.GetElement(i);
        TQvElement* carrier = r ? RestCarrier(*r, A) : nullptr;
        TVector3D shift{};
        if (!carrier || !RestShift(*r, A, carrier->MinVector(), carrier->MaxVector(), shift) ||
            (std::abs(shift[0]) < 1e-6 && std::abs(shift[1]) < 1e-6)) {
            continue;
        }
        // The rest's own point on its contact and the point its carrier hangs on move back by
        // the shift: the rest moves, what hangs under it does not.
        const TVector3D local = SubtractVector3D(TransformPoint3D(shift, r->TMI()),
                                                 TransformPoint3D(ZeroVector3D, r->TMI()));
        r->SetStackPlus(SubtractVector3D(r->StackPlus(), local));
        r->SetStackMinus(SubtractVector3D(r->StackMinus(), local));
        moved = true;
        if (GlobalLoggerExists()) {
            GlobalLogger().Info("%s: Auflage um %s auf ihren Träger gerückt",
                                {A.Name(), VectorToText3D(shift, "", false, 0, 3)});
        }
    }
    if (moved) {
        A.StackRebuild();
    }
    return moved;
}

bool TKonsolenPruefung::MachineRestsToWorkpiece(TQvAdaptation& A, TWorkpieceFaces& Workpiece) {
    bool machined = false;
    for (int i = 0; i < A.Count(); ++i) {
        TQvOccElement* r = A.GetElement(i) ? MachinableRest(*A.GetElement(i), A) : nullptr;
        if (!r) {
            continue;
        }
        // machined anew from the blank where it stands now
        r->DropMachinedSolid();
        r->MakeValid();
        TOccObject blank("blank");
        r->CreateWorkpieceShape(blank);
        if (!HasSolids(blank.Shape())) {
            continue;
        }
        blank.Move(r->TM());
        // The kernel's solids decide, not the tessellation: on a curved face its chords stand
        // off the face by as much as the rest's corners enter it.
        auto cut = CutByWorkpiece(blank, Workpiece);
        const double before = OccShapeVolume(*blank.Shape());
        const double after = cut && HasSolids(cut->Shape()) ? OccShapeVolume(*cut->Shape()) : 0;
        // A rest that only touches the face stays as it is; the face takes a rest's top off,
        // and one it cuts in two or eats away is no rest.
        if (before - after <= SharedVolume || after < before / 2 ||
            EnumerateSolids(*cut->Shape()).Count() != 1) {
            continue;
        }
        cut->Move(r->TMI());
        if (r->TakeMachinedSolid(*cut)) {
            r->NoteCutByWorkpiece(Workpiece.Signature());
            machined = true;
            if (GlobalLoggerExists()) {
                GlobalLogger().Info("Auflage %s der Adaption %s an die Bauteilfläche angearbeitet",
                                    {r->ArtNrOrDimStr(), A.Name()});
            }
        }
    }
    return machined;
}

std::vector<TKonsolenMangel> TKonsolenPruefung::Execute(TModelQv& Model,
                                                        std::vector<TKonsolenMangel>* Notes) {
    const TAufbauSwitches& sw = AufbauSwitches();
    if (sw.FrameOnly || sw.KeineKonsolen) {
        return {};
    }
    std::vector<TKonsolenMangel> res;
    for (TModelQv* m : Model.CreateModelList()) {
        std::vector<TKonsolenMangel> f = TCheck(*m).Execute(Notes);
        res.insert(res.end(), f.begin(), f.end());
    }
    return res;
}

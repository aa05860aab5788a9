// The check that closes a build: every active adaptation that stands on a console has one,
// and none of its console's solids runs into the workpiece or into a part that is not its own.
// A build that falls short says so instead of passing for complete.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FaceCollisionChecker.h"
#include "FaceData.h"
#include "ModelQv.h"
#include "SysGeom3D.h"

class TOccObject;
class TQvAdaptation;
class TTopoDS_Shape;

struct TKonsolenMangel {
    std::string Adaptation;
    // Translated, naming the adaptation and what is wrong.
    std::string Text;
};

// The workpiece's face files of a model, tessellated, read when first asked for.
class TWorkpieceFaces {
public:
    explicit TWorkpieceFaces(TModelQv& Model);
    ~TWorkpieceFaces();
    const TModelQv& Model() const { return FModel; }
    TModelQv& Model() { return FModel; }
    TFaceDataList& Faces();
    // The face's own shape (TFaceData::ExactShape), taken when first asked for.
    const TTopoDS_Shape* Exact(const TFaceData& FD);
    // Whether the box Lo..Hi meets the box of the face's tessellation: the cheap test before
    // the triangles' and the kernel's.
    bool NearFace(const TFaceData& FD, const TVector3D& Lo, const TVector3D& Hi);
    // The workpiece's files as they are now: names, sizes and times of change.
    std::string Signature();

private:
    TModelQv& FModel;
    std::unique_ptr<TFaceDataList> FFaces;
    // the large faces' triangles in trees, gone before the faces
    std::vector<std::unique_ptr<TFaceCollisionChecker::TIndexScope>> FIndexes;
    std::map<const TFaceData*, std::pair<TVector3D, TVector3D>> FBoxes;
    std::map<const TFaceData*, std::shared_ptr<const TTopoDS_Shape>> FExact;
};

// The tests the closing check makes of one adaptation: its console's solids and its parts
// against the workpiece, its parts against the cuboids of its own console and against the parts
// of the other adaptations. The console search makes them of every candidate it would take (a
// raster point its variators reach, a console variant), so that what the search takes the
// closing check passes.
class TConsoleFit {
public:
    struct TSolid {
        TQvElement* E = nullptr;
        TVector3D Lo{}, Hi{};
    };
    using TSolids = std::vector<TSolid>;
    enum class TWhat { None, Workpiece, OwnConsole, Other, ConsoleOther };
    struct TFault {
        TWhat What = TWhat::None;
        // The solid of the adaptation or its console at fault, and the cuboid or the other
        // adaptation's solid it runs into.
        TQvElement* Part = nullptr;
        TQvElement* With = nullptr;
        explicit operator bool() const { return What != TWhat::None; }
    };

    explicit TConsoleFit(TWorkpieceFaces& Workpiece) : FWorkpiece(Workpiece) {}
    TWorkpieceFaces& Workpiece() const { return FWorkpiece; }
    // The solids under Root the tests take (Root itself among them with Self); Marked as
    // TKonsolenPruefung::TakesPart takes it.
    static void AddSolids(TQvElement& Root, TSolids& Res, bool Marked = false, bool Self = false);
    // The fitting pieces under Root whose solids Res lacks, each standing for its blocks: until
    // it is machined a piece hides them.
    static void AddFittingPieces(TQvElement& Root, TSolids& Res);
    // The first of Solids that meets the workpiece: a solid touching it counts.
    TQvElement* SolidsHit(const TSolids& Solids);
    // The first of the console's solids and of Parts that runs into the workpiece beyond the
    // contact it is made for: a rest's ball by a contact's tolerance, a fitting piece as it is
    // machined, none wholly inside.
    TQvElement* WorkpieceHit(const TQvAdaptation& A, const TSolids& Console, const TSolids& Parts);
    // The screws under Root: they stand through the parts they hold, so no other test takes
    // them, but a screw beside a cuboid's bores stands in its solid.
    static void AddScrews(TQvElement& Root, TSolids& Res);
    // Whether a step of the screw reaches into the cuboid's box Box, placed by BoxTM and bored
    // on the raster R, by more than a contact's tolerance beside its bores.
    static bool ScrewEntersBox(const TQvSchraube& Screw, const TQvVolumeItem::TLocalBox& Box,
                               const TMatrix& BoxTM, double R);
    // On a CNC table the cuboids under A's slider: the console the slider's stroke cannot
    // take up, named after the slider, and the plate a shared slider carries with A's own block
    // on it; the blocks of the others on that plate are theirs. Without Laid only the cuboids
    // under the slider: the plate and the blocks on it move over their carrier after the search.
    static std::vector<TQvElement*> CncSpacers(TModelQv& Model, const TQvAdaptation& A,
                                               bool Laid = true);
    // The first part that runs into a cuboid of Console by more than the contact it stands on
    // allows; a screw of Parts by more than that beside the cuboid's bores.
    static TFault OwnConsoleHit(const TSolids& Parts, const TSolids& Console);
    // The first of Parts in one of Others.
    static TFault OtherPartsHit(const TSolids& Parts, const TSolids& Others);
    // In this order: the console and Placed against the workpiece, All against the console,
    // Placed and the console against Others: the first fault, none when the candidate passes.
    TFault Check(const TQvAdaptation& A, const TSolids& Console, const TSolids& Placed,
                 const TSolids& All, const TSolids& Others);
    // What the closing check says of the fault.
    static std::string Text(const TQvAdaptation& A, const TFault& F);

private:
    // Whether a volume of S has its middle inside the workpiece; S tagged so.
    bool Enclosed(const TSolid& S);

    TWorkpieceFaces& FWorkpiece;
};

class TKonsolenPruefung {
public:
    // Each fault goes to the builder log as an error and to the builder messages, and gives
    // its adaptation the status astErrorExternal; the faults in adaptation order.
    // Notes, when given, takes what the build did to the design's parts that the information
    // list names: a rest machined to the workpiece's face.
    static std::vector<TKonsolenMangel> Execute(TModelQv& Model,
                                                std::vector<TKonsolenMangel>* Notes = nullptr);
    // A pressure piece of A that runs into the workpiece is moved along its length, as the
    // clamp's X offset moves it, to the nearest place where neither it nor what it carries
    // does; true when one moved. A clamp's body in the workpiece over a clear piece stays.
    static bool MovePressurePiecesOffWorkpiece(TQvAdaptation& A, TWorkpieceFaces& Workpiece);
    // A face or line rest of A made from its dimensions whose foot hangs over the edge of what
    // carries it (the console's top, a tuning block, a fitting piece) moves over its carrier, as
    // far as its contact still meets the point: a face rest along both axes, a line rest along
    // its ridge. What stands under it stays where it was. True when one moved.
    static bool CentreRestsOnCarriers(TQvAdaptation& A);
    // The frame's part whose volume holds P, null where P lies in free space (inside a box
    // frame's outer bounds too).
    static TQvElement* FramePartAt(TModelQv& Model, const TVector3D& P);
    // How far P lies from the box around the frame's parts where that is beyond the reach of
    // the kit's longest cuboid, so that no console can reach P; 0 where one might.
    static double DistanceBeyondReach(TModelQv& Model, const TVector3D& P);
    // Whether the collision tests take E: a part with a volume, not hidden; one the console
    // search marks as its adaptation's (tgTempNoCollision) only when Marked.
    static bool TakesPart(const TQvElement& E, bool Marked = false);
    // Whether Rest, moved so, can stand with its whole foot on the plan Lo..Hi; true for any
    // part that is no such rest.
    static bool RestFitsOn(TQvElement& Rest, const TQvAdaptation& A, const TVector3D& Lo,
                           const TVector3D& Hi);
    // A toggle clamp of A whose pressure piece or body runs into the workpiece, where the
    // piece's move along its length does not free them, is turned about the contact's normal
    // by the smallest turn that the clamp rotation takes and that frees both, pressing over the
    // rest where a turn does so: the design's clamp rotation takes the turn, its standard list
    // is written anew and A is built from it. The turn in degrees, 0 when none was made or none
    // helps.
    static int TurnClampOffWorkpiece(TQvAdaptation& A, TWorkpieceFaces& Workpiece);
    // A rest of A made from its dimensions that runs into the workpiece beyond a contact's
    // tolerance is machined to the face: the workpiece's solid is cut out of it, so that it
    // bears on the face over its area. A catalogue rest is not machined. True when one was.
    static bool MachineRestsToWorkpiece(TQvAdaptation& A, TWorkpieceFaces& Workpiece);
};

// The check that closes a build: every active adaptation that stands on a console has one,
// and none of its console's solids runs into the workpiece or into a part that is not its own.
// A build that falls short says so instead of passing for complete.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FaceData.h"
#include "ModelQv.h"

class TQvAdaptation;

struct TKonsolenMangel {
    std::string Adaptation;
    // Translated, naming the adaptation and what is wrong.
    std::string Text;
};

// The workpiece's face files of a model, tessellated, read when first asked for.
class TWorkpieceFaces {
public:
    explicit TWorkpieceFaces(TModelQv& Model) : FModel(Model) {}
    const TModelQv& Model() const { return FModel; }
    TFaceDataList& Faces();

private:
    TModelQv& FModel;
    std::unique_ptr<TFaceDataList> FFaces;
};

class TKonsolenPruefung {
public:
    // Each fault goes to the builder log as an error and to the builder messages, and gives
    // its adaptation the status astErrorExternal; the faults in adaptation order.
    static std::vector<TKonsolenMangel> Execute(TModelQv& Model);
    // A pressure piece of A that runs into the workpiece is moved along its length, as the
    // clamp's X offset moves it, to the nearest place where neither it nor what it carries
    // does; true when one moved. A clamp's body in the workpiece over a clear piece stays.
    static bool MovePressurePiecesOffWorkpiece(TQvAdaptation& A, TWorkpieceFaces& Workpiece);
};

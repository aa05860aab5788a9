// The frame builders of the machine-base systems (lever plates, CNC sliders, measuring-machine
// columns, robots, external frames). Each receives the frame size and the model; until a
// system's builder lands it adds nothing, so the rest of the build runs on an empty frame.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ModelQv.h"

class TQvDock;
class TQvDockList;
class TQvContainer;
class TQvElement;

void MkRahmenVjk(double X, double Y, double Z, TModelQv& Model);
void MkRahmenCnc(double X, double Y, double Z, TModelQv& Model);
void MkRahmenDea(double X, double Y, double Z, TModelQv& Model);

class TRahmenRobot {
public:
    TRahmenRobot() = delete;
    static void MkRahmen(double X, double Y, double Z, TModelQv& Model);
};

// FileName is absolute.
void ReadExternalFrame(const std::string& FileName, double X, double Y, double Z, TModelQv& Model);

// The dock whose centre is nearest to P, the first of equally near ones; null for no docks.
TQvDock* NearestDock(TQvDockList& Docks, const TVector3D& P);

// The name of an adaptation as the build's messages give it: every frame of a multi-frame design
// numbers its adaptations from Ada-01, so there the name carries its frame's design.
std::string AdaptationInFrame(const TModelCustom& Model, const std::string& Name);
// Text with its first mention of the adaptation Name said so.
std::string NamingFrame(const TModelCustom& Model, const std::string& Name,
                        const std::string& Text);
// The two clusters of L nearest to each other by Distance (of two clusters), not both with a
// fixed centre, the first of equally near pairs; false when there are none.
template <class TClusters, class TDistance>
bool NearestFreePair(const TClusters& L, TDistance Distance, std::size_t& I, std::size_t& J,
                     double& D) {
    bool found = false;
    for (std::size_t i = 0; i < L.size(); ++i) {
        for (std::size_t j = i + 1; j < L.size(); ++j) {
            if (L[i]->HasFixedCenter && L[j]->HasFixedCenter) {
                continue;
            }
            const double d = Distance(*L[i], *L[j]);
            if (!found || d < D) {
                found = true;
                D = d;
                I = i;
                J = j;
            }
        }
    }
    return found;
}

// Names joined for a message: "Ada-01a, Ada-02a".
std::string JoinNames(const std::vector<std::string>& Names);

// The faults a machine base's correction finds: each part tagged and its text said in the
// builder's first message log as found, and each text once as an error of the build, which
// the batch's exit code and the builder log follow; a slider or column in another, or beside
// its plate, is no fixture.
class TBaseFaults {
public:
    void Add(TQvElement& Part, const std::string& Text);
    // Two bases of a Kind ("Schlitten", "Säule") that meet, each with the adaptations it serves:
    // the designer lets one base carry both.
    void Meeting(TQvElement& Part, const std::string& Kind, const std::string& First,
                 const std::vector<std::string>& FirstAdas, const std::string& Second,
                 const std::vector<std::string>& SecondAdas);

private:
    std::vector<std::string> FSent;
};

// Several adaptations on one slider or column: a plate laid on the base's top carries each of
// them on a cuboid of its own up to its connector, the docking block of the cluster, since the
// base's adapter takes one console's foot. The parts go into the consoles' group, named after
// the base; none is laid when a connector stands too low for its cuboid.
class TBaseCarrier {
public:
    // How far below its lowest connector the base's top must end for plate and cuboid.
    static double Allowance(TQvProfile Profile);
    // Top: the base's top face, on which the plate lies; Profile: the consoles'; Names: the
    // adaptation of each block. The blocks laid, one for each docking block; none when nothing
    // was laid.
    static std::vector<TQvElement*> Lay(TModelQv& Model, const std::string& Base, TQvElement& Top,
                                        TQvProfile Profile, TQvContainer& Blocks,
                                        const std::vector<std::string>& Names);
    // Whether Part is one of the cuboids under the base's slide or column ("<base>-<n>").
    static bool Spacer(const std::string& Base, const std::string& Part);
    // Whether Part, one of the base's parts in the consoles' group, is laid for another
    // adaptation than Ada: its block or cuboid. The plate and the base's spacers serve all.
    static bool LaidForAnother(const std::string& Base, const std::string& Part,
                               const std::string& Ada);
    // The block and cuboid laid for Ada on any base's plate; none where Ada has no plate.
    static TQvElement::TObjectListX LaidFor(TModelQv& Model, const std::string& Ada);
};

// On a slide or column the base is put under the connectors where they stand: the half raster
// by which the editor sets a connector off its rest serves a frame's raster only. A connector
// whose docking block would stand in another's, in the base's plane, takes that offset to
// another side of its rest, or none, where its block then stands clear of all others; the
// blocks laid up to the connectors would otherwise stand in each other's way. The objects of
// Blocks are the adaptations' blocks, as the frame corrections receive them.
void SpreadConnectors(TStringList& Blocks);

// While it lives, the parts of adaptations left short and the blocks laid for them stand in no
// console's way (tgTempNoCollision), as they stand in none in the closing check.
class TLeftShortAside {
public:
    TLeftShortAside(TModelQv& Model, const std::vector<TQvAdaptation*>& Adas);
    ~TLeftShortAside();
    TLeftShortAside(const TLeftShortAside&) = delete;
    TLeftShortAside& operator=(const TLeftShortAside&) = delete;

private:
    std::vector<TQvElement*> FAside;
};

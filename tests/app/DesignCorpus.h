// What the two parts of the design corpus share: a design under its name, and a workpiece made by
// the kernel under its file name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GestalterSample.h"

class TOccObject;

namespace DesignCorpus {

// The dimension texts of the contacts and the toggle clamp most designs use.
namespace Dims {
inline const char* const Toggle = "50930";
inline const char* const Point = "K12 DA10 DB24 L50";
inline const char* const Face = "L40 B40 H50 D0";
inline const char* const Line = "L50 B30 H50 D5";
inline const char* const Pin = "DA20 DB10 L20 H25";
inline const char* const Diamond = "DA12 DB10 L20 H25 C8 E2 G4 F2 W45";
} // namespace Dims

struct TEntry {
    std::string Name;
    GestalterSample::TDesign Design;
};

struct TWorkpiece {
    std::string File;
    std::function<bool(std::unique_ptr<TOccObject>&)> Make;
};

// What the adaptation editor gives a new adaptation besides its fitting piece: the shim tuning
// block, special lengths, the console made to reach the frame and the ball meeting the face along
// its normal.
void EditorDefaults(TBaseModel::TAdaptation& A, TPass Pass);

// The part list of the external frame under the drawn designs' sheets, beside the designs.
inline const char* const DrawnRails = "Schienen-gezogen.txt";

// The robot base's plate: its top where the kit's robot, its arm folded upright under a ball
// rest at z 450, stands; its thickness.
inline constexpr double RobotPlateTop = -554.368, RobotPlateH = 25;

// The robot set of a robot base, as its path in the design's folder and its text: a plate of
// L x W and a robot of the kit at each place, its foot's centre from the plate's centre, each
// turned by RZBase degrees about its foot.
std::pair<std::string, std::string>
RobotSetFile(double L, double W, const std::vector<std::pair<double, double>>& Places,
             double RZBase = 0);

// The designs whose points are drawn from the workpieces' surfaces by a generator of the seed,
// with the workpieces they stand on.
std::vector<TEntry> DrawnDesigns(std::uint64_t Seed);
std::vector<TWorkpiece> DrawnWorkpieces(std::uint64_t Seed);
// Whether every drawn point lies on the workpiece as the kernel made it, its normal out of the
// workpiece's other side; false with Error naming the first that does not.
bool CheckDrawnPoints(std::uint64_t Seed, std::string& Error);

} // namespace DesignCorpus

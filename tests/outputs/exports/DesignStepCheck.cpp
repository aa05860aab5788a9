// The geometric checks of one built design of the corpus, on the STEP file its batch build
// exported, with the kernel's own tools and not the program's collision code: one solid per
// cuboid of the part list, of its volume; no solid meets the workpiece or a solid of another
// group; each part standing on others stands on them with its whole foot; each adaptation's point
// touches the fixture. The design-check script
// names the files in QV_DESIGN_STEP, QV_DESIGN_PARTS, QV_DESIGN_WORKPIECE and the points
// ("x y z" a line) in QV_DESIGN_POINTS; the STL of the same build in QV_DESIGN_STL, whose
// triangles draw every part of the STEP file, and the IGES file in QV_DESIGN_IGES.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "OcdShapeKernel.h"
#include "RtlClasses.h"
#include "StepReadBack.h"
#include "SysSTL.h"
#include "SysGeom3D.h"
#include "SysMath.h"
#include "occ.classes.h"
#include "occ.helper.h"
#include "occ.reader.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"
#include "ocd.BRepExtrema.h"

namespace {

// A volume two solids may share where they only touch: the kernel's common of touching faces
// leaves slivers far below a cubic millimetre.
constexpr double SharedVolume = 1.0;
constexpr double PointTolerance = 0.1;

std::string Env(const char* Name) {
    const char* v = std::getenv(Name);
    return v ? v : "";
}

// A solid of the exported file with the place of its group in the file's tree: the indices of
// the compounds above it, the outermost first.
struct TSolid {
    std::unique_ptr<TTopoDS_Shape> Shape;
    std::vector<int> Path;
    double Volume = 0;
};

void Collect(const TTopoDS_Shape& S, std::vector<int>& Path, std::vector<TSolid>& Res) {
    if (S.ShapeType() == TTopAbs_ShapeEnum::TopAbs_SOLID) {
        Res.push_back({S.Create_Copy(), Path, OcdShapeKernel::Volume(S)});
        return;
    }
    int i = 0;
    for (auto it = TTopoDS_Iterator::Create(S, true, true); it->More(); it->Next(), ++i) {
        Path.push_back(i);
        Collect(it->Value(), Path, Res);
        Path.pop_back();
    }
}

// A common the kernel refuses is no proof that the two are apart: it counts as a collision.
constexpr double Refused = 1e12;
double CommonVolume(const TOccObject& A, const TOccObject& B) {
    std::unique_ptr<TOccObject> common;
    if (!TOccBoolOps::Common(A, B, common) || !common || !common->Shape()) {
        return Refused;
    }
    return OcdShapeKernel::Volume(*common->Shape());
}

double Distance(const TVector3D& P, const TTopoDS_Shape& S) {
    const auto vertex = MakeVertex(P);
    auto dist = TBRepExtrema_DistShapeShape::Create(
        *vertex, S, TExtrema_ExtFlag::Extrema_ExtFlag_MIN, TExtrema_ExtAlgo::Extrema_ExtAlgo_Grad);
    return dist->IsDone() ? dist->Value() : 1e9;
}

std::vector<TVector3D> Points(const std::string& Text) {
    std::vector<TVector3D> res;
    std::stringstream in(Text);
    for (std::string line; std::getline(in, line);) {
        std::stringstream l(line);
        TVector3D p{};
        if (l >> p[0] >> p[1] >> p[2]) {
            res.push_back(p);
        }
    }
    return res;
}

// A cuboid of the kit is bored through along its three axes at the middle of each raster cell,
// the bore half a raster wide; the file holds it as its plain box. The robot base plate is such
// a raster element of one raster's height, bored like it; the file holds it with the bores its
// robots' spigots stand in, so that it is no box and its solid is taken as it is. Their rows in
// the part list: the raster and the centre, by which the solid is found.
struct TCuboidRow {
    double Raster = 0;
    double Volume = 1;
    TVector3D Center{};
};

std::vector<TCuboidRow> CuboidRows(const std::string& PartList) {
    std::vector<TCuboidRow> res;
    std::ifstream in(PartList);
    TCuboidRow row;
    bool cuboid = false, plate = false, lbh = false;
    // the plate names no "LBH", only its three sizes
    double sizes = 1;
    int sizeCount = 0;
    const auto close = [&] {
        if (plate && sizeCount == 3) {
            row.Volume = sizes;
        }
        if (((cuboid && lbh) || (plate && sizeCount == 3)) && row.Raster > 0) {
            res.push_back(row);
        }
        row = {};
        cuboid = plate = lbh = false;
        sizes = 1;
        sizeCount = 0;
    };
    for (std::string line; std::getline(in, line);) {
        line.erase(0, line.find_first_not_of(" \t"));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (line.starts_with("[")) {
            close();
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        std::stringstream v(value);
        if (key == "Class") {
            cuboid = value.starts_with("TQvQuader");
            plate = value == "TQvKinRobotGrundplatte";
        } else if (key == "Raster") {
            v >> row.Raster;
        } else if (key == "Center") {
            v >> row.Center[0] >> row.Center[1] >> row.Center[2];
        } else if (key == "LBH") {
            lbh = true;
            for (std::string d; std::getline(v, d, '-');) {
                row.Volume *= std::atof(d.c_str());
            }
        } else if (key == "Laenge" || key == "Breite" || key == "Hoehe") {
            sizes *= std::atof(value.c_str());
            ++sizeCount;
        }
    }
    close();
    return res;
}

// The raster of a solid that is a kit cuboid's box, lying along the axes; 0 for any other.
double CuboidRaster(const TSolid& S, const TSysPointStatRec& Box,
                    const std::vector<TCuboidRow>& Rows) {
    const TVector3D lo = Box.MinVector(), hi = Box.MaxVector();
    const double boxVolume = (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]);
    if (std::abs(boxVolume - S.Volume) > 1e-3 * S.Volume) {
        return 0;
    }
    for (const TCuboidRow& r : Rows) {
        bool at = std::abs(r.Volume - S.Volume) <= 1e-3 * S.Volume;
        for (int k = 0; k < 3; ++k) {
            at = at && std::abs((lo[k] + hi[k]) / 2 - r.Center[k]) < 0.01;
        }
        if (at) {
            return r.Raster;
        }
    }
    return 0;
}

// The cuboid with those of its bores cut out that pass through the box Near and, where Through is
// given, meet that solid; null when none does or the kernel refuses a cut.
std::unique_ptr<TOccObject> Bored(const TOccObject& Cuboid, const TSysPointStatRec& Own,
                                  double Raster, const TSysPointStatRec& Near,
                                  const TOccObject* Through = nullptr) {
    const TVector3D lo = Own.MinVector(), hi = Own.MaxVector();
    const TVector3D nlo = Near.MinVector(), nhi = Near.MaxVector();
    // Widened by a hundredth: the kernel's common of a pin's face and a bore's face that lie a
    // rounding apart is no sliver but hundreds of cubic millimetres.
    const double r = Raster / 4 + 0.01;
    std::unique_ptr<TOccObject> res;
    for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        const int na = static_cast<int>(std::lround((hi[a] - lo[a]) / Raster));
        const int nb = static_cast<int>(std::lround((hi[b] - lo[b]) / Raster));
        for (int i = 0; i < na; ++i) {
            for (int j = 0; j < nb; ++j) {
                TVector3D at{}, dir{};
                at[a] = lo[a] + Raster * (i + 0.5);
                at[b] = lo[b] + Raster * (j + 0.5);
                at[k] = lo[k] - 1;
                dir[k] = 1;
                if (at[a] + r < nlo[a] || at[a] - r > nhi[a] || at[b] + r < nlo[b] ||
                    at[b] - r > nhi[b]) {
                    continue;
                }
                std::unique_ptr<TOccObject> bore, cut;
                if (!TOccMaker::MakeCylinder(at, dir, r, hi[k] - lo[k] + 2, bore)) {
                    return nullptr;
                }
                // Each cut costs more the more bores the cuboid has; one that misses the small
                // solid Through is checked cheaply and left.
                if (Through && CommonVolume(*bore, *Through) <= 0) {
                    continue;
                }
                if (!TOccBoolOps::Cut(res ? *res : Cuboid, *bore, cut) || !cut) {
                    return nullptr;
                }
                res = std::move(cut);
            }
        }
    }
    return res;
}

// A solid with its box and, for a bored raster element, its raster (0 for any other).
struct TPlaced {
    const TOccObject* Object;
    TSysPointStatRec Box;
    double Raster;
};

// A common thinner than this across is two faces a rounding apart (a robot's foot placed to three
// decimals on its plate), not material, however wide the faces.
constexpr double Touching = 0.01;
bool Thin(TOccObject& S) {
    const TSysPointStatRec box = S.GetTessBox();
    const TVector3D lo = box.MinVector(), hi = box.MaxVector();
    return hi[0] - lo[0] < Touching || hi[1] - lo[1] < Touching || hi[2] - lo[2] < Touching;
}

// The common of two solids where a raster element among them counts without its bores. Only the
// bores through their common can change it, so only those are cut (a robot's foot over its base
// plate stands over dozens of bores, its pins in four).
double RasterCommon(const TPlaced& A, const TPlaced& B) {
    std::unique_ptr<TOccObject> common;
    if (!TOccBoolOps::Common(*A.Object, *B.Object, common) || !common || !common->Shape()) {
        return Refused;
    }
    double v = OcdShapeKernel::Volume(*common->Shape());
    for (const auto& [c, o] : {std::pair{&A, &B}, std::pair{&B, &A}}) {
        if (v > SharedVolume && c->Raster > 0) {
            if (auto bored =
                    Bored(*c->Object, c->Box, c->Raster, common->GetTessBox(), common.get())) {
                std::unique_ptr<TOccObject> met;
                if (!TOccBoolOps::Common(*bored, *o->Object, met) || !met || !met->Shape()) {
                    return Refused;
                }
                common = std::move(met);
                v = OcdShapeKernel::Volume(*common->Shape());
            }
        }
    }
    return v > SharedVolume && Thin(*common) ? 0 : v;
}

// What a part stands on. Its foot is the underside of its box where that is flat: the part's
// layer one slab thick there has the area of the layer four slabs thick (a tilted or round
// underside grows with the layer and is no foot). The foot moved one slab down is what the solids
// under it must hold. Left to what they are fixed to are: a part whose foot nothing holds (a clamp
// on the side of its arm, an arm docked at its end to a column's face), a part that something
// under it reaches into (a pin in its bore, drawn as the cuboid's box; a clamp's arm through its
// pressure piece's fork), a foot on the workpiece (the face a pressure piece clamps with), and a
// part whose carriers all end under its foot and lie within it (a hold-down's rest screwed under
// its cuboid).
constexpr double FootSlab = 0.05;
// A foot may stand out of what carries it by this share of its area (edge breaks, facets of a
// round foot).
constexpr double FootOverhang = 0.02;

struct TFoot {
    // 0 where the part has no flat underside or is left to what it is fixed to
    double Area = 0;
    double Carried = 0;
    // what must be carried: the whole foot; an arm (longer than high: a console's cuboid, or
    // twice as long as wide: a clamp's holder) docks with a square of its width, at its end or
    // across a rail, and may reach out beyond it
    double Needed = 0;
    // how much more of the carried area lies on the one side of the foot's middle than on the
    // other, the larger of the two axes: 0 for a foot reaching out evenly all round its carrier
    double Uneven = 0;
    std::vector<std::size_t> Carriers;
};

// The area of a part's layer between the heights Z and Z + Thick, and the layer where it is
// asked for; -1 where the kernel refuses it.
double LayerArea(const TPlaced& P, double Z, double Thick,
                 std::unique_ptr<TOccObject>* Keep = nullptr) {
    const TVector3D lo = P.Box.MinVector(), hi = P.Box.MaxVector();
    std::unique_ptr<TOccObject> slab, layer;
    if (!TOccMaker::MakeBox({lo[0] - 1, lo[1] - 1, Z},
                            {hi[0] - lo[0] + 2, hi[1] - lo[1] + 2, Thick}, slab) ||
        !TOccBoolOps::Common(*P.Object, *slab, layer) || !layer || !layer->Shape()) {
        return -1;
    }
    const double area = OcdShapeKernel::Volume(*layer->Shape()) / Thick;
    if (Keep) {
        *Keep = std::move(layer);
    }
    return area;
}

bool Touches(const TOccObject& A, const TOccObject* B) {
    if (!B) {
        return false;
    }
    auto dist = TBRepExtrema_DistShapeShape::Create(*A.Shape(), *B->Shape(),
                                                    TExtrema_ExtFlag::Extrema_ExtFlag_MIN,
                                                    TExtrema_ExtAlgo::Extrema_ExtAlgo_Grad);
    return dist->IsDone() && dist->Value() <= PointTolerance;
}

// With its whole foot; or wider than what carries it and over its middle, reaching out beyond it
// evenly on both sides along each axis: a plate laid over the middle of the top under it. A part
// set off to one side of its carrier leaves more of the carried area on that side of its middle.
bool StandsOnItsCarriers(const TFoot& F) {
    return F.Area == 0 || F.Carried >= (1 - FootOverhang) * F.Needed ||
           F.Uneven <= FootOverhang * F.Needed;
}

// A part's underside as FootOf asks for it: the layer one slab thick there, the area of the layer
// four slabs thick, and the layer moved one slab down.
struct TUnderside {
    double Area = -1, Area4 = -1;
    std::unique_ptr<TOccObject> Own, Foot;
};

// What FootOf asks of a part again for every part standing on it: its underside and whether
// anything carries it.
struct TFootCache {
    std::map<std::size_t, TUnderside> Undersides;
    std::map<std::size_t, bool> Free;
};

const TUnderside& UndersideOf(std::size_t I, const std::vector<TPlaced>& Parts, TFootCache& Cache) {
    if (const auto it = Cache.Undersides.find(I); it != Cache.Undersides.end()) {
        return it->second;
    }
    TUnderside& u = Cache.Undersides[I];
    const TPlaced& p = Parts[I];
    const double z = p.Box.MinVector()[2];
    u.Area = LayerArea(p, z, FootSlab, &u.Foot);
    u.Area4 = LayerArea(p, z, 4 * FootSlab);
    if (u.Area >= 1 && u.Area >= 0.9 * u.Area4) {
        LayerArea(p, z, FootSlab, &u.Own);
        u.Foot->Move(TranslationMatrixXYZ(0, 0, -FootSlab));
    }
    return u;
}

TFoot FootOf(std::size_t I, const std::vector<TPlaced>& Parts, const TOccObject* Workpiece,
             bool AskCarriers, TFootCache& Cache);

// Whether nothing carries the part I, asked of a carrier: a part standing on it hangs under it.
bool CarriedByNothing(std::size_t I, const std::vector<TPlaced>& Parts, const TOccObject* Workpiece,
                      TFootCache& Cache) {
    if (const auto it = Cache.Free.find(I); it != Cache.Free.end()) {
        return it->second;
    }
    return Cache.Free[I] = FootOf(I, Parts, Workpiece, false, Cache).Carriers.empty();
}

// The costly steps are taken only where they can change the verdict: the halves of the foot for a
// foot not carried whole, the test against the workpiece for a part that would not stand.
TFoot FootOf(std::size_t I, const std::vector<TPlaced>& Parts, const TOccObject* Workpiece,
             bool AskCarriers, TFootCache& Cache) {
    TFoot res;
    const TPlaced& p = Parts[I];
    const TVector3D lo = p.Box.MinVector(), hi = p.Box.MaxVector();
    const TUnderside& u = UndersideOf(I, Parts, Cache);
    const double area = u.Area;
    if (area < 1 || area < 0.9 * u.Area4) {
        return res;
    }
    res.Needed = area;
    const double w = std::min(hi[0] - lo[0], hi[1] - lo[1]);
    const double l = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    if ((p.Raster > 0 || l >= 2 * w) && l > hi[2] - lo[2]) {
        res.Needed = std::min(area, w * w);
    }
    TOccObject& foot = *u.Foot;
    const double z = lo[2] - FootSlab / 2;
    // what carries the foot: a kit cuboid as its plain box, made anew, since the kernel's common
    // of a foot with the box as the file holds it may leave out a strip of the foot
    std::vector<std::unique_ptr<TOccObject>> boxes;
    std::vector<const TOccObject*> carriers;
    bool hangUnder = true;
    for (std::size_t j = 0; j < Parts.size(); ++j) {
        const TVector3D blo = Parts[j].Box.MinVector(), bhi = Parts[j].Box.MaxVector();
        if (j == I || blo[2] > z || bhi[2] < z || blo[0] >= hi[0] || bhi[0] <= lo[0] ||
            blo[1] >= hi[1] || bhi[1] <= lo[1]) {
            continue;
        }
        std::unique_ptr<TOccObject> box;
        if (Parts[j].Raster > 0 && !TOccMaker::MakeBox(blo, SubtractVector3D(bhi, blo), box)) {
            continue;
        }
        const TOccObject& carrier = box ? *box : *Parts[j].Object;
        const double v = CommonVolume(foot, carrier);
        if (v >= Refused || v / FootSlab <= 0.01) {
            continue;
        }
        // reaching up into the foot: fixed in it, not under it
        if (u.Own && CommonVolume(*u.Own, carrier) > 0.01 * FootSlab) {
            return {};
        }
        res.Carried += v / FootSlab;
        res.Carriers.push_back(j);
        carriers.push_back(&carrier);
        boxes.push_back(std::move(box));
        hangUnder = hangUnder && AskCarriers && std::abs(bhi[2] - lo[2]) < 1e-3;
        if (hangUnder) {
            const double top = LayerArea(Parts[j], lo[2] - FootSlab, FootSlab);
            hangUnder = top < area && v / FootSlab >= (1 - FootOverhang) * top &&
                        CarriedByNothing(j, Parts, Workpiece, Cache);
        }
    }
    if (!res.Carriers.empty() && !hangUnder) {
        res.Area = area;
    }
    if (AskCarriers && res.Area != 0 && res.Carried < (1 - FootOverhang) * res.Needed) {
        // the foot's halves below its middle along X and along Y, and the carried area in them
        const TSysPointStatRec footBox = foot.GetTessBox();
        const TVector3D flo = footBox.MinVector(), fhi = footBox.MaxVector();
        for (int k = 0; k < 2; ++k) {
            TVector3D size{fhi[0] - flo[0] + 2, fhi[1] - flo[1] + 2, 3 * FootSlab};
            size[k] = (fhi[k] - flo[k]) / 2 + 1;
            std::unique_ptr<TOccObject> half, low;
            if (!TOccMaker::MakeBox({flo[0] - 1, flo[1] - 1, lo[2] - 2 * FootSlab}, size, half) ||
                !TOccBoolOps::Common(foot, *half, low) || !low || !low->Shape()) {
                low.reset();
            }
            double carriedLow = 0;
            for (const TOccObject* c : carriers) {
                carriedLow += low ? CommonVolume(*low, *c) / FootSlab : Refused;
            }
            res.Uneven = std::max(res.Uneven, std::abs(2 * carriedLow - res.Carried));
        }
    }
    const bool decides = AskCarriers ? !StandsOnItsCarriers(res) : !res.Carriers.empty();
    // a foot on the workpiece: the face a pressure piece clamps with
    if (decides && u.Own && Touches(*u.Own, Workpiece)) {
        return {};
    }
    return res;
}

TFoot FootOf(std::size_t I, const std::vector<TPlaced>& Parts,
             const TOccObject* Workpiece = nullptr) {
    TFootCache cache;
    return FootOf(I, Parts, Workpiece, true, cache);
}

// An assembly of an adaptation: its parts, or its console ("Ada-07a").
bool IsAdaptation(const std::string& Name) {
    std::size_t i = 4;
    if (!Name.starts_with("Ada-") || Name.size() == i ||
        !std::isdigit(static_cast<unsigned char>(Name[i]))) {
        return false;
    }
    while (i < Name.size() && std::isdigit(static_cast<unsigned char>(Name[i]))) {
        ++i;
    }
    return std::all_of(Name.begin() + i, Name.end(),
                       [](char C) { return std::islower(static_cast<unsigned char>(C)); });
}

// The group a solid counts to: the assembly of an adaptation it lies in, at whatever depth (the
// adaptations' parts lie a level deeper than the consoles, beside each other), else the compound
// two levels below the file's root (the fixture's containers, then their consoles and frame
// parts), or as deep as the solid lies. An adaptation's parts and its console are two groups: a
// rest must not sink into its own console either.
std::vector<int> GroupOf(const TSolid& S, const TStepTree& Tree) {
    for (std::size_t n = 1; n <= S.Path.size(); ++n) {
        const std::vector<int> head(S.Path.begin(), S.Path.begin() + n);
        if (const auto it = Tree.find(head); it != Tree.end() && IsAdaptation(it->second.Name)) {
            return head;
        }
    }
    return {S.Path.begin(), S.Path.begin() + std::min<size_t>(S.Path.size(), 2)};
}

std::string PathText(const std::vector<int>& Path) {
    std::string t;
    for (int i : Path) {
        t += (t.empty() ? "" : ".") + std::to_string(i);
    }
    return t;
}

// A solid or group by its path and the name the file gives the part or assembly it lies in.
std::string NamedText(const std::vector<int>& Path, const TStepTree& Tree) {
    for (std::size_t n = Path.size(); n > 0; --n) {
        if (const auto it = Tree.find({Path.begin(), Path.begin() + n}); it != Tree.end()) {
            return PathText(Path) + " (" + it->second.Name + ")";
        }
    }
    return PathText(Path);
}

std::string BoxText(const TSysPointStatRec& Box) {
    const TVector3D lo = Box.MinVector(), hi = Box.MaxVector();
    std::ostringstream t;
    t << lo[0] << " " << lo[1] << " " << lo[2] << " .. " << hi[0] << " " << hi[1] << " " << hi[2];
    return t.str();
}

// The checker's own cases, run without a design.
class BoredRaster : public TOcdDocumentsTest {};

// The robot base plate counts as a bored raster element by its three sizes; a cuboid needs its
// "LBH"; any other part, or one without a raster, is none.
TEST_F(BoredRaster, PartListRowsOfRasterElements) {
    const std::string file = ::testing::TempDir() + "/bored-raster-parts.txt";
    std::ofstream(file) << "[Qv-0001]\nClass=TQvKinRobotGrundplatte\nRaster=25\n"
                           "Center=300 200 12.5\nLaenge=600\nBreite=400\nHoehe=25\n"
                           "[Qv-0002]\nClass=TQvQuaderQv\nRaster=25\nCenter=1 2 3\n"
                           "Laenge=100\nBreite=25\nHoehe=25\nLBH=25-25-100\n"
                           "[Qv-0003]\nClass=TQvKinRobotAdapter\nRaster=25\nCenter=0 0 0\n"
                           "Laenge=80\nBreite=80\nHoehe=45\n"
                           "[Qv-0004]\nClass=TQvKinRobotGrundplatte\nRaster=0\nCenter=0 0 0\n"
                           "Laenge=600\nBreite=400\nHoehe=25\n"
                           "[Qv-0005]\nClass=TQvKinRobotGrundplatte\nRaster=25\nLaenge=600\n";
    const std::vector<TCuboidRow> rows = CuboidRows(file);
    std::remove(file.c_str());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].Volume, 600.0 * 400 * 25);
    EXPECT_DOUBLE_EQ(rows[0].Center[2], 12.5);
    EXPECT_DOUBLE_EQ(rows[1].Volume, 25.0 * 25 * 100);
}

// The groups of the tree the fixture's export writes: the adaptations' parts a level deeper than
// the consoles, a frame part directly under the frame, a slide as an assembly of its parts.
TEST(DesignGroups, EachAdaptationAndEachFramePartIsAGroup) {
    const TStepTree tree = {
        {{1}, {"Positionen"}},
        {{1, 0}, {"Original"}},
        {{1, 0, 0}, {"Ada-08a"}},
        {{1, 0, 0, 0}, {"TQvKugelspitze", true}},
        {{1, 0, 0, 1}, {"ASSEMBLY"}},
        {{1, 0, 1}, {"Ada-07a"}},
        {{2}, {"Konsolen"}},
        {{2, 0}, {"Ada-08a"}},
        {{2, 0, 0}, {"Ada-08a-Q3"}},
        {{2, 1}, {"CNC1-1", true}},
        {{3}, {"Rahmen"}},
        {{3, 0}, {"X1", true}},
        {{3, 1}, {"KSA1-1-Ada-07a"}},
        {{3, 1, 0}, {"30", true}},
    };
    struct TCase {
        std::vector<int> Solid, Group;
    } cases[] = {
        {{1, 0, 0, 0}, {1, 0, 0}}, {{1, 0, 0, 1, 0}, {1, 0, 0}},
        {{1, 0, 1, 2}, {1, 0, 1}}, {{2, 0, 0}, {2, 0}},
        {{2, 1}, {2, 1}},          {{3, 0}, {3, 0}},
        {{3, 1, 0}, {3, 1}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(PathText(GroupOf({nullptr, c.Solid}, tree)), PathText(c.Group))
            << "the solid " << PathText(c.Solid);
    }
}

// A locating pin half a raster wide stands in a bore of a plate drawn as its box: it meets the
// plate only when it stands beside the bores, or when the plate is not known as bored. A foot
// standing on the plate meets it only when it really sinks into it.
TEST_F(BoredRaster, APinMeetsThePlateOnlyOutsideItsBores) {
    std::unique_ptr<TOccObject> plate;
    ASSERT_TRUE(TOccMaker::MakeBox({0, 0, 0}, {100, 75, 25}, plate));
    const TPlaced bored{plate.get(), plate->GetTessBox(), 25};
    const TPlaced plain{plate.get(), bored.Box, 0};
    struct TCase {
        const char* What;
        TVector3D Foot;
        const TPlaced& Plate;
        bool Meets;
    } cases[] = {
        {"in a bore", {37.5, 62.5, 18.75}, bored, false},
        {"in a bore, a rounding off its axis", {37.4996, 62.5, 18.75}, bored, false},
        {"in the first bore at the plate's corner", {12.5, 12.5, 18.75}, bored, false},
        {"on a raster node between four bores", {50, 50, 18.75}, bored, true},
        {"half beside a bore", {43.75, 37.5, 18.75}, bored, true},
        {"in a bore of a plate not known as bored", {37.5, 62.5, 18.75}, plain, true},
    };
    for (const TCase& c : cases) {
        std::unique_ptr<TOccObject> pin;
        ASSERT_TRUE(TOccMaker::MakeCylinder(c.Foot, {0, 0, 1}, 6.25, 6.25, pin));
        const double v = RasterCommon(c.Plate, {pin.get(), pin->GetTessBox(), 0});
        EXPECT_EQ(v > SharedVolume, c.Meets) << c.What << ": common " << v;
    }
    // A wide foot on the plate, a rounding or a real tenth of a millimetre into it.
    for (const auto& [depth, meets] : {std::pair{0.0005, false}, std::pair{0.1, true}}) {
        std::unique_ptr<TOccObject> foot;
        ASSERT_TRUE(TOccMaker::MakeCylinder({50, 37.5, 25 - depth}, {0, 0, 1}, 35, 20, foot));
        const double v = RasterCommon(plain, {foot.get(), foot->GetTessBox(), 0});
        EXPECT_EQ(v > SharedVolume, meets) << "a foot " << depth << " deep: common " << v;
    }
}

// A part stands on what carries it with its whole foot; a lying raster element with a square
// of its width; a part wider than its carrier over its middle; a part fixed on a side or in a bore,
// a pressure piece on the workpiece and a part with a rest screwed under it are left to what holds
// them.
TEST_F(BoredRaster, APartStandsOnItsWholeFoot) {
    struct TSolidAt {
        std::unique_ptr<TOccObject> Object;
        double Raster;
    };
    const auto box = [](TVector3D Lo, TVector3D Hi, double Raster) {
        TSolidAt s{nullptr, Raster};
        EXPECT_TRUE(TOccMaker::MakeBox(Lo, SubtractVector3D(Hi, Lo), s.Object));
        return s;
    };
    const auto round = [](TVector3D Foot, double Radius, double Height) {
        TSolidAt s{nullptr, 0};
        EXPECT_TRUE(TOccMaker::MakeCylinder(Foot, {0, 0, 1}, Radius, Height, s.Object));
        return s;
    };
    struct TCase {
        const char* What;
        TSolidAt Part;
        bool Stands;
    };
    TCase cases[] = {
        {"a block flush on its column", box({0, 0, 50}, {50, 50, 100}, 0), true},
        {"a block with its corner on the column's first bore",
         box({12.5, 12.5, 50}, {62.5, 62.5, 100}, 0), false},
        {"a block a tenth of a millimetre beside its column", box({0.1, 0, 50}, {50.1, 50, 100}, 0),
         true},
        {"a ball rest's round foot in the column's first cell", round({12.5, 12.5, 50}, 12, 40),
         true},
        {"a ball rest's round foot at the column's edge", round({0, 12.5, 50}, 12, 40), false},
        {"an arm docked at its end", box({0, 0, 50}, {150, 50, 100}, 25), true},
        {"an arm docked with half a square", box({25, 0, 50}, {175, 50, 100}, 25), false},
        {"a clamp's arm docked with a square of its width", box({0, 0, 50}, {150, 50, 60}, 0),
         true},
        {"a clamp's arm docked with less", box({10, 0, 50}, {160, 50, 60}, 0), false},
        {"a clamp fixed on the column's side", box({-30, 10, 20}, {0, 40, 45}, 0), true},
        {"a pin in the column's bore", round({12.5, 37.5, 30}, 6, 40), true},
        {"a pin's collar beside the column's edge", round({0, 37.5, 50}, 6, 40), false},
        {"a plate over the column, on the rest screwed under it",
         box({-20, -20, 40}, {70, 70, 50}, 0), true},
        {"a plate over the column's middle, reaching out all round",
         box({-10, -10, 50}, {60, 60, 65}, 0), true},
        {"a plate narrower than the column, reaching out on both sides along it",
         box({-10, 10, 50}, {60, 40, 65}, 0), true},
        {"a plate flush with the column on one side, reaching out on the other",
         box({0, 0, 50}, {70, 50, 65}, 0), false},
        {"a plate wider than the column, set off to one side", box({-5, -10, 50}, {65, 60, 65}, 0),
         false},
        {"a pressure piece on the workpiece, beside the column",
         box({40, 10, 90}, {70, 40, 100}, 0), true},
        {"a block beside the workpiece, at the column's edge", box({40, 40, 50}, {90, 90, 100}, 0),
         false},
    };
    // The column on its floor, a rest screwed under the plate of the hold-down case, and the
    // workpiece whose top is the column's height twice.
    TSolidAt floor = box({-100, -100, -10}, {200, 200, 0}, 0);
    TSolidAt column = box({0, 0, 0}, {50, 50, 50}, 25);
    TSolidAt rest = round({12.5, 12.5, 30}, 12, 10);
    TSolidAt workpiece = box({60, 0, 80}, {200, 50, 90}, 0);
    for (TCase& c : cases) {
        ASSERT_TRUE(c.Part.Object) << c.What;
        std::vector<TPlaced> parts = {
            {c.Part.Object.get(), c.Part.Object->GetTessBox(), c.Part.Raster},
            {column.Object.get(), column.Object->GetTessBox(), column.Raster},
            {floor.Object.get(), floor.Object->GetTessBox(), 0}};
        if (c.Part.Object->GetTessBox().MinVector()[2] == 40) {
            parts[1] = {rest.Object.get(), rest.Object->GetTessBox(), 0};
        }
        const TFoot f = FootOf(0, parts, workpiece.Object.get());
        EXPECT_EQ(StandsOnItsCarriers(f), c.Stands)
            << c.What << ": foot " << f.Area << ", carried " << f.Carried << " of " << f.Needed;
    }
}

class DesignStep : public TOcdDocumentsTest {
protected:
    // the shapes go before the kernel's bridges do
    static void TearDownTestSuite() {
        Fixture.clear();
        Workpiece = nullptr;
        Tree.clear();
        Solids.clear();
        Read = false;
        TOcdDocumentsTest::TearDownTestSuite();
    }
    void SetUp() override {
        TOcdDocumentsTest::SetUp();
        if (Env("QV_DESIGN_STEP").empty()) {
            GTEST_SKIP() << "run by tests/app/design-check.py";
        }
        // the files are the same for every check of the run: read once
        if (!Read) {
            ReadFiles();
        }
    }
    static void ReadFiles() {
        Solids.clear();
        Tree.clear();
        Workpiece = nullptr;
        Fixture.clear();
        std::unique_ptr<TTopoDS_Shape> file, workpiece;
        ASSERT_TRUE(TCommonReader::TrySmartExecute(Env("QV_DESIGN_STEP"), file))
            << TCommonReader::LastError();
        ASSERT_TRUE(TCommonReader::TrySmartExecute(Env("QV_DESIGN_WORKPIECE"), workpiece))
            << TCommonReader::LastError();
        std::vector<int> path;
        Collect(*file, path, Solids);
        // The names come from the file's document, the solids from its compound: each part
        // of the one holds the solids of the other under the same path.
        Tree = ReadStepTree(Env("QV_DESIGN_STEP"));
        ASSERT_FALSE(Tree.empty()) << "no assembly read";
        for (const auto& [at, node] : Tree) {
            double v = 0;
            for (const TSolid& s : Solids) {
                const bool under =
                    s.Path.size() >= at.size() && std::equal(at.begin(), at.end(), s.Path.begin());
                v += under ? s.Volume : 0;
            }
            ASSERT_TRUE(!node.Part || std::abs(v - node.Volume) <= 1e-6 * node.Volume + 1e-9)
                << "the part " << PathText(at) << " (" << node.Name << ") of volume " << node.Volume
                << " holds solids of " << v;
        }
        // the workpiece is the solid of the workpiece file's volume that comes last; a B-spline
        // solid's volume moves by a few millionths through a STEP round trip
        const double wv = OcdShapeKernel::Volume(*workpiece);
        for (size_t i = Solids.size(); i-- > 0;) {
            if (std::abs(Solids[i].Volume - wv) <= 1e-4 * wv) {
                Workpiece = &Solids[i];
                break;
            }
        }
        ASSERT_NE(Workpiece, nullptr) << "no solid of the workpiece's volume " << wv;
        for (const TSolid& s : Solids) {
            if (&s != Workpiece) {
                Fixture.push_back(&s);
            }
        }
        Read = true;
    }
    // The fixture's solids as kernel objects with their boxes and, for the bored raster
    // elements of the part list, their rasters.
    std::vector<TPlaced> Placed() {
        const std::vector<TCuboidRow> rows = CuboidRows(Env("QV_DESIGN_PARTS"));
        std::vector<TPlaced> res;
        Objects.clear();
        for (const TSolid* s : Fixture) {
            Objects.push_back(std::make_unique<TOccObject>());
            Objects.back()->AssignShape(*s->Shape);
            const TSysPointStatRec box = Objects.back()->GetTessBox();
            res.push_back({Objects.back().get(), box, CuboidRaster(*s, box, rows)});
        }
        return res;
    }
    static inline bool Read = false;
    static inline std::vector<TSolid> Solids;
    static inline TStepTree Tree;
    static inline const TSolid* Workpiece = nullptr;
    static inline std::vector<const TSolid*> Fixture;
    std::vector<std::unique_ptr<TOccObject>> Objects;
};

// The part list gives the dimensions of its cuboids only ("LBH"); each of them is one solid of
// that volume, and the solids of the other parts come on top.
TEST_F(DesignStep, EveryCuboidIsOneSolidOfItsVolume) {
    const std::vector<TBomPart> bom = PhysicalParts(Env("QV_DESIGN_PARTS"));
    // robots reach their points with empty consoles
    if (bom.empty() && Env("QV_DESIGN_CUBOIDS") == "0") {
        GTEST_SKIP() << "a fixture without cuboids";
    }
    ASSERT_FALSE(bom.empty());
    std::vector<const TSolid*> left = Fixture;
    double bomVolume = 0, stepVolume = 0;
    for (const TBomPart& b : bom) {
        bomVolume += b.Volume;
        const auto it = std::find_if(left.begin(), left.end(), [&](const TSolid* s) {
            return std::abs(s->Volume - b.Volume) <= 1e-3 * b.Volume;
        });
        if (it == left.end()) {
            ADD_FAILURE() << b.Name << ": no solid of volume " << b.Volume;
            continue;
        }
        stepVolume += (*it)->Volume;
        left.erase(it);
    }
    EXPECT_NEAR(stepVolume, bomVolume, 1e-3 * bomVolume);
}

TEST_F(DesignStep, NoSolidMeetsTheWorkpiece) {
    TOccObject workpiece;
    workpiece.AssignShape(*Workpiece->Shape);
    for (const TSolid* s : Fixture) {
        TOccObject part;
        part.AssignShape(*s->Shape);
        EXPECT_LE(CommonVolume(part, workpiece), SharedVolume)
            << "the solid " << PathText(s->Path) << " of volume " << s->Volume
            << " runs into the workpiece";
    }
}

// Solid by solid: the kernel's common of two groups' compounds misses a solid that touches
// another of its own group (a screw in its pin's bore). A part that reaches into a cuboid meets
// it only outside the cuboid's bores (a pin's screw and foot stand in one).
TEST_F(DesignStep, NoGroupMeetsAnother) {
    const std::vector<TPlaced> parts = Placed();
    const auto common = [&](std::size_t I, std::size_t J) {
        return RasterCommon(parts[I], parts[J]);
    };
    const auto apart = [&](std::size_t I, std::size_t J) {
        const TVector3D a0 = parts[I].Box.MinVector(), a1 = parts[I].Box.MaxVector();
        const TVector3D b0 = parts[J].Box.MinVector(), b1 = parts[J].Box.MaxVector();
        for (int k = 0; k < 3; ++k) {
            if (a1[k] < b0[k] - 1 || b1[k] < a0[k] - 1) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < Fixture.size(); ++i) {
        for (std::size_t j = i + 1; j < Fixture.size(); ++j) {
            const std::vector<int> a = GroupOf(*Fixture[i], Tree), b = GroupOf(*Fixture[j], Tree);
            if (a == b || apart(i, j)) {
                continue;
            }
            EXPECT_LE(common(i, j), SharedVolume)
                << "the solids " << NamedText(Fixture[i]->Path, Tree) << " and "
                << NamedText(Fixture[j]->Path, Tree) << " of the groups " << NamedText(a, Tree)
                << " and " << NamedText(b, Tree) << " meet, in the boxes " << BoxText(parts[i].Box)
                << " and " << BoxText(parts[j].Box);
        }
    }
}

// Every part that stands on others stands on them with its whole foot (a lying raster element
// with a square of its width, a plate wider than its carrier over its middle): a block with its
// corner on the rest's axis, a rest at the edge of the block under it, a console beside the part it
// carries. Parts fixed on a side or in a bore, and feet that are not flat and level (tilted or
// round), are left to the other checks.
TEST_F(DesignStep, EveryPartStandsOnWhatCarriesIt) {
    const std::vector<TPlaced> parts = Placed();
    TOccObject workpiece;
    workpiece.AssignShape(*Workpiece->Shape);
    TFootCache cache;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TFoot f = FootOf(i, parts, &workpiece, true, cache);
        if (StandsOnItsCarriers(f)) {
            continue;
        }
        const TVector3D lo = parts[i].Box.MinVector(), hi = parts[i].Box.MaxVector();
        std::string on;
        for (std::size_t j : f.Carriers) {
            on += (on.empty() ? "" : ", ") + PathText(Fixture[j]->Path);
        }
        ADD_FAILURE() << "the solid " << PathText(Fixture[i]->Path) << " of the box " << lo[0]
                      << " " << lo[1] << " " << lo[2] << " .. " << hi[0] << " " << hi[1] << " "
                      << hi[2] << " stands on " << on << " with " << f.Carried << " of " << f.Needed
                      << " mm2 of its foot";
    }
}

TEST_F(DesignStep, EveryAdaptationPointTouchesTheFixture) {
    const std::vector<TVector3D> points = Points(Env("QV_DESIGN_POINTS"));
    ASSERT_FALSE(points.empty());
    for (const TVector3D& p : points) {
        double nearest = 1e9;
        for (const TSolid* s : Fixture) {
            nearest = std::min(nearest, Distance(p, *s->Shape));
        }
        EXPECT_LE(nearest, PointTolerance)
            << "adaptation point " << p[0] << " " << p[1] << " " << p[2];
    }
}

// The box of one drawn piece (a triangle of the STL, a face of the IGES file).
struct TPieceBox {
    TVector3D Lo, Hi;
};

// Inside the box of each solid of the STEP file (grown by 0.1 mm) lie pieces of the drawing
// that reach its sides (a part left out, shrunk or moved has none there), and both files span
// the same space.
void ExpectEverySolidDrawn(const std::vector<const TSolid*>& Fixture,
                           const std::vector<TPieceBox>& Pieces, const char* What,
                           double Extents = 0.1) {
    ASSERT_FALSE(Pieces.empty()) << What;
    TSysPointStatRec drawn;
    for (const TPieceBox& t : Pieces) {
        drawn.Add(t.Lo);
        drawn.Add(t.Hi);
    }
    // Round parts are drawn as polygons whose corners lie on the round: their sides may stay
    // short of the solid's by the depth of a facet, 2 % of a radius at 16 sides.
    constexpr double Grown = 0.1, Reach = 1.0, FacetDepth = 0.02;
    TSysPointStatRec step;
    for (const TSolid* s : Fixture) {
        TOccObject part;
        part.AssignShape(*s->Shape);
        const TSysPointStatRec box = part.GetTessBox();
        step.Add(box);
        const TVector3D lo = box.MinVector(), hi = box.MaxVector();
        const double reach =
            Reach + FacetDepth * std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / 2;
        TSysPointStatRec inside;
        for (const TPieceBox& t : Pieces) {
            bool in = true;
            for (int k = 0; k < 3 && in; ++k) {
                in = t.Lo[k] >= lo[k] - Grown && t.Hi[k] <= hi[k] + Grown;
            }
            if (in) {
                inside.Add(t.Lo);
                inside.Add(t.Hi);
            }
        }
        std::ostringstream where;
        where << What << ": the solid " << PathText(s->Path) << " of the box " << lo[0] << " "
              << lo[1] << " " << lo[2] << " .. " << hi[0] << " " << hi[1] << " " << hi[2];
        if (inside.FXStat.FN == 0) {
            ADD_FAILURE() << where.str() << ": nothing drawn";
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(inside.MinVector()[k], lo[k] + reach) << where.str() << ", axis " << k;
            EXPECT_GE(inside.MaxVector()[k], hi[k] - reach) << where.str() << ", axis " << k;
        }
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(drawn.MinVector()[k], step.MinVector()[k], Extents) << What << " extents " << k;
        EXPECT_NEAR(drawn.MaxVector()[k], step.MaxVector()[k], Extents) << What << " extents " << k;
    }
}

// Each face by the box of the kernel's triangles for it, the shape meshed as a whole: its faces
// share no edges, so each is meshed as it would be alone.
std::vector<TPieceBox> FaceBoxes(const TTopoDS_Shape& S) {
    TOccObject all;
    all.AssignShape(S);
    all.ValidateTess();
    std::vector<TPieceBox> res;
    for (const auto& f : all.Tesselation().FaceList()) {
        if (f->Box().FXStat.FN > 0) {
            res.push_back({f->Box().MinVector(), f->Box().MaxVector()});
        }
    }
    return res;
}

TEST_F(DesignStep, TheStlHoldsEveryPart) {
    if (Env("QV_DESIGN_STL").empty()) {
        GTEST_SKIP() << "no STL exported";
    }
    std::vector<TPieceBox> trias;
    TSysSTLReader reader([&](TSysSTLReader& R) {
        const TSysSTLFacet& f = R.CurrFacet();
        TSysPointStatRec t;
        for (const TVector3D& p : {f.A3(), f.B3(), f.C3()}) {
            t.Add(p);
        }
        trias.push_back({t.MinVector(), t.MaxVector()});
    });
    ASSERT_TRUE(reader.Execute(Env("QV_DESIGN_STL")));
    ExpectEverySolidDrawn(Fixture, trias, "STL");
}

// The IGES file of bounded planes and balls draws the same parts as the STL.
TEST_F(DesignStep, TheIgesHoldsEveryPart) {
    if (Env("QV_DESIGN_IGES").empty()) {
        GTEST_SKIP() << "no IGES exported";
    }
    std::unique_ptr<TTopoDS_Shape> iges;
    ASSERT_TRUE(TCommonReader::TrySmartExecute(Env("QV_DESIGN_IGES"), iges))
        << TCommonReader::LastError();
    // The kernel reads a bounded plane as a face whose triangles may stand out of its polygon
    // by a few tenths (472.3 for corners at 472).
    ExpectEverySolidDrawn(Fixture, FaceBoxes(*iges), "IGES", 0.5);
}

} // namespace

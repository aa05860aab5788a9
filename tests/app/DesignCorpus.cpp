// The corpus of designs the batch tests build: each design written by the design-file code with
// its part lists from the standard generator, each workpiece made by the kernel's makers and
// written as STEP beside the designs. Run with the build's resources (XDG_DATA_DIRS) and a
// private home; the target folder is the first argument, the seed of the drawn designs the
// optional second (the committed corpus is that of seed 1).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "DesignCorpus.h"
#include "GestalterSample.h"
#include "QvIndicons.h"
#include "SysProject.h"
#include "SysWin.h"
#include "SysWinDirs.h"
#include "occ.classes.h"
#include "occ.utils.maker.h"

namespace fs = std::filesystem;
using namespace GestalterSample;
using DesignCorpus::TEntry;
using namespace DesignCorpus::Dims;

namespace {

// ---- the workpieces --------------------------------------------------------------------------

// Every workpiece lies in x 0..600, y -200..200 with its lowest face at z 450, over the frame
// the designs share unless they say otherwise.
constexpr double Bottom = 450;
constexpr double SheetT = SampleSheetThickness, PlateT = 10;

bool Drill(std::unique_ptr<TOccObject>& Res, const TVector3D& At, const TVector3D& Dir, double D,
           double Depth) {
    std::unique_ptr<TOccObject> hole;
    return TOccMaker::MakeCylinder(At, Dir, D / 2, Depth, hole) && Combine(false, Res, *hole);
}

// A slot of width D and length L along x, centred on At, through a plate of thickness T.
bool Slot(std::unique_ptr<TOccObject>& Res, const TVector3D& At, double D, double L, double T) {
    const double r = D / 2;
    std::unique_ptr<TOccObject> mid;
    return Drill(Res, {{At[0] - L / 2 + r, At[1], At[2]}}, {{0, 0, 1}}, D, T) &&
           Drill(Res, {{At[0] + L / 2 - r, At[1], At[2]}}, {{0, 0, 1}}, D, T) &&
           TOccMaker::MakeBox({{At[0] - L / 2 + r, At[1] - r, At[2]}}, {{L - D, D, T}}, mid) &&
           Combine(false, Res, *mid);
}

// A flat plate 500 x 300 x 10 with a hole and a slot for fitting pins.
const TVector3D PlateHole{{112.5, -112.5, Bottom}};
const TVector3D PlateSlot{{412.5, -112.5, Bottom}};
bool MakePlate(std::unique_ptr<TOccObject>& Res) {
    return TOccMaker::MakeBox({{0, -150, Bottom}}, {{500, 300, PlateT}}, Res) &&
           Drill(Res, PlateHole, {{0, 0, 1}}, 10, PlateT) && Slot(Res, PlateSlot, 10, 20, PlateT);
}

// A block 400 x 300 x 150 at x 100..500 with two vertical holes and one across.
const TVector3D BoxHole{{162.5, -112.5, Bottom}};
const TVector3D BoxHole2{{462.5, 112.5, Bottom}};
bool MakeBox(std::unique_ptr<TOccObject>& Res) {
    return TOccMaker::MakeBox({{100, -150, Bottom}}, {{400, 300, 150}}, Res) &&
           Drill(Res, BoxHole, {{0, 0, 1}}, 10, 150) &&
           Drill(Res, BoxHole2, {{0, 0, 1}}, 10, 150) &&
           Drill(Res, {{100, 0, Bottom + 75}}, {{1, 0, 0}}, 20, 400);
}

// A plate 500 x 300 x 10 inclined at a slope of 1 in 2 about y, its lower edge at x 0 near
// z 450: along its underside every 50 mm in x rise 25 mm in z. An upright ball rest meets it a
// ball radius from the ball's centre along the face's normal, which stands the rest's foot
// R (sin / 2 + cos - 1) lower and R sin aside; the plate is raised by that much and lowered by
// 6.25, so that the rests' feet over the raster's bores (x 112.5 + 150 k) stand on its lines.
const double Slope = std::atan(0.5);
constexpr double BallRadius = 6; // the point rest's K12
const double InclinedBottom =
    Bottom - 6.25 + BallRadius * (std::sin(Slope) / 2 + std::cos(Slope) - 1);
bool MakeInclined(std::unique_ptr<TOccObject>& Res) {
    if (!TOccMaker::MakeBox({{0, -150, 0}}, {{500, 300, 10}}, Res)) {
        return false;
    }
    Res->Move("RY-" + FloatToStrDec3(Slope * 180 / std::numbers::pi));
    Res->Move("Z" + FloatToStrDec3(InclinedBottom));
    return true;
}

// A flat blank whose outline is not straight: the plate with a tab standing out of its +Y edge
// at x 40..90.
bool MakeCutBlank(std::unique_ptr<TOccObject>& Res) {
    std::unique_ptr<TOccObject> tab;
    return TOccMaker::MakeBox({{0, -150, Bottom}}, {{500, 300, PlateT}}, Res) &&
           TOccMaker::MakeBox({{40, 150, Bottom}}, {{50, 50, PlateT}}, tab) &&
           Combine(true, Res, *tab);
}

// The sample's adaptations under a block that holds them all: 800 x 500 x 270 from z 200.
bool MakeSolidBlock(std::unique_ptr<TOccObject>& Res) {
    return TOccMaker::MakeBox({{-100, -250, 200}}, {{800, 500, 270}}, Res);
}

// A sheet 300 x 300 x 2 turned 10 degrees about X, then 10 about Y, the middle of its underside
// at (250, 0, 500): a face there leans about both axes.
constexpr double KippDeg = 10;
const TVector3D KippAt{{250, 0, 500}};
bool MakeDoubleTilted(std::unique_ptr<TOccObject>& Res) {
    if (!TOccMaker::MakeBox({{-150, -150, 0}}, {{300, 300, 2}}, Res)) {
        return false;
    }
    Res->Move("RX" + FloatToStrDec3(KippDeg));
    Res->Move("RY" + FloatToStrDec3(KippDeg));
    Res->Move("X" + FloatToStrDec3(KippAt[0]) + " Y" + FloatToStrDec3(KippAt[1]) + " Z" +
              FloatToStrDec3(KippAt[2]));
    return true;
}
// Its underside's normal: the Z axis turned about X, then about Y.
TVector3D DoubleTiltedNormal() {
    const double a = KippDeg * std::numbers::pi / 180;
    return {{std::cos(a) * std::sin(a), -std::sin(a), std::cos(a) * std::cos(a)}};
}

std::vector<DesignCorpus::TWorkpiece> Workpieces(std::uint64_t Seed) {
    std::vector<DesignCorpus::TWorkpiece> res{
        {"Blech.stp", MakeSampleSheet},  {"Platte.stp", MakePlate},
        {"Kasten.stp", MakeBox},         {"Schraeg.stp", MakeInclined},
        {"Zuschnitt.stp", MakeCutBlank}, {"Block.stp", MakeSolidBlock}};
    for (DesignCorpus::TWorkpiece& w : DesignCorpus::DrawnWorkpieces(Seed)) {
        res.push_back(std::move(w));
    }
    res.push_back({"Kipp.stp", MakeDoubleTilted});
    return res;
}

// ---- the part lists of external frames --------------------------------------------------------

// A part of a part list: its article number, then the rows of its placement matrix, the last
// one the translation.
std::string ListedPart(const char* ArtNr, const TVector3D& X, const TVector3D& Y,
                       const TVector3D& Z, const TVector3D& At) {
    std::string res = std::string(ArtNr) + "\n";
    for (const TVector3D* row : {&X, &Y, &Z, &At}) {
        for (double v : *row) {
            res += FloatToStrDec3(v) + "\n";
        }
    }
    return res;
}

// Two cuboids of 1000 mm, 50 x 50, lying along X 300 mm high and 150 mm apart.
std::string TwoRails() {
    std::string res;
    for (double y : {0.0, 150.0}) {
        res += ListedPart("112211", {{0, 1, 0}}, {{0, 0, 1}}, {{1, 0, 0}}, {{0, y, 250}});
    }
    return res;
}

// Three such rails under the drawn sheets, from x -200 to 800, centred on y -150, 0 and 150.
std::string ThreeRails() {
    std::string res;
    for (double y : {-175.0, -25.0, 125.0}) {
        res += ListedPart("112211", {{0, 1, 0}}, {{0, 0, 1}}, {{1, 0, 0}}, {{-200, y, 250}});
    }
    return res;
}

struct TPartList {
    const char* File;
    std::string (*Text)();
};
const TPartList PartLists[] = {{"Schienen.txt", TwoRails}, {DesignCorpus::DrawnRails, ThreeRails}};

// ---- the designs -----------------------------------------------------------------------------

const char* const ToggleBig = "51623";
const char* const ToggleSmall = "88188";
const char* const HoldDownSpring = "55152";
const char* const ScrewClamp = "250144";
const char* const StrapClamp = "250140";
constexpr double ScrewClampL = 60;
// A clamping bell over the fitting pin in the plate's hole: its recess clears the pin's end
// standing out of the plate, its rim lies on the plate's top.
const char* const Bell = "DA30 DB16 L30 T15 M8 Z10";

const char* const Stop = "DA20 L50";

TVector3D At(double X, double Y, double Z = Bottom) {
    return {{X, Y, Z}};
}

// Rests under a flat bottom at z 450. Contacts stand over the bores of the 25 mm raster, half a
// step off its lines, unless the caller moves them.
std::vector<TDesignAda> Rests(TAnlage Kind, const char* Dim, const std::vector<TVector3D>& Points,
                              AdaptationObjects::TSpann Clamp = AdaptationObjects::clNone,
                              const std::string& Art = "") {
    std::vector<TDesignAda> res;
    for (const TVector3D& p : Points) {
        res.push_back({"Auflage", Kind, Dim, dirZP, p, Clamp, Art});
    }
    return res;
}

// The adaptations with their clamps turned about Z by Rot degrees.
std::vector<TDesignAda> Turned(std::vector<TDesignAda> Adas, int Rot) {
    for (TDesignAda& a : Adas) {
        a.RotSpanner = Rot;
    }
    return Adas;
}

// The adaptations with their clamps joined to the profile by Conn.
std::vector<TDesignAda> Joined(std::vector<TDesignAda> Adas, TSpConn Conn) {
    for (TDesignAda& a : Adas) {
        a.SpConn = Conn;
    }
    return Adas;
}

std::vector<TDesignAda> operator+(std::vector<TDesignAda> A, const std::vector<TDesignAda>& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

TDesign On(const char* Workpiece, std::vector<TDesignAda> Adas, TBauart Frame = frO,
           int Hei = 300) {
    TDesign d;
    d.Frame = Frame;
    d.Len = 800;
    d.Wid = 500;
    d.Hei = Hei;
    d.Workpiece = Workpiece;
    d.Adaptations = std::move(Adas);
    return d;
}

// The plate's four corners' rests, which most designs of the plate stand on.
std::vector<TDesignAda> PlateRests(AdaptationObjects::TSpann Clamp = AdaptationObjects::clNone,
                                   const std::string& Art = "") {
    return Rests(anPkt, Point, {At(62.5, 112.5), At(462.5, 112.5), At(262.5, 12.5)}, Clamp, Art);
}
std::vector<TDesignAda> PlatePins() {
    return {{"Bolzen Bohrung", anBmB, Pin, dirZP, PlateHole},
            {"Bolzen Langloch", anRhomb, Diamond, dirZP, PlateSlot}};
}

// ---- the robot base ----------------------------------------------------------------------------

} // namespace

std::pair<std::string, std::string>
DesignCorpus::RobotSetFile(double L, double W, const std::vector<std::pair<double, double>>& Places,
                           double RZBase) {
    std::string items;
    for (std::size_t i = 0; i < Places.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        items += SafeFormat("<PosItem idx=\"%d\" Class=\"TRahmenRobot.TItem\" Id=\"%d\" "
                            "Name=\"Fanuc-LRMate200iD\" PositionTM=\"X%s Y%s\" RZBase=\"%s\"/>\n",
                            {id - 1, id, FloatToStrDec3(Places[i].first),
                             FloatToStrDec3(Places[i].second), FloatToStrDec3(RZBase)});
    }
    return {
        "Robot/Fixture-Standard.xml",
        SafeFormat("<Root><TRahmenRobot XLen=\"%s\" YLen=\"%s\" Profil=\"apQv25D\">"
                   "<PosList count=\"%d\">\n%s</PosList></TRahmenRobot></Root>\n",
                   {FloatToStrDec3(L), FloatToStrDec3(W), static_cast<int>(Places.size()), items})};
}

namespace {

// The rests of the robot design, each carried by the robot its console priority names. They lie
// where each robot's foot stands on the base plate's raster, its locating pins in the plate's
// bores.
const TVector3D RobotPoints[] = {At(59.393, 100), At(459.393, 100), At(259.393, -125)};
// The robot's joints as its designer set them in the individual-console builder (hand, upper
// arm, elbow, wrist turns and tilts, the base turn fixed): the arm folded upright under the
// hand, so that its foot stands level and square under the console.
const char* const RobotJoints = "N=7;V0=0;V1=-45;V2=0;V3=90;V4=-45;V5=0;V6=0";
// Where the foot of a robot so set stands: its frame connector's centre from the rest's point,
// and the plate's top. The base plate's centre lies under the workpiece's.
const TVector3D RobotFoot{{-21.893, -12.5, 0}};
using DesignCorpus::RobotPlateH;
using DesignCorpus::RobotPlateTop;
const TVector3D RobotPlateCentre{{250, 0, 0}};
constexpr double RobotPlateL = 1000, RobotPlateW = 800;

// Line stacked into a console list between the lines Index - 1 and Index: the line that stood
// on Index - 1 stands on it, and the stack references behind it move along.
void InsertConsoleLine(TStringList& Lines, int Index, const std::string& Line) {
    for (int i = Index; i < Lines.Count(); ++i) {
        TQvIndiconsElementData d(Lines[i]);
        int parent = -1;
        if (!TryStrToInt(d.ParentIndex(), parent)) {
            continue;
        }
        if (i == Index && parent == Index - 1) {
            d.SetParentIndex(IntToStr(Index));
        } else if (parent >= Index) {
            d.SetParentIndex(IntToStr(parent + 1));
        } else {
            continue;
        }
        Lines.SetStrings(i, d.Text());
    }
    Lines.Insert(Index, Line);
}

// Individual: each console made by hand in the individual-console builder; otherwise the
// standard lists the adaptation table makes, whose robots the build brings onto their places.
TDesign RobotPlate(bool Individual) {
    const std::vector<TVector3D> points(std::begin(RobotPoints), std::end(RobotPoints));
    std::vector<TDesignAda> adas = Rests(anPkt, Point, points);
    TDesign d = On("Platte.stp", {});
    d.System = sysRobot;
    // the plate's corner from its centre, its top at the feet
    d.Position = {{RobotPlateCentre[0] - RobotPlateL / 2, RobotPlateCentre[1] - RobotPlateW / 2,
                   RobotPlateTop - RobotPlateH}};
    std::vector<std::pair<double, double>> places;
    for (std::size_t i = 0; i < adas.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        adas[i].Prio = id;
        if (Individual) {
            // the individual console: a cuboid between the contact and the robot's hand, the ball
            // in its first bore and the cuboid centred on the hand's adapter, which stays where it
            // was
            adas[i].Finish = [](TBaseModel::TAdaptation& A) {
                A.IndiSL.Assign(A.StndSL);
                InsertConsoleLine(
                    A.IndiSL, 2,
                    "102101;25;Quader Light;25x  25x  50|Name=Q1;X-12.5 Y-12.5;;;1;6;;;");
                TQvIndiconsElementData adapter(A.IndiSL[3]);
                adapter.SetOffset("X12.5 Y12.5");
                A.IndiSL.SetStrings(3, adapter.Text());
                A.IsRovedid = true;
            };
        }
        const double x = points[i][0] + RobotFoot[0], y = points[i][1] + RobotFoot[1];
        places.emplace_back(x - RobotPlateCentre[0], y - RobotPlateCentre[1]);
        // the console's settings as the builder keeps them: the joints, and the frame
        // destination it docked on, whose corner lies half its 50 mm square from the foot
        if (!Individual) {
            continue;
        }
        d.Files.emplace_back(SafeFormat("Ada-%.2d/Config.ini", {id}),
                             "[Main]\nHasFrameDest=True\nFrameDestTMS=X" + FloatToStrDec3(x - 25) +
                                 " Y" + FloatToStrDec3(y - 25) + " Z" +
                                 FloatToStrDec3(RobotPlateTop) +
                                 "\nVariatorSettings=" + RobotJoints + "\n");
    }
    d.Adaptations = std::move(adas);
    d.Files.push_back(DesignCorpus::RobotSetFile(RobotPlateL, RobotPlateW, places));
    return d;
}

std::vector<TEntry> Corpus(std::uint64_t Seed) {
    std::vector<TEntry> c;
    c.push_back({"blech-beispiel", SampleDesign()});
    // every clamp size of the toggle clamps on the three contact kinds that take one, near the
    // sheet's edge with the clamps turned to stand beyond it
    c.push_back({"blech-spanner",
                 On("Blech.stp", Turned(Rests(anPkt, Point, {At(112.5, 187.5)}, clKnieh,
                                              ToggleClampOver(ToggleSmall, SheetT)) +
                                            Rests(anFlach, Face, {At(312.5, 187.5)}, clKnieh,
                                                  ToggleClampOver(Toggle, SheetT)) +
                                            Rests(anLin, Line, {At(512.5, 187.5)}, clKnieh,
                                                  ToggleClampOver(ToggleBig, SheetT)),
                                        90) +
                                     Rests(anPkt, Point, {At(312.5, -112.5)}))});
    // the two toggle clamps that take a clamp sheet, one joined by the sheet alone, the other
    // by a raster clamp with its sheet
    c.push_back({"blech-spannerblech",
                 On("Blech.stp", Turned(Joined(Rests(anPkt, Point, {At(112.5, 187.5)}, clKnieh,
                                                     ToggleClampOver(Toggle, SheetT)),
                                               cnSpannerblech) +
                                            Joined(Rests(anPkt, Point, {At(512.5, 187.5)}, clKnieh,
                                                         ToggleClampOver(ToggleBig, SheetT)),
                                                   cnRasterschelle),
                                        90) +
                                     Rests(anPkt, Point, {At(312.5, -112.5)}))});
    // the tallest and the shortest consoles under the same sheet
    c.push_back({"blech-hoch",
                 On("Blech.stp",
                    Rests(anPkt, Point, {At(112.5, 137.5), At(512.5, 137.5), At(312.5, -112.5)}),
                    frO, 150)});
    c.push_back({"blech-flach",
                 On("Blech.stp",
                    Rests(anFlach, Face, {At(112.5, 137.5), At(512.5, 137.5), At(312.5, -112.5)}),
                    frO, 375)});
    // points half a raster step off the frame's raster, each over a cross slide
    {
        std::vector<TDesignAda> adas =
            Rests(anPkt, Point, {At(112.5, 87.5), At(487.5, 137.5), At(312.5, -62.5)});
        for (TDesignAda& a : adas) {
            a.VerstellXY = vxyFSXY;
        }
        c.push_back({"blech-ausser-raster", On("Blech.stp", adas)});
    }
    c.push_back(
        {"blech-anschlag",
         On("Blech.stp", Rests(anPkt, Point, {At(112.5, 137.5), At(312.5, -112.5)}) +
                             std::vector<TDesignAda>{{"Anschlag Flansch", anStop, Stop, dirXM,
                                                      At(600, 12.5, Bottom - 37.5)}})});
    c.push_back({"platte-punkt", On("Platte.stp", PlateRests())});
    c.push_back({"platte-flaeche",
                 On("Platte.stp",
                    Rests(anFlach, Face, {At(62.5, 112.5), At(462.5, 112.5), At(262.5, -37.5)}))});
    c.push_back({"platte-linie",
                 On("Platte.stp",
                    Rests(anLin, Line, {At(62.5, 112.5), At(462.5, 112.5), At(262.5, -37.5)}))});
    c.push_back({"platte-bolzen", On("Platte.stp", PlateRests() + PlatePins())});
    {
        // two ball rests 30 mm apart as the editor makes them, whose blocks would stand in each
        // other: one console carries both; and two 22 mm apart, whose shanks would
        const auto pair = [](const TVector3D& First, const TVector3D& Second) {
            std::vector<TDesignAda> adas = PlateRests() + Rests(anPkt, Point, {First, Second});
            for (TDesignAda& a : adas) {
                a.Prepare = [](TBaseModel::TAdaptation& A) {
                    DesignCorpus::EditorDefaults(A, psMax);
                };
            }
            return adas;
        };
        c.push_back(
            {"platte-paar", On("Platte.stp", pair(At(247.31, -61.78), At(271.93, -44.62)))});
        c.push_back(
            {"fehler-paar", On("Platte.stp", pair(At(247.31, -61.78), At(265.17, -48.93)))});
    }
    {
        // the plate's rests moved to its edges, each clamp turned to stand beyond its edge
        const std::string clamp = ToggleClampOver(Toggle, PlateT);
        c.push_back(
            {"platte-spanner",
             On("Platte.stp",
                Turned(Rests(anPkt, Point, {At(62.5, 137.5), At(462.5, 137.5)}, clKnieh, clamp),
                       90) +
                    Turned(Rests(anPkt, Point, {At(262.5, -137.5)}, clKnieh, clamp), -90) +
                    PlatePins())});
    }
    {
        // the other clamp kinds a designer puts on rests, each with its catalogue article, near
        // the plate's edges and turned to stand beyond them, and a clamping bell on the pin in
        // the plate's hole. A clamp's Z lifts it from the rest's point onto the plate's top; the
        // screw clamp's body hangs its length below its point.
        auto over = [](const char* Art, double Below = 0) {
            return std::string(Art) + " Z" + FloatToStrDec3(PlateT + Below);
        };
        std::vector<TDesignAda> pins = PlatePins();
        pins[0].Spanner = clGlocke;
        pins[0].DimSp = Bell;
        // the hold-down spring, like a toggle clamp's pressure piece, sits 2 mm over its Z
        const std::vector<TDesignAda> beyondBack =
            Rests(anPkt, Point, {At(62.5, 137.5)}, clNiedf,
                  ToggleClampOver(HoldDownSpring, PlateT)) +
            Rests(anPkt, Point, {At(462.5, 137.5)}, clSchrb, over(ScrewClamp, ScrewClampL));
        const std::vector<TDesignAda> beyondFront =
            Rests(anPkt, Point, {At(262.5, -137.5)}, clPratz, over(StrapClamp));
        c.push_back({"platte-spannerarten",
                     On("Platte.stp", Turned(beyondBack, 90) + Turned(beyondFront, -90) +
                                          Rests(anPkt, Point, {At(262.5, 12.5)}) + pins)});
    }
    for (const auto& [name, frame] :
         std::vector<std::pair<const char*, TBauart>>{{"platte-rahmen-i", frI},
                                                      {"platte-rahmen-l", frL},
                                                      {"platte-rahmen-ll", frLL},
                                                      {"platte-rahmen-u", frU},
                                                      {"platte-rahmen-c", frC},
                                                      {"platte-rahmen-f", frF},
                                                      {"platte-rahmen-t", frT}}) {
        c.push_back({name, On("Platte.stp", PlateRests(), frame)});
    }
    // stops at the block's four sides, each from outside
    c.push_back({"kasten-seiten",
                 On("Kasten.stp",
                    Rests(anPkt, Point, {At(162.5, 112.5), At(462.5, -87.5), At(312.5, 12.5)}) +
                        std::vector<TDesignAda>{
                            {"Anschlag X+", anStop, Stop, dirXP, At(100, 112.5, Bottom + 62.5)},
                            {"Anschlag X-", anStop, Stop, dirXM, At(500, -87.5, Bottom + 62.5)},
                            {"Anschlag Y+", anStop, Stop, dirYP, At(312.5, -150, Bottom + 62.5)},
                            {"Anschlag Y-", anStop, Stop, dirYM, At(312.5, 150, Bottom + 62.5)}})});
    // a hold-down from above on the block's top face, over one of its rests: a frame tall
    // enough for its top rail to carry an arm over the block. (The plate will not do: its top
    // face lies 10 mm off the raster its rests stand on, so no console from above meets it.)
    c.push_back({"kasten-niederhalter",
                 On("Kasten.stp",
                    Rests(anPkt, Point, {At(162.5, 112.5), At(462.5, -87.5), At(312.5, 12.5)}) +
                        std::vector<TDesignAda>{
                            {"Niederhalter", anPkt, Point, dirZM, At(462.5, -87.5, Bottom + 150)}},
                    frO, 750)});
    c.push_back({"kasten-bolzen",
                 On("Kasten.stp", Rests(anPkt, Point, {At(162.5, 112.5), At(462.5, -87.5)}) +
                                      std::vector<TDesignAda>{
                                          {"Bolzen Bohrung", anBmB, Pin, dirZP, BoxHole},
                                          {"Bolzen Bohrung 2", anBmB, Pin, dirZP, BoxHole2}})});
    {
        // upright ball rests across the inclined plate's underside, each ball meeting the face
        // along its normal, their feet at x 112.5, 262.5 and 412.5
        const TVector3D normal{{-std::sin(Slope), 0, std::cos(Slope)}};
        std::vector<TDesignAda> adas;
        for (const auto& [foot, y] : {std::pair{112.5, 112.5}, {262.5, -87.5}, {412.5, 112.5}}) {
            const double x = foot - BallRadius * std::sin(Slope);
            adas.push_back({"Auflage schräg", anPkt, Point, dirZP, At(x, y, InclinedBottom + x / 2),
                            AdaptationObjects::clNone, "", cnStnd, normal});
            adas.back().OrthoBall = true;
        }
        c.push_back({"schraeg", On("Schraeg.stp", adas)});
    }
    // the machine bases: a CNC table with a slider for each rest, whose stroke is too short
    // to do without spacers, and a measuring machine with a column for each, the machine set
    // so low that every console needs a cuboid
    const auto cnc = [](std::vector<TDesignAda> Adas) {
        TDesign d = On("Platte.stp", std::move(Adas));
        d.System = sysCNC;
        d.CncSliders = {"150\t100\t100\t25\tX+", "150\t400\t100\t25\tX+", "150\t700\t100\t25\tX+"};
        // the table centred under the plate: a slider stands under its rest's console, and the
        // one under the plate's front rest would stand over the edge of a table laid at the origin
        d.Position = {{250 - d.Len / 2.0, -d.Wid / 2.0, 0}};
        return d;
    };
    c.push_back({"cnc-platte", cnc(PlateRests())});
    // a rest beyond the table; two rests closer than two sliders stand, which share one, and the
    // same held each on its own ("Konsole muss an Rahmen"); four rests so held on three sliders
    c.push_back(
        {"fehler-cnc-ausserhalb", cnc(PlateRests() + Rests(anPkt, Point, {At(2650, 12.5)}))});
    const auto onFrame = [](std::vector<TDesignAda> Adas) {
        for (TDesignAda& a : Adas) {
            a.Prepare = [](TBaseModel::TAdaptation& A) { A.KanR = true; };
        }
        return Adas;
    };
    const std::vector<TDesignAda> near =
        Rests(anPkt, Point, {At(262.5, 12.5), At(62.5, 112.5), At(162.5, 112.5)});
    {
        // a table long enough for the slider left over to stay at its home
        TDesign shared = cnc(near);
        shared.Len = 1000;
        shared.Position = {{250 - shared.Len / 2.0, -shared.Wid / 2.0, 0}};
        c.push_back({"cnc-schlitten-geteilt", shared});
    }
    c.push_back({"fehler-cnc-schlitten-nah", cnc(onFrame(near))});
    c.push_back({"fehler-cnc-zu-wenig",
                 cnc(onFrame(PlateRests() + Rests(anPkt, Point, {At(262.5, -112.5)})))});
    const auto dea = [](std::vector<TDesignAda> Adas) {
        TDesign d = On("Platte.stp", std::move(Adas));
        d.System = sysDEA;
        d.DeaColumns = {3, 0, 0, 0, 0, 0, 0, 0, 0};
        // its plate, with a rim of 100 beyond the frame's size, centred under the plate
        d.Position = {{250 - (d.Len + 200) / 2.0, -(d.Wid + 200) / 2.0, -150}};
        return d;
    };
    c.push_back({"messmaschine-platte", dea(PlateRests())});
    {
        // seven rests over three columns, more of them closer than two columns stand: the
        // nearest share a column
        TDesign d =
            dea(Rests(anPkt, Point,
                      {At(41.27, -112.06), At(137.55, 83.4), At(232.81, -21.93), At(318.4, 109.72),
                       At(401.63, -97.15), At(466.02, 38.61), At(88.9, -20.3)}));
        d.Position = {{-150, -250, -150}};
        c.push_back({"messmaschine-saeulen", d});
        // two of them on the frame's column each ("Konsole muss an Rahmen"), too close for two
        TDesign fixed = dea(Rests(anPkt, Point, {At(62.5, 112.5), At(137.55, 83.4)}));
        for (TDesignAda& a : fixed.Adaptations) {
            a.Prepare = [](TBaseModel::TAdaptation& A) { A.KanR = true; };
        }
        c.push_back({"fehler-messmaschine-nah", fixed});
    }
    // a face rest under a sheet leaning about both axes, with the editor's tuning block and no
    // fitting piece, on a measuring machine's column and on the lever plate: the piece the
    // build puts in turns about the rest's axis to bring the connector square to the base
    {
        std::vector<TDesignAda> adas{{"Auflage Fläche", anFlach, Face, dirZP, KippAt,
                                      AdaptationObjects::clNone, "", cnStnd, DoubleTiltedNormal()}};
        adas[0].Prepare = [](TBaseModel::TAdaptation& A) {
            DesignCorpus::EditorDefaults(A, psNone);
        };
        TDesign d = On("Kipp.stp", adas);
        d.System = sysDEA;
        d.DeaColumns = {1, 0, 0, 0, 0, 0, 0, 0, 0};
        d.Position = {{250 - (d.Len + 200) / 2.0, -(d.Wid + 200) / 2.0, -150}};
        c.push_back({"messmaschine-kipp", d});
        d = On("Kipp.stp", adas);
        d.System = sysVJQ;
        c.push_back({"hebelplatte-kipp", d});
    }
    // a lever-plate system: its consoles stand on adapter plates, whose raster lies half a
    // raster step off the base plate's cells
    {
        TDesign d = On("Platte.stp", Rests(anPkt, Point, {At(50, 75), At(450, 75), At(250, -50)}));
        d.System = sysVJQ;
        c.push_back({"hebelplatte-platte", d});
        // the same with two rests off the adapter plates' raster, one of them a fitting piece's
        d.Adaptations[0].At = At(54.81, 71.27);
        d.Adaptations[2].At = At(246.33, -58.11);
        d.Adaptations[2].Prepare = [](TBaseModel::TAdaptation& A) { A.Pass = psMax; };
        c.push_back({"hebelplatte-versatz", d});
    }
    // the plate on two frames side by side, each its own design with two of the rests, listed
    // by a multi-frame design; the same with frame 2's second rest in its front top rail, whose
    // message names the frame, both frames numbering their adaptations from Ada-01
    for (const bool inRail : {false, true}) {
        std::vector<TVector3D> second{At(462.5, 112.5), At(462.5, -87.5)};
        if (inRail) {
            second[1] = At(437.5, 26.18, 271.4);
        }
        const std::pair<double, std::vector<TVector3D>> frames[] = {
            {-100, {At(62.5, 112.5), At(62.5, -87.5)}}, {300, second}};
        const std::string multi = inRail ? "fehler-mehrfach-im-rahmen" : "mehrfach-platte";
        TDesign d = On("Platte.stp", {});
        d.System = sysMultiFr;
        for (size_t i = 0; i < std::size(frames); ++i) {
            const std::string name = multi + "-" + std::to_string(i + 1);
            TDesign f = On("Platte.stp", Rests(anPkt, Point, frames[i].second));
            f.Len = 300;
            f.Position = {{frames[i].first, 0, 0}};
            c.push_back({name, f});
            d.Frames.push_back(name + ".qvx");
        }
        c.push_back({multi, d});
    }
    c.push_back({"robot-platte", RobotPlate(true)});
    c.push_back({"robot-standard", RobotPlate(false)});
    // an external frame read from its part list, and the same with its first rest off the
    // rails' raster, taken up as on the standard base
    {
        TDesign d = On("Platte.stp", PlateRests());
        d.System = sysExtFr;
        d.ExternFrame = "Schienen.txt";
        c.push_back({"extern-platte", d});
        d.Adaptations[0].At = At(64.81, 109.27);
        c.push_back({"extern-versatz", d});
    }
    // a line and a face rest alone in free space, the plate aside, each leaning about two axes,
    // without fitting piece and tuning block: on the piece the build puts in, the rest's low
    // side stays above the cuboids under it
    {
        const auto alone = [](TAnlage Kind, const char* Dim, const TVector3D& P,
                              const TVector3D& N) {
            std::vector<TDesignAda> adas{
                {"Auflage schräg", Kind, Dim, dirZP, P, AdaptationObjects::clNone, "", cnStnd, N}};
            TDesign d = On("Platte.stp", adas);
            d.Len = 700;
            d.Wid = 600;
            d.Position = {{-50, 100, 0}};
            return d;
        };
        c.push_back({"kipp-linie-frei", alone(anLin, Line, At(204.392, 520.99, 640.248),
                                              {{-0.056439, -0.713722, 0.698151}})});
        c.push_back({"kipp-flaeche-frei", alone(anFlach, "L40 B40 H50", At(114.08, 450.49, 596.214),
                                                {{0.355043, -0.112692, 0.928033}})});
        // a pin as a designer sets one in a hole leaning about two axes, on the C frame
        TDesign pin =
            alone(anBmB, Pin, At(18.37, 513.47, 522.393), {{-0.285955, 0.193645, 0.938473}});
        pin.Frame = frC;
        pin.Len = 900;
        pin.Position = {{-150, 100, 0}};
        c.push_back({"kipp-bolzen-frei", pin});
    }
    // a point inside the box frame's bounds, between its rails at half its height: a console
    // from the bottom rail reaches it
    c.push_back({"platte-im-rahmen",
                 On("Platte.stp", PlateRests() + Rests(anPkt, Point, {At(250, 237.5, 150)}))});
    // designs that cannot be built: a point out of every console's reach, one in a rail, one
    // under the frame
    c.push_back(
        {"fehler-unerreichbar",
         On("Platte.stp", PlateRests() + Rests(anPkt, Point, {At(262.5, 7012.5, Bottom)}))});
    {
        // an individual base, which only the interactive builder builds
        TDesign d = On("Platte.stp", PlateRests());
        d.System = sysIndiBase;
        c.push_back({"fehler-individuell", d});
    }
    c.push_back({"fehler-in-der-schiene",
                 On("Platte.stp", PlateRests() + Rests(anPkt, Point, {At(412.5, 25, 25)}))});
    c.push_back({"fehler-unter-dem-rahmen",
                 On("Platte.stp", PlateRests() + Rests(anPkt, Point, {At(262.5, -37.5, -60)}))});
    c.push_back({"fehler-weit-weg",
                 On("Platte.stp", PlateRests() + Rests(anPkt, Point, {At(4012.5, 12.5)}))});
    // a toggle clamp on a rest 12.5 mm inside the blank's edge, turned to stand beyond it,
    // where the blank's tab stands: the build turns it on beside the tab
    c.push_back({"zuschnitt-spanner",
                 On("Zuschnitt.stp", Rests(anPkt, Point, {At(462.5, 112.5), At(262.5, -112.5)}) +
                                         Turned(Rests(anPkt, Point, {At(62.5, 137.5)}, clKnieh,
                                                      ToggleClampOver(Toggle, PlateT)),
                                                90))});
    {
        // the sample under a block that encloses every console
        TDesign d = SampleDesign();
        d.Workpiece = "Block.stp";
        c.push_back({"fehler-im-werkstueck", d});
    }
    // the plate in a frame as high as it, one of whose posts runs through it
    c.push_back({"fehler-rahmen-im-werkstueck",
                 On("Platte.stp", Rests(anPkt, Point, {At(62.5, 112.5)}), frO, 650)});
    for (TEntry& e : DesignCorpus::DrawnDesigns(Seed)) {
        c.push_back(std::move(e));
    }
    return c;
}

bool WriteCorpus(const fs::path& Folder, std::uint64_t Seed) {
    fs::create_directories(Folder);
    std::string error;
    for (const DesignCorpus::TWorkpiece& w : Workpieces(Seed)) {
        std::unique_ptr<TOccObject> shape;
        if (!w.Make(shape)) {
            shape.reset();
        }
        if (!WriteWorkpiece((Folder / w.File).string(), shape.get(), error)) {
            std::cerr << w.File << ": " << error << "\n";
            return false;
        }
    }
    for (const TPartList& p : PartLists) {
        std::ofstream f(Folder / p.File, std::ios::binary);
        f << p.Text();
        if (!f) {
            std::cerr << p.File << ": not written\n";
            return false;
        }
    }
    if (!DesignCorpus::CheckDrawnPoints(Seed, error)) {
        std::cerr << error << "\n";
        return false;
    }
    for (const TEntry& e : Corpus(Seed)) {
        const fs::path qvx = Folder / (std::string(e.Name) + ".qvx");
        if (!WriteDesign(qvx.string(), e.Design, error)) {
            std::cerr << qvx.string() << ": " << error << "\n";
            return false;
        }
        std::cout << e.Name << "\n";
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    if (argc < 2 || argc > 3 || (argc == 3 && !(std::istringstream(argv[2]) >> seed))) {
        std::cerr << "usage: design_corpus <folder> [seed]\n";
        return 2;
    }
    try {
        StartDesignWriter();
        return WriteCorpus(fs::absolute(argv[1]), seed) ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}

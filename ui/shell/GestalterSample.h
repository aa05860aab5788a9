// The sample design a new user sees on the first start: a bent sheet made with the kernel's
// makers and written as STEP, a standard-base frame below it and nine adaptations: rests of
// several contact kinds, three of them with clamps, two fitting pins in a hole and a slot and
// a stop on the flange. Written by the program itself into the system folder when it is
// missing there; its part lists come from the standard generator, which reads the article
// database.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BaseModelObjects.h"

class TOccObject;

namespace GestalterSample {

// One adaptation of a written design: its contact, the direction it faces, its point and a
// clamp with its connection, or none.
struct TDesignAda {
    TDesignAda(std::string ABez, TAnlage AAnlage, std::string ADimAn, TDir ADir, TVector3D AAt,
               AdaptationObjects::TSpann ASpanner = AdaptationObjects::clNone,
               std::string ADimSp = "", TSpConn ASpConn = cnStnd,
               std::optional<TVector3D> ANormal = std::nullopt)
        : Bez(std::move(ABez)), Anlage(AAnlage), DimAn(std::move(ADimAn)), Dir(ADir), At(AAt),
          Spanner(ASpanner), DimSp(std::move(ADimSp)), SpConn(ASpConn), Normal(ANormal) {}
    std::string Bez;
    TAnlage Anlage;
    std::string DimAn;
    TDir Dir;
    TVector3D At;
    AdaptationObjects::TSpann Spanner;
    std::string DimSp;
    TSpConn SpConn;
    // A contact normal of its own (an oblique face); the direction's axis when unset.
    std::optional<TVector3D> Normal;
    // The adjusting element between console and contact, none unless set.
    TVerstellXY VerstellXY = vxyNone;
    // The clamp's turn about Z, degrees: a toggle clamp reaches along X from its point unturned.
    int RotSpanner = 0;
    // An upright console whose ball meets an oblique Normal where it touches ("Kugelanlage
    // orthonormal"); without it the console leans along the normal.
    bool OrthoBall = false;
    // The console priority: on a robot base the robot that carries the console (1-based), none
    // when 0.
    int Prio = 0;
    // What the designer set on the adaptation before the generator wrote its part list (the
    // editor's defaults for a new adaptation, which the fields above do not hold).
    std::function<void(TBaseModel::TAdaptation&)> Prepare;
    // What the designer changed on the adaptation after the generator wrote its part list.
    std::function<void(TBaseModel::TAdaptation&)> Finish;
};

// A design as the generator writes it: the base system with its frame, the workpiece's STEP
// file beside the design and the adaptations, whose part lists the standard generator makes.
struct TDesign {
    TSystem System = sysStdBase;
    TBauart Frame = frO;
    TProfil Profile = pfQv25D;
    TFrameSideMode SideMode = sm_LeftPlus;
    int Len = 400, Wid = 400, Hei = 300;
    // Where the frame stands, moved from the origin.
    TVector3D Position{};
    // The sliders of a CNC table, each "size<Tab>home X<Tab>home Y<Tab>stroke<Tab>cable axis".
    std::vector<std::string> CncSliders;
    // The columns of a measuring machine: how many of each column type, in the types' order.
    std::vector<int> DeaColumns;
    // The part list file of an external frame, beside the design.
    std::string ExternFrame;
    // The frame designs of a multi-frame base, beside the design, each ticked.
    std::vector<std::string> Frames;
    // Files of the design's own folder (robot data, console settings), each as its path there
    // and its text.
    std::vector<std::pair<std::string, std::string>> Files;
    std::string Workpiece;
    std::vector<TDesignAda> Adaptations;
};

// What writing designs outside the program takes: the libraries up to the standard generator in
// the program's order, the kernel's first, the project manager and the article database.
void StartDesignWriter();
// Writes Design into Qvx (its workpiece file is the caller's) through a project manager item
// of its own, which is dropped again. False, with Error set, when it could not be written.
bool WriteDesign(const std::string& Qvx, const TDesign& Design, std::string& Error);
// The sample: the bent sheet "Blech.stp" on an O-frame of the 25 mm double profile.
TDesign SampleDesign();
// The sample's bent sheet, 600 x 400 x 3 at z 450 with a 60 mm flange, a hole and a slot.
constexpr double SampleSheetThickness = 3;
bool MakeSampleSheet(std::unique_ptr<TOccObject>& Res);
// The workpiece makers' step: Res becomes Res with Other fused, or with Other cut out.
bool Combine(bool Fuse, std::unique_ptr<TOccObject>& Res, const TOccObject& Other);
// The clamp text of a catalogue toggle clamp whose pressure piece lies on a workpiece of
// thickness T over the rest: unlifted it sits 2 mm over the rest's point, its "Z" lifts it.
std::string ToggleClampOver(const std::string& ClampArt, double T);
// Writes the made workpiece as STEP; false with Error when there is none or it was not written.
bool WriteWorkpiece(const std::string& FileName, const TOccObject* Shape, std::string& Error);

// "Beispiel.qvx" in the system folder; empty while no system folder is set.
std::string FileName();
// Writes the sample project into Qvx through a project manager item of its own, which is
// dropped again; the project manager's other items stay. False, with Error set, when it could
// not be written.
bool Write(const std::string& Qvx, std::string& Error);
// Writes the sample when the system folder lacks it; false only when writing failed.
bool Install();

} // namespace GestalterSample

// The viewer's core: settings conversions and storage, the job slot and the drawing pass.
#include "FViewer.h"

#include <cmath>

#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "SysVarRec.h"
#include "SysWin.h"

// ---- TUserAttributeList ----

void TUserAttributeList::TAttr::SetColor(TColor Value) {
    FColor = Value;
    // The handler runs on each call, even when Value equals the old colour, so a listener must not
    // call SetColor back without a stop condition.
    if (OnChange) {
        OnChange(*this);
    }
}

// Blank text leaves the font as it is. LoadGlobalViewParams relies on this: it passes an empty
// string for a font that the registry does not hold.
void TUserAttributeList::TAttr::SetFont(const std::string& Value) {
    if (Trim(Value).empty()) {
        return;
    }
    // The old name is kept aside because the new text may carry no name. An empty name after
    // SetText is replaced by it, so a text with just a size or style still yields a named font.
    const std::string name = FFont.Name;
    FFont.SetText(Value);
    if (FFont.Name.empty()) {
        FFont.Name = name;
    }
    if (OnChange) {
        OnChange(*this);
    }
}

void TUserAttributeList::TAttr::SaveSettings() {
    FSavedColor = FColor;
    FSavedFont = Font();
}

// Goes through the setters rather than the fields, so that OnChange fires and listeners follow the
// restored values. SaveSettings must have run before, as the saved fields are taken unchecked.
void TUserAttributeList::TAttr::RestoreSettings() {
    SetColor(FSavedColor);
    SetFont(FSavedFont);
}

// The list owns the attribute on the heap, so the returned reference stays valid when further
// names are added.
TUserAttributeList::TAttr& TUserAttributeList::Add(TName Name, TColor Color,
                                                   const TSysFontParams& Font) {
    auto [it, added] = FDict.try_emplace(Name, nullptr);
    // try_emplace leaves an existing entry untouched, so a duplicate name throws without harming
    // the attribute already there.
    if (!added) {
        throw eMinor(SafeFormat("Duplicate attribute %d", {static_cast<int>(Name)}));
    }
    it->second = std::make_unique<TAttr>(Name, Color, Font);
    return *it->second;
}

TUserAttributeList::TAttr& TUserAttributeList::GetAttr(TName Name) {
    auto it = FDict.find(Name);
    if (it == FDict.end()) {
        throw eMinor(SafeFormat("Attribute %d not found", {static_cast<int>(Name)}));
    }
    return *it->second;
}

// Shares the lookup of the other overload; the cast is harmless because that one changes nothing
// in the list.
const TUserAttributeList::TAttr& TUserAttributeList::GetAttr(TName Name) const {
    return const_cast<TUserAttributeList*>(this)->GetAttr(Name);
}

void TUserAttributeList::SaveSettings() {
    for (auto& [name, attr] : FDict) {
        attr->SaveSettings();
    }
}

void TUserAttributeList::RestoreSettings() {
    for (auto& [name, attr] : FDict) {
        attr->RestoreSettings();
    }
}

// SaveGlobalViewParams and LoadGlobalViewParams ask for every number from 0 to uaSec4, and GetAttr
// throws on a missing one. A new name in that range therefore needs an entry here too.
std::unique_ptr<TUserAttributeList>
TUserAttributeList::CreateStandard(const TSysFontParams& LabelFont,
                                   const TSysFontParams& CommentFont) {
    auto res = std::make_unique<TUserAttributeList>();
    res->Add(uaPrim, 0x884444);
    res->Add(uaLabel, clBtnFace, LabelFont);
    res->Add(uaNoShow, clBtnFace);
    res->Add(uaComments, clSkyBlue, CommentFont);
    res->Add(uaSec1, 0xFF9646);
    res->Add(uaSec2, 0x829438);
    res->Add(uaSec3, 0x80C1B1);
    res->Add(uaSec4, 0xFF80FF);
    return res;
}

// ---- Graphic settings ----

namespace {

const char* const Section = "Graphic3D";

// Percent must lie in 0 to 100, because the cast does not clamp. Halves round away from zero: 50
// gives 127.5 and so 128.
std::uint8_t PercentToByte(int Percent) {
    return static_cast<std::uint8_t>(RoundHalfAway(Percent / 100.0 * 255));
}

// The way back from PercentToByte: 128 / 255 * 100 is 50.2, shown as "50 %".
std::string ByteLabel(std::uint8_t B) {
    return IntToStr(static_cast<int>(RoundHalfAway(B / 255.0 * 100))) + " %";
}

} // namespace

// Pushes the settings into the kernel and the visual settings, and returns label texts computed
// from the stored bytes, so the labels show what the kernel really uses after rounding.
TGraphicParamLabels ApplyGraphicParams(const TViewerGraphicParams& P, TDrawKernel& Kernel,
                                       TSysVisuSettings& Visu) {
    // A setting of 50 means factor 1.0. The floor of 0.1 makes every setting below 5 act like 5,
    // which also keeps zero and negative factors away from the kernel.
    Kernel.SetCircleResolution(std::max(0.1, P.CircleResolution / 50.0));
    Kernel.SetBWEdgeWidth(P.BWEdgeWidth);
    Kernel.SetShadeEdgeIntensity(-10.0 * P.ShadeEdgeIntensity);
    Kernel.GlobalAmbient = PercentToByte(P.LightAmbient);
    Kernel.GlobalDiffuse = PercentToByte(P.LightDiffuse);
    Kernel.GlobalOpaque = PercentToByte(P.LightOpaque);
    // The same percentage goes to two places in two scales: a byte for the kernel above, a
    // fraction from 0 to 1 here.
    Visu.SetFaceOpacity(static_cast<float>(P.LightOpaque / 100.0));
    // The mode may come from the registry as a plain integer. A value outside the enumeration is
    // ignored and the kernel keeps its present mode.
    if (P.DoubleBufferMode >= dbOff && P.DoubleBufferMode <= dbApplication) {
        Kernel.SetDoubleBufferMode(static_cast<TDoubleBufferMode>(P.DoubleBufferMode));
    }
    return {ByteLabel(Kernel.GlobalAmbient), ByteLabel(Kernel.GlobalDiffuse),
            ByteLabel(Kernel.GlobalOpaque)};
}

void SaveGlobalViewParams(TSysRegistry& Reg, const TViewerGraphicParams& P,
                          const TUserAttributeList& Attrs) {
    Reg.WriteBool("TSysLogForm", "cbShowLog", P.ShowLog);
    for (int n = 0; n <= TUserAttributeList::uaSec4; ++n) {
        const auto& a = Attrs.GetAttr(static_cast<TUserAttributeList::TName>(n));
        const std::string num = IntToStr(n);
        // The colour is written twice. LoadGlobalViewParams reads back the UserColor entry; the
        // RGB text with its resolved colour is not read there.
        Reg.WriteString(Section, "UserColorRGB" + num, ColorToFloatText(ColorToRGB(a.Color())));
        Reg.WriteString(Section, "UserColor" + num, ColorToString(a.Color()));
        Reg.WriteString(Section, "UserFont" + num, a.Font());
    }
    Reg.WriteInteger(Section, "edRefreshLimitMSec", P.RefreshLimitMSec);
    Reg.WriteInteger(Section, "TBLA", P.LightAmbient);
    Reg.WriteInteger(Section, "TBLD", P.LightDiffuse);
    Reg.WriteInteger(Section, "TBLO", P.LightOpaque);
    Reg.WriteInteger(Section, "CircleResolution", P.CircleResolution);
    Reg.WriteInteger(Section, "ShadeEdgeIntensity", P.ShadeEdgeIntensity);
    Reg.WriteInteger(Section, "BWEdgeWidth", P.BWEdgeWidth);
    Reg.WriteBool(Section, "DrawLightOnMove", P.DrawLightOnMove);
    Reg.WriteBool(Section, "PickOnMove", P.PickOnMove);
    Reg.WriteInteger(Section, "DoubleBufferMode", P.DoubleBufferMode);
    Reg.WriteInteger(Section, "MouseMode", P.MouseMode);
    Reg.WriteBool(Section, "DrawTriads", P.DrawTriads);
    Reg.WriteBool(Section, "SharedViewerTM", P.SharedViewerTM);
    Reg.WriteBool(Section, "Multithreading", P.Multithreading);
}

// Most entries pass the present value as the default, so a missing one changes nothing. MouseMode,
// SharedViewerTM and Multithreading differ: without an entry they become 0, true and true,
// whatever P held before.
void LoadGlobalViewParams(const TSysRegistry& Reg, TViewerGraphicParams& P,
                          TUserAttributeList& Attrs) {
    P.ShowLog = Reg.ReadBool("TSysLogForm", "cbShowLog", P.ShowLog);
    for (int n = 0; n <= TUserAttributeList::uaSec4; ++n) {
        auto& a = Attrs.GetAttr(static_cast<TUserAttributeList::TName>(n));
        const std::string num = IntToStr(n);
        // A missing entry falls back to the text of the present colour, while a text that cannot
        // be read as a colour gives black.
        a.SetColor(StringToColorDef(
            Reg.ReadString(Section, "UserColor" + num, ColorToString(a.Color())), clBlack));
        a.SetFont(Reg.ReadString(Section, "UserFont" + num, ""));
    }
    // DrawView can use uaNoShow as the background colour. If it equals uaPrim the two could not be
    // told apart, so it is moved to grey. This must follow the loop, when both colours have been
    // loaded.
    auto& noShow = Attrs.GetAttr(TUserAttributeList::uaNoShow);
    if (noShow.Color() == Attrs.GetAttr(TUserAttributeList::uaPrim).Color()) {
        noShow.SetColor(clGray);
    }
    P.RefreshLimitMSec = Reg.ReadInteger(Section, "edRefreshLimitMSec", P.RefreshLimitMSec);
    P.LightAmbient = Reg.ReadInteger(Section, "TBLA", P.LightAmbient);
    P.LightDiffuse = Reg.ReadInteger(Section, "TBLD", P.LightDiffuse);
    P.LightOpaque = Reg.ReadInteger(Section, "TBLO", P.LightOpaque);
    P.CircleResolution = Reg.ReadInteger(Section, "CircleResolution", P.CircleResolution);
    P.ShadeEdgeIntensity = Reg.ReadInteger(Section, "ShadeEdgeIntensity", P.ShadeEdgeIntensity);
    P.BWEdgeWidth = Reg.ReadInteger(Section, "BWEdgeWidth", P.BWEdgeWidth);
    P.DrawLightOnMove = Reg.ReadBool(Section, "DrawLightOnMove", P.DrawLightOnMove);
    P.PickOnMove = Reg.ReadBool(Section, "PickOnMove", P.PickOnMove);
    P.DoubleBufferMode = Reg.ReadInteger(Section, "DoubleBufferMode", P.DoubleBufferMode);
    P.MouseMode = Reg.ReadInteger(Section, "MouseMode", 0);
    P.DrawTriads = Reg.ReadBool(Section, "DrawTriads", P.DrawTriads);
    P.SharedViewerTM = Reg.ReadBool(Section, "SharedViewerTM", true);
    P.Multithreading = Reg.ReadBool(Section, "Multithreading", true);
}

// ---- TViewerForm ----

bool& ViewerJobsSuspended() {
    // Returned by reference, so callers switch it by assignment. While it is true, Tick leaves at
    // once and a queued job waits in its slot.
    static bool suspended = false;
    return suspended;
}

bool& ApplicationRunning() {
    static bool running = false;
    return running;
}

TViewerForm::TViewerForm(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount)
    : FDrawKernel(std::move(Kernel)), FTickCount(std::move(TickCount)) {
    // Both are used without further checks: the kernel already in BindKernel and SetEdgeMode
    // below, the clock in DrawView.
    QV_ASSERT(FDrawKernel != nullptr && FTickCount != nullptr);
    FUserAttributeList = TUserAttributeList::CreateStandard({}, {});
    BindKernel();
    SetEdgeMode(ecOff);
}

TViewerForm::~TViewerForm() = default;

// The handlers capture this, so the form must stay at its address for as long as the kernel may
// call them. The owner part of the pass runs through FDrawEventHandler, to which OnDraw is added
// here.
void TViewerForm::BindKernel() {
    FDrawKernel->OnStaticDraw = [this] { StaticDraw(); };
    FDrawKernel->OnOriginDraw = [this] { OriginDraw(); };
    FDrawKernel->OnDynamicDraw = [this] { DynamicDraw(); };
    // Once: a raising handler ends the pass and the tick reports it.
    FDrawKernel->OnOwnerDraw = [this] { FDrawEventHandler.Execute(); };
    FDrawEventHandler.Add(SysEvent(this, &TViewerForm::OnDraw), seNormal);
}

// Draws nothing itself; the next free Tick does. The slot holds a single job, so repeated requests
// merge into one drawing, and a redraw replaces a waiting pick or click.
void TViewerForm::RefreshView() {
    FDrawJob = djDraw;
}

void TViewerForm::QueuePick(bool Color, TAfterPickEvent AfterPick) {
    // A pick does not displace a waiting job. It is dropped, and its AfterPick is not called.
    if (FDrawJob != djNone) {
        return;
    }
    FDrawJob = Color ? djColorPick : djPick;
    FAfterPick = std::move(AfterPick);
}

// Returns true when the caller may handle the click now. During a drawing the click is stored for
// Tick to replay, and the filled slot makes ContinueDrawing return false, which asks the drawing
// to stop early. In the other states the click is refused without being stored.
bool TViewerForm::DeferClickWhileDrawing(const void* Sender) {
    if (FDrawStatus == dsDrawing) {
        FDrawJob = djClick;
        FSender = Sender;
    }
    return FDrawStatus == dsIdle;
}

bool TViewerForm::ContinueDrawing() {
    if (IsBusy()) {
        return false;
    }
    // Picking and printing need the complete scene, so a waiting job does not cut them short.
    if (FDrawStatus == dsPicking || FDrawStatus == dsPrinting) {
        return true;
    }
    // A drawing goes on as long as the job slot is empty. Once something is queued the picture is
    // marked incomplete, and ExecutePickJob later uses that mark to ask for a fresh drawing.
    const bool res = FDrawStatus == dsDrawing && FDrawJob == djNone;
    if (!res) {
        FDrawInvalid = true;
    }
    return res;
}

// A counter rather than a flag, so busy sections may nest. Each call with true needs a matching
// call with false.
void TViewerForm::ChangeBusy(bool Up) {
    FBusy += Up ? 1 : -1;
}

void TViewerForm::SetDrawStatus(TDrawStatus Value) {
    FDrawStatus = Value;
    // Indexed by the status value, so it must keep the order and length of TDrawStatus. A null
    // entry leaves the text shown before.
    static const char* const texts[] = {"Idle", "Drawing", "Picking", nullptr, "Printing", nullptr};
    if (texts[Value] != nullptr && OnSetStatusFeld) {
        OnSetStatusFeld(0, texts[Value]);
    }
}

namespace {
// Brings the form back to idle however Tick is left, also by an exception; otherwise Tick would
// find a status other than idle and start no further job. The test avoids a second report when the
// click branch has already set idle.
struct TIdleOnExit {
    TViewerForm& Form;
    ~TIdleOnExit() {
        if (Form.DrawStatus() != dsIdle) {
            Form.SetDrawStatus(dsIdle);
        }
    }
};
} // namespace

void TViewerForm::Tick() {
    if (ViewerJobsSuspended()) {
        return;
    }
    FDrawKernel->Validate();
    if (IsBusy()) {
        return;
    }
    // Adds up the time since the last job began. Ticks that leave above, suspended or busy, do not
    // count.
    FRefreshTime += RefreshInterval;
    if (FDrawStatus != dsIdle || FDrawJob == djNone) {
        return;
    }
    const TDrawJob job = FDrawJob;
    // Indexed by the job, so the order must match TDrawJob.
    static const TDrawStatus statusOf[] = {dsIdle, dsDrawing, dsPicking, dsColorPicking,
                                           dsClicking};
    SetDrawStatus(statusOf[job]);
    // The slot is emptied before the job runs. ContinueDrawing takes a filled slot as the sign to
    // stop, so a drawing would otherwise end itself at once; it also lets requests made during the
    // job be kept for the next tick.
    FDrawJob = djNone;
    FRefreshTime = 0;
    TIdleOnExit idle{*this};
    switch (job) {
    case djDraw:
        // Cleared before the drawing, because ContinueDrawing may set it again while the drawing
        // runs.
        FDrawInvalid = false;
        // The tick is called from the event loop: a failing drawing must stay here, and is
        // shown once instead of every 10 ms.
        try {
            DrawView();
            // A successful drawing re-arms the message box, so a later failure is shown again.
            FDrawErrorShown = false;
        } catch (const std::exception& e) {
            GlobalLogger().Error("DrawView", e);
            if (!FDrawErrorShown) {
                FDrawErrorShown = true;
                UiHook().ShowMessage(e.what(), "", MB_OK | MB_ICONERROR);
            }
        }
        if (OnAfterDraw) {
            OnAfterDraw();
        }
        break;
    case djPick:
    case djColorPick:
        ExecutePickJob(job == djColorPick);
        break;
    case djClick: {
        // Idle must come before the replay: the handler may ask DeferClickWhileDrawing again,
        // which returns true just in the idle state.
        SetDrawStatus(dsIdle);
        // Taken out of the field first, so the sender is replayed once and no old pointer stays
        // behind.
        const void* sender = std::exchange(FSender, nullptr);
        if (OnReplayClick && sender != nullptr) {
            OnReplayClick(sender);
        }
        break;
    }
    case djNone:
        break;
    }
}

void TViewerForm::ExecutePickJob(bool Color) {
    TDrawKernel::ActivateKernel(FDrawKernel.get());
    TPickResult res;
    try {
        res = Color ? FDrawKernel->ColorPick() : FDrawKernel->Pick();
    } catch (const std::exception& e) {
        // The kernel has to be released on this path as well. The callback is not called for a
        // failed pick.
        TDrawKernel::DeactivateKernel();
        GlobalLogger().Error("Pick", e);
        return;
    }
    TDrawKernel::DeactivateKernel();
    // The callback is moved out before the call. It may queue another pick, whose own callback
    // would be lost if the field were cleared afterwards.
    if (auto after = std::exchange(FAfterPick, nullptr)) {
        after(res);
    }
    // The last drawing was cut short, perhaps by this very pick, so the picture still has to be
    // completed.
    if (FDrawInvalid) {
        RefreshView();
    }
}

void TViewerForm::DrawView() {
    FDrawKernel->Validate();
    TColor top, middle, bottom;
    if (GetEdgeMode() == ecBlackWhite) {
        top = middle = bottom = clWhite;
    } else {
        middle = NoShowChecked ? GetUserColor(TUserAttributeList::uaNoShow) : GetBackgroundColor();
        // The gradient comes from one colour: a little black mixed in for the top, a larger share
        // of white for the bottom. Black-and-white mode uses plain white throughout.
        top = BlendColors(0.8f, middle, 0.2f, clBlack);
        bottom = BlendColors(0.4f, middle, 0.6f, clWhite);
    }
    FBeginDrawViewTime = FTickCount();
    // BeginCV takes the times as a finished drawing when the end lies after the beginning. Zero
    // keeps a running one out of the statistics.
    FEndDrawViewTime = 0;
    // Runs on a normal end and on an exception alike, so the end time is set and the kernel
    // released in both cases.
    struct TEnd {
        TViewerForm& F;
        ~TEnd() {
            F.FEndDrawViewTime = F.FTickCount();
            TDrawKernel::DeactivateKernel();
        }
    } end{*this};
    TDrawKernel::ActivateKernel(FDrawKernel.get());
    FDrawKernel->SetBackgroundTopColor(top);
    FDrawKernel->SetBackgroundMiddleColor(middle);
    FDrawKernel->SetBackgroundBottomColor(bottom);
    FDrawKernel->Draw();
}

// An event is identified by its Code and Data together; the same pair may be entered once. OnDraw
// calls the events in the order of registration.
void TViewerForm::RegisterDrawEvent(const TSysEvent& Event) {
    QV_ASSERT(Event.Exec != nullptr);
    for (const TSysEvent& e : FDrawEventList) {
        QV_ASSERT(!(e.Code == Event.Code && e.Data == Event.Data));
    }
    FDrawEventList.push_back(Event);
}

void TViewerForm::UnregisterDrawEvent(const TSysEvent& Event) {
    const auto n = std::erase_if(FDrawEventList, [&](const TSysEvent& e) {
        return e.Code == Event.Code && e.Data == Event.Data;
    });
    // Removing an event that was not registered is a caller's error, just like registering it
    // twice.
    QV_ASSERT(n == 1);
}

// A spacing of zero or less switches the grids off. The grids themselves are rebuilt later, when
// OnDraw calls GitterValidate.
void TViewerForm::SetGitterAbstand(double Value) {
    FGitterAbstand = Value;
    GitterInvalidate();
}

void TViewerForm::GitterValidate() {
    if (FGitterValid) {
        return;
    }
    if (FGitterAbstand > 0) {
        ChangeGitter(FGitterX, 'X', FGitterAbstand);
        ChangeGitter(FGitterY, 'Y', FGitterAbstand);
        ChangeGitter(FGitterZ, 'Z', FGitterAbstand);
    } else {
        for (TGrid* g : {&FGitterX, &FGitterY, &FGitterZ}) {
            ChangeGitter(*g, '\0', 0);
        }
    }
    // Set last, so that a ChangeGitter that throws leaves the grids invalid and the next drawing
    // tries again.
    FGitterValid = true;
}

void TViewerForm::OnDraw() {
    // The grids are left out while picking, so they cannot be hit.
    if (FDrawKernel->PickingInternal() == TDrawKernel::piNone && FParams.DrawTriads) {
        GitterValidate();
        // The first pressed button wins: X before Y before Z. With BtnZ alone just the Z grid is
        // drawn, with no button all three.
        if (BtnX) {
            FGitterX.Draw();
        } else if (BtnY) {
            FGitterY.Draw();
        } else {
            if (!BtnZ) {
                FGitterX.Draw();
                FGitterY.Draw();
            }
            FGitterZ.Draw();
        }
    }
    // Copied: an event may unregister itself.
    const std::vector<TSysEvent> events = FDrawEventList;
    // An event that another one unregisters during this loop is still in the copy and gets called,
    // so its target must live until the loop ends.
    for (const TSysEvent& e : events) {
        try {
            e.Exec();
        } catch (const std::exception& ex) {
            AssertionHandler(ex.what(), __FILE__, __LINE__);
        }
    }
}

void TViewerForm::OriginDraw() {
    if (GetEdgeMode() != ecBlackWhite && TriadsOn()) {
        // The length falls as the scale grows: 25 / 5 = 5 at a ViewScale of 5, but 10 at 2.5.
        glxAxisCross(2, 25 / FDrawKernel->ViewScale());
    }
}

// Unlike the axis cross of OriginDraw, the tripod also appears in black-and-white mode.
void TViewerForm::DynamicDraw() {
    if (TriadsOn()) {
        glxAxisTripod(1000, 6 / FDrawKernel->ViewScale());
    }
}

TColor TViewerForm::GetUserColor(TUserAttributeList::TName UA) const {
    return FUserAttributeList->GetAttr(UA).Color();
}

void TViewerForm::SetUserColor(TUserAttributeList::TName UA, TColor Value) {
    // User colours start at entry 2 of the colour table, so name number 3 goes to entry 5. The
    // table is written before the attribute, so an OnChange handler already finds the new colour
    // there.
    const int index = UA + 2;
    QV_ASSERT(index >= 2 && index <= 15);
    float r, g, b;
    ColorToRGBFloats(ColorToRGB(Value), r, g, b);
    glxWriteColorTable(index, r, g, b);
    FUserAttributeList->GetAttr(UA).SetColor(Value);
}

TColor TViewerForm::GetBackgroundColor() const {
    const TColor c = GetUserColor(ShowColorIndex);
    // Zero counts as "not set" and gives the button face colour. As zero is also the value of
    // black, pure black cannot be the background.
    return c == 0 ? ColorToRGB(clBtnFace) : c;
}

void TViewerForm::SetBackgroundColor(TColor Value) {
    FUserAttributeList->GetAttr(ShowColorIndex).SetColor(Value);
}

void TViewerForm::SetEdgeMode(TEdgeDrawMode Value) {
    QV_ASSERT(Value >= ecOff && Value <= ecBlackWhite);
    FDrawKernel->SetDrawEdges(Value);
}

// Called when the view starts to move; EndCV is its counterpart. Decides from the duration of the
// last finished drawing whether to switch to light details. Without a finished drawing ms stays 0.
void TViewerForm::BeginCV() {
    double ms = 0;
    const int limit = FParams.RefreshLimitMSec;
    if (FEndDrawViewTime > FBeginDrawViewTime) {
        ms = FEndDrawViewTime - FBeginDrawViewTime;
        const double mid = (FRefreshTimeStat.FMin + FRefreshTimeStat.FMax) / 2;
        // A time more than 100 ms from the middle of the range restarts the statistics: with 40 to
        // 60 ms the middle is 50, so 180 ms clears them.
        if (ms < mid - 100 || ms > mid + 100) {
            FRefreshTimeStat.Clear();
        }
        // The first sample is capped at the limit, so one slow drawing does not yet switch the
        // details. With a limit of 100, a first 180 ms counts as 100 and fails the test ms > limit
        // below; a second 180 ms stays within 100 ms of the middle, keeps its value and passes.
        if (FRefreshTimeStat.FN == 0 && ms > limit) {
            ms = limit;
        }
        FRefreshTimeStat.Add(ms);
        const double m = (FRefreshTimeStat.FMin + FRefreshTimeStat.FMax) / 2;
        const double r = (FRefreshTimeStat.FMax - FRefreshTimeStat.FMin) / 2;
        // Middle and half width of the range: 40 to 60 ms reads "50±10 ms".
        FRefreshTimeStatText = SafeFormat("%.0f±%.0f ms", {m, r});
    }
    if (FDrawKernel->PickingInternal() != TDrawKernel::piClassic &&
        (FParams.DrawLightOnMove || ms > limit)) {
        FDrawKernel->SetDetails(dcLight);
    }
}

void TViewerForm::EndCV() {
    ApplyDetail();
}

void TViewerForm::ApplyDetail() {
    // Indexed by the value of Detail, so it must keep the order of TCheckState.
    static const TDrawClass classOf[] = {dcLight, dcDetailed, dcNormal};
    FDrawKernel->SetDetails(classOf[Detail]);
    RefreshView();
}

TCheckState TViewerForm::DetailClick(TCheckState Clicked, bool Shift) {
    if (Shift) {
        Detail = cbUnchecked;
    } else {
        // A plain click skips the unchecked state and goes to grayed instead, so Shift is the way
        // to reach light details. The caller gets back the state to show.
        Detail = Clicked == cbUnchecked ? cbGrayed : Clicked;
    }
    ApplyDetail();
    return Detail;
}

void TViewerForm::HandleTicket(TSysTicket& Ticket) {
    const std::string cmd = LowerCase(Ticket.Command());
    // The command is matched in lower case; other commands are ignored here.
    if (cmd == "cmd.refreshview") {
        RefreshView();
    }
}

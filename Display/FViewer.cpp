// The viewer's core: settings conversions and storage, the job slot and the drawing pass.
#include "FViewer.h"

#include <cmath>
#include <numbers>

#include "FMeasure.h"
#include "OpenBinGL.h"
#include "OpenLibrary.h"
#include "OpenObject.h"
#include "OpenUtils.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "SysVarRec.h"
#include "SysWin.h"
#include "occ.drawcontext.opengl.h"

// ---- TUserAttributeList ----

void TUserAttributeList::TAttr::SetColor(TColor Value) {
    // The value is stored before OnChange runs, so the handler reads the new colour. It is called
    // for an equal value too.
    FColor = Value;
    if (OnChange) {
        OnChange(*this);
    }
}

void TUserAttributeList::TAttr::SetFont(const std::string& Value) {
    // Blank text keeps the current font. LoadGlobalViewParams relies on this when the registry
    // holds no font.
    if (Trim(Value).empty()) {
        return;
    }
    // A text may carry size or style without a name; the previous name is then put back, so that
    // the font never loses it here.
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

void TUserAttributeList::TAttr::RestoreSettings() {
    // Goes through the setters, so that OnChange reports the restored values to whoever shows
    // them.
    SetColor(FSavedColor);
    SetFont(FSavedFont);
}

TUserAttributeList::TAttr& TUserAttributeList::Add(TName Name, TColor Color,
                                                   const TSysFontParams& Font) {
    // An existing entry is left untouched by try_emplace, so a duplicate raises without replacing
    // the attribute that callers may hold by reference.
    auto [it, added] = FDict.try_emplace(Name, nullptr);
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

const TUserAttributeList::TAttr& TUserAttributeList::GetAttr(TName Name) const {
    // The cast only reuses the lookup, which changes nothing in the list.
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

std::unique_ptr<TUserAttributeList>
TUserAttributeList::CreateStandard(const TSysFontParams& LabelFont,
                                   const TSysFontParams& CommentFont) {
    // Load and save walk the names by number up to uaSec4, and GetAttr raises for a missing one. A
    // name added to that range therefore needs its entry here.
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

// Expects 0 to 100. 50 gives 127.5 and is rounded to 128; 100 gives 255, the largest value the
// byte holds.
std::uint8_t PercentToByte(int Percent) {
    return static_cast<std::uint8_t>(RoundHalfAway(Percent / 100.0 * 255));
}

// The way back from PercentToByte: 128 gives 50.2 and is shown as "50 %".
std::string ByteLabel(std::uint8_t B) {
    return IntToStr(static_cast<int>(RoundHalfAway(B / 255.0 * 100))) + " %";
}

} // namespace

TGraphicParamLabels ApplyGraphicParams(const TViewerGraphicParams& P, TDrawKernel& Kernel,
                                       TSysVisuSettings& Visu) {
    // A setting of 50 means the factor 1.0. Settings of 5 and below all end at 0.1, which keeps
    // the resolution above zero.
    Kernel.SetCircleResolution(std::max(0.1, P.CircleResolution / 50.0));
    Kernel.SetBWEdgeWidth(P.BWEdgeWidth);
    Kernel.SetShadeEdgeIntensity(-10.0 * P.ShadeEdgeIntensity);
    Kernel.GlobalAmbient = PercentToByte(P.LightAmbient);
    Kernel.GlobalDiffuse = PercentToByte(P.LightDiffuse);
    Kernel.GlobalOpaque = PercentToByte(P.LightOpaque);
    Visu.SetFaceOpacity(static_cast<float>(P.LightOpaque / 100.0));
    // The number comes from the registry and may lie outside the enumeration; the kernel then
    // keeps its present mode.
    if (P.DoubleBufferMode >= dbOff && P.DoubleBufferMode <= dbApplication) {
        Kernel.SetDoubleBufferMode(static_cast<TDoubleBufferMode>(P.DoubleBufferMode));
    }
    // The labels are computed from the stored bytes, so they show what the kernel uses after
    // rounding.
    return {ByteLabel(Kernel.GlobalAmbient), ByteLabel(Kernel.GlobalDiffuse),
            ByteLabel(Kernel.GlobalOpaque)};
}

void SaveGlobalViewParams(TSysRegistry& Reg, const TViewerGraphicParams& P,
                          const TUserAttributeList& Attrs) {
    Reg.WriteBool("TSysLogForm", "cbShowLog", P.ShowLog);
    for (int n = 0; n <= TUserAttributeList::uaSec4; ++n) {
        const auto& a = Attrs.GetAttr(static_cast<TUserAttributeList::TName>(n));
        const std::string num = IntToStr(n);
        // Each colour is written twice. LoadGlobalViewParams reads only "UserColor" back, not the
        // RGB text.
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

void LoadGlobalViewParams(const TSysRegistry& Reg, TViewerGraphicParams& P,
                          TUserAttributeList& Attrs) {
    // A missing value leaves the current setting in P, so the defaults are whatever P held before.
    // MouseMode, SharedViewerTM and Multithreading are the exceptions: they fall back to 0, true
    // and true.
    P.ShowLog = Reg.ReadBool("TSysLogForm", "cbShowLog", P.ShowLog);
    for (int n = 0; n <= TUserAttributeList::uaSec4; ++n) {
        auto& a = Attrs.GetAttr(static_cast<TUserAttributeList::TName>(n));
        const std::string num = IntToStr(n);
        // A missing colour keeps the present one, while a text that cannot be read as a colour
        // gives black.
        a.SetColor(StringToColorDef(
            Reg.ReadString(Section, "UserColor" + num, ColorToString(a.Color())), clBlack));
        a.SetFont(Reg.ReadString(Section, "UserFont" + num, ""));
    }
    auto& noShow = Attrs.GetAttr(TUserAttributeList::uaNoShow);
    // With equal colours hidden and shown parts could not be told apart, so the hidden ones turn
    // grey.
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
    // One flag for all viewers: while it is set, Tick returns before it touches the kernel, and
    // queued jobs stay in their slots.
    static bool suspended = false;
    return suspended;
}

bool& ApplicationRunning() {
    // LoadViewParams asks this for its default detail state: 1 in a running application, otherwise
    // 0.
    static bool running = false;
    return running;
}

namespace {
// Never destroyed: a viewer that static destruction ends erases itself from it after every
// function-static object is gone.
std::vector<TViewerForm*>& LiveViewers() {
    static auto* list = new std::vector<TViewerForm*>;
    return *list;
}
} // namespace

const std::vector<TViewerForm*>& TViewerForm::Viewers() {
    return LiveViewers();
}

TViewerForm::TViewerForm(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount)
    : FDrawKernel(std::move(Kernel)), FTickCount(std::move(TickCount)) {
    QV_ASSERT(FDrawKernel != nullptr && FTickCount != nullptr);
    // Counterpart of Finalize in the destructor.
    TOpenBinaryLibraryList::Initialize();
    FDrawContext = std::make_unique<TOccDrawContextOpenglFaces>();
    FUserAttributeList = TUserAttributeList::CreateStandard({}, {});
    BindKernel();
    SetEdgeMode(ecOff);
    // Comes last, so that a constructor that raises earlier leaves no dead pointer in the list.
    LiveViewers().push_back(this);
}

TViewerForm::~TViewerForm() {
    // Out of the list first, so that SaveAndRefreshAll of another viewer cannot reach this one
    // while it is being torn down.
    std::erase(LiveViewers(), this);
    // A viewer destroyed without FormHide is still registered, and the controller would go on
    // calling it.
    if (FTicketRegistered) {
        TicketController().UnregisterTicketHandler(this, &TViewerForm::TicketHandler);
    }
    // The draw context is released explicitly, before the library list it was created after is
    // finalized.
    FDrawContext.reset();
    TOpenBinaryLibraryList::Finalize();
}

TOccDrawContext* TViewerForm::DrawContext() const {
    return FDrawContext.get();
}

void TViewerForm::FormShow() {
    LoadGlobalViewParams();
    if (OnRefreshTimer) {
        OnRefreshTimer(true);
    }
    // Setting the mode to itself brings EdgeButton in line with the kernel and releases the mirror
    // button.
    SetEdgeMode(GetEdgeMode());
    // The form can be shown several times; the flag keeps it to one registration, which FormHide
    // or the destructor takes back.
    if (!FTicketRegistered) {
        TicketController().RegisterTicketHandler(this, &TViewerForm::TicketHandler);
        FTicketRegistered = true;
    }
    TSysTicket::SendAndFree(new TSysStringTicket(this, "cmd.AfterShow", nullptr));
}

void TViewerForm::FormHide() {
    if (OnRefreshTimer) {
        OnRefreshTimer(false);
    }
    RunSiappTimer(false);
    SetViewerEditMode(vemSelect);
    // Sent while the handler is still registered, so answers to this ticket can reach the viewer.
    TSysTicket::SendAndFree(new TSysStringTicket(this, "cmd.BeforeHide", nullptr));
    if (FTicketRegistered) {
        TicketController().UnregisterTicketHandler(this, &TViewerForm::TicketHandler);
        FTicketRegistered = false;
    }
}

void TViewerForm::FormActivate() {
    if (FViewChange) {
        // The old navigation object is set idle before CreateViewChange replaces it.
        FViewChange->MStatus = TViewChange::msIdle;
    }
    CreateViewChange(FParams.MouseMode);
    AttachSpaceMouse();
}

void TViewerForm::FormDeactivate() {
    DetachSpaceMouse();
}

TGraphicParamLabels TViewerForm::ApplyGraphicParams() {
    return ::ApplyGraphicParams(FParams, *FDrawKernel, OpenObjectVisuSettings());
}

void TViewerForm::LoadGlobalViewParams() {
    ::LoadGlobalViewParams(AppSettings(), FParams, *FUserAttributeList);
    // The loaded values reach the kernel only here. The navigation object is rebuilt next, because
    // the mouse mode may have changed.
    ApplyGraphicParams();
    CreateViewChange(FParams.MouseMode);
    if (auto* c = SpaceMouseControlCenter()) {
        c->LoadParams();
    }
    if (OnGlobalParamsLoaded) {
        OnGlobalParamsLoaded();
    }
}

void TViewerForm::SaveGlobalViewParams() {
    ::SaveGlobalViewParams(AppSettings(), FParams, *FUserAttributeList);
    if (auto* c = SpaceMouseControlCenter()) {
        c->SaveParams();
    }
}

void TViewerForm::SaveAndRefreshAll() {
    ApplyGraphicParams();
    // Must be written before the loop: the other viewers take over the new values by reading them
    // back from the settings. This viewer already has them and is only redrawn.
    SaveGlobalViewParams();
    for (TViewerForm* v : Viewers()) {
        if (v != this) {
            v->LoadGlobalViewParams();
        }
        v->RefreshView();
    }
}

void TViewerForm::BindKernel() {
    // The callbacks capture this, so the viewer must stay at its address as long as the kernel can
    // draw.
    FDrawKernel->OnStaticDraw = [this] { StaticDraw(); };
    FDrawKernel->OnOriginDraw = [this] { OriginDraw(); };
    FDrawKernel->OnDynamicDraw = [this] { DynamicDraw(); };
    // Once: a raising handler ends the pass and the tick reports it.
    FDrawKernel->OnOwnerDraw = [this] { FDrawEventHandler.Execute(); };
    FDrawEventHandler.Add(SysEvent(this, &TViewerForm::OnDraw), seNormal);
}

void TViewerForm::RefreshView() {
    // A click's pick waits behind the drawing: a view redrawn often must not lose clicks.
    if (FDrawJob == djPick || FDrawJob == djColorPick) {
        FPickAfterDraw = FDrawJob;
    }
    // Only fills the job slot; the drawing itself happens in a later Tick. Many calls between two
    // ticks therefore cost one drawing.
    FDrawJob = djDraw;
}

void TViewerForm::QueuePick(bool Color, TAfterPickEvent AfterPick) {
    // An empty slot takes the pick at once, and a waiting drawing takes it as its follow-up. With
    // another pick or a click in the slot the request is dropped, and AfterPick is then never
    // called.
    if (FDrawJob == djNone) {
        FDrawJob = Color ? djColorPick : djPick;
    } else if (FDrawJob == djDraw) {
        FPickAfterDraw = Color ? djColorPick : djPick;
    } else {
        return;
    }
    FAfterPick = std::move(AfterPick);
}

bool TViewerForm::DeferClickWhileDrawing(const void* Sender) {
    if (FDrawStatus == dsDrawing) {
        // The stored click also makes ContinueDrawing return false, so the drawing ends early and
        // Tick can replay the click. In states other than drawing and idle the click is dropped.
        FDrawJob = djClick;
        FSender = Sender;
    }
    return FDrawStatus == dsIdle;
}

bool TViewerForm::ContinueDrawing() {
    if (IsBusy()) {
        return false;
    }
    // A pick or a printed picture must be complete to be of use, so newly queued jobs do not stop
    // it.
    if (FDrawStatus == dsPicking || FDrawStatus == dsPrinting) {
        return true;
    }
    // A drawing goes on only while the slot is empty: a RefreshView or click arriving meanwhile
    // ends it. FDrawInvalid then records that the picture is incomplete.
    const bool res = FDrawStatus == dsDrawing && FDrawJob == djNone;
    if (!res) {
        FDrawInvalid = true;
    }
    return res;
}

void TViewerForm::ChangeBusy(bool Up) {
    // A counter, so that busy sections can be nested; every up needs its down.
    FBusy += Up ? 1 : -1;
}

void TViewerForm::SetDrawStatus(TDrawStatus Value) {
    FDrawStatus = Value;
    // Indexed by TDrawStatus, so the order must follow the enumeration. A null entry changes the
    // status but leaves the displayed text alone.
    static const char* const texts[] = {"Idle", "Drawing", "Picking", nullptr, "Printing", nullptr};
    if (texts[Value] == nullptr) {
        return;
    }
    if (OnShowStatusFeld) {
        OnShowStatusFeld(xProgress, texts[Value]);
    } else {
        SetStatusFeld(xProgress, texts[Value]);
    }
}

std::string TViewerForm::GetStatusFeld(int I) const {
    return OnGetStatusFeld ? OnGetStatusFeld(I) : std::string();
}

void TViewerForm::SetStatusFeld(int I, const std::string& Value) {
    if (OnSetStatusFeld) {
        OnSetStatusFeld(I, Value);
    }
}

namespace {
struct TIdleOnExit {
    TViewerForm& Form;
    ~TIdleOnExit() {
        // The click job sets idle itself before it ends; the test spares a second status message.
        if (Form.DrawStatus() != dsIdle) {
            Form.SetDrawStatus(dsIdle);
        }
    }
};
} // namespace

void TViewerForm::Tick() {
    // Runs at most one job per call. A job starts only with a validated kernel, no busy section,
    // idle status and a filled slot; otherwise it waits for a later tick.
    if (ViewerJobsSuspended()) {
        return;
    }
    // A panel not shown yet has no rendering context; the next tick tries again.
    try {
        FDrawKernel->Validate();
    } catch (const std::exception&) {
        return;
    }
    // Stepping is let through even when busy, because DebugStep waits in a message loop for the
    // redraw it has queued.
    if (IsBusy() && !IsDebugStepping()) {
        return;
    }
    // Time also adds up over ticks without a job, and is reset when one starts.
    FRefreshTime += RefreshInterval;
    if (FDrawStatus != dsIdle || FDrawJob == djNone) {
        return;
    }
    const TDrawJob job = FDrawJob;
    // Indexed by TDrawJob; both enumerations have to keep this order.
    static const TDrawStatus statusOf[] = {dsIdle, dsDrawing, dsPicking, dsColorPicking,
                                           dsClicking};
    SetDrawStatus(statusOf[job]);
    // Emptied before the job runs: whatever is queued during the job then stays for the next tick,
    // and ContinueDrawing can tell it from the job in progress.
    FDrawJob = djNone;
    FRefreshTime = 0;
    TIdleOnExit idle{*this};
    switch (job) {
    case djDraw:
        // Cleared before the drawing, since ContinueDrawing may set it again while DrawView runs.
        FDrawInvalid = false;
        // The tick is called from the event loop: a failing drawing must stay here, and is
        // shown once instead of every 10 ms.
        try {
            DrawView();
            // A drawing that succeeds re-arms the message, so that a later failure is shown again.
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
        if (FPickAfterDraw != djNone) {
            // the pick goes first; a drawing asked for meanwhile follows it
            FDrawInvalid = FDrawInvalid || FDrawJob == djDraw;
            FDrawJob = std::exchange(FPickAfterDraw, djNone);
        }
        break;
    case djPick:
    case djColorPick:
        ExecutePickJob(job == djColorPick);
        break;
    case djClick: {
        // The button handlers start with DeferClickWhileDrawing, which lets a click through only
        // when the status is idle.
        SetDrawStatus(dsIdle);
        // Taken out of the field before the call, so that a click stored during the replay is not
        // wiped out.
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

void TViewerForm::DrawView() {
    FDrawKernel->Validate();
    TColor top, middle, bottom;
    // Black and white mode needs plain white paper. Otherwise the middle colour is mixed with
    // black for the top and with white for the bottom.
    if (GetEdgeMode() == ecBlackWhite) {
        top = middle = bottom = clWhite;
    } else {
        middle = NoShowChecked ? GetUserColor(TUserAttributeList::uaNoShow) : GetBackgroundColor();
        top = BlendColors(0.8f, middle, 0.2f, clBlack);
        bottom = BlendColors(0.4f, middle, 0.6f, clWhite);
    }
    FBeginDrawViewTime = FTickCount();
    // Zero marks a drawing in progress. BeginCV takes a time only when the end lies after the
    // beginning.
    FEndDrawViewTime = 0;
    struct TEnd {
        TViewerForm& F;
        // Runs for a raising Draw too, so the kernel is always deactivated again and the time
        // taken is closed.
        ~TEnd() {
            F.FEndDrawViewTime = F.FTickCount();
            TDrawKernel::DeactivateKernel();
        }
    } end{*this};
    TDrawKernel::ActivateKernel(FDrawKernel.get());
    FDrawKernel->SetBackgroundTopColor(top);
    FDrawKernel->SetBackgroundMiddleColor(middle);
    FDrawKernel->SetBackgroundBottomColor(bottom);
    // Set for each drawing, because the scale and the picking state can differ from the last one.
    FDrawContext->SetParams(FDrawKernel->ViewScale(), FDrawKernel->PickingExternal());
    FDrawKernel->Draw();
}

void TViewerForm::RegisterDrawEvent(const TSysEvent& Event) {
    QV_ASSERT(Event.Exec != nullptr);
    for (const TSysEvent& e : FDrawEventList) {
        // An event is identified by its code and data together. The same method may be registered
        // for two objects, but not twice for one.
        QV_ASSERT(!(e.Code == Event.Code && e.Data == Event.Data));
    }
    FDrawEventList.push_back(Event);
}

void TViewerForm::UnregisterDrawEvent(const TSysEvent& Event) {
    const auto n = std::erase_if(FDrawEventList, [&](const TSysEvent& e) {
        return e.Code == Event.Code && e.Data == Event.Data;
    });
    // Removing an event that was never registered asserts, so each registration is paired with
    // exactly one removal.
    QV_ASSERT(n == 1);
}

void TViewerForm::SetGitterAbstand(double Value) {
    FGitterAbstand = Value;
    // The grids are only marked here and rebuilt in the next OnDraw. The caller has to ask for the
    // redraw, as GitterNClick does.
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
        // A spacing of zero or less passes no axis letter and spacing 0 for all three grids.
        for (TGrid* g : {&FGitterX, &FGitterY, &FGitterZ}) {
            ChangeGitter(*g, '\0', 0);
        }
    }
    // Set last: if a ChangeGitter raises, the next drawing tries again.
    FGitterValid = true;
}

void TViewerForm::OnDraw() {
    // In a picking pass grids and measure form are left out, so that they cannot be hit. The
    // registered events run in both cases.
    if (FDrawKernel->PickingInternal() == TDrawKernel::piNone) {
        if (FParams.DrawTriads) {
            GitterValidate();
            if (BtnX) {
                FGitterX.Draw();
            } else if (BtnY) {
                FGitterY.Draw();
            } else {
                // With BtnZ down only the Z grid is drawn; with no axis button down all three are.
                if (!BtnZ) {
                    FGitterX.Draw();
                    FGitterY.Draw();
                }
                FGitterZ.Draw();
            }
        }
        if (FViewerEditMode == vemMeasure && ::MeasureForm()) {
            ::MeasureForm()->Draw(FDrawKernel->ViewScale());
        }
    }
    // Copied: an event may unregister itself.
    const std::vector<TSysEvent> events = FDrawEventList;
    for (const TSysEvent& e : events) {
        // Caught for each event, so that one failing event does not keep the others from drawing.
        try {
            e.Exec();
        } catch (const std::exception& ex) {
            AssertionHandler(ex.what(), __FILE__, __LINE__);
        }
    }
}

void TViewerForm::StaticDraw() {
    if (TriadsOn()) {
        DrawScreenTriad(1);
    }
}

void TViewerForm::DrawScreenTriad(double S) {
    // For S = 1 the tripod stands at pixel (55, 55) with an arm of 45 pixels. Measuring these
    // pixels in model units gives l, which keeps its size on the screen at any zoom.
    const TVector3D p0 = FDrawKernel->ScreenToR3({55 * S, 55 * S, 0.1});
    const TVector3D p1 = FDrawKernel->ScreenToR3({55 * S + 45 * S, 55 * S, 0.1});
    const double l = VectorLength3D(SubtractVector3D(p1, p0));
    const TTransformations& t = FDrawKernel->ViewTrans();
    const auto degrees = [](double Rad) {
        return static_cast<float>(Rad * 180 / std::numbers::pi);
    };
    glxPushMatrix();
    glxTranslate3(p0);
    // Turned by the angles of the view, so that the tripod shows its direction. Rotations do not
    // commute, so the order Z, Y, X matters.
    glxRotate3(degrees(t[ttRotateZ]), 0, 0, 1);
    glxRotate3(degrees(t[ttRotateY]), 0, 1, 0);
    glxRotate3(degrees(t[ttRotateX]), 1, 0, 0);
    glxAxisTripod(l, l / 20);
    glxPopMatrix();
}

void TViewerForm::OriginDraw() {
    if (GetEdgeMode() != ecBlackWhite && TriadsOn()) {
        // Dividing by the scale cancels the zoom: at scale 5 the length is 5, at scale 25 it is 1.
        glxAxisCross(2, 25 / FDrawKernel->ViewScale());
    }
}

void TViewerForm::DynamicDraw() {
    if (TriadsOn()) {
        glxAxisTripod(1000, 6 / FDrawKernel->ViewScale());
    }
}

TColor TViewerForm::GetUserColor(TUserAttributeList::TName UA) const {
    return FUserAttributeList->GetAttr(UA).Color();
}

void TViewerForm::SetUserColor(TUserAttributeList::TName UA, TColor Value) {
    // Attributes start at entry 2 of the colour table, so attribute 0 writes entry 2. The range is
    // checked before either the table or the attribute changes.
    const int index = UA + 2;
    QV_ASSERT(index >= 2 && index <= 15);
    float r, g, b;
    ColorToRGBFloats(ColorToRGB(Value), r, g, b);
    glxWriteColorTable(index, r, g, b);
    FUserAttributeList->GetAttr(UA).SetColor(Value);
}

std::string TViewerForm::GetCommentFont(TUserAttributeList::TName UA) const {
    return FUserAttributeList->GetAttr(UA).Font();
}

void TViewerForm::SetCommentFont(TUserAttributeList::TName UA, const std::string& Value) {
    FUserAttributeList->GetAttr(UA).SetFont(Value);
}

TColor TViewerForm::GetBackgroundColor() const {
    const TColor c = GetUserColor(ShowColorIndex);
    // A stored 0, which is also black, counts as not set and gives the button face colour.
    return c == 0 ? ColorToRGB(clBtnFace) : c;
}

void TViewerForm::SetBackgroundColor(TColor Value) {
    FUserAttributeList->GetAttr(ShowColorIndex).SetColor(Value);
}

void TViewerForm::SetEdgeMode(TEdgeDrawMode Value) {
    QV_ASSERT(Value >= ecOff && Value <= ecBlackWhite);
    // Kernel and button are kept in step here. The mirror button is released because it shares the
    // place with the edge buttons: MirrorButtonClick clears EdgeButton in turn.
    FDrawKernel->SetDrawEdges(Value);
    EdgeButton = Value;
    BtnPM = false;
}

void TViewerForm::BeginCV() {
    double ms = 0;
    const int limit = FParams.RefreshLimitMSec;
    // Uses the time of the last finished drawing; without one ms stays 0 and only the
    // DrawLightOnMove setting can choose light details.
    if (FEndDrawViewTime > FBeginDrawViewTime) {
        ms = FEndDrawViewTime - FBeginDrawViewTime;
        const double mid = (FRefreshTimeStat.FMin + FRefreshTimeStat.FMax) / 2;
        // A time more than 100 ms away from the middle of the collected range starts new
        // statistics. With a range of 100 to 140 the middle is 120, so 300 ms discards it.
        if (ms < mid - 100 || ms > mid + 100) {
            FRefreshTimeStat.Clear();
        }
        // A first slow drawing is capped at the limit, so that a single outlier does not switch to
        // light details. With a limit of 200, 300 ms counts as 200 and fails the test ms > limit;
        // the next 300 ms passes it.
        if (FRefreshTimeStat.FN == 0 && ms > limit) {
            ms = limit;
        }
        FRefreshTimeStat.Add(ms);
        // Shows middle and half width: a range of 100 to 140 reads "120±20 ms".
        const double m = (FRefreshTimeStat.FMin + FRefreshTimeStat.FMax) / 2;
        const double r = (FRefreshTimeStat.FMax - FRefreshTimeStat.FMin) / 2;
        FRefreshTimeStatText = SafeFormat("%.0f±%.0f ms", {m, r});
    }
    if (FDrawKernel->PickingInternal() != TDrawKernel::piClassic &&
        (FParams.DrawLightOnMove || ms > limit)) {
        FDrawKernel->SetDetails(dcLight);
    }
}

void TViewerForm::EndCV() {
    if (FViewChange) {
        // Ends the gesture: the next PrepareCV chooses its kind of movement anew. ApplyDetail then
        // replaces light details by the chosen ones and redraws.
        FViewChange->KShiftP = ksNone;
    }
    ApplyDetail();
}

void TViewerForm::ApplyDetail() {
    // Indexed by the check state, unchecked giving the light drawing.
    static const TDrawClass classOf[] = {dcLight, dcDetailed, dcNormal};
    FDrawKernel->SetDetails(classOf[Detail]);
    RefreshView();
}

TCheckState TViewerForm::DetailClick(TCheckState Clicked, bool Shift) {
    if (Shift) {
        Detail = cbUnchecked;
    } else {
        // A plain click never ends at unchecked but goes on to grayed. The light drawing is
        // reached only with Shift; the result is returned for the caller to show.
        Detail = Clicked == cbUnchecked ? cbGrayed : Clicked;
    }
    ApplyDetail();
    return Detail;
}

void TViewerForm::HandleTicket(TSysTicket& Ticket) {
    if (auto* debug = dynamic_cast<TDebugTicket*>(&Ticket)) {
        HandleDebugTicket(*debug);
        return;
    }
    // Commands are compared in lower case, so the sender's spelling does not matter.
    const std::string cmd = LowerCase(Ticket.Command());
    // Any ticket from the face settings form redraws the view, whatever its command says.
    if (cmd == "cmd.refreshview" ||
        ObjectInheritsFromClassName(Ticket.Sender(), "TFaceVisuSettingsForm")) {
        RefreshView();
    } else if (cmd == "cmd.getviewasbitmap") {
        GetViewAsBitmap(Ticket);
    } else if (cmd == "cmd.getviewasbitmapbw") {
        GetViewAsBitmapBW(Ticket);
    }
}

void TViewerForm::HandleDebugTicket(TDebugTicket& Ticket) {
    // DoDebug is 0 outside debugging, 2 while running and 1 while suspended. Suspend and continue
    // only switch between 1 and 2, so neither can start a session.
    switch (Ticket.Cmd()) {
    case dbgIsActive:
        // The answer is given through Done: a ticket that stays unanswered means that this viewer
        // is not stepping.
        if (IsDebugStepping()) {
            Ticket.Done(this);
        }
        break;
    case dbgBegin:
        DoDebug = 2;
        break;
    case dbgEnd:
        DoDebug = 0;
        break;
    case dbgSuspend:
        if (DoDebug != 0) {
            DoDebug = 1;
        }
        break;
    case dbgContinue:
        if (DoDebug != 0) {
            DoDebug = 2;
        }
        break;
    case dbgMsg:
        DebugStep(Ticket.Msg());
        break;
    case dbgSetIds: {
        const std::string msg = Trim(Ticket.Msg());
        // "12 7" gives "Id=12" and "KRes=7". With "12" alone the second part is empty and becomes
        // "KRes=0", as text that is no number does.
        const std::size_t gap = msg.find_first_of(" \t");
        const std::string a = msg.substr(0, gap);
        const std::string b = gap == std::string::npos ? "" : Trim(msg.substr(gap));
        DebugId1 = SafeFormat("Id=%d", {StrToIntDef(a, 0)});
        DebugId2 = SafeFormat("KRes=%d", {StrToIntDef(b, 0)});
        break;
    }
    case dbgList:
        break;
    }
}

void TViewerForm::DebugStep(const std::string& Msg) {
    if (!IsDebugStepping()) {
        return;
    }
    // Read before the message replaces it. It is declared ahead of the guard that refers to it, so
    // it still exists when the guard puts it back.
    const std::string saved = OnGetStatusFeld ? OnGetStatusFeld(3) : std::string();
    struct TRestore {
        TViewerForm& F;
        const std::string& Saved;
        ~TRestore() {
            if (F.OnDebugWait) {
                F.OnDebugWait(false);
            }
            if (F.OnSetStatusFeld) {
                F.OnSetStatusFeld(3, Saved);
            }
        }
    } restore{*this, saved};
    if (OnSetStatusFeld) {
        OnSetStatusFeld(3, Msg);
    }
    RefreshView();
    if (OnDebugWait) {
        OnDebugWait(true);
    }
    // Reset directly before the loop, so that a step requested earlier does not skip this stop.
    // Besides the next step, the end of stepping or of the application leaves the loop, possibly
    // from a message handled inside it.
    DoNextStep = false;
    while (!DoNextStep && IsDebugStepping() && !UiHook().IsTerminating()) {
        UiHook().ProcessMessages();
    }
}

void TViewerForm::ExecuteModal(const std::function<void()>& Exec) {
    FDrawKernel->Invalidate();
    Exec();
    FDrawKernel->Invalidate();
    try {
        FDrawKernel->Validate();
    } catch (const std::exception& e) {
        // A failure is only logged, because Tick validates again before each job.
        GlobalLogger().Hint("TViewerForm.ExecuteModal: " + std::string(e.what()));
    }
}

// ---- View ----

void TViewerForm::SetViewMatrix(const TMatrix& Value) {
    // Viewer and kernel each hold the matrix. Changes have to go through here, or drawing and
    // navigation would use different views.
    FViewMatrix = Value;
    FDrawKernel->SetVM(Value);
}

TVector2D TViewerForm::GetViewPoint2D(const TVector3D& P) const {
    const TVector3D v = FDrawKernel->R3ToView(P);
    return {v[0], v[1]};
}

void TViewerForm::SetViewCenter(const TVector3D& V) {
    FDrawKernel->SetViewCenter(V);
    // Raised after the kernel has the new centre, so that listeners already read it there.
    FSetViewCenterEvents.Execute(V);
}

void TViewerForm::IncViewScale(double F) {
    // The scale stands on the left, so the translation row of the view matrix stays as it is.
    SetViewMatrix(MultiplyMatrix(ScaleMatrixV({F, F, F}), FViewMatrix));
    RefreshView();
}

void TViewerForm::SetCenter(const TVector3D& V) {
    // The translation is removed first, so that earlier shifts of the view no longer count for the
    // new centre.
    SetViewMatrix(MatrixWithTranslation(FViewMatrix, 0, 0, 0));
    SetViewCenter(V);
    SetStandardView(svmUnchanged);
}

void TViewerForm::SetCenterWithoutMove(const TVector3D& V) {
    if (FixedViewCenter) {
        return;
    }
    const TVector3D a = TransformPoint3D(GetViewCenter(), FViewMatrix);
    const TVector3D b = TransformPoint3D(V, FViewMatrix);
    // The centre moves but the picture must not. If the old centre appears at x = 0 and the new
    // one at x = 30, the matrix gets a shift of 30 to make up for it.
    SetViewMatrix(MultiplyMatrix(FViewMatrix, TranslationMatrixV(SubtractVector3D(b, a))));
    SetViewCenter(V);
    if (CenterChangedMode == ccWait) {
        CenterChangedMode = ccApply;
    }
    RefreshView();
}

void TViewerForm::AutoSize(const TVector3D& Center, double Radius) {
    SetViewMatrix(IdentityMatrix);
    SetViewCenter(Center);
    const double r = std::abs(Radius);
    // Radius 250 gives the scale 4. A radius of 0 would divide by zero and leaves the scale at 1;
    // a negative one counts by its absolute value.
    if (r > 0) {
        const double s = 1000 / r;
        SetViewMatrix(ScaleMatrixV({s, s, s}));
    }
    SetStandardView(svmUnchanged);
}

void TViewerForm::SetMaxVisibleSize(const TVector3D& PMin, const TVector3D& PMax) {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the corner: i = 5 takes the largest X and Z and the smallest
        // Y. All eight are needed, because in a turned view any of them can lie outermost.
        const TVector3D c{(i & 1) ? PMax[0] : PMin[0], (i & 2) ? PMax[1] : PMin[1],
                          (i & 4) ? PMax[2] : PMin[2]};
        const TVector3D v = FDrawKernel->R3ToView(c);
        if (i == 0 || v[0] < xmin) {
            xmin = v[0];
        }
        if (i == 0 || v[0] > xmax) {
            xmax = v[0];
        }
        if (i == 0 || v[1] < ymin) {
            ymin = v[1];
        }
        if (i == 0 || v[1] > ymax) {
            ymax = v[1];
        }
    }
    TDrawPanel* panel = FDrawKernel->Panel();
    const double width = panel ? panel->ClientWidth() : 0;
    const double height = panel ? panel->ClientHeight() : 0;
    // The added 5 keeps the divisor above zero for a box that is flat in this view.
    const double j = width / (xmax - xmin + 5);
    const double k = height / (ymax - ymin + 5);
    // The tighter direction decides, and 0.7 leaves a margin. An 800 x 600 panel and an extent of
    // 395 x 195 give 2 and 3, so n is 1.4. The second term keeps the resulting scale at 5000 or
    // below.
    const double n = std::min(std::min(j, k) * 0.7, 5000 / GetViewScale());
    SetViewMatrix(MultiplyMatrix(FViewMatrix, ScaleMatrixV({n, n, n})));
    SetStandardView(svmUnchanged);
}

void TViewerForm::ShiftView(int DX, int DY) {
    // Pixels become a shift by a round trip: the image of the model origin is taken to the screen,
    // moved by DX and DY at unchanged depth, and taken back. Callers have to ask for the redraw.
    const TVector3D image = TransformPoint3D(ZeroVector3D, FViewMatrix);
    TVector3D s = FDrawKernel->R3ToScreen(image);
    s[0] += DX;
    s[1] += DY;
    const TVector3D d = SubtractVector3D(FDrawKernel->ScreenToR3(s), image);
    SetViewMatrix(MultiplyMatrix(FViewMatrix, TranslationMatrixV(d)));
}

void TViewerForm::SetCenterToRelativeScreenCoords(const TVector3D& C3, double RelX, double RelY) {
    const TVector3D s = FDrawKernel->R3ToScreen(C3);
    TDrawPanel* panel = FDrawKernel->Panel();
    const double width = panel ? panel->ClientWidth() : 0;
    const double height = panel ? panel->ClientHeight() : 0;
    // With RelX 0.5, a panel 800 pixels wide and the point now at 300, the view shifts by 100
    // pixels to the right.
    ShiftView(static_cast<int>(RoundHalfAway(RelX * width - s[0])),
              static_cast<int>(RoundHalfAway(RelY * height - s[1])));
    SetStandardView(svmUnchanged);
}

namespace {

TStandardViewMode Mirrored(TStandardViewMode M) {
    switch (M) {
    case svmX:
        return svmXMinus;
    case svmY:
        return svmYMinus;
    case svmZ:
        return svmZMinus;
    case svmP:
        return svmPMinus;
    case svmXMinus:
        return svmX;
    case svmYMinus:
        return svmY;
    case svmZMinus:
        return svmZ;
    case svmPMinus:
        return svmP;
    default:
        return M;
    }
}

const char* RotationText(TStandardViewMode M) {
    switch (M) {
    case svmX:
        return "";
    case svmY:
        return "RZ90";
    case svmZ:
        return "RX90 RZ90";
    case svmP:
        return "RZ-20 RY20";
    case svmXMinus:
        return "RZ180";
    case svmYMinus:
        return "RZ-90";
    case svmZMinus:
        return "RX90 RZ-90";
    case svmPMinus:
        return "RY20, RZ160";
    case svmLathe:
        return "RX270 RY270";
    default:
        // Null means that the mode keeps the present rotation. The empty text of svmX is not null
        // and still sets the matrix.
        return nullptr;
    }
}

} // namespace

void TViewerForm::SetStandardView(TStandardViewMode Mode, const std::string& FileName) {
    // Here "unchanged" concerns the matrix; the axis buttons are released, as the view no longer
    // stands for one of them. svmAuto does the opposite and finds the mode from the button that is
    // down, or svmUnchanged if none is.
    if (Mode == svmUnchanged) {
        BtnP = BtnX = BtnY = BtnZ = false;
    } else if (Mode == svmAuto) {
        Mode = BtnX ? svmX : BtnY ? svmY : BtnZ ? svmZ : BtnP ? svmP : svmUnchanged;
    }
    const bool yView = Mode == svmY || Mode == svmYMinus;
    // Worked out before mirroring, while Mode still names the requested side. The Y views have the
    // sign reversed: with BtnPM up, svmX shows "+" and svmY shows "-".
    BtnPMCaption = (BtnPM != yView) ? "-" : "+";
    // Mirroring works both ways: with BtnPM down svmX becomes svmXMinus, and svmXMinus becomes
    // svmX.
    if (BtnPM) {
        Mode = Mirrored(Mode);
    }
    if (const char* text = RotationText(Mode)) {
        SetViewMatrix(MatrixWithRotationText(FViewMatrix, text));
    }
    GitterInvalidate();
    // Without a file name the drawing waits for the next Tick; with one the picture is drawn and
    // written before the call returns.
    if (FileName.empty()) {
        RefreshView();
    } else {
        PrintViewTwice(FileName);
    }
}

void TViewerForm::ResetView() {
    SetViewMatrix(IdentityMatrix);
    try {
        FitViewToModel();
    } catch (const std::exception& e) {
        // A model that cannot be fitted must not block the reset: the view falls back to the
        // origin at scale 1.
        GlobalLogger().Warn("FitViewToModel", e);
        SetCenter(ZeroVector3D);
    }
    SetStandardView(FStandardViewMode);
}

void TViewerForm::AxisButtonClick(TStandardViewMode Mode) {
    // The order has to match svmX to svmP, because Mode - svmX is the index.
    bool* buttons[] = {&BtnX, &BtnY, &BtnZ, &BtnP};
    QV_ASSERT(Mode >= svmX && Mode <= svmP);
    bool* b = buttons[Mode - svmX];
    // Read before all buttons are released. A second click on a pressed button therefore leaves
    // none down, though the direction is still set below.
    const bool down = !*b;
    for (bool* o : buttons) {
        *o = false;
    }
    *b = down;
    SetStandardView(Mode);
}

void TViewerForm::MirrorButtonClick() {
    BtnPM = !BtnPM;
    if (BtnPM) {
        // No edge button is shown as down while the view is mirrored; the kernel keeps its edge
        // mode.
        EdgeButton = -1;
    }
    SetStandardView(svmAuto);
}

void TViewerForm::GitterNClick(double Spacing) {
    SetGitterAbstand(Spacing);
    RefreshView();
}

void TViewerForm::SaveViewParams(TSysIniFile& IniF) {
    const std::string& s = FSectionViewName;
    IniF.WriteValue(s, "GitterAbstand", FGitterAbstand);
    IniF.WriteMatrix(s, "VM", FViewMatrix);
    // Written for information beside the matrix; LoadViewParams does not read it.
    IniF.WriteValue(s, "VScale", GetViewScale());
    IniF.WriteVector3D(s, "Center", GetViewCenter());
    IniF.WriteBool(s, "BtnX", BtnX);
    IniF.WriteBool(s, "BtnY", BtnY);
    IniF.WriteBool(s, "BtnZ", BtnZ);
    IniF.WriteBool(s, "BtnP", BtnP);
    IniF.WriteInteger(s, "cbDetail", Detail);
    IniF.WriteInteger(s, "DrawEdges", GetEdgeMode());
    IniF.WriteBool(s, "PVisible", ParameterPanelVisible);
    IniF.WriteInteger(s, "PHeight", ParameterPanelHeight);
    IniF.WriteString(s, "PActivePage", CurrPageName);
}

void TViewerForm::SaveViewParams(const std::string& FileName) {
    if (FileName.empty()) {
        return;
    }
    TSysIniFile iniF(FileName, TSysIniFile::iReadWrite);
    SaveViewParams(iniF);
}

void TViewerForm::LoadViewParams(TSysIniFile& IniF) {
    const std::string& s = FSectionViewName;
    SetGitterAbstand(IniF.ReadValueDef(s, "GitterAbstand", 200));
    // A radio group: the last one read down stays down.
    bool* buttons[] = {&BtnX, &BtnY, &BtnZ, &BtnP};
    bool read[4];
    for (int i = 0; i < 4; ++i) {
        // All four are read before any button changes. The keys are "BtnX", "BtnY", "BtnZ" and
        // "BtnP"; a missing one counts as up.
        read[i] = IniF.ReadBoolDef(s, std::string("Btn") + "XYZP"[i], false);
    }
    for (int i = 0; i < 4; ++i) {
        // With BtnX and BtnP both stored, X goes down first and P then replaces it.
        if (read[i]) {
            for (bool* o : buttons) {
                *o = false;
            }
            *buttons[i] = true;
        }
    }
    // The state as saved: the click handler's adjustment is for clicks, not for loading.
    const int detail = IniF.ReadIntegerDef(s, "cbDetail", ApplicationRunning() ? 1 : 0);
    // A number outside the check states becomes checked, so that ApplyDetail can use Detail as an
    // index.
    Detail =
        detail >= cbUnchecked && detail <= cbGrayed ? static_cast<TCheckState>(detail) : cbChecked;
    const int edges = IniF.ReadIntegerDef(s, "DrawEdges", 1);
    // SetEdgeMode asserts its range, so a stored number outside it is replaced by ecOn first.
    SetEdgeMode(edges >= ecOff && edges <= ecBlackWhite ? static_cast<TEdgeDrawMode>(edges) : ecOn);
    // Set directly rather than through SetStandardView, which would replace the stored rotation or
    // release the buttons just loaded.
    SetViewMatrix(IniF.ReadMatrix(s, "VM"));
    SetViewCenter(IniF.ReadVector3DDef(s, "Center", GetViewCenter()));
    ParameterPanelVisible = IniF.ReadBoolDef(s, "PVisible", false);
    ParameterPanelHeight = IniF.ReadIntegerDef(s, "PHeight", ParameterPanelHeight);
    CurrPageName = IniF.ReadStringDef(s, "PActivePage", CurrPageName);
    if (OnSelectParameterPage) {
        OnSelectParameterPage(CurrPageName);
    }
    ApplyDetail();
}

void TViewerForm::LoadViewParams(const std::string& FileName) {
    if (FileName.empty()) {
        return;
    }
    TSysIniFile iniF(FileName, TSysIniFile::iReadOnly);
    LoadViewParams(iniF);
}

// ---- Undo ----

void TViewerForm::AddUndoEntry(const std::string& Text, const void* Obj) {
    // Entries before FUndoIndex can be undone, those from it on redone. A new action drops the
    // redo part: with five entries and index 3, two go, and the new one becomes the fourth with
    // index 4.
    FUndoList.resize(FUndoIndex);
    FUndoList.push_back({Text, Obj});
    ++FUndoIndex;
    UndoEnabled = true;
    RedoEnabled = false;
}

void TViewerForm::ClearUndo() {
    FUndoList.clear();
    FUndoIndex = 0;
    UndoEnabled = RedoEnabled = false;
}

void TViewerForm::ReplaceUndoObject(const void* Obj, const void* Other) {
    if (Obj == nullptr) {
        return;
    }
    // Runs backwards, so that erasing an entry does not move those still to be visited. If entries
    // 0 and 4 go while the index is 3, only the first lowers it, to 2.
    for (int i = UndoCount() - 1; i >= 0; --i) {
        if (FUndoList[i].Obj != Obj) {
            continue;
        }
        if (Other != nullptr) {
            FUndoList[i].Obj = Other;
        } else {
            FUndoList.erase(FUndoList.begin() + i);
            // Every removed entry before the index moves the index with it, so that it keeps
            // pointing at the same remaining entry.
            if (i < FUndoIndex) {
                --FUndoIndex;
            }
        }
    }
}

void TViewerForm::Undo() {
    const int i = FUndoIndex - 1;
    if (i < 0) {
        return;
    }
    // ApplyUndoEntry returns the text that is kept in place of the applied one, so the same entry
    // serves Redo. The index moves only afterwards and stays put if applying raises.
    FUndoList[i].Text = ApplyUndoEntry(FUndoList[i].Text, FUndoList[i].Obj);
    --FUndoIndex;
    UndoEnabled = FUndoIndex > 0;
    RedoEnabled = true;
}

void TViewerForm::Redo() {
    // The entry at the index is the one undone last. Redo applies its exchanged text and stores
    // the returned one for the next Undo.
    const int i = FUndoIndex;
    if (i >= UndoCount()) {
        return;
    }
    FUndoList[i].Text = ApplyUndoEntry(FUndoList[i].Text, FUndoList[i].Obj);
    ++FUndoIndex;
    UndoEnabled = true;
    RedoEnabled = FUndoIndex < UndoCount();
}

// ---- Navigation ----

void TViewerForm::CreateViewChange(int MouseMode) {
    // The new object has none of the handlers, so all of them are attached again after every
    // change of the mouse mode.
    FViewChange = ::CreateViewChange(MouseMode, ViewChangeEnv);
    TViewChange& v = *FViewChange;
    v.BeginChangeView = [this] { BeginCV(); };
    v.PrepareChangeView = [this](int X, int Y) { PrepareCV(X, Y); };
    v.EndChangeView = [this] { EndCV(); };
    v.OnLeftClick = [this] { LeftClick(); };
    v.OnMiddleClick = [this] { MiddleClick(); };
    v.OnDblClick = [this] { DblClick(); };
    v.OnPopUp = [this](int X, int Y) { PopupContextMenu(X, Y); };
    v.OnMouseMove = [this] { MouseMovePreselect(); };
}

void TViewerForm::MouseWheel(bool Up) {
    if (FViewChange) {
        FViewChange->MouseWheel(Up);
    }
}

char TViewerForm::FilterChangeViewKeys(char Key) {
    switch (Key) {
    case 'C':
    case 'c':
    case 'X':
    case 'x':
    case 'Y':
    case 'y':
    case 'Z':
    case 'z':
        // These letters are swallowed by returning a null character; other keys pass unchanged.
        return '\0';
    default:
        return Key;
    }
}

void TViewerForm::PrepareCV(int X, int Y) {
    if (!FViewChange) {
        return;
    }
    if (FViewChange->KShift == ksNone) {
        FViewChange->KShift = ksMove;
    }
    // KShift is the chosen kind of movement, KShiftP that of the running gesture. It is fixed at
    // the first step and holds until EndCV, even if KShift changes in between.
    if (FViewChange->KShiftP == ksNone) {
        FViewChange->KShiftP = FViewChange->KShift;
    }
    DoCV(X, Y);
}

namespace {

double Rad(double Degrees) {
    return static_cast<float>(Degrees * std::numbers::pi / 180);
}

// R applied in the view frame: the translation row taken off and put back.
TMatrix RotatedInViewFrame(const TMatrix& V, const TMatrix& R) {
    TMatrix m = V;
    // Multiplying from the right would turn the translation as well and swing the model around the
    // view's origin. Without it the model turns in place.
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
    m = MultiplyMatrix(m, R);
    for (int i = 12; i < 16; ++i) {
        m[i] = V[i];
    }
    return m;
}

} // namespace

void TViewerForm::DoCV(int X, int Y) {
    if (!FViewChange) {
        return;
    }
    const TKShift k = FViewChange->KShiftP;
    // A reference to the live matrix: each case computes its product completely before
    // SetViewMatrix overwrites it.
    const TMatrix& v = FViewMatrix;
    switch (k) {
    case ksMove:
        ShiftView(X, Y);
        break;
    case ksRotateZY:
        SetViewMatrix(RotatedInViewFrame(
            v, MultiplyMatrix(AxisRotationMatrix(2, Rad(X)), AxisRotationMatrix(1, Rad(-Y)))));
        break;
    case ksRotateXY:
        SetViewMatrix(RotatedInViewFrame(
            v, MultiplyMatrix(AxisRotationMatrix(0, Rad(-X)), AxisRotationMatrix(1, Rad(-Y)))));
        break;
    case ksRotateX:
    case ksRotateY:
    case ksRotateZ:
        // The rotation stands on the left and so turns about the model's own axis, by 1.5 degrees
        // per unit: X = 10 and Y = 10 give 30 degrees. The axis index needs the three enumerators
        // to be consecutive.
        SetViewMatrix(MultiplyMatrix(AxisRotationMatrix(k - ksRotateX, Rad(1.5 * (X + Y))), v));
        break;
    case ksRotateSMX:
    case ksRotateSMY:
    case ksRotateSMZ:
        // The same choice of axis, but about the axes of the view and with one degree per unit.
        SetViewMatrix(RotatedInViewFrame(v, AxisRotationMatrix(k - ksRotateSMX, Rad(X + Y))));
        break;
    case ksScale: {
        // The exponential makes steps reversible: 200 units enlarge by 2.72, and -200 shrink by
        // the same factor. The second term stops the scale at 5000.
        const double f = std::min(std::exp((X + Y) / 200.0), 5000 / GetViewScale());
        SetViewMatrix(MultiplyMatrix(ScaleMatrixV({f, f, f}), v));
        break;
    }
    case ksNone:
    case ksSelect:
        return;
    }
    // After a rotation the view is no standard view any more, so the axis buttons are released.
    // Moving and scaling keep the direction and the buttons.
    if (k != ksMove && k != ksScale) {
        SetStandardView(svmUnchanged);
    }
    RefreshView();
}

// ---- 3D mouse ----

void TViewerForm::AttachSpaceMouse() {
    if (auto* c = SpaceMouseControlCenter()) {
        // The control centre keeps one handler, so the viewer activated last receives the events.
        // The handler captures this and is taken off again in DetachSpaceMouse.
        c->SetEventHandler([this](TSiappEventData& D) { return SpaceMouseEvent(D); });
    }
    if (OnSpaceMousePage) {
        OnSpaceMousePage(true);
    }
}

void TViewerForm::DetachSpaceMouse() {
    if (auto* c = SpaceMouseControlCenter()) {
        c->ClearEventHandler();
    }
    if (OnSpaceMousePage) {
        OnSpaceMousePage(false);
    }
}

void TViewerForm::RunSiappTimer(bool Run) {
    // The timer itself belongs to whoever handles OnSiappTimer; the flag is how SpaceMouseEvent
    // knows that a movement is under way.
    FSiappTimerRunning = Run;
    if (OnSiappTimer) {
        OnSiappTimer(Run);
    }
}

void TViewerForm::SiappTimer() {
    // No motion arrived before the timer ran out, so the movement counts as finished and the view
    // returns to full detail.
    RunSiappTimer(false);
    EndCV();
}

int TViewerForm::SiappAxisValue(int V, int T, int S) {
    // Subtracting the threshold lets the movement start from zero instead of with a jump. With T =
    // 100 and S = 10, 350 gives 25, -350 gives -25 and 60 gives 0.
    V = V < -T ? V + T : V > T ? V - T : 0;
    return V * S / 100;
}

void TViewerForm::ApplyAxis(int A, int B, TKShift Kind, int T, int S) {
    const int a = SiappAxisValue(A, T, S);
    const int b = SiappAxisValue(B, T, S);
    // Inside the threshold nothing happens, so an idle axis costs no redraw and does not change
    // the kind of movement.
    if ((a == 0 && b == 0) || !FViewChange) {
        return;
    }
    // Set before PrepareCV, which would otherwise go on with the kind left by the previous axis.
    FViewChange->KShiftP = Kind;
    PrepareCV(a, b);
}

bool TViewerForm::SpaceMouseEvent(TSiappEventData& Data) {
    // Handling an event can bring in the next one; a nested event is refused rather than applied
    // to a half-changed view.
    if (SiappEventActive) {
        return false;
    }
    SiappEventActive = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{SiappEventActive};
    if (Data.Event == si_BUTTON_EVENT) {
        return true;
    }
    if (Data.Event != si_MOTION_EVENT) {
        return false;
    }
    auto* center = SpaceMouseControlCenter();
    // Without a control centre the threshold is 100 and the sensitivity 10.
    const int t = center ? center->Threshold() : 100;
    const int s = center ? center->Sensitivity() : 10;
    // A running timer means that the movement goes on; only its first event calls BeginCV, which
    // may choose light details. EndCV follows from SiappTimer.
    if (FSiappTimerRunning) {
        RunSiappTimer(false);
    } else {
        BeginCV();
    }
    // One event can move all axes. Each kind of movement is applied on its own and builds on the
    // matrix left by the one before.
    ApplyAxis(Data.TX, Data.TZ, ksMove, t, s);
    ApplyAxis(Data.RY, 0, ksRotateSMZ, t, s);
    ApplyAxis(Data.RX, 0, ksRotateSMY, t, s);
    ApplyAxis(-Data.RZ, 0, ksRotateSMX, t, s);
    ApplyAxis(Data.TY, 0, ksScale, t, s);
    // Started again after every motion event, so that it runs out only once the motion has
    // stopped.
    RunSiappTimer(true);
    return true;
}

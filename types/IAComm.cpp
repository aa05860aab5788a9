// Builder tickets, shared module values, the build-break state and the project shortcuts.
#include "IAComm.h"

#include "SysRtti.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"

// Holds state that the whole program shares, such as option flags, window coordinates, form
// pointers and the build-break state, and builds the tickets by which its parts talk to each
// other. The Create functions return a filled ticket to the caller unsent, while the Send
// functions build one and pass it on to TSysTicket::SendAndFree at once. Log tickets are held back
// while muting is active. The project helpers ask the global project manager and cope with there
// being none.
bool VRMLUseProtos = false;
bool OptQuaderUebergaenge = true;
bool KonsolenDebug = false;
bool SpannerAktiv = false;
bool InternalMode = false;
std::string AppInfoText;

QV_RTTI_CLASS(IAComm, TICBuilderTicket) {}
QV_RTTI_CLASS(IAComm, TGlobalMeasureTicket) {}
QV_RTTI_CLASS(IAComm, TFaceCutTicket) {}
QV_RTTI_CLASS(IAComm, TCollisionCheckTicket) {}
QV_RTTI_CLASS(IAComm, TBuilderLogTicket) {}
QV_RTTI_CLASS(IAComm, TCalcVertex) {}

namespace {
// Runs from 0 to 2: at 0 polling is off, at 1 a break may be requested, at 2 one has been.
std::uint8_t GBuildBreak = 0;
int GWindowX = 0;
int GWindowY = 0;
// Untyped and not owned: nothing here frees these pointers. They are null until the matching Init
// has run, and whoever reads them must cast back to the type that was stored.
void* GMainToolBar = nullptr;
void* GToolBoxForm = nullptr;
void* GToolBoxPages = nullptr;
void* GToolBoxAdaPanel = nullptr;

// Common part of the two view tickets, which differ only in their command. The data object stays
// null.
std::unique_ptr<TGlobalMeasureTicket> ViewTicket(TObject* Sender, TGlobalMeasureTicketCmd Cmd,
                                                 TViewDir AViewDir, int ARot, int AEdgeWidth) {
    auto t = std::make_unique<TGlobalMeasureTicket>(Sender, Cmd, static_cast<TObject*>(nullptr));
    t->ViewDir = AViewDir;
    t->Rot = ARot;
    t->EdgeWidth = AEdgeWidth;
    return t;
}
} // namespace

std::unique_ptr<TGlobalMeasureTicket>
TGlobalMeasureTicket::CreatePickResPoint(TObject* Sender, TObject* /*Data*/,
                                         const std::string& AName, const TVector3D& APos,
                                         const TVector3D& ADir) {
    // The data object passed in is ignored and the ticket carries null; name, position and
    // direction travel in its own fields.
    auto t = std::make_unique<TGlobalMeasureTicket>(Sender, gmPickResPoint,
                                                    static_cast<TObject*>(nullptr));
    t->Name = AName;
    t->Pos = APos;
    t->Dir = ADir;
    return t;
}

std::unique_ptr<TGlobalMeasureTicket>
TGlobalMeasureTicket::CreateSetViewDir(TObject* Sender, TObject* /*Data*/, TViewDir AViewDir,
                                       int ARot, int AEdgeWidth) {
    return ViewTicket(Sender, gmSetViewDir, AViewDir, ARot, AEdgeWidth);
}

std::unique_ptr<TGlobalMeasureTicket>
TGlobalMeasureTicket::CreateSetPrintDir(TObject* Sender, TObject* /*Data*/, TViewDir AViewDir,
                                        int ARot, int AEdgeWidth) {
    return ViewTicket(Sender, gmSetPrintView, AViewDir, ARot, AEdgeWidth);
}

std::unique_ptr<TGlobalMeasureTicket>
TGlobalMeasureTicket::CreateGetViewAsBitmap(TObject* Sender, TObject* /*Ignored*/,
                                            TObject* Bitmap) {
    // Here the ticket's object is the bitmap; the argument before it is ignored.
    return std::make_unique<TGlobalMeasureTicket>(Sender, gmGetViewAsBitmap, Bitmap);
}

// Returns a reference, so that callers can change the one counter the whole program shares. Being
// a local static, it is set to 0 on the first call, whatever the order in which other units start
// up.
int& TBuilderLogTicket::TMuted::Depth() {
    static int depth = 0;
    return depth;
}

void TBuilderLogTicket::CreateAndSend(TLogCategory Cat, const std::string& Msg) {
    // Tested before the text is formatted, so a muted message costs next to nothing. It is
    // dropped, not kept for later.
    if (TMuted::Active()) {
        return;
    }
    TSysTicket::SendAndFree(std::make_unique<TBuilderLogTicket>(
        Cat, SafeFormat("Message=\"%s\"", {Msg}), static_cast<TObject*>(nullptr)));
}

void TBuilderLogTicket::Withdraw(const std::string& Msg) {
    // Muting holds back withdrawals too: a message logged before muting began can't be withdrawn
    // until it ends.
    if (TMuted::Active()) {
        return;
    }
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(
        nullptr, "cmd.WithdrawLog", SafeFormat("Message=\"%s\"", {Msg}), nullptr));
}

void TBuilderLogTicket::CreateAndSendSectionMessage(TLogCategory Cat, const std::string& Section,
                                                    const std::string& Msg) {
    if (TMuted::Active()) {
        return;
    }
    TSysTicket::SendAndFree(std::make_unique<TBuilderLogTicket>(
        Cat, SafeFormat("Section=\"%s\" Message=\"%s\"", {Section, Msg}),
        static_cast<TObject*>(nullptr)));
}

void TMainFormParams::SetWindowXY(int X, int Y) {
    GWindowX = X;
    GWindowY = Y;
}
void TMainFormParams::AssignLeftTop(int& Left, int& Top) {
    Left = GWindowX;
    Top = GWindowY;
}
void TMainFormParams::Init(void* MainToolBar) {
    GMainToolBar = MainToolBar;
}
int TMainFormParams::WindowX() {
    return GWindowX;
}
int TMainFormParams::WindowY() {
    return GWindowY;
}
void* TMainFormParams::MainToolBar() {
    return GMainToolBar;
}

void TToolBoxFormParams::Init(void* Form, void* PageControl, void* AdaPanel) {
    GToolBoxForm = Form;
    GToolBoxPages = PageControl;
    GToolBoxAdaPanel = AdaPanel;
}
void* TToolBoxFormParams::Form() {
    return GToolBoxForm;
}
void* TToolBoxFormParams::PageControl() {
    return GToolBoxPages;
}
void* TToolBoxFormParams::AdaPanel() {
    return GToolBoxAdaPanel;
}

std::uint8_t BuildBreakState() {
    return GBuildBreak;
}

void SetBuildBreakState(std::uint8_t State) {
    QV_ASSERT(State <= 2);
    GBuildBreak = State;
}

// Meant to be polled from a running build. It can run message handlers, so callers must expect
// other code to act in between.
bool BuildBreakRequested() {
    // With state 0 it returns without processing messages, so polling outside a breakable build
    // has no side effects.
    if (GBuildBreak == 0) {
        return false;
    }
    // Has to come before the state is read: a handler run here may call RequestBuildBreak and turn
    // 1 into 2, which the next line then reports in the same poll.
    UiHook().ProcessMessages();
    return GBuildBreak == 2;
}

void RequestBuildBreak() {
    // A break can be requested only while the state is 1 or 2; asking twice is harmless, as 2
    // stays 2.
    QV_ASSERT_MSG(GBuildBreak == 1 || GBuildBreak == 2, "RequestBuildBreak");
    GBuildBreak = 2;
}

void SendBuilderFacesLoad(TObject* Sender) {
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(Sender, "cmd.BuilderFacesLoad",
                                                               static_cast<TObject*>(nullptr)));
}

bool SendSetPseudoModal(TObject* Sender, bool Flag, TObject* Ada) {
    // The flag travels as the text "True" or "False". Unlike the other senders here, this one
    // passes the result of SendAndFree back to its caller.
    return TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(
        Sender, "cmd.SetPseudoModal", Flag ? "True" : "False", Ada));
}

void SendSetSubModel(const std::string& Params) {
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>("cmd.SetSubModel", Params, nullptr));
}

// Null when there is no project manager, so callers must test the result before using it.
TSysProjectManager::TItem* MainProjectItem() {
    auto* pm = GlobalProjectManager();
    return pm ? pm->MainItem() : nullptr;
}

TSysProjectManager::TItem* CurrentProjectItem() {
    auto* pm = GlobalProjectManager();
    return pm ? pm->CurrItem() : nullptr;
}

std::string RootDirFileName(const std::string& Name) {
    auto* pm = GlobalProjectManager();
    // Without a project manager there is no root folder, and the name is placed among the
    // application's temporary files instead.
    return pm ? CombinePath(pm->RootDir(), Name) : AppTempFile(Name, true);
}

std::string MeasureShapeFileName() {
    return AppTempFile("MeasureShape.txt", true);
}

void IACommInitialize() {
    // Only these two flags are set back; the others keep the value they have.
    OptQuaderUebergaenge = true;
    KonsolenDebug = false;
}

void IACommFinalize() {
    AppInfoText.clear();
}

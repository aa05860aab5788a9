// The messages that the design windows, the builder windows, the main window and the builder
// log exchange through the ticket controller, and the few values these modules share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "AdaMeasureObjects.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysTicket.h"
#include "SysWin.h"

QV_ENUM(TQvBuilderCommand, qvbNone, qvbBuildQuick, qvbBuildNormal, qvbLoad, qvbFrame, qvbLoadSilent,
        qvbShow)
QV_ENUM(TICBuilderCommand, icbNone, icbRefresh, icbSelect, icbReplace, icbInsertAsParent,
        icbInsertAsSibbling, icbDelete, icbDragDrop)
QV_ENUM(TICGestalterCommand, icsNone, icsReset, icsSelect, icsChanged)
QV_ENUM(TFSBuilderCommand, fsbNone, fsbLoadEdit, fsbAddAdaption, fsbSelect, fsbReplace, fsbDelete,
        fsbInsertAsSibbling, fsbInsertAsChild, fsbInsertAsChildEx, fsbDragDropAsSibbling,
        fsbDragDropAsChild, fsbDragDropAsChildEx, fsbUnload, fsbMakeTemplate)
QV_ENUM(TFSGestalterCommand, fssNone, fssReset, fssSelect, fssAllChanged, fssItemChanged)
QV_ENUM(TICLoadMode, iclNone, iclNormal, iclEdit, iclRefreshEdit, iclUnload)
QV_ENUM(TGlobalMeasureTicketCmd, gmNone, gmOn, gmOff, gmSetViewDir, gmSetPrintView, gmDrawOn,
        gmDrawOff, gmRefreshView, gmGetReferenceList, gmGetViewAsBitmap, gmPickResPoint,
        gmPickMeasItem, gmTrueDim)
QV_ENUM(TFaceCutTicketCmd, fcNone, fcLoadAllSolids, fcBuildAllSolids, fcClearAllSolids,
        fcLoadSolidView, fcLoadLayerView, fcSelectSolid, fcGetAllLayers, fcExecHeightCut,
        fcClearHeightCut, fcSelectChamfillEdge, fcDrawChamfillEdges, fcObjectsDestroyed)
QV_ENUM(TCollisionCheckCmd, cmdCheckAll, cmdSetEdgeList)
QV_ENUM(TModellRebuildMode, mrNone, mrReload, mrRecalcFrame, mrRebuildQuick, mrRebuildNormal)

// How the freestyle builder reports to the main window.
using TSendFSCommandToGestalter =
    std::function<void(TFSGestalterCommand Cmd, int Param, const std::string& Value)>;

class TICBuilderTicket : public TSysEnumTicket<TICBuilderCommand> {
    QV_CLASS(TICBuilderTicket, TSysTicket)
public:
    using TSysEnumTicket<TICBuilderCommand>::TSysEnumTicket;
};

class TGlobalMeasureTicket : public TSysEnumTicketBase<TGlobalMeasureTicketCmd> {
    QV_CLASS(TGlobalMeasureTicket, TSysTicket)
public:
    TGlobalMeasureTicket(TObject* Sender, TGlobalMeasureTicketCmd Cmd, TObject* Data)
        : TSysEnumTicketBase(Sender, Cmd, std::string(), Data, nullptr) {}
    TGlobalMeasureTicket(TObject* Sender, TGlobalMeasureTicketCmd Cmd, TSysTicketEvent Event)
        : TSysEnumTicketBase(Sender, Cmd, std::string(), nullptr, std::move(Event)) {}

    static std::unique_ptr<TGlobalMeasureTicket> CreatePickResPoint(TObject* Sender, TObject* Data,
                                                                    const std::string& AName,
                                                                    const TVector3D& APos,
                                                                    const TVector3D& ADir);
    static std::unique_ptr<TGlobalMeasureTicket>
    CreateSetViewDir(TObject* Sender, TObject* Data, TViewDir AViewDir, int ARot, int AEdgeWidth);
    static std::unique_ptr<TGlobalMeasureTicket>
    CreateSetPrintDir(TObject* Sender, TObject* Data, TViewDir AViewDir, int ARot, int AEdgeWidth);
    static std::unique_ptr<TGlobalMeasureTicket>
    CreateGetViewAsBitmap(TObject* Sender, TObject* Ignored, TObject* Bitmap);

    std::string Name;
    TVector3D Pos{0, 0, 0};
    TVector3D Dir{0, 0, 0};
    TViewDir ViewDir = vdirUndefined;
    int Rot = 0;
    int EdgeWidth = 0;
};

class TFaceCutTicket : public TSysEnumTicket<TFaceCutTicketCmd> {
    QV_CLASS(TFaceCutTicket, TSysTicket)
public:
    TFaceCutTicket(TObject* Sender, TFaceCutTicketCmd Cmd, TObject* Data, double AValue)
        : TSysEnumTicket(Sender, Cmd, Data), Value(AValue) {}
    double Value = 0;
};

class TCollisionCheckTicket : public TSysEnumTicket<TCollisionCheckCmd> {
    QV_CLASS(TCollisionCheckTicket, TSysTicket)
public:
    using TSysEnumTicket<TCollisionCheckCmd>::TSysEnumTicket;
};

class TBuilderLogTicket : public TSysEnumTicket<TLogCategory> {
    QV_CLASS(TBuilderLogTicket, TSysTicket)
public:
    using TSysEnumTicket<TLogCategory>::TSysEnumTicket;
    static void CreateAndSend(TLogCategory Cat, const std::string& Msg);
    static void CreateAndSendSectionMessage(TLogCategory Cat, const std::string& Section,
                                            const std::string& Msg);
    // The last error of this text taken back: the step that reported it was done again.
    static void Withdraw(const std::string& Msg);
    // Nothing is sent while one lives: a build step whose results are thrown away.
    class TMuted {
    public:
        TMuted() { ++Depth(); }
        ~TMuted() { --Depth(); }
        TMuted(const TMuted&) = delete;
        TMuted& operator=(const TMuted&) = delete;
        static bool Active() { return Depth() > 0; }

    private:
        static int& Depth();
    };
};

// Data of the string ticket "cmd.GetFaceVertex".
class TCalcVertex : public TObject {
    QV_CLASS(TCalcVertex, TObject)
public:
    TVertex3D Param; // the point and direction asked for
    TVertex3D Res;   // point and normal on the workpiece face
    bool OnFace = false;
};

// Window references are the GUI's widgets, borrowed and never touched here.
struct TMainFormParams {
    TMainFormParams() = delete;
    static void SetWindowXY(int X, int Y);
    static void AssignLeftTop(int& Left, int& Top);
    static void Init(void* MainToolBar);
    static int WindowX();
    static int WindowY();
    static void* MainToolBar();
};

struct TToolBoxFormParams {
    TToolBoxFormParams() = delete;
    static void Init(void* Form, void* PageControl, void* AdaPanel);
    static void* Form();
    static void* PageControl();
    static void* AdaPanel();
};

// Shared option values, one each for the process.
extern bool VRMLUseProtos;
extern bool OptQuaderUebergaenge;
extern bool KonsolenDebug;
extern bool SpannerAktiv;
extern bool InternalMode;
extern std::string AppInfoText;

// Build break: 0 idle, 1 armed, 2 break requested. No build arms it, so the polls of the
// long searches answer false; Stop works through the builder view's own iteration break.
std::uint8_t BuildBreakState();
void SetBuildBreakState(std::uint8_t State);
bool BuildBreakRequested();
void RequestBuildBreak();

void SendBuilderFacesLoad(TObject* Sender);
bool SendSetPseudoModal(TObject* Sender, bool Flag, TObject* Ada);
void SendSetSubModel(const std::string& Params);

TSysProjectManager::TItem* MainProjectItem();
TSysProjectManager::TItem* CurrentProjectItem();
std::string RootDirFileName(const std::string& Name);
std::string MeasureShapeFileName();

struct TICBuilderCommandHelper {
    static std::string ToString(TICBuilderCommand C) { return TEnum<TICBuilderCommand>::Name(C); }
};
struct TICGestalterCommandHelper {
    static std::string ToString(TICGestalterCommand C) {
        return TEnum<TICGestalterCommand>::Name(C);
    }
};
struct TFaceCutTicketCmdHelper {
    static std::string ToString(TFaceCutTicketCmd C) { return TEnum<TFaceCutTicketCmd>::Name(C); }
};
struct TFSBuilderCommandHelper {
    static std::string ToString(TFSBuilderCommand C) { return TEnum<TFSBuilderCommand>::Name(C); }
};
struct TICLoadModeHelper {
    static std::string ToString(TICLoadMode M) { return TEnum<TICLoadMode>::Name(M); }
};

void IACommInitialize();
void IACommFinalize();

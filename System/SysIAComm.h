// Commands and data blocks exchanged with the sibling programs, found by their announcements.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "RtlClasses.h"
#include "SysBroadcast.h"
#include "SysKernel.h"

QV_ENUM(TApplGroup, applId0, applId1, applHelp, applCNCMaster, applCNCSlave, applGestalterHelpShot,
        applId6, applId7, applCatalogue);

QV_ENUM(TCopyDataId, cdBinaryData, cdString, cdProjectManager, cdFilename, cdIndiconsText,
        cdStatusBar, cdErrorText, cdHelpTree, cdActiveLanguage, cdCNCServer, cdCNCSlave);

class TIACommBroadcast : public TBroadcast {
public:
    TIACommBroadcast();
    // Announces Handle as the window of group Appl to every program.
    void Execute(TApplGroup appl, TWindowHandle handle);
    // The group's window while it exists; a closed one is forgotten and gives 0.
    TWindowHandle Handle(TApplGroup appl);
    bool Active(TApplGroup appl) { return Handle(appl) != 0; }
    void Received() override;
    std::string Info() const;
    TApplGroup OwnAppl() const { return FOwnAppl; }

    std::function<void(TIACommBroadcast* sender)> OnReceived;

private:
    TApplGroup FOwnAppl = applId0;
};

// The receive slots: a text per kind, a stream for the kinds that carry bytes.
class TIACommunicator {
public:
    TIACommunicator();
    virtual ~TIACommunicator() = default;
    static bool HasStream(TCopyDataId kind);

    std::array<std::string, 11> Buffer;
    std::array<std::unique_ptr<TMemoryStream>, 11> Stream;
};

class TIAExternalCommunicator : public TIACommunicator {
public:
    TIAExternalCommunicator();
    ~TIAExternalCommunicator() override;

    void Execute(TApplGroup appl, TWindowHandle handle) { FComm->Execute(appl, handle); }
    TWindowHandle Handle(TApplGroup appl) { return FComm->Handle(appl); }
    bool Active(TApplGroup appl) { return FComm->Active(appl); }
    TIACommBroadcast& Comm() { return *FComm; }

    std::int64_t SendCommand(TApplGroup appl, std::uint32_t msg, std::int64_t wParam,
                             std::int64_t lParam);
    bool PostCommand(TApplGroup appl, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam);
    void BroadcastCommand(std::uint32_t msg, std::int64_t wParam, std::int64_t lParam);
    // A text block as UTF-16 code units; true when the peer's program received it.
    bool SendBuffer(TApplGroup appl, TCopyDataId cdId, const std::string& text);
    bool SendBuffer(TApplGroup appl, TCopyDataId cdId, TMemoryStream& stream);
    // Stores a received block in its kind's slot and answers with the application window.
    bool ReceiveBuffer(TMessage& msg);

private:
    bool SendBlock(TApplGroup appl, TCopyDataId cdId, TWindowHandle sender, const void* data,
                   std::uint32_t size);
    std::unique_ptr<TIACommBroadcast> FComm;
};

// The global communicator; null before the start-up creates it and after shutdown.
TIAExternalCommunicator* ExternalCommunicator();
TIAExternalCommunicator& CreateExternalCommunicator();
void FreeExternalCommunicator();

// The forms of the communicator's operations that accept a missing communicator.
std::int64_t IASendCommand(TApplGroup appl, std::uint32_t msg, std::int64_t wParam,
                           std::int64_t lParam);
bool IAPostCommand(TApplGroup appl, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam);
void IABroadcastCommand(std::uint32_t msg, std::int64_t wParam, std::int64_t lParam);
bool IASendBuffer(TApplGroup appl, TCopyDataId cdId, const std::string& text);
bool IASendBuffer(TApplGroup appl, TCopyDataId cdId, TMemoryStream& stream);
bool IAActive(TApplGroup appl);

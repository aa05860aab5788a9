// Commands and data blocks exchanged with the sibling programs, found by their announcements.
#include "SysIAComm.h"

#include <cstring>

#include "RtlStrings.h"
#include "SysWin.h"

namespace {
// Holds the program's one communicator, through which sibling programs are sent commands and data
// blocks. Targets are program groups, which TIACommBroadcast maps to the window handles that were
// announced. Outgoing blocks pass through SendBlock, while ReceiveBuffer files an incoming block
// by its kind, either as a stream or as UTF-8 text. The IA functions at the end forward to the
// communicator and return a fixed answer while there is none.
std::unique_ptr<TIAExternalCommunicator> GCommunicator;
}

// ---- TIACommBroadcast -----------------------------------------------------------------------

TIACommBroadcast::TIACommBroadcast() : TBroadcast("Halvor|TIACommBroadcast") {}

void TIACommBroadcast::Execute(TApplGroup appl, TWindowHandle handle) {
    // The own group is remembered here because PostCommand compares with it to leave this program
    // out.
    FOwnAppl = appl;
    TBroadcast::Execute(static_cast<std::int64_t>(handle), TEnum<TApplGroup>::Ord(appl));
}

TWindowHandle TIACommBroadcast::Handle(TApplGroup appl) {
    const int index = TEnum<TApplGroup>::Ord(appl);
    TWindowHandle handle = GetHandle(index);
    // A program may have ended since it announced itself, so the handle is checked at each query,
    // and a dead one is cleared until a new announcement fills it.
    if (handle != 0 && !MessageBus().IsWindow(handle)) {
        SetHandle(index, 0);
        handle = 0;
    }
    return handle;
}

void TIACommBroadcast::Received() {
    if (OnReceived) {
        OnReceived(this);
    }
}

std::string TIACommBroadcast::Info() const {
    std::string text = SafeFormat("N=%d ", {HandleCount()});
    for (int i = 0; i < HandleCount(); ++i) {
        // Each pass feeds the text so far back in as the first argument, so the handles line up as
        // H0, H1 and so on.
        text = SafeFormat("%s H%d=%x", {text, i, FHandle[i]});
    }
    return SafeFormat("Id=\"%s\" wm_broadcast=$%x %s", {FId, Fwm_Broadcast, text});
}

// ---- TIACommunicator ------------------------------------------------------------------------

TIACommunicator::TIACommunicator() {
    for (int i = 0; i < 11; ++i) {
        // Only the stream kinds get an object. The other entries stay null, and that null is how
        // ReceiveBuffer knows to store a block as text.
        if (HasStream(static_cast<TCopyDataId>(i))) {
            Stream[i] = std::make_unique<TMemoryStream>();
        }
    }
}

bool TIACommunicator::HasStream(TCopyDataId kind) {
    return kind == cdBinaryData || kind == cdProjectManager || kind == cdHelpTree;
}

// ---- TIAExternalCommunicator ----------------------------------------------------------------

TIAExternalCommunicator::TIAExternalCommunicator() : FComm(std::make_unique<TIACommBroadcast>()) {}

TIAExternalCommunicator::~TIAExternalCommunicator() {
    FComm.reset();
}

std::int64_t TIAExternalCommunicator::SendCommand(TApplGroup appl, std::uint32_t msg,
                                                  std::int64_t wParam, std::int64_t lParam) {
    TWindowHandle target = Handle(appl);
    // A result of 0 can mean that no window is known for the group or that the receiver itself
    // answered 0.
    return target != 0 ? MessageBus().SendMessage(target, msg, wParam, lParam) : 0;
}

bool TIAExternalCommunicator::PostCommand(TApplGroup appl, std::uint32_t msg, std::int64_t wParam,
                                          std::int64_t lParam) {
    // A program does not post to its own group. The result is true in every case, so it does not
    // tell whether anything was posted.
    if (appl != FComm->OwnAppl()) {
        if (TWindowHandle target = Handle(appl)) {
            MessageBus().PostMessage(target, msg, wParam, lParam);
        }
    }
    return true;
}

void TIAExternalCommunicator::BroadcastCommand(std::uint32_t msg, std::int64_t wParam,
                                               std::int64_t lParam) {
    // Goes through PostCommand, which drops the own group and the groups without a live window.
    for (TApplGroup appl : TEnum<TApplGroup>::AllItems()) {
        PostCommand(appl, msg, wParam, lParam);
    }
}

// The receiver answers with its application window; a block counts as received when an
// answer came (the window announced for a group is the main window, so the two never match).
bool TIAExternalCommunicator::SendBlock(TApplGroup appl, TCopyDataId cdId, TWindowHandle sender,
                                        const void* data, std::uint32_t size) {
    TWindowHandle target = Handle(appl);
    if (target == 0) {
        return false;
    }
    return MessageBus().SendCopyData(target, sender, TEnum<TCopyDataId>::Ord(cdId), data, size) !=
           0;
}

bool TIAExternalCommunicator::SendBuffer(TApplGroup appl, TCopyDataId cdId,
                                         const std::string& text) {
    QV_ASSERT_MSG(cdId != cdBinaryData, "SendBuffer: text as cdBinaryData");
    std::u16string units = Utf8ToUtf16(text);
    // The size is in bytes, two for each UTF-16 unit and no terminator: "abc" is sent as 6 bytes.
    // An empty text goes out as a null pointer with size 0, which ReceiveBuffer accepts.
    const auto size = static_cast<std::uint32_t>(units.size() * 2);
    return SendBlock(appl, cdId, MessageBus().ApplicationWindow(), size ? units.data() : nullptr,
                     size);
}

bool TIAExternalCommunicator::SendBuffer(TApplGroup appl, TCopyDataId cdId, TMemoryStream& stream) {
    // The whole stream is sent from its start, whatever its current position.
    const auto size = static_cast<std::uint32_t>(stream.Size());
    return SendBlock(appl, cdId, MessageBus().MainWindow(), size ? stream.Memory() : nullptr, size);
}

bool TIAExternalCommunicator::ReceiveBuffer(TMessage& msg) {
    // The answer is set before the kind is checked, so the sender's SendBlock reports success for
    // a kind that is dropped here as well.
    msg.Result = static_cast<std::int64_t>(MessageBus().ApplicationWindow());
    const unsigned kind = static_cast<unsigned>(msg.CopyDataKind & 0xFF);
    if (kind >= 11) {
        return true; // no slot for foreign kinds
    }
    const std::uint32_t size = msg.CopyData ? msg.CopyDataSize : 0;
    if (TMemoryStream* stream = Stream[kind].get()) {
        // The previous block is discarded first, so a shorter one leaves no old bytes behind.
        // After writing, the position returns to 0 and readers start at the first byte.
        stream->SetSize(0);
        stream->SetPosition(0);
        if (size > 0) {
            stream->WriteBuffer(msg.CopyData, size);
        }
        stream->SetPosition(0);
    } else {
        // Whole UTF-16 units only: a block of 7 bytes gives 3 units and its last byte is ignored.
        std::u16string units(size / 2, u'\0');
        if (!units.empty()) {
            std::memcpy(units.data(), msg.CopyData, units.size() * 2);
        }
        Buffer[kind] = Utf16ToUtf8(units);
    }
    return true;
}

// ---- the global communicator ----------------------------------------------------------------

TIAExternalCommunicator* ExternalCommunicator() {
    return GCommunicator.get();
}

TIAExternalCommunicator& CreateExternalCommunicator() {
    // A second call returns the existing object, so announced handles and received data are kept.
    if (!GCommunicator) {
        GCommunicator = std::make_unique<TIAExternalCommunicator>();
    }
    return *GCommunicator;
}

void FreeExternalCommunicator() {
    GCommunicator.reset();
}

std::int64_t IASendCommand(TApplGroup appl, std::uint32_t msg, std::int64_t wParam,
                           std::int64_t lParam) {
    return GCommunicator ? GCommunicator->SendCommand(appl, msg, wParam, lParam) : 0;
}

bool IAPostCommand(TApplGroup appl, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) {
    // Without a communicator, posting and sending blocks report success, whereas IASendCommand
    // answers 0.
    return GCommunicator ? GCommunicator->PostCommand(appl, msg, wParam, lParam) : true;
}

void IABroadcastCommand(std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) {
    if (GCommunicator) {
        GCommunicator->BroadcastCommand(msg, wParam, lParam);
    }
}

bool IASendBuffer(TApplGroup appl, TCopyDataId cdId, const std::string& text) {
    return GCommunicator ? GCommunicator->SendBuffer(appl, cdId, text) : true;
}

bool IASendBuffer(TApplGroup appl, TCopyDataId cdId, TMemoryStream& stream) {
    return GCommunicator ? GCommunicator->SendBuffer(appl, cdId, stream) : true;
}

bool IAActive(TApplGroup appl) {
    // Without a communicator every group counts as active, so HelpShow sends at once and does not
    // start the viewer.
    return GCommunicator ? GCommunicator->Active(appl) : true;
}

// The remote mode's console file: an outside program hands over one adaptation as a text file
// (two points, profiles with offsets, the contact code and dimensions); it is read, checked and
// mapped onto the design here, and the wait for it polls on an injected clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "BaseModelObjects.h"
#include "RtlClasses.h"
#include "SysWin.h"

class TSysRegistry;

namespace RemoteConsole {

// What lines 1, 3, 5 and 7 of the file hold; missing items read as 0 or empty.
struct TRemoteData {
    TVector3D P{{0, 0, 0}}, Q{{0, 0, 0}};
    std::string BaseProfile, AdaProfile;
    double DX = 0, DY = 0, DZ = 0;
    bool Adjust = false; // "VR" at the end of line 5
    std::string Code;    // the contact code of line 7
    std::string D1, D2;  // its contact dimension text and the last token with "X" and "V"
};

enum class TReadResult { Missing, Incomplete, Ok };

// Coordinates and offsets beyond this many millimetres, or not finite, make a file incomplete.
constexpr double CoordinateLimit = 100000;

// Reads the lines of a remote file. Incomplete: 6 lines or fewer, P equal to Q (no direction),
// a value not finite or beyond the limit; Why then names the reason.
TReadResult ReadLines(const TStringList& Lines, TRemoteData& Data, std::string* Why = nullptr);
// The file itself; Missing when it does not exist.
TReadResult ReadFile(const std::string& FileName, TRemoteData& Data, std::string* Why = nullptr);

// "ANBOB" anBoB, "ANBMB" anBmB, "ANPKT" anPkt, "ANLIN" anLin, "ANFLA" anFlach in any case;
// anything else anPkt.
TAnlage RemoteContactKind(const std::string& Code);
// "Qv25", "Qv40", "KB25", "KB40"; pfUndefined for other texts.
TProfil RemoteProfile(const std::string& Text);

// The design before the wait: frame, grid, foot plate, sizes and offsets of the remote mode,
// and a new adaptation, which is returned.
TBaseModel::TAdaptation& PrepareDesign(TBaseModel& Design);

// The import of the data into the design and its adaptation (without the windows' part):
// profiles, fitting kind, position and direction, the frame's position and alignment, contact
// and clamp. Clamp dimensions come from ClampDefault (kind, connection, profile, V value).
using TClampDefault = std::function<std::string(TSpann, TSpConn, TProfil, int)>;
void Import(TBaseModel& Design, TBaseModel::TAdaptation& Ada, const TRemoteData& Data,
            const TClampDefault& ClampDefault);

// The value of item "V" in a dimension text; 0 without one.
int ItemV(const std::string& Dimensions);

// Settings of section "Gestalter": the file (default "RK/RemoteConsole.txt" in the user
// folder) and the time-out of the wait in seconds (default 600).
std::string ConsoleFileName(TSysRegistry& Settings, const std::string& UserFolder);
int TimeoutSeconds(TSysRegistry& Settings);

// The wait for the file, one Poll every 100 ms. The message about an incomplete file is shown
// once per change of the file (its text), not at every poll.
class TRemoteWait {
public:
    enum class TState { Waiting, Imported, Escaped, TimedOut };
    using TClock = std::function<std::int64_t()>; // milliseconds

    TRemoteWait(std::string FileName, int TimeoutSeconds, TClock Clock);
    // One poll; Escape tells whether the key is held.
    TState Poll(bool Escape);
    TState State() const { return FState; }
    const TRemoteData& Data() const { return FData; }

    // Shown information and warnings; the UI hook's boxes unless set.
    std::function<void(const std::string&Text)> OnInfo, OnIncomplete;

private:
    std::string FFileName;
    std::int64_t FStart;
    std::int64_t FTimeoutMs;
    TClock FClock;
    TState FState = TState::Waiting;
    TRemoteData FData;
    std::string FLastIncomplete;
    bool FIncompleteShown = false;
};

} // namespace RemoteConsole

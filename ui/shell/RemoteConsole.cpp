// Reading and mapping the remote console file.
#include "RemoteConsole.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "RtlStrings.h"
#include "SysRegistry.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace RemoteConsole {

namespace {

// Turns the text file of an outside program into settings of a design, and waits for that file to
// appear. TRemoteWait::Poll calls ReadFile, which hands the lines to ReadLines; that fills a
// TRemoteData and refuses values out of range. Once Poll answers Imported, the data can go to
// Import, together with the adaptation that PrepareDesign made before the wait. Import relies on
// the checks in ReadLines, above all on P and Q being apart. Tokens serves the file's lines as
// well as the dimension texts in ItemV.
std::vector<std::string> Tokens(const std::string& Line) {
    std::vector<std::string> res;
    std::istringstream in(Line);
    for (std::string t; in >> t;) {
        res.push_back(t);
    }
    return res;
}

// "X=12.5", "X:12.5" or "X12.5"; a number that is no number reads as not finite, so that the
// range check refuses the file.
bool ItemValue(const std::string& Token, char Item, double& Value) {
    if (Token.empty() || std::toupper(static_cast<unsigned char>(Token[0])) != Item) {
        return false;
    }
    std::string_view rest = std::string_view(Token).substr(1);
    if (!rest.empty() && (rest[0] == '=' || rest[0] == ':')) {
        rest.remove_prefix(1);
    }
    if (rest.empty()) {
        return false;
    }
    if (!TryParseNumber(rest, true, true, Value)) {
        Value = NAN;
    }
    return true;
}

// X, Y and Z items of a line; missing items stay 0.
TVector3D Point(const std::vector<std::string>& Items) {
    TVector3D p{{0, 0, 0}};
    // Items may stand in any order; a repeated axis takes its last value, so "X1 X2" gives 2.
    for (const std::string& t : Items) {
        for (int axis = 0; axis < 3; ++axis) {
            double v;
            if (ItemValue(t, "XYZ"[axis], v)) {
                p[axis] = v;
            }
        }
    }
    return p;
}

bool InRange(double V) {
    // Both ends belong to the range: 100000 passes, 100000.5 and NaN do not.
    return std::isfinite(V) && std::fabs(V) <= CoordinateLimit;
}

std::string Fixed(double V, int Decimals) {
    return SafeFormat(Decimals == 3 ? "%.3f" : "%.6f", {V});
}

double RoundTo40(double V) {
    // Halves go up, also below zero: 59 gives 40, 60 gives 80, and -60 gives -40.
    return std::floor(V / 40 + 0.5) * 40;
}

struct TDirRow {
    TDir Dir;
    TAusrichtungAmRahmen Align;
    TFrameDir FrameDir;
    const char* Seq;
    double OX, OY, OZ;
};
// Each row shifts the frame by 400 against its direction and by -190 along the other two axes. A
// direction without a row leaves the offset at 0 and the alignment as it was.
const TDirRow DirRows[] = {
    {dirXP, amaXP, frdX, "", -400, -190, -190},
    {dirYP, amaY, frdUndefined, "RX270", -190, -400, -190},
    {dirZP, amaZP, frdZ, "", -190, -190, -400},
    {dirXM, amaXM, frdUndefined, "RX270 RZ90", 400, -190, -190},
    {dirYM, amaY, frdY, "", -190, 400, -190},
    {dirZM, amaZM, frdUndefined, "RY180", -190, -190, 400},
};

} // namespace

TReadResult ReadLines(const TStringList& Lines, TRemoteData& Data, std::string* Why) {
    const auto incomplete = [Why](const std::string& Reason) {
        if (Why) {
            *Why = Reason;
        }
        return TReadResult::Incomplete;
    };
    Data = {};
    if (Lines.Count() <= 6) {
        return incomplete("zu wenige Zeilen");
    }
    Data.P = Point(Tokens(Lines[0]));
    Data.Q = Point(Tokens(Lines[2]));
    const std::vector<std::string> profiles = Tokens(Lines[4]);
    if (!profiles.empty()) {
        Data.BaseProfile = profiles[0];
    }
    if (profiles.size() > 1) {
        Data.AdaProfile = profiles[1];
        // A "VR" directly after the base profile is taken as AdaProfile; the adjust flag needs a
        // third token.
        Data.Adjust = profiles.back() == "VR" && profiles.size() > 2;
        const std::vector<std::string> rest(profiles.begin() + 1, profiles.end());
        const TVector3D d = Point(rest);
        Data.DX = d[0];
        Data.DY = d[1];
        Data.DZ = d[2];
    }
    const std::string contact = Trim(Lines[6]);
    const size_t blank = contact.find(' ');
    Data.Code = contact.substr(0, blank);
    Data.D1 = blank == std::string::npos ? std::string() : Trim(contact.substr(blank + 1));
    const std::vector<std::string> items = Tokens(contact);
    if (items.size() > 1 && items.back().find('X') != std::string::npos &&
        items.back().find('V') != std::string::npos) {
        Data.D2 = items.back();
    }
    // Must precede the length test: a NaN coordinate would make the comparison with 1e-6 false and
    // pass. The data stays filled in after a refusal, so callers have to look at the result.
    for (double v : {Data.P[0], Data.P[1], Data.P[2], Data.Q[0], Data.Q[1], Data.Q[2], Data.DX,
                     Data.DY, Data.DZ}) {
        if (!InRange(v)) {
            return incomplete("Wert außerhalb des Bereichs");
        }
    }
    const TVector3D n{{Data.Q[0] - Data.P[0], Data.Q[1] - Data.P[1], Data.Q[2] - Data.P[2]}};
    // Two empty point lines both read as 0, 0, 0 and are refused here.
    if (std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) <= 1e-6) {
        return incomplete("P und Q gleich");
    }
    return TReadResult::Ok;
}

TReadResult ReadFile(const std::string& FileName, TRemoteData& Data, std::string* Why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FileName, ec)) {
        return TReadResult::Missing;
    }
    TStringList lines;
    try {
        lines.LoadFromFile(FileName);
    } catch (const std::exception&) {
        // A file that exists but cannot be read is treated like an absent one, so Poll keeps
        // waiting.
        return TReadResult::Missing;
    }
    return ReadLines(lines, Data, Why);
}

TAnlage RemoteContactKind(const std::string& Code) {
    const std::string c = UpperCase(Code);
    if (c == "ANBOB") {
        return anBoB;
    }
    if (c == "ANBMB") {
        return anBmB;
    }
    if (c == "ANLIN") {
        return anLin;
    }
    if (c == "ANFLA") {
        return anFlach;
    }
    return anPkt;
}

// Compares exactly, unlike the contact codes: "QV25" gives pfUndefined, and Import then leaves the
// profile as it is.
TProfil RemoteProfile(const std::string& Text) {
    if (Text == "Qv25") {
        return pfQv25D;
    }
    if (Text == "Qv40") {
        return pfQv40D;
    }
    if (Text == "KB25") {
        return pfKB25D;
    }
    if (Text == "KB40") {
        return pfKB40D;
    }
    return pfUndefined;
}

// Looks at the first "V" of each token and takes the digits behind it: "X20V15" gives 15, while
// "VR" is passed over.
int ItemV(const std::string& Dimensions) {
    for (const std::string& t : Tokens(Dimensions)) {
        const size_t v = t.find('V');
        if (v != std::string::npos && v + 1 < t.size() &&
            std::isdigit(static_cast<unsigned char>(t[v + 1]))) {
            int value = 0;
            for (size_t i = v + 1; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]));
                 ++i) {
                value = value * 10 + (t[i] - '0');
                // Stops long digit runs before the int can overflow.
                if (value > 100000) {
                    return 0;
                }
            }
            return value;
        }
    }
    return 0;
}

TBaseModel::TAdaptation& PrepareDesign(TBaseModel& Design) {
    Design.SetFrame(frGP);
    Design.GPSystem = gpsQvGrid;
    Design.GPGrid = gpr100;
    Design.FootPlateType = fplStd;
    Design.CalcMode = BaseModelObjects::cNone;
    Design.Len = 300;
    Design.Wid = 300;
    Design.Hei = 40;
    Design.BasisTop = Design.BasisFront = Design.BasisBack = false;
    return Design.Adaptations().CreateNew();
}

void Import(TBaseModel& Design, TBaseModel::TAdaptation& Ada, const TRemoteData& Data,
            const TClampDefault& ClampDefault) {
    if (const TProfil p = RemoteProfile(Data.BaseProfile); p != pfUndefined) {
        Design.Profile = p;
    }
    if (const TProfil p = RemoteProfile(Data.AdaProfile); p != pfUndefined) {
        Ada.KPF1 = p;
    }
    // A profile text with "Qv" keeps the QFParams and ignores Adjust; other texts, an empty one
    // included, take this branch.
    if (Data.AdaProfile.find("Qv") == std::string::npos) {
        Ada.QFParams.clear();
        Ada.Pass = psNone;
        if (Data.Adjust) {
            Ada.SetOptions("VR");
        }
    } else {
        Ada.Pass = psMax;
    }
    Ada.X = Fixed(Data.P[0], 3);
    Ada.Y = Fixed(Data.P[1], 3);
    Ada.Z = Fixed(Data.P[2], 3);
    // the reader refuses P equal to Q, so N is always the direction from P to Q
    const TVector3D n{{Data.Q[0] - Data.P[0], Data.Q[1] - Data.P[1], Data.Q[2] - Data.P[2]}};
    Ada.U = Fixed(n[0], 6);
    Ada.V = Fixed(n[1], 6);
    Ada.W = Fixed(n[2], 6);
    TVector3D read;
    // The table search works with the direction read back from the six-decimal texts; FromVector
    // sets Dir again further down, after the table has been used.
    Ada.Dir = TDirHelper::FromStrings(Ada.U, Ada.V, Ada.W, read);
    const TVector3D g{{RoundTo40(Data.P[0]), RoundTo40(Data.P[1]), RoundTo40(Data.P[2])}};
    TVector3D offset{{0, 0, 0}};
    for (const TDirRow& row : DirRows) {
        if (row.Dir == Ada.Dir) {
            Design.AdaMainAlign = row.Align;
            Design.SetFrameDir(row.FrameDir);
            Design.SetTMSeq(row.Seq);
            offset = {{row.OX, row.OY, row.OZ}};
        }
    }
    // With P at 410, 95, 0, direction dirXP and no D offsets, the grid point is 400, 80, 0 and the
    // frame goes to 0, -110, -190.
    Design.XPos = g[0] + offset[0] + Data.DX;
    Design.YPos = g[1] + offset[1] + Data.DY;
    Design.ZPos = g[2] + offset[2] + Data.DZ;
    Ada.SetAktiv(true);
    Ada.SetFixed(false);
    Ada.SetStatus(astOk);
    Ada.VerstellXY = vxyNone;
    Ada.VerstellZ = vzNone;
    Ada.DrehSchwenk = vrNone;
    Ada.CP = cplNone;
    Ada.Dir = TDirHelper::FromVector(n);
    Ada.Anlage = RemoteContactKind(Data.Code);
    Ada.DimAn = Trim(Data.D1 + " " + Data.D2);
    // The clamp text is looked up with DimAn and the profile, so both have to be set before this
    // point.
    if (Ada.Anlage == anBoB) {
        Ada.Spanner = AdaptationObjects::clNone;
        Ada.DimSp.clear();
    } else {
        Ada.Spanner = AdaptationObjects::clKnieh;
        Ada.DimSp = ClampDefault ? ClampDefault(AdaptationObjects::clKnieh, cnStnd,
                                                Ada.BaseProfile(), ItemV(Ada.DimAn))
                                 : std::string();
        if (Ada.Anlage != anBmB) {
            Ada.DimSp += " V5";
        }
    }
    Ada.Abst = abstNone;
    Ada.SpConn = cnNone;
}

std::string ConsoleFileName(TSysRegistry& Settings, const std::string& UserFolder) {
    const std::string name =
        Settings.ReadString("Gestalter", "RemoteConsoleFile", "RK/RemoteConsole.txt");
    return std::filesystem::path(name).is_absolute() ? name : JoinPath(UserFolder, name);
}

int TimeoutSeconds(TSysRegistry& Settings) {
    const int s = Settings.ReadInteger("Gestalter", "RemoteTimeout", 600);
    // Zero and negative settings fall back to the default instead of ending the wait at the first
    // poll.
    return s > 0 ? s : 600;
}

// Widening before the multiplication keeps large second counts from overflowing: 600 becomes
// 600000.
TRemoteWait::TRemoteWait(std::string FileName, int TimeoutSeconds, TClock Clock)
    : FFileName(std::move(FileName)), FTimeoutMs(std::int64_t(TimeoutSeconds) * 1000),
      FClock(std::move(Clock)) {
    // Read in the body because FStart is declared before FClock: in the initializer list the clock
    // would not exist yet. The clock must be callable.
    FStart = FClock();
}

TRemoteWait::TState TRemoteWait::Poll(bool Escape) {
    if (FState != TState::Waiting) {
        return FState;
    }
    const auto info = [this](const std::string& Text) {
        if (OnInfo) {
            OnInfo(Text);
        } else {
            ShowInfo(Text);
        }
    };
    // The order decides ties: Escape beats a complete file, and a complete file beats a time-out
    // due in the same poll.
    if (Escape) {
        info(TranslateText("Abbruch durch Benutzer"));
        return FState = TState::Escaped;
    }
    // An incomplete file overwrites FData too, so Data() has meaning once the state is Imported.
    const TReadResult read = ReadFile(FFileName, FData);
    if (read == TReadResult::Ok) {
        return FState = TState::Imported;
    }
    if (read == TReadResult::Incomplete) {
        // ReadFile does not hand out the text, so it is loaded again for the comparison; a failed
        // load compares as empty.
        TStringList lines;
        std::string text;
        try {
            lines.LoadFromFile(FFileName);
            text = lines.Text();
        } catch (const std::exception&) {
        }
        // The flag lets a first file with empty text be reported, since FLastIncomplete starts
        // empty too.
        if (!FIncompleteShown || text != FLastIncomplete) {
            FIncompleteShown = true;
            FLastIncomplete = text;
            const std::string msg = TranslateFormat("%s unvollständig!", {FFileName});
            if (OnIncomplete) {
                OnIncomplete(msg);
            } else {
                ShowWarning(msg);
            }
        }
    }
    if (FClock() - FStart >= FTimeoutMs) {
        info(TranslateText("Abbruch durch Zeitüberschreitung"));
        return FState = TState::TimedOut;
    }
    return FState;
}

} // namespace RemoteConsole

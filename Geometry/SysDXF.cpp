// DXF entities and numbered ISO G-code.
#include "SysDXF.h"

#include <cmath>

#include "SysGeom2D.h"
#include "SysRtti.h"
#include "SysMathConst.h"

// Writes plane geometry in two text forms. TDXFStream turns elements into DXF group pairs, framed
// by Open and Close. TISOStream writes G-code along a contour: OpenContour, then the elements,
// then CloseContour. Its elements pass through MoveTo, which compares their start with the last
// end point and raises or lowers the tool through Retract and Plunge. FStatus tells whether no
// contour is open, the tool is up or it is down; FCurrP1 and FCurrP2 hold the current element.
QV_RTTI_CLASS(SysDXF, TDXFStream) {}
QV_RTTI_CLASS(SysDXF, TISOStream) {}

namespace {

std::string IsoNumber(double V) {
    return FloatToStrPlain(V, 3);
}
} // namespace

// ---- TDXFStream ----

void TDXFStream::Writeln(std::string_view S) {
    WriteLine(S);
}

void TDXFStream::Writeln(std::string_view Fmt, TVarRecs Args) {
    WriteLine(SafeFormat(Fmt, Args));
}

void TDXFStream::WriteGroup(int Code, std::string_view Value) {
    // DXF expects pairs of lines, code then value. The code is padded to three places, so 10 gets
    // one leading blank and 0 gets two.
    Writeln(PadLeftChar(std::to_string(Code), 3, U' '));
    Writeln(Value);
}

void TDXFStream::Open() {
    WriteGroup(0, "SECTION");
    WriteGroup(2, "ENTITIES");
}

void TDXFStream::Close() {
    WriteGroup(0, "ENDSEC");
    WriteGroup(0, "EOF");
}

void TDXFStream::Edge(double X1, double Y1, double X2, double Y2) {
    WriteGroup(0, "LINE");
    WriteGroup(8, "WHITE");
    WriteGroup(6, "CONTINUOUS");
    WriteGroup(10, FloatToStrDec3(X1));
    WriteGroup(20, FloatToStrDec3(Y1));
    WriteGroup(11, FloatToStrDec3(X2));
    WriteGroup(21, FloatToStrDec3(Y2));
}

void TDXFStream::Circle(double X, double Y, double R) {
    WriteGroup(0, "CIRCLE");
    WriteGroup(8, "WHITE");
    WriteGroup(6, "CONTINUOUS");
    WriteGroup(10, FloatToStrDec3(X));
    WriteGroup(20, FloatToStrDec3(Y));
    WriteGroup(40, FloatToStrDec3(R));
}

void TDXFStream::Arc(double X, double Y, double R, double A1, double A2) {
    // An arc with equal angles has no extent and is left out; 0 to 2 Pi differs and is written as
    // 0 and 360 degrees.
    if (std::fabs(A1 - A2) <= 1e-6) {
        return;
    }
    WriteGroup(0, "ARC");
    WriteGroup(8, "WHITE");
    WriteGroup(6, "CONTINUOUS");
    WriteGroup(10, FloatToStrDec3(X));
    WriteGroup(20, FloatToStrDec3(Y));
    WriteGroup(40, FloatToStrDec3(R));
    WriteGroup(50, FloatToStrDec3(A1 * 180 / Pi));
    WriteGroup(51, FloatToStrDec3(A2 * 180 / Pi));
}

// ---- TISOStream ----

void TISOStream::Writeln(std::string_view S) {
    WriteLine(S);
}

void TISOStream::Writeln(std::string_view Fmt, TVarRecs Args) {
    WriteLine(SafeFormat(Fmt, Args));
}

void TISOStream::WriteNumbered(std::string_view Text) {
    // Numbers go in steps of ten: the first block is N00010, the second N00020. Lines from Comment
    // bypass this method and use up no number.
    std::string line = "N" + PadLeftChar(std::to_string(10 * FCount + 10), 5, U'0');
    line += ' ';
    line += Text;
    Writeln(line);
    ++FCount;
}

void TISOStream::Comment(std::string_view Txt) {
    if (Txt.empty()) {
        Writeln("");
    } else {
        Writeln("( " + std::string(Txt) + " )");
    }
}

void TISOStream::Command(std::string_view Cmd, std::string_view Txt) {
    // Lets optional commands such as BeforeG41Command stay empty without leaving a numbered blank
    // block.
    if (Cmd.empty() && Txt.empty()) {
        return;
    }
    if (Txt.empty()) {
        WriteNumbered(Cmd);
    } else {
        WriteNumbered(std::string(Cmd) + " ( " + std::string(Txt) + " )");
    }
}

void TISOStream::G0(const TVector2D& P, std::string_view Txt) {
    G0(P[0], P[1], Txt);
}
void TISOStream::G0(double X, double Y, std::string_view Txt) {
    Command("G0 X" + IsoNumber(X) + " Y" + IsoNumber(Y), Txt);
}
void TISOStream::G0(double Z, std::string_view Txt) {
    Command("G0 Z" + IsoNumber(Z), Txt);
}
void TISOStream::G1(const TVector2D& P, std::string_view Txt) {
    G1(P[0], P[1], Txt);
}
void TISOStream::G1(double X, double Y, std::string_view Txt) {
    Command("G1 X" + IsoNumber(X) + " Y" + IsoNumber(Y), Txt);
}
void TISOStream::G1(double Z, std::string_view Txt) {
    Command("G1 Z" + IsoNumber(Z), Txt);
}

void TISOStream::ArcCommand(std::string_view Word, const TVector2D& P, const TVector2D& M,
                            std::string_view Txt) {
    Command(std::string(Word) + " X" + IsoNumber(P[0]) + " Y" + IsoNumber(P[1]) + " I" +
                IsoNumber(M[0] - P[0]) + " J" + IsoNumber(M[1] - P[1]),
            Txt);
}
void TISOStream::G2(const TVector2D& P, const TVector2D& M, std::string_view Txt) {
    ArcCommand("G2", P, M, Txt);
}
void TISOStream::G2(double PX, double PY, double MX, double MY, std::string_view Txt) {
    ArcCommand("G2", {PX, PY}, {MX, MY}, Txt);
}
void TISOStream::G3(const TVector2D& P, const TVector2D& M, std::string_view Txt) {
    ArcCommand("G3", P, M, Txt);
}
void TISOStream::G3(double PX, double PY, double MX, double MY, std::string_view Txt) {
    ArcCommand("G3", {PX, PY}, {MX, MY}, Txt);
}

void TISOStream::OpenContour(bool G41) {
    // Contours do not nest. Nothing is written until the first element plunges.
    QV_ASSERT(FStatus == isoNone);
    FG41 = G41;
    FStatus = isoUp;
}

TVector2D TISOStream::LeadPoint(const TVector2D& At) const {
    // Lies DistanceDown to the right of the element's direction: for (0,0) to (10,0) and a
    // distance of 5, the start gets the lead point (0,-5).
    return AddVector2D(At, ScaledToLength2D(RotateRight2D(SubtractVector2D(FCurrP2, FCurrP1)),
                                            DistanceDown, 1e-8));
}

void TISOStream::Plunge() {
    Comment("");
    // The tool goes beside the contour first and is lowered there; G41 comes before the G1 to the
    // start, so compensation is set up on the lead-in.
    G0(LeadPoint(FCurrP1), "D=" + IsoNumber(DistanceDown));
    Command("G0 Z" + IsoNumber(HeightDown));
    Command(BeforeG41Command);
    if (FG41) {
        Command("G41");
    }
    FStatus = isoDown;
    G1(FCurrP1);
}

void TISOStream::Retract() {
    // Mirrors Plunge: compensation is cancelled before the move away, and the tool leaves sideways
    // before it is raised.
    if (FG41) {
        Command("G40");
    }
    Command(AfterG40Command);
    G0(LeadPoint(FCurrP2), "D=" + IsoNumber(DistanceDown));
    G0(HeightUp);
    Comment("");
    FStatus = isoUp;
}

void TISOStream::MoveTo(const TVector2D& P1, const TVector2D& P2) {
    QV_ASSERT(FStatus != isoNone);
    // A gap above Tolerance ends the cut. Retract must run before the points are replaced, as it
    // leaves from the old element's end. After (0,0) to (10,0), an element starting at (10,0)
    // continues with the tool down.
    if (FStatus == isoDown && Distance2D(FCurrP2, P1) > Tolerance) {
        Retract();
    }
    FCurrP1 = P1;
    FCurrP2 = P2;
    if (FStatus == isoUp) {
        Plunge();
    }
}

void TISOStream::Edge(double X1, double Y1, double X2, double Y2) {
    MoveTo({X1, Y1}, {X2, Y2});
    G1(FCurrP2);
}

void TISOStream::Arc(double X1, double Y1, double X2, double Y2, double XM, double YM, double R) {
    const TVector2D m{XM, YM};
    // The sign of R sets the direction: positive runs counterclockwise from the first point to the
    // second, negative clockwise from the second to the first. Within 1e-6 of zero nothing is
    // written.
    switch (SignEps(R, 1e-6)) {
    case -1:
        MoveTo({X2, Y2}, {X1, Y1});
        G2(FCurrP2, m, "R" + IsoNumber(R));
        break;
    case 1:
        MoveTo({X1, Y1}, {X2, Y2});
        G3(FCurrP2, m, "R" + IsoNumber(R));
        break;
    default:
        break;
    }
}

void TISOStream::Circle(double X, double Y, double R) {
    // Start and end coincide here; with X = 10 and R = -4 the point is at x = 6, left of the
    // centre.
    const TVector2D p{X + R, Y};
    MoveTo(p, p);
    switch (SignEps(R, 1e-6)) {
    case -1:
        G2(p, {X, Y}, "R" + IsoNumber(R));
        break;
    case 1:
        G3(p, {X, Y}, "R" + IsoNumber(R));
        break;
    default:
        break;
    }
}

void TISOStream::CloseContour() {
    QV_ASSERT(FStatus != isoNone);
    // A contour without elements never lowered the tool, so closing it writes nothing.
    if (FStatus == isoDown) {
        Retract();
    }
    FStatus = isoNone;
}

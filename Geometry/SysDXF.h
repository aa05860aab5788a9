// Text writers for 2D contours: the entity section of a DXF drawing and numbered ISO G-code.
#pragma once

#include <string>
#include <string_view>

#include "SysStream.h"
#include "SysVarRec.h"
#include "SysWin.h"

// Lines, circles and arcs of a DXF entity section; the caller writes Open, the entities, Close.
class TDXFStream : public TStringStream {
    QV_CLASS(TDXFStream, TStringStream)
public:
    void Writeln(std::string_view S);
    void Writeln(std::string_view Fmt, TVarRecs Args);

    void Open();
    void Close();
    void Edge(double X1, double Y1, double X2, double Y2);
    void Circle(double X, double Y, double R);
    // Counter-clockwise from A1 to A2 (radians); nothing for a sweep within 1e-6 of zero.
    void Arc(double X, double Y, double R, double A1, double A2);

private:
    void WriteGroup(int Code, std::string_view Value);
};

enum TISOStatus { isoNone, isoUp, isoDown };

// Numbered ISO G-code for cutting contours with a tool lowered at the start of a cut and
// raised after it.
class TISOStream : public TStringStream {
    QV_CLASS(TISOStream, TStringStream)
public:
    void Writeln(std::string_view S);
    void Writeln(std::string_view Fmt, TVarRecs Args);

    void Comment(std::string_view Txt);
    void Command(std::string_view Cmd, std::string_view Txt = {});
    void G0(const TVector2D& P, std::string_view Txt = {});
    void G0(double X, double Y, std::string_view Txt = {});
    void G0(double Z, std::string_view Txt = {});
    void G1(const TVector2D& P, std::string_view Txt = {});
    void G1(double X, double Y, std::string_view Txt = {});
    void G1(double Z, std::string_view Txt = {});
    // P is the arc's end point; I and J give the centre M relative to it.
    void G2(const TVector2D& P, const TVector2D& M, std::string_view Txt = {});
    void G2(double PX, double PY, double MX, double MY, std::string_view Txt = {});
    void G3(const TVector2D& P, const TVector2D& M, std::string_view Txt = {});
    void G3(double PX, double PY, double MX, double MY, std::string_view Txt = {});

    void OpenContour(bool G41);
    void Edge(double X1, double Y1, double X2, double Y2);
    // R < 0: clockwise from the second point back to the first; R > 0: counter-clockwise.
    void Arc(double X1, double Y1, double X2, double Y2, double XM, double YM, double R);
    void Circle(double X, double Y, double R);
    void CloseContour();

    int Count() const { return FCount; }
    TISOStatus Status() const { return FStatus; }
    bool G41() const { return FG41; }
    double Tolerance = 0.001;
    double DistanceDown = 0;
    double HeightUp = 0;
    double HeightDown = 0;
    std::string BeforeG41Command;
    std::string AfterG40Command;

private:
    void WriteNumbered(std::string_view Text);
    void ArcCommand(std::string_view Word, const TVector2D& P, const TVector2D& M,
                    std::string_view Txt);
    void MoveTo(const TVector2D& P1, const TVector2D& P2);
    TVector2D LeadPoint(const TVector2D& At) const;
    void Plunge();
    void Retract();

    int FCount = 0;
    TISOStatus FStatus = isoNone;
    TVector2D FCurrP1{0, 0};
    TVector2D FCurrP2{0, 0};
    bool FG41 = false;
};

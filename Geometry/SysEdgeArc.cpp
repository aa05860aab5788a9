// Edge and arc stream processor.
#include "SysEdgeArc.h"

#include <algorithm>
#include <cmath>

#include "SysGeom2D.h"
#include "SysRtti.h"
#include "SysMathConst.h"

// Turns edges, arcs and circles into number records for a writer callback, with at most one
// element held back in FPending and the FP, FM, FR and FA fields. New input is dropped, merged
// into the held arc, or stored after Flush has written the old element, since both share those
// fields. With FOptimizeArcs set, an arc waits until an element that does not continue it arrives
// or the processor is destroyed.
QV_RTTI_CLASS(SysEdgeArc, TEdgeArcProcessor) {}

namespace {}

TEdgeArcProcessor::TEdgeArcProcessor(TObject* _Receiver, TEdgeArcOnWriteEvent _OnWrite,
                                     bool _OptimizeArcs)
    : FOptimizeArcs(_OptimizeArcs), FReceiver(_Receiver), FOnWrite(std::move(_OnWrite)) {}

TEdgeArcProcessor::~TEdgeArcProcessor() {
    try {
        Flush();
    } catch (...) {
        // A writer failing on the last element must not end the program from a destructor.
    }
}

void TEdgeArcProcessor::WriteEdge() {
    const double v[] = {FP1[0], FP1[1], FP2[0], FP2[1]};
    if (FOnWrite) {
        FOnWrite(FReceiver, v);
    }
}

void TEdgeArcProcessor::WriteArc() {
    QV_ASSERT(FPending == pndArcLeft || FPending == pndArcRight);
    const double r = FPending == pndArcLeft ? FR : -FR;
    // A negative start moves up by one turn, so -pi/2..pi/2 goes out as 3pi/2..5pi/2; the end
    // points stay the same.
    if (FA1 < -1e-6) {
        FA1 += TwoPi;
        FA2 += TwoPi;
    }
    if (!FOnWrite) {
        return;
    }
    if (FA2 - FA1 < TwoPi - 1e-6) {
        const double v[] = {FM[0], FM[1], r, FA1, FA2, FP1[0], FP1[1], FP2[0], FP2[1]};
        FOnWrite(FReceiver, v);
    } else {
        const double v[] = {FM[0], FM[1], r};
        FOnWrite(FReceiver, v);
    }
}

void TEdgeArcProcessor::Flush() {
    const TEdgeArcPending p = FPending;
    FPending = pndNone;
    switch (p) {
    case pndEdge:
        WriteEdge();
        break;
    case pndArcLeft:
    case pndArcRight:
        // WriteArc reads the direction from FPending, so it is put back for the call.
        FPending = p;
        WriteArc();
        FPending = pndNone;
        break;
    default:
        break;
    }
}

void TEdgeArcProcessor::Edge(double X1, double Y1, double X2, double Y2) {
    // A degenerate edge returns before Flush, so the arcs on either side of it can still merge.
    if (Distance2D({X1, Y1}, {X2, Y2}) <= 1e-6) {
        return;
    }
    Flush();
    FP1 = {X1, Y1};
    FP2 = {X2, Y2};
    FPending = pndEdge;
    if (!FOptimizeEdges) {
        Flush();
    }
}

void TEdgeArcProcessor::SetArcEnds() {
    FP1 = AddVector2D(FM, {FR * std::cos(FA1), FR * std::sin(FA1)});
    FP2 = AddVector2D(FM, {FR * std::cos(FA2), FR * std::sin(FA2)});
}

void TEdgeArcProcessor::ArcBody(double X, double Y, double R, double A1, double A2) {
    QV_ASSERT(A1 < A2);
    if (FPending == pndArcLeft || FPending == pndArcRight) {
        if (Distance2D(FM, {X, Y}) <= 0.001) {
            if (std::fabs(A1 - FA2) <= 0.001 || std::fabs(FA1 - A2) <= 0.001) {
                FA1 = std::min(FA1, A1);
                FA2 = std::max(FA2, A2);
                SetArcEnds();
                return;
            }
            // The new piece may lie one turn ahead: held 0..pi/2 and new 3pi/2..2pi become
            // -pi/2..pi/2.
            if (std::fabs(A1 - TwoPi - FA2) <= 0.001 || std::fabs(FA1 - (A2 - TwoPi)) <= 0.001) {
                FA1 = std::min(FA1, A1 - TwoPi);
                FA2 = std::max(FA2, A2 - TwoPi);
                SetArcEnds();
                return;
            }
        }
    }
    Flush();
    FM = {X, Y};
    FR = std::fabs(R);
    FA1 = A1;
    FA2 = A2;
    SetArcEnds();
    FPending = R > 0 ? pndArcLeft : pndArcRight;
    if (!FOptimizeArcs) {
        Flush();
    }
}

void TEdgeArcProcessor::Arc(double X, double Y, double R, double A1, double A2) {
    if (std::fabs(A1 - A2) <= 1e-6) {
        return;
    }
    // ArcBody merges without comparing directions, so a held arc of the other direction must be
    // written first.
    if ((FPending == pndArcLeft && R < 0) || (FPending == pndArcRight && R > 0) ||
        FPending == pndEdge) {
        Flush();
    }
    ArcBody(X, Y, R, A1, A2);
}

void TEdgeArcProcessor::Circle(double X, double Y, double R) {
    Flush();
    ArcBody(X, Y, R, 0, TwoPi);
}

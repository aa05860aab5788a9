// Filter between a producer of 2D outline elements and a writer: drops degenerate elements,
// merges consecutive arc pieces of one circle and hands each element on as an array of numbers.
#pragma once

#include <functional>
#include <span>

#include "RtlClasses.h"
#include "SysWin.h"

enum TEdgeArcPending { pndNone, pndEdge, pndArcLeft, pndArcRight };

// Records: 4 values an edge X1 Y1 X2 Y2; 3 values a full circle MX MY R; 9 values an arc
// MX MY R A1 A2 X1 Y1 X2 Y2 with A1 < A2. R > 0 counter-clockwise, R < 0 clockwise.
using TEdgeArcOnWriteEvent = std::function<void(TObject* Receiver, std::span<const double>)>;

class TEdgeArcProcessor : public TObject {
    QV_CLASS(TEdgeArcProcessor, TObject)
public:
    TEdgeArcProcessor(TObject* _Receiver, TEdgeArcOnWriteEvent _OnWrite, bool _OptimizeArcs);
    // Writes the element held back: the only way to flush the last one.
    ~TEdgeArcProcessor() override;
    TEdgeArcProcessor(const TEdgeArcProcessor&) = delete;
    TEdgeArcProcessor& operator=(const TEdgeArcProcessor&) = delete;

    void Edge(double X1, double Y1, double X2, double Y2);
    // Over the angles A1 < A2 (radians); R > 0 counter-clockwise, R <= 0 clockwise.
    void Arc(double X, double Y, double R, double A1, double A2);
    void Circle(double X, double Y, double R);

private:
    void Flush();
    void WriteEdge();
    void WriteArc();
    void ArcBody(double X, double Y, double R, double A1, double A2);
    void SetArcEnds();

    TEdgeArcPending FPending = pndNone;
    bool FOptimizeArcs = false;
    bool FOptimizeEdges = false;
    TVector2D FP1{0, 0};
    TVector2D FP2{0, 0};
    TVector2D FM{0, 0};
    double FR = 0;
    double FA1 = 0;
    double FA2 = 0;
    TObject* FReceiver = nullptr;
    TEdgeArcOnWriteEvent FOnWrite;
};

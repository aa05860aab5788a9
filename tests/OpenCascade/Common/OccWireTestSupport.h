// Readings of kernel shapes for the tool layer's tests: the edges of a wire with their kind and
// end points, and a point comparison that names the point.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OcdShapeKernel.h"
#include "SysWin.h"

struct TEdgeInfo {
    bool Arc = false;     // a circular arc, else a straight line
    double Radius = 0.0;  // of an arc
    TVector3D P1{}, P2{}; // the curve's points at the first and last parameter
};

// The edges of S in the explorer's order.
std::vector<TEdgeInfo> EdgesOf(const TTopoDS_Shape& S);
// "4 lines, 4 arcs"-style summary that a failed expectation shows at a glance.
std::string EdgeKinds(const TTopoDS_Shape& S);
// The number of occurrences of kind in S (shared sub-shapes counted each time), outside Avoid.
int Occurrences(const TTopoDS_Shape& S, TTopAbs_ShapeEnum Kind,
                TTopAbs_ShapeEnum Avoid = TopAbs_SHAPE);
// True when one of S's vertices lies within 1e-6 of (X, Y, Z).
testing::AssertionResult HasVertex(const TTopoDS_Shape& S, double X, double Y, double Z);
// A straight edge from A to B.
std::unique_ptr<TTopoDS_Edge> LineEdge(const TVector3D& A, const TVector3D& B);

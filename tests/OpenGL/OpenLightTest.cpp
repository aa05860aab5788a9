// The light interpreters: convex-face and edge records compiled from glx calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "GlxTestSupport.h"
#include "OpenBinary.h"
#include "OpenLight.h"
#include "QvTestSupport.h"
#include "SysIndexedVectors.h"

namespace {
using TLightRecords = TGlxTest;

// Points are compared as text at the stored precision, which hides rounding differences and gives
// strings that can be sorted.
std::string Text(const TVector3D& V) {
    return TSysIndexedVectors::KeyText(V);
}

// Each edge as "a - b", the lesser end first, sorted.
std::multiset<std::string> EdgeSet(const TOpenBinaryEdges& E) {
    // A multiset keeps duplicates, so an edge delivered twice makes a comparison fail.
    std::multiset<std::string> r;
    for (std::int32_t i = 0; i < E.Count(); ++i) {
        TVector3D a, b;
        E.GetEdges(i, a, b);
        std::string sa = Text(a), sb = Text(b);
        r.insert(std::min(sa, sb) + " - " + std::max(sa, sb));
    }
    return r;
}

// Unlike EdgeSet this keeps the order and direction of the edges, so it also checks the sequence
// in which they were stored.
std::string EdgesText(const TOpenBinaryEdges& E) {
    std::string s;
    for (std::int32_t i = 0; i < E.Count(); ++i) {
        TVector3D a, b;
        E.GetEdges(i, a, b);
        s += (s.empty() ? "" : " | ") + Text(a) + " - " + Text(b);
    }
    return s;
}

// "n: p, p, p | ...": normal and points of each face.
std::string FacesText(TOpenBinaryConvexFaces& F) {
    std::string s;
    // Reading moves a position inside the record, which is why F is not const. It has to be set to
    // the first fan before the loop.
    F.FirstFan();
    for (;;) {
        TVector3D n{0, 0, 0};
        std::vector<TVector3D> pts;
        F.ReadFan(n, pts);
        // ReadFan reports the end by leaving the point list empty.
        if (pts.empty()) {
            return s;
        }
        s += (s.empty() ? "" : " | ") + Text(n) + ":";
        for (std::size_t i = 0; i < pts.size(); ++i) {
            s += (i ? ", " : " ") + Text(pts[i]);
        }
    }
}

// A convex-face or edge record compiled from Calls.
template <class T> std::unique_ptr<T> Compile(const std::function<void()>& Calls) {
    // From CompileBegin to CompileEnd the glx calls go into the record and not to the kernel. The
    // record can be read or drawn after CompileEnd.
    auto r = std::make_unique<T>(0);
    r->CompileBegin();
    Calls();
    r->CompileEnd();
    return r;
}

TEST_F(TLightRecords, CuboidEdges) {
    auto e = Compile<TOpenBinaryEdges>([] { glxQuaderMassivEdgesNormal(1, 1, 1); });
    std::multiset<std::string> cube;
    // Builds the 12 edges of the unit cube: 3 directions with 4 parallel edges each. For axis 0, u
    // = 1, v = 0 the edge runs from 0 1 0 to 1 1 0.
    for (int axis = 0; axis < 3; ++axis) {
        for (int u = 0; u < 2; ++u) {
            for (int v = 0; v < 2; ++v) {
                TVector3D a{0, 0, 0};
                a[(axis + 1) % 3] = u;
                a[(axis + 2) % 3] = v;
                TVector3D b = a;
                b[axis] = 1;
                // The ends differ in one digit, 0 in a and 1 in b, so a is the lesser text and the
                // order matches that of EdgeSet.
                cube.insert(Text(a) + " - " + Text(b));
            }
        }
    }
    EXPECT_EQ(EdgeSet(*e), cube);
    EXPECT_TRUE(IsGlxDirectMode());
    EXPECT_TRUE(K.Lines.empty());
}

// Equal radii make each of the 32 slices one four-cornered face. The total of 32 also shows that
// the ends of the tube stay open.
TEST_F(TLightRecords, TubeFaces) {
    auto f = Compile<TOpenBinaryConvexFaces>([] { glxTube(1, 1, 2); });
    f->FirstFan();
    int faces = 0;
    for (;;) {
        TVector3D n;
        std::vector<TVector3D> pts;
        f->ReadFan(n, pts);
        if (pts.empty()) {
            break;
        }
        ++faces;
        EXPECT_EQ(pts.size(), 4u) << faces;
    }
    EXPECT_EQ(faces, 32);
}

TEST_F(TLightRecords, WhatEachLightKeeps) {
    struct {
        const char* Why;
        std::function<void()> Calls;
        // Edges in stored order. In the second row the points leave their group open, so 5 0 0 is
        // joined to the line that follows: 5 0 0 - 0 0 0, then 0 0 0 - 1 0 0.
        const char* Edges;
        // Faces as normal and points. The translation by 0.12345 appears as 0.123, and the far
        // side at 1.12345 as 1.123.
        const char* Faces;
    } rows[] = {
        {"a line strip gives its segments once",
         [] {
             glxBegin(GLPrim::LineStrip);
             glxVertex3f(0, 0, 0);
             glxVertex3f(1, 0, 0);
             glxVertex3f(1, 1, 0);
             glxEnd();
         },
         "0 0 0 - 1 0 0 | 1 0 0 - 1 1 0", ""},
        {"points join the first group of the lines after them",
         [] {
             glxBegin(GLPrim::Points);
             glxVertex3f(5, 0, 0);
             glxEnd();
             glxBegin(GLPrim::Lines);
             glxVertex3f(0, 0, 0);
             glxVertex3f(1, 0, 0);
             glxEnd();
         },
         "5 0 0 - 0 0 0 | 0 0 0 - 1 0 0", ""},
        {"a face with its normal, points at the stored precision",
         [] {
             glxTranslate3f(0.12345f, 0, 0);
             glxRechteck(0, 0, 1, 2, 1);
         },
         "", "0 0 1: 1.123 2 0, 0.123 2 0, 0.123 0 0, 1.123 0 0"},
        {"spheres, labels and comments are dropped",
         [] {
             glxKugel(1);
             glxLabel(0, 0, 0, "x");
             glxComment("c");
             glxCallLib(2);
         },
         "", ""},
        {"a line begun with a style is not a primitive",
         [] {
             glxLinesBegin();
             glxVertex3f(0, 0, 0);
             glxVertex3f(1, 0, 0);
             glxLineEnd();
         },
         "", ""},
    };
    for (const auto& r : rows) {
        // The same calls are compiled once into an edge record and once into a face record. Each
        // row thus also shows what the other kind leaves out: lines give no faces, and faces no
        // edges.
        EXPECT_EQ(EdgesText(*Compile<TOpenBinaryEdges>(r.Calls)), r.Edges) << r.Why;
        auto f = Compile<TOpenBinaryConvexFaces>(r.Calls);
        EXPECT_EQ(FacesText(*f), r.Faces) << r.Why;
    }
}

TEST_F(TLightRecords, CompiledRecordDrawsItsContent) {
    auto f = Compile<TOpenBinaryConvexFaces>([] { glxRechteck(0, 0, 1, 1, 1); });
    f->Draw();
    // Mode 9 is GL_POLYGON. The face is drawn from the stored record, with its single normal sent
    // before the vertices.
    EXPECT_EQ(K.Text(), "glBegin(9)\nglNormal3f(0,0,1)\nglVertex3f(1,1,0)\nglVertex3f(0,1,0)\n"
                        "glVertex3f(0,0,0)\nglVertex3f(1,0,0)\nglEnd()");
}
} // namespace

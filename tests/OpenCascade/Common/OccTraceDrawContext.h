// A draw context and compiled object that record every step as text, for drawing tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SysCompilableGraphicObject.h"
#include "occ.types.h"

// Records what reaches the compiled object, with vertex numbers as the object counts them.
class TTraceObject : public TSysCompilableGraphicObject {
public:
    std::string Trace;

protected:
    void OnDraw() override { Trace += "draw" + std::to_string(FMode) + ";"; }
    void OnPick() override {}
    void OnAddVertex(const TVertex3D&, TObject*) override { Trace += "v"; }
    void OnAddLine(std::int32_t a, std::int32_t b) override {
        Trace += "l" + std::to_string(a) + std::to_string(b);
    }
    void OnAddTriangle(std::int32_t a, std::int32_t b, std::int32_t c) override {
        Trace += "t" + std::to_string(a) + std::to_string(b) + std::to_string(c);
    }
    void OnPrepare() override {}
};

// Records every step; compiles when asked to, handing out objects that the caller owns.
class TTraceContext : public TOccDrawContext {
public:
    explicit TTraceContext(bool compile) { SetCanCompile(compile); }
    std::string Trace;
    std::vector<TTraceObject*> Made;

protected:
    void DoOpen(TObject* Sender, const TSysVisuSettings*) override {
        Trace += "(" + Sender->ClassName().substr(8) + " ";
    }
    void DoFaceBegin() override { Trace += "F["; }
    void DoMeshBegin() override { Trace += "M["; }
    void DoEdgeBegin() override { Trace += "E["; }
    void DoTubeBegin() override { Trace += "T["; }
    void DoSphereBegin() override { Trace += "S["; }
    void DoPointsBegin() override { Trace += "P["; }
    void DoVertex(const TVertex3D& V, TObject*) override {
        Trace += std::to_string(static_cast<int>(V.P[0]));
    }
    void DoEnd() override { Trace += "]"; }
    void DoClose() override { Trace += ")"; }
    TSysCompilableGraphicObject* DoCreateCompilabledObject() override {
        Made.push_back(new TTraceObject);
        return Made.back();
    }
};

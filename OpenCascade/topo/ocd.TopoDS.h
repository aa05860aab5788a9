// Shapes, locations, the builder and the child iterator, generated from ocd.TopoDS.wrap.tsv,
// and the shape casts of TTopoDS.
//
// The shape kinds (TTopoDS_Face, ...) derive from TTopoDS_Shape, so a face passes wherever a
// shape is asked for. A cast hands out one wrapper per kind and thread, re-pointed at the
// cast shape on every call: a cast that the kernel refuses raises and leaves that wrapper as
// it was. The casts' wrappers are per thread because kernel work also runs on pool threads.
#pragma once

#include <memory>

#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.TopoDS.gen.h"

class TTopoDS {
public:
    struct TEntries {
        TOcdEntry<TopoDS_01_Vertex_fn> N01_Vertex;
        TOcdEntry<TopoDS_03_Edge_fn> N03_Edge;
        TOcdEntry<TopoDS_05_Wire_fn> N05_Wire;
        TOcdEntry<TopoDS_07_Face_fn> N07_Face;
        TOcdEntry<TopoDS_09_Shell_fn> N09_Shell;
        TOcdEntry<TopoDS_11_Solid_fn> N11_Solid;
        TOcdEntry<TopoDS_13_CompSolid_fn> N13_CompSolid;
        TOcdEntry<TopoDS_15_Compound_fn> N15_Compound;
        TOcdEntry<TopoDS_00_FreeHandle_fn> N00_FreeHandle;
    };
    static TEntries E;

    static TTopoDS_Vertex& Vertex(const TTopoDS_Shape& S);
    static TTopoDS_Edge& Edge(const TTopoDS_Shape& S);
    static TTopoDS_Wire& Wire(const TTopoDS_Shape& S);
    static TTopoDS_Face& Face(const TTopoDS_Shape& S);
    static TTopoDS_Shell& Shell(const TTopoDS_Shape& S);
    static TTopoDS_Solid& Solid(const TTopoDS_Shape& S);
    static TTopoDS_CompSolid& CompSolid(const TTopoDS_Shape& S);
    static TTopoDS_Compound& Compound(const TTopoDS_Shape& S);
    // A new wrapper per call, viewing S's own kernel shape like the casts above: freeing it
    // releases nothing, and what is done through it is done to S.
    static std::unique_ptr<TTopoDS_Vertex> Create_Vertex(const TTopoDS_Shape& S);
    static std::unique_ptr<TTopoDS_Edge> Create_Edge(const TTopoDS_Shape& S);
    static std::unique_ptr<TTopoDS_Wire> Create_Wire(const TTopoDS_Shape& S);
    static std::unique_ptr<TTopoDS_Face> Create_Face(const TTopoDS_Shape& S);
    static std::unique_ptr<TTopoDS_Shell> Create_Shell(const TTopoDS_Shape& S);
    static std::unique_ptr<TTopoDS_Solid> Create_Solid(const TTopoDS_Shape& S);
    static std::unique_ptr<TTopoDS_CompSolid> Create_CompSolid(const TTopoDS_Shape& S);
    static std::unique_ptr<TTopoDS_Compound> Create_Compound(const TTopoDS_Shape& S);
    static void FreeHandle(uintptr_t _CppPtr) { E.N00_FreeHandle(_CppPtr); }

    static void Bind();
    static void Unbind();

private:
    static int32_t FInitCount;
};

void OcdTopoDSInitialize();
void OcdTopoDSFinalize();

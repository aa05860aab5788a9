// VRML output of display geometry.
#include "OpenVRMLWriter.h"

#include "DrawKernel.h"
#include "OpenBinIndexedItems.h"
#include "OpenBinary.h"
#include "OpenLibrary.h"

namespace {
// Turns display records into VRML coordinate nodes. A library entry supplies face, edge and
// caption records for the kernel's detail level, and each goes through WriteBinaryObjectToVRML,
// which picks a writer by the record's class. Each writer opens a node, adds one group of points
// per polygon or line, and closes the node again.
void WriteConvexFaces(TOpenBinaryConvexFaces& F, TSysVRML& W) {
    W.OpenCoords("IndexedFaceSet");
    // Rewinds the reader; ReadFan then steps on by itself, and an empty fan marks the end.
    F.FirstFan();
    TVector3D n;
    std::vector<TVector3D> fan;
    for (F.ReadFan(n, fan); !fan.empty(); F.ReadFan(n, fan)) {
        W.AddCoords(fan);
    }
    W.CloseCoords();
}

void WriteEdges(TOpenBinaryEdges& E, TSysVRML& W) {
    W.OpenCoords("IndexedLineSet");
    for (std::int32_t i = 0; i < E.Count(); ++i) {
        TVector3D a, b;
        E.GetEdges(i, a, b);
        W.AddCoords({a, b});
    }
    W.CloseCoords();
}

// Every group of every child of class T as one polygon or polyline.
template <class T, class F>
void WriteGroups(TOpenBinaryList& L, TSysVRML& W, const char* Node, F Next) {
    W.OpenCoords(Node);
    for (int i = 0; i < L.Count(); ++i) {
        // Children of other classes are skipped, so a mixed list can be run through once per
        // class.
        if (auto* s = dynamic_cast<T*>(L.GetItems(i))) {
            // Each set starts its own walk at -1, and Next moves the index on until it returns
            // false.
            std::int32_t idx = -1;
            std::vector<TVector3D> arr;
            while (Next(*s, idx, arr)) {
                W.AddCoords(arr);
            }
        }
    }
    W.CloseCoords();
}
} // namespace

void WriteBinaryObjectToVRML(TOpenBinaryObject* Obj, TSysVRML& W) {
    // A null record fails all the casts and writes nothing, which the optional caption relies on.
    if (auto* f = dynamic_cast<TOpenBinaryConvexFaces*>(Obj)) {
        WriteConvexFaces(*f, W);
    } else if (auto* e = dynamic_cast<TOpenBinaryEdges*>(Obj)) {
        WriteEdges(*e, W);
    } else if (auto* l = dynamic_cast<TOpenBinaryList*>(Obj)) {
        // Returns before any node is opened, so an empty list leaves no empty nodes.
        if (l->Count() == 0) {
            return;
        }
        WriteGroups<TOpenBinaryIndexedFaceSet3D>(
            *l, W, "IndexedFaceSet", [](auto& S, std::int32_t& I, std::vector<TVector3D>& A) {
                return S.GetTriangleFan(I, A);
            });
        WriteGroups<TOpenBinaryIndexedLineSet3D>(
            *l, W, "IndexedLineSet", [](auto& S, std::int32_t& I, std::vector<TVector3D>& A) {
                return S.GetLineStrip(I, A);
            });
    }
}

void WriteLibEntryToVRML(TOpenBinaryLibEntry& Entry, TOpenBinaryObject* Caption, TSysVRML& W) {
    TDrawKernel& k = *CurrentDrawKernel();
    TOpenBinaryObject* faces;
    TOpenBinaryObject* edges;
    // Light detail leaves the caption null and the placement at its default.
    TOpenBinaryObject* extra = nullptr;
    TMatrix4D tm;
    switch (k.Details()) {
    case dcLight:
        faces = Entry.GetClasses(oblFacesLight);
        edges = Entry.GetClasses(oblEdgesLight);
        break;
    case dcNormal:
        faces = Entry.GetClasses(oblFacesNormal);
        edges = Entry.GetClasses(oblEdgesNormal);
        extra = Caption ? Caption : Entry.GetClasses(oblCaption);
        tm = Entry.NormalTM();
        break;
    default:
        faces = Entry.GetClasses(oblFacesDetailed);
        edges = Entry.GetClasses(oblEdgesDetailed);
        extra = Caption ? Caption : Entry.GetClasses(oblCaption);
        tm = Entry.DetailTM();
        break;
    }
    const bool placed = !tm.GetTMSeq().empty();
    if (placed) {
        W.OpenTransformMatrix(tm.FTM);
    }
    WriteBinaryObjectToVRML(faces, W);
    // Set after the faces, so it applies to the edges and to the caption.
    W.SetColor(clBlack);
    if (k.DrawEdges() != ecOff) {
        WriteBinaryObjectToVRML(edges, W);
    }
    if (placed) {
        W.CloseTransformMatrix();
    }
    // Written after the transform is closed, so the caption is not moved by the placement.
    WriteBinaryObjectToVRML(extra, W);
}

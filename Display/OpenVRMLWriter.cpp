// VRML output of display geometry.
#include "OpenVRMLWriter.h"

#include "DrawKernel.h"
#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenBinIndexedItems.h"
#include "OpenBinary.h"
#include "OpenLibrary.h"
#include "OpenMacro.h"
#include "RtlClasses.h"
#include "SysLogger.h"
#include "SysTMS.h"
#include "SysWin.Files.h"

QV_RTTI_CLASS(OpenVRMLWriter, TOpenInterpreterVRML) {}

TOpenInterpreterVRML::TOpenInterpreterVRML(TSysVRML& _VRML) : FVRML(_VRML) {
    SetNormalHandling(oiNormalsPerVertex);
}

// The range tests rely on the consecutive numbering of the OpenGL primitives: line loops lie
// between Lines and LineStrip, and strips, fans and quads between Triangles and Polygon.
TOpenInterpreterListClass TOpenInterpreterVRML::ListClassForMode() {
    const std::uint32_t m = Mode();
    if (m == GLPrim::Points) {
        return oicPoints;
    }
    if (m >= GLPrim::Lines && m <= GLPrim::LineStrip) {
        return oicLines;
    }
    if (m >= GLPrim::Triangles && m <= GLPrim::Polygon) {
        return oicFaces;
    }
    return oicNone;
}

// Leaves a trace in the output instead of raising: a separator, the current matrix and the message
// go out as VRML comments, and the drawing continues.
void TOpenInterpreterVRML::NotImplemented(const std::string& S, TVarRecs Args) {
    FVRML.Comment('-', 30);
    FVRML.Comment(MatrixToTMSText(TM()));
    FVRML.Comment(SafeFormat(S, Args));
}

// A VRML Sphere has neither a position nor a subdivision, so the matrix is wrapped around it and
// Slices is not used. The node is written at once, ahead of the faces and lines that
// WriteCollected puts out later.
void TOpenInterpreterVRML::glxSphere(double Radius, std::int32_t Slices) {
    FVRML.OpenTransformMatrix(TM());
    FVRML.AddColoredPrimitive("Sphere { radius %s }", {FloatToStrDec3(Radius)});
    FVRML.CloseTransformMatrix();
}

// Writes a reference instead of the geometry: macro 7 becomes "USE Macro7", which needs the group
// "DEF Macro7" from WriteMacroToVRML earlier in the same VRML text. AddUsedMacro passes the number
// on to the writer.
void TOpenInterpreterVRML::glxCallMacro(std::int32_t I) {
    FVRML.OpenTransformMatrix(TM());
    FVRML.Writeln("USE Macro%d", {I});
    FVRML.CloseTransformMatrix();
    FVRML.AddUsedMacro(I);
}

void TOpenInterpreterVRML::WriteCollected() {
    FVRML.Coords(true, FaceVectors(), &FaceNormals(), NormalHandling() == oiNormalsPerVertex);
    FVRML.Coords(false, LineVectors(), nullptr, false);
}

namespace {
// Plays Draw into a VRML interpreter on W; the routing ends also when Draw raises.
template <class F> void Interpret(TOpenInterpreterVRML& Ip, F Draw) {
    BeginGlxInterpreter(&Ip);
    try {
        // The interpreter is a local object of the caller, so a routing left open after an
        // exception would point to an object that no longer exists.
        Draw();
    } catch (...) {
        EndGlxInterpreter();
        throw;
    }
    EndGlxInterpreter();
}

// Byte code that cannot be played is listed for the developer and skipped; what was collected
// before the failure is still written.
void WriteDirect(TOpenBinaryDirect& D, TSysVRML& W) {
    TOpenInterpreterVRML ip(W);
    Interpret(ip, [&] {
        // Caught inside the lambda, so Interpret ends normally and WriteCollected below is still
        // reached.
        try {
            D.Execute();
        } catch (const std::exception& E) {
            GlobalLogger().Warn("WriteBinaryObjectToVRML", E);
            try {
                TStringList SL;
                try {
                    D.Dump(SL);
                } catch (const std::exception& F) {
                    SL.Add(F.what()); // the listing up to the broken instruction
                }
                SaveFileBytesAtomic(AppTempFile("AddOpenGL.txt", true), SL.Text());
            } catch (const std::exception& F) {
                // A listing that cannot be saved is only logged as well; it must not stop the
                // export.
                GlobalLogger().Warn("WriteBinaryObjectToVRML", F);
            }
        }
    });
    ip.WriteCollected();
}

void WriteConvexFaces(TOpenBinaryConvexFaces& F, TSysVRML& W) {
    W.OpenCoords("IndexedFaceSet");
    // ReadFan continues from where the last call stopped, so the position is set to the start
    // first. An empty fan marks the end. The normal is read along with it but not written.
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
        if (auto* s = dynamic_cast<T*>(L.GetItems(i))) {
            std::int32_t idx = -1;
            std::vector<TVector3D> arr;
            // Next advances idx itself and returns false when the record has no more groups. The
            // index therefore starts again at -1 for each child.
            while (Next(*s, idx, arr)) {
                W.AddCoords(arr);
            }
        }
    }
    W.CloseCoords();
}
} // namespace

void WriteBinaryObjectToVRML(TOpenBinaryObject* Obj, TSysVRML& W) {
    // A null Obj fails every cast and writes nothing; WriteLibEntryToVRML relies on this when
    // there is no caption.
    if (auto* d = dynamic_cast<TOpenBinaryDirect*>(Obj)) {
        WriteDirect(*d, W);
    } else if (auto* f = dynamic_cast<TOpenBinaryConvexFaces*>(Obj)) {
        WriteConvexFaces(*f, W);
    } else if (auto* e = dynamic_cast<TOpenBinaryEdges*>(Obj)) {
        WriteEdges(*e, W);
    } else if (auto* l = dynamic_cast<TOpenBinaryList*>(Obj)) {
        // Without this test an empty list would still open and close both nodes with no
        // coordinates in them.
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

// Needs a current draw kernel, whose detail level picks the faces, edges and placement. The light
// level sets neither a caption nor a matrix.
void WriteLibEntryToVRML(TOpenBinaryLibEntry& Entry, TOpenBinaryObject* Caption, TSysVRML& W) {
    TDrawKernel& k = *CurrentDrawKernel();
    TOpenBinaryObject* faces;
    TOpenBinaryObject* edges;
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
    // Set after the faces, so that they are not drawn black. Nothing later in this function sets
    // another colour, so the caption follows under the same setting, even when edges are off.
    W.SetColor(clBlack);
    if (k.DrawEdges() != ecOff) {
        WriteBinaryObjectToVRML(edges, W);
    }
    if (placed) {
        W.CloseTransformMatrix();
    }
    // Written after the transform is closed, because the caption does not take part in the
    // placement of faces and edges.
    WriteBinaryObjectToVRML(extra, W);
}

void WriteMacroToVRML(std::int32_t Number, TSysVRML& W) {
    TOpenInterpreterVRML ip(W);
    Interpret(ip, [Number] { DrawMacro(Number); });
    // The name must stay the same as in glxCallMacro, or the USE nodes find no definition.
    W.OpenGroup("DEF Macro%d {", {Number});
    ip.WriteCollected();
    W.CloseGroup();
    W.Writeln();
}

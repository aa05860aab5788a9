// Mesh files (STL, VRML) as tessellations of their own: no structure node behind the items.
#include "OpenMeshFiles.h"

#include "OpenBinIndexedItems.h"
#include "OpenVRMLBinary.h"
#include "SysLogger.h"
#include "SysSTL.h"
#include "occ.tess.base.h"
#include "occ.timing.h"

namespace {
// Names the class in the timing scopes and log lines of both loaders, so that their entries read
// alike.
const char* const kMeshClass = "TOccTesselation";

const char* BoolText(bool B) {
    return B ? "True" : "False";
}

// Turns the facets of an STL reader into triangles of one face over one point group.
class TSTLCallBackHandler : public TObject {
public:
    // Both pointers are borrowed: the tessellation creates the face and the group, and the handler
    // only fills them.
    TSTLCallBackHandler(TOccTessFace* StlFace, TOccTessPointGroup* StlPointGroup)
        : FStlFace(StlFace), FStlPointGroup(StlPointGroup) {}
    void OnGetTriangle(TSysSTLReader& Sender);

private:
    TOccTessFace* FStlFace;
    TOccTessPointGroup* FStlPointGroup;
};

// Each facet passes its three corners to the group with the one facet normal and joins the
// returned indices to a triangle. The order A, B, C is kept, since it gives the triangle its
// orientation.
void TSTLCallBackHandler::OnGetTriangle(TSysSTLReader& Sender) {
    const TSysSTLFacet& f = Sender.CurrFacet();
    // Many files store facet normals that are not unit length; the vertex wants them unit.
    TVector3D n = f.N3();
    int a = FStlPointGroup->Add(Vertex3D(f.A3(), n, true));
    int b = FStlPointGroup->Add(Vertex3D(f.B3(), n, true));
    int c = FStlPointGroup->Add(Vertex3D(f.C3(), n, true));
    FStlFace->AddTriangleDirect(a, b, c);
}

class TOpenMeshFileReader : public TOccMeshFileReader {
public:
    bool LoadSTL(TOccTesselation& Tess, const std::string& FileName) override;
    bool LoadWRL(TOccTesselation& Tess, const std::string& FileName) override;
};

// Streams the file into Tess facet by facet. A false result does not take back the triangles added
// before reading stopped; success and error count go to the log.
bool TOpenMeshFileReader::LoadSTL(TOccTesselation& Tess, const std::string& FileName) {
    TOccTimingScope frame(kMeshClass, "LoadSTL");
    GlobalLogger().Info("%s.%s.begin %s", {kMeshClass, frame.Op(), FileName});
    Tess.SetDeflectionMM(0);
    TOccTessPointGroup* group = Tess.CreatePointGroup(nullptr);
    TOccTessFace* face = Tess.CreateFace(nullptr);
    face->Init(group, TOccItem::TAttr());
    // The face must be open while the reader adds triangles, and it is closed on both ways out, by
    // return and by exception.
    face->Open();
    TSTLCallBackHandler handler(face, group);
    // The callback refers to the local handler, which is declared first and so outlives the
    // reader.
    TSysSTLReader reader([&handler](TSysSTLReader& Sender) { handler.OnGetTriangle(Sender); });
    bool res = false;
    try {
        res = reader.ExecuteSmart(FileName);
    } catch (...) {
        face->Close();
        throw;
    }
    face->Close();
    GlobalLogger().Add(
        res ? lcInfo : lcError, "%s.%s.execute: Res=%s N=%d ErrCount=%d",
        {kMeshClass, frame.Op(), BoolText(res), reader.Count(), reader.ErrorCount()});
    return res;
}

// Unlike LoadSTL, this reads the whole file into bin first and imports afterwards, so a failed
// read adds no faces or lines to Tess.
bool TOpenMeshFileReader::LoadWRL(TOccTesselation& Tess, const std::string& FileName) {
    TOccTimingScope frame(kMeshClass, "LoadWRL");
    GlobalLogger().Info("%s.%s.begin %s", {kMeshClass, frame.Op(), FileName});
    Tess.SetDeflectionMM(0);
    TOpenVRMLBinary bin;
    bin.SetFileName(FileName);
    bin.SetFixSource(
        {TOpenVRMLBinary::fsRemoveBackground, TOpenVRMLBinary::fsFixScaleToMillimeter});
    bool res = bin.Execute();
    GlobalLogger().Add(
        res ? lcInfo : lcError, "%s.%s.execute: Res=%s nFaces=%d nLines=%d",
        {kMeshClass, frame.Op(), BoolText(res), bin.FaceList()->Count(), bin.LineList()->Count()});
    if (res) {
        for (int i = 0; i < bin.FaceList()->Count(); ++i) {
            // Only indexed sets can be imported; list items of another type are passed over.
            if (auto* set =
                    dynamic_cast<TOpenBinaryIndexedFaceSet3D*>(bin.FaceList()->GetItems(i))) {
                Tess.ImportFaceSet(*set);
            }
        }
        for (int i = 0; i < bin.LineList()->Count(); ++i) {
            if (auto* set =
                    dynamic_cast<TOpenBinaryIndexedLineSet3D*>(bin.LineList()->GetItems(i))) {
                Tess.ImportLineSet(*set);
            }
        }
    }
    return res;
}

// One static instance without data of its own serves all loads, so the pointer installed below
// needs no owner.
TOpenMeshFileReader MeshFileReader;
} // namespace

void OpenMeshFilesInitialize() {
    SetOccMeshFileReader(&MeshFileReader);
}

// Passing null takes the reader out again.
void OpenMeshFilesFinalize() {
    SetOccMeshFileReader(nullptr);
}

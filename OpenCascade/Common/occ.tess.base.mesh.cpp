// Mesh files (STL, VRML) as tessellations of their own: no structure node behind the items.
#include "OpenBinIndexedItems.h"
#include "SysWin.h"
#include "occ.tess.base.h"

namespace {
// Fills a tessellation from mesh data instead of a shape. The load calls pass the tessellation to
// one shared reader, which has to be installed first or they throw. The import calls copy an
// indexed set into a new point group plus a face or edges, shifting indices from 0-based to
// 1-based on the way.
TOccMeshFileReader* InstalledMeshFileReader = nullptr;

TOccMeshFileReader& MeshFileReader(const char* Op) {
    if (!InstalledMeshFileReader) {
        throw eOccTesselation(
            SafeFormat("TOccTesselation.%s: no mesh file reader installed", {Op}));
    }
    return *InstalledMeshFileReader;
}
} // namespace

// Only the pointer is kept, so the reader must outlive its use here; passing null makes later
// loads throw.
void SetOccMeshFileReader(TOccMeshFileReader* Reader) {
    InstalledMeshFileReader = Reader;
}

bool TOccTesselation::LoadSTL(const std::string& FileName) {
    return MeshFileReader("LoadSTL").LoadSTL(*this, FileName);
}

bool TOccTesselation::LoadWRL(const std::string& FileName) {
    return MeshFileReader("LoadWRL").LoadWRL(*this, FileName);
}

void TOccTesselation::ImportFaceSet(TOpenBinaryIndexedFaceSet3D& Set) {
    if (Set.VectorCount() == 0) {
        return;
    }
    TOccTessPointGroup* group = CreatePointGroup(nullptr);
    TOccTessFace* face = CreateFace(nullptr);
    TOccItem::TAttr attr;
    attr.FColor = Set.ColorExt();
    face->Init(group, attr);
    face->Open();
    try {
        Set.ForEachVertex([group](const TVertex3D& V) { group->Add(V); });
        Set.ForEachTriangle([face](int32_t A, int32_t B, int32_t C) {
            // Vertices went into a fresh group in set order and are counted from 1 there, so
            // triangle 0, 1, 2 becomes 1, 2, 3.
            face->AddTriangleNormal(A + 1, B + 1, C + 1);
        });
    } catch (...) {
        face->Close();
        throw;
    }
    face->Close();
}

void TOccTesselation::ImportLineSet(TOpenBinaryIndexedLineSet3D& Set) {
    if (Set.VectorCount() == 0) {
        return;
    }
    TOccTessPointGroup* group = CreatePointGroup(nullptr);
    Set.ForEachVertex([group](const TVertex3D& V) { group->Add(V); });
    // Every line becomes its own edge, but all of them index the one shared group.
    Set.ForEachLine([this, group](const std::vector<int32_t>& L) {
        TOccTessEdge* edge = CreateEdge(nullptr);
        edge->Open(group, TOccItem::TAttr(), 0);
        for (int32_t i : L) {
            edge->EdgePoly().push_back(i + 1);
        }
        edge->Close();
    });
}

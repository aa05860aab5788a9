// Mesh files (STL, VRML) as tessellations of their own: no structure node behind the items.
#include "OpenBinIndexedItems.h"
#include "OpenVRMLBinary.h"
#include "SysLogger.h"
#include "SysSTL.h"
#include "SysWin.Tools.h"
#include "occ.tess.base.h"
#include "occ.timing.h"

namespace {
const char* const kClass = "TOccTesselation";

const char* BoolText(bool B) {
    return B ? "True" : "False";
}

} // namespace

void TOccTesselation::TSTLCallBackHandler::OnGetTriangle(TSysSTLReader& Sender) {
    const TSysSTLFacet& f = Sender.CurrFacet();
    // Many files store facet normals that are not unit length; the vertex wants them unit.
    TVector3D n = f.N3();
    int a = FStlPointGroup->Add(Vertex3D(f.A3(), n, true));
    int b = FStlPointGroup->Add(Vertex3D(f.B3(), n, true));
    int c = FStlPointGroup->Add(Vertex3D(f.C3(), n, true));
    FStlFace->AddTriangleDirect(a, b, c);
}

bool TOccTesselation::LoadSTL(const std::string& FileName) {
    TOccTimingScope frame(kClass, "LoadSTL");
    GlobalLogger().Info("%s.%s.begin %s", {kClass, frame.Op(), FileName});
    FDeflectionMM = 0;
    TOccTessPointGroup* group = CreatePointGroup(nullptr);
    TOccTessFace* face = CreateFace(nullptr);
    face->Init(group, TOccItem::TAttr());
    face->Open();
    TSTLCallBackHandler handler(face, group);
    TSysSTLReader reader([&handler](TSysSTLReader& Sender) { handler.OnGetTriangle(Sender); });
    bool res = false;
    try {
        res = reader.ExecuteSmart(FileName);
    } catch (...) {
        face->Close();
        throw;
    }
    face->Close();
    GlobalLogger().Add(res ? lcInfo : lcError, "%s.%s.execute: Res=%s N=%d ErrCount=%d",
                       {kClass, frame.Op(), BoolText(res), reader.Count(), reader.ErrorCount()});
    return res;
}

bool TOccTesselation::LoadWRL(const std::string& FileName) {
    TOccTimingScope frame(kClass, "LoadWRL");
    GlobalLogger().Info("%s.%s.begin %s", {kClass, frame.Op(), FileName});
    FDeflectionMM = 0;
    TOpenVRMLBinary bin;
    bin.SetFileName(FileName);
    bin.SetFixSource(
        {TOpenVRMLBinary::fsRemoveBackground, TOpenVRMLBinary::fsFixScaleToMillimeter});
    bool res = bin.Execute();
    GlobalLogger().Add(
        res ? lcInfo : lcError, "%s.%s.execute: Res=%s nFaces=%d nLines=%d",
        {kClass, frame.Op(), BoolText(res), bin.FaceList()->Count(), bin.LineList()->Count()});
    if (res) {
        for (int i = 0; i < bin.FaceList()->Count(); ++i) {
            if (auto* set =
                    dynamic_cast<TOpenBinaryIndexedFaceSet3D*>(bin.FaceList()->GetItems(i))) {
                ImportFaceSet(*set);
            }
        }
        for (int i = 0; i < bin.LineList()->Count(); ++i) {
            if (auto* set =
                    dynamic_cast<TOpenBinaryIndexedLineSet3D*>(bin.LineList()->GetItems(i))) {
                ImportLineSet(*set);
            }
        }
    }
    return res;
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
    Set.ForEachLine([this, group](const std::vector<int32_t>& L) {
        TOccTessEdge* edge = CreateEdge(nullptr);
        edge->Open(group, TOccItem::TAttr(), 0);
        for (int32_t i : L) {
            edge->EdgePoly().push_back(i + 1);
        }
        edge->Close();
    });
}

// Fuzz harness of the structured-face stream: any bytes read without an assertion; a face that
// was read prepares, writes its light records and walls, and written again reads back with the
// same contours, texts and destinator points.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "OpenBinary.h"
#include "OpenGLModules.h"
#include "OpenStrucFace.h"
#include "RtlClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    [[maybe_unused]] static const bool Started =
        (FuzzStartupQuiet(), InitializeOpenGLModules(), OpenStrucFaceInitialize(), true);
    TMemoryStream in(FuzzBytes(Data, Size));
    TStrucFace f({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {});
    bool read = false;
    FuzzRun([&] {
        f.LoadFromStream(in);
        read = true;
    });
    if (!read) {
        return 0;
    }
    // GLU's sweep slows down steeply with crossing loops: large outlines are left to the
    // planar-face harness.
    int entries = 0;
    for (int i = 0; i < f.Count(); ++i) {
        entries += f.Contour(i).GetOutlineComplextity();
    }
    if (entries > 256) {
        return 0;
    }
    FuzzRun([&] {
        TOpenBinaryConvexFaces faces;
        TOpenBinaryEdges edges;
        TOpenBinaryPoints points;
        f.MakeFacesLight(faces, IdentityMatrix);
        f.MakeEdgesLight(edges, IdentityMatrix);
        f.MakePointsStandard(points, IdentityMatrix);
        f.MakePointsAdditional(points, IdentityMatrix);
        TStrucFace::TList walls;
        f.AddExplodedFaces(walls, 5);
        TMemoryStream out;
        f.SaveToStream(out);
        out.SetPosition(0);
        auto back = TStrucFace::CreateFromStream(out);
        if (back->Count() != f.Count() || back->TextCount() != f.TextCount() ||
            back->DestinatorPoints().Count() != f.DestinatorPoints().Count()) {
            __builtin_trap();
        }
    });
    return 0;
}

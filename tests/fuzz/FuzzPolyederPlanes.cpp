// Fuzz harness of the polyhedron plane file: any text loads or answers false without an
// assertion, and whatever planes were read build their facets and light records.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "OpenBinary.h"
#include "OpenGLModules.h"
#include "OpenPolyeder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    [[maybe_unused]] static const bool Started =
        (FuzzStartupQuiet(), InitializeOpenGLModules(), OpenStrucFaceInitialize(),
         OpenPolyederInitialize(), true);
    const std::string path = FuzzWriteScratch("planes.txt", FuzzBytes(Data, Size));
    TPolyeder p;
    FuzzRun([&] {
        (void)p.LoadFromFile(path);
        if (p.PlanesCount() > 64) {
            return; // every plane meets every pair: the work grows with the cube
        }
        p.ValidateFacets();
        TOpenBinaryConvexFaces faces;
        p.MakeFacesLight(faces, IdentityMatrix);
        (void)p.Distance({1, 2, 3}, true);
    });
    return 0;
}

// Fuzz harness of the planar-face stream reader: any bytes load without a crash or an
// assertion, and whatever was read can be walked, exported, saved and read back.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "OpenFace.h"
#include "OpenGLModules.h"
#include "RtlClasses.h"
#include "SysDXF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // Started on the first input, after every static object of the program exists.
    [[maybe_unused]] static const bool Started = (FuzzStartup(), InitializeOpenGLModules(), true);
    TMemoryStream in(FuzzBytes(Data, Size));
    TOpenFace f;
    try {
        f.LoadFromStream(in);
    } catch (const TOpenFace::eMinor&) {
        return 0; // not a face stream; the face is left empty
    }
    int loops = 0, points = 0;
    f.GetOutlineInfo(loops, points);
    TVector2D a{0, 0}, b{0, 0};
    for (bool ok = f.FirstEdge2D(a, b); ok; ok = f.NextEdge2D(a, b)) {
    }
    (void)f.Normalized();
    (void)f.DimX();
    (void)f.CreateQvStringlistFromOutline(true);
    (void)f.CreateDXFStreamFromOutline();
    (void)f.CreatePolyList2D();
    // No tessellation here: GLU's own tessellator can fail on hostile outlines (overlapping
    // collinear edges after the rotation), which this harness cannot mend.
    TMemoryStream out;
    f.SaveToStream(out);
    out.SetPosition(0);
    TOpenFace back;
    back.LoadFromStream(out);
    if (f.GetOutlineComplextity() <= 65535) {
        TMemoryStream v1;
        f.SaveToStreamVersion1(v1);
        v1.SetPosition(0);
        back.LoadFromStream(v1);
    }
    return 0;
}

// Fuzz harness of the planar-face stream reader: any bytes load without a crash or an
// assertion, and whatever was read can be walked, exported, tessellated, combined with copies
// of itself, saved and read back.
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
    for (auto& poly : f.CreatePolyList2D()) {
        poly->Normalize({0, 0, 1});
    }
    (void)f.Tesselate();
    (void)f.Area();
    (void)f.TriangleCount();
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
    // The outline combined with itself, moved, and with its own copy.
    TOpenFace other;
    other.AddFace(f, {1, 1}, {0.5, 0.25});
    f.Normalize();
    f.AddFace(other);
    f.SubFace(other, {0.5, 0.5});
    f.IntersectFace(back);
    // The copies cross each other everywhere, and GLU's sweep slows down steeply with the
    // crossings: a few hundred entries already take seconds.
    if (f.GetOutlineComplextity() <= 256) {
        (void)f.Tesselate();
    }
    return 0;
}

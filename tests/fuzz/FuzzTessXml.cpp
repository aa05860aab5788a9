// Fuzz harness of the tessellation cache text: the tessellation and its two file records read
// from any text end in the document's or the tessellation's own error, never in an assertion.
#include "FuzzSupport.h"
#include "OpenGLModules.h"
#include "SysXML.Fast.h"
#include "occ.tess.base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        FuzzStartup();
        InitializeOpenGLModules();
        return true;
    }();
    (void)started;
    const std::string text(FuzzBytes(data, size));
    FuzzRun([&] {
        TOccTesselation tess;
        TSysXMLDocFast doc(TSysXMLDocument::mReadOnly);
        doc.LoadFromString(text);
        if (doc.TryOpenGroup("TessRoot")) {
            tess.LoadHeaderFromXML(doc);
            tess.LoadFromXML(doc);
        } else {
            tess.LoadFromXML(doc);
        }
        tess.MakeBox();
        for (const auto& f : tess.FaceList()) {
            for (const auto& fan : f->TriaFanList()) {
                fan->ForEachTriangle([&](int a, int b, int c) {
                    (void)f->PointGroup()->GetItems(a + 1);
                    (void)f->PointGroup()->GetItems(b + 1);
                    (void)f->PointGroup()->GetItems(c + 1);
                });
            }
        }
    });
    return 0;
}

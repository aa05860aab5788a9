// Fuzz harness of the polygon stream reader: any bytes load without a crash or an assertion,
// and whatever was read can be measured, written, copied and read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "RtlClasses.h"
#include "SysDXF.h"
#include "SysPoly2D.h"
#include "SysStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemoryStream in(std::string_view(reinterpret_cast<const char*>(Data), Size));
    TPolygon2D p;
    try {
        p.xLoadFromStream(in);
    } catch (const TSysStream::eMinor&) {
        // a record cut short or of no known form
    } catch (const TPolygon2D::eMinor&) {
        // a coordinate that is not a number or lies too far away
    }
    (void)p.Length();
    (void)p.AngleSum();
    (void)p.Cyclic();
    (void)p.GetSizeXY();
    TDXFStream dxf;
    p.WriteDXF(dxf);
    TISOStream iso;
    p.WriteISO(iso, false);
    p.WriteISO(iso, true);
    TPolygon2D copy;
    copy.CopyFrom(p, true, 0);
    TMemoryStream out;
    p.xSaveToStream(out);
    out.SetPosition(0);
    TPolygon2D back;
    back.xLoadFromStream(out);
    return 0;
}

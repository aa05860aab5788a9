// Fuzz harness of the "tmxdict.xml" payload: any document loads or is refused with an error of
// its own, and a loaded dictionary written and read again writes the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "OpenTmx.h"
#include "RtlClasses.h"
#include "SysXML.Fast.h"
#include "SysXML.h"

namespace {
std::string Written(const TOpenTmxItem::TDict& Dict) {
    TSysXMLDocFast doc(TSysXMLDocument::mWriteString);
    TMemoryStream stream;
    doc.Connect(stream, TSysXMLDocument::wmString);
    Dict.SaveToXML(doc);
    doc.Disconnect();
    return stream.DataString();
}

// The payload at the top of Text, or inside "Root" and "tmxdict" as the file holds it.
void Load(TOpenTmxItem::TDict& Dict, const std::string& Text) {
    TSysXMLDocFast doc(TSysXMLDocument::mReadOnly);
    doc.LoadFromString(Text);
    if (doc.TryOpenGroup("Root")) {
        TSysXmlDocumentManager::LoadApplicationRevisionFromXML(doc);
        doc.GetGroupItem("tmxdict", [&](TSysXMLDocument& d) { Dict.LoadFromXML(d); });
        doc.CloseGroup();
    } else {
        Dict.LoadFromXML(doc);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzStartupQuiet();
    static const bool started = [] {
        OpenTmxInitialize();
        return true;
    }();
    (void)started;
    TOpenTmxItem::TDict dict;
    bool loaded = false;
    FuzzRun([&] {
        Load(dict, std::string(FuzzBytes(Data, Size)));
        loaded = true;
    });
    if (!loaded) {
        return 0;
    }
    const std::string text = Written(dict);
    TOpenTmxItem::TDict back;
    FuzzRun([&] { Load(back, text); });
    if (back.Count() != dict.Count() || Written(back) != text) {
        __builtin_trap();
    }
    return 0;
}

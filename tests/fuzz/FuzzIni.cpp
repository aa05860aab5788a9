// Fuzz harness of the ini text: load, every entry read with each type, written back, saved.
#include <algorithm>
#include <memory>

#include "FuzzSupport.h"
#include "RtlClasses.h"
#include "SysIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    FuzzRun([&] {
        TSysIniFile ini;
        TMemoryStream in(FuzzBytes(data, size));
        ini.LoadFromStream(in);
        std::unique_ptr<TStringList> sections(ini.CreateSectionlist());
        for (int i = 0; i < sections->Count() && i < 32; ++i) {
            const std::string section = (*sections)[i];
            const bool writable = std::any_of(section.begin(), section.end(),
                                              [](char c) { return c > ' ' || c < 0; });
            TStringList values;
            ini.ReadSectionValues(section, values);
            for (int j = 0; j < values.Count() && j < 32; ++j) {
                const std::string entry = values.Names(j);
                ini.ReadBoolDef(section, entry, false);
                ini.ReadIntegerDef(section, entry, 0);
                ini.ReadCardinalDef(section, entry, 0);
                ini.ReadInt64Def(section, entry, 0);
                ini.ReadDateTimeDef(section, entry, 0);
                ini.ReadDateStrDef(section, entry, 0);
                ini.ReadTimeStrDef(section, entry, 0);
                ini.ReadVector2D(section, entry);
                ini.ReadVertex3D(section, entry);
                ini.ReadVector4D(section, entry);
                ini.ReadMatrix(section, entry);
                TStringList list;
                ini.ReadStringList(section, entry, list);
                std::vector<TVector3D> arr;
                ini.ReadVector3DArray(section, entry, arr);
                // Values written back go through the number texts. Writers trim the names and
                // refuse a blank section name, which the text may still hold.
                if (writable) {
                    ini.WriteValue(section, entry, ini.ReadValueDef(section, entry, 0));
                    ini.WriteVector3D(section, entry, ini.ReadVector3D(section, entry));
                }
            }
            if (writable) {
                ini.CreateNextSection(section);
            }
        }
        TMemoryStream out;
        ini.SaveToStream(out);
        // The saved text is the document's own form: loaded and saved again it stays the same
        // (from the second save on: the first one drops what Windows-1252 cannot hold, which
        // may move a section in the sorted order).
        auto resave = [](TMemoryStream& text) {
            TSysIniFile doc;
            text.SetPosition(0);
            doc.LoadFromStream(text);
            auto next = std::make_unique<TMemoryStream>();
            doc.SaveToStream(*next);
            return next;
        };
        auto second = resave(out);
        auto third = resave(*second);
        if (third->DataString() != second->DataString()) {
            std::abort();
        }
    });
    return 0;
}

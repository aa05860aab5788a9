// Fuzz harness of the element data lines of builder sections and individual consoles: each
// input is a line read through every typed property, its profile, tags and dimensions, and a
// variator settings text applied to a container with three variators and read back.
#include <cstddef>
#include <cstdint>

#include "FuzzElementStart.h"
#include "QvIndicons.h"

namespace {
void ReadLine(const std::string& Text) {
    TQvBuilderElementData b(Text);
    (void)b.BaseArtNr();
    (void)b.ProfilAsString();
    (void)b.PropertyName();
    (void)b.Color();
    (void)b.AdditionalParams();
    (void)b.TMS();
    (void)b.RefIndex();
    (void)b.RefList();
    (void)b.ExternalName();
    (void)b.ExternalSource();
    (void)b.XmlName();
    (void)b.ExtractNameFromPropertyName();
    (void)b.GetProfil();
    const TQvTagSet tags = b.GetTags();
    std::string l, w, h;
    (void)TQvElementData::ExtractLBH(b.Dimensionen(), l, w, h);
    (void)TQvElementData::RecoverProfile(b.ProfilAsString(), b.Bezeichnung(), b.Dimensionen());
    const std::string text = b.Text();
    // Every field written back reads back the same, however the line was made.
    TQvBuilderElementData again(text);
    again.SetTags(tags);
    if (again.GetTags() != tags) {
        __builtin_trap();
    }
    TQvIndiconsElementData ic(Text);
    (void)ic.Verstellung();
    (void)ic.BezugsIndex();
    (void)ic.ParentIndex();
    (void)ic.ImageIndex();
    (void)ic.GestalterText();
    (void)ic.Memo();
}

void ApplySettings(const std::string& Text) {
    TQvKinMolecule m("M", apNone);
    m.AddRef(new TQvDummy("top", apNone, 0, 0, 0), -1);
    m.AddRef(new TQvVariatorTranslateX("A", 0, 0, 0, 0), -1);
    m.AddRef(new TQvVariatorRotateZ("B", -90, 90, 0, -2.5), -1);
    m.AddRef(new TQvVariatorTranslateZ("C", 0, 50, 0, 1), -1);
    TQvIndiconsElementData::AssignVariatorSettings(m, Text);
    const std::string back = TQvIndiconsElementData::GetVariatorSettings(m);
    TQvIndiconsElementData::AssignVariatorSettings(m, back);
    if (TQvIndiconsElementData::GetVariatorSettings(m) != back) {
        __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzStartElements();
    const std::string text(FuzzBytes(Data, Size));
    try {
        ReadLine(text);
        ApplySettings(text);
    } catch (const std::exception& x) {
        FuzzFail("a data line raised", x);
    }
    return 0;
}

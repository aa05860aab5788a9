// Fuzz harness of the creation-parameter texts of project files: each text creates a plain
// element and a part kind with a profile and keys of its own. Every text ends in an element or
// in the element's minor error; an element made so also validates, writes its text and its
// section.
#include <cstddef>
#include <cstdint>

#include "FuzzElementStart.h"
#include "QvBase.h"
#include "SysIniFile.h"

namespace QvFuzz {
// Reads further keys through the accessors before the base reader, as the part kinds do.
class TQvFuzzPart : public TQvElement {
    QV_CLASS(TQvFuzzPart, TQvElement)
public:
    TQvFuzzPart() { InitProfil(apQv25D); }

protected:
    void OnCreateByParam() override {
        GetParamAlign("Align=");
        GetParamBool("Flag", false);
        GetParamInt("Count=", 0);
        GetParamFloat("Width=", 0);
        TQvElement::OnCreateByParam();
    }
};
QV_RTTI_CLASS(QvFuzz, TQvFuzzPart) {}
} // namespace QvFuzz

namespace {
void StartElements() {
    if (FuzzStartElements()) {
        RegisterRttiTypes<QvFuzz::TQvFuzzPart>();
    }
}

void CreateOne(const TRttiClass* Cls, const std::string& Text) {
    try {
        std::unique_ptr<TQvElement> e = TQvElement::CreateByParam(Cls, Text);
        if (e->VolumeList().Count() < 1) {
            __builtin_trap();
        }
        (void)e->PositionInfo();
        (void)e->SaveToString();
        TSysIniFile ini;
        int n = 0;
        e->WriteQVX(ini, n);
        e->AfterCreateByParam();
    } catch (const TQvElement::eMinor&) {
    } catch (const std::exception& x) {
        FuzzFail("not the element's minor error", x);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    StartElements();
    const std::string text(FuzzBytes(Data, Size));
    CreateOne(TQvElement::StaticClass(), text);
    CreateOne(QvFuzz::TQvFuzzPart::StaticClass(), text);
    return 0;
}

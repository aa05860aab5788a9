// The macro table.
#include "OpenMacro.h"
#include "SysRtti.h"

#include "SysObj.Chunk.h"

// Keeps one program-wide list of byte-code records, created by OpenMacroInitialize and destroyed
// by OpenMacroFinalize; outside that span MacroTable throws. A macro is known by its position in
// the list, so DrawMacro reaches through GetMacros the record that Add numbered, and stored
// numbers hold only while the order stays unchanged.
QV_RTTI_CLASS(OpenMacro, TMacroTable) {}

namespace {
std::unique_ptr<TMacroTable>& Table() {
    static std::unique_ptr<TMacroTable> t;
    return t;
}
} // namespace

std::int32_t TMacroTable::Add(std::unique_ptr<TOpenBinaryDirect> Macro) {
    // Taken before the append, so it is the new item's index: with three macros present the next
    // one gets 3 and the name "3".
    std::int32_t i = Count();
    Macro->SetName(std::to_string(i));
    TOpenBinaryList::Add(std::move(Macro));
    return i;
}

TOpenBinaryDirect* TMacroTable::GetMacros(std::int32_t I) const {
    auto* m = dynamic_cast<TOpenBinaryDirect*>(GetItems(I));
    if (!m) {
        throw eMinor("Invalid class typecast: " + GetItems(I)->ClassName());
    }
    return m;
}

void TMacroTable::SaveToStream(TStream& S) {
    TChunk c("Macr");
    c.ConnectToStream(S);
    c.SaveToStream();
    TOpenBinaryList::SaveToStream(S);
    c.DisconnectFromStream();
}

void TMacroTable::LoadFromStream(TStream& S, std::int32_t NStart, std::int32_t NCount) {
    TChunk c("Macr");
    c.ConnectToStream(S);
    c.LoadFromStream(ckHeader);
    TOpenBinaryList::LoadFromStream(S, NStart, NCount);
    c.DisconnectFromStream();
}

TMacroTable& MacroTable() {
    if (!Table()) {
        throw TMacroTable::eMinor("TMacroTable: not initialised");
    }
    return *Table();
}

void DrawMacro(std::int32_t I) {
    MacroTable().GetMacros(I)->Draw();
}

void OpenMacroInitialize() {
    Table() = std::make_unique<TMacroTable>();
}

void OpenMacroFinalize() {
    Table().reset();
}

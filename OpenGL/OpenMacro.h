// The macro table: byte-code records that drawings call by number.
#pragma once

#include <memory>

#include "OpenBinGL.Direct.h"

class TMacroTable : public TOpenBinaryList {
    QV_CLASS(TMacroTable, TOpenBinaryList)
public:
    TMacroTable() : TOpenBinaryList(true) {}
    // The new index; the macro's name is its decimal text.
    std::int32_t Add(std::unique_ptr<TOpenBinaryDirect> Macro);
    // eMinor for an index outside the table or an item of another class.
    TOpenBinaryDirect* GetMacros(std::int32_t I) const;
    // One chunk "Macr" holding the record stream.
    void SaveToStream(TStream& S) override;
    void LoadFromStream(TStream& S, std::int32_t NStart, std::int32_t NCount) override;
};

TMacroTable& MacroTable();
// Draws macro I (glxCallMacro outside recording).
void DrawMacro(std::int32_t I);

void OpenMacroInitialize();
void OpenMacroFinalize();

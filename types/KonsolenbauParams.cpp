// Console construction parameters: console index, remembered choices and their ini sections.
#include "KonsolenbauParams.h"

#include "SysIniFile.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Packs a console's construction choice into one integer and remembers such choices per console
// name, with ini sections as their stored form. Combine and Split undo each other as long as
// DirVar and LenVar stay within 0..15, since each has four bits. The info texts of an index go
// through Split and so share its assertion, while saving decodes the bits itself. Loading replaces
// the whole dictionary, and saving replaces the whole family of sections.
int TKonsolenBauartHelper::Combine(TKonsolenBauart Bauart, TIndex DirVar, TIndex LenVar) {
    return static_cast<int>(Bauart) * 256 + DirVar * 16 + LenVar;
}

void TKonsolenBauartHelper::Split(int Index, TKonsolenBauart& Bauart, TIndex& DirVar,
                                  TIndex& LenVar) {
    // Index 801 is 3 * 256 + 2 * 16 + 1: the low four bits give LenVar 1, 801 >> 4 = 50 leaves
    // DirVar 2, and 801 >> 8 gives type 3, kbaLStumpf.
    LenVar = Index & 15;
    DirVar = (Index >> 4) & 15;
    int b = Index >> 8;
    Bauart = TEnum<TKonsolenBauart>::Cast(b, kbaNone);
    // Checked last, when all three results are already set. Index 1536 gives b = 6, one past
    // kbaLLStumpf, so Bauart is kbaNone by then.
    QV_ASSERT_MSG(b >= 0 && b < TEnum<TKonsolenBauart>::Count(),
                  "TKonsolenBauartHelper.Split: " + IntToStr(Index));
}

TKonsolenBauart TKonsolenBauartHelper::KonsolenBauartOfIndex(int Index) {
    TKonsolenBauart b;
    TIndex d, l;
    Split(Index, b, d, l);
    return b;
}

namespace {
std::string InfoTextOf(TKonsolenBauart B, int DirVar, int LenVar) {
    return SafeFormat("Bauart=%s DirVar=%d LenVar=%d",
                      {TKonsolenBauartHelper::ToString(B), DirVar, LenVar});
}
} // namespace

std::string TKonsolenBauartHelper::InfoText(int Index) {
    TKonsolenBauart b;
    TIndex d, l;
    Split(Index, b, d, l);
    return InfoTextOf(b, d, l);
}

// The name stays, because the dictionary entry is still filed under it.
void TKBParams::Reset() {
    Variante = 0;
    InitialVariatorSettings.clear();
    OptimizedVariatorSettings.clear();
}

std::string TKBParams::ShortInfo() const {
    return TranslateFormat("%s", {TKonsolenBauartHelper::ShortName(
                                     TKonsolenBauartHelper::KonsolenBauartOfIndex(Variante))});
}

std::string TKBParams::LongInfo() const {
    TKonsolenBauart b;
    TKonsolenBauartHelper::TIndex d, l;
    TKonsolenBauartHelper::Split(Variante, b, d, l);
    return SafeFormat("%s-%d-%d", {ShortInfo(), d, l});
}

std::string TKBParamsDict::KeyOf(const std::string& Name) {
    return LowerCase(Trim(Name));
}

void TKBParamsDict::Delete(const std::string& Name) {
    FItems.erase(KeyOf(Name));
}

bool TKBParamsDict::TryFind(const std::string& Name, TKBParams*& Res) const {
    Res = Find(Name);
    return Res != nullptr;
}

TKBParams* TKBParamsDict::Find(const std::string& Name) const {
    auto it = FItems.find(KeyOf(Name));
    return it == FItems.end() ? nullptr : it->second.get();
}

TKBParams& TKBParamsDict::FindOrCreate(const std::string& Name) {
    auto& slot = FItems[KeyOf(Name)];
    // A new key starts with a null slot, which must be filled here because Find hands out the
    // pointer as it is. The entry lives on the heap, so the reference stays valid until Delete or
    // Clear.
    if (!slot) {
        slot = std::make_unique<TKBParams>();
        slot->Initialize(Name);
    }
    return *slot;
}

void TKBParamsDict::LoadFromIniFile(TSysIniFile& Ini, const std::string& Section) {
    Clear();
    int n = Ini.ReadInteger(Section, "N");
    for (int i = 0; i < n; ++i) {
        std::string sec = SafeFormat("%s-%.3d", {Section, i});
        if (!Ini.SectionExists(sec)) {
            break; // a count beyond the sections written
        }
        // Two sections whose names differ only in case or outer blanks meet in one entry: the
        // first gives the name, the last gives the values.
        TKBParams& p = FindOrCreate(Ini.ReadString(sec, "Name"));
        // "Prim" is read only where "Value" is absent; SaveToIniFile writes "Value" alone.
        p.Variante = Ini.EntryExists(sec, "Value") ? Ini.ReadInteger(sec, "Value")
                                                   : Ini.ReadInteger(sec, "Prim");
        p.InitialVariatorSettings = Ini.ReadString(sec, "VarIni");
        p.OptimizedVariatorSettings = Ini.ReadString(sec, "VarOpt");
    }
}

void TKBParamsDict::SaveToIniFile(TSysIniFile& Ini, const std::string& Section) const {
    // Must come before the writing: a dictionary shrunk from five entries to three would otherwise
    // keep its sections 003 and 004.
    Ini.EraseSectionFamily(Section);
    int i = 0;
    for (const auto& [key, p] : FItems) {
        std::string sec = SafeFormat("%s-%.3d", {Section, i++});
        Ini.WriteString(sec, "Name", p->Name());
        Ini.WriteInteger(sec, "Value", p->Variante, true);
        // A value read from a file may name no construction type: the text says kbaNone then,
        // without the assertion of Split.
        int v = p->Variante;
        Ini.WriteString(
            sec, "Info",
            InfoTextOf(TEnum<TKonsolenBauart>::Cast(v >> 8, kbaNone), (v >> 4) & 15, v & 15));
        Ini.WriteString(sec, "VarIni", p->InitialVariatorSettings);
        Ini.WriteString(sec, "VarOpt", p->OptimizedVariatorSettings);
    }
    Ini.WriteInteger(Section, "N", Count());
}

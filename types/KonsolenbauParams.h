// Console construction parameters: the construction types a console creator chooses from, the
// console index packing a choice into one integer, and the remembered choice per console.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "SysKernel.h"

class TSysIniFile;

QV_ENUM(TKonsolenBauart, kbaNone, kbaLeer, kbaIStumpf, kbaLStumpf, kbaLAuflager, kbaLLStumpf)

// Console index = Bauart * 256 + DirVar * 16 + LenVar.
struct TKonsolenBauartHelper {
    TKonsolenBauartHelper() = delete;
    using TIndex = int; // 0..15

    static int Combine(TKonsolenBauart Bauart, TIndex DirVar, TIndex LenVar);
    // A construction type beyond the enumeration gives kbaNone and fails an assertion.
    static void Split(int Index, TKonsolenBauart& Bauart, TIndex& DirVar, TIndex& LenVar);
    static TKonsolenBauart KonsolenBauartOfIndex(int Index);
    static std::string InfoText(int Index);
    static std::string ToString(TKonsolenBauart B) { return TEnum<TKonsolenBauart>::Name(B); }
    static std::string ShortName(TKonsolenBauart B) { return TEnum<TKonsolenBauart>::ShortName(B); }
};

class TKBParams {
public:
    void Initialize(const std::string& AName) { FName = AName; }
    void Reset();

    const std::string& Name() const { return FName; }
    std::string ShortInfo() const;
    std::string LongInfo() const;

    int Variante = 0;
    std::string InitialVariatorSettings;
    std::string OptimizedVariatorSettings;

private:
    std::string FName;
};

// Entries by name, ignoring case and surrounding blanks; each keeps the name as first given.
class TKBParamsDict {
public:
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    void Delete(const std::string& Name);
    bool Exists(const std::string& Name) const { return Find(Name) != nullptr; }
    bool TryFind(const std::string& Name, TKBParams*& Res) const;
    TKBParams* Find(const std::string& Name) const;
    TKBParams& FindOrCreate(const std::string& Name);

    void LoadFromIniFile(TSysIniFile& Ini, const std::string& Section);
    // Entries go out in the order of their keys, so that the same dictionary always gives the
    // same file.
    void SaveToIniFile(TSysIniFile& Ini, const std::string& Section) const;

    static std::string KeyOf(const std::string& Name);

private:
    std::map<std::string, std::unique_ptr<TKBParams>> FItems;
};

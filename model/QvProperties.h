// Element properties: a record per property name switches elements off, puts them on a layer,
// shifts them, carries options and overrides their profile line and cross-section; the list
// holds the records of a built fixture and writes them into the design file as "PR<n>".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QvBase.h"
#include "RtlClasses.h"

class TSysIniFile;

class TQvProperties : public TObject {
    QV_CLASS(TQvProperties, TObject)
public:
    QV_EXCEPTIONS(TQvProperties);
    QV_NESTED_ENUM(TQvProperties, TProfileOverride, poDefault, poClassic, poQEM, poZUK, poYRX,
                   poQOB)
    QV_NESTED_ENUM(TQvProperties, TProfileShape, psDefault, psSingle, psFlat, psFlat90, psFlat180,
                   psFlat270, psDouble, psRectangle, psRectangle90, psRectangle180, psRectangle270,
                   psTriple)
    struct TLenParams {
        double Fix = 0;
        double Add = 0;
    };
    struct TDrombelParams {
        double Offs = 0;
        double RZ = 0;
        bool Hinge = false;
    };

    explicit TQvProperties(const std::string& Name);
    // Section "PR<N>"; every key defaults to the initial value, "Aktiv" to false.
    static std::unique_ptr<TQvProperties> CreateFromQVXFile(TSysIniFile& QVXFile, int N);

    const std::string& Name() const { return FName; }
    bool Aktiv() const { return FAktiv; }
    const std::string& Optionen() const { return FOptionen; }
    int Ebene() const { return FEbene; }
    double DX() const { return FDX; }
    double DY() const { return FDY; }
    double DZ() const { return FDZ; }
    TVector3D D3() const { return TVector3D{FDX, FDY, FDZ}; }
    TProfileOverride ProfileOverride() const { return FProfileOverride; }
    TProfileShape ProfileShape() const { return FProfileShape; }
    void SetName(const std::string& V) { FName = V; }
    void SetAktiv(bool V) { FAktiv = V; }
    void SetEbene(int V) { FEbene = V; }
    void SetDX(double V) { FDX = V; }
    void SetDY(double V) { FDY = V; }
    void SetDZ(double V) { FDZ = V; }
    void SetOptionen(const std::string& V) { FOptionen = V; }
    void SetProfileOverride(TProfileOverride V) { FProfileOverride = V; }
    void SetProfileShape(TProfileShape V) { FProfileShape = V; }
    // An ordinal outside the enumeration is an assertion.
    void SetProfileOverride(int Ord);
    void SetProfileShape(int Ord);

    bool TryGetLenParams(TLenParams& Res) const;
    bool TryGetDrombelParams(TDrombelParams& Res) const;
    // "RZ%s X%s Y%s Z%s".
    std::string TMS() const;
    std::string Info(bool Long) const;
    virtual std::string StatusInfo() const { return Info(true); }
    virtual std::string TreeInfo() const { return Info(false); }
    // Increments N and writes section "PR<N>".
    virtual void Write(TSysIniFile& QVXFile, int& N) const;
    void ApplyProfileModifier(TQvElement& Element) const;

private:
    std::string FName;
    bool FAktiv = true;
    std::string FOptionen;
    int FEbene = 0;
    double FDX = 0, FDY = 0, FDZ = 0;
    TProfileOverride FProfileOverride = poDefault;
    TProfileShape FProfileShape = psDefault;
};

// The records by name (case-sensitive), owned, in the order they were added: two saves of the
// same list give the same bytes.
class TQvPropList : public TObject {
    QV_CLASS(TQvPropList, TObject)
public:
    QV_EXCEPTIONS(TQvPropList);
    int Count() const { return static_cast<int>(FItems.size()); }
    TQvProperties& Items(int I) const { return *FItems.at(static_cast<std::size_t>(I)); }
    void Clear() { FItems.clear(); }
    // A name already there raises eMinor; P is freed then.
    TQvProperties& Add(std::unique_ptr<TQvProperties> P);
    bool TryFind(const std::string& Name, TQvProperties*& Res) const;
    // True when a record of that name was there and is freed.
    bool Remove(const std::string& Name);
    // True when the record existed; otherwise it is made, added and false returned.
    bool TryFindOrCreate(const std::string& Name, TQvProperties*& Res);
    // The names with their records as objects (the list keeps owning them).
    std::unique_ptr<TStringList> CreateSL() const;
    void Write(TSysIniFile& QVXFile, int& N) const;

private:
    std::vector<std::unique_ptr<TQvProperties>> FItems;
};

void QvPropertiesInitialize();
void QvPropertiesFinalize();

// The article lookup: an article reference (article number, description, dimension text,
// profile) becomes an element of the class its keyword rules or its explicit class name give.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "QvBase.h"
#include "RtlStrings.h"

class TSysQuery;

// Keys compared without regard to case, hashed alike.
struct TArtikelTextHash {
    std::size_t operator()(const std::string& S) const { return FoldHash(S); }
};
struct TArtikelTextEqual {
    bool operator()(const std::string& A, const std::string& B) const { return SameText(A, B); }
};

// The normalised creation parameters of one reference.
class TArtikelCreateParamBlock {
public:
    QV_EXCEPTIONS(TArtikelCreateParamBlock);
    TArtikelCreateParamBlock(std::string ArtNr, std::string Bez, std::string Dim, TQvProfile Profil,
                             std::string Params, std::string NoneDBParams, std::string XmlName);
    static std::unique_ptr<TArtikelCreateParamBlock>
    CloneStatic(const TArtikelCreateParamBlock& ACP, const std::string& NoneDBParams);

    // Runs once per block; Par is the L, B, H, N and Par= items of the head, Dims the
    // normalised head, "|" and the key=value part.
    void GetNormalizedParDims(std::string& Par, std::string& Dims);
    // Numbers and words of a dimension text in upper case, separated by Delim and a blank.
    static std::string Normalize(const std::string& Dim, char Delim);

    const std::string& ArtNr() const { return FArtNr; }
    const std::string& Bez() const { return FBez; }
    const std::string& Dim() const { return FDim; }
    TQvProfile Profil() const { return FProfil; }
    const std::string& Params() const { return FParams; }
    const std::string& NoneDBParams() const { return FNoneDBParams; }
    const std::string& XmlName() const { return FXmlName; }
    bool IsNormalized() const { return FIsNormalized; }
    const std::string& UnqualifiedParams() const { return FUnqualifiedParams; }
    const std::string& QualifiedParams() const { return FQualifiedParams; }
    const std::string& LL() const { return FLL; }
    const std::string& BB() const { return FBB; }
    const std::string& HH() const { return FHH; }
    double RasterMass() const { return TQvProfileHelper::Rastermass(FProfil); }

private:
    std::string FArtNr, FBez, FDim;
    TQvProfile FProfil = apNone;
    std::string FParams, FNoneDBParams, FXmlName;
    bool FIsNormalized = false;
    std::string FUnqualifiedParams, FQualifiedParams;
    std::string FLL, FBB, FHH;
};

// The article query and the cache of the database rows already read.
class TArtikelListe {
public:
    QV_EXCEPTIONS(TArtikelListe);
    // What the article table holds of one article.
    struct TRow {
        std::string ArtNr, DBezeichnung, DDims, Raster;
        bool Found = false;
        // The profile the row gives a caller without one, worked out on first need.
        bool Recovered = false;
        TQvProfile RecoveredProfil = apNone;
    };
    TArtikelListe();
    ~TArtikelListe();
    TArtikelListe(const TArtikelListe&) = delete;
    TArtikelListe& operator=(const TArtikelListe&) = delete;

    std::unique_ptr<TArtikelCreateParamBlock>
    CreateQvParams(const std::string& ArtNr, const std::string& Bez, const std::string& Dim,
                   TQvProfile Profil, const std::string& Params, const std::string& NoneDBParams,
                   const std::string& XmlName);
    // Made on first use; the article database must be connected then.
    TSysQuery& ArtQuery();
    // How often the article table was asked (articles already asked for are not asked again).
    int QueryCount() const { return FQueryCount; }
    int CacheCount() const { return static_cast<int>(FArtListe.size()); }

private:
    bool TryQueryRow(const std::string& ArtNr, TRow& Row, bool& Failed);
    std::unique_ptr<TSysQuery> FArtQuery;
    std::unordered_map<std::string, TRow, TArtikelTextHash, TArtikelTextEqual> FArtListe;
    int FQueryCount = 0;
};

// The global list the builder window owns; made on first use when no window made it.
TArtikelListe& ArtikelListe();
void CreateArtikelListe();
void FreeArtikelListe();

class TArtikelAbruf {
public:
    QV_EXCEPTIONS(TArtikelAbruf);
    TArtikelAbruf() = delete;
    using TClass = TQvElement::TClass;

    static std::unique_ptr<TQvElement> CreateQv(const std::string& ArtNr, const std::string& Bez,
                                                const std::string& Dim, TQvProfile Profil,
                                                const std::string& Params,
                                                const std::string& XmlName);
    static std::unique_ptr<TQvElement> CreateFromParamBlock(TArtikelCreateParamBlock& Block);
    static bool CheckExplizitClass(const std::string& Bez);
    static bool TryFindKTRXClass(const std::string& ArtNr, const std::string& Bez, TClass& Class);
    static bool TryFindClass(const std::string& Bez, TClass& Class);
    // The class name and parameters the keyword rules give, before the completion items.
    struct TChoice {
        std::string ClassName = "TQvDummy";
        std::string SubClassName = "TQvDummy";
        std::string Params;
        int Rule = 0;
        TClass Class = nullptr;
    };
    // The class (by name when a rule chose it) and the completed creation parameters.
    static TChoice PrepareParams(TArtikelCreateParamBlock& Block);
    static TChoice ChooseByRules(TArtikelCreateParamBlock& Block);
    // A number with up to three decimals, trailing zeros dropped.
    static std::string Dec3(double Value);
    // Params followed by a blank and Text, trimmed; an empty text adds nothing.
    static void AddParam(std::string& Params, const std::string& Text);
    // The value of Key in Text: a quoted text for a key ending in a double quote, else the
    // number with up to three decimals ("0" when absent). A reading that differs from the
    // plain one is recorded once per article in the scan log.
    static std::string ScanItem(const TArtikelCreateParamBlock& Block, const std::string& Key,
                                const std::string& Text);
};

// The scan log "ArtikelAbruf.ScanItem.log.txt" of the application data folder: read on first
// use, saved by the module end.
TStringList& ArtikelAbrufScanLog();
std::string ArtikelAbrufScanLogFileName();
void SaveArtikelAbrufScanLog();

// The keyword rules in their order, for the table's own checks.
struct TArtikelRuleInfo {
    int No;
    std::vector<std::string> Classes;
};
const std::vector<TArtikelRuleInfo>& ArtikelRuleInfos();
// Forgets which row each description and article number met first.
void ForgetArtikelRuleChoices();

void ArtikelAbrufInitialize();
void ArtikelAbrufFinalize();

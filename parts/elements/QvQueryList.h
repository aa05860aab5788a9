// Prepared article lists: the articles of one kind for one profile, loaded once, sorted by
// their sizes and searched in memory by the cuboid and base-plate part kinds.
#pragma once

#include <map>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "QvQueryEntry.h"
#include "QvUtils.h"
#include "SysDatabase.h"

class TArtikelQueryListe : public TObject {
    QV_CLASS(TArtikelQueryListe, TObject)
public:
    // Lists keyed by profile and the conditions with their values.
    using TDict = std::map<std::pair<TQvProfile, std::string>, std::unique_ptr<TQList>>;

    explicit TArtikelQueryListe(const std::string& Bezeichnung = "");
    ~TArtikelQueryListe() override;

    // Makes the list of the profile and the conditions current, loading it when the cache has
    // none. Condition lines follow "select * from Artikel where"; Params are their values.
    void Prepare(TQvProfile Profile, const std::vector<std::string>& Conditions,
                 const std::vector<TDbValue>& Params, bool Orientation);
    // An entry of exactly these sizes.
    bool Search(int L, int B, int H, std::string& ArtText) const;
    // The shortest entry with L <= L0 < 2 L (of the letter Filter when given); a turned light
    // cuboid's text ends in "#".
    bool Search1(double L, const std::string& Filter, std::string& ArtText, double& NewL) const;
    // The entry of the smallest area below 2 L B that covers L x B.
    bool Search2(double L, double B, std::string& ArtText, double& NewL, double& NewB) const;

    const TQList* Current() const { return FCListe; }
    const std::string& Bezeichnung() const { return FBezeichnung; }
    int CachedLists() const { return static_cast<int>(FLListe.size()); }

private:
    void Fill(TQvProfile Profile, bool Orientation, TQList& List);

    TDict FLListe;
    TQList* FCListe = nullptr;
    std::unique_ptr<TSysQuery> FQuery;
    std::string FBezeichnung;
};

// The key of one article row for a profile (with the orientation rule when Orientation).
std::string ArticleListKey(TQvProfile Profile, const std::string& ArtNr,
                           const std::string& NBezeichnung, const std::string& NDims,
                           bool Orientation);

class TArtQuaderQv : public TArtikelQueryListe {
    QV_CLASS(TArtQuaderQv, TArtikelQueryListe)
public:
    using TArtikelQueryListe::Prepare;
    using TArtikelQueryListe::TArtikelQueryListe;
    void Prepare(TQvProfile Profile);

private:
    TQvProfile FProfil = apNone;
};

// Article lists shared by every thread that creates parts (the parallel console search creates
// cuboids on pool threads): made on first use while a database is connected, all dropped when it
// is not. A list keeps its current selection from Prepare to the search, so one caller at a time
// goes through the lists.
template <class TList, size_t N = 1> class TSharedArticleLists {
public:
    // Calls Use with list Index under the lock; false (Use not called) without a database.
    template <class F> bool With(size_t Index, F&& Use) {
        std::lock_guard<std::mutex> lock(FMutex);
        if (!GetSysDatabase().Connected()) {
            Drop();
            return false;
        }
        std::unique_ptr<TList>& list = FLists.at(Index);
        if (!list) {
            list = std::make_unique<TList>();
        }
        Use(*list);
        return true;
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(FMutex);
        Drop();
    }

private:
    void Drop() {
        for (std::unique_ptr<TList>& list : FLists) {
            list.reset();
        }
    }

    std::mutex FMutex;
    std::array<std::unique_ptr<TList>, N> FLists;
};

class TArtQuaderXL : public TArtikelQueryListe {
    QV_CLASS(TArtQuaderXL, TArtikelQueryListe)
public:
    using TArtikelQueryListe::Prepare;
    using TArtikelQueryListe::TArtikelQueryListe;
    void Prepare(TQvProfile Profile, double Raster, double Profilweite);
    // Only remembers raster and width.
    void PrepareGrid(TQvProfile Profile, double Raster, double Profilweite);

private:
    double FAFGrid = 0;
    double FProfilweite = 0;
};

class TArtPlatten : public TArtikelQueryListe {
    QV_CLASS(TArtPlatten, TArtikelQueryListe)
public:
    using TArtikelQueryListe::Prepare;
    using TArtikelQueryListe::TArtikelQueryListe;
    void Prepare(TQvProfile Profile, double Raster);

private:
    double FAFGrid = 0;
};

class TArtPassStueck : public TArtikelQueryListe {
    QV_CLASS(TArtPassStueck, TArtikelQueryListe)
public:
    using TArtikelQueryListe::Prepare;
    using TArtikelQueryListe::TArtikelQueryListe;
    void Prepare(TQvProfile Profile, double Raster);

private:
    double FRastermass = 0;
};

class TArtStrebenListeQv : public TArtikelQueryListe {
    QV_CLASS(TArtStrebenListeQv, TArtikelQueryListe)
public:
    using TArtikelQueryListe::TArtikelQueryListe;
    void xPrepare(TQvProfile Profile, double Raster, double Profilweite);

private:
    double FAFGrid = 0;
    double FProfilweite = 0;
};

class TArtStrebenListeFlex : public TArtikelQueryListe {
    QV_CLASS(TArtStrebenListeFlex, TArtikelQueryListe)
public:
    using TArtikelQueryListe::Prepare;
    using TArtikelQueryListe::TArtikelQueryListe;
    // Loads the flexible struts once.
    void Prepare();

private:
    bool FPrepared = false;
};

void QvQueryListInitialize();
void QvQueryListFinalize();

// Kit-wide part rules: pin kinds and bolt sizes, the default dimension strings of new rests and
// clamps, the hint texts beside the dimension fields, and the lookup of user visuals of an
// article.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "AdaptationObjects.h"
#include "SysBase.h"
#include "SysKernel.h"
#include "SysWin.h"

QV_ENUM(TBolzenZapfen, zapfenStd, zapfenGruBo25, zapfenRetract, zapfenZiehZyl, zapfenZiehCone,
        zapfenSZS, zapfenMC, zapfenGruBo40, zapfenGruBo50, zapfenStdHA, zapfenGruBo16)

// Article numbers by role (section "DefaultArticles" of the kit's role table). A role the
// table lacks reads as empty.
class TDefaultArticles {
public:
    void LoadFromKitTables(const std::string& FileName);
    void Set(const std::string& Role, const std::string& Value) { FItems[Role] = Value; }
    void Clear() { FItems.clear(); }
    std::string Get(const std::string& Role) const;
    // A comma separated role as its items.
    std::vector<std::string> GetList(const std::string& Role) const;
    // "N" and the article number.
    std::string Ref(const std::string& Role) const { return "N" + Get(Role); }

private:
    std::map<std::string, std::string> FItems;
};

// The table the rules read; filled from the resources at unit start.
TDefaultArticles& DefaultArticles();

class TGlobalUtils {
public:
    TGlobalUtils() = delete;
    static std::string ClassName() { return "TGlobalUtils"; }

    static TBolzenZapfen GetZapfenTyp(int Av, int X, bool IsRhombOrBoBPlug);
    static double GetDZapfenStd(double D);
    static double GetDZapfen(double D, TBolzenZapfen Zapfen);
    static int GetDZapfenLg(double D);
    static double GetLZapfen(double D);
    static int GetGewinde(double D);
    static double GetDurchg(double G);
    static int GetSenkung(double G);
    static double GetSchwert(double D) { return 0.2 * D; }
    static double GetSpitze(double D) { return 0.6 * D; }
    static bool GetZiehbarBuchse(double D, double& DA, double& L);
    static std::string GetZiehbarArtNrBuchse(double DZ);

    static std::string GetVorgabeA(TAnlage A, bool SysKTRX);
    static std::string GetVorgabeS(TSpann S, TSpConn SpConn, TProfil P, int AV);

    static void SetKonDimAnHintStr(TAnlage A, bool IsKTRX, bool IsDatum, bool IsMBS);
};

const std::string& KonDimAnHint();
const std::string& KonDimSpHint();
const std::string& KonDimSpInsert();
void SetKonDimAnHint(const std::string& S);
void SetKonDimSpHint(const std::string& S);
void SetKonDimSpInsert(const std::string& S);

// Whether the current project holds a STEP model of an article and whether a VRML model of it
// exists.
class TGlobalAdaVisuFileInfo {
public:
    static std::string ClassName() { return "TGlobalAdaVisuFileInfo"; }

    // The first item of DefString names the article ("N00123" or "123").
    void Init(const std::string& DefString);

    static bool TryFindUserDefinedPart(const std::string& ArtNr);
    static TxBool GetHasStepOrWrl(const std::string& DimAn);
    static bool GetHasStep(const std::string& DimAn);

    TInitState State() const { return FState; }
    bool HasStep() const { return FHasStep; }
    bool HasWrl() const { return FHasWrl; }
    TxBool HasWire() const { return FHasWire; }
    const std::string& LibEntryName() const { return FLibEntryName; }
    const std::string& StepFileName() const { return FStepFileName; }
    const std::string& WrlFileName() const { return FWrlFileName; }

private:
    TInitState FState = sCreated;
    bool FHasStep = false;
    bool FHasWrl = false;
    TxBool FHasWire = xNone;
    std::string FLibEntryName;
    std::string FStepFileName;
    std::string FWrlFileName;
};

void QvGlobalUtilsInitialize();
void QvGlobalUtilsFinalize();

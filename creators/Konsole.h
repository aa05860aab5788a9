// Console kinds: one console from a frame destination dock towards an adaptation's frame
// connector, as a chain of cuboids along the global axes with profile adapters between the
// stages and a frame destinator at the end, enumerated by direction and length variants.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "KonsolenbauParams.h"
#include "ModelQv.h"
#include "QvDocks.h"
#include "QvIndicons.h"

// Raised once per built variant, from any thread; the console creator sets it to 0 per build.
extern std::atomic<int> KonsoleIdCounter;
// The builder model and the build-up elements to avoid, set by the variant search for its
// duration; the consoles only read them.
extern TModelCustom* KonsoleModel;
extern TQvElement::TListX* KonsoleCollisionList;
// The parts of the adaptations near the search, set with the others; without it a console is
// checked against the whole adaptations container.
extern TQvElement::TListX* KonsoleAdaptationList;
// Trace flag and watched console id of the console creator's trace filter.
extern bool KonsoleTrace;
extern int KonsoleWatchId;

// What a search tells its consoles so that a variant that cannot matter is left unbuilt: whether
// a variant costing at least LB can be left out, asked from any thread.
class TKonsoleCut {
public:
    virtual ~TKonsoleCut() = default;
    virtual bool Cuts(double LB) const = 0;
};

class TKonsole : public TObject {
    QV_CLASS(TKonsole, TObject)
public:
    QV_EXCEPTIONS(TKonsole);
    using TIndex = TKonsolenBauartHelper::TIndex;

    class TQAdaHeightParams {
    public:
        double H1() const { return FH1; }
        double H2() const { return FH2; }
        double H3() const { return FH3; }
        double H4() const { return FH4; }
        double FH1 = 0, FH2 = 0, FH3 = 0, FH4 = 0;
    };

    ~TKonsole() override;
    TKonsole(const TKonsole&) = delete;
    TKonsole& operator=(const TKonsole&) = delete;

    // A console of the kind of Bauart; kbaNone and values beyond the kinds raise eSevere.
    static std::unique_ptr<TKonsole> Create(TKonsolenBauart Bauart, TQvDock* PrimSource,
                                            TQvDock* SecSource, TQvFrameConnector* Dest,
                                            const TKonsolenProfile& Profile,
                                            TKonsolenModusSet Modus);
    template <class K>
    static std::unique_ptr<K> CreateOf(TQvDock* PrimSource, TQvDock* SecSource,
                                       TQvFrameConnector* Dest, const TKonsolenProfile& Profile,
                                       TKonsolenModusSet Modus) {
        std::unique_ptr<K> k(new K());
        k->Setup(PrimSource, SecSource, Dest, Profile, Modus);
        return k;
    }

    void GetNextVariante();
    void GetNext();
    int Variante() const;
    void SetVariante(int V);
    // The elements of the last variant and its state, read by the variant search.
    TQvElement::TObjectListX& KLTemp() { return FKLTemp; }
    bool NoMore() const { return FNoMore; }
    bool Error() const { return FError; }
    const std::string& ErrorText() const { return FErrorText; }
    bool IsConnected() const { return FIsConnected; }
    const std::string& DirVarText() const { return FDirVarText; }
    std::string DirVarTextExt();
    TKonsolenModusSet Modus() const { return FModus; }
    TKonsolenBauart Bauart() const { return FBauart; }
    TIndex DirVariante() const { return FDirVariante; }
    TIndex LenVariante() const { return FLenVariante; }
    TIndex MaxDirVariante() const { return FMaxDirVariante; }
    TIndex MaxLenVariante() const { return FMaxLenVariante; }
    const TQAdaHeightParams& QAdaHeightParams() const { return *FQAdaHeightParams; }
    double Toleranz() const { return FToleranz; }
    int Id() const { return FId; }
    // Draws each variant's id from its place in the enumeration, Id being that of the first, so
    // that the ids do not depend on the order in which a search builds its docks; 0 draws them
    // from the counter. The counter is raised either way.
    void SetFirstId(int Id) { FFirstId = Id; }
    int VariantCount() const { return (FMaxDirVariante + 1) * (FMaxLenVariante + 1); }
    // With a cut, a variant stops at a leg once its cost so far, that leg and LegLB for each
    // leg still to come reach the cut; FloorLB is what the search knew before building.
    void SetCut(const TKonsoleCut* Cut, double LegLB, double FloorLB) {
        FCut = Cut;
        FLegLB = LegLB;
        FFloorLB = FloorLB;
    }
    // The last variant was stopped by the cut.
    bool CutOff() const { return FCutOff; }
    // The adaptation whose console or parts the last variant ran into; empty for anything else.
    const std::string& CollisionWith() const { return FCollisionWith; }
    // The last variant reached its connector but for that adaptation, and would have scored
    // BlockedScore.
    bool BlockedConnected() const { return FBlockedConnected; }
    double BlockedScore() const { return FBlockedScore; }
    // The largest lower bound the last variant met; its score is never below it.
    double MaxLB() const { return FMaxLB; }
    static int LegsOf(TKonsolenBauart B);
    // The adapters every kept variant holds, by the stage rules from the source dock: the least
    // cost of each adapter step, before the first leg, between the legs and after the last.
    using TAdapterCost = std::function<double(TQvProfile From, TQvProfile To, double Height)>;
    void PlanAdapterLB(const TAdapterCost& Cost);
    double AdapterLB(int FromStep) const;
    // The stage an adapter step leads to: towards the adaptation (A1 none), before the last
    // leg (A2 none), or the next stage between legs.
    static TKonsolenProfile::TStufe NextStufe(TKonsolenProfile::TStufe Ist, TQvAlign A1,
                                              TQvAlign A2);
    // The grid a leg's length is rounded to and its least length; with a forced grid a leg of
    // a raster or more (Long) keeps the raster.
    static double LegStep(TQvProfile Ist, TQvProfile Prim, bool Forced, bool Long);
    // The score's term of the element at Index of a variant's list.
    static void AddScore(double& Sum, std::size_t Index, TQvElement& E);
    void DebugKLTemp(TQvElement* Qv1, TQvElement* Qv2, TQvElement* Qv3, const std::string& S);

    // The legs of a direction variant (alNone past the kind's legs); false beyond the table.
    static bool DirLegs(int Legs, int DirVar, TQvAlign& L1, TQvAlign& L2, TQvAlign& L3);
    // A frame destinator's weight is its distance penalty; zero is kept as a marker by the
    // element, so it reads back as 0 here.
    static double WeightOf(TQvElement& E);

    // The steps the kinds are built of; public so the steps can be exercised one by one.
    void SetCurrDock(TQvDock* Dock);
    void CalcAxes();
    void CalcAxis(TQvAlign A);
    void CheckAxis(TQvAlign A);
    void CheckStartJoint(TQvAlign A);
    void CheckKroepfA(TQvAlign A);
    void AddAdapter(TQvAlign A1, TQvAlign A2, double Height);
    void AlignAdapter(TQvElement& Adapter);
    void AddQuader(TQvAlign A, TQvAlign ANext, TQvAlign ADest, TQvElement* Master);
    void AddNullQuader();
    bool CheckAndAdd(std::unique_ptr<TQvElement> E);
    bool CheckMasterOrientation(TQvElement& Q, TQvElement& Master);
    void AddFrameDestinator();
    double CalcDestPenalty(TQvFrameDestinator& FD);
    double RestOverhang();

    double DI[3] = {0, 0, 0};
    TQvAlign AI[3] = {alNone, alNone, alNone};
    TQvDock* CurrDock() const { return FCurrDock; }
    TQvProfile IstProfil() const { return FIstProfil; }
    TKonsolenProfile::TStufe IstStufe() const { return FIstStufe; }
    TQvElement* CurrQ() const { return FCurrQ; }
    const TKonsolenProfile& Profile() const { return FProfile; }
    // Used by the steps that read the state of one variant.
    void SetLenVarianteBits(TIndex V) { FLenVariante = V; }
    void SetLenStufe(int V) { FLenStufe = V; }
    void SetError(const std::string& Text);
    void BeginVariante();

protected:
    TKonsole() = default;
    void Setup(TQvDock* PrimSource, TQvDock* SecSource, TQvFrameConnector* Dest,
               const TKonsolenProfile& Profile, TKonsolenModusSet Modus);
    virtual void BuildVariante() = 0;
    virtual void InitBauart() = 0;
    virtual void CalcAdaHeights() = 0;
    void SetLimits(TKonsolenBauart B, TIndex MaxDir, TIndex MaxLen);
    // The parts of the height rules the kinds share.
    double HeightH1();
    double HeightH2();
    double HeightH3();
    double HeightH4();
    // The legs' sequences of the kinds, each step only while no error is set.
    void BuildLegs(int Legs, bool Auflager);
    void EndVariante();
    void DrawId();
    bool CutByBound(TQvElement& Leg);

    TKonsolenBauart FBauart = kbaNone;
    TIndex FDirVariante = 0, FMaxDirVariante = 0;
    TIndex FLenVariante = 0, FMaxLenVariante = 0;
    std::string FDirVarText;
    int FLenStufe = 0;
    bool FNoMore = false;
    std::unique_ptr<TQAdaHeightParams> FQAdaHeightParams;
    double FToleranz = 0.001;
    bool FIsConnected = false;
    TQvElement* FCurrQ = nullptr;
    std::unique_ptr<TQvElement> FNullQ;
    TQvDock* FPrimSource = nullptr;
    TQvDock* FSecSource = nullptr;
    // The dock the next part stands on: the copy of the source, made once for all variants and
    // only read, or the end dock of a part of this variant.
    TQvDock* FCurrDock = nullptr;
    std::unique_ptr<TQvDock> FOwnDock;
    std::unique_ptr<TQvDock> FSourceCopy;
    TQvDock* FSourceOf = nullptr;
    void SetOwnDock(std::unique_ptr<TQvDock> Dock);
    int FId = 0;
    int FFirstId = 0;
    const TKonsoleCut* FCut = nullptr;
    double FLegLB = 0, FFloorLB = 0, FMaxLB = 0;
    std::vector<double> FAdapterLB;
    bool FCutOff = false;
    std::string FCollisionWith;
    std::string FBlockedText;
    bool FBlockedConnected = false;
    double FBlockedScore = 0;
    std::string FName;
    std::string FDestName;
    TQvProfile FIstProfil = apNone;
    TKonsolenProfile::TStufe FIstStufe = TKonsolenProfile::kpRahmen;
    TKonsolenModusSet FModus;
    TQvElement* FMasterQ = nullptr;
    bool FError = false;
    std::string FErrorText;
    TQvFrameConnector* FDest = nullptr;
    TQvElement::TObjectListX FKLTemp;
    TKonsolenProfile FProfile;
};

class TKonsoleLeer : public TKonsole {
    QV_CLASS(TKonsoleLeer, TKonsole)
protected:
    void BuildVariante() override;
    void InitBauart() override;
    void CalcAdaHeights() override {}
};

class TKonsoleIStumpf : public TKonsole {
    QV_CLASS(TKonsoleIStumpf, TKonsole)
protected:
    void BuildVariante() override;
    void InitBauart() override;
    void CalcAdaHeights() override;
};

class TKonsoleLStumpf : public TKonsole {
    QV_CLASS(TKonsoleLStumpf, TKonsole)
protected:
    void BuildVariante() override;
    void InitBauart() override;
    void CalcAdaHeights() override;
};

class TKonsoleLAuflager : public TKonsoleLStumpf {
    QV_CLASS(TKonsoleLAuflager, TKonsoleLStumpf)
protected:
    void BuildVariante() override;
    void InitBauart() override;
};

class TKonsoleLLStumpf : public TKonsole {
    QV_CLASS(TKonsoleLLStumpf, TKonsole)
protected:
    void BuildVariante() override;
    void InitBauart() override;
    void CalcAdaHeights() override;
};

// Profiles of the five classic lines (apQvMin up to apQOBMax).
bool IsClassicLineProfile(TQvProfile P);
bool IsKitProfile(TQvProfile P);
// Whether To may follow From without a profile adapter.
bool FitsWithoutAdapter(TQvProfile From, TQvProfile To);

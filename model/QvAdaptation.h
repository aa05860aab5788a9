// Adaptation elements: the container holding the built console of one adaptation record, its
// freestyle variant, the side groups of adaptation elements that the frame placement moves,
// and reference groups that bind parts to one adaptation.
#pragma once

#include <memory>
#include <string>

#include "AdaptationObjects.h"
#include "BaseModelObjects.h"
#include "QvBase.h"
#include "QvIndicons.h"
#include "RtlClasses.h"

class TQvCustomAbstimmblock;

class TQvCustomAdaptation : public TQvStackContainer {
    QV_CLASS(TQvCustomAdaptation, TQvStackContainer)
public:
    QV_EXCEPTIONS(TQvCustomAdaptation);
    TQvCustomAdaptation();

    int RefId() const { return FRefId; }
    void SetRefId(int V) { FRefId = V; }
    TQvVariatorList& VariatorList() { return FVariatorList; }
    const std::string& InitialVariatorSettings() const { return FInitialVariatorSettings; }
    TKonsolenProfile& KProfile() { return FKProfile; }
    const TKonsolenProfile& KProfile() const { return FKProfile; }
    TAdaStatus Status() const { return GetStatus(); }
    // refused by the build, for either side's reason
    bool Failed() const {
        const TAdaStatus s = GetStatus();
        return s == astErrorExternal || s == astErrorInternal;
    }
    void SetStatus(TAdaStatus Value) { SetStatusInt(Value); }
    bool MussAnRahmen() const { return GetMussAnRahmen(); }
    bool NoYMerging() const { return GetNoYMerging(); }
    bool Stumpf() const { return GetStumpf(); }
    bool OnlyAda() const { return GetOnlyAda(); }
    TBuildVariant1 BuildVariant1() const { return GetBuildVariant1(); }
    TBuildVariant2 BuildVariant2() const { return GetBuildVariant2(); }
    bool SysKTRX() const { return GetSysKTRX(); }

    TQvRefPunkt* GetRefPunkt() const;
    TQvFrameConnector* GetFirstFrameConnector() const;
    TQvFrameDestinator* GetFirstFrameDestinator() const;

    // "N=<count>;V0=<value>;..." over the variators below Source, in tree order.
    static std::string GetVariatorSettings(const TQvContainer& Source);
    // A text of another variator count changes nothing; a stack is rebuilt only on a change.
    static void SetVariatorSettings(const std::string& Value, TQvContainer& Dest);
    std::string VariatorSettings() const { return GetVariatorSettings(*this); }
    void SetVariatorSettings(const std::string& Value) { SetVariatorSettings(Value, *this); }
    void SaveInitialVariatorSettings() { FInitialVariatorSettings = VariatorSettings(); }
    void RestoreInitialVariatorSettings() { SetVariatorSettings(FInitialVariatorSettings); }
    void FixRotationVariators(bool DoFix);
    // The digits of the name before its last "#".
    void SetRefIdFromName();
    // The status and a builder-log error, translated.
    void SetError(const std::string& Msg, bool External);
    void SetError(std::string_view Fmt, TVarRecs Args);

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    virtual bool GetMussAnRahmen() const = 0;
    virtual bool GetNoYMerging() const = 0;
    virtual bool GetStumpf() const = 0;
    virtual TBuildVariant1 GetBuildVariant1() const = 0;
    virtual TBuildVariant2 GetBuildVariant2() const = 0;
    virtual bool GetOnlyAda() const = 0;
    virtual void SetStatusInt(TAdaStatus Value) = 0;
    virtual TAdaStatus GetStatus() const = 0;
    virtual bool GetSysKTRX() const = 0;

    int FRefId = 0;
    TQvVariatorList FVariatorList;
    std::string FInitialVariatorSettings;
    TKonsolenProfile FKProfile;
};

class TQvAdaptation : public TQvCustomAdaptation {
    QV_CLASS(TQvAdaptation, TQvCustomAdaptation)
public:
    using TAdaObj = TBaseModel::TAdaptation;
    TQvAdaptation();
    ~TQvAdaptation() override;

    // SideMode is sm_Undefined or a single side (assertion).
    void InitAdaObj(TAdaObj* AdaObj, bool OwnsAdaObj, TFrameSideMode SideMode);
    void Initialize();
    void LoadFromStrings(const TStringList& SL);
    void InitializeAfterLoadFromStringList();
    void InitCNC(TQvElement* Basis, TQvElement* Platte) {
        FCncBasis = Basis;
        FCncPlatte = Platte;
    }
    // Places the adaptation relative to the element its fix-build settings name.
    void RelativeMove(TQvContainer* Target);

    static TAdaObj* AdaObjOf(const TQvAdaptation* A) { return A ? A->FAdaObj : nullptr; }
    // Whether E stands upright with the base; a block tilted with its contact meets the level
    // cuboid under it at one edge whatever its offset.
    static bool StandsLevel(const TQvElement& E);
    // The tuning block of the link's raster right above the link, standing square on it (level
    // on an upright link, on its side on a link facing along the base's X or Y), if there is one.
    static TQvCustomAbstimmblock* SquareBlockOnLink(TQvFrameConnector& FC);
    TAdaObj* AdaObj() const { return FAdaObj; }
    bool OwnsAdaObj() const { return FOwnedAdaObj != nullptr; }
    std::string Bemerkung() const { return FAdaObj ? FAdaObj->Bez : std::string(); }
    bool DoMirror() const { return FAdaObj && FAdaObj->Spiegeln(); }
    double AbsX() const { return FAbs[0]; }
    double AbsY() const { return FAbs[1]; }
    double AbsZ() const { return FAbs[2]; }
    double RefX() const { return FRef[0]; }
    double RefY() const { return FRef[1]; }
    double RefZ() const { return FRef[2]; }
    TFrameSideMode SideMode() const { return FSideMode; }
    int PrioritaetKonsole() const { return FAdaObj ? FAdaObj->ParentAda : 0; }
    bool InitYMirror() const { return FSideMode == sm_RightMinus || FSideMode == sm_RightPlus; }
    bool InitYNegative() const { return FSideMode == sm_LeftMinus || FSideMode == sm_RightMinus; }
    TStringList& Indicons() { return FIndicons; }
    int DeaGroup() const { return FDeaGroup; }
    void SetDeaGroup(int V) { FDeaGroup = V; }
    TQvElement* CncPlatte() const { return FCncPlatte; }
    TQvElement* CncBasis() const { return FCncBasis; }
    std::string ExtName() const;
    // The adaptation whose console carries this one's rest, which then has none of its own;
    // empty for any other. Loading the adaptation again ends it.
    const std::string& Carrier() const { return FCarrier; }
    void SetCarrier(const std::string& Name) { FCarrier = Name; }
    // The adaptation on whose console this one's console stands, reaching the frame through
    // it; empty for any other.
    const std::string& StandsOn() const { return FStandsOn; }
    void SetStandsOn(const std::string& Name) { FStandsOn = Name; }
    // The neighbour whose rest this one's stands in without the two sharing a plate, and why
    // they cannot; empty for any other. Loading the adaptation again ends it.
    const std::string& Unpaired() const { return FUnpaired; }
    const std::string& UnpairedWhy() const { return FUnpairedWhy; }
    void SetUnpaired(const std::string& Other, const std::string& Why) {
        FUnpaired = Other;
        FUnpairedWhy = Why;
    }
    // How many degrees the build turned the clamp from where the design set it; 0 for a clamp
    // as set.
    int ClampTurn() const { return FClampTurn; }
    // The adaptation whose parts the clamp stood in, where that and not the workpiece made the
    // build turn it.
    const std::string& ClampTurnedFrom() const { return FClampTurnedFrom; }
    void SetClampTurn(int Degrees, const std::string& From = {}) {
        FClampTurn = Degrees;
        FClampTurnedFrom = From;
    }

    // The adaptation element E belongs to: itself, a reference group's, or its parent's.
    static TQvAdaptation* FindAssociatedParent(const TQvElement* E);
    static bool AssociatedParentIsFixed(const TQvElement* E);

    std::string StatusInfo() override;
    std::string PartListInfo() override;
    std::string TreeInfo() override;
    void MakeMesspunktCsvInfo(TStringList& SL, const TMatrix& BasisTM) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void BeginDraw() override;
    void EndDraw() override;
    bool GetMussAnRahmen() const override { return FAdaObj && FAdaObj->KanR; }
    bool GetNoYMerging() const override { return FAdaObj && FAdaObj->YNotMerge; }
    bool GetStumpf() const override { return FAdaObj && FAdaObj->VBStumpf; }
    TBuildVariant1 GetBuildVariant1() const override {
        return FAdaObj ? FAdaObj->BuildVariant1() : bvStandard;
    }
    TBuildVariant2 GetBuildVariant2() const override {
        return FAdaObj ? FAdaObj->BuildVariant2() : bvAll;
    }
    bool GetOnlyAda() const override { return FAdaObj && FAdaObj->OnlyAda; }
    void SetStatusInt(TAdaStatus Value) override;
    TAdaStatus GetStatus() const override { return FAdaObj ? FAdaObj->Status() : astNone; }
    bool GetSysKTRX() const override { return FAdaObj && FAdaObj->SysKTRX(); }

private:
    void InitKProfile();
    bool HandHalfRasterToBlock();
    bool Visible() const { return TAdaObj::VisibleOf(FAdaObj); }

    TAdaObj* FAdaObj = nullptr;
    std::unique_ptr<TAdaObj> FOwnedAdaObj;
    TVector3D FAbs = ZeroVector3D;
    TVector3D FRef = ZeroVector3D;
    TFrameSideMode FSideMode = sm_Undefined;
    TStringList FIndicons;
    int FDeaGroup = 0;
    TQvElement* FCncPlatte = nullptr;
    TQvElement* FCncBasis = nullptr;
    std::string FCarrier;
    std::string FStandsOn;
    std::string FUnpaired, FUnpairedWhy;
    int FClampTurn = 0;
    std::string FClampTurnedFrom;
};

class TQvFreestyleAdaptation : public TQvCustomAdaptation {
    QV_CLASS(TQvFreestyleAdaptation, TQvCustomAdaptation)
public:
    TQvFreestyleAdaptation() = default;
    explicit TQvFreestyleAdaptation(const TQvFreeStyleGroupAda* Group);

protected:
    bool GetMussAnRahmen() const override { return FMussAnRahmen; }
    bool GetNoYMerging() const override { return FNoYMerging; }
    bool GetStumpf() const override { return FStumpf; }
    TBuildVariant1 GetBuildVariant1() const override { return bvStandard; }
    TBuildVariant2 GetBuildVariant2() const override { return bvAll; }
    bool GetOnlyAda() const override { return false; }
    void SetStatusInt(TAdaStatus) override {}
    TAdaStatus GetStatus() const override { return astNone; }
    bool GetSysKTRX() const override { return false; }

private:
    bool FMussAnRahmen = false;
    bool FStreben = false;
    bool FNoYMerging = false;
    bool FStumpf = false;
};

class TQvAdaptationGroup : public TQvGroup {
    QV_CLASS(TQvAdaptationGroup, TQvGroup)
public:
    TQvAdaptationGroup();
    TQvAdaptationGroup(const std::string& Name, TGroupType GTyp);
    void Init(const std::string& Name, TGroupType GTyp);
    using TQvElement::Init;

    TGroupType GTyp() const { return FGTyp; }
    void SetGTyp(TGroupType V) { FGTyp = V; }
    TQvAlign Anlagerichtung() const { return FAnlagerichtung; }
    void SetAnlagerichtung(TQvAlign V) { FAnlagerichtung = V; }
    const TVector3D& FrameMove() const { return FFrameMove; }
    void SetFrameMove(const TVector3D& V) { FFrameMove = V; }
    TQvAdaptation* RefAda() const { return FRefAda; }
    void SetRefAda(TQvAdaptation* V) { FRefAda = V; }

    // The element made for the record, inserted at the record's index.
    TQvAdaptation& AddAda(TBaseModel::TAdaptation& AdaObj, TGroupType GroupType,
                          TFrameSideMode SideMode);
    void AssignMainDir(TAusrichtungAmRahmen A);
    // The raster measure shared by all docking points; 0 when none or when they differ.
    double AndockRastermass() const;
    // The centre of the common box of the docking points (reference points); the group's own
    // centre when it holds none.
    void AndockMitte(TVector3D& Point);
    void RefpunktMitte(TVector3D& Point);
    std::string StatusInfo() override;

private:
    TGroupType FGTyp = gtNone;
    TQvAlign FAnlagerichtung = alNone;
    TVector3D FFrameMove = ZeroVector3D;
    TQvAdaptation* FRefAda = nullptr;
};

class TQvAdaReferenceGroup : public TQvGroup {
    QV_CLASS(TQvAdaReferenceGroup, TQvGroup)
public:
    void Init(TQvAdaptation* Adaptation) { FRefAda = Adaptation; }
    using TQvElement::Init;
    TQvAdaptation* RefAda() const { return FRefAda; }

protected:
    void BeginDraw() override;
    void EndDraw() override;

private:
    bool Visible() const;
    TQvAdaptation* FRefAda = nullptr;
};

void QvAdaptationInitialize();
void QvAdaptationFinalize();

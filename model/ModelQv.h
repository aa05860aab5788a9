// The builder model: one built fixture as a fixed tree of twelve containers below a root,
// bound to the design it was built from, with the frame's design values, the property records,
// the CNC entries and the console construction parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include "BaseModelObjects.h"
#include "KonsolenbauParams.h"
#include "QvAdaptation.h"
#include "QvBase.h"
#include "QvProperties.h"
#include "QvQuader.h"
#include "QvStruts.h"
#include "SysProject.h"

class TSysIniFile;
class TSysObjectRefList;
class TSysTicket;

QV_ENUM(TGetQvContainer, gacRahmen, gacFussplatten, gacFuesse, gacAddOns, gacKonsolen,
        gacStrebenStd, gacStrebenUni, gacVerbinder, gacAdaptionen, gacExtern, gacSonstiges,
        gacAnmerkungen)

// A selection of the twelve containers, bit n for the container of ordinal n.
struct TGetQvContainerSet {
    std::uint16_t Mask = 0;
    static constexpr std::uint16_t AllMask = 4095;
    TGetQvContainerSet() = default;
    constexpr explicit TGetQvContainerSet(std::uint16_t M) : Mask(M) {}
    TGetQvContainerSet(std::initializer_list<TGetQvContainer> L) {
        for (TGetQvContainer c : L) {
            Mask = static_cast<std::uint16_t>(Mask | (1u << c));
        }
    }
    static TGetQvContainerSet All() { return TGetQvContainerSet(AllMask); }
    bool Contains(TGetQvContainer C) const { return (Mask >> C & 1u) != 0; }
};

// One CNC entry of the design: size, strokes and axis.
class TCncEntry : public TObject {
    QV_CLASS(TCncEntry, TObject)
public:
    TCncEntry(int Size, int X, int Y, int Z, TQvAlign Align, int XId)
        : FSize(Size), FX(X), FY(Y), FZ(Z), FAlign(Align), FXId(XId) {}
    int Size() const { return FSize; }
    int X() const { return FX; }
    int Y() const { return FY; }
    int Z() const { return FZ; }
    TQvAlign Align() const { return FAlign; }
    int XId() const { return FXId; }

private:
    int FSize, FX, FY, FZ;
    TQvAlign FAlign;
    int FXId;
};

class TModelCustom : public TObject {
    QV_CLASS(TModelCustom, TObject)
public:
    QV_EXCEPTIONS(TModelCustom);
    explicit TModelCustom(bool OwnsObjects);
    ~TModelCustom() override;
    TModelCustom(const TModelCustom&) = delete;
    TModelCustom& operator=(const TModelCustom&) = delete;

    // Binds the model; a bound model may only be bound again to the same design, an unbound
    // one must hold no base model and no master (assertions).
    void Initialize(TSysProjectManager::TItem* Source, TBaseModel* BaseModel, TModelCustom* Master);
    TSysProjectManager::TItem* Source() const { return FSource; }
    TBaseModel* BaseModel() const { return FBaseModel; }
    TModelCustom* Master() const { return FMaster; }
    TQvContainer& QvListe() const { return *FQvListe; }
    TKBParamsDict& KBParamsDict() const { return *FKBParamsDict; }
    bool Valid() const { return FValid; }
    bool OwnsObjects() const { return FOwnsObjects; }
    bool UseBuildFile() const { return FUseBuildFile; }

    std::string OrigFileName() const;
    std::string OrigFilePath() const;
    std::string TempFileName() const;
    std::string BuildFileName() const;
    std::string StrutParamsFileName() const;
    TQvStrutManager& StrutManager() const { return *FStrutManager; }
    void LoadStrutManagerParams();
    // False (and logged by the manager) when the file could not be written.
    bool SaveStrutManagerParams();
    // True when forced or the build file exists; FileName is then the build file, else the
    // work copy of the design file.
    bool CheckUseBuildFile(std::string& FileName, bool ForceTrue);

    void InvalidateGroups() { FValid = false; }
    virtual void ValidateGroups();
    virtual bool NoYMerging() const = 0;
    virtual bool MasterGestuft() const = 0;
    virtual bool ApplyProperties(TQvElement& E) = 0;
    // A new list that owns none of the selected containers.
    virtual std::unique_ptr<TQvListe> CreateContainerList(TGetQvContainerSet GetAF) = 0;
    std::unique_ptr<TQvListe> CreateContainerList(TGetQvContainer GetAF) {
        return CreateContainerList(TGetQvContainerSet{GetAF});
    }
    // Every element of class Cls (or derived) in the selected containers, depth-first.
    std::unique_ptr<TQvListe> CreateElementList(TGetQvContainerSet GetAF, TQvElement::TClass Cls);
    std::unique_ptr<TQvListe> CreateElementList(TGetQvContainer GetAF, TQvElement::TClass Cls) {
        return CreateElementList(TGetQvContainerSet{GetAF}, Cls);
    }
    void ForEachElementDo(TGetQvContainerSet GetAF, TQvElement::TClass Cls,
                          const std::function<void(TQvElement&)>& Exec);

    // Top containers 0..4, adaptation groups 0..4, build groups 0..7; an element of another
    // class raises EInvalidCast.
    TQvContainer& GetContainer(int I) const;
    TQvAdaptationGroup& GetAdaGroup(int I) const;
    TQvContainer& GetBuildGroup(int I) const;
    TQvContainer& Adaptionen() const { return GetContainer(0); }
    TQvContainer& Aufbau() const { return GetContainer(1); }
    TQvContainer& Extern() const { return GetContainer(2); }
    TQvContainer& Sonstiges() const { return GetContainer(3); }
    TQvContainer& Anmerkungen() const { return GetContainer(4); }
    TQvAdaptationGroup& AdaOrig() const { return GetAdaGroup(0); }
    TQvAdaptationGroup& AdaMirror() const { return GetAdaGroup(1); }
    TQvAdaptationGroup& AdaShift() const { return GetAdaGroup(2); }
    TQvAdaptationGroup& AdaShiftMirror() const { return GetAdaGroup(3); }
    TQvAdaptationGroup& AdaFixedDirect() const { return GetAdaGroup(4); }
    TQvContainer& Rahmen() const { return GetBuildGroup(0); }
    TQvContainer& Fussplatten() const { return GetBuildGroup(1); }
    TQvContainer& Fuesse() const { return GetBuildGroup(2); }
    TQvContainer& AddOns() const { return GetBuildGroup(3); }
    TQvContainer& Konsolen() const { return GetBuildGroup(4); }
    TQvContainer& StrebenStd() const { return GetBuildGroup(5); }
    TQvContainer& StrebenUni() const { return GetBuildGroup(6); }
    TQvContainer& Verbinder() const { return GetBuildGroup(7); }
    // The container of a selection.
    TQvContainer& Container(TGetQvContainer C) const;

    // ---- Around a build (ModelQv.Prepare.cpp) ----
    void PrepareDraw();
    void ResetFootplateErrors();
    void AlignFootplates();
    // The reference's Z axis must be perpendicular to the base's (assertion); true when it
    // lies along the base's X axis.
    static bool CheckRZ(TQvElement& Ref, TQvElement& Base);

protected:
    TSysProjectManager::TItem* FSource = nullptr;
    TBaseModel* FBaseModel = nullptr;
    TModelCustom* FMaster = nullptr;

private:
    std::unique_ptr<TQvContainer> NewContainer(const std::string& Caption, const std::string& Ref,
                                               bool Owning, const TQvElement* Parent);
    std::unique_ptr<TQvContainer> FQvListe;
    bool FValid = false;
    bool FOwnsObjects;
    bool FUseBuildFile = false;
    std::unique_ptr<TKBParamsDict> FKBParamsDict;
    std::unique_ptr<TQvStrutManager> FStrutManager;
};

class TModelQv : public TModelCustom {
    QV_CLASS(TModelQv, TModelCustom)
public:
    QV_NESTED_ENUM(TModelQv, TReloadMode, rmNone, rmFixed, rmAll)
    using TRahmenKorrekturVK = std::function<void(TObject& Model, TStringList& AndockListe)>;
    using TRahmenKorrekturNK = std::function<void(TObject& Model, TQvElement* E)>;
    using TAdapterGenerierung = std::function<void(TObject& Model)>;
    // The sub-models of a multi-frame design (their handling comes with the sub-model code).
    struct TSubModelItem {
        // The design file of the sub-design, relative to the main design's folder.
        std::string FileName;
        // Declared before the model, which refers to it, so the model goes first.
        std::unique_ptr<TBaseModel> BaseModel;
        std::unique_ptr<TModelQv> Model;
        using TObjectList = std::vector<std::unique_ptr<TSubModelItem>>;
    };

    TModelQv();
    ~TModelQv() override;

    void Reset(bool KeepProperties);
    void TicketHandler(TSysTicket* Ticket);

    bool NoYMerging() const override;
    bool MasterGestuft() const override;
    bool ApplyProperties(TQvElement& E) override;
    // Every element of the tree; a rejected one is deleted.
    void ApplyProperties();
    std::unique_ptr<TQvListe> CreateContainerList(TGetQvContainerSet GetAF) override;
    using TModelCustom::CreateContainerList;

    // ---- Around a build (ModelQv.Prepare.cpp) ----
    void BuildAddOns();
    void WriteAnmerkungen();
    void WriteProperties();
    void ChangedDimPosToGestalter();
    void ShowAll();
    void ShowExtendedFrameOnly();
    // Every universal strut gets the manager's set of its name (a new, empty one when the
    // file lost it) and is built from it.
    void ResolveStrutParamsUni();
    // A strut for every universal set that has a kind.
    void RecreateStrutUni();

    // One sheet of the clamp-sheet catalogue.
    struct TClampSheetItem {
        std::string ArtNr;
        double L = 0, B = 0, H = 0;
    };
    using TClampSheetLookup = std::function<bool(const std::string& ArtNr, TClampSheetItem& Res)>;
    // The catalogue lives with the article lookup above the model and registers itself here;
    // without it a reloaded clamp sheet keeps its item.
    static void SetClampSheetLookup(TClampSheetLookup Lookup);
    void MakeFlaechenschnitte(double SchnittRadius);
    std::string GetCoordsToClipBoardString(const std::string& Params) const;

    TQvElement* FindQvElement(int Id);
    TQvElement* FindQvElement(const std::string& Name);
    TQvElement* FindQvElement(TGetQvContainer GetAF, int Id);
    TQvElement* FindQvElement(const std::function<bool(TQvElement&)>& Condition);
    bool TryFindProperties(const std::string& Name, TQvProperties*& Res) const;
    std::vector<TQvProperties*> CreateSubPropertyList(const std::string& Name) const;
    bool TryFindSubPropertyInfo(const std::string& Name, std::string& Res) const;

    // ---- Values ----
    const TVector3D& Size() const { return FSize; }
    void SetSize(const TVector3D& V);
    const TVector3D& Trans() const { return FTrans; }
    void SetTrans(const TVector3D& V);
    const std::string& TransformSeq() const { return FTransformSeq; }
    void SetTransformSeq(const std::string& V);
    bool Changed() const { return FValuesChanged || FRahmenChanged || FTransformSeqChanged; }
    void SetChanged(bool V) { FValuesChanged = FRahmenChanged = FTransformSeqChanged = V; }
    TRahmenCalc RahmenCalc() const { return FRahmenCalc; }
    // Only towards cNone, and not for a multi-frame design.
    void SetRahmenCalc(TRahmenCalc V);
    bool RahmenDimCalc() const;
    void SetRahmenDimCalc(bool V);
    bool RahmenPosCalc() const;
    void SetRahmenPosCalc(bool V);
    bool FreeStyleMode() const { return System() == sysIndiBase; }
    TQvQCreateMode qcmSonderlaengen() const;
    bool RahmenSymetrisch() const;
    double StrebenL(TQvElement& E) const;
    double PassMindesthoehe(double RM) const;

    static TSystem CheckSystem(const std::string& S);
    static TAusrichtungAmRahmen CheckAusrichtung(const std::string& S);
    static TGPSystem CheckGrundplattenSystem(const std::string& S);
    static TVerbindung CheckVerbindung(const std::string& S);
    static TRahmenCalc CheckRahmenCalc(const std::string& S);
    static TMultiFrameMode CheckMultiFrameMode(const std::string& S);
    static TSprossenMode CheckSprossenMode(const std::string& S);
    static TLenMode CheckLenMode(const std::string& S);

    // ---- Loading from the design file (ModelQv.Load.cpp) ----
    // True when no builder message was added.
    bool xxLoadFromQvxMainIni();
    void InitProfilKenngroessen();
    void ReadMehrfachliste(TSysIniFile& Ini);
    bool LoadMehrfach(TSysProjectManager::TItem* Item, TStringList& SL);

    // ---- Saved and reloaded results (ModelQv.Reload.cpp) ----
    // Writes the build file; an adaptation whose console lines disagree with its children is
    // logged and saved without its configuration's overrides.
    void SaveForReload();
    // The first revision whose stored results read as they were written; earlier ones are
    // shown only roughly, with a warning.
    static constexpr int FirstCurrentResultsRevision = 8624;
    void Reload(TReloadMode Mode);
    // At the end of a model's console search, before the merging joins cuboids of several
    // consoles: the results the next changed-only rebuild keeps, saved with the build's.
    void KeepSearchedResults();
    void ExportItems(const std::string& FileName, TQvElement::TShowMode Mode);
    void ImportItems(const std::string& FileName);
    // The object references of the reload running; null outside one.
    static TSysObjectRefList* ReloadReferences();

    // ---- Sub-models (ModelQv.SubModels.cpp) ----
    // This model, then for a multi-frame design each sub-model's list, depth-first.
    std::vector<TModelQv*> CreateModelList();
    // By design file name (case-sensitive), by an element's root, by a property record.
    TModelQv* FindSubModell(const std::string& FN);
    TModelQv* FindSubModell(TQvElement* E);
    TModelQv* FindSubModell(const TQvProperties* P);
    // 0..2 the components of Trans, 3..5 of Size; other indexes are assertions.
    double GetValueN(int N) const;
    // In a multi-frame design the difference moves every other model alike.
    void SetValueN(int N, double V);
    void MakeGroups();
    static void MakeSubModelGroups(TModelQv& M);
    // Writes "<class name>.txt" into the temporary folder and returns its path.
    std::string DumpModellList();
    TQvAdaptationGroup& FindOrCreateFreeStyleAG();
    // The element lines the freestyle builder reads; several models each under a root line.
    std::unique_ptr<TStringList> CreateFreestyleList();

    // ---- Adaptation groups, placement and reference groups (ModelQv.Groups.cpp) ----
    void FillAdaGroups();
    void MakeFrameAndGroupPlacement();
    void AddToRefGroup(TQvContainer& Root, TQvElement* Item, TQvElement* Parent);
    void ResolveAdaReferences(TQvContainer& Group);
    void ReleaseAdaReferences(TBaseModel::TAdaptation* Ada);
    // On: a dock whose raster the destination keeps (a lever plate's adapter plate); without
    // it the base's raster from the base's position, or the raster of earlier consoles.
    void InitAndMoveFrameDestToNearestRaster(TQvFrameDestinator& FD, TBaseModel::TAdaptation* Ada,
                                             TQvFrameConnector& FC, const TQvElement* On = nullptr);
    // ChangedOnly: adaptations built before (with their consoles in the model) stay as they are,
    // but for those whose search the last build's parts of a changed adaptation could reach.
    // Where the build file holds no consoles as the last search left them, every one is
    // searched.
    void ActivateAdaptationsForRebuild(bool ChangedOnly);
    // After a changed-only build: the kept adaptations whose search the new or old parts of one
    // searched anew with another result could reach are made ready, with those searched anew,
    // for the build to run again; false when none is.
    bool ActivateTouchedByRebuilt();
    void ReleaseTempFixedAdaptations();
    std::set<const TBaseModel::TAdaptation*> AdaptationsWithConsole();
    void
    ForEachConsoleGroup(const std::function<void(const TBaseModel::TAdaptation&, TQvElement&)>& F);
    // The boxes of each adaptation's console parts and of its element's parts, and the rests
    // carried on another's plate with their carriers.
    struct TPartBoxes {
        using TBox = std::pair<TVector3D, TVector3D>;
        using TAda = const TBaseModel::TAdaptation*;
        std::map<TAda, std::vector<TBox>> Consoles, Elements;
        std::set<std::pair<TAda, TAda>> Carried;
    };
    // Of this model alone, as it stands.
    TPartBoxes PartBoxes();
    // Adds to Anew each adaptation not fixed by the designer whose console search the parts of
    // one in From could reach, and returns those added. A console is searched with the consoles
    // before it in the build's order in place, and the parts of its own and earlier adaptations:
    // a later one whose console those parts meet (boxes that touch) is reached, an earlier one
    // only where its console runs into the element's parts (searched again through them) or
    // where one stands on the other's plate.
    static std::set<TPartBoxes::TAda>
    AddReachedAdaptations(std::set<TPartBoxes::TAda>& Anew, const std::set<TPartBoxes::TAda>& From,
                          const TPartBoxes& Boxes, const std::map<TPartBoxes::TAda, int>& Order);

    double QuaderProfilweite() const { return FQuaderProfilweite; }
    double RastermassRahmen() const { return FRastermassRahmen; }
    double Rahmenabstand() const { return FRahmenabstand; }
    double RastermassKonsolen() const { return FRastermassKonsolen; }
    double RastermassGrundplatte() const { return FRastermassGrundplatte; }
    int RahmenNRaster() const { return FRahmenNRaster; }
    const TVector3D& MinSize() const { return FMinSize; }
    TQvProfile Basisprofil() const { return FBasisprofil; }
    TQvProfile Strebenprofil() const { return FStrebenprofil; }
    TQvProfile Plattenprofil() const { return FPlattenprofil; }
    TSubModelItem::TObjectList& MehrfachListe() { return FMehrfachListe; }
    TQvPropList& PListe() { return FPListe; }
    TStringList& CncListe() { return FCncListe; }

    int DeaS[9] = {};
    bool DeaX = false, DeaGerastert = false;
    TDeaAdapterTyp DeaAdapterTyp = deaUndefined;
    double CncSize = 0;
    bool CncGerastert = false, CncMinimizeHeight = false;
    std::string ExternName;
    TQvAdaptationGroup* PrimaryGroup = nullptr;
    TQvAlign GroupAlignPrim = alNone, GroupAlignSec = alNone;
    TRahmenKorrekturVK xRahmenKorrekturVorKonsolen;
    TRahmenKorrekturNK xRahmenKorrekturNachKonsolen;
    TAdapterGenerierung xAdapterGenerierung;
    bool xUseHiddenDistanceCompensators = false;

protected:
    TSystem System() const { return FBaseModel ? FBaseModel->System : sysUndefined; }

    std::string FTransformSeq;
    bool FTransformSeqChanged = false;
    double FQuaderProfilweite = 0;
    double FRastermassRahmen = 0;
    double FRahmenabstand = 0;
    TSubModelItem::TObjectList FMehrfachListe;
    bool FDroppingSubModels = false;
    TQvPropList FPListe;
    TStringList FCncListe{true};
    TQvProfile FBasisprofil = apNone;
    TQvProfile FStrebenprofil = apNone;
    TQvProfile FPlattenprofil = apNone;
    double FRastermassKonsolen = 0;
    double FRastermassGrundplatte = 0;
    int FRahmenNRaster = 0;
    TVector3D FMinSize = ZeroVector3D;
    TVector3D FSize = ZeroVector3D;
    TVector3D FTrans = ZeroVector3D;
    bool FValuesChanged = false;
    TRahmenCalc FRahmenCalc = BaseModelObjects::cUndefined;
    bool FRahmenChanged = false;

private:
    // Of the changed-only build under way: the adaptations whose consoles are searched.
    std::set<const TBaseModel::TAdaptation*> FSearchedAnew;
    // Its kept consoles are restored as the last search left them.
    bool FRestoreSearched = false;
    // Of this model's last console search: its results as the build file stores them, and the
    // parts' boxes before the merging.
    std::unique_ptr<TSysIniFile> FSearchedResults;
    TPartBoxes FSearchedBoxes;
    // Of the changed-only build under way: the parts as the last build left them, and the
    // adaptations the designer changed.
    TPartBoxes FKeptBoxes;
    std::set<const TBaseModel::TAdaptation*> FChanged;
    // Each adaptation's place in the order in which a full build searches the consoles.
    std::map<const TBaseModel::TAdaptation*, int> BuildOrder();
    void SearchAllWhenMostAreTouched();
    // The stored consoles as searched, read into the model for every adaptation; false where
    // the build file holds none that go with its results.
    bool ReloadSearchedResults();
    // The containers a rebuild restores for its kept adaptations.
    std::vector<TQvContainer*> KeptReloadContainers() const;
    // A stamp of the sections of the kept containers that Ini holds under Prefix.
    std::string ResultsStamp(TSysIniFile& Ini, const std::string& Prefix) const;
    struct TReloadContext {
        TSysIniFile& Ini;
        std::string FileName;
        TReloadMode Mode;
        bool BuildFile;
        bool LegacyTMS;
        // rmFixed: restores every adaptation's, not only the fixed ones'.
        bool EveryAdaptation;
        std::vector<std::string> FixedSections;
    };
    // Searched: the consoles as the last search left them.
    void ReloadResults(TReloadMode Mode, bool Searched, bool EveryAdaptation);
    static bool LaidPartKept(const TReloadContext& Ctx, const std::string& Name);
    // This model and its sub-models, in the order the build file numbers them.
    std::vector<TModelQv*> StoredModels();
    void SaveSearchedResults(TSysIniFile& Ini, const std::vector<TModelQv*>& Models);
    // KeepSearchedResults writes as a full build would, whichever adaptations are kept.
    bool FWritingSearched = false;
    std::vector<TQvContainer*> ReloadContainers() const;
    std::vector<std::string> ConsoleLinesOf(TQvAdaptation& A);
    void WriteContainer(TSysIniFile& Ini, const std::string& Section, TQvContainer& C, bool Fixed,
                        TStringList& ChangeLog);
    // A list section; a count beyond its entries raises eMinor naming the file.
    void ReadListSection(TSysIniFile& Ini, const std::string& Section, TStringList& L,
                         const std::string& FileName);
    void RestoreModel(TReloadContext& Ctx, const std::string& Prefix, TModelQv& Main);
    static bool PassesFilter(const TReloadContext& Ctx, const std::string& Section);
    void CheckDepth(const TReloadContext& Ctx, const std::string& Section, int Depth);
    void RestoreContainer(TReloadContext& Ctx, const std::string& Section, TQvContainer& C,
                          TModelQv& Main, int Depth);
    void RestoreAdaptation(TReloadContext& Ctx, const std::string& Section, TQvAdaptation& A,
                           TModelQv& Main, int Depth);
    void MatchChildren(TReloadContext& Ctx, const std::string& Section, TQvContainer& C, int Depth);
    // A clamp sheet whose configuration names a catalogue sheet becomes that sheet.
    static void ChangeClampSheets(TQvAdaptation& A, TSysIniFile& Cfg);
    // The bases and cables of a CNC base plate find their plate, bushings and cable again.
    void WireCncParts();
    void RestoreLegacyAdaptations(TReloadContext& Ctx, const std::string& Prefix);
    void AddSelection(TQvListe& L, TGetQvContainerSet GetAF);
    void ResetDesignValues();
    bool TryReadBaseValues(TSysIniFile& Ini);
    void ReadCnc(TSysIniFile& Ini);
    void ReadAnmerkungen(TSysIniFile& Ini);
    void ReadProperties(TSysIniFile& Ini, const std::string& FileName);
    // Frees the sub-models, then their designs.
    void DropSubModels();
    // Every adaptation of this design and of its frame designs.
    void ForEachAdaptation(const std::function<void(TBaseModel::TAdaptation&)>& F);
    void LoadSubDesigns();
    bool LoadSubDesign(TSubModelItem& Item);
    bool IsLoaded(const TSysProjectManager::TItem* Item);
};

// The freestyle builder's model: sorts an element tree it borrows into the standard
// containers, which hold the elements without owning them.
class TFreeStyleModel : public TModelCustom {
    QV_CLASS(TFreeStyleModel, TModelCustom)
public:
    TFreeStyleModel() : TModelCustom(false) {}
    ~TFreeStyleModel() override;
    TQvContainer* Basis() const { return FBasis; }
    void SetBasis(TQvContainer* V);

    void ValidateGroups() override;
    bool NoYMerging() const override { return false; }
    bool MasterGestuft() const override { return false; }
    bool ApplyProperties(TQvElement&) override { return true; }
    std::unique_ptr<TQvListe> CreateContainerList(TGetQvContainerSet GetAF) override;
    using TModelCustom::CreateContainerList;
    std::unique_ptr<TStringList> CreateFreestyleList();

private:
    TQvContainer* FBasis = nullptr;
};

void ModelQvInitialize();
void ModelQvFinalize();

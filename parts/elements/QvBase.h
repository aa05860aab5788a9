// The element base of the fixture model: every kit part, point, dock and container is a
// TQvElement with nominal dimensions, profile, article numbers, 64 tags, a placed collision
// volume, creation parameters, a project-file section and its information texts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OpenObject.h"
#include "QvUtils.h"
#include "QvVolume.h"
#include "SysClassMgr.h"
#include "SysCoordSystem3D.h"

class TSysIniFile;

// ---- Tags ------------------------------------------------------------------------------------

QV_ENUM(TQvTag, tgRahmen, tgSprosse, tgKonsole, tgTemp, tgPrivateLib, tgForceSaveForReload,
        tgFreeStyleChild, tgMarkOnOccupy, tgFlexArtNr, tgUnsichtbar, tgIsOccupied, tgFreigeben,
        tgLocal, tgPropertiesApplied, tgNoTransform, tgPSNormal, tgPSSpanner, tgNoCollision,
        tgExternal, tgMolecule, tgNoSubtree, tgNoYMerge, tgAssembly, tgNoWriteExpand, tgNoMerge,
        tgUseParentMakeCaption, tgNoWrite, tgNoVolume, tgDrawName, tgShouldHaveLayer,
        tgFixedDimensions, tgNoVerbinder, tgLocked, tgCreatedStackOffsSeq, tgGroup,
        tgHasBlockConnector, tgAdaBridgeMinus, tgAdaBridgePlus, tgHasCollision, tgHasError,
        tgNoListRecursion, tgFlip, tgWriteExplode, tgPersistentGroup, tgApplyFlexDataToCadOut,
        tgAppliedCPL, tgStackOrthoCompensation, tgDestroyed, tgUnlockOnDemand, tgExpandPropertyName,
        tgPropertyRootName, tgNoQem, tgNeedsRootArtNr, tgNoColorId, tgFlexBaseColor,
        tgTempIsSelected, tgTempLocked, tgTempUnlocked, tgTemp1, tgTemp2, tgTemp3,
        tgTempNoCollision, tgTempRecursionBlocker, tgDummy)

// 64 tags in one word, bit n for the tag of ordinal n; ordinals from 64 on are no tags.
struct TQvTagSet {
    std::uint64_t Bits = 0;

    TQvTagSet() = default;
    constexpr explicit TQvTagSet(std::uint64_t Value) : Bits(Value) {}
    TQvTagSet(std::initializer_list<TQvTag> Tags) {
        for (TQvTag T : Tags) {
            Include(T);
        }
    }
    static constexpr bool IsTag(int Ord) { return Ord >= 0 && Ord < 64; }
    bool Contains(TQvTag T) const { return IsTag(T) && (Bits >> T & 1u) != 0; }
    void Include(TQvTag T) {
        if (IsTag(T)) {
            Bits |= std::uint64_t{1} << T;
        }
    }
    void Exclude(TQvTag T) {
        if (IsTag(T)) {
            Bits &= ~(std::uint64_t{1} << T);
        }
    }
    bool Intersects(TQvTagSet S) const { return (Bits & S.Bits) != 0; }
    bool Empty() const { return Bits == 0; }
    TQvTagSet operator|(TQvTagSet S) const { return TQvTagSet(Bits | S.Bits); }
    bool operator==(const TQvTagSet&) const = default;

    // The names of the set tags in ordinal order, joined by "," without blanks.
    std::string ToText() const;
    // Reads that form back; false when a name is no tag (the known names are still taken).
    static bool TryFromText(std::string_view Text, TQvTagSet& Res);
};

// ---- Small types of the unit -----------------------------------------------------------------

using TLayer = std::uint8_t; // 0..9, 0 is no layer
QV_ENUM(TIndiCreateMode, icLoaded, icStandard, icFreeStyle)

// One profile byte per console level.
struct TKonsolenProfile {
    QV_NESTED_ENUM(TKonsolenProfile, TStufe, kpRahmen, kpAbRahmen, kpZwischen, kpZurAdaption,
                   kpAbAdaption)
    TQvProfile FProfiles[5] = {apNone, apNone, apNone, apNone, apNone};

    // kpRahmen to kpZurAdaption; kpAbAdaption stays.
    void Assign(TQvProfile Value);
    TQvProfile GetByStufe(int S) const;
    void SetByStufe(TStufe S, TQvProfile Value) { FProfiles[S] = Value; }
    // A positioning-kit profile on one of the levels from kpAbRahmen on.
    bool HasKolbrinProfile() const;
    bool operator==(const TKonsolenProfile&) const = default;
};
static_assert(sizeof(TKonsolenProfile) == 5);

// The colour identifier appended to article numbers ("1" for designs on a black base model).
std::string& ArtNrColorId();

// The direction colours that SetToAlignment marks elements with.
struct TQvDirectionColors {
    TBaseColor X, Y, Z, Neutral;
};
const TQvDirectionColors& QvDirectionColors();

// ---- The element -----------------------------------------------------------------------------

class TQvElement : public TOpenObjectOcc {
    QV_CLASS(TQvElement, TOpenObjectOcc)
public:
    QV_EXCEPTIONS(TQvElement);
    QV_NESTED_ENUM(TQvElement, TShowMode, smaShow, smaNoShow, smaConnectedNoShow)
    QV_NESTED_ENUM(TQvElement, TPropertiesAllowed, paNone, paNo, paYes)
    QV_NESTED_ENUM(TQvElement, TSelectedFromDialog, sdNone, sdMeasure, sdStrutUni1, sdStrutUni2)
    using TClass = const TRttiClass*;
    // The transform a LocalCenterTransform applies in the element's own frame.
    using TTransMethod = std::function<void()>;
    // Element lists that never own their items.
    class TListX : public std::vector<TQvElement*> {};
    class TObjectListX : public TListX {};

    // ---- Construction (Init runs in each) ----
    TQvElement();
    TQvElement(const std::string& Name, TQvProfile Profil, bool Persistent = true);
    ~TQvElement() override;

    // The virtual constructors: a new element of class Cls (a TQvElement or descendant).
    static std::unique_ptr<TQvElement> CreateLWH(TClass Cls, const std::string& Name,
                                                 TQvProfile Profil, double L, double B, double H);
    static std::unique_ptr<TQvElement> CreateXYSym(TClass Cls, const std::string& Name,
                                                   TQvProfile Profil, double L, double B, double H);
    // Current profile kept; only the normal detail level is made separately.
    static std::unique_ptr<TQvElement> CreateXYSym(TClass Cls, const std::string& Name, double L,
                                                   double B, double H);
    static std::unique_ptr<TQvElement> CreateXYZSym(TClass Cls, const std::string& Name, double L,
                                                    double B, double H);
    static std::unique_ptr<TQvElement> CreateLWHExternal(TClass Cls, const std::string& Name,
                                                         double L, double B, double H);
    // A copy of Src of Src's class under a new creation id.
    static std::unique_ptr<TQvElement> Clone(const TQvElement& Src, const std::string& Name = "");
    // Created from a parameter text; the element is freed when its reader raises.
    static std::unique_ptr<TQvElement> CreateByParam(TClass Cls, const std::string& CParam);
    // By class name through the class registry; null for a name that names no element class.
    static std::unique_ptr<TQvElement> CreateByClassName(std::string_view ClassName,
                                                         const std::string& CParam);
    template <class T> static std::unique_ptr<T> CreateByParamOf(const std::string& CParam) {
        return std::unique_ptr<T>(
            static_cast<T*>(CreateByParam(T::StaticClass(), CParam).release()));
    }
    template <class T>
    static std::unique_ptr<T> CreateLWHOf(const std::string& Name, TQvProfile Profil, double L,
                                          double B, double H) {
        return std::unique_ptr<T>(
            static_cast<T*>(CreateLWH(T::StaticClass(), Name, Profil, L, B, H).release()));
    }

    // ---- Initialisers ----
    void Init(const std::string& Name, TQvProfile Profil, bool Persistent);
    void InitProfil(TQvProfile Profil);
    virtual void InitLWH(const std::string& Name, TQvProfile Profil, double L, double B, double H);
    void InitLWH(const std::string& Name, double L, double B, double H) {
        InitLWH(Name, apNone, L, B, H);
    }
    void InitLWHFmt(std::string_view NameFmt, TVarRecs Args, TQvProfile Profil, double L, double B,
                    double H) {
        InitLWH(SafeFormat(NameFmt, Args), Profil, L, B, H);
    }
    void InitXYSym(const std::string& Name, TQvProfile Profil, double L, double B, double H);
    void InitXYSym(const std::string& Name, TQvProfile Profil, double L, double B, double Hei1,
                   double Hei2);
    void InitFlexDim(const std::string& Name, TQvProfile Profil, const TVector3D& C,
                     const TVector3D& D);
    void InitFlexDim(const std::string& Name, TQvProfile Profil, double CX, double CY, double CZ,
                     double DX, double DY, double DZ) {
        InitFlexDim(Name, Profil, TVector3D{CX, CY, CZ}, TVector3D{DX, DY, DZ});
    }
    void InitFlexDataUni(const std::string& FlexKey, const std::string& FlexName,
                         const std::string& BaseParams, const std::string& IndiParams);
    void InitFlexDataViaBaseArtNr(double Bottom, double Top);

    // ---- Dimensions and volume ----
    double Len() const { return FLen; }
    double Wid() const { return FWid; }
    double Hei() const { return FHei; }
    void SetLen(double Value);
    void SetWid(double Value);
    void SetHei(double Value);
    void SetLWH(double L, double B, double H);
    void AssignDimensionsFrom(const TQvElement& Src);
    void SetBoxLWH(double L, double B, double H);
    virtual void ChangeLWH(double L, double B, double H);
    void ChangeLength(double L) { ChangeLWH(L, FWid, FHei); }
    void ChangeWidth(double B) { ChangeLWH(FLen, B, FHei); }
    void ChangeHeight(double H) { ChangeLWH(FLen, FWid, H); }
    void AddLocalBox(double CX, double CY, double CZ, double DX, double DY, double DZ);
    void AddLocalBox(const TVector3D& C, const TVector3D& D) {
        AddLocalBox(C[0], C[1], C[2], D[0], D[1], D[2]);
    }
    void AddLocalPnt(double X, double Y, double Z) { AddLocalBox(X, Y, Z, X, Y, Z); }
    void AddLocalPnt(const TVector3D& V) { AddLocalPnt(V[0], V[1], V[2]); }
    void AddLocalOrigin() { AddLocalPnt(0, 0, 0); }
    void ResetVolume();
    void CreateVolumeList();
    TQvVolumeItem* AddNewVolumeItem();
    TQvVolumeItem::TObjectList& VolumeList() const;
    TQvVolumeItem& FirstVolumeItem() const;
    virtual void InvalidateVolume();
    // The extents of the first volume item's local box multiplied (the same for every
    // axis-parallel placement, and unchanged when the part is turned).
    virtual double Volumen();
    double Gewicht();
    void SetGewicht(double Value);
    double Dichte() const { return FDichte; }
    void SetDichte(double Value) { FDichte = Value; }
    // "X=a..b Y=a..b Z=a..b" of the global box, made on first read.
    const std::string& VolInfo();

    // ---- Article numbers and names ----
    const std::string& BaseArtNr() const { return FBaseArtNr; }
    void SetBaseArtNr(const std::string& Value);
    const std::string& RootArtNr() const { return FRootArtNr; }
    TSubArtNrState SubArtNrState() const { return FSubArtNrState; }
    void SetRootArtNr(const std::string& Value, TSubArtNrState State);
    std::string ArtNr() const { return GetArtNr(); }
    std::string ArtNrDb() const { return GetArtNrDb(); }
    std::string Caption() const { return GetCaption(); }
    std::string DimStr() const;
    std::string ArtNrOrDimStr() const;
    std::string PropertyName() const;
    bool PropertiesAllowed() const;
    void SetPropertiesAllowed(bool Value) { FPropertiesAllowed = Value ? paYes : paNo; }
    const std::string& WrlName() const { return FWrlName; }
    void SetWrlName(const std::string& Value);
    const std::string& XmlName() const { return FXmlName; }
    void SetXmlName(const std::string& Value) { FXmlName = Value; }
    const std::string& CatiaGroupName() const { return FCatiaGroupName; }
    void SetCatiaGroupName(const std::string& Value) { FCatiaGroupName = Value; }
    const std::string& CreatedBy() const { return FCreatedBy; }
    void SetCreatedBy(const std::string& Value) { FCreatedBy = Value; }
    const std::string& OrgCatiaSeq() const { return FOrgCatiaSeq; }
    void SetOrgCatiaSeq(const std::string& Value) { FOrgCatiaSeq = Value; }
    const std::string& ExternalName() const { return FExternalName; }
    void SetExternalName(const std::string& Value) { FExternalName = Value; }
    const std::string& ExternalSource() const { return FExternalSource; }
    void SetExternalSource(const std::string& Value) { FExternalSource = Value; }

    // ---- Profile, state, tree ----
    TQvProfile Profil() const { return FProfil; }
    double RasterMass() const { return FRasterMass; }
    TKonsolenProfile::TStufe KStufe() const { return FKStufe; }
    void SetKStufe(TKonsolenProfile::TStufe Value) { FKStufe = Value; }
    TShowMode ShowMode() const { return FShowMode; }
    virtual void SetShowMode(TShowMode Value) { FShowMode = Value; }
    TLayer xLayer() const { return FLayer; }
    virtual void SetxLayer(TLayer Value);
    TColor xxIndiColor() const { return FIndiColor; }
    void SetxxIndiColor(TColor Value);
    std::int16_t SelectedLevel() const { return FSelected; }
    bool Selected() const { return FSelected > 0; }
    void SetSelected(bool Value) { FSelected = Value ? 1 : 0; }
    std::int32_t IdQVX() const { return FIdQVX; }
    std::int16_t GroupType() const { return FGroupType; }
    std::int32_t GroupCount() const { return FGroupCount; }
    void SetGroupCount(std::int32_t Value) { FGroupCount = Value; }
    const std::string& CParam() const { return FCParam; }
    // "Name#IdCreate"; the plain field while a section is written.
    std::string SectionName() const;
    void SetSectionName(const std::string& Value) { FSectionName = Value; }

    TQvElement* Parent() const { return FParent; }
    void SetParent(TQvElement* Value) { FParent = Value; }
    // The outermost ancestor-or-self tagged tgMolecule, else the element itself.
    TQvElement* FirstTreeParent();
    TQvElement* RootParent();
    bool IsAncestorOf(const TQvElement* E) const;
    bool IsDescendantOf(const TQvElement* E) const { return E && E->IsAncestorOf(this); }
    bool BelongsTo(const TQvElement* E) const { return IsDescendantOf(E); }
    // The container hooks; the container kinds override them.
    virtual bool IsContainer() const { return false; }
    virtual bool IsDummy() const { return false; }
    virtual int ChildCount() const { return 0; }
    virtual TQvElement* Child(int Index) const { return nullptr; }

    // ---- Tags ----
    TQvTagSet Tags() const { return FTags; }
    bool Tagged(TQvTag T) const { return FTags.Contains(T); }
    bool Tagged(TQvTagSet S) const { return FTags.Intersects(S); }
    void SetTag(TQvTag T, bool Value);
    void SetTag(TQvTag T) { SetTag(T, true); }
    void ClrTag(TQvTag T) { SetTag(T, false); }
    void SetTagRecursive(TQvTag T);
    void SetTags(TQvTagSet S) { FTags = FTags | S; }
    void AssignTags(TQvTagSet S) { FTags = S; }

    // ---- Placement (QvBase.Placement.cpp) ----
    using TOpenObject::Move;
    using TOpenObject::Position;
    using TOpenObject::Transform;
    void Transform(const TMatrix& M) override;
    void Transform(const TMatrix4D& M) { Transform(M.FTM); }
    void Reset() override;
    void Reset(const TMatrix& M);
    void Reset(std::string_view TMS);
    void BasicReset() { TQvElement::Reset(); }
    void SX();
    void SY();
    void SZ();
    void RX(double Deg);
    void RY(double Deg);
    void RZ(double Deg);
    void RX90();
    void RX180();
    void RX270();
    void RY90();
    void RY180();
    void RY270();
    void RZ90();
    void RZ180();
    void RZ270();
    void LocalCenterTransform(const TMatrix& M, double CX, double CY, double CZ);
    void LocalCenterTransform(const TMatrix& M);
    void LocalCenterTransform(const TTransMethod& Method, double CX, double CY, double CZ);
    void LocalCenterTransform(const TTransMethod& Method);
    void LocalRZ90();
    void LocalRZ180();
    void LocalRZ270();
    void LocalRX180();
    void LocalRZ(double Deg);
    void LocalMove(const TVector3D& V);
    void LocalMove(double X, double Y, double Z) { LocalMove(TVector3D{X, Y, Z}); }
    void LocalTX(double V) { LocalMove(V, 0, 0); }
    void LocalTY(double V) { LocalMove(0, V, 0); }
    void LocalTZ(double V) { LocalMove(0, 0, V); }
    void TXYZ(double X, double Y, double Z) { Move(X, Y, Z); }
    void TX(double V) { Move(V, 0, 0); }
    void TY(double V) { Move(0, V, 0); }
    void TZ(double V) { Move(0, 0, V); }
    // By N along A's axis (-N for a minus alignment); no axis moves nothing.
    void Move(double N, TQvAlign A);
    void MoveTo(double N, TQvAlign A);
    virtual void MoveTo(double X, double Y, double Z);
    void MoveTo(const TVector3D& V) { MoveTo(V[0], V[1], V[2]); }
    void MoveTo(TQvElement& E);
    void CenterTo(TQvElement& E);
    virtual void Connect(TQvElement& E, TQvAlign A, TConnect Mode);
    virtual void FlipLocalX();
    void SetToAlignment(TQvAlign A, bool NewColor);
    TQvAlign BestAlign();
    std::string CreateSideAlignedTMS(TQvAlign A, bool Quer, double RZ, double TX, double TY);
    double RoundRaster(double N, TQvAlign A, int Sign);
    TVector3D RoundRaster3D(const TVector3D& P);

    // The global box of the first volume item: origin and offsets.
    double XX();
    double YY();
    double ZZ();
    TVector3D VV();
    double CX();
    double CY();
    double CZ();
    double DX();
    double DY();
    double DZ();
    double NMinus(TQvAlign A);
    double NPlus(TQvAlign A);
    void NMinusPlus(TQvAlign A, double& MM, double& PP);
    double Position(TQvAlign A);
    TVector3D PositionVector();
    double Length(TQvAlign A);
    TVector3D LengthVector();
    double NMitte(TQvAlign A);
    double NValue(TQvAlign A);
    virtual double RNMinus(TQvAlign A) { return NMinus(A); }
    virtual double RNPlus(TQvAlign A) { return NPlus(A); }
    double QLength() const;
    TVector3D Direction() const;
    const TVector3D& Normale();
    TQvAlign Align() { return GetAlign(); }
    TVector3D MinVector();
    TVector3D MaxVector();
    double CenterX();
    double CenterY();
    double CenterZ();
    void Center(double& X, double& Y, double& Z);
    TVector3D Center();
    double Center(TQvAlign A);

    TOrientation Orientation(TQvElement& E, TQvAlign A);
    virtual double QDistance(TQvElement& E, TQvAlign A);
    virtual double RDistance(TQvElement& E, TQvAlign A);
    virtual double OuterDistance(TQvElement& E, TQvAlign A);
    virtual double InnerDistance(TQvElement& E, TQvAlign A);
    double InnerDistanceVolume(TQvElement& E);
    double EdgeDistance(TQvElement& E, TQvAlign A);
    bool IsInside(const TVector3D& P);
    bool Connection(TQvElement& E, bool ConnectDummies);
    TQvAlign ConnectionSide(TQvElement& E);

    std::string TransformSeq() const { return TMS(); }
    TMatrix UnMirroredTM();
    virtual TMatrix QvxToCatiaTM();
    TMatrix CatiaTM();

    // Stacking data.
    const TVector3D& StackPlus() const { return FStackPlus; }
    void SetStackPlus(const TVector3D& V) { FStackPlus = V; }
    const TVector3D& StackMinus() const { return FStackMinus; }
    void SetStackMinus(const TVector3D& V) { FStackMinus = V; }
    const TVector3D& StackRotate() const { return FStackRotate; }
    void SetStackRotate(const TVector3D& V) { FStackRotate = V; }
    const std::string& StackOffsSeq() const { return FStackOffsSeq; }
    void SetStackOffsSeq(const std::string& V) { FStackOffsSeq = V; }
    TQvElement* StackRef() const { return FStackRef; }
    void SetStackRef(TQvElement* E) { FStackRef = E; }
    std::int32_t StackRefIndex() const { return FStackRefIndex; }
    void SetStackRefIndex(std::int32_t V) { FStackRefIndex = V; }
    TQvElement* TopStackRef();
    TMatrix StackOffs() { return GetStackOffs(); }
    TMatrix DynamicStackOffs() { return GetDynamicStackOffs(); }
    TMatrix StackTM() { return GetStackTM(); }
    TMatrix FinallyStackTM();
    bool IsStackAncestorOf(const TQvElement* E) const;
    bool IsStackDescendantOf(const TQvElement* E) const { return E && E->IsStackAncestorOf(this); }

    // ---- Creation parameters (QvBase.Params.cpp) ----
    void AfterCreateByParam();
    std::string GetParamStr(const std::string& Key, const std::string& Default = "") const;
    double GetParamFloat(const std::string& Key, double Default) const;
    int GetParamInt(const std::string& Key, int Default) const;
    bool GetParamBool(const std::string& Key, bool Default) const;
    TQvProfile GetParamProfilByKey(const std::string& Key) const;
    TQvProfile GetParamProfil() const { return GetParamProfilByKey("Profil="); }
    double GetParamRastermass() const;
    TQvAlign GetParamAlign(const std::string& Key) const;
    std::string GetAdditionalQvParams() { return OnGetAdditionalQvParams(); }
    void ExecuteAdditionalQvParams(const std::string& CParam);
    std::string GetAdditionalICParams() { return OnGetAdditionalICParams(); }
    void GetKolbrinSetStripParams(TQvElement& Pin, TStringList& ResSL);
    // Class name, "tag id color", the transformation sequence and the parameters, by "|".
    std::string SaveToString();
    virtual void AfterLoadFromStrings(TIndiCreateMode Mode) {}

    // ---- Project file (QvBase.Write.cpp) ----
    virtual void WriteQVX(TSysIniFile& File, int& N);
    void WriteTyp(TSysIniFile& File, const std::string& Typ);
    void WriteTypLBH(TSysIniFile& File, const std::string& Typ);
    // The number a layer got when it was first written in this run; 0 for none yet.
    static int LayerNumberOf(TLayer Layer);

    // ---- Information texts (QvBase.Info.cpp) ----
    virtual std::string PositionInfo();
    virtual std::string StatusInfo();
    std::string StatusInfoText(bool Developer);
    virtual std::string TreeInfo();
    std::string TreeInfoText(bool Developer);
    std::string TreeAndStatusInfo();
    virtual std::string PartListInfo();
    std::string ClassInfo() const;
    std::string ShortDirHeiStr();
    virtual double Profilweite() const;
    virtual int NRaster() const;
    void CloneMutant(TQvElement& E);
    // The strut docks of parts that carry struts; the list owns none of them.
    std::unique_ptr<TObjectListX> CreateStrebdocks();

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void SetColor(const TBaseColor& Value) override;
    const TBaseColor& GetColor() const override;
    bool GetUsePrivateCaptionObj() const override { return GetCaption() != GetArtNr(); }
    void DoInvalidate() override;
    void DoMakeValid() override;
    std::string GetRefName() const override;

    virtual std::string GetArtNrDb() const { return FBaseArtNr; }
    virtual std::string GetArtNr() const;
    virtual std::string GetCaption() const { return ArtNrOrDimStr(); }
    virtual TQvAlign GetAlign();
    virtual void LocalBoxChanged() {}
    virtual TMatrix GetStackOffs();
    virtual TMatrix GetDynamicStackOffs() { return IdentityMatrix; }
    virtual TMatrix GetStackTM();
    virtual std::string OnSaveToString() { return FCParam; }

    // The readers of the creation parameters and their error hooks.
    virtual void OnCreateByParam();
    virtual void OnCreateByParamError() {}
    virtual void OnAfterCreateByParam() {}
    virtual void OnAfterCreateByParamError() {}
    virtual std::string OnGetAdditionalQvParams();
    virtual void OnExecuteAdditionalQvParams() {}
    virtual std::string OnGetAdditionalICParams() { return {}; }
    virtual void OnGetKolbrinSetStripParams(TStringList& ResSL, const TCoordSystem3D& CS) {}
    virtual void MakeFrameDests() {}
    virtual void MakeStrebdocks(TObjectListX& List) {}
    virtual void DoWrite(TSysIniFile& File) {}

    void SetGroupType(std::int16_t Value) { FGroupType = Value; }

private:
    struct TBaseParams;
    void ReadCParam(const std::string& CParam);
    void InitByBaseParams(TBaseParams& Q);
    void InitByPar(TBaseParams& Q);
    void ApplyStackKeys();
    void LogBaseParams(const TBaseParams& Q);
    void ResetFirstVolumeItem();
    void WriteSectionKeys(TSysIniFile& File);
    void WriteCatiaKeys(TSysIniFile& File, const std::string& Sect);
    bool AxisOf(TQvAlign A, int& Axis) const;

    std::string FVolInfo;
    double FLen = 0, FWid = 0, FHei = 0;
    std::string FBaseArtNr;
    std::string FRootArtNr;
    TSubArtNrState FSubArtNrState = subNone;
    std::unique_ptr<TQvVolumeItem::TObjectList> FVolumeList;
    std::string FWrlName;
    std::string FXmlName;
    std::string FCatiaGroupName;
    TShowMode FShowMode = smaShow;
    TQvProfile FProfil = apNone;
    double FRasterMass = 0;
    std::string FCParam;
    std::string FCreatedBy;
    TPropertiesAllowed FPropertiesAllowed = paNone;
    std::int16_t FSelected = 0;
    TSelectedFromDialog FSelectedFromDialog = sdNone;
    TColor FIndiColor = 0;
    std::int32_t FIdQVX = 0;
    TLayer FLayer = 0;
    TKonsolenProfile::TStufe FKStufe = TKonsolenProfile::kpRahmen;
    std::string FOrgCatiaSeq;
    TQvAlign FAlign = alNone;
    TVector3D FNormale = ZeroVector3D;
    TQvElement* FParent = nullptr;
    TQvTagSet FTags;
    double FGewicht = 0;
    double FDichte = 0.0027;
    std::string FSectionName;
    TQvElement* FStackRef = nullptr;
    std::int32_t FStackRefIndex = 0;
    std::string FStackOffsSeq;
    TVector3D FStackPlus = ZeroVector3D;
    TVector3D FStackMinus = ZeroVector3D;
    TVector3D FStackRotate = ZeroVector3D;
    std::string FExternalName;
    std::string FExternalSource;
    std::int16_t FGroupType = 0;
    std::int32_t FGroupCount = 0;
};

// ---- Element lists ---------------------------------------------------------------------------

// Elements of class T collected from a tree; the list never owns them.
template <class T> class TQvList : public std::vector<T*> {
public:
    using TCondition = std::function<bool(T*)>;

    void AddFrom(const TQvElement& Container, bool Recursive) {
        AddFrom(Container, TCondition([](T*) { return true; }), Recursive);
    }
    // Depth first: a nested container comes before its children.
    void AddFrom(const TQvElement& Container, const TCondition& Condition, bool Recursive) {
        for (int i = 0; i < Container.ChildCount(); ++i) {
            TQvElement* c = Container.Child(i);
            if (!c) {
                continue;
            }
            if (T* t = dynamic_cast<T*>(c); t && Condition(t)) {
                this->push_back(t);
            }
            if (Recursive && c->IsContainer()) {
                AddFrom(*c, Condition, Recursive);
            }
        }
    }
    void AddFrom(const TQvElement& Container, const TRttiClass* Cls, bool Recursive) {
        AddFrom(Container, TCondition([Cls](T* e) { return e->InheritsFrom(Cls); }), Recursive);
    }
    void AssignFrom(const TQvElement& Container, bool Recursive) {
        this->clear();
        AddFrom(Container, Recursive);
    }
    template <class... A>
    static std::unique_ptr<TQvList> CreateFrom(const TQvElement& Container, A&&... Args) {
        auto l = std::make_unique<TQvList>();
        l->AddFrom(Container, std::forward<A>(Args)...);
        return l;
    }
    // By the sort keys, without regard to case.
    void Sort();
};

// Elements compared by their sort keys without regard to case.
bool QvSortKeyLess(const TOpenObject* A, const TOpenObject* B);

template <class T> void TQvList<T>::Sort() {
    std::stable_sort(this->begin(), this->end(), [](T* a, T* b) { return QvSortKeyLess(a, b); });
}

// ---- The element locker ----------------------------------------------------------------------

// Registered objects must not change while the locker is locked; its checks assert only when
// forced.
template <class T> class TSysLocker {
public:
    QV_EXCEPTIONS(TSysLocker);
    bool Locked() const { return FLocked; }
    bool ForceAssertion() const { return FForceAssertion; }
    void SetForceAssertion(bool Value) { FForceAssertion = Value; }
    void Lock() {
        Check(!FLocked, "TSysLocker.Lock: already locked");
        FLocked = true;
    }
    void Unlock() {
        Check(FLocked, "TSysLocker.Unlock: not locked");
        FLocked = false;
    }
    // Ignored while locked; a second registration raises.
    void Add(const T* Obj) {
        if (FLocked) {
            return;
        }
        if (!FDict.emplace(Obj, 0).second) {
            throw eSevere("TSysLocker.Add: Duplicates not allowed");
        }
    }
    bool IsRegistered(const T* Obj) const { return FDict.count(Obj) != 0; }
    void CheckNotLocked(const T* Obj) const {
        if (IsRegistered(Obj)) {
            Check(!FLocked, "TSysLocker.CheckNotLocked: locked");
        }
    }
    void Remove(const T* Obj) {
        if (IsRegistered(Obj)) {
            Check(!FLocked, "TSysLocker.Remove: locked");
            FDict.erase(Obj);
        }
    }

private:
    void Check(bool Cond, const char* Msg) const {
        if (FForceAssertion) {
            QV_ASSERT_MSG(Cond, Msg);
        }
    }
    std::map<const T*, int> FDict;
    bool FLocked = false;
    bool FForceAssertion = false;
};

// The program-wide element locker, made on first request, freed at the unit's end.
TSysLocker<TQvElement>& ElementLocker();

void QvBaseInitialize();
void QvBaseFinalize();

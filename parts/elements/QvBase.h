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

#include "OpenBinary.h"
#include "OpenObject.h"
#include "QvUtils.h"
#include "QvVolume.h"
#include "SysClassMgr.h"
#include "SysCoordSystem3D.h"
#include "SysMath.h"

class TSysIniFile;
class TQvContainer;
class TQvDockList;
class TSysVRML;
class TValueItems;

// The handlers of the model exports above this library (STL, IGES): the placement of the next
// item and the item, a library entry written under its name.
class TQvExportItemHandler {
public:
    virtual ~TQvExportItemHandler() = default;
    virtual void SetTM(const TMatrix& TM) = 0;
    virtual void CallItem(const std::string& Name, TOpenBinaryLibEntry* Entry) = 0;
};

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

// ---- Pick items (QvBase.Pick.cpp) ------------------------------------------------------------

// One feature of an element for measuring and snapping, in the element's local frame with the
// element's TM of the moment it was made.
class TLocalPickItem : public TObject {
    QV_CLASS(TLocalPickItem, TObject)
public:
    QV_NESTED_ENUM(TLocalPickItem, TColorGroup, cgNone, cgBlue, cgGreen, cgYellow, cgRed, cgGray)
    TLocalPickItem(TObject* Parent, int Idx, const TMatrix& TM)
        : FParent(Parent), FIdx(Idx), FTM(TM) {}
    TObject* Parent() const { return FParent; }
    TPickObjectResultGroup Kind() const { return FKind; }
    int Idx() const { return FIdx; }
    const TMatrix& TM() const { return FTM; }
    TColorGroup ColorGroup() const { return FColorGroup; }
    void SetColorGroup(TColorGroup Value) { FColorGroup = Value; }
    std::string AsString() const { return GetAsString(); }
    // Items are never made from text: an assertion.
    void SetAsString(const std::string& Value) { DoSetAsString(Value); }

protected:
    virtual std::string GetAsString() const = 0;
    virtual void DoSetAsString(const std::string& Value);
    TObject* FParent;
    TPickObjectResultGroup FKind = prNone;
    TColorGroup FColorGroup = cgNone;
    int FIdx;
    TMatrix FTM;
};

// An owning list of pick items.
template <class T> class TLocalPickItems {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    T& operator[](int I) const { return *FItems.at(static_cast<std::size_t>(I)); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }
    T& Append(std::unique_ptr<T> Item) {
        FItems.push_back(std::move(Item));
        return *FItems.back();
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// Corners and points: the element's box and TM, and the raster for AddRasterpunkte.
template <class T> class TLocalPickList : public TLocalPickItems<T> {
public:
    TLocalPickList(TObject* Obj, double Len, double Wid, double Hei, const TMatrix& TM)
        : FObj(Obj), FLen(Len), FWid(Wid), FHei(Hei), FTM(TM) {}
    void SetOffsets(double XOffs, double YOffs, double ZOffs, double XDist, double YDist,
                    double ZDist) {
        FXOffs = XOffs;
        FYOffs = YOffs;
        FZOffs = ZOffs;
        FXDist = XDist;
        FYDist = YDist;
        FZDist = ZDist;
    }
    TObject* Obj() const { return FObj; }
    double Len() const { return FLen; }
    double Wid() const { return FWid; }
    double Hei() const { return FHei; }
    const TMatrix& TM() const { return FTM; }
    double XOffs() const { return FXOffs; }
    double YOffs() const { return FYOffs; }
    double ZOffs() const { return FZOffs; }
    double XDist() const { return FXDist; }
    double YDist() const { return FYDist; }
    double ZDist() const { return FZDist; }
    TLocalPickItem::TColorGroup AddColorGroup() const { return FAddColorGroup; }
    void SetAddColorGroup(TLocalPickItem::TColorGroup Value) { FAddColorGroup = Value; }

protected:
    TObject* FObj;
    double FLen, FWid, FHei;
    TMatrix FTM;
    double FXOffs = 0, FYOffs = 0, FZOffs = 0;
    double FXDist = 0, FYDist = 0, FZDist = 0;
    TLocalPickItem::TColorGroup FAddColorGroup = TLocalPickItem::cgNone;
    double BX = 0, BY = 0, BZ = 0;
};

class TLocalPickCorner : public TLocalPickItem {
    QV_CLASS(TLocalPickCorner, TLocalPickItem)
public:
    class TList;
    TLocalPickCorner(TObject* Parent, int Idx, const TMatrix& TM);
    void Initialize(const TVector3D& P) { FP = P; }
    const TVector3D& P() const { return FP; }

protected:
    std::string GetAsString() const override;
    TVector3D FP = ZeroVector3D;
};

class TLocalPickCorner::TList : public TLocalPickList<TLocalPickCorner> {
public:
    using TLocalPickList::TLocalPickList;
    TLocalPickCorner& CreatePickCorner(const TVector3D& P);
    TLocalPickCorner& CreatePickCorner(double X, double Y, double Z) {
        return CreatePickCorner(TVector3D{X, Y, Z});
    }
};

class TLocalPickPoint : public TLocalPickItem {
    QV_CLASS(TLocalPickPoint, TLocalPickItem)
public:
    class TList;
    TLocalPickPoint(TObject* Parent, int Idx, const TMatrix& TM);
    void Initialize(const TVector3D& P, const TVector3D& N, const TVector3D& T) {
        FP = P;
        FN = N;
        FT = T;
    }
    const TVector3D& P() const { return FP; }
    const TVector3D& N() const { return FN; }
    const TVector3D& T() const { return FT; }

protected:
    std::string GetAsString() const override;
    TVector3D FP = ZeroVector3D, FN = ZeroVector3D, FT = ZeroVector3D;
};

class TLocalPickPoint::TList : public TLocalPickList<TLocalPickPoint> {
public:
    using TLocalPickList::TLocalPickList;
    // A zero normal is an assertion.
    TLocalPickPoint& CreatePickPoint(const TVector3D& P, const TVector3D& N,
                                     const TVector3D& T = ZeroVector3D);
    // Points on a raster over one side of the box; no side adds nothing.
    void AddRasterpunkte(TQvAlign A);

private:
    void GetAxisRaster(int Axis, double& Start, double& Step, double& Last) const;
};

class TLocalPickEdge : public TLocalPickItem {
    QV_CLASS(TLocalPickEdge, TLocalPickItem)
public:
    using TList = TLocalPickItems<TLocalPickEdge>;
    TLocalPickEdge(TObject* Parent, int Idx, const TMatrix& TM);
    void Initialize(const TVector3D& P, const TVector3D& Q) {
        FP = P;
        FQ = Q;
    }
    const TVector3D& P() const { return FP; }
    const TVector3D& Q() const { return FQ; }

protected:
    std::string GetAsString() const override;
    TVector3D FP = ZeroVector3D, FQ = ZeroVector3D;
};

class TLocalPickFace : public TLocalPickItem {
    QV_CLASS(TLocalPickFace, TLocalPickItem)
public:
    using TList = TLocalPickItems<TLocalPickFace>;
    TLocalPickFace(TObject* Parent, int Idx, const TMatrix& TM);
    void Initialize(const TVector3D& Dir, const std::vector<TVector3D>& Arr) {
        FDir = Dir;
        FArr = Arr;
    }
    const TVector3D& Dir() const { return FDir; }
    const std::vector<TVector3D>& Arr() const { return FArr; }

protected:
    std::string GetAsString() const override;
    TVector3D FDir = ZeroVector3D;
    std::vector<TVector3D> FArr;
};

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
    // Element lists that never own their items, with the list operations of the element
    // lists (QvBase.Lists.cpp).
    class TListX : public std::vector<TQvElement*> {
    public:
        virtual ~TListX() = default;
        bool OwnsObjects() const { return FOwnsObjects; }
        // Removes every element tagged tgFreigeben, back to front; an owning list frees them.
        void CleanUp();
        // By the sort keys, without regard to case.
        void Sort();
        // The leaves below Root that collide with Source; Source and elements tagged
        // tgNoCollision or tgTempNoCollision are skipped, a skipped container with its subtree.
        static std::unique_ptr<TListX> CreateCollisionList(TQvElement& Source, TQvElement& Root);
        // The leaves below Root that take part in collision tests, by the same skip rule.
        static std::unique_ptr<TListX> PrepareCollisionList(TQvElement& Root);
        // The element whose centre is nearest to P, the first of equal distances; null for an
        // empty list.
        TQvElement* FindNearest(const TVector3D& P) const;

    protected:
        bool FOwnsObjects = false;
    };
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
    // Loads the external draw file (QvBase.Exports.cpp).
    void SetExternalName(const std::string& Value);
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
    void SetSelected(bool Value) { SetSelectedInt(Value ? 1 : 0, false); }
    std::int32_t IdQVX() const { return FIdQVX; }
    std::int16_t GroupType() const { return FGroupType; }
    std::int32_t GroupCount() const { return FGroupCount; }
    void SetGroupCount(std::int32_t Value) { FGroupCount = Value; }
    const std::string& CParam() const { return FCParam; }
    // "Name#IdCreate", also while the element is written (see QvWriteSection).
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

    // ---- Collision tests (QvBase.Collision.cpp) ----
    // The tests validate both elements lazily, which places their volume items: callers that
    // test from several threads validate the elements first. They read the program-wide
    // EpsOrientation and the deep-check callbacks of TQvVolumeItem.
    // The own volume items of both, or the contact test of an element tagged tgNoVolume.
    static bool VolumeCollisionIn(TQvElement& E1, TQvElement& E2);
    // Expanded into the descendants of containers.
    static bool VolumeCollisionEx(TQvElement& E1, TQvElement& E2);
    // A container's own volume (its hull) filters first, then its parts are tested.
    static bool VolumeCollision(TQvElement* E1, TQvElement* E2);
    // Triangles of every volume item of both trees, without early exit.
    static bool DeepVolumeCollision(TQvElement* E1, TQvElement* E2);
    virtual bool CollidesWith(TQvElement* E) { return VolumeCollision(this, E); }
    bool Collision(TQvElement* E) { return E && VolumeCollision(this, E); }
    // The first element of the tree E that collides with this one; molecules as a whole.
    bool FirstCollision(TQvElement* E, TQvElement*& CE);
    // The same down to the leaves of molecules.
    bool FirstCollisionDetailed(TQvElement* E, TQvElement*& CE);
    // The volume items of the element or of all descendants of a container, in child order;
    // dummies and elements tagged tgNoCollision add none. The list owns none of them.
    std::unique_ptr<std::vector<TQvVolumeItem*>> CreateDeepVolumeList(bool MakeValid);

    // ---- Element utilities (QvBase.Lists.cpp) ----
    // The parent as a container; a parent of another class raises the class-cast error.
    TQvContainer* ParentContainer() const;
    // Deletes (frees) the element from its parent container and returns its index; -1 and
    // nothing deleted without a container parent.
    int DeleteFromOwner();
    // Tags the element tgHasError and sends the message to the builder log.
    void SetAndLogError(const std::string& Msg);
    void SetAndLogArtNrError() { SetAndLogError("keine passende ArtNr gefunden"); }
    // FromElement's placement relative to ToElement as a transformation sequence.
    static std::string CreateDiffSeq(const TQvElement& FromElement, const TQvElement& ToElement);

    // ---- Exports and database texts (QvBase.Exports.cpp) ----
    // Each writes nothing for an element tagged tgUnsichtbar, without a library entry or not
    // visible by the global show mode; a container without an entry of its own writes its
    // children.
    virtual void SaveToVRMLProto(TSysVRML& VRML);
    virtual void SaveToVRMLDirect(TSysVRML& VRML);
    virtual void SaveToSTL(TQvExportItemHandler& STL);
    virtual void SaveToIGES(TQvExportItemHandler& IGES);
    void SaveToPointStat(TOpenPointStatHandler& PS) override;
    // The Windows colour of the element's faces, with its individual colour.
    TColor FaceWinColor() const;
    virtual std::string DBBezeichnung() const { return ClassName(); }
    // "HxBxL", for example 20x50x100.
    virtual std::string DBDimensionen() const;
    // The first volume item's local box is square across Z.
    bool ZQuadratisch() const;
    // Checks the index, then sets item I.
    virtual void ChangeDimension(TValueItems& Dim, int I, double Value);
    virtual void MakeMesspunktCsvInfo(TStringList& SL, const TMatrix& BasisTM) {}
    virtual void GetHNFData(std::vector<TVector4D>& HNF) { HNF.clear(); }
    // The work folder of the opened design; empty without one.
    static std::string WorkDir();
    static void RegisterRtti() {}
    // The placement relative to the parent's first child, in the element's section; for part
    // kinds that describe themselves relative to their parent.
    void WriteLocalPlacement(TSysIniFile& File);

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
    // The docks offered for a part of the wanted profile; none in the base.
    virtual void MakeFrameDests(TQvDockList& List, TQvProfile SollProfil) {}
    virtual int NRaster() const;
    void CloneMutant(TQvElement& E);
    // The strut docks of parts that carry struts; the list owns none of them.
    std::unique_ptr<TObjectListX> CreateStrebdocks();

    // ---- Drawing and compiling (QvBase.Draw.cpp) ----
    // One draw pass: drawn once per pass, by the visibility rules.
    void Draw();
    // Compiles a fresh or redefined entry; false for dmNone.
    bool PrepareDraw();
    bool GlobalShowModeVisible() const;
    virtual void SetSelectedInt(std::int16_t Value, bool Recursive);
    bool TopSelected() const;
    TSelectedFromDialog SelectedFromDialog() const { return FSelectedFromDialog; }
    void SetSelectedFromDialog(TSelectedFromDialog Value);
    void PrepareSelectedPickPointList();
    TLocalPickPoint::TList* SelectedPickPointList() const { return FSelectedPickPointList.get(); }
    // The list drawn in dmExternal; the element owns it.
    void SetExternalDraw(std::unique_ptr<TOpenBinaryObject> Value);
    TOpenBinaryObject* ExternalDraw() const { return FExternalDraw.get(); }
    void DoDrawPoints(double R);
    void DoDrawCorners(double R);
    void DoDrawEdges(double R);
    void DoDrawPickFaces();
    void DrawArtNrCaptions(double A, double C);
    void DrawArtNrCaptionsOnSides(double A, double C, const std::string& Options);
    void CompileToQvV(TSysIniFile* Info) { DoCompileToQvV(Info); }
    bool DebugCheck(int Id1, int Id2, int Id3) const;
    TCompileToLibraryParams CompileToLibraryParams() { return GetCompileToLibraryParams(); }
    void ResetLibEntry() override;
    // The leading digits read as a number lie between 10000 and 9999999.
    static bool IsPlausibleArtNr(const std::string& ArtNr);
    virtual void DoDraw();
    virtual void DoDrawToLibrary();

    // ---- Pick geometry and library builders (QvBase.Pick.cpp) ----
    std::unique_ptr<TLocalPickCorner::TList> CreateCorners();
    std::unique_ptr<TLocalPickPoint::TList> CreatePoints(bool All);
    std::unique_ptr<TLocalPickEdge::TList> CreateEdges();
    std::unique_ptr<TLocalPickFace::TList> CreateFaces();
    std::unique_ptr<TStringList> ECPoints();
    std::unique_ptr<TPickObjectResult> CreatePickResult3D(const TPickResult& PickResult);
    std::unique_ptr<TPickObjectResult> CreatePickResultFromTM();
    // The kernel's detail level, edge mode and name flag for one builder run, restored also on
    // failure.
    void DrawToLibraryAs(TDrawClass Details, bool Edges, bool Names);
    virtual void MakeCorners(TLocalPickCorner::TList& SL);
    virtual void MakePoints(TLocalPickPoint::TList& SL);
    virtual void MakePointsRaster(TLocalPickPoint::TList& SL) {}
    void MakeEdges(TLocalPickEdge::TList& SL);
    virtual void MakeFaces(TLocalPickFace::TList& SL);
    virtual void MakeECPoints(TStringList& SL) {}

    // ---- Container hooks of the element (QvBase.Container.cpp) ----
    // Clears the parent only when it is Container: a child let go by a dying container.
    void ForgetParent(const TQvElement* Container) {
        if (FParent == Container) {
            FParent = nullptr;
        }
    }
    // Sets the stack reference and its index together.
    void AssignStackRef(TQvElement* Ref, std::int32_t Index) {
        FStackRef = Ref;
        FStackRefIndex = Index;
    }
    static void ClearLayerNumbers();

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

    // ---- Drawing and library builders (QvBase.Draw.cpp, QvBase.Pick.cpp) ----
    friend class TQvContainer;
    void BeginDraw() override;
    bool BeforeKernelDrawing() override;
    TColor ApplyDrawColor() override;
    void AfterKernelDrawing() override;
    TCompileToLibraryParams GetCompileToLibraryParams() override;
    virtual void DoCompileToQvV(TSysIniFile* Info);
    void MakeFacesLight(TOpenBinaryConvexFaces& OB) override;
    void MakeFacesNormal() override;
    void MakeFacesDetailed() override;
    void MakeEdgesLight(TOpenBinaryEdges& OB) override;
    void MakeEdgesNormal() override;
    void MakeEdgesDetailed() override;
    void MakePointsStandard(TOpenBinaryPoints& OB) override;
    void MakeCaption() override;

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
    // Drawing state of the element (QvBase.Draw.cpp).
    void DrawDirectionMarker(const TVector3D& P, const TVector3D& D, double E, int Kind, int Idx);
    std::unique_ptr<TLocalPickPoint::TList> FSelectedPickPointList;
    std::unique_ptr<TOpenBinaryObject> FExternalDraw;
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

// ---- Program-wide drawing state (QvBase.Draw.cpp) --------------------------------------------

// Set by the views and dialogs that own each value; read while elements draw. The partial
// view box is the one of QvUtils (PartialViewActive, PartialViewMin, PartialViewMax).
struct TQvDrawState {
    // 0 shows smaShow, 1 smaNoShow and smaConnectedNoShow, 2 all.
    int GlobalShowMode = 0;
    bool ShowInvisible = false;
    bool PickingPass = false;
    bool ShowStackPoints = false;
    // The developer switch that colours destroyed elements.
    bool ShowDestroyed = false;
    TShowStackKoordinatenKreuz SelectionMarkMode = skkNormal;
    // 0 counts as 100.
    int PickMarkerSizePercent = 100;
    const TQvElement* HighlightedTreeElement = nullptr;
    // Asked before each child a container draws; false stops the remaining children.
    std::function<bool(TQvElement& Container)> OnContinueContainerDrawing;
    // Never reset: the failure message shows once per run.
    int DrawingFailureCount = 0;
};
TQvDrawState& QvDrawState();

// ---- Containers (QvBase.Container.cpp) -------------------------------------------------------

class TQvListe;

// The project-file section "Qv-%0.4d" an element's DoWrite writes into: WriteQVX numbers it
// before the class's own part.
std::string QvWriteSection(const TQvElement& E);

// An element that holds an ordered list of children and, unless it is a plain list, owns
// them. Children keep world placements.
class TQvContainer : public TQvElement {
    QV_CLASS(TQvContainer, TQvElement)
public:
    class TEnumerator {
    public:
        explicit TEnumerator(const TQvContainer& Owner) : FOwner(Owner) {}
        TQvElement* Current() const { return FOwner.GetElement(FIndex); }
        // Count is read at every step.
        bool MoveNext() {
            if (FIndex < FOwner.Count() - 1) {
                ++FIndex;
                return true;
            }
            return false;
        }

    private:
        int FIndex = -1;
        const TQvContainer& FOwner;
    };
    using TElementProcedure = std::function<void(TQvElement&)>;
    using TCondition = std::function<bool(TQvElement&)>;

    TQvContainer();
    TQvContainer(const std::string& Name, TQvProfile Profil, bool Persistent = true);
    ~TQvContainer() override;

    bool OwnsObjects() const { return FList && FOwnsObjects; }
    int Count() const { return FList ? static_cast<int>(FList->size()) : 0; }
    TQvElement* First() const { return GetElement(0); }
    TQvElement* Last() const { return GetElement(Count() - 1); }
    // Nil for a slot emptied by ExtractStatic; an index outside the list raises.
    TQvElement* GetElement(int I) const;
    TQvElement* operator[](int I) const { return GetElement(I); }
    // Without parent change and invalidation; over an owned child an assertion.
    void SetElement(int Idx, TQvElement* Value);

    virtual void Delete(int I);
    virtual void Clear();
    // The container takes E (and owns it when it owns its children).
    virtual int Add(TQvElement* E);
    virtual void Insert(int I, TQvElement* E);
    virtual void FreeTaggedElements(TQvTag Tg);
    virtual void BeforeStackRebuild() {}
    virtual void AfterStackRebuild() {}

    template <class T> T* Add(std::unique_ptr<T> E) {
        T* e = E.release();
        Add(static_cast<TQvElement*>(e));
        return e;
    }
    TQvElement* AddInstance(TQvElement* E) {
        Add(E);
        return E;
    }
    // The list's elements, in their order, become children here.
    void Add(TQvListe& List);
    TQvElement* AddRef(TQvElement* E, int StackRefIdx);
    TQvElement* AddRef(TQvElement* E, const TBaseColor& Color, int StackRefIdx);
    TQvElement* InsertRef(int Idx, TQvElement* E);
    TQvElement* InsertRef(int Idx, TQvElement* E, const TBaseColor& Color);
    int Delete(TQvElement* E);
    bool DeleteAll(TClass Cls);
    bool DeleteAll(TQvTag Tg);
    // Neither frees; the child keeps its parent until it is inserted elsewhere.
    TQvElement* Extract(int I);
    TQvElement* Extract(TQvElement* E);
    TQvElement* ExtractStatic(int Idx);
    void ExtractItemsTo(TQvContainer& Dest);
    int IndexOf(const TQvElement* E) const;
    int IndexOfFirst(TClass Cls) const;
    TQvElement* FindFirst(TClass Cls) const;
    int AncestorIndexOf(const TQvElement* E) const;
    void ForEachElementDo(const TElementProcedure& Exec, bool Recursive);
    TQvElement* FindElement(const TCondition& Condition);
    TQvElement* FindElement(int Id);
    std::unique_ptr<TEnumerator> GetEnumerator() const {
        return std::make_unique<TEnumerator>(*this);
    }
    void ClearAndReset();
    void Freeze() { BasicReset(); }
    void DeleteEmptyNonPersistentGroups();
    void UpdateStackRefIndexes();
    void Dump(TStringList& SL, int Offs) const;
    void Dump(const std::string& FileName) const;

    // ---- Element behaviour redefined for the children ----
    using TQvElement::Reset;
    using TQvElement::Transform;
    void Reset() override;
    void Transform(const TMatrix& M) override;
    void MoveTo(double X, double Y, double Z) override;
    using TQvElement::MoveTo;
    void FlipLocalX() override;
    void SetShowMode(TShowMode Value) override;
    void SetxLayer(TLayer Value) override;
    void InvalidateVolume() override;
    void WriteQVX(TSysIniFile& File, int& N) override;
    void SetSelectedInt(std::int16_t Value, bool Recursive) override;
    void CompileToLibrary() override;
    void DoDraw() override {}
    void DoDrawToLibrary() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override;
    void MakePoints(TLocalPickPoint::TList& SL) override;
    void MakeECPoints(TStringList& SL) override;
    void SaveToPointStat(TOpenPointStatHandler& PS) override;
    void LoadOcc(const std::string& FilePath) override {}
    void SaveOcc(const std::string& FilePath) override;
    bool IsContainer() const override { return true; }
    int ChildCount() const override { return Count(); }
    TQvElement* Child(int Index) const override { return GetElement(Index); }

protected:
    // Tags, profile, stack data and dimensions; not StackRotate, colour and TM.
    void AssignContainerData(const TQvElement& Source);
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    // The clone of each child of Source, added in order.
    void CloneChildrenOf(const TQvContainer& Source);
    void DoMakeValid() override;
    void BeginDraw() override;
    void EndDraw() override;
    void DoCompileToQvV(TSysIniFile* Info) override;
    std::string GetRefNameIndexFor(const TOpenObject* Obj) const override;
    void OnCreateByParam() override;
    void OnCreateByParamError() override;
    void MakeStrebdocks(TObjectListX& List) override;
    void MakeFacesLight(TOpenBinaryConvexFaces& OB) override;
    void MakeFacesNormal() override;
    void MakeFacesDetailed() override;
    void MakeLinesNormal() override;
    void MakeEdgesLight(TOpenBinaryEdges& OB) override;
    void MakeEdgesNormal() override;
    void MakeEdgesDetailed() override;
    void MakePointsStandard(TOpenBinaryPoints& OB) override;
    void MakePointsAdditional(TOpenBinaryPoints& OB) override;
    void MakeCaption() override;
    // Without a list the container owns from the start.
    std::vector<TQvElement*>& Elemente();
    void SetOwnsObjects(bool Value) {
        Elemente();
        FOwnsObjects = Value;
    }
    // Neither owns nor adopts: its entries may be freed by their owner before the list goes, so
    // it never reads them when it lets them go.
    void ListOnly() {
        SetOwnsObjects(false);
        FListOnly = true;
    }
    bool IsMolecule() const { return Tagged(tgMolecule); }
    // A child's stack reference was taken away.
    virtual void StackRefsChanged() {}

private:
    // A child that leaves the list but still names this container: remembered, so that its
    // parent is cleared when the container goes first.
    void LetGo(TQvElement* E);
    void DrawChild(TQvElement& Child);
    void ReportDrawingFailure(TQvElement& Child, const std::exception& E, bool OutOfMemory);
    // A deleted or released child: siblings stacked on it lose their reference.
    void ForgetStackRefsTo(const TQvElement* E);
    void ReleaseAll(bool Free);
    // The non-container descendants of a molecule.
    template <class Fn> void ForEachMoleculePart(Fn&& Fn_);
    std::unique_ptr<std::vector<TQvElement*>> FList;
    bool FOwnsObjects = true;
    bool FListOnly = false;
};

class TQvGroup : public TQvContainer {
    QV_CLASS(TQvGroup, TQvContainer)
public:
    TQvGroup();
    TQvGroup(const std::string& Name, TQvProfile Profil, bool Persistent = true);
};

class TQvAssembly : public TQvContainer {
    QV_CLASS(TQvAssembly, TQvContainer)
public:
    TQvAssembly();
    TQvAssembly(const std::string& Name, TQvProfile Profil, bool Persistent = true);
};

// Drawn from one library entry with all its parts and written as one section.
class TQvMolecule : public TQvContainer {
    QV_CLASS(TQvMolecule, TQvContainer)
public:
    TQvMolecule();
    TQvMolecule(const std::string& Name, TQvProfile Profil, bool Persistent = true);
    void CompileToLibrary() override;
    void DoDrawToLibrary() override;
    void WriteQVX(TSysIniFile& File, int& N) override;

protected:
    void DoWrite(TSysIniFile& File) override { WriteTyp(File, "M"); }
    void OnCreateByParam() override;
};

// A molecule for drawing and picking, written child by child.
class TQvMoleculeWriteExplode : public TQvContainer {
    QV_CLASS(TQvMoleculeWriteExplode, TQvContainer)
public:
    TQvMoleculeWriteExplode();
    TQvMoleculeWriteExplode(const std::string& Name, TQvProfile Profil, bool Persistent = true);
};

class TQvDiverseMol : public TQvMolecule {
    QV_CLASS(TQvDiverseMol, TQvMolecule)
public:
    TQvDiverseMol() = default;
    // The classic profile of raster RM, 2 x 2 raster units.
    void Init(const std::string& Name, double RM);
    using TQvElement::Init;

protected:
    void DoWrite(TSysIniFile& File) override { WriteTypLBH(File, "DIV"); }
};

// A list that neither owns its elements nor becomes their parent.
class TQvListe : public TQvContainer {
    QV_CLASS(TQvListe, TQvContainer)
public:
    TQvListe();
    TQvListe(const std::string& Name, TQvProfile Profil);
    void Insert(int I, TQvElement* E) override;
};

// The invisible auxiliary element: never drawn, never written.
class TQvDummy : public TQvElement {
    QV_CLASS(TQvDummy, TQvElement)
public:
    TQvDummy();
    TQvDummy(const std::string& Name, TQvProfile Profil, double L, double B, double H);
    void InitDummy(const std::string& Name, TQvProfile Profil, double L, double B, double H);
    void DoDraw() override {}
    void WriteQVX(TSysIniFile& File, int& N) override {}
    bool IsDummy() const override { return true; }
};

// The base of single box-like parts: mirrored across its box's centre plane x = cx.
class TQvQElement : public TQvElement {
    QV_CLASS(TQvQElement, TQvElement)
protected:
    TMatrix GetMirrorTM() const override;
};

// ---- Tree containers and stacking (QvBase.Tree.cpp) ------------------------------------------

// An ordered chain in which each child hangs on an earlier sibling; a rebuild re-places every
// child from the stack data alone.
class TQvTreeContainer : public TQvContainer {
    QV_CLASS(TQvTreeContainer, TQvContainer)
public:
    TQvTreeContainer();
    TQvTreeContainer(const std::string& Name, TQvProfile Profil, bool Persistent = true);

    const TMatrix& StackTMValue() const { return FStackTM; }
    bool StackRefIndexOk() const { return FStackRefIndexOk; }
    bool StackRebuildDisabled() const { return FStackRebuildDisabled; }
    void SetStackRebuildDisabled(bool Value) { FStackRebuildDisabled = Value; }

    void StackRebuild() { Rebuild(true, false); }
    void GroupRebuild() { Rebuild(false, false); }
    void InitStackRefIndex();
    void SetSubSelected(TQvElement* Root);
    void ClrSubSelected(TQvElement* Root);
    void BeforePreAdjustment();
    void AfterPreAdjustment();
    void BeforePostAdjustment();
    void AfterPostAdjustment();

    using TQvContainer::Reset;
    void Reset() override;
    void Insert(int I, TQvElement* E) override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    TMatrix GetStackTM() override { return FStackTM; }
    void StackRefsChanged() override { FStackRefIndexOk = false; }
    virtual void OnBeforePreAdjustment() {}
    virtual void OnAfterPreAdjustment() {}
    virtual void OnBeforePostAdjustment() {}
    virtual void OnAfterPostAdjustment() {}
    void Rebuild(bool Stack, bool Freeze);

private:
    TMatrix PlaceChildren(int& Index, int EndIndex, bool Stack);
    void LinkStackRefs();
    template <class Fn> void ForTreeChildren(Fn&& Fn_);
    TMatrix FStackTM = IdentityMatrix;
    bool FStackRefIndexOk = false;
    bool FStackRebuildDisabled = false;
};

// A child of this class is rebuilt as a sub-stack while its parent is rebuilt.
class TQvStackContainer : public TQvTreeContainer {
    QV_CLASS(TQvStackContainer, TQvTreeContainer)
public:
    using TQvTreeContainer::TQvTreeContainer;
};

// The container, tree and pick classes with the class registry (QvBase.Container.cpp).
void RegisterQvBaseContainers();
// A child let go by its container is forgotten there when it goes first.
void QvForgetReleasedChild(const TQvElement* E);
void QvBaseInitialize();
void QvBaseFinalize();

// ---- Tag texts (QvBase.Lists.cpp) ------------------------------------------------------------

// The names of the set's tags in ordinal order, joined by ",".
std::string TagSetToStr(TQvTagSet Tags);
std::string TagToStr(TQvTag Tag);
// False for a text that names no tag.
bool TryStrToTag(const std::string& Name, TQvTag& Tag);

// ---- Multi-volume elements (QvBase.MultiVolume.cpp) ------------------------------------------

// An element whose collision volume is made of boxes, cylinders and cones; its library entry
// is compiled at the light level and used for all levels.
class TQvMultiVolume : public TQvElement {
    QV_CLASS(TQvMultiVolume, TQvElement)
public:
    TQvMultiVolume();
    using TQvElement::Init;
    // Without any volume item until the first Add.
    void Init(const std::string& Name);
    void InitVolume();
    void InitVolume(const std::string& Name);
    void InitVolume(const std::string& Name, double LL, double BB, double HH);
    // DirLen's length is the cylinder's length.
    TQvVolumeItem& AddCylR(const TVector3D& Pnt, const TVector3D& DirLen, double Rad);
    TQvVolumeItem& AddCylD(const TVector3D& Pnt, const TVector3D& DirLen, double Diam) {
        return AddCylR(Pnt, DirLen, Diam / 2);
    }
    // Rad1 at Pnt, Rad2 at the other end.
    TQvVolumeItem& AddConeR(const TVector3D& Pnt, const TVector3D& DirLen, double Rad1,
                            double Rad2);
    TQvVolumeItem& AddConeD(const TVector3D& Pnt, const TVector3D& DirLen, double Diam1,
                            double Diam2) {
        return AddConeR(Pnt, DirLen, Diam1 / 2, Diam2 / 2);
    }
    // From the minimum to the maximum corner, rounded to 3 decimals.
    TQvVolumeItem& AddBox(double CX, double CY, double CZ, double DX, double DY, double DZ);
    TQvVolumeItem& AddBox(const TVector3D& Minus, const TVector3D& Plus) {
        return AddBox(Minus[0], Minus[1], Minus[2], Plus[0], Plus[1], Plus[2]);
    }
    TQvVolumeItem& AddBoxDim(const TVector3D& Pnt, const TVector3D& Dim) {
        return AddBox(Pnt, AddVector3D(Pnt, Dim));
    }
    TQvVolumeItem& AddBoxDim(const TVector3D& Pnt, double DimX, double DimY, double DimZ) {
        return AddBoxDim(Pnt, TVector3D{DimX, DimY, DimZ});
    }

private:
    TQvVolumeItem& AddItem();
};

// The base of part kinds with a base article number; it adds nothing, the element utilities
// and stack setters serve it as they are.
class TQvElementWithBaseArtnr : public TQvElement {
    QV_CLASS(TQvElementWithBaseArtnr, TQvElement)
};

// The multi-volume class with the class registry (QvBase.MultiVolume.cpp).
void RegisterQvBaseMultiVolume();

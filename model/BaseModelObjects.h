// The base model: one fixture design in memory with its adaptations, read from and written to
// the design file "qvx-main.ini" of an open project.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdaMeasureObjects.h"
#include "AdaptationObjects.h"
#include "DesignValues.h"
#include "FaceDataObjects.h"
#include "RtlClasses.h"
#include "SysKernel.h"
#include "SysProject.h"

// A forward declaration is enough here, since the ini file appears only in references and in
// function types; code that calls into it needs the full type.
class TSysIniFile;

// TSystemHelper::ToString takes its text from these enumerators through TEnum, so renaming one
// changes the text that callers get.
QV_ENUM(TSystem, sysUndefined, sysStdBase, sysXQJ, sysVJQ, sysCNC, sysDEA, sysRobot, sysIndiBase,
        sysMultiFr, sysExtFr)
QV_ENUM(TBauart, frUndefined, frGP, frI, frL, frLL, frU, frO, frC, frF, frT, frNone)
QV_ENUM(TFrameSideMode, sm_Undefined, sm_LeftPlus, sm_LeftMinus, sm_RightMinus, sm_RightPlus,
        sm_LeftPlus_RightPlus, sm_LeftPlus_LeftMinus, sm_RightMinus_RightPlus,
        sm_RightMinus_LeftMinus)
QV_ENUM(TGPSystem, gpsUndefined, gpsQvBase, gpsQvGrid, gpsSWGrid)
QV_ENUM(TGPRaster, gprUndefined, gpr16, gpr20, gpr25, gpr40, gpr50, gpr100, gpr200)
namespace BaseModelObjects {
// The enumerators are unscoped, so a name like cNone would land in the global scope. The namespace
// keeps them out, and only the type is lifted by the using line; code outside writes
// BaseModelObjects::cNone, as CalcMode does below.
QV_ENUM(TRahmenCalc, cUndefined, cDimPos, cPos, cNone)
} // namespace BaseModelObjects
using BaseModelObjects::TRahmenCalc;
// There is no undefined value in this enumeration: its first entry, fplStd, is also what a new
// model starts with, so "not set" and "standard" cannot be told apart.
QV_ENUM(TFootPlateType, fplStd, fplArtikelA, fplArtikelB, fplQvD16M12, fplVariante3, fplVariante3R,
        fplKBD12, fplKBGruBo25, fplKBD16, fplKBWQJ, fplKBOQZ)
QV_ENUM(TFrameDir, frdUndefined, frdY, frdX, frdZ)
QV_ENUM(TMultiFrameMode, mfUndefined, mfGestuft, mfGetrennt)
QV_ENUM(TAusrichtungAmRahmen, amaUndefined, amaY, amaXP, amaXM, amaZP, amaZM)
QV_ENUM(TVerbindung, vbUndefined, vbAuflager, vbStumpf, vbBlock)
QV_ENUM(TKolbrinVerbindung, kbvbZuganker, kbvbPlatte)
QV_ENUM(TLenMode, lgUndefined, lgStandard, lgSonder)
QV_ENUM(TSprossenMode, spUndefined, spNone, spVert, spHori, spBoth)

struct TSystemHelper {
    static std::string ToString(TSystem S) { return TEnum<TSystem>::Name(S); }
};
struct TRahmenCalcHelper {
    static std::string ToString(TRahmenCalc C) { return TEnum<TRahmenCalc>::Name(C); }
};
struct TFootPlateTypeHelper {
    static std::string ToString(TFootPlateType F) { return TEnum<TFootPlateType>::Name(F); }
};
struct TBauartHelper {
    static bool TryParse(std::string_view Text, TBauart& Res);
};
struct TFrameSideModeHelper {
    static std::string ToString(TFrameSideMode M) { return TEnum<TFrameSideMode>::Name(M); }
    // The two-sided modes are enumerators of their own. A comparison with sm_LeftPlus therefore
    // misses sm_LeftPlus_RightPlus, and code that cares about one side has to ask the Has
    // functions instead.
    static bool IsSingleSide(TFrameSideMode M);
    static bool HasLeftPlus(TFrameSideMode M);
    static bool HasLeftMinus(TFrameSideMode M);
    static bool HasRightMinus(TFrameSideMode M);
    static bool HasRightPlus(TFrameSideMode M);
    static std::string ToSideText(TFrameSideMode M);
    static TFrameSideMode FromSideText(std::string_view Text);
};
struct TGPRasterHelper {
    static double Raster(TGPRaster R);
};

// Owns the adaptation list and the free-style adaptation through unique_ptr and merely points to
// the project item and the builder model. Most design values are open fields that can be set
// directly; frame, frame direction, TMSeq and the loading flag are private and change through
// setters.
class TBaseModel : public TObject {
    QV_CLASS(TBaseModel, TObject)
public:
    QV_EXCEPTIONS(TBaseModel);
    // A design file whose values, counts or ids contradict its sections; ReadAll refuses it like
    // an unreadable file.
    using eUnreadable = DesignValues::eUnreadable;
    QV_NESTED_ENUM(TBaseModel, TExternalDataMode, edNone, edPreferModel, edPreferResource,
                   edResourceOnly)
    QV_NESTED_ENUM(TBaseModel, TPSMode, pmNone, pmPrim)
    QV_NESTED_ENUM(TBaseModel, TQFMode, qfNone, qfPrim)

    class TAdaptation;
    // Declared here and defined below the model, because adaptations and their list refer back to
    // the model while the model holds both by pointer.
    class TAdaptationList;
    class TMultiFrameItem : public TObject {
        QV_CLASS(TMultiFrameItem, TObject)
    };

    // General construction ratios (section "Allgemein").
    class TDefs {
    public:
        void Read(TSysIniFile& Ini);
        void Write(TSysIniFile& Ini) const;

        // A fresh TDefs holds these defaults. The fields are integers, so a fractional ratio
        // cannot be kept.
        int VerhQuaderSprossen = 8;
        int VerhQuaderSprossenX = 8;
        int VerhQuaderSprossenY = 8;
        int VerhQuaderSprossenZ = 8;
        int VerhFussRahmen = 25;
        int LLRahmenMittigkeit = 0;
        int VerhXStrebe = 40;
        int VerhYStrebe = 40;
        int VerhZStrebe = 40;
        int VerhPassstueckhoehe16 = 30;
        int VerhPassstueckhoehe25 = 30;
        int VerhPassstueckhoehe40 = 30;
        int VerhPassstueckhoehe50 = 30;
        int QuaderMerge = 2;
        int DoppelrahmenAbstand = 2;
    };

    TBaseModel();
    // Has to be defined where TAdaptation and TAdaptationList are complete, because destroying the
    // unique_ptr members deletes objects of these types.
    ~TBaseModel() override;
    // Not copyable: each adaptation carries a plain pointer to its base model, so copied ones
    // would still refer to the source model.
    TBaseModel(const TBaseModel&) = delete;
    TBaseModel& operator=(const TBaseModel&) = delete;

    void Initialize(TSysProjectManager::TItem* Item);
    bool ReadAll(TSysIniFile& Ini);
    // Not const, unlike WriteFrame, WriteDea and WriteCNC, so a caller needs a modifiable model in
    // order to save it.
    void WriteAll(TSysIniFile& Ini);
    // Writes the design into its file in one save; a failing step leaves the file as it was.
    void WriteAllToFile(const std::string& FileName);
    // Static, so the version and revision of a design file can be fetched without building a model
    // for it first. Both results come back through the reference parameters.
    static void ReadVersionInfo(TSysIniFile& Ini, std::string& Version, int& Revision);
    static void WriteVersionInfo(TSysIniFile& Ini);
    void ReadCNCItem(TSysIniFile& Ini, int Index, int Target);
    // Counter is a reference, separate from Index, so the numbering of the written entries can run
    // on across several calls in the caller's own variable.
    void WriteCNCItem(TSysIniFile& Ini, int Index, int& Counter, int Target) const;
    // Marked and FileName are outputs; look at the return value before using them.
    bool MultiFrGetData(int I, bool& Marked, std::string& FileName) const;
    void MultiFrSetData(int I, bool Marked, const std::string& FileName);
    // After a save under a new name: relative multi-frame names are resolved against the
    // folder of the project they were relative to (the project item before the save).
    void UpdateFileNames(const std::string& NewFolder);
    std::string ExpandExternalDataFileName(const std::string& LocalName, bool RaiseIfMissing);
    // Works in one direction: there is no setter that takes the read-only flag back.
    void SetIsReadOnly() { FIsReadOnly = true; }

    TSysProjectManager::TItem* ProjectItem() const { return FProjectItem; }
    TObject* QvModel = nullptr; // borrowed: the builder model built from this design
    const std::string& VersionStr() const { return FVersionStr; }
    int RevisionId() const { return FRevisionId; }
    bool IsReadOnly() const { return FIsReadOnly; }
    TBauart Frame() const { return FFrame; }
    void SetFrame(TBauart Value);
    TFrameDir FrameDir() const { return FFrameDir; }
    void SetFrameDir(TFrameDir Value);
    const std::string& TMSeq() const { return FTMSeq; }
    // TMSeq, Frame and FrameDir are read through plain getters but changed through functions
    // defined out of line, so do not replace a setter call by a direct assignment to the field
    // inside the class without checking what the setter does besides.
    void SetTMSeq(const std::string& Value);
    bool IsLoading() const { return FIsLoading; }
    void SetIsLoading(bool Value);
    int FrameRectangleOption() const;

    TSystem System = sysStdBase;
    TRahmenCalc CalcMode = BaseModelObjects::cNone;
    TProfil Profile = pfQv25D;
    TFrameSideMode SideMode = sm_LeftPlus;
    TGPSystem GPSystem = gpsQvBase;
    TGPRaster GPGrid = gpr25;
    TVerbindung ConnType = vbStumpf;
    TKolbrinVerbindung KolbrinConnType = kbvbPlatte;
    TLenMode LengthMode = lgSonder;
    TMultiFrameMode MultiFrType = mfGestuft;
    TAusrichtungAmRahmen AdaMainAlign = amaY;
    TSprossenMode Rungs = spNone;
    TDeaAdapterTyp DeaType = deaUndefined;
    TFootPlateType FootPlateType = fplStd;
    bool DeaX = false, DeaGridPos = false;
    bool CNCGridPos = false, CNCMinimizeHeight = false;
    bool OrgPosAda = true;
    bool BasisTop = true, BasisBottom = true, BasisFront = true, BasisBack = true;
    bool TrplOnlyVert = false, DblFrame = false, FeetToRungs = false;
    // Sizes are whole numbers, while the position below is held in doubles. Assigning a fractional
    // size drops the fraction without an error: 400.7 becomes 400.
    int Len = 400, Wid = 400, Hei = 400;
    int LMin = 0, WMin = 0, HMin = 0;
    double XPos = 0, YPos = 0, ZPos = 0;
    std::string ExtRahmenName;
    TStringList IndibaseSL;
    TStringList DeaSL;
    TStringList CNCSL;
    TStringList MultiFrSL;
    TStringList AddOnList;
    // The items belong to this vector and are freed with it; pointers taken from it must not
    // outlive their entry.
    std::vector<std::unique_ptr<TMultiFrameItem>> MultiFrameList;
    // Hands out a modifiable list even from a const model, because constness does not reach
    // through the pointer. A const TBaseModel reference is no promise that the adaptations stay
    // unchanged.
    TAdaptationList& Adaptations() const { return *FAdaptations; }
    // Held by its own pointer beside the list, so code that has to treat this adaptation too must
    // handle it in addition to a loop over Adaptations().
    TAdaptation& FreeStyleAda() const { return *FFreeStyleAda; }
    TAdaMeasure Measure;
    TFacePropList FacePropList;
    TExternalDataMode ExternalDataMode = edPreferModel;
    TDefs Defs;
    std::string Options;
    bool Black = true;

private:
    void InitializeDefaultValues();
    bool CheckVersion(const std::string& FileName);
    // Frame, DEA and CNC data each have a Read and a Write helper. A key added to one side needs
    // its partner on the other, or the value does not survive a save followed by a load.
    void ReadFrame(TSysIniFile& Ini);
    void WriteFrame(TSysIniFile& Ini) const;
    void ReadFaces(TSysIniFile& Ini);
    void ReadDea(TSysIniFile& Ini);
    void WriteDea(TSysIniFile& Ini) const;
    void ReadCNC(TSysIniFile& Ini);
    void WriteCNC(TSysIniFile& Ini) const;
    void ReadDesign(TSysIniFile& Ini);

    // A plain pointer that the model does not free by itself; the project item has to exist as
    // long as ProjectItem() is used.
    TSysProjectManager::TItem* FProjectItem = nullptr;
    std::string FProjectDir; // the folder relative multi-frame names are relative to
    std::string FVersionStr;
    int FRevisionId = 0;
    bool FIsReadOnly = false;
    TBauart FFrame = frI;
    TFrameDir FFrameDir = frdY;
    std::string FTMSeq;
    bool FIsLoading = false;
    // Members are destroyed in reverse order of declaration, so the free-style adaptation goes
    // before the list, and both go while the public fields of the model still exist. Keep the two
    // at the end when adding fields.
    std::unique_ptr<TAdaptationList> FAdaptations;
    std::unique_ptr<TAdaptation> FFreeStyleAda;
};

// One support, locating or clamping point of the design.
class TBaseModel::TAdaptation : public TObject {
    QV_CLASS(TAdaptation, TObject)
public:
    // Owner and base model are kept as plain pointers. The adaptation frees neither, and both must
    // stay alive as long as it follows them.
    TAdaptation(int ARefId, TAdaptationList* AOwner, TBaseModel* ABaseModel);
    ~TAdaptation() override;
    TAdaptation(const TAdaptation&) = delete;
    TAdaptation& operator=(const TAdaptation&) = delete;

    // The caller owns the copy. The list functions take plain pointers, so handing it to an owning
    // list needs release(); with get() both sides would free it.
    std::unique_ptr<TAdaptation> CreateCopy(bool KeepId) const;
    // ReadAllKeys has a counterpart in ReadPlacement but not in ReadParts, so the flag can reach
    // the placement keys by parameter and the part keys not.
    void ReadFromIniFile(TSysIniFile& Ini, const std::string& Section, bool ReadAllKeys);
    void WriteToIniFile(TSysIniFile& Ini, const std::string& Section) const;
    void ReadTemplateFrom(TSysIniFile& Ini);
    void ReadTemplateFrom(const std::string& FileName);
    void WriteTemplateTo(TSysIniFile& Ini) const;
    void WriteTemplateTo(const std::string& FileName) const;
    std::string DefaultTemplateName() const;
    std::string SavedTemplateName() const;
    int BuilderIndex() const;
    std::string RefTransDirSeq() const;
    // D and Length are outputs and count only when the result is true.
    bool TryGetKP(TDir& D, int& Length) const;

    void SetOptions(const std::string& Value);
    void SetStatus(TAdaStatus Value);
    void SetDirCorrMode(TDirCorrMode Value) { FDirCorrMode = Value; }
    void SetAktiv(bool Value);
    void SetFixed(bool Value);
    // Just stores the flag; nothing is redrawn by this call. The same goes for SetDirCorrMode, so
    // a caller that needs the view updated has to see to that itself.
    void SetVisible(bool Value) { FVisible = Value; }
    bool TryFix();
    bool TryUnfix();
    bool TryActivate();
    bool TryDeactivate();
    bool TryHide();
    bool TryShow();
    void YMirror();
    void YShift();

    // The answers for no adaptation at all.
    static bool AktivOf(const TAdaptation* A) { return A && A->Aktiv(); }
    // No adaptation counts as visible, while AktivOf and FixedOf answer false for it. A caller
    // that hides whatever is not visible thus leaves things without an adaptation on display.
    static bool VisibleOf(const TAdaptation* A) { return !A || A->Visible(); }
    static bool FixedOf(const TAdaptation* A) { return A && A->Fixed(); }
    static TAnlage AnlageOf(const TAdaptation* A) { return A ? A->Anlage : anUndefined; }

    int RefId() const { return FRefId; }
    TAdaptationList* Owner() const { return FOwner; }
    TBaseModel* BaseModel() const { return FBaseModel; }
    int RevisionId() const { return FRevisionId; }
    bool Aktiv() const { return FAktiv; }
    bool Visible() const { return FVisible; }
    // True when either the stored flag or TempFixed is set. Clearing FFixed alone therefore does
    // not make the answer false while TempFixed holds.
    bool Fixed() const { return FFixed || TempFixed; }
    const std::string& Options() const { return FOptions; }
    TAdaStatus Status() const { return FStatus; }
    TDirCorrMode DirCorrMode() const { return FDirCorrMode; }
    TBuildVariant1 BuildVariant1() const { return FBuildVariant1; }
    TBuildVariant2 BuildVariant2() const { return FBuildVariant2; }
    bool BuildVariant3() const;
    // The mirror flag is kept in the file, but the property reads false.
    bool Spiegeln() const { return false; }
    // Use this pair to carry the flag from and to the file: after SetStoredMirrored(true) this
    // returns true, whereas Spiegeln() still returns false.
    bool StoredMirrored() const { return FMirrored; }
    void SetStoredMirrored(bool Value) { FMirrored = Value; }

    double XVal() const;
    double YVal() const;
    double ZVal() const;
    double UVal() const;
    double VVal() const;
    double WVal() const;
    void SetXVal(double Value);
    void SetYVal(double Value);
    void SetZVal(double Value);
    void SetUVal(double Value);
    void SetVVal(double Value);
    void SetWVal(double Value);

    // Only psNone counts as none. Each other value answers pmPrim, and that includes psUndefined,
    // with which Pass is initialized.
    TPSMode HasPS() const { return Pass == psNone ? pmNone : pmPrim; }
    bool HasPrimPS() const { return HasPS() == pmPrim; }
    TQFMode HasQF() const;
    bool HasShimPass() const { return Abst == abstShimPS || Abst == abstShimPSRedu; }
    bool HasPassOrShim() const { return HasPrimPS() || HasShimPass(); }
    // Compares by the order of the enumerators: a value counts as an adjustment when it is
    // declared after vxyNone or vzNone. Inserting or moving entries in those enumerations changes
    // this answer.
    bool HasVerstell() const { return VerstellXY > vxyNone || VerstellZ > vzNone; }
    bool HasMeasureInfo() const;
    bool RefHasOneAngleDir() const;
    bool RefIsOrtho() const;
    // Accepts 0, 90, 180 and 270. 45 fails the remainder test and 360 fails the upper limit, so a
    // full turn has to be brought back to 0 beforehand. There is no lower limit, so -90 passes as
    // well.
    bool EigenRotAnlageIsOrtho() const { return RotAnlage % 90 == 0 && RotAnlage <= 359; }
    bool RotAnlageRequired() const { return RotAnlage != 0; }
    TProfil FrameProfile() const;
    TProfil BaseProfile() const;
    bool SysKTRX() const;
    bool HasKP() const;
    TClampV SpannerVariante() const;
    std::string SectionName() const { return SectionNameOf(FRefId); }
    // Static, so the section of an adaptation can be named from its id alone, before the object
    // exists.
    static std::string SectionNameOf(int Id);
    std::string LocalDir() const;
    std::string ConfigFileName() const;
    int OwnerIdx() const;
    int OwnerActiveIdx() const;

    std::string Bez;
    TAnlage Anlage = anUndefined;
    std::string DimAn, DimSp;
    // Held as text, while XVal() to WVal() and their setters deal in doubles.
    std::string X, Y, Z, U, V, W;
    std::string Offset;
    bool OnlyAda = false;
    bool SonderLG = false, KanR = false, VBStumpf = false, YNotMerge = false, IsRovedid = false,
         ForceOrthoBallPt = false;
    int ParentAda = 0;
    int KPX = 0, KPY = 0, KPZ = 0;
    std::string QFParams;
    int CrankLen = 0, CrankAng = 0;
    TStirnAda StirnAdapterTyp = staCenter;
    int StirnAdapterAng = 0;
    int RotSpanner = 0;
    int RotAnlage = 0;
    int RotVerstellXY = 0;
    std::string VerstellZParams, DrehSchwenkParams;
    int RotDrombel = 0, KroepfDrombel = 0;
    // The choices from here to SpConn start as undefined, except Abstecker, which starts as none.
    // Undefined and none are different answers for code that tests for only one of them, as
    // HasPS() does.
    TDir Dir = dirUndefined;
    TProfil KPF1 = pfUndefined, KPF2 = pfUndefined, KPF3 = pfUndefined, KPF4 = pfUndefined;
    TVerstellXY VerstellXY = vxyUndefined;
    TAbstecker Abstecker = vabstNone;
    TVerstellZ VerstellZ = vzUndefined;
    TDrehSchwenk DrehSchwenk = vrUndefined;
    TCPL CP = cplUndefined;
    TSpann Spanner = AdaptationObjects::clUndefined;
    TPass Pass = psUndefined;
    TAbst Abst = abstUndefined;
    TSpConn SpConn = cnUndefined;
    TFixBuild FixBuild;
    TStringList StndSL, IndiSL;
    TFaceCutData FaceCutData;
    TAdaMeasure Measure;
    // Fixes the point without touching FFixed, so resetting it brings back the stored state.
    bool TempFixed = false;

private:
    void ReadPlacement(TSysIniFile& Ini, const std::string& Section, bool ReadAllKeys);
    void ReadParts(TSysIniFile& Ini, const std::string& Section);
    void ConvertClampVariant();
    void SendRefreshView();

    // SectionName() is built from this id. Two adaptations with the same id would share one
    // section name, and a lookup by id could return just one of them.
    int FRefId;
    TAdaptationList* FOwner;
    TBaseModel* FBaseModel;
    int FRevisionId = 0;
    bool FAktiv = false;
    bool FVisible = false;
    bool FFixed = false;
    bool FMirrored = false;
    std::string FOptions;
    TAdaStatus FStatus = astNone;
    TDirCorrMode FDirCorrMode = dcUndefined;
    TBuildVariant1 FBuildVariant1 = bvStandard;
    TBuildVariant2 FBuildVariant2 = bvAll;
};

// The adaptations of a design, in order. A list bound to a base model owns its adaptations;
// one without (a selection) only refers to them.
class TBaseModel::TAdaptationList : public TObject {
    QV_CLASS(TAdaptationList, TObject)
public:
    explicit TAdaptationList(TBaseModel* ABaseModel);
    ~TAdaptationList() override;
    // Not copyable: two owning lists with the same pointers would free each adaptation twice.
    TAdaptationList(const TAdaptationList&) = delete;
    TAdaptationList& operator=(const TAdaptationList&) = delete;

    TBaseModel* BaseModel() const { return FBaseModel; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TAdaptation& Items(int I) const;
    bool IsEmpty() const { return FItems.empty(); }
    int IndexOf(const TAdaptation* A) const;
    void Clear();
    // Null for an empty list, so check the result before use.
    TAdaptation* First() const { return FItems.empty() ? nullptr : FItems.front(); }
    TAdaptation* GetByRefId(int Id) const;
    int NextItemId() const;
    TAdaptation* FirstActive() const;
    std::string Caption() const;
    // A list that owns takes the adaptation over.
    void Add(TAdaptation* A);
    void Insert(int Index, TAdaptation* A);
    // The new adaptation stays with the list. The reference ends when an owning list deletes or
    // clears it.
    TAdaptation& CreateNew();
    TAdaptation& InsertNew(int Index);
    TAdaptation& InsertCopy(int Index, const TAdaptation& Src);
    // Takes the adaptation out; the caller owns it then (or nobody, for a selection).
    TAdaptation* Extract(int Index);
    // Takes the adaptation out and frees it when the list owns it.
    void Delete(int Index);

    void ReadFromIniFile(TSysIniFile& Ini, TBaseModel* ABaseModel);
    void ReadFromIniFileLegacy(TSysIniFile& Ini);
    // Const towards the caller, yet the mutable FFaceCutFiles memo may change during a save.
    // Constness here does not mean that two threads may write the same list at once.
    void WriteToIniFile(TSysIniFile& Ini) const;

private:
    TAdaptation& AddRead(int Id, TBaseModel* ABaseModel);

    TBaseModel* FBaseModel;
    // Plain pointers, since the same class serves as owner and as selection. Removing an entry
    // from the vector frees nothing, so an owning list has to delete the object itself. Growth of
    // the vector moves the pointers only; references to adaptations stay valid.
    std::vector<TAdaptation*> FItems;
    // the face-cut files as the saves found them
    mutable TFileBytesMemo FFaceCutFiles;
};

// Owns the loaded models. What Items and TryLoad hand out is borrowed and ends with Clear.
class TBaseModelList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // at() checks the index and throws std::out_of_range. A negative index turns into a huge
    // unsigned one and is caught in the same way.
    TBaseModel& Items(int I) const { return *FItems.at(static_cast<size_t>(I)); }
    // Frees the models, so pointers obtained earlier, a remembered current model among them, must
    // not be used afterwards.
    void Clear() { FItems.clear(); }
    bool TryLoad(const std::string& ProjectFileName, TBaseModel*& Res);

private:
    std::vector<std::unique_ptr<TBaseModel>> FItems;
};

namespace BaseModelObjects {
// Writes into an ini file through Write and saves it (atomically) only when its text changed
// or it is new; an exception from Write leaves the file as it was.
void WriteIniFile(const std::string& FileName, const std::function<void(TSysIniFile&)>& Write);
// For a file whose owner writes all of it: its bytes are already the text that Write gives
// alone, so it needs neither a parse nor a save. Files is what the owner found them to hold.
bool OwnIniFileUnchanged(const std::string& FileName,
                         const std::function<void(TSysIniFile&)>& Write, TFileBytesMemo& Files);
} // namespace BaseModelObjects

// The program-wide model list, from start to exit.
TBaseModelList& BaseModelList();
// Returns a pointer; where no design may be open, ask HasCurrentBaseModel() before following it.
TBaseModel* CurrentBaseModel();
bool HasCurrentBaseModel();
void SetCurrentBaseModel(TBaseModel* Model);

void BaseModelObjectsInitialize();
void BaseModelObjectsFinalize();

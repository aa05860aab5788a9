// Value types in which an adaptation is described (profiles, directions, rest, clamp and
// fitting-piece kinds, statuses, build variants) with the helpers on them, and the three step
// classes of an adaptation: face cut with its fitting-piece boolean steps, and fix build.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RtlClasses.h"
#include "SysKernel.h"
#include "SysWin.h"

class TSysIniFile;

QV_ENUM(TProfilClass, pcNone, pcClassic, pcQEM, pcZUK, pcYRX, pcHRV52Q, pcKolbrin)

QV_ENUM(TProfil, pfUndefined, pfQv16S, pfQv16D, pfQv25S, pfQv25D, pfQv25T, pfQv40S, pfQv40D,
        pfQv40T, pfQv50S, pfQv50D, pfQv50T, pfQEM25S, pfQEM25D, pfQEM25T, pfQEM40S, pfQEM40D,
        pfQEM40T, pfQEM50S, pfQEM50D, pfQEM50T, pfZUK40D, pfYRX40D, pfHRV52Q25D, pfHRV52Q40D,
        pfHRV52Q40T, pfKB25D, pfKB25T, pfKB40D, pfKB40T)

QV_ENUM(TDir, dirUndefined, dirXP, dirYP, dirZP, dirXM, dirYM, dirZM)

QV_ENUM(TAnlage, anUndefined, anKat, anBmB, anBoB, anPkt, anLin, anFlach, anStop, anVor, anAbst,
        anFuss, anHilf, anOese, anRefk, anSchild, anRolle, anFugrion, anGewst, anUnit, anRhomb,
        anCross, anDopKu, anPass)

// The clamp kinds' clNone would clash with the colour constant of the same name.
namespace AdaptationObjects {
QV_ENUM(TSpann, clUndefined, clKnieh, clNiedf, clFeder, clSchrb, clPratz, clHaken, clGurt, clMagnet,
        clSauger, clNone, clKlemmh, clGlocke)
} // namespace AdaptationObjects
using AdaptationObjects::TSpann;
// The clamp kinds by name; only clNone stays qualified.
using AdaptationObjects::clFeder;
using AdaptationObjects::clGlocke;
using AdaptationObjects::clGurt;
using AdaptationObjects::clHaken;
using AdaptationObjects::clKlemmh;
using AdaptationObjects::clKnieh;
using AdaptationObjects::clMagnet;
using AdaptationObjects::clNiedf;
using AdaptationObjects::clPratz;
using AdaptationObjects::clSauger;
using AdaptationObjects::clSchrb;
using AdaptationObjects::clUndefined;

QV_ENUM(TPass, psUndefined, psNone, psMax, psMinL, psMinQ)
QV_ENUM(TPassBoolCmd, bcNone, bcAddTop, bcAddBot, bcSubTop, bcSubBot, bcCutFace, bcChamFill,
        bcAddPS)
QV_ENUM(TAbst, abstUndefined, abstNone, abstNiv, abst3D, abstHD, abstShimStd, abst6D, abstShimPS,
        abstShimPSRedu, abstShimCompact)
QV_ENUM(TSpConn, cnUndefined, cnStnd, cnMR16, cnMR25, cnMR40, cnMR50, cnRasterschelle,
        cnSpannerblech, cnNone)
QV_ENUM(TStirnAda, staCenter, staExcenter1, staExcenter2)
QV_ENUM(TVerstellXY, vxyUndefined, vxyNone, vxyFSX, vxyFSY, vxyFSXY, vxyRSX, vxyRSY, vxyRSXY, vxy1D,
        vxy2D, vxyHDX, vxyHDY, vxyHDXY)
QV_ENUM(TAbstecker, vabstNone, vabstLeft, vabstRight)
QV_ENUM(TVerstellZ, vzUndefined, vzNone, vzHub, vzSB1, vzSB2, vzSB3, vzSB1NT, vzSB2NT, vzSB3NT,
        vzKTRXSpacer10, vzKTRXHub10, vzKTRXHub40)
QV_ENUM(TDrehSchwenk, vrUndefined, vrNone, vrKugel, vrSchwenkPl, vrGelenkE, vrGelenkD,
        vrSchwenkUnit, vrDrehteller)
QV_ENUM(TCPL, cplUndefined, cplNone, cplStd, cplHinge)
QV_ENUM(TDeaAdapterTyp, deaUndefined, deaAlt, deaNeu, deaTol)
QV_ENUM(TShimDirTyp, sdXYZ, sdXY, sdZStirn, sdZStirnL, sdZSchwenk, sdZSchwenkL, sdHAAuto, sdHAMinus,
        sdHAPlus, sdZPass)
QV_ENUM(TClampV, vNone, v1, v11, v12, v2, v21, v22, v3, v31, v32, v33, v4, v41, v42)
QV_ENUM(TAdaStatus, astNone, astReady, astOk, astChanged, astErrorInternal, astErrorExternal)
QV_ENUM(TFaceCutStatus, fcsNone, fcsOk, fcsWarning, fcsDevelop, fcsError)
QV_ENUM(TDirCorrMode, dcUndefined, dcNone, dcRefDir, dcRefOrtho, dcPlateDirRefOrtho)
QV_ENUM(TBuildVariant1, bvStandard, bvKolbrinGrid1, bvKolbrinGrid2, bvKolbrinGrid3, bvStandardZ)
QV_ENUM(TBuildVariant2, bvAll, bvNull, bvI, bvL, bvLL)

// The standard objects of the fitting-piece boolean steps; the groups are bracketed by their
// "_Begin" and "_End" markers, which belong to the group.
QV_ENUM(TPassStdBoolObj, psbNone, psbFile, psbAda, psbCommon_Begin, psbPlane, psbCyl, psbCube,
        psbSphere, psbOval, psbRhomb, psbCross, psbKombi20, psbKombi25, psbKombiAlt, psbGruBo25,
        psbGrubo40, psbGrubo50, psbD6S, psbD8S, psbD10S, psbD12S, psbM4, psbM5, psbM6, psbM8,
        psbM8x1, psbM10, psbM12, psbMBS, psbHookCl, psbBuboA, psbBuboB, psbBuboC, psbCommon_End,
        psbNub_Begin, psbNub25, psbNub40, psbNub50, psbNub25M6, psbNub40M10, psbNub50M12,
        psbNub25D6, psbNub40D10, psbNub50D12, psbNub_End, psbSb_Begin, psbSb25Ut, psbSb40Ut,
        psbSb50Ut, psbSb_End, psbSpanner_Begin, psbSpannerA, psbSpannerB, psbSpanner_End,
        psbSpannerblech_Begin, psbSpannerblech5R, psbSpannerblech6R, psbSpannerblech5L,
        psbSpannerblech6L, psbSpannerblech_End, psbSHAB_Begin, psbSHAB_gross, psbSHAB_klein,
        psbSHAB_grossR, psbSHAB_kleinR, psbSHAB_End, psbAnlageItem_Begin, psbFlaLin,
        psbAnlageItem_End, psbChamFill_Begin, psbChamfer, psbFillet, psbChamFill_End)

// A set of standard objects.
class TPassStdBoolObjSet {
public:
    TPassStdBoolObjSet() = default;
    TPassStdBoolObjSet(std::initializer_list<TPassStdBoolObj> Objs);
    bool Contains(TPassStdBoolObj O) const { return FBits.test(O); }
    void Include(TPassStdBoolObj O) { FBits.set(O); }
    int Count() const { return static_cast<int>(FBits.count()); }
    bool Empty() const { return FBits.none(); }
    bool operator==(const TPassStdBoolObjSet&) const = default;

private:
    std::bitset<128> FBits;
};

// ---- Profiles ----

// Every "KTRX" (without regard to case) read as "KB", "pf" put in front unless the text
// begins with it, then the value of that name; Default when none has it.
TProfil StrToProfil(std::string_view Text, TProfil Default);
// The same reading; false when no value has the name.
bool TryStrToProfil(std::string_view Text, TProfil& Res);

struct TProfilHelper {
    TProfilHelper() = delete;
    static TProfil FromString(std::string_view Text) { return StrToProfil(Text, pfUndefined); }
    static std::string ToString(TProfil P) { return TEnum<TProfil>::Name(P); }
    // Raster in mm.
    static double GetRaster(TProfil P);
    static int NRaster(TProfil P);
    static double Profilweite(TProfil P);
    static bool IsKB(TProfil P);
    static bool IsHRV52Q(TProfil P);
    static TProfilClass ProfilClass(TProfil P);
    // The profile of the class whose width is nearest; the first in declaration order among
    // equally near ones; pfUndefined for a class without profiles.
    static TProfil BestForWidth(TProfilClass C, double Width);
};

// ---- Directions ----

struct TDirHelper {
    TDirHelper() = delete;
    static std::string ToString(TDir D) { return TEnum<TDir>::Name(D); }
    // The direction nearest to (X, Y, Z); dirUndefined for a zero vector.
    static TDir FromXYZ(double X, double Y, double Z);
    static TDir FromVector(const TVector3D& V) { return FromXYZ(V[0], V[1], V[2]); }
    // Three number texts, each 0 when it is no number; V is the vector read.
    static TDir FromStrings(std::string_view X, std::string_view Y, std::string_view Z,
                            TVector3D& V);
    // A value name, or an axis letter and at the end "+", "P", "p" or "-", "M", "m".
    static TDir FromName(std::string_view Text);
    // "XP" for dirXP; empty for dirUndefined.
    static std::string ShortName(TDir D);
    // "X", "Y", "Z"; "@" for dirUndefined.
    static std::string Axis(TDir D);
    static bool IsMinus(TDir D);
    static bool IsHorizontal(TDir D);
};

// ---- Clamp variants ----

struct TClampVHelper {
    TClampVHelper() = delete;
    static std::string ToString(TClampV V) { return TEnum<TClampV>::Name(V); }
    // "v" and the number; vNone when no value has that name.
    static TClampV FromNumber(int N);
    // The value of an older variant number; false and vNone for a number without one.
    static bool FromOlderNumber(int N, TClampV& Res);
    static int Extensions(TClampV V);
    // mm
    static double ExtensionLength(TClampV V);
};

// ---- Fitting-piece commands and objects ----

struct TPassBoolCmdHelper {
    TPassBoolCmdHelper() = delete;
    static TPassBoolCmd FromName(std::string_view Name) {
        return TEnum<TPassBoolCmd>::Value(Name, bcNone);
    }
    static std::string ShortName(TPassBoolCmd C) { return TEnum<TPassBoolCmd>::ShortName(C); }
    static TPassStdBoolObjSet AllowedObjects(TPassBoolCmd C);
};

struct TPassStdBoolObjHelper {
    TPassStdBoolObjHelper() = delete;
    static TPassStdBoolObj FromName(std::string_view Name) {
        return TEnum<TPassStdBoolObj>::Value(Name, psbNone);
    }
    static std::string ToString(TPassStdBoolObj O) { return TEnum<TPassStdBoolObj>::Name(O); }
    static std::string ShortName(TPassStdBoolObj O) { return TEnum<TPassStdBoolObj>::ShortName(O); }
    // What a list shows: empty for psbNone, translated words for file, chamfer and fillet.
    static std::string Caption(TPassStdBoolObj O);
    static bool IsNub(TPassStdBoolObj O) { return O >= psbNub_Begin && O <= psbNub_End; }
    static bool IsSb(TPassStdBoolObj O) { return O >= psbSb_Begin && O <= psbSb_End; }
    static bool IsSpanner(TPassStdBoolObj O) {
        return O >= psbSpanner_Begin && O <= psbSpanner_End;
    }
    static bool IsSpannerblech(TPassStdBoolObj O) {
        return O >= psbSpannerblech_Begin && O <= psbSpannerblech_End;
    }
    static bool IsAnlageItem(TPassStdBoolObj O) {
        return O >= psbAnlageItem_Begin && O <= psbAnlageItem_End;
    }
};

// ---- Names of the other types ----

struct TAnlageHelper {
    TAnlageHelper() = delete;
    static std::string ShortName(TAnlage A) { return TEnum<TAnlage>::ShortName(A); }
};
struct TPassHelper {
    TPassHelper() = delete;
    static std::string ToString(TPass P) { return TEnum<TPass>::Name(P); }
};
struct TVerstellZHelper {
    TVerstellZHelper() = delete;
    static std::string ToString(TVerstellZ V) { return TEnum<TVerstellZ>::Name(V); }
};
struct TFaceCutStatusHelper {
    TFaceCutStatusHelper() = delete;
    static std::string ToString(TFaceCutStatus S) { return TEnum<TFaceCutStatus>::Name(S); }
};
struct TAdaStatusHelper {
    TAdaStatusHelper() = delete;
    static std::string ToString(TAdaStatus S) { return TEnum<TAdaStatus>::Name(S); }
};
struct TShimDirTypHelper {
    TShimDirTypHelper() = delete;
    static std::string ToString(TShimDirTyp S) { return TEnum<TShimDirTyp>::Name(S); }
    static TShimDirTyp FromName(std::string_view Name) {
        return TEnum<TShimDirTyp>::Value(Name, sdXYZ);
    }
};

// ---- Fitting-piece boolean steps ----

class TPassBoolItem : public TObject {
    QV_CLASS(TPassBoolItem, TObject)
public:
    class TObjectList;

    explicit TPassBoolItem(TObjectList* Owner = nullptr) : FOwner(Owner) {}

    TObjectList* Owner() const { return FOwner; }
    // -1 without an owner.
    int ItemIndex() const;
    // Command and object by short name, the parameters, then cfg="…" and exop="…" when set.
    std::string Caption() const;

    void AssignFrom(const TPassBoolItem& Src);
    // One older step line, or a caption: command, object (value or short names), parameters,
    // and a trailing cfg="…" and exop="…".
    void AssignLegacy(std::string_view Text, bool AEnabled);
    void ReadFromIniFile(TSysIniFile& Ini, std::string_view Section);
    void WriteToIniFile(TSysIniFile& Ini, std::string_view Section) const;
    // Each field as its name and value, blank-separated.
    std::string ToString() const;
    bool SameFields(const TPassBoolItem& Other) const;

    bool Enabled = false;
    TPassBoolCmd Cmd = bcNone;
    TPassStdBoolObj BoolObj = psbNone;
    std::string Params;
    std::string Config;
    std::string ExternalOp;

private:
    TObjectList* FOwner; // borrowed: the list that owns this step
};

// Owns its steps.
class TPassBoolItem::TObjectList : public TObject {
    QV_CLASS(TObjectList, TObject)
public:
    TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TPassBoolItem& Items(int I) const;
    TPassBoolItem& Add();
    // A new step at I (0..Count).
    TPassBoolItem& Insert(int I);
    void Delete(int I);
    // The step at From taken out and put in at To (an index of the shortened list).
    void Move(int From, int To);
    void Clear() { FItems.clear(); }
    int IndexOf(const TPassBoolItem* Item) const;
    int ActiveCount() const;

    // One step per command line, enabled where its enabled line is "1"; a missing enabled
    // line counts as not enabled.
    void AssignLegacy(const TStringList& Cmds, const TStringList& Enableds);
    void AssignCopyFrom(const TObjectList& Src);
    void ReadFromIniFile(TSysIniFile& Ini, std::string_view Section);
    void WriteToIniFile(TSysIniFile& Ini, std::string_view Section) const;
    // The steps' ToString joined by CR LF.
    std::string ToString() const;
    bool SameSteps(const TObjectList& Other) const;

private:
    std::vector<std::unique_ptr<TPassBoolItem>> FItems;
};

// How the fitting piece of an adaptation is cut and shaped, kept in its "FaceCut.ini".
class TFaceCutData : public TObject {
    QV_CLASS(TFaceCutData, TObject)
public:
    // Offset, edge, names and steps cleared; the status stays.
    void Clear();
    // A file read before and not changed since (its stamp settled) is not parsed again.
    void ReadFromIniFile(const std::string& FileName);
    // The calendar clock by which the stamps of files read count as settled; replaceable for
    // tests.
    static std::function<std::int64_t()>& ParsedFilesClock();
    void WriteToIniFile(const std::string& FileName) const;
    // The same into an open document, which the caller saves.
    void WriteToIniFile(TSysIniFile& Ini) const;
    // The older entries inside an adaptation's section of the design file.
    void ReadFromIniFileLegacy(TSysIniFile& Ini, std::string_view Section);

    TFaceCutStatus Status = fcsNone;
    TStringList CutFilenames;
    double Offset = 0; // mm
    double Edge = 0;   // mm
    TPassBoolItem::TObjectList PassBoolStdList;
    TPassBoolItem::TObjectList PassBoolIndiList;
};

// How a fixed adaptation is docked, parsed from its "Fix" text.
class TFixBuild {
public:
    QV_NESTED_ENUM(TFixBuild, TMode, fixNone, fixDirect, fixCoord)

    const std::string& AsString() const { return FAsString; }
    void SetAsString(const std::string& Value);

    TMode Mode() const { return FMode; }
    const std::string& PropertyName() const { return FPropertyName; }
    int RelDir1() const { return FRelDir1; }
    int RelDir2() const { return FRelDir2; }
    const TVector3D& Coords() const { return FCoords; }
    TDir Dir() const { return FDir; }
    TProfil Profil() const { return FProfil; }

private:
    bool TryParseCoords(const std::string& Text);
    void ParseProperty(std::string Text);

    std::string FAsString;
    TMode FMode = fixNone;
    std::string FPropertyName;
    int FRelDir1 = 0;
    int FRelDir2 = 0;
    TVector3D FCoords{0, 0, 0};
    TDir FDir = dirUndefined;
    TProfil FProfil = pfUndefined;
};

struct TFixBuildModeHelper {
    TFixBuildModeHelper() = delete;
    static std::string ToString(TFixBuild::TMode M) { return TEnum<TFixBuild::TMode>::Name(M); }
};

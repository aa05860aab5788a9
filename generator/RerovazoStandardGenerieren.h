// The standard console of one adaptation: its choices turned into the flat item list of the
// console (parent links forming the tree from the reference point down to the clamp), kept as
// the adaptation's standard list. The item operations and the run state are public so that a
// section can be run on a prepared run state.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AdaptationObjects.h"
#include "BaseModelObjects.h"
#include "GestalterUtils.IndiData.h"
#include "QvGlobalUtils.h"
#include "RtlClasses.h"
#include "SysBase.h"

class TRerovazoStandardGenerieren : public TObject {
    QV_CLASS(TRerovazoStandardGenerieren, TObject)
public:
    using TAdaptation = TBaseModel::TAdaptation;
    using TImageMode = TIndiData::TImageMode;
    QV_NESTED_ENUM(TRerovazoStandardGenerieren, TApplyProperty, apNone, apAllowed, apRequested,
                   apSemiApplied, apApplied, apDenied)
    QV_NESTED_ENUM(TRerovazoStandardGenerieren, TCheckBlechState, cbNone, cbChecked, cbAdded)
    QV_NESTED_ENUM(TRerovazoStandardGenerieren, TArtNrIsDbOrUserdefined, aduNone, aduDatabase,
                   aduUserdefined, aduBolthead)

    struct TAppendJob {
        TIndiData* Source = nullptr;
        TIndiData* Dest = nullptr;
        int ImageIndex = -1;
        // Does not own the items.
        class TList {
        public:
            void Add(TIndiData* Source, TIndiData* Dest, int ImageIndex) {
                FItems.push_back({Source, Dest, ImageIndex});
            }
            int Count() const { return static_cast<int>(FItems.size()); }
            const TAppendJob& Items(int I) const { return FItems.at(static_cast<size_t>(I)); }
            void Clear() { FItems.clear(); }
            // The jobs handed over, the list left empty.
            std::vector<TAppendJob> Take() { return std::exchange(FItems, {}); }
            // The sources not yet handed on, dropped with the list: a run that stops with an
            // exception has not taken them over.
            void DeleteSources() {
                for (TAppendJob& job : FItems) {
                    delete job.Source;
                }
                FItems.clear();
            }

        private:
            std::vector<TAppendJob> FItems;
        };
    };

    // The values one run shares between the dispatch and the sections. Items held here
    // (DBItem, NewItem, SpannItem, NhfFederItem) are owned until they are added.
    struct TRunState {
        TIndiData* Cur = nullptr;
        std::unique_ptr<TIndiData> DBItem, NewItem, SpannItem, NhfFederItem;
        TIndiData* ShimMarker = nullptr;
        TIndiData* SpannAnchor = nullptr;
        TIndiData* AnlageAnchor = nullptr;
        TIndiData* BlechAnchor = nullptr;
        TIndiData* DrehAnchor = nullptr;
        TIndiData* SchwenkAnchor = nullptr;
        TIndiData* DrehAufsatzAnchor = nullptr;
        TIndiData* DrombelAnchor = nullptr;
        TIndiData* CollisionTagItem = nullptr;
        bool CollisionTagPending = false;
        TProfil Profile = pfUndefined;
        int R = 25, R2 = 50, R3 = 75;
        TClampV SpannerVariante = vNone;
        int BallMode = 1;
        std::string AdaBez;
        bool AddRZm90 = false;
        bool XYOffsDone = false, HalfOffsDone = false;
        bool ContactAsShim = false, ContactBuilt = false, DrombelDone = false;
    };

    // The ball group and diameter of the rest's contact article.
    class TKugelanlage : public TObject {
        QV_CLASS(TKugelanlage, TObject)
    public:
        QV_NESTED_ENUM(TKugelanlage, TGroup, gNone, gM8x1, gPoint, gUnit, gMBS, gUnitMBS)
        void InitFromDim(const TAdaptation& CurrAda);
        TGroup Group() const { return FGroup; }
        double DM() const { return FDM; }
        bool Valid() const { return FGroup != gNone; }
        bool HasMBS() const { return FGroup == gMBS || FGroup == gUnitMBS; }

    private:
        TGroup FGroup = gNone;
        double FDM = 0;
    };

    TRerovazoStandardGenerieren();
    ~TRerovazoStandardGenerieren() override;

    // The standard list of the adaptation; then the updates of its individual list.
    static bool Execute(TAdaptation& Ada);
    // A run for its side effects on the adaptation (direction-correction mode, standard cuts,
    // dimension hints): the standard list stays as it was.
    static bool ExecuteReadOnly(TAdaptation& Ada);
    static bool IsMBS(const std::string& Text);
    // The first reference point of the list gets the adaptation's direction and position.
    static void UpdateRefDir(TAdaptation& CurrAda, TStringList& SL);
    // A double ball with sheet values: its two sheets and its second reference point.
    static void UpdateDKBlech(TAdaptation& CurrAda, TStringList& SL);
    // The point rest "N67660" with sheet values: its first sheet.
    static void UpdateBlech(TAdaptation& CurrAda, TStringList& SL);
    // The sheet text of the name's tokens for sheet 'M' (the first) or 'N' (the second).
    static std::string SheetDim(const std::string& Name, char Sheet);
    static bool HasSheetValues(const std::string& Name);

    void Initialize(TAdaptation& Ada) { FCurrAda = &Ada; }
    // False when the adaptation has no rest type.
    bool Execute();

    // ---- item operations ----
    void AddItem(TIndiData*& Parent, std::unique_ptr<TIndiData>& Item, TImageMode Mode, int Index,
                 bool Keep);
    void AddNew(TIndiData*& Parent, const std::string& ArtNr, const std::string& Profil,
                const std::string& Bez, const std::string& Dim, const std::string& Para,
                const std::string& Vari, TImageMode Mode, int Index, bool Keep);
    void AddFromDB(TIndiData*& Parent, const std::string& ArtNr, const std::string& Para,
                   const std::string& Vari, TImageMode Mode, int Index);
    void AddKTRX(TIndiData*& Parent, const std::string& Class, int Index, TProfil Profil,
                 const std::string& Params, bool Keep);
    void AddKTRX(TIndiData*& Parent, const std::string& Class, int Index,
                 const std::string& Params) {
        AddKTRX(Parent, Class, Index, pfUndefined, Params, false);
    }
    void AddKTRX(TIndiData*& Parent, const std::string& Class, int Index, const std::string& Fmt,
                 TVarRecs Args);
    void AddStackCalc(TIndiData*& Parent, const std::string& Text);
    void AddStackCalc(TIndiData*& Parent, const std::string& Fmt, TVarRecs Args);
    static bool AppendPara(TIndiData* Item, const std::string& Text);
    int AddRotSpanner(TIndiData* Item, int Angle);
    void AddStructureMarkers(TIndiData*& Parent);
    void AddRotation(TIndiData*& Parent, double Angle, bool WithTXY, bool Var);
    bool ApplyDrehSchwenkParams(TIndiData* Item);
    bool ApplyRevertRotAnlage(TIndiData*& Parent, bool Deny, bool Var);
    bool ApplyRevertRotVerstellXY(TIndiData*& Parent, bool Var);
    bool ApplyAufnahmeNhf(TIndiData*& Parent, bool WithRotation);
    // Returns the removed item's parent, which its children now hang under.
    TIndiData* RemoveItem(TIndiData*& Item);
    void SetStackOnEdge(std::string& Text, double Size);
    void MarkStackOnEdge();
    std::string GetKPParams() const;
    std::string GetKPXYParams() const;
    static std::string HorizontalName(int Kind);
    int DimAnValue(const std::string& Letter) const;
    int GetD() const { return DimAnValue("D"); }
    int GetV() const { return DimAnValue("V"); }
    int GetX() const { return DimAnValue("X"); }
    int GetY() const { return DimAnValue("Y"); }
    int GetDShimKind() const;
    void SetANr(const std::string& Text) { FANr = Text; }
    void SetDim(const std::string& Text);
    void SetApplyKTRXShim(TApplyProperty State, const std::string& Text);
    void ClearTexts();

    // ---- run-state predicates ----
    bool IsKBProfile() const { return TProfilHelper::IsKB(S.Profile); }
    bool IsShimCode() const { return GetV() > 9 && GetV() != 19; }
    bool IsRefOrtho() const;
    bool IsHookClamp() const;
    bool IsSchwenkUnit() const;
    std::string AnArtNr() const;
    std::string SpArtNr() const;

    // ---- article groups (article number texts) ----
    static bool IsSHABArticle(const std::string& A);
    static bool IsFlatPinArticle(const std::string& A);
    static bool IsDatumArticle(const std::string& A);
    static bool IsDatumPin2Article(const std::string& A);
    static bool IsBallPointRangeArticle(const std::string& A);
    static bool IsUnitDatumArticle(const std::string& A);
    // Also true for an empty or non-numeric text.
    static bool IsUnitFlatArticle(const std::string& A);
    static bool IsToggleClampArticle(const std::string& A);
    static bool IsCrankShimArticle(const std::string& A);
    static bool IsArticle44373(const std::string& A);
    bool IsLineHoldDownArticle() const;
    // By the article of the first token of a dimension string.
    static bool IsMBSBallHeadArticle(const std::string& Text);
    static bool IsMBSBallArticle2(const std::string& Text);
    static bool IsMBSBallCode(const std::string& Text, int Code);

    // ---- adaptation predicates and small tables ----
    bool IsPullOutBoltRest() const;
    bool IsSpacerBlockZ() const;
    bool HasCrankXYZ() const;
    static bool IsTurnedType(int Y);
    // Both texts stay as they are for a Y that is not a turned type.
    static void TurnedTypeTexts(int Y, std::string& Stack, std::string& Rot);
    static void HoldDownColumnArticle(std::string& Result, const std::string& Dim,
                                      const std::string& Default);
    static std::string LLBBShift(const std::string& Dim);
    // v3 and 0 for an article not in the unit table.
    static void UnitClampVariant(const std::string& ArtNr, TClampV& Variante, double& Size);

    // An auxiliary point with a clamp connection: the items between the point and its fitting
    // piece hung under the point, and the clamp and stack item of the front cuboid moved behind it.
    void LinkAuxCuboids();
    void LinkFrontCuboid();

    // The whole console below the reference point of a double ball or of the point rest with
    // sheet values.
    void BallContactSection();
    // The sheet under a ball on a plate; true when the direction correction asks for one.
    bool AddBallPlateSheet(TIndiData*& Parent);

    // An item made of its six texts, added with AddItem: the pending texts stay.
    void AddMade(TIndiData*& Parent, const std::string& ArtNr, const std::string& Profil,
                 const std::string& Bez, const std::string& Dim, const std::string& Para,
                 const std::string& Vari, TImageMode Mode, int Index);

    // ---- clamp sheet, hold-downs and hook clamps ----
    // The raster clamp, sheet, connection point and sheet screws of a toggle clamp; Anchor and
    // Y1 are taken for the caller's sake only.
    bool AddClampSheet(TIndiData* Anchor, bool Y1);
    void AddSheetBool(int T, double Width);
    // The raster clamp's Z below the sheet.
    double RasterClampHeight() const;
    bool AddHoldDown(bool IsKB, std::string& Para);
    // The height of the contact above its base, which chooses the hold-down column.
    double GetHoldDownContactHeight() const;
    bool AddHookClamp();
    bool AddHookShimPlate(std::string& Para);

    // ---- kit contacts and crank plates ----
    // The contact of a kit console (or of a shim code) by its rest, in place of the database one.
    void KBContactSection();
    void RefBallContact();
    void AddKBBoltContact(TAnlage Anlage, bool Flag, const std::string& Dim,
                          const std::string& Offset);
    // What the bolt's shim is matched to.
    struct TBoltPin {
        TBolzenZapfen Kind = zapfenStd;
        int Size = 0;
        std::string StackExtra, XYText;
    };
    // The bolt item into NewItem.
    void NewBoltItem(TAnlage Anlage, const std::string& Dim, const std::string& Kind,
                     double OffsetZ, TBoltPin& Pin);
    // The bolt's front plate or its shim block or angle.
    void AddBoltShim(bool Flag, bool Angled, bool StdBolt, const std::string& Rot, TBoltPin& Pin);
    void AddPinKindItem(TAnlage Anlage);
    void AddKBUnitHorizontal();
    void AddCrankplates(bool Mini);
    void AddCrankplateMini();
    void AddCrankplate();
    void AddKBFlatContact(const std::string& Name);
    void AddKBDatumContact(const std::string& ArtNr, const std::string& Bez);
    void AddKBPointContact(const std::string& ArtNr);
    void AddKBBallContact(const std::string& ArtNr, bool Unit);
    void AddKBLineContact();
    void AddKBAuxContact();
    // A side item beside the rest of a line contact with a hold-down article.
    bool AddLineContactExtra();
    void StandardBaseShimSteps(int V);
    void FlatShift(std::string& ShiftText, std::string& StackText) const;
    void CloseKBContact(TShimDirTyp ShimDir);
    // The ball article of an MBS unit by the console V code.
    static std::string MBSUnitArticle(int V);

    // ---- standard cuts of the fitting piece ----
    void AddPassBool(TPassBoolCmd Cmd, TPassStdBoolObj BoolObj, const std::string& Params,
                     bool AtFront);
    // The nub cut of a contact made of shims, by the console V code.
    void AddShimNubBool(int V);
    static TPassStdBoolObj PinBoolObj(double D);
    static TPassStdBoolObj BushBoolObj(const std::string& ArtNr);
    // The cuts of a standard contact with their append jobs.
    void StandardCuts();
    // -1 with a fitting piece, else the V option (1 without one) below 5, else 0.
    int GetPassV() const;
    void AddPassShift(TIndiData* Item, double Size);

    // ---- fitting-piece size, offsets, cuboid continuation ----
    // The piece's size, and how far its blocks move off the contact along X and Y so that what
    // it is lengthened by for the clamp lies on the clamp's side.
    void CalcFittingPieceSize(double& L, double& B, double& H, double& HMin, double& HMax,
                              double& ShiftX, double& ShiftY);
    // Footprint and height of a contact article; all 0 without a record.
    static void GetContactArticleHeights(const std::string& ArtNr, double& A, double& B, double& H);
    void AddSchwenkUnitOffset(TIndiData* Item, double Size);
    void AddHalfRasterOffset(TIndiData* Item, double Size);
    void ApplyRZm90(TIndiData* Item);
    bool AddCuboidContinuation(TIndiData*& Parent, double Size, bool IsKB);

    // ---- positioning-kit shims, turn and swivel parts ----
    // The XYZ shim under Cur; it settles the shim property.
    void AddShimXYZ(int Kind, TShimDirTyp ShimDir);
    // The turn, swivel and front-plate parts, made but not yet added.
    std::unique_ptr<TIndiData> NewDrehAufsatz(const std::string& Aufsatz, double Angle);
    std::unique_ptr<TIndiData> NewSwivelShim(const std::string& Aufsatz, bool Angled);
    std::unique_ptr<TIndiData> NewFrontPlateShim(bool Angled, bool Long);
    // The closing chain of a kit contact.
    void AddKBShimTail();
    // The shim block or shim angle matched to the contact.
    void AddShimForPin(TIndiData*& Parent, double D, bool Angled, bool StdBolt, bool MiniCrank,
                       TBolzenZapfen PinKind, double PinSize, const std::string& Extra);
    void AddShimMBS(TIndiData*& Parent, bool Angled, int V, const std::string& Extra);
    void AddShimBall(TIndiData*& Parent, bool Angled, bool Retract, int V,
                     const std::string& Extra);

    // ---- height and XY adjusters, frame link ----
    // Each is true when it added the adjuster it is responsible for; the screw jack also when
    // its article is missing. Para is the pending transformation FPara.
    bool AddScrewJack(std::string& Para);
    bool AddLiftElement(int Raster);
    bool AddXYSlide(int Raster, int Raster2, int Raster3, bool IsKB, std::string& Para);
    // Beside the slide, under the item above it.
    void AddLocatingPin(TIndiData* SlideParent, const std::string& SlidePara, int Raster);
    bool AddKBZAdjuster();
    bool AddFrameLink(int Raster, int Raster2, std::string& Para);

    // ---- joints, swivel plates and the kit's lock pins ----
    bool AddBallJoint();
    bool AddJoint(int Raster, bool IsKB, std::string& Para);
    bool AddSwivelPlate(int Raster);
    bool AddKBLockPins();

    // ---- fitting pieces and spacer blocks ----
    void AddPrimaryFittingPiece(int Raster, bool IsKB, std::string& Para);
    void AddFittingPieceBools(double L, double B);
    bool AddShimFittingPiece(int Raster, int Raster2, int Raster3, bool IsKB, std::string& Para);
    bool AddSpacerBlock(int Raster, int Raster2, int Raster3, bool IsKB);
    // The spacer article (may be empty), then the shim block of a shim fitting piece.
    bool AddShimForFittingPiece(const std::string& ArtNr, int Raster, bool IsKB);
    // Under the rest item of a lifting eye or a reference ball.
    void AddLoadBlockFitting();
    void AddRefBallFitting();

    // ---- quick-clamp coupling ----
    bool AddDrombelCoupling(int Raster, bool IsKB);

    // ---- clamps ----
    bool AddClampSection(const std::string& ClampArtNr, std::string& Para);
    // Dim and Para are the group's output texts; they start empty.
    bool AddToggleClampGroup(const std::string& ClampArtNr, bool IsKB, TClampV Variant,
                             std::string& Dim, std::string& Para);
    void AddPressurePiece(TIndiData*& Anchor, std::unique_ptr<TIndiData>& PressurePiece, bool Y1,
                          TClampV Variant);
    void AddHorizontalClamp(const std::string& ClampArtNr, TClampV Variant);
    TIndiData* AddClampExtension(TIndiData*& Parent, const std::string& ArtNr, double Z);
    static void AddSubDXMaxDX(TIndiData* Item, double SubDX, double MaxDX);
    static int PressurePieceOffset(TClampV Variant);
    // A clamping head taken from the database, hung under the clamp anchor.
    void AddClampHeadItem(const std::string& ClampArtNr, const std::string& Para);
    // The translated lines of the clamp dimension field's hint, joined by carriage returns.
    static std::string ToggleClampHint();

    // The contact article of the rest dimension string and where it comes from.
    void ResolveArticle(const std::string& ArtNr);

    // ---- state ----
    TAdaptation* CurrAda() const { return FCurrAda; }
    TIndiData::TList& ResList() { return FResList; }
    TAppendJob::TList& AppendJobs() { return FAppendJobs; }
    TRunState S;
    std::string FANr;
    std::string xFDim;
    std::string FPara;
    TArtNrIsDbOrUserdefined FArtDBU = aduNone;
    std::string FArtikelDims;
    double FRevRZ = 0;
    TApplyProperty FApplyDrehSchwenkParams = apNone;
    TApplyProperty FApplyRevertRotAnlage = apNone;
    TApplyProperty FApplyRevertRotVerstellXY = apNone;
    TApplyProperty FApplyAufnahmeNhf = apNone;
    TApplyProperty FApplyKTRXShim = apNone;
    std::string FApplyKTRXShimParam;
    TKugelanlage FKugelanlage;
    double FRotKroepfMini = 0;
    bool FIgnoreStirnquaderZVerstell = false;
    TCheckBlechState FCheckBlechState = cbNone;
    bool FStackOnEdge = false;

private:
    void StartRun();
    void Dispatch();
    void StandardContact();
    void ResolveKBShim();
    std::string KBToggleClampArticle(bool LinkAux) const;
    void EndChecks();

    TAdaptation* FCurrAda = nullptr;
    TIndiData::TList FResList{true};
    TAppendJob::TList FAppendJobs;
};

// The life cycle of a deferred property. Outside the developer switch an out-of-order
// transition is made regardless, as the stored consoles were made that way.
struct TApplyPropertyHelper {
    TApplyPropertyHelper() = delete;
    static void Request(TRerovazoStandardGenerieren::TApplyProperty& P);
    static void SemiApply(TRerovazoStandardGenerieren::TApplyProperty& P);
    static void Apply(TRerovazoStandardGenerieren::TApplyProperty& P);
    static bool IsSettled(TRerovazoStandardGenerieren::TApplyProperty P) {
        return P != TRerovazoStandardGenerieren::apAllowed &&
               P != TRerovazoStandardGenerieren::apRequested;
    }
};

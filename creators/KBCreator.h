// Completes the consoles built from the positioning kit: a kit foot plate under a console that
// stands on a raster base plate, the top position of the other consoles, then the foot plates'
// sizes and connectors and the check that every connection checker is carried and free.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KonsolenbauParams.h"
#include "ModelQv.h"
#include "QvAdaptation.h"
#include "QvAdapter.h"
#include "QvKolbrin.Register.h"
#include "QvQuader.h"

// Set by the builder window: the top-position creator does nothing and answers false.
extern bool KBCreatorDisable;
// Set by the builder window; no step reads it yet.
extern bool KonsolenLaenge10mm;

class TKBCreator : public TObject {
    QV_CLASS(TKBCreator, TObject)
public:
    QV_EXCEPTIONS(TKBCreator);
    QV_NESTED_ENUM(TKBCreator, TCrossAdaMode, caNone, caQvClassic, caKolbrinSide, caKolbrinFront)
    QV_NESTED_ENUM(TKBCreator, TZGridMode, zgNone, zgZero, zgShort, zgLong)

    // A correction held in global coordinates or in the axes of one element.
    class TCorr {
    public:
        QV_NESTED_ENUM(TCorr, TPushState, psNone, psGlobal, psLocal)
        using PVector3D = TVector3D*;

        void Clear();
        void Init(const TVector3D& Value);
        void PushToLocalFrom(const TQvElement& E);
        void PopToGlobal();
        TPushState State() const { return FState; }
        PVector3D Local();
        PVector3D Global();

    private:
        TPushState FState = psNone;
        TVector3D FValue{0, 0, 0};
        TMatrix FTM{};
    };

    // Keeps a correction in the axes of one element for the time of a step.
    class TPushed {
    public:
        TPushed(TCorr& C, const TQvElement& E) : FCorr(C) { FCorr.PushToLocalFrom(E); }
        ~TPushed() { FCorr.PopToGlobal(); }
        TPushed(const TPushed&) = delete;
        TPushed& operator=(const TPushed&) = delete;
        TVector3D& Local() { return *FCorr.Local(); }

    private:
        TCorr& FCorr;
    };

    // The correction of one frame destinator whose master may be exchanged once.
    class TFrameDestItem {
    public:
        class TList : public std::vector<TFrameDestItem*> {
        public:
            // Every item is asked; true when any changed.
            bool CheckAndChangeMasterQv(TQvElement* Old, TQvElement* New);
        };
        void Init(TQvFrameDestinator* FrameDest);
        bool CheckAndChangeMasterQv(TQvElement* Old, TQvElement* New);
        TQvFrameDestinator* FrameDest() const { return FFrameDest; }
        bool Changed() const { return FChanged; }
        TCorr& Corr() { return FCorr; }

    private:
        TQvFrameDestinator* FFrameDest = nullptr;
        bool FChanged = false;
        TCorr FCorr;
    };

    struct TTopHeights {
        double ZAdjust = 0, SQZ = 0, Cuboid = 0, QAda = 0, Sum = 0;
    };

    class TAdaItem {
    public:
        explicit TAdaItem(TKBCreator& Owner) : FOwner(Owner) {}
        bool Init(TQvCustomAdaptation& Ada, TQvGroup& KList);
        bool CheckAndPrepareKTRX();
        bool CheckCrossAdaCollisions();
        // N elements, or N + 1 with a trailing group, or N + 1 with a surplus adapter at
        // N - 1 (deleted); else an assertion.
        void CheckListCount(int N);
        TTopHeights Heights(TQvElement* Adapter, TQvElement* Cuboid, bool WithAdjusters) const;

        // ---- Steps of the height grid (KBCreator.Grid.cpp) ----
        // The cuboid length Q and the rest R of the height available above adapter A on C;
        // false when less than one grid step is left.
        bool GridSplit(TQvElement* A, TQvQuader& C, const TTopHeights& H, double& Q, double& R);
        // The connector plate or cuboid that closes the gap between K and the face cuboid,
        // inserted after K.
        TQvElement* ConnectionElement(TQvQuader& K);
        // A spacer Z adjuster on E at height Hei takes Rest (or its part above the grid).
        void AddZAdjuster(double& Rest, double& Hei, TQvElement& E);
        void FlipCuboids();
        // The adjusters above the adaptation hidden; their heights move the frame destinator.
        void HideAdjusters(bool HideZ, bool HideFace, const TTopHeights& H);
        // Takes adapter A out of the list as the base adapter of the cross adaptor.
        void PrepareCrossAda(TQvElement* A, TQvElement* Ref, TQvProfile Dest, TCrossAdaMode Mode);
        // A cuboid of length Q replaces C; the correction keeps the rest R.
        TQvQuader* ReplaceUpperCuboid(TQvQuader& C, double Q, double R, bool QuickClamp);
        // The screws or connector plate that stand for adapter A; the plate, when one is made.
        TQvElement* ReplaceBaseAdapter(TQvElement* A, bool LongScrews, bool QuickClamp);
        // A cuboid of the length that closes the height A + Extra replaces C.
        TQvQuader* FitToGrid(TQvQuader& C, double A, double Extra, bool FloorAndAdjust);
        // Cuboid C in grid length takes the place of adapter A between K and C.
        TQvQuader* JoinCuboids(TQvQuader& K, TQvElement* A, TQvQuader& C, const TTopHeights& H,
                               bool Exact);
        // C grown up to the cross adaptor; the cuboid that stands in the list.
        TQvQuader* ExtendToCrossAda(TQvQuader& C);
        // ---- Screw sets (KBCreator.Screws.cpp) ----
        // The screws from the cross adaptor down into its base, for the cross-adaptor mode.
        std::unique_ptr<TQvGroup> CreateCrossAdaScrewsDown(double X, double Z);
        // The screws from the cross adaptor up into the destination, by the grid mode.
        std::unique_ptr<TQvGroup> CreateCrossAdaScrewsUp(double A, double C);
        // A kit console on a classic profile: pin bushes, cross pieces and screws.
        std::unique_ptr<TQvGroup> CreateBaseScrewGroup();
        // ---- Placement of the cross adaptor ----
        bool BuildCrossAda();
        bool BuildCrossAdaOnCuboid(TQvQuader& C, TQvElement* S);
        TQvKTRX_CrossAdaptor* CrossAda() const { return FCrossAda; }
        TQvKTRX_AbsteckpinLinear* LowerPin() const { return FLowerPin; }
        TQvKTRX_Absteckklammer* LowerClamp() const { return FLowerClamp; }
        TQvKTRX_Absteckleiste* LowerStrip() const { return FLowerStrip; }
        // ---- Positioning strip (KBCreator.Strip.cpp) ----
        // The strip under the lower clamp in the variant that the element it reaches offers.
        void CheckLowerStrip();
        // The strip variant of E for the lower pin; a failure is the adaptation's error.
        void ChooseLowerStrip(TQvElement& E);
        TQvElement* BaseAda() const { return FBaseAda.get(); }
        TCrossAdaMode CrossAdaMode() const { return FCrossAdaMode; }
        // ---- Cross adaptor (KBCreator.CrossAda.cpp) ----
        // The cross adaptor of the mode for a width W; null (the adaptation then carries an
        // internal error) when the kit has none for the profile pair.
        std::unique_ptr<TQvKTRX_CrossAdaptor> ChooseCrossAda(TCrossAdaMode Mode, TQvProfile Base,
                                                             TQvProfile Dest, double W);
        TZGridMode ZGridMode() const { return FZGridMode; }
        double ProfileChangeMove() const { return FProfileChangeMove; }

        TKBCreator& Owner() const { return FOwner; }
        TModelQv& Model() const { return FOwner.FOwner; }
        TCorr& Corr() { return FCorr; }
        TQvCustomAdaptation* CustomAda() const { return FCustomAda; }
        TQvGroup* KList() const { return FKList; }
        TKonsolenBauart KBA() const { return FKBA; }
        TQvKTRX_ZVerstell* AdjustZ() const { return FAdjustZ; }
        const std::vector<TQvKTRXVerstellXYZ*>& VShim() const { return FVShim; }
        TQvFrameConnector* FrameConn() const { return FFrameConn; }
        TQvFrameDestinator* FrameDest() const { return FFrameDest; }
        TQvQAdapter* QAda() const { return FQAda; }
        TQvElement* CurrAda() const { return FCurrAda; }
        TQvKTRX_StirnquaderZVerstell* SQZ() const { return FSQZ; }
        TFrameDestItem& LocalExtra() { return FLocalExtra; }
        TQvElement* MasterQv() const { return FFrameDest ? FFrameDest->MasterQv() : nullptr; }
        const TTopHeights& TopHeights() const { return FHeights; }

    private:
        void BuildUpperEnd();
        // The list layout shared by the three console kinds; false when it does not hold.
        bool StartSequence(int N);
        void SetCurrAda(TQvElement* E);
        bool CutTopToGrid(TQvElement* A, TQvQuader* C, TQvElement* Ref, bool Hide, bool QuickClamp);
        void FitTopToGrid(TQvElement* A, TQvQuader* C, TQvQuader* Ref);
        void SequenceI();
        void SequenceL();
        void SequenceLL();
        void DumpList(const char* Fmt) const;
        TQvElement* BaseFirst() const;
        TQvProfile BaseProfile() const;
        TVector3D& LocalMoveKList();
        // The spacer Z adjuster takes the part of Gap above the grid; false without one.
        bool SpacerTakesRest(double& Gap);
        bool CreateCrossAda(double Z0, TVector3D& C, const TVector3D& E);
        bool PlaceCrossAda(std::unique_ptr<TQvKTRX_CrossAdaptor> CA, double X, double Y, double Z,
                           bool Flip, TVector3D& C);
        void InsertAtCrossAda(std::unique_ptr<TQvElement> E);
        void AddCrossAdaPlate(double X, bool Flip);
        void AddExtension(double X, double Y);
        // The lower pin, clamp and dummy strip; I1 the pin's raster index.
        std::unique_ptr<TQvGroup> CreateLowerPinning(double X, double Z, int& I1);
        void AddCrossPinning(TQvGroup& G, double X, double Y, double Z, bool Flip, int& I2);
        void WriteCaptions(TQvKTRX_CrossAdaptor& A, double Y, int I1, int I2);
        double StripVariantValue(const std::string& Seq, TQvElement& E, TQvAlign Axis);

        TKBCreator& FOwner;
        TCorr FCorr;
        TQvCustomAdaptation* FCustomAda = nullptr;
        TQvGroup* FKList = nullptr;
        TVector3D FLocalMoveVR{0, 0, 0};
        TVector3D FLocalMoveQAda{0, 0, 0};
        TKonsolenBauart FKBA = kbaNone;
        TQvKTRX_ZVerstell* FAdjustZ = nullptr;
        std::vector<TQvKTRXVerstellXYZ*> FVShim;
        TQvFrameConnector* FFrameConn = nullptr;
        TQvFrameDestinator* FFrameDest = nullptr;
        TQvQAdapter* FQAda = nullptr;
        TQvElement* FCurrAda = nullptr;
        TFrameDestItem FLocalExtra;
        TQvKTRX_StirnquaderZVerstell* FSQZ = nullptr;
        TCrossAdaMode FCrossAdaMode = caNone;
        TZGridMode FZGridMode = zgNone;
        double FProfileChangeMove = 0;
        TTopHeights FHeights;
        int FBaseIdx = -1;
        std::unique_ptr<TQvElement> FBaseAda;
        TQvElement* FBaseRef = nullptr;
        double FBaseRM = 0, FBasePW = 0, FBaseGPHeight = 0;
        TQvProfile FDestProfile = apNone;
        double FDestPW = 0;
        TQvKTRX_CrossAdaptor* FCrossAda = nullptr;
        int FCrossAdaInsertIdx = -1;
        bool FLocalMoveKListValid = false;
        TVector3D FLocalMoveKList{0, 0, 0};
        TQvKTRX_AbsteckpinLinear* FLowerPin = nullptr;
        TQvKTRX_Absteckklammer* FLowerClamp = nullptr;
        TQvKTRX_Absteckleiste* FLowerStrip = nullptr;
    };

    explicit TKBCreator(TModelQv& Owner) : FOwner(Owner) {}

    bool CheckAndAdd(TQvCustomAdaptation& Ada, TQvGroup& KList);
    // True when at least one top position was prepared.
    bool Execute();
    bool AddFootplate(TAdaItem& Item);
    void ResizeFootplates();
    void CheckCalcAdaptors();
    TModelQv& Model() const { return FOwner; }
    const std::vector<std::unique_ptr<TAdaItem>>& AdaList() const { return FAdaList; }
    TFrameDestItem::TList& FrameDestList() { return FFrameDestList; }

    // A cuboid like QBase of length Len, tagged tgNoMerge.
    static std::unique_ptr<TQvQuader> CreateNewFrom(const TQvQuader& QBase, double Len);
    static std::unique_ptr<TQvKTRX_Footplate> CreateFootplate(int Size, TQvProfile Profil,
                                                              TFootPlateType FootplateClass);
    // The four connectors of the group's plate (its first element).
    static void AddFootplateConnectors(TQvGroup& Group);
    static std::unique_ptr<TQvGroup>
    CreateConnectorPlateGroup(const std::string& Name, TQvProfile Profile, bool ShortScrews);
    static void AddNutShortAndScrew(TQvGroup& Group, double X, double Y, double Z, double DZ,
                                    TQvProfile Profile, const std::string& Typ);
    static std::unique_ptr<TQvGroup> CreateZugankerGruppe(const std::string& Name,
                                                          TQvProfile Profil);
    static void AddZugankerGruppe(TQvGroup& Group);
    // The cross adaptors and their plates by profile pair and width; parts beyond the largest
    // width carry tgHasError. Null with Err set when the kit has no part for the pair.
    static std::unique_ptr<TQvKTRX_CrossAdaptor>
    CreateCrossAdaClassic(TQvProfile Base, TQvProfile Dest, double W, std::string& Err);
    static std::unique_ptr<TQvKTRX_CrossAdaptor> CreateCrossAdaKit(TQvProfile Base, TQvProfile Dest,
                                                                   double W, std::string& Err);
    static std::unique_ptr<TQvKTRX_CrossAdaptorPlate>
    CreateCrossAdaPlate(TQvProfile Base, TQvProfile Dest, double W, std::string& Err);
    // Index and position of the pins on their rasters.
    static void PinRaster40(double X, const TQvElement* Master, int& Index, double& Pos);
    static void PinRaster25(double X, int& Index, double& Pos);
    static void CrossPinRaster40(double Y, bool Flip, int& Index, double& Pos);
    static void CrossPinRaster25(double Y, bool Flip, int& Index, double& Pos);
    // "v mm", or "v+f mm" where whole steps (first S, then T) split off above half the raster.
    static std::string DistanceText(double V, double Rm = 0, double S = 0, double T = 0);
    // The screws that hold an extension to its cross adaptor.
    static std::unique_ptr<TQvGroup> CreateExtensionScrewGroup(TQvProfile Profile);
    // The strip class a parameter text of an element of class Owner names; eMinor naming
    // Owner when the text has none, or none the kit knows as a strip.
    static const TRttiClass* ReadStripClass(const std::string& Owner, const std::string& Text);
    // The variant chosen by Value among those the text offers (Chosen empty when none); true
    // when its value is above 0.
    static bool ChooseStripVariant(const std::string& Text,
                                   const std::function<double(const std::string&)>& Value,
                                   std::string& Chosen);
    // A name from a results file made fit to join a temporary file name.
    static std::string SafeFileNamePart(const std::string& Name);

private:
    TModelQv& FOwner;
    std::vector<std::unique_ptr<TAdaItem>> FAdaList;
    TFrameDestItem::TList FFrameDestList;
};

// Turns the fitting piece of one console into a single kernel solid: base, trimmed flexible
// part and middle part fused, then the adaptation's boolean steps applied (tools at reference
// placements, face cut, chamfer and fillet); the result becomes the piece's temporary solid.
#pragma once

#include <memory>
#include <string>

#include "AdaptationObjects.h"
#include "BaseModelObjects.h"
#include "SysMatrix4D.h"
#include "SysWin.h"
#include "occ.utils.boolops.h"

class TOccObject;
class TQvCustomPassstueck;
class TQvElement;
class TQvEigenrotation;
class TQvOccElement;
class TQvTreeContainer;

class TPSCreator : public TObject {
    QV_CLASS(TPSCreator, TObject)
public:
    QV_EXCEPTIONS(TPSCreator);
    // Ends the step list early; the run still finishes.
    class eBreak : public ::Exception {
    public:
        using ::Exception::Exception;
        std::string ClassName() const override { return "TPSCreator.eBreak"; }
    };
    QV_NESTED_ENUM(TPSCreator, TMode, mPlain, mPlainAndAnlage, mAllButNubs, mAll, mDebug)

    explicit TPSCreator(TMode Mode = mAll);
    ~TPSCreator() override;
    TPSCreator(const TPSCreator&) = delete;
    TPSCreator& operator=(const TPSCreator&) = delete;

    static std::string ModeName(TMode M) { return TEnum<TMode>::Name(M); }
    static TMode ModeFromName(std::string_view Name, TMode Default) {
        TMode res;
        return TEnum<TMode>::TryGetValue(Name, res) ? res : Default;
    }

    void Initialize(TBaseModel::TAdaptation* AdaObj, TQvTreeContainer* TC);
    bool Execute();
    // One step on the current result: no base solid, no stop step, no finishing; every
    // exception passes to the caller.
    void ExecuteSingleCmd(TPassBoolItem& Item);
    static void SetDraftVisu(TQvTreeContainer& TC);
    // The tree's fitting piece whose solid could not be made: neither its blank nor a solid
    // shows, as a build leaves such a piece out.
    static void HideFittingPiece(TQvTreeContainer& TC);
    bool GetResObjValid() const;
    bool ResObjValid() const { return GetResObjValid(); }

    TMode Mode() const { return FMode; }
    TInitState State() const { return FState; }
    void SetState(TInitState S) { FState = S; }
    TBaseModel::TAdaptation* AdaObj() const { return FAdaObj; }
    TQvTreeContainer* TC() const { return FTC; }
    TQvCustomPassstueck* PS() const { return FPS; }
    TQvElement* SP() const { return FSP; }
    TQvElement* SPB() const { return FSPB; }
    TQvOccElement* AE() const { return FAE; }
    TQvEigenrotation* ER() const { return FER; }
    TOccObject& ResObj() const { return *FResObj; }
    const TMatrix4D& TMBot() const { return FTMBot; }
    const TMatrix4D& TMTop() const { return FTMTop; }
    const TMatrix4D& TMSpanner() const { return FTMSpanner; }
    const TMatrix4D& TMSpannerBlech() const { return FTMSpannerBlech; }
    const TMatrix4D& TMAnlage() const { return FTMAnlage; }
    const TMatrix4D& TMFrameDest() const { return FTMFrameDest; }
    bool SolidFaceCutDone() const { return FSolidFaceCutDone; }
    TFaceCutStatus FaceCutStatus() const { return FFaceCutStatus; }
    TPassBoolItem* StopBeforeItem() const { return FStopBeforeItem; }
    void SetStopBeforeItem(TPassBoolItem* Item) { FStopBeforeItem = Item; }

private:
    // False when the base solid could not be made.
    bool ExecuteStandard();
    bool ExecuteHorizontal();
    void ExecuteCmd(TPassBoolItem& Item, const TPassBoolItem* StopBefore);
    void ExecuteItemGuarded(TPassBoolItem& Item);
    void ExecuteItem();
    void ExecuteBoolItem(TOccBoolOps::TOp Op, const TMatrix4D& P);
    std::unique_ptr<TOccObject> CreateFileItem(bool UserFile);
    void ExecuteChamFill();
    void ExecuteFaceCut();
    void ExecuteFinal();
    void ReportBaseFailure(const char* Label, const std::exception& E);

    TMode FMode;
    TInitState FState = sCreated;
    TBaseModel::TAdaptation* FAdaObj = nullptr; // borrowed
    TQvTreeContainer* FTC = nullptr;            // borrowed
    TQvCustomPassstueck* FPS = nullptr;         // borrowed, inside FTC
    TQvElement* FSP = nullptr;
    TQvElement* FSPB = nullptr;
    TQvOccElement* FAE = nullptr;
    TQvEigenrotation* FER = nullptr;
    std::unique_ptr<TOccObject> FResObj;
    TMatrix4D FTMBot, FTMTop, FTMSpanner, FTMSpannerBlech, FTMAnlage, FTMFrameDest;
    bool FSolidFaceCutDone = false;
    TFaceCutStatus FFaceCutStatus = fcsNone;
    TPassBoolItem* FCurrItem = nullptr;
    bool FCurrUseFrameDestTM = false;
    TPassBoolItem* FStopBeforeItem = nullptr; // borrowed
};

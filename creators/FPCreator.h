// Puts a classic foot plate with its fitting screws under a console that stands on a raster
// base plate and begins with a profile adapter; also names and makes foot plates for the
// top-position creator.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelQv.h"
#include "QvAdaptation.h"
#include "QvAdapter.h"
#include "QvFootplate.h"

// Set by the builder window: the foot-plate creator adds nothing.
extern bool FPCreatorDisabled;

class TFPCreator : public TQvElement {
    QV_CLASS(TFPCreator, TQvElement)
public:
    class TAdaItem {
    public:
        explicit TAdaItem(TFPCreator& Owner) : FOwner(Owner) {}
        bool Init(TQvCustomAdaptation& Ada, TQvGroup& KList);
        // The console stands on a raster base plate.
        bool CheckAndPrepareFootPlate() const;

        TFPCreator& Owner() const { return FOwner; }
        TModelQv& Model() const { return FOwner.FOwner; }
        TQvCustomAdaptation* CustomAda() const { return FCustomAda; }
        TQvGroup* KList() const { return FKList; }
        TKonsolenBauart KBA() const { return FKBA; }
        TQvQAdapter* QAda() const { return FQAda; }
        TQvElement* Plate() const { return FPlate; }
        TQvFrameConnector* FrameConn() const { return FFrameConn; }
        TQvFrameDestinator* FrameDest() const { return FFrameDest; }
        TQvElement* MasterQv() const { return FFrameDest ? FFrameDest->MasterQv() : nullptr; }

    private:
        TFPCreator& FOwner;
        TQvCustomAdaptation* FCustomAda = nullptr;
        TQvGroup* FKList = nullptr;
        TKonsolenBauart FKBA = kbaNone;
        TQvQAdapter* FQAda = nullptr;
        TQvElement* FPlate = nullptr;
        TQvFrameConnector* FFrameConn = nullptr;
        TQvFrameDestinator* FFrameDest = nullptr;
    };

    explicit TFPCreator(TModelQv& Owner) : FOwner(Owner) {}

    bool CheckAndAdd(TQvCustomAdaptation& Ada, TQvGroup& KList);
    // False in every case: nothing here asks for the stored element properties.
    bool Execute();
    bool AddFootplate(TAdaItem& Item);
    void ResizeFootplates() {}
    void CheckCalcAdaptors() {}
    const std::vector<std::unique_ptr<TAdaItem>>& AdaList() const { return FAdaList; }

    // False when the type has no plate of its own for the profile's raster; Res is then
    // "<type>-<profile>".
    static bool TryGetFootplateName(TFootPlateType FootplateClass, TQvProfile Profil,
                                    std::string& Res);
    static std::unique_ptr<TQvFootplateClassic> CreateFootplate(TFootPlateType FootplateClass,
                                                                TQvProfile Profil);
    // The first letters that neither a group nor a plate of "Fussplatten" bears yet.
    static void GetNewFootplateNames(TModelQv& Model, std::string& ResGroup, std::string& ResName);

    // Calls Fn for the children of C from index From on while each is stacked on the child
    // before it.
    static void ForStackChain(TQvContainer& C, int From,
                              const std::function<void(TQvElement&)>& Fn);
    // The first profile other than apNone among the children of C.
    static TQvProfile FirstProfile(const TQvContainer& C);

    // The article number of the classic standard foot plate of the 25 mm raster.
    static constexpr const char* StdFootplate25 = "280110";

private:
    TModelQv& FOwner;
    std::vector<std::unique_ptr<TAdaItem>> FAdaList;
};

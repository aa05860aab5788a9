// Freestyle adaptation blocks: one console to be built, described alike whether it is a run
// of elements opened by a freestyle group or the content of an adaptation element.
#pragma once

#include <memory>
#include <string>

#include "QvAdaptation.h"

class TFreeStyleAdaptationBlock : public TObject {
    QV_CLASS(TFreeStyleAdaptationBlock, TObject)
public:
    // By sort key, case-sensitive and ordinal.
    struct TComparerMain {
        bool operator()(const TFreeStyleAdaptationBlock* A,
                        const TFreeStyleAdaptationBlock* B) const {
            return A->FSortKey < B->FSortKey;
        }
        static int Compare(const TFreeStyleAdaptationBlock& A, const TFreeStyleAdaptationBlock& B) {
            return A.FSortKey.compare(B.FSortKey);
        }
    };

    TFreeStyleAdaptationBlock(const std::string& SortKey, int BaseModelIndex);
    ~TFreeStyleAdaptationBlock() override;

    // The block of the freestyle group the element is stacked on; Element must be a child.
    void InitFromSelected(TQvTreeContainer& IC, TQvElement& Element);
    void InitFromAdaptation(TQvCustomAdaptation* Ada, TQvFrameConnector* FC);
    // A new freestyle adaptation element of the frame connector's profile, owned here.
    void RefreshAdaptationParams();

    static TQvFreeStyleGroup* FindFreeStyleGroup(TQvElement* Element);
    static bool TryFindFreeStyleGroup(const TQvContainer& Container, int GroupType,
                                      TQvFreeStyleGroup*& Group, int& Index);

    TQvFreeStyleGroupAda* FSG() const { return FFSG; }
    TQvFrameConnector* FC() const { return FFC; }
    TQvFrameDestinator* FD() const { return FFD; }
    void SetFD(TQvFrameDestinator* V) { FFD = V; }
    int From() const { return FFrom; }
    int Len() const { return FLen; }
    bool AdaptationMaster() const { return FAdaptationMaster; }
    TQvCustomAdaptation* Adaptation() const { return FAdaptation; }
    TQvElement* ContourBlock() const { return FContourBlock; }
    TBaseModel::TAdaptation* AdaObj() const { return FAdaObj; }
    const std::string& Name() const { return FName; }
    const TFixBuild* FixBuild() const { return FFixBuild; }
    const std::string& SortKey() const { return FSortKey; }
    int BaseModelIndex() const { return FBaseModelIndex; }
    bool Valid() const { return FValid; }
    TQvContainer* AdaOrg() const { return FAdaOrg; }
    TQvContainer* KonsoleOrg() const { return FKonsoleOrg; }
    void SetAdaOrg(TQvContainer* V) { FAdaOrg = V; }
    void SetKonsoleOrg(TQvContainer* V) { FKonsoleOrg = V; }
    TQvContainer& AdaTmp() const { return *FAdaTmp; }
    TQvContainer& KonsoleTmp() const { return *FKonsoleTmp; }

private:
    void DropAdaptation();

    TQvFreeStyleGroupAda* FFSG = nullptr;
    TQvFrameConnector* FFC = nullptr;
    TQvFrameDestinator* FFD = nullptr;
    int FFrom = 0;
    int FLen = 0;
    bool FAdaptationMaster = false;
    TQvCustomAdaptation* FAdaptation = nullptr;
    // The first fitting piece below the adaptation (a catalogue part kind found by class).
    TQvElement* FContourBlock = nullptr;
    TBaseModel::TAdaptation* FAdaObj = nullptr;
    std::string FName;
    const TFixBuild* FFixBuild = nullptr;
    std::string FSortKey;
    int FBaseModelIndex = 0;
    bool FValid = false;
    TQvContainer* FAdaOrg = nullptr;
    TQvContainer* FKonsoleOrg = nullptr;
    std::unique_ptr<TQvContainer> FAdaTmp;
    std::unique_ptr<TQvContainer> FKonsoleTmp;
};

void QvFreeStyleUtilsInitialize();
void QvFreeStyleUtilsFinalize();

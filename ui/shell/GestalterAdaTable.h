// The adaptation table's grid as the main window's core works with it.
#pragma once

#include "BaseModelObjects.h"

class TGestalterAdaptationTable {
public:
    virtual ~TGestalterAdaptationTable() = default;
    virtual void SelectAdaptation(int RefId) = 0;
    virtual void SetInfoHints(bool On) = 0;
    // What the projects and checks ask.
    virtual void RebuildGrid() = 0;
    virtual void AnalyseCoordinates() = 0;
    // May put another adaptation into Ada (asking the user when Ask is set); true when it did.
    virtual bool CheckAndChangeAda(TBaseModel::TAdaptation*& Ada, bool Ask) = 0;
};

// A run without the adaptation table: no grid to fill or select in.
class THeadlessAdaTable : public TGestalterAdaptationTable {
public:
    void SelectAdaptation(int RefId) override {}
    void SetInfoHints(bool On) override {}
    void RebuildGrid() override {}
    void AnalyseCoordinates() override {}
    bool CheckAndChangeAda(TBaseModel::TAdaptation*& Ada, bool Ask) override { return false; }
};

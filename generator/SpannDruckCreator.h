// Closes the gap between a console's clamp sheet and its clamp in the sheet's plane: by
// exchanging the sheet for the catalogue sheet that absorbs the gap, or by moving the
// console's translation variators.
#pragma once

#include "QvBase.h"
#include "QvIndicons.h"
#include "SysWin.h"

class TQvSpannerblech;
class TQvSpannerblechRefP;
class TQvSpannerRefP;

class TSpannDruckCreator {
public:
    QV_EXCEPTIONS(TSpannDruckCreator);
    QV_NESTED_ENUM(TSpannDruckCreator, TRes, rNone, rOkUnchanged, rOkChanged, rFailX, rFailZ,
                   rFailXZ, rFailStructure)

    // xLeft the sheet step, xRight the variator step, xBoth both in this order.
    static bool Execute(TQvTreeContainer& Indicons, TQvVariatorList& VariatorList, TxBool Mode);
    void Initialize(TQvTreeContainer& Indicons, TQvVariatorList& VariatorList);
    // Runs once per instance; true for rOkUnchanged and rOkChanged.
    bool Execute(TxBool Mode);
    TRes Res() const { return FRes; }

    // The moves of the variator step, which runs only with the developer switch: both
    // directions, the stack rebuilt, Res from what was reached.
    void MoveBoth(double DX, double DZ);
    // Moves the free variators of the class by Delta in 1 mm, then 0.1 mm steps; Rest is the
    // signed distance left (the moves may pass the wanted one).
    bool MoveVariators(TQvVariatorClass VariatorClass, double Delta, double& Rest);
    // The sheet, both connection points and the element of the clamp chain on a reference
    // point; false when one is missing.
    bool FindParts();

private:
    bool FindLocalRoot();
    bool Gap(double& DX, double& DZ);
    void SheetStep();
    void VariatorStep();

    TRes FRes = rNone;
    TQvTreeContainer* FIndicons = nullptr;
    TQvVariatorList* FVariatorList = nullptr;
    TQvSpannerblech* FSpannerblech = nullptr;
    TQvSpannerblechRefP* FSpannerblechRefP = nullptr;
    TQvSpannerRefP* FSpannerRefP = nullptr;
    TQvElement* FLocalRoot = nullptr;
};

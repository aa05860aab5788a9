// Foot plates of the positioning kit (200 and 300, standard and two customer forms) with their
// frame destinations, strip positions and overlap check, and the connectors that pin a foot
// plate to the raster base plate.
#pragma once

#include <vector>

#include "QvDocks.h"
#include "QvKolbrin.CrossAdaptor.h"

class TQvKTRX_Footplate : public TQvKTRXWithStdCaption {
    QV_CLASS(TQvKTRX_Footplate, TQvKTRXWithStdCaption)
    QV_KTRX_CTORS(TQvKTRX_Footplate, TQvKTRXWithStdCaption)
public:
    // The cross adaptors the creators attach; the list owns none of them.
    using TList = std::vector<TQvKTRX_CrossAdaptor*>;
    TList& List() { return FList; }
    const TList& List() const { return FList; }

    // 15 docks on a raster of the requested profile over the top face, sort keys "i.j".
    void MakeFrameDests(TQvDockList& List, TQvProfile SollProfil) override;
    using TQvElement::MakeFrameDests;
    // An attached adaptor lies beside or overlaps the plate along its X axis.
    bool CheckOverlap();

protected:
    void AfterConstruction() override;
    void OnGetKolbrinSetStripParams(TStringList& ResSL, const TCoordSystem3D& CS) override;

private:
    TList FList;
};

QV_KTRX_OWN_CLASS(TQvKTRX_Footplate200, TQvKTRX_Footplate)
QV_KTRX_OWN_CLASS(TQvKTRX_Footplate200OQZ, TQvKTRX_Footplate)
QV_KTRX_OWN_CLASS(TQvKTRX_Footplate200WQJ, TQvKTRX_Footplate)
QV_KTRX_OWN_CLASS(TQvKTRX_Footplate300, TQvKTRX_Footplate)
QV_KTRX_OWN_CLASS(TQvKTRX_Footplate300OQZ, TQvKTRX_Footplate)
QV_KTRX_OWN_CLASS(TQvKTRX_Footplate300WQJ, TQvKTRX_Footplate200WQJ)
QV_KTRX_OWN_CLASS(TQvKTRX_FootplateConnector, TQvKTRX)

// Two strip variants (turned 0 and 180 degrees) per point, numbered from First.
void KTRXAddStripVariants(TQvElement& E, TStringList& ResSL, TQvAlign A, double X, double Y,
                          int& Number);

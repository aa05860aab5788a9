// What the machine-base frame builders share.
#include "RahmenSysteme.h"

#include "QvDocks.h"
#include "SysGeom3D.h"

TQvDock* NearestDock(TQvDockList& Docks, const TVector3D& P) {
    TQvDock* res = nullptr;
    double best = 0;
    for (TQvDock* d : Docks) {
        const double dist = Distance3D(d->Center(), P);
        if (!res || dist < best) {
            res = d;
            best = dist;
        }
    }
    return res;
}

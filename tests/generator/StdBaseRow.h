// A row of N points above the front top rail of the standard base (O frame of the 25 mm double
// profile), Pitch mm apart from X 100 on, each a reference point and a downward frame connector
// by class, written into a project's design file by the design-file code.
#pragma once

#include <string>

#include "BaseModelObjects.h"
#include "SysProject.h"
#include "SysWin.h"

namespace StdBaseRow {
// The reference point's console line at X.
inline std::string Point(double X) {
    return "0;apQv25D;TQvRefPunkt;997;X" + FloatToStrTrim(X, 3) + " Y0 Z450;;;-1";
}

inline double X(int I, int Pitch) {
    return 100 + I * Pitch;
}

inline void Write(TSysProjectManager::TItem& Item, int N, int Pitch) {
    TBaseModel b;
    b.Initialize(&Item);
    b.System = sysStdBase;
    b.SetFrame(frO);
    b.Profile = pfQv25D;
    b.SideMode = sm_LeftPlus;
    b.Len = N * Pitch + 200;
    b.Wid = 400;
    b.Hei = 300;
    for (int i = 0; i < N; ++i) {
        TBaseModel::TAdaptation& a = b.Adaptations().CreateNew();
        a.SetAktiv(true);
        a.Anlage = anPkt;
        a.StndSL.Add(Point(X(i, Pitch)));
        a.StndSL.Add("0;apQv25D;TQvFrameConnector;;RX180;;;0");
    }
    b.WriteAllToFile(Item.WorkName());
}
} // namespace StdBaseRow

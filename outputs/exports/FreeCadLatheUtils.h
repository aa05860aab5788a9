// Helpers of the lathe window: the view refresh ticket and the lathe data files of the
// installation.
#pragma once

#include <string>

#include "SysKernel.h"

class TFreeCadLatheUtils : public TObject {
    QV_CLASS(TFreeCadLatheUtils, TObject)
public:
    // Sends "cmd.RefreshView" with sender and data; viewer windows answer it by redrawing.
    static void Refresh3DView(TObject* Sender = nullptr, TObject* Data = nullptr);
    // A lathe data file ("defaults/config.ini", "tools/Shape/Iso_shape_D.fcstd", ...) below
    // "freecad" of the data folder, else of the resources, which ship them.
    static std::string DataFile(const std::string& RelName);
    // The same, of the resources only.
    static std::string ResourceFile(const std::string& RelName);
};

void FreeCadLatheUtilsInitialize();
void FreeCadLatheUtilsFinalize();

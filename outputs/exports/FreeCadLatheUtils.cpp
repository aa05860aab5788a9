// Helpers of the lathe window.
#include "FreeCadLatheUtils.h"

#include <memory>

#include "SysRtti.h"
#include "SysTicket.h"
#include "SysWinDirs.h"

// Sends redraw requests as tickets and turns relative lathe file names into paths, keeping no
// state between calls.
QV_RTTI_CLASS(FreeCadLatheUtils, TFreeCadLatheUtils) {}

void TFreeCadLatheUtils::Refresh3DView(TObject* Sender, TObject* Data) {
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(Sender, "cmd.RefreshView", Data));
}

std::string TFreeCadLatheUtils::DataFile(const std::string& RelName) {
    const std::string data = JoinPath3(AppDataDir(), "freecad", RelName);
    // A copy in the data folder hides the shipped one; the fallback path is returned unchecked and
    // may not exist.
    return FileExists(data) ? data : ResourceFile(RelName);
}

std::string TFreeCadLatheUtils::ResourceFile(const std::string& RelName) {
    return JoinPath3(AppResDir(), "freecad", RelName);
}

void FreeCadLatheUtilsInitialize() {}
void FreeCadLatheUtilsFinalize() {}

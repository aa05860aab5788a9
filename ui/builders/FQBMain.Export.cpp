// The standard builder's part list for the outputs: every container of the built fixture
// written through the builder model's part-list writer.
#include "FQBMain.h"

#include "ModelQv.h"
#include "QvPartList.h"
#include "SysHelper.h"
#include "SysWin.Messages.h"

void TQBModelQvPort::MakeGroups() {
    FModel.MakeGroups();
}

void TQBModelQvPort::WritePartList(const std::string& FN, bool CalcVB) {
    auto List = FModel.CreateContainerList(TGetQvContainerSet::All());
    ::WritePartList(*List, FN, CalcVB);
}

namespace {
// Busy count and hourglass for the length of a pass, also when it raises.
class TBusyScope {
public:
    TBusyScope(TQBMF& QB) : FQB(QB) {
        FQB.ChangeBusy(true);
        if (FQB.OnHourglass)
            FQB.OnHourglass(true);
    }
    ~TBusyScope() {
        if (FQB.OnHourglass)
            FQB.OnHourglass(false);
        FQB.ChangeBusy(false);
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    TQBMF& FQB;
};
} // namespace

bool TQBMF::PrepareExport(const std::string& FN, bool CalcVB) {
    if (!FDocked)
        return false;
    TBusyScope Busy(*this);
    BuilderLog("Gruppen berechnen");
    FPort->MakeGroups();
    BuilderLog("Daten speichern");
    bool Written = true;
    try {
        FPort->WritePartList(FN, CalcVB);
    } catch (const std::exception& E) {
        // The outputs would go on with an incomplete file.
        ShowErrorFmt("%s.%s: unerwarteter Fehler beim Schreiben der Bauteilliste\r%s",
                     {std::string("TQBMF"), std::string("PrepareExport"), ExceptionToText(E)});
        Written = false;
    }
    BuilderLog("Speichern beendet");
    return Written;
}

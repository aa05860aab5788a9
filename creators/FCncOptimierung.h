// The cable-crossing optimisation of the CNC bases: exchanges the homes of crossing cables, that
// is which base serves which destination, while an exchange lowers the number of crossing pairs.
#pragma once

#include <memory>
#include <vector>

#include "Cnc2D.h"
#include "RtlClasses.h"

class TCncOptiForm : public TObject {
    QV_CLASS(TCncOptiForm, TObject)
public:
    TCncOptiForm() = default;
    // The lines stay the caller's; only their objects are exchanged.
    void SetCNCList(TStringList* List) { FCNCList = List; }
    void InitStructure();
    void DoStep();
    // Negative when no exchange lowers the count any more.
    int NCross() const { return FNCross; }
    const TCncOptCable2D& Cable(int I) const { return *FCArr[static_cast<std::size_t>(I)]; }

    static bool CablesCross(const TCncOptCable2D& A, const TCncOptCable2D& B);

private:
    int CountCrossings() const;
    // The pairs cable I takes part in, J left out.
    int CrossingsOf(std::size_t I, std::size_t Without) const;
    void SwapHomes(std::size_t I, std::size_t J);
    bool FindBestSwap(std::size_t& BestI, std::size_t& BestJ);

    TStringList* FCNCList = nullptr;
    std::vector<std::unique_ptr<TCncOptCable2D>> FCArr;
    int FNCross = 0;
};

// Runs the optimiser on the cable lines until no crossing is left or no exchange helps.
void ExecCncOptimierung(TStringList& List);

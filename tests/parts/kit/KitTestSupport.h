// Small consoles for the solver: a chain of bodies, offsets and variators in a tree container,
// each stacked on the one before, ending in the designated body; shared with the benchmark.
#pragma once

#include <memory>
#include <string>

#include "QvIndicons.h"

// The render kernel's, the display objects', the element model's, the solids', the catalogue
// parts' and the kit's modules, after the framework's, and back in reverse order.
void InitializeKitTestModules();
void FinalizeKitTestModules();

class TTestConsole {
public:
    explicit TTestConsole(double TopSize = 30);
    // A variator of class V stacked on the chain.
    template <class V>
    V* Var(const std::string& Name, double Min = 0, double Max = 0, double Default = 0,
           double Step = 1) {
        auto* v = new V(Name, Min, Max, Default, Step);
        Tree->AddRef(v, -1);
        return v;
    }
    // An invisible offset by a transformation sequence ("RX10", "X5").
    TQvDummy* Offset(const std::string& Seq);
    TQvElement* Block(const std::string& Name, double Size);
    // The designated body (Size³) at the end of the chain; the stack is rebuilt.
    TQvElement* Finish(double Size = 30);
    std::unique_ptr<TQvVariatorList> Vars() const {
        return TQvVariatorList::CreateFrom(*Tree, true);
    }

    std::unique_ptr<TQvTreeContainer> Tree;
    TQvElement* Body = nullptr;
};

// Moves Dest so that its X and Y minimum and its Z maximum lie at P: where a body pointing up
// with its minimum corner at P sits on it.
void PlaceBelow(TQvElement& Dest, const TVector3D& P);

// The six-variator console of the benchmark (RX, RY, RZ, TX, TY, TZ with offsets between) at its
// fixed start, and its fixed destination below it, pointing down onto the body. The start is
// aligned, as a pre-adjustment leaves it: RZ7, TX2, TY-4, TZ1.
struct TSixVariatorCase {
    TTestConsole Console;
    std::unique_ptr<TQvFrameDestinator> Dest;
    TSixVariatorCase();
    // Position and direction error of the body against the destination.
    double PositionError() const;
    double DirectionError() const;
};

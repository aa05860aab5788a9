// Small consoles for the solver.
#include "KitTestSupport.h"

#include <cmath>

#include "CatalogueModules.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "KitModules.h"
#include "OpenGLModules.h"
#include "QvIndiconsUtils.h"
#include "SolidModules.h"
#include "SysGeom3D.h"

// Builds chains of stacked parts for solver tests and measures how far the last body is from its
// target. The console's constructor lays the top block, later calls append to the same tree, and
// Finish adds the body and rebuilds the stack. The six-variator case runs that whole sequence,
// then sets a destination to compare against.
void InitializeKitTestModules() {
    InitializeOpenGLModules();
    InitializeDisplayModules();
    InitializeElementModules();
    InitializeSolidModules();
    InitializeCatalogueModules();
    InitializeKitModules();
}

void FinalizeKitTestModules() {
    FinalizeKitModules();
    FinalizeCatalogueModules();
    FinalizeSolidModules();
    FinalizeElementModules();
    FinalizeDisplayModules();
    FinalizeOpenGLModules();
}

TTestConsole::TTestConsole(double TopSize) : Tree(std::make_unique<TQvTreeContainer>("K", apNone)) {
    Block("Top", TopSize);
}

TQvDummy* TTestConsole::Offset(const std::string& Seq) {
    auto* d = new TQvDummy("Offset", apNone, 0, 0, 0);
    d->SetStackOffsSeq(Seq);
    Tree->AddRef(d, -1);
    return d;
}

TQvElement* TTestConsole::Block(const std::string& Name, double Size) {
    auto* e = new TQvElement();
    e->InitLWH(Name, apNone, Size, Size, Size);
    Tree->AddRef(e, -1);
    return e;
}

// Body is null until this runs; parts appended afterwards need another StackRebuild.
TQvElement* TTestConsole::Finish(double Size) {
    Body = Block("Body", Size);
    Tree->StackRebuild();
    return Body;
}

// Move is relative, so the current extents are subtracted: a top at Z 5 and a P of -120 give a
// shift of -125.
void PlaceBelow(TQvElement& Dest, const TVector3D& P) {
    Dest.Move(P[0] - Dest.NMinus(alX), P[1] - Dest.NMinus(alY), P[2] - Dest.NPlus(alZ));
}

TSixVariatorCase::TSixVariatorCase() {
    TTestConsole& c = Console;
    c.Var<TQvVariatorRotateX>("RX", -90, 90, 0);
    c.Offset("Z-10");
    c.Var<TQvVariatorRotateY>("RY", -90, 90, 0);
    c.Offset("Z-10");
    // Min and Max both 0 set no limits, so the start value 7 stands.
    c.Var<TQvVariatorRotateZ>("RZ", 0, 0, 7);
    c.Offset("X5");
    c.Var<TQvVariatorTranslateX>("TX", -50, 50, 2);
    c.Offset("Y5");
    c.Var<TQvVariatorTranslateY>("TY", -50, 50, -4);
    c.Offset("Z-5");
    c.Var<TQvVariatorTranslateZ>("TZ", -50, 50, 1);
    c.Offset("Z-5");
    c.Finish();
    Dest = std::make_unique<TQvFrameDestinator>("Ziel", apQv25D, alZMinus);
    PlaceBelow(*Dest, TVector3D{12.5, -7.25, -120});
}

// Absolute values keep opposite deviations from cancelling: 0.1 and -0.2 add up to 0.3.
double TSixVariatorCase::PositionError() const {
    double e = 0;
    for (TQvAlign a : {alX, alY, alZ}) {
        e += std::fabs(AlignDistance(*Console.Body, Dest.get(), a, alZ));
    }
    return e;
}

// Measured against global +Z without reading Dest. A turn about the body's own Z counts too: 45
// degrees shortens v[2] to 0.707, an error of 0.293.
double TSixVariatorCase::DirectionError() const {
    const TQvDestVector v = ElementDestVector(*Console.Body);
    return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(1 - v[2]);
}

// Console kinds: variant counts and order, the direction table, axes, legs and their
// rounding, adapters and heights, the collision sources and the frame destinator's penalty.
#include <cmath>

#include "CreatorTestSupport.h"
#include "Konsole.h"
#include "QvAdaptation.h"

namespace {
void PlaceAt(TQvElement& E, const TVector3D& Lo) {
    int k = 0;
    for (TQvAlign a : {alX, alY, alZ}) {
        E.Move(Lo[k++] - E.NMinus(a), a);
    }
}
} // namespace

class KonsoleTest : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        M.SetFrameValues(apQv25D, 50, 25);
        Frame = &Cuboid(M.Rahmen(), "R", 500, alX, {0, 0, 0});
        Frame->SetTag(tgRahmen);
        auto a = std::make_unique<TQvAdaptation>();
        a->SetName("Ada-01");
        a->KProfile().Assign(apQv25D);
        a->KProfile().SetByStufe(TKonsolenProfile::kpAbAdaption, apQv25D);
        Ada = a.get();
        M.Adaptionen().Add(std::move(a));
        KonsoleModel = &M;
        KonsoleCollisionList = &Coll;
    }
    void TearDown() override {
        KonsoleModel = nullptr;
        KonsoleCollisionList = nullptr;
    }
    // The dock on the frame's top face with its lower corner at X.
    TQvDock& Source(double X, TQvProfile P = apQv25D) {
        Src = std::make_unique<TQvDock>("S", P, alZ, Frame, false, false);
        PlaceAt(*Src, {X, 0, 50});
        return *Src;
    }
    // The adaptation's frame connector, facing down, lower corner at Lo.
    TQvFrameConnector& Dest(const TVector3D& Lo, TQvProfile P = apQv25D) {
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", P);
        fc->RX180();
        PlaceAt(*fc, Lo);
        FC = fc.get();
        Ada->Add(std::move(fc));
        return *FC;
    }
    std::unique_ptr<TKonsole> Make(TKonsolenBauart B,
                                   TKonsolenModusSet Modes = {kmStumpf, kmAuflager}) {
        return TKonsole::Create(B, Src.get(), nullptr, FC, Ada->KProfile(), Modes);
    }

    TQvQuader* Frame = nullptr;
    TQvAdaptation* Ada = nullptr;
    TQvFrameConnector* FC = nullptr;
    std::unique_ptr<TQvDock> Src;
    TQvElement::TListX Coll;
};

TEST_F(KonsoleTest, Probe) {
    Source(100);
    Dest({100, 0, 200});
    auto k = Make(kbaIStumpf);
    while (!k->NoMore()) {
        const int v = k->Variante();
        k->GetNext();
        std::string s;
        for (TQvElement* e : k->KLTemp()) {
            s += " [" + e->ClassName() + " " + e->Name() + " " + e->VolInfo() + "]";
        }
        std::cout << std::hex << v << std::dec << " err=" << k->Error() << " " << k->ErrorText()
                  << " conn=" << k->IsConnected() << " txt=" << k->DirVarText() << s << "\n";
    }
}

// The console creator: blocks by record order, detaching and putting back, fixed consoles,
// the console group's place, length properties, direct placement, the trace filter and
// exceptions.
#include <cmath>

#include "CreatorTestSupport.h"
#include "IAComm.h"
#include "KSCreator.h"

namespace {
void PlaceAt(TQvElement& E, const TVector3D& Lo) {
    int k = 0;
    for (TQvAlign a : {alX, alY, alZ}) {
        E.Move(Lo[k++] - E.NMinus(a), a);
    }
}
} // namespace

class KSCreatorTest : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        M.SetFrameValues(apQv25D, 50, 25);
        Frame = &Cuboid(M.Rahmen(), "R", 500, alX, {0, 0, 0});
        Frame->SetTag(tgRahmen);
        TicketController().RegisterTicketHandler(&FHandler, &THandler::Handle);
        FHandler.Log = &Log;
    }
    void TearDown() override {
        TicketController().UnregisterTicketHandler(&FHandler, &THandler::Handle);
    }
    // An active, ready adaptation with a record and a downward frame connector at X.
    TQvAdaptation& Ada(const std::string& Name, double X, double Z = 200) {
        TBaseModel::TAdaptation& rec = Base.Adaptations().CreateNew();
        rec.SetAktiv(true);
        rec.SetStatus(astReady);
        auto a = std::make_unique<TQvAdaptation>();
        a->InitAdaObj(&rec, false, sm_Undefined);
        a->SetName(Name);
        a->KProfile().Assign(apQv25D);
        a->KProfile().SetByStufe(TKonsolenProfile::kpAbAdaption, apQv25D);
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", apQv25D);
        fc->RX180();
        PlaceAt(*fc, {X, 0, Z});
        a->Add(std::move(fc));
        TQvAdaptation* res = a.get();
        M.Adaptionen().Add(std::move(a));
        return *res;
    }

    TQvQuader* Frame = nullptr;
    std::vector<std::string> Log;

private:
    struct THandler : TObject {
        std::vector<std::string>* Log = nullptr;
        void Handle(TSysTicket* T) {
            if (auto* b = dynamic_cast<TBuilderLogTicket*>(T)) {
                Log->push_back(b->Params());
            }
        }
    } FHandler;
};

TEST_F(KSCreatorTest, Probe) {
    TQvAdaptation& a1 = Ada("Ada-01", 100);
    TQvAdaptation& a2 = Ada("Ada-02", 300, 250);
    TKSCreator::Execute(M);
    std::cout << "Konsolen: " << Names(M.Konsolen()) << "\n";
    for (int i = 0; i < M.Konsolen().Count(); ++i) {
        auto* g = dynamic_cast<TQvContainer*>(M.Konsolen().GetElement(i));
        for (int j = 0; j < g->Count(); ++j) {
            std::cout << "  " << g->GetElement(j)->ClassName() << " " << g->GetElement(j)->Name()
                      << " " << g->GetElement(j)->VolInfo() << "\n";
        }
    }
    std::cout << TEnum<TAdaStatus>::Name(a1.Status()) << " " << TEnum<TAdaStatus>::Name(a2.Status())
              << "\n";
    for (auto& l : Log)
        std::cout << "log: " << l << "\n";
    for (int i = 0; i < BuilderMessages().List().Count(); ++i)
        std::cout << "bm: " << BuilderMessages().List()[i] << "\n";
}

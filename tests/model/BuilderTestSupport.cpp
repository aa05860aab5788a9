// The builder-model element tests' fixture.
#include "BuilderTestSupport.h"

#include <stdexcept>

#include "IAComm.h"
#include "OpenBinGL.h"
#include "QvIndicons.h"
#include "QvModelServices.h"
#include "SysLogger.h"

// Replaces the article lookup with elements built from the description and records what the
// builder code does. SetUp connects the fixture to the ticket controller, the model services and
// the logger, whose callbacks fill Tickets, Lookups and Errors; TearDown disconnects them.
// TBuilderTraceKernel separately makes a trace kernel current for as long as it lives.
std::unique_ptr<TQvElement> TestCreateQv(const std::string& ArtNr, const std::string& Bez,
                                         const std::string& Dim, TQvProfile Profil,
                                         const std::string& Params, const std::string& XmlName) {
    if (Bez == "fail") {
        throw std::runtime_error("Artikel kaputt");
    }
    const std::string p = Params + " Profil=" + TQvProfileHelper::ToString(Profil);
    std::unique_ptr<TQvElement> e;
    if (Bez == "997") {
        e = TQvElement::CreateByClassName("TQvRefPunkt", p);
    } else if (Bez == "vartree") {
        auto m = std::make_unique<TQvKinMolecule>("vartree", Profil);
        m->AddRef(new TQvVariatorTranslateX("A", -100, 100, 0, 0), -1);
        m->AddRef(new TQvVariatorRotateZ("B", -90, 90, 5, 1), -1);
        e = std::move(m);
    } else if (Bez.rfind("TQv", 0) == 0) {
        // Matches only at the start of the description; "vartree" and "997" are taken before.
        e = TQvElement::CreateByClassName(Bez, p);
    } else {
        e = TQvElement::CreateByClassName("TQvElement", "L10 B10 H10 " + p);
        e->SetName(Bez);
        e->SetTag(tgFlexBaseColor, Bez == "flexcolor");
    }
    // CreateByClassName may give null, which must not reach the setters below.
    if (!e) {
        throw std::runtime_error("keine Klasse " + Bez);
    }
    e->SetBaseArtNr(ArtNr);
    e->SetXmlName(XmlName);
    return e;
}

void TBuilderTest::SetUp() {
    // Handle follows Owner unchecked, so it is set before any ticket can arrive.
    FHandler.Owner = this;
    TicketController().RegisterTicketHandler(&FHandler, &THandlerObject::Handle);
    TQvModelServices::SetCreateQv([this](const std::string& ArtNr, const std::string& Bez,
                                         const std::string& Dim, TQvProfile Profil,
                                         const std::string& Params, const std::string& XmlName) {
        // Recorded before the element is made, so a lookup that throws is listed too.
        Lookups.push_back({ArtNr, Bez, Dim, TQvProfileHelper::ToString(Profil), Params, XmlName});
        return TestCreateQv(ArtNr, Bez, Dim, Profil, Params, XmlName);
    });
    GlobalLogger().SetOnAddItem([this](const TLogItem& I) {
        if (I.Cat() == lcError) {
            Errors.push_back(I.Msg());
        }
    });
}

void TBuilderTest::TearDown() {
    // The callbacks capture this fixture and must be gone before it is destroyed.
    GlobalLogger().SetOnAddItem(nullptr);
    TQvModelServices::Reset();
    TicketController().UnregisterTicketHandler(&FHandler, &THandlerObject::Handle);
}

void TBuilderTest::HandleTicket(TSysTicket* T) {
    if (auto* b = dynamic_cast<TBuilderLogTicket*>(T)) {
        Tickets.push_back(b->Command() + " " + b->Params());
    } else if (dynamic_cast<TSysStringTicket*>(T)) {
        Tickets.push_back(T->Command());
    }
}

TBuilderTraceKernel::TBuilderTraceKernel() {
    GlxResetState();
    TDrawKernel::ActivateKernel(&K);
    K.Clear();
}

TBuilderTraceKernel::~TBuilderTraceKernel() {
    // K is destroyed after this body, so it stops being current while it still exists.
    TDrawKernel::DeactivateKernel();
    GlxResetState();
}

std::vector<std::string> TBuilderTraceKernel::Traced(const std::function<void()>& Calls) {
    // Clearing on both sides keeps earlier drawing out of the result and these calls out of the
    // next trace; the lines are copied before the second clear.
    K.Clear();
    Calls();
    std::vector<std::string> r = K.Lines;
    K.Clear();
    return r;
}

// Builder tickets and the shared module state.
#include "IAComm.h"

#include "SysRtti.h"

QV_RTTI_CLASS(IAComm, TBuilderLogTicket) {}

// The ticket is handed over to SendAndFree and must not be used afterwards. The quotes keep a
// message with blanks together as one value.
void TBuilderLogTicket::CreateAndSend(TLogCategory Category, const std::string& Message) {
    TSysTicket::SendAndFree(new TBuilderLogTicket(Category, "Message=\"%s\"", {Message}, nullptr));
}

void TBuilderLogTicket::CreateAndSendSectionMessage(TLogCategory Category,
                                                    const std::string& Section,
                                                    const std::string& Message) {
    TSysTicket::SendAndFree(new TBuilderLogTicket(Category, "Section=\"%s\" Message=\"%s\"",
                                                  {Section, Message}, nullptr));
}

// Looked up anew on each call and null without a project manager, so callers must test the result
// before using it.
TSysProjectManager::TItem* MainProjectItem() {
    TSysProjectManager* pm = GlobalProjectManager();
    return pm ? pm->MainItem() : nullptr;
}

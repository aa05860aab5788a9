// The tickets through which the builder modules, the collision check and the builder log talk,
// and the module state they share (extended by the design model).
#pragma once

#include <string>

#include "SysLogger.h"
#include "SysProject.h"
#include "SysTicket.h"

// A message for the builder log, its command the log category.
class TBuilderLogTicket : public TSysEnumTicket<TLogCategory> {
    QV_CLASS(TBuilderLogTicket, TSysTicket)
public:
    using TSysEnumTicket<TLogCategory>::TSysEnumTicket;
    // "Message=\"%s\""
    static void CreateAndSend(TLogCategory Category, const std::string& Message);
    // "Section=\"%s\" Message=\"%s\""
    static void CreateAndSendSectionMessage(TLogCategory Category, const std::string& Section,
                                            const std::string& Message);
};

// The main item (the opened design) of the program's project manager; null without one.
TSysProjectManager::TItem* MainProjectItem();

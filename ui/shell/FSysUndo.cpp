// The diagnostic window's rows and memo.
#include "FSysUndo.h"

#include "SysTicket.h"
#include "SysUndo.h"

// Turns "cmd.SysUndoInfo" tickets and test button events into rows and memo lines for a window to
// show. A ticket carrying an undo panel replaces the rows, caption and selection, while another
// one adds its parameters to the memo; OnChanged follows either way. The handler is registered
// with this object's address, so the destructor has to remove it before the object is gone.
TSysUndoFormParams::TSysUndoFormParams() {
    TicketController().RegisterTicketHandler(this, &TSysUndoFormParams::HandleTicket);
    FRows.push_back(std::vector<std::string>(Headers().size()));
}

TSysUndoFormParams::~TSysUndoFormParams() {
    TicketController().UnregisterTicketHandler(this, &TSysUndoFormParams::HandleTicket);
}

const std::vector<std::string>& TSysUndoFormParams::Headers() {
    static const std::vector<std::string> headers = {"", "UndoItem.ClassName", "Control.ClassName",
                                                     "Control.Name", "Value"};
    return headers;
}

void TSysUndoFormParams::HandleTicket(TSysTicket* Ticket) {
    if (Ticket->Command() != "cmd.SysUndoInfo") {
        return;
    }
    // The cast also gives null for a ticket without data, which then lands in the memo.
    if (auto* panel = dynamic_cast<const TUndoPanel*>(Ticket->Data())) {
        ShowPanel(*panel);
    } else {
        FMemo.push_back(Ticket->Params());
        if (OnChanged) {
            OnChanged();
        }
    }
}

void TSysUndoFormParams::ShowPanel(const TUndoPanel& Panel) {
    FCaption = Panel.Panel().Name();
    FRows.clear();
    for (int i = 0; i < Panel.ItemCount(); ++i) {
        const TUndoItem& item = *Panel.Items()[i];
        FRows.push_back({std::to_string(i), item.ClassName(), item.Control().ClassName(),
                         item.Control().Name(), item.Text()});
    }
    // Keeps the grid from being without rows: a panel of two items gives three rows, an empty
    // panel one.
    FRows.push_back(std::vector<std::string>(Headers().size()));
    // Set before OnChanged, so that the window reads rows and selection of the same panel.
    FSelectedRow = Panel.ItemIndex();
    if (OnChanged) {
        OnChanged();
    }
}

void TSysUndoFormParams::TestButton(const std::string& Event, const std::string& Caption,
                                    bool Down) {
    FMemo.push_back(Event + " " + Caption + " " + (Down ? "1" : "0"));
    if (OnChanged) {
        OnChanged();
    }
}

// The undo manager's diagnostic window without its widgets: the rows of the panel last sent
// with "cmd.SysUndoInfo", the selected row, the memo lines of the other diagnostics and of the
// eight test buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SysKernel.h"

class TSysTicket;
class TUndoPanel;

class TSysUndoFormParams : public TObject {
public:
    // Registers its ticket handler; the destructor removes it.
    TSysUndoFormParams();
    ~TSysUndoFormParams() override;

    static const std::vector<std::string>& Headers();
    // One row per recorded item (index, item class, control class, control name, value) and
    // an empty last row.
    const std::vector<std::vector<std::string>>& Rows() const { return FRows; }
    int SelectedRow() const { return FSelectedRow; }
    const std::string& Caption() const { return FCaption; }
    const std::vector<std::string>& Memo() const { return FMemo; }
    void ShowPanel(const TUndoPanel& Panel);
    // A test button's event ("OnClick", "OnDblClick", "OnMouseDown", "OnMouseUp").
    void TestButton(const std::string& Event, const std::string& Caption, bool Down);
    // Called after every change, so that the window mirrors it.
    std::function<void()> OnChanged;

private:
    void HandleTicket(TSysTicket* Ticket);
    std::vector<std::vector<std::string>> FRows;
    int FSelectedRow = 0;
    std::string FCaption = "SysUndoForm";
    std::vector<std::string> FMemo;
};

// The builders the host does not drive: the individual-console and the freestyle builder, the
// preview window and the standard builder's break.
#pragma once

#include <string>

#include "IAComm.h"

class TObject;
class TSysTicket;

class TGestalterBuilders {
public:
    virtual ~TGestalterBuilders() = default;
    virtual void LoadICBuilder(TSysTicket& Ticket) = 0;
    virtual void ExecFSBuilder(TFSBuilderCommand Cmd, const std::string& Text, int Param) = 0;
    virtual void StartPreview(TObject* Panel) = 0;
    virtual void StopPreview() = 0;
    virtual void ExecutePreview(const std::string& Text) = 0;
    virtual void BreakIteration() = 0;
    // How the freestyle builder reports back.
    virtual void SetFreestyleCallback(TSendFSCommandToGestalter Callback) = 0;
    // A builder 3D view's right panel onto the toolbox page, or back into the view.
    virtual bool DockRightPanelEnabled(TObject* View) const = 0;
    virtual void DockRightPanel(TObject* View) = 0;
    virtual void UndockRightPanel(TObject* View) = 0;
};

// Without builder windows there is nothing to load, preview, break or dock (the batch builds
// through the host alone).
class TNoBuilders final : public TGestalterBuilders {
public:
    void LoadICBuilder(TSysTicket&) override {}
    void ExecFSBuilder(TFSBuilderCommand, const std::string&, int) override {}
    void StartPreview(TObject*) override {}
    void StopPreview() override {}
    void ExecutePreview(const std::string&) override {}
    void BreakIteration() override {}
    void SetFreestyleCallback(TSendFSCommandToGestalter) override {}
    bool DockRightPanelEnabled(TObject*) const override { return false; }
    void DockRightPanel(TObject*) override {}
    void UndockRightPanel(TObject*) override {}
};

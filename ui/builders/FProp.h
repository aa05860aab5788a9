// The property window without its widgets: one property record into the controls and back,
// the live preview of the changes on a local copy, and the library view's tree from the
// library's text file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QvProperties.h"

class TJobItem;
class TJobScheduler;

class TPropForm {
public:
    using TOnChangeEvent = std::function<void(TQvProperties& Props)>;
    static constexpr const char* Caption = "Eigenschaften von";
    static constexpr int HelpContext = 201;
    static constexpr int RefreshMSec = 500;

    explicit TPropForm(TJobScheduler& Scheduler);
    ~TPropForm();

    // False for nil; otherwise the dialog runs (ShowModal) and OK writes the controls into
    // Props. The callback sees a local copy 500 ms after the last change.
    bool Edit(TQvProperties* Props, TOnChangeEvent OnChangeEvent);
    void SetControls(const TQvProperties& P);
    void GetControls(TQvProperties& P) const;
    // An edit of an offset or the options, or a click in a choice: the preview waits anew.
    void Changed();

    // The controls' values.
    std::string edName, edEbene, edOptions, edX, edY, edZ;
    bool cbAktiv = false;
    int rgProfil = 0, rgQuerschnitt = 0;

    // The modal dialog: true for OK. The widgets run it; tests answer.
    std::function<bool()> ShowModal;
    // After SetControls: the widgets show the values.
    std::function<void()> OnControlsChanged;
    TJobItem* RefreshJob() const { return FRefreshJob; }

private:
    void Refresh();
    TJobItem* FRefreshJob = nullptr;
    TQvProperties FLocalProps{"TPropForm"};
    TOnChangeEvent FOnChangeEvent;
};

// An offset edit: "." and "," both count as decimal separator, 0 when unreadable.
double PropOffsetOf(const std::string& Text);

// One node per line of the library's text file, the depth by its leading tabs.
struct TLibViewNode {
    int Depth = 0;
    std::string Text;
};
// Nothing for a missing file.
std::vector<TLibViewNode> LoadLibViewTree(const std::string& FileName);

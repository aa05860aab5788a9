// The builder log without its widgets: the messages of a build or an export with their
// category counts, the marker colour of the most frequent non-info category, the tickets that
// write into it and the delayed hide that a touch of the list cancels.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "SysColors.h"
#include "SysLogger.h"
#include "SysRtti.Base.h"

class TJobItem;
class TJobScheduler;
class TSysTicket;
class TBuilderLogForm;

// What the window shows; the widgets implement it, tests record it.
class TBuilderLogView {
public:
    virtual ~TBuilderLogView() = default;
    virtual void ShowForm() = 0;
    virtual void HideForm() = 0;
    virtual void ClearLines() = 0;
    // The new line becomes the selected one.
    virtual void AddLine(const std::string& Text, TColor Background) = 0;
    virtual void SetMarker(TColor Color) = 0;
    // The log that shows through this view; set when the log takes it.
    TBuilderLogForm* Form = nullptr;
};

class TBuilderLogForm : public TObject {
public:
    using TCount = std::array<int, 5>;
    static constexpr TColor HintColor = 9419919;  // RGB(143, 188, 143)
    static constexpr TColor WarnColor = 55295;    // RGB(255, 215, 0)
    static constexpr TColor ErrorColor = 8421616; // RGB(240, 128, 128)
    static constexpr TColor InfoColor = 16767935; // RGB(191, 219, 255)

    // Scheduler: the one that runs the hide job.
    explicit TBuilderLogForm(TJobScheduler& Scheduler, std::unique_ptr<TBuilderLogView> View);
    ~TBuilderLogForm() override;

    // The one instance, made on first use on the program's scheduler with the view the
    // factory makes (none without a factory); the shell frees it before its modules end.
    static TBuilderLogForm& Instance();
    static bool HasInstance();
    static void FreeInstance();
    static std::function<std::unique_ptr<TBuilderLogView>()>& ViewFactory();
    static TBuilderLogForm& ResetAndOpen(bool Visible);

    void Reset();
    void Show();
    // After DelayMilliSecs; a pending hide keeps its own delay.
    void Hide(int DelayMilliSecs);
    void AddMessage(TLogCategory Category, const std::string& Msg);
    // The last error of this text taken out of the list.
    void Withdraw(const std::string& Msg);
    // Every message added; a rebuild's progress window steps with them.
    std::function<void(const std::string& Msg)> OnMessage;
    int NonInfoCount() const;
    // A key or a mouse button released in the list: the user keeps the log open.
    void ListTouched();
    // The window's own hide and close (the view calls it).
    void FormHidden() { FVisible = false; }

    bool Visible() const { return FVisible; }
    int CurrId() const { return FCurrId; }
    const TLogItem::TList& List() const { return FList; }
    const TCount& Count() const { return FCount; }
    TColor MarkerColor() const { return FMarker; }
    TJobItem* HideJob() const { return FHideJob; }
    TBuilderLogView* View() const { return FView.get(); }

    static TColor LineColor(TLogCategory Category);
    // Equal counts go to the more severe category.
    static TColor MarkerColorOf(const TCount& Count);

private:
    void TicketHandler(TSysTicket* Ticket);
    void SetMarker(TColor Color);

    TJobScheduler& FScheduler;
    std::unique_ptr<TBuilderLogView> FView;
    int FCurrId = 0;
    TLogItem::TList FList;
    TCount FCount{};
    TJobItem* FHideJob = nullptr;
    TColor FMarker = clBtnFace;
    bool FVisible = false;
};

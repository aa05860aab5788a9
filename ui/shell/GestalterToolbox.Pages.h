// The toolbox's pages and tabs as the main window switches them.
#pragma once

#include <vector>

class TObject;

class TToolboxPages {
public:
    virtual ~TToolboxPages() = default;
    virtual bool ShowsGeneralPage() const = 0;
    virtual void ShowGeneralPage() = 0;
    virtual void ShowAdaptationTablePage() = 0;
    virtual bool AdaptationTabVisible() const = 0;
    virtual void ShowAdaptationPage() = 0;
    // The adaptation tab, without change events.
    virtual void ShowAdaptationTab(bool MakeActive) = 0;
    virtual void HideAdaptationTab() = 0;
    // The pseudo-modal switch of the face cut; true when accepted.
    virtual bool SetPseudoModal(bool On, TObject* Adaptation) = 0;
    // The pages whose tabs the pseudo-modal state hides: visible ones with a Tag of 0 or more.
    virtual std::vector<int> PseudoModalPages() const = 0;
    // Without change events.
    virtual void SetPageTabVisible(int Page, bool Visible) = 0;
    // The page "Baumansicht Aufbau" that takes a builder view's right panel.
    virtual void SetStructurePageVisible(bool Visible) = 0;
    virtual bool ShowsStructurePage() const = 0;
    // The general, frame, report and adaptation-table tabs follow the read-only state.
    virtual void SetReadOnlyVisible(bool Visible) = 0;
    virtual void SetTabsOnTop(bool OnTop) = 0;
    virtual void InitPageControl() = 0;
    // The remote mode: the tabs "Report", adaptation table, faces, "Allgemein", multi-frame,
    // DEA, CNC and "Baumansicht Aufbau" hidden; the design put into the controls.
    virtual void HideTabsForRemote() = 0;
};

// Without the toolbox window no page is shown, so none is to be switched.
template <class Base> class THeadlessToolboxPages : public Base {
public:
    bool ShowsGeneralPage() const override { return false; }
    void ShowGeneralPage() override {}
    void ShowAdaptationTablePage() override {}
    bool AdaptationTabVisible() const override { return false; }
    void ShowAdaptationPage() override {}
    void ShowAdaptationTab(bool MakeActive) override {}
    void HideAdaptationTab() override {}
    bool SetPseudoModal(bool On, TObject* Adaptation) override { return false; }
    std::vector<int> PseudoModalPages() const override { return {}; }
    void SetPageTabVisible(int Page, bool Visible) override {}
    void SetStructurePageVisible(bool Visible) override {}
    bool ShowsStructurePage() const override { return false; }
    void SetReadOnlyVisible(bool Visible) override {}
    void SetTabsOnTop(bool OnTop) override {}
    void InitPageControl() override {}
    void HideTabsForRemote() override {}
};

// The toolbox's project tree and overview, without change events.
#pragma once

#include <string>

class TToolboxProjectTree {
public:
    virtual ~TToolboxProjectTree() = default;
    virtual void ClearProjectTree() = 0;
    // The design goes: no entry may point into it any longer.
    virtual void ForgetDesign() = 0;
    virtual void SelectProjectTreeItem(const std::string& FileName) = 0;
    virtual void RefreshProjectOverview() = 0;
};

// Without the toolbox window there is no tree to fill or select in.
template <class Base> class THeadlessToolboxProjectTree : public Base {
public:
    void ClearProjectTree() override {}
    void ForgetDesign() override {}
    void SelectProjectTreeItem(const std::string& FileName) override {}
    void RefreshProjectOverview() override {}
};

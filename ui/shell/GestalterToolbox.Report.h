// The toolbox's report: its page, the information list and the status information.
#pragma once

#include <string>

class TToolboxReport {
public:
    virtual ~TToolboxReport() = default;
    // The report page: whether the design text tree fills it, whether it is visible.
    virtual bool ReportPageShowsDesignText() const = 0;
    virtual bool ReportPageVisible() const = 0;
    virtual void MakeReportPageCurrent() = 0;
    // The information list and the report tab's highlight.
    virtual bool InfoListEmpty() const = 0;
    virtual void HighlightReportTab(bool On) = 0;
    virtual void AddInfo(const std::string& Section, const std::string& Message) = 0;
    // Clears and refills the status information of all groups.
    virtual void RefreshStatusInfo() = 0;
    virtual void RefreshOptionsStatus() = 0;
    virtual void RefreshAllStatus() = 0;
};

// Without the toolbox window nothing is reported there: its information list stays empty.
template <class Base> class THeadlessToolboxReport : public Base {
public:
    bool ReportPageShowsDesignText() const override { return false; }
    bool ReportPageVisible() const override { return false; }
    void MakeReportPageCurrent() override {}
    bool InfoListEmpty() const override { return true; }
    void HighlightReportTab(bool On) override {}
    void AddInfo(const std::string& Section, const std::string& Message) override {}
    void RefreshStatusInfo() override {}
    void RefreshOptionsStatus() override {}
    void RefreshAllStatus() override {}
};

// The individual-adaptation and the individual-base windows beside the console editor.
#pragma once

#include <string>

#include "RtlClasses.h"

class TIndividualAdaptationWindow {
public:
    virtual ~TIndividualAdaptationWindow() = default;
    virtual void UnloadBuilderLink() = 0;
    // Loads the individual-console builder for the toolbox's adaptation.
    virtual void LoadICBuilderOfAdaptation() = 0;
    virtual void SelectConsoleItem(int SelectIndex) = 0;
    virtual bool ConsoleTreeCanFocus() const = 0;
    virtual void TakeConsoleLines(const TStringList& Lines, int RefId, int SelectIndex) = 0;
};

// Without the window there is no console tree to load, select in or focus.
template <class Base> class THeadlessIndividualAdaptationWindow : public Base {
public:
    void UnloadBuilderLink() override {}
    void LoadICBuilderOfAdaptation() override {}
    void SelectConsoleItem(int SelectIndex) override {}
    bool ConsoleTreeCanFocus() const override { return false; }
    void TakeConsoleLines(const TStringList& Lines, int RefId, int SelectIndex) override {}
};

class TIndividualBaseWindow {
public:
    virtual ~TIndividualBaseWindow() = default;
    virtual void SelectIndibaseEntry(int Index) = 0;
    virtual void TakeIndibaseTemplate(int Index, const std::string& Value) = 0;
    virtual void TakeIndibaseItem(int Index, const std::string& Value) = 0;
    // The individual-adaptation window's tree and the individual-base window's freestyle tree.
    virtual void MarkTreesNotInitialised() = 0;
    // The base system chosen: the individual-base window prepared for the design.
    virtual void ShowIndibase() = 0;
    // The toolbox's page of the individual base shown (active) or left (inactive).
    virtual void SetIndibaseActive(bool Active) = 0;
    // The page of the individual base left: the window's construction tree taken over.
    virtual void IndibaseTakeOver() = 0;
};

// Without the window there is no construction tree to fill or take over.
template <class Base> class THeadlessIndividualBaseWindow : public Base {
public:
    void SelectIndibaseEntry(int Index) override {}
    void TakeIndibaseTemplate(int Index, const std::string& Value) override {}
    void TakeIndibaseItem(int Index, const std::string& Value) override {}
    void MarkTreesNotInitialised() override {}
    void ShowIndibase() override {}
    void SetIndibaseActive(bool Active) override {}
    void IndibaseTakeOver() override {}
};
